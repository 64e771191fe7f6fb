#pragma once
// Kit-internal: the fixed shape-function derivatives at the nodes of the
// quadratic solids, for the tests that hold them against the functions.

namespace vis_quadjac {

// Row k: dN_m/dxi, dN_m/deta, dN_m/dzeta for every node m at node k, times
// 16; nodes receives the node count. NULL (nodes 0) for other shapes.
const signed char* Derivatives(int shape, int* nodes);

}  // namespace vis_quadjac
