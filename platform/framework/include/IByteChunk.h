#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "IByteChunk stores numbers in machine order, which the chunk format fixes as little-endian"
#endif

// A growable byte array for state and preset data. Numbers go in machine (little-endian) order,
// unaligned. Every read names a start position and returns the position after what it read, or -1
// when the bytes are not there.
class IByteChunk {
public:
    int Size() const { return int(mBytes.size()); }
    const uint8_t* GetData() const { return mBytes.data(); }
    uint8_t* GetData() { return mBytes.data(); }
    void Clear() { mBytes.clear(); }
    void Resize(int newSize) { mBytes.resize(newSize > 0 ? size_t(newSize) : 0); }
    bool IsEqual(const IByteChunk& other) const { return mBytes == other.mBytes; }

    // Appends; each returns the new size.
    int PutBytes(const void* data, int size);
    template <class T>
    int Put(const T* value) {
        static_assert(std::is_trivially_copyable<T>::value, "plain values only");
        return PutBytes(value, int(sizeof(T)));
    }
    // A signed 32-bit byte count (up to the first NUL), then the bytes without the NUL.
    int PutStr(const char* str);
    int PutChunk(const IByteChunk& other) { return PutBytes(other.GetData(), other.Size()); }

    int GetBytes(void* dst, int size, int startPos) const;
    template <class T>
    int Get(T* value, int startPos) const {
        static_assert(std::is_trivially_copyable<T>::value, "plain values only");
        return GetBytes(value, int(sizeof(T)), startPos);
    }
    // Reads what PutStr wrote; -1 on a negative length or a short chunk (str is then unchanged).
    int GetStr(std::string& str, int startPos) const;

private:
    std::vector<uint8_t> mBytes;
};
