#pragma once
/* Kit path and folder services shared by the file libraries: splitting and
 * joining paths, creating a folder, listing a folder, and the pair of state
 * hooks that bracket calls into an outside API.
 *
 * Paths accept both '/' and '\' as separators; joined paths are written with
 * '/'. None of these functions reports through vsy_ErrorReport: they answer
 * with status values or NULL, and the calling library reports. */

#ifdef __cplusplus
extern "C" {
#endif

/* Index of the last '/' or '\' of path, or -1. */
void vsy_PathSepIndex(const char* path, int* index);
/* text = directory + '/' + name; text must hold both and the separator. */
void vsy_PathJoin(const char* directory, const char* name, char* text);
/* 0 when path starts with '/' or '\', or is a drive path such as "C:\x";
 * otherwise 1 (also for an empty path). */
void vsy_PathIsRelative(const char* path, int* flag);
/* Creates the folder; status 0 on success, 1 on failure. */
void vsy_MakeDir(const char* path, int* status);

/* One listed entry; valid until the next vsy_DirRead on its listing. */
typedef struct vsy_DirEntry {
  int d_namlen;
  char d_name[260];
} vsy_DirEntry;

typedef struct vsy_Dir vsy_Dir;

/* NULL for a NULL or empty name or a folder that cannot be listed. */
vsy_Dir* vsy_DirOpen(const char* directory);
/* vsy_DirOpen with status 0, or 1 when it gives NULL. */
vsy_Dir* vsy_DirOpenStatus(const char* directory, int* status);
/* Every entry of the folder in turn ("." and ".." included), NULL at the end
 * or for a NULL listing. */
vsy_DirEntry* vsy_DirRead(vsy_Dir* dir);
/* Ends the listing; 0 on success, -1 for a NULL listing or a failed close. */
int vsy_DirClose(vsy_Dir* dir);

/* Names of the entries of directory other than "." and "..": kind 0 the
 * entries that are no folders, kind 1 the folders, any other kind all. The
 * list and its names come from vsy_Malloc (free with vsy_FileListFree); a
 * folder that cannot be listed gives count 0 and an empty list. When memory
 * runs out the names gathered so far are kept. */
void vsy_FileList(const char* directory, int kind, int* count, char*** list);
void vsy_FileListFree(int count, char** list);

/* Bracket the outside API calls of a bridge; nothing to save on this system. */
void vsy_SaveState(int* state);
void vsy_RestoreState(int state);

#ifdef __cplusplus
}
#endif
