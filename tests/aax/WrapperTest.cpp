// IPlugAAX as a host drives it: an instance made by the effect's procedure, initialised for a
// variant and rendered through the variant's render procedure.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "AAX_CEffectGUI_IPLUG.h"
#include "AllocationCounter.h"
#include "Brenvale.h"
#include "EffectDescription.h"
#include "TempSettings.h"
#include "aaxhost/EffectInstance.h"

namespace {

// The identifier of the plug-in's one chunk. Any other identifier is answered as unknown.
constexpr AAX_CTypeID kChunkID = FourCharCode("ZIva");

class AAXWrapper : public TempSettings {
protected:
    void SetUp() override {
        // Runs the base SetUp before describing the effect, then records the description in this
        // fixture's own collection.
        TempSettings::SetUp();
        ASSERT_EQ(brenvale::GetEffectDescriptions(&collection), AAX_SUCCESS);
    }
    // Uses the variant with as many inputs as outputs. `at(0)` throws if SetUp registered no
    // effect.
    std::unique_ptr<aaxhost::EffectInstance> Make(int channels = 2, double rate = 44100.0) {
        const auto* variant = collection.effects.at(0).second->Variant(channels, channels);
        return std::make_unique<aaxhost::EffectInstance>(*collection.effects[0].second, *variant, rate);
    }
    // Throws std::bad_cast if the instance's parameters object is not a Brenvale. That is what
    // lets the tests reach its internal state.
    static Brenvale& Plug(aaxhost::EffectInstance& instance) {
        return dynamic_cast<Brenvale&>(instance.Effect());
    }
    // Renders n frames of `value` on both channels (the first frame only when impulse) and
    // returns the sum of squares of the outputs.
    static double Render(aaxhost::EffectInstance& instance, int n, float value = 0.f, bool impulse = false) {
        // Both channels are always filled and passed, even for a mono instance.
        std::vector<float> in[2], out[2];
        for (int c = 0; c < 2; ++c) {
            in[c].assign(size_t(n), impulse ? 0.f : value);
            if (impulse) in[c][0] = value;
            out[c].assign(size_t(n), 0.f);
        }
        float* ins[2] = {in[0].data(), in[1].data()};
        float* outs[2] = {out[0].data(), out[1].data()};
        instance.Render(ins, outs, n);
        double energy = 0.0;
        // Sums only the instance's own outputs, so a mono instance's unused second buffer is not
        // counted.
        for (int c = 0; c < instance.Outputs(); ++c)
            for (float v : out[c]) energy += double(v) * double(v);
        return energy;
    }
    // The chunk points into `bytes` without copying. `bytes` must outlive every use of the chunk.
    static AAX_SPlugInChunk Chunk(std::vector<uint8_t>& bytes, AAX_CTypeID id = kChunkID) {
        AAX_SPlugInChunk chunk;
        chunk.fChunkID = id;
        chunk.fSize = uint32_t(bytes.size());
        chunk.fData = bytes.data();
        return chunk;
    }

    aaxhost::RecordingCollection collection;
};

TEST_F(AAXWrapper, OneChunkAtIndexZeroUnderTheProductIdentifier) {
    auto instance = Make();
    AAX_IEffectParameters& effect = instance->Effect();
    int32_t count = 0;
    EXPECT_EQ(effect.GetNumberOfChunks(&count), AAX_SUCCESS);
    EXPECT_EQ(count, 1);
    AAX_CTypeID id = 0;
    EXPECT_EQ(effect.GetChunkIDFromIndex(0, &id), AAX_SUCCESS);
    EXPECT_EQ(id, kChunkID);
    for (int index : {1, -1, std::numeric_limits<int32_t>::max()})
        EXPECT_EQ(effect.GetChunkIDFromIndex(index, &id), AAX_ERROR_INVALID_CHUNK_INDEX) << index;

    const AAX_CTypeID other = FourCharCode("ZIvb");
    uint32_t size = 123;
    EXPECT_EQ(effect.GetChunkSize(other, &size), AAX_ERROR_INVALID_CHUNK_ID);
    // An unknown identifier also sets the size to 0, overwriting the 123 it held.
    EXPECT_EQ(size, 0u);
    std::vector<uint8_t> bytes(600, 0xAA);
    AAX_SPlugInChunk chunk = Chunk(bytes, other);
    EXPECT_EQ(effect.GetChunk(other, &chunk), AAX_ERROR_INVALID_CHUNK_ID);
    // Sets a distinct value, so that a SetChunk under the wrong identifier which still read the
    // bytes would show as a change.
    instance->SetParam(kDryWet, 0.9);
    EXPECT_EQ(effect.SetChunk(other, &chunk), AAX_ERROR_INVALID_CHUNK_ID);
    EXPECT_DOUBLE_EQ(instance->GetParam(kDryWet), 0.9);

    // The bare state: the length, then the JSON text.
    instance->SetParam(kDryWet, 0.5);
    EXPECT_EQ(effect.GetChunkSize(kChunkID, &size), AAX_SUCCESS);
    // The length depends on the text of the current values. With Dry/Wet at 0.5 the chunk is 499
    // bytes.
    EXPECT_EQ(size, 499u);
    const std::vector<uint8_t> state = instance->GetChunk();
    ASSERT_EQ(state.size(), 499u);
    // A 4-byte little-endian length, then the text: 499 − 4 = 495 = 0x01EF, stored as EF 01 00 00.
    EXPECT_EQ(std::vector<uint8_t>(state.begin(), state.begin() + 4), (std::vector<uint8_t>{0xEF, 0x01, 0, 0}));
    EXPECT_EQ(std::string(state.begin() + 4, state.begin() + 14), R"({"params":)");
}

TEST_F(AAXWrapper, ChunkMovesTheValuesBetweenInstancesAndTellsTheHostEveryValue) {
    auto a = Make(), b = Make();
    // One value for each of the 13 parameters, each chosen away from its default where possible,
    // so that every restore is visible.
    const double values[13] = {1, 2.0 / 3, 0.37, 0.61, 0.12, 0.8, 0.25, 0.5, 0.25, 0.75, 0.33, 0.1, 0.9};
    for (int i = 0; i < 13; ++i) ASSERT_EQ(a->SetParam(i, values[i]), AAX_SUCCESS);
    std::vector<uint8_t> state = a->GetChunk();
    b->ClearParameterChanges();
    EXPECT_EQ(b->SetChunk(state), AAX_SUCCESS);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(b->GetParam(i), a->GetParam(i)) << i;
    // The restored instance writes back the exact bytes it was given.
    EXPECT_EQ(b->GetChunk(), state);
    const auto changes = b->ParameterChanges();
    ASSERT_EQ(changes.size(), 13u);
    for (int i = 0; i < 13; ++i) {
        // Host updates arrive in index order, one per parameter, and each names the parameter by
        // its decimal index.
        EXPECT_EQ(changes[size_t(i)].first, std::to_string(i));
        EXPECT_EQ(changes[size_t(i)].second, a->GetParam(i));
    }
}

TEST_F(AAXWrapper, UnreadableChunkIsRefusedAndTellsTheHostNothing) {
    auto instance = Make();
    instance->SetParam(kDryWet, 0.8);
    // Three bytes cannot even hold the length. The refusal leaves 0.8 in place and sends no update
    // to the host.
    EXPECT_EQ(instance->SetChunk({1, 2, 3}), AAX_ERROR_INVALID_ARGUMENT);
    EXPECT_DOUBLE_EQ(instance->GetParam(kDryWet), 0.8);
    EXPECT_TRUE(instance->ParameterChanges().empty());
}

TEST_F(AAXWrapper, ChunkLongerThanTheHostsBufferIsRefusedNotCut) {
    auto instance = Make();
    // One byte short of the 499-byte chunk. The call fails with a size error and writes nothing,
    // rather than filling the buffer with a truncated chunk.
    std::vector<uint8_t> small(498, 0xAA);
    AAX_SPlugInChunk chunk = Chunk(small);
    EXPECT_EQ(instance->Effect().GetChunk(kChunkID, &chunk), AAX_ERROR_INCORRECT_CHUNK_SIZE);
    EXPECT_EQ(small, std::vector<uint8_t>(498, 0xAA));
}

TEST_F(AAXWrapper, CompareReadsOurChunkAsARestoreWould) {
    auto instance = Make();
    Brenvale& plug = Plug(*instance);
    // The raw form: the 13 values as doubles in native byte order, by index (104 bytes).
    std::vector<uint8_t> raw(13 * sizeof(double));
    for (int i = 0; i < 13; ++i) {
        const double v = plug.GetParam(i)->Value();
        std::memcpy(raw.data() + i * sizeof(double), &v, sizeof v);
    }
    std::vector<uint8_t> state = instance->GetChunk();
    std::vector<uint8_t> off = raw;
    const double far = plug.GetParam(kDryWet)->Value() + 0.001;
    std::memcpy(off.data() + kDryWet * sizeof(double), &far, sizeof far);
    // 103 bytes is not a whole number of doubles, so the chunk reads as unequal instead of being
    // partly compared.
    std::vector<uint8_t> shortRaw(raw.begin(), raw.end() - 1);

    struct Case {
        const char* what;
        std::vector<uint8_t>* bytes;
        AAX_CTypeID id;
        bool equal;
    } cases[] = {
        {"raw current values", &raw, kChunkID, true},
        {"one value off", &off, kChunkID, false},
        {"short raw chunk", &shortRaw, kChunkID, false},
        {"the JSON state", &state, kChunkID, true},
        {"another identifier", &off, FourCharCode("Othr"), true},
    };
    for (const Case& c : cases) {
        const AAX_SPlugInChunk chunk = Chunk(*c.bytes, c.id);
        bool equal = !c.equal;
        EXPECT_EQ(instance->Effect().CompareActiveChunk(&chunk, &equal), AAX_SUCCESS) << c.what;
        EXPECT_EQ(equal, c.equal) << c.what;
    }
}

// The host's first render resets the chain, although the effect was initialised for the rate and
// block size that render brings: a tail rung into the engine after the initialisation is gone.
TEST_F(AAXWrapper, FirstBlockResetsTheChain) {
    auto instance = Make();
    Brenvale& plug = Plug(*instance);
    std::vector<double> left(512, 0.0), right(512, 0.0);
    left[0] = right[0] = 0.9;
    double* io[2] = {left.data(), right.data()};
    // Drives the reverb directly, outside the wrapper's render, so the impulse leaves a tail in
    // its lines that the host never saw.
    plug.reverb.SetNumchans(2);
    plug.reverb.Process(io, 512);
    // Only the first render's reset can explain silence below 1e-12, because the tail left by the
    // impulse would measure about 1e-6.
    EXPECT_LT(Render(*instance, 512), 1e-12);  // silence in, silence out (the tail: about 1e-6)
    // The first render consumes the pending reset.
    EXPECT_FALSE(plug.resetPending.load());
}

TEST_F(AAXWrapper, LongerRenderRaisesTheBlockSizeAndResetsFirst) {
    // Both instances take the same impulse and then four silent 512-frame blocks. They then
    // diverge only in the length of the next block.
    auto cut = Make(), kept = Make();
    for (auto* instance : {cut.get(), kept.get()}) {
        instance->SetParam(kDryWet, 1.0);
        instance->SetParam(kPreDelay, 0.0);
        instance->SetParam(kReverbLength, 1.0);
        Render(*instance, 512, 0.9f, true);
        for (int i = 0; i < 4; ++i) Render(*instance, 512);
    }
    // `kept` continues at its initialised block size. `cut` asks for 1024 frames, more than the
    // 512 it was set up for.
    const double keptTail = Render(*kept, 512) + Render(*kept, 512);
    const double cutTail = Render(*cut, 1024);
    EXPECT_GT(keptTail, 1e-6);
    EXPECT_LT(cutTail, keptTail * 0.1);  // the reset cleared the reverb's lines; what rings on is short
    // The longer render raises the block size to 1024, both in the plug-in and in its cached copy,
    // and `kept` stays at 512.
    EXPECT_EQ(Plug(*cut).GetBlockSize(), 1024);
    EXPECT_EQ(Plug(*cut).cachedBlockSize, 1024);
    EXPECT_EQ(Plug(*kept).GetBlockSize(), 512);
}

TEST_F(AAXWrapper, HostUpdatesReachTheMappingAndLatencyReachesTheHost) {
    auto instance = Make();
    Brenvale& plug = Plug(*instance);
    Render(*instance, 512);
    // The host's normalised 1/3 maps to plain value 1.0 ("2X") and flags a reset, which the next
    // render carries out.
    EXPECT_EQ(instance->SetParam(kOversampling, 1.0 / 3.0), AAX_SUCCESS);  // "2X"
    EXPECT_EQ(plug.GetParam(kOversampling)->Value(), 1.0);
    EXPECT_TRUE(plug.resetPending.load());
    Render(*instance, 512);
    EXPECT_EQ(plug.overSamplingRatio, 2);
    // 2× oversampling reports a latency of 5 samples to the host.
    EXPECT_EQ(instance->Latency(), 5);

    AAX_IEffectParameters& effect = instance->Effect();
    // Ids must be the exact decimal index of one of the 13 parameters: "13" is past the last one,
    // and a leading-zero form such as "00000" is refused as well.
    for (const char* id : {"13", "-1", "x", "", "00000"})
        EXPECT_EQ(effect.UpdateParameterNormalizedValue(id, 0.5), AAX_ERROR_INVALID_PARAMETER_ID) << id;
    EXPECT_EQ(effect.UpdateParameterNormalizedValue(nullptr, 0.5), AAX_ERROR_INVALID_PARAMETER_ID);
    // A NaN or a value outside 0–1 is refused as an argument, even for a valid id.
    for (double bad : {std::nan(""), 1.5, -0.1})
        EXPECT_EQ(effect.UpdateParameterNormalizedValue("2", bad), AAX_ERROR_INVALID_ARGUMENT);
    // None of the refused updates moved Dry/Wet, which is still at 0.5.
    EXPECT_DOUBLE_EQ(instance->GetParam(kDryWet), 0.5);
}

// A preset the editor recalls or loads reaches the host as one update per value it moved.
TEST_F(AAXWrapper, EditorPresetTellsTheHostEveryValueItMoved) {
    auto instance = Make();
    Brenvale& plug = Plug(*instance);
    // Sends the name through the editor's message path, with the tag as the message id and no
    // control (-1).
    const auto send = [&plug](int tag, const std::string& name) {
        plug.SendArbitraryMsgFromUI(tag, -1, int(name.size()), name.data());
    };
    // Builds the expected host updates from the values that actually changed, in index order. The
    // test then requires the reported updates to match this list exactly.
    const auto moved = [&](const std::vector<double>& before) {
        std::vector<std::pair<std::string, double>> changes;
        for (int i = 0; i < 13; ++i)
            if (instance->GetParam(i) != before[size_t(i)]) changes.emplace_back(std::to_string(i), instance->GetParam(i));
        return changes;
    };
    const auto values = [&] {
        std::vector<double> v;
        for (int i = 0; i < 13; ++i) v.push_back(instance->GetParam(i));
        return v;
    };
    struct Step {
        int tag;
        const char* name;
        size_t moved;
    };
    // Changes Pre-delay before the first message, so the values sent as "Mine" differ from the
    // presets tried later.
    instance->SetParam(kPreDelay, 0.9);
    send(102, "Mine");
    // A repeated step expects 0 updates because the values are already in place. "Mine" under tag
    // 101 moves only the one value that differs, and "Nobody's" moves nothing.
    for (const Step& step : {Step{100, "Hall - Dark hall", 9}, Step{100, "Hall - Dark hall", 0},
                             Step{100, "Empty", 9}, Step{101, "Mine", 1}, Step{101, "Nobody's", 0}}) {
        SCOPED_TRACE(std::to_string(step.tag) + " " + step.name);
        const std::vector<double> before = values();
        instance->ClearParameterChanges();
        send(step.tag, step.name);
        const auto expected = moved(before);
        EXPECT_EQ(expected.size(), step.moved);
        EXPECT_EQ(instance->ParameterChanges(), expected);
    }
}

TEST_F(AAXWrapper, RenderAllocatesNothingEvenWhenALongerBlockResets) {
    for (int channels : {1, 2}) {
        auto instance = Make(channels);
        std::vector<float> in[2] = {std::vector<float>(8192, 0.1f), std::vector<float>(8192, 0.1f)};
        // Both buffers are sized for the largest block rendered below (8192 frames).
        std::vector<float> out[2] = {std::vector<float>(8192), std::vector<float>(8192)};
        float* ins[2] = {in[0].data(), in[1].data()};
        float* outs[2] = {out[0].data(), out[1].data()};
        // The first render happens before counting starts, so any one-time setup it performs is
        // excluded.
        instance->Render(ins, outs, 512);
        // From here on, no render may allocate: not a shorter block, not a longer one that raises
        // the block size and resets, and not one longer than any piece handed on.
        AllocationCounter counter;
        instance->Render(ins, outs, 512);
        instance->Render(ins, outs, 300);
        instance->Render(ins, outs, 2048);  // longer: the block size follows and the chain resets
        instance->Render(ins, outs, 8192);  // longer than any piece handed on
        EXPECT_EQ(counter.Count(), 0u) << channels << " channel(s)";
    }
}

TEST_F(AAXWrapper, EditorProcedureMakesAnEditorForOurInstancesOnly) {
    auto instance = Make();
    // The procedure returns an editor the caller owns, so the unique_ptr deletes it.
    std::unique_ptr<AAX_IEffectGUI> gui(static_cast<AAX_IEffectGUI*>(brenvale::CreateEffectGUI()));
    ASSERT_NE(gui, nullptr);
    int32_t width = 0, height = 0;
    // Before Initialize, the editor has no effect to ask, so it reports a null object. A null
    // effect is refused the same way.
    EXPECT_EQ(gui->GetViewSize(&width, &height), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ(gui->Initialize(nullptr), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ(gui->Initialize(&instance->Effect()), AAX_SUCCESS);
    EXPECT_EQ(gui->GetViewSize(&width, &height), AAX_SUCCESS);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    int parent = 0;  // no web view here: the editor refuses rather than show an empty frame
    // Without a web view, a real parent is refused and no window is opened. A null container, as
    // used for closing, still succeeds.
    EXPECT_EQ(gui->SetViewContainer(&parent), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_FALSE(Plug(*instance).IsWindowOpen());
    EXPECT_EQ(gui->SetViewContainer(nullptr), AAX_SUCCESS);
    EXPECT_EQ(gui->TimerWakeup(), AAX_SUCCESS);
}

}  // namespace
