#pragma once
/* Material directions of elements: tensors, plane vectors and elasticity
 * matrices turned about the element's third axis by a material angle
 * (radians), a point turned about an axis, and 6x6 elasticity matrices built
 * from material constants or with chosen stress components set to zero.
 * Plain functions on caller arrays, all in place; nothing is reported.
 *
 * Voigt order of symmetric tensors and elasticity matrices: xx, yy, zz, xy,
 * yz, zx (indices 0 to 5), shear strains engineering strains. A packed 6x6
 * symmetric matrix is 21 doubles, the columns of its upper triangle: entry
 * (i, j), i <= j, at j (j + 1) / 2 + i. A packed 3x3 tensor is 6 doubles in
 * the order (0,0), (0,1), (1,1), (0,2), (1,2), (2,2). */

#ifdef __cplusplus
extern "C" {
#endif

/* The tensor of 6 in Voigt order expressed in axes turned by angle about z. */
void vis_RotTensorVoigtZ(double angle, double t[6]);
/* The plane vector expressed in axes turned by angle: x' = c x + s y,
 * y' = -s x + c y. */
void vis_RotVec2D(double angle, double v[2]);
/* The point turned by +angle about the unit axis through the origin (the axis
 * is taken as unit without a check). */
void vis_RotPointAxis(double angle, const double axis[3], double p[3]);
/* The packed elasticity matrix of the material turned by +angle about z, that
 * is expressed in axes turned by -angle: D' = T D T^T with T the stress
 * transformation of those axes (the opposite sense to vis_RotTensorVoigtZ: a
 * strain turned by vis_RotTensorVoigtZ with -angle meets this matrix with the
 * strain energy it had before).
 * With full 0 only the orthotropic entries (0,0), (0,1), (1,1), (0,2), (1,2),
 * (2,2), (3,3), (4,4), (5,5) are read, the others taken as 0; every entry the
 * turn makes non-zero is written. */
void vis_RotElasticityZ(int full, double angle, double d[21]);
/* The packed 3x3 tensor expressed in axes turned by angle about z. With full
 * 0 the entries (0,1), (0,2) and (1,2) are taken as 0 on input. */
void vis_RotTensorPackedZ(int full, double angle, double t[6]);
/* Zero stress on the flagged components of the packed matrix. Each flagged
 * normal component 0, 1, 2, in that order, whose diagonal is not zero is
 * condensed out (D_jk -= D_ji D_ik / D_ii) and its row and column set to 0; a
 * zero diagonal leaves the component alone. With full 0 only the normal block
 * is updated and zeroed, with full 1 the shear rows and columns too. Flagged
 * shear components 3, 4, 5 have their row and column set to 0. */
void vis_ElasticityCondense(int full, const int flags[6], double d[21]);
/* The packed elasticity matrix of material constants by type: 0 isotropic
 * (E, nu); 1 plane orthotropic (E1, E2, nu12, G12, G23, G13); 2 orthotropic
 * (E1, E2, E3, nu12, nu23, nu13, G12, G23, G13); 3 anisotropic (the 21 packed
 * entries, copied). Status 0; 1 with d not written when the compliance is
 * not positive: for type 0 unless E > 0 and -1 < nu < 1/2, for types 1 and 2
 * when its determinant is not positive (or not a number), or when the
 * matrix would hold an entry that is not finite. Other types write nothing,
 * status 0. */
void vis_ElasticityFromMaterial(int type, const double* constants, double d[21], int* status);

#ifdef __cplusplus
}
#endif
