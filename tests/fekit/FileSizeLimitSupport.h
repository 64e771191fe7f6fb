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
