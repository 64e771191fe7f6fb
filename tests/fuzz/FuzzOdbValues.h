#pragma once
// The helpers of the output-database value readers on a fuzz-made database: the positions
// of every field output under any range and switches, the subsets, the section points of
// every block with their slots in a fuzz-made section group, the rotation angles of its
// local systems taken at any width, every value of every block placed into value sets of
// any rows, first component, resultant kind, combine mode and complex code (the value set
// sized as a reader sizes it), and display bodies moved in a buffer of any stride and
// length, with or without an index table. The buffers are exactly
// as long as a reader would make them, so that the sanitizers see any word written past
// them; nodes of instances that are no display body keep their values.
#include "FuzzSupport.h"
#include "vdm/odbapi/odbapi.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdmodbBody_p.h"
#include "vdm/vdmodbElemRead_p.h"
#include "vdm/vdmodbMesh_p.h"
#include "vdm/vdmodbPlace_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"

#include <cstring>
#include <memory>
#include <vector>

namespace odbvaluesfuzz {

// Every value of a block into value sets of W words, one after the other, and into
// element value sets of three positions each.
template <class B>
void PlaceBlock(fuzz::Input& in, odbapi::Span<B> re, odbapi::Span<B> im, int w)
{
  if (w <= 0 || re.size < std::size_t(w)) return;
  const int R = 1 + in.Pick(10), s = in.Pick(R + 2), kind = in.Pick(7) - 3;
  const int mode = in.Pick(7) - 1, complexcode = in.Pick(7), row = in.Pick(6) - 1;
  const int selector = in.Pick(2) ? -4 : 0;
  const bool dbl = in.Pick(2);
  const std::size_t W = std::size_t(complexcode == 5 ? 2 * R : R);
  const std::size_t nvalues = re.size / std::size_t(w);
  // A reader hands the imaginary array over only when it holds every value.
  const B* imag = im.size >= re.size ? im.data : nullptr;
  std::vector<float> f(nvalues * W * 3);
  std::vector<double> d(nvalues * W * 3);
  std::memset(f.data(), in.Pick(2) ? 0xFF : 0, f.size() * sizeof(float));
  std::memset(d.data(), in.Pick(2) ? 0xFF : 0, d.size() * sizeof(double));
  for (std::size_t v = 0; v < nvalues; ++v) {
    const int64_t k = int64_t(v) * w;
    float* ft = dbl ? nullptr : &f[v * W];
    double* dt = dbl ? &d[v * W] : nullptr;
    if constexpr (sizeof(B) == sizeof(float))
      vdm_odbPlaceValues(re.data, imag, k, s, R, w, ft, dt, kind, mode, complexcode);
    else
      vdm_odbPlaceValuesd(re.data, imag, k, s, R, w, ft, dt, kind, mode, complexcode);
    const int64_t base = int64_t(v * W * 3);
    const int p = 1 + in.Pick(3);
    float* fe = dbl ? nullptr : f.data();
    double* de = dbl ? d.data() : nullptr;
    if constexpr (sizeof(B) == sizeof(float))
      vdm_odbPlaceElemValues(re.data, imag, k, selector, fe, de, base, p, row, s, R, w, kind,
                             complexcode);
    else
      vdm_odbPlaceElemValuesd(re.data, imag, k, selector, fe, de, base, p, row, s, R, w, kind,
                              complexcode);
  }
}

inline void Fields(fuzz::Input& in, vdm_ABALib* lib, const std::vector<const odbapi::Step*>& steps)
{
  const int numel = lib->odbf.numel;
  vis_Group* group = vis_GroupBegin();
  vis_GroupDef(group, numel > 0 ? numel : 1, SYS_ELEM, SYS_FACE);
  for (int k = 0, n = in.Pick(20); k < n; ++k)
    vis_GroupSetEntFlag(group, 1 + in.Pick(numel > 0 && numel < 256 ? numel : 1), 1 + in.Pick(40),
                        1);
  std::vector<int> mask(std::size_t(numel > 0 ? numel : 1));
  for (const odbapi::Step* step : steps)
    for (const odbapi::Frame* frame : step->frames())
      for (const odbapi::FieldOutput* field : frame->fieldOutputs()) {
        lib->switches[1] = in.Pick(2);
        lib->switches[3] = in.Pick(2);
        const int range[2] = {in.Pick(4) - 1, in.Pick(4) - 1};
        int flags[3], convert = 0;
        vdm_odbPositionAvailability(lib, *field, range, mask.data(), flags, &convert);
        for (int e = 0; e < numel; ++e) fuzz::Check((mask[std::size_t(e)] & ~7) == 0, "mask bits");
        fuzz::Check(convert == 0 || convert == 1, "conversion flag");
        const std::unique_ptr<odbapi::FieldOutput> subset =
            vdm_odbSubsetByPosition(lib, *field, in.Pick(6));
        for (const odbapi::BulkBlock* block : field->bulkDataBlocks()) {
          int sp = 0, shell = 0, beam = 0;
          if (vdm_odbBlockSectionPoint(lib, *block, &sp, &shell, &beam)) {
            fuzz::Check(sp >= 1 && sp <= (1 << 24) - 1, "section point");
            const int slot = vdm_odbSectionSlot(group, -4, in.Pick(numel + 3) - 1, sp);
            fuzz::Check(slot >= 0 && slot <= sp, "section slot");
          }
          // Local systems of any width, m values each as many as fit.
          const odbapi::Span<float> lf = block->localCoordSystem();
          const odbapi::Span<double> ld = block->localCoordSystemDouble();
          const std::size_t nl = ld.empty() ? lf.size : ld.size;
          const int m = in.Pick(6);
          for (std::size_t o = 0; m > 0 && o + std::size_t(m) <= nl; o += std::size_t(m)) {
            double angles[3];
            vdm_odbRotationAngles(m, ld.empty() ? lf.data : nullptr, ld.empty() ? nullptr : ld.data,
                                  int64_t(o), angles);
          }
          const int w = block->width();
          if (!block->dataDouble().empty())
            PlaceBlock(in, block->dataDouble(), block->conjugateDataDouble(), w);
          else
            PlaceBlock(in, block->data(), block->conjugateData(), w);
        }
      }
  vis_GroupEnd(group);
}

// Display bodies moved in a buffer of any stride and length; with an index of any node
// numbers, or without one, when the values of nodes outside display bodies must stay.
inline void Bodies(fuzz::Input& in, vdm_ABALib* lib)
{
  const int numnp = lib->odbf.numnp;
  if (numnp <= 0) return;
  const int stride = in.Pick(9);
  vis_IdTran* index = nullptr;
  int64_t entities = numnp;
  if (in.Pick(2)) {
    index = vis_IdTranBegin();
    const int n = 1 + in.Pick(numnp < 200 ? numnp + 2 : 200);
    vis_IdTranDef(index, n);
    for (int i = 1; i <= n; ++i) vis_IdTranSetId(index, i, in.Pick(numnp + 2));
    entities = n;
  }
  const int64_t lrec = entities * stride - in.Pick(4);
  if (lrec < 0) {
    vis_IdTranEnd(index);
    return;
  }
  const int dbl = in.Pick(2);
  lib->switches[0] = dbl;
  std::vector<double> d(static_cast<std::size_t>(lrec));
  for (std::size_t i = 0; i < d.size(); ++i) d[i] = in.Pick(8) == 0 ? in.Double() : double(i);
  const std::vector<double> before = d;
  std::vector<float> f(d.begin(), d.end());
  if (dbl)
    vdm_odbMoveDisplayBodies(lib, stride, index, lrec, d.data());
  else
    vdm_odbMoveDisplayBodies(lib, stride, index, lrec, f.data());
  lib->switches[0] = 0;
  if (!index && !dbl && stride > 0) {
    for (int64_t g = 1; g * stride <= lrec; ++g) {
      const vdm_odbInstance* r = vdm_odbNodeInstance(lib, int(g));
      if (r && r->displaybody) continue;
      for (int j = 0; j < stride; ++j) {
        const std::size_t at = std::size_t((g - 1) * stride + j);
        const float was = float(before[at]);
        fuzz::Check(std::memcmp(&f[at], &was, sizeof was) == 0, "node outside display bodies");
      }
    }
  }
  vis_IdTranEnd(index);
}

inline void Run(fuzz::Input& in, vdm_ABALib* lib, const std::vector<const odbapi::Step*>& steps)
{
  if (!lib->frame.open || !lib->odbf.inst) return;
  Fields(in, lib, steps);
  Bodies(in, lib);
}

}  // namespace odbvaluesfuzz
