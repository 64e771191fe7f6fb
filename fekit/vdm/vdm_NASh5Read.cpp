// The values of the HDF5 result datasets: each locator entry's rows read as
// one block (ids, then values) and placed where the kit's layout of the
// dataset wants them.
#include "vdm/vdm_NASh5Result_p.h"

#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vdm/vdm_ModelRead.h"
#include "vdm/vdm_NASDataLoc.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASh5_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_HDF5File.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_Pack.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Rows with this id are skipped for three quantities in vdm_NASh5PlaceTable. The skip comes before
// the previous id is updated, so such a row does not become the element that an id of 0 continues.
constexpr int64_t kH5TotalRowId = 10000000;
// Sizes the node arrays on the stack. Elements with more nodes are skipped, as the connectivity
// calls would otherwise write past them.
constexpr int kH5MaxElemNodes = 64;

// The HDF5 layer hands out arrays that must go back through vsy_Free, not delete.
struct H5FreeArray {
  void operator()(void* p) const { vsy_Free(p); }
};
template <typename T>
using H5Array = std::unique_ptr<T, H5FreeArray>;

// The pattern with all bits set is a NaN, which compares unequal even to itself, so the bits are
// compared. Other NaN patterns do not count as undefined.
bool H5Undefined(double v)
{
  uint64_t bits = 0;
  std::memcpy(&bits, &v, 8);
  return bits == ~uint64_t(0);
}

// Reads the named members of the rows first .. first + count - 1; the
// array spans the rows from 0. False when the layer gave no array or fewer
// values a row than `need`.
template <typename T>
bool H5Block(vsy_HDF5File* h, const char* path, const std::vector<std::string>& names,
             int64_t first, int64_t count, int need, H5Array<T>* out, int* stride)
{
  // The pointers refer to the strings in names, which must stay unchanged until the read returns.
  std::vector<const char*> list;
  for (const std::string& n : names) list.push_back(n.c_str());
  T* array = nullptr;
  *stride = 0;
  if constexpr (std::is_same_v<T, int64_t>)
    vsy_HDF5FileReadInt64(h, path, int(list.size()), list.data(), first, count, &array, stride);
  else
    vsy_HDF5FileReadDouble(h, path, int(list.size()), list.data(), first, count, &array, stride);
  // Ownership is taken before the result is judged, so an array with too few values a row is freed
  // as well.
  out->reset(array);
  return array && *stride >= need && *stride >= 1;
}

// Where each element's values start, in points of the dataset (per element
// index from 1), and its section count: the node list's offset, the
// element index, or the sections of its code.
struct H5Layout {
  // Slot e + 1 holds the end of element e, so the difference of two neighbours is an element's
  // size in points. Slot 0 is unused.
  std::vector<int64_t> start;
  std::vector<int> sections;
};

// Adds up nodes times sections over the elements. Two elements of 4 and 3 nodes with 2 sections
// each start at 0 and 8, and the end is 14. Without codes, or past their end, an element counts
// one section.
H5Layout H5ElemLayout(vdm_NASLib* lib, const vdm_NASh5Desc* d, const std::vector<int>* codes)
{
  const int numel = lib->frame.numelem;
  H5Layout l;
  l.start.assign(size_t(numel) + 2, 0);
  l.sections.assign(size_t(numel) + 1, 1);
  for (int e = 1; e <= numel; ++e) {
    int nodes = 1;
    if (d->elemnode) vis_ConnectElemNodeSize(lib->frame.connect, e, &nodes);
    int number = 1;
    if (codes && size_t(e) <= codes->size()) {
      int type = 0;
      vsy_UnpackTypeNum((*codes)[size_t(e - 1)], &type, &number);
      // A negative section count would move the following starts backwards; as 0 it gives the
      // element an empty span.
      if (number < 0) number = 0;
      l.sections[size_t(e)] = number;
    }
    l.start[size_t(e + 1)] = l.start[size_t(e)] + int64_t(nodes) * number;
  }
  return l;
}

// The element section codes a dataset names by "Link.Section".
const std::vector<int>* H5SectionCodes(vdm_NASLib* lib, vdm_Dataset* ds)
{
  // The result points into the library's own lists and is not a copy. A null, for no link or an
  // unknown one, makes the dataset count as unsectioned.
  const std::string text = vdm_NASh5AttText(ds, "Link.Section");
  if (text.empty()) return nullptr;
  if (text == "ELEM.SECT.E") return &lib->sections;
  const auto found = lib->plysections.find(text);
  return found == lib->plysections.end() ? nullptr : &found->second;
}

// Returns 0 for an id the model lacks. The range is tested before the cast, so a 64-bit id cannot
// wrap round to a valid one.
int H5ElemIndex(vdm_NASLib* lib, int64_t id)
{
  if (id <= 0 || id > INT32_MAX) return 0;
  int e = 0;
  vis_IdTranIndex(lib->elemidtran, int(id), &e);
  return e >= 1 && e <= lib->frame.numelem ? e : 0;
}

int H5NodeIndex(vdm_NASLib* lib, int64_t id)
{
  if (id <= 0 || id > INT32_MAX) return 0;
  int n = 0;
  vis_IdTranIndex(lib->nodeidtran, int(id), &n);
  return n >= 1 && n <= lib->frame.numnode ? n : 0;
}

// The largest value position the descriptor's map names.
int H5MapExtent(const vdm_NASh5Desc* d)
{
  // Starting at -1 makes a map without any position give an extent of 0. A highest position of 5
  // gives 6, the number of values a row must have.
  int top = -1;
  for (const auto& s : d->map)
    for (const auto& p : s)
      for (short m : p) top = std::max(top, int(m));
  return top + 1;
}

}  // namespace

// Places one row at a time: find the entity, find its block in data, zero what the row does not
// supply, copy values through the map, then apply sign, stress and midside corrections. A row that
// finds no place is skipped and the rest go on.
void vdm_NASh5PlaceTable(vdm_NASLib* lib, const vdm_NASh5Desc* d, const vdm_NASh5RowBlock* rows,
                         int sectioned, const std::vector<int64_t>* starts,
                         std::vector<int>* layers, int64_t lrec, float* data)
{
  // A merged row holds the first parts of its values and then the second parts, while data wants
  // them in pairs. With 12 values a row, position 2 takes row[2] and row[8] and writes them side
  // by side.
  const bool merged = d->Merged();
  const int mul = merged ? 2 : 1, v = d->nval;
  const int half = merged ? rows->vstride / 2 : 0;
  // A map position past the row's values reads nothing.
  const int usable = merged ? half : rows->vstride;
  vis_Connect* c = lib->frame.connect;
  int64_t previd = 0;
  for (int64_t r = 0; r < rows->count; ++r) {
    int64_t id = rows->ids[r * rows->idstride];
    const double* row = rows->values + r * rows->vstride;
    int index = 0, nodes = 1, points = 1, sections = 1;
    // The node each point's values go to: the element's corners in order.
    int corner[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    int64_t start = 0;
    if (d->location == 1) {
      index = H5NodeIndex(lib, id);
      if (!index) continue;
      // Nodes lie one after another from index 1. Node 3 with 6 merged values has its natural
      // place at (3 - 1) * 6 * 2 = 24.
      start = vdm_NASLibSelectPlace(lib, index, int64_t(index - 1) * v * mul, int64_t(v) * mul);
    } else {
      if (id == kH5TotalRowId && (d->quantity == 98 || d->quantity == 125 || d->quantity == 51))
        continue;
      // A composite row of id 0 continues the element of the row before.
      if (id == 0) id = previd;
      // Stored before the lookup, so rows of id 0 that follow an unknown element are dropped with
      // it instead of joining an earlier one.
      previd = id;
      index = H5ElemIndex(lib, id);
      if (!index) continue;
      if (d->elemnode) {
        vis_ConnectElemNodeSize(c, index, &nodes);
        if (nodes < 1 || nodes > kH5MaxElemNodes) continue;
        int pos[kH5MaxElemNodes] = {};
        vis_ConnectElemCorn(c, SYS_ELEM, index, 0, &points, pos);
        // The corner list and the map loop work with at most 8 points, and each corner is held
        // within the element's nodes so that its offset stays inside the block.
        points = std::clamp(points, 1, 8);
        for (int p = 0; p < points; ++p) corner[p] = std::clamp(pos[p], 1, nodes);
      }
      if (!starts || size_t(index + 1) >= starts->size()) continue;
      // The layout counts points; v * mul turns them into floats.
      const int64_t natural = (*starts)[size_t(index)] * v * mul;
      const int64_t span = ((*starts)[size_t(index + 1)] - (*starts)[size_t(index)]) * v * mul;
      start = vdm_NASLibSelectPlace(lib, index, natural, span);
      if (start < 0) continue;
      // Undoes the product of the layout: a span of 48 with 4 nodes and 6 plain values gives 2
      // sections.
      sections = int(span / (int64_t(nodes) * v * mul));
      if (sectioned && layers) {
        // Each row is the next layer of its element.
        const int ppl = vdm_NASh5LayerPoints(d->sectkind);
        // The counter lives in the caller's list and runs on across the entries of a dataset, so
        // layers split over several entries still follow one another.
        int& counter = (*layers)[size_t(index)];
        // With 2 points a layer and 6 sections, three rows fit; a fourth would need 8 and is left
        // out.
        if (int64_t(counter + 1) * ppl > sections) continue;
        start += int64_t(counter) * ppl * nodes * v * mul;
        ++counter;
        sections = ppl;
      }
    }
    if (start < 0) continue;
    // One row fills at most four sections, and the block is cut to match before it is checked
    // against the record length.
    const int64_t block = int64_t(v) * nodes * std::min(sections, 4) * mul;
    sections = std::min(sections, 4);
    if (sections < 1 || start + block > lrec) continue;
    // Done over the whole block before the copy, because the loop below writes only at the corner
    // nodes.
    vdm_DataUndefToZero(data + start, block);
    for (int s = 0; s < sections; ++s)
      for (int p = 0; p < points; ++p) {
        // Sections are the outer order, nodes the inner. Section 1, corner 3 of 8 nodes with 6
        // plain values starts at (8 + 3 - 1) * 6 = 60.
        float* out = data + start + (int64_t(s) * nodes + corner[p] - 1) * v * mul;
        bool whole = true;
        for (int j = 0; j < v && j < 8; ++j) {
          const int m = d->map[s][p][j];
          // A value the row cannot supply becomes zero and marks the point as incomplete, which
          // keeps it out of the transformation below.
          if (m < 0 || m >= usable) {
            whole = false;
            if (merged)
              out[2 * j] = out[2 * j + 1] = 0.0f;
            else
              out[j] = 0.0f;
            continue;
          }
          if (merged) {
            out[2 * j] = H5Undefined(row[m]) ? 0.0f : float(row[m]);
            out[2 * j + 1] = H5Undefined(row[half + m]) ? 0.0f : float(row[half + m]);
          } else {
            out[j] = H5Undefined(row[m]) ? 0.0f : float(row[m]);
          }
        }
        // The sign of the transform field is passed as a flag of its own, and the size selects the
        // transformation.
        if (d->transform && whole && d->location == 4)
          vdm_NASLib_TransformResult(lib, index, std::abs(d->transform), 0, 0, 0, 0, v,
                                     d->transform < 0, d->complexcode, out);
      }
    float* at = data + start;
    if (d->quantity == 94 && d->location == 4) {
      // Force results with the kit's sign of the bending terms.
      int feature = 0;
      vis_ConnectElemAssoc(c, VIS_FEATYPE, 1, &index, &feature);
      // Feature 4 flips values 1 and 2, feature 2 flips values 3 to 5, counted from 0. The pair -1
      // and -2 makes the loop empty for other features.
      const int first = feature == 4 ? 1 : feature == 2 ? 3 : -1;
      const int last = feature == 4 ? 2 : feature == 2 ? 5 : -2;
      for (int64_t q = 0; q < block / (int64_t(v) * mul); ++q)
        for (int j = first; j <= last && j < v; ++j)
          for (int k = 0; k < mul; ++k) at[(q * v + j) * mul + k] = -at[(q * v + j) * mul + k];
    } else if (d->adjustment == 1 && v == 6 && usable > 4) {
      // The axial stress belongs to every recovery point.
      const double ax = H5Undefined(row[4]) ? 0.0 : row[4];
      const double axi = merged && !H5Undefined(row[half + 4]) ? row[half + 4] : 0.0;
      // The axial part is added to the first of each six values, for up to four points a node and
      // not beyond the block.
      for (int64_t g = 0; g < 4 * nodes && (g + 1) * 6 * mul <= block; ++g) {
        at[g * 6 * mul] += float(ax);
        if (merged) at[g * 6 * mul + 1] += float(axi);
      }
    } else if (d->adjustment == 2) {
      // A margin of safety becomes a factor; no margin stays none.
      for (int64_t q = 0; q < int64_t(nodes) * mul && q < block; ++q)
        if (at[q] != 0.0f) at[q] += 1.0f;
    }
    if (d->location == 4 && d->elemnode) {
      int shape = 0, maxi = 0, maxj = 0, maxk = 0;
      vis_ConnectTopology(c, index, &shape, &maxi, &maxj, &maxk);
      // Runs last, so the midside values are made from corners that already carry the corrections
      // above. Each section is filled on its own.
      if (maxi == 3 && points < nodes)
        for (int s = 0; s < sections; ++s)
          vdm_FillMidsideValues(shape, maxi, maxj, v * mul, at + int64_t(s) * nodes * v * mul);
    }
  }
}

// Here a row carries one node of one element, so an element's block is filled by several rows, in
// whatever order they come.
void vdm_NASh5PlaceGrid(vdm_NASLib* lib, const vdm_NASh5Desc* d, const vdm_NASh5RowBlock* rows,
                        int64_t lrec, float* data)
{
  const bool merged = d->Merged();
  const int mul = merged ? 2 : 1, v = d->nval;
  const int half = merged ? rows->vstride / 2 : 0;
  const int usable = merged ? half : rows->vstride;
  vis_Connect* c = lib->frame.connect;
  // Same cumulative scheme as H5ElemLayout, but with one section for each element, so the starts
  // are simply running node counts.
  std::vector<int64_t> start(size_t(lib->frame.numelem) + 2, 0);
  for (int e = 1; e <= lib->frame.numelem; ++e) {
    int n = 0;
    vis_ConnectElemNodeSize(c, e, &n);
    start[size_t(e + 1)] = start[size_t(e)] + n;
  }
  for (int64_t r = 0; r < rows->count; ++r) {
    const int e = H5ElemIndex(lib, rows->ids[r * rows->idstride]);
    const int node = H5NodeIndex(lib, rows->nodes[r * rows->nodestride]);
    if (!e || !node) continue;
    int n = 0, list[kH5MaxElemNodes] = {};
    vis_ConnectElemNodeSize(c, e, &n);
    if (n < 1 || n > kH5MaxElemNodes) continue;
    vis_ConnectElemNode(c, e, &n, list);
    // A grid the element does not hold has no place in its block.
    const int* at = std::find(list, list + n, node);
    if (at == list + n) continue;
    const int64_t base =
        vdm_NASLibSelectPlace(lib, e, start[size_t(e)] * v * mul, int64_t(n) * v * mul);
    if (base < 0 || base + int64_t(n) * v * mul > lrec) continue;
    // This can run again for later rows of the same element, so it has to leave values already
    // placed alone.
    if (lib->frame.mode1) vdm_DataUndefToZero(data + base, int64_t(n) * v * mul);
    // The node's position in the element's own list gives the offset: the third node with 6 merged
    // values starts 24 floats into the block.
    float* out = data + base + (at - list) * v * mul;
    const double* row = rows->values + r * rows->vstride;
    for (int j = 0; j < v && j < 8; ++j) {
      const int m = d->map[0][0][j];
      // A position without a value leaves the float as it is; nothing is zeroed here as
      // vdm_NASh5PlaceTable does.
      if (m < 0 || m >= usable) continue;
      if (merged) {
        out[2 * j] = float(row[m]);
        out[2 * j + 1] = float(row[half + m]);
      } else {
        out[j] = float(row[m]);
      }
    }
  }
}

// Appends layer ids to each element's list in row order. The lists are indexed by element from 1
// and need one slot more than the highest index, or that element is passed over.
void vdm_NASh5ReadLayers(vdm_NASLib* lib, const vdm_NASh5Desc* desc, const char* path,
                         int64_t first, int64_t count, std::vector<std::vector<int>>* lists)
{
  vdm_NASh5Results* st = lib->h5res;
  if (!st || !lib->h5 || !vdm_NASh5RowsInTable(st, path, first, count) || count == 0) return;
  H5Array<int64_t> ids;
  int stride = 0;
  if (!H5Block(lib->h5->io, path, {desc->idmember, desc->layermember}, first, count, 2, &ids,
               &stride))
    return;
  int64_t previd = 0;
  // The array spans the table from row 0, so r is used as it stands, without subtracting first.
  for (int64_t r = first; r < first + count; ++r) {
    int64_t id = ids.get()[r * stride];
    // A row of id 0 belongs to the element before it, as in vdm_NASh5PlaceTable: ids 12, 0, 0 give
    // element 12 three layers.
    if (id == 0) id = previd;
    previd = id;
    const int e = H5ElemIndex(lib, id);
    const int64_t layer = ids.get()[r * stride + 1];
    if (!e || size_t(e) >= lists->size() || layer < INT32_MIN || layer > INT32_MAX) continue;
    (*lists)[size_t(e)].push_back(int(layer));
  }
}

int vdm_NASLib_H5EntityType(vdm_NASLib* lib, int idst)
{
  // Every entry of a dataset has the same kind of entity.
  int type = 0;
  vdm_NASh5EachEntry(vdm_NASLibDatasetLoc(lib, idst), [&](const vdm_NASh5Entry& e) {
    type = e.desc ? e.desc->location : 0;
    // Returning false ends the walk at the first entry. Without an entry or a descriptor the type
    // stays 0.
    return false;
  });
  return type;
}

// Reads a dataset entry by entry into data, which holds lrec floats. An entry that cannot be read
// is passed over by returning true, so the others are still placed.
void vdm_NASLib_H5ReadDataset(vdm_NASLib* lib, int idst, int64_t lrec, float* data)
{
  vdm_NASh5Results* st = lib->h5res;
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(lib->library, idst, &ds);
  vdm_NASDataLoc* loc = vdm_NASLibDatasetLoc(lib, idst);
  if (!st || !lib->h5 || !lib->h5->io || !loc) return;
  vsy_HDF5File* h = lib->h5->io;
  const std::vector<int>* codes = H5SectionCodes(lib, ds);
  H5Layout layout;
  std::vector<int> layers;
  bool laid = false;
  vdm_NASh5EachEntry(loc, [&](const vdm_NASh5Entry& e) {
    const vdm_NASh5Desc* d = e.desc;
    const int64_t first = e.first, count = e.count;
    if (!d || count == 0 || !vdm_NASh5RowsInTable(st, e.path, first, count)) return true;
    // The layout is built once, from the first element entry that gets this far, and shared by the
    // later ones. The layer counters are set up with it and must not be reset between entries.
    if (d->location == 4 && !laid) {
      layout = H5ElemLayout(lib, d, codes);
      if (d->Layered()) layers.assign(size_t(lib->frame.numelem) + 1, 0);
      laid = true;
    }
    // Merged rows need both halves, so a highest position of 5 asks for 12 values a row instead of
    // 6.
    const int extent = H5MapExtent(d) * (d->Merged() ? 2 : 1);
    H5Array<int64_t> ids, nodes;
    H5Array<double> values;
    vdm_NASh5RowBlock rows;
    if (!H5Block(h, e.path, {d->idmember}, first, count, 1, &ids, &rows.idstride) ||
        !H5Block(h, e.path, d->members, first, count, extent, &values, &rows.vstride))
      return true;
    // Reader 2 goes to vdm_NASh5PlaceGrid, which needs a node id for each row besides the element
    // id.
    if (d->reader == 2 &&
        !H5Block(h, e.path, {std::string("ID")}, first, count, 1, &nodes, &rows.nodestride))
      return true;
    // The arrays span the table from row 0 but the placing code counts from its own first row, so
    // the pointers are moved forward. They only borrow; the arrays are freed when this entry is
    // done.
    rows.ids = ids.get() + first * rows.idstride;
    rows.values = values.get() + first * rows.vstride;
    rows.nodes = nodes ? nodes.get() + first * rows.nodestride : nullptr;
    rows.count = count;
    if (d->reader == 2)
      vdm_NASh5PlaceGrid(lib, d, &rows, lrec, data);
    else
      vdm_NASh5PlaceTable(lib, d, &rows, codes != nullptr, &layout.start,
                          d->Layered() ? &layers : nullptr, lrec, data);
    return true;
  });
}
