#pragma once
/* The RGB values of the kit's sixteen colour indices. */
#ifdef __cplusplus
extern "C" {
#endif

/* rgb of colour index 0 ... 15 and err 0; err 1 and rgb untouched for any
 * other index. */
void vis_ColorRGB(int index, float rgb[3], int* err);

#ifdef __cplusplus
}
#endif
