#pragma once
/* vdm_PLOT3DLibio: the byte-level reader of PLOT3D grid and solution files,
 * embedded in every PLOT3D library. It reads 4-byte integers and reals in
 * five forms:
 *   0 plain binary (values back to back),
 *   1 Fortran records with 4-byte markers, 2 with 8-byte markers,
 *   3 text with values separated by white space,
 *   4 text with values separated by commas, with repeat counts "n*v",
 * in either byte order, binary reals in single or double precision; text
 * reals always come as 4-byte floats. Check detects the form, the byte
 * order, the grid-count form, the dimension and the storage of a file.
 *
 * Nothing is reported: every read clears its err on entry and sets it to 1
 * on failure; the library turns that into a code and a message. Text is
 * converted in the C locale whatever the process locale; a text token is
 * at most 255 characters (a longer one fails the read). A record read
 * never runs past the end of its record (a piece that would fails). */

#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The part of the state that Mark takes and Restore puts back. */
typedef struct vdm_PLOT3DLibioMarkRec {
  int64_t pos;
  int newline;
  char line[256];
  int token; /* offset of the token pointer in the line, -1 for NULL */
  int repeat;
  float repeatreal;
  int repeatint;
  int consumed;
  int reclen;
} vdm_PLOT3DLibioMarkRec;

typedef struct vdm_PLOT3DLibio {
  FILE* file;
  int swap;   /* the file's byte order is the reverse of the machine's */
  int form;   /* 0 .. 4 as above */
  int single; /* binary forms: reals of 4 bytes (else 8) */
  int newline;
  char line[256];
  char* token;
  int repeat;
  float repeatreal;
  int repeatint;
  int consumed; /* record forms: bytes of the current record read */
  int reclen;   /* and its length; both 0 at a record boundary */
  vdm_PLOT3DLibioMarkRec mark;
  int start; /* where the content starts: 3 past a UTF-8 byte-order mark, else 0 */
} vdm_PLOT3DLibio;

/* The closed reader: no file, plain binary, single precision. */
void vdm_PLOT3DLibioInit(vdm_PLOT3DLibio* io);
void vdm_PLOT3DLibioOpen(vdm_PLOT3DLibio* io, const char* path, int* err);
void vdm_PLOT3DLibioClose(vdm_PLOT3DLibio* io);
void vdm_PLOT3DLibioRewind(vdm_PLOT3DLibio* io);
void vdm_PLOT3DLibioMark(vdm_PLOT3DLibio* io);
void vdm_PLOT3DLibioRestore(vdm_PLOT3DLibio* io);
void vdm_PLOT3DLibioTell(vdm_PLOT3DLibio* io, int64_t* pos);
void vdm_PLOT3DLibioSeek(vdm_PLOT3DLibio* io, int64_t pos);
/* The size of the open file in bytes, -1 when it cannot be had. */
int64_t vdm_PLOT3DLibioFileSize(vdm_PLOT3DLibio* io);

void vdm_PLOT3DLibioReadInts(vdm_PLOT3DLibio* io, int64_t n, int* values, int* err);
/* values: n floats (text forms, or single set), else n doubles. */
void vdm_PLOT3DLibioReadReals(vdm_PLOT3DLibio* io, int64_t n, void* values, int* err);
/* Mark, read n values, Restore: result 1 when the read succeeded and every
 * value lies in -limit .. limit (a NaN real passes), else 0. */
void vdm_PLOT3DLibioProbeInts(vdm_PLOT3DLibio* io, int limit, int n, int* values, int* result);
void vdm_PLOT3DLibioProbeReals(vdm_PLOT3DLibio* io, double limit, int n, void* values, int* result);

/* storage 1 whole, 2 planes, 3 unstructured; per grid i, j, k start as 1
 * and as many integers as dimension are read (3 for unstructured: node,
 * triangle and tetrahedron counts). */
void vdm_PLOT3DLibioReadGridDims(vdm_PLOT3DLibio* io, int storage, int dimension, int ngrid,
                                 int* idim, int* jdim, int* kdim, int* err);
/* Per grid dimension integers (2 or 3; k 1 for two) and, for result type 2
 * (function file), the number of variables read from the file; a q file
 * (type 1) has dimension + 2 variables. */
void vdm_PLOT3DLibioReadSolutionDims(vdm_PLOT3DLibio* io, int resulttype, int dimension, int ngrid,
                                     int* idim, int* jdim, int* kdim, int* nvar, int* err);
/* Detection. gtype (0 detect, 1 single, 2 multiple grids), storage and
 * dimension (0 detect) in the library's settings; gtype and ngrid are
 * written back, dimension and storage only when dimension was 0. The file
 * is left where the grid dimensions begin. */
void vdm_PLOT3DLibioCheck(vdm_PLOT3DLibio* io, int* gtype, int* storage, int* dimension, int* ngrid,
                          int* err);

#ifdef __cplusplus
}
#endif
