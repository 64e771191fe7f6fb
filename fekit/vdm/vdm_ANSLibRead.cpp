// Result values of an ANSYS result file, read on request from the records
// a dataset's entry names. Nothing is kept between calls: each read seeks
// and reads its records again.
#include "vdm/vdm_ANSLib.h"
#include "vdm/vdm_ANSLibio.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RotAngle.h"
#include "vis/vis_State.h"

#include <cstdlib>
#include <cstring>

namespace {

// Node index of the file's internal node number (1-based); 0 for none.
int AnsReadNodeIndex(vdm_ANSLib* lib, int internal)
{
  int nodes = 0;
  vis_IdTranInq(lib->nodlist, &nodes);
  if (internal < 1 || internal > nodes) return 0;
  int id = 0, index = 0;
  vis_IdTranGetId(lib->nodlist, internal, &id);
  if (id <= 0) return 0;
  vis_IdTranIndex(lib->nodeids, id, &index);
  return index >= 1 && index <= lib->frame.numnode ? index : 0;
}

}  // namespace

extern "C" {

void vdm_ANSLib_RotateNodal(vdm_ANSLib* lib, int node, int nvalues, int part, int parts,
                            float* entry)
{
  if (!lib->noderot || !lib->noderotgroup || (nvalues != 3 && nvalues != 6)) return;
  int rotated = 0;
  vis_GroupGetIndex(lib->noderotgroup, node, &rotated);
  if (!rotated) return;
  float a[3] = {};
  vis_StateData(lib->noderot, 1, &node, a);
  const double angles[3] = {a[0], a[1], a[2]};
  double m[9];
  int flag = 0;
  vis_RotAnglesToMatdv(m, lib->elemdim == 2 ? 1 : 3, angles, &flag);
  if (!flag) return;
  // Values in the node's system to global ones: the transpose applied.
  for (int b = 0; b < nvalues; b += 3) {
    float* v[3];
    for (int i = 0; i < 3; ++i) v[i] = &entry[part + parts * (b + i)];
    const double x[3] = {*v[0], *v[1], *v[2]};
    for (int j = 0; j < 3; ++j) *v[j] = float(m[j] * x[0] + m[3 + j] * x[1] + m[6 + j] * x[2]);
  }
}

void vdm_ANSLib_ReadNodal(vdm_ANSLib* lib, vdm_ANSLibioEntry* entry, int nrow, int64_t lrec,
                          int nument, const int* ids, float* data, int64_t* offsets)
{
  int32_t pos[2];
  int set = 0, slot = 0, first = 0, count = 0, mode = 0, flag = 0;
  vdm_ANSLibioEntryGet(entry, pos, &set, &slot, &first, &count, &mode);
  vdm_ANSLibioEntryGetFlag(entry, &flag);
  const int parts = flag == 5 ? 2 : 1;
  const int numnode = lib->frame.numnode;
  if (set < 0 || set >= lib->maxsets || nrow <= 0 || first < 0 || count < 0) return;
  int ndof = lib->setlen[set];
  if (ndof <= 0) ndof = lib->numdof;
  if (ndof <= 0) return;
  const int ncopy = count < nrow ? count : nrow;
  if (first + ncopy > ndof) return;
  const int64_t stride = int64_t(parts) * nrow;
  // A complex dataset's record length counts value pairs.
  const int64_t capacity = lrec * parts;
  // A selected read: where each node was asked for (0 when not).
  int* request = nullptr;
  if (nument > 0) {
    request = static_cast<int*>(std::calloc(size_t(numnode) + 1, sizeof(int)));
    if (!request) return;
    for (int k = 0; k < nument; ++k) {
      offsets[k] = -1;
      if (ids[k] >= 1 && ids[k] <= numnode && !request[ids[k]]) request[ids[k]] = k + 1;
    }
  }
  static const int32_t zero[2] = {0, 0};
  int64_t running = 0;
  for (int p = 0; p < parts; ++p) {
    if (set + p >= lib->maxsets) break;
    const int32_t* setbase = &lib->setptr[2 * (set + p)];
    vdm_ANSLibioSetBases(lib->io, zero, zero);
    int m = 0;
    if (vdm_ANSLib_ReadReals(lib, pos, setbase, &m) != 0) continue;
    int64_t nvals = m / ndof;
    if (nvals > lib->numnodrec) nvals = lib->numnodrec;
    // A record of some nodes only lists their internal numbers next.
    const bool partial = int64_t(m) < int64_t(ndof) * lib->numnodrec && mode == -1;
    if (partial) {
      int32_t next[2];
      vdm_ANSLib_NextRecord(lib, pos, next);
      int got = 0;
      if (vdm_ANSLib_ReadInts(lib, next, setbase, &got) != 0) continue;
      if (got < nvals) nvals = got;
    }
    for (int64_t u = 0; u < nvals; ++u) {
      const int internal = partial ? lib->hdr[u] : int(u + 1);
      const int n = AnsReadNodeIndex(lib, internal);
      if (!n) continue;
      int64_t t = 0;
      if (request) {
        const int k = request[n];
        if (!k) continue;
        if (p == 0) {
          if (running + stride > capacity) continue;
          offsets[k - 1] = running;
          running += stride;
        }
        if (offsets[k - 1] < 0) continue;
        t = offsets[k - 1];
      } else {
        t = int64_t(n - 1) * stride;
        if (t + stride > capacity) continue;
      }
      const double* v = &lib->dbl[u * ndof + first];
      for (int c = 0; c < nrow; ++c)
        data[t + p + int64_t(parts) * c] = c < ncopy ? float(v[c]) : 0.0f;
      vdm_ANSLib_RotateNodal(lib, n, nrow, p, parts, &data[t]);
    }
  }
  vdm_ANSLibioSetBases(lib->io, zero, zero);
  if (request) offsets[nument] = running;
  std::free(request);
}

}  // extern "C"
