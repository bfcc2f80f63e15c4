#pragma once

#include <string>

// Numbers as text and back with a decimal point, whatever the C library's locale (a host may run
// with a comma locale): for texts that reach the editor page, files and hosts.

// Fixed-point notation with the given number of decimals, as "%.*f" in the "C" locale.
std::string FormatFixed(double value, int decimals);
// The leading number of text, after blanks, as strtod reads it in the "C" locale (decimal forms
// only); false when text doesn't start with one.
bool ParseLeadingNumber(const char* text, double& value);
