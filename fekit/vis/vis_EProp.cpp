// Element properties: what a solver file states for a family of elements,
// as sized values by type with count types, user values, independent dofs,
// evaluation at element nodes, packed streams, copy, merge and listing.
#include "vis/vis_EProp.h"

#include "vis/vis_EProp_p.h"

#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_TypedValues_p.h"
#include "vis/vis_UProp.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>

namespace vis_eprop_file {

// Row 134 of kEntries, the number of user values. It goes into each Owner, and a store to it is
// kept away from CountRule because it sizes the user values and no other slot.
constexpr int kNumUsers = 134;

// Sizes a new slot starts with; 0 marks a size a count type sets.
struct Row {
  // Used both as the name in kRows and as the label in the printed listing.
  const char* name;
  // The code tells three kinds apart: 1 is held as int, 3 as characters and 4 as double, whatever
  // precision the caller passes.
  int datatype;
  // Values per location. 0 means that a count must set it, and StartShape turns that into -1.
  int columns;
  // Places on the element where the value is given, such as 4 for shell corners or 2 for beam
  // ends. 0 means that a count must set it.
  int locations;
};

// The position in this table is the type number used by the rest of the file (kCounts, kNumUsers,
// the literals 83, 85 and 122 to 125), so a row inserted in the middle would shift them all.
constexpr Row kEntries[kNumTypes] = {
    {"Material Id", 1, 1, 1},
    {"Material Id - bending", 1, 1, 1},
    {"Material Id - transverse shear", 1, 1, 1},
    {"Material Id - membrane bending coupling", 1, 1, 1},
    {"Coordinate system Id", 1, 1, 1},
    {"Material coordinate system Id", 1, 1, 1},
    {"Integration rule", 1, 1, 1},
    {"Thickness", 4, 1, 4},
    {"Offset", 4, 1, 4},
    {"Effective shear ratio", 4, 1, 1},
    {"Bending moment of inertia ratio", 4, 1, 1},
    {"Nonstructural mass", 4, 1, 4},
    {"Stress recovery fiber distance - bottom", 4, 1, 4},
    {"Stress recovery fiber distance - top", 4, 1, 4},
    {"Area", 4, 1, 2},
    {"Moment of inertia about y axis", 4, 1, 2},
    {"Moment of inertia about z axis", 4, 1, 2},
    {"Product of inertia", 4, 1, 2},
    {"Torsional constant", 4, 1, 2},
    {"Effective shear factor along y axis", 4, 1, 2},
    {"Effective shear factor along z axis", 4, 1, 2},
    {"Shear center offset along y axis", 4, 1, 2},
    {"Shear center offset along z axis", 4, 1, 2},
    {"Offset along y axis", 4, 1, 2},
    {"Offset along z axis", 4, 1, 2},
    {"Warping coefficient", 4, 1, 2},
    {"Inside diameter", 4, 1, 2},
    {"Outside diameter", 4, 1, 2},
    {"Bending radius", 4, 1, 1},
    {"Stress coefficient rotation", 4, 1, 1},
    {"Stress recovery section location - C(y,z)", 4, 2, 2},
    {"Stress recovery section location - D(y,z)", 4, 2, 2},
    {"Stress recovery section location - E(y,z)", 4, 2, 2},
    {"Stress recovery section location - F(y,z)", 4, 2, 2},
    {"Initial gap", 4, 1, 1},
    {"Preload force", 4, 1, 1},
    {"Closed stiffness", 4, 1, 1},
    {"Open stiffness", 4, 1, 1},
    {"Transverse stiffness", 4, 1, 1},
    {"Static friction coefficient along y axis", 4, 1, 1},
    {"Static friction coefficient along z axis", 4, 1, 1},
    {"Kinetic friction coefficient along y axis", 4, 1, 1},
    {"Kinetic friction coefficient along z axis", 4, 1, 1},
    {"Maximum penetration", 4, 1, 1},
    {"Maximum stiffness", 4, 1, 1},
    {"No separation option", 1, 1, 1},
    {"No slip option", 1, 1, 1},
    {"Stiffness", 4, 1, 1},
    {"Viscous damping coefficient", 4, 1, 1},
    {"Dof 1", 1, 1, 1},
    {"Dof 2", 1, 1, 1},
    {"Mass (mx,my,mz)", 4, 3, 1},
    {"Offset vector global (x,y,z)", 4, 3, 1},
    {"Mass moments of inertia (xx,yy,zz,xy,yz,zx)", 4, 6, 1},
    {"Mass matrix (m11,m21,m22,...,m65,m66)", 4, 21, 1},
    {"Stiffness matrix (k11,k21,k22,...,k65,k66)", 4, 21, 1},
    {"Penalty factor", 4, 1, 1},
    {"Number of distributed coupling points", 1, 1, 1},
    {"Weighting factors", 4, 1, 0},
    {"Dependent dof flags", 1, 1, 1},
    {"Independent dof flags", 1, 1, 0},
    {"Film coefficient", 4, 1, 1},
    {"Convection exchange type", 1, 1, 1},
    {"Convection exponent", 4, 1, 1},
    {"Area factor", 4, 1, 2},
    {"Stress coefficient", 4, 1, 1},
    {"Element point name", 3, 9, 1},
    {"Element line name", 3, 9, 1},
    {"Element tri name", 3, 9, 1},
    {"Element quad name", 3, 9, 1},
    {"Element tet name", 3, 9, 1},
    {"Element pyramid name", 3, 9, 1},
    {"Element wedge name", 3, 9, 1},
    {"Element hex name", 3, 9, 1},
    {"Stiffness translation", 4, 3, 1},
    {"Stiffness rotation", 4, 3, 1},
    {"Viscous damping translation", 4, 3, 1},
    {"Viscous damping rotation", 4, 3, 1},
    {"Stress coefficient translation", 4, 1, 1},
    {"Strain coefficient translation", 4, 1, 1},
    {"Strain coefficient rotation", 4, 1, 1},
    {"Beam section type", 1, 1, 1},
    {"Beam section dimensions", 4, 20, 2},
    {"Number of dof flags", 1, 1, 1},
    {"Weights", 4, 1, 0},
    {"Independent dof flags", 1, 1, 0},
    {"Dependent dof flags", 1, 1, 0},
    {"Effectiveness factor1", 4, 1, 1},
    {"Effectiveness factor2", 4, 1, 1},
    {"Shell wall type", 1, 1, 1},
    {"Shell wall matrix", 4, 21, 1},
    {"Shell wall alpha", 4, 6, 1},
    {"Transverse shear matrix", 4, 3, 1},
    {"Transverse shear alpha", 4, 2, 1},
    {"Beam section matrix", 4, 10, 1},
    {"Beam section alpha", 4, 4, 1},
    {"Number of layers", 1, 1, 1},
    {"Layer thickness", 4, 0, 1},
    {"Layer angle", 4, 0, 1},
    {"Layer material Id", 1, 0, 1},
    {"Layer number of integration points", 1, 0, 1},
    {"Eccentricity", 4, 1, 1},
    {"Beam section reflect about y axis", 1, 1, 1},
    {"Beam section reflect about z axis", 1, 1, 1},
    {"Beam section rotation angle", 4, 1, 1},
    {"Solid mixture type", 1, 1, 1},
    {"Number of phases", 1, 1, 1},
    {"Phase material Id", 1, 0, 1},
    {"", 4, 1, 1},
    {"", 4, 1, 1},
    {"", 4, 1, 1},
    {"Beam section number of points", 1, 1, 1},
    {"Beam section points", 4, 0, 2},
    {"Beam section number of loops", 1, 1, 1},
    {"Beam section loop number of points", 1, 0, 1},
    {"Beam section loop type", 1, 0, 1},
    {"Beam section loop material Id", 1, 0, 1},
    {"Beam section all loop points", 1, 0, 1},
    {"Beam section number of segments", 1, 1, 1},
    {"Beam section segment thickness", 4, 0, 2},
    {"Beam section segment points", 4, 0, 2},
    {"Effective shear factor yz coupling", 4, 1, 2},
    {"Superelement mass matrix type", 1, 1, 1},
    {"Superelement stiffness matrix type", 1, 1, 1},
    {"Superelement mass matrix", 4, 1, 1},
    {"Superelement stiffness matrix", 4, 1, 1},
    {"Superelement Id", 1, 1, 1},
    {"Superelement Translation", 4, 3, 1},
    {"Superelement Origin", 4, 3, 1},
    {"Superelement Direction cosine matrix", 4, 9, 1},
    {"Layer global Id", 1, 0, 1},
    {"Origin", 4, 3, 1},
    {"Translation", 4, 3, 1},
    {"Rotation angle vector", 4, 3, 1},
    {"Number of user values", 1, 1, 1},
    {"Emissivity", 4, 1, 1},
    {"Tied", 1, 1, 1},
    {"Structural damping coefficient", 4, 1, 1},
    {"Structural damping translation", 4, 3, 1},
    {"Structural damping rotation", 4, 3, 1},
};

// The start length of a value, -1 while either size waits for a count. Mass moments of inertia
// give 6 * 1 = 6, beam section dimensions 20 * 2 = 40, and layer thickness, with 0 columns, gives
// -1.
constexpr int StartLength(const Row& r)
{
  return r.columns > 0 && r.locations > 0 ? r.columns * r.locations : -1;
}

// Derives the rows of the shared value store from kEntries at compile time, so that names, data
// types and lengths are stated in one place.
constexpr std::array<vis_values::TypeRow, kNumTypes> MakeRows()
{
  std::array<vis_values::TypeRow, kNumTypes> rows{};
  for (int t = 0; t < kNumTypes; ++t)
    rows[size_t(t)] = {kEntries[t].name, kEntries[t].datatype, StartLength(kEntries[t]), -1};
  return rows;
}

// kSchema points into this array and every object is initialised with the address of kSchema, so
// both need static storage.
constexpr std::array<vis_values::TypeRow, kNumTypes> kRows = MakeRows();
constexpr vis_values::Schema kSchema = {kRows.data(), kNumTypes, 4, vis_values::kCount,
                                        vis_values::SelfSized(kRows.data(), kNumTypes)};

// The sizes of a defined type: those it started with unless a count set
// them. columns -1 and locations 0 are undetermined.
Shape StartShape(int type)
{
  const Row& r = kEntries[type];
  return Shape{r.columns > 0 ? r.columns : -1, r.locations};
}

}  // namespace vis_eprop_file

namespace vis_eprop_file {

using vsy_record::report;
using vsy_record::reportInt;
using namespace vis_values;

// Bundles the standard values and the user values for the Owner functions. It is built anew for
// each call because vis_EPropDef may replace p->user, so an Owner must not be kept across that
// call.
Owner Of(vis_EProp* p)
{
  return Owner{&p->values, p->user, kNumUsers};
}

// Directs the errors of the shared store to this object's ierr, under the name of the public
// function that was called.
Sink To(vis_EProp* p, const char* fn)
{
  return Sink{&p->ierr, fn};
}

// Every property starts from these: made once, copied whole at each start
// (a model's properties are made by the hundred thousand).
const std::array<Shape, kNumTypes>& StartShapes()
{
  // A function-local static is filled on first use, and the language guarantees that this happens
  // once even when threads race for it.
  static const std::array<Shape, kNumTypes> shapes = [] {
    std::array<Shape, kNumTypes> a{};
    for (int t = 0; t < kNumTypes; ++t) a[size_t(t)] = StartShape(t);
    return a;
  }();
  return shapes;
}

// Most properties never size a value by a count: their sizes stay the
// start ones, which they share instead of holding a copy.
void ResetShapes(vis_EProp* p)
{
  // A null shape pointer is the state "all sizes are the start ones", so it must be cleared along
  // with the block; ShapeOf and Reshape both test it.
  vsy_Free(p->shape);
  p->shape = nullptr;
}

// Answers for undefined types too. Type 97 gives columns -1 at first, and columns 3 once count 96
// has been set to 3.
Shape ShapeOf(const vis_EProp* p, int type)
{
  return p->shape ? p->shape[type] : StartShapes()[size_t(type)];
}

// The longest format used here takes 33 + 11 + 10 + 11 + 1 = 66 characters with two full-width
// ints, so 96 bytes hold it. A longer format needs this checked again.
void reportTwo(vis_EProp* p, const char* fn, int code, const char* fmt, int a, int b)
{
  char msg[96];
  vsy_CFormatString(msg, sizeof msg, fmt, a, b);
  report(p, fn, code, msg);
}

// The range check of the functions that name a data type.
bool TypeOk(vis_EProp* p, int type, const char* fn)
{
  // Negative numbers name user values, which the Owner functions look up. Only the range is
  // checked here, not whether such a value exists.
  if (type >= -5000000 && type < kNumTypes) return true;
  reportInt(p, fn, SYS_ERROR_ENUM, "Improper type= %d", type);
  return false;
}

// Ids and evaluation serve the standard types only.
bool StandardOk(vis_EProp* p, int type, const char* fn)
{
  if (type >= 0 && type < kNumTypes) return true;
  reportInt(p, fn, SYS_ERROR_ENUM, "Improper type= %d", type);
  return false;
}

// Streams are numbered 0 to 3, and vis_EPropCopy passes the same four, so a new stream needs both
// places changed.
bool StreamOk(vis_EProp* p, int stream, const char* fn)
{
  if (stream >= 0 && stream <= 3) return true;
  reportInt(p, fn, SYS_ERROR_ENUM, "stream= %d", stream);
  return false;
}

// Defines type if need be, drops its value and gives it new sizes.
bool Reshape(vis_EProp* p, int type, Shape shape, const char* fn)
{
  // The product is formed in 64 bits, but the length is an int. Callers must have checked that it
  // fits, as CountRule does before it gets here.
  const int64_t n = int64_t(shape.columns) * shape.locations;
  // Undetermined columns or no locations give -1, while 0 columns with a positive number of
  // locations give a real length of 0.
  const int length = shape.columns < 0 || shape.locations <= 0 ? -1 : int(n);
  // The first resize is where an object stops sharing the start sizes. It takes a full copy, so
  // that p->shape can be indexed by any standard type.
  if (!p->shape) {
    p->shape = static_cast<Shape*>(vsy_Malloc(sizeof(Shape) * kNumTypes));
    if (!p->shape) {
      report(p, fn, SYS_ERROR_MEMORY, "Malloc sizes");
      return false;
    }
    std::copy(StartShapes().begin(), StartShapes().end(), p->shape);
  }
  // The store is resized first and the shape recorded after it, so a failed resize leaves the
  // recorded shape as it was.
  if (!Resize(p->values, type, length, To(p, fn))) return false;
  p->shape[type] = shape;
  return true;
}

// Null unless the type is defined and holds actual values; a slot that holds an id (state 2) also
// gives null. The type must be an integer one, since the cast is not checked.
const int* IntData(const vis_EProp* p, int type)
{
  const vis_values::Slot* slot = Find(p->values, type);
  return slot && slot->state == 1 && slot->data ? static_cast<const int*>(slot->data) : nullptr;
}

// The masks of 85 for the entries of 83; masks 85 does not hold count 0.
template <typename Visit>
void EachIndepDof(const vis_EProp* p, Visit visit)
{
  const int* count = IntData(p, 83);
  const int* masks = IntData(p, 85);
  const int n = count ? count[0] : 0;
  const vis_values::Slot* slot = Find(p->values, 85);
  // Reading slot here is sound because masks is non-null only when the same slot was found.
  const int held = masks ? slot->length : 0;
  for (int e = 0; e < n; ++e) {
    const unsigned mask = e < held ? unsigned(masks[e]) : 0u;
    for (int b = 0; b < 32; ++b)
      if (mask & (1u << b)) visit(e + 1, b + 1);
  }
}

// Counts with the same walk that vis_EPropIndepDof uses to write, so the number always matches the
// pairs delivered. It is 64-bit because each entry can add up to 32.
int64_t CountIndepDof(const vis_EProp* p)
{
  int64_t d = 0;
  EachIndepDof(p, [&](int, int) { ++d; });
  return d;
}

// One value sized by a count. The linear form is needed for points, which take two columns each,
// and for segments, whose points number one more than the segments.
struct Dependent {
  int type;
  int factor;  // columns (or locations) = factor * v + offset
  int offset;
};

// One count with all it sizes. No dependent in the table is itself a count, so applying a row
// never sets off another.
struct CountRow {
  int count;
  bool locations;  // the count sets locations, else columns
  // Five is the need of the longest row, the one for layers (96).
  Dependent deps[5];
  // Must equal the number of dependents written out. The unused ones are zero-filled, so too high
  // a number would resize type 0.
  int ndeps;
};

// Worked example: 118 = 3 gives 119 3 columns and 120 2 * 3 + 2 = 8 columns, which with its 2
// locations makes 16 values. A count row must name an integer type, as only integer stores reach
// CountRule.
constexpr CountRow kCounts[] = {
    {57, true, {{58, 1, 0}, {60, 1, 0}}, 2},
    {83, true, {{84, 1, 0}, {85, 1, 0}, {86, 1, 0}}, 3},
    {96, false, {{97, 1, 0}, {98, 1, 0}, {99, 1, 0}, {100, 1, 0}, {130, 1, 0}}, 5},
    {106, false, {{107, 1, 0}}, 1},
    {111, false, {{112, 2, 0}, {117, 1, 0}}, 2},
    {113, false, {{114, 1, 0}, {115, 1, 0}, {116, 1, 0}}, 3},
    {118, false, {{119, 1, 0}, {120, 2, 2}}, 2},
};

constexpr int kNumCounts = int(sizeof kCounts / sizeof kCounts[0]);

// Per value type its row of kCounts, -1 for a type that is no count: every
// integer store asks.
constexpr std::array<int8_t, kNumTypes> MakeCountIndex()
{
  std::array<int8_t, kNumTypes> index{};
  // Zero filling alone would not do: 0 is a valid row, and every type would then look like the
  // first count.
  for (int8_t& k : index) k = -1;
  for (int k = kNumCounts - 1; k >= 0; --k) index[size_t(kCounts[k].count)] = int8_t(k);
  return index;
}

constexpr std::array<int8_t, kNumTypes> kCountIndex = MakeCountIndex();

// The sizing that follows a count stored in type. false when refused.
bool CountRule(vis_EProp* p, int type, int v, const char* fn)
{
  if (type >= 0 && type < kNumTypes && kCountIndex[size_t(type)] >= 0) {
    const CountRow& c = kCounts[kCountIndex[size_t(type)]];
    // A negative count, or one sizing a value beyond the int range, would
    // leave its dependents without a usable length.
    bool fits = v >= 0;
    // All dependents are checked before any is touched, so a count refused here leaves every one
    // of them as it was.
    for (int k = 0; fits && k < c.ndeps; ++k) {
      const Shape start = StartShape(c.deps[k].type);
      const int64_t size = int64_t(c.deps[k].factor) * v + c.deps[k].offset;
      const int64_t other = c.locations ? start.columns : kEntries[c.deps[k].type].locations;
      // The size is tested alone first, then multiplied by the other dimension. An undetermined or
      // zero other dimension counts as 1, so that it cannot hide an oversized count.
      fits = size <= INT_MAX && size * (other > 0 ? other : 1) <= INT_MAX;
    }
    if (!fits) {
      reportTwo(p, fn, SYS_ERROR_VALUE, "type= %d, iparam= %d ", type, v);
      return false;
    }
    for (int k = 0; k < c.ndeps; ++k) {
      const Dependent& d = c.deps[k];
      // Starts from the current shape so that only the dimension this count governs changes; the
      // other keeps its value.
      Shape shape = ShapeOf(p, d.type);
      const int size = int(int64_t(d.factor) * v + d.offset);
      if (c.locations)
        shape.locations = size;
      else
        shape.columns = size;
      if (!Reshape(p, d.type, shape, fn)) return false;
    }
    return true;
  }
  // The length of the superelement matrices 124 and 125 follows from the independent dofs and the
  // storage type v. This makes the order 83, then masks 85, then 122 or 123. Storing new masks
  // later does not resize the matrices; the type must be stored again.
  if (type == 122 || type == 123) {
    const int64_t d = CountIndepDof(p);
    if (d == 0) {
      reportTwo(p, fn, SYS_ERROR_OPERATION, "Independent Dof undefined, type= %d, iparam= %d ",
                type, v);
      return false;
    }
    // For d = 6 the storage types give 6 values (v = 6, one per dof), 21 (v = 7, a triangle with
    // its diagonal) or 36 (v = 8, the full square).
    int64_t length = 0;
    if (v == 6)
      length = d;
    else if (v == 7)
      length = d * (d + 1) / 2;
    else if (v == 8)
      length = d * d;
    else {
      reportTwo(p, fn, SYS_ERROR_ENUM, "type= %d, iparam= %d ", type, v);
      return false;
    }
    if (length > INT_MAX) {
      reportTwo(p, fn, SYS_ERROR_VALUE, "type= %d, iparam= %d ", type, v);
      return false;
    }
    // The whole matrix is kept as one location with length columns.
    return Reshape(p, type == 122 ? 124 : 125, Shape{int(length), 1}, fn);
  }
  return true;
}

// Stream loading applies the count rules as the values arrive; the number
// of user values too, which a scalar store applies by itself.
bool LoadedCount(void* ctx, int type)
{
  auto* p = static_cast<vis_EProp*>(ctx);
  if (kEntries[type].datatype != 1) return true;
  const int* v = IntData(p, type);
  if (!v || Find(p->values, type)->length != 1) return true;
  if (type == kNumUsers) {
    const int before = p->ierr;
    // The user values keep an error state of their own, so their outcome is taken from
    // vis_UPropError, and the error p held before is put back.
    p->ierr = 0;
    vis_UPropSetNum(p->user, v[0], "vis_EPropStreamLoad");
    const bool ok = vis_UPropError(p->user) == 0;
    p->ierr = before;
    return ok;
  }
  return CountRule(p, type, v[0], "vis_EPropStreamLoad");
}

// The shared path of the setters that need no count rule: check the type range, then store in the
// caller's form.
void Put(vis_EProp* p, int type, Form form, const void* src, bool scalar, const char* fn)
{
  if (TypeOk(p, type, fn)) OwnerStore(Of(p), type, form, src, scalar, To(p, fn));
}

// The counterpart of Put. When the type is out of range, dst is left as it was.
void Get(vis_EProp* p, int type, Form form, void* dst, const char* fn)
{
  if (TypeOk(p, type, fn)) OwnerRead(Of(p), type, form, dst, To(p, fn));
}

int64_t OwnStreamNum(const vis_EProp* p, int stream)
{
  return StreamNum(p->values, p->user, stream);
}

// Loads one stream into p, applying LoadedCount as values arrive. The legacy flag is a parameter,
// not read from p, because vis_EPropCopy must force the current layout.
void OwnStreamLoad(vis_EProp* p, int stream, int num, const void* words, bool legacy,
                   const char* fn)
{
  if (num == 0) return;
  if (stream == 0 && legacy) {
    if (num < 0 || !words) return reportInt(p, fn, SYS_ERROR_FORMAT, "stream= %d", stream);
    const int* w = static_cast<const int*>(words);
    // In the legacy layout word t of stream 0 speaks for type t. The words 254 and 255 leave the
    // type alone, any other value defines it, and words past the last known type are ignored.
    for (int t = 0; t < num && t < kNumTypes; ++t)
      if (w[t] != 254 && w[t] != 255 && !Define(p->values, t, To(p, fn))) return;
    return;
  }
  // With the legacy layout no user values are handed over, so such streams fill the standard
  // values only.
  StreamLoad(p->values, legacy ? nullptr : p->user, stream, num, words, false, To(p, fn),
             LoadHook{&LoadedCount, p});
}

// The linear corner functions of shape at the natural point rs.
void CornerFunctions(int shape, const double* rs, double* n)
{
  if (shape == 0)
    n[0] = 1.0;
  else if (shape == 1)
    vis_ShapeFuncLinedv(1, 2, rs[0], n, nullptr);
  else
    vis_ShapeFuncSurfdv(1, shape, 2, 0, rs, n, nullptr);
}

namespace vis_eprop_file {

// Sets the record up; false, with nothing left to release, when memory runs out.
bool SetUp(vis_EProp* p)
{
  std::memset(p, 0, sizeof *p);
  p->name = nullptr;
  p->user = nullptr;
  p->shape = nullptr;
  p->user = vis_UPropBegin();
  if (p->user && Init(p->values, &kSchema, p->index)) return true;
  vis_UPropEnd(p->user);
  p->user = nullptr;
  return false;
}

}  // namespace vis_eprop_file

extern "C" {

// The functions from here on have C linkage, so the enclosing namespace does not become part of
// their symbol names. An object from here is released with vis_EPropEnd.
vis_EProp* vis_EPropBegin(void)
{
  auto* p = static_cast<vis_EProp*>(vsy_Malloc(sizeof(vis_EProp)));
  if (p && !vis_eprop_file::SetUp(p)) {
    vsy_Free(p);
    p = nullptr;
  }
  if (!p) vsy_ErrorReport("EProp", SYS_ERROR_MEMORY, "Creation Failure");
  return p;
}

// For an object in memory the caller provides. It pairs with vis_EPropDestruct, which releases the
// contents but not the object.
void vis_EPropConstruct(vis_EProp* p)
{
  if (!p || !vis_eprop_file::SetUp(p))
    vsy_ErrorReport("EProp", SYS_ERROR_MEMORY, "Creation Failure");
}

void vis_EPropDestruct(vis_EProp* p)
{
  vsy_Free(p->name);
  p->name = nullptr;
  ResetShapes(p);
  Free(p->values);
  vis_UPropEnd(p->user);
  p->user = nullptr;
}

// Pairs with vis_EPropBegin only, since it also frees the object itself. Null is accepted and
// ignored.
void vis_EPropEnd(vis_EProp* p)
{
  if (!p) return;
  vis_EPropDestruct(p);
  vsy_Free(p);
}

int vis_EPropError(vis_EProp* p)
{
  return vsy_record::takeError(p);
}

// Starts the property over for a class of 1 to 16: all values, user values and counted sizes go,
// while the id, the name and the legacy flag stay. An improper class changes nothing but the
// error.
void vis_EPropDef(vis_EProp* p, int eclass)
{
  if (eclass < 1 || eclass > 16)
    return reportInt(p, "vis_EPropDef", SYS_ERROR_ENUM, "class= %d", eclass);
  // user values holding none are kept (their error taken): a property is
  // most often defined right after it began
  int held = -1;
  if (p->user) vis_UPropGetNum(p->user, &held);
  if (held == 0) {
    vis_UPropError(p->user);
  } else {
    // The new user values are obtained before the old ones are released, so running out of memory
    // leaves the property as it was.
    vis_UProp* fresh = vis_UPropBegin();
    if (!fresh) return report(p, "vis_EPropDef", SYS_ERROR_MEMORY, "Malloc user values");
    vis_UPropEnd(p->user);
    p->user = fresh;
  }
  Clear(p->values);
  // Goes together with Clear: sizes set by an earlier count must not outlive the count.
  ResetShapes(p);
  p->eclass = eclass;
}

// Gives 0 until vis_EPropDef has succeeded.
void vis_EPropInq(vis_EProp* p, int* eclass)
{
  *eclass = p->eclass;
}

// Parameter 1 is the only one. Any nonzero value makes vis_EPropStreamLoad read the legacy layout;
// saving is not affected.
void vis_EPropSetParami(vis_EProp* p, int ptype, int value)
{
  if (ptype != 1) return reportInt(p, "vis_EPropSetParami", SYS_ERROR_ENUM, "type= %d", ptype);
  p->legacy = value;
}

void vis_EPropSetId(vis_EProp* p, int pid)
{
  p->pid = pid;
}

void vis_EPropGetId(vis_EProp* p, int* pid)
{
  *pid = p->pid;
}

void vis_EPropSetName(vis_EProp* p, const char* name)
{
  SetName(&p->name, name, To(p, "vis_EPropSetName"));
}

// No size is passed, so name must have room for the whole stored name and its terminator. An
// unnamed property gives an empty string.
void vis_EPropGetName(vis_EProp* p, char* name)
{
  std::strcpy(name, p->name ? p->name : "");
}

void vis_EPropSetValuei(vis_EProp* p, int type, int value)
{
  const char* fn = "vis_EPropSetValuei";
  if (!TypeOk(p, type, fn)) return;
  // The error is set aside so that ierr shows the outcome of this store alone. Otherwise an error
  // still waiting to be taken would look like a failed store, and the count rule would be skipped.
  const int before = p->ierr;
  p->ierr = 0;
  OwnerStore(Of(p), type, kInt, &value, true, To(p, fn));
  const bool stored = p->ierr == 0;
  // Restored before the count rule runs, so that an error from that rule is not overwritten.
  if (stored) p->ierr = before;
  if (stored && type >= 0 && type != kNumUsers) CountRule(p, type, value, fn);
}

// Does not pass through CountRule, so it suits arrays; a count that is to size other values goes
// through vis_EPropSetValuei.
void vis_EPropSetValueiv(vis_EProp* p, int type, const int* values)
{
  Put(p, type, kInt, values, false, "vis_EPropSetValueiv");
}

void vis_EPropSetValuef(vis_EProp* p, int type, float value)
{
  Put(p, type, kFloat, &value, true, "vis_EPropSetValuef");
}

void vis_EPropSetValuefv(vis_EProp* p, int type, const float* values)
{
  Put(p, type, kFloat, values, false, "vis_EPropSetValuefv");
}

void vis_EPropSetValued(vis_EProp* p, int type, double value)
{
  Put(p, type, kDouble, &value, true, "vis_EPropSetValued");
}

void vis_EPropSetValuedv(vis_EProp* p, int type, const double* values)
{
  Put(p, type, kDouble, values, false, "vis_EPropSetValuedv");
}

void vis_EPropSetValuec(vis_EProp* p, int type, const char* text)
{
  Put(p, type, kChar, text, false, "vis_EPropSetValuec");
}

// Stores an id in place of values. The slot then reads as state 2 in the listing, and
// vis_EPropMerge carries the id over as an id.
void vis_EPropSetValueId(vis_EProp* p, int type, int id)
{
  if (StandardOk(p, type, "vis_EPropSetValueId"))
    StoreId(p->values, type, id, To(p, "vis_EPropSetValueId"));
}

void vis_EPropUnSetValue(vis_EProp* p, int type)
{
  OwnerUnset(Of(p), type, To(p, "vis_EPropUnSetValue"));
}

void vis_EPropAddUserValue(vis_EProp* p, int ndims, const char* name, const int* dims, int datatype,
                           const void* data)
{
  OwnerAddUser(Of(p), ndims, name, dims, datatype, data, To(p, "vis_EPropAddUserValue"));
}

void vis_EPropValueFlag(vis_EProp* p, int type, int* flag)
{
  OwnerFlag(Of(p), type, flag, To(p, "vis_EPropValueFlag"));
}

void vis_EPropValueId(vis_EProp* p, int type, int* id)
{
  if (StandardOk(p, type, "vis_EPropValueId"))
    ReadId(p->values, type, id, To(p, "vis_EPropValueId"));
}

// An undefined type reports the plain table sizes, a defined one its current sizes. Layer
// thickness thus gives columns 0 while undefined and 3 after a layer count of 3. For a user value
// locations is not written.
void vis_EPropValueParams(vis_EProp* p, int type, int* columns, int* locations, int* datatype)
{
  const char* fn = "vis_EPropValueParams";
  if (!OwnerTypeOk(Of(p), type, To(p, fn))) return;
  if (type < 0) return OwnerParams(Of(p), type, columns, datatype, To(p, fn));
  const Row& r = kEntries[type];
  const bool defined = Find(p->values, type) != nullptr;
  *columns = defined ? ShapeOf(p, type).columns : r.columns;
  *locations = defined ? ShapeOf(p, type).locations : r.locations;
  *datatype = r.datatype;
}

void vis_EPropValueName(vis_EProp* p, int type, char* name)
{
  OwnerName(Of(p), type, name, To(p, "vis_EPropValueName"));
}

void vis_EPropValueInteger(vis_EProp* p, int type, int* values)
{
  Get(p, type, kInt, values, "vis_EPropValueInteger");
}

void vis_EPropValueFloat(vis_EProp* p, int type, float* values)
{
  Get(p, type, kFloat, values, "vis_EPropValueFloat");
}

void vis_EPropValueDouble(vis_EProp* p, int type, double* values)
{
  Get(p, type, kDouble, values, "vis_EPropValueDouble");
}

void vis_EPropValueString(vis_EProp* p, int type, char* text)
{
  Get(p, type, kChar, text, "vis_EPropValueString");
}

void vis_EPropNumValues(vis_EProp* p, int* num)
{
  OwnerNum(Of(p), num);
}

void vis_EPropValueTypes(vis_EProp* p, int* num, int* types)
{
  OwnerTypes(Of(p), num, types);
}

// Tells how large the arrays for vis_EPropIndepDof must be. A total beyond the int range is given
// as INT_MAX.
void vis_EPropNumIndepDof(vis_EProp* p, int* num)
{
  const int64_t d = CountIndepDof(p);
  *num = d > INT_MAX ? INT_MAX : int(d);
}

// Both arrays need the number of elements given by vis_EPropNumIndepDof. Pair k says that dof
// dofs[k] of entry entries[k] is independent, both counted from 1.
void vis_EPropIndepDof(vis_EProp* p, int* entries, int* dofs)
{
  int64_t k = 0;
  EachIndepDof(p, [&](int entry, int dof) {
    entries[k] = entry;
    dofs[k] = dof;
    ++k;
  });
}

// Interpolates a real value to the n nodes of an element of the given shape. values is filled node
// by node with columns numbers each; an undefined type or one without values leaves it unwritten
// and reports no error.
void vis_EPropEvaldv(vis_EProp* p, int type, int shape, int maxi, int maxj, double* values)
{
  const char* fn = "vis_EPropEvaldv";
  if (!StandardOk(p, type, fn)) return;
  if (kEntries[type].datatype != 4)
    return reportInt(p, fn, SYS_ERROR_OPERATION, "Improper data type, type= %d", type);
  const vis_values::Slot* slot = Find(p->values, type);
  if (!slot) return;
  const int columns = ShapeOf(p, type).columns;
  const int locations = ShapeOf(p, type).locations;
  if (shape < 0 || shape > 3) return reportInt(p, fn, SYS_ERROR_ENUM, "shape= %d", shape);
  const int corners = shape + 1;
  // One location is constant over the element and suits any shape. Otherwise each corner needs its
  // own: 2 locations serve a line but not shape 3, while 4 locations serve a line with the first
  // 2.
  if (locations > 1 && locations < corners)
    return reportInt(p, fn, SYS_ERROR_VALUE, "numcor= %d", corners);
  int n = 0;
  if (shape == 0)
    n = 1;
  else
    vis_ShapeNumNode(shape, maxi, maxj, 0, &n);
  if (slot->state != 1 || !slot->data || columns <= 0 || n <= 0) return;
  // Three coordinates per node for every shape, which is the stride of the loop below.
  double* nat = static_cast<double*>(vsy_Malloc(sizeof(double) * 3 * size_t(n)));
  if (!nat) return report(p, fn, SYS_ERROR_MEMORY, "Malloc natural coordinates");
  if (shape == 0)
    nat[0] = nat[1] = nat[2] = 0.0;
  else
    vis_ShapeNodeNat(shape, maxi, maxj, 0, nat);
  const double* v = static_cast<const double*>(slot->data);
  for (int k = 0; k < n; ++k) {
    double f[4] = {0, 0, 0, 0};
    CornerFunctions(shape, nat + 3 * k, f);
    for (int c = 0; c < columns; ++c) {
      double sum = 0.0;
      // A value with several locations is a weighted sum over the corners. For a beam area of 2
      // and 4 at the ends, the midpoint has functions 0.5 and 0.5 and gets 0.5 * 2 + 0.5 * 4 = 3.
      if (locations < 2)
        sum = v[c];
      else
        for (int j = 0; j < corners; ++j) sum += f[j] * v[size_t(j) * size_t(columns) + size_t(c)];
      values[size_t(k) * size_t(columns) + size_t(c)] = sum;
    }
  }
  vsy_Free(nat);
}

// Evaluates in double and narrows the result. The buffer size repeats the node and column counts
// of vis_EPropEvaldv, so a change to either must be made in both.
void vis_EPropEval(vis_EProp* p, int type, int shape, int maxi, int maxj, float* values)
{
  if (!StandardOk(p, type, "vis_EPropEval")) return;
  int n = 1;
  // An improper shape keeps n at 1 and is left for vis_EPropEvaldv to report.
  if (shape >= 1 && shape <= 3) vis_ShapeNumNode(shape, maxi, maxj, 0, &n);
  const int columns = ShapeOf(p, type).columns;
  if (n <= 0 || columns <= 0) n = 0;
  const size_t count = size_t(n) * size_t(columns > 0 ? columns : 0);
  double* buf = static_cast<double*>(vsy_Malloc(sizeof(double) * (count > 0 ? count : 1)));
  if (!buf) return report(p, "vis_EPropEval", SYS_ERROR_MEMORY, "Malloc values");
  vis_EPropEvaldv(p, type, shape, maxi, maxj, buf);
  // buf is filled only when the evaluation went through, so values is written only if no error
  // stands and the type holds values.
  if (p->ierr == 0 && vis_values::StateOf(p->values, type) == 1)
    for (size_t k = 0; k < count; ++k) values[k] = float(buf[k]);
  vsy_Free(buf);
}

void vis_EPropPrint(vis_EProp* p)
{
  FILE* f = vsy_GetPrintFile();
  vsy_CFormatPrint(f, "\n EProp Object:\n");
  vsy_CFormatPrint(f, " etype    = %d\n", p->eclass);
  vsy_CFormatPrint(f, " nvecs    = %d\n", p->values.nvecs);
  vsy_CFormatPrint(f, " mvecs    = %d\n", p->values.mvecs);
  vsy_CFormatPrint(f, " pid      = %d\n", p->pid);
  vsy_CFormatPrint(f, " name     = %s\n", p->name ? p->name : "NULL");
  for (int t = 0; t < kNumTypes; ++t) {
    const vis_values::Slot* slot = Find(p->values, t);
    if (!slot) continue;
    vsy_CFormatPrint(f, " %s:", kEntries[t].name);
    // An id is tested first, since such a slot has no values to list.
    if (slot->state == 2) {
      vsy_CFormatPrint(f, " id= %d\n", slot->id);
      continue;
    }
    if (slot->state != 1 || !slot->data) {
      vsy_CFormatPrint(f, " undefined\n");
      continue;
    }
    const int dt = kEntries[t].datatype;
    const Shape s = ShapeOf(p, t);
    if (dt == 3) {
      // The length limits what is printed, so the stored text does not depend on a terminator.
      vsy_CFormatPrint(f, " %.*s", slot->length, static_cast<const char*>(slot->data));
    } else {
      for (int l = 0; l < s.locations; ++l) {
        vsy_CFormatPrint(f, "\n  location %d", l + 1);
        for (int c = 0; c < s.columns; ++c) {
          // Values lie location by location, the same order vis_EPropEvaldv reads.
          const size_t at = size_t(l) * size_t(s.columns) + size_t(c);
          if (dt == 1)
            vsy_CFormatPrint(f, " %d", static_cast<const int*>(slot->data)[at]);
          else
            vsy_CFormatPrint(f, " %e", static_cast<const double*>(slot->data)[at]);
        }
      }
    }
    vsy_CFormatPrint(f, "\n");
  }
  vis_UPropPrint(p->user);
}

// The number to size the buffer for vis_EPropStreamSave and to pass to vis_EPropStreamLoad. On an
// error num is left unwritten.
void vis_EPropStreamNum(vis_EProp* p, int stream, int* num)
{
  if (!StreamOk(p, stream, "vis_EPropStreamNum")) return;
  const int64_t n = OwnStreamNum(p, stream);
  if (n > INT_MAX)
    return reportInt(p, "vis_EPropStreamNum", SYS_ERROR_OVERFLOW, "stream= %d", stream);
  *num = static_cast<int>(n);
}

void vis_EPropStreamSave(vis_EProp* p, int stream, void* words)
{
  if (StreamOk(p, stream, "vis_EPropStreamSave")) StreamSave(p->values, p->user, stream, words);
}

// The legacy flag must be set with vis_EPropSetParami before the first stream is loaded, as it is
// read anew at each call.
void vis_EPropStreamLoad(vis_EProp* p, int stream, int num, const void* words)
{
  if (StreamOk(p, stream, "vis_EPropStreamLoad"))
    OwnStreamLoad(p, stream, num, words, p->legacy != 0, "vis_EPropStreamLoad");
}

// Read back in the current layout whatever the destination's legacy flag.
void vis_EPropCopy(vis_EProp* p, vis_EProp* from)
{
  // Needed, as vis_EPropDef would clear the source before it was read.
  if (p == from) return;
  if (from->eclass >= 1)
    vis_EPropDef(p, from->eclass);
  else {
    // A source never defined has class 0, which Def refuses: start over
    // the same way without it.
    vis_EPropDef(p, 1);
    p->eclass = 0;
  }
  // The copy saves each stream of the source and loads it into p, so the count rules size p's
  // values just as for a stream from a file.
  const StreamPass pass = {[](const void* src, int stream) {
                             return OwnStreamNum(static_cast<const vis_EProp*>(src), stream);
                           },
                           [](const void* src, int stream, void* words) {
                             auto* e = static_cast<const vis_EProp*>(src);
                             StreamSave(e->values, e->user, stream, words);
                           },
                           [](void* dst, int stream, int num, const void* words) {
                             OwnStreamLoad(static_cast<vis_EProp*>(dst), stream, num, words, false,
                                           "vis_EPropCopy");
                           }};
  // On failure p keeps its old id and name, with whatever values had arrived.
  if (!PassStreams(from, p, 4, pass, To(p, "vis_EPropCopy"))) return;
  p->pid = from->pid;
  vis_EPropSetName(p, from->name ? from->name : "");
}

// Lays the values of from over those of p. Types that from does not hold stay as they are, and so
// do p's class, id and name. Errors in reading go to from, errors in storing to p.
void vis_EPropMerge(vis_EProp* p, vis_EProp* from)
{
  if (p == from) return;
  int num = 0;
  vis_EPropNumValues(from, &num);
  if (num <= 0) return;
  int* types = static_cast<int*>(vsy_Malloc(sizeof(int) * size_t(num)));
  if (!types) return report(p, "vis_EPropMerge", SYS_ERROR_MEMORY, "Malloc types");
  vis_EPropValueTypes(from, &num, types);
  for (int k = 0; k < num; ++k) {
    const int t = types[k];
    // locations starts at 1 because vis_EPropValueParams leaves it alone for user values.
    int flag = 0, columns = 0, locations = 1, datatype = 0;
    vis_EPropValueFlag(from, t, &flag);
    if (flag == 0) continue;
    if (flag == 2 && t >= 0) {
      int id = 0;
      vis_EPropValueId(from, t, &id);
      vis_EPropSetValueId(p, t, id);
      continue;
    }
    vis_EPropValueParams(from, t, &columns, &locations, &datatype);
    const int64_t n = int64_t(columns) * (t >= 0 ? locations : 1);
    // Skips values whose size is still undetermined (columns -1 or locations 0) as well as empty
    // ones.
    if (n <= 0) continue;
    // Sized for doubles, which also covers ints and characters; the extra byte leaves room for the
    // terminator of a text.
    void* buf = vsy_Malloc(sizeof(double) * size_t(n) + 1);
    if (!buf) {
      report(p, "vis_EPropMerge", SYS_ERROR_MEMORY, "Malloc values");
      // Leaves the loop rather than the function, so that types is still freed.
      break;
    }
    if (datatype == 1) {
      vis_EPropValueInteger(from, t, static_cast<int*>(buf));
      // A single integer takes the scalar setter so that a count also sizes its dependents in p.
      // That resizing drops the dependents' values, so a count has to come before them in types;
      // in the table each count has a lower number than what it sizes.
      if (n == 1)
        vis_EPropSetValuei(p, t, *static_cast<int*>(buf));
      else
        vis_EPropSetValueiv(p, t, static_cast<int*>(buf));
    } else if (datatype == 3) {
      vis_EPropValueString(from, t, static_cast<char*>(buf));
      vis_EPropSetValuec(p, t, static_cast<char*>(buf));
    } else {
      vis_EPropValueDouble(from, t, static_cast<double*>(buf));
      vis_EPropSetValuedv(p, t, static_cast<double*>(buf));
    }
    vsy_Free(buf);
  }
  vsy_Free(types);
}

}  // extern "C"
}  // namespace vis_eprop_file
