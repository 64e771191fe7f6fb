#pragma once
/* vsy_BitVec: a growable vector of bits indexed from a start index (0 by
 * default, 1 on request). Bits outside staind..maxind read as 0; setting a bit
 * past the storage grows it by doubling.
 *
 * Failures store their code (vsy_BitVecError reads and clears it) and are
 * reported through vsy_ErrorReport; the vector stays usable:
 *   Construct   NULL record: 4 "Creation Failure" under "BitVec"
 *   Def         negative len: 1 "len= %d", nothing changes; allocation fails:
 *               4 "len= %d", the vector is left without storage
 *   SetParami   type other than 1: 2 "type= %d"
 *   Set         idx below staind: 1 "idx= %d"; growth fails: 4 "idx= %d" (after
 *               "vsy_BitVec_Expand" reported "reqlen= %d")
 *   Boolean     oper outside 1-4: 2 "oper= %d"
 * Begin returns NULL when memory runs out; vsy_BitVecEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_BitVec vsy_BitVec;

vsy_BitVec* vsy_BitVecBegin(void);
void vsy_BitVecConstruct(vsy_BitVec* bv);
void vsy_BitVecEnd(vsy_BitVec* bv);
void vsy_BitVecDestruct(vsy_BitVec* bv);
int vsy_BitVecError(vsy_BitVec* bv);

/* len/8 + 1 zeroed bytes (old storage freed first); maxind = len. */
void vsy_BitVecDef(vsy_BitVec* bv, int len);
/* type 1: staind = 0 when value is 1, else 1. */
void vsy_BitVecSetParami(vsy_BitVec* bv, int type, int value);
void vsy_BitVecInq(vsy_BitVec* bv, int* maxind);
void vsy_BitVecSet(vsy_BitVec* bv, int idx, int flag);
void vsy_BitVecGet(vsy_BitVec* bv, int idx, int* value);
/* Zeroes every bit; staind and maxind stay. */
void vsy_BitVecClear(vsy_BitVec* bv);
void vsy_BitVecCount(vsy_BitVec* bv, int* count);
/* Indices of the set bits, ascending; the array holds Count entries. */
void vsy_BitVecIndices(vsy_BitVec* bv, int* indices);
void vsy_BitVecComplement(vsy_BitVec* bv);
/* For every index of other's range: 1 copy, 2 AND, 3 OR, 4 XOR into bv. */
void vsy_BitVecBoolean(vsy_BitVec* bv, int oper, vsy_BitVec* other);
void vsy_BitVecInitIter(vsy_BitVec* bv);
/* The next set bit, or -1 at the end. */
void vsy_BitVecNextIter(vsy_BitVec* bv, int* idx);
void vsy_BitVecEqual(vsy_BitVec* bv, vsy_BitVec* other, int* flag);
void vsy_BitVecCopy(vsy_BitVec* bv, vsy_BitVec* source);
/* Listing on the kit print stream. */
void vsy_BitVecPrint(vsy_BitVec* bv);

#ifdef __cplusplus
}
#endif
