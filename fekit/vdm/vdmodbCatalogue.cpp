// The catalogue of an output database's result datasets: collected in definition order
// while the steps and frames are scanned, handed to the library at the end of the open;
// and the kit quantity of an output name the name table does not know.
#include "vdm/vdmodbResults_p.h"

#include "vdm/vdm_ABALocator.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vdm/vdmodbMesh_p.h"
#include "vis/vis_Connect.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_List.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

constexpr int kCatGeneral = 28;
constexpr int kCatStateVariable = 47;
constexpr std::size_t kCatRootLength = 13;
constexpr std::size_t kCatStateRootLength = 200;

vdm_Dataset* CatAt(vsy_List* list, int position)
{
  void* data = nullptr;
  vsy_ListGet(list, position, &data);
  return static_cast<vdm_Dataset*>(data);
}

// The locator is reachable only through the dataset's pointer, so it is ended first and the
// dataset after it. Both vdm_odbFlushDatasets and vdm_odbReleaseResults dispose of datasets this
// way.
void CatEndDataset(void* data)
{
  auto* ds = static_cast<vdm_Dataset*>(data);
  vdm_DatasetClearPtr(ds, [](void* loc) { vdm_ABALocatorEnd(static_cast<vdm_ABALocator*>(loc)); });
  vdm_DatasetEnd(ds);
}

}  // namespace

// root must have room for 201 characters: a state variable name may keep 200, plus the terminator.
// A name with "Extrap. " anywhere in it gives type -1 and an empty root, and this test comes
// before the one for "SDV".
void vdm_odbResultName(const char* name, char* root, int* type)
{
  root[0] = '\0';
  if (std::strstr(name, "Extrap. ")) {
    *type = -1;
    return;
  }
  const std::size_t length = std::strlen(name);
  if (std::strncmp(name, "SDV", 3) == 0) {
    *type = kCatStateVariable;
    // The whole name, up to what leaves a dataset name room for its entity and ids: cut
    // further, the node and element datasets of every frame would share one name.
    const std::size_t n = length < kCatStateRootLength ? length : kCatStateRootLength;
    std::memcpy(root, name, n);
    root[n] = '\0';
    return;
  }
  *type = kCatGeneral;
  // Blanks, full stops and colons would be read as parts of the dataset name.
  const std::size_t n = length < kCatRootLength ? length : kCatRootLength;
  // The name is cut first and its characters replaced one for one, so the root is never longer
  // than 13: "S. Mises:top layer" is cut to "S. Mises:top " and becomes "S__Mises_top_".
  for (std::size_t i = 0; i < n; ++i) {
    const char ch = name[i];
    root[i] = ch == ' ' || ch == '.' || ch == ':' ? '_' : ch;
  }
  root[n] = '\0';
}

// On success the list owns ds, and ds carries loc. Both throws come before loc is attached, so
// after an exception the caller still has to end the two separately.
void vdm_odbAddDataset(vdm_ABALib* p, vdm_ABALocator* loc, vdm_Dataset* ds)
{
  vdm_odbFields& o = p->odbf;
  if (!o.dslist) o.dslist = vsy_ListBegin();
  if (!o.dslist) throw std::bad_alloc();
  vsy_ListAppend(o.dslist, ds);
  // A dataset the list could not hold would be owned by nobody.
  if (vsy_ListError(o.dslist)) throw std::bad_alloc();
  vdm_DatasetSetPtr(ds, loc);
  // The frame template only borrows its datasets: vdm_odbReleaseResults ends this list without
  // ending what it names.
  if (o.frametplstate == 1 && o.frametpl) vsy_ListAppend(o.frametpl, ds);
  ++p->numds;
}

// The search is linear and compares whole names. The index counts from 0 and is also 0 when
// nothing matches, so a caller must test found before using it.
void vdm_odbFindDataset(vsy_List* list, const char* name, int, int* index, int* found)
{
  *index = *found = 0;
  if (!list) return;
  int last = -1;
  vsy_ListMaxIndex(list, &last);
  char other[256];
  for (int i = 0; i <= last; ++i) {
    vdm_Dataset* ds = CatAt(list, i);
    if (!ds) continue;
    vdm_DatasetGetName(ds, other);
    if (std::strcmp(other, name) == 0) {
      *index = i;
      *found = 1;
      return;
    }
  }
}

// This replaces the running count kept by vdm_odbAddDataset, which also counted datasets the
// library may since have refused.
void vdm_odbCountDatasets(vdm_ABALib* p)
{
  int n = 0;
  vdm_LibraryGetNumDatasets(p->library, &n);
  p->numds = n;
}

// With iglv 1 or 2 the time is the step's alone and frametime is not used. Otherwise the two are
// added: steptime 1.0 and frametime 0.25 give Time 1.25 and StepTime 0.25.
void vdm_odbFrameAttributes(int iglv, float steptime, float frametime, float eigenvalue,
                            float framefreq, vdm_Dataset* ds)
{
  if (iglv == 1) {
    vdm_DatasetAddAttFloat(ds, "Time", 1, &steptime);
    vdm_DatasetAddAttFloat(ds, "LoadFactor", 1, &eigenvalue);
  } else if (iglv == 2) {
    vdm_DatasetAddAttFloat(ds, "Time", 1, &steptime);
    vdm_DatasetAddAttFloat(ds, "Frequency", 1, &framefreq);
  } else {
    const float time = steptime + frametime;
    vdm_DatasetAddAttFloat(ds, "Time", 1, &time);
    vdm_DatasetAddAttFloat(ds, "StepTime", 1, &frametime);
  }
}

namespace {

constexpr int kCatRotationAngle = 157;

// The rotation-angle companion of an element dataset of subtype sub, NULL for a subtype
// that has none; code receives its locator's position code.
vdm_Dataset* CatRotationCompanion(vdm_ABALib* p, int sub, int* code)
{
  // Each of the three subtypes numbers its companions with its own counter, raised before use, so
  // the first id after a release is 1.
  vdm_odbFields& o = p->odbf;
  const int dbl = p->switches[0];
  const int numel = o.numel;
  vdm_Dataset* comp = nullptr;
  if (sub == 0) {
    *code = -4;
    vdm_DatasetDefElemResult(0, kCatRotationAngle, 0, nullptr, "", dbl, 0, 0, 0, 0, 3, numel,
                             ++o.numrotang, 0, 0, &comp);
  } else if (sub == 1) {
    *code = -5;
    // The length is worked out in 64 bits, three words for each node of each element: two elements
    // of 8 nodes give 16 nodes and 48 words.
    int64_t nodes = 0;
    vis_ConnectLngElemNode(p->connect, &nodes);
    vdm_DatasetDefElemNodeResult(0, kCatRotationAngle, 0, nullptr, "", dbl, 0, 0, 0, 0, 3 * nodes,
                                 3, numel, ++o.numrotangel, 0, 0, &comp);
  } else if (sub == 12) {
    *code = -6;
    int64_t points = 0;
    // Elements are numbered from 1, and one without integration points adds nothing: counts of 8,
    // 0 and 4 give 12 points and 36 words.
    for (int e = 1; e <= numel; ++e) {
      int n = 0;
      vis_ConnectNumEIP(p->connect, e, &n);
      points += n > 0 ? n : 0;
    }
    vdm_DatasetDefElemIPResult(0, kCatRotationAngle, 0, nullptr, "", dbl, 0, 0, 0, 0, 3 * points, 3,
                               numel, ++o.numrotangeip, 0, 0, &comp);
  } else {
    // NULL means only that the subtype has no companion; a definition that yields no dataset
    // throws instead, so the caller need not tell the two apart.
    return nullptr;
  }
  if (!comp) throw std::bad_alloc();
  return comp;
}

// The companion's locator: the dataset's own with the position code and three components.
vdm_ABALocator* CatCompanionLocator(vdm_ABALocator* from, int code)
{
  vdm_ABALocator* loc = vdm_ABALocatorBegin();
  if (!loc) throw std::bad_alloc();
  int v1 = 0, v3 = 0, v4 = 0, v5 = 0, v6 = 0, v7 = 0, v8 = 0, v9 = 0;
  int64_t v2 = 0;
  // The fourth and eighth values are read but not passed on: the position code and the component
  // count 3 take their places.
  vdm_ABALocatorInq(from, &v1, &v2, &v3, &v4, &v5, &v6, &v7, &v8, &v9);
  vdm_ABALocatorDef(loc, v1, v2, v3, code, v5, v6, v7, 3, v9);
  int range[2] = {0, 0};
  vdm_ABALocatorGetRange(from, range);
  vdm_ABALocatorSetRange(loc, range);
  int n = 0;
  vdm_ABALocatorGetNumComp(from, &n);
  char name[256];
  for (int i = 1; i <= n; ++i) {
    int a = 0, b = 0, c = 0;
    vdm_ABALocatorGetComp(from, i, name, &a, &b, &c);
    vdm_ABALocatorAddComp(loc, name, a, b, c);
  }
  return loc;
}

}  // namespace

// The scan must have set the current step, frame and output fields of odbf before this call, since
// the attributes, titles and locator component are taken from them.
void vdm_odbCompleteDataset(vdm_ABALib* p, int imag, vdm_ABALocator* loc, vdm_Dataset* ds,
                            int section)
{
  vdm_odbFields& o = p->odbf;
  char name[256];
  vdm_DatasetGetName(ds, name);
  if (o.inframe) {
    if (!o.frameds) o.frameds = vsy_DictionaryBegin();
    if (!o.frameds) throw std::bad_alloc();
    vsy_DictionaryInsert(o.frameds, name, ds);
  }
  // From here the list owns ds and loc. An exception further down leaves them there, to be ended
  // by vdm_odbReleaseResults.
  vdm_odbAddDataset(p, loc, ds);
  vdm_odbFrameAttributes(o.iglv, o.steptime, o.frametime, o.eigenvalue, o.framefreq, ds);
  vdm_ABALocatorAddComp(loc, o.foname, o.curcomp, o.curpos, o.curmerge);
  if (imag) vdm_ABALocatorSetMode(loc, o.cplxkind);
  vdm_DatasetSetTitles(ds, p->title, o.fodesc, o.stepname, o.framedesc);
  if (o.stepdesc[0]) vdm_DatasetAddAttString(ds, "Label1", o.stepdesc);
  vdm_DatasetSetStrainType(ds, o.curshear);
  // The value 2 is what vdm_odbClassifyOutput gives an output whose element systems differ from
  // the kit's own; other outputs get no rotation-angle companion.
  if (o.localcsys != 2) return;
  char roottext[256], usertext[256], qualtext[256];
  int root = 0, hist = 0, ncomp = 0, comps[VDM_DATASET_MAXCOMP] = {0}, im = 0, sect = 0;
  int enttype = 0, subtype = 0, id1 = 0, id2 = 0, id3 = 0;
  vdm_DatasetGetNameInfo(ds, roottext, &root, &hist, &ncomp, comps, usertext, &im, qualtext, &sect,
                         &enttype, &subtype, &id1, &id2, &id3);
  if (enttype != 4) return;
  int code = 0;
  vdm_Dataset* comp = CatRotationCompanion(p, subtype, &code);
  if (!comp) return;
  if (section) {
    int has = 0;
    vdm_odbSectionLayout(p, comp, subtype == 0 ? 0 : 1, &has);
  }
  char compname[256];
  vdm_DatasetGetName(comp, compname);
  // The link is by name, so it holds whether the companion is added below or one of that name is
  // already in the list.
  vdm_DatasetAddAttString(ds, "Link.RotAng", compname);
  int index = 0, found = 0;
  vdm_odbFindDataset(o.dslist, compname, 0, &index, &found);
  if (found) {
    vdm_DatasetEnd(comp);
    return;
  }
  vdm_ABALocator* own = nullptr;
  try {
    own = CatCompanionLocator(loc, code);
    vdm_odbAddDataset(p, own, comp);
  } catch (...) {
    // The companion does not carry its locator yet when either call throws, so each is ended here
    // on its own. ds is not touched, as the list owns it.
    vdm_ABALocatorEnd(own);
    vdm_DatasetEnd(comp);
    throw;
  }
}

// Only outputs of the general type are marked. The API types 3 and 5 to 9 are those
// vdm_odbClassifyOutput takes as vectors and tensors; a scalar keeps the data type it has.
void vdm_odbSetDataType(vdm_ABALib*, int type, int apitype, vdm_Dataset* ds)
{
  if (type != kCatGeneral) return;
  const bool vector = apitype == 3;
  const bool tensor = apitype >= 5 && apitype <= 9;
  if (!vector && !tensor) return;
  int code = -1;
  vdm_DatasetDataTypeIndex(vector ? "Vector" : "Tensor", &code);
  vdm_DatasetSetDataTypeCode(ds, code);
  vdm_DatasetSetInt(ds, 1, vector ? 1 : 2);
}

void vdm_odbFlushDatasets(vdm_ABALib* p)
{
  vdm_odbFields& o = p->odbf;
  if (o.dslist) {
    int last = -1;
    vsy_ListMaxIndex(o.dslist, &last);
    for (int i = 0; i <= last; ++i) {
      vdm_Dataset* ds = CatAt(o.dslist, i);
      if (!ds) continue;
      int number = 0, before = 0, after = 0;
      // The name is made unique before the dataset is added, while it can still be compared with
      // those already in the library.
      vdm_LibraryUniqueDatasetName(p->library, ds, &number);
      vdm_LibraryGetNumDatasets(p->library, &before);
      vdm_LibraryAddDataset(p->library, ds);
      vdm_LibraryGetNumDatasets(p->library, &after);
      // A dataset the library refuses (one of no values) would be owned by nobody.
      if (after == before) CatEndDataset(ds);
    }
    // The library owns them now.
    vsy_ListEnd(o.dslist);
    // With the list pointer cleared, a later vdm_odbReleaseResults cannot end datasets that the
    // library now owns, and a second flush only counts again.
    o.dslist = nullptr;
  }
  vdm_odbCountDatasets(p);
}

void vdm_odbReleaseResults(vdm_ABALib* p)
{
  vdm_odbFields& o = p->odbf;
  // Only datasets that were never flushed are still listed here, as when an open failed during the
  // scan.
  if (o.dslist) vsy_ListForEach(o.dslist, CatEndDataset);
  vsy_ListEnd(o.dslist);
  o.dslist = nullptr;
  // The template must be gone before vdm_odbFrameGroupsClear runs: that function looks through the
  // template's datasets for their locators, and those still in dslist have just been ended.
  vsy_ListEnd(o.frametpl);
  o.frametpl = nullptr;
  o.frametplstate = 0;
  vdm_odbFrameGroupsClear(p);
  o.foname[0] = o.fodesc[0] = o.stepname[0] = o.framedesc[0] = o.stepdesc[0] = '\0';
  o.curcomp = o.curpos = o.curmerge = o.curshear = o.cplxkind = o.localcsys = 0;
  o.inframe = o.iglv = 0;
  o.steptime = o.frametime = o.eigenvalue = o.framefreq = 0.0f;
  o.numrotang = o.numrotangel = o.numrotangeip = 0;
}
