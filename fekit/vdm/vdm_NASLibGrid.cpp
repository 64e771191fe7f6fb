// The grid point result tables of sort 1: every identification record of a
// table becomes one node dataset (two for the parts of a complex table)
// whose locator says where its data record lies; no value is kept. The
// nodal reader reads the entries back by node id.
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetCompanion.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vdm/vdm_NASDataLoc.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibElem.h"
#include "vdm/vdm_NASLibModel_p.h"
#include "vdm/vdm_NASLibio.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_IntVec.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr int kIdentWords = 146;
constexpr int kGridInfoKind = -42;
constexpr int kGridInfoRandom = -24;
constexpr double kTwoPi = 6.283185307179586;

// The step columns of an approach code: the word of the step id, the step
// attribute type and the word of the step value.
struct NASApproach {
  unsigned char idword, atttype, valueword;
};
constexpr NASApproach kApproaches[16] = {
    {4, 0, 0}, {4, 5, 7}, {4, 4, 5}, {4, 0, 0}, {4, 0, 0}, {7, 2, 4}, {7, 1, 4}, {4, 0, 0},
    {4, 3, 5}, {4, 7, 5}, {7, 3, 4}, {4, 0, 0}, {7, 1, 4}, {4, 0, 0}, {4, 0, 0}, {7, 1, 4},
};

// Rows of the nodal quantity table read here: the root and up to two
// components of the dataset name.
struct NASNodeRow {
  const char* root;
  const char* comp1;
  const char* comp2;
};
constexpr NASNodeRow kNodeRows[] = {
    {"", nullptr, nullptr},
    {"D", nullptr, nullptr},
    {"XF", nullptr, nullptr},
    {"R", nullptr, nullptr},
    {"R", "MPC", nullptr},
    {"V", nullptr, nullptr},
    {"A", nullptr, nullptr},
    {"PRES", "CONTACT", nullptr},
    {"TRAC", "CONTACT", nullptr},
    {"FORCE", "CONTACT", nullptr},
    {"SEP", "CONTACT", "INITIAL"},
    {"SEP", "CONTACT", "FINAL"},
    {"TEMP", nullptr, nullptr},
    {"XF_HEAT_FLOW", nullptr, nullptr},
    {"R_HEAT_FLOW", nullptr, nullptr},
    {"D", "DEFORM", nullptr},
    {"V", "DEFORM", nullptr},
    {"A", "DEFORM", nullptr},
    {"H", nullptr, nullptr},
    {"H_DOT", nullptr, nullptr},
    {"PRES", "GLUE", nullptr},
    {"TRAC", "GLUE", nullptr},
    {"FORCE", "GLUE", nullptr},
    {"STAT", "CONTACT", nullptr},
    {"FORCE", "CONTACT", "NORMAL"},
    {"FORCE", "CONTACT", "FRICTION"},
    {"UNKNOWN", nullptr, nullptr},
    {"D", "OPT", nullptr},
    {"TEMP", nullptr, nullptr},
    {"PRES", nullptr, nullptr},
    {"STAT", "CONTACT", nullptr},
    {"D", "CONTACT", "SLIP"},
    {"D", "CONTACT", "SLIP"},
    {"PRES_DOT", nullptr, nullptr},
    {"PRES_DOTDOT", nullptr, nullptr},
    {"R", "CYCLIC", nullptr},
    {"D", "GLUE", "SLIP"},
    {"D", "GLUE", "SLIP"},
    {"V", "ACOUSTIC", nullptr},
    {"INTENSITY", "ACOUSTIC", nullptr},
    // The applied loads of the response-analysis tables.
    {"XF", nullptr, nullptr},
    // Operating deflection shapes, grid point kinetic energies, and the
    // kinetic energy group of the fluid tables (energy, its percentage of
    // the total, its density and the energy a grid stores).
    {"D", "DYNAMIC", nullptr},
    {"KE", nullptr, nullptr},
    {"KE", "FLUID", nullptr},
    {"KE_PERCENT", "FLUID", nullptr},
    {"KE_DENSITY", "FLUID", nullptr},
    {"ENERGY", "FLUID", nullptr},
};
constexpr int kRowRaldatc = 40;
constexpr int kRowOpds = 41;
constexpr int kRowKinetic = 42;
constexpr int kRowFluidEnergy = 43;
constexpr int kGridInfoEnergy = -65;
// The third component of the slip rows: incremental or total.
constexpr const char* NASRowThird(int row)
{
  return row == 31 || row == 36 ? "INC" : row == 32 || row == 37 ? "TOT" : nullptr;
}
constexpr int kNumNodeRows = int(sizeof kNodeRows / sizeof kNodeRows[0]);

bool NASNameIs(const char* name, const char* text)
{
  const size_t n = std::strlen(text);
  return std::strncmp(name, text, n) == 0 && (name[n] == 0 || name[n] == ' ');
}

// The system a grid table gives its vectors in, by its name: a B-table (BOUGV1, BOPHIG, ...)
// the basic system, whatever the grids' output systems (1); an O-table, or a table derived
// from one (its RMS, peak or crossing forms), each grid's output system (0); any other name
// (normalised scaled vectors, the response analysis forms) does not tell (2).
int NASGridTableSystem(const char* name)
{
  if (name[0] == 'B') return 1;
  if (name[0] == 'O') return 0;
  for (const char* kind : {"OUG", "OPG", "OQG", "OQM"})
    if (std::strstr(name, kind)) return 0;
  return 2;
}

// Vectors of a table whose system is not each grid's output system are left as the file
// gives them: a basic-system table needs no turn, and one whose system its name does not
// tell is said once, naming it.
bool NASGridTableTurned(vdm_NASLib* lib, const char* name)
{
  return lib->nodesys && NASGridTableSystem(name) == 0;
}

// One result kind of an identification record: the row of the nodal
// quantity table, the first value word (0-based, after the id for the
// plain entries; counted from the first value for displacement-type
// entries), the values a node and the reader class.
struct NASGridKind {
  int row, column, count, info;
};

// The result kinds of an identification record (at most four); 0 for a
// table whose kind is not read. Thermal kinds have one value at column 1,
// structural kinds six, unless the table says otherwise.
// The analysis kind of a record (word 22): thermal tables of a heat
// transfer run whatever the word says, pressures never.
int NASGridAnalysis(const char* name, const int* ident)
{
  if (NASNameIs(name, "TOUGV1")) return 1;
  if (NASNameIs(name, "OUPV1")) return 0;
  return ident[22];
}

// Whether a record holds the acoustic fluid's values (word 13). Only the positive codes
// mean the fluid: recent releases write -1 in the records of structural results, which
// the split eigenvalue tables also use for the structure's modes.
bool NASGridFluidFlag(const vdm_NASLib* lib, const int* ident)
{
  return lib->flavour == 7 && lib->version >= 12.0f && ident[13] > 0;
}

// The statistic of a random-response table of sort code 1, 3, 4 or 6, for
// vdm_NASLibAddStatComp: codes 5 to 9 give CRM, PSD, ATO, RMS, NOZ (the
// codes the solver's CRM2 and NO1 tables carry, as the element tables read
// them); 0 for other tables.
int NASGridStatistic(const int* ident)
{
  static const int kStatistic[5] = {4, 1, 2, 3, 5};
  const int sortcode = ident[1] / 1000;
  const int statcode = (ident[1] / 100) % 10;
  const bool random = sortcode == 1 || sortcode == 3 || sortcode == 4 || sortcode == 6;
  if (!random || statcode < 5 || statcode > 9) return 0;
  return kStatistic[statcode - 5];
}

int NASGridKinds(const vdm_NASLib* lib, const char* name, const int* ident, int defaultinfo,
                 NASGridKind kinds[4])
{
  const int table = ident[1] % 100;
  const bool thermal = NASGridAnalysis(name, ident) == 1;
  const bool nx = lib->flavour == 7;
  const bool deform = nx && ident[2] != 0;
  const bool fluid = NASGridFluidFlag(lib, ident);
  const int sortcode = ident[1] / 1000;
  const bool random = (sortcode == 1 || sortcode == 3 || sortcode == 4 || sortcode == 6) &&
                      (ident[1] / 100) % 10 >= 5;
  const int n = thermal ? 1 : 6;
  auto one = [&](int row, int column = 1, int count = -1, int info = 0) {
    kinds[0] = {row, column, count < 0 ? n : count, info ? info : defaultinfo};
    return row ? 1 : 0;
  };
  if (NASNameIs(name, "RALDATC")) return one(kRowRaldatc);
  switch (table) {
    case 1:
    case 7:
      if (thermal) return one(12);
      if (deform) return one(15);
      if (NASNameIs(name, "OUGOPDS")) return one(kRowOpds);
      if (NASNameIs(name, "OGPKE1")) return one(kRowKinetic);
      if (NASNameIs(name, "OUG1F") && ident[12] == 2) {
        for (int k = 0; k < 4; ++k) kinds[k] = {kRowFluidEnergy + k, k + 1, 1, kGridInfoEnergy};
        return 4;
      }
      return fluid ? one(29, 1, 1) : one(1);
    case 2:
      return one(thermal ? 13 : 2);
    case 3:
      if (thermal) return one(14);
      return one(ident[10] == 1 ? 4 : ident[10] == 2 ? 35 : 3);
    case 5:
      // Contact results per grid: traction, status, force and its
      // friction part at their own words.
      if (thermal || !NASNameIs(name, "OFCON3D")) return 0;
      kinds[0] = {8, 7, 3, -30};
      kinds[1] = {23, 4, 1, -30};
      kinds[2] = {24, 10, 3, -30};
      kinds[3] = {25, 13, 3, -30};
      return 4;
    case 10:
      if (thermal) return one(18);
      if (random) return one(5);
      if (deform) return one(16);
      return fluid ? one(33, 1, 1) : one(5);
    case 11:
      if (thermal) return one(19);
      if (random) return one(6);
      if (deform) return one(17);
      return fluid ? one(34, 1, 1) : one(6);
    case 39:
      return thermal ? 0 : one(4);
    default:
      break;
  }
  if (!nx || thermal) return 0;
  switch (table) {
    case 53:
      return one(38, 1, 3, -59);
    case 54:
      return one(39, 1, 3, -59);
    case 62:
    case 66:
      kinds[0] = {table == 62 ? 7 : 20, 1, 1, -14};
      kinds[1] = {table == 62 ? 8 : 21, 2, 3, -14};
      return 2;
    case 63:
      return one(9);
    case 64:
    case 65:
      return one(table == 64 ? 10 : 11, 1, 1, -14);
    case 67:
      return one(22);
    case 71:
      return one(26, 1, 1, -33);
    case 72:
      return one(28, 1, 1, -34);
    case 74:
      // Incremental and total slip of contact, or of glue (word 12).
      kinds[0] = {ident[12] ? 36 : 31, 1, 3, -14};
      kinds[1] = {ident[12] ? 37 : 32, 4, 3, -14};
      return 2;
    case 75:
      return one(30, 1, 1, -40);
    default:
      return 0;
  }
}

// The single kind of a history record: displacement-type entries, or the
// acoustic entries of plain values (plain set).
int NASGridRow(const vdm_NASLib* lib, const char* name, const int* ident, int* nvalues, bool* plain)
{
  NASGridKind kinds[4];
  const int n = NASGridKinds(lib, name, ident, kGridInfoKind, kinds);
  *plain = n == 1 && kinds[0].info == -59;
  if (n != 1 || (kinds[0].info != kGridInfoKind && !*plain) || kinds[0].column != 1) return 0;
  *nvalues = kinds[0].count;
  return kinds[0].row;
}

// The root and components of a row of the nodal quantity table.
void NASGridNames(int row, int* root, int comps[3], int* ncomp)
{
  const NASNodeRow& r = kNodeRows[row];
  vdm_DatasetRootIndex(r.root, root);
  *ncomp = 0;
  for (const char* c : {r.comp1, r.comp2, NASRowThird(row)})
    if (c) vdm_DatasetCompIndex(c, &comps[(*ncomp)++]);
}

}  // namespace

extern "C" {

void vdm_NASLibGetTitles(const vdm_NASLib* lib, const int* ident, char title[129],
                         char subtitle[129], char label[129])
{
  char text[384];
  for (int w = 0; w < 96; ++w) {
    unsigned int v = unsigned(ident[50 + w]);
    unsigned char b[4];
    std::memcpy(b, &v, 4);
    if (lib->swap) {
      std::swap(b[0], b[3]);
      std::swap(b[1], b[2]);
    }
    std::memcpy(text + 4 * w, b, 4);
  }
  char* outs[3] = {title, subtitle, label};
  for (int t = 0; t < 3; ++t) {
    const char* s = text + 128 * t;
    int a = 0, e = 128;
    while (a < e && (s[a] == ' ' || s[a] == 0)) ++a;
    while (e > a && (s[e - 1] == ' ' || s[e - 1] == 0)) --e;
    for (int i = a; i < e; ++i) outs[t][i - a] = (s[i] >= 32 && s[i] < 127) ? s[i] : ' ';
    outs[t][e - a] = 0;
  }
}

void vdm_NASLibSetStepAtts(int type, const int* ident, const float* reals, int valueword,
                           vdm_Dataset* ds)
{
  const float v0 = reals[valueword];
  switch (type) {
    case 1:
      vdm_DatasetAddAttFloat(ds, "Time", 1, &v0);
      break;
    case 2:
      vdm_DatasetAddAttFloat(ds, "Frequency", 1, &v0);
      break;
    case 3:
      vdm_DatasetAddAttFloat(ds, "LoadFactor", 1, &v0);
      break;
    case 4: {
      vdm_DatasetAddAttFloat(ds, "Eigenvalue", 1, &v0);
      const float f = float(std::sqrt(std::fabs(double(v0))) / kTwoPi);
      vdm_DatasetAddAttFloat(ds, "Frequency", 1, &f);
      break;
    }
    case 5:
      if (ident[valueword]) vdm_DatasetAddAttInteger(ds, "LoadCase", 1, &ident[valueword]);
      break;
    case 7: {
      const float v[2] = {v0, reals[valueword + 1]};
      vdm_DatasetAddAttFloat(ds, "Eigenvalue", 2, v);
      const float f = float(std::fabs(double(v[1])) / kTwoPi);
      vdm_DatasetAddAttFloat(ds, "Frequency", 1, &f);
      break;
    }
    case 8:
      vdm_DatasetAddAttFloat(ds, "LoadFactor", 1, &v0);
      vdm_DatasetAddAttFloat(ds, "Time", 1, &reals[valueword + 1]);
      vdm_DatasetAddAttFloat(ds, "ArcLength", 1, &reals[valueword + 2]);
      break;
    default:
      break;
  }
}

void vdm_NASLibSetBucklingAtt(int approach, const int* ident, vdm_Dataset* ds)
{
  if (approach == 8 && ident[4] > 0) vdm_DatasetAddAttInteger(ds, "BucklingMode", 1, &ident[4]);
}

void vdm_NASLibMakeNameUnique(vdm_NASLib* lib, vdm_Dataset* ds, int* number)
{
  *number = 0;
  if (lib->solnum != 200) {
    vdm_LibraryUniqueDatasetName(lib->library, ds, number);
    return;
  }
  char name[256];
  vdm_DatasetGetName(ds, name);
  int idx = -1, num = 0;
  vdm_LibrarySearchDataset(lib->library, name, 1, &idx, &num);
  int& seen = lib->namecounts[name];
  if (num < 1) {
    seen = 1;
    return;
  }
  // Design cycles repeat the same tables: they are numbered in turn.
  char unique[300];
  for (;;) {
    ++seen;
    std::snprintf(unique, sizeof unique, "%s:%d", name, seen);
    vdm_LibrarySearchDataset(lib->library, unique, 1, &idx, &num);
    if (num < 1) break;
  }
  vdm_DatasetSetName(ds, unique);
  *number = seen;
}

int vdm_NASLibNewLocated(vdm_NASLib* lib, vdm_Dataset* ds, const char* function,
                         vdm_NASDataLoc** loc, int* number)
{
  *loc = vdm_NASDataLocBegin();
  if (!ds || !*loc) {
    vdm_DatasetEnd(ds);
    vdm_NASDataLocEnd(*loc);
    *loc = nullptr;
    vsy_ErrorReport(function, SYS_ERROR_MEMORY, "Allocation");
    return 0;
  }
  int unique = 0;
  vdm_NASLibMakeNameUnique(lib, ds, &unique);
  if (number) *number = unique;
  return 1;
}

int vdm_NASLibReadStepEntries(vdm_NASLib* lib, int wanted, int* words, int width,
                              std::vector<int>* ids, std::vector<float>* values, int* status,
                              std::vector<int>* seconds)
{
  int count = 0, err = 0;
  if (!wanted) {
    vdm_NASLibioRead(lib->io, nullptr, 0, 1, &count, status, &err);
    return err ? 0 : 1;
  }
  for (;;) {
    vdm_NASLibioRead(lib->io, words, width, 0, &count, status, &err);
    if (err) return 0;
    if (count == width) {
      float v = 0;
      vdm_NASLibioGetFloats(lib->io, 0, 1, &v);
      if (ids) ids->push_back(words[0]);
      if (values) values->push_back(v);
      if (seconds && width >= 2) seconds->push_back(words[1]);
    }
    if (*status != 0) return 1;
  }
}

int vdm_NASLibReadIdentRecord(vdm_NASLib* lib, int64_t* position, int ident[146], int* count,
                              int* status)
{
  vdm_NASLibioTell(lib->io, position);
  std::memset(ident, 0, sizeof(int) * kIdentWords);
  int err = 0;
  *count = 0;
  vdm_NASLibioRead(lib->io, ident, kIdentWords, 1, count, status, &err);
  return err ? -1 : *status == 2 ? 0 : 1;
}

void vdm_NASLibSetDatasetAtts(vdm_Dataset* ds, const char* title, const char* subtitle,
                              const char* label, int cplx, int link, int straintype,
                              const char* source)
{
  int idx = -1, num = 0;
  vdm_DatasetSearchAttribute(ds, "Complex", 1, &idx, &num);
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  char name[256];
  vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
  const bool joined = cplx == 5 || cplx == 6;
  if (num == 0 && cplx && (!joined || type == 6 || type == 7))
    vdm_DatasetSetComplex(ds, cplx, link);
  vdm_DatasetSetTitles(ds, title, subtitle, label, nullptr);
  vdm_DatasetSetStrainType(ds, straintype);
  // The data block name without its blanks.
  char text[9] = {};
  if (source) std::strncpy(text, source, 8);
  for (int i = 7; i >= 0 && (text[i] == ' ' || text[i] == 0); --i) text[i] = 0;
  vdm_DatasetSetDataSource(ds, text);
}

void vdm_NASLibSetStepLinks(vdm_Dataset* ds, int stepclass, const char* index, const char* step,
                            const char* value)
{
  if (index && index[0]) vdm_DatasetAddAttString(ds, "Link.Index", index);
  if (step && step[0]) vdm_DatasetAddAttString(ds, "Link.Step", step);
  const char* att = nullptr;
  switch (stepclass) {
    case 1:
      att = "Link.Time";
      break;
    case 2:
      att = "Link.Frequency";
      break;
    case 3:
      att = "Link.LoadFactor";
      break;
    case 4:
    case 5:
      att = "Link.Eigenvalue";
      break;
    case 8:
      att = "Link.ArcLength";
      break;
    default:
      break;
  }
  if (att && value && value[0]) vdm_DatasetAddAttString(ds, att, value);
}

int vdm_NASLibAddDataset(vdm_NASLib* lib, vdm_NASDataLoc* loc, vdm_Dataset* ds)
{
  vdm_NASLibSyncNumDatasets(lib);
  vdm_DatasetSetPtr(ds, loc);
  vdm_LibraryAddDataset(lib->library, ds);
  vdm_NASLibSyncNumDatasets(lib);
  return lib->numdataset;
}

vdm_NASDataLoc* vdm_NASLibDatasetLoc(vdm_NASLib* lib, int idst)
{
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(lib->library, idst, &ds);
  void* user = nullptr;
  if (ds) vdm_DatasetGetPtr(ds, &user);
  return static_cast<vdm_NASDataLoc*>(user);
}

void vdm_NASLibSyncNumDatasets(vdm_NASLib* lib)
{
  vdm_LibraryGetNumDatasets(lib->library, &lib->numdataset);
}

void vdm_NASLibAddStatComp(int statistic, int* ncomp, int* comps)
{
  static const char* const names[6] = {nullptr, "PSD", "ATO", "RMS", "CRM", "NOZ"};
  if (statistic < 1 || statistic > 5) return;
  int comp = -1;
  vdm_DatasetCompIndex(names[statistic], &comp);
  comps[(*ncomp)++] = comp;
}

void vdm_NASLibDefIdSet(vdm_NASLib* lib, int entclass, int count, const int* ids, char* name)
{
  name[0] = 0;
  if (count <= 0 || !ids) return;
  if (entclass != 1 && entclass != 2 && entclass != 3 && entclass != 4 && entclass != 14 &&
      entclass != 15)
    return;
  // A list of every node, element or mode in order needs no index; any
  // other list (a subset, or all of them in another order) does, since the
  // readers write the values in the order of the list.
  const int all = entclass == 1    ? lib->frame.numnode
                  : entclass == 4  ? lib->frame.numelem
                  : entclass == 14 ? lib->nummode
                                   : -1;
  if (count == all) {
    bool plain = true;
    for (int k = 0; k < count && plain; ++k) plain = ids[k] == k + 1;
    if (plain) return;
  }
  if (!lib->companions[0]) lib->companions[0] = vsy_DictionaryBegin();
  vis_IdTran* tran = vis_IdTranBegin();
  if (tran && lib->companions[0]) {
    // Mode and panel lists keep no entity type of their own.
    if (entclass <= 4)
      vis_IdTranSetEntType(tran, entclass == 1 ? 1 : 4,
                           entclass == 2 || entclass == 3 ? entclass : 0);
    for (int k = 0; k < count; ++k) vis_IdTranAddId(tran, ids[k]);
    vdm_LibraryDefIndex(lib->library, lib->companions[0], entclass, &lib->companioncount[0], tran,
                        name);
  }
  vis_IdTranEnd(tran);
  vdm_NASLibSyncNumDatasets(lib);
}

void vdm_NASLibSetIndexLink(vdm_Dataset* ds, int entclass, const char* name)
{
  if (!name || !name[0]) return;
  vdm_DatasetAddAttString(ds, entclass == 15 ? "Link.Name" : "Link.Index", name);
}

int vdm_NASLibTimeStepId(vdm_NASLib* lib, unsigned int bits)
{
  for (size_t i = 0; i < lib->timesteps.size(); ++i)
    if (lib->timesteps[i] == bits) return int(i) + 1;
  if (bits == 0 && !lib->timesteps.empty()) return 0;
  lib->timesteps.push_back(bits);
  return int(lib->timesteps.size());
}

int vdm_NASLibSeparateStep(vdm_NASLib* lib, int approach, int subcase, int step)
{
  // Modes: buckling modes (8) and the real-mode records (2) a buckling run writes its
  // modes' grid point forces in; steps: a static step (1) or nonlinear load steps (10).
  const bool mode = approach == 8 || approach == 2;
  if ((!mode && approach != 1 && approach != 10) || step <= 0) return step;
  const int kind = mode ? 1 : 2;
  vdm_NASLib::StepKinds& k = lib->stepkinds[subcase];
  if (!k.first) k.first = kind;
  if (k.first == kind) {
    if (k.offset < 0 && step > k.top) k.top = step;
    return step;
  }
  if (k.offset < 0) k.offset = k.top;
  return step + k.offset;
}

void vdm_NASLibApproach(int approach, int* idword, int* atttype, int* valueword)
{
  const NASApproach a = approach >= 0 && approach < 16 ? kApproaches[approach] : kApproaches[0];
  *idword = a.idword;
  *atttype = a.atttype;
  *valueword = a.valueword;
}

void vdm_NASLibPartState(const int* ident, char* text, size_t size)
{
  // the step value of the analyses that give one in word 5
  float value = 0;
  std::memcpy(&value, &ident[4], sizeof value);
  const int approach = ident[0] / 10;
  const char* step = approach == 5    ? "frequency"
                     : approach == 6  ? "time"
                     : approach == 10 ? "load factor"
                                      : nullptr;
  if (approach == 2)
    std::snprintf(text, size, "subcase %d, mode %d", ident[3], ident[4]);
  else if (step)
    std::snprintf(text, size, "subcase %d, %s %g", ident[3], step, double(value));
  else
    std::snprintf(text, size, "subcase %d", ident[3]);
}

int vdm_NASLibApproachKnown(const char* name8, int64_t pos, int firstword)
{
  const int approach = firstword / 10;
  if (approach >= 0 && approach < 16) return 1;
  int n = int(strnlen(name8, 8));
  while (n > 0 && name8[n - 1] == ' ') --n;
  char text[256];
  std::snprintf(text, sizeof text,
                "Table %.*s: the IDENT record at byte %lld gives approach code %d, which no "
                "analysis has: its results are passed over",
                n, name8, static_cast<long long>(pos), approach);
  vsy_ErrorReport("vdm_NASLib_OpenOUTPUT2", SYS_ERROR_NONE, text);
  return 0;
}

}  // extern "C"

namespace {

// The step id of a record: the running number of the record in its subcase
// for the stepping approaches, the distinct time or load value for
// approaches 6 and 10, else the approach's step id word.
int NASStepId(vdm_NASLib* lib, int approach, const int* ident, const float* reals, int running)
{
  const NASApproach& a = kApproaches[approach];
  if (approach == 1) return 1;
  if (approach == 6 || approach == 10) {
    unsigned int bits = 0;
    std::memcpy(&bits, &reals[a.valueword], sizeof bits);
    return vdm_NASLibTimeStepId(lib, bits);
  }
  if (approach == 5 || approach == 12 || approach == 15) return running;
  const int id = ident[a.idword];
  return id ? id : ident[4];
}

}  // namespace

extern "C" {

void vdm_NASLibComplexType(int sortcode, int* formatcode, int* cplx)
{
  // Grid tables take their complex form by the element tables' rule: the
  // random-response tables (sort codes 4 to 6) are real unless their format
  // code says otherwise.
  *cplx = vdm_NASLibElemComplexFormat(sortcode, *formatcode);
  *formatcode = *cplx == 1 ? 2 : *cplx == 2 ? 3 : 0;
}

}  // extern "C"

namespace {

// Which entries of a displacement-type dataset (class -42) stand for its
// grids in a model with acoustic pressure elements: the pressure rows
// (29, 33, 34) take the acoustic points (point type 2; every point when the
// model has no other elements), the other rows the structural grids (point
// type 1). Without acoustic elements every entry counts.
bool NASGridPointKept(const vdm_NASLib* lib, int row, int pointtype)
{
  if (lib->numfluidelem == 0) return true;
  if (row == 29 || row == 33 || row == 34) return pointtype != 1 || lib->numstructelem == 0;
  return pointtype != 2;
}

// The two passes over a sort-1 grid table of a model with acoustic
// elements: the first declares the structural results and counts the
// acoustic points of the displacement, velocity and acceleration tables;
// the second makes those tables' pressure datasets over the acoustic points.
struct NASGridPass {
  int pass = 0;
  bool pressure = false;  // a table the second pass turns into pressures
  int64_t points = 0;     // acoustic points met in such tables
};

// Whether the words per entry of a grid table's IDENT record fit its data record of
// `words` words (-1: not known), which must hold a whole number of entries, and, for
// displacement-type entries of real or complex sort-1 records, the 8 or 14 words such an
// entry needs, its first entries (their first words ids) each naming a grid (an id
// times 10 plus the device code, of 1 or more; plain: ids without a device code, not
// checked): entries read out of step name grid 0. A
// record that does not fit is named in a warning with where its IDENT record lies (the
// byte at), and its results are passed over.
// Whether a table's first entries are checked for grid 0 as displacement-type entries
// (NASGridWidthFits).
bool NASGridFirstIdsChecked(const int* ident, const NASGridKind& kind, int nkinds, bool plainid)
{
  const int sortcode = ident[1] / 1000;
  return nkinds == 1 && kind.info == kGridInfoKind && kind.count == 6 && !plainid &&
         (sortcode == 0 || sortcode == 1);
}

bool NASGridWidthFits(const char* name, const int* ident, const NASGridKind& kind, int nkinds,
                      bool plainid, int width, int64_t words, const int* firstids, int nfirst,
                      int64_t at)
{
  const int sortcode = ident[1] / 1000;
  const bool disp = NASGridFirstIdsChecked(ident, kind, nkinds, plainid);
  const int needed = disp ? (sortcode == 0 ? 8 : 14) : 0;
  const bool whole = width >= 1 && (words < 0 || words % width == 0);
  int unnamed = -1;
  for (int k = 0; disp && k < nfirst && unnamed < 0; ++k)
    if (firstids[k] < 10) unnamed = k;
  if (whole && width >= needed && unnamed < 0) return true;
  int n = int(strnlen(name, 8));
  while (n > 0 && name[n - 1] == ' ') --n;
  char text[320];
  if (width < 1)
    std::snprintf(text, sizeof text,
                  "Table %.*s: the IDENT record at byte %lld gives %d words per entry, which no "
                  "entry has: its results are passed over",
                  n, name, static_cast<long long>(at), width);
  else if (!whole)
    std::snprintf(text, sizeof text,
                  "Table %.*s: the IDENT record at byte %lld gives %d words per entry, and its "
                  "data record ends inside an entry after %lld words: its results are passed over",
                  n, name, static_cast<long long>(at), width, static_cast<long long>(words));
  else if (width < needed)
    std::snprintf(text, sizeof text,
                  "Table %.*s: the IDENT record at byte %lld gives %d words per entry, where the "
                  "entries of its grids have %d: its results are passed over",
                  n, name, static_cast<long long>(at), width, needed);
  else
    std::snprintf(text, sizeof text,
                  "Table %.*s: the IDENT record at byte %lld gives %d words per entry, and entry "
                  "%d read so names grid %d, which no grid has: its results are passed over",
                  n, name, static_cast<long long>(at), width, unnamed + 1, firstids[unnamed] / 10);
  vsy_ErrorReport("vdm_NASLib_OpenOUTPUT2", SYS_ERROR_NONE, text);
  return false;
}

// The entries of a sort-1 grid table's parts that name a grid the model lacks or a grid
// given before in the same part (the nodal reader keeps the first entry of a grid and
// passes over the others): the first one, named in one warning for the table with its
// part's state and place, and how many there are. A whole file may list grids the model
// does not hold (another superelement's, a model written in part), in the order of their
// ids as every part's grids come; a damaged id is one such a part does not hold in its
// place: out of step with the ids on both sides of it, or the only grid of the part the
// model lacks.
class NASGridFaults {
 public:
  NASGridFaults(const char* name, bool told) : m_name(name), m_told(told) {}
  NASGridFaults(const NASGridFaults&) = delete;
  NASGridFaults& operator=(const NASGridFaults&) = delete;
  ~NASGridFaults()
  {
    EndPart();
    Warn();
  }
  // firstchecked: grid 0 in the first two entries is the words-per-entry check's.
  void Part(const int* ident, int64_t at, int numnode, bool firstchecked)
  {
    EndPart();
    m_firstchecked = firstchecked;
    // the state now: the record is read over by the next part's
    vdm_NASLibPartState(ident, m_state, sizeof m_state);
    m_at = at;
    // a stamp a part: no clearing between parts
    if (m_seen.size() != size_t(numnode) + 1) m_seen.assign(size_t(numnode) + 1, 0);
    if (++m_stamp == 0) {
      std::fill(m_seen.begin(), m_seen.end(), 0);
      m_stamp = 1;
    }
  }
  // One entry naming grid (index 0: none of the model's).
  void Entry(int64_t entry, int grid, int index)
  {
    m_repeated = index > 0 && m_seen[size_t(index)] == m_stamp;
    if (index > 0) m_seen[size_t(index)] = m_stamp;
    if (m_held.entry) Decide(true, grid);
    m_held = {entry, grid, index};
    if (index > 0 && !m_repeated) ++m_known;
    if (m_repeated) Note(m_fault, entry, grid, true);
  }
  // Whether the entry just given names a grid given before in its part.
  bool Repeated() const { return m_repeated; }

 private:
  struct Held {
    int64_t entry = 0;
    int grid = 0, index = 0;
  };
  struct Fault {
    int64_t at = 0, entry = 0;
    long long count = 0;
    int grid = 0;
    bool again = false;
    char state[64] = "";
  };
  void Note(Fault& f, int64_t entry, int grid, bool again)
  {
    if (f.count++ > 0) return;
    f.entry = entry;
    f.grid = grid;
    f.again = again;
    f.at = m_at;
    std::memcpy(f.state, m_state, sizeof f.state);
  }
  // The entry held, its next one's grid known (or none after it).
  void Decide(bool hasnext, int next)
  {
    const Held h = m_held;
    const bool before = m_hasprev;
    const int prev = m_prev;
    m_prev = h.grid;
    m_hasprev = true;
    if (h.index > 0 || (m_firstchecked && h.grid <= 0 && h.entry <= 2)) return;
    ++m_unknown;
    const bool sides = (!before || !hasnext || prev < next) && (before || hasnext);
    const bool outofstep = sides && ((before && h.grid <= prev) || (hasnext && h.grid >= next));
    if (outofstep) Note(m_pendingstep, h.entry, h.grid, false);
    Note(m_pending, h.entry, h.grid, false);
  }
  void EndPart()
  {
    if (m_held.entry) Decide(false, 0);
    if (m_known > 0 && m_unknown > 0 && (m_pendingstep.count > 0 || m_unknown == 1)) {
      if (m_fault.count == 0) {
        m_fault = m_pendingstep.count ? m_pendingstep : m_pending;
        m_fault.count = 0;
      }
      m_fault.count += m_unknown;
    }
    m_known = m_unknown = 0;
    m_pending = m_pendingstep = Fault();
    m_held = Held();
    m_hasprev = false;
  }
  void Warn() const
  {
    if (!m_fault.count || !m_told) return;
    const Fault& f = m_fault;
    int n = int(strnlen(m_name, 8));
    while (n > 0 && m_name[n - 1] == ' ') --n;
    char cause[96];
    if (f.again)
      std::snprintf(cause, sizeof cause, "gives grid %d again: the later entry is passed over",
                    f.grid);
    else
      std::snprintf(cause, sizeof cause,
                    "names grid %d, which the model does not hold: the entry is passed over",
                    f.grid);
    char more[48] = "";
    if (f.count > 1) std::snprintf(more, sizeof more, " (%lld such entries)", f.count);
    char text[360];
    std::snprintf(
        text, sizeof text,
        "Table %.*s: entry %lld of the part of %s whose IDENT record is at byte %lld %s%s", n,
        m_name, static_cast<long long>(f.entry), f.state, static_cast<long long>(f.at), cause,
        more);
    vsy_ErrorReport("vdm_NASLib_OpenOUTPUT2", SYS_ERROR_NONE, text);
  }
  const char* m_name;
  bool m_told;
  char m_state[64] = "";
  int64_t m_at = 0;
  long long m_known = 0, m_unknown = 0;
  Fault m_fault, m_pending, m_pendingstep;
  Held m_held;
  int m_prev = 0;
  bool m_hasprev = false, m_repeated = false, m_firstchecked = false;
  unsigned m_stamp = 0;
  std::vector<unsigned> m_seen;
};

// The records of a sort-1 grid table from where the reader stands, scanned
// into lib's directory up to the end of the block (null) or up to a record
// that another superelement's library owns: that library is answered, the
// reader back at the record.
vdm_NASLib* NASScanGridRecords(vdm_NASLib* lib, const char* name, NASGridPass* pass, int* error)
{
  NASGridFaults faults(name, pass->pass == 0);
  int ident[kIdentWords];
  // The records met of each quantity row in the current subcase: a frequency response
  // may give each frequency's displacements, velocities and accelerations in turn, and
  // each quantity's n-th record is its n-th step.
  int lastsubcase = -1;
  std::map<int, int> running;
  const int infokind =
      (NASNameIs(name, "RMSOUGS") || NASNameIs(name, "LCROUGS") || NASNameIs(name, "PKOUGS"))
          ? kGridInfoRandom
          : kGridInfoKind;
  // The normalised scaled values give their grid ids without a device
  // code.
  const bool plainids = NASNameIs(name, "NORSCALV");
  {
    int n = 0, comps[2];
    vdm_NASLibResponseKind(name, &lib->rakind, &n, comps);
  }
  for (;;) {
    int64_t tablepos = 0;
    vdm_NASLibioTell(lib->io, &tablepos);
    std::memset(ident, 0, sizeof ident);
    int count = 0, status = 0, err = 0;
    vdm_NASLibioRead(lib->io, ident, kIdentWords, 1, &count, &status, &err);
    if (err) {
      *error = 1;
      return nullptr;
    }
    if (status == 2) return nullptr;
    // The reals of the record: the doubles of 8-byte files narrowed.
    float reals[kIdentWords] = {};
    vdm_NASLibioGetFloats(lib->io, 0, count < kIdentWords ? count : kIdentWords, reals);
    // A record of another length is no identification record: it and its
    // data record are passed over.
    const bool valid = count == kIdentWords;
    // A superelement's record in another's stretch of the file: the
    // library it names scans on from it; a record naming a superelement
    // the file lacks is passed over with its data record.
    if (valid) {
      int known = 1;
      vdm_NASLib* owner = vdm_NASLibSuperOwner(lib, ident, &known);
      if (!known) {
        vdm_NASLibioRead(lib->io, nullptr, 0, 1, &count, &status, &err);
        if (err) {
          *error = 1;
          return nullptr;
        }
        if (status == 2) return nullptr;
        continue;
      }
      if (owner != lib) {
        vdm_NASLibioSeek(lib->io, tablepos);
        return owner;
      }
    }
    const int approach = ident[0] / 10;
    if (valid && !vdm_NASLibApproachKnown(name, tablepos, ident[0])) {
      vdm_NASLibioRead(lib->io, nullptr, 0, 1, &count, &status, &err);
      if (err) {
        *error = 1;
        return nullptr;
      }
      if (status == 2) return nullptr;
      continue;
    }
    NASGridKind kinds[4];
    int nkinds = valid ? NASGridKinds(lib, name, ident, infokind, kinds) : 0;
    // In a model with acoustic elements the displacements, velocities and
    // accelerations of tables without the fluid flag are structural results
    // in the first pass and the acoustic points' pressures, one value each,
    // in the second; a model of acoustic elements alone has the pressures
    // only. The second pass declares nothing else.
    const bool acoustic = lib->numfluidelem > 0;
    const bool fluidflag = NASGridFluidFlag(lib, ident);
    const bool motion = nkinds == 1 && kinds[0].info == kGridInfoKind && !fluidflag &&
                        (kinds[0].row == 1 || kinds[0].row == 5 || kinds[0].row == 6);
    bool countpoints = false;
    if (acoustic && motion && pass->pass == 0) {
      pass->pressure = true;
      countpoints = true;
    }
    if (pass->pass == 1) {
      if (acoustic && motion) {
        kinds[0].row = kinds[0].row == 1 ? 29 : kinds[0].row == 5 ? 33 : 34;
        kinds[0].count = 1;
      } else {
        nkinds = 0;
      }
    }
    // The data record: its entries are read back by the nodal reader. When
    // the caller asked for id sets, or the model has acoustic elements, the
    // grids the record covers are collected, and a dataset over a part of
    // the model lists them.
    std::vector<int> ids;
    const int width = ident[9];
    int firstids[2] = {}, nfirst = 0;
    // The data record's physical records are noted: their words tell whether it holds a
    // whole number of entries.
    if (nkinds > 0) vdm_NASLibioTrackRecords(lib->io, 1);
    if (nkinds > 0 && width >= 1 && width <= 64) {
      const bool plainid = plainids || kinds[0].info == -33 || kinds[0].info == -59;
      const bool collect = lib->flag04 || acoustic;
      // Displacement-type entries: the point type tells the grids the
      // dataset takes, as the nodal reader tells them.
      const bool typed = nkinds == 1 && kinds[0].info == kGridInfoKind && width >= 2;
      // Every entry's grid is checked: one the model lacks or one given before in the
      // part is passed over by the nodal reader, and named here.
      faults.Part(ident, tablepos, lib->frame.numnode,
                  NASGridFirstIdsChecked(ident, kinds[0], nkinds, plainids));
      int words[64];
      for (int64_t entry = 1;; ++entry) {
        vdm_NASLibioRead(lib->io, words, width, 0, &count, &status, &err);
        if (err) break;
        if (count == width && nfirst < 2) firstids[nfirst++] = words[0];
        int index = 0;
        if (count == width) {
          const int grid = plainid ? words[0] : words[0] / 10;
          vis_IdTranIndex(lib->nodeidtran, grid, &index);
          if (index < 1 || index > lib->frame.numnode) index = 0;
          faults.Entry(entry, grid, index);
        }
        if (index > 0 && collect && !faults.Repeated()) {
          if (countpoints && words[1] == 2) ++pass->points;
          if (typed && !NASGridPointKept(lib, kinds[0].row, words[1])) index = 0;
          if (index > 0) ids.push_back(index);
        }
        if (status != 0) break;
      }
    } else {
      vdm_NASLibioRead(lib->io, nullptr, 0, 1, &count, &status, &err);
    }
    int64_t words = -1;
    if (nkinds > 0) {
      int64_t records = 0;
      const int64_t* firstwords = nullptr;
      const int64_t* positions = nullptr;
      if (!vdm_NASLibioTrackedRecords(lib->io, &records, &firstwords, &positions, &words))
        words = -1;
      vdm_NASLibioTrackRecords(lib->io, 0);
    }
    if (err) {
      *error = 1;
      return nullptr;
    }
    if (nkinds > 0 && !NASGridWidthFits(name, ident, kinds[0], nkinds, plainids, width, words,
                                        firstids, nfirst, tablepos)) {
      if (status == 2) return nullptr;
      continue;
    }
    // A model of acoustic elements alone: the structural rows are empty.
    if (countpoints && lib->numstructelem == 0) nkinds = 0;
    char idset[256] = "";
    if ((lib->flag04 || acoustic) && nkinds > 0) {
      // A record without a grid of the model declares nothing.
      if (ids.empty()) {
        if (status == 2) return nullptr;
        continue;
      }
      vdm_NASLibDefIdSet(lib, 1, int(ids.size()), ids.data(), idset);
    }
    const int ncol = idset[0] ? int(ids.size()) : lib->frame.numnode;
    if (nkinds > 0 && approach >= 0 && approach < 16 && lib->frame.numnode > 0) {
      const int row = kinds[0].row;
      const int subcase = ident[3];
      vdm_NASLibSetSolProp(lib, subcase, approach, NASGridAnalysis(name, ident));
      if (subcase != lastsubcase) {
        running.clear();
        if (subcase != lib->timecase) {
          lib->timecase = subcase;
          lib->timesteps.clear();
        }
      }
      lastsubcase = subcase;
      const int counted = ++running[row];
      // The step attributes: the approach's, time steps of a transient
      // response, load factor, time and arc length of an advanced
      // nonlinear run; response analyses by their kind.
      int atttype = kApproaches[approach].atttype;
      if (approach == 10 && lib->dynamicsdone) atttype = 1;
      if (approach == 10 && lib->solnum == 401 && lib->version >= 12.0f) atttype = 8;
      if (lib->rakind == 7) atttype = 5;
      if (lib->rakind == 5 || lib->rakind == 6) atttype = 6;
      int dcomlabel = 0, nselected = 0, selected[16], statcomp = -1;
      const bool summary =
          vdm_NASLibRandomSummary(name, ident, &dcomlabel, &nselected, selected, &statcomp) != 0;
      // The envelope tables hold one state: step 1, their values unnumbered.
      const bool maxtable = NASNameIs(name, "OUGV1MX");
      int step = maxtable ? 1 : NASStepId(lib, approach, ident, reals, counted);
      if (!maxtable) step = vdm_NASLibSeparateStep(lib, approach, subcase, step);
      // A summary of one component and the distributed attachment modes
      // are no steps.
      const bool nostep = (summary && nselected == 1) || lib->rakind == 7;
      if (nostep) {
        step = 0;
        atttype = 0;
      }
      int nodedof[2] = {0, 0};
      if (atttype == 6) vdm_NASLibNodeDofByIndex(lib, lib->rakind, step, &nodedof[0], &nodedof[1]);
      int id1 = subcase;
      vdm_IdOffsetUpdate(lib->frame.idrule, lib->frame.idoffset, lib->frame.idfirst, &id1, &step);
      const int sortcode = ident[1] / 1000;
      int format = ident[8], cplx = 0;
      vdm_NASLibComplexType(sortcode, &format, &cplx);
      const int statistic = NASGridStatistic(ident);
      char title[129], subtitle[129], label[129];
      vdm_NASLibGetTitles(lib, ident, title, subtitle, label);
      const bool rotorword = std::strncmp(name, "OQG", 3) == 0 || std::strncmp(name, "OQM", 3) == 0;
      vdm_NASLibSetRotorQual(lib, rotorword ? 12 : 24, ident, reals);
      for (int kk = 0; kk < nkinds; ++kk) {
        const NASGridKind& kind = kinds[kk];
        int root = 0, comps[16], ncomp = 0;
        NASGridNames(kind.row, &root, comps, &ncomp);
        const int own[2] = {-1, -1};
        vdm_NASLibAddCompIds(own, name, &ncomp, comps);
        vdm_NASLibAddStatComp(statistic, &ncomp, comps);
        char qual[192] = "";
        // Normalised scaled values carry their label, blanks joined.
        if (NASNameIs(name, "NORSCALV")) {
          size_t n = 0;
          for (const char* c = std::strlen(label) > 8 ? label + 8 : ""; *c && n + 1 < 64; ++c)
            qual[n++] = *c == ' ' ? '_' : *c;
          qual[n] = 0;
        }
        // The harmonic of cyclic and axisymmetric analyses (kinds 2 and 3).
        if (ident[22] == 2 || ident[22] == 3)
          vdm_NASLibAddHarmonicQual(lib, ident[22], ident[25], ident[26], &ncomp, comps, qual,
                                    sizeof qual);
        if (summary && statcomp >= 0) comps[ncomp++] = statcomp;
        // The envelope tables: maxima (word 3 = 1) or root mean squares.
        if (maxtable && (ident[3] == 1 || ident[3] == 2))
          vdm_DatasetCompIndex(ident[3] == 1 ? "MAXIMUM" : "RMS", &comps[ncomp++]);
        // After a split eigenvalue table the modes of structure and fluid.
        if (lib->splitmodes && lib->flavour == 7 && (ident[13] == -1 || ident[13] == 1))
          vdm_DatasetCompIndex(ident[13] == -1 ? "STRUCT" : "FLUID", &comps[ncomp++]);
        // The rotor speed, the design cycle of an optimisation and the bolt
        // preload sequence.
        auto append = [&](const char* text) {
          const size_t used = std::strlen(qual);
          if (used < sizeof qual)
            std::snprintf(qual + used, sizeof qual - used, "%s%s", used ? "," : "", text);
        };
        if (lib->rotorflag) append(lib->rotorqual);
        if (lib->hasdesigncycle) {
          char cycle[32];
          std::snprintf(cycle, sizeof cycle, "DesignCycle=%d", lib->designcycle);
          append(cycle);
        }
        vdm_NASLibSetBoltQual(lib, ident[27], qual, sizeof qual);
        int firstnumber = 0;
        for (int part = 0; part < (cplx ? 2 : 1); ++part) {
          const int partcplx = cplx ? cplx + 2 * part : 0;
          vdm_Dataset* ds = nullptr;
          // Grids with an output system give their vectors in that system:
          // the node link lets the data model turn them into basic axes.
          const int cidlink = NASGridTableTurned(lib, name) && (kind.count == 3 || kind.count == 6);
          vdm_DatasetDefNodeResult(0, root, ncomp, comps, qual[0] ? qual : nullptr, 0, partcplx, 0,
                                   cidlink, kind.count, ncol, id1, step, part ? firstnumber : 0,
                                   &ds);
          vdm_NASDataLoc* loc = nullptr;
          int number = 0;
          if (!vdm_NASLibNewLocated(lib, ds, "vdm_NASLibScanGridTable", &loc, &number)) {
            *error = 1;
            return nullptr;
          }
          if (!part) firstnumber = number;
          vdm_NASDataLocSet(loc, uint64_t(tablepos), kind.info, 0, 0, kind.column, kind.count,
                            partcplx);
          vdm_NASDataLocSetTypeIndex(loc, kind.row);
          // Values of a dataset over an id set follow the set's order.
          vdm_NASDataLocSetOpt2(loc, idset[0] ? 1 : 0);
          vdm_NASDataLocSetOpt1(loc, plainids ? 1 : 0);
          vdm_NASLibSetIndexLink(ds, 1, idset);
          if (atttype == 6)
            vdm_DatasetAddAttInteger(ds, "NodeDof", 2, nodedof);
          else
            vdm_NASLibSetStepAtts(atttype, ident, reals, kApproaches[approach].valueword, ds);
          if (!nostep) vdm_NASLibSetBucklingAtt(approach, ident, ds);
          // The real or magnitude part names the other one.
          vdm_NASLibSetDatasetAtts(ds, title, subtitle, label, partcplx, part == 0 && cplx ? 1 : 0,
                                   0, name);
          if (summary) vdm_NASLibSetDcomAtts(ds, dcomlabel, nselected, selected);
          vdm_NASLibAddDataset(lib, loc, ds);
        }
      }
    }
    if (status == 2) return nullptr;
  }
}

vdm_NASLib* NASScanHistRecords(vdm_NASLib* lib, const char* name, NASGridPass* pass, int* error);

// The passes over a grid table from where the reader stands: each library
// scans its records with scan, and a record of another superelement hands
// the rest of the block to that one's library. A table whose acoustic
// points carry pressures is scanned again for them.
void NASScanPasses(vdm_NASLib* lib, const char* name,
                   vdm_NASLib* (*scan)(vdm_NASLib*, const char*, NASGridPass*, int*), int* error)
{
  int64_t start = 0;
  vdm_NASLibioTell(lib->io, &start);
  NASGridPass pass;
  for (vdm_NASLib* part = lib; part;) part = scan(part, name, &pass, error);
  if (*error || !pass.pressure || pass.points == 0) return;
  pass.pass = 1;
  vdm_NASLibioSeek(lib->io, start);
  for (vdm_NASLib* part = lib; part;) part = scan(part, name, &pass, error);
}

}  // namespace

extern "C" {

void vdm_NASLibScanGridTable(vdm_NASLib* lib, const char* name, int* error)
{
  *error = 0;
  if (lib->nodesys && NASGridTableSystem(name) == 2) {
    const int n = vdm_NASLibNameLength(name);
    char text[256];
    std::snprintf(text, sizeof text,
                  "Table %.*s does not tell whether its grid vectors are in the basic system or "
                  "in each grid's output system: they are shown as the file gives them, not "
                  "turned",
                  n, name);
    vsy_ErrorReport("vdm_NASLib_OpenOUTPUT2", SYS_ERROR_NONE, text);
  }
  {
    int ident[kIdentWords];
    // Tables of a sort-1 name may hold sort-2 records (sort codes 2, 3, 5
    // and 6): the history scan takes those.
    int64_t start = 0;
    vdm_NASLibioTell(lib->io, &start);
    int count = 0, status = 0, err = 0;
    vdm_NASLibioRead(lib->io, ident, kIdentWords, 1, &count, &status, &err);
    if (err) {
      *error = 1;
      return;
    }
    if (status == 2) return;
    vdm_NASLibioSeek(lib->io, start);
    const int sortcode = ident[1] / 1000;
    if (count == kIdentWords &&
        (sortcode == 2 || sortcode == 3 || sortcode == 5 || sortcode == 6)) {
      vdm_NASLibScanGridTable2(lib, name, error);
      return;
    }
  }
  NASScanPasses(lib, name, NASScanGridRecords, error);
}

}  // extern "C"

namespace {

// Entries a sample of a table's index stands for: the span a located read
// searches at most.
constexpr int64_t kGridSampleStride = 64;
// A column read locates its grids' entries when the table holds this many
// entries per selected grid or more: a located entry costs a seek and a
// read of its own, about what a walk spends on 50 entries, so a denser
// selection is cheaper walked.
constexpr int64_t kGridLocateSparseness = 64;

// How the entries of a grid dataset are laid out and where one entry's
// values go.
struct NASGridLayout {
  int kind = 0, row = 0, count = 0, pervalue = 1, start = 0, otherpart = 0, width = 0;
  bool pairs = false, disp = false, plainid = false, hasindex = false;
  int64_t lrec = 0;
};

// The grid id of an entry.
int NASGridEntryId(const NASGridLayout& g, const int* words)
{
  return g.plainid ? words[0] : words[0] / 10;
}

// One entry, its words in hand (words[] and, from word `at` on, the
// reader's view): its values put where its grid's values go. sequence
// counts the model's grids met over an id set. given, when there, marks
// the grids met: a grid's later entries are passed over, as the scan of the
// table warned, so that no grid takes another's values. Inline: the walk
// calls it for every entry.
[[gnu::always_inline]] inline void NASGridTakeEntry(vdm_NASLib* lib, const NASGridLayout& g,
                                                    const int* words, int at, int64_t* sequence,
                                                    float* data, std::vector<char>* given = nullptr)
{
  int index = 0;
  vis_IdTranIndex(lib->nodeidtran, NASGridEntryId(g, words), &index);
  if (given && index > 0 && size_t(index) < given->size()) {
    if ((*given)[size_t(index)]) return;
    (*given)[size_t(index)] = 1;
  }
  // Structural grids and acoustic points of a model with acoustic
  // elements go to their own datasets.
  if (g.kind == kGridInfoKind && !NASGridPointKept(lib, g.row, words[1])) index = 0;
  // Over an id set the entries of the model's grids follow one another.
  const int64_t place = g.hasindex ? (index > 0 ? (*sequence)++ : -1) : index - 1;
  const int64_t size = int64_t(g.count) * g.pervalue;
  // A selection names grids by their index, over an id set too.
  const int64_t to = place < 0 ? -1 : vdm_NASLibSelectPlace(lib, index, place * size, size);
  if (to < 0 || to + size > g.lrec * g.pervalue) return;
  float values[64];
  vdm_NASLibioGetFloats(lib->io, at, g.width, values);
  float* out = data + to;
  if (g.kind == -40) {
    // Contact state codes: open 0, sliding 2, sticking 3.
    const int code = words[1];
    if (code == 0 || code == 1 || code == 2) out[0] = code == 0 ? 0.0f : code == 1 ? 3.0f : 2.0f;
  } else if (g.kind == -30 && g.row == 23) {
    const int code = words[g.start];
    if (code == 0 || code == 1) out[0] = code == 0 ? 0.0f : 2.0f;
  } else if (g.pairs && (g.disp || g.plainid || g.kind == kGridInfoEnergy)) {
    for (int k = 0; k < g.count; ++k) {
      out[2 * k] = values[g.start + k];
      out[2 * k + 1] = values[g.start + k + g.otherpart];
    }
  } else if (!g.pairs) {
    std::memcpy(out, values + g.start, sizeof(float) * size_t(g.count));
  }
}

// What a walk learns of its table: whether the entries keep strictly
// ascending grid ids, with their samples; nothing once they do not.
struct NASGridLearner {
  bool ascending = true;
  int64_t entries = 0;
  int firstid = 0, lastid = 0;
  std::vector<int> samples;

  void Entry(int id)
  {
    if (!ascending) return;
    if (entries > 0 && id <= lastid) {
      ascending = false;
      samples.clear();
      return;
    }
    if (entries == 0) firstid = id;
    if (entries % kGridSampleStride == 0) samples.push_back(id);
    lastid = id;
    ++entries;
  }
};

// The walk ended at the end of its data record: an index of the table is
// kept when its entries ascend and the reader noted their records.
void NASGridKeepIndex(vdm_NASLib* lib, uint64_t position, const NASGridLayout& g,
                      NASGridLearner& learned)
{
  int64_t count = 0, words = 0;
  const int64_t* firstwords = nullptr;
  const int64_t* positions = nullptr;
  if (!learned.ascending || learned.entries == 0 ||
      !vdm_NASLibioTrackedRecords(lib->io, &count, &firstwords, &positions, &words) ||
      words != learned.entries * g.width)
    return;
  vdm_NASLib::GridTableIndex& index = lib->gridindex[position];
  index.width = g.width;
  index.plainid = g.plainid;
  index.entries = learned.entries;
  index.firstid = learned.firstid;
  index.lastid = learned.lastid;
  index.samples = std::move(learned.samples);
  index.firstwords.assign(firstwords, firstwords + count);
  index.positions.assign(positions, positions + count);
  index.words = words;
}

// The grid ids of the selected columns that some index of the model
// holds, ascending and each once: the entries a column read must visit.
std::vector<int> NASGridSelectedIds(vdm_NASLib* lib)
{
  std::vector<int> ids;
  int ncols = 0, nnodes = 0;
  vis_IdTranInq(lib->selecttable, &ncols);
  vis_IdTranInq(lib->nodeidtran, &nnodes);
  ids.reserve(size_t(ncols));
  for (int i = 1; i <= ncols; ++i) {
    int col = 0, id = 0;
    vis_IdTranGetId(lib->selecttable, i, &col);
    if (col < 1 || col > nnodes) continue;
    vis_IdTranGetId(lib->nodeidtran, col, &id);
    ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

// A column read over a table of ascending ids: for each selected grid, in
// ascending id (the table's order, as a walk meets them), the entries
// that can hold it by the samples and by the ids' spread are read alone
// and the one of its id taken. False when the selection is too dense for
// that to pay (the caller walks the table).
bool NASGridReadLocated(vdm_NASLib* lib, const vdm_NASLib::GridTableIndex& index,
                        const NASGridLayout& g, float* data)
{
  const std::vector<int> ids = NASGridSelectedIds(lib);
  if (int64_t(ids.size()) * kGridLocateSparseness > index.entries) return false;
  const int64_t n = index.entries;
  const int width = g.width;
  std::vector<int> words(size_t(kGridSampleStride) * size_t(width));
  int64_t spanfirst = 0, spanlast = -1;  // the entries in the view
  int64_t sequence = 0;
  for (const int id : ids) {
    if (id < index.firstid || id > index.lastid) continue;
    // The sample block that holds the id, narrowed by the ids' spread:
    // distinct ascending ids leave entry e at most id - firstid entries
    // after the first and lastid - id before the last.
    const int64_t block = std::upper_bound(index.samples.begin(), index.samples.end(), id) -
                          index.samples.begin() - 1;
    int64_t lo = block * kGridSampleStride;
    int64_t hi = std::min(n, lo + kGridSampleStride) - 1;
    lo = std::max(lo, n - 1 - (int64_t(index.lastid) - id));
    hi = std::min(hi, int64_t(id) - index.firstid);
    if (lo > hi) continue;
    if (lo < spanfirst || hi > spanlast) {
      int err = 0;
      vdm_NASLibioReadNoted(lib->io, int64_t(index.firstwords.size()), index.firstwords.data(),
                            index.positions.data(), index.words, lo * width,
                            int((hi - lo + 1) * width), words.data(), &err);
      if (err) return true;
      spanfirst = lo;
      spanlast = hi;
    }
    for (int64_t e = lo; e <= hi; ++e) {
      const int* entry = &words[size_t(e - spanfirst) * size_t(width)];
      const int eid = NASGridEntryId(g, entry);
      if (eid < id) continue;
      if (eid == id) NASGridTakeEntry(lib, g, entry, int(e - spanfirst) * width, &sequence, data);
      break;
    }
  }
  return true;
}

}  // namespace

extern "C" {

// Displacement-type entries (classes -42, -24): word 0 the node id times
// 10 plus the device code, word 1 the point type, then six values and, in
// complex tables, the six other parts. Plain entries (-14, -30, -34, -40):
// the node id times 10, then the values from word column. Classes -33 and
// -59: the node id itself, count values and, in complex tables, count
// other parts.
void vdm_NASLibReadGridTable(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data)
{
  uint64_t position = 0;
  int kind = 0, section = 0, cparam = 0, column = 0, count = 0, cplx = 0, row = 0;
  vdm_NASDataLocGet(loc, &position, &kind, &section, &cparam, &column, &count, &cplx);
  vdm_NASDataLocGetTypeIndex(loc, &row);
  int hasindex = 0, plainids = 0;
  vdm_NASDataLocGetOpt2(loc, &hasindex);
  vdm_NASDataLocGetOpt1(loc, &plainids);
  if (count <= 0 || count > 6 || column < 0 || column > 32) return;
  NASGridLayout g;
  g.kind = kind;
  g.row = row;
  g.count = count;
  g.lrec = lrec;
  g.hasindex = hasindex != 0;
  g.pairs = cplx == 5 || cplx == 6;
  const bool other = cplx == 3 || cplx == 4;
  g.pervalue = g.pairs ? 2 : 1;
  g.disp = kind == kGridInfoKind || kind == kGridInfoRandom;
  g.plainid = kind == -33 || kind == -59 || plainids;
  // The first value word and the distance of a value's other part.
  g.start = column;
  if (g.disp) {
    g.start = other ? 8 : 2;
    g.otherpart = 6;
  } else if (kind == kGridInfoEnergy) {
    // Four values a grid after the point type, one of them read.
    if (column < 1 || column > 4) return;
    g.start = (other ? 6 : 2) + column - 1;
    g.otherpart = 4;
  } else if (g.plainid) {
    g.start = other ? 1 + count : 1;
    g.otherpart = count;
  }
  const int last =
      (g.pairs ? (g.disp || g.plainid || kind == kGridInfoEnergy ? g.start + g.otherpart : g.start)
               : g.start) +
      count;
  // A column read of a few grids over a table known to ascend reads just
  // their entries.
  const auto known = lib->gridindex.find(position);
  if (lib->selectoffs && known != lib->gridindex.end() && known->second.width >= last &&
      known->second.plainid == int(g.plainid)) {
    g.width = known->second.width;
    if (NASGridReadLocated(lib, known->second, g, data)) return;
  }
  vdm_NASLibioSeek(lib->io, int64_t(position));
  int ident[kIdentWords];
  int n = 0, status = 0, err = 0;
  vdm_NASLibioRead(lib->io, ident, kIdentWords, 1, &n, &status, &err);
  if (err || status == 2) return;
  g.width = ident[9];
  if (g.width < last || g.width > 64) return;
  // The walk notes the data record's physical records and learns whether
  // the entries ascend, for the column reads that follow.
  struct Tracking {
    vdm_NASLibio* io;
    ~Tracking() { vdm_NASLibioTrackRecords(io, 0); }
  } tracking{lib->io};
  const bool learn = known == lib->gridindex.end();
  vdm_NASLibioTrackRecords(lib->io, learn);
  NASGridLearner learned;
  int words[64];
  int64_t sequence = 0;
  std::vector<char> given(size_t(lib->frame.numnode) + 1, 0);
  for (;;) {
    vdm_NASLibioRead(lib->io, words, g.width, 0, &n, &status, &err);
    if (err) return;
    if (n < g.width) {
      if (learn && n == 0 && status != 0) NASGridKeepIndex(lib, position, g, learned);
      return;
    }
    if (learn) learned.Entry(NASGridEntryId(g, words));
    NASGridTakeEntry(lib, g, words, 0, &sequence, data, &given);
    if (status != 0) {
      if (learn) NASGridKeepIndex(lib, position, g, learned);
      return;
    }
  }
}

}  // extern "C"

namespace {

constexpr int kHistEntryWords = 64;

// A run of sort-2 records of one kind, subcase and step count: the node
// indices of their grids, where the run starts, the records it walks
// (records of grids the model lacks included) and the steps of its first
// record with their values.
struct NASHistRun {
  int row = 0, subcase = 0, nvalues = 0, cplx = 0, approach = 0, nsteps = 0;
  int statistic = 0;  // of a random-response table (NASGridStatistic)
  int valuetype = 0;  // of the step-value list, 0 for none
  bool plain = false;
  int64_t position = 0;
  int records = 0;
  std::vector<int> nodes;
  std::vector<int> stepids;  // empty: the steps are numbered from 1
  std::vector<double> values;
  char title[129] = "", subtitle[129] = "", label[129] = "";
};

// The step-value list of an approach: time, frequency or load factor
// from the first word of each entry; 0 for approaches whose entries do
// not lead with a step value.
int NASHistValueType(int approach)
{
  const int type = kApproaches[approach].atttype;
  return type >= 1 && type <= 3 ? type : 0;
}

// The steps of a record of real or complex modes (attribute types 4 and 7).
// Its entries lead with the mode's eigenvalue or with the mode number: a
// word that holds a small positive integer (below 2^23) reads as a
// subnormal real, which no eigenvalue is, so a record whose first words
// all do so numbers its steps by them. Otherwise the steps are numbered
// from 1 and real modes list their eigenvalues (a complex eigenvalue does
// not fit one word, so complex modes list none).
void NASHistModeSteps(NASHistRun* run, int atttype, const std::vector<int>& ids,
                      const std::vector<float>& firsts)
{
  bool numbers = !ids.empty() && ids.size() == firsts.size();
  for (size_t k = 0; numbers && k < ids.size(); ++k)
    numbers = ids[k] >= 1 && ids[k] < (1 << 23) && std::fabs(firsts[k]) < FLT_MIN;
  if (numbers) {
    run->stepids = ids;
    run->valuetype = 0;
  } else {
    run->stepids.clear();
    run->valuetype = atttype == 4 ? 4 : 0;
  }
}

// The companions of a history; "" names where memory ran out.
bool NASHistCompanions(vdm_NASLib* lib, const NASHistRun& run, char index[256], char steps[256],
                       char values[256])
{
  return vdm_NASLibDefHistCompanions(lib, 1, int(run.nodes.size()), run.nodes.data(), run.nsteps,
                                     run.stepids.empty() ? nullptr : run.stepids.data(),
                                     run.valuetype, run.values.data(), index, steps, values) != 0;
}

// The history datasets of a finished run; false when memory ran out
// (reported).
bool NASDeclareHistory(vdm_NASLib* lib, const char* name, const NASHistRun& run)
{
  if (run.nodes.empty() || run.nsteps <= 0) return true;
  char index[256], steps[256], values[256];
  if (!NASHistCompanions(lib, run, index, steps, values)) {
    vsy_ErrorReport("vdm_NASLibScanGridTable2", SYS_ERROR_MEMORY, "Allocation");
    return false;
  }
  int root = 0, comps[16], ncomp = 0;
  NASGridNames(run.row, &root, comps, &ncomp);
  vdm_NASLibAddStatComp(run.statistic, &ncomp, comps);
  int id1 = run.subcase, id2 = 0;
  vdm_IdOffsetUpdate(lib->frame.idrule, lib->frame.idoffset, lib->frame.idfirst, &id1, &id2);
  const int cidlink = NASGridTableTurned(lib, name) && (run.nvalues == 3 || run.nvalues == 6);
  int firstnumber = 0;
  for (int part = 0; part < (run.cplx ? 2 : 1); ++part) {
    const int partcplx = run.cplx ? run.cplx + 2 * part : 0;
    vdm_Dataset* ds = nullptr;
    vdm_DatasetDefNodeResult(run.nsteps, root, ncomp, comps, nullptr, 0, partcplx, 0, cidlink,
                             run.nvalues, int(run.nodes.size()), id1, 0, part ? firstnumber : 0,
                             &ds);
    vdm_NASDataLoc* loc = nullptr;
    int number = 0;
    if (!vdm_NASLibNewLocated(lib, ds, "vdm_NASLibScanGridTable2", &loc, &number)) return false;
    if (!part) firstnumber = number;
    vdm_NASDataLocSet(loc, uint64_t(run.position), 3100, 0, run.records, run.nsteps, run.nvalues,
                      partcplx);
    vdm_NASDataLocSetTypeIndex(loc, run.row);
    vdm_NASDataLocSetOpt1(loc, run.plain ? 1 : 0);
    vdm_NASLibSetStepLinks(ds, run.valuetype, index, steps, values);
    vdm_NASLibSetDatasetAtts(ds, run.title, run.subtitle, run.label, partcplx, 0, 0, name);
    vdm_NASLibAddDataset(lib, loc, ds);
  }
  return true;
}

// The sort-2 records of a grid table from where the reader stands, scanned
// into lib's directory up to the end of the block (null) or up to a record
// that another superelement's library owns: that library is answered, the
// reader back at the record. Records are gathered into runs of one row,
// subcase, complex form and step count; a run ends its history when a
// record of another kind, or one that is not lib's, comes.
vdm_NASLib* NASScanHistRecords(vdm_NASLib* lib, const char* name, NASGridPass* pass, int* error)
{
  NASHistRun run;
  int ident[kIdentWords];
  int words[kHistEntryWords];
  const bool acoustic = lib->numfluidelem > 0;
  // The run gathered so far becomes its history; false when memory ran out.
  const auto close = [&]() {
    const bool ok = NASDeclareHistory(lib, name, run);
    run = NASHistRun{};
    if (!ok) *error = 1;
    return ok;
  };
  for (bool more = true; more;) {
    int64_t position = 0;
    int count = 0, status = 0;
    const int got = vdm_NASLibReadIdentRecord(lib, &position, ident, &count, &status);
    if (got < 0) {
      *error = 1;
      return nullptr;
    }
    if (got == 0) break;
    const bool valid = count == kIdentWords;
    // A record of another superelement: the library it names scans on
    // from it; a record naming a superelement the file lacks is passed
    // over with its data record. Either way the run so far is complete,
    // since a history's records follow one another.
    if (valid) {
      int known = 1;
      vdm_NASLib* owner = vdm_NASLibSuperOwner(lib, ident, &known);
      if (!known || owner != lib) {
        if (!close()) return nullptr;
        if (known) {
          vdm_NASLibioSeek(lib->io, position);
          return owner;
        }
        int err = 0;
        vdm_NASLibioRead(lib->io, nullptr, 0, 1, &count, &status, &err);
        if (err) {
          *error = 1;
          return nullptr;
        }
        more = status != 2;
        continue;
      }
    }
    const int approach = ident[0] / 10;
    int nvalues = 0;
    bool plain = false;
    int row = valid ? NASGridRow(lib, name, ident, &nvalues, &plain) : 0;
    // In a model with acoustic elements the displacements, velocities and
    // accelerations of tables without the fluid flag are the structural
    // grids' histories in the first pass and the acoustic points' pressure
    // histories, one value a step, in the second, which declares nothing
    // else.
    const bool fluidflag = NASGridFluidFlag(lib, ident);
    const bool motion = acoustic && !plain && !fluidflag && (row == 1 || row == 5 || row == 6);
    const bool countpoints = motion && pass->pass == 0;
    if (countpoints) pass->pressure = true;
    if (pass->pass == 1) {
      if (motion) {
        row = row == 1 ? 29 : row == 5 ? 33 : 34;
        nvalues = 1;
      } else {
        row = 0;
      }
    }
    int format = ident[8], cplx = 0;
    vdm_NASLibComplexType(ident[1] / 1000, &format, &cplx);
    // The step value, the point type (not in the acoustic entries), the
    // values and their other parts.
    const int start = plain ? (cplx ? 1 + nvalues : 1) : (cplx ? 8 : 2);
    const int width = ident[9];
    const bool readable = valid && approach >= 0 && approach < 16 && row > 0 &&
                          row < kNumNodeRows && lib->frame.numnode > 0 &&
                          width >= start + nvalues && width <= kHistEntryWords;
    // The data record: one entry a step, its step value (or mode number)
    // first, the point type second.
    std::vector<int> firstids, pointtypes;
    std::vector<float> firsts;
    if (!vdm_NASLibReadStepEntries(lib, readable, words, width, &firstids, &firsts, &status,
                                   &pointtypes)) {
      *error = 1;
      return nullptr;
    }
    const std::vector<double> values(firsts.begin(), firsts.end());
    const int nsteps = int(values.size());
    more = status != 2;
    int index = 0;
    if (readable) vis_IdTranIndex(lib->nodeidtran, ident[4] / 10, &index);
    // A grid's entries share its point type: the first one tells it.
    const int pointtype = pointtypes.empty() ? 0 : pointtypes[0];
    if (countpoints && index > 0 && pointtype == 2) ++pass->points;
    // A model of acoustic elements alone has no structural motion.
    const bool accepted = readable && nsteps > 0 && !(countpoints && lib->numstructelem == 0);
    // A record of another kind, subcase, complex form or step count ends
    // the run: a history keeps the steps of its first record.
    if (!accepted || run.records == 0 || row != run.row || ident[3] != run.subcase ||
        cplx != run.cplx || nsteps != run.nsteps || nvalues != run.nvalues || plain != run.plain ||
        NASGridStatistic(ident) != run.statistic) {
      if (!close()) return nullptr;
      if (!accepted) continue;
      run.row = row;
      run.subcase = ident[3];
      run.nvalues = nvalues;
      run.plain = plain;
      run.cplx = cplx;
      run.statistic = NASGridStatistic(ident);
      run.approach = approach;
      run.nsteps = nsteps;
      run.position = position;
      run.values = values;
      run.valuetype = NASHistValueType(approach);
      const int atttype = kApproaches[approach].atttype;
      if (atttype == 4 || atttype == 7) NASHistModeSteps(&run, atttype, firstids, firsts);
      vdm_NASLibGetTitles(lib, ident, run.title, run.subtitle, run.label);
    }
    // The reader walks every record of the run and skips those of grids
    // the history leaves out by the same rule.
    ++run.records;
    if (index > 0 && (plain || NASGridPointKept(lib, row, pointtype))) run.nodes.push_back(index);
  }
  close();
  return nullptr;
}

}  // namespace

extern "C" {

void vdm_NASLibScanGridTable2(vdm_NASLib* lib, const char* name, int* error)
{
  *error = 0;
  NASScanPasses(lib, name, NASScanHistRecords, error);
}

void vdm_NASLibReadGridHistory(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data)
{
  uint64_t position = 0;
  int kind = 0, section = 0, records = 0, nsteps = 0, count = 0, cplx = 0;
  vdm_NASDataLocGet(loc, &position, &kind, &section, &records, &nsteps, &count, &cplx);
  int plain = 0, row = 0;
  vdm_NASDataLocGetOpt1(loc, &plain);
  vdm_NASDataLocGetTypeIndex(loc, &row);
  if (count <= 0 || count > 6 || nsteps <= 0) return;
  const bool other = cplx == 3 || cplx == 4;
  const int start = plain ? (other ? 1 + count : 1) : (other ? 8 : 2);
  vdm_NASLibioSeek(lib->io, int64_t(position));
  int ident[kIdentWords];
  int words[kHistEntryWords];
  float values[kHistEntryWords];
  int64_t grid = 0;
  for (int r = 0; r < records; ++r) {
    int n = 0, status = 0, err = 0;
    vdm_NASLibioRead(lib->io, ident, kIdentWords, 1, &n, &status, &err);
    if (err || status == 2 || n != kIdentWords) return;
    const int width = ident[9];
    if (width < start + count || width > kHistEntryWords) return;
    int index = 0;
    vis_IdTranIndex(lib->nodeidtran, ident[4] / 10, &index);
    bool kept = index > 0;
    for (int step = 0;; ++step) {
      vdm_NASLibioRead(lib->io, words, width, 0, &n, &status, &err);
      if (err) return;
      // The grid's point type, in its first entry, keeps or skips the
      // record as the scan did.
      if (step == 0 && !plain && n == width && !NASGridPointKept(lib, row, words[1])) kept = false;
      const int64_t at = (grid * nsteps + step) * count;
      if (kept && n == width) {
        // A record with more steps or grids than the history was declared
        // with ends the table.
        if (step >= nsteps || at + count > lrec) {
          vsy_ErrorReport("vdm_NASLibReadGridHistory", SYS_ERROR_FORMAT,
                          "Grid history part exceeds its dataset");
          return;
        }
        vdm_NASLibioGetFloats(lib->io, 0, width, values);
        std::memcpy(data + at, values + start, sizeof(float) * size_t(count));
      }
      if (status != 0) break;
    }
    if (status == 2) return;
    if (kept) ++grid;
  }
}

}  // extern "C"
