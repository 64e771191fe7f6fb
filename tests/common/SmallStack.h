#pragma once
// Work on a thread with a small stack, for the cases that show that a long chain or a deep
// tree is walked without recursion: a few kilobytes a thousand links, where the main
// thread's megabytes would hold a recursive walk of the same chain.
#include <gtest/gtest.h>
#include <link.h>
#include <pthread.h>

#include <functional>

namespace stacktest {

constexpr size_t kSmallStack = 128 * 1024;

// The thread-local storage of the program and the libraries it has loaded. The C library
// places a thread's static thread-local storage, and its own record of the thread, at the
// top of the thread's stack: the kit's thread-local read buffers alone take close to a
// megabyte, and a 128 KB stack could not even start a thread of the kit's tests.
inline size_t ThreadLocalBytes()
{
  size_t total = 0;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* sum) -> int {
        for (int i = 0; i < info->dlpi_phnum; ++i)
          if (info->dlpi_phdr[i].p_type == PT_TLS)
            *static_cast<size_t*>(sum) += info->dlpi_phdr[i].p_memsz + info->dlpi_phdr[i].p_align;
        return 0;
      },
      &total);
  return total;
}

// Runs `work` on a thread with `bytes` of stack for its own frames (beside the thread-local
// storage and the C library's record of the thread) and waits for it.
inline void OnSmallStack(const std::function<void()>& work, size_t bytes = kSmallStack)
{
  // The C library's record of the thread, its spare static storage and the guard page.
  const size_t kThreadRecord = 12 * 1024;
  pthread_attr_t attr;
  ASSERT_EQ(0, pthread_attr_init(&attr));
  ASSERT_EQ(0, pthread_attr_setstacksize(&attr, bytes + ThreadLocalBytes() + kThreadRecord));
  pthread_t thread;
  auto body = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(0, pthread_create(&thread, &attr, body, const_cast<std::function<void()>*>(&work)));
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

}  // namespace stacktest
