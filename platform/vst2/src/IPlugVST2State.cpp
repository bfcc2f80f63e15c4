// State exchange with the host: program and bank chunks behind an 8-byte header.
#include "IPlugVST2.h"

intptr_t IPlugVST2::GetChunk(void** data, bool isBank) {
    if (!data) return 0;
    mChunk.Clear();
    if (isBank) ModifyCurrentPreset();  // the bank carries the current values in their slot
    mChunk.Put(&kChunkMagic);
    mChunk.Put(&kChunkVersion);
    const bool ok = isBank ? SerializePresets(mChunk) : SerializeState(mChunk);
    if (!ok) return 0;
    *data = mChunk.GetData();
    return mChunk.Size();
}

intptr_t IPlugVST2::SetChunk(const void* data, intptr_t size, bool isBank) {
    IByteChunk chunk;
    if (size < 0 || !TakeHostState(data, size_t(size), chunk)) return 0;

    int pos = 0;
    int32_t magic = 0, version = 0;
    bool headerVersion = false;
    if (chunk.Get(&magic, 0) >= 0 && magic == kChunkMagic) {
        pos = chunk.Get(&version, 4) >= 0 ? 8 : -1;
        headerVersion = pos == 8;
    }
    // Both readers change nothing when the data fails to read.
    if (isBank && headerVersion && version >= kChunkVersion) {
        pos = UnserializePresets(chunk, pos);
    } else {
        pos = UnserializeState(chunk, pos);
        if (pos >= 0) ModifyCurrentPreset();
    }
    if (pos < 0) return 0;
    OnRestoreState();
    return 1;
}
