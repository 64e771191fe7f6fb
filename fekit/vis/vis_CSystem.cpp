// The transformation of a local coordinate system: points and local
// directions between the global frame and the system's coordinates.
#include "vis/vis_CSystem.h"

#include "vis/vis_MatMul.h"
#include "vis/vis_RotAngle.h"
#include "vis/vis_Triad.h"
#include "vis/vis_Vec3_p.h"
#include "vsy/vsy_Mem.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Keeps one local frame per record and converts points and directions through it. Begin makes the
// record, the setters overwrite its type, origin and axes, and the queries only read them, so a
// query reflects whatever setter ran last. Points going in are shifted by the origin, multiplied
// by the axes and then turned into coordinates by a switch on the type; points going out take the
// reverse path. The float entry points widen their input, share the double code and round at the
// end.
struct vis_CSystem {
  int ierr;
  int type;
  double origin[3];
  // Row-major: axes[3 * r + c] is global component c of local axis r. The way back multiplies by
  // the transpose, which undoes the way in only while the rows are orthonormal.
  double axes[9];
  // Read for type 5 only; no setter of type or axes touches it, so it can be set before or after
  // them.
  double radius;
};

namespace vis_csystem_file {

constexpr double kPi = 3.141592653589793;

// The cut at 1e-37 lies above the smallest normal float (about 1.18e-38), so a tiny double becomes
// a plain 0 and not a subnormal: 1e-40 gives 0. A NaN fails the comparison and passes through.
float Single(double v)
{
  return std::fabs(v) <= 1e-37 ? 0.0f : static_cast<float>(v);
}

void LocalCartesian(const vis_CSystem* p, const double g[3], double l[3])
{
  double d[3];
  for (int k = 0; k < 3; ++k) d[k] = g[k] - p->origin[k];
  for (int r = 0; r < 3; ++r)
    l[r] = p->axes[3 * r] * d[0] + p->axes[3 * r + 1] * d[1] + p->axes[3 * r + 2] * d[2];
}

// Builds the unit directions as rows of e in local components, then multiplies by the axes to
// express them globally. Two rows come from the geometry and a cross product supplies the
// remaining one, its operand order chosen to keep the rows right-handed. x is read in full before
// out is written.
void Directions(const vis_CSystem* p, const double x[3], double out[9])
{
  double l[3];
  LocalCartesian(p, x, l);
  const double rho = std::sqrt(l[0] * l[0] + l[1] * l[1]);
  double e[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  double* e1 = e;
  double* e2 = e + 3;
  double* e3 = e + 6;
  // (-ly, lx, 0) / rho, zero on the axis.
  auto around = [&](double* v) {
    v[0] = -l[1], v[1] = l[0], v[2] = 0.0;
    if (rho != 0.0) v[0] /= rho, v[1] /= rho;
  };
  // Set where the type's leading direction has no length, as on the axis of a cylindrical system;
  // the system's own axes are then returned in place of e.
  bool plain = false;
  switch (p->type) {
    case 2:
      plain = l[0] == 0.0 && l[1] == 0.0;
      if (!plain) e1[0] = l[0] / rho, e1[1] = l[1] / rho;
      around(e2);
      vis_vec3::Cross(e1, e2, e3);
      break;
    case 3:
      // Only the origin itself counts as plain here. At local (0, 0, 5) e1 is (0, 0, 1), while the
      // around row is zero and so is its cross product.
      plain = l[0] == 0.0 && l[1] == 0.0 && l[2] == 0.0;
      for (int k = 0; k < 3; ++k) e1[k] = l[k];
      vis_vec3::Unit(e1);
      around(e2);
      vis_vec3::Cross(e1, e2, e3);
      break;
    case 4:
      plain = l[0] == 0.0 && l[1] == 0.0 && l[2] == 0.0;
      for (int k = 0; k < 3; ++k) e1[k] = l[k];
      vis_vec3::Unit(e1);
      around(e3);
      vis_vec3::Cross(e3, e1, e2);
      break;
    case 5: {
      // (ux, uy) points from the axis toward the point, so radius times it is the nearest point of
      // the ring's centre circle and e1 is the offset from there. With radius 1, local (3, 0, 0)
      // leaves (2, 0, 0), hence e1 = (1, 0, 0), e2 = (0, 1, 0), e3 = (0, 0, 1).
      const double ux = rho != 0.0 ? l[0] / rho : 0.0, uy = rho != 0.0 ? l[1] / rho : 0.0;
      e1[0] = l[0] - p->radius * ux, e1[1] = l[1] - p->radius * uy, e1[2] = l[2];
      // Tested before e1 is normalized: a point on the centre circle has no offset to take a
      // direction from.
      plain = e1[0] == 0.0 && e1[1] == 0.0 && e1[2] == 0.0;
      vis_vec3::Unit(e1);
      around(e2);
      vis_vec3::Cross(e1, e2, e3);
      break;
    }
    case 6:
      plain = l[0] == 0.0 && l[1] == 0.0;
      e1[2] = 1.0;
      if (!plain) e3[0] = l[0] / rho, e3[1] = l[1] / rho;
      // Radial cross axial: at local (1, 0, 0) this gives (0, -1, 0), matching an angle that grows
      // from local axis 2 toward axis 1.
      vis_vec3::Cross(e3, e1, e2);
      break;
    default:
      // Type 1 and unlisted types have the same directions everywhere, namely the axes.
      plain = true;
  }
  if (plain) {
    std::memcpy(out, p->axes, sizeof p->axes);
    return;
  }
  // L = E T.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      out[3 * r + c] =
          e[3 * r] * p->axes[c] + e[3 * r + 1] * p->axes[3 + c] + e[3 * r + 2] * p->axes[6 + c];
}

// The conversion runs once per node in extent and listing loops: the angle
// unit is a template argument and the rotation is written out.
template <bool Degrees>
void PointToLocal(const vis_CSystem* p, const double g[3], double c[3])
{
  constexpr double unit = Degrees ? 180.0 / kPi : 1.0;
  constexpr double full = Degrees ? 360.0 : 2.0 * kPi;
  constexpr double quarter = Degrees ? 90.0 : kPi / 2.0;
  const double dx = g[0] - p->origin[0], dy = g[1] - p->origin[1], dz = g[2] - p->origin[2];
  const double* t = p->axes;
  const double lx = t[0] * dx + t[1] * dy + t[2] * dz;
  const double ly = t[3] * dx + t[4] * dy + t[5] * dz;
  const double lz = t[6] * dx + t[7] * dy + t[8] * dz;
  // The zero pair is answered explicitly because atan2 depends on the signs of zeros: atan2(0.0,
  // -0.0) is pi.
  auto angle = [](double y, double x) {
    return y == 0.0 && x == 0.0 ? 0.0 : std::atan2(y, x) * unit;
  };
  // Moves atan2's negative half up by a full turn: local (0, -1, 0) in type 2 gives -90 and then
  // 270 degrees. Angles that skip this step stay within -180 to 180.
  auto positive = [](double a) { return a < 0.0 ? a + full : a; };
  switch (p->type) {
    case 1:
      c[0] = lx, c[1] = ly, c[2] = lz;
      return;
    case 2:
      c[0] = std::sqrt(lx * lx + ly * ly), c[1] = positive(angle(ly, lx)), c[2] = lz;
      return;
    case 3: {
      const double rho = std::sqrt(lx * lx + ly * ly);
      c[0] = std::sqrt(rho * rho + lz * lz);
      c[1] = positive(angle(ly, lx));
      c[2] = angle(lz, rho);
      return;
    }
    case 4: {
      const double rho = std::sqrt(lx * lx + ly * ly);
      c[0] = std::sqrt(rho * rho + lz * lz);
      // The polar angle is a quarter turn less the elevation: 0 on the positive third axis, 90
      // degrees in the plane, 180 on the negative axis. The origin gets 0 instead of 90.
      c[1] = lz == 0.0 && rho == 0.0 ? 0.0 : quarter - angle(lz, rho);
      c[2] = angle(ly, lx);
      return;
    }
    case 5: {
      // Negative inside the centre circle, which the tube angle records. With radius 1, local
      // (0.5, 0, 0) gives ring -0.5, so c is (0.5, 0, 180) in degrees, and the way back finds 1 +
      // 0.5 cos 180 = 0.5.
      const double ring = std::sqrt(lx * lx + ly * ly) - p->radius;
      c[0] = std::sqrt(ring * ring + lz * lz);
      c[1] = angle(ly, lx);
      c[2] = angle(lz, ring);
      return;
    }
    case 6:
      // The swapped arguments measure the angle from local axis 2: local (1, 0, 0) is at 90
      // degrees and (0, 1, 0) at 0. PointToGlobal pairs sine with axis 1 to match.
      c[0] = lz, c[1] = positive(angle(lx, ly)), c[2] = std::sqrt(lx * lx + ly * ly);
      return;
    default:
      c[0] = lx, c[1] = ly, c[2] = lz;
  }
}

void PointToLocal(const vis_CSystem* p, int degrees, const double g[3], double c[3])
{
  if (degrees)
    PointToLocal<true>(p, g, c);
  else
    PointToLocal<false>(p, g, c);
}

// Inverts PointToLocal: coordinates become local Cartesian values, which the transposed axes and
// the origin carry to the global frame. Angles need not be in the range PointToLocal returns,
// since they enter only through sine and cosine.
void PointToGlobal(const vis_CSystem* p, int degrees, const double cin[3], double g[3])
{
  // Angles in degrees become radians as (a pi) / 180; the rest pass as they are.
  double c[3] = {cin[0], cin[1], cin[2]};
  // Types outside 2 to 6 hold three lengths, which must not be scaled.
  if (degrees && p->type >= 2 && p->type <= 6) {
    // Types 2 and 6 have their one angle at index 1 and a length at index 2; the others have
    // angles at both.
    const int last = p->type == 2 || p->type == 6 ? 1 : 2;
    for (int k = 1; k <= last; ++k) c[k] = (c[k] * kPi) / 180.0;
  }
  double l[3];
  switch (p->type) {
    case 2:
      l[0] = c[0] * std::cos(c[1]), l[1] = c[0] * std::sin(c[1]), l[2] = c[2];
      break;
    case 3:
      l[0] = c[0] * std::cos(c[1]) * std::cos(c[2]);
      l[1] = c[0] * std::sin(c[1]) * std::cos(c[2]);
      l[2] = c[0] * std::sin(c[2]);
      break;
    case 4: {
      // Subtracting in degrees before converting makes a polar angle of 90 give psi exactly 0, so
      // the point lies exactly in the local plane.
      const double psi = degrees ? ((90.0 - cin[1]) * kPi) / 180.0 : kPi / 2.0 - c[1];
      l[0] = c[0] * std::cos(c[2]) * std::cos(psi);
      l[1] = c[0] * std::sin(c[2]) * std::cos(psi);
      l[2] = c[0] * std::sin(psi);
      break;
    }
    case 5: {
      const double ring = p->radius + c[0] * std::cos(c[2]);
      l[0] = ring * std::cos(c[1]), l[1] = ring * std::sin(c[1]);
      l[2] = c[0] * std::sin(c[2]);
      break;
    }
    case 6:
      l[0] = c[2] * std::sin(c[1]), l[1] = c[2] * std::cos(c[1]), l[2] = c[0];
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

// Assigns every field, so the record is usable at once as the global rectangular frame. The caller
// releases it with vis_CSystemEnd.
vis_CSystem* vis_CSystemBegin(void)
{
  auto* p = static_cast<vis_CSystem*>(vsy_Malloc(sizeof(vis_CSystem)));
  if (!p) return nullptr;
  p->ierr = 0;
  p->type = 1;
  for (double& v : p->origin) v = 0.0;
  // Indices 0, 4 and 8 are the diagonal.
  for (int k = 0; k < 9; ++k) p->axes[k] = k % 4 == 0 ? 1.0 : 0.0;
  p->radius = 1.0;
  return p;
}

void vis_CSystemEnd(vis_CSystem* p)
{
  vsy_Free(p);
}

int vis_CSystemError(vis_CSystem* p)
{
  const int e = p->ierr;
  p->ierr = 0;
  return e;
}

void vis_CSystemDef(vis_CSystem* p, int type)
{
  const double zero[3] = {0.0, 0.0, 0.0};
  vis_CSystemSetOrigindv(p, type, zero);
}

void vis_CSystemSetOrigindv(vis_CSystem* p, int type, const double origin[3])
{
  p->type = type;
  // memmove allows the source to overlap the record's own origin.
  std::memmove(p->origin, origin, sizeof p->origin);
  for (int k = 0; k < 9; ++k) p->axes[k] = k % 4 == 0 ? 1.0 : 0.0;
}

void vis_CSystemSetPointsdv(vis_CSystem* p, int mode, int type, const double o[3],
                            const double a[3], const double b[3])
{
  // The points are read before the origin is written: o may be the record's own.
  const double pts[9] = {o[0], o[1], o[2], a[0], a[1], a[2], b[0], b[1], b[2]};
  p->type = type;
  for (int k = 0; k < 3; ++k) p->origin[k] = pts[k];
  // Received from the builder and then dropped, so a caller is not told about degenerate points
  // and ierr stays as it was.
  int flag = 0;
  vis_TriadPointsdv(p->axes, mode, pts, pts + 3, pts + 6, &flag);
}

void vis_CSystemSetPoints(vis_CSystem* p, int mode, int type, const float o[3], const float a[3],
                          const float b[3])
{
  const double od[3] = {o[0], o[1], o[2]}, ad[3] = {a[0], a[1], a[2]}, bd[3] = {b[0], b[1], b[2]};
  vis_CSystemSetPointsdv(p, mode, type, od, ad, bd);
}

void vis_CSystemSetTwoPointsdv(vis_CSystem* p, int type, const double a[3], const double b[3])
{
  // With the origin at 0, a and b serve as directions from the global origin; for other types a is
  // itself the new origin.
  if (type == 1) {
    const double zero[3] = {0.0, 0.0, 0.0};
    vis_CSystemSetPointsdv(p, 0, type, zero, a, b);
    return;
  }
  const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  p->type = type;
  for (int k = 0; k < 3; ++k) p->origin[k] = a[k];
  vis_TriadZDominantdv(p->axes, d);
}

void vis_CSystemTranslatedv(vis_CSystem* p, double dx, double dy, double dz)
{
  // The origin is held in global components, so the shift runs along the global axes however the
  // system is turned.
  p->origin[0] += dx;
  p->origin[1] += dy;
  p->origin[2] += dz;
}

void vis_CSystemRotatedv(vis_CSystem* p, double angle, int axis)
{
  // The product goes into t because its input is p->axes, which is replaced only once the result
  // is complete. Nothing renormalizes the axes, so rounding adds up over many turns.
  double r[9], t[9];
  vis_RotAxisMatdv(r, axis, angle);
  vis_Mat3MulABdv(r, p->axes, t);
  std::memcpy(p->axes, t, sizeof t);
}

void vis_CSystemAngleFactors(vis_CSystem* p, const float c[3], float factors[3])
{
  // Starts at 1 for lengths, and a zero radius keeps that 1 instead of dividing. In type 2 at r =
  // 2 the angle factor is 0.5, so an arc of length 0.5 is 0.25 radians; there is no degree form.
  double f[3] = {1.0, 1.0, 1.0};
  const double c1 = c[0], c3 = c[2];
  switch (p->type) {
    case 2:
      if (c1 != 0.0) f[1] = 1.0 / c1;
      break;
    case 6:
      if (c3 != 0.0) f[1] = 1.0 / c3;
      break;
    case 3:
    case 4:
      if (c1 != 0.0) f[1] = f[2] = 1.0 / c1;
      break;
    case 5:
      if (c1 != 0.0) f[1] = 1.0 / (p->radius + c1), f[2] = 1.0 / c1;
      break;
    default:
      break;
  }
  for (int k = 0; k < 3; ++k) factors[k] = Single(f[k]);
}

void vis_CSystemPrint(vis_CSystem* p)
{
  std::printf("\n CSystem Object:\n");
  std::printf("\n");
  std::printf(" type = %d\n", p->type);
  std::printf("\n");
  std::printf("Origin\n");
  std::printf(" %16f %16f %16f\n", p->origin[0], p->origin[1], p->origin[2]);
  std::printf("\n");
  std::printf("Triad\n");
  for (int k = 0; k < 3; ++k)
    std::printf(" %16f %16f %16f\n", p->axes[k], p->axes[3 + k], p->axes[6 + k]);
}

void vis_CSystemSetOriginTriad(vis_CSystem* p, int type, const float origin[3], const float axes[9])
{
  p->type = type;
  for (int k = 0; k < 3; ++k) p->origin[k] = origin[k];
  // The rows are taken as given, without normalizing; they should be orthonormal for ToLocal and
  // ToGlobal to invert each other.
  for (int k = 0; k < 9; ++k) p->axes[k] = axes[k];
}

void vis_CSystemSetOriginTriaddv(vis_CSystem* p, int type, const double origin[3],
                                 const double axes[9])
{
  p->type = type;
  std::memmove(p->origin, origin, sizeof p->origin);
  std::memmove(p->axes, axes, sizeof p->axes);
}

// Rounds to single precision, so passing the result back to the float setter need not restore the
// stored doubles; the dv pair copies them unchanged.
void vis_CSystemGetOriginTriad(vis_CSystem* p, int* type, float origin[3], float axes[9])
{
  *type = p->type;
  for (int k = 0; k < 3; ++k) origin[k] = Single(p->origin[k]);
  for (int k = 0; k < 9; ++k) axes[k] = Single(p->axes[k]);
}

void vis_CSystemGetOriginTriaddv(vis_CSystem* p, int* type, double origin[3], double axes[9])
{
  *type = p->type;
  std::memmove(origin, p->origin, sizeof p->origin);
  std::memmove(axes, p->axes, sizeof p->axes);
}

void vis_CSystemSetRadiusdv(vis_CSystem* p, double radius)
{
  p->radius = radius;
}

void vis_CSystemLocalFrame(vis_CSystem* p, const float x[3], float l[9])
{
  const double g[3] = {x[0], x[1], x[2]};
  double d[9];
  Directions(p, g, d);
  for (int k = 0; k < 9; ++k) l[k] = Single(d[k]);
}

void vis_CSystemLocalFramedv(vis_CSystem* p, const double x[3], double l[9])
{
  Directions(p, x, l);
}

void vis_CSystemToLocal(vis_CSystem* p, int degrees, const float x[3], float c[3])
{
  const double g[3] = {x[0], x[1], x[2]};
  double d[3];
  PointToLocal(p, degrees, g, d);
  for (int k = 0; k < 3; ++k) c[k] = Single(d[k]);
}

void vis_CSystemToLocaldv(vis_CSystem* p, int degrees, const double x[3], double c[3])
{
  // The point is read whole before the first output is written, so x and
  // c may be the same array.
  PointToLocal(p, degrees, x, c);
}

void vis_CSystemToGlobal(vis_CSystem* p, int degrees, const float c[3], float x[3])
{
  const double l[3] = {c[0], c[1], c[2]};
  double g[3];
  PointToGlobal(p, degrees, l, g);
  for (int k = 0; k < 3; ++k) x[k] = Single(g[k]);
}

void vis_CSystemToGlobaldv(vis_CSystem* p, int degrees, const double c[3], double x[3])
{
  double g[3];
  PointToGlobal(p, degrees, c, g);
  std::memcpy(x, g, sizeof g);
}

}  // extern "C"

}  // namespace vis_csystem_file
