#pragma once
#include "aax/AAX.h"
#include "aax/AAX_IController.h"

// A stored state as the host passes it: the chunk's identifier and version, and its bytes in a
// buffer of fSize bytes that the host owns. GetChunk sets fSize to the bytes it wrote.
struct AAX_SPlugInChunk {
    AAX_CTypeID fChunkID = 0;
    int32_t fVersion = 0;
    uint32_t fSize = 0;
    uint8_t* fData = nullptr;
};

// The data model of one instance, as the host drives it. Destroying it through this interface
// destroys the whole instance.
class AAX_IEffectParameters {
public:
    virtual ~AAX_IEffectParameters() = default;

    virtual AAX_Result Initialize(AAX_IController* controller) = 0;
    virtual AAX_Result Uninitialize() = 0;
    // Fills an instance's private context storage (see AAX_IComponentDescriptor::AddPrivateData).
    virtual AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t size) const = 0;

    // Parameters.
    virtual AAX_Result GetNumberOfParameters(int32_t* count) const = 0;
    virtual AAX_Result GetParameterIDFromIndex(int32_t index, char* id, int32_t size) const = 0;
    virtual AAX_Result GetParameterName(AAX_CParamID id, char* name, int32_t size) const = 0;
    virtual AAX_Result GetParameterNormalizedValue(AAX_CParamID id, double* value) const = 0;
    // The host's parameter update (automation, a control surface, the host's own editor).
    virtual AAX_Result UpdateParameterNormalizedValue(AAX_CParamID id, double value) = 0;

    // State.
    virtual AAX_Result GetNumberOfChunks(int32_t* count) const = 0;
    virtual AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkID) const = 0;
    virtual AAX_Result GetChunkSize(AAX_CTypeID chunkID, uint32_t* size) const = 0;
    virtual AAX_Result GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) const = 0;
    virtual AAX_Result SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) = 0;
    virtual AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) const = 0;
};
