// Element results into the basic system: solids write their stresses and
// strains in the material system of their property, some NX solids in the
// element's own system, axisymmetric elements about an angle of their own.
// The rotation is found per element and applied to one vector or symmetric
// tensor at a time, in any complex form.
#include "vdm/vdm_NASLib.h"
#include "vis/vis_Complex.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_ElemSys.h"
#include "vsy/vsy_HashTable.h"

#include <cmath>

namespace {

constexpr int kTransformMaxNodes = 64;
constexpr double kDegree = 3.14159265358979323846 / 180.0;

// Rows of the rotation about axis 1, 2 or 3 by phi radians.
void NASAxisRotation(int axis, double phi, float r[9])
{
  const float c = float(std::cos(phi)), s = float(std::sin(phi));
  const float x[9] = {1, 0, 0, 0, c, s, 0, -s, c};
  const float y[9] = {c, 0, -s, 0, 1, 0, s, 0, c};
  const float z[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
  const float* m = axis == 1 ? x : axis == 2 ? y : z;
  for (int k = 0; k < 9; ++k) r[k] = m[k];
}

vis_EProp* NASElemProperty(vdm_NASLib* lib, int index)
{
  int pid = 0;
  vis_ConnectElemAssoc(lib->frame.connect, VIS_PROPID, 1, &index, &pid);
  void* data = nullptr;
  if (pid != 0 && lib->eprops) vsy_HashTableLookup(lib->eprops, pid, &data);
  return static_cast<vis_EProp*>(data);
}

// The material system of a property (value 5), 0 when it names none.
int NASPropSystem(vis_EProp* prop)
{
  int flag = 0, id = 0;
  if (prop) vis_EPropValueFlag(prop, 5, &flag);
  if (flag) vis_EPropValueInteger(prop, 5, &id);
  return id;
}

// The element's node coordinates (x, y, z per node) and its topology; false
// for an element of no nodes or more than the reader handles.
bool NASElemCoords(vdm_NASLib* lib, int index, int* shape, int* maxi, int* maxj, int* maxk, int* n,
                   double* xyz)
{
  vis_Connect* c = lib->frame.connect;
  int nodes[kTransformMaxNodes];
  vis_ConnectElemNodeSize(c, index, n);
  if (*n <= 0 || *n > kTransformMaxNodes) return false;
  vis_ConnectElemNode(c, index, n, nodes);
  vis_ConnectTopology(c, index, shape, maxi, maxj, maxk);
  vis_ConnectCoordsdv(c, *n, nodes, xyz);
  return true;
}

// The system's axes at the element's centre (the mean of its nodes).
bool NASSystemAxes(vdm_NASLib* lib, int index, int sysid, double m[9])
{
  void* data = nullptr;
  if (lib->csys) vsy_HashTableLookup(lib->csys, sysid, &data);
  if (!data) return false;
  int shape = 0, maxi = 0, maxj = 0, maxk = 0, n = 0;
  double xyz[3 * kTransformMaxNodes], centre[3] = {0, 0, 0};
  if (!NASElemCoords(lib, index, &shape, &maxi, &maxj, &maxk, &n, xyz)) return false;
  for (int j = 0; j < n; ++j)
    for (int k = 0; k < 3; ++k) centre[k] += xyz[3 * j + k] / n;
  vis_CoordSysToLocaldv(static_cast<vis_CoordSys*>(data), centre, m);
  return true;
}

// The element's own system of a solid, from its corners.
bool NASElemOwnAxes(vdm_NASLib* lib, int index, double m[9])
{
  int shape = 0, maxi = 0, maxj = 0, maxk = 0, n = 0;
  double xyz[3 * kTransformMaxNodes];
  if (!NASElemCoords(lib, index, &shape, &maxi, &maxj, &maxk, &n, xyz)) return false;
  const double rst[3] = {0, 0, 0};
  vis_ElemSysSolidDirCosdv(shape, maxi, maxj, maxk, -10, nullptr, 0.0, xyz, rst, m);
  return true;
}

// The vector (count 3) or tensor (count 6) of values at stride apart.
void NASRotateOne(const float r[9], int count, int strain, int stride, float* values)
{
  float v[6];
  for (int k = 0; k < count; ++k) v[k] = values[k * stride];
  if (count == 3) {
    float out[3];
    for (int i = 0; i < 3; ++i) out[i] = r[i] * v[0] + r[3 + i] * v[1] + r[6 + i] * v[2];
    for (int k = 0; k < 3; ++k) v[k] = out[k];
  } else {
    vdm_NASLib_RotateTensor(v, strain, r);
  }
  for (int k = 0; k < count; ++k) values[k * stride] = v[k];
}

}  // namespace

extern "C" {

void vdm_NASLib_GetResultRotation(vdm_NASLib* lib, int index, int type, int layer, int explicit_,
                                  int sysid, int angletype, int* found, float rotation[9])
{
  *found = 0;
  if (!lib || !lib->frame.connect || index < 1 || index > lib->frame.numelem) return;
  const bool nx = lib->flavour == 7;
  int id = 0;
  if (explicit_) {
    id = sysid;
  } else if (angletype != 0) {
    // Axisymmetric elements turn about the axis their point-count word names.
    if (angletype != 13 && angletype != 21) return;
    if (size_t(index) > lib->elemangle.size()) return;
    const float angle = lib->elemangle[size_t(index - 1)];
    if (angle == 0.0f) return;
    NASAxisRotation(angletype == 13 ? 2 : 3, -angle * kDegree, rotation);
    *found = 1;
    return;
  } else if (type == 39 || type == 67 || type == 68 || (nx && type == 255)) {
    int given = 0;
    if (nx) vis_ConnectElemAssoc(lib->frame.connect, 14, 1, &index, &given);
    if (given)
      vis_ConnectElemAssoc(lib->frame.connect, 13, 1, &index, &id);
    else
      id = NASPropSystem(NASElemProperty(lib, index));
  } else if (type == 85 || type == 91 || type == 93 || (nx && type == 256)) {
    id = -1;
    if (nx && ((lib->csysread == 0 && lib->version < 5.0f) || layer)) {
      vis_EProp* prop = NASElemProperty(lib, index);
      id = prop ? NASPropSystem(prop) : 0;
      if (id == -1 || id == -10) id = 0;
    }
  }
  double m[9];
  // The kit files an element's own material system as -10, the file as -1.
  if (id == -1 || id == -10) {
    if (!NASElemOwnAxes(lib, index, m)) return;
  } else if (id > 0) {
    if (!NASSystemAxes(lib, index, id, m)) return;
  } else {
    return;
  }
  for (int k = 0; k < 9; ++k) rotation[k] = float(m[k]);
  *found = 1;
}

void vdm_NASLib_TransformResult(vdm_NASLib* lib, int index, int type, int layer, int explicit_,
                                int sysid, int angletype, int count, int strain, int complexform,
                                float* values)
{
  if (!lib || lib->notransform || (count != 3 && count != 6)) return;
  int found = 0;
  float r[9];
  vdm_NASLib_GetResultRotation(lib, index, type, layer, explicit_, sysid, angletype, &found, r);
  if (found) vdm_NASLib_ApplyRotation(r, count, strain, complexform, values);
}

void vdm_NASLib_ApplyRotation(const float r[9], int count, int strain, int complexform,
                              float* values)
{
  if (count != 3 && count != 6) return;
  if (complexform < 5) {
    NASRotateOne(r, count, strain, 1, values);
    return;
  }
  if (complexform == 6)
    for (int k = 0; k < count; ++k)
      vis_MagPhaseToRealImag(values[2 * k], values[2 * k + 1], &values[2 * k], &values[2 * k + 1]);
  NASRotateOne(r, count, strain, 2, values);
  NASRotateOne(r, count, strain, 2, values + 1);
  if (complexform == 6)
    for (int k = 0; k < count; ++k)
      vis_RealImagToMagPhase(values[2 * k], values[2 * k + 1], &values[2 * k], &values[2 * k + 1]);
}

}  // extern "C"
