#pragma once
// What the derived pieces of a display part (cut planes, iso-surfaces, iso-volumes,
// resampled cut surfaces) gather from their source part: its frame's data results, its
// node positions as drawn and element flags, and its placement.
#include "KxIntPair.h"  // result keys

class KxCutSurface;
class KxDataPartScalarResult;
class KxDataPartVectorResult;
class KxFloatArray;
class KxMatrix4;
class KxNodes;
class KxPart;
class KxVectorArray;

// The data results of the part's key for a result ID in the data state of the part's
// frame; null without frame, owner link, state or result.
const KxDataPartScalarResult* KxPartDerivedScalar(const KxPart& part, const KxResultID& id);
const KxDataPartVectorResult* KxPartDerivedVector(const KxPart& part, const KxResultID& id);
// The node vectors (own or node-averaged) of a vector result; null when it has none.
const KxVectorArray* KxPartDerivedNodeVectors(const KxPart& part, const KxResultID& id);
// The node set as drawn and the element flags (null when the face set holds fewer flags
// than the part has elements: no filtering then). False when the part cannot yield a
// piece: no FEM part, a face set without polygons, or no current display nodes.
bool KxPartDerivedSource(const KxPart& part, const KxNodes** nodes, const unsigned char** flags);
// The source's total transformation, when it has one, becomes the piece's.
void KxPartDerivedCopyTransformation(const KxPart& source, KxPart& piece);
// The matrix that takes the nodes of a cut surface into the part's own coordinates: the
// surface's placement, then the inverse of the part's total transformation. False when
// that is the identity (the caller passes no matrix then).
bool KxPartDerivedCutSurfaceMatrix(const KxCutSurface& definition, const KxPart& part,
                                   KxMatrix4& out);
