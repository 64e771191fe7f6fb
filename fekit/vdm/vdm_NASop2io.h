#pragma once
/* vdm_NASop2io: writes NASTRAN OUTPUT2 files of 4-byte words in the machine's
 * byte order, or appends to an existing file in its own byte order: the label,
 * data block headers, data records split into physical records of at most
 * 4,098 words, block ends and the end-of-data marker (the words 4, 0, 4 that
 * end every complete file).
 *
 * Failures are reported through vsy_ErrorReport under the operation's name and
 * kept in the error code (read and cleared by vdm_NASop2ioError): 8 "NASop2io
 * not open" for any write without a file, 6 for a file that cannot be opened,
 * is not OUTPUT2 or cannot be written. A failed Open leaves no file attached;
 * Close always closes the file. A data record that gets no words writes
 * nothing and keeps its record number, so no empty record ends a block early. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_NASop2io vdm_NASop2io;

/* Null when memory runs out. End frees the writer (it does not close the
 * file); vdm_NASop2ioEnd(NULL) does nothing. */
vdm_NASop2io* vdm_NASop2ioBegin(void);
void vdm_NASop2ioEnd(vdm_NASop2io* p);
int vdm_NASop2ioError(vdm_NASop2io* p);

/* mode 2 creates the file: under a short name of its own beside it (beside the
 * file a symbolic link names), renamed over it by Close only when the whole
 * file is written, flushed and synced, with the mode, owner and group of the
 * file it replaces, so that a failed or abandoned write leaves what stood
 * there byte for byte; the file of another user is refused unless the writer
 * is root; a target that is no regular file (a device) is written to in
 * place. mode 1 opens an OUTPUT2 file (a label and the end-of-data marker at
 * its end, either byte order) to append blocks in place of its end-of-data
 * marker. A failure names the file and its cause ("Unable to write x.op2: No
 * space left on device"); until Close a write past the file-size limit fails
 * as a write rather than ending the process. */
void vdm_NASop2ioOpen(vdm_NASop2io* p, const char* path, int mode);
void vdm_NASop2ioClose(vdm_NASop2io* p);
/* Closes the file without keeping what was written: a new file goes (the
 * target stays as it was). An append is closed as it stands. */
void vdm_NASop2ioAbandon(vdm_NASop2io* p);
/* 1 while a new file is written beside its target (a failed write then
 * leaves nothing to cut back). */
int vdm_NASop2ioWrittenBeside(vdm_NASop2io* p);
/* 1 when a write or the close of the file failed since Open, 0 otherwise; keep
 * is the size of the file before what was appended to it (its end-of-data
 * marker left out) or -1 for a file Open made, tail the marker's 12 bytes as
 * the file had them: what a failed write is cut back to. */
int vdm_NASop2ioWriteFailed(vdm_NASop2io* p, long* keep, unsigned char tail[12]);

/* The label: date record month, day, year; the tape code; "XXXXXXXX". */
void vdm_NASop2ioWriteLabel(vdm_NASop2io* p, int day, int month, int year);
/* The data block header up to key -3. Names are cut or blank padded to 8
 * characters; n (0..6) header values follow the header name. */
void vdm_NASop2ioWriteDBHead(vdm_NASop2io* p, const char* name, const int trailer[7],
                             const char* hname, int n, const int* values);
void vdm_NASop2ioDataInit(vdm_NASop2io* p);
/* n 4-byte words (integers or singles). */
void vdm_NASop2ioDataAdd(vdm_NASop2io* p, int n, const void* words);
/* n complex values: 2n singles. */
void vdm_NASop2ioDataAddC(vdm_NASop2io* p, int n, const float* values);
/* n doubles, two words each (the value's bytes in memory order). */
void vdm_NASop2ioDataAddD(vdm_NASop2io* p, int n, const double* values);
void vdm_NASop2ioDataTerm(vdm_NASop2io* p);
void vdm_NASop2ioWriteDBTail(vdm_NASop2io* p);
void vdm_NASop2ioWriteEOD(vdm_NASop2io* p);
/* Places the file on its end-of-data marker, which the next block replaces. */
void vdm_NASop2ioRewindEOD(vdm_NASop2io* p);

#ifdef __cplusplus
}
#endif
