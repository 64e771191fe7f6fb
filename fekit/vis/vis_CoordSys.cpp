// Local coordinate systems: rectangular, cylindrical, spherical and
// toroidal coordinates of points about an origin and three axes.
#include "vis/vis_CoordSys.h"

#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

#include <cmath>
#include <cstring>

struct vis_CoordSys {
  int ierr;
  int type;
  int id;
  double origin[3];
  double axes[9];
  // The radius as set (0 until then) and the one conversions use.
  double radius;
  double ringradius;
};

namespace vis_coordsys_file {

constexpr double kDegPerRad = 180.0 / 3.141592653589793;

// atan2 in degrees; both arguments 0 give 0.
double Angle(double y, double x)
{
  if (y == 0.0 && x == 0.0) return 0.0;
  return std::atan2(y, x) * kDegPerRad;
}

double Positive(double a)
{
  return a < 0.0 ? a + 360.0 : a;
}

void ToLocal(const vis_CoordSys* p, const double g[3], double c[3])
{
  double d[3], l[3];
  for (int k = 0; k < 3; ++k) d[k] = g[k] - p->origin[k];
  for (int r = 0; r < 3; ++r)
    l[r] = p->axes[3 * r] * d[0] + p->axes[3 * r + 1] * d[1] + p->axes[3 * r + 2] * d[2];
  const double rho = std::sqrt(l[0] * l[0] + l[1] * l[1]);
  switch (p->type) {
    case 2:
      c[0] = rho, c[1] = Positive(Angle(l[1], l[0])), c[2] = l[2];
      return;
    case 3:
      c[0] = std::sqrt(rho * rho + l[2] * l[2]);
      c[1] = Positive(Angle(l[1], l[0]));
      c[2] = Angle(l[2], rho);
      return;
    case 4:
      c[0] = std::sqrt(rho * rho + l[2] * l[2]);
      c[1] = 90.0 - Angle(l[2], rho);
      c[2] = Angle(l[1], l[0]);
      return;
    case 5: {
      const double ring = rho - p->ringradius;
      c[0] = std::sqrt(ring * ring + l[2] * l[2]);
      c[1] = Angle(l[1], l[0]);
      c[2] = Angle(l[2], ring);
      return;
    }
    case 6:
      c[0] = l[2], c[1] = Positive(Angle(l[0], l[1])), c[2] = rho;
      return;
    default:
      c[0] = l[0], c[1] = l[1], c[2] = l[2];
  }
}

void ToGlobal(const vis_CoordSys* p, const double c[3], double g[3])
{
  const double rad = 1.0 / kDegPerRad;
  double l[3];
  switch (p->type) {
    case 2:
      l[0] = c[0] * std::cos(c[1] * rad), l[1] = c[0] * std::sin(c[1] * rad), l[2] = c[2];
      break;
    case 3:
      l[0] = c[0] * std::cos(c[1] * rad) * std::cos(c[2] * rad);
      l[1] = c[0] * std::sin(c[1] * rad) * std::cos(c[2] * rad);
      l[2] = c[0] * std::sin(c[2] * rad);
      break;
    case 4:
      l[0] = c[0] * std::sin(c[1] * rad) * std::cos(c[2] * rad);
      l[1] = c[0] * std::sin(c[1] * rad) * std::sin(c[2] * rad);
      l[2] = c[0] * std::cos(c[1] * rad);
      break;
    case 5: {
      const double ring = p->ringradius + c[0] * std::cos(c[2] * rad);
      l[0] = ring * std::cos(c[1] * rad), l[1] = ring * std::sin(c[1] * rad);
      l[2] = c[0] * std::sin(c[2] * rad);
      break;
    }
    case 6:
      l[0] = c[2] * std::sin(c[1] * rad), l[1] = c[2] * std::cos(c[1] * rad), l[2] = c[0];
      break;
    default:
      l[0] = c[0], l[1] = c[1], l[2] = c[2];
  }
  for (int k = 0; k < 3; ++k)
    g[k] = p->origin[k] + p->axes[k] * l[0] + p->axes[3 + k] * l[1] + p->axes[6 + k] * l[2];
}

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

vis_CoordSys* vis_CoordSysBegin(void)
{
  auto* p = static_cast<vis_CoordSys*>(vsy_Malloc(sizeof(vis_CoordSys)));
  if (!p) {
    vsy_ErrorReport("CoordSys", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  std::memset(p, 0, sizeof *p);
  p->type = 1;
  p->axes[0] = p->axes[4] = p->axes[8] = 1.0;
  p->ringradius = 1.0;
  return p;
}

void vis_CoordSysEnd(vis_CoordSys* p)
{
  vsy_Free(p);
}

int vis_CoordSysError(vis_CoordSys* p)
{
  return vsy_record::takeError(p);
}

void vis_CoordSysDef(vis_CoordSys* p, int type)
{
  if (type < 1 || type > 6)
    return vsy_record::reportInt(p, "vis_CoordSysDef", SYS_ERROR_ENUM, "type= %d", type);
  p->type = type;
}

void vis_CoordSysInq(vis_CoordSys* p, int* type)
{
  *type = p->type;
}

void vis_CoordSysSetOriginTriad(vis_CoordSys* p, const float origin[3], const float axes[9])
{
  for (int k = 0; k < 3; ++k) p->origin[k] = origin[k];
  for (int k = 0; k < 9; ++k) p->axes[k] = axes[k];
}

void vis_CoordSysSetOriginTriaddv(vis_CoordSys* p, const double origin[3], const double axes[9])
{
  std::memcpy(p->origin, origin, sizeof p->origin);
  std::memcpy(p->axes, axes, sizeof p->axes);
}

void vis_CoordSysGetOriginTriaddv(vis_CoordSys* p, double origin[3], double axes[9])
{
  std::memcpy(origin, p->origin, sizeof p->origin);
  std::memcpy(axes, p->axes, sizeof p->axes);
}

void vis_CoordSysSetRadiusdv(vis_CoordSys* p, double radius)
{
  p->radius = p->ringradius = radius;
}

void vis_CoordSysGetRadiusdv(vis_CoordSys* p, double* radius)
{
  *radius = p->radius;
}

void vis_CoordSysSetId(vis_CoordSys* p, int id)
{
  p->id = id;
}

void vis_CoordSysGetId(vis_CoordSys* p, int* id)
{
  *id = p->id;
}

void vis_CoordSysPointToLocal(vis_CoordSys* p, const float global[3], float local[3])
{
  const double g[3] = {global[0], global[1], global[2]};
  double c[3];
  ToLocal(p, g, c);
  for (int k = 0; k < 3; ++k) local[k] = std::fabs(c[k]) <= 1e-37 ? 0.0f : float(c[k]);
}

void vis_CoordSysPointToLocaldv(vis_CoordSys* p, const double global[3], double local[3])
{
  ToLocal(p, global, local);
}

void vis_CoordSysPointToGlobaldv(vis_CoordSys* p, const double local[3], double global[3])
{
  ToGlobal(p, local, global);
}

}  // extern "C"

}  // namespace vis_coordsys_file
