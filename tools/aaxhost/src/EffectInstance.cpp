/*
 * Builds a live instance from a recorded effect and one of its variants. The constructor reads the
 * stem formats from the variant's render-procedure properties and creates the instance through the
 * registered create procedure. It then lays out the render context as a vector of pointer slots
 * indexed by field index: private-data, transport and buffer-length slots are filled once here,
 * and audio slots are refilled on every Render call. Parameter and chunk helpers turn indices into
 * parameter IDs through ParamID and wrap the instance's chunk calls. The controller methods answer
 * from stored fields and record latency and parameter changes, the latter under a mutex.
 */
#include "aaxhost/EffectInstance.h"

#include <stdexcept>
#include <string>

namespace aaxhost {

EffectInstance::EffectInstance(const RecordingEffect& effect, const RecordingComponent& variant,
                               double sampleRate, bool initialize)
    : mVariant(variant), mSampleRate(sampleRate) {
    // Property looks only at the map that was passed with the render procedure, so a stem format
    // set on any other map counts as missing here.
    AAX_CPropertyValue in = 0, out = 0;
    if (!variant.Property(AAX_eProperty_InputStemFormat, &in) ||
        !variant.Property(AAX_eProperty_OutputStemFormat, &out) || !variant.processProc)
        throw std::runtime_error("the variant has no stem formats or no render procedure");
    mInputStem = uint32_t(in);
    mOutputStem = uint32_t(out);
    // AAX_StemChannelCount turns each stem format into a channel count; Variant uses the same
    // conversion when choosing this variant.
    mInputs = AAX_StemChannelCount(mInputStem);
    mOutputs = AAX_StemChannelCount(mOutputStem);

    const AAX_CCreateProc create = effect.Proc(AAX_eProcPtrID_Create_EffectParameters);
    if (!create) throw std::runtime_error("the effect registered no instance procedure");
    // The create procedure returns void*, so it is cast. From here on, a throw deletes the
    // instance through mEffect without Uninitialize, because the destructor body does not run for
    // an object that was never fully built.
    mEffect.reset(static_cast<AAX_IEffectParameters*>(create()));
    if (!mEffect) throw std::runtime_error("the instance procedure gave nothing");

    // Slots with no declared field stay null: fields at indices 0 and 3 give four slots, with 1
    // and 2 null. MIDI fields fall through every branch below, so their slots also stay null.
    mContext.assign(size_t(variant.ContextSlots()), nullptr);
    for (const ContextField& f : variant.fields) {
        if (f.kind == ContextField::kPrivateData) {
            // The size is rounded up to whole 64-bit words so the block is 8-byte aligned; for
            // example, a size of 12 gives 2 words (16 bytes), while ResetFieldData is still told
            // 12.
            const size_t words = (size_t(f.size) + 7) / 8;
            // The trailing () value-initialises the words, so the block starts zeroed before
            // ResetFieldData sees it.
            mPrivateData.emplace_back(new std::uint64_t[words]());
            void* data = mPrivateData.back().get();
            if (mEffect->ResetFieldData(f.index, data, uint32_t(f.size)) != AAX_SUCCESS)
                throw std::runtime_error("the instance refused its private data");
            mContext[size_t(f.index)] = data;
        } else if (f.kind == ContextField::kTransport) {
            // The slot holds the address of mTransportPtr, not of the transport itself, so the
            // procedure reads a pointer to an AAX_ITransport pointer; both members live as long as
            // the instance.
            mContext[size_t(f.index)] = &mTransportPtr;
        } else if (f.kind == ContextField::kBufferLength) {
            // The slot points at mFrames, which Render rewrites before every call, so the
            // procedure always reads the current block's length.
            mContext[size_t(f.index)] = &mFrames;
        }
    }
    // With initialize false, the caller must call Initialize itself; the destructor calls
    // Uninitialize either way.
    if (!initialize) return;
    const AAX_Result result = Initialize();
    if (result != AAX_SUCCESS)
        throw std::runtime_error("initialisation failed (AAX result " + std::to_string(result) + ")");
}

EffectInstance::~EffectInstance() {
    if (mEffect) mEffect->Uninitialize();
}

void EffectInstance::Render(float* const* inputs, float* const* outputs, int32_t nFrames) {
    // Audio slots are refilled on every call because the caller may pass different pointer arrays
    // each time; const is cast away only because context slots are void*.
    for (const ContextField& f : mVariant.fields) {
        if (f.kind == ContextField::kAudioIn) mContext[size_t(f.index)] = const_cast<float**>(inputs);
        if (f.kind == ContextField::kAudioOut) mContext[size_t(f.index)] = const_cast<float**>(outputs);
    }
    mFrames = nFrames;
    // The render procedure takes the begin and end of an array of context pointers; here that
    // array always holds one context.
    void* const instances[1] = {mContext.data()};
    mVariant.processProc(instances, instances + 1);
}

std::string EffectInstance::ParamID(int index) const {
    // The buffer is zeroed so that a short ID stays NUL-terminated; the call is told its full size
    // of 32.
    char id[32] = {};
    if (mEffect->GetParameterIDFromIndex(index, id, sizeof id) != AAX_SUCCESS)
        throw std::runtime_error("no parameter at index " + std::to_string(index));
    // Every index-based helper goes through here, so an index without an ID throws instead of
    // yielding an empty ID.
    return id;
}

int EffectInstance::FindParameter(const std::string& name) const {
    int32_t count = 0;
    // The count's result is not checked: if the call writes nothing, count stays 0 and the search
    // ends in the throw below.
    mEffect->GetNumberOfParameters(&count);
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        // The first exact match wins, and a parameter whose name cannot be read is skipped; an
        // index without an ID still throws through ParamID.
        if (mEffect->GetParameterName(ParamID(i).c_str(), text, sizeof text) == AAX_SUCCESS && name == text)
            return i;
    }
    throw std::runtime_error("no parameter named \"" + name + "\"");
}

AAX_Result EffectInstance::SetParam(int index, double normalized) {
    return mEffect->UpdateParameterNormalizedValue(ParamID(index).c_str(), normalized);
}

double EffectInstance::GetParam(int index) const {
    // If the call writes nothing, -1 is returned; that lies outside the normalized range of 0 to
    // 1.
    double value = -1.0;
    mEffect->GetParameterNormalizedValue(ParamID(index).c_str(), &value);
    return value;
}

std::vector<uint8_t> EffectInstance::GetChunk() const {
    AAX_CTypeID id = 0;
    uint32_t size = 0;
    // The id at index 0 and its reported size decide the buffer; both calls must succeed.
    if (mEffect->GetChunkIDFromIndex(0, &id) != AAX_SUCCESS || mEffect->GetChunkSize(id, &size) != AAX_SUCCESS)
        throw std::runtime_error("the instance gives no chunk");
    std::vector<uint8_t> bytes(size);
    AAX_SPlugInChunk chunk;
    chunk.fSize = size;
    chunk.fData = bytes.data();
    // The instance must stamp the record with the same id it was asked for, or this counts as a
    // failure.
    if (mEffect->GetChunk(id, &chunk) != AAX_SUCCESS || chunk.fChunkID != id)
        throw std::runtime_error("the instance did not write its chunk");
    // The result keeps exactly the size the instance reports in fSize: if 64 bytes were offered
    // and 40 reported, 40 bytes are returned.
    bytes.resize(chunk.fSize);
    return bytes;
}

namespace {

// The host's own copy of the bytes, in the record the instance is handed.
struct HostChunk {
    // The bytes are copied so that fData points into host-owned, writable memory rather than the
    // caller's const vector. A chunkID of 0 means the id of the chunk at index 0.
    HostChunk(const AAX_IEffectParameters& effect, const std::vector<uint8_t>& bytes, AAX_CTypeID chunkID)
        : copy(bytes) {
        if (chunkID == 0 && effect.GetChunkIDFromIndex(0, &chunkID) != AAX_SUCCESS)
            throw std::runtime_error("the instance has no chunk at index 0");
        chunk.fChunkID = chunkID;
        chunk.fSize = uint32_t(copy.size());
        chunk.fData = copy.data();
    }
    std::vector<uint8_t> copy;
    AAX_SPlugInChunk chunk;
};

}  // namespace

AAX_Result EffectInstance::SetChunk(const std::vector<uint8_t>& bytes, AAX_CTypeID chunkID) {
    // host outlives the SetChunk call, so the copy its record points at is still there while the
    // instance reads it.
    HostChunk host(*mEffect, bytes, chunkID);
    return mEffect->SetChunk(host.chunk.fChunkID, &host.chunk);
}

AAX_Result EffectInstance::CompareChunk(const std::vector<uint8_t>& bytes, bool* equal, AAX_CTypeID chunkID) const {
    HostChunk host(*mEffect, bytes, chunkID);
    // The instance writes its answer through equal; the returned result only reports whether the
    // comparison ran.
    return mEffect->CompareActiveChunk(&host.chunk, equal);
}

AAX_Result EffectInstance::GetSampleRate(double* rate) const {
    // Every controller getter here answers AAX_ERROR_NULL_OBJECT for a null out-pointer and writes
    // nothing.
    if (!rate) return AAX_ERROR_NULL_OBJECT;
    *rate = mSampleRate;
    return AAX_SUCCESS;
}

AAX_Result EffectInstance::GetInputStemFormat(uint32_t* stemFormat) const {
    if (!stemFormat) return AAX_ERROR_NULL_OBJECT;
    *stemFormat = mInputStem;
    return AAX_SUCCESS;
}

AAX_Result EffectInstance::GetOutputStemFormat(uint32_t* stemFormat) const {
    if (!stemFormat) return AAX_ERROR_NULL_OBJECT;
    *stemFormat = mOutputStem;
    return AAX_SUCCESS;
}

AAX_Result EffectInstance::SetSignalLatency(int32_t samples) {
    // The value is stored atomically, so Latency can read it without taking a lock.
    mLatency.store(samples);
    return AAX_SUCCESS;
}

AAX_Result EffectInstance::ParameterChanged(AAX_CParamID id, double normalizedValue) {
    std::lock_guard<std::mutex> lock(mChangesMutex);
    // A null id is recorded as an empty string. The lock is the same one ParameterChanges and
    // ClearParameterChanges take.
    mChanges.emplace_back(id ? id : "", normalizedValue);
    return AAX_SUCCESS;
}

// Touch and release are accepted and not recorded.
AAX_Result EffectInstance::TouchParameter(AAX_CParamID) { return AAX_SUCCESS; }
AAX_Result EffectInstance::ReleaseParameter(AAX_CParamID) { return AAX_SUCCESS; }

std::vector<std::pair<std::string, double>> EffectInstance::ParameterChanges() const {
    std::lock_guard<std::mutex> lock(mChangesMutex);
    // The copy is taken under the lock, so the caller gets a consistent snapshot.
    return mChanges;
}

void EffectInstance::ClearParameterChanges() {
    std::lock_guard<std::mutex> lock(mChangesMutex);
    mChanges.clear();
}

AAX_Result EffectInstance::Transport::IsTransportPlaying(bool* playing) const {
    if (!playing) return AAX_ERROR_NULL_OBJECT;
    *playing = true;  // an offline render plays from start to end
    return AAX_SUCCESS;
}

AAX_Result EffectInstance::Transport::GetCurrentTempo(double* bpm) const {
    if (!bpm) return AAX_ERROR_NULL_OBJECT;
    *bpm = 120.0;
    return AAX_SUCCESS;
}

}  // namespace aaxhost
