#pragma once
/* Derived quantities of stored result values: components, magnitudes,
 * invariants, equivalent values, principal values and directions.
 *
 * data holds entities of one data type one after the other, single precision
 * (precision 2, float) or double (any other precision); entity e starts at
 * e times the values per entity. Every result is written as double: one value
 * for a scalar code, three for a vector code, six for the symmetric part, nine
 * for the principal directions. A code that does not belong to the routine
 * writes nothing; vis_DeriveGeneral takes codes 421 to 420 + count for counts 1 to
 * 256 and writes nothing for any other code or count.
 * Nothing is reported.
 *
 *   vector (3 values)                326-328 x, y, z; 329 magnitude
 *   symmetric tensor (xx yy zz xy yz zx)
 *                                    331-336 stored component; 337 mean;
 *                                    338 von Mises; 339 octahedral shear;
 *                                    340 determinant; 341 maximum shear;
 *                                    342 angle of the middle direction to x;
 *                                    343-345 principal min, mid, max;
 *                                    346-348 deviatoric principal values;
 *                                    349 largest difference; 350 mid of max
 *                                    and min; 351 equivalent strain;
 *                                    352 the three values; 353 directions
 *   general tensor (row by row)      361-369 component; 370 symmetric part;
 *                                    371-373 row
 *   vector pair (6 values)           411-416 component; 417, 418 magnitudes;
 *                                    419, 420 the vectors
 *   element resultants (8 values)    381-388, 391-397, 400-405 component
 *   general (count values)           421 + k component k
 *
 * With engstr set the stored shear terms of a symmetric tensor are engineering
 * strains: they are halved for codes 337 to 353 and code 341 doubles back. */
#ifdef __cplusplus
extern "C" {
#endif

void vis_DeriveVector(int precision, const void* data, int code, int entity, double* out);
void vis_DeriveSymTensor(int precision, const void* data, int code, int engstr, int entity,
                         double* out);
void vis_DeriveGenTensor(int precision, const void* data, int code, int entity, double* out);
void vis_DeriveVectorPair(int precision, const void* data, int code, int entity, double* out);
void vis_DeriveElemResult(int precision, const void* data, int code, int entity, double* out);
void vis_DeriveGeneral(int precision, int count, const void* data, int code, int entity,
                       double* out);

#ifdef __cplusplus
}
#endif
