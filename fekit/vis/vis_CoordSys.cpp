// Local coordinate systems: their definitions (three nodes, three points,
// or origin and axes), resolving them into a transformation, and the
// conversions of points, vectors and tensors through it.
#include "vis/vis_CoordSys.h"

#include "vis/vis_CSystem.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RotVec.h"
#include "vis/vis_Triad.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_PropSet.h"
#include "vsy/vsy_RecordError_p.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Holds one local coordinate system and converts points, vectors and tensors through it. The
// record keeps the definition as it was given, while csys holds the working transformation that
// the conversions read. Origin-and-axes definitions go into csys at once. Node and point
// definitions only mark the system unresolved, and vis_CoordSysResolve must then run before a
// conversion means anything, because the conversions do not call it themselves. Resolving may
// first resolve other systems, looked up by id in the shared system table, whose transformations
// turn the given coordinates into global ones.
struct vis_CoordSys {
  int ierr;
  int type;
  // Which definition is in force: 1 for nodes, 2 for points, 3 for origin and axes. It decides
  // which of the fields below vis_CoordSysResolve and vis_CoordSysPrint read.
  int form;
  int iop;
  // 1 while csys reflects the current definition. Setting nodes or points clears it; the
  // origin-and-axes setters and a successful resolve set it.
  int resolve;
  // This table and the next two objects are borrowed: they are set through vis_CoordSysSetObject
  // and not freed with the record.
  vsy_HashTable* systems;
  vis_IdTran* idtran;
  vis_GridFun* gridfun;
  // User ids, not indices; idtran translates them at resolve time.
  int nodes[3];
  // Id of the system in which points are given; 0 means they are global already.
  int refid;
  // Three points one after another, kept as given and never overwritten with their global form.
  double points[9];
  double origin[3];
  // Row k, entries 3k to 3k + 2, is the direction of axis k.
  double axes[9];
  double radius;
  // Coordinate, 1 to 3, that is constant on the system's surface; 0 until one is set.
  int idir;
  double surface;
  // Owned: created by Construct and ended by Destruct. A copy gets its own rather than sharing
  // this pointer.
  vis_CSystem* csys;
  vsy_PropSet* propset;
  int id;
  char* name;
  // Kit-internal: set while this system resolves, so that a reference
  // cycle ends in an error; and whether the property set was made by a
  // copy and is this system's to free.
  int resolving;
  int ownpropset;
  // The radius the transformation uses (1 until one is set).
  double ringradius;
};

namespace vis_coordsys_file {

constexpr double kPi = 3.141592653589793;
constexpr double kDegPerRad = 180.0 / kPi;

// Narrows to float and flushes magnitudes up to 1e-37 to zero, so that rounding noise does not
// arrive as denormal floats: 1e-40 becomes 0, 1e-30 stays.
float Single(double v)
{
  return std::fabs(v) <= 1e-37 ? 0.0f : static_cast<float>(v);
}

// Pushes the stored type, origin and axes into csys. Changes to those fields have no effect on
// conversions until this runs.
void Load(vis_CoordSys* p)
{
  vis_CSystemSetOriginTriaddv(p->csys, p->type, p->origin, p->axes);
}

// Makes origin and axes the definition in force. There is nothing to look up for that form, so it
// counts as resolved at once; the caller still has to call Load.
void Form3(vis_CoordSys* p)
{
  p->form = 3;
  p->resolve = 1;
}

// Tells whether local coordinate k, counted from 0, is an angle in degrees for the given type.
// Tolerances and interpolation treat angles differently from lengths. For type 2 only the second
// coordinate is one, for type 3 the second and third, for type 1 none.
bool Angular(int type, int k)
{
  switch (type) {
    case 2:
    case 6:
      return k == 1;
    case 3:
    case 4:
    case 5:
      return k >= 1;
    default:
      return false;
  }
}

// Out = a b, a^T b or a b^T of 3x3 matrices.
template <typename T>
void Mul(const T* a, bool ta, const T* b, bool tb, T* out)
{
  // The transposes are done by swapping indices, not by copying. Entries of out are written while
  // a and b are still being read, so out must not overlap either.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      T s = 0;
      for (int k = 0; k < 3; ++k)
        s += (ta ? a[3 * k + i] : a[3 * i + k]) * (tb ? b[3 * j + k] : b[3 * k + j]);
      out[3 * i + j] = s;
    }
}

// L M L^T (toLocal) or L^T M L.
template <typename T>
void Rotate(const T* l, const T* m, T* out, bool toLocal)
{
  // The first product is finished in t before out is written, so out may be m itself, but not l.
  T t[9];
  if (toLocal) {
    Mul(l, false, m, false, t);
    Mul(t, false, l, true, out);
  } else {
    Mul(l, true, m, false, t);
    Mul(t, false, l, false, out);
  }
}

// Six-value order is the three diagonal entries, then 01, 12 and 02. For example 1 2 3 4 5 6
// becomes the rows 1 4 6, 4 2 5 and 6 5 3.
template <typename T>
void SymToFull(const T* s, T* m)
{
  m[0] = s[0], m[4] = s[1], m[8] = s[2];
  m[1] = m[3] = s[3];
  m[5] = m[7] = s[4];
  m[2] = m[6] = s[5];
}

// Reads the upper triangle only, which is enough because rotating a symmetric matrix leaves it
// symmetric up to rounding.
template <typename T>
void FullToSym(const T* m, T* s)
{
  s[0] = m[0], s[1] = m[4], s[2] = m[8], s[3] = m[1], s[4] = m[5], s[5] = m[2];
}

// The local axes at point x as the rows of l. They depend on x where the coordinates are curved,
// which is why every vector and tensor conversion takes a position.
void Directions(vis_CoordSys* p, const double* x, double* l)
{
  vis_CSystemLocalFramedv(p->csys, x, l);
}

void Directions(vis_CoordSys* p, const float* x, float* l)
{
  // The frame is computed in double and narrowed only at the end. The overload lets the templates
  // below serve both precisions.
  const double g[3] = {x[0], x[1], x[2]};
  double d[9];
  vis_CSystemLocalFramedv(p->csys, g, d);
  for (int k = 0; k < 9; ++k) l[k] = Single(d[k]);
}

// Multiplies by the frame to go to local and by its transpose to go to global. With rows (0,1,0),
// (-1,0,0), (0,0,1), the global vector (1,0,0) becomes local (0,-1,0), and the transpose brings it
// back.
template <typename T>
void Vector(vis_CoordSys* p, const T* x, const T* v, T* out, bool toLocal)
{
  T l[9];
  Directions(p, x, l);
  T r[3];
  for (int i = 0; i < 3; ++i)
    r[i] = toLocal ? l[3 * i] * v[0] + l[3 * i + 1] * v[1] + l[3 * i + 2] * v[2]
                   : l[i] * v[0] + l[3 + i] * v[1] + l[6 + i] * v[2];
  // Copied out last, so that out may be the same array as v.
  for (int i = 0; i < 3; ++i) out[i] = r[i];
}

// Full 3x3 form, which need not be symmetric. Working on local copies lets out be the same array
// as m.
template <typename T>
void Tensor(vis_CoordSys* p, const T* x, const T* m, T* out, bool toLocal)
{
  T l[9], in[9], r[9];
  Directions(p, x, l);
  std::memcpy(in, m, sizeof in);
  Rotate(l, in, r, toLocal);
  std::memcpy(out, r, sizeof r);
}

// Expands the six values, rotates them as a full matrix and packs the result again, since the
// rotation mixes all the components.
template <typename T>
void SymTensor(vis_CoordSys* p, const T* x, const T* s, T* out, bool toLocal)
{
  T l[9], m[9], r[9];
  Directions(p, x, l);
  SymToFull(s, m);
  Rotate(l, m, r, toLocal);
  FullToSym(r, out);
}

constexpr const char* kResolve = "vis_CoordSysResolve";

// The system stored under id in the system table, resolved; NULL after a
// report (not found) or a failed resolve of its own.
vis_CoordSys* Reference(vis_CoordSys* p, int id)
{
  void* data = nullptr;
  // data stays null when there is no table or the id is not in it, so both cases end in the same
  // report.
  if (p->systems) vsy_HashTableLookup(p->systems, id, &data);
  auto* ref = static_cast<vis_CoordSys*>(data);
  if (!ref) {
    vsy_record::report(p, kResolve, SYS_ERROR_OPERATION, "");
    return nullptr;
  }
  int flag = 0;
  // Resolving on demand means systems can be defined in any order. A failure further down the
  // chain comes back here as flag 0 and is passed on as a null result.
  vis_CoordSysResolve(ref, &flag);
  return flag ? ref : nullptr;
}

// Fills pts with the global coordinates of the three nodes: user ids become indices, the grid
// function gives the coordinates, and nodes given in another system are converted through it. Each
// missing object or unknown id is reported and ends the attempt.
bool ResolveNodes(vis_CoordSys* p, double pts[9])
{
  if (!p->idtran) {
    vsy_record::report(p, kResolve, SYS_ERROR_NULLOBJECT, "IdTran object");
    return false;
  }
  if (!p->gridfun) {
    vsy_record::report(p, kResolve, SYS_ERROR_NULLOBJECT, "GridFun object");
    return false;
  }
  int index[3] = {0, 0, 0};
  vis_IdTranIndices(p->idtran, 3, p->nodes, index);
  for (int k = 0; k < 3; ++k) {
    // A node the table does not know has no coordinates to ask for.
    if (index[k] < 1) {
      vsy_record::reportInt(p, kResolve, SYS_ERROR_VALUE, "id= %d", p->nodes[k]);
      return false;
    }
  }
  vis_GridFunSlot assoc = nullptr, coords = nullptr;
  vis_GridFunGet(p->gridfun, 6, &assoc);
  vis_GridFunGet(p->gridfun, 17, &coords);
  if (!coords) {
    vsy_record::report(p, kResolve, SYS_ERROR_NULLOBJECT, "GridFun object");
    return false;
  }
  // Stays zero when the association slot is empty, so every node then counts as given in global
  // coordinates.
  int sys[3] = {0, 0, 0};
  if (assoc) vis_GridFunNodeAssoc(p->gridfun, 9, 3, index, sys);
  vis_GridFunCoordsdv(p->gridfun, 3, index, pts);
  for (int k = 0; k < 3; ++k) {
    // Each node may name a different system, so each is converted on its own.
    if (sys[k] == 0) continue;
    vis_CoordSys* ref = Reference(p, sys[k]);
    if (!ref) return false;
    double g[3];
    // Goes through g so that the conversion does not read and write the same three values.
    vis_CSystemToGlobaldv(ref->csys, 1, pts + 3 * k, g);
    std::memcpy(pts + 3 * k, g, sizeof g);
  }
  return true;
}

bool ResolvePoints(vis_CoordSys* p, double pts[9])
{
  // Works on a copy: p->points stays in the reference system's coordinates, which is what
  // vis_CoordSysPrint shows beside the reference id.
  std::memcpy(pts, p->points, sizeof p->points);
  if (p->refid == 0) return true;
  vis_CoordSys* ref = Reference(p, p->refid);
  if (!ref) return false;
  for (int k = 0; k < 3; ++k) {
    double g[3];
    vis_CSystemToGlobaldv(ref->csys, 1, pts + 3 * k, g);
    std::memcpy(pts + 3 * k, g, sizeof g);
  }
  return true;
}

void SetOrigin(vis_CoordSys* p, const double origin[3])
{
  for (int k = 0; k < 3; ++k) p->origin[k] = origin[k];
  Form3(p);
}

// Shared by the float and double entry points; fn is the caller's name for the report. x and v
// have to span a plane for a triad to exist, and Load runs only once the triad has been built.
void OriginVectors(vis_CoordSys* p, const char* fn, const double origin[3], const double x[3],
                   const double v[3])
{
  SetOrigin(p, origin);
  int flag = 0;
  vis_TriadXYdv(p->axes, x, v, &flag);
  if (flag) return vsy_record::report(p, fn, SYS_ERROR_COMPUTE, "Improper input vectors");
  Load(p);
}

// Only one direction is given, so vis_TriadZDominantdv chooses the other two axes.
void OriginVector(vis_CoordSys* p, const double origin[3], const double z[3])
{
  SetOrigin(p, origin);
  vis_TriadZDominantdv(p->axes, z);
  Load(p);
}

void OriginRotAng(vis_CoordSys* p, const double origin[3], const double deg[3])
{
  SetOrigin(p, origin);
  // Angles come in degrees and the rotation vector is in radians: 180 divided by kDegPerRad gives
  // pi. The three values are the components of one rotation vector, not successive turns about the
  // axes.
  const double rv[3] = {deg[0] / kDegPerRad, deg[1] / kDegPerRad, deg[2] / kDegPerRad};
  vis_RotVecToRotMat(rv, p->axes);
  Load(p);
}

// Only records the definition. The reference system need not exist yet, since it is looked up when
// this one resolves.
void SetPointsOf(vis_CoordSys* p, int iop, const double* a, const double* b, const double* c,
                 int refid)
{
  p->form = 2;
  p->iop = iop;
  for (int k = 0; k < 3; ++k) p->points[k] = a[k], p->points[3 + k] = b[k], p->points[6 + k] = c[k];
  p->refid = refid;
  p->resolve = 0;
}

void SetSurfaceOf(vis_CoordSys* p, const char* fn, int idir, double value)
{
  // A bad direction is refused before anything is stored, so the earlier surface stays in force.
  if (idir < 1 || idir > 3) return vsy_record::reportInt(p, fn, SYS_ERROR_VALUE, "idir= %d", idir);
  p->idir = idir;
  p->surface = value;
}

void SetPropSet(vis_CoordSys* p, vsy_PropSet* set)
{
  // Frees the old set only if a copy made it. A set handed in from outside belongs to its giver,
  // and passing the set already held must not free it.
  if (p->ownpropset && p->propset != set) vsy_PropSetEnd(p->propset);
  p->ownpropset = 0;
  p->propset = set;
}

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

vis_CoordSys* vis_CoordSysBegin(void)
{
  auto* p = static_cast<vis_CoordSys*>(vsy_Malloc(sizeof(vis_CoordSys)));
  vis_CoordSysConstruct(p);
  // Construct has already reported the failure; without csys the record is of no use, so the
  // caller gets null.
  if (p && !p->csys) {
    vsy_Free(p);
    return nullptr;
  }
  return p;
}

void vis_CoordSysConstruct(vis_CoordSys* p)
{
  if (!p) {
    vsy_ErrorReport("CoordSys", SYS_ERROR_MEMORY, "Creation Failure");
    return;
  }
  std::memset(p, 0, sizeof *p);
  p->type = 1;
  p->form = 3;
  p->resolve = 1;
  p->systems = nullptr;
  p->idtran = nullptr;
  p->gridfun = nullptr;
  p->propset = nullptr;
  p->name = nullptr;
  // Identity axes at a zero origin, so the stored definition of a new system is the global one.
  p->axes[0] = p->axes[4] = p->axes[8] = 1.0;
  p->ringradius = 1.0;
  p->csys = vis_CSystemBegin();
  if (!p->csys) vsy_ErrorReport("CoordSys", SYS_ERROR_MEMORY, "Creation Failure");
}

void vis_CoordSysDestruct(vis_CoordSys* p)
{
  vsy_Free(p->name);
  p->name = nullptr;
  vis_CSystemEnd(p->csys);
  p->csys = nullptr;
  SetPropSet(p, nullptr);
}

void vis_CoordSysEnd(vis_CoordSys* p)
{
  if (!p) return;
  vis_CoordSysDestruct(p);
  vsy_Free(p);
}

int vis_CoordSysError(vis_CoordSys* p)
{
  return vsy_record::takeError(p);
}

void vis_CoordSysSetObject(vis_CoordSys* p, int objecttype, void* object)
{
  // The numbers select which object is attached. All are kept as plain pointers, so they must
  // outlive their use here.
  switch (objecttype) {
    case 2070:
      p->gridfun = static_cast<vis_GridFun*>(object);
      return;
    case 2110:
      p->idtran = static_cast<vis_IdTran*>(object);
      return;
    case 1020:
      p->systems = static_cast<vsy_HashTable*>(object);
      return;
    case 1060:
      return SetPropSet(p, static_cast<vsy_PropSet*>(object));
    default:
      vsy_record::reportInt(p, "vis_CoordSysSetObject", SYS_ERROR_OBJECTTYPE, "objecttype= %d",
                            objecttype);
  }
}

void vis_CoordSysGetObject(vis_CoordSys* p, int objecttype, void** object)
{
  if (objecttype != 1060)
    return vsy_record::reportInt(p, "vis_CoordSysGetObject", SYS_ERROR_OBJECTTYPE, "objecttype= %d",
                                 objecttype);
  *object = p->propset;
}

// Keeps the stored origin and axes but makes them the definition in force. Call it before
// vis_CoordSysSetNodes or vis_CoordSysSetPoints, since calling it afterwards would drop their
// definition.
void vis_CoordSysDef(vis_CoordSys* p, int type)
{
  if (type < 1 || type > 6)
    return vsy_record::reportInt(p, "vis_CoordSysDef", SYS_ERROR_ENUM, "type= %d", type);
  p->type = type;
  Form3(p);
  Load(p);
}

void vis_CoordSysInq(vis_CoordSys* p, int* type)
{
  *type = p->type;
}

// Needs idtran and gridfun to be attached by the time the system resolves, not yet here.
void vis_CoordSysSetNodes(vis_CoordSys* p, int iop, int id1, int id2, int id3)
{
  p->form = 1;
  p->iop = iop;
  p->nodes[0] = id1, p->nodes[1] = id2, p->nodes[2] = id3;
  p->resolve = 0;
}

void vis_CoordSysSetPoints(vis_CoordSys* p, int iop, const float a[3], const float b[3],
                           const float c[3], int refid)
{
  const double ad[3] = {a[0], a[1], a[2]}, bd[3] = {b[0], b[1], b[2]}, cd[3] = {c[0], c[1], c[2]};
  SetPointsOf(p, iop, ad, bd, cd, refid);
}

void vis_CoordSysSetPointsdv(vis_CoordSys* p, int iop, const double a[3], const double b[3],
                             const double c[3], int refid)
{
  SetPointsOf(p, iop, a, b, c, refid);
}

void vis_CoordSysSetOriginTriad(vis_CoordSys* p, const float origin[3], const float axes[9])
{
  for (int k = 0; k < 3; ++k) p->origin[k] = origin[k];
  for (int k = 0; k < 9; ++k) p->axes[k] = axes[k];
  Form3(p);
  Load(p);
}

void vis_CoordSysSetOriginTriaddv(vis_CoordSys* p, const double origin[3], const double axes[9])
{
  // memmove allows the arguments to point into this record's own arrays.
  std::memmove(p->origin, origin, sizeof p->origin);
  std::memmove(p->axes, axes, sizeof p->axes);
  Form3(p);
  Load(p);
}

void vis_CoordSysSetOriginVectors(vis_CoordSys* p, const float origin[3], const float x[3],
                                  const float v[3])
{
  const double o[3] = {origin[0], origin[1], origin[2]};
  const double xd[3] = {x[0], x[1], x[2]}, vd[3] = {v[0], v[1], v[2]};
  OriginVectors(p, "vis_CoordSysSetOriginVectors", o, xd, vd);
}

void vis_CoordSysSetOriginVectorsdv(vis_CoordSys* p, const double origin[3], const double x[3],
                                    const double v[3])
{
  OriginVectors(p, "vis_CoordSysSetOriginVectorsdv", origin, x, v);
}

void vis_CoordSysSetOriginVector(vis_CoordSys* p, const float origin[3], const float z[3])
{
  const double o[3] = {origin[0], origin[1], origin[2]}, zd[3] = {z[0], z[1], z[2]};
  OriginVector(p, o, zd);
}

void vis_CoordSysSetOriginVectordv(vis_CoordSys* p, const double origin[3], const double z[3])
{
  OriginVector(p, origin, z);
}

void vis_CoordSysSetOriginRotAng(vis_CoordSys* p, const float origin[3], const float rotang[3])
{
  const double o[3] = {origin[0], origin[1], origin[2]};
  const double r[3] = {rotang[0], rotang[1], rotang[2]};
  OriginRotAng(p, o, r);
}

void vis_CoordSysSetOriginRotAngdv(vis_CoordSys* p, const double origin[3], const double rotang[3])
{
  OriginRotAng(p, origin, rotang);
}

void vis_CoordSysSetRadius(vis_CoordSys* p, float radius)
{
  vis_CoordSysSetRadiusdv(p, radius);
}

void vis_CoordSysSetRadiusdv(vis_CoordSys* p, double radius)
{
  // radius reports what was set and is 0 until then, while ringradius follows what csys uses and
  // starts at 1. vis_CoordSysCopy needs the second one.
  p->radius = p->ringradius = radius;
  vis_CSystemSetRadiusdv(p->csys, radius);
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

void vis_CoordSysSetName(vis_CoordSys* p, const char* name)
{
  if (!p->name) {
    // Room for 80 characters and the terminator, allocated once and reused by later names.
    p->name = static_cast<char*>(vsy_Malloc(81));
    if (!p->name) return;
  }
  std::strncpy(p->name, name ? name : "", 80);
  // strncpy writes no terminator when the name has 80 characters or more; longer names are cut
  // here.
  p->name[80] = '\0';
}

void vis_CoordSysGetName(vis_CoordSys* p, char* name)
{
  // The caller's buffer must hold up to 81 bytes. A system without a name gives an empty string.
  std::strcpy(name, p->name ? p->name : "");
}

// Brings csys in line with the definition and sets flag to 1, or leaves it at 0 after a report. A
// resolved system returns at once, so later changes to its nodes or reference system are not
// noticed until its definition is set again.
void vis_CoordSysResolve(vis_CoordSys* p, int* flag)
{
  if (p->resolve) {
    *flag = 1;
    return;
  }
  *flag = 0;
  // Reached when a chain of references comes back. If A refers to B and B to A, resolving A enters
  // B, which asks for A again and stops here; B then fails, and A with it.
  if (p->resolving) {
    return vsy_record::reportInt(p, kResolve, SYS_ERROR_OPERATION, "Reference cycle, cid= %d",
                                 p->id);
  }
  p->resolving = 1;
  double pts[9];
  bool ok = true;
  if (p->form == 1)
    ok = ResolveNodes(p, pts);
  else if (p->form == 2)
    ok = ResolvePoints(p, pts);
  // Cleared before the failure return, so that a later attempt is not mistaken for a cycle.
  p->resolving = 0;
  if (!ok) return;
  if (p->form == 1 || p->form == 2)
    vis_CSystemSetPointsdv(p->csys, p->iop, p->type, pts, pts + 3, pts + 6);
  else
    Load(p);
  p->resolve = 1;
  *flag = 1;
}

void vis_CoordSysSetSurface(vis_CoordSys* p, int idir, float value)
{
  SetSurfaceOf(p, "vis_CoordSysSetSurface", idir, value);
}

void vis_CoordSysSetSurfacedv(vis_CoordSys* p, int idir, double value)
{
  SetSurfaceOf(p, "vis_CoordSysSetSurfacedv", idir, value);
}

void vis_CoordSysGetSurfacedv(vis_CoordSys* p, int* idir, double* value)
{
  *idir = p->idir;
  *value = p->surface;
}

// Reads csys, not the stored origin and axes, so a resolved node or point definition gives its
// computed frame. Before resolving it gives whatever was loaded last.
void vis_CoordSysGetOriginTriad(vis_CoordSys* p, float origin[3], float axes[9])
{
  int type = 0;
  vis_CSystemGetOriginTriad(p->csys, &type, origin, axes);
}

void vis_CoordSysGetOriginTriaddv(vis_CoordSys* p, double origin[3], double axes[9])
{
  int type = 0;
  vis_CSystemGetOriginTriaddv(p->csys, &type, origin, axes);
}

// Inverse of the rotation-angle setter: the axes become a rotation vector in radians, then
// degrees.
void vis_CoordSysGetOriginRotAngdv(vis_CoordSys* p, double origin[3], double rotang[3])
{
  double axes[9], rv[3];
  vis_CoordSysGetOriginTriaddv(p, origin, axes);
  vis_RotMatToRotVec(axes, rv);
  for (int k = 0; k < 3; ++k) rotang[k] = rv[k] * kDegPerRad;
}

void vis_CoordSysGetOriginRotAng(vis_CoordSys* p, float origin[3], float rotang[3])
{
  double o[3], r[3];
  vis_CoordSysGetOriginRotAngdv(p, o, r);
  for (int k = 0; k < 3; ++k) origin[k] = Single(o[k]), rotang[k] = Single(r[k]);
}

// Hands out the system's own object, which stays owned here and ends with Destruct.
void vis_CoordSysGetCSystem(vis_CoordSys* p, vis_CSystem** csys)
{
  *csys = p->csys;
}

// As with the other conversions, csys is used as it stands: a node or point definition must have
// been resolved first.
void vis_CoordSysPointToLocal(vis_CoordSys* p, const float global[3], float local[3])
{
  vis_CSystemToLocal(p->csys, 1, global, local);
}

void vis_CoordSysPointToLocaldv(vis_CoordSys* p, const double global[3], double local[3])
{
  vis_CSystemToLocaldv(p->csys, 1, global, local);
}

void vis_CoordSysPointToGlobal(vis_CoordSys* p, const float local[3], float global[3])
{
  vis_CSystemToGlobal(p->csys, 1, local, global);
}

void vis_CoordSysPointToGlobaldv(vis_CoordSys* p, const double local[3], double global[3])
{
  vis_CSystemToGlobaldv(p->csys, 1, local, global);
}

void vis_CoordSysToLocal(vis_CoordSys* p, const float x[3], float l[9])
{
  Directions(p, x, l);
}

void vis_CoordSysToLocaldv(vis_CoordSys* p, const double x[3], double l[9])
{
  Directions(p, x, l);
}

// Orientation of the local axes at x, as a rotation vector in degrees. It differs from
// vis_CoordSysGetOriginRotAngdv where the axes turn with position.
void vis_CoordSysRotAngdv(vis_CoordSys* p, const double x[3], double rotang[3])
{
  double l[9], rv[3];
  Directions(p, x, l);
  vis_RotMatToRotVec(l, rv);
  for (int k = 0; k < 3; ++k) rotang[k] = rv[k] * kDegPerRad;
}

void vis_CoordSysRotAng(vis_CoordSys* p, const float x[3], float rotang[3])
{
  const double g[3] = {x[0], x[1], x[2]};
  double r[3];
  vis_CoordSysRotAngdv(p, g, r);
  for (int k = 0; k < 3; ++k) rotang[k] = Single(r[k]);
}

void vis_CoordSysVectorToLocal(vis_CoordSys* p, const float x[3], const float v[3], float out[3])
{
  Vector(p, x, v, out, true);
}
void vis_CoordSysVectorToLocaldv(vis_CoordSys* p, const double x[3], const double v[3],
                                 double out[3])
{
  Vector(p, x, v, out, true);
}
void vis_CoordSysVectorToGlobal(vis_CoordSys* p, const float x[3], const float v[3], float out[3])
{
  Vector(p, x, v, out, false);
}
void vis_CoordSysVectorToGlobaldv(vis_CoordSys* p, const double x[3], const double v[3],
                                  double out[3])
{
  Vector(p, x, v, out, false);
}
void vis_CoordSysSymTensorToLocal(vis_CoordSys* p, const float x[3], const float s[6], float out[6])
{
  SymTensor(p, x, s, out, true);
}
void vis_CoordSysSymTensorToLocaldv(vis_CoordSys* p, const double x[3], const double s[6],
                                    double out[6])
{
  SymTensor(p, x, s, out, true);
}
void vis_CoordSysSymTensorToGlobal(vis_CoordSys* p, const float x[3], const float s[6],
                                   float out[6])
{
  SymTensor(p, x, s, out, false);
}
void vis_CoordSysSymTensorToGlobaldv(vis_CoordSys* p, const double x[3], const double s[6],
                                     double out[6])
{
  SymTensor(p, x, s, out, false);
}
void vis_CoordSysTensorToLocal(vis_CoordSys* p, const float x[3], const float m[9], float out[9])
{
  Tensor(p, x, m, out, true);
}
void vis_CoordSysTensorToLocaldv(vis_CoordSys* p, const double x[3], const double m[9],
                                 double out[9])
{
  Tensor(p, x, m, out, true);
}
void vis_CoordSysTensorToGlobal(vis_CoordSys* p, const float x[3], const float m[9], float out[9])
{
  Tensor(p, x, m, out, false);
}
void vis_CoordSysTensorToGlobaldv(vis_CoordSys* p, const double x[3], const double m[9],
                                  double out[9])
{
  Tensor(p, x, m, out, false);
}

// Tests whether x lies on the surface where coordinate idir has the set value, and, if dir is
// given, whether dir follows that coordinate's direction there. s is a length that the distance
// tolerance is relative to; a null dir skips the direction test.
void vis_CoordSysOnSurfacedv(vis_CoordSys* p, double s, const double x[3], const double* dir,
                             int* flag)
{
  *flag = 0;
  if (p->idir < 1 || p->idir > 3) return;
  const int k = p->idir - 1;
  const double value = p->surface;
  const double sign = value >= 0.0 ? 1.0 : -1.0;
  double c[3];
  vis_CSystemToLocaldv(p->csys, 1, x, c);
  c[k] *= sign;
  double divisor = std::fabs(value);
  if (p->type == 4 && k == 1) {
    // The apex lies on every cone of constant polar angle.
    double o[3], axes[9];
    int type = 0;
    vis_CSystemGetOriginTriaddv(p->csys, &type, o, axes);
    const double d = std::sqrt((x[0] - o[0]) * (x[0] - o[0]) + (x[1] - o[1]) * (x[1] - o[1]) +
                               (x[2] - o[2]) * (x[2] - o[2]));
    // The polar angle has no meaning at the apex, so nearness alone decides and dir is not tested.
    // With s = 10, a point 0.001 away gives 0.0001 and counts as on the surface.
    if (c[0] / s < 2e-4 && d / s < 2e-4) {
      *flag = 1;
      return;
    }
  }
  if (p->type == 1) divisor = s;
  double delta;
  if (Angular(p->type, k)) {
    // The limit of 2e-4 on a scale of 180 allows 0.036 degrees: an error of 0.03 passes, 0.04 does
    // not.
    delta = std::fabs(c[k] - value) / 180.0;
  } else {
    if (divisor == 0.0) return;
    delta = std::fabs(c[k] - value) / divisor;
  }
  if (delta > 2e-4) return;
  if (dir) {
    double l[9];
    vis_CSystemLocalFramedv(p->csys, x, l);
    // Row k of the frame is the direction in which coordinate k grows. dir must have unit length
    // for the limit to act as a cosine; 0.9998 corresponds to about 1.15 degrees.
    const double dot = l[3 * k] * dir[0] + l[3 * k + 1] * dir[1] + l[3 * k + 2] * dir[2];
    if (dot * sign < 0.9998) return;
  }
  *flag = 1;
}

// Replaces the surface's local coordinate and keeps the other two: with idir 3 and surface 5,
// local (1,2,9) becomes (1,2,5). Without a surface, x goes to local and back unchanged apart from
// rounding.
void vis_CoordSysProjectdv(vis_CoordSys* p, const double x[3], double out[3])
{
  double c[3];
  vis_CSystemToLocaldv(p->csys, 1, x, c);
  if (p->idir >= 1 && p->idir <= 3) c[p->idir - 1] = p->surface;
  vis_CSystemToGlobaldv(p->csys, 1, c, out);
}

// Interpolates between two points in local coordinates, pts[0..2] with weight w and pts[3..5] with
// 1 - w. The result is local as well.
void vis_CoordSysInterpdv(vis_CoordSys* p, double pts[6], double w, double out[3])
{
  for (int i = 0; i < 3; ++i) {
    if (!Angular(p->type, i)) continue;
    const double d = pts[3 + i] - pts[i];
    // Takes the short way round by raising the smaller angle one turn. For 170 and -170 the second
    // becomes 190, and w = 0.5 gives 180 rather than 0. The change is made in the caller's pts,
    // and a result above 180 is not wrapped back.
    if (d > 180.0) pts[i] += 360.0;
    if (d < -180.0) pts[3 + i] += 360.0;
  }
  for (int i = 0; i < 3; ++i) out[i] = w * pts[i] + (1.0 - w) * pts[3 + i];
}

// Shifts the origin by -d and turns each axis by r. Only csys changes: the stored origin and axes
// keep their values, so a later Load replaces the moved frame.
void vis_CoordSysMovedv(vis_CoordSys* p, const double d[3], const double r[9])
{
  int type = 0;
  double o[3], t[9], moved[9];
  vis_CSystemGetOriginTriaddv(p->csys, &type, o, t);
  for (int k = 0; k < 3; ++k) o[k] -= d[k];
  Mul(t, false, r, true, moved);
  vis_CSystemSetOriginTriaddv(p->csys, type, o, moved);
}

// Moves the whole system by the rotation r followed by offset. A quarter turn about z with offset
// (0,0,2) takes origin (1,0,0) to (0,1,2). It starts from the frame in csys, so resolve first;
// afterwards the system is an origin-and-axes definition and no longer depends on nodes or a
// reference.
void vis_CoordSysPlace(vis_CoordSys* p, const double r[9], const double offset[3])
{
  int type = 0;
  double o[3], t[9], po[3], pt[9];
  vis_CSystemGetOriginTriaddv(p->csys, &type, o, t);
  for (int i = 0; i < 3; ++i) {
    po[i] = offset[i];
    for (int j = 0; j < 3; ++j) po[i] += r[3 * i + j] * o[j];
  }
  // Row k of t is axis k: its placed form is R t_k, row k of t R^T.
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) {
      double v = 0.0;
      for (int j = 0; j < 3; ++j) v += r[3 * i + j] * t[3 * k + j];
      pt[3 * k + i] = v;
    }
  // Through the origin-and-axes definition, so that what reads the
  // system's own values reads the placed ones too.
  vis_CoordSysSetOriginTriaddv(p, po, pt);
}

void vis_CoordSysCopy(vis_CoordSys* p, vis_CoordSys* from)
{
  // Copying onto itself would free the name before reading it.
  if (p == from) return;
  p->ierr = from->ierr;
  p->type = from->type;
  p->form = from->form;
  p->iop = from->iop;
  p->resolve = from->resolve;
  // The table, id translation and grid function are shared with the source, not duplicated.
  p->systems = from->systems;
  p->idtran = from->idtran;
  p->gridfun = from->gridfun;
  std::memcpy(p->nodes, from->nodes, sizeof p->nodes);
  p->refid = from->refid;
  std::memcpy(p->points, from->points, sizeof p->points);
  std::memcpy(p->origin, from->origin, sizeof p->origin);
  std::memcpy(p->axes, from->axes, sizeof p->axes);
  p->radius = from->radius;
  p->idir = from->idir;
  p->surface = from->surface;
  p->id = from->id;
  if (from->form != 3 && from->resolve) {
    // A resolved node or point definition lives in the transformation
    // alone: take it over, radius included.
    int type = 0;
    double o[3], t[9];
    vis_CSystemGetOriginTriaddv(from->csys, &type, o, t);
    vis_CSystemSetOriginTriaddv(p->csys, type, o, t);
  } else {
    // Either the stored axes are the definition, or the source is unresolved and the copy, with
    // resolve 0, gets its real frame when it resolves.
    Load(p);
  }
  p->ringradius = from->ringradius;
  // Uses ringradius because radius is 0 when none was set, while the source's transformation then
  // works with 1.
  vis_CSystemSetRadiusdv(p->csys, from->ringradius);
  if (from->propset) {
    vsy_PropSet* set = vsy_PropSetBegin();
    if (set) {
      vsy_PropSetCopy(set, from->propset);
      SetPropSet(p, set);
      // Must follow SetPropSet, which clears the flag. It makes Destruct free this duplicate.
      p->ownpropset = 1;
    }
  }
  vsy_Free(p->name);
  p->name = nullptr;
  if (from->name) vis_CoordSysSetName(p, from->name);
}

// Shows the stored definition for the form in force and resolves nothing, so node and point
// systems print their input rather than the resulting frame.
void vis_CoordSysPrint(vis_CoordSys* p)
{
  FILE* f = vsy_GetPrintFile();
  std::fprintf(f, "\n CoordSys Object:\n");
  std::fprintf(f, " ierr     = %d\n", p->ierr);
  std::fprintf(f, " type     = %d\n", p->type);
  std::fprintf(f, " iop      = %d\n", p->iop);
  std::fprintf(f, " resolve  = %d\n", p->resolve);
  std::fprintf(f, " cid      = %d\n", p->id);
  if (p->name)
    std::fprintf(f, " name     = %s\n", p->name);
  else
    std::fprintf(f, " name     = NULL\n");
  if (p->form == 1) {
    for (int k = 0; k < 3; ++k) std::fprintf(f, " gid[%d] = %d\n", k, p->nodes[k]);
  } else if (p->form == 2) {
    std::fprintf(f, " rcid   = %d\n", p->refid);
    const char* labels[] = {" A, %16f %16f %16f\n", " B, %16f %16f %16f\n", " C, %16f %16f %16f\n"};
    for (int k = 0; k < 3; ++k)
      std::fprintf(f, labels[k], p->points[3 * k], p->points[3 * k + 1], p->points[3 * k + 2]);
  } else {
    std::fprintf(f, "Origin\n");
    std::fprintf(f, " %16f %16f %16f\n", p->origin[0], p->origin[1], p->origin[2]);
    std::fprintf(f, "\n");
    std::fprintf(f, "Triad\n");
    // Line j holds component j of the three axes, so each axis reads down a column although it is
    // stored as a row.
    for (int j = 0; j < 3; ++j)
      std::fprintf(f, " %16f %16f %16f\n", p->axes[j], p->axes[3 + j], p->axes[6 + j]);
  }
  std::fprintf(f, " idirs    = %d\n", p->idir);
  std::fprintf(f, " xcs      = %e\n", p->surface);
}

}  // extern "C"

}  // namespace vis_coordsys_file
