#pragma once
// Kit-internal: the one way the kit's writers put a new file where another may stand. The
// new file is written under a short name of its own in the folder of the file it is to
// become and renamed over that file only once it is whole, written and on the disk: a
// write that fails or is given up leaves what stood there byte for byte, and nothing
// beside it. The replaced file's mode, owner and group are kept, a symbolic link stays a
// link (the file it names is replaced), and a target that is no regular file (a device, a
// pipe, a folder) is refused, naming what it is, and left as it is (but a report, Append,
// goes into a device or a pipe as a stream).
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/types.h>

namespace vsy_replace {

// Why a write of the file open at fd failed when its writer did not keep the error: a
// block written past the file's end fails as that write did ("No space left on device",
// "File too large"); "a write failed" when it does not.
std::string WriteCause(int fd);

class File {
 public:
  File() = default;
  // One never committed is given up.
  ~File() { Abandon(); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // The stream to write, opened with mode; NULL when it cannot be had, Cause() then saying
  // why ("No such file or directory", "File name too long", "the file belongs to another
  // user", ...). A mode of "w" ("w", "wb", "wb+") writes a new file beside the target; the
  // file of another user is then refused here, before anything is written, unless the
  // process may give the new file that user (root): its owner would otherwise change. Any
  // other mode ("a+", "rb+") opens the file itself, to be added to in place. A target that
  // is no regular file is refused in every mode, before it is opened ("it is a named pipe,
  // not a regular file"). Until Commit
  // or Abandon a write past the process's file-size limit fails as a write ("File too
  // large") rather than ending the process.
  FILE* Open(const char* path, const char* mode);
  // Flushes and closes the stream; a new file beside the target then takes the target's
  // mode, owner and group, is synced and renamed over it. False when any of it fails, the
  // new file removed and Cause() saying why (a write that failed is named by what the
  // disk says of another: "No space left on device", "File too large").
  bool Commit();
  // Closes the stream and removes the new file: the target stays as it was. Nothing is
  // synced.
  void Abandon();

  FILE* Stream() const { return m_file; }
  // The file is written under a name of its own, not in place.
  bool Beside() const { return !m_work.empty(); }
  // That name, for a writer that writes the new file by name (empty when it is written in
  // place). Commit takes whatever file then stands at the name.
  const std::string& WorkPath() const { return m_work; }
  const std::string& Cause() const { return m_cause; }

 private:
  friend class Append;
  void Release();
  FILE* m_file = nullptr;
  bool m_streams = false;  // a device or a pipe at the name takes the bytes as a stream
  std::string m_target, m_work, m_cause;
  bool m_replacing = false;
  mode_t m_mode = 0;
  uid_t m_uid = 0;
  gid_t m_gid = 0;
  bool m_masked = false;   // SIGXFSZ is held back for this thread until the file is done
  bool m_pending = false;  // a SIGXFSZ was waiting already when the mask was set
  sigset_t m_oldmask{};
};

// A report added to the end of a file (or written to one it makes): a failed write takes
// back what it added, and only that, the file cut to the size it had, or removed when the
// write made it (a link to it emptied rather than removed). A write past the size limit
// fails as a write, as with File.
class Append {
 public:
  // The stream, opened to add to path; NULL with Cause() when it cannot be.
  FILE* Open(const char* path);
  // Closes the stream: true when the whole report went into the file, else false with
  // Cause() saying why ("File too large", ...) and the file put back as it was.
  bool Finish();
  // Marks the report as failed with cause, for Finish to put the file back.
  void Fail(const std::string& cause) { m_cause = cause; }
  const std::string& Cause() const { return m_cause; }

 private:
  File m_file;
  std::string m_path, m_cause;
  long long m_had = -1;
  bool m_opened = false;
};

// A new, empty file (mode 0600) of a name of its own, of bounded length, in the folder of
// the file beside (which need not exist): for a writer's scratch data. The descriptor and
// the name, or -1 with errno.
int CreateScratch(const char* beside, std::string* path);

// The file standing at path opened for reading and held against every other holder of it
// (an exclusive lock on that file, which a second holder waits for, up to wait seconds):
// the descriptor, which holds the file until it is closed, or -1 with cause saying why
// ("No such file or directory", "another process is updating it"). A file put in the place
// of the one waited for is the one taken. Where the file system has no locks the file is
// opened and not held.
int HoldFile(const char* path, int wait, std::string* cause);

// True when the file at path is still the one fd holds open.
bool StillAt(int fd, const char* path);

// Commits the new file *file holds (a file of the writer's own, made with new) and frees
// it, *file then NULL: 0 when it took the target's place, else SYS_ERROR_FILE with cause (of
// size bytes) saying why; the same for no file at all.
int CommitAndFree(File** file, char* cause, int size);

}  // namespace vsy_replace
