/* A library with thread storage of its own, reached through the C library's lookup of a
   loaded library's thread storage: the leak check's test of the sanitizer defaults loads
   it (tests/platform/SanitizerDefaultsTest.cpp). */
#include <stddef.h>

enum { kPxTlsModuleBytes = 100 };
static __thread char px_tls_block[kPxTlsModuleBytes] = {1};

void* px_tls_module_block(void)
{
  return px_tls_block;
}

size_t px_tls_module_bytes(void)
{
  return sizeof px_tls_block;
}
