#pragma once
/* vsy_HDF5File: read access to HDF5 files laid out as groups of tables, on the
 * serial HDF5 C library, which the first open loads. A table is a one-dimensional dataset: its rows hold the
 * same members (the members of a compound type, or the one value of a plain type),
 * addressed by a 0-based index. A member is an integer, a floating-point value, a
 * string or a fixed array of integers or floating-point values; an array is read
 * whole into consecutive places.
 *
 * Every operation takes the handle first and does nothing on a NULL handle. A
 * failure leaves a code in the handle (SYS_ERROR_FILE for a file, group or table
 * that cannot be opened or read, SYS_ERROR_FORMAT for a table the layer cannot
 * walk or that claims more rows than its file can hold, SYS_ERROR_VALUE for rows
 * or members outside a table, SYS_ERROR_MEMORY when an array cannot be
 * allocated); vsy_HDF5FileError returns it and resets it to 0. The HDF5
 * library's own error printing is silenced inside the operations. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_HDF5File vsy_HDF5File;

/* Room the name outputs need: member and group names are cut to 79 characters. */
#define VSY_HDF5_NAMELEN 80
/* Room vsy_HDF5FileGetString needs: a string is cut to 143 characters. */
#define VSY_HDF5_TEXTLEN 144

/* A new handle with no file open; NULL after reporting "Creation Failure"
 * (SYS_ERROR_MEMORY). End closes what is open and frees the handle. */
vsy_HDF5File* vsy_HDF5FileBegin(void);
void vsy_HDF5FileEnd(vsy_HDF5File* h);
int vsy_HDF5FileError(vsy_HDF5File* h);

/* Opens the file read-only, closing a file opened before; version = the integer
 * attribute "SCHEMA" of the root group, 0 when there is none or the file cannot
 * be opened (then SYS_ERROR_FILE). Without the HDF5 library the open reports why
 * (SYS_ERROR_FILE, "the HDF5 library cannot be loaded: ...") and fails. */
void vsy_HDF5FileOpen(vsy_HDF5File* h, const char* path, int* version);

/* Makes the group at path current: from the root while no group is open,
 * otherwise relative to the current group (a path starting with "/" is always
 * from the root). found = 1 when the group exists, else 0 and nothing changes.
 * CloseGroup makes current again the group that was current before the matching
 * open and ends the member iterations started in the closed group. */
void vsy_HDF5FileOpenGroup(vsy_HDF5File* h, const char* path, int* found);
void vsy_HDF5FileCloseGroup(vsy_HDF5File* h);

/* Iteration over the members of the current group (the root while none is open),
 * in the order of their names: kind 1 a group, 2 a dataset, 0 at the end (other
 * objects are passed over); name receives VSY_HDF5_NAMELEN bytes at most. An
 * iteration already ended (by EndIter or by closing its group) gives kind 0. */
void vsy_HDF5FileInitIter(vsy_HDF5File* h, void** iter);
void vsy_HDF5FileNextIter(vsy_HDF5File* h, void* iter, int* kind, char* name);
void vsy_HDF5FileEndIter(vsy_HDF5File* h, void* iter);

/* For a dataset of the current group: its member count and row count (0 and 0
 * when it cannot be walked), and the name of one member (VSY_HDF5_NAMELEN bytes
 * at most; an index outside the table leaves membername as it is). */
void vsy_HDF5FileTableInq(vsy_HDF5File* h, const char* name, int* nmembers, int64_t* nrows);
void vsy_HDF5FileMemberName(vsy_HDF5File* h, const char* name, int member, char* membername);

/* Makes a dataset of the current group the current table (flag is unused, 0);
 * NextRow advances to the next row and gives its 0-based number, −1 after the last
 * row or when no table is current. Rows are read from the file in blocks. */
void vsy_HDF5FileOpenTable(vsy_HDF5File* h, const char* name, int flag);
void vsy_HDF5FileNextRow(vsy_HDF5File* h, int64_t* row);

/* The number of values of a member of the current table (1 for a single value or a
 * string, the element count for an array; 0 for an index outside the table), so
 * that a caller can size its buffer before GetInteger or GetDouble. */
void vsy_HDF5FileMemberSize(vsy_HDF5File* h, int member, int* nvalues);

/* A member of the current row by index: integers and doubles convert into each
 * other (a floating-point value becomes an int truncated toward 0 and clamped to
 * the int range, NaN 0), arrays whole; a string is copied NUL-terminated into
 * VSY_HDF5_TEXTLEN bytes at most. An index of −1 or outside the table, no current
 * row, or a member of the other kind (a string for a number, a number for a
 * string) leaves the output as the caller set it. */
void vsy_HDF5FileGetInteger(vsy_HDF5File* h, int member, int* values);
void vsy_HDF5FileGetDouble(vsy_HDF5File* h, int member, double* values);
void vsy_HDF5FileGetString(vsy_HDF5File* h, int member, char* text);

/* Reads the named members of rows first … first+count−1 of the dataset at the
 * full path (from the root) into a new array from vsy_Malloc (the caller frees it
 * with vsy_Free): the values of row r at r × stride + k, stride = the values per
 * row (an array member gives its element count), so the array spans the rows from
 * 0; rows before first are 0. A missing dataset or member, a range outside the
 * table or a string member gives array NULL, stride 0 and a code. */
void vsy_HDF5FileReadInt64(vsy_HDF5File* h, const char* path, int nnames, const char* const* names,
                           int64_t first, int64_t count, int64_t** array, int* stride);
void vsy_HDF5FileReadDouble(vsy_HDF5File* h, const char* path, int nnames, const char* const* names,
                            int64_t first, int64_t count, double** array, int* stride);

#ifdef __cplusplus
}
#endif
