#pragma once
/* Numbers into the fixed-width fields of solver input decks, and titles out
 * of fixed-width text records. All formatting is in the C locale.
 *
 * trim: 0 keeps the trailing zeros of the fraction, any other value removes
 * them, 2 also writes an empty text for x = 0. Texts are caller buffers of
 * at least width + 1 characters (32 are always enough). */

#ifdef __cplusplus
extern "C" {
#endif

/* x in fixed notation in at most width (<= 16) characters, without a zero
 * before the point for |x| < 1 (".5", "-.25"); failed = 1, and text left
 * alone, when |x| is below 1e-4 or above 1e10, not finite, or the point does
 * not fit in width. */
void vdm_FormatFixed(double x, int width, int trim, char* text, int* failed);
/* x in exponent notation in width characters: a sign position (blank for
 * x >= 0), mantissa, "E" (upper) or "e", exponent sign and at least expdigits
 * exponent digits. */
void vdm_FormatExp(double x, int width, int expdigits, int upper, int trim, char* text);
/* The fixed form when it fits (and, with trim, is shorter), else the exponent
 * form without its leading blank. */
void vdm_FormatField(double x, int width, int upper, int trim, char* text);
/* At most n characters of a text field without leading and trailing blanks;
 * stops at a zero, carriage return or line feed. text holds 257 bytes. */
void vdm_StringCopyTrim(const char* source, int n, char* text);

#ifdef __cplusplus
}
#endif
