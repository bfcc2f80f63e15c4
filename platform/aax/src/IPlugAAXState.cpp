// State exchange with the host: one chunk, the bare plug-in state, under the plug-in's identifier.
#include <cstring>

#include "IPlugAAX.h"

AAX_Result IPlugAAX::GetNumberOfChunks(int32_t* count) const {
    if (!count) return AAX_ERROR_NULL_OBJECT;
    *count = 1;
    return AAX_SUCCESS;
}

AAX_Result IPlugAAX::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkID) const {
    if (index != 0) return AAX_ERROR_INVALID_CHUNK_INDEX;
    if (!chunkID) return AAX_ERROR_NULL_OBJECT;
    *chunkID = static_cast<AAX_CTypeID>(GetUniqueID());
    return AAX_SUCCESS;
}

AAX_Result IPlugAAX::GetChunkSize(AAX_CTypeID chunkID, uint32_t* size) const {
    if (!size) return AAX_ERROR_NULL_OBJECT;
    *size = 0;
    if (chunkID != static_cast<AAX_CTypeID>(GetUniqueID())) return AAX_ERROR_INVALID_CHUNK_ID;
    try {
        IByteChunk state;
        SerializeState(state);
        *size = static_cast<uint32_t>(state.Size());
        return AAX_SUCCESS;
    } catch (...) {
        return AAX_ERROR_UNKNOWN_EXCEPTION;
    }
}

AAX_Result IPlugAAX::GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) const {
    if (chunkID != static_cast<AAX_CTypeID>(GetUniqueID())) return AAX_ERROR_INVALID_CHUNK_ID;
    if (!chunk) return AAX_ERROR_NULL_OBJECT;
    try {
        IByteChunk state;
        SerializeState(state);
        // A value changed since the host asked for the size can make the state longer than the
        // host's buffer: that is refused rather than cut.
        if (!chunk->fData || uint32_t(state.Size()) > chunk->fSize) return AAX_ERROR_INCORRECT_CHUNK_SIZE;
        std::memcpy(chunk->fData, state.GetData(), size_t(state.Size()));
        chunk->fSize = static_cast<uint32_t>(state.Size());
        chunk->fChunkID = chunkID;
        chunk->fVersion = GetPluginVersion(false);
        return AAX_SUCCESS;
    } catch (...) {
        return AAX_ERROR_UNKNOWN_EXCEPTION;
    }
}

AAX_Result IPlugAAX::SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) {
    if (chunkID != static_cast<AAX_CTypeID>(GetUniqueID())) return AAX_ERROR_INVALID_CHUNK_ID;
    if (!chunk || (chunk->fSize > 0 && !chunk->fData)) return AAX_ERROR_NULL_OBJECT;
    try {
        // A chunk that is too large or does not read whole has changed nothing: there is nothing
        // to tell the host.
        IByteChunk state;
        if (!TakeHostState(chunk->fData, chunk->fSize, state) || UnserializeState(state, 0) < 0)
            return AAX_ERROR_INVALID_ARGUMENT;
        SendParamsToHost();
        OnRestoreState();
        return AAX_SUCCESS;
    } catch (...) {
        return AAX_ERROR_UNKNOWN_EXCEPTION;
    }
}

AAX_Result IPlugAAX::CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) const {
    if (!chunk || !isEqual) return AAX_ERROR_NULL_OBJECT;
    if (chunk->fChunkID != static_cast<AAX_CTypeID>(GetUniqueID())) {
        *isEqual = true;  // not ours to judge
        return AAX_SUCCESS;
    }
    if (chunk->fSize > 0 && !chunk->fData) return AAX_ERROR_NULL_OBJECT;
    *isEqual = CompareState(chunk->fData, chunk->fSize, 0);
    return AAX_SUCCESS;
}
