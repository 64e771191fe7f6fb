#pragma once
// Kit-internal: the record of vsy_Concat, for readers that walk a million
// pieces back and would otherwise pay a call and its checks for each one
// through vsy_ConcatNextIter.
#include "vsy/vsy_Concat.h"

#include <cstdint>
#include <cstring>

namespace vsy_concat {

// The block header is a multiple of 8 bytes, so every block's data and every
// piece inside it stay 8-byte aligned.
struct Block {
  Block* next;
  int64_t size;
  int64_t used;
};
static_assert(sizeof(Block) % 8 == 0, "block data must stay aligned");

// A piece's header: its padded size with the header, then its byte count.
constexpr int kHeaderBytes = 8;

inline unsigned char* Data(Block* b)
{
  return reinterpret_cast<unsigned char*>(b + 1);
}

}  // namespace vsy_concat

struct vsy_Concat {
  int ierr;
  vsy_concat::Block* first;
  vsy_concat::Block* current;
  int blocks;
  int pieces;
  int64_t total;
  void* last;
  int maxbytes;
  int nextSize;
  int largest;
  int failed;
  int headers;
  vsy_concat::Block* iterBlock;
  int64_t iterOffset;
};

namespace vsy_concat {

// f(nbytes, ptr) for every piece in creation order, the pieces
// vsy_ConcatNextIter hands out; the list's own iteration is left where it
// was. False, with nothing visited, for a list kept without piece headers
// (whose pieces cannot be told apart).
template <class F>
bool EachPiece(vsy_Concat* cc, F f)
{
  if (!cc->headers) return false;
  for (Block* b = cc->first; b; b = b->next) {
    unsigned char* d = Data(b);
    for (int64_t off = 0; off < b->used;) {
      int header[2];
      std::memcpy(header, d + off, sizeof header);
      if (header[0] <= 0) break;
      f(header[1], static_cast<void*>(d + off + kHeaderBytes));
      off += header[0];
    }
  }
  return true;
}

// The last piece added and its byte count, for a writer that lengthens the record it
// wrote last instead of adding one; null when the list holds none or keeps no piece
// headers.
inline void* LastPiece(vsy_Concat* cc, int* nbytes)
{
  *nbytes = 0;
  if (!cc || !cc->headers || !cc->last || cc->pieces == 0) return nullptr;
  int header[2];
  std::memcpy(header, static_cast<unsigned char*>(cc->last) - kHeaderBytes, sizeof header);
  *nbytes = header[1];
  return cc->last;
}

}  // namespace vsy_concat
