// The CGNS file opened for reading, guarded against two faults of the installed CGNS
// library and the HDF5 library below it:
// - the CGNS library formats the path it was given into a fixed 200-byte message buffer
//   (a refused newer file, a missing one): a long path overran it and took the process
//   down. It is handed a name of a few characters instead, "/proc/self/fd/N" of a
//   descriptor held on the file, and the name in its texts is put back to the real path;
// - a damaged HDF5 file can make the HDF5 library free a wild pointer inside cg_open.
//   Each file is therefore opened once in a short-lived child process first; a child that
//   dies (or never answers) becomes a refusal of the file, and the caller's process only
//   opens files that the library opened and closed cleanly there.
#include <cgnslib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <type_traits>

#include "vdm/vdm_CGNSVLib_p.h"
#include "vsy/vsy_Error.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define VDM_CGNS_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VDM_CGNS_SANITIZED 1
#endif
#ifdef VDM_CGNS_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// What a child that opened the file sends back: 'O' opened and closed, 'E' and the CGNS
// library's text refused.
constexpr char kCgChildOpened = 'O';
constexpr char kCgChildRefused = 'E';
// A child that has not answered by then is taken to hang inside the library.
constexpr int kCgChildSeconds = 120;
// The status of a child that a sanitizer stopped (its report goes nowhere).
constexpr int kCgChildDied = 70;

std::string CgErrnoText(int error)
{
  char buf[256] = {0};
  // The GNU strerror_r returns its text, the XSI one fills the buffer.
  auto r = strerror_r(error, buf, sizeof buf);
  if constexpr (std::is_same_v<decltype(r), char*>)
    return r;
  else
    return buf;
}

// Puts the path back where the library's text names the short name.
std::string CgRenamed(std::string text, const std::string& shortName, const std::string& path)
{
  for (size_t at = text.find(shortName); at != std::string::npos;
       at = text.find(shortName, at + path.size())) {
    // "/proc/self/fd/1" must not match the start of "/proc/self/fd/12".
    const size_t end = at + shortName.size();
    if (end < text.size() && text[end] >= '0' && text[end] <= '9') {
      at = end - path.size();
      continue;
    }
    text.replace(at, shortName.size(), path);
  }
  return text;
}

#ifdef VDM_CGNS_SANITIZED
void CgChildDeath()
{
  _exit(kCgChildDied);
}
#endif

// The child's part: open and close the file, answer, and leave without running anything
// of the parent's (no exit handlers, no buffered output flushed twice).
[[noreturn]] void CgChild(int answer, const std::string& shortName)
{
  for (int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE}) signal(sig, SIG_DFL);
#ifdef VDM_CGNS_SANITIZED
  __sanitizer_set_death_callback(CgChildDeath);
#endif
  const int devnull = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (devnull >= 0) {
    dup2(devnull, STDOUT_FILENO);
    dup2(devnull, STDERR_FILENO);
  }
  int fn = 0;
  std::string reply(1, kCgChildOpened);
  if (cg_open(shortName.c_str(), CG_MODE_READ, &fn) != CG_OK) {
    reply.assign(1, kCgChildRefused);
    reply += cg_get_error();
  } else if (cg_close(fn) != CG_OK) {
    reply.assign(1, kCgChildRefused);
    reply += cg_get_error();
  }
  for (size_t sent = 0; sent < reply.size();) {
    const ssize_t n = write(answer, reply.data() + sent, reply.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent += size_t(n);
  }
  _exit(0);
}

enum class CgTrial { kOpened, kRefused, kFailed, kNotTried };

// Opens the file in a child: kOpened, kRefused with the library's text, kFailed when the
// child died or hung, kNotTried when no child could be made.
CgTrial CgTryInChild(const std::string& shortName, std::string* text)
{
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return CgTrial::kNotTried;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return CgTrial::kNotTried;
  }
  if (pid == 0) {
    close(fds[0]);
    CgChild(fds[1], shortName);
  }
  close(fds[1]);
  std::string reply;
  bool hung = false;
  for (;;) {
    pollfd pfd{fds[0], POLLIN, 0};
    const int ready = poll(&pfd, 1, kCgChildSeconds * 1000);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      hung = true;
      break;
    }
    char buf[512];
    const ssize_t n = ready > 0 ? read(fds[0], buf, sizeof buf) : -1;
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    reply.append(buf, size_t(n));
  }
  close(fds[0]);
  if (hung) kill(pid, SIGKILL);
  int status = 0;
  pid_t waited;
  do waited = waitpid(pid, &status, 0);
  while (waited < 0 && errno == EINTR);
  // Without its status (children reaped elsewhere) the answer alone decides.
  const bool clean = waited != pid || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
  if (hung || !clean || reply.empty()) return CgTrial::kFailed;
  if (reply[0] == kCgChildOpened) return CgTrial::kOpened;
  if (reply[0] != kCgChildRefused) return CgTrial::kFailed;
  *text = reply.substr(1);
  return CgTrial::kRefused;
}

}  // namespace

bool vdm_CGNSVLib_OpenRead(vdm_CGNSVLib* p, const char* fn)
{
  const std::string& path = p->path;
  auto fail = [&](const std::string& cause) {
    vdm_CGNSVLib_Fail(p, fn, SYS_ERROR_FILE, ("filename= " + path + "\n" + cause).c_str());
    return false;
  };
  // The library is loaded here, before the trial child is forked: loading it in a child
  // of a process with threads could wait forever on a lock another thread held.
  std::string missing;
  if (!vdm_CGNSVLib_LoadLibrary(&missing)) return fail("CGNS Error: " + missing);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail("CGNS Error: Error opening file: " + CgErrnoText(errno));
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return fail("CGNS Error: Error opening file: not a regular file");
  }
  p->fileSize = int64_t(st.st_size);
  const std::string shortName = "/proc/self/fd/" + std::to_string(fd);
  std::string text;
  const CgTrial trial = CgTryInChild(shortName, &text);
  if (trial == CgTrial::kFailed) {
    close(fd);
    return fail("The CGNS library failed on this file");
  }
  if (trial == CgTrial::kRefused) {
    close(fd);
    return fail("CGNS Error: " + CgRenamed(text, shortName, path));
  }
  // Opened cleanly in the child (or no child could be made): the same open here. The
  // library keeps descriptors of its own, so the one held for the name can go.
  const int r = cg_open(shortName.c_str(), CG_MODE_READ, &p->fileIndex);
  text = r == CG_OK ? "" : CgRenamed(cg_get_error(), shortName, path);
  close(fd);
  if (r != CG_OK) {
    p->fileIndex = 0;
    return fail("CGNS Error: " + text);
  }
  return true;
}
