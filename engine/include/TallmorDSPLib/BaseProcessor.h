#pragma once

namespace TallmorDSPLib {

// The processor interface of the engine library. Concrete, with storing defaults.
class BaseProcessor {
public:
    virtual void SetSampleRate(int rate) { sampleRate = rate; }
    virtual void SetNumchans(int chans) { numChans = chans; }
    virtual void SetBlockSize(int frames) { blockSize = frames; }
    virtual void Process(double** io, int numFrames) { (void)io; (void)numFrames; }

    int numChans = -1;
    int sampleRate = -1;
    int blockSize = -1;

protected:
    ~BaseProcessor() = default;  // never deleted through the interface
};

}  // namespace TallmorDSPLib
