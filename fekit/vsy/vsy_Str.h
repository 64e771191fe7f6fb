#pragma once
/* Kit string and number-text utilities for fixed-width blank-padded fields,
 * names that must fit a width, case-insensitive keywords and numbers written
 * with D or E exponents. Strings are plain 8-bit character arrays; case tests
 * use the C library's classification of the current locale. Number conversion
 * is locale-independent ('.' is the decimal point).
 *
 * A field of width w is w characters padded with blanks and no terminator.
 * Where a terminator is written at position n, the destination holds n + 1
 * characters. Nothing here reports an error. */

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Copies the w characters and terminates after the last one that is not a blank. */
void vsy_StrFromField(const char* field, int w, char* dst);
/* w blanks, then the first min(length, w) characters of the string; no terminator. */
void vsy_StrToField(const char* str, int w, char* field);
/* Terminates the field in place after its last character that is neither a blank
 * nor a NUL (the buffer holds w + 1 characters). */
void vsy_StrTrimField(char* field, int w);
/* Copies the field without leading and trailing blanks and terminates; a field of
 * blanks only is copied whole. */
void vsy_StrTrimCopy(const char* field, char* dst, int n);
/* n blanks and a terminator. */
void vsy_StrBlank(char* buffer, int n);
/* Copy up to and including the first NUL, at most n characters, then a NUL at n. */
int vsy_StrCopyN(const char* src, int n, char* dst);
void vsy_StrNCopy(const char* src, int n, char* dst);
/* As vsy_StrCopyN, DEL (127) becoming an underscore. */
int vsy_StrCopyPrintable(const char* src, int n, char* dst);
/* Copy up to and including the first NUL; cut to n - 1 characters when no NUL
 * came within n. */
void vsy_StrCopyMax(const char* src, char* dst, int n);
/* Sign-extends each character into 16 bits, as vsy_StrCopyN copies. */
int vsy_StrToShorts(const char* src, int n, short* dst);
/* Keeps the low byte of each unit, stops after a 0 unit; NUL at n. */
int vsy_StrFromShorts(const short* src, int n, char* dst);
/* Copies the name cut at its last point; the point's position, or -1 (whole copy). */
int vsy_StrStripExt(const char* name, char* dst);
/* Fits a name of several words into w characters (the words share w); w of 0 or
 * not below the length copies the string without its blanks. */
void vsy_StrAbbrev(const char* str, int w, char* dst);

/* Length without trailing blanks, carriage returns and line feeds. */
void vsy_StrLenTrim(const char* str, int* length);
void vsy_StrTrim(char* str);
/* Leading blanks, carriage returns and line feeds (the whole length when there is
 * nothing else). */
void vsy_StrLeadBlanks(const char* str, int* count);
/* Lower case in place; returns the length. */
int vsy_StrLower(char* str);
void vsy_StrUpper(char* str);
/* Every upper-case D becomes an upper-case E. */
void vsy_StrFortranExp(char* str);
void vsy_StrReplaceChar(char* str, char a, char b);
/* Counts the blanks and lower-case letters; returns the length. */
int vsy_StrCountLower(const char* str, int* count);
/* First position of the character, the terminator included; -1 when absent. */
void vsy_StrFindChar(const char* str, char c, int* position);
/* First non-blank after the first blank; NULL when there is none or it is a
 * carriage return or line feed. */
char* vsy_StrNextWord(char* line);
/* 0 when equal ignoring case, 1 otherwise. */
int vsy_StrCaseCmp(const char* a, const char* b);
/* 1 when the first n characters agree ignoring case, the terminator counting;
 * n of 0 or less compares the whole strings. */
int vsy_StrCaseNEqual(const char* a, const char* b, int n);
/* Character by character to standard output / a stream, DEL as an underscore. */
void vsy_StrPrint(const char* str);
void vsy_StrFilePrint(FILE* stream, const char* str);

/* 1 for an optional sign and at least one digit, then nothing but digits up to
 * the end or a carriage return. */
void vsy_StrIsInt(const char* str, int* flag);
/* Reads the digits at position (at most 12) and advances past them; value 0 when
 * there is none; a 13th digit stops with value 0 and the position advanced by 12.
 * A 10- to 12-digit run beyond the int range gives INT_MAX. */
void vsy_StrScanInt(const char* str, int* position, int* value);
/* Quick classification: kind 0 not a number, 1 integer, 2 real. */
void vsy_StrNumber(const char* str, int* kind, int* ivalue, float* fvalue);
/* Free-format token: kind 0 empty, 1 integer, 3 not a number, 4 real; D, d, E
 * and e exponents. A quoted token is kind 3 with nothing else written. A token
 * whose normalised text would pass 127 characters is kind 3. */
void vsy_StrParseNumber(const char* token, int quoted, int* kind, int* ivalue, double* dvalue);

#ifdef __cplusplus
}
#endif
