// Result states: node vector fields made from the mesh itself, a
// demonstration displacement field and deformed node positions.
#include "vis/vis_GridFun.h"
#include "vis/vis_Group.h"
#include "vis/vis_State.h"
#include "vis/vis_State_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_RecordError_p.h"
#include "vsy/vsy_Sort.h"

#include <cstddef>
#include <cmath>
#include <vector>

namespace {

using vsy_record::report;
using vsy_record::reportInt;

// Both entry points pass vis_StateSetData three real values per id, which fits a real state of
// data type 1 on parent type 1.
bool stateDemo_NodeVector(const vis_State* p)
{
  return p->parenttype == 1 && p->datatype == 1 && !p->complex;
}

bool stateDemo_GroupFits(vis_State* p, const char* fn, vis_Group* group)
{
  int code = 0;
  if (vis_GroupCheckDef(group, p->nument, 1, 0, &code) == 0) return true;
  report(p, fn, code, "");
  return false;
}

// -3 k dS a^3 / d evaluated in double precision and rounded, 0 for d = 0.
float stateDemo_Lateral(float k, float dS, float a3, float d)
{
  // The power a3 is |d|^3, so d = 0 would divide zero by zero and give NaN. With k = 0.5, dS = 1,
  // a3 = 8 and d = 2 the result is -6; d = -2 gives +6.
  if (d == 0.0f) return 0.0f;
  return static_cast<float>(-3.0 * double(k) * double(dS) * double(a3) / double(d));
}

}  // namespace

extern "C" {

void vis_StateDemo(vis_State* p, int type, float x, vis_Group* group)
{
  const char* fn = "vis_StateDemo";
  if (type < 1 || type > 6) return reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  if (!stateDemo_GroupFits(p, fn, group)) return;
  if (!stateDemo_NodeVector(p)) return report(p, fn, SYS_ERROR_OPERATION, "");
  if (!p->gridfun) return report(p, fn, SYS_ERROR_NULLOBJECT, "GridFun object");
  float box[6] = {0, 0, 0, 0, 0, 0};
  vis_GridFunExtent(p->gridfun, group, box);
  float c[3], h[3], axis[3];
  for (int i = 0; i < 3; ++i) {
    c[i] = 0.5f * (box[i] + box[i + 3]);
    h[i] = 0.5f * (box[i + 3] - box[i]);
    axis[i] = float(i);
  }
  // Sorting a copy leaves h indexed by axis number, as h[L] below needs. Half extents 4, 1, 2 give
  // S = 1, M = 2, L = 0.
  float order[3] = {h[0], h[1], h[2]};
  vsy_SortFloatWithFloat(3, order, axis);
  const int S = int(axis[0]), M = int(axis[1]), L = int(axis[2]);
  // A mesh of one point has no length to bend along.
  const float k = h[L] > 0.0f ? x / (h[L] * h[L]) : 0.0f;
  for (int id = 1; id <= p->nument; ++id) {
    if (!vis_state::inGroup(group, id)) continue;
    float pos[3] = {0, 0, 0}, u[3] = {0, 0, 0};
    vis_GridFunCoords(p->gridfun, 1, &id, pos);
    const float dL = pos[L] - c[L], dM = pos[M] - c[M], dS = pos[S] - c[S];
    const float aL = std::fabs(dL), aM = std::fabs(dM);
    const float aL3 = aL * aL * aL, aM3 = aM * aM * aM;
    switch (type) {
      case 1:
        // At the end of the longest axis aL equals h[L], so the deflection is x * h[L]: x = 0.1
        // and h[L] = 10 give k = 0.001 and u[S] = 1.
        u[S] = k * aL3;
        // This is -dS times the slope of u[S] along L, so cross sections tilt with the bent axis.
        u[L] = stateDemo_Lateral(k, dS, aL3, dL);
        break;
      case 2:
        u[S] = k * (aL3 - aM3);
        // The M term of u[S] is subtracted, so its slope and this component change sign too.
        u[M] = -stateDemo_Lateral(k, dS, aM3, dM);
        u[L] = stateDemo_Lateral(k, dS, aL3, dL);
        break;
      case 3:
        // Scales about the coordinate origin, not about the box centre c.
        for (int i = 0; i < 3; ++i) u[i] = x * pos[i];
        break;
      default:
        // Types 4, 5 and 6 stretch along axis 0, 1 and 2; the other two components stay 0.
        u[type - 4] = x * pos[type - 4];
        break;
    }
    vis_StateSetData(p, id, u);
  }
}

void vis_StateDeform(vis_State* p, float x, vis_State* disp, vis_Group* group)
{
  const char* fn = "vis_StateDeform";
  if (!stateDemo_GroupFits(p, fn, group)) return;
  if (!stateDemo_NodeVector(p)) return report(p, fn, SYS_ERROR_OPERATION, "");
  // One id indexes both states below, so their entity counts must agree.
  if (disp->parenttype != 1 || (disp->datatype != 1 && disp->datatype != 9) ||
      disp->nument != p->nument || disp->complex)
    return report(p, fn, SYS_ERROR_OPERATION, "");
  if (!p->gridfun) return report(p, fn, SYS_ERROR_NULLOBJECT, "");
  std::vector<float> d;
  for (int id = 1; id <= p->nument; ++id) {
    if (!vis_state::inGroup(group, id)) continue;
    float pos[3] = {0, 0, 0};
    vis_GridFunCoords(p->gridfun, 1, &id, pos);
    int has = 0;
    vis_StateDataStat(disp, 1, &id, &has);
    // A node without displacement data still gets its undeformed position stored.
    if (has) {
      int ndat = 0, npts = 0, nsec = 0;
      vis_StateDataNum(disp, id, &ndat, &npts, &nsec);
      // At least three zeroed entries keep the loop below in bounds when disp delivers fewer. With
      // a one-value derived code selected, pos[0] alone moves.
      d.assign(size_t(ndat > 3 ? ndat : 3), 0.0f);
      if (ndat > 0) vis_StateData(disp, 1, &id, d.data());
      for (int i = 0; i < 3; ++i) pos[i] += x * d[size_t(i)];
    }
    vis_StateSetData(p, id, pos);
  }
}

}  // extern "C"
