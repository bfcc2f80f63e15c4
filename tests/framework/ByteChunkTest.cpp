/*
 * Checks IByteChunk serialisation. Put appends a value's bytes little-endian with no padding and
 * returns the new size. Get reads at an offset and returns the offset just past the value. A
 * string is a 4-byte length followed by its characters. A read that runs short, or starts outside
 * the data, returns -1 and leaves its target unchanged.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "IByteChunk.h"

namespace {

// Copies the chunk's whole contents, from GetData for Size bytes.
std::vector<uint8_t> Bytes(const IByteChunk& c) { return {c.GetData(), c.GetData() + c.Size()}; }

TEST(ByteChunk, PutsNumbersLittleEndianWithoutPadding) {
    IByteChunk c;
    const int32_t i = 0x01020304;
    const uint8_t b = 0xAB;
    const double d = 1.0;  // 0x3FF0000000000000
    c.Put(&i);
    c.Put(&b);
    // 4 + 1 + 8 = 13 bytes in all.
    EXPECT_EQ(c.Put(&d), 13);
    // The integer is stored lowest byte first; the double starts at offset 5, immediately after
    // the single byte.
    EXPECT_EQ(Bytes(c), (std::vector<uint8_t>{4, 3, 2, 1, 0xAB, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));

    int32_t i2 = 0;
    uint8_t b2 = 0;
    double d2 = 0;
    EXPECT_EQ(c.Get(&i2, 0), 4);
    EXPECT_EQ(c.Get(&b2, 4), 5);
    EXPECT_EQ(c.Get(&d2, 5), 13);
    EXPECT_EQ(i2, i);
    EXPECT_EQ(b2, b);
    EXPECT_EQ(d2, d);
}

TEST(ByteChunk, StringIsLengthPrefixedWithoutNul) {
    IByteChunk c;
    c.PutStr("Empty");
    EXPECT_EQ(Bytes(c), (std::vector<uint8_t>{5, 0, 0, 0, 'E', 'm', 'p', 't', 'y'}));
    // The empty string is just a zero length, so reading it ends at 9 + 4 = 13.
    c.PutStr("");
    std::string s = "x";
    EXPECT_EQ(c.GetStr(s, 0), 9);
    EXPECT_EQ(s, "Empty");
    EXPECT_EQ(c.GetStr(s, 9), 13);
    EXPECT_EQ(s, "");
}

TEST(ByteChunk, ShortOrInvalidReadsGiveMinusOneAndLeaveTheTarget) {
    IByteChunk c;
    const int32_t len = 10;  // claims more bytes than follow
    c.Put(&len);
    c.PutBytes("abc", 3);
    const int32_t negative = -1;
    IByteChunk neg;
    neg.Put(&negative);

    std::string s = "kept";
    double d = 7.0;
    EXPECT_EQ(c.GetStr(s, 0), -1);
    // A negative length prefix is refused just as an over-long one is.
    EXPECT_EQ(neg.GetStr(s, 0), -1);
    EXPECT_EQ(s, "kept");
    EXPECT_EQ(c.Get(&d, 0), -1);  // 7 bytes only
    EXPECT_EQ(c.Get(&d, -1), -1);
    // With INT_MAX as the offset, offset plus 8 cannot be represented in an int, and the read must
    // still be refused.
    EXPECT_EQ(c.Get(&d, INT_MAX), -1);
    EXPECT_EQ(d, 7.0);
    EXPECT_EQ(IByteChunk().GetBytes(&d, 0, 0), 0);  // nothing asked, nothing missing
}

}  // namespace
