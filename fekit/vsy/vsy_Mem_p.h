#pragma once
// Kit-internal: zero-filled blocks through the memory hooks, and the huge-page advice.
#include <stddef.h>

namespace vsy_mem {

// bytes zero bytes (at least one byte allocated), released with vsy_Free;
// NULL on failure. With the standard hooks the C library's calloc gives
// them, which for large blocks takes pages the system has already cleared
// instead of writing every byte once more; installed hooks get a malloc and
// a fill.
void* Zeroed(size_t bytes);

// Asks for the whole 2 MiB pages inside a large block not touched yet to be
// huge pages: a block written once, page by page, or a table probed at random,
// then costs a page fault (and a TLB entry) per 2 MiB instead of per 4 KiB.
// Where the advice is refused, or the system has none, the block stays as it is.
void AdviseHuge(void* block, size_t bytes);

}  // namespace vsy_mem
