#pragma once
// A disk that fills up part way through a write, for the tests of what a writer leaves
// behind: while one of these lives, no file of this process grows beyond `bytes` (writes
// past it fail with EFBIG, the signal that would end the process ignored). The limit and
// the signal's handling are put back when it goes. Only regular files are limited.
#include <sys/resource.h>

#include <csignal>

namespace kittest {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes)
  {
    m_saved = std::signal(SIGXFSZ, SIG_IGN);
    m_set = getrlimit(RLIMIT_FSIZE, &m_old) == 0;
    if (m_set) {
      rlimit limited = m_old;
      limited.rlim_cur =
          m_old.rlim_max == RLIM_INFINITY || bytes < m_old.rlim_max ? bytes : m_old.rlim_max;
      m_set = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
  }
  ~FileSizeLimit()
  {
    if (m_set) setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_saved);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  // False when the limit could not be set (the test then has no full disk to show).
  bool Active() const { return m_set; }

 private:
  rlimit m_old{};
  bool m_set = false;
  void (*m_saved)(int) = SIG_DFL;
};

}  // namespace kittest

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace kittest {

// A small file system of the test's own at folder (an existing, empty folder), mounted
// where the test may (as root) and unmounted when this goes; Fill takes the rest of its
// space with a file of the test's ("fill"), a block at a time.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& folder) : m_folder(folder)
  {
    m_mounted =
        mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0755") == 0;
  }
  ~SmallDisk()
  {
    if (m_mounted) umount2(m_folder.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool Mounted() const { return m_mounted; }
  void Fill() const
  {
    std::ofstream fill(m_folder + "/fill", std::ios::binary);
    const std::string block(4096, 'f');
    while (fill.write(block.data(), std::streamsize(block.size())) && fill.flush()) {}
  }
  void Unfill() const { std::remove((m_folder + "/fill").c_str()); }

 private:
  std::string m_folder;
  bool m_mounted = false;
};

// What a body run in a child process gave back: its text, and whether the child ended by
// itself (exit status 0) rather than being killed by a signal.
struct ChildRun {
  bool exited = false;
  int signal = 0;
  std::string text;
};

// Runs body in a child process under a file-size limit of bytes (0: none), the signal
// that the limit raises left at its default, so that a write past it ends the child
// unless the code under test keeps it from doing so. With exitNormally the child ends
// through exit, its libraries' own shutdown run (a crash there is a signal), not _exit.
inline ChildRun InChild(rlim_t bytes, const std::function<std::string()>& body,
                        bool exitNormally = false)
{
  ChildRun run;
  int pipefd[2];
  if (pipe(pipefd) != 0) return run;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(pipefd[0]);
    std::signal(SIGXFSZ, SIG_DFL);
    if (bytes > 0) {
      rlimit limit{};
      getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = bytes;
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
    }
    const std::string text = body();
    const ssize_t wrote = write(pipefd[1], text.data(), text.size());
    close(pipefd[1]);
    if (exitNormally) std::exit(wrote == ssize_t(text.size()) ? 0 : 2);
    _exit(wrote == ssize_t(text.size()) ? 0 : 2);
  }
  close(pipefd[1]);
  char buf[4096];
  for (ssize_t n; (n = read(pipefd[0], buf, sizeof buf)) > 0;) run.text.append(buf, size_t(n));
  close(pipefd[0]);
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child) {
    run.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  return run;
}

}  // namespace kittest
