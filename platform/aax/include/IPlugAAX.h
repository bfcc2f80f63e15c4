#pragma once
// The framework's AAX wrapper: the host drives the instance through its data-model interface
// (parameters, state chunk, initialisation) and renders it through the framework's render
// procedure, which hands float blocks to ProcessBlock as doubles.
#include <atomic>
#include <cstdint>
#include <vector>

#include "AAX_CIPlugParameters.h"
#include "Config.h"
#include "IByteChunk.h"
#include "IPlugAPIBase.h"
#include "IPlugProcessor.h"
#include "InstanceInfo.h"

class IPlugAAX : public IPlugAPIBase, public IPlugProcessor, public AAX_CIPlugParameters {
public:
    // Frames the wrapper converts per ProcessBlock call; longer render calls go in pieces.
    static constexpr int kMaxRenderFrames = 4096;

    IPlugAAX(const InstanceInfo& info, const Config& config);
    ~IPlugAAX() override;

    // AAX_IEffectParameters.
    AAX_Result Initialize(AAX_IController* controller) override;
    AAX_Result Uninitialize() override;
    AAX_Result GetNumberOfParameters(int32_t* count) const override;
    AAX_Result GetParameterIDFromIndex(int32_t index, char* id, int32_t size) const override;
    AAX_Result GetParameterName(AAX_CParamID id, char* name, int32_t size) const override;
    AAX_Result GetParameterNormalizedValue(AAX_CParamID id, double* value) const override;
    AAX_Result UpdateParameterNormalizedValue(AAX_CParamID id, double value) override;
    AAX_Result GetNumberOfChunks(int32_t* count) const override;
    AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkID) const override;
    AAX_Result GetChunkSize(AAX_CTypeID chunkID, uint32_t* size) const override;
    AAX_Result GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) const override;
    AAX_Result SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) override;
    AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) const override;

    // Host notifications.
    void SetLatency(int samples) override;
    void InformHostOfParamChange(int paramIdx, double normalizedValue) override;
    void BeginInformHostOfParamChangeFromUI(int paramIdx) override;
    void EndInformHostOfParamChangeFromUI(int paramIdx) override;

    // A parameter's index from its AAX identifier (the index as decimal text), or -1.
    int ParamIndex(AAX_CParamID id) const;

protected:
    void RenderAudio(const AAX_SIPlugRenderInfo& info, int outputs) override;

private:
    void SendParamsToHost();

    std::atomic<AAX_IController*> mController{nullptr};
    // From a successful Initialize to the next Initialize or Uninitialize; read by the render call.
    std::atomic<bool> mInitialized{false};
    // The plug-in's working buffers: always two channels, sized once at construction.
    std::vector<double> mInputs[2], mOutputs[2];
};
