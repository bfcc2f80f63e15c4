#include "editor/PageInliner.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "editor/Base64.h"

namespace editor {
namespace fs = std::filesystem;
namespace {

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw PageInlineError("cannot read " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// True for a reference to a file of the page folder (no scheme, not a fragment).
bool IsLocal(const std::string& url) {
  if (url.empty() || url[0] == '#' || url.rfind("//", 0) == 0) return false;
  const auto colon = url.find(':');
  const auto slash = url.find('/');
  return colon == std::string::npos || (slash != std::string::npos && slash < colon);
}

fs::path Resolve(const fs::path& baseDir, const std::string& url) {
  const auto end = url.find_first_of("?#");
  return baseDir / url.substr(0, end);
}

std::string DataUri(const fs::path& file) {
  return "data:" + MimeTypeFor(file) + ";base64," + Base64Encode(ReadFile(file));
}

void RefuseClosingTag(const std::string& text, const std::string& tag, const fs::path& file) {
  if (Lower(text).find("</" + tag) != std::string::npos)
    throw PageInlineError(file.string() + " contains </" + tag + ", which would end the inline element");
}

struct Tag {
  std::string name;                           // lower case
  std::map<std::string, std::string> attrs;   // names lower case
};

Tag ParseTag(const std::string& text) {  // text: "<name attr=... >"
  static const std::regex kName(R"re(^<\s*([A-Za-z][A-Za-z0-9-]*))re");
  static const std::regex kAttr(R"re(([A-Za-z_:][-A-Za-z0-9_:.]*)\s*=\s*("([^"]*)"|'([^']*)'|([^\s"'>]+)))re");
  Tag tag;
  std::smatch m;
  if (std::regex_search(text, m, kName)) tag.name = Lower(m[1]);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kAttr); it != std::sregex_iterator(); ++it) {
    const auto& a = *it;
    tag.attrs[Lower(a[1])] = a[3].matched ? a[3].str() : a[4].matched ? a[4].str() : a[5].str();
  }
  return tag;
}

// Replaces the value of attribute attr inside the tag text.
std::string ReplaceAttr(const std::string& text, const std::string& attr, const std::string& value) {
  const std::regex re("(\\s" + attr + R"re(\s*=\s*)("[^"]*"|'[^']*'|[^\s"'>]+))re", std::regex::icase);
  return std::regex_replace(text, re, "$1\"" + value + "\"", std::regex_constants::format_first_only);
}

// The tag text without attribute attr.
std::string DropAttr(const std::string& text, const std::string& attr) {
  const std::regex re("\\s" + attr + R"re(\s*=\s*("[^"]*"|'[^']*'|[^\s"'>]+))re", std::regex::icase);
  return std::regex_replace(text, re, "", std::regex_constants::format_first_only);
}

std::size_t FindClosing(const std::string& html, const std::string& tag, std::size_t from) {
  const std::string lower = Lower(html.substr(from));
  const auto pos = lower.find("</" + tag);
  return pos == std::string::npos ? std::string::npos : from + pos;
}

}  // namespace

std::string MimeTypeFor(const fs::path& file) {
  static const std::map<std::string, std::string> kTypes = {
      {".woff2", "font/woff2"}, {".woff", "font/woff"},   {".ttf", "font/ttf"},
      {".otf", "font/otf"},     {".png", "image/png"},    {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},  {".gif", "image/gif"},    {".svg", "image/svg+xml"},
      {".webp", "image/webp"},  {".ico", "image/x-icon"}, {".css", "text/css"},
      {".js", "text/javascript"}};
  const auto it = kTypes.find(Lower(file.extension().string()));
  return it == kTypes.end() ? "application/octet-stream" : it->second;
}

std::string InlineCssUrls(const std::string& css, const fs::path& baseDir) {
  static const std::regex kUrl(R"re(url\(\s*(["']?)([^"')]*)\1\s*\))re", std::regex::icase);
  std::string out;
  auto last = css.cbegin();
  for (auto it = std::sregex_iterator(css.begin(), css.end(), kUrl); it != std::sregex_iterator(); ++it) {
    const auto& m = *it;
    out.append(last, m[0].first);
    const std::string url = m[2];
    out += IsLocal(url) ? "url(" + DataUri(Resolve(baseDir, url)) + ")" : m[0].str();
    last = m[0].second;
  }
  out.append(last, css.cend());
  return out;
}

std::string InlinePage(const fs::path& htmlFile) {
  const std::string html = ReadFile(htmlFile);
  const fs::path baseDir = htmlFile.parent_path();
  std::string out;
  std::size_t pos = 0;
  while (pos < html.size()) {
    const auto open = html.find('<', pos);
    if (open == std::string::npos) break;
    out.append(html, pos, open - pos);
    if (html.compare(open, 4, "<!--") == 0) {  // comments pass unchanged
      const auto end = html.find("-->", open);
      const auto stop = end == std::string::npos ? html.size() : end + 3;
      out.append(html, open, stop - open);
      pos = stop;
      continue;
    }
    const auto close = html.find('>', open);
    if (close == std::string::npos) break;
    std::string tagText = html.substr(open, close + 1 - open);
    pos = close + 1;
    const Tag tag = ParseTag(tagText);
    const auto attr = [&](const char* name) {
      const auto it = tag.attrs.find(name);
      return it == tag.attrs.end() ? std::string() : it->second;
    };

    if (tag.name == "link" && Lower(attr("rel")).find("stylesheet") != std::string::npos && IsLocal(attr("href"))) {
      const fs::path file = Resolve(baseDir, attr("href"));
      const std::string css = ReadFile(file);
      RefuseClosingTag(css, "style", file);
      out += "<style>" + InlineCssUrls(css, file.parent_path()) + "</style>";
    } else if (tag.name == "script") {
      const auto end = FindClosing(html, "script", pos);
      if (end == std::string::npos) throw PageInlineError("unclosed <script> in " + htmlFile.string());
      if (IsLocal(attr("src"))) {
        const fs::path file = Resolve(baseDir, attr("src"));
        const std::string js = ReadFile(file);
        RefuseClosingTag(js, "script", file);
        out += DropAttr(tagText, "src") + js;
      } else {
        out += tagText + html.substr(pos, end - pos);  // inline script: copied as it stands
      }
      pos = end;
    } else if (tag.name == "style") {
      const auto end = FindClosing(html, "style", pos);
      if (end == std::string::npos) throw PageInlineError("unclosed <style> in " + htmlFile.string());
      out += tagText + InlineCssUrls(html.substr(pos, end - pos), baseDir);
      pos = end;
    } else {
      for (const char* name : {"src", "href"}) {
        const std::string url = attr(name);
        if (tag.name == "a" || !IsLocal(url)) continue;  // links to other documents stay as they are
        tagText = ReplaceAttr(tagText, name, DataUri(Resolve(baseDir, url)));
      }
      const std::string style = attr("style");
      if (style.find("url(") != std::string::npos)
        tagText = ReplaceAttr(tagText, "style", InlineCssUrls(style, baseDir));
      out += tagText;
    }
  }
  out.append(html, std::min(pos, html.size()), std::string::npos);
  return out;
}

std::string EmbeddedPageHeader(const std::string& ns) {
  return "// Generated at build time; do not edit.\n#pragma once\n#include <cstddef>\n\nnamespace " + ns +
         " {\n// The editor page, one self-contained HTML document, as padded base64 text ending with a zero byte.\n"
         "extern const char kPageBase64[];\n"
         "// Characters of kPageBase64 without its zero byte.\nextern const std::size_t kPageBase64Length;\n"
         "// Bytes of the decoded page.\nextern const std::size_t kPageSize;\n}  // namespace " + ns + "\n";
}

std::string EmbeddedPageSource(const std::string& page, const std::string& ns, const std::string& header) {
  const std::string text = Base64Encode(page);
  std::string out = "// Generated at build time; do not edit.\n#include \"" + header + "\"\n\nnamespace " + ns +
                    " {\nconst char kPageBase64[] =\n";
  constexpr std::size_t kLine = 120;
  for (std::size_t i = 0; i < text.size(); i += kLine) out += "    \"" + text.substr(i, kLine) + "\"\n";
  if (text.empty()) out += "    \"\"\n";
  out += "    ;\nconst std::size_t kPageBase64Length = " + std::to_string(text.size()) +
         ";\nconst std::size_t kPageSize = " + std::to_string(page.size()) + ";\n}  // namespace " + ns + "\n";
  return out;
}

}  // namespace editor
