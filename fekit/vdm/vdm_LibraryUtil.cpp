/*
 * Gives library readers and writers small C-callable helpers for names, ids, text files, node
 * coordinates, element values and sorted keys. State that must last between calls sits in the
 * caller's variables: the first ids of the offset rule, the block positions of the line reader,
 * the sorted keys with their index. The two- and three-id offset functions apply the single-id
 * rule to each id in turn, and the plain coordinate conversion is the counting one with its counts
 * dropped. Sorting has to come before a search in modes 1 and 2.
 */
#include "vdm/vdm_LibraryUtil.h"

#include <unistd.h>

#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetNameTables_p.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_ElemFill.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_MemUtil.h"
#include "vsy/vsy_Replace_p.h"
#include "vsy/vsy_Sort.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

int midsideCornerCount(int shape)
{
  static const int kCorners[8] = {1, 2, 3, 4, 4, 5, 6, 8};
  return shape >= 0 && shape <= 7 ? kCorners[shape] : 0;
}

const char* const kFeatureNames[16] = {"Undef", "Solid",   "Shell", "Mem",     "Beam",  "Truss",
                                       "Infin", "Gap",     "Joint", "ConElas", "Rigid", "MPC",
                                       "Plot",  "ConMass", "Inter", "Super"};

}  // namespace

extern "C" {

void vdm_LibraryUniqueDatasetName(vdm_Library* library, vdm_Dataset* dataset, int* number)
{
  *number = 0;
  char name[256];
  vdm_DatasetGetName(dataset, name);
  int idx = -1, num = 0;
  vdm_LibrarySearchDataset(library, name, 1, &idx, &num);
  if (num < 1) return;
  int count = 0;
  vdm_LibraryGetNumDatasets(library, &count);
  // With 7 datasets in the library, a taken name "A" becomes "A:7".
  char unique[300];
  vsy_CFormatString(unique, sizeof unique, "%s:%d", name, count);
  vdm_DatasetSetName(dataset, unique);
  *number = count;
}

void vdm_NameSplitIds(const char* text, char* base, int* id1, int* id2, int* id3)
{
  int ids[3];
  const int n = vdm_names::SplitIds(text, ids);
  // base is a separate buffer with room for n characters and the terminator; text is left as it
  // was.
  std::memcpy(base, text, size_t(n));
  base[n] = 0;
  *id1 = ids[0];
  *id2 = ids[1];
  *id3 = ids[2];
}

// The caller keeps first between calls and starts it negative. In mode 1 with offset 100, ids 5
// and 8 become 100 and 103: the 5 is stored in first, then 8 - 5 + 100. Sums are formed in 64 bits
// so that intermediate values cannot overflow.
void vdm_IdOffsetUpdate1(int mode, int offset, int* first, int* id)
{
  switch (mode) {
    case 0:
      *id = int(int64_t(*id) + offset);
      return;
    case 1:
      if (*first < 0) *first = *id;
      *id = int(int64_t(*id) - *first + offset);
      return;
    case 2:
      *id = offset;
      return;
    default:
      return;
  }
}

void vdm_IdOffsetUpdate(int mode, const int offsets[2], int first[2], int* id1, int* id2)
{
  vdm_IdOffsetUpdate1(mode, offsets[0], &first[0], id1);
  vdm_IdOffsetUpdate1(mode, offsets[1], &first[1], id2);
}

void vdm_IdOffsetUpdate3(int mode, const int offsets[3], int first[3], int* id1, int* id2, int* id3)
{
  vdm_IdOffsetUpdate(mode, offsets, first, id1, id2);
  vdm_IdOffsetUpdate1(mode, offsets[2], &first[2], id3);
}

void vdm_DofCodeFlags(int code, int flags[6])
{
  for (int k = 0; k < 6; ++k) flags[k] = 0;
  if (code < 0) return;
  // Digits are taken from the right: 126 sets flags[5], flags[1] and flags[0]. A 0 digit sets
  // nothing and a repeated digit changes nothing.
  for (int k = 0; k < 6; ++k, code /= 10) {
    const int d = code % 10;
    if (d >= 1 && d <= 6) flags[d - 1] = 1;
  }
}

// Start with *pos and *len equal, so that the first call fills the block. A line longer than size
// - 1 comes in pieces: *lf stays 0 until the call that takes its line feed. The file itself stands
// past the block, not past the line returned.
int vdm_FileAheadLine(FILE* file, char* block, int cap, int* pos, int* len, char* line, int size,
                      int* lf)
{
  int n = 0;
  *lf = 0;
  while (n < size - 1) {
    if (*pos == *len) {
      *pos = 0;
      *len = int(std::fread(block, 1, size_t(cap), file));
      if (*len <= 0) {
        *len = 0;
        break;
      }
    }
    const char* from = block + *pos;
    int k = *len - *pos;
    if (k > size - 1 - n) k = size - 1 - n;
    // A search by length, because a NUL in the data must not end it.
    const void* end = std::memchr(from, '\n', size_t(k));
    if (end) k = int(static_cast<const char*>(end) - from) + 1;
    std::memcpy(line + n, from, size_t(k));
    n += k;
    *pos += k;
    if (end) {
      *lf = 1;
      break;
    }
  }
  line[n] = '\0';
  return n;
}

void vdm_FileCheckText(FILE* file, int n, int* code)
{
  unsigned char head[256];
  const size_t want = n < 0 ? 0 : n > 256 ? 256 : size_t(n);
  const int64_t start = vsy_FileTextStart(file);
  const size_t got = want ? std::fread(head, 1, want, file) : 0;
  // Seeking back before the verdict leaves the file at the text start on every return.
  vsy_FileSeek64(file, start, SEEK_SET);
  *code = 12;
  if (got == 0 || head[0] == 0) return;
  for (size_t i = 0; i < got; ++i) {
    const unsigned char c = head[i];
    // A zero byte after the first one is tolerated; without this skip the control byte test would
    // reject it.
    if (c == 0) continue;
    if ((c < 32 && c != 9 && c != 10 && c != 13) || c >= 127) return;
  }
  *code = 0;
}

void vdm_ConnectLocalToGlobal(vis_Connect* connect, vsy_HashTable* coordsys)
{
  int missing = 0, first = 0;
  vdm_ConnectLocalToGlobalMissing(connect, coordsys, &missing, &first);
}

// Since the association stays, a second call on the same mesh would transform the converted nodes
// again.
void vdm_ConnectLocalToGlobalMissing(vis_Connect* connect, vsy_HashTable* coordsys, int* missing,
                                     int* firstnode)
{
  *missing = *firstnode = 0;
  int numnode = 0, numelem = 0;
  vis_ConnectGetDef(connect, &numnode, &numelem);
  // Grids of one system tend to come together: its lookup and resolution once per run.
  int lastid = 0;
  vis_CoordSys* last = nullptr;
  for (int n = 1; n <= numnode; ++n) {
    int c = 0;
    vis_ConnectNodeAssoc(connect, 9, 1, &n, &c);
    // Nodes without a location system are passed over, which also keeps 0 free as the initial
    // lastid.
    if (c == 0) continue;
    if (c != lastid) {
      void* data = nullptr;
      if (coordsys) vsy_HashTableLookup(coordsys, c, &data);
      last = static_cast<vis_CoordSys*>(data);
      int resolved = 0;
      if (last) vis_CoordSysResolve(last, &resolved);
      // A system that names a missing system or grid has no axes to place a point by.
      if (!resolved) last = nullptr;
      // Recorded for a failed system too, so a run of its nodes is counted one by one without
      // another lookup.
      lastid = c;
    }
    if (!last) {
      if ((*missing)++ == 0) *firstnode = n;
      continue;
    }
    double local[3], global[3];
    vis_ConnectCoordsdv(connect, 1, &n, local);
    vis_CoordSysPointToGlobaldv(last, local, global);
    vis_ConnectSetCoordsdv(connect, n, global);
  }
}

void vdm_FillMidsideValues(int shape, int maxi, int maxj, int ncomp, float* values)
{
  const int nc = midsideCornerCount(shape);
  int n = 0;
  vis_ShapeNumNode(shape, maxi, maxj, 0, &n);
  if (nc == 0 || n < nc || ncomp <= 0) return;
  // Sized from the element: no fixed bound on nodes times components.
  std::vector<double> work(size_t(ncomp) * size_t(n), 0.0);
  // Only corner values go in; whatever stood at the other nodes is replaced by the completed
  // values.
  for (size_t i = 0; i < size_t(ncomp) * size_t(nc); ++i) work[i] = values[i];
  vis_ElemFillMidside(shape, maxi, maxj, 0, ncomp, work.data());
  for (size_t i = 0; i < work.size(); ++i)
    values[i] = std::fabs(work[i]) > 1e-37 ? float(work[i]) : 0.0f;
}

// For triangle 10 20 30, the list 10 5 30 gives 1: 5 is skipped, 10 is at position 0 and 30 at (0
// + 2) % 3 = 2. The list 10 20 gives 0.
int vdm_TriOrderReversed(int count, const int* list, const int triangle[3])
{
  int first = -1, firstnode = 0;
  for (int i = 0; i < count; ++i) {
    int at = -1;
    for (int k = 0; k < 3; ++k)
      if (list[i] == triangle[k]) at = k;
    if (at < 0) continue;
    if (first < 0) {
      first = at;
      firstnode = list[i];
      continue;
    }
    // The same node met twice gives no direction.
    if (list[i] == firstnode) return 0;
    return at == (first + 2) % 3 ? 1 : 0;
  }
  return 0;
}

void vdm_FeatureTypeName(int type, int dimension, char* text)
{
  text[0] = 0;
  // This range has to match the 16 entries of kFeatureNames.
  if (type < 0 || type > 15) return;
  const char* suffix = "";
  const bool plane = dimension == 2 || dimension == 3;
  if (type == 1 || type == 14) suffix = plane ? "2D" : "3D";
  if (type == 2 && plane) suffix = "3D";
  if ((type == 4 || type == 5) && dimension == 1) suffix = "3D";
  vsy_CFormatString(text, 16, "%s%s", kFeatureNames[type], suffix);
}

// Keys 30 10 20 become 10 20 30 with index 1 2 0, the zero-based places before sorting. keys is
// changed in place.
void vdm_SortIndexInit(int n, int* keys, int* index)
{
  for (int i = 0; i < n; ++i) index[i] = i;
  vsy_SortIntWithInt(n, keys, index);
}

void vdm_SortIndexFind(int mode, int n, const int* keys, const int* index, int key, int* position)
{
  if (mode == 0) {
    *position = key - 1;
    return;
  }
  // With those keys, 30 is found at 2 in mode 1 and gives 0 in mode 2. For equal keys the result
  // is whichever the halving meets first; n = 0 gives -1.
  int lo = 0, hi = n - 1, at = -1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    if (keys[mid] == key) {
      at = mid;
      break;
    }
    if (keys[mid] < key)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  *position = mode == 2 && at >= 0 ? index[at] : at;
}

}  // extern "C"

extern "C" int vdm_LibraryScratchFile(const char* path, char* name, size_t size)
{
  if (size) name[0] = 0;
  std::string made;
  const int fd = vsy_replace::CreateScratch(path, &made);
  if (fd < 0) return -1;
  // Only the name is handed on; the empty file remains on disk for the caller to open and remove.
  close(fd);
  if (made.size() + 1 > size) {
    // A caller that gets no name could not remove the file. errno is set afterwards because unlink
    // may change it.
    unlink(made.c_str());
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(name, made.c_str(), made.size() + 1);
  return 0;
}
