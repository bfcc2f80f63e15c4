/*
 * Checks that InlinePage makes one self-contained document from a page folder. Linked style sheets
 * and scripts are replaced by their text, and fonts and images referenced from markup or CSS
 * become base64 data URIs. The result is plain ASCII. Missing files, a script that would close its
 * own element, an unclosed script, or a part that is not UTF-8 raise PageInlineError.
 */
#include "editor/PageInliner.h"

#include <gtest/gtest.h>

#include "TempDir.h"
#include "editor/Base64.h"

using editor::InlinePage;

namespace {

// Builds the data URI the inliner is expected to write, so tests compare against the encoder
// rather than hand-written base64.
std::string DataUriOf(const std::string& mime, const std::string& bytes) {
  return "data:" + mime + ";base64," + editor::Base64Encode(bytes);
}

struct PageFolder : TempDir {
  // Both byte strings hold a zero byte, so they are built with explicit lengths; otherwise the
  // zero would end them.
  const std::string font = std::string("wOF2\0\x01\xff", 7);
  const std::string png = std::string("\x89PNG\r\n\x1a\n\0", 9);
  PageFolder() {
    Write("index.html",
          "<!DOCTYPE html><html><head>\n"
          "<link rel=\"stylesheet\" href=\"css/site.css\">\n"
          "<link rel='stylesheet' href='https://example.invalid/remote.css'>\n"
          "<!-- <script src=\"gone.js\"></script> -->\n"
          "</head><body>\n"
          "<img class=\"logo\" src=\"img/logo.png\" alt=\"x\">\n"
          "<a href=\"other.html\">other</a>\n"
          "<script type=\"text/javascript\" src=\"js/app.js\"></script>\n"
          "<script>var inline = '<img src=\"img/logo.png\">';</script>\n"
          "</body></html>\n");
    // The font URL carries a query string, and both URLs are relative to css/, not to the page.
    // The third rule already holds a data URI.
    Write("css/site.css",
          "@font-face { font-family: F; src: url(\"../fonts/f.woff2?v=2\") format(\"woff2\"); }\n"
          ".a { background: url(../img/logo.png); }\n"
          ".b { background: url('data:image/svg+xml,<svg/>'); }\n");
    Write("js/app.js", "function SPVFD(i, v) { return i < v; }\n");
    Write("fonts/f.woff2", font);
    Write("img/logo.png", png);
  }
};

}  // namespace

TEST(PageInliner, InlinesStylesScriptsFontsAndImages) {
  PageFolder dir;
  const std::string page = InlinePage(dir.Path() / "index.html");

  const std::string fontUri = DataUriOf("font/woff2", dir.font);
  const std::string pngUri = DataUriOf("image/png", dir.png);
  // The link element becomes a style element. The quoted font URL becomes an unquoted data URI
  // with the query dropped, and its MIME type follows the file extension.
  EXPECT_NE(page.find("<style>@font-face { font-family: F; src: url(" + fontUri + ") format(\"woff2\"); }"),
            std::string::npos);
  EXPECT_NE(page.find(".a { background: url(" + pngUri + "); }"), std::string::npos);
  EXPECT_NE(page.find("url('data:image/svg+xml,<svg/>')"), std::string::npos);  // data URIs untouched
  EXPECT_NE(page.find("<img class=\"logo\" src=\"" + pngUri + "\" alt=\"x\">"), std::string::npos);
  // The src attribute goes but the type attribute stays, and the script text is copied with its
  // trailing newline.
  EXPECT_NE(page.find("<script type=\"text/javascript\">function SPVFD(i, v) { return i < v; }\n</script>"),
            std::string::npos);
  // Remote references, links to documents, comments and inline scripts stay as written.
  EXPECT_NE(page.find("href='https://example.invalid/remote.css'"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"other.html\">"), std::string::npos);
  EXPECT_NE(page.find("<!-- <script src=\"gone.js\"></script> -->"), std::string::npos);
  EXPECT_NE(page.find("var inline = '<img src=\"img/logo.png\">';"), std::string::npos);
  // No path of an inlined file is left in the document.
  for (const char* gone : {"css/site.css", "js/app.js", "f.woff2"}) EXPECT_EQ(page.find(gone), std::string::npos);
}

TEST(PageInliner, RefusesBrokenPagesLoudly) {
  const struct {
    const char* what;
    std::string html;
    std::string script;
  } cases[] = {
      {"missing file", "<script src=\"none.js\"></script>", ""},
      {"script closing its own element", "<script src=\"a.js\"></script>", "document.write('</SCRIPT>');"},
      {"unclosed script", "<script src=\"a.js\">", "1;"},
  };
  // With no script text, no a.js is written, which gives the missing-file case. The upper-case
  // closing tag shows that the check ignores case.
  for (const auto& c : cases) {
    TempDir dir;
    dir.Write("index.html", c.html);
    if (!c.script.empty()) dir.Write("a.js", c.script);
    EXPECT_THROW(InlinePage(dir.Path() / "index.html"), editor::PageInlineError) << c.what;
  }
}

// Style sheets, scripts and markup with text beyond ASCII (and editors' byte-order marks) make a
// document of plain ASCII that means the same.
TEST(PageInliner, WritesAPlainAsciiDocument) {
  TempDir dir;
  // The three strings are an em dash, a no-break space and a byte-order mark in UTF-8.
  const std::string dash = "\xe2\x80\x94", nbsp = "\xc2\xa0", bom = "\xef\xbb\xbf";
  dir.Write("index.html", bom + "<html><head><title>Gr\xc3\xbc\xc3\x9f" "e</title>"
                          "<link rel=\"stylesheet\" href=\"s.css\"><style>b::after{content:\"" + dash + "\"}</style>"
                          "</head><body><p title=\"" + dash + "\">a" + nbsp + "b</p><!-- " + dash + " -->"
                          "<script src=\"a.js\"></script><script>var s = \"\xf0\x9f\x98\x80\";</script></body></html>");
  dir.Write("s.css", bom + ".q::before{content:\"" + dash + nbsp + "\"}");
  dir.Write("a.js", bom + "var t = '" + dash + "';");
  const std::string page = InlinePage(dir.Path() / "index.html");

  for (std::size_t i = 0; i < page.size(); ++i)
    ASSERT_LT(static_cast<unsigned char>(page[i]), 0x80) << "byte " << i << " of " << page;
  // The byte-order mark is dropped, and text in markup becomes hexadecimal character references.
  EXPECT_EQ(page.rfind("<html><head><title>Gr&#xfc;&#xdf;e</title>", 0), 0u) << page;
  // CSS escapes end with a space so that a following hex digit isn't read into them. The emoji,
  // beyond 16 bits, becomes a JavaScript surrogate pair.
  for (const char* part : {"<style>.q::before{content:\"\\2014 \\a0 \"}</style>", "<style>b::after{content:\"\\2014 \"}",
                           "<p title=\"&#x2014;\">a&#xa0;b</p><!-- &#x2014; -->", "<script>var t = '\\u2014';</script>",
                           "var s = \"\\ud83d\\ude00\";"})
    EXPECT_NE(page.find(part), std::string::npos) << part << " in " << page;
}

TEST(PageInliner, RefusesAPartThatIsNotUtf8NamingItsFile) {
  TempDir dir;
  dir.Write("index.html", "<script src=\"a.js\"></script>");
  // A lone 0xe9 byte is not valid UTF-8, and the error must name the part it came from.
  dir.Write("a.js", "var t = '\xe9';");  // Latin-1
  try {
    InlinePage(dir.Path() / "index.html");
    FAIL() << "no error";
  } catch (const editor::PageInlineError& e) {
    EXPECT_NE(std::string(e.what()).find("a.js"), std::string::npos) << e.what();
  }
}

TEST(PageInliner, EmbeddedSourceHoldsThePageAsBase64) {
  const std::string page = "<!DOCTYPE html><p>x</p>";
  const std::string src = editor::EmbeddedPageSource(page, "ns", "page.h");
  // The 23-byte page must appear as one quoted base64 literal, beside its raw length and an
  // include of the named header.
  EXPECT_NE(src.find("\"" + editor::Base64Encode(page) + "\""), std::string::npos);
  EXPECT_NE(src.find("kPageSize = " + std::to_string(page.size()) + ";"), std::string::npos);
  EXPECT_NE(src.find("#include \"page.h\""), std::string::npos);
}
