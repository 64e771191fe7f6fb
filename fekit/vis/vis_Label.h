#pragma once
/* Texts of numeric labels and their placement: a compact and a full
 * formatter of a single-precision value by a format code, the offset that
 * places a text at an anchor, and the outlines of square brackets around a
 * block of text. Numbers are written in the C locale whatever the process's
 * locale. Plain functions: no state, nothing reported.
 *
 * Format codes: 0 exponent, 1 fixed, 2 integer (truncated towards zero),
 * 3 and 7 general, 5 and 6 exponent with two and three exponent digits, 8
 * fixed and left-aligned. Code 4, negative codes and codes above 8 give the
 * empty text. Texts are at most 15 characters: the caller's text holds at
 * least 16 bytes. A fixed-point text longer than that, and an integer of a
 * value outside the int range, NaN or an infinity, is written in the code-0
 * exponent form instead. */

#ifdef __cplusplus
extern "C" {
#endif

/* Compact text: exactly zero is "0.0" ("0" for code 2); zeros at the end of
 * the fraction are dropped (the digit after the point stays); a padded
 * positive number keeps one leading blank. */
void vis_LabelFormat(int code, float value, char* text);
/* Full text: more digits, every zero kept; only the leading blanks trimmed
 * as above (and the trailing blanks of code 8). */
void vis_LabelFormatFull(int code, float value, char* text);
/* Offset (x, y, 0) that places the text with character cell (width, height)
 * at the anchor. Anchor codes 0 ... 8 (horizontal: 0, 5, 6 end the text at
 * the anchor, 1, 7, 8 start it there, 2, 3, 4 centre it; vertical: 0, 1, 4
 * centred, 2, 5, 7 unmoved, 3, 6, 8 one cell down); other codes give
 * (0, 0, 0). Products are clamped to the int range. */
void vis_LabelAnchorOffset(const char* text, const int* cell, int anchor, int* offset);
/* Left bracket, right bracket and frame (four (x, y, 0) points each) around
 * a block of height a d and width b c, with feet of 4 reaching 4 below the
 * base line. Products and sums are clamped to the int range. */
void vis_LabelBrackets(int a, int b, int c, int d, int* left, int* right, int* frame);

#ifdef __cplusplus
}
#endif
