#pragma once
// Turns a web page folder into one self-contained HTML document: linked style sheets and scripts
// are placed inline, and fonts and images (in url(...) of styles, or src/href of elements) become
// base64 data URIs. The document is plain ASCII: characters beyond it are written as escapes of
// the part they stand in (AsciiEscape.h). Runs at build time, so every failure throws with a
// message naming the file.
#include <filesystem>
#include <stdexcept>
#include <string>

namespace editor {

struct PageInlineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The document built from htmlFile and the files it references (paths relative to each referrer).
std::string InlinePage(const std::filesystem::path& htmlFile);

// Style sheet text with every local url(...) replaced by a data URI; baseDir resolves relative URLs.
std::string InlineCssUrls(const std::string& css, const std::filesystem::path& baseDir);

// "font/woff2", "image/png", ... by file extension; "application/octet-stream" when unknown.
std::string MimeTypeFor(const std::filesystem::path& file);

// C++ source defining the page as a base64 constant in namespace ns:
//   const char kPageBase64[]; const std::size_t kPageBase64Length; const std::size_t kPageSize;
std::string EmbeddedPageSource(const std::string& page, const std::string& ns, const std::string& header);
std::string EmbeddedPageHeader(const std::string& ns);

}  // namespace editor
