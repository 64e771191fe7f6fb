#pragma once
// Kit-internal: element values placed straight into an element data
// object's pools, for a reader that stores one entry for each of a million
// elements and knows their value counts without asking the mesh.
#include "vis/vis_ElemDat.h"

#include <stdint.h>

namespace vis_elemdat {

// Room for n more values in the pools at once, so that entries stored
// afterwards find it made; false when memory runs out (nothing lost).
bool Reserve(vis_ElemDat* p, int64_t n);

// The n values of element id, made in place and to be written by the
// caller: n must be the count vis_ElemDatSetDatadv would give the element
// (the rows of the data type, times the node count for values at nodes).
// NULL where the entry does not take that road (values not of double
// precision or not real, an element stored before or beyond the declared
// count, no grid function, memory run out): vis_ElemDatSetDatadv then
// stores it and reports what fails.
double* PlaceElemdv(vis_ElemDat* p, int id, int n);

}  // namespace vis_elemdat
