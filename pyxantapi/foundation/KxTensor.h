// Principal values, principal directions and the von Mises equivalent of symmetric
// stress and strain tensors. Components are (xx, yy, xy) in 2D and
// (xx, yy, zz, xy, yz, zx) in 3D; a component above 2.99e38 is undefined and makes
// every result undefined. Computed in double precision internally; no state.
#ifndef KXTENSOR_H
#define KXTENSOR_H

class KxVector;

// count 3 or 6; the selector picks the returned value: 0 first, 1 second, 2 third
// (3D only); any other selector returns 3.4028235e38. values receives the values in
// descending order (x, y, z); for plane tensors the out-of-plane value is 0 and comes
// third. directions (three vectors) receives the unit direction of each value, or
// (0, 0, 0) where it is not unique. Both outputs are optional.
float KxPrincipalValues(const float* tensor, int count, int selector, KxVector* values,
                        KxVector* directions);
float KxPrincipalValues2D(const float* tensor, KxVector* values, KxVector* directions);
float KxPrincipalValues3D(const float* tensor, KxVector* values, KxVector* directions);
float KxPrincipalValue(const float* tensor, int count, int selector);
// count 3 reads a 2D tensor, any other count a 3D one.
float KxVonMises(const float* tensor, int count);
// Eigenvalues (larger first) and unit eigenvectors (z = 0) of the 2x2 matrix with rows
// (a, b), (c, d). Nothing happens without both root outputs; vectors are written only
// when both are given.
void KxEigen2x2(double a, double b, double c, double d, double* root1, double* root2,
                KxVector* vector1, KxVector* vector2);
// Real roots of a x^2 + b x + c, larger first; 0 and 0 when there are none.
void KxQuadraticRoots(double a, double b, double c, double* root1, double* root2);
// Eigenvector of the symmetric matrix (nine doubles, row by row) for the eigenvalue,
// from the cofactors of M - value I. False, with the output untouched, when the
// eigenvalue is repeated or not an eigenvalue; the caller clears the output first.
bool KxEigenVector3x3(const double* matrix, double value, double* vector);

#endif
