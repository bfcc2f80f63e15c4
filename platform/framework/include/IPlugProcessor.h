#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Config.h"

enum ERoute { kInput = 0, kOutput = 1 };

// The audio side of a plug-in: sample rate, block size, connected channels, latency and tail.
// The format wrapper sets them before it calls OnReset or ProcessBlock.
class IPlugProcessor {
public:
    static constexpr double kDefaultSampleRate = 48000.0;
    static constexpr int kDefaultBlockSize = 512;
    // What a format wrapper adopts from a host; anything else leaves the previous value. Longer host
    // blocks are processed in pieces of the adopted size.
    static constexpr double kMinSampleRate = 8000.0;
    static constexpr double kMaxSampleRate = 768000.0;
    static constexpr int kMaxBlockSize = 16384;
    static bool IsSupportedSampleRate(double rate) { return rate >= kMinSampleRate && rate <= kMaxSampleRate; }
    static bool IsSupportedBlockSize(long long frames) { return frames >= 1 && frames <= kMaxBlockSize; }

    explicit IPlugProcessor(const Config& config);
    virtual ~IPlugProcessor();

    // Hooks, called by the format wrapper. The default passes connected inputs to the outputs.
    virtual void ProcessBlock(double** inputs, double** outputs, int nFrames);
    virtual void OnReset() {}

    double GetSampleRate() const { return mSampleRate; }
    int GetBlockSize() const { return mBlockSize; }
    int NChannelsConnected(ERoute direction) const { return mConnected[direction]; }
    int MaxNChannels(ERoute direction) const { return mMaxChannels[direction]; }
    // The input-output pairs of the channel I/O text, e.g. {1,1},{2,2} for "1-1 2-2".
    const std::vector<std::pair<int, int>>& GetIOConfigs() const { return mIOConfigs; }
    // The input-output pairs of a channel I/O text, in its order.
    static std::vector<std::pair<int, int>> ParseChannelIOStr(const std::string& text);
    int GetLatency() const { return mLatency; }
    int GetTailSize() const { return mTailSize; }

    void SetSampleRate(double sampleRate) { mSampleRate = sampleRate; }
    void SetBlockSize(int blockSize) { mBlockSize = blockSize; }
    void SetChannelsConnected(ERoute direction, int n) { mConnected[direction] = n; }
    virtual void SetLatency(int samples) { mLatency = samples; }
    void SetTailSize(int samples) { mTailSize = samples; }

private:
    double mSampleRate = kDefaultSampleRate;
    int mBlockSize = kDefaultBlockSize;
    int mConnected[2] = {0, 0};
    int mMaxChannels[2] = {0, 0};
    std::vector<std::pair<int, int>> mIOConfigs;
    int mLatency = 0;
    int mTailSize = 0;
};
