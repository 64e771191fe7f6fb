// The contribution tables (which modes, panels or grids make up the
// response at one grid point), the acoustic power and the buckling tables.
// Each identification record declares one dataset over its contributors
// or its steps; the readers walk the entries again in file order.
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetCompanion.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vdm/vdm_NASDataLoc.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibio.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kCtIdentWords = 146;
constexpr int kCtEntryWords = 64;
constexpr const char* kCtScanContrib = "vdm_NASLibScanContrib";

bool CtNameIs(const char* name, const char* text)
{
  const size_t n = std::strlen(text);
  return std::strncmp(name, text, n) == 0 && (name[n] == 0 || name[n] == ' ');
}

// One identification record and where it starts; the reals of its words
// (8-byte files narrowed). false at the end of the block or on a read error
// (error set).
struct CtIdent {
  int64_t position = 0;
  int words[kCtIdentWords] = {};
  float reals[kCtIdentWords] = {};
  bool valid = false;
};

bool CtReadIdent(vdm_NASLib* lib, CtIdent* id, int* status, int* error)
{
  std::memset(id->reals, 0, sizeof id->reals);
  int count = 0;
  const int got = vdm_NASLibReadIdentRecord(lib, &id->position, id->words, &count, status);
  if (got < 0) *error = 1;
  if (got <= 0) return false;
  vdm_NASLibioGetFloats(lib->io, 0, count < kCtIdentWords ? count : kCtIdentWords, id->reals);
  id->valid = count == kCtIdentWords;
  return true;
}

// Walks the data record after an identification record: visit(words,
// reals) for each whole entry of width words. status 2 when the block
// ended; false on a read error.
template <typename Visit>
bool CtWalkEntries(vdm_NASLib* lib, int width, int* status, Visit visit)
{
  int words[kCtEntryWords];
  float reals[kCtEntryWords];
  int count = 0, err = 0;
  if (width <= 0 || width > kCtEntryWords) {
    vdm_NASLibioRead(lib->io, nullptr, 0, 1, &count, status, &err);
    return !err;
  }
  for (;;) {
    vdm_NASLibioRead(lib->io, words, width, 0, &count, status, &err);
    if (err) return false;
    if (count == width) {
      vdm_NASLibioGetFloats(lib->io, 0, width, reals);
      visit(words, reals);
    }
    if (*status != 0) return true;
  }
}

// A panel name of two text words as a C string, blanks at the end dropped.
std::string CtPanelName(const vdm_NASLib* lib, int w1, int w2)
{
  char text[9] = {};
  vdm_NASLibWordChars(lib, w1, text);
  vdm_NASLibWordChars(lib, w2, text + 4);
  for (int i = 7; i >= 0 && (text[i] == ' ' || text[i] == 0); --i) text[i] = 0;
  for (int i = 0; i < 8 && text[i]; ++i)
    if (text[i] < 32 || text[i] > 126) text[i] = '_';
  return text;
}

// Panels named "0" in either half list no contributor.
bool CtPanelIsZero(const vdm_NASLib* lib, int w1)
{
  char text[4];
  vdm_NASLibWordChars(lib, w1, text);
  return std::memcmp(text, "0   ", 4) == 0 || std::memcmp(text, "   0", 4) == 0;
}

// The contribution classification of an identification record.
struct CtContribKind {
  int approach = 0, sortcode = 0, table = 0, type = 0, grid = 0, component = 0, response = 0;
  int width = 0, maxentries = 0, nvalues = 1, panelflag = 0, cplx = 0, linkcplx = 0;
};

CtContribKind CtClassify(const CtIdent& id)
{
  CtContribKind k;
  const int* w = id.words;
  k.approach = w[0] / 10;
  k.sortcode = w[1] / 1000;
  k.table = w[1] % 100;
  k.type = w[2];
  k.grid = w[4] / 10;
  k.component = w[4] % 10;
  k.response = w[7];
  k.width = w[9];
  k.maxentries = w[10];
  k.nvalues = w[11] + 1;
  k.panelflag = w[12];
  int format = w[8];
  vdm_NASLibComplexType(k.sortcode, &format, &k.cplx);
  k.linkcplx = k.cplx;
  return k;
}

// One complex dataset for the parts of a complex table.
int CtJoinedComplex(int cplx)
{
  return cplx == 1 ? 5 : cplx == 2 ? 6 : 0;
}

int CtComp(const char* text)
{
  int comp = -1;
  vdm_DatasetCompIndex(text, &comp);
  return comp;
}

int CtRoot(const char* text)
{
  int root = -1;
  vdm_DatasetRootIndex(text, &root);
  return root;
}

// The root of the response: D, V, A for a response component, else the
// pressure and its rates; table code 48 the constraint forces; table code
// 51 always takes the component form.
int CtResponseRoot(const CtContribKind& k)
{
  if (k.table == 48) return CtRoot("R");
  static const char* const comp[3] = {"D", "V", "A"};
  static const char* const pres[3] = {"PRES", "PRES_DOT", "PRES_DOTDOT"};
  const int r = k.response >= 1 && k.response <= 3 ? k.response - 1 : 0;
  return CtRoot(k.component != 0 || k.table == 51 ? comp[r] : pres[r]);
}

// The response component TX..RZ, then ABS or NORM by the contribution
// type.
void CtResponseComps(const CtContribKind& k, int* ncomp, int* comps)
{
  static const char* const dofs[6] = {"TX", "TY", "TZ", "RX", "RY", "RZ"};
  *ncomp = 0;
  if (k.component >= 1 && k.component <= 6) comps[(*ncomp)++] = CtComp(dofs[k.component - 1]);
  const int t = k.type < 0 ? -k.type : k.type;
  if (t == 1 || t == 11) comps[(*ncomp)++] = CtComp("ABS");
  if (t == 2 || t == 12) comps[(*ncomp)++] = CtComp("NORM");
}

std::string CtNodeQual(const CtContribKind& k)
{
  char text[32];
  std::snprintf(text, sizeof text, "Node=%d", k.grid);
  return text;
}

// The step value of a sort-1 contribution record and its number within
// the table (by bit pattern); 0 for a value of 0.0, which declares
// nothing.
int CtStepNumber(std::map<std::pair<unsigned, unsigned>, int>* numbers, const CtIdent& id,
                 int approach)
{
  float v[2] = {0, 0};
  if (approach == 5 || approach == 6) v[0] = id.reals[5];
  if (approach == 9) {
    v[0] = id.reals[5];
    v[1] = id.reals[6];
  }
  if (v[0] == 0.0f && v[1] == 0.0f) return 0;
  unsigned b[2];
  std::memcpy(b, v, sizeof b);
  const auto key = std::make_pair(b[0], b[1]);
  const auto it = numbers->find(key);
  if (it != numbers->end()) return it->second;
  const int n = int(numbers->size()) + 1;
  (*numbers)[key] = n;
  return n;
}

// The step attributes of the approach; the step value is word 5 (words 5
// and 6 for complex eigenvalues), since word 4 names the response point.
void CtStepAtts(int approach, const CtIdent& id, vdm_Dataset* ds)
{
  int idword = 0, atttype = 0, valueword = 0;
  vdm_NASLibApproach(approach, &idword, &atttype, &valueword);
  vdm_NASLibSetStepAtts(atttype, id.words, id.reals, valueword ? 5 : 0, ds);
}

// The step class of a sort-2 table: frequency, time, eigenvalue, or the
// complex eigenvalue (two values a step) of a complex table; 0 for other
// approaches.
int CtStepClass(int approach, int cplx)
{
  if (approach == 5) return 2;
  if (approach == 6) return 1;
  if (approach == 9) return cplx ? 5 : 4;
  return 0;
}

// The companion list type of a step class (the complex eigenvalue as
// pairs).
int CtStepListType(int stepclass)
{
  return stepclass == 5 ? 7 : stepclass;
}

// The index companion of a contributor list: empty for an empty list or
// when memory ran out.
std::string CtIndexSet(vdm_NASLib* lib, int entclass, const std::vector<int>& ids)
{
  char name[256] = "";
  vdm_NASLibDefIdSet(lib, entclass, int(ids.size()), ids.data(), name);
  return name;
}

// The step-value list companion of a sort-2 table.
std::string CtStepValueList(vdm_NASLib* lib, int stepclass, const std::vector<double>& values)
{
  char name[256] = "";
  const int type = CtStepListType(stepclass);
  if (!type || values.empty()) return name;
  if (!lib->companions[2]) lib->companions[2] = vsy_DictionaryBegin();
  vsy_DblVec* vec = vsy_DblVecBegin();
  if (vec && lib->companions[2]) {
    for (double v : values) vsy_DblVecAppend(vec, v);
    vdm_LibraryDefHistory(lib->library, lib->companions[2], type, &lib->companioncount[2], vec,
                          name);
  }
  vsy_DblVecEnd(vec);
  return name;
}

// The complex form, the titles of the record and the data source.
void CtContribAtts(const vdm_NASLib* lib, vdm_Dataset* ds, const int* ident, int cplx, int link,
                   const char* name)
{
  char title[129], subtitle[129], label[129];
  vdm_NASLibGetTitles(lib, ident, title, subtitle, label);
  vdm_NASLibSetDatasetAtts(ds, title, subtitle, label, cplx, link, 0, name);
}

// The dataset and its locator joined and added; false when memory ran out
// (reported, both ended).
bool CtAddContrib(vdm_NASLib* lib, vdm_Dataset* ds, int64_t position, int kind, int count, int cplx,
                  int filter, int* unique = nullptr)
{
  vdm_NASDataLoc* loc = nullptr;
  if (!vdm_NASLibNewLocated(lib, ds, kCtScanContrib, &loc, unique)) return false;
  vdm_NASDataLocSet(loc, uint64_t(position), kind, 0, 0, 1, count, cplx);
  vdm_NASDataLocSetOpt1(loc, filter);
  vdm_NASLibAddDataset(lib, loc, ds);
  return true;
}

// Sort-1 modal contributions: per record the modes contributing to the
// response at one grid point and frequency.
bool CtScanModalContrib(vdm_NASLib* lib, const char* name, int* error)
{
  std::map<std::pair<unsigned, unsigned>, int> steps;
  CtIdent id;
  for (int status = 0;;) {
    if (!CtReadIdent(lib, &id, &status, error)) return !*error;
    const CtContribKind k = CtClassify(id);
    const int cplx = CtJoinedComplex(k.cplx);
    const int step = id.valid ? CtStepNumber(&steps, id, k.approach) : 0;
    std::vector<int> modes;
    int taken = 0;
    if (!CtWalkEntries(lib, id.valid ? k.width : 0, &status, [&](const int* w, const float*) {
          if (taken++ >= k.maxentries) return;
          if (w[0] != 0 && step) modes.push_back(w[0]);
        })) {
      *error = 1;
      return false;
    }
    if (step && !modes.empty() && k.nvalues >= 1 && k.approach >= 0 && k.approach < 16) {
      int comps[4], ncomp = 0;
      CtResponseComps(k, &ncomp, comps);
      if (k.type == 11 || k.type == 12) comps[ncomp++] = CtComp("FLUID");
      if (k.panelflag) comps[ncomp++] = CtComp("PANEL");
      const std::string qual = CtNodeQual(k);
      int id1 = id.words[3], id2 = step;
      vdm_IdOffsetUpdate(lib->frame.idrule, lib->frame.idoffset, lib->frame.idfirst, &id1, &id2);
      vdm_Dataset* ds = nullptr;
      vdm_DatasetDefResult(0, CtResponseRoot(k), ncomp, comps, qual.c_str(), 14, 0, 0, cplx, 0, 0,
                           int64_t(k.nvalues) * int64_t(modes.size()), k.nvalues, int(modes.size()),
                           id1, id2, 0, &ds);
      const std::string index = CtIndexSet(lib, 14, modes);
      if (ds) {
        CtStepAtts(k.approach, id, ds);
        CtContribAtts(lib, ds, id.words, cplx, 0, name);
        vdm_NASLibSetIndexLink(ds, 14, index.c_str());
      }
      if (!CtAddContrib(lib, ds, id.position, 5108, k.nvalues, cplx, 0)) {
        *error = 1;
        return false;
      }
    }
    if (status == 2) return true;
  }
}

// Sort-1 panel and grid contributions: per record the panels (or grids,
// table code 50) contributing to the response at one grid point.
bool CtScanPanelContrib(vdm_NASLib* lib, const char* name, int* error)
{
  std::map<std::pair<unsigned, unsigned>, int> steps;
  CtIdent id;
  for (int status = 0;;) {
    if (!CtReadIdent(lib, &id, &status, error)) return !*error;
    const CtContribKind k = CtClassify(id);
    const bool grids = k.table == 50;
    const int step = id.valid ? CtStepNumber(&steps, id, k.approach) : 0;
    std::vector<int> ids;
    if (!CtWalkEntries(lib, id.valid && k.width >= 2 ? k.width : 0, &status,
                       [&](const int* w, const float*) {
                         if (grids) {
                           int index = 0;
                           if (w[0]) vis_IdTranIndex(lib->nodeidtran, w[0], &index);
                           if (index > 0) ids.push_back(index);
                         } else if (w[0] != 0 && !CtPanelIsZero(lib, w[0])) {
                           ids.push_back(w[0]);
                           ids.push_back(w[1]);
                         }
                       })) {
      *error = 1;
      return false;
    }
    // Panels keep both parts in one dataset; grids declare one per part.
    const int cplx = grids ? k.cplx : CtJoinedComplex(k.cplx);
    const int entities = grids ? int(ids.size()) : int(ids.size() / 2);
    if (step && entities > 0 && k.approach >= 0 && k.approach < 16) {
      int comps[4], ncomp = 0;
      CtResponseComps(k, &ncomp, comps);
      if (k.type == 1 || k.type == 2 || k.type == 11 || k.type == 12)
        comps[ncomp++] = CtComp("MODAL");
      const std::string qual = CtNodeQual(k);
      const std::string index = CtIndexSet(lib, grids ? 1 : 15, ids);
      int id1 = id.words[3], id2 = step;
      vdm_IdOffsetUpdate(lib->frame.idrule, lib->frame.idoffset, lib->frame.idfirst, &id1, &id2);
      int firstnumber = 0;
      for (int part = 0; part < (cplx == 1 || cplx == 2 ? 2 : 1); ++part) {
        const int partcplx = part ? cplx + 2 : cplx;
        vdm_Dataset* ds = nullptr;
        vdm_DatasetDefResult(0, CtResponseRoot(k), ncomp, comps, qual.c_str(), grids ? 1 : 15, 0, 0,
                             partcplx, 0, 0, entities, 1, entities, id1, id2,
                             part ? firstnumber : 0, &ds);
        if (ds) {
          vdm_DatasetAddAttString(ds, "DataType", "Scalar");
          CtStepAtts(k.approach, id, ds);
          vdm_NASLibSetIndexLink(ds, grids ? 1 : 15, index.c_str());
          CtContribAtts(lib, ds, id.words, partcplx, grids, name);
        }
        int number = 0;
        if (!CtAddContrib(lib, ds, id.position, 5111, 1, partcplx, 0, &number)) {
          *error = 1;
          return false;
        }
        if (!part) firstnumber = number;
      }
    }
    if (status == 2) return true;
  }
}

// The sort-2 contribution tables: per record one contributor over the
// frequency (or time, eigenvalue) steps; modal contributions name the
// mode, panel contributions number their panels by name, grid
// contributions name the grid.
bool CtScanContrib2(vdm_NASLib* lib, const char* name, bool modal, int* error)
{
  std::map<std::string, int> panels;
  int lastmode = 0;
  CtIdent id;
  for (int status = 0;;) {
    if (!CtReadIdent(lib, &id, &status, error)) return !*error;
    const CtContribKind k = CtClassify(id);
    const int cplx = CtJoinedComplex(k.cplx);
    const int stepclass = CtStepClass(k.approach, cplx);
    const bool grids = !modal && k.table == 50;
    const bool panel = modal ? k.panelflag != 0 : !grids;
    std::vector<double> values;
    if (!CtWalkEntries(lib, id.valid && k.width >= 2 ? k.width : 0, &status,
                       [&](const int* w, const float* r) {
                         if (modal ? r[0] == 0.0f : w[0] == 0) return;
                         values.push_back(r[0]);
                         if (stepclass == 5) values.push_back(r[1]);
                       })) {
      *error = 1;
      return false;
    }
    const int nsteps = int(stepclass == 5 ? values.size() / 2 : values.size());
    int id2 = 0, id3 = 0;
    std::string panelname;
    if (panel) {
      panelname = CtPanelName(lib, id.words[5], id.words[6]);
      auto it = panels.find(panelname);
      if (it == panels.end()) it = panels.emplace(panelname, int(panels.size()) + 1).first;
      id2 = modal ? lastmode : it->second;
      if (modal) id3 = it->second;
    } else {
      id2 = id.words[5];
      if (modal) lastmode = id2;
    }
    const std::string steplist = nsteps > 0 ? CtStepValueList(lib, stepclass, values) : "";
    if (nsteps > 0 && stepclass) {
      int comps[4], ncomp = 0;
      CtResponseComps(k, &ncomp, comps);
      if (modal && (k.type == 11 || k.type == 12)) comps[ncomp++] = CtComp("FLUID");
      if (modal && k.panelflag) comps[ncomp++] = CtComp("PANEL");
      if (!modal && (k.type == 1 || k.type == 2 || k.type == 11 || k.type == 12))
        comps[ncomp++] = CtComp("MODAL");
      const std::string qual = CtNodeQual(k);
      int id1 = id.words[3];
      vdm_IdOffsetUpdate(lib->frame.idrule, lib->frame.idoffset, lib->frame.idfirst, &id1, &id2);
      const int enttype = modal ? 14 : grids ? 1 : 15;
      vdm_Dataset* ds = nullptr;
      vdm_DatasetDefResult(nsteps, CtResponseRoot(k), ncomp, comps, qual.c_str(), enttype, 0, 0,
                           cplx, 0, 0, nsteps, 1, 1, id1, id2, id3, &ds);
      if (ds) {
        vdm_DatasetAddAttString(ds, "DataType", stepclass == 5 ? "Scalars" : "Scalar");
        if (panel)
          vdm_DatasetAddAttString(ds, "PanelName", panelname.c_str());
        else if (modal)
          vdm_DatasetAddAttFloat(ds, "Frequency", 1, &id.reals[6]);
        else
          vdm_DatasetAddAttInteger(ds, "GridId", 1, &id.words[5]);
        vdm_NASLibSetStepLinks(ds, stepclass, nullptr, nullptr, steplist.c_str());
        CtContribAtts(lib, ds, id.words, cplx, 0, name);
      }
      if (!CtAddContrib(lib, ds, id.position, modal ? 5110 : 5113, 1, cplx, 0)) {
        *error = 1;
        return false;
      }
    }
    if (status == 2) return true;
  }
}

// Acoustic power: per record the frequency steps of one set.
bool CtScanPowerFlow(vdm_NASLib* lib, const char* name, int* error)
{
  CtIdent id;
  for (int status = 0;;) {
    if (!CtReadIdent(lib, &id, &status, error)) return !*error;
    const CtContribKind k = CtClassify(id);
    const int cplx = CtJoinedComplex(k.cplx);
    std::vector<double> values;
    if (!CtWalkEntries(lib, id.valid && k.width >= 2 ? k.width : 0, &status,
                       [&](const int*, const float* r) { values.push_back(r[0]); })) {
      *error = 1;
      return false;
    }
    if (!values.empty()) {
      const std::string steplist = CtStepValueList(lib, 2, values);
      int comps[1] = {CtComp("ACOUSTIC")};
      char qual[32];
      std::snprintf(qual, sizeof qual, "Set=%d", id.words[4]);
      int id1 = id.words[3], id2 = 0;
      vdm_IdOffsetUpdate(lib->frame.idrule, lib->frame.idoffset, lib->frame.idfirst, &id1, &id2);
      const int nsteps = int(values.size());
      vdm_Dataset* ds = nullptr;
      vdm_DatasetDefResult(nsteps, CtRoot("POWER"), 1, comps, qual, 0, 0, 0, cplx, 0, 0, nsteps, 1,
                           1, id1, 0, 0, &ds);
      if (ds) {
        vdm_DatasetAddAttString(ds, "DataType", "Scalar");
        // The description of words 10 to 21.
        char text[49] = {};
        for (int w = 0; w < 12; ++w) vdm_NASLibWordChars(lib, id.words[10 + w], text + 4 * w);
        for (int i = 47; i >= 0 && (text[i] == ' ' || text[i] == 0); --i) text[i] = 0;
        for (int i = 0; i < 48 && text[i]; ++i)
          if (text[i] < 32 || text[i] > 126) text[i] = '_';
        if (text[0]) vdm_DatasetAddAttString(ds, "Description", text);
        vdm_NASLibSetStepLinks(ds, 2, nullptr, nullptr, steplist.c_str());
        CtContribAtts(lib, ds, id.words, cplx, 0, name);
      }
      if (!CtAddContrib(lib, ds, id.position, -61, 1, cplx, id.words[4])) {
        *error = 1;
        return false;
      }
    }
    if (status == 2) return true;
  }
}

// Buckling: per record the load factors of the arc-length steps.
bool CtScanBuckling(vdm_NASLib* lib, const char* name, int* error)
{
  CtIdent id;
  for (int status = 0;;) {
    if (!CtReadIdent(lib, &id, &status, error)) return !*error;
    const CtContribKind k = CtClassify(id);
    std::vector<double> values;
    if (!CtWalkEntries(lib, id.valid && k.width >= 3 ? k.width : 0, &status,
                       [&](const int*, const float* r) { values.push_back(r[1]); })) {
      *error = 1;
      return false;
    }
    if (!values.empty()) {
      const std::string steplist = CtStepValueList(lib, 8, values);
      int id1 = id.words[3], id2 = 0;
      vdm_IdOffsetUpdate(lib->frame.idrule, lib->frame.idoffset, lib->frame.idfirst, &id1, &id2);
      const int nsteps = int(values.size());
      vdm_Dataset* ds = nullptr;
      vdm_DatasetDefResult(nsteps, CtRoot("LOAD_FACT"), 0, nullptr, nullptr, 0, 0, 0, 0, 0, 0,
                           nsteps, 1, 1, id1, 0, 0, &ds);
      if (ds) {
        vdm_DatasetAddAttString(ds, "DataType", "Scalar");
        vdm_NASLibSetStepLinks(ds, 8, nullptr, nullptr, steplist.c_str());
        CtContribAtts(lib, ds, id.words, 0, 0, name);
      }
      // Column 1 of the load-factor entries (word 3), one value a step.
      if (!CtAddContrib(lib, ds, id.position, -65, 1, 0, 1)) {
        *error = 1;
        return false;
      }
    }
    if (status == 2) return true;
  }
}

}  // namespace

extern "C" {

void vdm_NASLibScanContrib(vdm_NASLib* lib, const char* name, int* error)
{
  *error = 0;
  if (CtNameIs(name, "OUGMC1") || CtNameIs(name, "OQGMC1"))
    CtScanModalContrib(lib, name, error);
  else if (CtNameIs(name, "OUGMC2") || CtNameIs(name, "OQGMC2"))
    CtScanContrib2(lib, name, true, error);
  else if (CtNameIs(name, "OUGPC2") || CtNameIs(name, "OUGRC2") || CtNameIs(name, "OUGGC2"))
    CtScanContrib2(lib, name, false, error);
  else if (CtNameIs(name, "OACPWR2"))
    CtScanPowerFlow(lib, name, error);
  else if (CtNameIs(name, "OBCKL"))
    CtScanBuckling(lib, name, error);
  else
    CtScanPanelContrib(lib, name, error);
}

void vdm_NASLibReadContrib(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data)
{
  uint64_t position = 0;
  int kind = 0, section = 0, cparam = 0, column = 0, count = 0, cplx = 0, filter = 0;
  vdm_NASDataLocGet(loc, &position, &kind, &section, &cparam, &column, &count, &cplx);
  vdm_NASDataLocGetOpt1(loc, &filter);
  if (count <= 0 || count > 16) return;
  const int pervalue = cplx ? 2 : 1;
  // The floats the buffer holds: complex datasets two a value.
  const int64_t size = (cplx == 5 || cplx == 6) ? 2 * lrec : lrec;
  int npos = 0;
  vdm_NASDataLocNumPos(loc, &npos);
  for (int p = 0; p < npos; ++p) {
    uint64_t at = position;
    vdm_NASDataLocGetPos(loc, p, &at);
    vdm_NASLibioSeek(lib->io, int64_t(at));
    CtIdent id;
    int status = 0, error = 0;
    if (!CtReadIdent(lib, &id, &status, &error) || !id.valid) return;
    if (kind == -61 && id.words[4] != filter) continue;
    const int width = id.words[9];
    const int maxentries = id.words[10];
    // Grid contributions list grids the model may lack, as the scan saw.
    const bool grids = kind == 5111 && id.words[1] % 100 == 50;
    int64_t out = 0;
    int taken = 0;
    // The value words of an entry: from word 2 for the acoustic power, word 3
    // for the load factors, else from word 2 after the contributor (0-based).
    const int first = kind == -61 ? 1 : 2;
    CtWalkEntries(lib, width, &status, [&](const int* w, const float* r) {
      if (kind == 5108 && taken++ >= maxentries) return;
      // Sort-2 modal contributions lead with the step value (a real).
      if (kind == 5110 ? r[0] == 0.0f : kind != -61 && kind != -65 && w[0] == 0) return;
      if (kind == 5111 && !grids && CtPanelIsZero(lib, w[0])) return;
      if (grids) {
        int index = 0;
        vis_IdTranIndex(lib->nodeidtran, w[0], &index);
        if (index <= 0) return;
      }
      int n = 0;
      float values[32];
      if (kind == 5111 && cplx >= 1 && cplx <= 4) {
        // One part of a complex pair.
        values[n++] = r[first + (cplx == 3 || cplx == 4 ? 1 : 0)];
      } else if (kind == -65) {
        values[n++] = r[first + column - 1];
      } else {
        for (int v = 0; v < count * pervalue && first + v < width; ++v) values[n++] = r[first + v];
      }
      if (out + n > size) return;
      std::memcpy(data + out, values, sizeof(float) * size_t(n));
      out += n;
    });
  }
}

}  // extern "C"
