// Points and vectors of element results given in an element's parametric coordinates,
// taken into the model at the part's current nodes.
#ifndef KXPARTELEMENTRESULTS_P_H
#define KXPARTELEMENTRESULTS_P_H

#include "KxVector.h"

class KxDataFEMElements;
class KxNodes;

// The point at rst, each coordinate first scaled by 1 - shrink and pulled off the element
// boundary (0.75 times beyond 0.99).
KxVector KxPartMapElementResultPoint(const KxDataFEMElements& elements, int element,
                                     const KxVector& rst, const KxNodes& nodes, float shrink);
// The model step from the mapped position to the mapped position + vector.
KxVector KxPartMapElementResultVector(const KxDataFEMElements& elements, int element,
                                      const KxVector& rst, const KxVector& vector,
                                      const KxNodes& nodes);

#endif
