/*
 * Builds ready-to-run plug-ins and stereo double buffers for the chain tests. MakePlug sets rate,
 * block size and connected channels, then resets, the order a host uses. SetParam pairs a value
 * with OnParamChange.
 */
#include "ChainFixture.h"

#include <cmath>

ChainTest::Buffers::Buffers(int frames) : in(2, std::vector<double>(frames)), out(2, std::vector<double>(frames)) {
    for (int c = 0; c < 2; ++c) {
        inPtrs.push_back(in[c].data());
        outPtrs.push_back(out[c].data());
    }
}

std::unique_ptr<Brenvale> ChainTest::MakePlug(double rate, int blockSize, int ins, int outs) {
    auto plug = std::make_unique<Brenvale>(InstanceInfo());
    plug->SetSampleRate(rate);
    plug->SetBlockSize(blockSize);
    plug->SetChannelsConnected(kInput, ins);
    plug->SetChannelsConnected(kOutput, outs);
    plug->OnParamReset(kReset);
    plug->OnReset();
    return plug;
}

void ChainTest::SetParam(Brenvale& plug, int idx, double value) {
    plug.GetParam(idx)->Set(value);
    plug.OnParamChange(idx, kHost, 0);
}

void ChainTest::FillSignal(Buffers& b, int n, int offset) {
    for (int t = 0; t < n; ++t) {
        // The signal is indexed by absolute sample, so filling block k with offset 512 × k carries
        // on from block k − 1 with no jump.
        const int s = t + offset;
        b.in[0][t] = 0.4 * std::sin(0.031 * s) + 0.1 * std::sin(0.7 * s);
        b.in[1][t] = 0.3 * std::sin(0.017 * s + 1.0);
    }
}
