// The grid point force balance read back: the forces each element exerts
// on its grids land at the grid's place in that element's node list; the
// constraint, multipoint, load and total rows of a grid are nodal values.
// The history form keeps one block per element, its steps one element
// block apart.
#include "vdm/vdm_ModelRead.h"
#include "vdm/vdm_NASDataLoc.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibElem.h"
#include "vdm/vdm_NASLibio.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"

#include <cstring>
#include <unordered_map>
#include <utility>

namespace {

constexpr int kBalanceIdentWords = 146;
constexpr int kBalanceMaxWords = 64;
constexpr int kBalanceMaxNodes = 64;

// The source name of a nodal balance row; nullptr for the element rows.
const char* NASBalanceSource(int row)
{
  switch (row) {
    case 40:
      return "F-OF-SPC";
    case 41:
      return "F-OF-MPC";
    case 42:
      return "APP-LOAD";
    case 43:
      return "*TOTALS*";
    default:
      return nullptr;
  }
}

// count values (pairs when pairs is set, the second part six words on)
// from word start of an entry into out.
void NASBalanceCopy(const float* values, int start, int count, bool pairs, float* out)
{
  for (int k = 0; k < count; ++k) {
    if (pairs) {
      out[2 * k] = values[start + k];
      out[2 * k + 1] = values[start + k + 6];
    } else {
      out[k] = values[start + k];
    }
  }
}

}  // namespace

extern "C" {

int vdm_NASLib_NodePlace(vis_Connect* connect, int index, int node, int* n)
{
  int nodes[kBalanceMaxNodes];
  *n = 0;
  vis_ConnectElemNodeSize(connect, index, n);
  if (*n <= 0 || *n > kBalanceMaxNodes) return -1;
  vis_ConnectElemNode(connect, index, n, nodes);
  for (int j = 0; j < *n; ++j)
    if (nodes[j] == node) return j;
  return -1;
}

void vdm_NASLib_EntryChars(const vdm_NASLib* lib, int i, char out[4])
{
  int64_t v = 0;
  vdm_NASLibioGetLong(lib->io, i, &v);
  const uint64_t u = uint64_t(v);
  // 8-byte words keep their characters in their first four bytes.
  const uint32_t word = uint32_t(lib->word64 && lib->swap ? u >> 32 : u & 0xffffffffu);
  unsigned char b[4];
  for (int k = 0; k < 4; ++k) b[k] = (word >> (8 * k)) & 0xff;
  if (lib->swap) {
    std::swap(b[0], b[3]);
    std::swap(b[1], b[2]);
  }
  std::memcpy(out, b, 4);
}

void vdm_NASLibReadForceBalance(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data)
{
  uint64_t position = 0;
  int cls = 0, section = 0, cparam = 0, column = 0, count = 0, cplx = 0, row = 0;
  vdm_NASDataLocGet(loc, &position, &cls, &section, &cparam, &column, &count, &cplx);
  vdm_NASDataLocGetTypeIndex(loc, &row);
  const bool elemrow = row == 10 || row == 31;
  const char* source = NASBalanceSource(row);
  if (cls != -5 || count < 1 || count > 6 || (!elemrow && !source)) return;
  const bool pairs = cplx == 5 || cplx == 6;
  const int pervalue = pairs ? 2 : 1;
  // Word 4 (from 0) holds the first value; imaginary parts and phases
  // follow six words on.
  const int start = cplx == 3 || cplx == 4 ? 10 : 4;
  vdm_NASLibioSeek(lib->io, int64_t(position));
  int ident[kBalanceIdentWords];
  int n = 0, status = 0, err = 0;
  vdm_NASLibioRead(lib->io, ident, kBalanceIdentWords, 1, &n, &status, &err);
  if (err || status == 2 || n != kBalanceIdentWords) return;
  const int width = ident[9];
  if (width < start + count + (pairs ? 6 : 0) || width > kBalanceMaxWords) return;
  vis_Connect* connect = lib->frame.connect;
  const int64_t size = lrec * pervalue;
  int words[kBalanceMaxWords];
  float values[kBalanceMaxWords];
  for (;;) {
    vdm_NASLibioRead(lib->io, words, width, 0, &n, &status, &err);
    if (err || n < width) return;
    const int elem = words[1];
    int node = 0;
    vis_IdTranIndex(lib->nodeidtran, words[0] / 10, &node);
    if (node > 0 && elemrow && elem != 0) {
      int index = 0, nodes = 0;
      vis_IdTranIndex(lib->elemidtran2, elem, &index);
      const int place = index > 0 && index <= lib->frame.numelem
                            ? vdm_NASLib_NodePlace(connect, index, node, &nodes)
                            : -1;
      int64_t offset = 0;
      if (place >= 0) vis_ConnectIndElemNode64(connect, index, &offset);
      const int64_t block = offset * count * pervalue;
      const int64_t blocksize = int64_t(nodes) * count * pervalue;
      if (place >= 0 && block + blocksize <= size) {
        // Nodes of the element without a line of their own read 0, not
        // undefined.
        if (lib->frame.mode1) vdm_DataUndefToZero(data + block, blocksize);
        vdm_NASLibioGetFloats(lib->io, 0, width, values);
        NASBalanceCopy(values, start, count, pairs,
                       data + block + int64_t(place) * count * pervalue);
      }
    } else if (node > 0 && source && elem == 0) {
      char name[8];
      vdm_NASLib_EntryChars(lib, 2, name);
      vdm_NASLib_EntryChars(lib, 3, name + 4);
      const int64_t at = int64_t(node - 1) * count * pervalue;
      if (std::memcmp(name, source, 8) == 0 && at + count * pervalue <= size) {
        vdm_NASLibioGetFloats(lib->io, 0, width, values);
        NASBalanceCopy(values, start, count, pairs, data + at);
      }
    }
    if (status != 0) return;
  }
}

}  // extern "C"
