/*
 * Steps one atomic counter, so concurrent callers get different values.
 */
#include "KxUniqueID.h"

#include <atomic>

namespace {
std::atomic<unsigned int> g_kxuid_counter{0};
}

unsigned int KxGenerateUniqueID()
{
  return g_kxuid_counter.fetch_add(1, std::memory_order_relaxed) + 1;
}
