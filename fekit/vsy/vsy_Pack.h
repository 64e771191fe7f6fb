#pragma once
/* Packed integer codes. Type and number: bits 24-31 a type of 8 bits, bits 0-23 a
 * number of 24 bits. Four fields: bits 28-31, 16-27, 8-15 and 0-7. Packing adds
 * the shifted fields without masking them (in two's-complement 32-bit arithmetic,
 * so a type of 128 or more gives a negative code instead of overflowing);
 * unpacking masks every field, so all results are non-negative. */

#ifdef __cplusplus
extern "C" {
#endif

void vsy_PackTypeNum(int type, int number, int* code);
void vsy_UnpackTypeNum(int code, int* type, int* number);
void vsy_PackCode4(int a, int b, int c, int d, int* code);
void vsy_UnpackCode4(int code, int* a, int* b, int* c, int* d);

#ifdef __cplusplus
}
#endif
