// Rigid element cards: each registers one element over every grid point of
// the card and hands the pattern of independent and dependent degrees of
// freedom (and the weights of RBE3) to the rigid property of its pattern.
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASFilPropGen.h"
#include "vdm/vdm_NASFilio.h"
#include "vsy/vsy_Error.h"

#include <cstring>
#include <vector>

namespace {

constexpr const char* kNasRigidFn = "vdm_NASFil_ReadBULKDATA";

// The nodes of a card and their masks (weights for RBE3).
struct NasRigid {
  std::vector<int> nodes, indep, dep;
  std::vector<double> weights;
  void Add(int node, int in, int de, double w = 0.0)
  {
    nodes.push_back(node);
    indep.push_back(in);
    dep.push_back(de);
    weights.push_back(w);
  }
};

int NasRigidInt(vdm_NASFil* p, int field)
{
  return vdm_NASFilioFieldInt(p->reader, field);
}

bool NasRigidBlank(vdm_NASFil* p, int field)
{
  return vdm_NASFilioFieldBlank(p->reader, field) != 0;
}

bool NasRigidIsInt(vdm_NASFil* p, int field)
{
  return !NasRigidBlank(p, field) && vdm_NASFilioFieldIsInt(p->reader, field) != 0;
}

bool NasRigidHas(vdm_NASFil* p, int field, const char* word)
{
  return std::strstr(vdm_NASFilioFieldText(p->reader, field), word) != nullptr;
}

int NasRigidTruncated(vdm_NASFil* p, int field)
{
  int v = 0;
  vdm_NASFilioFieldInts(p->reader, field, 1, &v);
  return v;
}

// Register the element (rows 40 to 46 and 82 of the element table) and
// attach the property of its pattern. Masks: entry j belongs to node j
// except for RBE2, whose two entries stand for its independent node and all
// its dependent ones; count is the number of entries handed over.
void NasRigidRegister(vdm_NASFil* p, int row, int shape, int maxi, NasRigid& r, int count)
{
  if (r.nodes.empty() || p->frame.ierr) return;
  const int eid = NasRigidInt(p, 0);
  const int index = vdm_NASFil_AddElem(p, row, eid, 0, 0, shape, maxi, 0, 0, r.nodes.data());
  if (!index) return;
  if (vdm_NASFil_PropRigid(p->implprops, p->implpropkinds, p->connect, row, count, r.indep.data(),
                           r.dep.data(), r.weights.data()))
    vdm_LibFrameFail(&p->frame, kNasRigidFn, SYS_ERROR_MEMORY, "");
}

}  // namespace

extern "C" {

int vdm_NASFil_DofMask(int code)
{
  int mask = 0;
  for (int c = code < 0 ? 0 : code; c > 0; c /= 10) {
    const int d = c % 10;
    if (d >= 1 && d <= 6) mask |= 1 << (d - 1);
  }
  return mask;
}

void vdm_NASFil_ssRBE(vdm_NASFil* p, int code)
{
  NasRigid r;
  if (code == 40) {
    const int n = vdm_NASFilioGetNumFields(p->reader);
    bool dependent = false;
    for (int at = 0; at + 1 < n; at += 8) {
      for (int k = 1; k <= 5 && !NasRigidBlank(p, at + k); k += 2) {
        const int mask = vdm_NASFil_DofMask(NasRigidInt(p, at + k + 1));
        r.Add(NasRigidInt(p, at + k), dependent ? 0 : mask, dependent ? mask : 0);
      }
      if (dependent) break;
      // the "UM" field opens the line of the dependent nodes
      dependent = at + 8 < n && NasRigidHas(p, at + 8, "UM");
    }
    const int m = int(r.nodes.size());
    return NasRigidRegister(p, 40, 0, m, r, m);
  }
  if (code == 41) {
    r.nodes.push_back(NasRigidInt(p, 1));
    for (int f = 3; NasRigidIsInt(p, f); ++f) r.nodes.push_back(NasRigidInt(p, f));
    r.indep = {63, 0};
    r.dep = {0, vdm_NASFil_DofMask(NasRigidInt(p, 2))};
    r.weights = {0.0, 0.0};
    return NasRigidRegister(p, 41, 0, int(r.nodes.size()), r, 2);
  }
  // RBE3: the reference grid, then groups of weighted nodes
  r.Add(NasRigidInt(p, 2), 0, vdm_NASFil_DofMask(NasRigidInt(p, 3)), 0.0);
  const int n = vdm_NASFilioGetNumFields(p->reader);
  int q = 4;
  bool alpha = false;
  while (!alpha && q + 2 < n && NasRigidIsInt(p, q + 2)) {
    const double wt = vdm_NASFilioFieldReal(p->reader, q);
    const int mask = vdm_NASFil_DofMask(NasRigidInt(p, q + 1));
    q += 2;
    for (; q < n; ++q) {
      if (NasRigidBlank(p, q)) continue;
      if (NasRigidIsInt(p, q)) {
        r.Add(NasRigidInt(p, q), mask, 0, wt);
        continue;
      }
      if (NasRigidHas(p, q, "UM")) {
        // the dependent dofs after UM are not kept: skip to the end
        q = n;
        break;
      }
      if (NasRigidHas(p, q, "ALPHA")) alpha = true;
      break;
    }
  }
  // equal trailing groups collapse, so equal patterns share one property
  int m = int(r.nodes.size());
  while (m > 2 && r.indep[size_t(m - 1)] == r.indep[size_t(m - 2)] &&
         r.weights[size_t(m - 1)] == r.weights[size_t(m - 2)])
    --m;
  NasRigidRegister(p, 42, 0, int(r.nodes.size()), r, m);
}

void vdm_NASFil_ssRBAR(vdm_NASFil* p, int code)
{
  NasRigid r;
  const int ga = NasRigidTruncated(p, 1), gb = NasRigidTruncated(p, 2);
  r.nodes = {ga, gb};
  r.weights = {0.0, 0.0};
  if (code == 45) {
    const int na = vdm_NASFil_DofMask(NasRigidTruncated(p, 3));
    const int nb = vdm_NASFil_DofMask(NasRigidTruncated(p, 4));
    const int ma = vdm_NASFil_DofMask(NasRigidTruncated(p, 5));
    const int mb = vdm_NASFil_DofMask(NasRigidTruncated(p, 6));
    r.indep = {na, nb};
    if (ma || mb)
      r.dep = {ma, mb};
    else
      r.dep = {~na & 63, ~nb & 63};
  } else if (code == 44) {
    const int ca = NasRigidTruncated(p, 3), cb = NasRigidTruncated(p, 4);
    const int ma = vdm_NASFil_DofMask(ca) & 7, mb = vdm_NASFil_DofMask(cb) & 7;
    r.indep = {~ma & 7, ~mb & 7};
    r.indep[ca ? 0 : 1] = 0;
    r.dep = {ma, mb};
  } else {
    const int cb = vdm_NASFil_DofMask(NasRigidTruncated(p, 3));
    r.indep = {cb, 0};
    r.dep = {0, cb};
  }
  NasRigidRegister(p, code, code == 82 ? 0 : 1, 2, r, 2);
}

void vdm_NASFil_ssRTRPLT(vdm_NASFil* p)
{
  NasRigid r;
  int anydep = 0;
  for (int k = 0; k < 3; ++k) {
    const int n = vdm_NASFil_DofMask(NasRigidTruncated(p, 4 + k));
    const int m = vdm_NASFil_DofMask(NasRigidTruncated(p, 8 + k));
    anydep |= m;
    r.Add(NasRigidTruncated(p, 1 + k), n, m);
  }
  if (!anydep)
    for (int k = 0; k < 3; ++k) r.dep[size_t(k)] = ~r.indep[size_t(k)] & 63;
  NasRigidRegister(p, 46, 2, 2, r, 3);
}

void vdm_NASFil_ssRSPLINE(vdm_NASFil* p)
{
  NasRigid r;
  r.Add(NasRigidInt(p, 2), 63, 0);
  for (int f = 3; NasRigidIsInt(p, f) && NasRigidInt(p, f) != 0; f += 2) {
    if (NasRigidBlank(p, f + 1)) {
      r.Add(NasRigidInt(p, f), 63, 0);
      continue;
    }
    const int mask = vdm_NASFil_DofMask(NasRigidInt(p, f + 1));
    r.Add(NasRigidInt(p, f), ~mask & 63, mask);
  }
  const int m = int(r.nodes.size());
  // a line holds at most four nodes: a longer spline is a point element of
  // all its nodes
  NasRigidRegister(p, 43, m <= 4 ? 1 : 0, m, r, m);
}

}  // extern "C"
