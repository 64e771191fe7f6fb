#pragma once
// Conversions between the library's UTF-16 text, UTF-8 (file system, XML, console) and
// Latin-1 (the narrow copy of a string). None of these depend on the process locale.
#include <cstddef>
#include <string>

namespace platform {

// UTF-16 to UTF-8. An unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const char16_t* s, size_t n);
std::string Utf16ToUtf8(const std::u16string& s);
// UTF-8 to UTF-16. Malformed bytes become U+FFFD; code points above U+FFFF become pairs.
std::u16string Utf8ToUtf16(const char* s, size_t n);
std::u16string Utf8ToUtf16(const std::string& s);

// UTF-16 to Latin-1, byte b for unit b. Returns false (with '?' in place of each such
// unit) when a unit above 255 has no narrow form.
bool Utf16ToLatin1(const char16_t* s, size_t n, std::string& out);
std::u16string Latin1ToUtf16(const char* s, size_t n);

// 32-bit wchar_t text (the C library's wide form on this platform) to and from UTF-16.
std::u16string WideToUtf16(const wchar_t* s, size_t n);
std::wstring Utf16ToWide(const char16_t* s, size_t n);

// Length of a null-terminated UTF-16 text.
size_t Utf16Length(const char16_t* s);

// Case mapping and white space on single UTF-16 units, the same in every locale:
// Latin-1, Latin Extended-A, Greek and Cyrillic letters map; others stay.
char16_t ToUpper(char16_t c);
char16_t ToLower(char16_t c);
bool IsSpace(char16_t c);

}  // namespace platform
