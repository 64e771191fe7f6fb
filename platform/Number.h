#pragma once
// Number formatting and parsing with '.' as the decimal separator whatever the process
// locale (a GUI toolkit may switch the C locale to the user's).
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Formats one value with one printf conversion, e.g. spec "%-12.4e" or "%lld".
// The spec must hold exactly one conversion of the matching kind; it never comes from
// outside text. Returns the text (never cut).
std::string FormatDouble(const char* spec, double v);
std::string FormatInt(const char* spec, long long v);
std::string FormatUInt(const char* spec, unsigned long long v);

// Rewrites exponents to at least three digits ("1.5e+03" -> "1.5e+003"), the form that
// stored files and fixed-column output written on the original platform use.
void WidenExponents(std::string& text);

// Parsing in the C locale, with strtod/strtoll semantics: `end` (if given) receives the
// number of characters consumed, 0 when no number was read.
double ParseDouble(const char* s, size_t* end = nullptr);
long long ParseInt(const char* s, size_t* end = nullptr, int base = 10);
unsigned long long ParseUInt(const char* s, size_t* end = nullptr, int base = 10);

}  // namespace platform
