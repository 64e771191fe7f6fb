#include "platform/FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/SystemInfo.h"

namespace fs = std::filesystem;

namespace platform {

std::string CurrentDir() {
  std::error_code ec;
  auto p = fs::current_path(ec);
  return ec ? std::string() : p.string();
}

bool SetCurrentDir(const std::string& dir) { return !dir.empty() && chdir(dir.c_str()) == 0; }

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  auto p = fs::absolute(fs::path(path), ec);
  if (ec) return path;
  std::string s = p.lexically_normal().string();
  // "a/b/" normalises to "a/b/"; keep the root "/" but drop other trailing separators.
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string TempDir() {
  std::string t = GetEnv("TMPDIR");
  if (t.empty()) t = "/tmp";
  if (t.back() != '/') t += '/';
  return t;
}

std::string ExecutablePath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  return std::string(buf, static_cast<size_t>(n));
}

std::string MakeTempFile(const std::string& dir, const std::string& prefix) {
  std::string d = dir.empty() ? TempDir() : dir;
  if (d.back() != '/') d += '/';
  std::string templ = d + prefix + "XXXXXX";
  int fd = mkstemp(&templ[0]);
  if (fd < 0) return std::string();
  close(fd);
  return templ;
}

namespace {
char Fold(char c, bool ci) { return (ci && c >= 'A' && c <= 'Z') ? char(c + 32) : c; }
}  // namespace

bool WildcardMatch(const std::string& pattern, const std::string& name, bool caseInsensitive) {
  // Iterative match with back-tracking to the last '*': linear in practice, no recursion.
  size_t p = 0, n = 0, star = std::string::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Fold(pattern[p], caseInsensitive) == Fold(name[n], caseInsensitive))) {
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

bool ListDirectory(const std::string& dir, const std::string& pattern, std::vector<DirEntry>& out) {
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

bool GetFileStatus(const std::string& path, FileStatus& out) {
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0) return false;
  out.isDir = S_ISDIR(st.st_mode);
  out.size = static_cast<uint64_t>(st.st_size);
  out.mtime = static_cast<int64_t>(st.st_mtime);
  return true;
}

bool CheckAccess(const std::string& path, int mode) {
  int m = F_OK;
  if (mode & 2) m |= W_OK;
  if (mode & 4) m |= R_OK;
  return !path.empty() && access(path.c_str(), m) == 0;
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool MakeDirectory(const std::string& path) {
  return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

bool RenameFile(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool WriteFileAtomic(const std::string& path, const std::string& data) {
  if (path.empty()) return false;
  std::string dir = ".";
  auto slash = path.rfind('/');
  if (slash != std::string::npos) dir = slash == 0 ? "/" : path.substr(0, slash);
  std::string tmp = MakeTempFile(dir, ".pyx");
  if (tmp.empty()) return false;
  FILE* f = std::fopen(tmp.c_str(), "wb");
  bool ok = f != nullptr;
  if (ok && !data.empty()) ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  if (f) {
    ok = (std::fflush(f) == 0) && ok;
    ok = (fsync(fileno(f)) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
  }
  // Keep the permissions of the file being replaced; a new file gets the usual 0666 & ~umask.
  struct stat st {};
  if (ok) {
    if (stat(path.c_str(), &st) == 0) {
      chmod(tmp.c_str(), st.st_mode & 07777);
    } else {
      mode_t um = umask(0);
      umask(um);
      chmod(tmp.c_str(), 0666 & ~um);
    }
  }
  if (ok) ok = RenameFile(tmp, path);
  if (!ok) unlink(tmp.c_str());
  return ok;
}

}  // namespace platform
