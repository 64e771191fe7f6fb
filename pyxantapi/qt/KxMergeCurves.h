// Several 2D curves sampled at different x positions as one table: a common x axis and
// one y column per curve, holes optionally filled by linear interpolation. A hole holds
// the no-value marker (the largest float); an entry above 2.99e38 counts as a hole.
#pragma once
#include "KxArray.h"
#include "KxOTemplateArray.h"

// The curves, not owned: point k of a curve is (x, y, ignored z).
using KxMergeCurveInputs = KxAEX<const KxVectorArray*, KxAND<const KxVectorArray*>, KxADP*,
                                 KxANP<const KxVectorArray*, KxADP*>>;
// The y columns, owned by the array.
using KxMergeCurveColumns =
    KxAEX<KxFloatArray*, KxANRC<KxFloatArray*>, KxADP*, KxANP<KxFloatArray*, KxADP*>>;

// False without curves or when an allocation fails (outputs partly built). Both outputs
// are emptied first. Curves that share their x values exactly keep them as they are;
// otherwise a merge takes the smallest x offered (the lowest-numbered curve on ties; x
// of 1e30 or more and NaN are never taken) and every curve whose next x equals it
// tolerantly (KxFloatEqual) gives its y in that row.
bool KxMergeCurves(const KxMergeCurveInputs& curves, KxFloatArray& xAxis,
                   KxMergeCurveColumns& yColumns, bool interpolate);
