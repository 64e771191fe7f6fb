#pragma once
/* Placement of one value of an output database's result block into the value
 * set of its entity in a dataset buffer: in the kit's component order, in the
 * buffer's precision, real or interleaved real and imaginary (complex code 5),
 * merged with what earlier outputs wrote there, and with shell and beam
 * section forces and moments laid out as the kit's eight resultant components.
 *
 * These run once per value of every block: they allocate nothing, report
 * nothing and touch only the words of the one value set they are given. The
 * caller has checked that the value set lies inside its buffer; the routines
 * keep to it: they never write a component at or beyond the dataset's rows R
 * (counted from the value set's start), and never read a block component at or
 * beyond the block width w.
 *
 * Words of a value set are floats or doubles; a word whose bits are all ones
 * is undefined. Every value stored goes through the tiny-value rule: a value
 * neither above 1e-20 nor below -1e-20 (a value that is not a number too) is
 * stored as 0. A double value beyond the range of a float target becomes an
 * infinity of its sign. */

#include <cstdint>

/* Resultant kinds: 0 none, 1 shell forces, 2 shell moments, -1 beam forces,
 * -2 beam moments; any other kind maps nothing. */
enum {
  VDM_ODB_RESULTANT_NONE = 0,
  VDM_ODB_RESULTANT_SHELLFORCE = 1,
  VDM_ODB_RESULTANT_SHELLMOMENT = 2,
  VDM_ODB_RESULTANT_BEAMFORCE = -1,
  VDM_ODB_RESULTANT_BEAMMOMENT = -2
};
/* The complex code whose values take two words each, real then imaginary. */
enum { VDM_ODB_COMPLEX_INTERLEAVED = 5 };

/* Lays value k of a block (components re[k], re[k + 1], ...; im the block's
 * imaginary array or NULL) into a value set starting at ftarget (float
 * buffer) or dtarget (double buffer), exactly one of them given, from
 * component s (1-based). Components: min(w, R - s + 1). Complex code 5 puts
 * component c at words 2c and 2c + 1; without im the imaginary words stay.
 * A resultant kind other than 0 writes the resultant mapping at component s
 * instead and ignores the combine mode. Combine modes, for a target word
 * that is not undefined (an undefined one always takes the new value):
 *   0 or negative, and above 4: the new value replaces the stored one;
 *   1: replaces it when its magnitude is greater;
 *   2: a negative new value replaces a stored value greater than it, a zero
 *      or positive one a stored value not greater than it;
 *   3: is added to it;
 *   4: replaces it when greater.
 * Comparisons use the value as read, what is stored the value after the
 * tiny-value rule. Nothing is written for s < 1 or s > R. */
void vdm_odbPlaceValues(const float* re, const float* im, int64_t k, int s, int R, int w,
                        float* ftarget, double* dtarget, int kind, int mode, int complexcode);
void vdm_odbPlaceValuesd(const double* re, const double* im, int64_t k, int s, int R, int w,
                         float* ftarget, double* dtarget, int kind, int mode, int complexcode);

/* The resultant mapping of value k of a block into a value set at target,
 * which holds R components from there (components at R or beyond are not
 * written; block components at w or beyond are not read, and their targets
 * stay as they are):
 *   kind 1, single block: 0 <- b0, 1 <- b1, 2 <- b3, 6 <- b4, 7 <- b5;
 *   kind 1, double block: 0 <- b0, 1 <- b1, 2 <- b2, 6 <- b3, 7 <- b4;
 *   kind 2: 3 <- b0, 4 <- b1, 5 <- b2;    kind -1: 0 <- b0, 5 <- b1, 4 <- b2;
 *   kind -2: 1 <- b0, 2 <- -b1, 3 <- b2.
 * Complex code 5 puts component c at words 2c and 2c + 1, the imaginary part
 * from the same place of im (skipped without im). Forms: single block into
 * float and double targets, double block (..d) into float (..df) and double
 * (..dd) targets. */
void vdm_odbMapResultants(float* target, const float* re, const float* im, int64_t k, int w, int R,
                          int kind, int complexcode);
void vdm_odbMapResultantsd(double* target, const float* re, const float* im, int64_t k, int w,
                           int R, int kind, int complexcode);
void vdm_odbMapResultantsdf(float* target, const double* re, const double* im, int64_t k, int w,
                            int R, int kind, int complexcode);
void vdm_odbMapResultantsdd(double* target, const double* re, const double* im, int64_t k, int w,
                            int R, int kind, int complexcode);

/* Lays value k of a block into the value set of position p (1-based node or
 * integration point of the element; 1 for element values) of an element
 * whose values start at word B of the buffer (the caller has added the
 * section slot's offset): the set starts at B + R (p - 1), or B + 2R (p - 1)
 * with complex code 5. A resultant kind other than 0 writes the resultant
 * mapping there. Else component i of min(w, R) goes to target position
 * row[i] of the reorder row when the selector is -4 (one value set per
 * section-point slot), row[s - 1 + i] otherwise (positions past the row's six
 * are their own index); a position at R or beyond is not written. The value
 * always replaces the stored one (no combine mode). */
void vdm_odbPlaceElemValues(const float* re, const float* im, int64_t k, int selector,
                            float* ftarget, double* dtarget, int64_t B, int p, int row, int s,
                            int R, int w, int kind, int complexcode);
void vdm_odbPlaceElemValuesd(const double* re, const double* im, int64_t k, int selector,
                             float* ftarget, double* dtarget, int64_t B, int p, int row, int s,
                             int R, int w, int kind, int complexcode);

/* The reorder row of a block's data type code: 1 for 7 and 9, 2 for 6 and 8,
 * 3 for 2 and 3, 0 for every other code. Rows, target position of block
 * component 0..5: 0: 0 1 2 3 5 4; 1: 0 1 3 0 0 0; 2: 0 1 2 3 0 0;
 * 3: 0 1 2 3 4 5. */
int vdm_odbTensorRow(int datatype);

/* The rotation matrix (row by row) of a local-system value: a quaternion x,
 * y, z, w for m 4, else a planar rotation z, w. */
void vdm_odbQuatToMatrix(int m, const double* values, double matrix[9]);
