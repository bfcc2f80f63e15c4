#include "editor/AsciiEscape.h"

#include <gtest/gtest.h>

#include <stdexcept>

using editor::EscapeNonAsciiCss;
using editor::EscapeNonAsciiHtml;
using editor::EscapeNonAsciiScript;

// One case per width of UTF-8 sequence, and the ends of the range.
TEST(AsciiEscape, WritesEveryCharacterBeyondAsciiInTheLanguageOfItsPart) {
  const struct {
    const char* utf8;
    const char* css;
    const char* script;
    const char* html;
  } cases[] = {
      {"plain \x7f text", "plain \x7f text", "plain \x7f text", "plain \x7f text"},
      {"\xc2\xa0", "\\a0 ", "\\u00a0", "&#xa0;"},
      {"\xe2\x80\x94 ", "\\2014  ", "\\u2014 ", "&#x2014; "},
      {"a\xc3\xa9" "b", "a\\e9 b", "a\\u00e9b", "a&#xe9;b"},
      {"\xef\xbf\xbf", "\\ffff ", "\\uffff", "&#xffff;"},
      {"\xf0\x9f\x98\x80", "\\1f600 ", "\\ud83d\\ude00", "&#x1f600;"},
      {"\xf4\x8f\xbf\xbf", "\\10ffff ", "\\udbff\\udfff", "&#x10ffff;"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeNonAsciiCss(c.utf8), c.css) << c.utf8;
    EXPECT_EQ(EscapeNonAsciiScript(c.utf8), c.script) << c.utf8;
    EXPECT_EQ(EscapeNonAsciiHtml(c.utf8), c.html) << c.utf8;
  }
}

// A CSS escape swallows one blank after its digits: a hex digit that follows stays a letter of its own.
TEST(AsciiEscape, EndsEachCssEscapeSoThatTheNextCharacterStaysText) {
  EXPECT_EQ(EscapeNonAsciiCss("content:\"\xe2\x80\x94" "a\""), "content:\"\\2014 a\"");
  EXPECT_EQ(EscapeNonAsciiCss("\xc2\xa0\xc2\xa0"), "\\a0 \\a0 ");
}

TEST(AsciiEscape, RefusesTextThatIsNotUtf8) {
  const char* cases[] = {
      "\x80",              // a continuation byte alone
      "\xc3",              // cut short
      "\xe2\x80",          // cut short
      "\xc3(",             // a lead byte without its continuation
      "\xc0\xaf",          // overlong "/"
      "\xe0\x80\xaf",      // overlong "/"
      "\xed\xa0\x80",      // a surrogate
      "\xf4\x90\x80\x80",  // beyond U+10FFFF
      "\xff",
  };
  for (const char* text : cases) {
    EXPECT_THROW(EscapeNonAsciiCss(text), std::invalid_argument) << testing::PrintToString(text);
    EXPECT_THROW(EscapeNonAsciiScript(std::string("ok ") + text), std::invalid_argument);
    EXPECT_THROW(EscapeNonAsciiHtml(text), std::invalid_argument);
  }
}
