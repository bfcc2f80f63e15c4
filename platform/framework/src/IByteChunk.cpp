/*
 * Appends bytes to a growing buffer and reads them back from a position the caller holds. Each
 * read returns the position just after what it read, or -1 when the read would run past the end,
 * so calls chain by passing that position on.
 */
#include "IByteChunk.h"

#include <cstring>

int IByteChunk::PutBytes(const void* data, int size) {
    if (size > 0) {
        const auto* p = static_cast<const uint8_t*>(data);
        mBytes.insert(mBytes.end(), p, p + size);
    }
    return Size();
}

int IByteChunk::PutStr(const char* str) {
    // A string is stored as its 32-bit length followed by its bytes, without the terminating zero,
    // which is the layout GetStr reads back.
    const int32_t len = int32_t(std::strlen(str));
    Put(&len);
    return PutBytes(str, len);
}

int IByteChunk::GetBytes(void* dst, int size, int startPos) const {
    // 64-bit sum: a position near INT_MAX must not wrap into range.
    if (startPos < 0 || size < 0 || int64_t(startPos) + size > int64_t(mBytes.size())) return -1;
    if (size > 0) std::memcpy(dst, mBytes.data() + startPos, size_t(size));
    return startPos + size;
}

int IByteChunk::GetStr(std::string& str, int startPos) const {
    int32_t len = 0;
    const int pos = Get(&len, startPos);
    // The length comes from the chunk itself, so it is checked against what remains before the
    // assign.
    if (pos < 0 || len < 0 || int64_t(pos) + len > int64_t(mBytes.size())) return -1;
    str.assign(reinterpret_cast<const char*>(mBytes.data()) + pos, size_t(len));
    return pos + len;
}
