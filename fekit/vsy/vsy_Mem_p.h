#pragma once
// Kit-internal: zero-filled blocks through the memory hooks.
#include <stddef.h>

namespace vsy_mem {

// bytes zero bytes (at least one byte allocated), released with vsy_Free;
// NULL on failure. With the standard hooks the C library's calloc gives
// them, which for large blocks takes pages the system has already cleared
// instead of writing every byte once more; installed hooks get a malloc and
// a fill.
void* Zeroed(size_t bytes);

}  // namespace vsy_mem
