#include "vsy/vsy_Concat.h"
#include "vsy/vsy_Concat_p.h"

#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

using vsy_concat::Block;
using vsy_concat::Data;
using vsy_concat::kHeaderBytes;

void FreeBlocks(vsy_Concat* cc)
{
  for (Block* b = cc->first; b;) {
    Block* next = b->next;
    vsy_Free(b);
    b = next;
  }
  cc->first = cc->current = nullptr;
  cc->blocks = 0;
  cc->pieces = 0;
  cc->total = 0;
  cc->last = nullptr;
  cc->iterBlock = nullptr;
  cc->iterOffset = -1;
  cc->nextSize = cc->maxbytes;
  cc->failed = 0;
}

// Hands out a piece; NULL when refused or when memory runs out.
void* Carve(vsy_Concat* cc, int nbytes, const char* name)
{
  if (cc->failed) return nullptr;
  // A piece's header records its padded size as an int, so the largest pieces
  // are refused rather than recorded wrongly.
  if (nbytes <= 0 || nbytes > INT_MAX - 16) {
    vsy_record::reportInt(cc, name, SYS_ERROR_VALUE, "nbytes= %d", nbytes);
    return nullptr;
  }
  const int64_t p = (cc->headers ? kHeaderBytes : 0) + 8 * ((int64_t(nbytes) + 7) / 8);
  if (!cc->current || cc->current->size - cc->current->used < p) {
    const int64_t size = cc->nextSize > p ? cc->nextSize : p;
    auto* b = static_cast<Block*>(vsy_Malloc(sizeof(Block) + size_t(size)));
    if (!b) {
      cc->failed = 1;
      vsy_record::report(cc, name, SYS_ERROR_MEMORY, "");
      return nullptr;
    }
    b->next = nullptr;
    b->size = size;
    b->used = 0;
    if (cc->current)
      cc->current->next = b;
    else
      cc->first = b;
    cc->current = b;
    ++cc->blocks;
    cc->total += size;
    const int64_t doubled = 2 * int64_t(cc->nextSize);
    cc->nextSize = int(doubled < cc->largest ? doubled : cc->largest);
  }
  unsigned char* at = Data(cc->current) + cc->current->used;
  if (cc->headers) {
    const int header[2] = {int(p), nbytes};
    std::memcpy(at, header, sizeof header);
    at += kHeaderBytes;
  }
  cc->current->used += p;
  ++cc->pieces;
  cc->last = at;
  return at;
}

}  // namespace

extern "C" {

vsy_Concat* vsy_ConcatBegin(void)
{
  auto* cc = static_cast<vsy_Concat*>(vsy_Malloc(sizeof(vsy_Concat)));
  vsy_ConcatConstruct(cc);
  return cc;
}

void vsy_ConcatConstruct(vsy_Concat* cc)
{
  if (!cc) {
    vsy_ErrorReport("ConCat", SYS_ERROR_MEMORY, "Creation Failure");
    return;
  }
  cc->ierr = 0;
  cc->first = cc->current = nullptr;
  cc->maxbytes = 4096;
  cc->largest = 65536;
  cc->headers = 1;
  FreeBlocks(cc);
}

void vsy_ConcatEnd(vsy_Concat* cc)
{
  if (!cc) return;
  vsy_ConcatDestruct(cc);
  vsy_Free(cc);
}

void vsy_ConcatDestruct(vsy_Concat* cc)
{
  if (cc) FreeBlocks(cc);
}

int vsy_ConcatError(vsy_Concat* cc)
{
  return vsy_record::takeError(cc);
}

void vsy_ConcatDef(vsy_Concat* cc, int maxbytes)
{
  if (maxbytes < 0) {
    vsy_record::reportInt(cc, "vsy_ConcatDef", SYS_ERROR_VALUE, "maxbytes= %d", maxbytes);
    return;
  }
  cc->maxbytes = maxbytes == 0 ? 4096 : maxbytes;
  if (cc->largest < cc->maxbytes) cc->largest = cc->maxbytes;
  FreeBlocks(cc);
}

void vsy_ConcatSetParami(vsy_Concat* cc, int type, int value)
{
  if (type != 1) {
    vsy_record::reportInt(cc, "vsy_ConcatSetParami", SYS_ERROR_ENUM, "type= %d", type);
    return;
  }
  // Switching the form with pieces present would make the walk read piece data
  // as headers and step outside the blocks, so it is refused then.
  const int headers = value ? 1 : 0;
  if (cc->pieces > 0 && headers != cc->headers) {
    vsy_record::report(cc, "vsy_ConcatSetParami", SYS_ERROR_OPERATION, "");
    return;
  }
  cc->headers = headers;
}

void vsy_ConcatMem(vsy_Concat* cc, int nbytes, void** ptr)
{
  *ptr = Carve(cc, nbytes, "vsy_ConcatMem");
}

void vsy_ConcatAdd(vsy_Concat* cc, int nbytes, const void* data)
{
  if (void* p = Carve(cc, nbytes, "vsy_ConcatAdd")) std::memcpy(p, data, size_t(nbytes));
}

void vsy_ConcatLastMem(vsy_Concat* cc, void** ptr)
{
  *ptr = cc->last;
}
void vsy_ConcatNum(vsy_Concat* cc, int* num)
{
  *num = cc->pieces;
}
void vsy_ConcatNumBytes(vsy_Concat* cc, int* num)
{
  *num = cc->total > INT_MAX ? INT_MAX : int(cc->total);
}
void vsy_ConcatClear(vsy_Concat* cc)
{
  FreeBlocks(cc);
}

void vsy_ConcatInitIter(vsy_Concat* cc)
{
  if (!cc->headers) {
    vsy_record::report(cc, "vsy_ConcatInitIter", SYS_ERROR_OPERATION, "");
    return;
  }
  cc->iterBlock = cc->first;
  cc->iterOffset = 0;
}

void vsy_ConcatNextIter(vsy_Concat* cc, int* nbytes, void** ptr)
{
  *nbytes = 0;
  *ptr = nullptr;
  if (!cc->headers) {
    vsy_record::report(cc, "vsy_ConcatNextIter", SYS_ERROR_OPERATION, "");
    return;
  }
  Block* b = cc->iterBlock;
  if (!b || cc->iterOffset < 0 || cc->iterOffset >= b->used) return;
  int header[2];
  std::memcpy(header, Data(b) + cc->iterOffset, sizeof header);
  *nbytes = header[1];
  *ptr = Data(b) + cc->iterOffset + kHeaderBytes;
  cc->iterOffset += header[0];
  if (cc->iterOffset >= b->used) {
    cc->iterBlock = b->next;
    cc->iterOffset = b->next ? 0 : -1;
  }
}

}  // extern "C"
