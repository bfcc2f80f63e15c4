#pragma once
// One instance as an AAX host drives it: made through the effect's procedure, initialised for one
// variant, rendered through the variant's render procedure with a context laid out as the variant
// declared it, and answered through the host's controller (whose traffic is recorded here).
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "aax/AAX_IController.h"
#include "aax/AAX_IEffectParameters.h"
#include "aax/AAX_ITransport.h"
#include "aaxhost/RecordingCollection.h"

namespace aaxhost {

class EffectInstance : public AAX_IController {
public:
    // Throws std::runtime_error when the procedure gives nothing or, when asked to initialise the
    // instance, initialisation fails.
    EffectInstance(const RecordingEffect& effect, const RecordingComponent& variant, double sampleRate,
                   bool initialize = true);
    ~EffectInstance() override;  // uninitialises and destroys the instance
    EffectInstance(const EffectInstance&) = delete;
    EffectInstance& operator=(const EffectInstance&) = delete;

    AAX_IEffectParameters& Effect() { return *mEffect; }
    AAX_Result Initialize() { return mEffect->Initialize(this); }
    int Inputs() const { return mInputs; }
    int Outputs() const { return mOutputs; }

    // One render call of n frames; one pointer per input and output channel of the variant.
    void Render(float* const* inputs, float* const* outputs, int32_t nFrames);

    // Parameters by index or name, values normalized.
    std::string ParamID(int index) const;
    int FindParameter(const std::string& name) const;  // throws when no parameter has that name
    AAX_Result SetParam(int index, double normalized);
    double GetParam(int index) const;

    // The state chunk at index 0; throws when the instance gives none.
    std::vector<uint8_t> GetChunk() const;
    AAX_Result SetChunk(const std::vector<uint8_t>& bytes, AAX_CTypeID chunkID = 0);  // 0: index 0's id
    // The host's question whether a stored chunk holds the current settings.
    AAX_Result CompareChunk(const std::vector<uint8_t>& bytes, bool* equal, AAX_CTypeID chunkID = 0) const;

    // AAX_IController.
    AAX_Result GetSampleRate(double* rate) const override;
    AAX_Result GetInputStemFormat(uint32_t* stemFormat) const override;
    AAX_Result GetOutputStemFormat(uint32_t* stemFormat) const override;
    AAX_Result SetSignalLatency(int32_t samples) override;
    AAX_Result ParameterChanged(AAX_CParamID id, double normalizedValue) override;
    AAX_Result TouchParameter(AAX_CParamID id) override;
    AAX_Result ReleaseParameter(AAX_CParamID id) override;

    // What the instance told the host.
    int Latency() const { return mLatency.load(); }
    std::vector<std::pair<std::string, double>> ParameterChanges() const;
    void ClearParameterChanges();

private:
    struct Transport : AAX_ITransport {
        AAX_Result IsTransportPlaying(bool* playing) const override;
        AAX_Result GetCurrentTempo(double* bpm) const override;
    };

    const RecordingComponent& mVariant;
    double mSampleRate;
    uint32_t mInputStem = 0, mOutputStem = 0;
    int mInputs = 0, mOutputs = 0;
    std::unique_ptr<AAX_IEffectParameters> mEffect;
    std::atomic<int> mLatency{0};
    mutable std::mutex mChangesMutex;
    std::vector<std::pair<std::string, double>> mChanges;

    // The render context: one pointer-sized slot per field index.
    std::vector<void*> mContext;
    std::vector<std::unique_ptr<std::uint64_t[]>> mPrivateData;
    Transport mTransport;
    AAX_ITransport* mTransportPtr = &mTransport;
    int32_t mFrames = 0;
};

}  // namespace aaxhost
