#pragma once
// Kit-internal: printf/scanf-style formatting in the C locale whatever locale the
// process runs in (a GUI toolkit may switch it to one with a decimal comma). The
// format is always a literal of the kit, never outside text.
#include <cstdarg>
#include <cstddef>
#include <cstdio>

int vsy_CFormatPrint(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
int vsy_CFormatString(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int vsy_CFormatScan(const char* text, const char* format, ...) __attribute__((format(scanf, 2, 3)));
int vsy_CFormatFileScan(FILE* stream, const char* format, ...) __attribute__((format(scanf, 2, 3)));
