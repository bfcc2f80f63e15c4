/*
 * Renders audio offline through a plug-in instance. Render checks the options against the record's
 * flags and configures rate, block size, precision, speaker layout, state, program and parameters
 * in that order. It then switches the instance on, feeds blocks of the input followed by silence
 * and copies the outputs. With tailUntilDb set it keeps rendering past the minimum tail until the
 * last kEndSeconds fall below that level or the upper bound is reached, then trims the output and
 * switches the instance off.
 */
#include "vst2host/Render.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "vst2/EffectOpcodes.h"
#include "vst2/SpeakerArrangement.h"
#include "vst2/Types.h"
#include "vst2host/Analysis.h"

namespace vst2host {
namespace {

vst2::SpeakerArrangement Arrangement(int channels) {
    vst2::SpeakerArrangement arrangement{};
    // Any count other than 1 is described as stereo, so callers keep channels at 1 or 2.
    arrangement.type = channels == 1 ? vst2::kSpeakerArrMono : vst2::kSpeakerArrStereo;
    arrangement.numChannels = channels;
    if (channels == 1) {
        arrangement.speakers[0].type = vst2::kSpeakerM;
    } else {
        arrangement.speakers[0].type = vst2::kSpeakerL;
        arrangement.speakers[1].type = vst2::kSpeakerR;
    }
    return arrangement;
}

void RestoreChunk(HostInstance& host, const RenderOptions& options) {
    std::ifstream in(options.chunkFile, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + options.chunkFile);
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // effSetChunk's index selects bank (0) or program (1) state; a zero answer counts as refusal.
    if (!host.Dispatch(vst2::effSetChunk, options.chunkIsBank ? 0 : 1,
                       static_cast<intptr_t>(data.size()), data.data()))
        throw std::runtime_error("the plug-in refused the state in " + options.chunkFile);
}

// Runs one block in the chosen precision; host-side buffers for every pin the record declares.
template <typename T>
struct Buffers {
    std::vector<std::vector<T>> in, out;
    std::vector<T*> inPtrs, outPtrs;
    // Both precisions are allocated for every pin the record declares; the pointer arrays stay
    // valid because the vectors are never resized.
    Buffers(int numIn, int numOut, int frames)
        : in(numIn, std::vector<T>(frames)), out(numOut, std::vector<T>(frames)) {
        for (auto& b : in) inPtrs.push_back(b.data());
        for (auto& b : out) outPtrs.push_back(b.data());
    }
};

}  // namespace

int FindParameter(HostInstance& host, const std::string& name) {
    // With duplicate names the lowest index wins.
    for (int i = 0; i < host.Effect()->numParams; ++i)
        if (host.Text(vst2::effGetParamName, i) == name) return i;
    throw std::runtime_error("no parameter named \"" + name + "\"");
}

AudioData Render(HostInstance& host, const AudioData& input, const RenderOptions& options) {
    vst2::AEffect* effect = host.Effect();
    const int channels = static_cast<int>(std::min<size_t>(input.channels.size(), 2));
    if (channels < 1) throw std::runtime_error("the input has no channels");
    if (options.doublePrecision && !(effect->flags & vst2::effFlagsCanDoubleReplacing))
        throw std::runtime_error("the plug-in has no double-precision processing");
    if (!(effect->flags & vst2::effFlagsCanReplacing) && !options.doublePrecision)
        throw std::runtime_error("the plug-in has no replacing processing");
    const bool untilQuiet = !std::isnan(options.tailUntilDb);
    // The negated comparison also rejects a NaN tailSeconds.
    if (untilQuiet && !(options.tailSeconds <= options.tailMaxSeconds))
        throw std::runtime_error("the tail's least length exceeds its upper bound");
    const double rate = options.sampleRate > 0 ? options.sampleRate : input.sampleRate;
    const int block = std::max(1, options.blockSize);
    // Set before the dispatches so callbacks asking for rate or block size already get the new
    // values.
    host.sampleRate = rate;
    host.blockSize = block;

    // The order a typical host follows: format first, then state, then switch on.
    host.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    host.Dispatch(vst2::effSetBlockSize, 0, block);
    host.Dispatch(vst2::effSetProcessPrecision, 0,
                  options.doublePrecision ? vst2::kProcessPrecision64 : vst2::kProcessPrecision32);
    vst2::SpeakerArrangement inArr = Arrangement(channels), outArr = Arrangement(channels);
    host.Dispatch(vst2::effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&inArr), &outArr);
    if (!options.chunkFile.empty()) RestoreChunk(host, options);
    if (options.program >= 0) host.Dispatch(vst2::effSetProgram, 0, options.program);
    for (const ParamSetting& p : options.params) {
        const int index = p.name.empty() ? p.index : FindParameter(host, p.name);
        if (index < 0 || index >= effect->numParams)
            throw std::runtime_error("parameter index out of range: " + std::to_string(index));
        effect->setParameter(effect, index, p.value);
    }
    host.Dispatch(vst2::effMainsChanged, 0, 1);
    host.Dispatch(vst2::effStartProcess);

    const size_t inFrames = input.Frames();
    // With 48000 input frames at 48 kHz and tailSeconds 1, minTotal is 96000; with tailUntilDb set
    // and tailMaxSeconds 30, total is 48000 + 1440000 = 1488000.
    const size_t minTotal = inFrames + static_cast<size_t>(options.tailSeconds * rate);
    const size_t total =
        untilQuiet ? inFrames + static_cast<size_t>(options.tailMaxSeconds * rate) : minTotal;
    const size_t endWindow = static_cast<size_t>(kEndSeconds * rate);
    AudioData output;
    output.sampleRate = rate;
    output.channels.assign(channels, std::vector<float>(total));
    Buffers<float> fb(effect->numInputs, effect->numOutputs, block);
    Buffers<double> db(effect->numInputs, effect->numOutputs, block);
    size_t end = total;
    for (size_t pos = 0; pos < end; pos += block) {
        // The last block may be shorter than the block size.
        const int n = static_cast<int>(std::min<size_t>(block, end - pos));
        for (int c = 0; c < effect->numInputs; ++c)
            for (int s = 0; s < n; ++s) {
                const size_t f = pos + s;
                // Pins beyond the input's channels, and all frames after the input, get silence.
                const float v = (c < channels && f < inFrames) ? input.channels[c][f] : 0.f;
                fb.in[c][s] = v;
                db.in[c][s] = v;
            }
        if (options.doublePrecision)
            effect->processDoubleReplacing(effect, db.inPtrs.data(), db.outPtrs.data(), n);
        else
            effect->processReplacing(effect, fb.inPtrs.data(), fb.outPtrs.data(), n);
        // Outputs past the kept channels are discarded; a channel with no matching output pin
        // keeps its zeros.
        for (int c = 0; c < channels && c < effect->numOutputs; ++c)
            for (int s = 0; s < n; ++s)
                output.channels[c][pos + s] = options.doublePrecision
                                                  ? static_cast<float>(db.out[c][s])
                                                  : fb.out[c][s];
        const size_t done = pos + n;
        // Stopping needs both the minimum tail and a full end window; setting end ends the loop
        // because pos then passes it.
        if (untilQuiet && done >= minTotal && done >= endWindow &&
            PeakDb(output, done - endWindow, done) < options.tailUntilDb)
            end = done;
    }
    // Trims the unused, still-silent part of the preallocated tail.
    for (auto& channel : output.channels) channel.resize(end);
    // Switches off in the reverse order of switching on.
    host.Dispatch(vst2::effStopProcess);
    host.Dispatch(vst2::effMainsChanged, 0, 0);
    return output;
}

}  // namespace vst2host
