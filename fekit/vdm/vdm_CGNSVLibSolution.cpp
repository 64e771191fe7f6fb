// Naming of CGNS flow-solution fields: the field-name and suffix tables, the component
// suffixes that gather fields into vectors and tensors, the coordinate system their mix
// forms, and the shell-section prefixes.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include <cgnslib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "vdm/vdm_CGNSVLib_p.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vdm/vdm_ModelRead.h"
#include "vdm/vdm_SourceList.h"
#include "vis/vis_Connect.h"
#include "vsy/vsy_Error.h"

// Quantities are rows of the kit's result table; the test checks each row's long name.
const vdm_CGNSVLibFieldRow vdm_CGNSVLibFieldTable[36] = {
    {"Temperature", 15, {0, 0}, 0},
    {"TemperatureStagnation", 15, {40, 0}, 0},
    {"Entropy", 13, {0, 0}, 0},
    {"Enthalpy", 88, {0, 0}, 0},
    {"EnthalpyStagnation", 88, {40, 0}, 0},
    {"EnergyStagnation", 100, {40, 0}, 0},
    {"EnergyInternal", 100, {81, 0}, 0},
    {"SkinFriction", 153, {0, 0}, 0},
    {"TurbulentDistance", 168, {0, 0}, 0},
    {"TurbulentEnergyKinetic", 85, {0, 0}, 0},
    {"ReynoldsStress", 35, {39, 0}, 0},
    {"TurbulentDissipationRate", 86, {0, 0}, 0},
    {"ViscosityEddy", 159, {0, 0}, 0},
    {"Prandtl", 167, {0, 0}, 0},
    {"Pressure", 19, {0, 0}, 0},
    {"CoefPressure", 71, {0, 0}, 0},
    {"PressureStagnation", 19, {40, 0}, 0},
    {"EnergyStagnationDensity", 46, {40, 0}, 0},
    {"PressureDynamic", 19, {84, 0}, 0},
    {"Density", 8, {0, 0}, 0},
    {"Velocity", 4, {0, 0}, 0},
    {"Momentum", 33, {0, 0}, 0},
    {"Vorticity", 154, {0, 0}, 0},
    {"EnergyKinetic", 97, {0, 0}, 0},
    {"SpecificHeatVolume", 89, {0, 0}, 0},
    {"Mach", 11, {0, 0}, 0},
    {"StreamFunction", 12, {0, 0}, 0},
    {"Total_Pressure", 19, {29, 0}, 1},
    {"Total_Temperature", 15, {29, 0}, 1},
    {"Turbulence_Kinetic_Energy", 85, {0, 0}, 1},
    {"Turbulence_Eddy_Dissipation", 86, {0, 0}, 1},
    {"Eddy_Viscosity", 159, {0, 0}, 1},
    {"Mach_Number", 11, {0, 0}, 1},
    {"VEL", 4, {0, 0}, 0},
    {"PRES", 19, {0, 0}, 0},
    {"YPLS", 123, {0, 0}, 0},
};

const vdm_CGNSVLibSuffixRow vdm_CGNSVLibSuffixTable[5] = {
    {"_TOT", 29}, {"_DYNAMIC", 84}, {"_STAG", 40}, {"_INTERNAL", 81}, {"_REYNOLDS", 39},
};

const vdm_CGNSVLibFieldRow* vdm_CGNSVLib_FieldRow(const char* name)
{
  for (const auto& r : vdm_CGNSVLibFieldTable)
    if (std::strcmp(r.name, name) == 0) return &r;
  return nullptr;
}

const vdm_CGNSVLibSuffixRow* vdm_CGNSVLib_CutSuffix(char* name)
{
  for (const auto& r : vdm_CGNSVLibSuffixTable) {
    char* at = std::strstr(name, r.suffix);
    if (at) {
      *at = '\0';
      return &r;
    }
  }
  return nullptr;
}

void vdm_CGNSVLib_CoordSysOfMask(int mask, int* system)
{
  switch (mask) {
    case 12:
    case 20:
    case 24:
    case 28:
      *system = 3;
      break;
    case 48:
    case 56:
      *system = 2;
      break;
    case 9:
    case 17:
    case 25:
      *system = 4;
      break;
    default:
      *system = 1;
      break;
  }
}

namespace {

// Cuts one component piece off the end of name (of length n) and appends it to comps; the
// piece's bit, or 0 when no piece applies.
int CgCutComponent(char* name, size_t* n, std::string* comps)
{
  if (*n == 0) return 0;
  const char last = name[*n - 1];
  int bit = 0;
  size_t cut = 1;
  if (last == 'X')
    bit = 1;
  else if (last == 'Y')
    bit = 2;
  else if (last == 'Z')
    bit = 4;
  else if (last == 'R')
    bit = 8;
  else if (*n >= 7 && std::strcmp(name + *n - 5, "Theta") == 0)
    bit = 16, cut = 5;
  else if (*n >= 5 && std::strcmp(name + *n - 3, "Phi") == 0)
    bit = 32, cut = 3;
  if (!bit) return 0;
  comps->append(name + *n - cut, cut);
  *n -= cut;
  name[*n] = '\0';
  return bit;
}

// Component count and slot of a component string in a coordinate system. A radial
// component of a mix that forms no cylindrical or spherical system goes to slot 0.
void CgComponentSlot(const std::string& c, int system, int* count, int* slot)
{
  const bool curved = system >= 2 && system <= 4;
  struct Row {
    const char* text;
    int count, slot;
  };
  static const Row kRows[] = {
      {"Y", 3, 1},          {"Z", 3, 2},      {"Theta", 3, 1},    {"Phi", 3, 2},
      {"XY", 6, 3},         {"YX", 6, 3},     {"YY", 6, 1},       {"ZZ", 6, 2},
      {"YZ", 6, 4},         {"ZY", 6, 4},     {"XZ", 6, 5},       {"ZX", 6, 5},
      {"ThetaTheta", 6, 1}, {"PhiPhi", 6, 2}, {"XTheta", 6, 4},   {"ThetaX", 6, 4},
      {"ZTheta", 6, 4},     {"ThetaZ", 6, 4}, {"ThetaPhi", 6, 4}, {"PhiTheta", 6, 4},
      {"RX", 6, 5},         {"XR", 6, 5},     {"RZ", 6, 5},       {"ZR", 6, 5},
      {"RPhi", 6, 5},       {"PhiR", 6, 5},
  };
  if (c == "X" || c == "XX") {
    *count = c.size() == 1 ? 3 : 6;
    *slot = system == 4 ? 2 : 0;
    return;
  }
  if (c == "R" || c == "RR") {
    *count = c.size() == 1 ? 3 : 6;
    *slot = 0;
    return;
  }
  if (c == "RTheta" || c == "ThetaR") {
    *count = 6;
    *slot = curved ? 3 : 0;
    return;
  }
  for (const auto& r : kRows)
    if (c == r.text) {
      *count = r.count;
      *slot = r.slot;
      return;
    }
  *count = 1;
  *slot = 0;
}

}  // namespace

void vdm_CGNSVLib_NoteComponents(std::map<std::string, int>& dictionary, const char* fieldName)
{
  std::string name = fieldName;
  size_t n = name.size();
  std::string comps;
  int mask = 0;
  while (int bit = CgCutComponent(&name[0], &n, &comps)) mask |= bit;
  if (mask) dictionary[name.substr(0, n)] |= mask;
}

void vdm_CGNSVLib_SplitComponent(char* name, const std::map<std::string, int>& dictionary,
                                 int* system, int* count, int* slot, int* length)
{
  size_t n = std::strlen(name);
  std::string comps;
  while (CgCutComponent(name, &n, &comps)) {}
  const auto it = dictionary.find(name);
  vdm_CGNSVLib_CoordSysOfMask(it == dictionary.end() ? 0 : it->second, system);
  CgComponentSlot(comps, *system, count, slot);
  *length = static_cast<int>(comps.size());
}

void vdm_CGNSVLib_SectionPrefix(char* name, int* section, int* width)
{
  static const struct {
    const char* prefix;
    int section;
  } kNamed[] = {{"SecTop", -2}, {"SecBot", -1}, {"SecMid", -3}};
  *section = 0;
  *width = 30;
  for (const auto& k : kNamed)
    if (std::strncmp(name, k.prefix, 6) == 0) {
      std::memmove(name, name + 6, std::strlen(name + 6) + 1);
      *section = k.section;
      *width = 24;
      return;
    }
  if (std::strncmp(name, "Sec", 3) != 0) return;
  size_t digits = 0;
  while (std::isdigit(static_cast<unsigned char>(name[3 + digits]))) ++digits;
  // A section number past nine digits is no section: the name is kept as it stands.
  if (digits == 0 || digits > 9) return;
  *section = static_cast<int>(std::strtol(name + 3, nullptr, 10));
  *width = 30 - static_cast<int>(3 + digits);
  std::memmove(name, name + 3 + digits, std::strlen(name + 3 + digits) + 1);
}

namespace {

// The first kit result row whose long name, blanks removed and shortened to width, is name.
int CgKitRow(const std::string& name, int width)
{
  if (name.empty()) return -1;
  for (int root = 0; root < 186; ++root) {
    char text[256] = {0};
    vdm_ResultNameAbbrev(root, width, text);
    if (name == text) return root;
  }
  return -1;
}

}  // namespace

void vdm_CGNSVLib_FindQuantity(const char* name, int width, int* quantity, int qualifiers[3],
                               int* numQualifiers, std::string* secondary)
{
  *numQualifiers = 0;
  secondary->clear();
  std::string text = name;
  *quantity = CgKitRow(text, width);
  if (*quantity >= 0) return;
  const vdm_CGNSVLibSuffixRow* suffix = vdm_CGNSVLib_CutSuffix(&text[0]);
  text.resize(std::strlen(text.c_str()));
  if (suffix) {
    qualifiers[(*numQualifiers)++] = suffix->qualifier;
    *quantity = CgKitRow(text, width);
    if (*quantity >= 0) return;
  }
  if (const vdm_CGNSVLibFieldRow* row = vdm_CGNSVLib_FieldRow(text.c_str())) {
    *quantity = row->quantity;
    for (int q : row->qualifiers)
      if (q) qualifiers[(*numQualifiers)++] = q;
    return;
  }
  *quantity = 28;
  *secondary = text;
}

// The solution pass: flow solutions as result datasets read on demand.

namespace {

const char* const kCgSolOpen = "vdm_CGNSVLibOpen";
const char* const kCgSolRead = "vdm_CGNSVLibReadDataset";

void CgSolFail(vdm_CGNSVLib* p, const char* fn, const std::string& message)
{
  vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_FILE, message.c_str());
}

void CgReleaseSources(void* list)
{
  vdm_SourceListEnd(static_cast<vdm_SourceList*>(list));
}

// The dataset of this name in m's directory, or the new one d added with a source list of
// the given head; NULL when memory ran out.
vdm_SourceList* CgResultDataset(vdm_CGNSVLib* m, vdm_Dataset* d, int ncomp, int step)
{
  char name[256] = {0};
  vdm_DatasetGetName(d, name);
  const auto it = m->resultDatasets.find(name);
  if (it != m->resultDatasets.end()) {
    vdm_DatasetEnd(d);
    vdm_Dataset* old = nullptr;
    vdm_LibraryGetDataset(m->library, it->second, &old);
    void* list = nullptr;
    if (old) vdm_DatasetGetPtr(old, &list);
    return static_cast<vdm_SourceList*>(list);
  }
  vdm_SourceList* list = vdm_SourceListBegin();
  if (!list) {
    vdm_DatasetEnd(d);
    return nullptr;
  }
  vdm_SourceListSetHead(list, ncomp, step, 0, 0);
  vdm_LibraryAddDataset(m->library, d);
  vdm_DatasetSetPtr(d, list);
  int count = 0;
  vdm_LibraryGetNumDatasets(m->library, &count);
  m->resultDatasets[name] = count - 1;
  m->numDatasets = count;
  return list;
}

void CgSetTime(vdm_CGNSVLib* m, vdm_Dataset* d, int solStep)
{
  if (solStep >= 1 && size_t(solStep) <= m->timeValues.size())
    vdm_DatasetAddAttFloat(d, "Time", 1, &m->timeValues[size_t(solStep - 1)]);
}

// The position dataset of step s gains zone zi of record r.
void CgPositionEntry(vdm_CGNSVLib* m, vdm_CGNSVLib* r, int zi, int s, const std::string& grid)
{
  vdm_Dataset* d = nullptr;
  vdm_DatasetDefNodeResultBasic(0, 0, nullptr, nullptr, m->doubleResults ? 1 : 0, 0, 0, 0, 3,
                                m->totalNodes, s, 0, 0, &d);
  if (!d) return;
  vdm_DatasetSetDataSource(d, grid.c_str());
  const bool fresh = m->resultDatasets.count([&] {
    char name[256] = {0};
    vdm_DatasetGetName(d, name);
    return std::string(name);
  }()) == 0;
  if (fresh) CgSetTime(m, d, s);
  vdm_SourceList* list = CgResultDataset(m, d, 3, s);
  if (list) vdm_SourceListAppend(list, r, zi, 0, 0, 0);
}

}  // namespace

int vdm_CGNSVLib_LocationMode(vdm_CGNSVLib* r)
{
  for (int zi = 1; zi <= r->numZones; ++zi) {
    int nsols = 0;
    if (cg_nsols(r->fileIndex, r->base, zi, &nsols) != CG_OK) continue;
    int vertex = 0, cell = 0;
    for (int s = 1; s <= nsols; ++s) {
      char name[64] = {0};
      CGNS_ENUMT(GridLocation_t) loc;
      if (cg_sol_info(r->fileIndex, r->base, zi, s, name, &loc) != CG_OK) continue;
      if (loc == CGNS_ENUMV(Vertex) && ++vertex > 1) return 2;
      if (loc == CGNS_ENUMV(CellCenter) && ++cell > 1) return 2;
    }
  }
  return 1;
}

bool vdm_CGNSVLib_ReadSolutions(vdm_CGNSVLib* m, vdm_CGNSVLib* r, int zi, int singleState)
{
  if (zi < 1 || size_t(zi) > r->zones.size()) return true;
  vdm_CGNSVLibZone& z = r->zones[size_t(zi - 1)];
  int nsols = 0;
  if (cg_nsols(r->fileIndex, r->base, zi, &nsols) != CG_OK)
    return CgSolFail(
               m, kCgSolOpen,
               CgText("Unable to read nsols for zone= %d\nCGNS Error: %s", zi, cg_get_error())),
           true;
  const bool steps = r->numSteps > 0;
  if (nsols == 0 && steps) {
    for (const auto& g : z.gridPointers) CgPositionEntry(m, r, zi, g.first, g.second);
    return true;
  }
  // A step's solutions of the other location, which the pointers do not name (one pointer
  // per step names one solution): as many of one location as there are steps go, in the
  // file's order, with the steps of the named solutions of the other location in the file's
  // order (the steps in turn where those are not one per step), so that a step shows its
  // vertex and its cell values in one state however the file orders its solutions.
  std::map<int, int> unnamedSteps;
  if (steps && !z.solSteps.empty()) {
    std::vector<int> unnamed[2], named[2];  // solutions, and steps, by location
    for (int s = 1; s <= nsols; ++s) {
      char raw[64] = {0};
      CGNS_ENUMT(GridLocation_t) loc;
      if (cg_sol_info(r->fileIndex, r->base, zi, s, raw, &loc) != CG_OK) break;
      std::string solName = raw;
      while (!solName.empty() && solName.back() == ' ') solName.pop_back();
      const int at = loc == CGNS_ENUMV(Vertex) ? 0 : loc == CGNS_ENUMV(CellCenter) ? 1 : -1;
      if (at < 0) continue;
      const auto it = z.solSteps.find(solName);
      if (it != z.solSteps.end())
        named[at].push_back(it->second);
      else
        unnamed[at].push_back(s);
    }
    for (int at = 0; at < 2; ++at) {
      const std::vector<int>& list = unnamed[at];
      if (int(list.size()) != r->numSteps) continue;
      const std::vector<int>& other = named[1 - at];
      std::vector<int> sorted = other;
      std::sort(sorted.begin(), sorted.end());
      bool paired = int(sorted.size()) == r->numSteps;
      for (int k = 0; paired && k < r->numSteps; ++k) paired = sorted[size_t(k)] == k + 1;
      for (int k = 0; k < r->numSteps; ++k)
        unnamedSteps[list[size_t(k)]] = paired ? other[size_t(k)] : k + 1;
    }
  }
  for (int s = 1; s <= nsols; ++s) {
    char raw[64] = {0};
    CGNS_ENUMT(GridLocation_t) loc;
    if (cg_sol_info(r->fileIndex, r->base, zi, s, raw, &loc) != CG_OK)
      return CgSolFail(m, kCgSolOpen,
                       CgText("Unable to read sol info for zone= %d, sol= %d", zi, s)),
             true;
    std::string solName = raw;
    while (!solName.empty() && solName.back() == ' ') solName.pop_back();
    if (nsols == 1 && steps && std::strncmp(m->baseName, "CFD++", 5) == 0) z.solSteps[solName] = 1;
    int solStep = 0;
    if (steps) {
      const auto it = z.solSteps.find(solName);
      solStep = it == z.solSteps.end() ? 0 : it->second;
      const auto u = unnamedSteps.find(s);
      if (!solStep && u != unnamedSteps.end()) solStep = u->second;
    }
    if (solStep > 0) {
      const auto g = z.gridPointers.find(solStep);
      if (g != z.gridPointers.end()) CgPositionEntry(m, r, zi, solStep, g->second);
    }
    char word[64] = {0};
    int a = 0, b = 0, c = 0;
    const int items = std::sscanf(solName.c_str(), "%63s %d %d %d", word, &a, &b, &c);
    auto known = m->solutionNames.find(solName);
    if (known == m->solutionNames.end())
      known = m->solutionNames.emplace(solName, int(m->solutionNames.size()) + 1).first;
    // A solution of a step is that step's state, as its positions are.
    int step = items == 4 ? a : solStep > 0 ? solStep : known->second;
    if (singleState == 1) step = 1;
    vdm_IdOffsetUpdate1(m->frame.idrule, m->frame.idoffset[0], &m->frame.idfirst[0], &step);
    if (loc != CGNS_ENUMV(Vertex) && loc != CGNS_ENUMV(CellCenter)) continue;
    const bool vertex = loc == CGNS_ENUMV(Vertex);
    int nfields = 0;
    if (cg_nfields(r->fileIndex, r->base, zi, s, &nfields) != CG_OK)
      return CgSolFail(m, kCgSolOpen,
                       CgText("Unable to read nfields for zone= %d, sol= %d\nCGNS Error: %s", zi, s,
                              cg_get_error())),
             true;
    std::map<std::string, int> dictionary;
    for (int pass = 1; pass <= 2; ++pass)
      for (int fi = 1; fi <= nfields; ++fi) {
        CGNS_ENUMT(DataType_t) dtype;
        char field[64] = {0};
        if (cg_field_info(r->fileIndex, r->base, zi, s, fi, &dtype, field) != CG_OK)
          return CgSolFail(m, kCgSolOpen,
                           CgText("Unable to read field info for zone= %d, sol= %d\nCGNS Error: %s",
                                  zi, s, cg_get_error())),
                 true;
        if (pass == 1) {
          vdm_CGNSVLib_NoteComponents(dictionary, field);
          continue;
        }
        vdm_LibFrameSetText(
            &m->frame,
            CgText("zone= %s, solution= %s, field= %s\n", z.name, solName.c_str(), field).c_str());
        if (vdm_LibFrameProgress(&m->frame)) return false;
        char base[64] = {0};
        std::memcpy(base, field, sizeof base - 1);
        int system = 1, count = 1, slot = 0, length = 0;
        vdm_CGNSVLib_SplitComponent(base, dictionary, &system, &count, &slot, &length);
        for (char* q = base; *q; ++q)
          if (*q == ' ') *q = '_';
        int section = 0, width = 30;
        vdm_CGNSVLib_SectionPrefix(base, &section, &width);
        int quantity = 0, quals[3] = {0, 0, 0}, nquals = 0;
        std::string secondary;
        vdm_CGNSVLib_FindQuantity(base, width, &quantity, quals, &nquals, &secondary);
        const char* user = secondary.empty() ? nullptr : secondary.c_str();
        vdm_Dataset* d = nullptr;
        const int dbl = m->doubleResults ? 1 : 0;
        if (vertex)
          vdm_DatasetDefNodeResultBasic(quantity, nquals, quals, user, dbl, 0, 0, 0, count,
                                        m->totalNodes, step, 0, 0, &d);
        else
          vdm_DatasetDefElemResultBasic(quantity, nquals, quals, user, dbl, 0, 0, 0, section, count,
                                        m->totalElems, step, 0, 0, &d);
        if (!d) continue;
        char name[256] = {0};
        vdm_DatasetGetName(d, name);
        if (!m->resultDatasets.count(name)) {
          vdm_DatasetSetInt(d, 1, system);
          vdm_DatasetSetDataSource(d, field);
          if (solStep > 0) CgSetTime(m, d, solStep);
          if (quantity == 28 && (count == 3 || count == 6)) {
            int code = -1;
            vdm_DatasetDataTypeIndex(count == 3 ? "Vector" : "Tensor", &code);
            if (code >= 0) vdm_DatasetSetDataTypeCode(d, code);
          }
        }
        vdm_SourceList* list = CgResultDataset(m, d, count, step);
        if (list) vdm_SourceListAppend(list, r, zi, s, fi, slot);
      }
  }
  return true;
}

void vdm_CGNSVLib_ForgetSources(vdm_CGNSVLib* p)
{
  if (p->library && p->decomposition >= 0 && !p->resultDatasets.empty())
    for (const auto& d : p->resultDatasets) {
      vdm_Dataset* ds = nullptr;
      vdm_LibraryGetDataset(p->library, d.second, &ds);
      if (ds) vdm_DatasetClearPtr(ds, CgReleaseSources);
    }
  p->resultDatasets.clear();
  p->solutionNames.clear();
}

namespace {

// Sets value v into slot c of entity e (1-based) of a buffer of ncomp values per entity,
// clearing the entity's undefined values to 0 first when undefined values were filled in.
template <typename T>
void CgPut(void* values, int e, int ncomp, int c, double v, bool undefined)
{
  T* row = static_cast<T*>(values) + int64_t(e - 1) * ncomp;
  if (undefined) vdm_DataUndefToZero(row, ncomp * int64_t(sizeof(T) / 4));
  row[c] = T(v);
}

// Value q of a zone's vertices into slot c of its model node map[q] + offset (1-based),
// nodes outside 1..ncol passed over.
template <typename T>
void CgScatter(T* values, const int* map, int offset, int64_t count, int ncol, int ncomp, int c,
               const double* v)
{
  for (int64_t q = 0; q < count; ++q) {
    const int e = map[q] + offset;
    if (e < 1 || e > ncol) continue;
    values[int64_t(e - 1) * ncomp + c] = T(v[q]);
  }
}

// Values v of consecutive entities into slot c of a buffer of ncomp values per entity,
// from out (entity 1's slot c is out[0]) on: one pass with the cast a value at a time
// takes, so that values beyond the range of the type become what that cast makes them.
template <typename T>
void CgConvert(T* out, int ncomp, const double* v, int64_t n)
{
  if (ncomp == 1)
    for (int64_t q = 0; q < n; ++q) out[q] = T(v[q]);
  else
    for (int64_t q = 0; q < n; ++q) out[q * ncomp] = T(v[q]);
}

// Values v of the entities entity(q) (1-based, those outside 1..ncol passed over) into
// slot c, as CgPut sets each.
template <typename T, typename Entity>
void CgPlace(void* values, int64_t n, int ncol, int ncomp, int c, const double* v, bool undefined,
             Entity entity)
{
  for (int64_t q = 0; q < n; ++q) {
    const int e = entity(q);
    if (e >= 1 && e <= ncol) CgPut<T>(values, e, ncomp, c, v[q], undefined);
  }
}

void CgPutValue(void* values, bool dbl, int e, int ncomp, int c, double v, bool undefined)
{
  if (dbl)
    CgPut<double>(values, e, ncomp, c, v, undefined);
  else
    CgPut<float>(values, e, ncomp, c, v, undefined);
}

// The cells of unstructured zone zi (its elements of kind 1) in CGNS element order: cell
// values are written for them alone, so boundary elements numbered before the cells keep
// none. A zone whose cells are not n in number takes value p at its element p + 1.
void CgZoneCells(vdm_CGNSVLib* r, int zi, int64_t n)
{
  vdm_CGNSVLibZone& z = r->zones[size_t(zi - 1)];
  if (z.cellsMade) return;
  z.cellsMade = 1;
  if (!r->connect) return;
  std::vector<int> cells;
  auto take = [&](int e) {
    int kind = 0;
    if (e >= 1) vis_ConnectElemAssoc(r->connect, 0, 1, &e, &kind);
    if (kind == 1) cells.push_back(e);
  };
  if (!z.elemMap.empty()) {
    for (int e : z.elemMap) take(e);
  } else {
    const int end = size_t(zi) < r->zones.size() ? r->zones[size_t(zi)].elemStart : r->numElems;
    for (int e = z.elemStart + 1; e <= end; ++e) take(e + r->elemOffset);
  }
  if (int64_t(cells.size()) == n) z.cells.swap(cells);
}

int CgCellElem(const vdm_CGNSVLib* r, const vdm_CGNSVLibZone& z, int64_t p)
{
  if (!z.cells.empty()) return z.cells[size_t(p)];
  if (!z.elemMap.empty()) return size_t(p) < z.elemMap.size() ? z.elemMap[size_t(p)] : 0;
  return z.elemStart + int(p) + 1 + r->elemOffset;
}

// The Cartesian coordinates of the named grid of zone zi, 3 per vertex; false when the
// zone has no such grid or it holds no coordinate array of the zone's vertex count.
bool CgGridCoords(vdm_CGNSVLib* r, int zi, const std::string& grid, std::vector<double>* xyz)
{
  const vdm_CGNSVLibZone& z = r->zones[size_t(zi - 1)];
  int ngrids = 0, g = 0;
  if (cg_ngrids(r->fileIndex, r->base, zi, &ngrids) != CG_OK) return false;
  for (int i = 1; i <= ngrids && !g; ++i) {
    char name[64] = {0};
    if (cg_grid_read(r->fileIndex, r->base, zi, i, name) == CG_OK && grid == name) g = i;
  }
  if (!g || cg_goto(r->fileIndex, r->base, "Zone_t", zi, "GridCoordinates_t", g, "end") != CG_OK)
    return false;
  int narrays = 0;
  if (cg_narrays(&narrays) != CG_OK) return false;
  const int64_t n = z.numNodes;
  // The coordinate arrays of one value per vertex (the count comes from the file), in any
  // of the systems the model's coordinates may be given in.
  std::vector<int> arrays;
  std::vector<std::string> names;
  for (int a = 1; a <= narrays; ++a) {
    char name[64] = {0};
    CGNS_ENUMT(DataType_t) dtype;
    int ndim = 0;
    cgsize_t dims[12] = {0};
    if (cg_array_info(a, name, &dtype, &ndim, dims) != CG_OK || ndim < 1 || ndim > 3) continue;
    int64_t total = 1;
    for (int d = 0; d < ndim; ++d) total *= dims[d];
    if (total != n || std::strncmp(name, "Coordinate", 10) != 0 || arrays.size() == 3) continue;
    arrays.push_back(a);
    names.push_back(name);
  }
  const char* named[3] = {nullptr, nullptr, nullptr};
  for (size_t c = 0; c < names.size(); ++c) named[c] = names[c].c_str();
  int slots[3] = {0, 0, 0};
  const int system = vdm_CGNSVLib_CoordSystem(int(arrays.size()), named, slots);
  if (system < 0) return false;
  xyz->assign(size_t(3 * n), 0.0);
  std::vector<double> buf(static_cast<size_t>(n));
  for (size_t c = 0; c < arrays.size(); ++c) {
    if (cg_array_read_as(arrays[c], CGNS_ENUMV(RealDouble), buf.data()) != CG_OK) return false;
    for (int64_t v = 0; v < n; ++v) (*xyz)[size_t(3 * v + slots[c])] = buf[size_t(v)];
  }
  vdm_CGNSVLib_ToCartesian(system, r->doublePrecision != 0, xyz->data(), n);
  return true;
}

}  // namespace

void vdm_CGNSVLib_ReadStepCoords(vdm_CGNSVLib* p, vdm_Dataset* ds, vdm_SourceList* list, int step,
                                 void* values)
{
  char dsname[256] = {0};
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_DatasetInq(ds, dsname, &lrec, &nrow, &ncol, &type);
  if (nrow != 3) return;
  const bool dbl = type == 4;
  vdm_DatasetDataInit(values, lrec, type, 1);
  std::vector<char> done(size_t(ncol) + 1, 0);
  std::vector<double> xyz;
  vdm_SourceListRewind(list);
  for (;;) {
    void* rec = nullptr;
    int zi = 0, s = 0, fi = 0, c = 0;
    vdm_SourceListNext(list, &rec, &zi, &s, &fi, &c);
    if (!rec) break;
    auto* r = static_cast<vdm_CGNSVLib*>(rec);
    if (zi < 1 || size_t(zi) > r->zones.size()) continue;
    const vdm_CGNSVLibZone& z = r->zones[size_t(zi - 1)];
    const auto g = z.gridPointers.find(step);
    if (g == z.gridPointers.end() || !CgGridCoords(r, zi, g->second, &xyz)) continue;
    for (int64_t v = 0; v < z.numNodes; ++v) {
      const size_t raw = size_t(z.nodeStart + v);
      const int e = raw < r->nodeMap.size() ? r->nodeMap[raw] + r->nodeOffset : 0;
      if (e < 1 || e > ncol) continue;
      done[size_t(e)] = 1;
      for (int k = 0; k < 3; ++k) {
        CgPutValue(values, dbl, e, 3, k, xyz[size_t(3 * v + k)], false);
      }
    }
  }
  // Nodes of zones without a grid for the step keep the model's place.
  for (int e = 1; e <= ncol && p->connect; ++e) {
    if (done[size_t(e)]) continue;
    double x[3] = {0, 0, 0};
    vis_ConnectCoordsdv(p->connect, 1, &e, x);
    for (int k = 0; k < 3; ++k) {
      CgPutValue(values, dbl, e, 3, k, x[k], false);
    }
  }
}

void vdm_CGNSVLib_ReadResult(vdm_CGNSVLib* p, vdm_Dataset* ds, void* values)
{
  void* ptr = nullptr;
  vdm_DatasetGetPtr(ds, &ptr);
  auto* list = static_cast<vdm_SourceList*>(ptr);
  char dsname[256] = {0};
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_DatasetInq(ds, dsname, &lrec, &nrow, &ncol, &type);
  const bool dbl = type == 4;
  int ncomp = 0, step = 0, id2 = 0, id3 = 0;
  vdm_SourceListGetHead(list, &ncomp, &step, &id2, &id3);
  int kind = -1;
  vdm_DatasetGetKind(ds, &kind);
  if (kind == 0) return vdm_CGNSVLib_ReadStepCoords(p, ds, list, step, values);
  const bool undefined = p->frame.mode1 != 0;
  vdm_DatasetDataInit(values, lrec, type, undefined ? 1 : 0);
  if (ncomp != nrow || ncomp < 1) ncomp = nrow;
  vdm_SourceListRewind(list);
  // Every value a read keeps is written by it.
  std::vector<double, vsy_mem::Uncleared<double, true>> v;
  for (;;) {
    void* rec = nullptr;
    int zi = 0, s = 0, fi = 0, c = 0;
    vdm_SourceListNext(list, &rec, &zi, &s, &fi, &c);
    if (!rec) break;
    auto* r = static_cast<vdm_CGNSVLib*>(rec);
    vdm_LibFrameSetText(
        &p->frame,
        CgText("zoneid= %d, solutionid= %d, fieldid= %d, component= %d", zi, s, fi, c).c_str());
    if (vdm_LibFrameProgress(&p->frame)) return;
    if (zi < 1 || size_t(zi) > r->zones.size() || c < 0 || c >= ncomp) continue;
    vdm_CGNSVLibZone& z = r->zones[size_t(zi - 1)];
    char solName[64] = {0}, field[64] = {0};
    CGNS_ENUMT(GridLocation_t) loc = CGNS_ENUMV(Vertex);
    CGNS_ENUMT(DataType_t) dtype;
    cg_sol_info(r->fileIndex, r->base, zi, s, solName, &loc);
    cg_field_info(r->fileIndex, r->base, zi, s, fi, &dtype, field);
    const bool vertex = loc == CGNS_ENUMV(Vertex);
    cgsize_t lo[3] = {1, 1, 1}, hi[3] = {1, 1, 1};
    int64_t n = 0;
    if (z.type == CGNS_ENUMV(Structured)) {
      n = 1;
      for (int d = 0; d < z.indexDim && d < 3; ++d) {
        hi[d] = cgsize_t(vertex ? z.sizes[d] : z.sizes[d] - 1);
        if (hi[d] < 1) hi[d] = 1;
        n *= hi[d];
      }
    } else {
      n = vertex ? z.numNodes : z.numElems;
      hi[0] = cgsize_t(n);
    }
    // The zone's value count is bounded by what the model holds for it.
    if (n < 1 || n > (vertex ? z.numNodes : z.numElems)) n = 0;
    if (!vertex && z.type == CGNS_ENUMV(Unstructured)) CgZoneCells(r, zi, n);
    // Without merged vertices the zone's vertices are the model's nodes from its first on, in
    // order: the values of a one-component result of the type the model keeps are read
    // straight into their place, with no buffer and no copy.
    const int64_t base = int64_t(z.nodeStart) + r->nodeOffset;
    const CGNS_ENUMT(DataType_t) kept = dbl ? CGNS_ENUMV(RealDouble) : CGNS_ENUMV(RealSingle);
    // The zone's vertices are the model's nodes base + 1 .. base + n.
    const bool inPlace = vertex && !undefined && r->numMerged == 0 && n > 0 && base >= 0 &&
                         base + n <= ncol && z.nodeStart + n <= int64_t(r->nodeMap.size());
    const bool straight = inPlace && ncomp == 1 && dtype == kept;
    void* into = v.data();
    if (straight)
      into = dbl ? static_cast<void*>(static_cast<double*>(values) + base)
                 : static_cast<void*>(static_cast<float*>(values) + base);
    else if (v.size() < size_t(n))
      // The buffer is reused from field to field: the read fills every value it keeps.
      v.resize(size_t(n)), into = v.data();
    if (n == 0 || cg_field_read(r->fileIndex, r->base, zi, s, field,
                                straight ? kept : CGNS_ENUMV(RealDouble), lo, hi, into) != CG_OK)
      return CgSolFail(p, kCgSolRead,
                       CgText("Unable to read %s for zone= %d, sol= %d\nCGNS Error: %s", field, zi,
                              s, n == 0 ? "Invalid size" : cg_get_error()));
    if (straight) continue;
    if (inPlace) {
      // Read whole in double precision and converted in one pass: the kit's own cast, not
      // the HDF5 library's conversion, makes a value beyond the model's type what it becomes.
      if (dbl)
        CgConvert(static_cast<double*>(values) + base * ncomp + c, ncomp, v.data(), n);
      else
        CgConvert(static_cast<float*>(values) + base * ncomp + c, ncomp, v.data(), n);
      continue;
    }
    if (vertex && !undefined) {
      // Vertex values through the node numbering, the common case without a fill.
      const int64_t first = z.nodeStart,
                    count = std::min<int64_t>(n, int64_t(r->nodeMap.size()) - first);
      const int* map = r->nodeMap.data() + first;
      const int offset = r->nodeOffset;
      if (dbl)
        CgScatter(static_cast<double*>(values), map, offset, count, ncol, ncomp, c, v.data());
      else
        CgScatter(static_cast<float*>(values), map, offset, count, ncol, ncomp, c, v.data());
      continue;
    }
    auto place = [&](auto entity) {
      if (dbl)
        CgPlace<double>(values, n, ncol, ncomp, c, v.data(), undefined, entity);
      else
        CgPlace<float>(values, n, ncol, ncomp, c, v.data(), undefined, entity);
    };
    if (vertex) {
      place([&](int64_t q) {
        const size_t raw = size_t(z.nodeStart + q);
        return raw < r->nodeMap.size() ? r->nodeMap[raw] + r->nodeOffset : 0;
      });
    } else if (!z.cells.empty()) {
      const int* cells = z.cells.data();
      place([cells](int64_t q) { return cells[q]; });
    } else {
      place([&](int64_t q) { return CgCellElem(r, z, q); });
    }
  }
}
