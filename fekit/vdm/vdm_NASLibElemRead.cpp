// The reader of element stress and strain tables: every part of a dataset
// is walked again, each entry placed by its element at the element's slot
// (element-level datasets) or at its nodes (element-node datasets), one
// block per section where the dataset holds results per section. Entries of
// elements the model lacks, and of element types no layout rule covers,
// leave their values as the buffer was prepared.
#include "vdm/vdm_ModelRead.h"
#include "vdm/vdm_NASDataLoc.h"
#include "vdm/vdm_NASElemTable.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibElem.h"
#include "vdm/vdm_NASLibio.h"
#include "vis/vis_Connect.h"
#include "vsy/vsy_Dictionary.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RotVec.h"
#include "vis/vis_Shape.h"
#include "vis/vis_Shape_p.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Pack.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kElemReadIdentWords = 146;
constexpr int kElemReadMaxWords = 4096;
constexpr int kElemReadMaxNodes = 64;

// The entry layouts read so far (real tables).
enum NASEntryLayout {
  kLayoutNone,
  // Solids: four words (element id, material system, the text "GRID" or
  // "CEN/", the number of corners), then 21 words per point, the centre
  // first: the grid id, then xx, xy, the first principal value and its
  // direction cosines, the mean pressure, von Mises, yy, yz, the second
  // principal value and cosines, zz, zx, the third principal value and
  // cosines. Strain entries are laid out alike.
  kLayoutSolid,
  // Shells with centre values only: the element id, then per fibre the fibre
  // distance (or curvature), xx, yy, xy, the angle, the major and minor
  // principal values and von Mises.
  kLayoutShellCentre,
  // Shells with corner values: the element id, the text "CEN/", then 17
  // words per point, the centre first: the grid id and the two fibres as
  // above.
  kLayoutShellCorner,
  // Line, scalar and shear-panel elements: a few words an entry, the same
  // for every point but the two ends of bars and beams.
  kLayoutLine,
  // Every other element type: its corners in the element's node order.
  kLayoutOther,
};

bool NASLineType(int type, bool nx)
{
  switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 34:
    case 69:
    case 100:
    case 102:
    case 117:
    case 118:
    case 126:
    case 200:
      return true;
    default:
      return nx && (type == 347 || type == 348 || type == 363);
  }
}

NASEntryLayout NASLayoutOf(int type, int width, bool nx)
{
  if (type == 39 || type == 67 || type == 68 || (nx && type == 255)) return kLayoutSolid;
  if (type == 33 || type == 74 || ((type == 70 || type == 82) && width == 17) ||
      (nx && (type == 227 || type == 228)))
    return kLayoutShellCentre;
  if (type == 64 || type == 70 || type == 75 || type == 82 || type == 144 || type == 237)
    return kLayoutShellCorner;
  if (NASLineType(type, nx)) return kLayoutLine;
  return kLayoutOther;
}

// One entry of a table: its element type, words as integers and as reals,
// its length, whether the table holds random summaries, the complex form
// the dataset wants (0 real, 1 real parts, 2 magnitudes, 3 imaginary
// parts, 4 phases) and the von Mises flags of the table (e: von Mises
// words added to random summaries, f: to complex tables).
struct NASEntry {
  int type;
  const int* raw;
  const float* src;
  int width;
  bool random;
  int cplx = 0;
  int e = 0, f = 0;
  // The NX point count and layer flag of the part, the shell
  // strain-curvature flag and engineering shears of the dataset.
  int points = 13, layer = 0, curvature = 0, strain = 0;
  // The values of point l and section s, as the element type keeps them;
  // lib given, tensors of the types that need it turn into basic axes.
  bool Values(vdm_NASLib* lib, int index, int l, int s, int extract, int count, float* out) const
  {
    return vdm_NASLib_GetStressValues(lib, index, width, type, points, s, random ? 1 : 0, e, f,
                                      strain, curvature, layer, extract, count, out, raw, src, l,
                                      cplx) != 0;
  }
  // Words per point of solids (after the grid id) and of corner shells in
  // complex tables.
  int SolidStride() const { return f + 2 * e + 13; }
  int ShellStride() const { return 2 * f + 4 * e + 15; }
};

// A membrane tensor (a, b, 0, c, 0, 0) from three words.
void NASMembrane(const float* src, int a, int b, int c, float* out)
{
  out[0] = src[a];
  out[1] = src[b];
  out[2] = 0.0f;
  out[3] = src[c];
  out[4] = out[5] = 0.0f;
}

// Points of an entry beyond the centre, and the word of point l's grid id.
int NASCorners(NASEntryLayout layout, const NASEntry& e)
{
  if (layout == kLayoutSolid) return e.raw[3];
  if (layout == kLayoutShellCorner) return (e.width - 2) / (e.cplx ? e.ShellStride() : 17) - 1;
  return 0;
}
int NASGridWord(NASEntryLayout layout, const NASEntry& e, int l)
{
  if (layout == kLayoutSolid) return e.cplx ? l * e.SolidStride() + 4 : 21 * l + 4;
  return e.cplx ? l * e.ShellStride() + 2 : 17 * l + 2;
}

// The values of a complex entry at base r: indices re for real parts or
// magnitudes, im for imaginary parts or phases.
bool NASComplexPick(const NASEntry& e, int r, const int* re, const int* im, int n, float* out)
{
  const int* idx = e.cplx >= 3 ? im : re;
  for (int i = 0; i < n; ++i) {
    if (r + idx[i] < 0 || r + idx[i] >= e.width) return false;
    out[i] = e.src[r + idx[i]];
  }
  return true;
}

// A complex shell entry's membrane tensor or its eight strain and
// curvature values, point l (0 the centre), fibre s.
bool NASComplexShell(NASEntryLayout layout, const NASEntry& e, int l, int s, int count, float* out)
{
  const int f = e.f;
  const int m1 = f + 2 * e.e + 9;
  if (count == 8) {
    static const int kRe[6] = {0, 2, 4, 7, 9, 11}, kIm[6] = {1, 3, 5, 8, 10, 12};
    static const int kCentreRe[6] = {2, 4, 6, 9, 11, 13}, kCentreIm[6] = {3, 5, 7, 10, 12, 14};
    const bool centre = layout == kLayoutShellCentre;
    if (!NASComplexPick(e, centre ? 0 : 15 * l + 4, centre ? kCentreRe : kRe,
                        centre ? kCentreIm : kIm, 6, out))
      return false;
    out[6] = out[7] = 0.0f;
    return true;
  }
  if (count != 6) return false;
  int re[3], im[3], r = 0;
  if (layout == kLayoutShellCentre) {
    const int a = s == 1 ? 2 : m1, b = s == 1 ? 3 : m1 + 1;
    for (int i = 0; i < 3; ++i) {
      re[i] = a + 2 * i;
      im[i] = b + 2 * i;
    }
  } else {
    r = l * e.ShellStride() + 4;
    const int a = s == 1 ? 0 : f + 7, b = s == 1 ? 1 : f + 8;
    for (int i = 0; i < 3; ++i) {
      re[i] = a + 2 * i;
      im[i] = b + 2 * i;
    }
  }
  float v[3];
  if (!NASComplexPick(e, r, re, im, 3, v)) return false;
  NASMembrane(v, 0, 1, 2, out);
  return true;
}

// The count values of point l (0 the centre) and section s (1 or 2, the
// fibres of shells) that a dataset's extraction code wants; false when the
// entry has no such point or the extraction is not one of the layout's.
bool NASEntryValues(NASEntryLayout layout, const NASEntry& e, int l, int s, int extract, int count,
                    float* out)
{
  const float* src = e.src;
  const int width = e.width;
  // Single values and principal triples of every type, line elements'
  // tensors: by the element type's own words.
  if (layout == kLayoutLine || layout == kLayoutOther || count == 1 || count == 3)
    return e.Values(nullptr, 0, l, s, extract, count, out);
  if (e.cplx && layout == kLayoutSolid) {
    // Both parts of the tensor, so that magnitudes and phases can be
    // turned: the real parts (magnitudes) at o, the other parts 6 + e on.
    if (s != 1 || count != 6 || (extract != 1 && extract != 10)) return false;
    const int o = l * (e.SolidStride()) + 5;
    if (o + 6 + e.e + 5 >= width) return false;
    for (int i = 0; i < 6; ++i) out[i] = src[o + (e.cplx >= 3 ? 6 + e.e : 0) + i];
    return true;
  }
  if (e.cplx) return (s == 1 || s == 2) && NASComplexShell(layout, e, l, s, count, out);
  if (layout == kLayoutSolid) {
    const int q = 21 * l + 5;
    if (s != 1 || q + 20 > width) return false;
    if (count == 6 && (extract == 1 || extract == 10)) {
      static const int kIdx[6] = {0, 8, 14, 1, 9, 15};
      for (int i = 0; i < 6; ++i) out[i] = src[q + kIdx[i]];
      return true;
    }
    if (count == 1 && extract == 4) {
      out[0] = src[q + 7];
      return true;
    }
    if (count == 3 && extract == 2) {
      out[0] = src[q + 2];
      out[1] = src[q + 10];
      out[2] = src[q + 16];
      return true;
    }
    return false;
  }
  if (s < 1 || s > 2) return false;
  // Both shell layouts: the words of fibre s from base r on.
  int r = 0;
  if (layout == kLayoutShellCentre) {
    if (width < 17) return false;
    r = 2 + 8 * (s - 1);
  } else if (layout == kLayoutShellCorner) {
    r = 17 * l + 4 + 8 * (s - 1);
    if (r + 7 > width) return false;
  } else {
    return false;
  }
  if (count == 6) {
    NASMembrane(src, r, r + 1, r + 2, out);
    return true;
  }
  if (count == 8) {
    // Strains and curvatures: the membrane words of both fibres.
    const int b = r - 8 * (s - 1);
    const int idx[6] = {b, b + 1, b + 2, b + 8, b + 9, b + 10};
    for (int i = 0; i < 6; ++i) out[i] = src[idx[i]];
    out[6] = out[7] = 0.0f;
    return true;
  }
  if (count == 1 && extract == 4) {
    out[0] = src[r + 6];
    return true;
  }
  if (count == 3 && extract == 2) {
    out[0] = src[r + 5];
    out[1] = 0.0f;
    out[2] = src[r + 4];
    return true;
  }
  return false;
}

// Where each element's values start: by its index, its node list or, for
// results per section, after the sections of the elements before it.
struct NASElemPlaces {
  vdm_NASLib* lib;
  int count;
  bool perelement;
  bool sectioned;
  std::vector<int64_t> starts;
  // The section codes: the model's fibres and recovery points, or a ply
  // table's, where an element without plies has no sections.
  const std::vector<int>* codes;
  bool plies;

  NASElemPlaces(vdm_NASLib* l, int c, bool per, bool sect,
                const std::vector<int>* plycodes = nullptr)
      : lib(l),
        count(c),
        perelement(per),
        sectioned(sect),
        codes(plycodes ? plycodes : &l->sections),
        plies(plycodes != nullptr)
  {
    if (!sectioned) return;
    const int numel = lib->frame.numelem;
    starts.resize(size_t(numel) + 1);
    int64_t total = 0;
    for (int e = 1; e <= numel; ++e) {
      starts[size_t(e - 1)] = total;
      total += int64_t(Sections(e)) * (perelement ? 1 : Nodes(e)) * count;
    }
    starts[size_t(numel)] = total;
  }
  int Sections(int e) const
  {
    if (!sectioned || size_t(e - 1) >= codes->size()) return plies ? 0 : 1;
    int type = 0, number = 0;
    vsy_UnpackTypeNum((*codes)[size_t(e - 1)], &type, &number);
    return number > 0 ? number : plies ? 0 : 1;
  }
  // Plies per visit: the layout of the element's section code (0 counts
  // as 1).
  int PerVisit(int e) const
  {
    if (!sectioned || size_t(e - 1) >= codes->size()) return 1;
    int type = 0, number = 0;
    vsy_UnpackTypeNum((*codes)[size_t(e - 1)], &type, &number);
    return type > 0 ? type : 1;
  }
  int Nodes(int e) const
  {
    int n = 0;
    vis_ConnectElemNodeSize(lib->frame.connect, e, &n);
    return n;
  }
  // The start of element e's block; under a column selection the start of
  // its packed block, or -1 when e is not selected.
  int64_t Start(int e) const
  {
    if (sectioned)
      return vdm_NASLibSelectPlace(lib, e, starts[size_t(e - 1)],
                                   starts[size_t(e)] - starts[size_t(e - 1)]);
    if (perelement) return vdm_NASLibSelectPlace(lib, e, int64_t(e - 1) * count, count);
    int64_t offset = 0;
    vis_ConnectIndElemNode64(lib->frame.connect, e, &offset);
    return vdm_NASLibSelectPlace(lib, e, offset * count, int64_t(Nodes(e)) * count);
  }
};

// The corner count and node count of an element; 0 corners for an element
// the model lacks or of a shape without corners.
void NASElemCorners(vdm_NASLib* lib, int index, int* corners, int* nodes, int* shape, int* maxi,
                    int* maxj)
{
  int maxk = 0;
  *corners = *nodes = 0;
  *shape = -1;
  if (index <= 0 || index > lib->frame.numelem) return;
  vis_ConnectTopology(lib->frame.connect, index, shape, maxi, maxj, &maxk);
  vis_ConnectElemNodeSize(lib->frame.connect, index, nodes);
  vis_ShapeNumCorner(*shape, *nodes, corners);
  if (*corners < 1 || *corners > *nodes) *corners = *nodes;
  if (*nodes > kElemReadMaxNodes) *corners = *nodes = 0;
}

// The element-node values of one entry in the block of section s: each
// point whose grid is a node of the element gives that node its values (a
// layout of centre values gives every node the centre's); the mid-side
// nodes of a quadratic element, which the entry does not list, get the mean
// of their edge's ends. A rotation (not null) turns each point's tensor
// into the basic system as it is placed.
// A solid's tensor of point l in magnitude and phase form, turned into
// basic axes: both parts turn together, the part the entry's form wants
// goes to out. Real and imaginary parts turn each on its own.
void NASTurnSolid(const float* rotation, const NASEntry& e, int l, int strain, float* out)
{
  if (e.cplx != 2 && e.cplx != 4) {
    vdm_NASLib_ApplyRotation(rotation, 6, strain, 0, out);
    return;
  }
  const int o = l * e.SolidStride() + 5;
  if (o + 6 + e.e + 5 >= e.width) return;
  float pairs[12];
  for (int i = 0; i < 6; ++i) {
    pairs[2 * i] = e.src[o + i];
    pairs[2 * i + 1] = e.src[o + 6 + e.e + i];
  }
  vdm_NASLib_ApplyRotation(rotation, 6, strain, 6, pairs);
  for (int i = 0; i < 6; ++i) out[i] = pairs[2 * i + (e.cplx == 4 ? 1 : 0)];
}

void NASPlaceNodes(vdm_NASLib* lib, int index, NASEntryLayout layout, const NASEntry& entry, int s,
                   int extract, int count, float* base, const float* rotation, int strain)
{
  const int* raw = entry.raw;
  const int width = entry.width;
  vis_Connect* connect = lib->frame.connect;
  int nodes[kElemReadMaxNodes];
  int n = 0;
  vis_ConnectElemNodeSize(connect, index, &n);
  if (n <= 0 || n > kElemReadMaxNodes) return;
  vis_ConnectElemNode(connect, index, &n, nodes);
  bool set[kElemReadMaxNodes] = {};
  if (layout == kLayoutOther) {
    // The entry's points are the element's corners in node order; the
    // mid-side nodes of quadratic elements take values between them.
    int shape = 0, maxi = 0, maxj = 0, corners = 0;
    NASElemCorners(lib, index, &corners, &n, &shape, &maxi, &maxj);
    if (corners == 1) corners = n;
    bool any = false;
    for (int j = 0; j < corners; ++j)
      any = entry.Values(lib, index, j + 1, s, extract, count, base + j * count) || any;
    if (any && corners < n) vdm_FillMidsideValues(shape, maxi, maxj, count, base);
    return;
  }
  if (layout == kLayoutShellCentre || layout == kLayoutLine) {
    // Line elements: node j is end A or B in the element's node order.
    for (int j = 0; j < n; ++j)
      set[j] = NASEntryValues(layout, entry, layout == kLayoutLine ? j + 1 : 0, s, extract, count,
                              base + j * count);
    return;
  }
  const int corners = NASCorners(layout, entry);
  for (int l = 1; l <= corners && NASGridWord(layout, entry, l) < width; ++l) {
    int node = 0;
    vis_IdTranIndex(lib->nodeidtran, raw[NASGridWord(layout, entry, l)], &node);
    for (int j = 0; j < n; ++j)
      if (node > 0 && nodes[j] == node) {
        set[j] = NASEntryValues(layout, entry, l, s, extract, count, base + j * count);
        if (set[j] && rotation) NASTurnSolid(rotation, entry, l, strain, base + j * count);
        break;
      }
  }
  // The edges of a linear element hold their two corners only: there is no
  // mid-side node to fill, and asking for each edge's nodes would cost more
  // than placing the values.
  int shape = -1, maxi = 0, maxj = 0, maxk = 0;
  vis_ConnectTopology(connect, index, &shape, &maxi, &maxj, &maxk);
  if (vis_shape::LinearCornersOnly(shape, maxi, maxj, maxk)) return;
  int numedges = 0;
  vis_ConnectElemNum(connect, 2, index, &numedges);
  for (int e = 1; e <= numedges; ++e) {
    int num = 0, pos[kElemReadMaxNodes];
    vis_ConnectElemCnn(connect, 2, index, e, &num, pos);
    if (num != 3) continue;
    int ends[2], m = -1, numends = 0;
    for (int i = 0; i < 3; ++i) {
      const int j = pos[i] - 1;
      if (j < 0 || j >= n)
        numends = 3;
      else if (set[j] && numends < 2)
        ends[numends++] = j;
      else
        m = j;
    }
    if (numends != 2 || m < 0) continue;
    for (int c = 0; c < count; ++c)
      base[m * count + c] = 0.5f * (base[ends[0] * count + c] + base[ends[1] * count + c]);
  }
}

// Heat fluxes and temperature gradients of one entry: three values from
// word column + 2 on for the line and shell types (a word holding the
// integer 1 gives 0) and for solids, turned from their material system
// into basic axes; the boundary surfaces' one value of word 7.
bool NASHeatValues(vdm_NASLib* lib, int index, int type, const int* raw, const float* src,
                   int width, int column, int count, bool nx, float* out)
{
  if (count == 1) {
    if (type < 107 || type > 109 || width < 8) return false;
    out[0] = src[7];
    return true;
  }
  const bool plain = type == 1 || type == 2 || type == 3 || type == 10 || type == 34 ||
                     type == 69 || vdm_NASLibShellType(type, 0) ||
                     (nx && (type == 227 || type == 228));
  const bool solid = type == 39 || type == 67 || type == 68 || type == 53 ||
                     (nx && (type == 255 || (type >= 242 && type <= 245)));
  if ((!plain && !solid) || count != 3 || column + 4 >= width) return false;
  if (solid) {
    for (int i = 0; i < 3; ++i) out[i] = src[column + 2 + i];
    vdm_NASLib_TransformResult(lib, index, type, 0, 0, 0, 0, 3, 0, 0, out);
    return true;
  }
  for (int i = 0; i < 3; ++i) out[i] = raw[column + 2 + i] == 1 ? 0.0f : src[column + 2 + i];
  return true;
}

// The element index of a heat flux entry of element type `type`: the heat boundary
// surfaces (types 107 to 109) are looked up among the boundary surfaces, every other type
// among the other elements, so that an id both kinds use gives each its own values (the
// later element of a kind takes an id its kind repeats). 0 for none.
int NASHeatElemIndex(vdm_NASLib* lib, int type, int id)
{
  if (lib->heatsurfaceids.empty() && lib->heatelemids.empty())
    vdm_NASLibHeatElemIds(lib, &lib->heatsurfaceids, &lib->heatelemids);
  const auto& ids = type >= 107 && type <= 109 ? lib->heatsurfaceids : lib->heatelemids;
  const auto found = ids.find(id);
  return found == ids.end() ? 0 : found->second;
}

// Each part of the dataset: seeks to its stored position and reads its
// identification record; part(ident) reads on from there.
template <typename Part>
void NASEachPart(vdm_NASLib* lib, vdm_NASDataLoc* loc, Part part)
{
  int numpos = 0;
  vdm_NASDataLocNumPos(loc, &numpos);
  for (int p = 0; p < numpos; ++p) {
    uint64_t at = 0;
    vdm_NASDataLocGetPos(loc, p, &at);
    vdm_NASLibioSeek(lib->io, int64_t(at));
    int ident[kElemReadIdentWords];
    int n = 0, status = 0, err = 0;
    vdm_NASLibioRead(lib->io, ident, kElemReadIdentWords, 1, &n, &status, &err);
    if (err || status == 2 || n != kElemReadIdentWords) continue;
    part(ident);
  }
}

// Walks every part of a dataset: part(ident) says whether the entries
// after an identification record are read (its entry length is checked
// first); entry(type, raw, src, width) takes each of them, as integers and
// as reals.
template <typename Part, typename Entry>
void NASWalkDataset(vdm_NASLib* lib, vdm_NASDataLoc* loc, Part part, Entry entry)
{
  static thread_local int raw[kElemReadMaxWords];
  static thread_local float src[kElemReadMaxWords];
  NASEachPart(lib, loc, [&](const int* ident) {
    const int width = ident[9];
    if (width < 1 || width > kElemReadMaxWords || !part(ident)) return;
    int n = 0, status = 0, err = 0;
    for (;;) {
      vdm_NASLibioRead(lib->io, raw, width, 0, &n, &status, &err);
      if (err || n < width) break;
      vdm_NASLibioGetFloats(lib->io, 0, width, src);
      entry(ident[2], raw, src, width);
      if (status != 0) break;
    }
  });
}

// The failure indices of table code 65 at the corners of each element, in
// the element's node order, the mid-side nodes between them.
void NASReadFailIndex(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data)
{
  NASWalkDataset(
      lib, loc, [&](const int* ident) { return ident[9] >= 2; },
      [&](int type, const int* raw, const float* src, int width) {
        int index = 0;
        vis_IdTranIndex(lib->elemidtran2, raw[0] / 10, &index);
        int corners = 0, nodes = 0, shape = 0, maxi = 0, maxj = 0;
        NASElemCorners(lib, index, &corners, &nodes, &shape, &maxi, &maxj);
        if (corners == 1) corners = nodes;
        int64_t offset = 0;
        if (nodes <= 0) return;
        vis_ConnectIndElemNode64(lib->frame.connect, index, &offset);
        if (offset < 0 || offset + nodes > lrec) return;
        float* block = data + offset;
        bool any = false;
        for (int c = 1; c <= corners; ++c)
          any = vdm_NASLib_GetFailIndex(type, block + (c - 1), c, src, width) || any;
        if (any && corners < nodes) vdm_FillMidsideValues(shape, maxi, maxj, 1, block);
      });
}

// The velocities, accelerations and pressures of the acoustic fluid
// elements, one set per element: true when the dataset is one of them.
bool NASReadAcoustic(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data)
{
  uint64_t position = 0;
  int cls = 0, section = 0, cparam = 0, extract = 0, count = 0, cplx = 0, kind = 0;
  vdm_NASDataLocGet(loc, &position, &cls, &section, &cparam, &extract, &count, &cplx);
  vdm_NASDataLocGetTypeIndex(loc, &kind);
  if (kind != 60 && kind != 61 && kind != 62) return false;
  NASWalkDataset(
      lib, loc, [&](const int* ident) { return ident[2] >= 76 && ident[2] <= 79; },
      [&](int type, const int* raw, const float* src, int width) {
        int index = 0;
        vis_IdTranIndex(lib->elemidtran2, raw[0] / 10, &index);
        if (index <= 0 || index > lib->frame.numelem) return;
        const int64_t at = vdm_NASLibSelectPlace(lib, index, int64_t(index - 1) * count, count);
        if (at < 0 || at + count > lrec) return;
        vdm_NASLib_GetAcousticValues(lib, type, data + at, raw, src, width, count, extract, cplx);
      });
  return true;
}

}  // namespace

void vdm_NASLibHeatElemIds(vdm_NASLib* lib, std::unordered_map<int, int>* surfaces,
                           std::unordered_map<int, int>* others)
{
  vis_Connect* c = lib->frame.connect;
  for (int e = 1; e <= lib->frame.numelem; ++e) {
    int eid = 0, row = -1;
    vis_IdTranGetId(lib->elemidtran, e, &eid);
    if (eid == 0) continue;
    vis_ConnectElemAssoc(c, 8, 1, &e, &row);
    const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
    const bool surface = r && r->kittype == 14 && r->special == 37;
    (*(surface ? surfaces : others))[eid] = e;
  }
}

extern "C" {

void vdm_NASLibReadElemScalars(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data)
{
  uint64_t position = 0;
  int cls = 0, section = 0, cparam = 0, column = 0, count = 0, cplx = 0;
  vdm_NASDataLocGet(loc, &position, &cls, &section, &cparam, &column, &count, &cplx);
  if ((cls != -2 && cls != -6) || count < 1 || count > 3 || column < 0) return;
  const bool nx = lib->flavour == 7;
  // Real energies of a complex table come in five words, the percentage and density its
  // last two.
  int word = column;
  NASWalkDataset(
      lib, loc,
      [&](const int* ident) {
        const int sortcode = ident[1] / 1000;
        word = cls == -2 && cplx == 0 && (sortcode == 1 || sortcode == 3) && ident[9] == 5 &&
                       column > 1
                   ? column + 1
                   : column;
        return ident[9] >= 2 && (cls != -2 || word < ident[9]);
      },
      [&](int type, const int* raw, const float* src, int width) {
        // Energy tables end with their totals, whose first word is 1000000000.
        const bool skipped =
            cls == -2 && (raw[0] == 1000000000 || (column == 3 && width > word && raw[word] == -1));
        int index = 0;
        if (cls == -6)
          index = NASHeatElemIndex(lib, type, raw[0] / 10);
        else if (!skipped)
          vis_IdTranIndex(lib->elemidtran2, raw[0] / 10, &index);
        if (index <= 0 || index > lib->frame.numelem) return;
        const int64_t slot = vdm_NASLibSelectPlace(lib, index, int64_t(index - 1) * count, count);
        if (slot < 0 || slot + count > lrec) return;
        if (cls == -2)
          data[slot] = src[word];
        else
          NASHeatValues(lib, index, type, raw, src, width, column, count, nx, data + slot);
      });
}

void vdm_NASLibReadElemTable(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data)
{
  uint64_t position = 0;
  int cls = 0, section = 0, cparam = 0, extract = 0, count = 0, cplx = 0, perelement = 0;
  vdm_NASDataLocGet(loc, &position, &cls, &section, &cparam, &extract, &count, &cplx);
  vdm_NASDataLocGetOpt3(loc, &perelement);
  if (NASReadAcoustic(lib, loc, lrec, data)) return;
  if (cls == -20 && count == 1 && !perelement) {
    NASReadFailIndex(lib, loc, lrec, data);
    return;
  }
  // Stresses and strains of every element type in every form.
  if ((cls != -3 && cls != -28) || cplx < 0 || cplx > 4 || count < 1 || count > 8) return;
  const bool nx = lib->flavour == 7;
  int randomkind = 0, vonmises = 0;
  vdm_NASDataLocGetOpt1(loc, &randomkind);
  vdm_NASDataLocGetOpt2(loc, &vonmises);
  int kind = 0;
  vdm_NASDataLocGetTypeIndex(loc, &kind);
  // Strain tensors carry engineering shears, which turn as twice the tensor's.
  const int strain = kind >= 0 && kind < VDM_NASELEM_NUMKINDS &&
                     vdm_NASElemResultTable[kind].root == vdm_NASElemResultTable[5].root;
  const NASElemPlaces places(lib, count, perelement != 0, section == -4);
  if (places.sectioned && places.starts.back() > lrec) return;
  float values[8];
  // The NX words of the part: the point count and the layer flag.
  int points = 13, layer = 0;
  NASWalkDataset(
      lib, loc,
      [&](const int* ident) {
        if (!vdm_NASLibElemRowTakesType(kind, count, ident[2])) return false;
        const NASEntryLayout layout = NASLayoutOf(ident[2], ident[9], nx);
        points = nx && lib->version >= 9.0f ? ident[15] : 13;
        layer = nx && lib->version >= 5.0f ? ident[12] : 0;
        if (layout == kLayoutLine || layout == kLayoutOther) return ident[9] >= 2;
        // Complex shell centres take 15 words.
        return ident[9] >= (cplx ? 15 : 17) && layout != kLayoutNone;
      },
      [&](int type, const int* raw, const float* src, int width) {
        const NASEntryLayout layout = NASLayoutOf(type, width, nx);
        NASEntry entry{type, raw, src, width, randomkind != 0};
        entry.cplx = cplx;
        entry.e = vonmises == 1;
        entry.f = vonmises == 2;
        entry.points = points;
        entry.layer = layer;
        entry.curvature = cparam;
        entry.strain = strain;
        int index = 0;
        // The results of a repeated id belong to its last element.
        vis_IdTranIndex(lib->elemidtran2, raw[0] / 10, &index);
        if (index <= 0 || index > lib->frame.numelem) return;
        // A solid's tensors come in its material system; principal values
        // and von Mises need no turning.
        // One rotation serves every point of the element.
        int found = 0;
        float rotation[9];
        if (layout == kLayoutSolid && count == 6 && !lib->notransform)
          vdm_NASLib_GetResultRotation(lib, index, type, 0, 0, 0, 0, &found, rotation);
        const float* turn = found ? rotation : nullptr;
        const int sections = places.Sections(index);
        const int nodes = places.perelement ? 1 : places.Nodes(index);
        if (nodes <= 0 || nodes > kElemReadMaxNodes) return;
        const int64_t start = places.Start(index);
        if (start < 0 || start + int64_t(sections) * nodes * count > lrec) return;
        for (int s = 1; s <= sections; ++s) {
          float* block = data + start + int64_t(s - 1) * nodes * count;
          if (!places.perelement) {
            NASPlaceNodes(lib, index, layout, entry, s, extract, count, block, turn, strain);
          } else if (layout == kLayoutOther
                         ? entry.Values(lib, index, 0, s, extract, count, values)
                         : NASEntryValues(layout, entry, 0, s, extract, count, values)) {
            if (turn) NASTurnSolid(turn, entry, 0, strain, values);
            std::memcpy(block, values, sizeof(float) * size_t(count));
          }
        }
      });
}

void vdm_NASLibReadElemForces(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data)
{
  uint64_t position = 0;
  int cls = 0, section = 0, cparam = 0, extract = 0, count = 0, cplx = 0, perelement = 0, kind = 0;
  vdm_NASDataLocGet(loc, &position, &cls, &section, &cparam, &extract, &count, &cplx);
  vdm_NASDataLocGetOpt3(loc, &perelement);
  vdm_NASDataLocGetTypeIndex(loc, &kind);
  // The acoustic rows have values of their own, not forces.
  if (cls == -4 && NASReadAcoustic(lib, loc, lrec, data)) return;
  if (cls != -4 || count != 8) return;
  const NASElemPlaces places(lib, count, perelement != 0, section == -4);
  if (places.sectioned && places.starts.back() > lrec) return;
  NASWalkDataset(
      lib, loc, [&](const int* ident) { return ident[9] >= 2; },
      [&](int type, const int* raw, const float* src, int width) {
        int index = 0;
        vis_IdTranIndex(lib->elemidtran2, raw[0] / 10, &index);
        if (index <= 0 || index > lib->frame.numelem) return;
        const int nodes = places.perelement ? 1 : places.Nodes(index);
        if (nodes <= 0 || nodes > kElemReadMaxNodes) return;
        const int64_t start = places.Start(index);
        if (start < 0 || start + int64_t(nodes) * count > lrec) return;
        float* block = data + start;
        if (places.perelement) {
          vdm_NASLib_GetElemForces(lib, index, type, block, src, width, 1, cplx);
          return;
        }
        int shape = 0, maxi = 0, maxj = 0, corners = 0, all = 0;
        NASElemCorners(lib, index, &corners, &all, &shape, &maxi, &maxj);
        if (corners <= 1 || corners > nodes) corners = nodes;
        if (vdm_NASLib_GetElemForces(lib, index, type, block, src, width, corners, cplx) &&
            corners < nodes)
          vdm_FillMidsideValues(shape, maxi, maxj, count, block);
      });
}

void vdm_NASLibReadElemHistory(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data)
{
  uint64_t position = 0;
  int cls = 0, section = 0, cparam = 0, extract = 0, count = 0, cplx = 0;
  vdm_NASDataLocGet(loc, &position, &cls, &section, &cparam, &extract, &count, &cplx);
  int randomkind = 0, vonmises = 0, entity = 0, nsteps = 0, kind = 0;
  vdm_NASDataLocGetOpt1(loc, &randomkind);
  vdm_NASDataLocGetOpt2(loc, &vonmises);
  vdm_NASDataLocGetOpt3(loc, &entity);
  vdm_NASDataLocGetOpt6(loc, &nsteps);
  vdm_NASDataLocGetTypeIndex(loc, &kind);
  if ((cls != -10 && cls != -11 && cls != -13) || count < 1 || count > 8 || nsteps <= 0 ||
      cplx < 0 || cplx > 4 || kind < 0 || kind >= VDM_NASELEM_NUMKINDS)
    return;
  const bool nx = lib->flavour == 7;
  const bool acoustic = cls == -11 && (kind == 60 || kind == 61 || kind == 62);
  const int strain = vdm_NASElemResultTable[kind].root == vdm_NASElemResultTable[5].root;
  static thread_local int raw[kElemReadMaxWords];
  static thread_local float src[kElemReadMaxWords];
  // Each counted element's block follows the one before: its steps, each
  // step its nodes' (or its own) values.
  int64_t running = 0;
  NASEachPart(lib, loc, [&](const int* ident) {
    const int type = ident[2], width = ident[9];
    int index = 0;
    vis_IdTranIndex(lib->elemidtran2, ident[4] / 10, &index);
    if (index <= 0 || index > lib->frame.numelem) return;
    int nodes = 1;
    if (entity) vis_ConnectElemNodeSize(lib->frame.connect, index, &nodes);
    const int64_t block = int64_t(nodes) * count;
    const int64_t start = running;
    running += block * nsteps;
    // A bush's block of a tensor history (or another element's of a bush history) keeps
    // its place, empty.
    if (!vdm_NASLibElemRowTakesType(kind, count, type)) return;
    if (nodes <= 0 || nodes > kElemReadMaxNodes || running > lrec || width < 2 ||
        width > kElemReadMaxWords)
      return;
    const NASEntryLayout layout = NASLayoutOf(type, width, nx);
    if (cls == -10 && layout != kLayoutLine && layout != kLayoutOther && width < (cplx ? 15 : 17))
      return;
    NASEntry entry{type, raw, src, width, randomkind != 0};
    entry.cplx = cplx;
    entry.e = vonmises == 1;
    entry.f = vonmises == 2;
    entry.points = nx && lib->version >= 9.0f ? ident[15] : 13;
    entry.layer = nx && lib->version >= 5.0f ? ident[12] : 0;
    entry.curvature = cparam;
    entry.strain = strain;
    int found = 0;
    float rotation[9];
    if (cls == -10 && layout == kLayoutSolid && count == 6 && !lib->notransform)
      vdm_NASLib_GetResultRotation(lib, index, type, 0, 0, 0, 0, &found, rotation);
    int shape = 0, maxi = 0, maxj = 0, corners = 0, all = 0;
    NASElemCorners(lib, index, &corners, &all, &shape, &maxi, &maxj);
    if (corners <= 1 || corners > nodes) corners = nodes;
    int n = 0, status = 0, err = 0;
    for (int step = 0;; ++step) {
      vdm_NASLibioRead(lib->io, raw, width, 0, &n, &status, &err);
      if (err || n < width) break;
      if (step < nsteps) {
        vdm_NASLibioGetFloats(lib->io, 0, width, src);
        float* base = data + start + step * block;
        if (cls == -10 && entity)
          NASPlaceNodes(lib, index, layout, entry, 1, extract, count, base,
                        found ? rotation : nullptr, strain);
        else if (acoustic)
          vdm_NASLib_GetAcousticValues(lib, type, base, raw, src, width, count, extract, cplx);
        else if (cls == -11 && entity && count == 8 &&
                 vdm_NASLib_GetElemForces(lib, index, type, base, src, width, corners, cplx) &&
                 corners < nodes)
          vdm_FillMidsideValues(shape, maxi, maxj, count, base);
        else if (cls == -13 && !entity)
          NASHeatValues(lib, index, type, raw, src, width, extract, count, nx, base);
      }
      if (status != 0) break;
    }
  });
}

void vdm_NASLibReadForceBalanceHistory(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec,
                                       float* data)
{
  uint64_t position = 0;
  int cls = 0, section = 0, cparam = 0, extract = 0, count = 0, cplx = 0, nsteps = 0, row = 0;
  vdm_NASDataLocGet(loc, &position, &cls, &section, &cparam, &extract, &count, &cplx);
  vdm_NASDataLocGetOpt6(loc, &nsteps);
  vdm_NASDataLocGetTypeIndex(loc, &row);
  if (cls != -12 || (row != 10 && row != 31) || count < 1 || count > 6 || nsteps <= 0 || cplx < 0 ||
      cplx > 4)
    return;
  // The step value and a word before the values; the other parts six on.
  const int start = cplx == 3 || cplx == 4 ? 8 : 2;
  std::unordered_map<int, int64_t> blocks;
  int64_t end = 0;
  static thread_local int raw[kElemReadMaxWords];
  static thread_local float src[kElemReadMaxWords];
  NASEachPart(lib, loc, [&](const int* ident) {
    const int width = ident[9];
    int index = 0, node = 0;
    if (ident[5] != 0) vis_IdTranIndex(lib->elemidtran2, ident[5], &index);
    if (index <= 0 || index > lib->frame.numelem) return;
    int nodes = 0;
    vis_ConnectElemNodeSize(lib->frame.connect, index, &nodes);
    if (nodes <= 0) return;
    // The element's block: where it was first met.
    const int64_t size = int64_t(count) * nodes * nsteps;
    auto placed = blocks.emplace(index, end);
    if (placed.second) end += size;
    const int64_t block = placed.first->second;
    // Nodes of the element without a part of their own read 0, not
    // undefined.
    if (placed.second && lib->frame.mode1 && block + size <= lrec)
      vdm_DataUndefToZero(data + block, size);
    vis_IdTranIndex(lib->nodeidtran, ident[4] / 10, &node);
    int n = 0;
    const int place = node > 0 ? vdm_NASLib_NodePlace(lib->frame.connect, index, node, &n) : -1;
    if (place < 0 || width < start + count || width > kElemReadMaxWords || block + size > lrec)
      return;
    int status = 0, err = 0;
    for (int step = 0; step < nsteps; ++step) {
      vdm_NASLibioRead(lib->io, raw, width, 0, &n, &status, &err);
      if (err || n < width) break;
      vdm_NASLibioGetFloats(lib->io, 0, width, src);
      std::memcpy(data + block + (int64_t(step) * nodes + place) * count, src + start,
                  sizeof(float) * size_t(count));
      if (status != 0) break;
    }
  });
}

}  // extern "C"

namespace {

bool NASLayeredShell(int type)
{
  return (type >= 95 && type <= 98) || type == 232 || type == 233;
}

bool NASCohesive(int type)
{
  return (type >= 267 && type <= 270) || (type >= 304 && type <= 307);
}

// One ply entry of an NX cohesive element: its type, the extra-words word
// of the part, the visit v and plies per visit T, the ply p within the
// visit, whether the dataset is per element, the user ids of the element's
// nodes, the random kind, the von Mises flags e and f, the complex form,
// the values per entity k and the file's version.
struct NASCohesiveCall {
  int type, extra, visit, plies, ply;
  bool perelement;
  const int* userids;
  int nodes;
  int randomkind, e, f, cplx, k;
  float version;
  const int* raw;
  const float* w;
  int width;
};

// The faces of a cohesive hexahedron and wedge, each with the opposite
// face's nodes in matching order (node numbers from 1).
constexpr int kCohesiveHex[6][8] = {{1, 2, 3, 4, 5, 6, 7, 8}, {5, 6, 7, 8, 1, 2, 3, 4},
                                    {1, 5, 6, 2, 4, 8, 7, 3}, {4, 8, 7, 3, 1, 5, 6, 2},
                                    {1, 4, 8, 5, 2, 3, 7, 6}, {2, 3, 7, 6, 1, 4, 8, 5}};
constexpr int kCohesiveWedge[2][6] = {{1, 2, 3, 4, 5, 6}, {4, 5, 6, 1, 2, 3}};

// The pairing row whose first three nodes are the grids an entry names its
// face by; null when none is.
const int* NASCohesiveRow(const NASCohesiveCall& q, bool hex, const int grids[3])
{
  for (int r = 0; r < (hex ? 6 : 2); ++r) {
    const int* cand = hex ? kCohesiveHex[r] : kCohesiveWedge[r];
    if (q.userids[cand[0] - 1] == grids[0] && q.userids[cand[1] - 1] == grids[1] &&
        q.userids[cand[2] - 1] == grids[2])
      return cand;
  }
  return nullptr;
}

// The values of one ply of a cohesive entry: per element at dest + k (T (v
// - 1) + i), or per element node in the ply's block at dest, each face
// point's values at its node and at the node facing it. 0 when nothing is
// written.
int NASCohesiveTensor(const NASCohesiveCall& q, float* dest)
{
  const int t = q.type, k = q.k;
  if (!NASCohesive(t) || (k != 1 && k != 6)) return 0;
  const int o = t == 269 || t == 270 ? 1 : 0;
  const int u = (t == 267 || t == 268) && k != 1 ? 4 : 3;
  const int points = t == 267               ? 4
                     : t == 268             ? 3
                     : t == 269             ? (q.extra ? 5 : 1)
                     : t == 270             ? (q.extra ? 4 : 1)
                     : t == 304 || t == 306 ? 4
                                            : 3;
  int stride = 8, start = u + 1;
  if (q.cplx) {
    stride = q.f + 13;
    start = q.cplx <= 2 ? 4 : 10;
    if (q.f && k == 1) start = 16;
  } else if (q.randomkind) {
    stride = q.e + 7;
    if (q.e && k == 1) start = u + 7;
  } else if (t == 267 || t == 268) {
    stride = k + 1;
  }
  const bool v11 = q.version >= 11.0f;
  auto fits = [&](int i) { return i >= 0 && i < q.width; };
  // k values from word in: in file order, or in the older files' order.
  auto take = [&](int in, bool ordered, float* out) {
    static const int kOlder[6] = {0, 1, 3, 2, 5, 4};
    for (int i = 0; i < k; ++i)
      if (!fits(in + (ordered ? i : kOlder[i]))) return false;
    for (int i = 0; i < k; ++i) out[i] = q.w[in + (ordered ? i : kOlder[i])];
    return true;
  };
  if (q.perelement) {
    if (t != 269 && t != 270) return 0;
    const int a = v11 ? 2 : 3, b = v11 ? 3 : 2;
    const int offs[6] = {0, 1, a, b, a + 2, b + 2};
    for (int i = 0; i < q.plies; ++i) {
      const int in = (stride * points + 1) * i + start;
      float* out = dest + int64_t(k) * (q.plies * (q.visit - 1) + i);
      for (int j = 0; j < k; ++j)
        if (!fits(in + offs[j])) return 0;
      for (int j = 0; j < k; ++j) out[j] = q.w[in + offs[j]];
    }
    return 1;
  }
  const int group = q.ply * (stride * points + 1);
  if (points == 1) {
    if (t != 269 && t != 270) return 0;
    const int n = 2 * (t == 269 ? 4 : 3);
    float v[6];
    if (n > q.nodes || !take(q.ply * (stride + 1) + start, true, v)) return 0;
    for (int j = 0; j < n; ++j) std::memcpy(dest + j * k, v, sizeof(float) * size_t(k));
    return 1;
  }
  const bool hex = t == 267 || t == 269 || t == 304 || t == 306;
  const int face = hex ? 4 : 3;
  if (q.nodes < 2 * face) return 0;
  int grids[3];
  for (int j = 0; j < 3; ++j) {
    const int at = group + u + (o + j) * stride;
    if (!fits(at)) return 0;
    grids[j] = q.raw[at];
  }
  const int* row = NASCohesiveRow(q, hex, grids);
  if (!row) return 0;
  for (int j = 0; j < face; ++j) {
    float v[6];
    if (!take(group + start + stride * (j + o), k == 1 || v11, v)) return 0;
    std::memcpy(dest + (row[j] - 1) * k, v, sizeof(float) * size_t(k));
    std::memcpy(dest + (row[j + face] - 1) * k, v, sizeof(float) * size_t(k));
  }
  return 1;
}

// The failure indices or strength ratios of one ply of a cohesive entry
// (types 267 to 270; n - 2 words after the element id and the ply count):
// per element at dest, the visit's plies one after another; per element
// node in the ply's block at dest, each face point's values at its node
// and at the node facing it. 267 and 268 give six values a point, 269 and
// 270 one. A word holding the integer -1 was not computed and reads 0.
// 0 when nothing is written.
int NASCohesiveFailure(const NASCohesiveCall& q, float* dest)
{
  const int t = q.type;
  const bool six = t == 267 || t == 268;
  if ((!six && t != 269 && t != 270) || q.k != (six ? 6 : 1) || q.plies < 1) return 0;
  const int n = q.width - 2;
  auto value = [&](int i) { return q.raw[i] == -1 ? 0.0f : q.w[i]; };
  if (q.perelement) {
    // Sets of nine words (six values) or four (one value) from word 5.
    const int step = six ? 9 : 4;
    const int sets = n / step < q.plies ? n / step : q.plies;
    if (sets < 1) return 0;
    for (int f = 0; f < sets; ++f)
      for (int i = 0; i < q.k; ++i) {
        const int in = step * f + 5 + i;
        if (in >= q.width) return 0;
        dest[int64_t(q.k) * (int64_t(q.plies) * (q.visit - 1) + f) + i] = value(in);
      }
    return 1;
  }
  // Each ply: a word, then its point groups (the centre first) of eight
  // words (267, 268) or three (269, 270), a point's grid id leading.
  const int groupwords = six ? 8 : 3;
  const int groups = (n / q.plies - 1) / groupwords;
  const int base = q.ply * (groupwords * groups + 1);
  const bool hex = t == 267 || t == 269;
  const int face = hex ? 4 : 3;
  if (groups < 1 || q.nodes < 2 * face) return 0;
  if (six) {
    // The points in node order, each with its partner on the other face.
    for (int p = 0; p < face; ++p)
      for (int i = 0; i < 6; ++i) {
        const int in = base + 8 * p + 13 + i;
        if (in >= q.width) return 0;
        dest[6 * p + i] = dest[6 * (face + p) + i] = value(in);
      }
    return 1;
  }
  // The face the entry names by its first three grids.
  int grids[3];
  for (int j = 0; j < 3; ++j) {
    const int at = base + 3 * j + 6;
    if (at >= q.width) return 0;
    grids[j] = q.raw[at];
  }
  const int* row = NASCohesiveRow(q, hex, grids);
  if (!row) return 0;
  for (int j = 0; j < face; ++j) {
    const int in = base + 3 * j + 8;
    if (in >= q.width) return 0;
    dest[row[j] - 1] = dest[row[j + face] - 1] = value(in);
  }
  return 1;
}

// What a ply dataset asks of its entries.
struct NASPlyRead {
  int cls = 0, extract = 0, count = 0, cplx = 0, vonmises = 0, randomkind = 0;
  bool failure = false, perelement = false;
  char sectname[64] = "";
  // The layer lists of the sections ("" when every element's plies are 1, 2, ... in order).
  char laysname[64] = "";
  // The extra-words word of the part being read (NX files of version 8.0
  // on).
  int extrawords = 0;
};

// The ply dataset's request; false when it cannot be read (no sections,
// a value count the extractors do not give).
bool NASPlyReadOf(vdm_NASLib* lib, vdm_NASDataLoc* loc, NASPlyRead* r)
{
  (void)lib;
  uint64_t position = 0;
  int section = 0, cparam = 0, perelement = 0, table = 0;
  vdm_NASDataLocGet(loc, &position, &r->cls, &section, &cparam, &r->extract, &r->count, &r->cplx);
  vdm_NASDataLocGetOpt1(loc, &r->randomkind);
  vdm_NASDataLocGetOpt2(loc, &r->vonmises);
  vdm_NASDataLocGetOpt3(loc, &perelement);
  vdm_NASDataLocGetOpt5(loc, &table);
  // A ply history keeps its entity (2, the element nodes) where a ply
  // table keeps whether it is per element.
  r->perelement = r->cls != -15 && perelement != 0;
  r->failure = r->cls == -19 || r->cls == -32;
  std::snprintf(r->sectname, sizeof r->sectname, "ELEM.SECT.E:%d", table);
  int lays = 0;
  vdm_NASDataLocGetOpt7(loc, &lays);
  if (lays > 0) std::snprintf(r->laysname, sizeof r->laysname, "ELEM.LAYS.T:%d", lays);
  return section == -4 && (r->count == 1 || r->count == 6);
}

// Whether a part's entries are ply entries the extractors read; takes the
// part's extra-words word.
bool NASPlyPart(const vdm_NASLib* lib, NASPlyRead& r, const int* ident)
{
  r.extrawords = lib->flavour == 7 && lib->version >= 8.0f ? ident[13] : 0;
  const int t = ident[2];
  return (NASLayeredShell(t) || (t >= 355 && t <= 358) ||
          (lib->flavour == 7 && (r.failure ? t >= 267 && t <= 270 : NASCohesive(t)))) &&
         ident[9] >= 3;
}

// One ply entry of element index for its visit: the visit's plies (per of
// them, each count values at each of nodes nodes, or count values per
// element) into the element's block at element, visits one after another.
void NASPlyEntry(vdm_NASLib* lib, const NASPlyRead& r, int type, const int* raw, const float* src,
                 int width, int index, int visit, int per, int nodes, float* element)
{
  const int count = r.count;
  if (NASCohesive(type)) {
    // The plies of the visit, each with its faces' points.
    int n = 0, ids[kElemReadMaxNodes];
    // The element's own node list, also for values per element.
    vis_ConnectElemNodeSize(lib->frame.connect, index, &n);
    if (nodes > kElemReadMaxNodes || n < 1 || n > kElemReadMaxNodes) return;
    vis_ConnectElemNode(lib->frame.connect, index, &n, ids);
    for (int j = 0; j < n; ++j)
      vis_ConnectNodeAssoc(lib->frame.connect, VIS_USERID, 1, &ids[j], &ids[j]);
    NASCohesiveCall call{type,
                         r.extrawords,
                         visit,
                         per,
                         0,
                         r.perelement,
                         ids,
                         n,
                         r.randomkind,
                         r.vonmises == 1 ? 1 : 0,
                         r.vonmises == 2 ? 1 : 0,
                         r.cplx,
                         count,
                         lib->version,
                         raw,
                         src,
                         width};
    const auto extract = r.failure ? NASCohesiveFailure : NASCohesiveTensor;
    if (r.perelement) {
      extract(call, element);
      return;
    }
    for (int p = 0; p < per; ++p) {
      call.ply = p;
      extract(call, element + (int64_t(visit - 1) * per + p) * count * nodes);
    }
    return;
  }
  int shape = 0, maxi = 0, maxj = 0, corners = 0, all = 0;
  NASElemCorners(lib, index, &corners, &all, &shape, &maxi, &maxj);
  if (corners <= 1 || corners > nodes) corners = nodes;
  // The NX layered elements give values per corner: element nodes only.
  const bool percorner = type >= 355 && type <= 358 && !r.failure;
  if (percorner && r.perelement) return;
  // The layered shells' indices are one value a ply.
  if (r.failure && count != 1) return;
  float values[6];
  std::vector<float> cornervalues(size_t(6) * VDM_NASELEM_MAXPOINTS);
  const int written =
      r.failure ? vdm_NASLib_GetPlyValues(type, raw, src, width, r.extract, values)
                : vdm_NASLib_GetPlyTensor(r.cls, type, src, width, r.cplx, r.vonmises, r.extract,
                                          count, lib->flag01, corners, cornervalues.data());
  if (!written || nodes <= 0) return;
  float* at = element + int64_t(visit - 1) * per * count * nodes;
  for (int p = 0; p < (percorner ? per : 1); ++p) {
    float* block = at + int64_t(p) * count * nodes;
    if (percorner) {
      // Each corner its own values, the mid-side nodes between them.
      std::memcpy(block, cornervalues.data(), sizeof(float) * size_t(count) * corners);
      if (corners < nodes) vdm_FillMidsideValues(shape, maxi, maxj, count, block);
      continue;
    }
    // A layered shell's ply has one value set: every node of the element
    // shares it.
    const float* one = r.failure ? values : cornervalues.data();
    for (int q = 0; q < nodes; ++q)
      std::memcpy(block + int64_t(q) * count, one, sizeof(float) * size_t(count));
  }
}

}  // namespace

extern "C" {

int vdm_NASLib_GetFailIndex(int type, float* out, int point, const float* src, int width)
{
  int i = -1;
  if (type == 1 || type == 3 || type == 4 || type == 10 || type == 11 || type == 12 || type == 33 ||
      type == 38 || type == 74 || type == 102 || type == 227 || type == 228)
    i = 1;
  else if (type == 2)
    i = point == 1 ? 2 : point == 2 ? 22 : -1;
  else if (type == 34 || type == 69)
    i = point == 1 ? 2 : point == 2 ? 4 : -1;
  else
    i = 2 * point + 2;
  if (i < 0 || i >= width) return 0;
  out[0] = src[i];
  return 1;
}

int vdm_NASLib_GetPlyTensor(int cls, int type, const float* w, int width, int cplx, int vonmises,
                            int extract, int count, int flag01, int corners, float* out)
{
  if (type >= 355 && type <= 358) {
    // NX layered solids and shells: six values per corner, seven words
    // apart in the damage tables, eight in the others.
    if (count != 6 || corners < 1 || corners > VDM_NASELEM_MAXPOINTS) return 0;
    const int stride = cls == -46 ? 7 : 8, first = cls == -46 ? 5 : 4;
    if (stride * (corners - 1) + first + 5 >= width) return 0;
    for (int q = 0; q < corners; ++q)
      std::memcpy(out + 6 * q, w + stride * q + first, sizeof(float) * 6);
    return corners;
  }
  if (!NASLayeredShell(type)) return 0;
  // Imaginary parts and phases follow the real parts or magnitudes.
  const int base = cplx == 3 || cplx == 4 ? 7 : 2;
  if (count == 1) {
    const int at = vonmises ? 12 : 2;
    if (at >= width) return 0;
    out[0] = w[at];
    return 1;
  }
  if (count != 6 || base + 4 >= width) return 0;
  const float yz = w[base + 4], zx = w[base + 3];
  if (extract == 1) {
    // The ply's membrane stresses; its transverse shears join them only
    // when asked, else they are the interlaminar result's.
    const float tensor[6] = {w[base],     w[base + 1],        0.0f,
                             w[base + 2], flag01 ? yz : 0.0f, flag01 ? zx : 0.0f};
    std::memcpy(out, tensor, sizeof tensor);
  } else {
    const float tensor[6] = {0.0f, 0.0f, 0.0f, 0.0f, yz, zx};
    std::memcpy(out, tensor, sizeof tensor);
  }
  return 1;
}

int vdm_NASLib_GetPlyValues(int type, const int* raw, const float* w, int width, int extract,
                            float* out)
{
  const bool layered = NASLayeredShell(type) || (type >= 355 && type <= 358);
  if (!layered || extract < 0 || extract >= width) return 0;
  // An index the solver did not compute is stored as the integer -1.
  out[0] = raw[extract] == -1 ? 0.0f : w[extract];
  return 1;
}

void vdm_NASLibReadPlyTable(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data)
{
  NASPlyRead r;
  if (!NASPlyReadOf(lib, loc, &r) || (r.cls != -8 && r.cls != -39 && r.cls != -46 && !r.failure))
    return;
  const auto found = lib->plysections.find(r.sectname);
  if (found == lib->plysections.end()) return;
  const NASElemPlaces places(lib, r.count, r.perelement, true, &found->second);
  if (places.starts.back() > lrec) return;
  // How many ply entries of each element this dataset has met.
  std::vector<int> visits(size_t(lib->frame.numelem) + 1, 0);
  // Numbered plies go to the section of their number: an element's own ply numbers, in
  // its layer list (from the start of its layers, the sections of the elements before it),
  // or 1, 2, ... in order where no element's list is irregular.
  const std::vector<int>* lays = nullptr;
  std::vector<int64_t> layat;
  if (r.laysname[0]) {
    const auto list = lib->plylayers.find(r.laysname);
    if (list != lib->plylayers.end()) {
      lays = &list->second;
      layat.assign(size_t(lib->frame.numelem) + 1, 0);
      for (int e = 1; e <= lib->frame.numelem; ++e)
        layat[size_t(e)] = layat[size_t(e - 1)] + places.Sections(e);
    }
  }
  // The visit (from 1) of ply number ply of element index, 0 when its sections have none.
  const auto plyvisit = [&](int index, int ply) {
    const int per = places.PerVisit(index), sections = places.Sections(index);
    if (!lays) return int64_t(ply) * per <= sections ? ply : 0;
    const int64_t from = layat[size_t(index - 1)];
    for (int k = 0; k < sections && size_t(from + k) < lays->size(); ++k) {
      int point = 0, layer = 0;
      vsy_UnpackTypeNum((*lays)[size_t(from + k)], &point, &layer);
      if (layer == ply) return k / per + 1;
    }
    return 0;
  };
  bool beyond = false;
  int previous = 0;
  // Each entry waits for the next, so that those the pre-scan passed over are passed over
  // here too.
  struct Held {
    int type = 0;
    std::vector<int> raw;
    std::vector<float> src;
  };
  vdm_NASPlyRun<Held> run;
  Held next;
  const auto take = [&](const Held& h, int, long long, int why, int owner) {
    const int type = h.type, width = int(h.raw.size());
    const int* raw = h.raw.data();
    const float* src = h.src.data();
    int index = 0;
    if (owner > 0) vis_IdTranIndex(lib->elemidtran2, owner, &index);
    if (index <= 0 || index > lib->frame.numelem) return;
    const int per = places.PerVisit(index);
    const int ply = vdm_NASPlyNumber(r.cls, type, width > 1 ? raw[1] : 0);
    int visit = 0;
    if (ply != 0) {
      // a numbered ply passed over leaves its section without values
      if (why) return;
      visit = int(plyvisit(index, ply));
      if (!visit) {
        beyond = true;
        return;
      }
    } else {
      visit = visits[size_t(index)] + 1;
      // A ply the element's sections have no room for is dropped.
      if (int64_t(visit) * per > places.Sections(index)) {
        beyond = beyond || !why;
        return;
      }
      visits[size_t(index)] = visit;
      // an entry passed over keeps its ply's place, without values
      if (why) return;
    }
    const int nodes = places.perelement ? 1 : places.Nodes(index);
    const int64_t first = places.Start(index);
    if (nodes <= 0 || first < 0 || first + int64_t(visit) * per * r.count * nodes > lrec) return;
    NASPlyEntry(lib, r, type, raw, src, width, index, visit, per, nodes, data + first);
  };
  NASWalkDataset(
      lib, loc,
      [&](const int* ident) {
        run.End(lib, take);
        return NASPlyPart(lib, r, ident);
      },
      [&](int type, const int* raw, const float* src, int width) {
        // Failure index entries give the element's id itself, -1 for the
        // further plies of the element before.
        const int id = r.cls == -19 ? (raw[0] == -1 ? previous : raw[0]) : raw[0] / 10;
        previous = id;
        const int ply = vdm_NASPlyNumber(r.cls, type, width > 1 ? raw[1] : 0);
        // (next takes back the entry held before: its storage serves the entry after.)
        next.type = type;
        next.raw.assign(raw, raw + width);
        next.src.assign(src, src + width);
        run.Offer(lib, type, id, ply, next, take);
      });
  run.End(lib, take);
  if (beyond)
    vsy_ErrorReport("vdm_NASLibReadPlyTable", SYS_ERROR_FORMAT,
                    "Ply beyond the element's sections");
}

void vdm_NASLibReadPlyHistory(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data)
{
  NASPlyRead r;
  int nsteps = 0;
  vdm_NASDataLocGetOpt6(loc, &nsteps);
  if (!NASPlyReadOf(lib, loc, &r) || r.cls != -15 || r.perelement || nsteps <= 0) return;
  const auto found = lib->plysections.find(r.sectname);
  if (found == lib->plysections.end()) return;
  const std::vector<int>& codes = found->second;
  // The history's columns: its elements in the order the parts first name
  // them, each a block of its steps, each step its sections' node values.
  std::unordered_map<int, int> column;
  std::vector<int> elems;
  NASEachPart(lib, loc, [&](const int* ident) {
    int index = 0;
    vis_IdTranIndex(lib->elemidtran2, ident[4] / 10, &index);
    if (index > 0 && index <= lib->frame.numelem && column.emplace(index, int(elems.size())).second)
      elems.push_back(index);
  });
  if (elems.size() != codes.size()) return;
  std::vector<int64_t> starts(elems.size() + 1, 0);
  std::vector<int> plies(elems.size()), sections(elems.size()), nodes(elems.size());
  for (size_t k = 0; k < elems.size(); ++k) {
    int type = 0, number = 0;
    vsy_UnpackTypeNum(codes[k], &type, &number);
    plies[k] = type > 0 ? type : 1;
    sections[k] = number;
    vis_ConnectElemNodeSize(lib->frame.connect, elems[k], &nodes[k]);
    starts[k + 1] = starts[k] + int64_t(number) * nodes[k] * r.count * nsteps;
  }
  if (starts.back() > lrec) return;
  std::vector<int> visits(elems.size(), 0);
  bool beyond = false;
  static thread_local int raw[kElemReadMaxWords];
  static thread_local float src[kElemReadMaxWords];
  NASEachPart(lib, loc, [&](const int* ident) {
    int index = 0;
    vis_IdTranIndex(lib->elemidtran2, ident[4] / 10, &index);
    const auto at = column.find(index);
    const int width = ident[9];
    if (at == column.end() || width < 3 || width > kElemReadMaxWords || !NASPlyPart(lib, r, ident))
      return;
    const size_t k = size_t(at->second);
    const int per = plies[k], visit = visits[k] + 1;
    if (visit * per > sections[k]) {
      beyond = true;
      return;
    }
    visits[k] = visit;
    if (nodes[k] <= 0) return;
    // Each entry is a step: the step's block holds every section of the
    // element, this visit's plies at their place in it.
    const int64_t step = int64_t(sections[k]) * nodes[k] * r.count;
    int n = 0, status = 0, err = 0;
    for (int j = 0;; ++j) {
      vdm_NASLibioRead(lib->io, raw, width, 0, &n, &status, &err);
      if (err || n < width) break;
      if (j < nsteps) {
        vdm_NASLibioGetFloats(lib->io, 0, width, src);
        NASPlyEntry(lib, r, ident[2], raw, src, width, elems[k], visit, per, nodes[k],
                    data + starts[k] + j * step);
      }
      if (status != 0) break;
    }
  });
  if (beyond)
    vsy_ErrorReport("vdm_NASLibReadPlyHistory", SYS_ERROR_FORMAT,
                    "Ply beyond the element's sections");
}

}  // extern "C"

namespace {

// A rotation vector brought into the principal range, in degrees.
void NASRotationDegrees(const float* v, float* out)
{
  const double rv[3] = {v[0], v[1], v[2]};
  double m[9], back[3];
  vis_RotVecToRotMat(rv, m);
  vis_RotMatToRotVec(m, back);
  for (int i = 0; i < 3; ++i) out[i] = float(back[i] * 180.0 / 3.14159265358979323846);
}

// Reads words of the current record into ints and reals: n words, 0 when
// fewer came (the record or the block ended, or the read failed).
int NASReadWords(vdm_NASLib* lib, int n, int* ints, float* reals, int* status)
{
  int count = 0, err = 0;
  *status = 0;
  vdm_NASLibioRead(lib->io, ints, n, 0, &count, status, &err);
  if (err || count < n) {
    if (err) *status = 2;
    return 0;
  }
  if (reals) vdm_NASLibioGetFloats(lib->io, 0, n, reals);
  return 1;
}

// The entries whose length their head gives: cohesive damage models and
// material states. head(ints, reals) of headwords words returns the rest's
// length (negative: the part cannot be followed further); rest(ints,
// reals, n) takes the rest.
template <typename Head, typename Rest>
void NASWalkHeads(vdm_NASLib* lib, vdm_NASDataLoc* loc, int headwords, Head head, Rest rest)
{
  static thread_local int raw[kElemReadMaxWords];
  static thread_local float src[kElemReadMaxWords];
  NASEachPart(lib, loc, [&](const int* ident) {
    int status = 0;
    for (;;) {
      int h[4];
      float hr[4];
      if (!NASReadWords(lib, headwords, h, hr, &status)) break;
      const int64_t length = head(ident[2], h, hr);
      if (length < 0 || length > kElemReadMaxWords) break;
      if (length > 0 && !NASReadWords(lib, int(length), raw, src, &status)) break;
      rest(ident[2], h, raw, src, int(length));
      if (status != 0) break;
    }
  });
}

}  // namespace

extern "C" {

void vdm_NASLibReadElemMiscTable(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data)
{
  uint64_t position = 0;
  int cls = 0, section = 0, cparam = 0, column = 0, count = 0, cplx = 0;
  int perelement = 0, filter = 0, row = 0;
  vdm_NASDataLocGet(loc, &position, &cls, &section, &cparam, &column, &count, &cplx);
  vdm_NASDataLocGetOpt3(loc, &perelement);
  vdm_NASDataLocGetOpt4(loc, &filter);
  vdm_NASDataLocGetTypeIndex(loc, &row);
  if (count < 1 || count > kElemReadMaxWords || column < 0) return;
  const int numel = lib->frame.numelem;
  // The element's block: per element, or per element node (with its
  // sections where the results come per section).
  const NASElemPlaces places(lib, count, perelement != 0, section == -4);
  if (places.sectioned && places.starts.back() > lrec) return;
  const auto indexof = [&](int id) {
    int index = 0;
    vis_IdTranIndex(lib->elemidtran2, id, &index);
    return index >= 1 && index <= numel ? index : 0;
  };
  // Corner values written, the mid-side nodes of quadratic elements
  // follow from them.
  const auto fill = [&](int index, float* block, int ncomp) {
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(lib->frame.connect, index, &shape, &maxi, &maxj, &maxk);
    vdm_FillMidsideValues(shape, maxi, maxj, ncomp, block);
  };
  if (cls == -44 || cls == -49) {
    // Damage models and material states: entries of a head and one group
    // of words per corner.
    const int headwords = 3;
    NASWalkHeads(
        lib, loc, headwords,
        [&](int type, const int* h, const float*) -> int64_t {
          const int index = indexof(cls == -44 ? h[0] / 10 : h[0]);
          int corners = 0, nodes = 0, shape = 0, maxi = 0, maxj = 0;
          NASElemCorners(lib, index, &corners, &nodes, &shape, &maxi, &maxj);
          if (!index || !corners || h[2] < 0 || h[2] > kElemReadMaxWords) return -1;
          if (cls == -44) return int64_t(corners) * (h[2] + 1);
          const int64_t factor = (type == 2 || type == 34) ? 4 : 1;
          return int64_t(corners) * ((2 * int64_t(h[2]) + 2) * factor + 1);
        },
        [&](int type, const int* h, const int*, const float* w, int n) {
          // Entries of another damage model or material are only passed.
          if (h[1] != filter) return;
          const int index = indexof(cls == -44 ? h[0] / 10 : h[0]);
          int corners = 0, nodes = 0, shape = 0, maxi = 0, maxj = 0;
          NASElemCorners(lib, index, &corners, &nodes, &shape, &maxi, &maxj);
          const int sections = cls == -49 ? places.Sections(index) : 1;
          if (!corners) return;
          const int64_t start = places.Start(index);
          const int64_t size = int64_t(nodes) * count * sections;
          if (start < 0 || start + size > lrec) return;
          float* block = data + start;
          if (cls == -44) {
            const int group = h[2] + 1;
            for (int k = 0; k < corners; ++k)
              for (int i = 0; i < count; ++i) {
                const int64_t at = int64_t(k) * group + column + i;
                if (at < n) block[k * count + i] = w[at];
              }
            fill(index, block, count);
            return;
          }
          const int64_t m = h[2];
          const int64_t factor = (type == 2 || type == 34) ? 4 : 1;
          for (int sct = 0; sct < sections; ++sct)
            for (int k = 0; k < corners; ++k)
              for (int i = 0; i < count; ++i) {
                const int64_t at =
                    sections == 4
                        ? 2 * sct * (m + 1) + ((2 * m + 2) * factor + 1) * k + column + 2 * i
                        : (2 * m + 3) * k + column + 2 * i;
                if (at < n) block[(int64_t(sct) * nodes + k) * count + i] = w[at];
              }
          for (int sct = 0; sct < sections; ++sct)
            fill(index, block + int64_t(sct) * nodes * count, count);
        });
    return;
  }
  NASWalkDataset(
      lib, loc, [&](const int* ident) { return ident[9] >= 2; },
      [&](int type, const int* raw, const float* src, int width) {
        const int index = indexof(cls == -36 || cls == -29 ? raw[0] : raw[0] / 10);
        if (!index) return;
        if (cls == -29) {
          // One scalar per element from the second word.
          const int64_t at = vdm_NASLibSelectPlace(lib, index, index - 1, 1);
          if (at >= 0 && at < lrec && width >= 2) data[at] = src[1];
          return;
        }
        const int64_t start = places.Start(index);
        if (start < 0) return;
        if (cls == -63 || perelement) {
          if (start + count > lrec) return;
          float* out = data + start;
          if (cls == -63) {
            if (count == 3 && width >= 4) NASRotationDegrees(src + 1, out);
          } else if (row == 75) {
            if (column < width) out[0] = float(raw[column]);
          } else if (row == 26) {
            static const float kStatus[6] = {0.0f, 0.0f, 2.0f, 4.0f, 5.0f, 6.0f};
            for (int k = 0; k < count && column + k < width; ++k) {
              const int code = raw[column + k];
              out[k] = code >= 0 && code <= 5 ? kStatus[code] : 0.0f;
            }
          } else {
            for (int k = 0; k < count && column + k < width; ++k) out[k] = src[column + k];
          }
          return;
        }
        int corners = 0, nodes = 0, shape = 0, maxi = 0, maxj = 0;
        NASElemCorners(lib, index, &corners, &nodes, &shape, &maxi, &maxj);
        if (!corners || start + int64_t(nodes) * count > lrec) return;
        float* block = data + start;
        if (cls == -64) {
          // A rotation vector per corner after the corner's grid.
          for (int k = 0; k < corners && count == 3; ++k)
            if (column + 4 * k + 3 < width)
              NASRotationDegrees(src + column + 4 * k + 1, block + 3 * k);
        } else if (cls == -22 || cls == -50) {
          // A value per corner, every second word from word 3 (the first
          // corner's grid before it); thicknesses start one pair later.
          const int first = cls == -22 ? 5 : 3;
          for (int k = 0; k < corners; ++k)
            for (int i = 0; i < count; ++i)
              if (first + 2 * k < width) block[k * count + i] = src[first + 2 * k];
        } else if (cls == -45) {
          const bool wide = type == 335 || type == 336;
          const int headwords = wide ? 1 : 2, group = wide ? 5 : 4;
          for (int k = 0; k < corners; ++k)
            for (int i = 0; i < count; ++i) {
              const int at = headwords + k * group + column + i;
              if (at < width) block[k * count + i] = src[at];
            }
        } else {
          return;
        }
        fill(index, block, count);
      });
}

void vdm_NASLibReadFacePressures(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data)
{
  uint64_t position = 0;
  int cls = 0, section = 0, cparam = 0, column = 0, count = 0, cplx = 0, row = 0, set = 0;
  vdm_NASDataLocGet(loc, &position, &cls, &section, &cparam, &column, &count, &cplx);
  vdm_NASDataLocGetTypeIndex(loc, &row);
  vdm_NASDataLocGetOpt5(loc, &set);
  if (cls == -60) {
    // Coupling distances: the parts of the dataset's coupling code, one
    // value per entry.
    int code = 0;
    int64_t at = 0;
    vdm_NASDataLocGetOpt4(loc, &code);
    NASWalkDataset(
        lib, loc, [&](const int* ident) { return ident[2] == code && ident[9] >= 5; },
        [&](int, const int*, const float* src, int) {
          if (at < lrec) data[at] = src[4];
          ++at;
        });
    return;
  }
  if (cls != -43) return;
  const int kind = row == 67 ? 2 : 3;
  char name[64];
  std::snprintf(name, sizeof name, "%s:%d", kind == 2 ? "INDX.ELEM.EDGE.T" : "INDX.ELEM.FACE.T",
                set);
  void* entry = nullptr;
  if (lib->companions[0]) vsy_DictionaryLookup(lib->companions[0], name, &entry);
  vis_IdTran* ids = static_cast<vis_IdTran*>(entry);
  if (!ids) return;
  int listed = 0;
  vis_IdTranCount(ids, 1, &listed);
  const int gridword = kind == 2 ? 3 : 5;
  int64_t at = 0;
  int next = 1;
  NASWalkDataset(
      lib, loc,
      [&](const int* ident) {
        return (ident[5] == 1) == (kind == 3) && ident[9] > (row == 86 ? 9 : gridword + 1);
      },
      [&](int, const int* raw, const float* src, int) {
        if (next > listed) return;
        int index = 0, listedindex = 0, face = 0, grid = 0;
        vis_IdTranIndex(lib->elemidtran2, raw[0] / 10, &index);
        vis_IdTranGetId(ids, next, &listedindex);
        // Entries the scan passed over (an element or face the model
        // lacks) are not in the list.
        if (index < 1 || index != listedindex) return;
        vis_IdTranGetEnt(ids, next, &face);
        ++next;
        if (row == 86) {
          if (at + 3 <= lrec) std::memcpy(data + at, src + 7, 3 * sizeof(float));
          at += 3;
          return;
        }
        vis_IdTranIndex(lib->nodeidtran, raw[gridword], &grid);
        int shape = 0, maxi = 0, maxj = 0, n = 0, corners = 0;
        vis_ConnectElemTopo(lib->frame.connect, kind, index, face, &shape, &maxi, &maxj);
        vis_ShapeNumNode(shape, maxi, maxj, 0, &n);
        vis_ShapeNumCorner(shape, n, &corners);
        if (n < 1 || n > kElemReadMaxNodes || corners < 1 || corners > n || at + n > lrec) {
          at += n > 0 ? n : 0;
          return;
        }
        int nodes[kElemReadMaxNodes], pos[kElemReadMaxNodes], m = 0;
        vis_ConnectElemCon(lib->frame.connect, kind, index, face, &m, nodes);
        vis_ShapeCornerNodes(shape, maxi, maxj, 0, pos);
        // The entry's first value belongs to its grid, the others follow
        // round the corners.
        int o = 0;
        for (int j = 0; j < corners; ++j)
          if (nodes[pos[j]] == grid) o = j;
        float* out = data + at;
        for (int k = 0; k < corners; ++k) out[pos[(o + k) % corners]] = src[k + 1];
        // A quadratic edge's middle is the mean of its ends; a quadratic
        // face's mid-side nodes follow from its corners.
        if (n > corners && kind == 2 && n == 3)
          out[3 - pos[0] - pos[1]] = 0.5f * (out[pos[0]] + out[pos[1]]);
        else if (n > corners && kind == 3)
          vdm_FillMidsideValues(shape, maxi, maxj, 1, out);
        at += n;
      });
}

}  // extern "C"
