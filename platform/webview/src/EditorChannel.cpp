/*
 * Frames messages on a byte stream as a kind byte, a four-byte little-endian payload length and
 * the payload. AppendFrame writes one frame onto a string. FrameReader::Next takes complete frames
 * in order from the bytes buffered from mStart on; after an unknown kind or an oversized length it
 * marks the stream broken and yields nothing more.
 */
#include "webview/EditorChannel.h"

namespace webview {
namespace {

bool IsKnownKind(char c) {
    switch (static_cast<FrameKind>(c)) {
        case FrameKind::LoadHtml:
        case FrameKind::Evaluate:
        case FrameKind::Bounds:
        case FrameKind::Ready:
        case FrameKind::Loaded:
        case FrameKind::Message:
        case FrameKind::WindowGone:
            return true;
    }
    return false;
}

}  // namespace

bool AppendFrame(std::string& out, FrameKind kind, std::string_view payload) {
    if (payload.size() > kMaxFramePayload) return false;
    const auto n = static_cast<std::uint32_t>(payload.size());
    // The length goes low byte first: a 300-byte payload gives 0x2c, 0x01, 0, 0 after the kind
    // byte.
    const char header[kFrameHeaderSize] = {static_cast<char>(kind), static_cast<char>(n & 0xff),
                                           static_cast<char>((n >> 8) & 0xff), static_cast<char>((n >> 16) & 0xff),
                                           static_cast<char>((n >> 24) & 0xff)};
    out.append(header, kFrameHeaderSize);
    out.append(payload.data(), payload.size());
    return true;
}

bool FrameReader::Next(FrameKind& kind, std::string& payload) {
    if (mBroken || mBuffer.size() - mStart < kFrameHeaderSize) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(mBuffer.data() + mStart);
    const std::size_t n = std::size_t(p[1]) | std::size_t(p[2]) << 8 | std::size_t(p[3]) << 16 |
                          std::size_t(p[4]) << 24;
    // A bad header leaves no way to find the next frame's start, so the reader stays broken for
    // good.
    if (!IsKnownKind(static_cast<char>(p[0])) || n > kMaxFramePayload) {
        mBroken = true;
        return false;
    }
    // A partial payload consumes nothing: the header is read again once more bytes arrive.
    if (mBuffer.size() - mStart - kFrameHeaderSize < n) return false;
    kind = static_cast<FrameKind>(p[0]);
    payload.assign(mBuffer, mStart + kFrameHeaderSize, n);
    mStart += kFrameHeaderSize + n;
    // Drop consumed bytes once they dominate, so a long session doesn't keep growing the buffer.
    if (mStart == mBuffer.size()) {
        mBuffer.clear();
        mStart = 0;
    } else if (mStart > (1u << 16) && mStart > mBuffer.size() / 2) {
        mBuffer.erase(0, mStart);
        mStart = 0;
    }
    return true;
}

}  // namespace webview
