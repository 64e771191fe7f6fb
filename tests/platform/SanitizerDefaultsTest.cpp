// The sanitizer defaults every program of the checked build carries
// (tests/common/SanitizerOptions.cpp), seen where they matter: in the leak check that runs
// when a process ends.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PX_DEFAULTS_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PX_DEFAULTS_SANITIZED 1
#endif

namespace {

#ifdef PX_DEFAULTS_SANITIZED
// Blocks kept to the end of the process, reachable, so the leak check has nothing to say of
// them.
std::vector<void*>* g_placingBlocks = nullptr;

// Loads the library with thread storage of its own and has its block allocated 16 bytes into
// a page, then ends the process through exit, so that the leak check runs. The block is the
// allocator's next one of its size: blocks of that size are taken until the one after them
// starts there. Ends with 3 when the block did not land there.
[[noreturn]] void EndWithThreadStorageSixteenBytesIntoAPage()
{
  const std::string path =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libpx_tls_module.so")
          .string();
  void* module = dlopen(path.c_str(), RTLD_NOW);
  if (!module) {
    std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
    _exit(3);
  }
  auto block = reinterpret_cast<void* (*)()>(dlsym(module, "px_tls_module_block"));
  auto bytes = reinterpret_cast<size_t (*)()>(dlsym(module, "px_tls_module_bytes"));
  if (!block || !bytes) _exit(3);
  g_placingBlocks = new std::vector<void*>;
  g_placingBlocks->reserve(20000);
  const size_t size = bytes();
  auto address = [](const void* p) { return reinterpret_cast<uintptr_t>(p); };
  void* previous = std::malloc(size);
  g_placingBlocks->push_back(previous);
  for (int i = 0; i < 20000; i++) {
    void* next = std::malloc(size);
    g_placingBlocks->push_back(next);
    const uintptr_t step = address(next) - address(previous);
    previous = next;
    if ((address(next) + step) % 4096 == 16) break;
  }
  // The first use of the library's thread storage in this thread allocates its block.
  if (address(block()) % 4096 != 16) {
    std::fprintf(stderr, "the thread storage block did not land 16 bytes into a page\n");
    _exit(3);
  }
  std::exit(0);
}
#endif

// A loaded library's thread storage that starts 16 bytes into a page: the leak check at exit
// runs and finds nothing, where the runtime's own bookkeeping of such storage had its tracer
// die on a near-null address and the process end on a sanitizer status.
TEST(SanitizerDefaults, TheLeakCheckSurvivesALoadedLibrarysThreadStorageAtAPageStart)
{
#ifndef PX_DEFAULTS_SANITIZED
  GTEST_SKIP() << "no leak check in this build";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(EndWithThreadStorageSixteenBytesIntoAPage(), testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
