#pragma once
// File-system services. Paths are UTF-8; '/' separates components.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

std::string CurrentDir();
bool SetCurrentDir(const std::string& dir);
// Absolute, lexically normalised form; the file need not exist.
std::string AbsolutePath(const std::string& path);
// Temporary folder with a trailing '/': $TMPDIR or /tmp/.
std::string TempDir();
// Full path of the running program.
std::string ExecutablePath();
// Creates a new empty file in `dir` named prefix + unique suffix; returns its path or "".
std::string MakeTempFile(const std::string& dir, const std::string& prefix);

// Wildcard match with '*' and '?', case-insensitive by default as on the file system the
// program was designed for.
bool WildcardMatch(const std::string& pattern, const std::string& name, bool caseInsensitive = true);

struct DirEntry {
  std::string name;
  bool isDir = false;
  uint64_t size = 0;
  int64_t mtime = 0;  // seconds since the epoch
};
// Entries of `dir` whose name matches `pattern` ("*" for all), "." and ".." included.
// False when the folder cannot be read.
bool ListDirectory(const std::string& dir, const std::string& pattern, std::vector<DirEntry>& out);

struct FileStatus {
  bool isDir = false;
  uint64_t size = 0;
  int64_t mtime = 0;
};
// False when the path does not exist.
bool GetFileStatus(const std::string& path, FileStatus& st);

// Access tests in the modes of the original runtime: 0 exists, 2 writable, 4 readable,
// 6 readable and writable.
bool CheckAccess(const std::string& path, int mode);

bool RemoveFile(const std::string& path);
bool MakeDirectory(const std::string& path);
// Atomic replace of `to` by `from` (same file system).
bool RenameFile(const std::string& from, const std::string& to);
// Writes `data` to `path` safely: a temporary file beside it, every write and the close
// checked, then renamed over the old file. On failure the old file is intact.
bool WriteFileAtomic(const std::string& path, const std::string& data);

}  // namespace platform
