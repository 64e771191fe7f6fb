// The result datasets of a Tecplot file: variable names mapped to result
// quantities and components, one dataset per quantity and step, and the
// reading of their values from the positions recorded per zone.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vdm/vdm_TecplotColMap.h"
#include "vdm/vdm_TecplotFile.h"
#include "vdm/vdm_TecplotLib_p.h"
#include "vis/vis_Connect.h"
#include "vsy/vsy_Dictionary.h"

namespace {

// Turns each result variable of the file into one column of a result dataset. DefResults walks the
// steps and the dictionary of result variables, parses each name into a quantity and a component,
// and creates the dataset or finds the one already made under that name. A column map attached to
// the dataset records which file variable fills which component, and for which step. ReadResult
// later takes that map back from the dataset and reads the values zone by zone, so definition has
// to come first. The maps are plain pointers held by the datasets and are released through
// ForgetColMaps.
constexpr int kTecUnknownRoot = 28;
constexpr int kTecNumRoots = 186;

// The slot of names that matches also picks the entry of comp, so names[1] goes with comp[1]. A
// nonzero prefix accepts any variable name that begins with the entry; otherwise the whole name
// must be equal. The qualifier, if given, becomes the user text of the dataset name.
struct TecNameRow {
  const char* names[3];
  int prefix;
  int root;
  int ncomp;
  int comp[3];
  const char* qualifier;
};

// Matching is case-sensitive and the first hit wins. Displacements and rotations share root 1 with
// six components, so both triples land in one dataset: "Y Rotation" is component 5 of 6.
const TecNameRow kTecNameRows[] = {
    {{"U", "V", "W"}, 0, 4, 3, {1, 2, 3}, nullptr},
    {{"U(", "V(", "W("}, 1, 4, 3, {1, 2, 3}, nullptr},
    {{"RHO-U", "RHO-V", "RHO-W"}, 0, 33, 3, {1, 2, 3}, nullptr},
    {{"Turbulent Viscosity", nullptr, nullptr}, 0, 159, 1, {1, 0, 0}, nullptr},
    {{"Wall shear-1", "Wall shear-2", "Wall shear-3"}, 0, 153, 3, {1, 2, 3}, nullptr},
    {{"body-force 0-1", "body-force 0-2", "body-force 0-3"}, 0, 152, 3, {1, 2, 3}, nullptr},
    {{"VelocityX", "VelocityY", "VelocityZ"}, 0, 4, 3, {1, 2, 3}, nullptr},
    {{"u", "v", "w"}, 0, 4, 3, {1, 2, 3}, nullptr},
    {{"X Displacement", "Y Displacement", "Z Displacement"}, 0, 1, 6, {1, 2, 3}, nullptr},
    {{"X Rotation", "Y Rotation", "Z Rotation"}, 0, 1, 6, {4, 5, 6}, nullptr},
    {{"RHO", nullptr, nullptr}, 0, 8, 1, {1, 0, 0}, nullptr},
    {{"E", nullptr, nullptr}, 0, 100, 1, {1, 0, 0}, "Total"},
    {{"T", nullptr, nullptr}, 0, 15, 1, {1, 0, 0}, nullptr},
    {{"Total_Temperature", nullptr, nullptr}, 0, 15, 1, {1, 0, 0}, "Total"},
    {{"Mach_Number", "Mach", nullptr}, 0, 11, 1, {1, 1, 0}, nullptr},
    {{"P", nullptr, nullptr}, 0, 19, 1, {1, 0, 0}, nullptr},
};

std::string TecUnderscored(std::string s)
{
  std::replace(s.begin(), s.end(), ' ', '_');
  return s;
}

int TecRootValues(int root)
{
  int n = 0;
  vdm_DatasetRootNumValues(root, &n);
  return n;
}

std::string TecRootDescription(int root)
{
  char text[256] = "";
  vdm_DatasetRootDescription(root, text);
  return text;
}

// The component a suffix of n characters names for a quantity of nvalues
// values (0 none), and the component count it implies.
int TecSuffixComponent(const std::string& s, int nvalues, int* ncomp)
{
  static const char* const kAxes[3] = {"X", "Y", "Z"};
  static const char* const kSix[6] = {"TX", "TY", "TZ", "RX", "RY", "RZ"};
  static const char* const kTensor[6] = {"XX", "YY", "ZZ", "XY", "YZ", "ZX"};
  static const char* const kEight[8] = {"1", "2", "3", "4", "5", "6", "7", "8"};
  const auto find = [&](const char* const* list, int n) {
    for (int i = 0; i < n; ++i)
      if (s == list[i]) return i + 1;
    // Zero makes the caller reject the quantity, whatever has been put in ncomp by then.
    return 0;
  };
  *ncomp = nvalues;
  if (nvalues == 1) return s.empty() ? 1 : 0;
  if (nvalues == 3) {
    // A three-value quantity named without a suffix is taken as a single value, 1 of 1, not as the
    // first of three.
    if (s.empty()) {
      *ncomp = 1;
      return 1;
    }
    if (s.size() == 1) return find(kAxes, 3);
    // Two letters widen a three-value quantity to six, translations before rotations: "RX" gives
    // component 4 of 6.
    if (s.size() == 2) {
      *ncomp = 6;
      return find(kSix, 6);
    }
    return 0;
  }
  // The order of kTensor fixes the component number: "YZ" is 5, "ZX" is 6.
  if (nvalues == 6) return s.size() == 2 ? find(kTensor, 6) : 0;
  if (nvalues == 8) return s.size() == 1 ? find(kEight, 8) : 0;
  return 0;
}

// Rule 3: the name begins with a quantity's description.
bool TecParseDescription(const std::string& name, int* root, int* comp, int* ncomp)
{
  // Roots are tried in ascending order and the first that fits the whole name wins. A description
  // that is only the start of a longer one is normally passed over, because the leftover letters
  // are no valid suffix.
  for (int r = 0; r < kTecNumRoots; ++r) {
    const std::string desc = TecRootDescription(r);
    if (desc.empty() || name.compare(0, desc.size(), desc) != 0) continue;
    // The search starts behind the description, since a description may contain blanks itself.
    const size_t blank = name.find(' ', desc.size());
    const std::string suffix =
        name.substr(desc.size(), (blank == std::string::npos ? name.size() : blank) - desc.size());
    int n = 0;
    const int c = TecSuffixComponent(suffix, TecRootValues(r), &n);
    if (c == 0) continue;
    const size_t end = desc.size() + suffix.size();
    if (end != name.size()) {
      const std::string rest = name.substr(end);
      // Text after the suffix is accepted only as " Section " followed by Bottom, Top or digits.
      // The nine characters compared here guarantee that substr(9) below stays within the string.
      if (rest.compare(0, 9, " Section ") != 0) continue;
      const std::string which = rest.substr(9);
      const bool number = !which.empty() && std::all_of(which.begin(), which.end(), [](char ch) {
        return ch >= '0' && ch <= '9';
      });
      if (which != "Bottom" && which != "Top" && !number) continue;
    }
    *root = r;
    *comp = c;
    *ncomp = n;
    return true;
  }
  return false;
}

// Rule 4: an axis or tensor prefix ("X ", "XY ") before a description.
bool TecParsePrefixed(const std::string& name, int* root, int* comp, int* ncomp,
                      std::string* qualifier)
{
  static const char* const kPairs[6] = {"XX", "YY", "ZZ", "XY", "YZ", "ZX"};
  std::string rest;
  if (name.size() > 3 && name[1] == ' ' && (name[0] == 'X' || name[0] == 'Y' || name[0] == 'Z')) {
    *comp = name[0] - 'X' + 1;
    *ncomp = 3;
    rest = name.substr(2);
  } else if (name.size() > 3 && name[2] == ' ') {
    int c = 0;
    for (int i = 0; i < 6 && !c; ++i)
      if (name.compare(0, 2, kPairs[i]) == 0) c = i + 1;
    // Both failing exits come before any output is written, so the caller keeps its default of
    // component 1 of 1.
    if (!c) return false;
    *comp = c;
    *ncomp = 6;
    rest = name.substr(3);
  } else {
    return false;
  }
  // The remainder has to equal a description exactly. If none does, the component is still kept,
  // so "X Foo Bar" becomes component 1 of 3 of the unknown root with user text "Foo_Bar", and the
  // Y and Z variables can join the same dataset.
  for (int r = 0; r < kTecNumRoots; ++r)
    if (rest == TecRootDescription(r)) {
      *root = r;
      return true;
    }
  *root = kTecUnknownRoot;
  *qualifier = TecUnderscored(rest);
  return true;
}

// The defaults describe a scalar of unknown quantity, which is what a name no rule recognises ends
// up as.
struct TecParsed {
  int root = kTecUnknownRoot;
  int nqual = 0;
  int quals[VDM_DATASET_MAXCOMP] = {0, 0, 0, 0, 0};
  std::string usertext;
  int imag = 0;
  int comp = 1;
  int ncomp = 1;
};

// The rules run from most to least specific: an embedded dataset name, the fixed table, a
// description, a prefixed description. A name that passes through them all becomes the user text
// of the unknown root.
TecParsed TecParseVarName(const std::string& name)
{
  TecParsed out;
  const size_t at = name.find("Dataset:");
  if (at != std::string::npos) {
    char dsname[256] = "";
    int comp = 1, ncomp = 1, unused = 0;
    // The 8 skips "Dataset:", and the width 255 leaves room for the terminator. Numbers missing
    // from the name keep their initial value of 1.
    std::sscanf(name.c_str() + at + 8, "%255s %d %d %d", dsname, &comp, &ncomp, &unused);
    char roottext[256], usertext[256], qualtext[256];
    int hist = 0, root = -1, section = 0, enttype = 0, subtype = 0, id1 = 0, id2 = 0, id3 = 0;
    vdm_DatasetParseName(dsname, roottext, &hist, &root, &out.nqual, out.quals, usertext, &out.imag,
                         &section, qualtext, &enttype, &subtype, &id1, &id2, &id3);
    out.root = root >= 0 ? root : kTecUnknownRoot;
    out.usertext = usertext;
    out.comp = std::clamp(comp, 1, VDM_TECPLOT_MAXCOMP);
    // comp is clamped first because it is the lower bound here: the count can never be smaller
    // than the component, and the bounds stay in order as std::clamp requires.
    out.ncomp = std::clamp(ncomp, out.comp, VDM_TECPLOT_MAXCOMP);
    return out;
  }
  for (const TecNameRow& row : kTecNameRows)
    for (int i = 0; i < 3; ++i) {
      const char* n = row.names[i];
      if (!n || !(row.prefix ? name.compare(0, std::strlen(n), n) == 0 : name == n)) continue;
      out.root = row.root;
      out.ncomp = row.ncomp;
      out.comp = row.comp[i];
      if (row.qualifier) out.usertext = row.qualifier;
      return out;
    }
  if (TecParseDescription(name, &out.root, &out.comp, &out.ncomp)) return out;
  if (TecParsePrefixed(name, &out.root, &out.comp, &out.ncomp, &out.usertext)) return out;
  out.root = kTecUnknownRoot;
  out.usertext = TecUnderscored(name);
  return out;
}

void TecReleaseColMap(void* ptr)
{
  vdm_TecplotColMapEnd(static_cast<vdm_TecplotColMap*>(ptr));
}

}  // namespace

// A null name is parsed as an empty one. The caller provides quals with room for
// VDM_DATASET_MAXCOMP integers and usertext with 256 bytes; longer text is cut.
void vdm_TecplotLib_ParseVarName(vdm_TecplotLib*, const char* name, int* root, int* nqual,
                                 int* quals, char* usertext, int* imag, int* comp, int* ncomp)
{
  const TecParsed parsed = TecParseVarName(name ? name : "");
  *root = parsed.root;
  *nqual = parsed.nqual;
  std::copy(parsed.quals, parsed.quals + VDM_DATASET_MAXCOMP, quals);
  std::snprintf(usertext, 256, "%s", parsed.usertext.c_str());
  *imag = parsed.imag;
  *comp = parsed.comp;
  *ncomp = parsed.ncomp;
}

// Takes over both the map and the dataset. After a refusal both are already ended and the caller
// must not touch them; it can tell by the library's dataset count not having grown.
void vdm_TecplotLib_AddDataset(vdm_TecplotLib* p, vdm_TecplotColMap* map, vdm_Dataset* dataset)
{
  // A code left by an earlier call must not make a stored dataset look refused.
  vdm_LibraryError(p->library);
  vdm_LibraryAddDataset(p->library, dataset);
  if (vdm_LibraryError(p->library)) {
    // Refused: the dataset and its map are still ours.
    vdm_DatasetEnd(dataset);
    vdm_TecplotColMapEnd(map);
    return;
  }
  if (!p->title.empty()) vdm_DatasetSetTitles(dataset, p->title.c_str(), nullptr, nullptr, nullptr);
  vdm_DatasetSetPtr(dataset, map);
}

void vdm_TecplotLib_ForgetColMaps(vdm_TecplotLib* p)
{
  if (p->library) vdm_LibraryClearDatasetPtrs(p->library, TecReleaseColMap);
}

// The kit data type a variable's values are declared with: float for
// float data, double for every other format.
int vdm_TecplotLib_VarType(const vdm_TecplotLibZone& z, int v)
{
  // A negative v turns into a huge size_t and fails the range test, so it yields 4 like any
  // variable without a recorded format.
  return size_t(v) < z.format.size() && z.format[size_t(v)] == 1 ? 2 : 4;
}

// Returns 1 as soon as a progress call asks to stop, leaving the datasets defined so far in place,
// and 0 otherwise.
int vdm_TecplotLib_DefResults(vdm_TecplotLib* p)
{
  vdm_LibFrame* f = &p->frame;
  if (p->zones.empty() || !p->resultvars) return 0;
  // The last zone alone decides whether a variable is cell or node based and which data type it is
  // declared with.
  const vdm_TecplotLibZone& last = p->zones.back();
  for (int s = 1; s <= p->numsteps; ++s) {
    int id1 = p->numsteps == 1 ? 0 : s, id2 = 0;
    float time = 0;
    bool timed = false;
    // The step's time is that of the first zone belonging to it.
    if (!p->soltimes.empty())
      for (size_t zi = 0; zi < p->zones.size(); ++zi)
        if (p->zones[zi].step == s) {
          time = p->soltimes[zi];
          timed = true;
          break;
        }
    const int offsets[2] = {f->idoffset[0], f->idoffset[1]};
    vdm_IdOffsetUpdate(f->idrule, offsets, f->idfirst, &id1, &id2);
    char text[80];
    std::snprintf(text, sizeof text, "id1= %d, id2= %d", id1, id2);
    vdm_LibFrameSetText(f, text);
    if (vdm_LibFrameProgress(f)) return 1;
    vsy_DictionaryInitIter(p->resultvars);
    for (;;) {
      const char* name = nullptr;
      void* data = nullptr;
      vsy_DictionaryNextIter(p->resultvars, &name, &data);
      if (!name) break;
      // The dictionary stores the variable number, counted from 1, in the pointer itself: a stored
      // 5 is index 4.
      const int v = int(reinterpret_cast<intptr_t>(data)) - 1;
      vdm_LibFrameSetText(f, (std::string("Variable= ") + name).c_str());
      if (vdm_LibFrameProgress(f)) return 1;
      const bool cells = !last.locvar.empty() && last.locvar[size_t(v)];
      const int kind = cells ? 2000 : 3000, type = vdm_TecplotLib_VarType(last, v);
      // A result of no entities has nothing to hold.
      if ((cells ? f->numelem : f->numnode) <= 0) continue;
      const TecParsed parsed = TecParseVarName(name);
      const char* user = parsed.usertext.empty() ? nullptr : parsed.usertext.c_str();
      vdm_Dataset* ds = nullptr;
      if (cells)
        vdm_DatasetDefElemResultBasic(parsed.root, parsed.nqual, parsed.quals, user, p->dblresults,
                                      parsed.imag, 0, 0, 0, parsed.ncomp, f->numelem, id1, id2, 0,
                                      &ds);
      else
        vdm_DatasetDefNodeResultBasic(parsed.root, parsed.nqual, parsed.quals, user, p->dblresults,
                                      parsed.imag, 0, 0, parsed.ncomp, f->numnode, id1, id2, 0,
                                      &ds);
      if (!ds) continue;
      if (timed) vdm_DatasetAddAttFloat(ds, "Time", 1, &time);
      char dsname[256];
      int64_t lrec = 0;
      int nrow = 0, ncol = 0, dstype = 0;
      vdm_DatasetInq(ds, dsname, &lrec, &nrow, &ncol, &dstype);
      vdm_TecplotColMap* map = nullptr;
      // Components arrive as separate variables. For the second one, say V after U, the dataset
      // just built serves only to get the name; it is dropped and the stored one is used.
      auto known = p->resultsets.find(dsname);
      if (known != p->resultsets.end()) {
        vdm_DatasetEnd(ds);
        vdm_LibraryGetDataset(p->library, known->second, &ds);
        vdm_DatasetInq(ds, dsname, &lrec, &nrow, &ncol, &dstype);
        // Rows are components, so a stored dataset with too few is redefined wider, keeping its
        // number of columns.
        if (nrow < parsed.ncomp)
          vdm_DatasetDef(ds, dsname, int64_t(parsed.ncomp) * ncol, parsed.ncomp, ncol, dstype);
        void* ptr = nullptr;
        vdm_DatasetGetPtr(ds, &ptr);
        map = static_cast<vdm_TecplotColMap*>(ptr);
      } else {
        map = vdm_TecplotColMapBegin();
        if (!map) {
          vdm_DatasetEnd(ds);
          continue;
        }
        vdm_TecplotColMapDef(map, type, kind);
        // The count before adding is the zero-based index the new dataset gets, and it is kept in
        // resultsets for the lookup above.
        int count = 0, after = 0;
        vdm_LibraryGetNumDatasets(p->library, &count);
        vdm_TecplotLib_AddDataset(p, map, ds);
        vdm_LibraryGetNumDatasets(p->library, &after);
        // An unchanged count means the dataset was refused and map is already freed, so nothing
        // below may use it.
        if (after == count) continue;
        p->resultsets[dsname] = count;
      }
      if (map) {
        // Columns hold variable numbers from 1; ReadResult subtracts the 1 again.
        vdm_TecplotColMapSetColumn(map, parsed.comp, v + 1);
        vdm_TecplotColMapSetStep(map, s);
      }
    }
  }
  return 0;
}

namespace {

// Values of one variable of one zone into rows of the result buffer.
void TecReadZoneColumn(vdm_TecplotLib* p, const vdm_TecplotLibZone& z, int zi, int v, int kind,
                       int c, int nrow, int64_t ncol, void* data)
{
  if (z.lncvar.empty() || z.pasvar[size_t(v)]) return;
  const bool nodes = kind == 3000;
  const int count = nodes ? z.numnode : z.numelem;
  const int start = nodes ? z.stanode : z.staelem;
  const std::vector<int>* map = nullptr;
  // Nodes of a zone with a parent are not numbered consecutively from stanode; their rows come
  // from the node map, which is keyed by the zone number counted from 1.
  if (nodes && z.parentzone >= 0) {
    auto it = p->nodemaps.find(zi + 1);
    if (it == p->nodemaps.end()) return;
    map = &it->second;
  }
  // The zone the values lie in: a shared variable is read where it is stored.
  int src = zi;
  // Sharing may be chained, for example zone 5 to 2 to 0. Only steps to a lower zone are followed,
  // so the loop ends.
  while (p->zones[size_t(src)].shrvar[size_t(v)] >= 0 &&
         p->zones[size_t(src)].shrvar[size_t(v)] < src)
    src = p->zones[size_t(src)].shrvar[size_t(v)];
  const vdm_TecplotLibZone& from = p->zones[size_t(src)];
  if (from.pasvar[size_t(v)] || from.lncvar.empty()) return;
  int err = 0;
  vdm_TecplotFileSeek(p->file, from.lncvar[size_t(v)], &err);
  if (err) return;
  std::vector<double> values(static_cast<size_t>(count), 0.0);
  // In block layout the variable's values lie together at the recorded position and are read in
  // one go.
  if (!from.datapack) {
    if (!vdm_TecplotLib_ReadValues(p, from.format[size_t(v)], count, values.data(), false)) return;
  } else {
    // A point record holds every value the zone stores itself, each of its own width.
    for (int i = 0; i < count; ++i)
      for (int w = 0; w < p->nvar; ++w) {
        // Passive and shared variables take no space in a record. Counting them would shift every
        // value behind them.
        if (from.pasvar[size_t(w)] || from.shrvar[size_t(w)] >= 0) continue;
        double d = 0;
        if (!vdm_TecplotLib_ReadValues(p, from.format[size_t(w)], 1, &d, true)) return;
        if (w == v) values[size_t(i)] = d;
      }
  }
  // Values reach the result only after the whole column was read, so a failed read leaves this
  // zone's entries unchanged.
  for (int i = 0; i < count; ++i) {
    const int64_t row = map ? int64_t((*map)[size_t(i)]) - 1 : int64_t(start) + i;
    if (row < 0 || row >= ncol) continue;
    // All components of one entity lie together: with nrow 3, component 2 of row 10 goes to index
    // 31.
    const int64_t at = row * nrow + (c - 1);
    if (p->dblresults)
      static_cast<double*>(data)[at] = values[size_t(i)];
    else
      static_cast<float*>(data)[at] = vdm_TecplotLib_Float(values[size_t(i)]);
  }
}

}  // namespace

// Returns 0 if the dataset carries no column map, and 1 otherwise, even when nothing could be
// read. The buffer is not cleared here, so the caller has to pass it in zeroed.
int vdm_TecplotLib_ReadResult(vdm_TecplotLib* p, vdm_Dataset* ds, void* data)
{
  void* ptr = nullptr;
  vdm_DatasetGetPtr(ds, &ptr);
  if (!ptr) return 0;
  auto* map = static_cast<vdm_TecplotColMap*>(ptr);
  int variables[VDM_TECPLOT_MAXCOMP], ncomp = 0, type = 0, kind = 0, step = 0;
  vdm_TecplotColMapInq(map, variables, &ncomp, &type, &kind);
  vdm_TecplotColMapGetStep(map, &step);
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, dstype = 0;
  vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &dstype);
  if (!p->file) return 1;
  // A read error leaves the zeros where nothing was read.
  for (int c = 1; c <= ncomp && c <= nrow; ++c) {
    const int v = variables[c - 1] - 1;
    // A column with variable number 0 gives -1 here and is skipped.
    if (v < 0 || v >= p->nvar) continue;
    for (size_t zi = 0; zi < p->zones.size(); ++zi) {
      const vdm_TecplotLibZone& z = p->zones[zi];
      if (z.step != step || !z.read) continue;
      TecReadZoneColumn(p, z, int(zi), v, kind, c, nrow, ncol, data);
    }
  }
  return 1;
}
