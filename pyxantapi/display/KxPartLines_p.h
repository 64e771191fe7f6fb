// Helpers shared by the part's line, point, shrink and contour passes.
#ifndef KXPARTLINES_P_H
#define KXPARTLINES_P_H

class KxColorLegend;
class KxFrameSetPartAttributes;
class KxPart;
class KxPartScalarResult;
class KxVector;

// The part's attributes, or a default record when it has none.
const KxFrameSetPartAttributes& KxPartLinesAttributes(const KxPart& part);
// The scalar result's per-node codes and how many there are; null (count 0) when none.
const unsigned short* KxPartLinesNodeCodes(const KxPartScalarResult* result, int* count);
// Texture coordinate or colour (alpha 255) of codes[index]; an index outside the codes
// gives the undefined colour. Nothing without legend.
void KxPartLinesEmitCode(const KxColorLegend* legend, const unsigned short* codes, int count,
                         int index);
void KxPartLinesVertex(const KxVector& v);
inline unsigned char KxPartLinesColorByte(float c)
{
  return c <= 0.0f ? 0 : (c >= 1.0f ? 255 : static_cast<unsigned char>(c * 255.0f + 0.5f));
}

#endif
