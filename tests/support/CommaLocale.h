#pragma once
// Switches the C library's numbers to German conventions (decimal comma) for a scope, as a host
// running under such a locale does. The locale is built into the build tree (tests/support).
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

class ScopedCommaLocale {
public:
    ScopedCommaLocale() {
        setenv("LOCPATH", BRENVALE_TEST_LOCALE_DIR, 1);
        active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", 0.5);
        active = active && std::string(text) == "0,5";
    }
    ~ScopedCommaLocale() {
        std::setlocale(LC_ALL, "C");
        unsetenv("LOCPATH");
    }
    ScopedCommaLocale(const ScopedCommaLocale&) = delete;
    ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;

    bool active = false;
};

#define ASSERT_COMMA_LOCALE(scope) \
    ASSERT_TRUE((scope).active) << "the de_DE.UTF-8 test locale is missing (Debian package locales)"
