#pragma once
// The wire between the plug-in and its editor process: frames of one kind byte, a 32-bit
// little-endian payload length and the payload bytes. Length-prefixed, so pages and scripts travel
// as they are, without escaping.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace webview {

enum class FrameKind : char {
    // Plug-in to editor.
    LoadHtml = 'H',  // the document to show
    Evaluate = 'E',  // a script to run in the page
    Bounds = 'B',    // "x y width height" of the web view inside the host's window
    // Editor to plug-in.
    Ready = 'R',    // the editor reached the display: documents and scripts sent from now on are shown
    Loaded = 'L',   // the loaded document has finished loading
    Message = 'M',  // a message the page posted, as JSON text
    WindowGone = 'W',  // the host destroyed its window: the editor ends, and no other can show there
};

// Larger frames are refused: nothing either side sends comes near (scripts are cut at 1 MiB).
constexpr std::size_t kMaxFramePayload = 64u << 20;
constexpr std::size_t kFrameHeaderSize = 5;

// Appends one frame to out; false (nothing appended) when the payload is too large.
bool AppendFrame(std::string& out, FrameKind kind, std::string_view payload);

// Splits a byte stream into frames, whatever pieces it arrives in.
class FrameReader {
public:
    void Feed(const char* data, std::size_t size) { mBuffer.append(data, size); }
    // Takes the next whole frame out; false when none is complete yet or the stream is broken.
    bool Next(FrameKind& kind, std::string& payload);
    // An unknown kind or an oversized length: nothing after it can be trusted.
    bool Broken() const { return mBroken; }

private:
    std::string mBuffer;
    std::size_t mStart = 0;  // consumed bytes at the front of mBuffer
    bool mBroken = false;
};

}  // namespace webview
