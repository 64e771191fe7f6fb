#pragma once
// File-system services. Paths are UTF-8; '/' separates components.
#include <cstdint>
#include <cstdio>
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
// The same with `suffix` after the unique part: created exclusively (an existing name,
// a symbolic link included, is never opened), mode 0600.
std::string MakeTempFile(const std::string& dir, const std::string& prefix,
                         const std::string& suffix);
// A folder of this process alone (mode 0700) under TempDir(), with a trailing '/': made
// on first use and removed with everything in it when the program ends. "" when it cannot
// be made.
std::string PrivateTempDir();
// A new file (as MakeTempFile makes it) in PrivateTempDir(): its path, or "" with why
// naming the folder that could not take it and the cause ("no temporary file can be made
// in /the/folder: No such file or directory").
std::string MakePrivateTempFile(const std::string& prefix, const std::string& suffix,
                                std::string* why);

// Wildcard match with '*' and '?', case-insensitive by default as on the file system the
// program was designed for.
bool WildcardMatch(const std::string& pattern, const std::string& name,
                   bool caseInsensitive = true);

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
  // Finer marks of the file's writes: the modification and the status change times in
  // nanoseconds, and the file's serial number (a file put in the place of another has its
  // own).
  int64_t mtimeNs = 0;
  int64_t ctimeNs = 0;
  uint64_t serial = 0;
};
// False when the path does not exist.
bool GetFileStatus(const std::string& path, FileStatus& st);

// Access tests in the modes of the original runtime: 0 exists, 2 writable, 4 readable,
// 6 readable and writable.
bool CheckAccess(const std::string& path, int mode);
// Why this user may not write what the path names (a file, or a folder's entries), in the
// system's words ("Permission denied", "Read-only file system"); empty when it may, or when
// nothing is there.
std::string WriteAccessDenial(const std::string& path);

// Status of the file an open stream reads or writes; false when it cannot be asked.
bool GetStreamStatus(FILE* stream, FileStatus& st);
// Type of what the path itself names, a symbolic link not followed: 0 nothing (or no
// access), 1 regular file, 2 folder, 3 symbolic link, 4 anything else.
int GetPathKind(const std::string& path);
// What the path names when that is neither a regular file nor a folder (symbolic links
// followed): "a named pipe", "a character device", "a block device", "a socket" or
// "not a regular file"; null for a regular file, a folder or a path that does not
// exist. Such a file is never opened to be read: the open of a pipe waits for a writer
// and a device's reads need not end.
const char* SpecialFileKind(const std::string& path);
// True when the path (symbolic links followed) is a named pipe or a terminal: a stream
// read as it comes, whose end is where its writer stops. Other devices are no such stream.
bool IsLineStream(const std::string& path);
// The absolute path with every symbolic link, "." and ".." resolved; "" when the path
// does not exist.
std::string ResolvePath(const std::string& path);

// A C stream on `path` in an fopen mode ("rb", "r+b", "wb", "ab", ...); null when the
// file cannot be opened. The caller closes it with fclose.
FILE* OpenFile(const std::string& path, const char* mode);
// The whole content of a file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& data);
// Reads up to `size` bytes from `offset` without moving the stream: the count read, or
// -1 when the stream cannot be read (a write-only stream).
long long ReadStreamAt(FILE* stream, void* buffer, size_t size, int64_t offset);
// 64-bit positions of a stream; whence as for fseek. False on failure.
bool TellStream(FILE* stream, int64_t& position);
bool SeekStream(FILE* stream, int64_t offset, int whence);

bool RemoveFile(const std::string& path);
// Removes what a failed write left at `path`, only when that is a regular file: a link,
// a device, a pipe or a folder written to stays. True when nothing of the write is left
// there (removed, or never a file of its own).
bool RemoveWrittenFile(const std::string& path);
bool MakeDirectory(const std::string& path);
// Atomic replace of `to` by `from` (same file system).
bool RenameFile(const std::string& from, const std::string& to);
// The name a write of `path` lands on: symbolic links followed to the file they name
// (which need not exist yet). False with the cause when the links go round or cannot be
// read. A writer that puts a new file in place by renaming renames onto this name, so
// that a link stays a link.
bool WriteTarget(const std::string& path, std::string& target, std::string& cause);
// Writes `data` to `path` safely: a temporary file beside it, every write and the close
// checked, then renamed over the old file. On failure the old file is intact. A replaced
// file keeps its mode, its owner and (where permitted) its group; when its owner cannot
// be kept (the file belongs to another user) nothing is replaced and the result is false.
// A new file gets the mode 0666 less the umask, which is never changed to find it out.
// A symbolic link is written through: the file it names is replaced and the link kept.
// A target that exists and is not a regular file (a device, a pipe, a folder) is refused
// before anything is written. On failure `message`, when given, names the path and why.
bool WriteFileAtomic(const std::string& path, const std::string& data,
                     std::string* message = nullptr);

// Why a write of the file open at `fd` failed when its writer did not keep the error: a
// block written past the file's end fails as that write did ("No space left on device",
// "File too large"); "a write failed" when it does not.
std::string WriteFailureCause(int fd);

// A new file that takes the place of `path` only once it is whole, for writers that
// write as they go: Begin makes it, empty and exclusive, beside the file a write of
// `path` lands on (links followed, so that a link stays a link); the writer writes
// WorkPath() (or Descriptor()); Commit syncs it and renames it onto that file, keeping
// the replaced file's mode and owner as WriteFileAtomic does; Discard, or the
// destructor of one not committed, removes it, and the file that was there is untouched.
// A target that exists and is not a regular file (a device, a pipe, a folder) is refused
// by Begin, and so is a file of another user whose owner the new file cannot keep. The
// new file's name is of a bounded length of its own, whatever the length of `path`'s. On
// failure Message() names `path` and why.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  // With `lockTarget`, a file at the name is locked (an advisory lock that other
  // replacements with a lock wait for) until the new file took its place or was given
  // up: writers that change a file through a copy of it then never lose each other's
  // changes. A file that another such writer put in place while this one waited is the
  // one locked.
  bool Begin(const std::string& path, bool lockTarget = false);
  // Fills the new file with what the file it replaces holds now, for a writer that
  // changes a file rather than writing it anew. False with Message() when that file is
  // missing or cannot be read or copied.
  bool CopyTarget();
  // Puts the file it replaces itself at the new file's name (a second link to it, or a
  // copy where the file system has none), for a writer that reads the file there and
  // puts a new file of its own at that name. False with Message() as CopyTarget.
  bool LinkTarget();
  // Whether what stands at the new file's name is still the file it replaces (after
  // LinkTarget, when the writer put nothing there).
  bool WorkIsTarget() const;
  // The new file; the writer may write it by name, or put another file at that name.
  const std::string& WorkPath() const { return m_work; }
  int Descriptor() const { return m_fd; }
  // With `sync` off the new file is not synced here: for a file that a writer already
  // put at the new name whole and synced (a replacement of its own renamed there).
  bool Commit(bool sync = true);
  void Discard();
  // Records that a write of the new file failed: with the error number of the write,
  // or 0 when it is not known, in which case the cause is found on the file itself (a
  // block written past its end fails as the write did: no space left, file too large).
  // The message names the cause; the new file is removed.
  void Fail(int error);
  const std::string& Message() const { return m_message; }

 private:
  bool Refuse(const std::string& cause);
  void Unlock();
  std::string m_path, m_target, m_work, m_message;
  int m_fd = -1;
  int m_lock = -1;
  bool m_replacing = false;
  unsigned m_mode = 0, m_uid = 0, m_gid = 0;
};

}  // namespace platform
