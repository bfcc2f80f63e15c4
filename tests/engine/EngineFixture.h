/*
 * Helpers shared by the engine tests. MakeEngine builds a seeded engine on the heap and MakeReady
 * configures it. The test fills a Block and passes io() to Process, then reads results back
 * through at() or data, often measured with Rms.
 */
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "TallmorDSPLib/ReferenceRevezure.h"

namespace enginetest {

using TallmorDSPLib::RandomSource;
using TallmorDSPLib::ReferenceRevezure;

// Engines are large (160 all-passes): keep them off the test's stack.
inline std::unique_ptr<ReferenceRevezure> MakeEngine(std::uint64_t seed = 1) {
    // The seed drives the RandomSource that draws modulator rates, so equal seeds give equal
    // engines.
    return std::make_unique<ReferenceRevezure>(RandomSource(seed));
}

// Sets the rate first, then channels, reverb time and diffusion; the defaults give a 1000 ms
// reverb with diffusion 0.5.
template <class Engine>
void MakeReady(Engine& e, int rate, int chans, double reverbMs = 1000, double diffusion = 0.5) {
    e.SetSampleRate(rate);
    e.SetNumchans(chans);
    e.SetReverbTime(reverbMs);
    e.SetDiffusion(diffusion);
}

// A planar multichannel buffer with the pointer array Process wants.
struct Block {
    std::vector<std::vector<double>> data;
    // One pointer per channel into data's vectors; they stay valid only while those vectors are
    // not resized.
    std::vector<double*> ptrs;

    Block(int chans, int frames) : data(chans, std::vector<double>(frames, 0.0)) {
        for (auto& c : data) ptrs.push_back(c.data());
    }
    double** io() { return ptrs.data(); }
    double& at(int c, int t) { return data[c][t]; }
};

// Root mean square of v over [from, to); an empty range divides zero by zero and gives NaN.
inline double Rms(const std::vector<double>& v, size_t from, size_t to) {
    double s = 0;
    for (size_t i = from; i < to; ++i) s += v[i] * v[i];
    return std::sqrt(s / double(to - from));
}

}  // namespace enginetest
