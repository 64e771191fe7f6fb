// Naming of CGNS flow-solution fields: the field-name and suffix tables, the component
// suffixes that gather fields into vectors and tensors, the coordinate system their mix
// forms, and the shell-section prefixes.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "vdm/vdm_CGNSVLib_p.h"
#include "vdm/vdm_DatasetName.h"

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
