#include "vsy/vsy_LazyLibrary_p.h"

#include <dlfcn.h>

#include <mutex>

namespace {

// One lock for every library: loading happens once per library and is short.
std::mutex& LazyLoadLock()
{
  static std::mutex lock;
  return lock;
}

}  // namespace

bool vsy_LazyLibrary::Load(std::string* why)
{
  {
    const std::lock_guard<std::mutex> hold(LazyLoadLock());
    if (!tried_) {
      tried_ = true;
      // Local: the library's names stay out of the program's global lookup scope.
      handle_ = dlopen(file_, RTLD_NOW | RTLD_LOCAL);
      if (!handle_) {
        const char* reason = dlerror();
        failure_ =
            std::string("the ") + what_ + " library cannot be loaded: " + (reason ? reason : file_);
      }
    }
  }
  if (!handle_ && why) *why = failure_;
  return handle_ != nullptr;
}

void* vsy_LazyLibrary::Symbol(const char* name)
{
  return Load(nullptr) ? dlsym(handle_, name) : nullptr;
}
