#pragma once
// The builder behind the transfer matrices, with the two rules given as point
// lists, so that any mass rule can be put to it.

namespace vis_gaussnode {

// Up to 64 points of a rule: natural coordinates and weights.
struct Points {
  int n = 0;
  double nat[64][3] = {};
  double w[64] = {};
};

// Builds the matrix of an element (shape 1 line, 2 ... 7; its orders) of row
// stride W from the mass rule and the element's rule (elem.n <= W columns).
// Returns the status: 1, with the matrix untouched, when the orders are not
// served or the mass matrix does not factor.
int Build(int shape, int maxi, int maxj, int maxk, int W, const Points& mass, const Points& elem,
          double* matrix);

}  // namespace vis_gaussnode
