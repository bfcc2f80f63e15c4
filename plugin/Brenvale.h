#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "BrenvaleBase.h"
#include "BrenvaleParams.h"
#include "EHost.h"
#include "OverSampler.h"
#include "Preferences.h"
#include "TallmorDSPLib/Revezure.h"
#include "config.h"

// The plug-in: the framework on one side, the reverb engine on the other.
class Brenvale final : public BrenvaleBase {
public:
    explicit Brenvale(const InstanceInfo& info);
    ~Brenvale() override;

    // Editor hooks (BrenvaleEditor.cpp).
    void OnParentWindowResize(int width, int height) override;
    void OnUIOpen() override;
    void OnUIClose() override;
    // Parameter mapping onto the engine (BrenvaleMapping.cpp).
    void OnParamChange(int paramIdx, EParamSource source, int sampleOffset) override;
    void OnParamChangeUI(int paramIdx, EParamSource source) override;
    bool OnMessage(int msgTag, int ctrlTag, int dataSize, const void* data) override;
    // State (BrenvaleState.cpp).
    bool SerializeState(IByteChunk& chunk) const override;
    int ReadState(const IByteChunk& chunk, int startPos, std::vector<double>& values) const override;
    // How many parameters a state read from startPos sets, without setting them; -1 when it
    // doesn't read.
    int ParamsInState(const IByteChunk& chunk, int startPos) const;
    void OnIdle() override;
    // Audio chain (BrenvaleProcessing.cpp).
    void ProcessBlock(double** inputs, double** outputs, int nFrames) override;
    void OnReset() override;

    // Settings folder (Preferences.cpp, BrenvaleUserPresets.cpp).
    SPlugPref LoadPreferences();
    void SavePreferences(SPlugPref newPrefs);
    void LoadPresets();
    // User preset files (BrenvaleUserPresets.cpp); each returns whether it succeeded. A save that
    // fails leaves the reason in errno; a load that fails changes nothing and puts its reason, in
    // words for the page, in *why.
    bool LoadPresetFromFXP(const char* path, std::string* why = nullptr);
    bool SavePresetAsFXP(const char* path);

    // State shared by the audio chain, the editor side and the preset code, in construction order.
    int engineChannels = -1;
    int cachedBlockSize = 512;     // the block size in use, at most preparedBlockSize
    int requestedBlockSize = 512;  // the host's block size when it was last adopted
    int preparedBlockSize = 0;     // host frames the dry and oversampler buffers hold
    int cachedSampleRate = 0;
    int overSamplingRatio = 1;
    // Set from any thread by the mapping; tested and cleared by the audio thread. Starts set: the
    // first block of every instance resets the chain (as construction's pass of Oversampling
    // through the mapping would ask anyway).
    std::atomic<bool> resetPending{true};
    // The Oversampling value of the last reset that acted (NaN before the first): the mapping
    // compares with it from any thread.
    std::atomic<double> chainOverSampling{std::numeric_limits<double>::quiet_NaN()};
    std::array<std::vector<double>, 2> dryBuffers;
    std::vector<std::string> userPresets;
    std::mutex fileMutex;  // held only while a user preset file or preferences.json is written
    TallmorDSPLib::Revezure reverb;
    OverSampler overSampler{OverSampler::kNone, true, 2, 2};
    SPlugPref prefs;

    static constexpr int kOverSamplingLatency = 5;  // samples, for 2x and 4x alike
    static constexpr int kLogicTailSize = 16777215;

private:
    void AdoptBlockSize(int blockSize);
    // Frames of one call of the per-block function: the adopted block at the oversampled rate.
    size_t DryFrames() const { return size_t(std::max(cachedBlockSize, 1)) * size_t(overSamplingRatio); }
    // Sizes, off the audio thread, what every later reset and block needs at the host's rate
    // and block size: the engine's lines for "4X" and the dry and oversampler buffers.
    void PrepareStorage();
    // The body of OnReset without allocation; pending: a reset has been asked for, so it acts
    // whatever changed.
    void ResetChain(bool pending);
    // The per-block function: runs at the oversampled rate, in place on inputs.
    void ProcessOversampled(double** inputs, double** outputs, int nFrames);
    void InitParams();
    void LoadEditorPage();  // the editor-initialisation function's body (BrenvaleEditor.cpp)
    void SetEditorBackground();  // what the web view shows before the page: from the colour mode
    void MakeFactoryPresets();
    // Applies a state text by name onto values; false on any JSON error.
    bool ApplyJsonState(const std::string& text, std::vector<double>& values) const;
};
