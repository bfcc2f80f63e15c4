/*
 * Keeps a plug-in's supported channel layouts and its latency, and by default copies input audio
 * to the output. The constructor parses the layout text and records the largest input count and
 * the largest output count found across all layouts.
 */
#include "IPlugProcessor.h"

#include <algorithm>
#include <sstream>
#include <string>

IPlugProcessor::IPlugProcessor(const Config& config)
    : mIOConfigs(ParseChannelIOStr(config.channelIOStr)), mLatency(config.latency) {
    for (const auto& io : mIOConfigs) {
        mMaxChannels[kInput] = std::max(mMaxChannels[kInput], io.first);
        mMaxChannels[kOutput] = std::max(mMaxChannels[kOutput], io.second);
    }
}

std::vector<std::pair<int, int>> IPlugProcessor::ParseChannelIOStr(const std::string& text) {
    std::vector<std::pair<int, int>> configs;
    std::istringstream tokens(text);
    std::string token;
    // Tokens are whitespace-separated "ins-outs" pairs. For example, "1-1 2-2" gives (1,1) and
    // (2,2). A token that doesn't read as number, dash, number is skipped.
    while (tokens >> token) {
        int ins = 0, outs = 0;
        char dash = 0;
        std::istringstream pair(token);
        if (pair >> ins >> dash >> outs && dash == '-') configs.emplace_back(ins, outs);
    }
    return configs;
}

IPlugProcessor::~IPlugProcessor() = default;

void IPlugProcessor::ProcessBlock(double** inputs, double** outputs, int nFrames) {
    // Only channels connected on both sides are copied; extra output channels are not touched.
    const int n = std::min(NChannelsConnected(kInput), NChannelsConnected(kOutput));
    for (int c = 0; c < n; ++c) std::copy(inputs[c], inputs[c] + nFrames, outputs[c]);
}
