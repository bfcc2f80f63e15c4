#include "NumberText.h"

#include <cctype>
#include <charconv>
#include <cstring>

std::string FormatFixed(double value, int decimals) {
    char buf[400];  // the longest double in fixed notation with up to 60 decimals fits
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return res.ec == std::errc() ? std::string(buf, res.ptr) : std::string("0");
}

bool ParseLeadingNumber(const char* text, double& value) {
    if (!text) return false;
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    const char* begin = text + (*text == '+' ? 1 : 0);  // from_chars takes no plus sign
    if (*begin == '-' && text != begin) return false;
    const auto res = std::from_chars(begin, begin + std::strlen(begin), value, std::chars_format::general);
    return res.ec == std::errc();
}
