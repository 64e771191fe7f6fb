// The built-in polygon glyph table: pre-triangulated outlines of the printable ASCII
// characters '!' to '~' in glyph units ('M' from 0 to 0.71582, the deepest descenders of
// 'g', 'j' and 'y' to -0.210449). Static data: no font file is read at run time.
#ifndef KXPOLYGONGLYPHS_H
#define KXPOLYGONGLYPHS_H

// False, with the outputs untouched, for a character outside the table. Otherwise the
// triangle count, the static triangles (9 floats each: three vertices x, y, z), the x
// range (0, advance), the y range (lowest, highest) and the z range (0, 0); each output
// may be null.
bool KxPolygonFontGetGlyph(int character, int* triangleCount, const float** triangles,
                           float* xRange, float* yRange, float* zRange);
// The first and last character of the table ('!' and '~'); either output may be null.
void KxPolygonFontGetCharRange(int* first, int* last);

#endif
