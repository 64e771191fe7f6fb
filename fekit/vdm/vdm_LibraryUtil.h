#pragma once
/* Small operations reader libraries share while they open and read files:
 * unique dataset names for repeated records, ids split off a name, the id
 * offset rule of appended files, degree-of-freedom codes, a text test of a
 * file head, node coordinates moved from local systems to global ones,
 * values completed at midside nodes, a writer's scratch file, a triangle's orientation against a
 * node list, feature type names and a sorted index. Nothing is kept and
 * nothing is reported. */

#include <stddef.h>
#include <stdio.h> /* FILE of the text test */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_Dataset vdm_Dataset;
typedef struct vdm_Library vdm_Library;
typedef struct vis_Connect vis_Connect;
typedef struct vsy_HashTable vsy_HashTable;

/* The scratch library file of a writer that stages its data beside its
 * output: a new empty file of a short name of its own in path's folder, so
 * that no file of the user's is emptied or removed and an output of the
 * longest name a folder allows has one too; its name into name (size bytes,
 * 16 more than path's length are enough). 0, or -1 with errno when it cannot
 * be made (name empty). */
int vdm_LibraryScratchFile(const char* path, char* name, size_t size);
/* A name already in the directory gets ":" and the number of datasets
 * appended; number is that number, else 0 and the name stays. */
void vdm_LibraryUniqueDatasetName(vdm_Library* library, vdm_Dataset* dataset, int* number);
/* From the last "." on, the text before the first ":" is base (256 bytes;
 * a text is read up to its 255th character) and up to three unsigned ids of
 * at most 12 digits follow, one separator before each; missing ids and ids
 * above the int range are 0. */
void vdm_NameSplitIds(const char* text, char* base, int* id1, int* id2, int* id3);
/* mode 0 adds the offset; 1 makes the first id seen (first id < 0 until
 * then) the offset and keeps the spacing; 2 sets every id to the offset; any
 * other mode leaves the ids. Each id uses its own offset and first id. */
void vdm_IdOffsetUpdate1(int mode, int offset, int* first, int* id);
void vdm_IdOffsetUpdate(int mode, const int offsets[2], int first[2], int* id1, int* id2);
void vdm_IdOffsetUpdate3(int mode, const int offsets[3], int first[3], int* id1, int* id2,
                         int* id3);
/* flags[d - 1] = 1 for every digit d of 1..6 among the six lowest decimal
 * digits; digits 7..9 and negative codes set nothing. */
void vdm_DofCodeFlags(int code, int flags[6]);
/* Reads up to min(n, 256) bytes from the start of the text (past a UTF-8
 * byte-order mark, vsy_FileTextStart), seeks back there; code 0 for text, 12
 * otherwise (nothing read, a leading 0, a control byte other than tab, line
 * feed and carriage return, 127 or a byte of 128 and above). */
void vdm_FileCheckText(FILE* file, int n, int* code);
/* One line of a text file cut from a block read ahead of it (cap bytes at
 * block; its bytes from *pos to *len not taken yet, read again from file when
 * they run out): up to size - 1 bytes through the first line feed into line,
 * terminated. The bytes taken (a NUL among them counts too), 0 at the end of
 * the file; *lf 1 when a line feed ended them. */
int vdm_FileAheadLine(FILE* file, char* block, int cap, int* pos, int* len, char* line, int size,
                      int* lf);
/* Nodes whose location system (association type 9) is in the table get
 * global coordinates; the association stays. */
void vdm_ConnectLocalToGlobal(vis_Connect* connect, vsy_HashTable* coordsys);
/* The same; *missing counts the nodes whose location system is not in the table or does
 * not resolve (their coordinates stay as given), *firstnode is the index of the first. */
void vdm_ConnectLocalToGlobalMissing(vis_Connect* connect, vsy_HashTable* coordsys, int* missing,
                                     int* firstnode);
/* values holds ncomp values per node of the element; those of the corner
 * nodes complete the rest. Magnitudes not above 1e-37 are written as 0. */
void vdm_FillMidsideValues(int shape, int maxi, int maxj, int ncomp, float* values);
/* 1 when the first two triangle nodes met in the list run against the
 * triangle (t0 t2, t1 t0, t2 t1); 0 otherwise. */
int vdm_TriOrderReversed(int count, const int* list, const int triangle[3]);
/* "Solid", "Shell2D", "Beam3D" ...; text holds 16 bytes; "" outside 0..15. */
void vdm_FeatureTypeName(int type, int dimension, char* text);
void vdm_SortIndexInit(int n, int* keys, int* index);
/* mode 0: key - 1; mode 1: the position of key in the sorted keys or -1;
 * mode 2: that position before sorting. */
void vdm_SortIndexFind(int mode, int n, const int* keys, const int* index, int key, int* position);

#ifdef __cplusplus
}
#endif
