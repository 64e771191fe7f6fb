// The descriptive CFD data of a CGNS base: simulation type, reference state, flow-equation
// set and user data as named values of one solution property, and the base's units.
#include <cgnslib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "vdm/vdm_CGNSVLib_p.h"
#include "vis/vis_EProp.h"
#include "vis/vis_SProp.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_List.h"

namespace {

// Reads descriptive nodes of an open CGNS file through the library's single current position,
// which cg_goto sets and the read calls then use. Base-level data becomes named values on one
// solution property held by the handle, while a zone's equation set goes onto an element property
// handed back to the caller. CgReadEquationSet serves both cases by passing its results to two
// callbacks, so it knows nothing of the property type. A running count of added values decides
// whether a property is kept or ended. Since helpers move the shared position, loops go back to
// their node before reading on.
struct CgEnumName {
  int value;
  const char* name;
};

// Searches by value because the tables have gaps: in kGas the row after 3 is 19. Value 3 there
// gives "VanderWaals", while 0 or 8 matches no row and gives "Null". The result points to a string
// literal, so it must not be freed.
const char* CgEnumText(const CgEnumName* rows, size_t n, int value)
{
  for (size_t i = 0; i < n; ++i)
    if (rows[i].value == value) return rows[i].name;
  return "Null";
}

const CgEnumName kGoverning[] = {{1, "UserDefined"},
                                 {2, "FullPotential"},
                                 {3, "Euler"},
                                 {4, "NSLaminar"},
                                 {5, "NSTurbulent"},
                                 {6, "NSLaminarIncompressible"},
                                 {7, "NSTurbulentIncompressible"}};
// This and the four tables below hold values of one shared enumeration, ModelType_t, each listing
// the subset that fits its node. A value from another subset, such as 8 here, therefore reads as
// "Null".
const CgEnumName kGas[] = {{1, "UserDefined"},
                           {2, "Ideal"},
                           {3, "VanderWaals"},
                           {19, "CaloricallyPerfect"},
                           {20, "ThermallyPerfect"}};
const CgEnumName kViscosity[] = {
    {1, "UserDefined"}, {4, "Constant"}, {5, "PowerLaw"}, {6, "SutherlandLaw"}};
const CgEnumName kConductivity[] = {
    {1, "UserDefined"}, {5, "PowerLaw"}, {6, "SutherlandLaw"}, {7, "ConstantPrandtl"}};
const CgEnumName kClosure[] = {{1, "UserDefined"},
                               {8, "EddyViscosity"},
                               {9, "ReynoldsStress"},
                               {10, "ReynoldsStressAlgebraic"}};
const CgEnumName kTurbulence[] = {{1, "UserDefined"},
                                  {11, "Algebraic_BaldwinLomax"},
                                  {12, "Algebraic_CebeciSmith"},
                                  {13, "HalfEquation_JohnsonKing"},
                                  {14, "OneEquation_BaldwinBarth"},
                                  {15, "OneEquation_SpalartAllmaras"},
                                  {16, "TwoEquation_JonesLaunder"},
                                  {17, "TwoEquation_MenterSST"},
                                  {18, "TwoEquation_Wilcox"}};

// The flow-equation set under the base (zone 0) or under zone z: the equation dimension as
// an int, then each sub-node present as the text of its value.
template <typename AddInt, typename AddText>
void CgReadEquationSet(int fn, int b, int z, AddInt addInt, AddText addText)
{
  // Moves the current position to the equation set when set is true, otherwise to its parent, the
  // base or zone. Both are needed: cg_equationset_read works from the parent, the reads of the
  // sub-nodes from the set itself.
  auto there = [&](bool set) {
    if (z == 0)
      return (set ? cg_goto(fn, b, "FlowEquationSet_t", 1, "end") : cg_goto(fn, b, "end")) == CG_OK;
    return (set ? cg_goto(fn, b, "Zone_t", z, "FlowEquationSet_t", 1, "end")
                : cg_goto(fn, b, "Zone_t", z, "end")) == CG_OK;
  };
  // Apart from eqdim these are presence flags, not model values; the values are read node by node
  // in the loop below.
  int eqdim = 0, gov = 0, gas = 0, visc = 0, cond = 0, closure = 0, turb = 0;
  if (!there(false) ||
      cg_equationset_read(&eqdim, &gov, &gas, &visc, &cond, &closure, &turb) != CG_OK)
    return;
  addInt("FlowEquationSet/EquationDimension", eqdim);
  struct Sub {
    int present;
    const char* label;
    const char* name;
    const CgEnumName* rows;
    size_t n;
  };
  // The last number in each row is the length of its table and must change with it, since
  // CgEnumText receives a bare pointer and cannot check the bound.
  const Sub subs[6] = {
      {gov, "GoverningEquations_t", "GoverningEquations", kGoverning, 7},
      {gas, "GasModel_t", "GasModel", kGas, 5},
      {visc, "ViscosityModel_t", "ViscosityModel", kViscosity, 4},
      {cond, "ThermalConductivityModel_t", "ThermalConductivityModel", kConductivity, 4},
      {closure, "TurbulenceClosure_t", "TurbulenceClosure", kClosure, 4},
      {turb, "TurbulenceModel_t", "TurbulenceModel", kTurbulence, 9},
  };
  for (const Sub& s : subs) {
    // The position is set again for every sub-node, so no read relies on where an earlier one left
    // it.
    if (!s.present || !there(true)) continue;
    int value = -1;
    // Governing equations have their own enumeration and read call; the other five nodes share
    // cg_model_read, which picks the node by its label. A failed read skips just that sub-node.
    if (std::strcmp(s.label, "GoverningEquations_t") == 0) {
      CGNS_ENUMT(GoverningEquationsType_t) g;
      if (cg_governing_read(&g) != CG_OK) continue;
      value = int(g);
    } else {
      CGNS_ENUMT(ModelType_t) m;
      if (cg_model_read(s.label, &m) != CG_OK) continue;
      value = int(m);
    }
    addText(std::string("FlowEquationSet/") + s.name, CgEnumText(s.rows, s.n, value));
  }
}

void CgAddText(vis_SProp* prop, int* count, const std::string& name, const char* text)
{
  // The terminating zero counts as part of the value, so "Euler" is stored with dimension 6.
  const int dims = int(std::strlen(text)) + 1;
  vis_SPropAddUserValue(prop, 1, name.c_str(), &dims, 3, text);
  ++*count;
}

// Adds every data array of the node that reach() goes to under prefix/name, with the
// dimensional exponents of each when exponents is set; arrays whose values would take more
// bytes than the file has are passed over.
void CgAddArrays(vdm_CGNSVLib* p, vis_SProp* prop, int* count, const std::string& prefix,
                 const char* label, int index, bool exponents)
{
  auto reach = [&] { return cg_goto(p->fileIndex, p->base, label, index, "end") == CG_OK; };
  int narrays = 0;
  if (!reach() || cg_narrays(&narrays) != CG_OK) return;
  for (int a = 1; a <= narrays; ++a) {
    // Reading the exponents at the end of a pass moves the position down into the data array, so
    // each pass must return to the parent node before cg_array_info.
    if (!reach()) return;
    char name[64] = {0};
    CGNS_ENUMT(DataType_t) dtype;
    int ndim = 0;
    cgsize_t dims[12] = {0};
    if (cg_array_info(a, name, &dtype, &ndim, dims) != CG_OK || ndim < 1 || ndim > 12) continue;
    int64_t total = 1;
    bool fits = true;
    for (int d = 0; d < ndim; ++d) {
      // Once one dimension or the running product exceeds the file size, fits stays false and
      // later dimensions multiply by 1. With a file of 1000 bytes, dimensions 50 and 30 give 1500,
      // so the array is refused before any buffer is allocated for it.
      if (dims[d] < 1 || dims[d] > p->fileSize) fits = false;
      total *= fits ? dims[d] : 1;
      if (total > p->fileSize) fits = false;
    }
    // The kind passed on with a value must match its memory layout: 1 for int, 2 for float, 3 for
    // char and 4 for double. LongInteger starts with 8-byte elements but also uses kind 1, because
    // it is narrowed to int below.
    int size = 0, kind = 0;
    switch (dtype) {
      case CGNS_ENUMV(Integer):
        size = 4, kind = 1;
        break;
      case CGNS_ENUMV(RealSingle):
        size = 4, kind = 2;
        break;
      case CGNS_ENUMV(RealDouble):
        size = 8, kind = 4;
        break;
      case CGNS_ENUMV(Character):
        size = 1, kind = 3;
        break;
      case CGNS_ENUMV(LongInteger):
        size = 8, kind = 1;
        break;
      default:
        continue;
    }
    // The values take their bytes in the file.
    if (!fits || total * size > p->fileSize) continue;
    // One spare zeroed element leaves character data terminated, as the file's characters need not
    // end in a zero.
    std::vector<char> buf(size_t(total + 1) * size_t(size), 0);
    if (cg_array_read(a, buf.data()) != CG_OK) continue;
    if (dtype == CGNS_ENUMV(LongInteger)) {
      // Kept as ints when every value fits 32 bits.
      std::vector<int> ints(static_cast<size_t>(total));
      bool small = true;
      for (int64_t i = 0; i < total; ++i) {
        int64_t v = 0;
        std::memcpy(&v, &buf[size_t(i) * 8], 8);
        small = small && v >= INT32_MIN && v <= INT32_MAX;
        ints[size_t(i)] = int(v);
      }
      // A single value outside the 32-bit range drops the whole array, so truncated numbers are
      // never stored.
      if (!small) continue;
      buf.assign(reinterpret_cast<const char*>(ints.data()),
                 reinterpret_cast<const char*>(ints.data() + ints.size()));
    }
    std::vector<int> kitDims(dims, dims + ndim);
    // Counts the spare zero as part of a one-dimensional string, as CgAddText does: 32 characters
    // are passed with dimension 33. Character arrays of higher rank keep their dimensions, since
    // growing one would shift the layout.
    if (dtype == CGNS_ENUMV(Character) && ndim == 1) ++kitDims[0];
    const std::string valueName = prefix + "/" + name;
    vis_SPropAddUserValue(prop, ndim, valueName.c_str(), kitDims.data(), kind, buf.data());
    ++*count;
    int nexp = 0;
    if (!exponents) continue;
    // Exponents belong to the data array itself, so the position goes one level deeper. The
    // array's value is already added here, and failing to find exponents loses nothing but them.
    if (cg_goto(p->fileIndex, p->base, label, index, "DataArray_t", a, "end") != CG_OK ||
        cg_nexponents(&nexp) != CG_OK || nexp == 0)
      continue;
    CGNS_ENUMT(DataType_t) etype;
    if (cg_exponents_info(&etype) != CG_OK) continue;
    const int five = 5;
    const std::string expName = valueName + "/DimensionalExponents";
    if (etype == CGNS_ENUMV(RealSingle)) {
      float e[5] = {0, 0, 0, 0, 0};
      if (cg_exponents_read(e) == CG_OK)
        vis_SPropAddUserValue(prop, 1, expName.c_str(), &five, 2, e);
    } else if (etype == CGNS_ENUMV(RealDouble)) {
      double e[5] = {0, 0, 0, 0, 0};
      if (cg_exponents_read(e) == CG_OK)
        vis_SPropAddUserValue(prop, 1, expName.c_str(), &five, 4, e);
    }
  }
}

// Sets units from the node cg_goto reached; false when it has none.
bool CgReadUnits(vis_Units* units)
{
  int n = 0;
  // The early returns come before any change to units, so after false the caller can try another
  // node with the same object.
  if (cg_nunits(&n) != CG_OK || n == 0) return false;
  CGNS_ENUMT(MassUnits_t) mass;
  CGNS_ENUMT(LengthUnits_t) length;
  CGNS_ENUMT(TimeUnits_t) time;
  CGNS_ENUMT(TemperatureUnits_t) temperature;
  CGNS_ENUMT(AngleUnits_t) angle;
  if (cg_units_read(&mass, &length, &time, &temperature, &angle) != CG_OK) return false;
  // One row turns a CGNS unit value of one quantity into the code given to vis_UnitsSetBase.
  // Length value 2, for example, matches {1, 2, 1} and sets quantity 1 to code 1.
  struct Map {
    int quantity, value, code;
  };
  static const Map kMap[] = {
      {2, 0, 109}, {2, 1, 109}, {2, 2, 101}, {2, 3, 102}, {2, 4, 104}, {2, 5, 103}, {1, 0, 11},
      {1, 1, 11},  {1, 2, 1},   {1, 3, 2},   {1, 4, 3},   {1, 5, 9},   {1, 6, 8},   {3, 0, 204},
      {3, 1, 204}, {3, 2, 201}, {4, 0, 305}, {4, 1, 305}, {4, 2, 301}, {4, 3, 302}, {4, 4, 303},
      {4, 5, 304}, {6, 0, 404}, {6, 1, 404}, {6, 2, 402}, {6, 3, 401},
  };
  // Indexed by the quantity number of kMap; slots 0 and 5 are fillers that no row refers to. A
  // value without a row leaves that quantity as it was.
  const int given[7] = {0, int(length), int(mass), int(time), int(temperature), 0, int(angle)};
  for (const Map& m : kMap)
    if (given[m.quantity] == m.value) vis_UnitsSetBase(units, m.quantity, m.code);
  return true;
}

}  // namespace

void vdm_CGNSVLib_ReadFlowData(vdm_CGNSVLib* p)
{
  if (p->decomposition < 0) return;
  const int fn = p->fileIndex, b = p->base;
  // Units already on the handle are kept. Otherwise the base's own units come first and those of
  // its reference state are the fallback; the new object passes to the handle only if one of them
  // was found.
  if (!p->units) {
    vis_Units* units = vis_UnitsBegin();
    bool found = false;
    if (units && cg_goto(fn, b, "end") == CG_OK) found = CgReadUnits(units);
    if (units && !found && cg_goto(fn, b, "ReferenceState_t", 1, "end") == CG_OK)
      found = CgReadUnits(units);
    if (found)
      p->units = units;
    else
      vis_UnitsEnd(units);
  }
  vis_SProp* prop = vis_SPropBegin();
  if (!prop) return;
  vis_SPropDef(prop, 1);
  vis_SPropSetValuei(prop, 0, 5);
  int count = 0;
  CGNS_ENUMT(SimulationType_t) sim;
  if (cg_simulation_type_read(fn, b, &sim) == CG_OK) {
    static const char* const kSim[4] = {"Null", "UserDefined", "TimeAccurate", "NonTimeAccurate"};
    // The CGNS library answers Null for a base without the node: that is no value.
    const int v = int(sim);
    if (v >= 1 && v <= 3)
      CgAddText(prop, &count, "SimulationType", kSim[v]);
    else if (v != 0)
      ++count;
  }
  char* text = nullptr;
  if (cg_goto(fn, b, "end") == CG_OK && cg_state_read(&text) == CG_OK && text) {
    CgAddText(prop, &count, "ReferenceState/ReferenceStateDescription", text);
    // The CGNS library allocates this text, so it has to be released with cg_free, as do the
    // descriptor values below.
    cg_free(text);
  }
  if (cg_goto(fn, b, "ReferenceState_t", 1, "end") == CG_OK) {
    int nd = 0;
    if (cg_ndescriptors(&nd) == CG_OK)
      for (int d = 1; d <= nd; ++d) {
        char name[64] = {0};
        char* value = nullptr;
        if (cg_descriptor_read(d, name, &value) != CG_OK || !value) continue;
        CgAddText(prop, &count, std::string("ReferenceState/") + name, value);
        cg_free(value);
      }
    CgAddArrays(p, prop, &count, "ReferenceState", "ReferenceState_t", 1, true);
  }
  // Zone 0 selects the equation set directly under the base; sets under zones are read by
  // vdm_CGNSVLib_ZoneFlowProp.
  CgReadEquationSet(
      fn, b, 0,
      [&](const std::string& name, int value) {
        const int one = 1;
        vis_SPropAddUserValue(prop, 1, name.c_str(), &one, 1, &value);
        ++count;
      },
      [&](const std::string& name, const char* text) { CgAddText(prop, &count, name, text); });
  int nuser = 0;
  if (cg_goto(fn, b, "end") == CG_OK && cg_nuser_data(&nuser) == CG_OK)
    for (int u = 1; u <= nuser; ++u) {
      char uname[64] = {0};
      // CgAddArrays leaves the position inside a user data node, so each pass returns to the base,
      // where index u is valid. The node's name becomes the prefix of its arrays.
      if (cg_goto(fn, b, "end") != CG_OK || cg_user_data_read(u, uname) != CG_OK) continue;
      CgAddArrays(p, prop, &count, uname, "UserDefinedData_t", u, false);
    }
  // With nothing counted, the property is ended and p->flowProps is left untouched.
  if (count == 0) {
    vis_SPropEnd(prop);
    return;
  }
  p->flowProps = vsy_ListBegin();
  if (!p->flowProps) {
    vis_SPropEnd(prop);
    return;
  }
  vsy_ListInsert(p->flowProps, 1, prop);
}

// Returns a property that the caller must end, or null when the zone has no readable equation set.
// CGNS numbers zones from 1, and zi = 0 would read the base's set instead. The call moves the
// library's current position.
vis_EProp* vdm_CGNSVLib_ZoneFlowProp(vdm_CGNSVLib* p, int zi)
{
  vis_EProp* e = vis_EPropBegin();
  if (!e) return nullptr;
  vis_EPropDef(e, 1);
  int count = 0;
  CgReadEquationSet(
      p->fileIndex, p->base, zi,
      [&](const std::string& name, int value) {
        const int one = 1;
        vis_EPropAddUserValue(e, 1, name.c_str(), &one, 1, &value);
        ++count;
      },
      [&](const std::string& name, const char* text) {
        const int dims = int(std::strlen(text)) + 1;
        vis_EPropAddUserValue(e, 1, name.c_str(), &dims, 3, text);
        ++count;
      });
  if (count > 0) return e;
  vis_EPropEnd(e);
  return nullptr;
}
