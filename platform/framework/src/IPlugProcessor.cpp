#include "IPlugProcessor.h"

#include <algorithm>
#include <sstream>
#include <string>

IPlugProcessor::IPlugProcessor(const Config& config) : mLatency(config.latency) {
    std::istringstream tokens(config.channelIOStr);
    std::string token;
    while (tokens >> token) {
        int ins = 0, outs = 0;
        char dash = 0;
        std::istringstream pair(token);
        if (pair >> ins >> dash >> outs && dash == '-') {
            mIOConfigs.emplace_back(ins, outs);
            mMaxChannels[kInput] = std::max(mMaxChannels[kInput], ins);
            mMaxChannels[kOutput] = std::max(mMaxChannels[kOutput], outs);
        }
    }
}

IPlugProcessor::~IPlugProcessor() = default;

void IPlugProcessor::ProcessBlock(double** inputs, double** outputs, int nFrames) {
    const int n = std::min(NChannelsConnected(kInput), NChannelsConnected(kOutput));
    for (int c = 0; c < n; ++c) std::copy(inputs[c], inputs[c] + nFrames, outputs[c]);
}
