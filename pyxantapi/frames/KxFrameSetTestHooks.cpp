#include "KxFrameSetTestHooks.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

std::atomic<int> g_kxfth_countdown{0};
// The site a countdown is bound to; empty for every site. Written only while armed off.
char g_kxfth_site[128];
std::mutex g_kxfth_siteLock;

}  // namespace

int KxSetFramesAllocationFailure(const char* site, int n)
{
  std::lock_guard<std::mutex> lock(g_kxfth_siteLock);
  int previous = g_kxfth_countdown.exchange(0);
  g_kxfth_site[0] = 0;
  if (site) {
    std::strncpy(g_kxfth_site, site, sizeof(g_kxfth_site) - 1);
    g_kxfth_site[sizeof(g_kxfth_site) - 1] = 0;
  }
  g_kxfth_countdown.store(n > 0 ? n : 0);
  return previous;
}

bool KxFramesAllocationFailsNow(const char* site)
{
  if (g_kxfth_countdown.load(std::memory_order_relaxed) <= 0) return false;
  {
    std::lock_guard<std::mutex> lock(g_kxfth_siteLock);
    if (g_kxfth_site[0] && (!site || std::strcmp(site, g_kxfth_site) != 0)) return false;
  }
  // Only the caller that takes the count from 1 to 0 fails.
  int n = g_kxfth_countdown.load();
  while (n > 0 && !g_kxfth_countdown.compare_exchange_weak(n, n - 1)) {}
  return n == 1;
}
