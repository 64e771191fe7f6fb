#pragma once
// Named pipes for the tests of readers that must refuse them: an open for reading of a
// pipe waits until a writer comes, so a reader that opens one hangs. The watch runs the
// open on a thread of its own and, when it has not come back within the limit, opens the
// pipe for writing and closes it, which lets the reader see an empty file: a fault then
// fails the test instead of holding it for good.
#include <chrono>
#include <fcntl.h>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fifotest {

inline bool MakeFifo(const std::string& path)
{
  return mkfifo(path.c_str(), 0600) == 0;
}

// Runs `open` (any callable) and answers whether it came back within `limit`; `fifos`
// are the pipes released when it did not.
template <typename Open>
bool ReturnsWithin(std::chrono::milliseconds limit, const std::vector<std::string>& fifos,
                   Open&& open)
{
  std::future<void> done = std::async(std::launch::async, std::forward<Open>(open));
  if (done.wait_for(limit) == std::future_status::ready) {
    done.get();
    return true;
  }
  while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
    for (const std::string& fifo : fifos) {
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    }
  done.get();
  return false;
}

}  // namespace fifotest
