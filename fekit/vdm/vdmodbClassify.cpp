// The classification of the database's field outputs: face codes to side numbers.
#include "vdm/vdmodbSets_p.h"

namespace {

constexpr int kClassEdge = 2, kClassFace = 3;
constexpr int kClassLine = 1, kClassTri = 2, kClassQuad = 3;

}  // namespace

void vdm_odbFaceNumber(int code, int shape, int planekind, int* side, int* kind)
{
  *side = 0;
  if (code >= 11 && code <= 16) {
    *side = code - 10;
    *kind = planekind != 0 || shape == kClassLine ? kClassEdge : kClassFace;
  } else if (code >= 101 && code <= 104) {
    *side = code - 100;
    *kind = kClassEdge;
  } else if (code >= 1001 && code <= 1003) {
    // The three whole-element codes all name side 1.
    *side = 1;
    *kind = shape == kClassTri || shape == kClassQuad ? kClassFace : kClassEdge;
  }
}
