/*
 * Splits, joins and tests paths, creates folders and lists their contents through the POSIX
 * directory calls. A listing is a heap object that owns its DIR handle and a single entry buffer,
 * so a name has to be copied before the next read overwrites it. Collecting a whole folder runs
 * the same open, read and close cycle and opens each candidate entry as well to learn whether it
 * is a folder. Backslashes become slashes before a path reaches the system.
 */
#include "vsy/vsy_Path.h"

#include "vsy/vsy_Mem.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

struct vsy_Dir {
  DIR* handle;
  vsy_DirEntry entry;
};

namespace {

// Paths written the other way ('\') still name the same folder here.
std::string NativePath(const char* path)
{
  std::string p(path);
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

char* CopyName(const char* name)
{
  const size_t n = std::strlen(name);
  auto* p = static_cast<char*>(vsy_Malloc(n + 1));
  if (p) std::memcpy(p, name, n + 1);
  return p;
}

}  // namespace

extern "C" {

void vsy_PathSepIndex(const char* path, int* index)
{
  *index = -1;
  for (int i = 0; path[i]; ++i)
    if (path[i] == '/' || path[i] == '\\') *index = i;
}

void vsy_PathJoin(const char* directory, const char* name, char* text)
{
  const size_t nd = std::strlen(directory);
  const size_t nn = std::strlen(name);
  // Both lengths are taken before anything is written and memmove allows overlap, so text may be
  // the directory buffer itself. No separator is merged: "a/" and "b" give "a//b".
  std::memmove(text, directory, nd);
  text[nd] = '/';
  std::memmove(text + nd + 1, name, nn + 1);
}

void vsy_PathIsRelative(const char* path, int* flag)
{
  const size_t n = std::strlen(path);
  // A drive letter alone does not make a path absolute: "C:" and "C:x" fall through to 1 because
  // the third character must be a separator.
  if (n > 0 && (path[0] == '/' || path[0] == '\\'))
    *flag = 0;
  else if (n > 2 && path[1] == ':' && (path[2] == '\\' || path[2] == '/'))
    *flag = 0;
  else
    *flag = 1;
}

void vsy_MakeDir(const char* path, int* status)
{
  *status = mkdir(NativePath(path).c_str(), 0777) == 0 ? 0 : 1;
}

vsy_Dir* vsy_DirOpen(const char* directory)
{
  if (!directory || !directory[0]) return nullptr;
  DIR* h = opendir(NativePath(directory).c_str());
  if (!h) return nullptr;
  // The listing is C run-time memory: callers of the old interface free it with free().
  auto* d = static_cast<vsy_Dir*>(std::malloc(sizeof(vsy_Dir)));
  if (!d) {
    closedir(h);
    return nullptr;
  }
  d->handle = h;
  d->entry.d_namlen = 0;
  d->entry.d_name[0] = 0;
  return d;
}

vsy_Dir* vsy_DirOpenStatus(const char* directory, int* status)
{
  vsy_Dir* d = vsy_DirOpen(directory);
  *status = d ? 0 : 1;
  return d;
}

vsy_DirEntry* vsy_DirRead(vsy_Dir* dir)
{
  if (!dir || !dir->handle) return nullptr;
  for (;;) {
    struct dirent* e = readdir(dir->handle);
    if (!e) return nullptr;
    const size_t n = std::strlen(e->d_name);
    if (n >= sizeof dir->entry.d_name) continue;  // cannot occur with NAME_MAX 255
    std::memcpy(dir->entry.d_name, e->d_name, n + 1);
    dir->entry.d_namlen = int(n);
    return &dir->entry;
  }
}

int vsy_DirClose(vsy_Dir* dir)
{
  if (!dir) return -1;
  const int rc = dir->handle ? closedir(dir->handle) : -1;
  std::free(dir);
  return rc;
}

void vsy_FileList(const char* directory, int kind, int* count, char*** list)
{
  int room = 100;
  int n = 0;
  auto** names = static_cast<char**>(vsy_Malloc(sizeof(char*) * size_t(room)));
  *count = 0;
  *list = names;
  if (!names) return;
  vsy_Dir* d = vsy_DirOpen(directory);
  // The array is already in *list here, so the caller has it to free even with count 0.
  if (!d) return;
  // The joined entry path is built without a fixed buffer: a deep folder
  // must neither overrun it nor be cut to a different name.
  std::string path(directory);
  path += '/';
  const size_t base = path.size();
  while (vsy_DirEntry* e = vsy_DirRead(d)) {
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
    path.resize(base);
    path += e->d_name;
    // Opening is the folder test, so a folder that may not be read counts as no folder. Closing
    // the NULL of a failed open is harmless.
    vsy_Dir* sub = vsy_DirOpen(path.c_str());
    const bool isDir = sub != nullptr;
    vsy_DirClose(sub);
    if ((kind == 0 && isDir) || (kind == 1 && !isDir)) continue;
    char* copy = CopyName(e->d_name);
    if (!copy) break;
    names[n++] = copy;
    // Growing as soon as the array is full, at 100, 200 and so on, keeps a slot free for the next
    // name. If growth fails, names still points to the earlier block and n counts its entries.
    if (n == room) {
      auto** grown = static_cast<char**>(vsy_Realloc(names, sizeof(char*) * size_t(room + 100)));
      if (!grown) break;
      names = grown;
      room += 100;
    }
  }
  vsy_DirClose(d);
  *count = n;
  *list = names;
}

void vsy_FileListFree(int count, char** list)
{
  if (!list) return;
  for (int i = 0; i < count; ++i) vsy_Free(list[i]);
  vsy_Free(list);
}

void vsy_SaveState(int* state)
{
  (void)state;
}
void vsy_RestoreState(int state)
{
  (void)state;
}

}  // extern "C"
