// Reading a binary Tecplot file into the mesh: header, title, variables, zone
// headers, then the data section of every zone.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "vdm/vdm_CellShape.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_MeshDataset.h"
#include "vdm/vdm_ModelTables.h"
#include "vdm/vdm_TecplotFile.h"
#include "vdm/vdm_TecplotLib_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_Enum.h"
#include "vis/vis_GProp.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_OctTree.h"
#include "vsy/vsy_Str.h"

namespace {

const char* const kTecOpenFn = "vdm_TecplotLib_Open";
constexpr int kTecChunk = 256;
// Selects the list of boundary condition names searched by TecAuxData. That the library type is 23
// as well has no bearing on it.
constexpr int kTecBoundaryEnum = 23;

using TecStop = vdm_TecplotLibStop;

// Does not return: the code goes into the frame, then TecStop unwinds the whole read up to
// vdm_TecplotLib_Open. The code after a call may therefore rely on the condition that was tested,
// and local vectors are released on the way. The other TecFail functions work alike.
void TecFail(vdm_TecplotLib* p, int code, const char* message)
{
  vdm_LibFrameFail(&p->frame, kTecOpenFn, code, message);
  throw TecStop{};
}

void TecFailInt(vdm_TecplotLib* p, int code, const char* format, int value)
{
  vdm_LibFrameFailInt(&p->frame, kTecOpenFn, code, format, value);
  throw TecStop{};
}

void TecFailText(vdm_TecplotLib* p, int code, const char* format, const char* text)
{
  vdm_LibFrameFailText(&p->frame, kTecOpenFn, code, format, text);
  throw TecStop{};
}

void TecFailZone(vdm_TecplotLib* p, const char* format, int value, const char* zone)
{
  // A zone name comes from a text buffer of 258 bytes, so together with the fixed words and a
  // number it fits in 400; snprintf bounds the rest.
  char message[400];
  std::snprintf(message, sizeof message, format, value, zone);
  TecFail(p, SYS_ERROR_FORMAT, message);
}

void TecProgress(vdm_TecplotLib* p)
{
  // A stop asked for through the frame unwinds like a failure, but no error code is set here.
  if (vdm_LibFrameProgress(&p->frame)) throw TecStop{};
}

// Reads in the header: a short read means the header is cut short.
int TecHeaderInt(vdm_TecplotLib* p)
{
  int v = 0, err = 0;
  vdm_TecplotFileReadInts(p->file, 1, &v, &err);
  if (err) TecFail(p, SYS_ERROR_FORMAT, "");
  return v;
}

double TecHeaderDouble(vdm_TecplotLib* p)
{
  double v = 0;
  int err = 0;
  vdm_TecplotFileReadDoubles(p->file, 1, &v, &err);
  if (err) TecFail(p, SYS_ERROR_FORMAT, "");
  return v;
}

std::string TecHeaderText(vdm_TecplotLib* p)
{
  char text[VDM_TECPLOT_TEXT];
  int err = 0;
  vdm_TecplotFileReadString(p->file, text, &err);
  if (err) TecFail(p, SYS_ERROR_FORMAT, "");
  return text;
}

// Reads in a data section: a short read stops Open.
void TecDataInts(vdm_TecplotLib* p, int64_t n, int* values)
{
  int err = 0;
  vdm_TecplotFileReadInts(p->file, n, values, &err);
  if (err) TecFail(p, SYS_ERROR_FORMAT, "Read zone data");
}

int TecDataInt(vdm_TecplotLib* p)
{
  int v = 0;
  TecDataInts(p, 1, &v);
  return v;
}

void TecSeek(vdm_TecplotLib* p, int64_t position)
{
  int err = 0;
  vdm_TecplotFileSeek(p->file, position, &err);
  if (err) TecFail(p, SYS_ERROR_FORMAT, "Read zone data");
}

int64_t TecTell(vdm_TecplotLib* p)
{
  int64_t position = 0;
  vdm_TecplotFileTell(p->file, &position);
  return position;
}

void TecReadValues(vdm_TecplotLib* p, int format, int64_t n, double* out, bool point)
{
  if (!vdm_TecplotLib_ReadValues(p, format, n, out, point))
    TecFail(p, SYS_ERROR_FORMAT, "Read zone data");
}

int64_t TecFormatBytes(int format, int64_t n, bool point)
{
  return vdm_TecplotLib_FormatBytes(format, n, point);
}

void TecSkip(vdm_TecplotLib* p, int64_t bytes)
{
  // The target is compared with the file size before the seek, so that missing data are noticed
  // here and not only at some later read. A target equal to the size is allowed, as the last
  // section may end with the file.
  const int64_t target = TecTell(p) + bytes;
  if (target > p->filesize) TecFail(p, SYS_ERROR_FORMAT, "Read zone data");
  TecSeek(p, target);
}

// Both lists end with a null pointer. Case and blanks count: "X (m)" is found by the prefix "X (",
// while "x (m)" and "Xvel" match nothing in the lists for X.
bool TecMatches(const std::string& name, const char* const* exact, const char* const* prefixes)
{
  for (const char* const* e = exact; *e; ++e)
    if (name == *e) return true;
  for (const char* const* q = prefixes; *q; ++q)
    if (name.compare(0, std::strlen(*q), *q) == 0) return true;
  return false;
}

// 0, 1, 2 for an X, Y or Z coordinate name, else -1.
int TecCoordAxis(const vdm_TecplotLib* p, const std::string& name)
{
  static const char* const kExact[3][5] = {{"X", "x", "X1", "CoordinateX", nullptr},
                                           {"Y", "y", "X2", "CoordinateY", nullptr},
                                           {"Z", "z", "X3", "CoordinateZ", nullptr}};
  static const char* const kPrefix[3][7] = {{"X COORD", "X(", "X[", "X (", "X [", "XXX", nullptr},
                                            {"Y COORD", "Y(", "Y[", "Y (", "Y [", "YYY", nullptr},
                                            {"Z COORD", "Z(", "Z[", "Z (", "Z [", "ZZZ", nullptr}};
  for (int a = 0; a < 3; ++a) {
    // A name set by the caller replaces the usual names of that axis only. With "East" set for X,
    // a variable "X" is no longer a coordinate and becomes a result, while Y and Z are still found
    // by the usual names.
    if (!p->coordname[a].empty()) {
      if (name == p->coordname[a]) return a;
    } else if (TecMatches(name, kExact[a], kPrefix[a])) {
      return a;
    }
  }
  return -1;
}

// Sorts each variable into one role: coordinate, node or element user id, or result. When several
// match an axis, the last one is kept in coordvar.
void TecClassifyVariables(vdm_TecplotLib* p)
{
  int matches = 0;
  for (int v = 0; v < p->nvar; ++v) {
    const std::string& name = p->varnames[size_t(v)];
    const int axis = TecCoordAxis(p, name);
    if (axis >= 0) {
      p->coordvar[axis] = v;
      ++matches;
    } else if (name == "Node UserID") {
      p->nodeuidvar = v;
    } else if (name == "Element UserID") {
      p->elemuidvar = v;
    } else {
      // The index is stored plus one, so that the first variable does not become a null pointer in
      // the dictionary: variable 0 is entered as 1.
      vsy_DictionaryInsert(p->resultvars, name.c_str(), reinterpret_cast<void*>(intptr_t(v + 1)));
    }
  }
  if (matches == 0) TecFail(p, SYS_ERROR_OPERATION, "No node coordinates found");
  // Two dimensions need exactly two matches and no Z. X, Y and P give coordvar {0, 1, -1} and
  // dimension 2; X and Z alone, or X alone, give 3.
  p->dimension = matches == 2 && p->coordvar[2] < 0 ? 2 : 3;
  vis_ConnectSetDimension(p->connect, p->dimension);
}

int TecShapeOfZoneType(int zonetype)
{
  // Shape 0 for zone type 0 (an ordered zone) is a placeholder; TecZoneHeader replaces it once the
  // I, J and K sizes are known. A type outside 0..7 gives -1, which the caller refuses.
  static const int kShape[8] = {0, 1, 2, 3, 4, 7, 8, 9};
  return zonetype >= 0 && zonetype <= 7 ? kShape[zonetype] : -1;
}

int TecCorners(int shape)
{
  // Shapes 8 and 9, polygons and polyhedra, get 0 because their node count differs from element to
  // element.
  static const int kCorners[8] = {1, 2, 3, 4, 4, 5, 6, 8};
  return shape >= 0 && shape <= 7 ? kCorners[shape] : 0;
}

// A count of the file's zone header the file cannot hold is refused before
// anything is sized by it.
void TecCheckCount(vdm_TecplotLib* p, int64_t count, int64_t limit, const vdm_TecplotLibZone& z)
{
  if (count < 0 || count > limit)
    TecFailText(p, SYS_ERROR_FORMAT, "Improper zone size, zone= %s", z.name.c_str());
}

void TecAuxData(vdm_TecplotLib* p, vdm_TecplotLibZone& z)
{
  // Items follow one another, each led by a nonzero word, until a 0. Items that are of no interest
  // must still be read to their end, or the next header word would be taken from the middle of a
  // text. A later boundary condition replaces an earlier one; an unknown value changes nothing.
  while (TecHeaderInt(p) != 0) {
    const std::string name = TecHeaderText(p);
    TecHeaderInt(p);
    const std::string value = TecHeaderText(p);
    if (name != "Common.BoundaryCondition") continue;
    int num = 0;
    vis_EnumNum(kTecBoundaryEnum, &num);
    for (int i = 0; i < num; ++i) {
      const char* entry = vis_EnumName(kTecBoundaryEnum, i);
      if (entry && value == entry) {
        z.feaspec = i;
        p->anyboundary = 1;
        break;
      }
    }
  }
}

// Reads one zone header word by word. Which words exist depends on the version, so reads whose
// result is dropped are needed all the same: they move the position on, and leaving one out would
// shift every field behind it.
void TecZoneHeader(vdm_TecplotLib* p, vdm_TecplotLibZone& z)
{
  const int ver = p->version;
  const int64_t size = p->filesize;
  if (ver > 100) {
    if (ver >= 107) z.parentzone = TecHeaderInt(p);
    double soltime = 0;
    if (ver >= 105) {
      TecHeaderInt(p);
      soltime = TecHeaderDouble(p);
    }
    z.soltime = vdm_TecplotLib_Float(soltime);
    TecHeaderInt(p);
    z.zonetype = TecHeaderInt(p);
    // Version 112 has no packing word here, so datapack keeps its initial value there.
    if (ver <= 111) z.datapack = TecHeaderInt(p) != 0;
    if (TecHeaderInt(p) != 0) {
      // Without the flag every variable is node-located (and nothing is kept).
      if (TecTell(p) + int64_t(4) * p->nvar > size) TecFail(p, SYS_ERROR_FORMAT, "");
      z.locvar.assign(size_t(p->nvar), 0);
      for (int v = 0; v < p->nvar; ++v) z.locvar[size_t(v)] = TecHeaderInt(p) != 0;
    }
    if (ver > 107) TecHeaderInt(p);
    if (TecHeaderInt(p) != 0) {
      TecHeaderInt(p);
      if (ver > 110) TecHeaderInt(p);
    }
    z.shpelem = TecShapeOfZoneType(z.zonetype);
    if (z.shpelem < 0) TecFailInt(p, SYS_ERROR_FORMAT, "Unsupported zone type= %d", z.zonetype);
    if (z.zonetype != 0) {
      z.femzone = 1;
      z.numnode = TecHeaderInt(p);
      if (z.zonetype == 6 || z.zonetype == 7) {
        z.numface = TecHeaderInt(p);
        z.totfacenode = TecHeaderInt(p);
        TecHeaderInt(p);
        TecHeaderInt(p);
      }
      z.numelem = TecHeaderInt(p);
      for (int k = 0; k < 3; ++k) TecHeaderInt(p);
      // The sizes are laid out as in older files, where a finite-element zone keeps its node and
      // element counts in the first two places.
      z.ijk[0] = z.numnode;
      z.ijk[1] = z.numelem;
      z.ijk[2] = 0;
    } else {
      for (int& v : z.ijk) v = TecHeaderInt(p);
    }
    TecAuxData(p, z);
  } else {
    // The one word carries two choices in older files: 0 is ordered and block packed, 1 ordered
    // and point packed, 2 finite-element and block, 3 finite-element and point.
    const int format = TecHeaderInt(p);
    z.femzone = format == 2 || format == 3;
    z.datapack = format == 1 || format == 3;
    TecHeaderInt(p);
    for (int& v : z.ijk) v = TecHeaderInt(p);
    if (z.femzone) {
      // The older element types 0..3 are translated to the newer zone types, so that the later
      // steps need only one numbering: 3 becomes shape 7 and zone type 5, the eight-node brick.
      static const int kOldShape[4] = {2, 3, 4, 7};
      static const int kOldZoneType[4] = {2, 3, 4, 5};
      if (z.ijk[2] < 0 || z.ijk[2] > 3)
        TecFailInt(p, SYS_ERROR_FORMAT, "Unsupported zone type= %d", z.ijk[2]);
      z.numnode = z.ijk[0];
      z.numelem = z.ijk[1];
      z.shpelem = kOldShape[z.ijk[2]];
      z.zonetype = kOldZoneType[z.ijk[2]];
    }
  }
  if (z.femzone) {
    // Limits for what later sizes vectors. Faces and face nodes take at least one 4-byte word each
    // in the file, hence the smaller limit of a quarter of its size.
    TecCheckCount(p, z.numnode, size, z);
    TecCheckCount(p, z.numelem, size, z);
    TecCheckCount(p, z.numface, size / 4, z);
    TecCheckCount(p, z.totfacenode, size / 4, z);
    return;
  }
  // The product is checked after every factor, not just at the end, so an absurd size is refused
  // before the next multiplication. One size of 0 makes a zone without nodes.
  int64_t n = 1;
  for (int v : z.ijk) {
    TecCheckCount(p, v, size, z);
    n *= v;
    TecCheckCount(p, n, size, z);
  }
  z.numnode = int(n);
  // Cells are one fewer than nodes along each direction, and a size of 0 counts as no cells
  // instead of -1. Examples: 10 x 1 x 1 gives 9 lines, 3 x 2 x 1 gives 2 quadrilaterals, 3 x 3 x 3
  // gives 8 bricks.
  const int64_t i1 = std::max(z.ijk[0] - 1, 0), j1 = std::max(z.ijk[1] - 1, 0),
                k1 = std::max(z.ijk[2] - 1, 0);
  if (z.ijk[1] == 1) {
    z.shpelem = 1;
    z.numelem = int(i1);
  } else if (z.ijk[2] == 1) {
    z.shpelem = 3;
    z.numelem = int(i1 * j1);
  } else {
    z.shpelem = 7;
    z.numelem = int(i1 * j1 * k1);
  }
}

// The zone's coordinates, user ids and the end of its data.
struct TecZoneValues {
  // An array left empty means the zone gives no such values: TecNodes then uses 0 for that
  // coordinate, and no user ids are stored.
  std::vector<double> xyz[3];
  std::vector<int> nodeuid;
  std::vector<int> elemuid;
};

// Reads into the zone's values what variable v holds: a coordinate, node
// or element user ids; anything else is passed over. src is the zone the
// values lie in, count their number there.
void TecBlockVariable(vdm_TecplotLib* p, int v, const vdm_TecplotLibZone& z,
                      const vdm_TecplotLibZone& src, TecZoneValues& out)
{
  // Format, location and count belong to the zone that holds the bytes, src, while the result is
  // sized for z. Both are the same zone unless the variable is shared.
  const int format = src.format[size_t(v)];
  const bool cells = !src.locvar.empty() && src.locvar[size_t(v)];
  const int64_t count = cells ? src.numelem : src.numnode;
  std::vector<double>* target = nullptr;
  for (int a = 0; a < 3; ++a)
    if (p->coordvar[a] == v) target = &out.xyz[a];
  const bool nodeids = v == p->nodeuidvar, elemids = v == p->elemuidvar && cells;
  if (!target && !nodeids && !elemids) return TecSkip(p, TecFormatBytes(format, count, false));
  // The section must hold all the values before the vector, 8 bytes for each of them, is
  // allocated.
  if (TecTell(p) + TecFormatBytes(format, count, false) > p->filesize)
    TecFail(p, SYS_ERROR_FORMAT, "Read zone data");
  std::vector<double> values(static_cast<size_t>(count));
  TecReadValues(p, format, count, values.data(), false);
  const size_t wanted = size_t(elemids ? z.numelem : z.numnode);
  // A source zone with fewer values is filled up with zeros, one with more is cut, so later loops
  // over z stay within the array.
  values.resize(wanted, 0.0);
  if (target) {
    *target = std::move(values);
    return;
  }
  std::vector<int>& ids = nodeids ? out.nodeuid : out.elemuid;
  ids.resize(wanted);
  for (size_t i = 0; i < wanted; ++i) {
    const double d = values[i];
    // Converting a double outside the int range is undefined in C++, so such ids become 0. A NaN
    // fails both comparisons and becomes 0 too; 2147483647.5 still passes and is cut to
    // 2147483647.
    ids[i] = d > -2147483649.0 && d < 2147483648.0 ? int(d) : 0;
  }
}

void TecBlockValues(vdm_TecplotLib* p, int zi, TecZoneValues& out)
{
  vdm_TecplotLibZone& z = p->zones[size_t(zi)];
  for (int v = 0; v < p->nvar; ++v) {
    // In block packing a variable's values lie together, so the position before each one is what a
    // later reader needs. A shared variable takes no bytes here: the position goes to the source
    // and back again, or the next variable would be read from the wrong place.
    const int64_t here = TecTell(p);
    const int s = z.shrvar[size_t(v)];
    if (s >= 0) {
      const vdm_TecplotLibZone& src = p->zones[size_t(s)];
      if (src.datapack != z.datapack)
        TecFail(p, SYS_ERROR_OPERATION,
                "Unsupported different packing strategies in shared variables");
      // Copying the source's position makes chains work: if zone 2 shares from zone 1, which
      // shares from zone 0, zone 1 already holds the place in zone 0. It is set even when the
      // variable is passive and nothing is read.
      z.lncvar[size_t(v)] = src.lncvar[size_t(v)];
      if (z.pasvar[size_t(v)] || src.pasvar[size_t(v)]) continue;
      TecSeek(p, src.lncvar[size_t(v)]);
      TecBlockVariable(p, v, z, src, out);
      TecSeek(p, here);
      continue;
    }
    z.lncvar[size_t(v)] = here;
    if (!z.pasvar[size_t(v)]) TecBlockVariable(p, v, z, z, out);
  }
  z.endpos = TecTell(p);
}

// One pass over the nodes of a point-packed zone: every value its own data
// hold, node by node; the variables asked for land in their arrays.
void TecPointPass(vdm_TecplotLib* p, const vdm_TecplotLibZone& src, int nwanted, const int* wanted,
                  std::vector<double>* into, size_t keep)
{
  // In point packing every entry of lncvar holds the start of the zone's data, so the first one
  // serves for all variables.
  TecSeek(p, src.lncvar.empty() ? 0 : src.lncvar[0]);
  std::vector<int> stored;
  int64_t perNode = 0;
  for (int v = 0; v < p->nvar; ++v)
    if (!src.pasvar[size_t(v)] && src.shrvar[size_t(v)] < 0) {
      stored.push_back(v);
      // Only variables with bytes of their own in src make up a node's record. Two floats and a
      // double give 16 bytes, so 100 nodes must find 1600 bytes before anything is read.
      perNode += TecFormatBytes(src.format[size_t(v)], 1, true);
    }
  if (TecTell(p) + perNode * src.numnode > p->filesize)
    TecFail(p, SYS_ERROR_FORMAT, "Read zone data");
  for (int w = 0; w < nwanted; ++w) into[w].assign(keep, 0.0);
  for (int64_t n = 0; n < src.numnode; ++n)
    for (int v : stored) {
      double d = 0;
      TecReadValues(p, src.format[size_t(v)], 1, &d, true);
      // Every stored value is read to stay in step, wanted or not. Nodes beyond keep are dropped;
      // if src has fewer nodes, the zeros set above remain.
      for (int w = 0; w < nwanted; ++w)
        if (wanted[w] == v && size_t(n) < keep) into[w][size_t(n)] = d;
    }
}

void TecPointValues(vdm_TecplotLib* p, int zi, TecZoneValues& out)
{
  vdm_TecplotLibZone& z = p->zones[size_t(zi)];
  const int64_t start = TecTell(p);
  for (int v = 0; v < p->nvar; ++v) z.lncvar[size_t(v)] = start;
  // The coordinates come from one zone: this one, or one common share zone.
  int source = -2;
  for (int a = 0; a < 3; ++a) {
    const int v = p->coordvar[a];
    if (v < 0) continue;
    // A single pass reads the coordinates, so all of them must lie in one zone. source starts at
    // -2, which no zone index can be, and is fixed by the first axis that has a variable.
    const int from = z.shrvar[size_t(v)] >= 0 ? z.shrvar[size_t(v)] : zi;
    if (source != -2 && from != source)
      TecFail(p, SYS_ERROR_OPERATION, "Coordinate components share among multiple regions");
    source = from;
  }
  const size_t keep = size_t(z.numnode);
  const auto sourceOf = [&](int from) -> const vdm_TecplotLibZone& {
    const vdm_TecplotLibZone& src = p->zones[size_t(from)];
    if (src.datapack != z.datapack)
      TecFail(p, SYS_ERROR_OPERATION,
              "Unsupported different packing strategies in shared variables");
    return src;
  };
  if (source >= 0) {
    int wanted[3], nw = 0;
    std::vector<double> into[3];
    for (int a = 0; a < 3; ++a)
      if (p->coordvar[a] >= 0) wanted[nw++] = p->coordvar[a];
    TecPointPass(p, sourceOf(source), nw, wanted, into, keep);
    // Only axes with a variable were asked for, so w runs apart from a: with X and Z alone,
    // into[0] goes to xyz[0] and into[1] to xyz[2].
    for (int a = 0, w = 0; a < 3; ++a)
      if (p->coordvar[a] >= 0) out.xyz[a] = std::move(into[w++]);
  }
  if (p->nodeuidvar >= 0 && !z.pasvar[size_t(p->nodeuidvar)]) {
    const int s = z.shrvar[size_t(p->nodeuidvar)];
    std::vector<double> ids;
    TecPointPass(p, sourceOf(s >= 0 ? s : zi), 1, &p->nodeuidvar, &ids, keep);
    out.nodeuid.resize(keep);
    for (size_t i = 0; i < keep; ++i)
      out.nodeuid[i] = ids[i] > -2147483649.0 && ids[i] < 2147483648.0 ? int(ids[i]) : 0;
  }
  // The zone's own data end behind its last node.
  int64_t perNode = 0;
  for (int v = 0; v < p->nvar; ++v)
    if (!z.pasvar[size_t(v)] && z.shrvar[size_t(v)] < 0)
      perNode += TecFormatBytes(z.format[size_t(v)], 1, true);
  // The end is calculated, not taken from the file position, because the passes above may have
  // ended in another zone's data or not have run at all.
  z.endpos = start + perNode * z.numnode;
  if (z.endpos > p->filesize) TecFail(p, SYS_ERROR_FORMAT, "Read zone data");
  TecSeek(p, z.endpos);
}

void TecDataHeader(vdm_TecplotLib* p, int zi)
{
  vdm_TecplotLibZone& z = p->zones[size_t(zi)];
  const size_t n = size_t(p->nvar);
  // The per-variable words of the section come first: a file too short for
  // them sizes nothing.
  if (TecTell(p) + int64_t(4) * p->nvar > p->filesize)
    TecFail(p, SYS_ERROR_FORMAT, "Read zone data");
  // These are the values for files that lack a list: format 1 (float), not passive, not shared.
  // The lists below overwrite them where the version and the flag words say that they are present.
  z.format.assign(n, 1);
  z.pasvar.assign(n, 0);
  z.shrvar.assign(n, -1);
  z.lncvar.assign(n, 0);
  z.connshare = -1;
  if (p->version > 100) {
    TecDataInts(p, int64_t(n), z.format.data());
    if (p->version >= 105 && TecDataInt(p) != 0) TecDataInts(p, int64_t(n), z.pasvar.data());
    if (TecDataInt(p) != 0) TecDataInts(p, int64_t(n), z.shrvar.data());
    z.connshare = TecDataInt(p);
  } else {
    // Older files first list the repeated variables, which are read and dropped. The count is
    // checked before it sizes the vector, and the extra element keeps the vector from being empty
    // when the count is 0.
    const int repeated = TecDataInt(p);
    if (repeated < 0 || repeated > p->nvar) TecFail(p, SYS_ERROR_FORMAT, "Read zone data");
    std::vector<int> skipped(size_t(repeated) + 1);
    TecDataInts(p, repeated, skipped.data());
    TecDataInts(p, int64_t(n), z.format.data());
  }
  // -1 means not shared; other share numbers must name an earlier zone, because its format and
  // positions are used while this one is read. In zone 2, only 0 and 1 are valid sources.
  for (size_t v = 0; v < n; ++v) {
    if (z.format[v] < 1 || z.format[v] > 6)
      TecFailInt(p, SYS_ERROR_FORMAT, "Unsupported data format= %d", z.format[v]);
    z.pasvar[v] = z.pasvar[v] != 0;
    // A variable shared from a zone not read yet (or from itself) is refused.
    if (z.shrvar[v] < -1 || z.shrvar[v] >= zi)
      TecFailInt(p, SYS_ERROR_FORMAT, "Improper share zone= %d", z.shrvar[v]);
  }
  if (z.connshare < -1 || z.connshare >= zi)
    TecFailInt(p, SYS_ERROR_FORMAT, "Improper share zone= %d", z.connshare);
  // From version 105 on, 16 bytes precede the data for each variable that is neither shared nor
  // passive. With five variables, one shared and one passive, 48 bytes are passed over; otherwise
  // they would be read as values.
  if (p->version >= 105)
    for (size_t v = 0; v < n; ++v)
      if (z.shrvar[v] < 0 && !z.pasvar[v]) TecSkip(p, 16);
}

// The part, type and feature associations of the count elements from id on.
void TecSetElemParts(vdm_TecplotLib* p, int id, int count, const vdm_TecplotLibZone& z, int part)
{
  vis_connect::SetElemAssocRun(p->connect, VIS_PARTID, id, count, part);
  vis_connect::SetElemAssocRun(p->connect, VIS_PROPID, id, count, part);
  vis_connect::SetElemAssocRun(p->connect, 8, id, count, z.zonetype);
  // The boundary condition is attached only to shapes 1, 2, 3 and 8 (lines, triangles,
  // quadrilaterals, polygons); volume elements of such a zone do not get it.
  if (z.feaspec >= 0 && (z.shpelem == 1 || z.shpelem == 2 || z.shpelem == 3 || z.shpelem == 8)) {
    vis_connect::SetElemAssocRun(p->connect, VIS_FEATYPE, id, count, 14);
    vis_connect::SetElemAssocRun(p->connect, 12, id, count, z.feaspec);
  }
}

int TecAddElem(vdm_TecplotLib* p, const vdm_TecplotLibZone& z, int part, int shape, int maxi,
               const int* nodes, const TecZoneValues& values, int local)
{
  // Element ids are dense and go on from those already in the mesh. local is the element's 0-based
  // place in its zone, by which its user id is found.
  const int id = ++p->frame.numelem;
  vis_ConnectSetTopology(p->connect, id, shape, maxi, 0, 0);
  if (nodes) vis_ConnectSetElemNode(p->connect, id, nodes);
  TecSetElemParts(p, id, 1, z, part);
  if (size_t(local) < values.elemuid.size())
    vis_ConnectSetElemAssoc(p->connect, VIS_USERID, id, values.elemuid[size_t(local)]);
  return id;
}

// count elements of the zone's own shape whose node lists (corners each,
// already mesh nodes) lie one after another: what TecAddElem gives them one
// at a time, the lists and the zone's associations stored as runs.
void TecAddElems(vdm_TecplotLib* p, const vdm_TecplotLibZone& z, int part, int count,
                 const int* nodes, const TecZoneValues& values, int local)
{
  if (count <= 0) return;
  // numelem may move on only after first is taken, since the associations and user ids below need
  // the run's first id.
  const int first = p->frame.numelem + 1;
  vis_connect::SetElemRun(p->connect, first, count, z.shpelem, 0, 0, 0, nodes);
  p->frame.numelem += count;
  TecSetElemParts(p, first, count, z, part);
  for (int e = 0; e < count; ++e)
    if (size_t(local + e) < values.elemuid.size())
      vis_ConnectSetElemAssoc(p->connect, VIS_USERID, first + e, values.elemuid[size_t(local + e)]);
}

// The mesh node of node number k (1-based) of a zone.
int TecNodeId(vdm_TecplotLib* p, int zi, int64_t k)
{
  const vdm_TecplotLibZone& z = p->zones[size_t(zi)];
  // k is 64 bits wide because callers add 1 to stored numbers that may already be the largest int.
  // It is brought back into the int range only for the message.
  if (k < 1 || k > z.numnode)
    TecFailZone(p, "Improper node= %d, zone= %s", int(std::clamp<int64_t>(k, INT32_MIN, INT32_MAX)),
                z.name.c_str());
  // A zone with its own nodes has them in one run: with stanode 100, node 1 is mesh node 101. A
  // child zone has none, and its map is complete only once TecNodes has run for it.
  if (z.parentzone < 0) return z.stanode + int(k);
  return p->nodemaps[zi + 1][size_t(k - 1)];
}

// Elements are gathered this many at a time and stored as one run (a whole
// node-list block of the mesh).
constexpr int kTecElemBlock = 65536;

void TecOrderedConnect(vdm_TecplotLib* p, int zi, int part, const TecZoneValues& values)
{
  const vdm_TecplotLibZone& z = p->zones[size_t(zi)];
  const int I = z.ijk[0], J = std::max(z.ijk[1], 2), K = std::max(z.ijk[2], 2);
  const int corners = z.shpelem == 1 ? 2 : z.shpelem == 7 ? 8 : 4;
  const int room = std::clamp(z.numelem, 1, kTecElemBlock);
  std::vector<int> block(size_t(room) * size_t(corners));
  int held = 0, local = 0;
  // Stores the gathered elements and moves local on, so that the next block finds its user ids at
  // the right place; with nothing gathered no element is added.
  const auto flush = [&] {
    TecAddElems(p, z, part, held, block.data(), values, local);
    local += held;
    held = 0;
  };
  const int kmax = z.shpelem == 7 ? K - 1 : 1, jmax = z.shpelem == 1 ? 1 : J - 1;
  for (int k = 0; k < kmax; ++k)
    for (int j = 0; j < jmax; ++j)
      for (int i = 0; i < I - 1; ++i) {
        const int e = i + I * (j + k * J) + 1;
        int* nodes = block.data() + size_t(held) * size_t(corners);
        if (z.shpelem == 1) {
          nodes[0] = i + 1, nodes[1] = i + 2;
        } else {
          // The corners go round the cell. In a zone of I = 3, J = 2 the first cell has nodes 1,
          // 2, 5, 4 and the second 2, 3, 6, 5; for bricks the upper four lie I * J = 6 further on.
          const int q[4] = {e, e + 1, e + I + 1, e + I};
          for (int c = 0; c < 4; ++c) nodes[c] = q[c];
          if (z.shpelem == 7)
            for (int c = 0; c < 4; ++c) nodes[4 + c] = q[c] + I * J;
        }
        // A node outside the zone is refused with the elements before it kept.
        bool inside = true;
        for (int c = 0; c < corners; ++c) inside &= nodes[c] >= 1 && nodes[c] <= z.numnode;
        if (!inside) {
          flush();
          // At least one of these calls throws, naming the first node outside the zone, so the
          // code below is not reached.
          for (int c = 0; c < corners; ++c) TecNodeId(p, zi, nodes[c]);
        }
        for (int c = 0; c < corners; ++c) nodes[c] = TecNodeId(p, zi, nodes[c]);
        if (++held == room) flush();
      }
  flush();
}

void TecFEConnect(vdm_TecplotLib* p, int zi, int part, const TecZoneValues& values)
{
  const vdm_TecplotLibZone& z = p->zones[size_t(zi)];
  const int corners = TecCorners(z.shpelem);
  if (TecTell(p) + int64_t(4) * corners * z.numelem > p->filesize)
    TecFail(p, SYS_ERROR_FORMAT, "Read zone data");
  // Node numbers count from 0 in versions from 105 on and from 1 before. lo, hi and offset all
  // follow from that: with version 112, 50 nodes and stanode 100, stored numbers 0..49 are
  // accepted and become 101..150.
  const int base = p->version >= 105 ? 1 : 0;
  std::vector<int> raw(size_t(std::clamp(z.numelem, 1, kTecElemBlock)) * size_t(corners));
  // The node numbers of a zone with its own nodes are an offset away from
  // the mesh's: a whole block is checked and moved in one pass.
  const int64_t lo = 1 - base, hi = int64_t(z.numnode) - base;
  const int offset = z.stanode + base;
  for (int e0 = 0; e0 < z.numelem; e0 += kTecElemBlock) {
    const int m = std::min(kTecElemBlock, z.numelem - e0);
    const int64_t n = int64_t(m) * corners;
    TecDataInts(p, n, raw.data());
    // The shortcut is only for zones with their own nodes, as a child's nodes are scattered over
    // its parent. The smallest and largest number settle the range check for the whole block.
    bool inside = z.parentzone < 0 && z.shpelem >= 1 && n > 0;
    if (inside) {
      int least = raw[0], most = raw[0];
      for (int64_t c = 1; c < n; ++c) {
        least = std::min(least, raw[size_t(c)]);
        most = std::max(most, raw[size_t(c)]);
      }
      inside = least >= lo && most <= hi;
    }
    if (inside) {
      for (int64_t c = 0; c < n; ++c) raw[size_t(c)] += offset;
      TecAddElems(p, z, part, m, raw.data(), values, e0);
      continue;
    }
    // Nodes of a parent zone, or a node outside the zone: element by element,
    // which stops at the first improper node with the elements before it kept.
    int nodes[8];
    for (int e = 0; e < m; ++e) {
      for (int c = 0; c < corners; ++c)
        nodes[c] = TecNodeId(p, zi, int64_t(raw[size_t(e * corners + c)]) + base);
      TecAddElem(p, z, part, z.shpelem, 0, nodes, values, e0 + e);
    }
  }
}

// Adds face (nf nodes, as stored) of a polygonal or polyhedral zone to an
// element's node list being built, reversed or as stored. A polyhedron face's
// stored order turns its normal towards the right element, which takes it
// as stored; a polygon edge runs as its left element goes round, so there
// the left element takes it as stored (the other way round every polygon
// came out turned over).
void TecAddFace(int shape, int nf, const int* face, bool reversed, int N, int* list)
{
  // The copy leaves the shared face array as stored, since the element on the other side needs the
  // same face in the opposite order.
  std::vector<int> f(face, face + nf);
  if (reversed) std::reverse(f.begin(), f.end());
  if (shape == 9) {
    // A face of a polyhedron is closed by repeating its first node: 4, 7, 9 is passed as 4, 7, 9,
    // 4. The list sizes in TecPolyConnect count one extra entry per face for this. nf must be at
    // least 1.
    f.push_back(f[0]);
    vis_ShapeAddFace(9, 8, nf + 1, f.data(), N, list);
    return;
  }
  const int kind = nf == 2 ? 1 : nf == 3 ? 2 : nf == 4 ? 3 : 8;
  vis_ShapeAddFace(shape, kind, nf, f.data(), N, list);
}

// Builds elements from faces. The section holds the face offsets (polyhedra only), the face nodes,
// and the left and right element of each face. Elements are measured first, then classified if
// conversion is on, then filled face by face, because a node list must have its full size before
// the first face goes in.
void TecPolyConnect(vdm_TecplotLib* p, int zi, int part, const TecZoneValues& values)
{
  const vdm_TecplotLibZone& z = p->zones[size_t(zi)];
  const bool polygon = z.zonetype == 6;
  const int nface = z.numface, ne = z.numelem;
  std::vector<int> offsets(size_t(nface) + 1);
  if (polygon) {
    if (int64_t(z.totfacenode) != 2 * int64_t(nface))
      TecFailText(p, SYS_ERROR_FORMAT, "Improper face nodes, zone= %s", z.name.c_str());
    // An edge has two nodes, so the offsets 0, 2, 4, ... are made here rather than read, and both
    // kinds of zone share the code below.
    for (int f = 0; f <= nface; ++f) offsets[size_t(f)] = 2 * f;
  } else {
    TecDataInts(p, nface + 1, offsets.data());
    // The offsets must start at 0, never fall and end at the total; only then does every face lie
    // inside the array of face nodes.
    if (offsets[0] != 0 || offsets[size_t(nface)] != z.totfacenode)
      TecFailText(p, SYS_ERROR_FORMAT, "Improper face nodes, zone= %s", z.name.c_str());
    for (int f = 0; f < nface; ++f)
      if (offsets[size_t(f + 1)] < offsets[size_t(f)])
        TecFailText(p, SYS_ERROR_FORMAT, "Improper face nodes, zone= %s", z.name.c_str());
  }
  // The face nodes are passed over at first, so improper element numbers are reported ahead of
  // improper nodes. The end behind the right elements is noted for the return.
  const int64_t facepos = TecTell(p);
  TecSkip(p, int64_t(4) * z.totfacenode);
  std::vector<int> left(static_cast<size_t>(nface)), right(static_cast<size_t>(nface));
  TecDataInts(p, nface, left.data());
  TecDataInts(p, nface, right.data());
  const int64_t endpos = TecTell(p);
  for (int f = 0; f < nface; ++f)
    for (int* side : {&left[size_t(f)], &right[size_t(f)]}) {
      // The element is named 1-based; a stored number at the int limit is named by it.
      if (*side >= ne)
        TecFailZone(p, "Improper element= %d, zone= %s", *side < INT_MAX ? *side + 1 : INT_MAX,
                    z.name.c_str());
      *side = *side < 0 ? 0 : *side + 1;
    }
  // The face nodes, as mesh node ids.
  TecSeek(p, facepos);
  std::vector<int> facenodes(size_t(z.totfacenode));
  TecDataInts(p, z.totfacenode, facenodes.data());
  // Face nodes count from 0 in the file, while TecNodeId expects numbers from 1.
  for (int& n : facenodes) n = TecNodeId(p, zi, int64_t(n) + 1);
  TecSeek(p, endpos);

  std::vector<int> faces(size_t(ne) + 1, 0);
  std::vector<int64_t> stream(size_t(ne) + 1, 0);
  for (int f = 0; f < nface; ++f) {
    const int m = offsets[size_t(f + 1)] - offsets[size_t(f)];
    // Counts the faces of each element and the length of its closed face lists. Four triangles
    // give 4 * (3 + 1) = 16 entries. Element 0 stands for "none on this side", so index 0 of the
    // arrays stays unused.
    for (int e : {left[size_t(f)], right[size_t(f)]})
      if (e) {
        ++faces[size_t(e)];
        stream[size_t(e)] += m + 1;
      }
  }
  bool convert = p->polyconvert;
  // One element with more faces than a quadrilateral (4) or a brick (6) can have turns conversion
  // off for the whole zone.
  for (int e = 1; e <= ne && convert; ++e) convert = faces[size_t(e)] <= (polygon ? 4 : 6);
  std::vector<int> shapes(size_t(ne) + 1, polygon ? 8 : 9), sizes(size_t(ne) + 1, 0);
  for (int e = 1; e <= ne; ++e)
    sizes[size_t(e)] =
        polygon ? faces[size_t(e)] + 1 : int(std::min<int64_t>(stream[size_t(e)], 1 << 30));
  if (convert) {
    std::vector<int> slots(size_t(ne) * 20, 0);
    std::vector<unsigned char> records(size_t(ne) * 8, 0);
    for (int f = 0; f < nface; ++f) {
      const int m = offsets[size_t(f + 1)] - offsets[size_t(f)];
      const int* face = facenodes.data() + offsets[size_t(f)];
      std::vector<int> rev(face, face + m);
      std::reverse(rev.begin(), rev.end());
      // Each side must see the face in the same order here as in TecAddFace below; otherwise the
      // converted elements would be classified with faces turned over.
      const int* leftside = polygon ? face : rev.data();
      const int* rightside = polygon ? rev.data() : face;
      if (left[size_t(f)])
        vdm_CellAddFace(slots.data(), records.data(), left[size_t(f)], m, leftside);
      if (right[size_t(f)])
        vdm_CellAddFace(slots.data(), records.data(), right[size_t(f)], m, rightside);
    }
    vdm_CellClassify(slots.data(), records.data(), ne);
    for (int e = 1; e <= ne; ++e) {
      int state = 0, value = 0;
      vdm_CellInq(records.data(), e, &state, &value);
      // States 2 to 7 are the standard shapes and bring their fixed corner counts. Elements with
      // another state remain polygons or polyhedra, so one zone can hold both sorts.
      if (state >= 2 && state <= 7) {
        shapes[size_t(e)] = state;
        sizes[size_t(e)] = TecCorners(state);
      }
    }
  }
  // The node lists, face by face.
  std::vector<std::vector<int>> lists(size_t(ne) + 1);
  // Zero marks an entry not filled yet, which the completeness test after the faces relies on, as
  // mesh node ids start at 1.
  for (int e = 1; e <= ne; ++e) lists[size_t(e)].assign(size_t(sizes[size_t(e)]), 0);
  for (int f = 0; f < nface; ++f) {
    const int m = offsets[size_t(f + 1)] - offsets[size_t(f)];
    if (m < 1) continue;
    const int* face = facenodes.data() + offsets[size_t(f)];
    if (int e = right[size_t(f)])
      TecAddFace(shapes[size_t(e)], m, face, polygon, sizes[size_t(e)], lists[size_t(e)].data());
    if (int e = left[size_t(f)])
      TecAddFace(shapes[size_t(e)], m, face, !polygon, sizes[size_t(e)], lists[size_t(e)].data());
  }
  for (int e = 1; e <= ne; ++e) {
    const int shape = shapes[size_t(e)];
    const std::vector<int>& list = lists[size_t(e)];
    // Faces that do not close the element leave it without a node list.
    const bool complete =
        !list.empty() && std::all_of(list.begin(), list.end(), [](int n) { return n > 0; });
    if (!complete)
      TecFailText(p, SYS_ERROR_FORMAT, "Improper face nodes, zone= %s", z.name.c_str());
    // Shapes 8 and 9 need their list length passed along; the others have a fixed node count and
    // pass 0.
    TecAddElem(p, z, part, shape, shape >= 8 ? int(list.size()) : 0, list.data(), values, e - 1);
  }
}

// Gives the zone its mesh nodes: new ones, or for a child zone the matching nodes of its parent.
// It then fills the zone's octree if other zones name it as parent. It must run before the
// connectivity is read, which refers to these nodes.
void TecNodes(vdm_TecplotLib* p, int zi, const TecZoneValues& values)
{
  vdm_TecplotLibZone& z = p->zones[size_t(zi)];
  const auto coord = [&](int a, int i) {
    return size_t(i) < values.xyz[a].size() ? values.xyz[a][size_t(i)] : 0.0;
  };
  float lower[3] = {0, 0, 0}, upper[3] = {0, 0, 0};
  std::vector<int>* map = nullptr;
  if (z.parentzone >= 0) {
    map = &p->nodemaps[zi + 1];
    vsy_OctTree* tree = p->octrees[z.parentzone + 1];
    for (int i = 0; i < z.numnode; ++i) {
      double x[3];
      float fx[3];
      for (int a = 0; a < 3; ++a) fx[a] = vdm_TecplotLib_Float(x[a] = coord(a, i));
      int found = 0;
      // A node with an infinite or NaN coordinate is not looked up, so it ends in the failure
      // below.
      if (std::isfinite(x[0]) && std::isfinite(x[1]) && std::isfinite(x[2])) {
        vsy_OctTreeRefInit(tree, x);
        for (int id = 0;;) {
          vsy_OctTreeRefNext(tree, &id);
          if (id == 0) break;
          double c[3];
          vis_ConnectCoordsdv(p->connect, 1, &id, c);
          // Both sides are compared as floats and must agree exactly. A child storing 0.1 as a
          // double thus matches a parent storing it as a float, but there is no tolerance beyond
          // that rounding.
          if (vdm_TecplotLib_Float(c[0]) == fx[0] && vdm_TecplotLib_Float(c[1]) == fx[1] &&
              vdm_TecplotLib_Float(c[2]) == fx[2]) {
            found = id;
            break;
          }
        }
      }
      if (!found) TecFail(p, SYS_ERROR_OPERATION, "Child coordinate not found in parent zone");
      (*map)[size_t(i)] = found;
    }
  } else {
    // A block of nodes at a time, their coordinates side by side.
    constexpr int kBlock = 65536;
    std::vector<double> xyz(size_t(3) * size_t(std::clamp(z.numnode, 1, kBlock)));
    for (int i0 = 0; i0 < z.numnode; i0 += kBlock) {
      const int m = std::min(kBlock, z.numnode - i0);
      for (int i = 0; i < m; ++i)
        for (int a = 0; a < 3; ++a) {
          const double c = coord(a, i0 + i);
          // A single-precision mesh holds what a float can.
          xyz[size_t(3 * i + a)] = p->dblcoords ? c : vdm_TecplotLib_Float(c);
        }
      // Ids are given without gaps in the zone's node order. TecNodeId depends on it when it adds
      // the node number to stanode.
      const int first = p->frame.numnode + 1;
      vis_connect::SetCoordsRun(p->connect, first, m, xyz.data());
      p->frame.numnode += m;
      for (int i = 0; i < m; ++i)
        if (size_t(i0 + i) < values.nodeuid.size())
          vis_ConnectSetNodeAssoc(p->connect, VIS_USERID, first + i,
                                  values.nodeuid[size_t(i0 + i)]);
    }
  }
  auto tree = p->octrees.find(zi + 1);
  // Step 6 of TecRead makes trees only for zones named as a parent; other zones are finished here.
  if (tree == p->octrees.end() || z.numnode == 0) return;
  bool have[3] = {false, false, false};
  for (int i = 0; i < z.numnode; ++i)
    for (int a = 0; a < 3; ++a) {
      const float v = vdm_TecplotLib_Float(coord(a, i));
      // Values that are not finite stay out of the box. An axis without one finite value keeps the
      // limits 0 and 0 and is widened below.
      if (!std::isfinite(v)) continue;
      lower[a] = !have[a] || v < lower[a] ? v : lower[a];
      upper[a] = !have[a] || v > upper[a] ? v : upper[a];
      have[a] = true;
    }
  double lo[3], hi[3];
  for (int a = 0; a < 3; ++a) {
    lo[a] = lower[a];
    hi[a] = upper[a];
    // A flat zone still needs a box of some depth.
    if (!(lo[a] < hi[a])) {
      // The pad grows with the coordinate, so that it is not lost in rounding: a zone lying at z =
      // 5 gets the box 0..10, one at z = 0 gets -1..1.
      const double pad = std::max(1.0, std::fabs(lo[a]));
      lo[a] -= pad;
      hi[a] += pad;
    }
  }
  vsy_OctTreeDef(tree->second, lo, hi, 100);
  for (int i = 0; i < z.numnode; ++i) {
    double x[3];
    for (int a = 0; a < 3; ++a) x[a] = double(vdm_TecplotLib_Float(coord(a, i)));
    if (!std::isfinite(x[0]) || !std::isfinite(x[1]) || !std::isfinite(x[2])) continue;
    // A child zone can be a parent itself, so its tree stores the mapped node ids, not ids counted
    // from stanode.
    vsy_OctTreeInsert(tree->second, map ? (*map)[size_t(i)] : z.stanode + i + 1, x);
  }
}

void TecDataSection(vdm_TecplotLib* p, int zi)
{
  vdm_TecplotLibZone& z = p->zones[size_t(zi)];
  TecDataHeader(p, zi);
  // A zone sharing another's connectivity is a later step of its elements:
  // it makes no part of its own, which would stay empty.
  int number = z.connshare >= 0 ? p->zonepart[size_t(z.connshare)] : 0;
  if (z.connshare < 0) {
    auto part = p->parts.find(z.name);
    if (part == p->parts.end()) {
      // Zones of equal name share a part. Numbers follow the first appearance: the size is taken
      // before the insertion, so the first name gets 1.
      part = p->parts.emplace(z.name, int(p->parts.size()) + 1).first;
      vis_ConnectSetPartName(p->connect, part->second, z.name.c_str());
    }
    number = part->second;
  }
  p->zonepart[size_t(zi)] = number;
  if (z.connshare < 0) {
    z.sharers = 1;
    // Taken before any node or element of the zone is made, so both are the counts in front of its
    // first one.
    z.stanode = p->frame.numnode;
    z.staelem = p->frame.numelem;
  } else {
    vdm_TecplotLibZone& s = p->zones[size_t(z.connshare)];
    // The source must own its connectivity; a chain of shares is refused here, as are zones of
    // different size or type.
    if (s.connshare >= 0 || s.numnode != z.numnode || s.numelem != z.numelem ||
        s.zonetype != z.zonetype)
      TecFail(p, SYS_ERROR_OPERATION, "Improper connectivity sharing");
    // The owner counts itself as 1, so the first zone sharing from it becomes step 2.
    z.step = ++s.sharers;
    z.stanode = s.stanode;
    z.staelem = s.staelem;
  }
  if (!z.femzone) vis_ConnectSetPartIJK(p->connect, zi + 1, z.ijk);
  // The values are gone through for a sharing zone too, although it makes no nodes: the pass notes
  // where each variable lies and where the data end.
  TecZoneValues values;
  if (z.datapack)
    TecPointValues(p, zi, values);
  else
    TecBlockValues(p, zi, values);
  z.read = 1;
  // Parents must come earlier in the file, since a child searches a tree that is filled only when
  // the parent's own section is read.
  if (z.parentzone >= 0 && (z.parentzone >= zi || !p->octrees.count(z.parentzone + 1)))
    TecFail(p, SYS_ERROR_OPERATION, "Unsupported forward definition of parent zone");
  if (z.connshare >= 0) return;
  // Nodes and elements made by all zones together stay within what the file
  // can describe.
  if ((z.parentzone < 0 && int64_t(p->frame.numnode - p->firstnode) + z.numnode > p->filesize) ||
      int64_t(p->frame.numelem - p->firstelem) + z.numelem > p->filesize)
    TecFailText(p, SYS_ERROR_FORMAT, "Improper zone size, zone= %s", z.name.c_str());
  TecNodes(p, zi, values);
  // In the older files a word precedes the connectivity; when it is not 0, the zone ends here with
  // its nodes made and no elements.
  if (p->version <= 100 && TecDataInt(p) != 0) return;
  if (!z.femzone)
    TecOrderedConnect(p, zi, number, values);
  else if (z.zonetype == 6 || z.zonetype == 7)
    TecPolyConnect(p, zi, number, values);
  else
    TecFEConnect(p, zi, number, values);
}

void TecRead(vdm_TecplotLib* p)
{
  vdm_LibFrame* f = &p->frame;
  // Step 1: the mesh.
  if (f->connect && f->connectlent) {
    // Nodes and elements are added behind those of the lent mesh: with 500 nodes present the first
    // new one is 501. firstnode and firstelem keep the old counts, so the size check in
    // TecDataSection sees only what this file adds.
    p->connect = f->connect;
    vis_ConnectNumber(p->connect, SYS_NODE, &f->numnode);
    vis_ConnectNumber(p->connect, SYS_ELEM, &f->numelem);
    p->firstnode = f->numnode;
    p->firstelem = f->numelem;
  } else {
    vis_Connect* mesh = vis_ConnectBegin();
    if (!mesh) TecFail(p, SYS_ERROR_MEMORY, "");
    if (p->dblcoords) vis_ConnectPre(mesh, 4);
    vis_ConnectDef(mesh, 0, 0);
    // The new mesh goes to the frame at once, and owncmesh is set, so that vdm_TecplotLibOpen can
    // end it if any later step fails.
    vdm_LibFrameSetMesh(f, mesh);
    p->connect = mesh;
    p->owncmesh = 1;
    f->numnode = f->numelem = 0;
    p->firstnode = p->firstelem = 0;
  }
  p->gprop = vis_GPropBegin();
  if (!p->gprop) TecFail(p, SYS_ERROR_MEMORY, "");
  vis_GPropSetValuec(p->gprop, 5, "Tecplot");
  vis_GPropSetValuei(p->gprop, 2, 23);
  p->params[0] = 5;
  // Step 2: the header.
  int ierr = 0;
  vdm_TecplotFileReadHeader(p->file, p->versiontext, &ierr);
  if (ierr)
    TecFail(p, SYS_ERROR_FORMAT,
            "not a binary Tecplot file (no #!TDV header); text Tecplot files are not read");
  vdm_TecplotFileGetInteger(p->file, 3, &p->version);
  vdm_TecplotFileGetSize(p->file, &p->filesize);
  vis_GPropSetValuec(p->gprop, 6, p->versiontext);
  if (p->version < 71 || p->version > 112 || p->version == 110)
    TecFailText(p, SYS_ERROR_FORMAT, "Unsupported version= %s", p->versiontext);
  // Step 3: the title block.
  char title[VDM_TECPLOT_TEXT];
  int filetype = 0, nvar = 0, err = 0;
  vdm_TecplotFileReadTitle(p->file, title, &filetype, &nvar, &err);
  if (err) TecFail(p, SYS_ERROR_FORMAT, "");
  p->title.assign(title, strnlen(title, 255));
  vis_GPropSetValuec(p->gprop, 3, p->title.c_str());
  if (nvar <= 0) TecFail(p, SYS_ERROR_OPERATION, "No variables found");
  p->nvar = nvar;
  char name[VDM_TECPLOT_TEXT];
  for (int v = 1; v <= nvar; ++v) {
    // Names are asked for from 1 but stored from 0; all other variable indices in the read count
    // from 0.
    vdm_TecplotFileVarName(p->file, v, name);
    p->varnames.emplace_back(name);
  }
  // Step 4: the variables.
  p->resultvars = vsy_DictionaryBegin();
  if (!p->resultvars) TecFail(p, SYS_ERROR_MEMORY, "");
  TecClassifyVariables(p);
  // Step 5: the zone headers.
  for (;;) {
    TecProgress(p);
    int kind = 0;
    vdm_TecplotFileNextHeaderItem(p->file, &kind);
    // The file must not end inside the header: only the end-of-header marker leaves this loop in
    // order.
    if (kind == 1 || kind == 0) TecFail(p, SYS_ERROR_FORMAT, "");
    if (kind == 3) break;
    // A zone takes at least its marker and its name's end in the file.
    if (int64_t(p->zones.size()) >= p->filesize / 8) TecFail(p, SYS_ERROR_FORMAT, "");
    vdm_TecplotLibZone z;
    z.name = TecHeaderText(p);
    vdm_LibFrameSetText(f, ("Zone= " + z.name).c_str());
    TecProgress(p);
    TecZoneHeader(p, z);
    p->zones.push_back(std::move(z));
  }
  const int nzones = int(p->zones.size());
  p->zonepart.assign(size_t(nzones), 0);
  if (p->version >= 101) {
    p->soltimes.resize(size_t(nzones));
    for (int zi = 0; zi < nzones; ++zi) p->soltimes[size_t(zi)] = p->zones[size_t(zi)].soltime;
  }
  // Step 6: octrees of parent zones, node maps of their children.
  for (int zi = 0; zi < nzones; ++zi) {
    // Parents can be checked only now that the number of zones is known. Children of one parent
    // share its tree; trees and node maps are both keyed by zone index plus one.
    const vdm_TecplotLibZone& z = p->zones[size_t(zi)];
    if (z.parentzone < 0) continue;
    if (z.parentzone >= nzones)
      TecFailInt(p, SYS_ERROR_FORMAT, "Improper parent zone= %d", z.parentzone);
    if (!p->octrees.count(z.parentzone + 1)) {
      vsy_OctTree* tree = vsy_OctTreeBegin();
      if (!tree) TecFail(p, SYS_ERROR_MEMORY, "");
      p->octrees[z.parentzone + 1] = tree;
    }
    p->nodemaps[zi + 1].assign(size_t(z.numnode), 0);
  }
  // Step 7: the data sections, one per zone header.
  for (int zi = 0; zi < nzones; ++zi) {
    TecProgress(p);
    int kind = 0;
    // Sections come in the order of the headers. The search starts where the last section stopped,
    // so anything it left unread is passed over.
    vdm_TecplotFileFindMarker(p->file, 1, &kind);
    if (kind != 2) TecFail(p, SYS_ERROR_FORMAT, "Read zone data");
    TecDataSection(p, zi);
  }
  // Step 8: polygons and polyhedra completed, the steps checked.
  for (auto& entry : p->octrees) vsy_OctTreeEnd(entry.second);
  p->octrees.clear();
  vis_ConnectPolyAll(p->connect);
  p->numsteps = 0;
  for (const vdm_TecplotLibZone& z : p->zones) {
    if (z.connshare >= 0) continue;
    // Zones that own connectivity must agree on the number of steps: owners with 3 and 3 give
    // numsteps 3, owners with 3 and 1 are refused. 0 means that no owner has been seen yet.
    if (p->numsteps && z.sharers != p->numsteps)
      TecFail(p, SYS_ERROR_OPERATION, "Unsupported connectivity sharing");
    p->numsteps = z.sharers;
  }
  for (vdm_TecplotLibZone& z : p->zones)
    if (z.connshare < 0) z.step = 1;
  // Step 9: the model datasets.
  if (p->owncmesh)
    vdm_LibraryDefConnect(p->connect, p->library, p->dblcoords ? 16 : 0,
                          p->anyboundary ? 1041 : 1025);
  vdm_LibraryDefGProp(p->gprop, p->library);
  f->phase = 2;
  vdm_LibFrameSetText(f, nullptr);
  TecProgress(p);
  f->phase = 3;
  // Step 10: the result datasets.
  if (vdm_TecplotLib_DefResults(p)) throw TecStop{};
}

}  // namespace

// Bytes of n values of a data format (1 float, 2 double, 3 long int of 4
// bytes, 4 short, 5 byte, 6 bit); point packing stores one byte per bit value.
int64_t vdm_TecplotLib_FormatBytes(int format, int64_t n, bool point)
{
  switch (format) {
    case 1:
    case 3:
      return 4 * n;
    case 2:
      return 8 * n;
    case 4:
      return 2 * n;
    case 5:
      return n;
    default:
      // Bits are packed eight to a byte only in block packing: 12 values take (12 + 7) / 8 = 2
      // bytes there and 12 bytes in point packing.
      return point ? n : (n + 7) / 8;
  }
}

// n values of a data format as doubles, read in chunks.
bool vdm_TecplotLib_ReadValues(vdm_TecplotLib* p, int format, int64_t n, double* out, bool point)
{
  if (n <= 0) return true;
  const int64_t bytes = vdm_TecplotLib_FormatBytes(format, n, point);
  if (format == 6 && !point) {
    std::vector<unsigned char> bits(size_t(bytes), 0);
    if (vdm_TecplotFileRead(p->file, bytes, bits.data()) != bytes) return false;
    // The lowest bit comes first: value 10 is bit 2 of byte 1.
    for (int64_t i = 0; i < n; ++i) out[i] = (bits[size_t(i / 8)] >> (i % 8)) & 1;
    return true;
  }
  int swap = 0;
  // The raw bytes are put in order here, each value on its own, so the file's swap flag has to be
  // asked for.
  vdm_TecplotFileGetInteger(p->file, 2, &swap);
  // Room for a whole chunk of the widest format, the 8-byte double.
  unsigned char raw[8 * kTecChunk];
  const int width = int(vdm_TecplotLib_FormatBytes(format, 1, true));
  for (int64_t at = 0; at < n; at += kTecChunk) {
    const int64_t m = std::min<int64_t>(kTecChunk, n - at);
    if (vdm_TecplotFileRead(p->file, m * width, raw) != m * width) return false;
    for (int64_t i = 0; i < m; ++i) {
      unsigned char* b = raw + i * width;
      if (swap && width > 1) std::reverse(b, b + width);
      double v = 0;
      switch (format) {
        case 1: {
          float f = 0;
          // Copied byte by byte, since an address inside raw need not be aligned for the type.
          std::memcpy(&f, b, 4);
          v = f;
          break;
        }
        case 2:
          std::memcpy(&v, b, 8);
          break;
        case 3: {
          int32_t k = 0;
          std::memcpy(&k, b, 4);
          v = k;
          break;
        }
        case 4: {
          int16_t k = 0;
          std::memcpy(&k, b, 2);
          v = k;
          break;
        }
        default:
          // Bytes, and bits in point packing, are taken as unsigned, 0 to 255.
          v = b[0];
          break;
      }
      out[at + i] = v;
    }
  }
  return true;
}

void vdm_TecplotLib_Open(vdm_TecplotLib* p)
{
  try {
    // The result is left in the frame's error code, which vdm_TecplotLibOpen tests. Nothing is
    // cleaned up here: file, zones and mesh stay as the stop left them, for the caller to release.
    TecRead(p);
  } catch (const TecStop&) {
    // The code is in the frame (none after an interrupt).
  }
}
