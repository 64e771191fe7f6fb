#include "platform/FileSystem.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <random>
#include <filesystem>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/SystemInfo.h"

namespace fs = std::filesystem;

namespace platform {

std::string CurrentDir()
{
  std::error_code ec;
  auto p = fs::current_path(ec);
  return ec ? std::string() : p.string();
}

bool SetCurrentDir(const std::string& dir)
{
  return !dir.empty() && chdir(dir.c_str()) == 0;
}

std::string AbsolutePath(const std::string& path)
{
  std::error_code ec;
  auto p = fs::absolute(fs::path(path), ec);
  if (ec) return path;
  std::string s = p.lexically_normal().string();
  // "a/b/" normalises to "a/b/"; keep the root "/" but drop other trailing separators.
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string TempDir()
{
  std::string t = GetEnv("TMPDIR");
  if (t.empty()) t = "/tmp";
  if (t.back() != '/') t += '/';
  return t;
}

std::string ExecutablePath()
{
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  return std::string(buf, static_cast<size_t>(n));
}

std::string MakeTempFile(const std::string& dir, const std::string& prefix)
{
  std::string d = dir.empty() ? TempDir() : dir;
  if (d.back() != '/') d += '/';
  std::string templ = d + prefix + "XXXXXX";
  int fd = mkstemp(&templ[0]);
  if (fd < 0) return std::string();
  close(fd);
  return templ;
}

std::string MakeTempFile(const std::string& dir, const std::string& prefix,
                         const std::string& suffix)
{
  std::string d = dir.empty() ? TempDir() : dir;
  if (d.back() != '/') d += '/';
  std::string templ = d + prefix + "XXXXXX" + suffix;
  // mkstemps opens with O_CREAT | O_EXCL and mode 0600.
  int fd = mkstemps(&templ[0], int(suffix.size()));
  if (fd < 0) return std::string();
  close(fd);
  return templ;
}

namespace {
// Removes the folder and what lies in it at the end of the program.
struct PrivateTempFolder {
  std::string path;
  int error = 0;  // why it could not be made
  PrivateTempFolder()
  {
    std::string templ = TempDir() + "pyxquarn-XXXXXX";
    if (mkdtemp(&templ[0]))
      path = templ + "/";
    else
      error = errno;
  }
  ~PrivateTempFolder()
  {
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

const PrivateTempFolder& ThePrivateTempFolder()
{
  static PrivateTempFolder folder;
  return folder;
}
}  // namespace

std::string PrivateTempDir()
{
  return ThePrivateTempFolder().path;
}

std::string MakePrivateTempFile(const std::string& prefix, const std::string& suffix,
                                std::string* why)
{
  const PrivateTempFolder& folder = ThePrivateTempFolder();
  // Without the private folder, the folder it was to be made in is the one that refused.
  std::string where = folder.path.empty() ? TempDir() : folder.path;
  std::string made;
  int error = folder.error;
  if (!folder.path.empty()) {
    made = MakeTempFile(folder.path, prefix, suffix);
    error = errno;
  }
  if (made.empty() && why) {
    while (where.size() > 1 && where.back() == '/') where.pop_back();
    *why = "no temporary file can be made in " + where + ": " +
           std::strerror(error != 0 ? error : EIO);
  }
  return made;
}

namespace {
char Fold(char c, bool ci)
{
  return (ci && c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}
}  // namespace

bool WildcardMatch(const std::string& pattern, const std::string& name, bool caseInsensitive)
{
  // Iterative match with back-tracking to the last '*': linear in practice, no recursion.
  size_t p = 0, n = 0, star = std::string::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Fold(pattern[p], caseInsensitive) ==
                                                        Fold(name[n], caseInsensitive))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool ListDirectory(const std::string& dir, const std::string& pattern, std::vector<DirEntry>& out)
{
  out.clear();
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  std::string base = dir.empty() ? std::string(".") : dir;
  if (base.back() != '/') base += '/';
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (!WildcardMatch(pattern.empty() ? "*" : pattern, name)) continue;
    DirEntry entry;
    entry.name = name;
    struct stat st {};
    if (stat((base + name).c_str(), &st) == 0) {
      entry.isDir = S_ISDIR(st.st_mode);
      entry.size = static_cast<uint64_t>(st.st_size);
      entry.mtime = static_cast<int64_t>(st.st_mtime);
    }
    out.push_back(entry);
  }
  closedir(d);
  return true;
}

bool GetFileStatus(const std::string& path, FileStatus& out)
{
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0) return false;
  out.isDir = S_ISDIR(st.st_mode);
  out.size = static_cast<uint64_t>(st.st_size);
  out.mtime = static_cast<int64_t>(st.st_mtime);
  out.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  out.ctimeNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  out.serial = static_cast<uint64_t>(st.st_ino);
  return true;
}

bool GetStreamStatus(FILE* stream, FileStatus& out)
{
  struct stat st {};
  int fd = stream ? fileno(stream) : -1;
  if (fd < 0 || fstat(fd, &st) != 0) return false;
  out.isDir = S_ISDIR(st.st_mode);
  out.size = static_cast<uint64_t>(st.st_size);
  out.mtime = static_cast<int64_t>(st.st_mtime);
  return true;
}

int GetPathKind(const std::string& path)
{
  struct stat st {};
  if (path.empty() || lstat(path.c_str(), &st) != 0) return 0;
  if (S_ISREG(st.st_mode)) return 1;
  if (S_ISDIR(st.st_mode)) return 2;
  if (S_ISLNK(st.st_mode)) return 3;
  return 4;
}

const char* SpecialFileKind(const std::string& path)
{
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0) return nullptr;
  if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return nullptr;
  if (S_ISFIFO(st.st_mode)) return "a named pipe";
  if (S_ISCHR(st.st_mode)) return "a character device";
  if (S_ISBLK(st.st_mode)) return "a block device";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  return "not a regular file";
}

bool IsLineStream(const std::string& path)
{
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0) return false;
  if (S_ISFIFO(st.st_mode)) return true;
  if (!S_ISCHR(st.st_mode)) return false;
  // Terminals by their device numbers: the consoles and serial lines (4), the controlling
  // terminal and the console (5) and the pseudo-terminals (136 to 143). The node is not
  // opened to ask it: an open of some devices acts on them.
  const unsigned int kind = major(st.st_rdev);
  return kind == 4 || kind == 5 || (kind >= 136 && kind <= 143);
}

std::string ResolvePath(const std::string& path)
{
  if (path.empty()) return std::string();
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return std::string();
  std::string s(resolved);
  std::free(resolved);
  return s;
}

FILE* OpenFile(const std::string& path, const char* mode)
{
  if (path.empty() || !mode) return nullptr;
  return std::fopen(path.c_str(), mode);
}

bool ReadWholeFile(const std::string& path, std::string& data)
{
  data.clear();
  FILE* f = OpenFile(path, "rb");
  if (!f) return false;
  // One read into a buffer of the file's size: appending pieces to a growing string
  // copies the content again at every growth. What a file holds beyond its reported
  // size (one that grew since, or a pipe or kernel file that reports none) is read after.
  FileStatus st;
  size_t expected = 0;
  if (GetStreamStatus(f, st) && !st.isDir && st.size <= uint64_t(data.max_size()))
    expected = static_cast<size_t>(st.size);
  size_t got = 0;
  if (expected > 0) {
    data.resize(expected);
    got = std::fread(&data[0], 1, expected, f);
    data.resize(got);
  }
  if (got == expected && !std::ferror(f)) {
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  }
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) data.clear();
  return ok;
}

long long ReadStreamAt(FILE* stream, void* buffer, size_t size, int64_t offset)
{
  int fd = stream ? fileno(stream) : -1;
  if (fd < 0) return -1;
  ssize_t got = pread(fd, buffer, size, static_cast<off_t>(offset));
  return got < 0 ? -1 : static_cast<long long>(got);
}

bool TellStream(FILE* stream, int64_t& position)
{
  off_t pos = stream ? ftello(stream) : -1;
  if (pos < 0) return false;
  position = static_cast<int64_t>(pos);
  return true;
}

bool SeekStream(FILE* stream, int64_t offset, int whence)
{
  return stream && fseeko(stream, static_cast<off_t>(offset), whence) == 0;
}

bool CheckAccess(const std::string& path, int mode)
{
  int m = F_OK;
  if (mode & 2) m |= W_OK;
  if (mode & 4) m |= R_OK;
  return !path.empty() && access(path.c_str(), m) == 0;
}

std::string WriteAccessDenial(const std::string& path)
{
  // As a write would be judged: by the user the program runs as.
  if (path.empty() || faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT)
    return std::string();
  return std::strerror(errno);
}

bool RemoveFile(const std::string& path)
{
  return unlink(path.c_str()) == 0;
}

bool RemoveWrittenFile(const std::string& path)
{
  struct stat st {};
  if (path.empty() || lstat(path.c_str(), &st) != 0) return true;
  if (!S_ISREG(st.st_mode)) return true;
  return unlink(path.c_str()) == 0;
}

bool MakeDirectory(const std::string& path)
{
  return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

bool RenameFile(const std::string& from, const std::string& to)
{
  return std::rename(from.c_str(), to.c_str()) == 0;
}

namespace {

// Creates a new file in `dir` named prefix + a unique suffix with the permissions `mode`
// less the umask (the kernel applies it, so the umask is never read or changed here).
// The descriptor, or -1.
int CreateUniqueFile(const std::string& dir, const std::string& prefix, mode_t mode,
                     std::string& path)
{
  static std::atomic<unsigned> serial{0};
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::random_device device;
  std::string base = dir;
  if (base.empty() || base.back() != '/') base += '/';
  base += prefix;
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned long long bits = (static_cast<unsigned long long>(device()) << 32) ^ device() ^
                              (static_cast<unsigned long long>(getpid()) << 20) ^ serial++;
    std::string name = base;
    for (int k = 0; k < 10; ++k, bits /= 36) name += kDigits[bits % 36];
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      path = name;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

bool WriteAll(int fd, const char* data, size_t size)
{
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

namespace {

// The folder part of `path` ("." when it has none, "/" for a name at the root).
std::string FolderOf(const std::string& path)
{
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The name a write of `path` lands on: symbolic links followed to the file they name
// (which need not exist yet, as an ordinary open for writing creates it). False with the
// cause when the links go round or cannot be read.
bool FollowLinks(const std::string& path, std::string& target, std::string& cause)
{
  target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string named(static_cast<size_t>(PATH_MAX), '\0');
    const ssize_t n = readlink(target.c_str(), &named[0], named.size());
    if (n < 0 || static_cast<size_t>(n) >= named.size()) {
      cause = "its symbolic link cannot be read";
      return false;
    }
    named.resize(static_cast<size_t>(n));
    // A relative link names a file in the link's own folder.
    target = !named.empty() && named[0] == '/' ? named : FolderOf(target) + "/" + named;
  }
  cause = "its symbolic links go round in a loop";
  return false;
}

}  // namespace

bool WriteTarget(const std::string& path, std::string& target, std::string& cause)
{
  return FollowLinks(path, target, cause);
}

bool WriteFileAtomic(const std::string& path, const std::string& data, std::string* message)
{
  ReplacementFile file;
  bool ok = file.Begin(path);
  if (ok && !WriteAll(file.Descriptor(), data.data(), data.size())) {
    file.Fail(errno);
    ok = false;
  }
  ok = ok && file.Commit();
  if (!ok && message) *message = file.Message();
  return ok;
}

ReplacementFile::~ReplacementFile()
{
  Discard();
}

bool ReplacementFile::Refuse(const std::string& cause)
{
  Discard();
  m_message = "Cannot write " + m_path + ": " + cause;
  return false;
}

bool ReplacementFile::Begin(const std::string& path, bool lockTarget)
{
  Discard();
  m_path = path;
  m_message.clear();
  if (path.empty()) return Refuse("no file name");
  // The replacement is renamed over the file itself: a link stays a link, and what is
  // not a regular file (a device, a pipe, a folder) is never replaced by one. This is
  // decided before anything is created or renamed.
  std::string cause;
  if (!WriteTarget(path, m_target, cause)) return Refuse(cause);
  struct stat old {};
  m_replacing = stat(m_target.c_str(), &old) == 0;
  if (m_replacing && !S_ISREG(old.st_mode)) {
    const char* kind = S_ISDIR(old.st_mode) ? "a folder" : SpecialFileKind(m_target);
    return Refuse(std::string("it is ") + (kind ? kind : "not a regular file") +
                  ", which a file write does not replace");
  }
  // The lock belongs to the file: one put in place by another writer while this one
  // waited is a new file, locked again in its turn.
  for (int attempt = 0; lockTarget && m_replacing; ++attempt) {
    if (attempt == 10000) return Refuse("it keeps being replaced while this write waits for it");
    const int fd = open(m_target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Refuse(std::strerror(errno));
    int locked;
    while ((locked = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {}
    struct stat held {};
    const bool same = locked == 0 && fstat(fd, &held) == 0 && stat(m_target.c_str(), &old) == 0 &&
                      held.st_dev == old.st_dev && held.st_ino == old.st_ino;
    if (locked != 0) {
      const int error = errno;
      close(fd);
      return Refuse(std::strerror(error));
    }
    if (same) {
      m_lock = fd;
      break;
    }
    close(fd);
    m_replacing = stat(m_target.c_str(), &old) == 0;
    if (m_replacing && !S_ISREG(old.st_mode)) return Refuse("it was replaced by what is no file");
  }
  // A file its user may not write (one made read-only) is refused as an open of it for
  // writing would be, although its folder would take a new file in its place.
  if (m_replacing && faccessat(AT_FDCWD, m_target.c_str(), W_OK, AT_EACCESS) != 0)
    return Refuse(std::strerror(errno));
  m_mode = old.st_mode & 07777;
  m_uid = old.st_uid;
  m_gid = old.st_gid;
  m_fd = CreateUniqueFile(FolderOf(m_target), ".pyx", 0666, m_work);
  if (m_fd < 0) {
    m_work.clear();
    return Refuse(std::strerror(errno));
  }
  // The new file takes the old one's owner and group now, before anything is written: a
  // file of another user that this user cannot give away is refused at once (as root
  // every file keeps its owner). A group this user may not give is the user's own.
  if (m_replacing && (m_uid != geteuid() || m_gid != getegid()) &&
      fchown(m_fd, m_uid, m_gid) != 0 && m_uid != geteuid()) {
    const int error = errno;
    return Refuse(
        "it belongs to another user, and a new file in its place cannot keep its "
        "owner (" +
        std::string(std::strerror(error)) + ")");
  }
  return true;
}

bool ReplacementFile::LinkTarget()
{
  if (m_fd < 0) return false;
  if (!m_replacing) return Refuse("there is no file to change");
  // A second name of the file itself, renamed onto the new file's name: the writer reads
  // the file there and puts its own at that name. Where the file system has no links, a
  // copy.
  const std::string second = m_work + "~";
  if (link(m_target.c_str(), second.c_str()) == 0) {
    if (RenameFile(second, m_work)) return true;
    unlink(second.c_str());
  }
  return CopyTarget();
}

bool ReplacementFile::WorkIsTarget() const
{
  struct stat work {
  }, target{};
  return !m_work.empty() && stat(m_work.c_str(), &work) == 0 &&
         stat(m_target.c_str(), &target) == 0 && work.st_dev == target.st_dev &&
         work.st_ino == target.st_ino;
}

bool ReplacementFile::CopyTarget()
{
  if (m_fd < 0) return false;
  const int in = open(m_target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return Refuse(std::string("it cannot be read: ") + std::strerror(errno));
  std::vector<char> buffer(size_t(1) << 16);
  bool ok = true;
  int failure = 0;
  for (;;) {
    const ssize_t n = read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(in);
      return Refuse(std::string("it cannot be read: ") + std::strerror(errno));
    }
    if (n == 0) break;
    if (!WriteAll(m_fd, buffer.data(), static_cast<size_t>(n))) {
      ok = false;
      failure = errno;
      break;
    }
  }
  close(in);
  if (!ok) Fail(failure);
  return ok;
}

std::string WriteFailureCause(int fd)
{
  // A block beyond the end takes a new block of the disk and lies past the size limit if
  // the write that failed did. What it adds goes again.
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) return "a write failed";
  const off_t block = st.st_blksize > 0 ? st.st_blksize : 4096;
  const std::string probe(static_cast<size_t>(block), '\0');
  // A write that reaches the limit part way takes what fits and returns short: the rest
  // is written again, which fails as the writer's write did.
  off_t at = (st.st_size + block - 1) / block * block;
  std::string cause = "a write failed";
  for (size_t left = probe.size(); left > 0;) {
    const ssize_t n = pwrite(fd, probe.data(), left, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) cause = std::strerror(errno);
      break;
    }
    left -= size_t(n);
    at += n;
  }
  if (ftruncate(fd, st.st_size) != 0) return "a write failed";
  return cause;
}

void ReplacementFile::Fail(int error)
{
  Refuse(error ? std::strerror(error) : WriteFailureCause(m_fd));
}

bool ReplacementFile::Commit(bool sync)
{
  if (m_fd < 0) {
    if (m_message.empty()) m_message = "Cannot write " + m_path + ": nothing was written";
    return false;
  }
  int failure = 0;
  // The writer may have put a file of its own at the new name: what stands there now
  // is what takes the place of the old file.
  int fd = open(m_work.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) failure = errno;
  struct stat st {};
  if (!failure && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) failure = EINVAL;
  if (!failure && m_replacing) {
    // The replacement takes the place of the old file for its owner too: keep owner and
    // group (the group where permitted), then the mode, which a change of owner may
    // have cut. What is already the old file's is left alone, so that a file a writer
    // synced whole before stays so.
    if (st.st_uid != m_uid || st.st_gid != m_gid) {
      if (fchown(fd, m_uid, m_gid) != 0 && (m_uid != geteuid() || errno != EPERM)) failure = errno;
      if (!failure && fstat(fd, &st) != 0) failure = errno;
    }
    if (!failure && (st.st_mode & 07777) != m_mode && fchmod(fd, m_mode) != 0) failure = errno;
  }
  if (!failure && sync && fsync(fd) != 0) failure = errno;
  if (fd >= 0) close(fd);
  if (close(m_fd) != 0 && !failure) failure = errno;
  m_fd = -1;
  if (!failure && !RenameFile(m_work, m_target)) failure = errno;
  if (failure) return Refuse(std::strerror(failure));
  m_work.clear();
  Unlock();
  return true;
}

void ReplacementFile::Discard()
{
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
  if (!m_work.empty()) unlink(m_work.c_str());
  m_work.clear();
  Unlock();
}

void ReplacementFile::Unlock()
{
  // Closing the descriptor lets the lock go.
  if (m_lock >= 0) close(m_lock);
  m_lock = -1;
}

}  // namespace platform
