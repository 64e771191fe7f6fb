// Unit systems of models: base and conversion units per quantity, their
// factors, and the tables of unit names and SI factors.
#include "vis/vis_Units.h"

#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <initializer_list>
#include <cstring>

// Per quantity: base and conversion unit codes (index 5 unused); factors by
// quantity, index 5 the temperature offset.
struct vis_Units {
  // Error code left by a failed call; construction and destruction set it to 0.
  int ierr;
  // Slot 5 stays 0 here and in conv, because the temperature offset belongs to the unit stored in
  // slot 4.
  int base[8];
  int conv[8];
  // Stored values, not computed on reading: after vis_UnitsSetConv they still describe the
  // previous conversion unit until vis_UnitsComputeFactors or vis_UnitsSetFactor runs.
  double factor[8];
};

namespace vis_units_file {

using vsy_record::reportInt;

// One table row. A value in this unit becomes SI as si * (value + offset); only Celsius and
// Fahrenheit have a nonzero offset.
struct Unit {
  const char* name;
  double si;
  double offset;
};

constexpr double kPi = 3.14159265358979323846;

// Row order fixes the public codes: a code is the quantity's first code plus the row index, so
// Inch in row 7 is 1 + 7 = 8. Moving or inserting a row renumbers units and misaligns the accepted
// string.
const Unit kLength[] = {{"Meter", 1.0, 0},      {"Centimeter", 0.01, 0}, {"Millimeter", 0.001, 0},
                        {"Micron", 1e-6, 0},    {"Nanometer", 1e-9, 0},  {"Angstrom", 1e-10, 0},
                        {"Kilometer", 1000, 0}, {"Inch", 0.0254, 0},     {"Foot", 0.3048, 0},
                        {"Mile", 1609.344, 0},  {"User", 1.0, 0}};
const Unit kMass[] = {
    {"Kilogram", 1.0, 0},       {"Gram", 0.001, 0},          {"Pound", 0.45359237, 0},
    {"Slug", 14.5939, 0},       {"Metricton", 1000.0, 0},    {"Blob", 175.1268, 0},
    {"KiloGramFM", 9.80665, 0}, {"KiloGramFMM", 9806.65, 0}, {"User", 1.0, 0}};
const Unit kTime[] = {
    {"Second", 1.0, 0}, {"Minute", 60.0, 0}, {"Hour", 3600.0, 0}, {"User", 1.0, 0}};
// Offsets are in the unit's own degrees and are added before scaling: 32 Fahrenheit is 5/9 * (32 +
// 459.67) = 273.15 Kelvin.
const Unit kTemp[] = {{"Kelvin", 1.0, 0.0},
                      {"Celsius", 1.0, 273.15},
                      {"Rankine", 5.0 / 9.0, 0.0},
                      {"Fahrenheit", 5.0 / 9.0, 459.67},
                      {"User", 1.0, 0.0}};
const Unit kAngle[] = {
    {"Radian", 1.0, 0}, {"Degree", kPi / 180.0, 0}, {"Cycle", 2.0 * kPi, 0}, {"User", 1.0, 0}};
const Unit kCharge[] = {{"Coulomb", 1.0, 0}, {"User", 1.0, 0}};

// Maps the codes first to first + count - 1 onto the rows of units.
struct Quantity {
  const Unit* units;
  int first;
  int count;
  // Needs one character per row, since Accepted indexes it by row. Time has "1011": code 202
  // (Minute) cannot be set, yet its name and SI factor can still be read.
  const char* accepted;  // per unit of the table: '1' when a base or conversion unit
};

// Quantity 5 shares the temperature table (its offsets).
const Quantity kQuantities[8] = {{nullptr, 0, 0, ""},          {kLength, 1, 11, "11110001101"},
                                 {kMass, 101, 9, "111111111"}, {kTime, 201, 4, "1011"},
                                 {kTemp, 301, 5, "11111"},     {kTemp, 301, 5, "00000"},
                                 {kAngle, 401, 4, "1101"},     {kCharge, 501, 2, "11"}};

// Quantities with a unit code of their own; 5 has none and is valid in the factor calls only.
bool UnitQuantity(int type)
{
  return type >= 1 && type <= 7 && type != 5;
}

bool FactorQuantity(int type)
{
  return type >= 1 && type <= 7;
}

// Row for a code, or null outside the quantity's range: type 3, code 203 gives k = 2, Hour. The
// type indexes the table directly, so callers check it first.
const Unit* Lookup(int type, int code)
{
  const Quantity& q = kQuantities[type];
  const int k = code - q.first;
  return k >= 0 && k < q.count ? &q.units[k] : nullptr;
}

bool Accepted(int type, int code)
{
  const Quantity& q = kQuantities[type];
  const int k = code - q.first;
  return k >= 0 && k < q.count && q.accepted[k] == '1';
}

// SI factor of a code (quantity 5: the SI offset of a temperature code).
double SIOf(int type, int code)
{
  // The row is used without a null test, so the code must already be known to be in the table: a
  // stored unit code, or one vis_UnitsGetSIFactor has looked up.
  const Unit* u = Lookup(type, code);
  return type == 5 ? u->offset : u->si;
}

const char* NameOf(int type, int code)
{
  const Unit* u = Lookup(type, code);
  return u ? u->name : "";
}

// Shared body of the two setters; field is p->base or p->conv. Both checks come before the write,
// so a refused call leaves the old code in place. fn is the name the report carries.
bool SetUnit(vis_Units* p, int* field, int type, int code, const char* fn)
{
  if (!UnitQuantity(type)) return reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type), false;
  if (!Accepted(type, code)) return reportInt(p, fn, SYS_ERROR_ENUM, "value= %d", code), false;
  field[type] = code;
  return true;
}

extern "C" {

vis_Units* vis_UnitsBegin(void)
{
  auto* p = static_cast<vis_Units*>(vsy_Malloc(sizeof(vis_Units)));
  // Called for a null p too, because the construct function is what reports a failed allocation.
  vis_UnitsConstruct(p);
  return p;
}

void vis_UnitsConstruct(vis_Units* p)
{
  if (!p) {
    vsy_ErrorReport("Units", SYS_ERROR_MEMORY, "Creation Failure");
    return;
  }
  std::memset(p, 0, sizeof *p);
  for (int type = 1; type <= 7; ++type) {
    // The first row of each table is its SI unit, so a new object has Meter, Kilogram, Second,
    // Kelvin, Radian and Coulomb as both base and conversion units.
    p->base[type] = p->conv[type] = kQuantities[type].first;
    p->factor[type] = 1.0;
  }
  // The loop also filled slot 5. It holds no unit, and its factor is an added offset, so the
  // neutral value is 0 and not 1.
  p->base[5] = p->conv[5] = 0;
  p->factor[5] = 0.0;
}

void vis_UnitsDestruct(vis_Units* p)
{
  p->ierr = 0;
}

void vis_UnitsEnd(vis_Units* p)
{
  if (!p) return;
  vis_UnitsDestruct(p);
  vsy_Free(p);
}

int vis_UnitsError(vis_Units* p)
{
  return vsy_record::takeError(p);
}

void vis_UnitsSetBase(vis_Units* p, int type, int code)
{
  if (!SetUnit(p, p->base, type, code, "vis_UnitsSetBase")) return;
  // The conversion unit follows the base, which makes factor 1 correct at once. A conversion unit
  // chosen earlier is lost, so the base has to be set first.
  p->conv[type] = code;
  p->factor[type] = 1.0;
  if (type == 4) p->factor[5] = 0.0;
}

void vis_UnitsGetBase(vis_Units* p, int type, int* code)
{
  if (!UnitQuantity(type))
    return reportInt(p, "vis_UnitsGetBase", SYS_ERROR_ENUM, "type= %d", type);
  *code = p->base[type];
}

void vis_UnitsSetConv(vis_Units* p, int type, int code)
{
  (void)SetUnit(p, p->conv, type, code, "vis_UnitsSetConv");
}

void vis_UnitsGetConv(vis_Units* p, int type, int* code)
{
  if (!UnitQuantity(type))
    return reportInt(p, "vis_UnitsGetConv", SYS_ERROR_ENUM, "type= %d", type);
  *code = p->conv[type];
}

void vis_UnitsGetConvName(vis_Units* p, int type, int code, char* name)
{
  if (!UnitQuantity(type))
    return reportInt(p, "vis_UnitsGetConv", SYS_ERROR_ENUM, "type= %d", type);
  // The buffer is the caller's and must hold the longest name, KiloGramFMM, with its terminator:
  // 12 bytes.
  std::strcpy(name, NameOf(type, code));
}

void vis_UnitsSetFactor(vis_Units* p, int type, double factor)
{
  if (!FactorQuantity(type))
    return reportInt(p, "vis_UnitsSetFactor", SYS_ERROR_ENUM, "type= %d", type);
  // Taken as given, with no link to the unit codes; a later vis_UnitsSetBase for the quantity or
  // vis_UnitsComputeFactors overwrites it.
  p->factor[type] = factor;
}

void vis_UnitsGetFactor(vis_Units* p, int type, double* factor)
{
  if (!FactorQuantity(type))
    return reportInt(p, "vis_UnitsGetFactor", SYS_ERROR_ENUM, "type= %d", type);
  *factor = p->factor[type];
}

// For quantity 5 the code is taken from slot 4, and SIOf then returns that temperature unit's
// offset instead of its scale.
void vis_UnitsGetBaseSIFactor(vis_Units* p, int type, double* factor)
{
  if (!FactorQuantity(type))
    return reportInt(p, "vis_UnitsGetBaseSIFactor", SYS_ERROR_ENUM, "type= %d", type);
  *factor = SIOf(type, p->base[type == 5 ? 4 : type]);
}

void vis_UnitsGetSIFactor(vis_Units* p, int type, int code, double* factor)
{
  if (!FactorQuantity(type))
    return reportInt(p, "vis_UnitsGetSIFactor", SYS_ERROR_ENUM, "type= %d", type);
  // Tests the whole table, not the accepted units, so code 202 yields 60 although it cannot be set
  // as a unit.
  if (!Lookup(type, code))
    return reportInt(p, "vis_UnitsGetSIFactor", SYS_ERROR_ENUM, "value= %d", code);
  *factor = SIOf(type, code);
}

void vis_UnitsComputeFactors(vis_Units* p)
{
  for (int type = 1; type <= 7; ++type) {
    if (type == 5) continue;
    // Going through SI: base Meter and conversion Millimeter give 1.0 / 0.001 = 1000.
    p->factor[type] = SIOf(type, p->base[type]) / SIOf(type, p->conv[type]);
  }
  const double sib = SIOf(4, p->base[4]), sic = SIOf(4, p->conv[4]);
  // Follows from equating the SI values on both sides, with the offset expressed in base degrees.
  // Celsius to Fahrenheit: factor 1.8, offset 273.15 - (5/9) * 459.67 = 17.7778, so 100 becomes
  // 1.8 * 117.7778 = 212.
  p->factor[5] = SIOf(5, p->base[4]) - (sic / sib) * SIOf(5, p->conv[4]);
}

void vis_UnitsCopy(vis_Units* p, vis_Units* from)
{
  // Copies the whole object, its error code included. Copying onto itself is skipped because
  // memcpy does not allow overlapping ranges.
  if (p != from) std::memcpy(p, from, sizeof *p);
}

void vis_UnitsPrint(vis_Units* p)
{
  FILE* f = vsy_GetPrintFile();
  vsy_CFormatPrint(f, "\n Units Object:\n");
  struct Line {
    const char* label;
    int type;
  };
  // Quantity 5 is left out because it has no unit code; its offset appears among the factors
  // below.
  const Line lines[6] = {{"length ", 1}, {"mass   ", 2}, {"time   ", 3},
                         {"temp   ", 4}, {"angle  ", 6}, {"charge ", 7}};
  for (const int* field : {p->base, p->conv}) {
    // The address tells which array is being printed: "def" for base units, "set" for conversion
    // units.
    const char* prefix = field == p->base ? "def" : "set";
    for (const Line& l : lines)
      vsy_CFormatPrint(f, " %s%s = %d, %s\n", prefix, l.label, field[l.type],
                       NameOf(l.type, field[l.type]));
    vsy_CFormatPrint(f, "\n");
  }
  const Line factors[7] = {{"faclength ", 1}, {"facmass   ", 2}, {"factime   ", 3},
                           {"factemp   ", 4}, {"offtemp   ", 5}, {"facangle  ", 6},
                           {"faccharge ", 7}};
  for (const Line& l : factors) vsy_CFormatPrint(f, " %s = %e\n", l.label, p->factor[l.type]);
}

}  // extern "C"
}  // namespace vis_units_file
