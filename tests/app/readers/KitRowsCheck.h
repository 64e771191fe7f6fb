#pragma once
// Every element value a loaded database shows, checked against the kit's own rows of the
// same file: the value is one of its element's rows (a component, or an invariant of a
// tensor row, since components may be shown in another system) on the section it is shown
// on (the run of the layer number the section is offered under, wherever the element lists
// it), an element the file gives no row there shows none, and every row a state's result
// gives an element the program draws (each section of it) is shown on that element. The
// kit's rows are read raw, element after element
// (sections, then element nodes, then the dataset's rows), without the reader's code.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "../AppTestSupport.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxMath.h"
#include "MqVdmAccessLayer.h"
#include "MqVdmLibraryBindings.h"

namespace kitrows {

// One element dataset of the kit: each element's runs of values by section position.
struct KitDataset {
  std::string contents;
  int rows = 1;
  // Plain sections, without positions through the thickness: a value shown on the section
  // of layer number n must be of the element's run of number n.
  bool plainPositions = false;
  bool sectioned = false;
  bool strain = false;       // a strain tensor
  bool engineering = false;  // its shear components are engineering strains ("StrainType")
  int id1 = -1, id2 = -1;    // the load case and step of its name ("S.E:1:2"), -1 for none
  std::vector<std::vector<std::vector<float>>> runs;  // [element][position] values
  // [element][position] the layer number of the run: the low part of its "Link.Layers"
  // entry, or position + 1 without them
  std::vector<std::vector<int>> numbers;
};

struct KitFile {
  // element ID -> kit index (from 0); elements of different kinds may share an ID (a
  // solid and the heat faces on it)
  std::multimap<int, int> indexById;
  int firstId1 = INT_MAX;  // the lowest load case of a dataset's name
  std::vector<KitDataset> datasets;
  // contents -> its datasets, in file order: a file of many states holds thousands of
  // datasets, and a lookup by contents for every result of every state would walk them all
  std::map<std::string, std::vector<size_t>> datasetsOf;
  void Add(KitDataset set)
  {
    datasetsOf[set.contents].push_back(datasets.size());
    datasets.push_back(std::move(set));
  }
};

// A tensor's component in another system lies within its extreme principal values (a
// normal component) or within half their difference (a shear component; an engineering
// strain's shear, twice the tensor's, within their whole difference).
struct Bounds {
  double low, high, shear;
};

// The values a row of `rows` values stands for: its components, the length of its first
// three and of all and, for a tensor of six, its von Mises value, its principal values
// and its in-plane ones (with their bounds).
inline void RowCandidates(const float* row, int rows, std::vector<double>& out,
                          std::vector<Bounds>& bounds)
{
  for (int i = 0; i < rows; i++) out.push_back(row[i]);
  // The length of the first three (a force beside its moment) and of every component.
  double all = 0;
  for (int i = 0; i < rows; i++) {
    all += double(row[i]) * row[i];
    if (i == 2) out.push_back(std::sqrt(all));
  }
  out.push_back(std::sqrt(all));
  if (rows != 6) return;
  const double xx = row[0], yy = row[1], zz = row[2], xy = row[3], yz = row[4], zx = row[5];
  out.push_back(
      std::sqrt(0.5 * ((xx - yy) * (xx - yy) + (yy - zz) * (yy - zz) + (zz - xx) * (zz - xx)) +
                3.0 * (xy * xy + yz * yz + zx * zx)));
  // Principal values of the symmetric tensor (trigonometric form).
  const double mean = (xx + yy + zz) / 3.0;
  const double p1 = xy * xy + yz * yz + zx * zx;
  const double p2 =
      (xx - mean) * (xx - mean) + (yy - mean) * (yy - mean) + (zz - mean) * (zz - mean) + 2.0 * p1;
  if (p2 <= 0) {
    out.insert(out.end(), {mean, mean, mean});
    bounds.push_back({mean, mean, 0.0});
    return;
  }
  const double p = std::sqrt(p2 / 6.0);
  const double b[6] = {(xx - mean) / p, (yy - mean) / p, (zz - mean) / p, xy / p, yz / p, zx / p};
  const double det = b[0] * (b[1] * b[2] - b[4] * b[4]) - b[3] * (b[3] * b[2] - b[4] * b[5]) +
                     b[5] * (b[3] * b[4] - b[1] * b[5]);
  const double phi = std::acos(std::max(-1.0, std::min(1.0, det / 2.0))) / 3.0;
  const double e1 = mean + 2.0 * p * std::cos(phi);
  const double e3 = mean + 2.0 * p * std::cos(phi + 2.0943951023931957);
  out.insert(out.end(), {e1, 3.0 * mean - e1 - e3, e3});
  bounds.push_back({e3, e1, 0.5 * (e1 - e3)});
  // The in-plane principal values of a shell's tensor.
  const double c = 0.5 * (xx + yy), r = std::sqrt(0.25 * (xx - yy) * (xx - yy) + xy * xy);
  out.insert(out.end(), {c + r, c - r, r});
}

// The kit's rectangular and cylindrical systems of a file ("CSYS.*.T": origin, then the
// three axes as rows) and each node's output system and position: values at the element
// nodes that a dataset gives in the nodes' systems ("Link.Cid" "DOF.CID.N") are shown in
// basic axes, so their rows are turned here, by the system's own axes (a cylindrical one's
// turned about its axis to the node's angle), before they are compared.
struct NodeSystems {
  std::map<int, std::pair<int, std::vector<float>>> systems;  // id -> (type, 12 values)
  KxIntArray nodeSystem;
  KxFloatArray positions;
  bool Read(MqVdmAccessLayer& layer)
  {
    KxIntArray ids, types;
    KxFloatArray data;
    if (!layer.ReadArrayDataset(u"DOF.CID.N", nodeSystem) ||
        !layer.ReadArrayDataset(u"CSYS.ID.T", ids) ||
        !layer.ReadArrayDataset(u"CSYS.TYPE.T", types) ||
        !layer.ReadArrayDataset(u"CSYS.T", data) || !layer.ReadArrayDataset(u"X.N", positions))
      return false;
    for (int k = 0; k < ids.GetCount() && k < types.GetCount() && 12 * (k + 1) <= data.GetCount();
         k++)
      systems[ids[k]] = {
          types[k], std::vector<float>(data.GetData() + 12 * k, data.GetData() + 12 * (k + 1))};
    return true;
  }
  // The row of node `node` (1-based) in basic axes; false where it cannot be turned here.
  bool Turn(int node, float* row, int rows) const
  {
    if (node < 1 || node > nodeSystem.GetCount() || 3 * node > positions.GetCount()) return false;
    const int cid = nodeSystem[node - 1];
    if (cid == 0) return true;
    const auto found = systems.find(cid);
    if (found == systems.end() || (found->second.first != 1 && found->second.first != 2))
      return false;
    const std::vector<float>& c = found->second.second;
    double axes[9];
    for (int i = 0; i < 9; i++) axes[i] = c[size_t(3 + i)];
    if (found->second.first == 2) {
      double local[2] = {0, 0};
      for (int a = 0; a < 2; a++)
        for (int i = 0; i < 3; i++)
          local[a] += (positions[3 * (node - 1) + i] - c[size_t(i)]) * axes[3 * a + i];
      const double t = std::atan2(local[1], local[0]), ct = std::cos(t), st = std::sin(t);
      double turned[6];
      for (int i = 0; i < 3; i++) {
        turned[i] = ct * axes[i] + st * axes[3 + i];
        turned[3 + i] = -st * axes[i] + ct * axes[3 + i];
      }
      std::copy(turned, turned + 6, axes);
    }
    for (int v = 0; v + 3 <= rows; v += 3) {
      const double l[3] = {row[v], row[v + 1], row[v + 2]};
      for (int i = 0; i < 3; i++)
        row[v + i] = float(l[0] * axes[i] + l[1] * axes[3 + i] + l[2] * axes[6 + i]);
    }
    return true;
  }
};

// Reads the element datasets of the file through the kit library of `libraryType`.
inline bool ReadKitFile(int libraryType, const std::string& path, KitFile* file, std::string* why)
{
  const MqVdmLibraryBinding* binding = MqVdmLibraryBindings::Find(libraryType);
  MqVdmAccessLayer layer;
  void* library = binding && layer.GetDataFun() ? binding->create() : nullptr;
  if (!library) {
    *why = "no kit library of type " + std::to_string(libraryType);
    return false;
  }
  // The layer lets go of the library before it ends.
  struct Release {
    MqVdmAccessLayer& layer;
    const MqVdmLibraryBinding* binding;
    void* library;
    ~Release()
    {
      layer.Close();
      binding->end(library);
    }
  } release{layer, binding, library};
  binding->bind(library, layer.GetDataFun());
  if (!layer.Open(libraryType, apptest::Kx(path))) {
    *why = "the kit does not open it";
    return false;
  }
  KxIntArray ids, sizes;
  if (!layer.ReadArrayDataset(u"EID.E", ids)) {
    *why = "no EID.E";
    return false;
  }
  layer.ReadArrayDataset(u"ELEM.SIZE.E", sizes);
  NodeSystems nodeSystems;
  const bool withSystems = nodeSystems.Read(layer);
  KxIntArray elementNodes;
  if (withSystems) layer.ReadArrayDataset(u"ELEM.NODE.EL", elementNodes);
  for (int i = 0; i < ids.GetCount(); i++) file->indexById.emplace(ids[i], i);
  const int numElements = ids.GetCount();
  for (int d = 0; d < layer.GetNumDatasets(); d++) {
    const KxString name = layer.GetDatasetName(d);
    const int kind = MqVdmAccessLayer::GetDatasetEntityKind(name);
    KxString contents, link;
    // A history dataset (a table sorted by element) holds each element's values step after
    // step, of no state: its runs are steps, not sections, and the states' values are
    // those of the tables sorted by state.
    if ((kind != 2 && kind != 3) || name.StartsWith(u"HIST.") ||
        !layer.GetAttributeString(name, u"Contents", contents))
      continue;
    // The raw values, as the library gives them.
    long long length = 0;
    if (!layer.InquireDataset(name, &length, nullptr, nullptr, nullptr) || length < 1) continue;
    KxFloatArray values;
    if (!values.Alloc(int(length), -1, true) ||
        !layer.ReadDatasetInto(name, values.GetData(), length))
      continue;
    KitDataset set;
    set.contents = apptest::Utf8(contents);
    set.rows = std::max(1, layer.GetDatasetNumRows(name));
    set.strain = name.StartsWith(u"E.");
    KxString strainType;
    set.engineering =
        layer.GetAttributeString(name, u"StrainType", strainType) && strainType == u"Engineering";
    const std::string text = apptest::Utf8(name);
    // The ids are the first two numbers after the name's first colon; a third is the count
    // that tells apart a further table of the same result and ids (one of another
    // superelement, or of another table family), whose rows are of the same state.
    const size_t first = text.find(':'),
                 second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second != std::string::npos && text.find(']', first) == std::string::npos) {
      set.id1 = std::atoi(text.c_str() + first + 1);
      set.id2 = std::atoi(text.c_str() + second + 1);
      file->firstId1 = std::min(file->firstId1, set.id1);
    }
    KxIntArray sections, layers;
    set.sectioned = layer.GetAttributeString(name, u"Link.Section", link) &&
                    layer.ReadArrayDataset(link, sections);
    bool plain = set.sectioned;
    if (set.sectioned && layer.GetAttributeString(name, u"Link.Layers", link) &&
        layer.ReadArrayDataset(link, layers))
      for (int k = 0; k < layers.GetCount(); k++) plain = plain && (layers[k] >> 24) == 0;
    // Rows at the element nodes in the nodes' own systems, turned as the reader turns them.
    if (kind == 3 && withSystems && (set.rows == 3 || set.rows == 6) &&
        layer.GetAttributeString(name, u"Link.Cid", link) && link == u"DOF.CID.N") {
      long long row = 0, listed = 0;
      for (int e = 0; e < numElements && !set.sectioned; e++) {
        const int nodes = e < sizes.GetCount() ? sizes[e] : 0;
        for (int n = 0; n < nodes; n++, row++) {
          const int node = listed + n < elementNodes.GetCount() ? elementNodes[int(listed + n)] : 0;
          if ((row + 1) * set.rows <= values.GetCount())
            nodeSystems.Turn(node, values.GetData() + row * set.rows, set.rows);
        }
        listed += nodes;
      }
    }
    // The elements the kit says hold data: the library's dataset gives every element a
    // run, the one of an element without values (a mass among bars) a run of zeros.
    std::vector<int> status(static_cast<size_t>(numElements), 1);
    if (numElements > 0 && layer.LoadState(name)) {
      std::vector<int> indices(static_cast<size_t>(numElements));
      for (int e = 0; e < numElements; e++) indices[size_t(e)] = e + 1;
      if (!layer.LoadedDataStatus(numElements, indices.data(), status.data()))
        status.assign(size_t(numElements), 1);
    }
    set.runs.resize(size_t(numElements));
    set.numbers.resize(size_t(numElements));
    long long at = 0, layerAt = 0;
    for (int e = 0; e < numElements; e++) {
      int count = 1;
      if (set.sectioned) {
        const int entry = e < sections.GetCount() ? sections[e] : 0;
        count = entry & 0xFFFFFF;
        plain = plain && (entry >> 24) == 0;
      }
      const int nodes = kind == 3 ? (e < sizes.GetCount() ? sizes[e] : 0) : 1;
      const long long width = static_cast<long long>(nodes) * set.rows;
      for (int k = 0; k < count && at + width <= values.GetCount(); k++, at += width) {
        if (!status[size_t(e)]) continue;
        set.runs[size_t(e)].emplace_back(values.GetData() + at, values.GetData() + at + width);
        set.numbers[size_t(e)].push_back(
            layerAt + k < layers.GetCount() ? layers[int(layerAt + k)] & 0xFFFFFF : k + 1);
      }
      if (set.sectioned) layerAt += count;
    }
    set.plainPositions = plain;
    file->Add(std::move(set));
  }
  return true;
}

// The name a scalar is shown under, without the marks that make it unique.
inline std::string PlainName(std::string name)
{
  for (const char* mark : {" [EN]", " [E]", " [N]"})
    if (name.size() > std::strlen(mark) &&
        name.compare(name.size() - std::strlen(mark), std::strlen(mark), mark) == 0)
      name.resize(name.size() - std::strlen(mark));
  while (!name.empty() && name.back() == '*') name.pop_back();
  return name;
}

inline bool EndsWith(const std::string& text, const std::string& tail)
{
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The values an element's runs stand for, on one section (-1: every one), of the datasets
// of one contents; the positions they come from, as (dataset, element, position).
struct ElementValues {
  bool any = false;
  std::vector<double> candidates;  // sorted
  std::vector<Bounds> bounds;      // by their low ends
  std::vector<double> highest;     // the highest high end of the bounds up to each
  double shear = 0;                // the largest shear bound
  double scale = 0;
  std::vector<std::tuple<size_t, int, int>> positions;
  mutable bool marked = false;  // its positions are among those shown
};

constexpr double kUnderflow = 1.2e-19;

// Whether v is one of the candidates, or for a tensor component (`component` 1 normal, 2
// shear, 3 a strain's shear) within a row's bounds.
inline bool Matches(double v, const ElementValues& own, int component)
{
  // Below the square root of the smallest normal float, an invariant the program works
  // out in floats is made of squares that underflow: such values are zero to it.
  const double tolerance = 1e-4 * std::max(std::fabs(v), own.scale) + kUnderflow;
  const auto at = std::lower_bound(own.candidates.begin(), own.candidates.end(), v - tolerance);
  if (at != own.candidates.end() && *at <= v + tolerance) return true;
  if (component == 2) return std::fabs(v) <= own.shear + tolerance;
  // A strain's shear in another system, shown as an engineering shear, is twice the
  // tensor's: up to the difference of the extreme principal values.
  if (component == 3) return std::fabs(v) <= 2.0 * own.shear + tolerance;
  if (component != 1) return false;
  // The bounds whose low ends lie below v: one of them reaches up to v.
  const auto end = std::upper_bound(own.bounds.begin(), own.bounds.end(), v + tolerance,
                                    [](double x, const Bounds& b) { return x < b.low; });
  return end != own.bounds.begin() &&
         own.highest[size_t(end - own.bounds.begin()) - 1] >= v - tolerance;
}

// 1 for a normal component of a tensor result ("XX Stress"), 2 for a shear component (3
// for a strain's, which may be shown as an engineering shear).
inline int ComponentOf(const std::string& name)
{
  for (const char* normal : {"XX ", "YY ", "ZZ "})
    if (name.compare(0, 3, normal) == 0) return 1;
  for (const char* shear : {"XY ", "YZ ", "ZX "})
    if (name.compare(0, 3, shear) == 0) return 2;
  return 0;
}

// The longest contents of the file's datasets that the name ends with ("" for none).
inline std::string LongestContents(const KitFile& kit, const std::string& name)
{
  std::string longest;
  for (const auto& [contents, sets] : kit.datasetsOf)
    if (EndsWith(name, contents) && contents.size() > longest.size()) longest = contents;
  return longest;
}

inline bool IsStrain(const KitFile& kit, const std::string& contents)
{
  const auto found = kit.datasetsOf.find(contents);
  if (found == kit.datasetsOf.end()) return false;
  for (size_t d : found->second)
    if (kit.datasets[d].strain) return true;
  return false;
}

// The values of every element, by kit index, for one contents and section.
using ValuesCache = std::map<std::tuple<std::string, int, int>, std::vector<ElementValues>>;

// The values each element has in the datasets of `contents` (every dataset when no
// contents matched), on `section` (its runs of layer number `number`) when the datasets'
// sections are plain ones.
inline const std::vector<ElementValues>& ValuesOf(const KitFile& kit, const std::string& contents,
                                                  int section, int number, int state,
                                                  const std::vector<bool>& ofState,
                                                  ValuesCache& cache)
{
  const auto key = std::make_tuple(contents, section, state);
  auto found = cache.find(key);
  if (found != cache.end()) return found->second;
  std::vector<ElementValues>& table = cache[key];
  table.resize(
      kit.indexById.empty() ? 0 : size_t(kit.datasets.empty() ? 0 : kit.datasets[0].runs.size()));
  // The datasets of the contents and the state, picked once: a file of many states holds
  // thousands, and every element would otherwise walk them all.
  std::vector<size_t> picked;
  if (contents.empty()) {
    for (size_t d = 0; d < kit.datasets.size(); d++)
      if (ofState[d]) picked.push_back(d);
  } else if (const auto found = kit.datasetsOf.find(contents); found != kit.datasetsOf.end()) {
    for (size_t d : found->second)
      if (ofState[d]) picked.push_back(d);
  }
  for (size_t index = 0; index < table.size(); index++) {
    ElementValues& own = table[index];
    for (size_t d : picked) {
      const KitDataset& set = kit.datasets[d];
      const auto& runs = set.runs[index];
      const bool atPosition = section >= 0 && set.plainPositions;
      for (size_t k = 0; k < runs.size(); k++) {
        if (atPosition && set.numbers[index][k] != number) continue;
        own.any = true;
        if (atPosition || !set.sectioned) own.positions.emplace_back(d, int(index), int(k));
        for (size_t at = 0; at + size_t(set.rows) <= runs[k].size(); at += size_t(set.rows)) {
          const float* r = runs[k].data() + at;
          if (set.engineering && set.rows == 6) {
            // Its invariants are those of the tensor, of half the shears; its components
            // are the file's.
            const float tensor[6] = {r[0], r[1], r[2], 0.5f * r[3], 0.5f * r[4], 0.5f * r[5]};
            const size_t from = own.candidates.size();
            RowCandidates(tensor, 6, own.candidates, own.bounds);
            std::copy(r, r + 6, own.candidates.begin() + std::ptrdiff_t(from));
          } else {
            RowCandidates(r, set.rows, own.candidates, own.bounds);
          }
          // A strain's components in another system are bounded by either reading of its
          // shears.
          if (set.strain && set.rows == 6)
            for (float f : {0.5f, 2.0f}) {
              const float scaled[6] = {r[0], r[1], r[2], f * r[3], f * r[4], f * r[5]};
              std::vector<double> ignored;
              RowCandidates(scaled, 6, ignored, own.bounds);
            }
        }
      }
    }
    for (double c : own.candidates) own.scale = std::max(own.scale, std::fabs(c));
    std::sort(own.candidates.begin(), own.candidates.end());
    std::sort(own.bounds.begin(), own.bounds.end(),
              [](const Bounds& a, const Bounds& b) { return a.low < b.low; });
    for (const Bounds& b : own.bounds) {
      own.highest.push_back(own.highest.empty() ? b.high : std::max(own.highest.back(), b.high));
      own.shear = std::max(own.shear, b.shear);
    }
  }
  return table;
}

// The datasets of a state, by the numbers its name gives in parentheses: "(case, step)",
// counted from the file's first load case, or "(step)" alone; every dataset when none
// has them.
inline std::vector<bool> DatasetsOfState(const KitFile& kit, const std::string& stateName)
{
  std::vector<int> numbers;
  const size_t open = stateName.find('('), close = stateName.find(')', open);
  if (open != std::string::npos && close != std::string::npos) {
    const std::string inside = stateName.substr(open + 1, close - open - 1);
    for (const char* at = inside.c_str(); *at;) {
      char* end = nullptr;
      const long n = std::strtol(at, &end, 10);
      if (end == at) {
        at++;
        continue;
      }
      numbers.push_back(int(n));
      at = end;
    }
  }
  std::vector<bool> of(kit.datasets.size(), false);
  bool any = false;
  for (size_t d = 0; d < kit.datasets.size(); d++) {
    const KitDataset& set = kit.datasets[d];
    if (set.id1 < 0) continue;
    const int loadCase = set.id1 - kit.firstId1 + 1;
    const bool own = numbers.size() == 2 ? (loadCase == numbers[0] && set.id2 == numbers[1]) ||
                                               (numbers[0] == 1 && loadCase == numbers[1])
                     : numbers.size() == 1 ? loadCase == numbers[0] || set.id2 == numbers[0]
                                           : false;
    of[d] = own;
    any = any || own;
  }
  if (!any) of.assign(kit.datasets.size(), true);
  return of;
}

// The layer number a section is offered under: N of its name "Section N" (made unique
// with "-k" or not), else the position its ID gives, from 1.
inline int LayerNumberOf(const KxDatabaseMetaData& meta, int section)
{
  const KxDataResultSectionInfo* info =
      section >= 0 ? meta.m_apResultSectionInfo.GetByID(section) : nullptr;
  const std::string name = info ? apptest::Utf8(info->GetName()) : std::string();
  const char* prefix = "Section ";
  if (name.compare(0, std::strlen(prefix), prefix) == 0) {
    const char* digits = name.c_str() + std::strlen(prefix);
    char* end = nullptr;
    const long n = std::strtol(digits, &end, 10);
    if (end != digits && (*end == 0 || *end == '-')) return int(n);
  }
  return section % 1000 + 1;
}

// The faults found in the loaded states of `database`, one line each (at most `limit`).
inline std::vector<std::string> CheckDatabase(const KxDatabase& database, const KitFile& kit,
                                              size_t limit = 20)
{
  std::vector<std::string> faults;
  auto fault = [&](const std::string& text) {
    if (faults.size() < limit) faults.push_back(text);
  };
  const KxDatabaseMetaData& meta = *database.GetMetaData();
  // Sections shown defined: (dataset, element, position).
  std::set<std::tuple<size_t, int, int>> shown;
  // The IDs of the elements the program draws: values can be shown on those alone.
  std::set<int> drawn;
  // The contents of the datasets the program offers results of.
  std::set<std::string> offered;
  for (int i = 0; i < meta.m_apScalarInfo.GetSize(); i++)
    offered.insert(
        LongestContents(kit, PlainName(apptest::Utf8(meta.m_apScalarInfo.GetAt(i)->m_sName))));
  ValuesCache cache;
  // name -> (the longest contents it ends with, whether those are strains)
  std::map<std::string, std::pair<std::string, bool>> contentsOf;
  std::map<const KxIntArray*, std::vector<std::vector<int>>> indexOfIds;
  // The datasets of the states loaded: those of a state not loaded are shown nowhere.
  std::vector<bool> ofLoaded(kit.datasets.size(), false);
  for (int s = 0; s < database.GetNumStates(); s++) {
    const KxDataState* state = database.GetStateAt(s);
    if (!state) continue;
    const KxDataStateInfo* stateInfo = nullptr;
    for (int i = 0; i < meta.m_apStateInfo.GetSize(); i++)
      if (meta.m_apStateInfo.GetAt(i)->GetID() == state->GetID())
        stateInfo = meta.m_apStateInfo.GetAt(i);
    const std::vector<bool> ofState =
        DatasetsOfState(kit, stateInfo ? apptest::Utf8(stateInfo->GetName()) : std::string());
    for (size_t d = 0; d < ofState.size(); d++) ofLoaded[d] = ofLoaded[d] || ofState[d];
    for (int m = 0; state && m < state->GetNumModels(); m++) {
      const KxDataFEMModel* model = state->GetModelAt(m);
      const KxDataFEMGeometry* geometry = model ? model->GetGeometry() : nullptr;
      for (int p = 0; geometry && p < geometry->GetNumParts(); p++) {
        const KxDataFEMElements* elements =
            geometry->GetPart(p) ? geometry->GetPart(p)->GetElements() : nullptr;
        const KxIntArray* ids = elements ? elements->GetUserIDs() : nullptr;
        for (int i = 0; ids && i < ids->GetCount(); i++) drawn.insert((*ids)[i]);
      }
      for (int r = 0; geometry && r < model->GetNumScalarResults(); r++) {
        const KxDataScalarResult* result = model->GetScalarResultAt(r);
        const KxDataResultInfo* info = meta.m_apScalarInfo.GetByID(result->GetResultID().first);
        const int section = result->GetResultID().second;
        const std::string name = PlainName(info ? apptest::Utf8(info->m_sName) : "?");
        // The datasets of the longest contents the name ends with, looked up once a name.
        auto named = contentsOf.find(name);
        if (named == contentsOf.end()) {
          const std::string longest = LongestContents(kit, name);
          named = contentsOf.emplace(name, std::make_pair(longest, IsStrain(kit, longest))).first;
        }
        const std::string& match = named->second.first;
        // A strain's principal values are the tensor's own, exactly; its other values in
        // another system lie within its bounds.
        int component = ComponentOf(name);
        const bool strain = named->second.second;
        if (component == 0 && strain && name.find("Principal") == std::string::npos) component = 1;
        if (component == 2 && strain) component = 3;
        const std::vector<ElementValues>& table = ValuesOf(
            kit, match, section, LayerNumberOf(meta, section), state->GetID(), ofState, cache);
        for (int p = 0; p < geometry->GetNumParts() && p < result->GetNumPartResults(); p++) {
          const KxDataPartScalarResult* part = result->GetPartResult(p);
          const KxDataFEMPart* femPart = geometry->GetPart(p);
          const int mapping = part ? part->GetResultMapping() : 0;
          if (!femPart || (mapping != 2 && mapping != 3)) continue;
          const KxDataFEMElements* elements = femPart->GetElements();
          const KxIntArray* ids = elements ? elements->GetUserIDs() : nullptr;
          if (!ids) continue;
          // The kit's index of each element, looked up once for a part's ids, which every
          // result of every state shares.
          std::vector<std::vector<int>>& kitIndex = indexOfIds[ids];
          if (kitIndex.size() != size_t(ids->GetCount())) {
            kitIndex.assign(size_t(ids->GetCount()), {});
            for (int i = 0; i < ids->GetCount(); i++) {
              const auto range = kit.indexById.equal_range((*ids)[i]);
              for (auto at = range.first; at != range.second; ++at)
                kitIndex[size_t(i)].push_back(at->second);
            }
          }
          for (int i = 0; i < elements->GetNumElements() && i < ids->GetCount(); i++) {
            int first = i, last = i + 1;
            if (mapping == 3) {
              first = elements->GetElementStart(i);
              last = i + 1 < elements->GetNumElements() ? elements->GetElementStart(i + 1)
                                                        : elements->GetConnectivity().GetCount();
            }
            const int id = (*ids)[i];
            // The file's elements of this ID (one, unless kinds share IDs): the values
            // are one element's.
            std::vector<const ElementValues*> owns;
            for (int index : kitIndex[size_t(i)])
              if (size_t(index) < table.size() && table[size_t(index)].any)
                owns.push_back(&table[size_t(index)]);
            std::vector<bool> fits(owns.size(), true);
            bool anyDefined = false;
            for (int v = first; v < last; v++) {
              const float value = part->GetValue(v);
              if (value == KX_FLOAT_UNDEFINED) continue;
              anyDefined = true;
              bool matched = false;
              for (size_t o = 0; o < owns.size(); o++) {
                const bool fit = Matches(value, *owns[o], component);
                fits[o] = fits[o] && fit;
                matched = matched || fit;
              }
              const char* wrong = owns.empty() ? " where the file gives no value"
                                  : !matched   ? " is none of the element's own values"
                                               : nullptr;
              if (wrong)
                fault("\"" + name + "\" section " + std::to_string(section) + " state " +
                      std::to_string(state->GetID()) + " element " + std::to_string(id) + ": " +
                      std::to_string(value) + wrong);
            }
            for (size_t o = 0; anyDefined && o < owns.size(); o++) {
              const ElementValues& own = *owns[o];
              if (!fits[o] || own.marked) continue;
              for (const auto& position : own.positions) shown.insert(position);
              own.marked = true;
            }
          }
        }
      }
    }
  }
  // Every section position of every element the program draws and the file gives rows
  // is shown on it, and every row of an element of a result without sections; with some
  // states loaded, of the datasets of those states.
  KxIntArray stateIds;
  meta.GetStateIDs(stateIds);
  const bool everyState = database.GetNumStates() >= stateIds.GetCount();
  if (everyState) ofLoaded.assign(kit.datasets.size(), true);
  for (size_t d = 0; d < kit.datasets.size(); d++) {
    const KitDataset& set = kit.datasets[d];
    // A dataset without sections is a state's result where it has a load case and step
    // and the program offers a result of its contents: one of no state (an element
    // property: thickness, fiber distances) or that the program takes as model data
    // (rotation angles) is no result to show. It is asked for with every state loaded:
    // a state's name gives its numbers alone, which may also be those of datasets of
    // other steps.
    if ((set.sectioned && !set.plainPositions) ||
        (!set.sectioned && (set.id1 < 0 || !offered.count(set.contents) || !everyState)) ||
        !ofLoaded[d])
      continue;
    for (const auto& [id, index] : kit.indexById)
      for (size_t k = 0; drawn.count(id) && k < set.runs[size_t(index)].size(); k++)
        if (!shown.count({d, index, int(k)}))
          fault("\"" + set.contents + "\" of element " + std::to_string(id) +
                (set.sectioned ? " at section " + std::to_string(k + 1) : std::string()) +
                " is shown nowhere");
  }
  return faults;
}

}  // namespace kitrows
