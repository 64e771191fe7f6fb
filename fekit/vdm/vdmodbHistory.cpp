// History output of an output database: each step's series filed by region position into
// node, element and whole-model dictionaries of time curves, the axis and step-index
// datasets they share, the history datasets defined from those dictionaries, and the reads
// that hand the curves back.
#include "vdm/vdmodbHistory_p.h"

#include "vdm/vdmodbMesh_p.h"
#include "vdm/vdmodb_p.h"
#include "vdm/vdmodbResults_p.h"
#include "vdm/vdmodbKinds_p.h"

#include "vdm/odbapi/odbapi.h"
#include "vdm/vdm_ABALocator.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetCompanion.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_ModelRead.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_TCurve.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntVec.h"
#include "vsy/vsy_List.h"
#include "vsy/vsy_PropSet.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int kHistGeneral = 28;
constexpr int kHistModelEntity = 14;
// The interleave switch: flag 0x100000, the last of the library's switches.
constexpr int kHistInterleaveSwitch = 6;
// Names are cut at 255 characters; a text cut to this leaves room for the root, the
// entity and every id, so that the axis number behind it is never lost.
constexpr std::size_t kHistTextLength = 200;
// Output names longer than this are known by their leading characters.
constexpr std::size_t kHistKeyLength = 8;

// The component suffixes, ten rows tried in order; the suffix at position p belongs to
// component p + 1 of the name. Rows without suffixes match the bare name.
const std::vector<std::vector<const char*>> kHistSuffixes = {
    {""},
    {"1", "2", "3"},
    {"11", "22", "33", "12", "23", "13"},
    {""},
    {""},
    {""},
    {""},
    {""},
    {""},
    {"1", "2", "3", "4", "5", "6", "7", "8", "9"}};

struct HistRow {
  const char* name;
  int type;
};

constexpr HistRow kHistElemRows[] = {{"ELSE", 98},   {"ELKE", 97},   {"EVOL", 26},
                                     {"ESEDEN", 51}, {"EKEDEN", 60}, {"STATUS", 178}};
constexpr HistRow kHistModelRows[] = {{"ALLKE", 97}, {"ALLSE", 98}};

// What a history output name becomes: the kit quantity, the component it fills (from
// 1), the component count of its dataset, and the qualifiers and text of the name.
struct HistQuantity {
  int type = kHistGeneral;
  int comp = 1;
  int ncmp = 1;
  int nqual = 0;
  int qual[2] = {0, 0};
  std::string text;
};

// The suffix position p of row name + suffix equal to key, -1 for none (positions below
// count only).
int HistSuffixOf(const std::string& key, const char* name, int count)
{
  const std::size_t n = std::strlen(name);
  if (key.size() < n || key.compare(0, n, name) != 0) return -1;
  for (const auto& row : kHistSuffixes)
    for (int p = 0; p < int(row.size()) && p < count; ++p)
      if (key.compare(n, std::string::npos, row[std::size_t(p)]) == 0) return p;
  return -1;
}

// Looks the key up in the field-output name table; offset: the row's first component
// counts (nodes) or not.
bool HistNameRow(const std::string& key, bool offset, HistQuantity* q)
{
  int count = 0;
  const vdm_odbNameRow* rows = vdm_odbNameTable(&count);
  for (int i = 0; i < count; ++i) {
    const int p = HistSuffixOf(key, rows[i].name, rows[i].ncmp);
    if (p < 0) continue;
    q->type = rows[i].type;
    q->comp = (offset ? rows[i].first : 1) + p;
    q->ncmp = rows[i].ncmp;
    q->nqual = rows[i].nqual;
    q->qual[0] = rows[i].qual[0];
    q->qual[1] = rows[i].qual[1];
    q->text = rows[i].text;
    return true;
  }
  return false;
}

template <std::size_t N>
bool HistSmallRow(const std::string& key, const HistRow (&rows)[N], HistQuantity* q)
{
  for (const HistRow& row : rows) {
    const int p = HistSuffixOf(key, row.name, 1);
    if (p < 0) continue;
    q->type = row.type;
    q->comp = p + 1;
    return true;
  }
  return false;
}

void HistJoin(std::string* text, const char* item)
{
  if (!item[0]) return;
  if (!text->empty()) *text += ",";
  *text += item;
}

// The quantity of an output at a region position, and the text its dataset names carry.
HistQuantity HistQuantityOf(const std::string& name, int position, int ip, int sp)
{
  HistQuantity q;
  bool known = false;
  if (position == 1) {
    std::string key = name;
    if (name.size() > kHistKeyLength) {
      key = name.substr(0, kHistKeyLength);
      key.erase(key.find_last_not_of(' ') + 1);
    }
    known = HistNameRow(key, true, &q);
    if (known) {
      q.nqual = 0;
      q.text = name.size() > kHistKeyLength + 1 ? name.substr(kHistKeyLength + 1) : "";
    }
  } else if (position == 3) {
    known = HistNameRow(name, false, &q);
    if (!known) q.text = name;
    char qual[256];
    if (ip > 0) {
      vdm_DatasetBuildQualString(8, ip, 0.0f, qual);
      HistJoin(&q.text, qual);
    }
    if (sp != 0) {
      vdm_DatasetBuildQualString(7, sp, 0.0f, qual);
      HistJoin(&q.text, qual);
    }
    return q;
  } else if (position == 8) {
    known = HistSmallRow(name, kHistElemRows, &q);
  } else {
    known = HistSmallRow(name, kHistModelRows, &q);
  }
  if (!known) q.text = name;
  return q;
}

// The dataset name of a quantity: historical, of the position's entity, the step number
// as first id; imag 1 the imaginary part. The axis number and the blanks are dealt with
// by the caller.
std::string HistDatasetName(const HistQuantity& q, int position, int stepnum, int imag)
{
  const int enttype = position == 1 ? SYS_NODE : position == 11 ? kHistModelEntity : SYS_ELEM;
  const std::string text = q.text.substr(0, kHistTextLength);
  char name[256];
  vdm_DatasetBuildName(1, q.type, q.nqual, q.qual, text.c_str(), imag ? 3 : 0, enttype, 0, stepnum,
                       0, 0, name);
  std::string out = name;
  std::replace(out.begin(), out.end(), ' ', '_');
  return out;
}

template <class T>
T* HistObject(vsy_PropSet* set, const char* key)
{
  void* object = nullptr;
  vsy_PropSetGetObject(set, key, &object);
  return static_cast<T*>(object);
}

int HistInt(vsy_PropSet* set, const char* key)
{
  int value = 0;
  vsy_PropSetGetInteger(set, key, &value);
  return value;
}

std::string HistText(vsy_PropSet* set, const char* key)
{
  char text[256] = "";
  vsy_PropSetGetString(set, key, sizeof text, text);
  return text;
}

template <class T>
T* HistMade(T* object)
{
  if (!object) throw std::bad_alloc();
  return object;
}

// The dictionary of a step catalogue under key, made at first need.
vsy_Dictionary* HistDictionary(vsy_PropSet* cat, const char* key)
{
  vsy_Dictionary* dict = HistObject<vsy_Dictionary>(cat, key);
  if (dict) return dict;
  dict = HistMade(vsy_DictionaryBegin());
  vsy_PropSetObject(cat, key, dict);
  if (HistObject<vsy_Dictionary>(cat, key) != dict) {
    vsy_DictionaryEnd(dict);
    throw std::bad_alloc();
  }
  return dict;
}

vsy_PropSet* HistCatalogue(vdm_ABALib* p, int stepnum)
{
  vdm_odbFields& o = p->odbf;
  if (!o.histcat) o.histcat = HistMade(vsy_ListBegin());
  void* data = nullptr;
  vsy_ListGet(o.histcat, stepnum, &data);
  if (data) return static_cast<vsy_PropSet*>(data);
  vsy_PropSet* cat = HistMade(vsy_PropSetBegin());
  vsy_ListInsert(o.histcat, stepnum, cat);
  if (vsy_ListError(o.histcat)) {
    vsy_PropSetEnd(cat);
    throw std::bad_alloc();
  }
  return cat;
}

// A new curve of ncol ordinate columns over the axis t.
vis_TCurve* HistCurve(int ncol, const std::vector<float>& t)
{
  vis_TCurve* curve = HistMade(vis_TCurveBegin());
  vis_TCurveDef(curve, 0, ncol);
  vis_TCurveSetCompPWLinear(curve, int(t.size()), 0, t.data());
  return curve;
}

// A new dataset in the results catalogue: its header and kind, and, with a position code,
// its catalogue entry (step number, code and component count; an index list has none).
vdm_Dataset* HistRegister(vdm_ABALib* p, const char* name, int64_t lrec, int nrow, int ncol,
                          int type, int kind, int stepnum, int code, int ncmp)
{
  vdm_Dataset* ds = HistMade(vdm_DatasetBegin());
  vdm_ABALocator* loc = code ? vdm_ABALocatorBegin() : nullptr;
  if (code && !loc) {
    vdm_DatasetEnd(ds);
    throw std::bad_alloc();
  }
  vdm_DatasetDef(ds, name, lrec, nrow, ncol, type);
  vdm_DatasetSetKind(ds, kind);
  if (loc) vdm_ABALocatorDef(loc, stepnum, 0, 0, code, 0, 0, 0, ncmp, 0);
  try {
    vdm_odbAddDataset(p, loc, ds);
  } catch (...) {
    vdm_ABALocatorEnd(loc);
    vdm_DatasetEnd(ds);
    throw;
  }
  return ds;
}

// The number of the step's axis equal to t, declaring a new one (curve, dataset and its
// catalogue entry) when none is; *axisname receives its dataset name.
int HistAxis(vdm_ABALib* p, vsy_PropSet* cat, int stepnum, int iglv, const std::vector<float>& t,
             std::string* axisname)
{
  vsy_Dictionary* axes = HistDictionary(cat, "Time");
  const char* name = nullptr;
  void* data = nullptr;
  int count = 0;
  vsy_DictionaryCount(axes, &count);
  vsy_DictionaryInitIter(axes);
  for (vsy_DictionaryNextIter(axes, &name, &data); name;
       vsy_DictionaryNextIter(axes, &name, &data)) {
    auto* curve = static_cast<vis_TCurve*>(data);
    int npts = 0;
    vis_TCurveNumPoints(curve, &npts);
    if (npts != int(t.size())) continue;
    int same = 0;
    vis_TCurveEqualIndep(curve, npts, t.data(), &same);
    if (!same) continue;
    int number = 0;
    vis_TCurveGetId(curve, &number);
    *axisname = name;
    return number;
  }
  // The step's axes are numbered from 0 in the order they appear.
  const int number = count;
  *axisname = std::string(iglv == 2 ? "HIST.FREQUENCY.T:" : "HIST.TIME.T:") +
              std::to_string(stepnum) + (number ? ":" + std::to_string(number) : "");
  vis_TCurve* curve = HistCurve(1, t);
  vis_TCurveSetId(curve, number);
  vsy_DictionaryInsert(axes, axisname->c_str(), curve);
  data = nullptr;
  vsy_DictionaryLookup(axes, axisname->c_str(), &data);
  if (data != curve) {
    vis_TCurveEnd(curve);
    throw std::bad_alloc();
  }
  const int n = int(t.size());
  HistRegister(p, axisname->c_str(), n, 1, n, 2, kOdbKindHistAxis, stepnum, kOdbKindHistAxis, 0);
  return number;
}

// The name of the step-index set of n points (1..n), found or declared.
std::string HistStepSet(vdm_ABALib* p, int n)
{
  vdm_odbFields& o = p->odbf;
  if (!o.histsteps) o.histsteps = HistMade(vsy_DictionaryBegin());
  vsy_IntVec* steps = HistMade(vsy_IntVecBegin());
  vsy_IntVecDef(steps, n);
  for (int k = 1; k <= n; ++k) vsy_IntVecSet(steps, k, k);
  char name[256] = "";
  int before = 0;
  vdm_LibraryGetNumDatasets(p->library, &before);
  vdm_LibraryDefHistStep(p->library, o.histsteps, &o.numhiststep, steps, name);
  vsy_IntVecEnd(steps);
  p->numds += vdm_odbDatasetCount(p) - before;
  return name;
}

// The entry of a history dataset name in dict, made with what every entry holds; *made
// tells whether it is new.
vsy_PropSet* HistEntry(vsy_Dictionary* dict, const std::string& name, const HistQuantity& q,
                       int entity, int ieig, int iglv, int ntim, const std::string& axisname,
                       bool* made)
{
  void* data = nullptr;
  vsy_DictionaryLookup(dict, name.c_str(), &data);
  *made = !data;
  if (data) return static_cast<vsy_PropSet*>(data);
  vsy_PropSet* entry = HistMade(vsy_PropSetBegin());
  vsy_DictionaryInsert(dict, name.c_str(), entry);
  data = nullptr;
  vsy_DictionaryLookup(dict, name.c_str(), &data);
  if (data != entry) {
    vsy_PropSetEnd(entry);
    throw std::bad_alloc();
  }
  if (entity) {
    vsy_HashTable* hash = HistMade(vsy_HashTableBegin());
    vsy_PropSetObject(entry, "hash", hash);
    if (HistObject<vsy_HashTable>(entry, "hash") != hash) {
      vsy_HashTableEnd(hash);
      throw std::bad_alloc();
    }
  }
  vsy_PropSetInteger(entry, "ntyp", q.type);
  vsy_PropSetInteger(entry, "ncmp", q.ncmp);
  vsy_PropSetInteger(entry, "ieig", ieig);
  vsy_PropSetInteger(entry, "iglv", iglv);
  vsy_PropSetInteger(entry, "ntim", ntim);
  vsy_PropSetString(entry, "dtname", axisname.c_str());
  vsy_PropSetInteger(entry, "cplx", 0);
  return entry;
}

// The curve of the entity in the entry (its "data" for the whole model), made over the
// axis with ncol columns when there is none.
vis_TCurve* HistEntityCurve(vsy_PropSet* entry, int entity, int ncol, const std::vector<float>& t)
{
  vsy_HashTable* hash = HistObject<vsy_HashTable>(entry, "hash");
  void* data = nullptr;
  if (hash)
    vsy_HashTableLookup(hash, entity, &data);
  else
    data = HistObject<void>(entry, "data");
  if (data) return static_cast<vis_TCurve*>(data);
  vis_TCurve* curve = HistCurve(ncol, t);
  if (hash) {
    vsy_HashTableInsert(hash, entity, curve);
    vsy_HashTableLookup(hash, entity, &data);
  } else {
    vsy_PropSetObject(entry, "data", curve);
    data = HistObject<void>(entry, "data");
  }
  if (data != curve) {
    vis_TCurveEnd(curve);
    throw std::bad_alloc();
  }
  return curve;
}

// Stores values as column col of the curve; a curve of another point count keeps what it
// has.
void HistSetColumn(vis_TCurve* curve, int col, const std::vector<float>& values)
{
  int type = 0, nval = 0, npts = 0;
  vis_TCurveInq(curve, &type, &nval);
  vis_TCurveNumPoints(curve, &npts);
  if (col < 1 || col > nval || npts != int(values.size())) return;
  vis_TCurveSetCompPWLinear(curve, npts, col, values.data());
}

struct HistPoint {
  int position = 0;
  int entity = 0;
  int ip = 0;
  int sp = 0;
};

// The entity a region's point stands for; false for a region passed over.
bool HistRegionPoint(vdm_ABALib* p, const odbapi::HistoryPoint& point, HistPoint* at)
{
  vdm_odbInstance* r = vdm_odbInstanceOf(p, point.instanceName);
  if (!r) return false;
  at->position = point.position;
  if (point.position == 1) {
    at->entity = vdm_odbGlobalNode(p, r, point.nodeLabel);
    return at->entity > 0;
  }
  if (point.position == 8 || point.position == 3) {
    at->entity = vdm_odbGlobalElem(p, r, point.elementLabel);
    if (point.position == 3) {
      at->ip = point.integrationPoint;
      at->sp = point.sectionPoint ? std::max(point.sectionPoint->number, 0) : 0;
    }
    return at->entity > 0;
  }
  return point.position == 11;
}

// A value of the database in single precision: one beyond the float range becomes an
// infinity of its sign rather than whatever an out-of-range conversion gives.
float HistFloat(double v)
{
  if (v > double(std::numeric_limits<float>::max())) return std::numeric_limits<float>::infinity();
  if (v < -double(std::numeric_limits<float>::max()))
    return -std::numeric_limits<float>::infinity();
  return float(v);
}

// Files one output of a region.
void HistOutput(vdm_ABALib* p, vsy_PropSet* cat, const HistPoint& at,
                const odbapi::HistoryOutput& out, int stepnum, int ieig, int iglv)
{
  const std::size_t n = out.data.size();
  std::vector<float> t(n), re(n), im(n, 0.0f);
  for (std::size_t k = 0; k < n; ++k) {
    t[k] = HistFloat(out.data[k].first);
    re[k] = HistFloat(out.data[k].second);
  }
  // Conjugate rows beyond the series are of no point; points without one are 0.
  const bool complex = !out.conjugateData.empty();
  for (std::size_t k = 0; k < n && k < out.conjugateData.size(); ++k)
    im[k] = HistFloat(out.conjugateData[k].second);
  const HistQuantity q = HistQuantityOf(out.name, at.position, at.ip, at.sp);
  std::string name = HistDatasetName(q, at.position, stepnum, 0);
  std::string imagname = complex ? HistDatasetName(q, at.position, stepnum, 1) : "";
  std::string axisname;
  const int ntim = HistAxis(p, cat, stepnum, iglv, t, &axisname);
  if (ntim > 0) {
    name += ":" + std::to_string(ntim);
    if (complex) imagname += ":" + std::to_string(ntim);
  }
  const char* key = at.position == 1 ? "Node" : at.position == 11 ? "Model" : "Elem";
  vsy_Dictionary* dict = HistDictionary(cat, key);
  const bool interleave = p->switches[kHistInterleaveSwitch] != 0;
  bool made = false;
  vsy_PropSet* entry = HistEntry(dict, name, q, at.entity, ieig, iglv, ntim, axisname, &made);
  // The first output under a name lays its curves out: one of another component count
  // (a name two table rows share), or a complex output where real curves of one column
  // per component are filed already, would fill the wrong columns and is passed over.
  if (HistInt(entry, "ncmp") != q.ncmp) return;
  if (complex && interleave && !made && HistInt(entry, "cplx") == 0) return;
  if (complex) vsy_PropSetInteger(entry, "cplx", 1);
  const bool pairs = interleave && HistInt(entry, "cplx") == 1;
  vis_TCurve* curve = HistEntityCurve(entry, at.entity, pairs ? 2 * q.ncmp : q.ncmp, t);
  const std::string stname = HistStepSet(p, int(n));
  vsy_PropSetString(entry, "stname", stname.c_str());
  if (pairs) {
    // Real and imaginary values alternate; a real output leaves its imaginary parts 0.
    HistSetColumn(curve, 2 * q.comp - 1, re);
    HistSetColumn(curve, 2 * q.comp, im);
    return;
  }
  HistSetColumn(curve, q.comp, re);
  if (!complex) return;
  vsy_PropSetString(entry, "cplxds", imagname.c_str());
  vsy_PropSet* imag = HistEntry(dict, imagname, q, at.entity, ieig, iglv, ntim, axisname, &made);
  if (HistInt(imag, "ncmp") != q.ncmp) return;
  vsy_PropSetInteger(imag, "cplx", 3);
  vsy_PropSetString(imag, "stname", stname.c_str());
  HistSetColumn(HistEntityCurve(imag, at.entity, q.ncmp, t), q.comp, im);
}

}  // namespace

void vdm_odbStepHistory(vdm_ABALib* p, const odbapi::Step& step, int stepnum, int ieig, int iglv)
{
  std::vector<const odbapi::HistoryRegion*> regions;
  try {
    regions = step.historyRegions();
  } catch (const odbapi::Error&) {
    // A step whose regions cannot be counted has no history.
    return;
  }
  if (regions.empty()) return;
  vsy_PropSet* cat = HistCatalogue(p, stepnum);
  for (const odbapi::HistoryRegion* region : regions) {
    if (!region) continue;
    HistPoint at;
    if (!HistRegionPoint(p, region->point(), &at)) continue;
    for (const odbapi::HistoryOutput& out : region->historyOutputs())
      if (!out.data.empty()) HistOutput(p, cat, at, out, stepnum, ieig, iglv);
  }
}

namespace {

// The index dataset of the entity list in scratch: an equal list of indx, or a new
// "HIST.NODE.T:%d" / "HIST.ELEM.T:%d" dataset in the results catalogue.
std::string HistIndex(vdm_ABALib* p, vsy_Dictionary* indx, int enttype, vis_IdTran* scratch,
                      int* counter)
{
  const char* name = nullptr;
  void* data = nullptr;
  vsy_DictionaryInitIter(indx);
  for (vsy_DictionaryNextIter(indx, &name, &data); name;
       vsy_DictionaryNextIter(indx, &name, &data)) {
    int same = 0;
    vis_IdTranEqual(static_cast<vis_IdTran*>(data), scratch, &same);
    if (same) return name;
  }
  const std::string made = std::string(enttype == SYS_NODE ? "HIST.NODE.T:" : "HIST.ELEM.T:") +
                           std::to_string(++*counter);
  vis_IdTran* copy = HistMade(vis_IdTranBegin());
  vis_IdTranCopy(copy, scratch);
  vsy_DictionaryInsert(indx, made.c_str(), copy);
  data = nullptr;
  vsy_DictionaryLookup(indx, made.c_str(), &data);
  if (data != copy) {
    vis_IdTranEnd(copy);
    throw std::bad_alloc();
  }
  int n = 0;
  vis_IdTranInq(scratch, &n);
  HistRegister(p, made.c_str(), n, 1, n, 1,
               enttype == SYS_NODE ? kOdbKindNodeIndex : kOdbKindElemIndex, 0, 0, 0);
  return made;
}

// The history dataset of one entry, in the results catalogue; NULL for an entry without
// points.
vdm_Dataset* HistDefine(vdm_ABALib* p, const char* name, vsy_PropSet* entry, vsy_Dictionary* indx,
                        int enttype, vis_IdTran* scratch, int* counter, int stepnum)
{
  const int cplx = HistInt(entry, "cplx");
  const int ntyp = HistInt(entry, "ntyp");
  const int ncmp = HistInt(entry, "ncmp");
  const int ieig = HistInt(entry, "ieig");
  const int iglv = HistInt(entry, "iglv");
  const std::string dtname = HistText(entry, "dtname");
  const std::string stname = HistText(entry, "stname");
  int npts = 0, ncol = 1;
  std::string index;
  if (enttype) {
    vsy_HashTable* hash = HistObject<vsy_HashTable>(entry, "hash");
    if (!hash || !indx || !scratch || !counter) return nullptr;
    vsy_HashTableCount(hash, &ncol);
    vis_IdTranDef(scratch, ncol);
    vis_IdTranSetEntType(scratch, enttype, 0);
    int k = 0, key = 0;
    void* data = nullptr;
    vsy_HashTableInitIter(hash);
    for (vsy_HashTableNextIter(hash, &key, &data); data; vsy_HashTableNextIter(hash, &key, &data)) {
      vis_IdTranSetId(scratch, ++k, key);
      vis_TCurveNumPoints(static_cast<vis_TCurve*>(data), &npts);
    }
    if (ncol < 1) return nullptr;
    index = HistIndex(p, indx, enttype, scratch, counter);
  } else {
    vis_TCurve* curve = HistObject<vis_TCurve>(entry, "data");
    if (!curve) return nullptr;
    vis_TCurveNumPoints(curve, &npts);
  }
  const int type = cplx == 1 && p->switches[kHistInterleaveSwitch] ? 6 : 2;
  const int code = enttype == SYS_NODE   ? kOdbKindHistNode
                   : enttype == SYS_ELEM ? kOdbKindHistElem
                                         : kOdbKindHistModel;
  vdm_Dataset* ds = HistRegister(p, name, int64_t(ncmp) * npts * ncol, ncmp, ncol, type, ntyp,
                                 stepnum, code, ncmp);
  vdm_DatasetAddAttString(ds, "Link.Step", stname.c_str());
  vdm_DatasetSetContents(ds, ntyp, 0, nullptr, nullptr, ieig);
  vdm_DatasetSetDataType(ds, ntyp, ncmp);
  if (!index.empty()) vdm_DatasetAddAttString(ds, "Link.Index", index.c_str());
  vdm_DatasetAddAttString(ds, iglv == 2 ? "Link.Frequency" : "Link.Time", dtname.c_str());
  return ds;
}

}  // namespace

void vdm_odbHistoryDatasets(vdm_ABALib* p, vsy_Dictionary* hist, vsy_Dictionary* indx, int enttype,
                            vis_IdTran* scratch, int* counter, int stepnum)
{
  if (!hist) return;
  const bool interleave = p->switches[kHistInterleaveSwitch] != 0;
  // The datasets made here by name, for the complex pairs.
  std::map<std::string, vdm_Dataset*> made;
  const char* name = nullptr;
  void* data = nullptr;
  vsy_DictionaryInitIter(hist);
  for (vsy_DictionaryNextIter(hist, &name, &data); name;
       vsy_DictionaryNextIter(hist, &name, &data)) {
    auto* entry = static_cast<vsy_PropSet*>(data);
    // With the interleave switch the imaginary values travel in the real part's dataset.
    if (HistInt(entry, "cplx") == 3 && interleave) continue;
    vdm_Dataset* ds = HistDefine(p, name, entry, indx, enttype, scratch, counter, stepnum);
    if (ds) made[name] = ds;
  }
  vsy_DictionaryInitIter(hist);
  for (vsy_DictionaryNextIter(hist, &name, &data); name;
       vsy_DictionaryNextIter(hist, &name, &data)) {
    auto* entry = static_cast<vsy_PropSet*>(data);
    const int cplx = HistInt(entry, "cplx");
    const auto at = made.find(name);
    if ((cplx != 1 && cplx != 3) || at == made.end()) continue;
    vdm_Dataset* ds = at->second;
    if (cplx == 3) {
      vdm_DatasetSetComplex(ds, 3, 0);
    } else if (interleave) {
      vdm_DatasetSetComplex(ds, 5, 0);
    } else {
      vdm_DatasetSetComplex(ds, 1, 0);
      // The link names the imaginary dataset itself: the kit's own imaginary name of
      // this one wherever the output name leaves the name's grammar intact.
      const std::string imag = HistText(entry, "cplxds");
      if (made.count(imag)) vdm_DatasetAddAttString(ds, "Link.Complex", imag.c_str());
    }
  }
}

void vdm_odbDefineHistory(vdm_ABALib* p)
{
  vdm_odbFields& o = p->odbf;
  if (!o.histcat) return;
  if (!o.indxdict) o.indxdict = HistMade(vsy_DictionaryBegin());
  vis_IdTran* scratch = HistMade(vis_IdTranBegin());
  try {
    int last = -1;
    vsy_ListMaxIndex(o.histcat, &last);
    for (int stepnum = 0; stepnum <= last; ++stepnum) {
      void* data = nullptr;
      vsy_ListGet(o.histcat, stepnum, &data);
      auto* cat = static_cast<vsy_PropSet*>(data);
      if (!cat) continue;
      vdm_odbHistoryDatasets(p, HistObject<vsy_Dictionary>(cat, "Node"), o.indxdict, SYS_NODE,
                             scratch, &o.numindx, stepnum);
      vdm_odbHistoryDatasets(p, HistObject<vsy_Dictionary>(cat, "Elem"), o.indxdict, SYS_ELEM,
                             scratch, &o.numindx, stepnum);
      vdm_odbHistoryDatasets(p, HistObject<vsy_Dictionary>(cat, "Model"), nullptr, 0, nullptr,
                             nullptr, stepnum);
    }
  } catch (...) {
    vis_IdTranEnd(scratch);
    throw;
  }
  vis_IdTranEnd(scratch);
}

namespace {

// Writes the points of a curve as rows of w floats from word start, at most limit words
// of the buffer (the record length) and at most span words for the curve.
void HistWriteCurve(vis_TCurve* curve, int w, int64_t start, int64_t span, int64_t limit,
                    float* out, std::vector<float>* row)
{
  int type = 0, nval = 0, npts = 0;
  vis_TCurveInq(curve, &type, &nval);
  vis_TCurveNumPoints(curve, &npts);
  if (nval < 1 || w < 1) return;
  row->resize(std::size_t(nval));
  const int take = std::min(nval, w);
  for (int k = 1; k <= npts; ++k) {
    const int64_t at = start + int64_t(k - 1) * w;
    if (at - start + take > span || at + take > limit) return;
    vis_TCurveDep(curve, 1, &k, row->data());
    std::copy(row->begin(), row->begin() + take, out + at);
  }
}

}  // namespace

int vdm_odbReadHistory(vdm_ABALib* p, vdm_Dataset* ds, int ncols, const int* cols, void* data,
                       int64_t* offsets)
{
  void* ptr = nullptr;
  vdm_DatasetGetPtr(ds, &ptr);
  auto* loc = static_cast<vdm_ABALocator*>(ptr);
  int kind = 0, stepnum = 0;
  if (loc) {
    int v3 = 0, v5 = 0, v6 = 0, v7 = 0, v8 = 0, v9 = 0;
    int64_t v2 = 0;
    vdm_ABALocatorInq(loc, &stepnum, &v2, &v3, &kind, &v5, &v6, &v7, &v8, &v9);
  } else {
    vdm_DatasetGetKind(ds, &kind);
  }
  if (kind != kOdbKindHistSteps && kind != kOdbKindHistAxis && kind != kOdbKindHistModel &&
      kind != kOdbKindHistNode && kind != kOdbKindHistElem)
    return 0;
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
  vdm_odbFields& o = p->odbf;
  if (kind == kOdbKindHistSteps) {
    void* vec = nullptr;
    if (o.histsteps) vsy_DictionaryLookup(o.histsteps, name, &vec);
    if (!vec || type != 1) return 1;
    int count = 0;
    vsy_IntVecMaxIndex(static_cast<vsy_IntVec*>(vec), &count);
    int* words = static_cast<int*>(data);
    for (int64_t k = 1; k <= lrec && k <= count; ++k)
      vsy_IntVecGet(static_cast<vsy_IntVec*>(vec), int(k), &words[k - 1]);
    return 1;
  }
  // Time axes and whole-model series have no entities to pick: a column read returns
  // them whole, and says so as other whole-returning column reads do.
  if (ncols > 0 && (kind == kOdbKindHistAxis || kind == kOdbKindHistModel)) offsets[0] = -2;
  if (p->frame.mode1) vdm_DatasetDataInit(data, lrec, type, 1);
  // Histories are single precision, two floats a value when complex.
  if (type != 2 && type != 6) return 1;
  const int64_t limit = type == 6 ? 2 * lrec : lrec;
  void* cat = nullptr;
  if (o.histcat) vsy_ListGet(o.histcat, stepnum, &cat);
  if (!cat) return 1;
  auto* set = static_cast<vsy_PropSet*>(cat);
  float* out = static_cast<float*>(data);
  if (kind == kOdbKindHistAxis) {
    vsy_Dictionary* axes = HistObject<vsy_Dictionary>(set, "Time");
    void* curve = nullptr;
    if (axes) vsy_DictionaryLookup(axes, name, &curve);
    if (!curve) return 1;
    int npts = 0;
    vis_TCurveNumPoints(static_cast<vis_TCurve*>(curve), &npts);
    for (int k = 1; k <= npts && k <= limit; ++k)
      vis_TCurveIndep(static_cast<vis_TCurve*>(curve), 1, &k, &out[k - 1]);
    return 1;
  }
  const char* key = kind == kOdbKindHistModel  ? "Model"
                    : kind == kOdbKindHistNode ? "Node"
                                               : "Elem";
  vsy_Dictionary* dict = HistObject<vsy_Dictionary>(set, key);
  void* found = nullptr;
  if (dict) vsy_DictionaryLookup(dict, name, &found);
  if (!found) return 1;
  auto* entry = static_cast<vsy_PropSet*>(found);
  int complexkind = 0;
  vdm_DatasetGetComplex(ds, &complexkind);
  const int w = nrow * (complexkind == 5 ? 2 : 1);
  // Each entity's values take the same words: its points times the words of a point.
  const int64_t span = ncol > 0 ? limit / ncol : 0;
  std::vector<float> row;
  if (kind == kOdbKindHistModel) {
    vis_TCurve* curve = HistObject<vis_TCurve>(entry, "data");
    if (curve) HistWriteCurve(curve, w, 0, limit, limit, out, &row);
    return 1;
  }
  vsy_HashTable* hash = HistObject<vsy_HashTable>(entry, "hash");
  if (!hash) return 1;
  if (ncols <= 0) {
    // In the table's order, the order that numbered the dataset's index list.
    int64_t start = 0, n = 0;
    int entity = 0;
    void* curve = nullptr;
    vsy_HashTableInitIter(hash);
    for (vsy_HashTableNextIter(hash, &entity, &curve); curve && n < ncol;
         vsy_HashTableNextIter(hash, &entity, &curve), ++n, start += span)
      HistWriteCurve(static_cast<vis_TCurve*>(curve), w, start, span, limit, out, &row);
    return 1;
  }
  // The requested entities packed in request order; one asked for twice shares its words.
  for (int i = 0; i < ncols; ++i) offsets[i] = -1;
  int64_t running = 0;
  offsets[ncols] = 0;
  std::map<int, int64_t> starts;
  for (int i = 0; i < ncols; ++i) {
    const auto seen = starts.find(cols[i]);
    if (seen != starts.end()) {
      offsets[i] = seen->second;
      continue;
    }
    void* curve = nullptr;
    vsy_HashTableLookup(hash, cols[i], &curve);
    if (!curve || running + span > limit) continue;
    HistWriteCurve(static_cast<vis_TCurve*>(curve), w, running, span, limit, out, &row);
    starts[cols[i]] = running;
    offsets[i] = running;
    running += span;
    offsets[ncols] = running;
  }
  return 1;
}

namespace {

void HistEndEntries(vsy_Dictionary* dict)
{
  const char* name = nullptr;
  void* data = nullptr;
  vsy_DictionaryInitIter(dict);
  for (vsy_DictionaryNextIter(dict, &name, &data); name;
       vsy_DictionaryNextIter(dict, &name, &data)) {
    auto* entry = static_cast<vsy_PropSet*>(data);
    if (vsy_HashTable* hash = HistObject<vsy_HashTable>(entry, "hash")) {
      vsy_HashTableForEach(hash,
                           [](void* curve) { vis_TCurveEnd(static_cast<vis_TCurve*>(curve)); });
      vsy_HashTableEnd(hash);
    }
    vis_TCurveEnd(HistObject<vis_TCurve>(entry, "data"));
    vsy_PropSetEnd(entry);
  }
  vsy_DictionaryEnd(dict);
}

void HistEndCatalogue(void* data)
{
  auto* cat = static_cast<vsy_PropSet*>(data);
  for (const char* key : {"Node", "Elem", "Model"})
    if (vsy_Dictionary* dict = HistObject<vsy_Dictionary>(cat, key)) HistEndEntries(dict);
  if (vsy_Dictionary* axes = HistObject<vsy_Dictionary>(cat, "Time")) {
    vsy_DictionaryForEach(axes,
                          [](void* curve) { vis_TCurveEnd(static_cast<vis_TCurve*>(curve)); });
    vsy_DictionaryEnd(axes);
  }
  vsy_PropSetEnd(cat);
}

}  // namespace

void vdm_odbHistoryRelease(vdm_ABALib* p)
{
  vdm_odbFields& o = p->odbf;
  if (o.histcat) vsy_ListForEach(o.histcat, HistEndCatalogue);
  vsy_ListEnd(o.histcat);
  o.histcat = nullptr;
  if (o.histsteps)
    vsy_DictionaryForEach(o.histsteps,
                          [](void* vec) { vsy_IntVecEnd(static_cast<vsy_IntVec*>(vec)); });
  vsy_DictionaryEnd(o.histsteps);
  o.histsteps = nullptr;
  o.numhiststep = 0;
}
