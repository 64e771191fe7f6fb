#pragma once
// A shared library the kit loads on its first use rather than at program start, by the
// file name of the installed library; a library that cannot be loaded says why.

#include <string>

class vsy_LazyLibrary {
 public:
  // what names the library in the failure text ("the <what> library cannot be loaded").
  vsy_LazyLibrary(const char* file, const char* what) : file_(file), what_(what) {}
  vsy_LazyLibrary(const vsy_LazyLibrary&) = delete;
  vsy_LazyLibrary& operator=(const vsy_LazyLibrary&) = delete;

  // Loads the library once (thread-safe); false, and why when asked, without it.
  bool Load(std::string* why);
  // The library's symbol, null when the library or the symbol is missing.
  void* Symbol(const char* name);
  // Why the library cannot be loaded, empty while it is loaded or not tried.
  const std::string& Failure() const { return failure_; }

 private:
  const char* file_;
  const char* what_;
  void* handle_ = nullptr;
  std::string failure_;
  bool tried_ = false;
};

// The function `name` of a library, looked up once; null when it or the library is
// missing. library is an expression giving the vsy_LazyLibrary (evaluated on the first
// lookup only).
#define VSY_LAZY_ENTRY(library, name)                                                       \
  ([] {                                                                                     \
    static const auto entry = reinterpret_cast<decltype(&::name)>((library).Symbol(#name)); \
    return entry;                                                                           \
  }())
