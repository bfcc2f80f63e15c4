#pragma once

#include <vector>

namespace TallmorDSPLib {

// A circular buffer read through a first-order all-pass fractional delay.
struct DelayLine {
    int sampleRate = 44100;
    int length = 44100;
    int writePos = 0;
    double delaySamples = 0;
    std::vector<double> buffer;
    double interpState = 0;

    // Sizes the line for timeMs and clears it (the only allocating operation).
    void Size(int rate, double timeMs);

    // A delay value D in 0..1000 spans the whole buffer.
    void SetDelay(double delayValue) { delaySamples = (length / 1000.0) * delayValue; }

    void Write(double v) {
        buffer[writePos] = v;
        writePos = writePos < length - 1 ? writePos + 1 : 0;
    }

    double Read();
};

}  // namespace TallmorDSPLib
