// The frame stream between plug-in and editor process.
#include "webview/EditorChannel.h"

#include <gtest/gtest.h>

namespace {

using webview::FrameKind;
using webview::FrameReader;

TEST(EditorChannel, FramesSurviveAnySplitOfTheStream) {
    std::string stream;
    const std::string page(300000, 'x');
    ASSERT_TRUE(webview::AppendFrame(stream, FrameKind::LoadHtml, page));
    ASSERT_TRUE(webview::AppendFrame(stream, FrameKind::Ready, {}));
    // The explicit length of 12 keeps the embedded NUL byte and the two UTF-8 bytes in the
    // payload.
    ASSERT_TRUE(webview::AppendFrame(stream, FrameKind::Message, std::string("{\"a\":\"\0\xc3\xa4\"}", 12)));
    // Piece sizes of 1, 4 and 7 bytes split frame headers and payloads at many offsets. The
    // 300000-byte page spans several 65536-byte pieces, and the last size feeds the stream whole.
    for (std::size_t piece : {std::size_t(1), std::size_t(4), std::size_t(7), std::size_t(65536), stream.size()}) {
        FrameReader reader;
        std::vector<std::pair<FrameKind, std::string>> got;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            // std::min trims the last piece to the bytes left. Next is drained after each Feed, so
            // frames that complete within one piece are all collected.
            reader.Feed(stream.data() + at, std::min(piece, stream.size() - at));
            FrameKind kind;
            std::string payload;
            while (reader.Next(kind, payload)) got.emplace_back(kind, payload);
        }
        ASSERT_EQ(got.size(), 3u) << "pieces of " << piece;
        EXPECT_EQ(got[0].first, FrameKind::LoadHtml);
        EXPECT_EQ(got[0].second, page);
        EXPECT_EQ(got[1].first, FrameKind::Ready);
        EXPECT_EQ(got[1].second, "");
        EXPECT_EQ(got[2].second, std::string("{\"a\":\"\0\xc3\xa4\"}", 12));
        EXPECT_FALSE(reader.Broken());
    }
}

TEST(EditorChannel, GarbageBreaksTheStreamForGood) {
    const std::string unknownKind("Z\0\0\0\0", 5);
    // Both bad headers are five bytes long, like a frame header: an unknown kind letter with a
    // zero length, and a Message with an oversized length.
    const std::string oversized("M\xff\xff\xff\xff", 5);
    for (const std::string& bad : {unknownKind, oversized}) {
        FrameReader reader;
        std::string stream;
        webview::AppendFrame(stream, FrameKind::Loaded, {});
        stream += bad;
        webview::AppendFrame(stream, FrameKind::Loaded, {});
        reader.Feed(stream.data(), stream.size());
        FrameKind kind;
        std::string payload;
        EXPECT_TRUE(reader.Next(kind, payload));
        // The well-formed Loaded frame after the garbage is never returned once the reader is
        // broken.
        EXPECT_FALSE(reader.Next(kind, payload));
        EXPECT_TRUE(reader.Broken());
    }
}

}  // namespace
