// The solution read of the PLOT3D library: a q file or a function file appended to a grid
// library, its nodal datasets declared on the lent mesh and read grid by grid.
#include <cstring>
#include <memory>
#include <vector>

#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_LibFrame.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vdm/vdm_ModelDataset.h"
#include "vdm/vdm_ModelRead.h"
#include "vdm/vdm_PLOT3DLibLayout_p.h"
#include "vis/vis_Connect.h"
#include "vsy/vsy_Error.h"

namespace {

constexpr const char* kP3Solution = "vdm_PLOT3DLib_OpenSolution";

// The quantities of a q file.
constexpr int kP3Density = 8;
constexpr int kP3Momentum = 33;
constexpr int kP3Energy = 46;

void P3SolutionDeclare(vdm_PLOT3DLib* p, int root, int nrow, int id1, int id2)
{
  vdm_Dataset* ds = nullptr;
  vdm_DatasetDefNodeResultBasic(root, 0, nullptr, nullptr, 0, 0, 0, 0, nrow, p->frame.numnode, id1,
                                id2, 0, &ds);
  if (!ds) return;
  vdm_DatasetSetDataSource(ds, p->filename);
  vdm_LibraryAdoptDataset(p->library, ds);
}

// The solution's grids against the lent mesh: the same dimensions as each structured part
// (when the mesh has one per grid) and the same points in all.
bool P3SolutionMatches(vdm_PLOT3DLib* p, vis_Connect* mesh)
{
  int parts = 0;
  vis_ConnectNumPartIJK(mesh, &parts);
  int64_t total = 0;
  for (int g = 0; g < p->ngrid; ++g) {
    const int64_t P = int64_t(p->idim[g]) * p->jdim[g] * p->kdim[g];
    if (parts == p->ngrid) {
      int ijk[3] = {0, 0, 0};
      vis_ConnectPartIJK(mesh, g + 1, ijk);
      if (ijk[0] != p->idim[g] || ijk[1] != p->jdim[g] || ijk[2] != p->kdim[g]) return false;
    }
    total += P;
  }
  return total == p->frame.numnode;
}

}  // namespace

void vdm_PLOT3DLib_OpenSolution(vdm_PLOT3DLib* p)
{
  vdm_LibFrame* f = &p->frame;
  vis_Connect* mesh = f->connect;
  if (!mesh || !f->connectlent)
    return vdm_LibFrameFail(f, kP3Solution, SYS_ERROR_FORMAT, "Solution not appended");
  vis_ConnectNumber(mesh, 1, &f->numnode);
  vis_ConnectNumber(mesh, 4, &f->numelem);
  P3Layout lay;
  if (!vdm_PLOT3DLib_DetectSolution(p, &lay, kP3Solution)) return;
  p->maxpoints = 0;
  p->maxvar = 0;
  for (int g = 0; g < p->ngrid; ++g) {
    const int64_t P = int64_t(p->idim[g]) * p->jdim[g] * p->kdim[g];
    if (P > p->maxpoints) p->maxpoints = P;
    if (p->nvar[g] > p->maxvar) p->maxvar = p->nvar[g];
  }
  if (!P3SolutionMatches(p, mesh))
    return vdm_LibFrameFail(f, kP3Solution, SYS_ERROR_OPERATION, "Incompatible model");
  if (lay.single < 0) {
    const int last = p->ngrid - 1;
    int64_t probe = int64_t(p->idim[last]) * p->jdim[last] * p->kdim[last];
    if (probe > 1000) probe = 1000;
    std::vector<double> values(size_t(probe > 0 ? probe : 1));
    p->io.single = 1;
    int ok = 0;
    vdm_PLOT3DLibioProbeReals(&p->io, 1e10, int(probe), values.data(), &ok);
    lay.single = ok;
  }
  p->io.single = lay.single;
  p->single = lay.single;
  vdm_LibFrameSetText(f, p->filename);
  if (vdm_PLOT3DLib_Progress(p)) return;
  int id1 = 1, id2 = 0;
  vdm_IdOffsetUpdate(f->idrule, f->idoffset, f->idfirst, &id1, &id2);
  if (p->resulttype == 1) {
    P3SolutionDeclare(p, kP3Density, 1, id1, id2);
    P3SolutionDeclare(p, kP3Momentum, 3, id1, id2);
    P3SolutionDeclare(p, kP3Energy, 1, id1, id2);
  } else {
    P3SolutionDeclare(p, p->resultkind, 1, id1, id2);
  }
  vdm_PLOT3DLibioMark(&p->io);
  p->datamark = p->io.mark;
  p->datapos = p->datamark.pos;
}

namespace {

// n reals a dataset does not take: a plain binary file passes over them
// (failing, as their read would, when the file ends first); the other forms
// read them into run.
void P3PassReals(vdm_PLOT3DLibio* io, int64_t n, void* run, int* err)
{
  if (io->form != 0 || !io->file) return vdm_PLOT3DLibioReadReals(io, n, run, err);
  *err = 0;
  int64_t at = 0;
  vdm_PLOT3DLibioTell(io, &at);
  const int64_t end = vdm_PLOT3DLibioFileSize(io), bytes = n * (io->single ? 4 : 8);
  if (at < 0 || end < 0 || bytes > end - at) {
    *err = 1;
    return;
  }
  vdm_PLOT3DLibioSeek(io, at + bytes);
}

}  // namespace

void vdm_PLOT3DLib_ReadSolutionDataset(vdm_PLOT3DLib* p, int idst, void* data)
{
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(p->library, idst, &ds);
  if (!ds) return;
  int kind = 0, type = 0;
  int64_t lrec = 0;
  vdm_DatasetGetKind(ds, &kind);
  vdm_DatasetGetLRec(ds, &lrec);
  vdm_DatasetGetType(ds, &type);
  vdm_DatasetDataInit(data, lrec, type, 1);
  // The variables the dataset takes and where each goes in a node's values.
  int first = 0, count = 0, nrow = 1;
  if (p->resulttype == 2) {
    count = 1;
  } else if (kind == kP3Density) {
    count = 1;
  } else if (kind == kP3Momentum) {
    first = 1, count = p->filedim == 2 ? 2 : 3, nrow = 3;
  } else if (kind == kP3Energy) {
    first = p->filedim == 2 ? 3 : 4, count = 1;
  } else {
    return;
  }
  if (lrec < int64_t(p->frame.numnode) * nrow) return;
  vdm_PLOT3DLibio* io = &p->io;
  io->mark = p->datamark;
  vdm_PLOT3DLibioRestore(io);
  const bool floats = io->form >= 3 || io->single;
  // Each value is read before it is used: the run is not cleared first.
  std::unique_ptr<double[]> run(new double[size_t(p->maxpoints > 0 ? p->maxpoints : 1)]);
  auto* out = static_cast<float*>(data);
  int64_t firstnode = 0;
  for (int g = 0; g < p->ngrid; ++g) {
    const int64_t P = int64_t(p->idim[g]) * p->jdim[g] * p->kdim[g];
    int err = 0;
    if (p->resulttype == 1) {
      // Mach number, angle of attack, Reynolds number and time come before the variables.
      double freestream[4];
      vdm_PLOT3DLibioReadReals(io, 4, freestream, &err);
    }
    const int last = first + count - 1;
    for (int v = 0; v <= last && !err && v < p->nvar[g]; ++v) {
      if (v < first) {
        P3PassReals(io, P, run.get(), &err);
        continue;
      }
      if (floats && nrow == 1) {
        // One float per node: read where the values go.
        vdm_PLOT3DLibioReadReals(io, P, out + firstnode, &err);
        continue;
      }
      vdm_PLOT3DLibioReadReals(io, P, run.get(), &err);
      if (err) continue;
      const float* fr = reinterpret_cast<const float*>(run.get());
      for (int64_t n = 0; n < P; ++n)
        out[(firstnode + n) * nrow + (v - first)] = floats ? fr[n] : float(run[size_t(n)]);
    }
    if (err) return vdm_PLOT3DLib_FailRead(p, "vdm_PLOT3DLibReadDataset", "Read solution", g + 1);
    if (kind == kP3Momentum && count == 2)
      for (int64_t n = 0; n < P; ++n) out[(firstnode + n) * 3 + 2] = 0.0f;
    // The variables behind the last one needed, to reach the next grid.
    for (int v = last + 1; v < p->nvar[g] && g + 1 < p->ngrid; ++v) {
      P3PassReals(io, P, run.get(), &err);
      if (err) return vdm_PLOT3DLib_FailRead(p, "vdm_PLOT3DLibReadDataset", "Read solution", g + 1);
    }
    firstnode += P;
  }
}
