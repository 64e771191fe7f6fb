// The grid read of the PLOT3D library: detection, dimensions, the layout confirmed by the
// file size, coordinates, IBLANK values, elements, boundary sets and the model datasets.
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_LibFrame_p.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_MeshDataset.h"
#include "vdm/vdm_ModelRead.h"
#include "vdm/vdm_ModelTables.h"
#include "vdm/vdm_PLOT3DLib_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_GProp.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"

#include "vdm/vdm_PLOT3DLibLayout_p.h"

namespace {

constexpr const char* kP3Grid = "vdm_PLOT3DLib_OpenGrid";

// The element associations gathered over all grids, as runs of elements that share them,
// and the IBLANK values, handed to the mesh once, also when the read stops early. User ids
// are the element and node numbers, stored as each element and node is made.
struct P3Elements {
  struct Run {
    int first, count, part, type, spec;
  };
  vis_Connect* mesh;
  std::vector<Run> runs;
  std::vector<int> iblank;
  int64_t zeroblank = 0;  // nodes without IBLANK values in the file (all zero)
  bool withblank = false;
  ~P3Elements()
  {
    for (const Run& r : runs) {
      vis_connect::SetElemAssocRun(mesh, VIS_PARTID, r.first, r.count, r.part);
      vis_connect::SetElemAssocRun(mesh, VIS_FEATYPE, r.first, r.count, r.type);
      vis_connect::SetElemAssocRun(mesh, 12, r.first, r.count, r.spec);
    }
    if (withblank && zeroblank > 0) iblank.assign(size_t(zeroblank), 0);
    if (withblank && !iblank.empty())
      vis_ConnectSetNodeAssocArray(mesh, 6, int(iblank.size()), iblank.data());
  }
  void Note(int e, int count, int partid, int typecode, int speccode)
  {
    for (int k = 0; k < count; ++k) vis_ConnectSetElemAssoc(mesh, VIS_USERID, e + k, e + k);
    Run* last = runs.empty() ? nullptr : &runs.back();
    if (last && last->first + last->count == e && last->part == partid && last->type == typecode &&
        last->spec == speccode) {
      last->count += count;
      return;
    }
    runs.push_back({e, count, partid, typecode, speccode});
  }
  void Add(int e, int shape, const int* nodes, int partid, int typecode, int speccode)
  {
    vis_ConnectSetTopology(mesh, e, shape, 0, 0, 0);
    vis_ConnectSetElemNode(mesh, e, nodes);
    Note(e, 1, partid, typecode, speccode);
  }
  // count elements of one shape from e on, their node lists one after
  // another, of one part and type: Add for each, the lists stored as a run.
  void AddRun(int e, int count, int shape, const int* nodes, int partid, int typecode)
  {
    vis_connect::SetElemRun(mesh, e, count, shape, 0, 0, 0, nodes);
    Note(e, count, partid, typecode, 0);
  }
};

// The boundary sets of one structured grid: side s holds the local edge or face s of every
// element along that side.
void P3Sets(vdm_PLOT3DLib* p, int firstelem, int I, int J, int K, bool hex, int* setnumber)
{
  const int sides = hex ? 6 : 4;
  for (int s = 1; s <= sides; ++s) {
    int i0 = 0, i1 = I - 1, j0 = 0, j1 = J - 1, k0 = 0, k1 = K - 1;
    if (hex) {
      switch (s) {
        case 1:
          k1 = 0;
          break;
        case 2:
          k0 = K - 1;
          break;
        case 3:
          j1 = 0;
          break;
        case 4:
          j0 = J - 1;
          break;
        case 5:
          i1 = 0;
          break;
        default:
          i0 = I - 1;
          break;
      }
    } else {
      switch (s) {
        case 1:
          j1 = 0;
          break;
        case 2:
          i0 = I - 1;
          break;
        case 3:
          j0 = J - 1;
          break;
        default:
          i1 = 0;
          break;
      }
    }
    const int number = ++*setnumber;
    vis_IdTran* set = vis_IdTranBegin();
    if (!set) continue;
    // A grid of one point along i has no cells: its sides stay empty.
    if (I < 1) i1 = i0 - 1;
    const int64_t count = int64_t(i1 - i0 + 1 > 0 ? i1 - i0 + 1 : 0) *
                          (j1 - j0 + 1 > 0 ? j1 - j0 + 1 : 0) * (k1 - k0 + 1 > 0 ? k1 - k0 + 1 : 0);
    vis_IdTranDef(set, int(count > 0 ? count : 1));
    vis_IdTranSetType(set, 14);
    vis_IdTranSetSpec(set, 3);
    char name[32];
    std::snprintf(name, sizeof name, "set %d", number);
    vis_IdTranSetName(set, name);
    vis_IdTranSetEntType(set, 4, hex ? 3 : 2);
    int index = 0;
    for (int k = k0; k <= k1; ++k)
      for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
          ++index;
          vis_IdTranSetId(set, index, firstelem + i + I * (j + J * k));
          vis_IdTranSetEnt(set, index, s);
        }
    if (index == 0) vis_IdTranDef(set, 0);
    vsy_HashTableInsert(p->sets, number, set);
  }
}

bool P3Fail(vdm_PLOT3DLib* p, int code, const char* message)
{
  vdm_LibFrameFail(&p->frame, kP3Grid, code, message);
  return false;
}

bool P3FailRead(vdm_PLOT3DLib* p, int g)
{
  vdm_PLOT3DLib_FailRead(p, kP3Grid, "Read coordinates", g + 1);
  return false;
}

void P3Declare(vdm_PLOT3DLib* p)
{
  vdm_Library* lib = p->library;
  const bool dbl = (p->frame.flags & 0x10u) != 0;
  vdm_LibraryDefConnect(p->frame.connect, lib, dbl ? 0x10 : 0, 0x410);
  vdm_LibraryDefEntSets(p->sets, lib);
  vdm_LibraryDefGProp(p->gprop, lib);
  if (p->fileiblank) vdm_LibraryDefNodeAssoc(lib, p->frame.numnode, 6, 1034);
}

// Everything but the declarations; false when the read stopped (reported or interrupted).
bool P3ReadGrid(vdm_PLOT3DLib* p)
{
  vdm_PLOT3DLibio* io = &p->io;
  vis_Connect* mesh = vis_ConnectBegin();
  p->gprop = vis_GPropBegin();
  if (!mesh || !p->gprop) {
    vis_ConnectEnd(mesh);
    return P3Fail(p, SYS_ERROR_MEMORY, "Creation Failure");
  }
  vdm_LibFrameSetMesh(&p->frame, mesh);
  vis_GPropSetValuec(p->gprop, 5, "PLOT3D");
  vis_GPropSetValuei(p->gprop, 2, p->frame.open);

  P3Layout lay;
  if (!vdm_PLOT3DLib_DetectGrid(p, &lay, kP3Grid)) return false;
  const int ngrid = p->ngrid;
  const int dim = lay.dim;
  const bool unstructured = lay.storage == 3;

  // Counts, the IBLANK limit, the buffer sizes and the probe length.
  int64_t numnode = 0, numelem = 0, maxp = 0, maxints = 0;
  int blanklimit = ngrid;
  for (int g = 0; g < ngrid; ++g) {
    const int64_t i = p->idim[g], j = p->jdim[g], k = p->kdim[g];
    int64_t P = 0, E = 0;
    if (unstructured) {
      P = i;
      E = j + k;
      blanklimit = 1000000;
      if (4 * j > maxints) maxints = 4 * j;
      if (4 * k > maxints) maxints = 4 * k;
    } else {
      P = i * j * k;
      E = (i - 1) * (j > 1 ? j - 1 : 1) * (k > 1 ? k - 1 : 1);
      for (int64_t d : {i, j, k})
        if (d > blanklimit) blanklimit = int(d);
    }
    numnode += P;
    numelem += E;
    if (P > maxp) maxp = P;
  }
  if (maxp > maxints) maxints = maxp;
  if (p->frame.flags & 0x10u) vis_ConnectPre(mesh, 4);
  vis_ConnectDef(mesh, int(numnode), int(numelem));
  p->frame.numnode = int(numnode);
  p->frame.numelem = int(numelem);
  p->maxpoints = maxp;

  // Precision: the layout the file size confirmed, else a probe of the first coordinates.
  if (lay.single < 0) {
    if (io->form >= 3) {
      lay.single = 1;
    } else {
      const int64_t i0 = p->idim[0], j0 = p->jdim[0], k0 = p->kdim[0];
      int64_t probe = unstructured ? i0 : lay.storage == 2 ? i0 * j0 : i0 * j0 * k0;
      if (probe > 1000) probe = 1000;
      std::vector<double> values(size_t(probe > 0 ? probe : 1));
      io->single = 1;
      int ok = 0;
      vdm_PLOT3DLibioProbeReals(io, 1e10, int(probe), values.data(), &ok);
      lay.single = ok;
    }
  }
  io->single = lay.single;
  p->single = lay.single;
  const size_t w = (io->form >= 3 || lay.single) ? 4 : 8;
  // Every value is read before it is used: the buffer is not cleared first.
  std::unique_ptr<unsigned char[]> coords(new unsigned char[size_t(dim) * size_t(maxp) * w]);
  std::vector<int> ints(size_t(maxints > 0 ? maxints : 1));
  if (lay.iblank > 0) p->fileiblank = 1;

  P3Elements el{mesh, {}, {}, 0, false};
  el.withblank = !unstructured;

  auto coordAt = [&](int d, int64_t P, int64_t n) {
    const size_t at = size_t(d) * size_t(P) + size_t(n);
    if (w == 4) {
      float v;
      std::memcpy(&v, &coords[at * 4], 4);
      return double(v);
    }
    double v;
    std::memcpy(&v, &coords[at * 8], 8);
    return v;
  };

  int firstnode = 1, firstelem = 1, setnumber = 0;
  for (int g = 0; g < ngrid; ++g) {
    const int i = p->idim[g], j = p->jdim[g], k = p->kdim[g];
    const int64_t P = unstructured ? int64_t(i) : int64_t(i) * j * k;
    int err = 0;
    // a. Coordinates.
    if (lay.storage == 2) {
      const int64_t plane = int64_t(i) * j;
      for (int kk = 0; kk < k; ++kk) {
        int e = 0;
        for (int d = 0; d < dim && !e; ++d)
          vdm_PLOT3DLibioReadReals(io, plane,
                                   &coords[(size_t(d) * size_t(P) + size_t(kk * plane)) * w], &e);
        if (e) return P3FailRead(p, g);
        // b. IBLANK behind each plane.
        if (g == 0 && !p->fileiblank && lay.iblank < 0) {
          int ok = 0;
          vdm_PLOT3DLibioProbeInts(io, blanklimit, int(plane), &ints[size_t(kk * plane)], &ok);
          if (ok) p->fileiblank = 1;
        }
        if (p->fileiblank) {
          vdm_PLOT3DLibioReadInts(io, plane, &ints[size_t(kk * plane)], &e);
          if (e) return P3FailRead(p, g);
        }
      }
    } else {
      for (int d = 0; d < dim; ++d) {
        vdm_PLOT3DLibioReadReals(io, P, &coords[size_t(d) * size_t(P) * w], &err);
        if (err) return P3FailRead(p, g);
      }
      if (!unstructured) {
        if (g == 0 && !p->fileiblank && lay.iblank < 0) {
          int ok = 0;
          vdm_PLOT3DLibioProbeInts(io, blanklimit, int(P), ints.data(), &ok);
          if (ok) p->fileiblank = 1;
        }
        if (p->fileiblank) {
          vdm_PLOT3DLibioReadInts(io, P, ints.data(), &err);
          if (err) return P3FailRead(p, g);
        }
      }
    }
    // c. Progress.
    char text[32];
    std::snprintf(text, sizeof text, "grid %d", g + 1);
    vdm_LibFrameSetText(&p->frame, text);
    if (vdm_PLOT3DLib_Progress(p)) return false;
    // d. Nodes, a block at a time.
    constexpr int64_t kNodeBlock = 4096;
    double xyz[3 * kNodeBlock];
    for (int64_t n0 = 0; n0 < P; n0 += kNodeBlock) {
      const int64_t m = P - n0 < kNodeBlock ? P - n0 : kNodeBlock;
      for (int64_t n = 0; n < m; ++n) {
        double* x = xyz + 3 * n;
        x[0] = coordAt(0, P, n0 + n);
        x[1] = dim >= 2 ? coordAt(1, P, n0 + n) : 0.0;
        x[2] = dim >= 3 ? coordAt(2, P, n0 + n) : 0.0;
      }
      vis_connect::SetCoordsRun(mesh, firstnode + int(n0), int(m), xyz);
    }
    for (int64_t n = 0; n < P; ++n)
      vis_ConnectSetNodeAssoc(mesh, VIS_USERID, firstnode + int(n), firstnode + int(n));
    // The file holds IBLANK values for every grid or for none (decided on the first).
    if (!unstructured && p->fileiblank)
      el.iblank.insert(el.iblank.end(), ints.begin(), ints.begin() + P);
    else if (!unstructured)
      el.zeroblank += P;
    if (vdm_PLOT3DLib_Progress(p)) return false;
    if (!unstructured) {
      // e. Cells.
      const int I = i - 1, J = j > 1 ? j - 1 : 1, K = k > 1 ? k - 1 : 1;
      const int shape = j == 1 ? 1 : k == 1 ? 3 : 7;
      const int typecode = j == 1 ? 4 : 1;
      const int ijk[3] = {i, j, k};
      vis_ConnectSetPartIJK(mesh, g + 1, ijk);
      int e = firstelem;
      // The cells of a row of i, stored as one run.
      const int corners = shape == 1 ? 2 : shape == 3 ? 4 : 8;
      std::vector<int> row(size_t(I > 0 ? I : 1) * size_t(corners));
      for (int kk = 0; kk < K; ++kk)
        for (int jj = 0; jj < J; ++jj) {
          for (int ii = 0; ii < I; ++ii) {
            const int b = firstnode + ii + i * (jj + j * kk);
            const int ij = i * j;
            int* nodes = row.data() + size_t(ii) * size_t(corners);
            if (shape == 1) {
              nodes[0] = b, nodes[1] = b + 1;
            } else {
              nodes[0] = b, nodes[1] = b + 1, nodes[2] = b + i + 1, nodes[3] = b + i;
              for (int c = 0; c < 4 && shape == 7; ++c) nodes[4 + c] = nodes[c] + ij;
            }
          }
          if (I > 0) el.AddRun(e, I, shape, row.data(), g + 1, typecode);
          e += I > 0 ? I : 0;
        }
      // g. Boundary sets.
      if (shape != 1) P3Sets(p, firstelem, I, J, K, shape == 7, &setnumber);
      firstelem = e;
    } else {
      // f. Triangles with their tags, then tetrahedra, on node numbers of the whole model.
      const int t = j, h = k;
      const int total = int(numnode);
      if (t > 0) {
        vdm_PLOT3DLibioReadInts(io, 4 * int64_t(t), ints.data(), &err);
        if (err) return P3FailRead(p, g);
        for (int n = 0; n < t; ++n) {
          const int* nodes = &ints[size_t(3 * n)];
          for (int c = 0; c < 3; ++c)
            if (nodes[c] < 1 || nodes[c] > total) {
              vdm_LibFrameFailInt(&p->frame, kP3Grid, SYS_ERROR_FORMAT, "Invalid node= %d",
                                  nodes[c]);
              return false;
            }
          el.Add(firstelem++, 2, nodes, ints[size_t(3 * t + n)], h > 0 ? 14 : 1, h > 0 ? 3 : 0);
        }
      }
      if (h > 0) {
        vdm_PLOT3DLibioReadInts(io, 4 * int64_t(h), ints.data(), &err);
        if (err) return P3FailRead(p, g);
        for (int n = 0; n < h; ++n) {
          const int* nodes = &ints[size_t(4 * n)];
          for (int c = 0; c < 4; ++c)
            if (nodes[c] < 1 || nodes[c] > total) {
              vdm_LibFrameFailInt(&p->frame, kP3Grid, SYS_ERROR_FORMAT, "Invalid node= %d",
                                  nodes[c]);
              return false;
            }
          el.Add(firstelem++, 4, nodes, g + 1, 1, 0);
        }
      }
    }
    // h. The next grid's nodes.
    firstnode += int(P);
  }
  el.withblank = el.withblank && p->fileiblank;
  return true;
}

}  // namespace

void vdm_PLOT3DLib_OpenGrid(vdm_PLOT3DLib* p)
{
  if (!P3ReadGrid(p)) return;
  P3Declare(p);
  p->frame.phase = 2;
  if (vdm_PLOT3DLib_Progress(p)) return;
  p->frame.phase = 3;
}

void vdm_PLOT3DLib_ReadGridDataset(vdm_PLOT3DLib* p, int idst, void* data)
{
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(p->library, idst, &ds);
  if (!ds) return;
  int kind = 0, id1 = 0, id2 = 0, id3 = 0;
  vdm_DatasetGetKind(ds, &kind);
  vdm_DatasetGetNameIds(ds, &id1, &id2, &id3);
  int64_t lrec = 0;
  int type = 0;
  vdm_DatasetGetLRec(ds, &lrec);
  vdm_DatasetGetType(ds, &type);
  vdm_DatasetDataInit(data, lrec, type, 0);
  if (kind == 1012) {
    // The model's own parameters: the counts, the dimension, the grid count, the open type.
    int* v = static_cast<int*>(data);
    v[0] = p->frame.numnode;
    v[1] = p->frame.numelem;
    v[2] = p->filedim;
    v[3] = 3;
    v[8] = 5;
    v[12] = p->ngrid;
    v[13] = p->frame.open;
    return;
  }
  if (kind == 1013) {
    std::memcpy(static_cast<char*>(data) + 80, "PLOT3D\0\0\0\0\0\0\0\0\0\0", 16);
    return;
  }
  vdm_ModelObjects objects{};
  objects.connect = p->frame.connect;
  objects.entsets = p->sets;
  objects.gprop = p->gprop;
  int handled = 0;
  vdm_ReadModelDataset(&objects, kind, id1, (p->frame.flags & 0x10u) != 0, data, lrec, &handled);
}
