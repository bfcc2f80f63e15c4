/*
 * Turns the editor's launch settings into ten text arguments and back. FormatEditorCommandLine
 * writes them in the order kEditorCommandLineUsage names. ParseEditorCommandLine fills a local
 * copy and stores it only when all ten parse and each nonzero maximum is at least its minimum.
 */
#include "webview/EditorCommandLine.h"

#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace webview {
namespace {

using Scheme = IWebView::Background::Scheme;

constexpr int kArgCount = 10;
constexpr long kLargestSize = 16384;

std::string Hex(std::uint32_t rgb) {
    char text[8];
    // The mask keeps six hex digits: 0x1212529 prints as 212529.
    std::snprintf(text, sizeof text, "%06x", unsigned(rgb & 0xffffff));
    return text;
}

bool ParseColour(const char* text, std::uint32_t& rgb) {
    if (std::strlen(text) != 6) return false;
    char* end = nullptr;
    const unsigned long v = std::strtoul(text, &end, 16);
    // Any character that isn't a hex digit stops strtoul short and fails here.
    if (*end) return false;
    rgb = std::uint32_t(v);
    return true;
}

const char* SchemeName(Scheme scheme) {
    switch (scheme) {
        case Scheme::Dark: return "dark";
        case Scheme::System: return "system";
        // Light falls through to the shared return, which also covers values outside the three.
        case Scheme::Light: break;
    }
    return "light";
}

bool ParseScheme(const char* text, Scheme& scheme) {
    for (Scheme s : {Scheme::Light, Scheme::Dark, Scheme::System})
        if (std::strcmp(text, SchemeName(s)) == 0) {
            scheme = s;
            return true;
        }
    return false;
}

bool ParseSize(const char* text, long least, int& out) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    // errno catches overflow and !*text refuses an empty argument. With least 1 a width of 0
    // fails, while the size-range bounds accept 0.
    if (errno || !*text || *end || v < least || v > kLargestSize) return false;
    out = int(v);
    return true;
}

}  // namespace

const char* const kEditorCommandLineUsage =
    "PARENT-WINDOW-ID WIDTH HEIGHT LIGHT-RRGGBB DARK-RRGGBB light|dark|system "
    "MIN-WIDTH MIN-HEIGHT MAX-WIDTH MAX-HEIGHT";

std::vector<std::string> FormatEditorCommandLine(const EditorCommandLine& line) {
    const IWebView::SizeRange& r = line.range;
    return {std::to_string(line.parent),    std::to_string(line.width),    std::to_string(line.height),
            Hex(line.background.light),     Hex(line.background.dark),     SchemeName(line.background.scheme),
            std::to_string(r.minWidth),     std::to_string(r.minHeight),   std::to_string(r.maxWidth),
            std::to_string(r.maxHeight)};
}

bool ParseEditorCommandLine(int count, const char* const* args, EditorCommandLine& line) {
    if (count != kArgCount) return false;
    EditorCommandLine l;
    char* end = nullptr;
    errno = 0;
    // Base 0 accepts a decimal, 0x-prefixed hex or 0-prefixed octal window id. Zero is refused.
    l.parent = std::strtoul(args[0], &end, 0);
    if (errno || *end || l.parent == 0) return false;
    IWebView::SizeRange& r = l.range;
    if (!ParseSize(args[1], 1, l.width) || !ParseSize(args[2], 1, l.height) ||
        !ParseColour(args[3], l.background.light) || !ParseColour(args[4], l.background.dark) ||
        !ParseScheme(args[5], l.background.scheme) || !ParseSize(args[6], 0, r.minWidth) ||
        !ParseSize(args[7], 0, r.minHeight) || !ParseSize(args[8], 0, r.maxWidth) || !ParseSize(args[9], 0, r.maxHeight))
        return false;
    // A maximum of zero means no limit, so only a nonzero maximum below its minimum fails: min 300
    // with max 200 fails, while max 0 passes.
    if ((r.maxWidth && r.maxWidth < r.minWidth) || (r.maxHeight && r.maxHeight < r.minHeight)) return false;
    line = l;
    return true;
}

}  // namespace webview
