// Analytic surfaces: profiles of points and segments, swept profiles and
// the placed primitives.
#include "vis/vis_ASurf.h"

#include "vis/vis_ASurf_p.h"
#include "vis/vis_Case_p.h"
#include "vis/vis_Connect.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_IntVHash.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstring>

namespace vis_asurf_file {

using vsy_record::report;
using vsy_record::reportInt;

// The association type that holds a segment's type on its element.
constexpr int kSegmentAssoc = 37;

// "what= %e" with the value.
void reportDouble(vis_ASurf* p, const char* fn, const char* what, double v)
{
  char msg[96];
  vsy_CFormatString(msg, sizeof msg, "%s= %e", what, v);
  report(p, fn, SYS_ERROR_VALUE, msg);
}

// These three types share points, segments and a fillet radius. Segment setting tests this, so a
// facet or NURBS surface can hold points but refuses segments.
bool HasProfile(int type)
{
  return type == ASURF_SEGMENT || type == ASURF_SEGMENT_RULE || type == ASURF_SEGMENT_REV;
}

// vis_ASurfDef uses the same test to decide whether to create the connectivity. A type that passes
// here therefore has a non-null connect, and the point functions rely on that instead of testing
// the pointer. A new type that stores points has to be added here for both purposes.
bool HasPoints(int type)
{
  return HasProfile(type) || type == ASURF_FACET || type == ASURF_NURBS;
}

// Returns the surface to an empty state but leaves the type, the dimensions, the radii and the
// sphere centre as they were. vis_ASurfDef calls it before setting the new type and again when an
// allocation fails, and vis_ASurfDestruct calls it last.
void Clear(vis_ASurf* p)
{
  vis_ConnectEnd(p->connect);
  vsy_DblVecEnd(p->weights);
  vsy_DblVecEnd(p->knots);
  vsy_IntVHashEnd(p->idhash);
  vsy_Free(p->name);
  // The pointers must be nulled after the release, because Clear can run again on the same object:
  // once from the failure path of vis_ASurfDef and later from vis_ASurfEnd. A stale pointer would
  // then be released twice.
  p->connect = nullptr;
  p->weights = p->knots = nullptr;
  p->idhash = nullptr;
  p->name = nullptr;
  // The counts double as the last id used, so zeroing them makes numbering start at 1 again for
  // the next definition.
  p->numpnt = p->numseg = p->numnurbs = p->numtrim = p->numfacet = 0;
  p->weightoffset = p->knotoffset = 0;
  p->numelem = p->maxorder = 0;
  p->fillet = 0.0;
  for (int i = 0; i < 3; ++i) p->a[i] = p->b[i] = p->c[i] = 0.0;
  // With the reference points zeroed there is no accepted shape any more, so the flag must drop
  // with them.
  p->placed = 0;
}

// Float input widens to double without loss, so the float and double setters can share one stored
// form.
template <typename T>
void Put(double* to, const T* from)
{
  for (int i = 0; i < 3; ++i) to[i] = double(from[i]);
}

// Reading through a float getter rounds. A coordinate set as the double 0.1 comes back as the
// nearest float, while one set as a float comes back unchanged.
template <typename T>
void Get(T* to, const double* from)
{
  for (int i = 0; i < 3; ++i) to[i] = T(from[i]);
}

// Setters and getters both start here, before they touch a field. Several types share the fields
// a, b, c, radius and height, so without this test a box could be read as a cylinder.
bool TypeIs(vis_ASurf* p, const char* fn, int type, const char* message)
{
  if (p->type == type) return true;
  report(p, fn, SYS_ERROR_OPERATION, message);
  return false;
}

// a, b and c must span a plane; exact tests, no tolerance.
template <typename T>
bool Reference(vis_ASurf* p, const char* fn, const T* a, const T* b, const T* c)
{
  // u is b - a, v is c - a, and w is their cross product, whose length is zero when the two
  // directions are parallel. With a = (0,0,0), b = (1,0,0) and c = (2,0,0), u = (1,0,0), v =
  // (2,0,0) and w = (0,0,0), so the points are refused. Moving c to (2,0.001,0) gives w =
  // (0,0,0.001), which is accepted.
  double u[3], v[3], w[3];
  for (int i = 0; i < 3; ++i) {
    // Each coordinate is converted before the subtraction, so float and double callers go through
    // the same double arithmetic.
    u[i] = double(b[i]) - double(a[i]);
    v[i] = double(c[i]) - double(a[i]);
  }
  w[0] = u[1] * v[2] - u[2] * v[1];
  w[1] = u[2] * v[0] - u[0] * v[2];
  w[2] = u[0] * v[1] - u[1] * v[0];
  const char* fail = nullptr;
  // The coincident cases come first because a zero u or v also makes w zero. Tested in another
  // order, a = b would be reported as parallel directions.
  if (u[0] * u[0] + u[1] * u[1] + u[2] * u[2] == 0.0)
    fail = "a = b";
  else if (v[0] * v[0] + v[1] * v[1] + v[2] * v[2] == 0.0)
    fail = "a = c";
  else if (w[0] * w[0] + w[1] * w[1] + w[2] * w[2] == 0.0)
    fail = "a-b is parallel to a-c";
  if (!fail) return true;
  report(p, fn, SYS_ERROR_VALUE, fail);
  return false;
}

// Called after Reference has accepted the points. It does no checking itself, and it marks the
// surface as placed, so a caller must have finished every check that could still refuse the call.
template <typename T>
void StoreReference(vis_ASurf* p, const T* a, const T* b, const T* c)
{
  Put(p->a, a);
  Put(p->b, b);
  Put(p->c, c);
  p->placed = 1;
}

// Does not look at the placed flag: between vis_ASurfDef and the first accepted setter the three
// points read as zeros.
template <typename T>
void ReadReference(const vis_ASurf* p, T* a, T* b, T* c)
{
  Get(a, p->a);
  Get(b, p->b);
  Get(c, p->c);
}

// The comparison is written so that a NaN fails it too, since NaN > 0 is false. The refused value
// is shown in the message.
bool Positive(vis_ASurf* p, const char* fn, const char* what, double v)
{
  if (v > 0.0) return true;
  reportDouble(p, fn, what, v);
  return false;
}

// Points can only be appended. With two points stored, id 3 is accepted, while id 2 (a rewrite)
// and id 4 (a gap) are refused, so ids 1 to numpnt are always all defined.
template <typename T>
void SetPoint(vis_ASurf* p, const char* fn, int id, const T* x)
{
  if (!HasPoints(p->type)) return report(p, fn, SYS_ERROR_OPERATION, "Invalid type");
  if (id != p->numpnt + 1)
    return reportInt(p, fn, SYS_ERROR_VALUE, "id= %d not in strict ascending order", id);
  // The connectivity is given doubles whatever T is, so the point passes through a local double
  // array.
  double d[3];
  Put(d, x);
  vis_ConnectSetCoordsdv(p->connect, id, d);
  // The count moves only after the id has been accepted, and it becomes the base for the next
  // permitted id.
  p->numpnt = id;
}

// On a refused type or id the caller's x is left untouched, so its content means nothing until the
// error has been checked.
template <typename T>
void GetPoint(vis_ASurf* p, const char* fn, int id, T* x)
{
  if (!HasPoints(p->type)) return report(p, fn, SYS_ERROR_OPERATION, "Invalid type");
  if (id < 1 || id > p->numpnt) return reportInt(p, fn, SYS_ERROR_VALUE, "id= %d not defined", id);
  double d[3];
  vis_ConnectCoordsdv(p->connect, 1, &id, d);
  Get(x, d);
}

// Shared by the ruled and the revolved profile, which differ only in the required type and the
// message. Points and segments are not consulted, so the reference points may be set before or
// after the profile is built.
template <typename T>
void SetSwept(vis_ASurf* p, const char* fn, int type, const char* message, const T* a, const T* b,
              const T* c)
{
  if (!TypeIs(p, fn, type, message) || !Reference(p, fn, a, b, c)) return;
  StoreReference(p, a, b, c);
}

// Nothing is written to a, b or c when the type does not match.
template <typename T>
void GetSwept(vis_ASurf* p, const char* fn, int type, const char* message, T* a, T* b, T* c)
{
  if (TypeIs(p, fn, type, message)) ReadReference(p, a, b, c);
}

// Each text is shared by the setter and the getter of its type, in both precisions, so they all
// report a mismatch in the same words.
const char* const kNotPlane = "type not PLANE";
const char* const kNotBox = "type not BOX";
const char* const kNotSphere = "type not SPHERE";
const char* const kNotCylinder = "type not CYLINDER";
const char* const kNotCone = "type not CONE";

// The tests are chained with ||, so the first failure ends them and is the only one reported:
// length 0 with width -1 reports just the length. Every test precedes the first store, so a
// refused call leaves the former plane whole.
template <typename T>
void SetPlane(vis_ASurf* p, const char* fn, const T* a, const T* b, const T* c, T length, T width)
{
  if (!TypeIs(p, fn, ASURF_PLANE, kNotPlane) || !Positive(p, fn, "length", double(length)) ||
      !Positive(p, fn, "width", double(width)) || !Reference(p, fn, a, b, c))
    return;
  StoreReference(p, a, b, c);
  p->length = double(length);
  p->width = double(width);
}

// Dimensions survive vis_ASurfDef. A box of length 5 redefined as a plane reads back length 5 with
// zero reference points until SetPlane succeeds; vis_ASurfInqPlaced tells the two states apart.
template <typename T>
void GetPlane(vis_ASurf* p, const char* fn, T* a, T* b, T* c, T* length, T* width)
{
  if (!TypeIs(p, fn, ASURF_PLANE, kNotPlane)) return;
  ReadReference(p, a, b, c);
  *length = T(p->length);
  *width = T(p->width);
}

template <typename T>
void SetBox(vis_ASurf* p, const char* fn, const T* a, const T* b, const T* c, T length, T width,
            T height)
{
  if (!TypeIs(p, fn, ASURF_BOX, kNotBox) || !Positive(p, fn, "length", double(length)) ||
      !Positive(p, fn, "width", double(width)) || !Positive(p, fn, "height", double(height)) ||
      !Reference(p, fn, a, b, c))
    return;
  StoreReference(p, a, b, c);
  p->length = double(length);
  p->width = double(width);
  p->height = double(height);
}

// Length and width share their fields with the plane, and height shares its field with the
// cylinder and the cone.
template <typename T>
void GetBox(vis_ASurf* p, const char* fn, T* a, T* b, T* c, T* length, T* width, T* height)
{
  if (!TypeIs(p, fn, ASURF_BOX, kNotBox)) return;
  ReadReference(p, a, b, c);
  *length = T(p->length);
  *width = T(p->width);
  *height = T(p->height);
}

// A sphere has one placing point and no directions, so there is no plane test. The parameter c is
// the centre here, kept apart from the reference point c of the other types.
template <typename T>
void SetSphere(vis_ASurf* p, const char* fn, const T* c, T radius)
{
  if (!TypeIs(p, fn, ASURF_SPHERE, kNotSphere) || !Positive(p, fn, "radius", double(radius)))
    return;
  Put(p->center, c);
  p->radius = double(radius);
  // The other setters get this flag from StoreReference; the sphere bypasses that function and has
  // to set it itself.
  p->placed = 1;
}

template <typename T>
void GetSphere(vis_ASurf* p, const char* fn, T* c, T* radius)
{
  if (!TypeIs(p, fn, ASURF_SPHERE, kNotSphere)) return;
  Get(c, p->center);
  *radius = T(p->radius);
}

// Takes the same path as the plane and the box: type, dimensions in argument order, reference
// points, then the stores.
template <typename T>
void SetCylinder(vis_ASurf* p, const char* fn, const T* a, const T* b, const T* c, T radius,
                 T height)
{
  if (!TypeIs(p, fn, ASURF_CYLINDER, kNotCylinder) || !Positive(p, fn, "radius", double(radius)) ||
      !Positive(p, fn, "height", double(height)) || !Reference(p, fn, a, b, c))
    return;
  StoreReference(p, a, b, c);
  p->radius = double(radius);
  p->height = double(height);
}

template <typename T>
void GetCylinder(vis_ASurf* p, const char* fn, T* a, T* b, T* c, T* radius, T* height)
{
  if (!TypeIs(p, fn, ASURF_CYLINDER, kNotCylinder)) return;
  ReadReference(p, a, b, c);
  *radius = T(p->radius);
  *height = T(p->height);
}

template <typename T>
void SetCone(vis_ASurf* p, const char* fn, const T* a, const T* b, const T* c, T r1, T r2, T height)
{
  if (!TypeIs(p, fn, ASURF_CONE, kNotCone)) return;
  // Both radii are tested together so that one message can show the pair. The negated form refuses
  // NaN as well as zero and negative values, so a cone running to a sharp tip with a zero radius
  // is not accepted.
  if (!(r1 > 0) || !(r2 > 0)) {
    char msg[128];
    vsy_CFormatString(msg, sizeof msg, "r1= %e, r2= %e", double(r1), double(r2));
    return report(p, fn, SYS_ERROR_VALUE, msg);
  }
  if (!Positive(p, fn, "height", double(height)) || !Reference(p, fn, a, b, c)) return;
  StoreReference(p, a, b, c);
  // The first radius goes into the field that the sphere and the cylinder also use; only the
  // second has a field of its own.
  p->radius = double(r1);
  p->r2 = double(r2);
  p->height = double(height);
}

template <typename T>
void GetCone(vis_ASurf* p, const char* fn, T* a, T* b, T* c, T* r1, T* r2, T* height)
{
  if (!TypeIs(p, fn, ASURF_CONE, kNotCone)) return;
  ReadReference(p, a, b, c);
  *r1 = T(p->radius);
  *r2 = T(p->r2);
  *height = T(p->height);
}

// " <label>x, y, z" and a line feed.
void PrintPoint(const char* label, const double* x)
{
  vsy_CFormatPrint(vsy_GetPrintFile(), " %s%e, %e, %e\n", label, x[0], x[1], x[2]);
}

// Reference points that were never set are listed as zeros, because the placed flag is not
// consulted.
void PrintReference(const vis_ASurf* p)
{
  PrintPoint("a: ", p->a);
  PrintPoint("b: ", p->b);
  PrintPoint("c: ", p->c);
}

// Goes through the ids from 1 to the count without testing for gaps, which relies on the setters
// accepting consecutive ids only.
void PrintProfile(vis_ASurf* p)
{
  vsy_CFormatPrint(vsy_GetPrintFile(), " numpnt: %d\n", p->numpnt);
  for (int i = 1; i <= p->numpnt; ++i) {
    double x[3];
    vis_ConnectCoordsdv(p->connect, 1, &i, x);
    vsy_CFormatPrint(vsy_GetPrintFile(), " pt[%d]: %e, %e, %e\n", i, x[0], x[1], x[2]);
  }
  vsy_CFormatPrint(vsy_GetPrintFile(), " numseg: %d\n", p->numseg);
  for (int i = 1; i <= p->numseg; ++i) {
    // The ids start at zero because a line fills only two of the three places.
    int type = 0, n = 0, ix[3] = {0, 0, 0};
    vis_ASurfGetSegment(p, i, &type, ix);
    // The id count follows from the segment type: two for a line, three for a circle or a
    // parabola.
    n = type == ASURF_SEG_LINE ? 2 : 3;
    vsy_CFormatPrint(vsy_GetPrintFile(), " segment[%d]: type= %d, ix=", i, type);
    // The first id is preceded by a blank and the later ones by a comma, so a circle through
    // points 1, 3 and 2 ends in "ix= 1, 3, 2".
    for (int k = 0; k < n; ++k) vsy_CFormatPrint(vsy_GetPrintFile(), k ? ", %d" : " %d", ix[k]);
    vsy_CFormatPrint(vsy_GetPrintFile(), "\n");
  }
  vsy_CFormatPrint(vsy_GetPrintFile(), " fillet radius= %e\n", p->fillet);
}

extern "C" {

// A failed allocation is reported by vis_ASurfConstruct, which accepts null, and the null then
// goes back to the caller.
vis_ASurf* vis_ASurfBegin(void)
{
  auto* p = static_cast<vis_ASurf*>(vsy_Malloc(sizeof(vis_ASurf)));
  vis_ASurfConstruct(p);
  return p;
}

// Prepares raw memory and releases nothing, so running it on a surface already in use would lose
// the storage that surface owns. The type becomes 0, which no type test accepts, so points,
// segments and shapes are refused until vis_ASurfDef has run.
void vis_ASurfConstruct(vis_ASurf* p)
{
  if (!p) {
    vsy_ErrorReport("ASurf", SYS_ERROR_MEMORY, "Creation Failure");
    return;
  }
  std::memset(p, 0, sizeof *p);
  p->name = nullptr;
  p->connect = nullptr;
  p->weights = p->knots = nullptr;
  p->idhash = nullptr;
}

// Releases what the surface owns but not the structure itself, which suits an object constructed
// in the caller's own memory. vis_ASurfEnd adds the release of the structure.
void vis_ASurfDestruct(vis_ASurf* p)
{
  Clear(p);
}

void vis_ASurfEnd(vis_ASurf* p)
{
  if (!p) return;
  vis_ASurfDestruct(p);
  vsy_Free(p);
}

int vis_ASurfError(vis_ASurf* p)
{
  return vsy_record::takeError(p);
}

// Must come before anything else is set, because it empties the surface even when the type is the
// one already in force. The range test stands before Clear, so a bad type leaves the existing
// surface intact.
void vis_ASurfDef(vis_ASurf* p, int type)
{
  const char* fn = "vis_ASurfDef";
  if (type < ASURF_SEGMENT || type > ASURF_NURBS)
    return reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  Clear(p);
  p->type = type;
  // Primitives live entirely in the fixed fields of the structure, so they need no allocation and
  // the definition cannot fail beyond this point.
  if (!HasPoints(type)) return;
  p->connect = vis_ConnectBegin();
  if (type == ASURF_NURBS) {
    p->weights = vsy_DblVecBegin();
    p->knots = vsy_DblVecBegin();
    p->idhash = vsy_IntVHashBegin();
  }
  // Without its storage the surface stays undefined rather than half made.
  if (!p->connect || (type == ASURF_NURBS && (!p->weights || !p->knots || !p->idhash))) {
    // Some of the storage may have been created before the failure; Clear releases whichever parts
    // exist. Type 0 then makes the later type tests refuse the surface, so its null pointers are
    // not used.
    Clear(p);
    p->type = 0;
    return report(p, fn, SYS_ERROR_MEMORY, "");
  }
  vis_ConnectPre(p->connect, 4);
  // The hash exists only for a NURBS surface: Clear has nulled the pointer, and only that branch
  // creates it again.
  if (p->idhash) vsy_IntVHashDef(p->idhash, 2, 100);
}

// Gives 0 before the first successful vis_ASurfDef and after one that ran out of memory.
void vis_ASurfInq(vis_ASurf* p, int* type)
{
  *type = p->type;
}

void vis_ASurfInqPlaced(vis_ASurf* p, int* placed)
{
  *placed = p->placed;
}

void vis_ASurfSetName(vis_ASurf* p, const char* name)
{
  vis_case::SetName(p, "vis_ASurfSetName", name);
}

void vis_ASurfGetName(vis_ASurf* p, char* name)
{
  vis_case::GetName(p->name, name);
}

// The float and double entry points differ only in the element type and in the function name they
// pass on, which is the name an error is reported under. The checks are in the shared template.
void vis_ASurfSetPoint(vis_ASurf* p, int id, const float x[3])
{
  SetPoint(p, "vis_ASurfSetPoint", id, x);
}

void vis_ASurfSetPointdv(vis_ASurf* p, int id, const double x[3])
{
  SetPoint(p, "vis_ASurfSetPointdv", id, x);
}

void vis_ASurfGetPoint(vis_ASurf* p, int id, float x[3])
{
  GetPoint(p, "vis_ASurfGetPoint", id, x);
}

void vis_ASurfGetPointdv(vis_ASurf* p, int id, double x[3])
{
  GetPoint(p, "vis_ASurfGetPointdv", id, x);
}

// As ids are consecutive, this is also the last id in use, and the next point must be given n + 1.
void vis_ASurfNumPoints(vis_ASurf* p, int* n)
{
  *n = p->numpnt;
}

// Appends a segment as an element of the same connectivity that holds the points. The checks all
// come before the first call on the connectivity, so a refused segment leaves no partial element
// behind.
void vis_ASurfSetSegment(vis_ASurf* p, int id, int type, const int* ix)
{
  const char* fn = "vis_ASurfSetSegment";
  if (!HasProfile(p->type)) return report(p, fn, SYS_ERROR_OPERATION, "Invalid type");
  if (id != p->numseg + 1)
    return reportInt(p, fn, SYS_ERROR_VALUE, "id= %d not in strict ascending order", id);
  if (type < ASURF_SEG_LINE || type > ASURF_SEG_PARABOLA)
    return reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  // The topology goes in before the node ids, since the call that stores ix passes no count: a
  // line supplies two ids, the curved types three.
  vis_ConnectSetTopology(p->connect, id, 1, type == ASURF_SEG_LINE ? 0 : 3, 0, 0);
  vis_ConnectSetElemNode(p->connect, id, ix);
  // Circles and parabolas get the same topology, so the element alone could not tell them apart.
  // The type is therefore kept beside it as an association and read back by vis_ASurfGetSegment.
  vis_ConnectSetElemAssoc(p->connect, kSegmentAssoc, id, type);
  p->numseg = id;
}

// No type test is needed: vis_ASurfDef zeroes numseg and vis_ASurfSetSegment raises it only for a
// profile, so on other surfaces every id is out of range and the connectivity is not reached.
void vis_ASurfGetSegment(vis_ASurf* p, int id, int* type, int* ix)
{
  if (id < 1 || id > p->numseg)
    return reportInt(p, "vis_ASurfGetSegment", SYS_ERROR_VALUE, "id= %d not defined", id);
  // The number of ids is not handed back. The caller derives it from the type, and ix should have
  // room for three.
  int n = 0;
  vis_ConnectElemAssoc(p->connect, kSegmentAssoc, 1, &id, type);
  vis_ConnectElemNode(p->connect, id, &n, ix);
}

void vis_ASurfNumSegments(vis_ASurf* p, int* n)
{
  *n = p->numseg;
}

// The ruled and the revolved profile keep their points in the same three fields. Changing from one
// to the other needs vis_ASurfDef, which drops the points and the profile, so both must be entered
// again.
void vis_ASurfSetSegmentRule(vis_ASurf* p, const float a[3], const float b[3], const float c[3])
{
  SetSwept(p, "vis_ASurfSetSegmentRule", ASURF_SEGMENT_RULE, "type not SEGMENT_RULE", a, b, c);
}

void vis_ASurfSetSegmentRuledv(vis_ASurf* p, const double a[3], const double b[3],
                               const double c[3])
{
  SetSwept(p, "vis_ASurfSetSegmentRuledv", ASURF_SEGMENT_RULE, "type not SEGMENT_RULE", a, b, c);
}

void vis_ASurfGetSegmentRule(vis_ASurf* p, float a[3], float b[3], float c[3])
{
  GetSwept(p, "vis_ASurfGetSegmentRule", ASURF_SEGMENT_RULE, "type not SEGMENT_RULE", a, b, c);
}

void vis_ASurfGetSegmentRuledv(vis_ASurf* p, double a[3], double b[3], double c[3])
{
  GetSwept(p, "vis_ASurfGetSegmentRuledv", ASURF_SEGMENT_RULE, "type not SEGMENT_RULE", a, b, c);
}

void vis_ASurfSetSegmentRev(vis_ASurf* p, const float a[3], const float b[3], const float c[3])
{
  SetSwept(p, "vis_ASurfSetSegmentRev", ASURF_SEGMENT_REV, "type not SEGMENT_REV", a, b, c);
}

void vis_ASurfSetSegmentRevdv(vis_ASurf* p, const double a[3], const double b[3], const double c[3])
{
  SetSwept(p, "vis_ASurfSetSegmentRevdv", ASURF_SEGMENT_REV, "type not SEGMENT_REV", a, b, c);
}

void vis_ASurfGetSegmentRev(vis_ASurf* p, float a[3], float b[3], float c[3])
{
  GetSwept(p, "vis_ASurfGetSegmentRev", ASURF_SEGMENT_REV, "type not SEGMENT_REV", a, b, c);
}

void vis_ASurfGetSegmentRevdv(vis_ASurf* p, double a[3], double b[3], double c[3])
{
  GetSwept(p, "vis_ASurfGetSegmentRevdv", ASURF_SEGMENT_REV, "type not SEGMENT_REV", a, b, c);
}

// Independent of the type and of the placed flag. vis_ASurfDef resets the radius to 0, so a value
// set before the definition is lost.
void vis_ASurfSetFillet(vis_ASurf* p, float r)
{
  p->fillet = double(r);
}

void vis_ASurfSetFilletd(vis_ASurf* p, double r)
{
  p->fillet = r;
}

void vis_ASurfGetFillet(vis_ASurf* p, float* r)
{
  *r = float(p->fillet);
}

void vis_ASurfGetFilletd(vis_ASurf* p, double* r)
{
  *r = p->fillet;
}

// The arrays and the dimensions share one template type, so each entry point must pass them all in
// the same precision; a mix of float and double would not compile.
void vis_ASurfSetPlane(vis_ASurf* p, const float a[3], const float b[3], const float c[3],
                       float length, float width)
{
  SetPlane(p, "vis_ASurfSetPlane", a, b, c, length, width);
}

void vis_ASurfSetPlanedv(vis_ASurf* p, const double a[3], const double b[3], const double c[3],
                         double length, double width)
{
  SetPlane(p, "vis_ASurfSetPlanedv", a, b, c, length, width);
}

void vis_ASurfGetPlane(vis_ASurf* p, float a[3], float b[3], float c[3], float* length,
                       float* width)
{
  GetPlane(p, "vis_ASurfGetPlane", a, b, c, length, width);
}

void vis_ASurfGetPlanedv(vis_ASurf* p, double a[3], double b[3], double c[3], double* length,
                         double* width)
{
  GetPlane(p, "vis_ASurfGetPlanedv", a, b, c, length, width);
}

void vis_ASurfSetBox(vis_ASurf* p, const float a[3], const float b[3], const float c[3],
                     float length, float width, float height)
{
  SetBox(p, "vis_ASurfSetBox", a, b, c, length, width, height);
}

void vis_ASurfSetBoxdv(vis_ASurf* p, const double a[3], const double b[3], const double c[3],
                       double length, double width, double height)
{
  SetBox(p, "vis_ASurfSetBoxdv", a, b, c, length, width, height);
}

void vis_ASurfGetBox(vis_ASurf* p, float a[3], float b[3], float c[3], float* length, float* width,
                     float* height)
{
  GetBox(p, "vis_ASurfGetBox", a, b, c, length, width, height);
}

void vis_ASurfGetBoxdv(vis_ASurf* p, double a[3], double b[3], double c[3], double* length,
                       double* width, double* height)
{
  GetBox(p, "vis_ASurfGetBoxdv", a, b, c, length, width, height);
}

// Being a sphere, this needs no a and b, and its c may hold any coordinates; only the radius can
// be refused.
void vis_ASurfSetSphere(vis_ASurf* p, const float c[3], float radius)
{
  SetSphere(p, "vis_ASurfSetSphere", c, radius);
}

void vis_ASurfSetSpheredv(vis_ASurf* p, const double c[3], double radius)
{
  SetSphere(p, "vis_ASurfSetSpheredv", c, radius);
}

void vis_ASurfGetSphere(vis_ASurf* p, float c[3], float* radius)
{
  GetSphere(p, "vis_ASurfGetSphere", c, radius);
}

void vis_ASurfGetSpheredv(vis_ASurf* p, double c[3], double* radius)
{
  GetSphere(p, "vis_ASurfGetSpheredv", c, radius);
}

void vis_ASurfSetCylinder(vis_ASurf* p, const float a[3], const float b[3], const float c[3],
                          float radius, float height)
{
  SetCylinder(p, "vis_ASurfSetCylinder", a, b, c, radius, height);
}

void vis_ASurfSetCylinderdv(vis_ASurf* p, const double a[3], const double b[3], const double c[3],
                            double radius, double height)
{
  SetCylinder(p, "vis_ASurfSetCylinderdv", a, b, c, radius, height);
}

void vis_ASurfGetCylinder(vis_ASurf* p, float a[3], float b[3], float c[3], float* radius,
                          float* height)
{
  GetCylinder(p, "vis_ASurfGetCylinder", a, b, c, radius, height);
}

void vis_ASurfGetCylinderdv(vis_ASurf* p, double a[3], double b[3], double c[3], double* radius,
                            double* height)
{
  GetCylinder(p, "vis_ASurfGetCylinderdv", a, b, c, radius, height);
}

// r1 and r2 are independent and may be equal or in either order, as long as both are above 0.
void vis_ASurfSetCone(vis_ASurf* p, const float a[3], const float b[3], const float c[3], float r1,
                      float r2, float height)
{
  SetCone(p, "vis_ASurfSetCone", a, b, c, r1, r2, height);
}

void vis_ASurfSetConedv(vis_ASurf* p, const double a[3], const double b[3], const double c[3],
                        double r1, double r2, double height)
{
  SetCone(p, "vis_ASurfSetConedv", a, b, c, r1, r2, height);
}

void vis_ASurfGetCone(vis_ASurf* p, float a[3], float b[3], float c[3], float* r1, float* r2,
                      float* height)
{
  GetCone(p, "vis_ASurfGetCone", a, b, c, r1, r2, height);
}

void vis_ASurfGetConedv(vis_ASurf* p, double a[3], double b[3], double c[3], double* r1, double* r2,
                        double* height)
{
  GetCone(p, "vis_ASurfGetConedv", a, b, c, r1, r2, height);
}

// Writes the type and name for any surface, then the part that belongs to its type. It changes
// nothing in the surface and can be called at any stage, including before a definition.
void vis_ASurfPrint(vis_ASurf* p)
{
  vsy_CFormatPrint(vsy_GetPrintFile(), "\n ASurf Object:\n");
  vsy_CFormatPrint(vsy_GetPrintFile(), " type    = %d\n", p->type);
  // An unset name is a null pointer, which must not reach a %s conversion.
  if (p->name)
    vsy_CFormatPrint(vsy_GetPrintFile(), " name     = %s\n", p->name);
  else
    vsy_CFormatPrint(vsy_GetPrintFile(), " name     = NULL\n");
  switch (p->type) {
    case ASURF_SEGMENT:
      PrintProfile(p);
      break;
    // The two swept types list the profile first, then the points that sweep it.
    case ASURF_SEGMENT_RULE:
    case ASURF_SEGMENT_REV:
      PrintProfile(p);
      PrintReference(p);
      break;
    // Plane and box differ here by the height alone, so they share the listing and the type is
    // tested once more for that line.
    case ASURF_PLANE:
    case ASURF_BOX:
      PrintReference(p);
      vsy_CFormatPrint(vsy_GetPrintFile(), " length = %e\n", p->length);
      vsy_CFormatPrint(vsy_GetPrintFile(), " width  = %e\n", p->width);
      if (p->type == ASURF_BOX) vsy_CFormatPrint(vsy_GetPrintFile(), " height = %e\n", p->height);
      break;
    case ASURF_SPHERE:
      PrintPoint("c = ", p->center);
      vsy_CFormatPrint(vsy_GetPrintFile(), " r = %e\n", p->radius);
      break;
    case ASURF_CYLINDER:
      PrintReference(p);
      vsy_CFormatPrint(vsy_GetPrintFile(), " height = %e\n", p->height);
      break;
    case ASURF_FACET:
      vis_asurf::PrintFacets(p);
      break;
    case ASURF_NURBS:
      vis_asurf::PrintNURBS(p);
      break;
    // Type 0, an undefined surface, ends up here and gets only the heading, type and name.
    default:
      break;
  }
}

}  // extern "C"

}  // namespace vis_asurf_file
