#include "vsy/vsy_Replace_p.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "vsy/vsy_Error.h"

namespace {

// The folder part of path ("." when it has none, "/" for a name at the root).
std::string ReplaceFolderOf(const std::string& path)
{
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a write of path lands on: symbolic links followed to the file they name (which
// need not exist yet, as an ordinary open for writing creates it). False with the cause
// when the links cannot be read or go round.
bool ReplaceFollowLinks(const std::string& path, std::string* target, std::string* cause)
{
  *target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (lstat(target->c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::vector<char> named(PATH_MAX + 1, '\0');
    const ssize_t n = readlink(target->c_str(), named.data(), named.size() - 1);
    if (n < 0) {
      *cause = std::string("its symbolic link cannot be read: ") + std::strerror(errno);
      return false;
    }
    const std::string link(named.data(), size_t(n));
    // A relative link names a file in the link's own folder.
    *target = !link.empty() && link[0] == '/' ? link : ReplaceFolderOf(*target) + "/" + link;
  }
  *cause = "its symbolic links go round in a loop";
  return false;
}

// What a file that is not a regular one is, for the refusal of a write onto it.
const char* ReplaceKindOf(mode_t mode)
{
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISDIR(mode)) return "a folder";
  return "not a regular file";
}

// A new, empty file of a name of its own in folder, made with the permissions given (the
// system applies the umask). The name is ".kit" and ten characters whatever the target's
// name, so that a target of the longest name a folder allows has one too. The
// descriptor, or -1 with errno.
int ReplaceCreateUnique(const std::string& folder, std::string* path, mode_t mode = 0666)
{
  static unsigned serial = 0;
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned long long bits =
        (static_cast<unsigned long long>(getpid()) << 40) ^
        static_cast<unsigned long long>(now.tv_nsec) ^
        (static_cast<unsigned long long>(now.tv_sec) << 20) ^
        (static_cast<unsigned long long>(__atomic_add_fetch(&serial, 1u, __ATOMIC_RELAXED)) << 32);
    bits *= 0x9E3779B97F4A7C15ull;
    std::string name = folder == "/" ? "/.kit" : folder + "/.kit";
    for (int k = 0; k < 10; ++k, bits /= 36) name += kDigits[bits % 36];
    const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      *path = name;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

namespace vsy_replace {

std::string WriteCause(int fd)
{
  // A block beyond the file's end takes a new block of the disk and lies past the size
  // limit if the write that failed did. What it adds goes again.
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) return "a write failed";
  const off_t block = st.st_blksize > 0 ? st.st_blksize : 4096;
  const std::vector<char> probe(size_t(block), '\0');
  const off_t at = (st.st_size + block - 1) / block * block;
  if (pwrite(fd, probe.data(), probe.size(), at) < 0) return std::strerror(errno);
  if (ftruncate(fd, st.st_size) != 0) return std::strerror(errno);
  return "a write failed";
}

FILE* File::Open(const char* path, const char* mode)
{
  Abandon();
  m_cause.clear();
  m_replacing = false;
  if (!path || !*path) {
    m_cause = "no file name";
    return nullptr;
  }
  // A write past the size limit ends the process by default; held back, the write fails
  // with "File too large", which is reported and undone. What it raised goes at the end.
  sigset_t size;
  sigemptyset(&size);
  sigaddset(&size, SIGXFSZ);
  m_masked = pthread_sigmask(SIG_BLOCK, &size, &m_oldmask) == 0;
  sigset_t pending;
  m_pending = sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) == 1;
  if (!ReplaceFollowLinks(path, &m_target, &m_cause)) {
    Release();
    return nullptr;
  }
  struct stat old {};
  const bool exists = stat(m_target.c_str(), &old) == 0;
  // A name the system refuses (too long, in no folder) is refused before anything is
  // written; a missing file is the new one.
  if (!exists && errno != ENOENT) {
    m_cause = std::strerror(errno);
    Release();
    return nullptr;
  }
  // A file written anew, updated or added to is never a device, a pipe or a folder at the
  // name: nothing is written into it, nor is it replaced by a file; it is refused before
  // it is opened (the open of a pipe would wait for a reader). Only a report (Append) goes
  // into a device or a pipe, as a stream (a listing to the terminal).
  const bool stream = exists && !S_ISREG(old.st_mode) && m_streams && !S_ISDIR(old.st_mode);
  if (exists && !S_ISREG(old.st_mode) && !stream) {
    m_cause = std::string("it is ") + ReplaceKindOf(old.st_mode) + ", not a regular file";
    Release();
    return nullptr;
  }
  if (mode[0] != 'w' || stream) {
    // A file added to is written where it stands.
    m_file = std::fopen(path, mode);
    if (!m_file) {
      m_cause = std::strerror(errno);
      Release();
    }
    return m_file;
  }
  if (exists) {
    // The new file becomes the old one's for its owner too; only root can give a file to
    // another user, so for anyone else such a file is refused before anything is written.
    if (old.st_uid != geteuid() && geteuid() != 0) {
      m_cause = "the file belongs to another user";
      Release();
      return nullptr;
    }
    // A file that may not be written is not replaced either, as an open for writing would
    // refuse it.
    if (faccessat(AT_FDCWD, m_target.c_str(), W_OK, AT_EACCESS) != 0) {
      m_cause = std::strerror(errno);
      Release();
      return nullptr;
    }
    m_replacing = true;
    m_mode = old.st_mode & 07777;
    m_uid = old.st_uid;
    m_gid = old.st_gid;
  }
  const int fd = ReplaceCreateUnique(ReplaceFolderOf(m_target), &m_work);
  if (fd < 0) {
    m_cause = std::strerror(errno);
    m_work.clear();
    Release();
    return nullptr;
  }
  m_file = fdopen(fd, mode);
  if (!m_file) {
    m_cause = std::strerror(errno);
    close(fd);
    unlink(m_work.c_str());
    m_work.clear();
    Release();
  }
  return m_file;
}

bool File::Commit()
{
  if (!m_file) {
    if (m_cause.empty()) m_cause = "the file is not open";
    return false;
  }
  const int fd = fileno(m_file);
  int failure = 0;
  std::string cause;
  if (std::fflush(m_file) != 0) failure = errno;
  if (std::ferror(m_file) != 0 && failure == 0) cause = WriteCause(fd);
  int reopened = -1;
  if (failure == 0 && cause.empty() && Beside()) {
    // A writer that wrote the new file by name may have put another file at the name (a
    // library that removes and makes its file anew): what is renamed is that one.
    int at = fd;
    struct stat mine {
    }, named{};
    if (fstat(fd, &mine) == 0 && stat(m_work.c_str(), &named) == 0 &&
        (mine.st_ino != named.st_ino || mine.st_dev != named.st_dev)) {
      reopened = open(m_work.c_str(), O_RDONLY | O_CLOEXEC);
      if (reopened < 0)
        failure = errno;
      else
        at = reopened;
    }
    if (failure == 0 && m_replacing) {
      // Owner and group first (the group where permitted), then the mode, which a change
      // of owner may have cut.
      if ((m_uid != geteuid() || m_gid != getegid()) && fchown(at, m_uid, m_gid) != 0 &&
          (m_uid != geteuid() || errno != EPERM))
        failure = errno;
      if (failure == 0 && fchmod(at, m_mode) != 0) failure = errno;
    }
    // The one sync of the file: renamed before its blocks are on the disk, a crash could
    // leave an empty file where the old one stood.
    if (failure == 0 && fsync(at) != 0) failure = errno;
  }
  if (reopened >= 0) close(reopened);
  if (std::fclose(m_file) != 0 && failure == 0 && cause.empty()) failure = errno;
  m_file = nullptr;
  if (failure == 0 && cause.empty() && Beside() &&
      std::rename(m_work.c_str(), m_target.c_str()) != 0)
    failure = errno;
  if (failure != 0) cause = std::strerror(failure);
  const bool ok = cause.empty();
  if (ok)
    m_work.clear();
  else
    m_cause = cause;
  Release();
  return ok;
}

void File::Abandon()
{
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
  Release();
}

void File::Release()
{
  if (!m_work.empty()) unlink(m_work.c_str());
  m_work.clear();
  if (!m_masked) return;
  m_masked = false;
  // A SIGXFSZ this write raised is taken back before the mask is, unless it was held back
  // already, was waiting before, or the process handles it itself: then it is delivered as
  // it would have been.
  const bool wasBlocked = sigismember(&m_oldmask, SIGXFSZ) == 1;
  struct sigaction action {};
  if (!wasBlocked && !m_pending && sigaction(SIGXFSZ, nullptr, &action) == 0 &&
      action.sa_handler == SIG_DFL && (action.sa_flags & SA_SIGINFO) == 0) {
    sigset_t size;
    sigemptyset(&size);
    sigaddset(&size, SIGXFSZ);
    const timespec none{0, 0};
    while (sigtimedwait(&size, nullptr, &none) == SIGXFSZ) {}
  }
  pthread_sigmask(SIG_SETMASK, &m_oldmask, nullptr);
}

FILE* Append::Open(const char* path)
{
  m_path = path ? path : "";
  m_cause.clear();
  struct stat st {};
  const bool existed = path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
  m_file.m_streams = true;
  FILE* f = m_file.Open(path, "a+");
  if (!f) m_cause = m_file.Cause();
  m_opened = f != nullptr;
  m_had = existed && f && fstat(fileno(f), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
  return f;
}

bool Append::Finish()
{
  if (m_cause.empty() && m_file.Commit()) return true;
  if (m_cause.empty()) m_cause = m_file.Cause();
  m_file.Abandon();
  // What could not be opened is left alone; what is no regular file is not cut.
  struct stat st {};
  if (!m_opened || stat(m_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  struct stat link {};
  const bool named = lstat(m_path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
  if (m_had < 0 && !named)
    unlink(m_path.c_str());
  else if (truncate(m_path.c_str(), static_cast<off_t>(m_had < 0 ? 0 : m_had)) != 0)
    m_cause += std::string(", and the file could not be cut back: ") + std::strerror(errno);
  return false;
}

int CreateScratch(const char* beside, std::string* path)
{
  path->clear();
  if (!beside || !*beside) {
    errno = ENOENT;
    return -1;
  }
  const int fd = ReplaceCreateUnique(ReplaceFolderOf(beside), path, 0600);
  if (fd < 0) path->clear();
  return fd;
}

bool StillAt(int fd, const char* path)
{
  struct stat held {
  }, named{};
  return fstat(fd, &held) == 0 && stat(path, &named) == 0 && held.st_ino == named.st_ino &&
         held.st_dev == named.st_dev;
}

int HoldFile(const char* path, int wait, std::string* cause)
{
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  long pause = 1000000;  // nanoseconds, doubled up to 20 ms
  for (;;) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      *cause = std::strerror(errno);
      return -1;
    }
    bool held = false;
    while (!held) {
      if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        held = true;
        break;
      }
      if (errno == EINTR) continue;
      // A file system without locks: the file is taken as it is, as before locks.
      if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) return fd;
      if (errno != EWOULDBLOCK) {
        *cause = std::strerror(errno);
        close(fd);
        return -1;
      }
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      if (now.tv_sec - start.tv_sec >= wait) {
        *cause = "another process is updating it (waited " + std::to_string(wait) + " s)";
        close(fd);
        return -1;
      }
      const timespec nap{0, pause};
      nanosleep(&nap, nullptr);
      pause = std::min(pause * 2, 20000000L);
    }
    // The holder before may have put a new file in the place of the one waited for: that
    // one is the file now.
    if (StillAt(fd, path)) return fd;
    close(fd);
  }
}

int CommitAndFree(File** file, char* cause, int size)
{
  if (size > 0) cause[0] = '\0';
  if (!*file) return SYS_ERROR_FILE;
  int code = 0;
  if (!(*file)->Commit()) {
    code = SYS_ERROR_FILE;
    if (size > 0) std::snprintf(cause, size_t(size), "%s", (*file)->Cause().c_str());
  }
  delete *file;
  *file = nullptr;
  return code;
}

}  // namespace vsy_replace
