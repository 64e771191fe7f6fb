#ifndef VSY_HASHSIZE_H
#define VSY_HASHSIZE_H

/* Table size rule of the string-keyed dictionaries and of vsy_VHashTable:
   from 2n+1 upwards in steps of 11 to the first value divisible by none of
   2 to 8, so that probe steps of 1 to 8 visit every slot. 128 gives 257,
   257 gives 559. */

#ifdef __cplusplus
extern "C" {
#endif

void vsy_HashSize(int n, int* size);

#ifdef __cplusplus
}
#endif

#endif
