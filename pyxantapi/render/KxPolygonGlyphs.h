// The built-in polygon glyph table: pre-triangulated outlines of the printable ASCII
// characters '!' to '~' in glyph units ('M' from 0 to 0.71582, the deepest descenders of
// 'g', 'j' and 'y' to -0.210449). Static data: no font file is read at run time.
#ifndef KXPOLYGONGLYPHS_H
#define KXPOLYGONGLYPHS_H

// False for a code outside the table. Otherwise the triangle count, the static vertices
// (9 floats a triangle), the x extent (0, advance), the y extent (lowest, highest) and
// the z extent (0, 0); each output may be null.
bool KxGetPolygonGlyph(int code, int* triangles, const float** vertices, float* xExtent,
                       float* yExtent, float* zExtent);
void KxGetPolygonGlyphRange(int* first, int* last);

#endif
