#include "editor/PageInliner.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <vector>
#include <sstream>

#include "editor/AsciiEscape.h"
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

// A text file of the page, without the byte-order mark that an editor may have put in front.
std::string ReadText(const fs::path& file) {
  std::string text = ReadFile(file);
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  return text;
}

// The page stays plain ASCII: each part's characters above 0x7F become escapes of its language.
std::string Ascii(std::string (*escape)(const std::string&), const std::string& text, const fs::path& file) {
  try {
    return escape(text);
  } catch (const std::invalid_argument& e) {
    throw PageInlineError(file.string() + " holds text that is not UTF-8 (" + e.what() + " of a part)");
  }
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

struct Attr {
  std::string name;                 // lower case
  std::string value;                // without quotes
  std::size_t begin = 0;            // the blank before the name, in the tag text
  std::size_t valueBegin = 0, end = 0;  // the value as written, quotes included
};

struct Tag {
  std::string name;  // lower case
  std::vector<Attr> attrs;
  const Attr* Find(const std::string& attr) const {
    for (const auto& a : attrs)
      if (a.name == attr) return &a;
    return nullptr;
  }
};

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

Tag ParseTag(const std::string& text) {  // text: "<name attr=... >"
  Tag tag;
  std::size_t i = 1;
  while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '-')) ++i;
  tag.name = Lower(text.substr(1, i - 1));
  while (i < text.size()) {
    const std::size_t blank = i;
    while (i < text.size() && IsBlank(text[i])) ++i;
    const std::size_t nameBegin = i;
    while (i < text.size() && !IsBlank(text[i]) && text[i] != '=' && text[i] != '>' && text[i] != '/') ++i;
    if (i == nameBegin) {  // "/" or ">" or the end
      ++i;
      continue;
    }
    Attr attr;
    attr.name = Lower(text.substr(nameBegin, i - nameBegin));
    attr.begin = blank;
    std::size_t j = i;
    while (j < text.size() && IsBlank(text[j])) ++j;
    if (j >= text.size() || text[j] != '=') continue;  // an attribute without a value
    ++j;
    while (j < text.size() && IsBlank(text[j])) ++j;
    attr.valueBegin = j;
    if (j < text.size() && (text[j] == '"' || text[j] == '\'')) {
      const auto close = text.find(text[j], j + 1);
      const std::size_t stop = close == std::string::npos ? text.size() : close;
      attr.value = text.substr(j + 1, stop - j - 1);
      attr.end = std::min(stop + 1, text.size());
    } else {
      std::size_t k = j;
      while (k < text.size() && !IsBlank(text[k]) && text[k] != '>') ++k;
      attr.value = text.substr(j, k - j);
      attr.end = k;
    }
    i = attr.end;
    tag.attrs.push_back(attr);
  }
  return tag;
}

// Rebuilds the tag text with one attribute's value replaced, or the attribute dropped (value null).
std::string EditAttr(const std::string& text, const Attr& attr, const std::string* value) {
  if (!value) return text.substr(0, attr.begin) + text.substr(attr.end);
  const char quote = text[attr.valueBegin] == '\'' ? '\'' : '"';  // keeps the quoting as written
  return text.substr(0, attr.valueBegin) + quote + *value + quote + text.substr(attr.end);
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
  const std::string lower = Lower(css);
  std::string out;
  std::size_t pos = 0;
  for (std::size_t at; (at = lower.find("url(", pos)) != std::string::npos;) {
    std::size_t i = at + 4;
    while (i < css.size() && IsBlank(css[i])) ++i;
    const char quote = i < css.size() && (css[i] == '"' || css[i] == '\'') ? css[i] : 0;
    const std::size_t urlBegin = quote ? i + 1 : i;
    const std::size_t urlEnd = quote ? css.find(quote, urlBegin) : css.find(')', urlBegin);
    const std::size_t close = urlEnd == std::string::npos ? std::string::npos : css.find(')', urlEnd);
    if (close == std::string::npos) break;  // unterminated: the rest stays as written
    std::string url = css.substr(urlBegin, urlEnd - urlBegin);
    if (!quote) while (!url.empty() && IsBlank(url.back())) url.pop_back();
    out.append(css, pos, at - pos);
    out += IsLocal(url) ? "url(" + DataUri(Resolve(baseDir, url)) + ")" : css.substr(at, close + 1 - at);
    pos = close + 1;
  }
  out.append(css, pos, std::string::npos);
  return out;
}

std::string InlinePage(const fs::path& htmlFile) {
  const std::string html = ReadText(htmlFile);
  const fs::path baseDir = htmlFile.parent_path();
  const auto markup = [&](const std::string& text) { return Ascii(EscapeNonAsciiHtml, text, htmlFile); };
  std::string out;
  std::size_t pos = 0;
  while (pos < html.size()) {
    const auto open = html.find('<', pos);
    if (open == std::string::npos) break;
    out += markup(html.substr(pos, open - pos));
    if (html.compare(open, 4, "<!--") == 0) {  // comments pass unchanged
      const auto end = html.find("-->", open);
      const auto stop = end == std::string::npos ? html.size() : end + 3;
      out += markup(html.substr(open, stop - open));
      pos = stop;
      continue;
    }
    const auto close = html.find('>', open);
    if (close == std::string::npos) break;
    std::string tagText = html.substr(open, close + 1 - open);
    pos = close + 1;
    const Tag tag = ParseTag(tagText);
    const auto attr = [&](const char* name) {
      const Attr* a = tag.Find(name);
      return a ? a->value : std::string();
    };

    if (tag.name == "link" && Lower(attr("rel")).find("stylesheet") != std::string::npos && IsLocal(attr("href"))) {
      const fs::path file = Resolve(baseDir, attr("href"));
      const std::string css = ReadText(file);
      RefuseClosingTag(css, "style", file);
      out += "<style>" + Ascii(EscapeNonAsciiCss, InlineCssUrls(css, file.parent_path()), file) + "</style>";
    } else if (tag.name == "script") {
      const auto end = FindClosing(html, "script", pos);
      if (end == std::string::npos) throw PageInlineError("unclosed <script> in " + htmlFile.string());
      if (IsLocal(attr("src"))) {
        const fs::path file = Resolve(baseDir, attr("src"));
        const std::string js = ReadText(file);
        RefuseClosingTag(js, "script", file);
        out += markup(EditAttr(tagText, *tag.Find("src"), nullptr)) + Ascii(EscapeNonAsciiScript, js, file);
      } else {  // inline script: copied as it stands
        out += markup(tagText) + Ascii(EscapeNonAsciiScript, html.substr(pos, end - pos), htmlFile);
      }
      pos = end;
    } else if (tag.name == "style") {
      const auto end = FindClosing(html, "style", pos);
      if (end == std::string::npos) throw PageInlineError("unclosed <style> in " + htmlFile.string());
      out += markup(tagText) + Ascii(EscapeNonAsciiCss, InlineCssUrls(html.substr(pos, end - pos), baseDir), htmlFile);
      pos = end;
    } else {
      // Edited from the last attribute backwards, so earlier positions stay valid.
      for (auto it = tag.attrs.rbegin(); it != tag.attrs.rend(); ++it) {
        if ((it->name == "src" || it->name == "href") && tag.name != "a" && IsLocal(it->value)) {
          const std::string uri = DataUri(Resolve(baseDir, it->value));
          tagText = EditAttr(tagText, *it, &uri);
        } else if (it->name == "style" && Lower(it->value).find("url(") != std::string::npos) {
          const std::string style = InlineCssUrls(it->value, baseDir);
          tagText = EditAttr(tagText, *it, &style);
        }
      }
      out += markup(tagText);
    }
  }
  out += markup(html.substr(std::min(pos, html.size())));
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
