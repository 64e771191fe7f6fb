// Display bodies of an output database: part instances drawn as rigid bodies that follow
// their reference nodes, moved in the displacement datasets read back.
#include "vdm/vdmodbBody_p.h"

#include "vdm/vdmodbMesh_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RotVec.h"
#include "vis/vis_Vec3_p.h"
#include "vsy/vsy_Error.h"

#include <cstdint>
#include <cstring>

namespace {

// Where a node's values start in the buffer, -1 when it has none there.
struct BodyBuffer {
  int stride;
  vis_IdTran* index;
  int64_t lrec;
  float* f;
  double* d;

  int64_t Start(int g) const
  {
    int64_t at = g;
    if (index) {
      int c = 0;
      vis_IdTranIndex(index, g, &c);
      at = c;
    }
    if (at < 1) return -1;
    const int64_t o = (at - 1) * stride;
    return o + stride <= lrec ? o : -1;
  }
  double Get(int64_t o) const { return f ? double(f[o]) : d[o]; }
  // A word no output has written: all its bits set.
  bool Undefined(int64_t o) const
  {
    if (f) {
      uint32_t bits = 0;
      std::memcpy(&bits, &f[o], sizeof bits);
      return bits == ~uint32_t(0);
    }
    uint64_t bits = 0;
    std::memcpy(&bits, &d[o], sizeof bits);
    return bits == ~uint64_t(0);
  }
  void Set(int64_t o, double v) const
  {
    if (f)
      f[o] = float(v);
    else
      d[o] = v;
  }
};

void BodyCoords(vdm_ABALib* p, int g, double x[3])
{
  vis_ConnectCoordsdv(p->connect, 1, &g, x);
}

// The rotation of a body with three reference nodes; false when they lie on one line.
bool BodyTriadRotation(vdm_ABALib* p, const BodyBuffer& buf, const int ref[3], const int64_t at[3],
                       const double x1[3], double rot[9])
{
  double X[3][3], x[3][3];
  for (int n = 0; n < 3; ++n) {
    if (n == 0)
      for (int j = 0; j < 3; ++j) X[0][j] = x1[j];
    else
      BodyCoords(p, ref[n], X[n]);
    for (int j = 0; j < 3; ++j) x[n][j] = X[n][j] + buf.Get(at[n] + j);
  }
  double a1[3], a2[3], a3[3], b1[3], b2[3], b3[3], e[3];
  for (int j = 0; j < 3; ++j) {
    a1[j] = X[1][j] - X[0][j];
    e[j] = X[2][j] - X[0][j];
  }
  vis_vec3::Cross(a1, e, a3);
  // Undeformed nodes on one line give no triad either: the rotation would flatten the body.
  if (vis_vec3::Dot(a3, a3) == 0.0) return false;
  vis_vec3::Cross(a3, a1, a2);
  vis_vec3::Unit(a1);
  vis_vec3::Unit(a2);
  vis_vec3::Unit(a3);
  for (int j = 0; j < 3; ++j) {
    b1[j] = x[1][j] - x[0][j];
    e[j] = x[2][j] - x[0][j];
  }
  vis_vec3::Cross(b1, e, b3);
  if (vis_vec3::Dot(b3, b3) == 0.0) return false;
  vis_vec3::Unit(b3);
  vis_vec3::Cross(b3, b1, b2);
  vis_vec3::Unit(b2);
  vis_vec3::Unit(b1);
  for (int r = 0; r < 3; ++r)
    for (int q = 0; q < 3; ++q) rot[3 * r + q] = b1[r] * a1[q] + b2[r] * a2[q] + b3[r] * a3[q];
  return true;
}

void BodyMove(vdm_ABALib* p, const BodyBuffer& buf, const vdm_odbInstance& r)
{
  const int* ref = r.refnode;
  const bool three = ref[1] != -1 && ref[2] != -1;
  int64_t at[3] = {buf.Start(ref[0]), -1, -1};
  if (three) {
    at[1] = buf.Start(ref[1]);
    at[2] = buf.Start(ref[2]);
  }
  if (at[0] < 0 || (three && (at[1] < 0 || at[2] < 0))) return;
  // A reference node the database has no displacement for gives no motion: the body's
  // nodes keep what was read rather than a motion made of undefined words.
  for (int n = 0; n < (three ? 3 : 1); ++n)
    for (int j = 0; j < 3; ++j)
      if (buf.Undefined(at[n] + j)) return;
  double x1[3], u1[3], rot[9];
  BodyCoords(p, ref[0], x1);
  for (int j = 0; j < 3; ++j) u1[j] = buf.Get(at[0] + j);
  if (three) {
    if (!BodyTriadRotation(p, buf, ref, at, x1, rot)) {
      vdm_LibFrameFail(&p->frame, "vdm_ABALibReadDataset", SYS_ERROR_COMPUTE,
                       "Colinear reference nodes detected");
      return;
    }
  } else {
    // A displacement without rotations moves the body in translation only.
    double rv[3] = {0.0, 0.0, 0.0};
    if (buf.stride >= 6)
      for (int j = 0; j < 3; ++j) rv[j] = buf.Get(at[0] + 3 + j);
    vis_RotVecToRotMat(rv, rot);
  }
  for (int j = 0; j < 3; ++j) rot[4 * j] -= 1.0;
  for (int g = r.firstnode; g >= 1 && g <= r.lastnode; ++g) {
    const int64_t o = buf.Start(g);
    if (o < 0) continue;
    double x[3];
    BodyCoords(p, g, x);
    const double d[3] = {x[0] - x1[0], x[1] - x1[1], x[2] - x1[2]};
    for (int j = 0; j < buf.stride; ++j) buf.Set(o + j, 0.0);
    for (int j = 0; j < 3; ++j)
      buf.Set(o + j, rot[3 * j] * d[0] + rot[3 * j + 1] * d[1] + rot[3 * j + 2] * d[2] + u1[j]);
  }
}

}  // namespace

void vdm_odbMoveDisplayBodies(vdm_ABALib* p, int stride, vis_IdTran* index, int64_t lrec,
                              void* data)
{
  const vdm_odbFields& o = p->odbf;
  if (!data || stride < 3 || !o.inst) return;
  const bool dbl = p->switches[0] != 0;
  const BodyBuffer buf{stride, index, lrec, dbl ? nullptr : static_cast<float*>(data),
                       dbl ? static_cast<double*>(data) : nullptr};
  for (int i = 0; i < o.ninst; ++i) {
    const vdm_odbInstance* r = o.inst[i];
    if (r && r->displaybody && r->refnode[0] != -1 && r->numnode > 0) BodyMove(p, buf, *r);
  }
}
