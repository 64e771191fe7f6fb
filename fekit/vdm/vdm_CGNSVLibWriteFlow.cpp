// Writing the descriptive flow data of a model: the named values of its first solution
// property become the base's flow-equation set, simulation type, reference state and
// user-data nodes, so a file read and written again keeps them.
#include <cgnslib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "vdm/vdm_CGNSVLib_p.h"
#include "vis/vis_Model.h"
#include "vis/vis_SProp.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_List.h"

namespace {

// Every failure in the functions below is reported under this one name, whichever step failed.
const char* const kCgFlowWrite = "vdm_CGNSVLibWriteModel";
// Stands in as the user-data node name for values whose own name carries no group, since such a
// node cannot be created without a name.
const char* const kCgNoGroup = "__qOz@@_";

// Used for property data this code itself rejects. A refusal by the CGNS library goes through
// vdm_CGNSVLib_WriteFail instead, which adds the library's own error text.
void CgFlowFail(vdm_CGNSVLib* p, const std::string& message)
{
  vdm_CGNSVLib_Fail(p, kCgFlowWrite, SYS_ERROR_FILE, message.c_str());
}

struct CgFlowEnum {
  const char* text;
  int value;
};

// The numbers are cast straight to CGNS's GoverningEquationsType_t, so they must keep agreeing
// with that enumeration.
const CgFlowEnum kCgGoverning[] = {{"Null", 0},
                                   {"UserDefined", 1},
                                   {"FullPotential", 2},
                                   {"Euler", 3},
                                   {"NSLaminar", 4},
                                   {"NSTurbulent", 5},
                                   {"NSLaminarIncompressible", 6},
                                   {"NSTurbulentIncompressible", 7}};

// A model entry of the flow-equation set: its node label and the texts it accepts.
struct CgFlowModel {
  // The entry is matched against the value's name, while the label addresses the CGNS node. The
  // label cannot be built from the entry: "EMElectricalFieldModel" goes with
  // "EMElectricFieldModel_t".
  const char* entry;
  const char* label;
  std::vector<const char*> texts;
};

// The CGNS model-type value of a model text, -1 for none.
int CgModelValue(const char* text)
{
  // The numbers are cast to ModelType_t, so the jump from 28 to 32 has to stay. One list serves
  // all model kinds, and which texts suit which model is decided by CgFlowModels.
  static const CgFlowEnum kValues[] = {{"Null", 0},
                                       {"UserDefined", 1},
                                       {"Ideal", 2},
                                       {"VanderWaals", 3},
                                       {"Constant", 4},
                                       {"PowerLaw", 5},
                                       {"SutherlandLaw", 6},
                                       {"ConstantPrandtl", 7},
                                       {"EddyViscosity", 8},
                                       {"ReynoldsStress", 9},
                                       {"ReynoldsStressAlgebraic", 10},
                                       {"Algebraic_BaldwinLomax", 11},
                                       {"Algebraic_CebeciSmith", 12},
                                       {"HalfEquation_JohnsonKing", 13},
                                       {"OneEquation_BaldwinBarth", 14},
                                       {"OneEquation_SpalartAllmaras", 15},
                                       {"TwoEquation_JonesLaunder", 16},
                                       {"TwoEquation_MenterSST", 17},
                                       {"TwoEquation_Wilcox", 18},
                                       {"CaloricallyPerfect", 19},
                                       {"ThermallyPerfect", 20},
                                       {"ConstantDensity", 21},
                                       {"RedlichKwong", 22},
                                       {"Frozen", 23},
                                       {"ThermalEquilib", 24},
                                       {"ThermalNonequilib", 25},
                                       {"ChemicalEquilibCurveFit", 26},
                                       {"ChemicalEquilibMinimization", 27},
                                       {"ChemicalNonequilib", 28},
                                       {"Voltage", 32},
                                       {"Interpolated", 33},
                                       {"Equilibrium_LinRessler", 34},
                                       {"Chemistry_LinRessler", 35}};
  for (const CgFlowEnum& v : kValues)
    if (std::strcmp(v.text, text) == 0) return v.value;
  // Each text listed in CgFlowModels has a row above, so CgFlowModelWrite does not get here. A
  // text added there needs a row here too, or -1 would be handed to cg_model_write.
  return -1;
}

const std::vector<CgFlowModel>& CgFlowModels()
{
  static const std::vector<CgFlowModel> kModels = {
      {"GasModel",
       "GasModel_t",
       {"Null", "UserDefined", "Ideal", "VanderWaals", "CaloricallyPerfect", "ThermallyPerfect",
        "ConstantDensity", "RedlichKwong"}},
      {"ViscosityModel",
       "ViscosityModel_t",
       {"Null", "UserDefined", "Constant", "PowerLaw", "SutherlandLaw"}},
      {"ThermalConductivityModel",
       "ThermalConductivityModel_t",
       {"Null", "UserDefined", "PowerLaw", "SutherlandLaw", "ConstantPrandtl"}},
      {"TurbulenceModel",
       "TurbulenceModel_t",
       {"Null", "UserDefined", "Algebraic_BaldwinLomax", "Algebraic_CebeciSmith",
        "HalfEquation_JohnsonKing", "OneEquation_BaldwinBarth", "OneEquation_SpalartAllmaras",
        "TwoEquation_JonesLaunder", "TwoEquation_MenterSST", "TwoEquation_Wilcox"}},
      {"TurbulenceClosure",
       "TurbulenceClosure_t",
       {"Null", "UserDefined", "EddyViscosity", "ReynoldsStress", "ReynoldsStressAlgebraic"}},
      {"ThermalRelaxationModel",
       "ThermalRelaxationModel_t",
       {"Null", "UserDefined", "Frozen", "ThermalEquilib", "ThermalNonequilib"}},
      {"ChemicalKineticsModel",
       "ChemicalKineticsModel_t",
       {"Null", "UserDefined", "Frozen", "ChemicalEquilibCurveFit", "ChemicalEquilibMinimization",
        "ChemicalNonequilib"}},
      {"EMElectricalFieldModel",
       "EMElectricFieldModel_t",
       {"Null", "UserDefined", "Constant", "Frozen", "Interpolated", "Voltage"}},
      {"EMMagneticFieldModel",
       "EMMagneticFieldModel_t",
       {"Null", "UserDefined", "Constant", "Frozen", "Interpolated"}},
      {"EMConductivityModel",
       "EMConductivityModel_t",
       {"Null", "UserDefined", "Constant", "Frozen", "Equilibrium_LinRessler",
        "Chemistry_LinRessler"}},
  };
  return kModels;
}

// One named value of the solution property.
struct CgNamedValue {
  // "ReferenceState/Mach" gives group "ReferenceState" and entry "Mach"; the full name is kept for
  // exact comparisons and for messages.
  std::string name, group, entry;
  int type = 0;               // 1 int, 2 real, 3 text, 4 double
  std::vector<int> dims;      // as stored
  int64_t size = 0;           // values, or text bytes with the terminating zero
  std::vector<int> ints;      // type 1
  std::vector<double> reals;  // types 2 and 4
  std::string text;           // type 3
};

// Reads the name alone, so that a pass can choose by name before paying for the data. The property
// keeps the parts of value i under separate negative ids, here i - 3000000; CgReadData uses other
// offsets for the rest.
CgNamedValue CgReadName(vis_SProp* sp, int i)
{
  CgNamedValue v;
  int len = 0, dt = 0;
  vis_SPropValueParams(sp, i - 3000000, &len, &dt);
  // Zero-filled and longer than the reported length, so the buffer still ends in a zero after the
  // name is copied in.
  std::vector<char> name(size_t(std::max(len, 0)) + 2, 0);
  vis_SPropValueString(sp, i - 3000000, name.data());
  v.name = name.data();
  // The group is the part before the first '/', unless that '/' ends the name.
  const size_t slash = v.name.find('/');
  // Only the first '/' splits, so "ReferenceState/Mach/DimensionalExponents" keeps the entry
  // "Mach/DimensionalExponents". "Mach/" has nothing after its slash and stays whole as an entry
  // without a group.
  if (slash != std::string::npos && slash + 1 < v.name.size()) {
    v.group = v.name.substr(0, slash);
    v.entry = v.name.substr(slash + 1);
  } else {
    v.entry = v.name;
  }
  return v;
}

// Completes a value whose name CgReadName has read. Which of ints, reals and text gets filled
// depends on the type, so the type is read before the data.
void CgReadData(vis_SProp* sp, int i, CgNamedValue& v)
{
  int ndims = 0;
  vis_SPropValueInteger(sp, i - 1000000, &ndims);
  v.dims.assign(size_t(std::max(ndims, 0)), 0);
  if (ndims > 0) vis_SPropValueInteger(sp, i - 2000000, v.dims.data());
  vis_SPropValueInteger(sp, i - 4000000, &v.type);
  int len = 0, dt = 0;
  vis_SPropValueParams(sp, i - 5000000, &len, &dt);
  len = std::max(len, 0);
  if (v.type == 3) {
    std::vector<char> text(size_t(len) + 1, 0);
    vis_SPropValueString(sp, i - 5000000, text.data());
    v.text = text.data();
    // The size comes from the text up to its first zero byte, not from the stored length or the
    // dimensions: "Euler" gives 6.
    v.size = int64_t(v.text.size()) + 1;
    return;
  }
  // Starting at 1 makes a value without dimensions a single number. A zero or negative dimension
  // brings the product to 0, and the main pass then skips the value.
  v.size = 1;
  for (int d : v.dims) v.size *= std::max(d, 0);
  // The stored length bounds the read whatever the dimensions say.
  v.size = std::min<int64_t>(v.size, len);
  if (v.type == 1) {
    // Sized by the stored length rather than by v.size, because the read delivers everything
    // stored. At least one element is kept even when nothing is stored.
    v.ints.assign(size_t(std::max<int64_t>(len, 1)), 0);
    if (len > 0) vis_SPropValueInteger(sp, i - 5000000, v.ints.data());
  } else if (v.type == 2 || v.type == 4) {
    // Single and double reals are both held as double; v.type still tells them apart when the
    // value is written.
    v.reals.assign(size_t(std::max<int64_t>(len, 1)), 0);
    if (len > 0) vis_SPropValueDouble(sp, i - 5000000, v.reals.data());
  }
}

// The value as a one-dimensional array at the position set just before. Reals go as
// RealDouble when they are doubles or the library writes double precision.
bool CgWriteArray(vdm_CGNSVLib* p, const std::string& name, const CgNamedValue& v)
{
  // The shape is flattened: a 2 by 3 value becomes one array of 6.
  const cgsize_t dim = cgsize_t(v.size);
  switch (v.type) {
    case 1:
      return cg_array_write(name.c_str(), CGNS_ENUMV(Integer), 1, &dim, v.ints.data()) == CG_OK;
    case 3:
      // The length includes the terminating zero, so even an empty text is written as one
      // character.
      return cg_array_write(name.c_str(), CGNS_ENUMV(Character), 1, &dim, v.text.c_str()) == CG_OK;
    case 2:
      if (!p->doublePrecision) {
        // Only the first v.size values are narrowed, as reals may hold more than the dimensions
        // count.
        const std::vector<float> f(v.reals.begin(), v.reals.begin() + std::ptrdiff_t(v.size));
        return cg_array_write(name.c_str(), CGNS_ENUMV(RealSingle), 1, &dim, f.data()) == CG_OK;
      }
      [[fallthrough]];
    case 4:
      return cg_array_write(name.c_str(), CGNS_ENUMV(RealDouble), 1, &dim, v.reals.data()) == CG_OK;
    default:
      // A value of another type is passed over without counting as a failure.
      return true;
  }
}

// Needs the CGNS position on the FlowEquationSet_t node. The return value tells only whether the
// library refused a write; *written tells whether the value was recognised. True with *written
// false asks the caller to keep the value as user data.
bool CgFlowModelWrite(const CgNamedValue& v, bool* written)
{
  *written = false;
  if (v.type != 3) return true;
  if (v.entry == "GoverningEquations") {
    for (const CgFlowEnum& g : kCgGoverning)
      if (v.text == g.text) {
        *written = true;
        return cg_governing_write(CGNS_ENUMT(GoverningEquationsType_t)(g.value)) == CG_OK;
      }
    // An unknown governing text ends here unwritten, so it reaches the file as a user-data array.
    return true;
  }
  for (const CgFlowModel& m : CgFlowModels()) {
    if (v.entry != m.entry) continue;
    // The text must be in this model's own list, not merely known to CgModelValue: "Frozen" has a
    // value there, yet as a TurbulenceModel it is left unwritten.
    for (const char* t : m.texts)
      if (v.text == t) {
        *written = true;
        return cg_model_write(m.label, CGNS_ENUMT(ModelType_t)(CgModelValue(t))) == CG_OK;
      }
  }
  return true;
}

}  // namespace

// Works in three passes over the same values. The first creates the nodes that later ones navigate
// to, the second writes the values by group, and the last adds what hangs below reference-state
// arrays. The order matters because cg_goto can only reach nodes that already exist, while the
// property may list its values in any order. A missing model, list or property ends the call
// without an error.
void vdm_CGNSVLib_WriteFlowEquations(vdm_CGNSVLib* p, vis_Model* model)
{
  vsy_List* list = nullptr;
  if (model) vis_ModelGetList(model, 2280, &list);
  void* obj = nullptr;
  if (list) vsy_ListGet(list, 1, &obj);
  vis_SProp* sp = static_cast<vis_SProp*>(obj);
  if (!sp) return;
  int count = 0, flag = 0;
  vis_SPropValueFlag(sp, 59, &flag);
  // The count is read only if the flag for the same id is set; otherwise it stays 0 and nothing is
  // written.
  if (flag) vis_SPropValueInteger(sp, 59, &count);
  if (count <= 0) return;
  const int fn = p->fileIndex, b = p->base;

  // First pass: the equation dimension and the one reference-state description.
  bool hasSet = false, hasDimension = false, hasDescription = false;
  for (int i = 0; i < count; ++i) {
    CgNamedValue v = CgReadName(sp, i);
    // One value of the set is enough to require its node, even when no dimension is given.
    if (v.name.find("FlowEquationSet/") != std::string::npos) hasSet = true;
    bool ok = true;
    if (v.name == "FlowEquationSet/EquationDimension") {
      CgReadData(sp, i, v);
      // A malformed dimension is dropped here and skipped again in the main pass. hasDimension
      // stays false, so the default below applies.
      if (v.type != 1 || v.dims.size() != 1 || v.dims[0] != 1 || v.ints.empty()) continue;
      ok = cg_goto(fn, b, "end") == CG_OK && cg_equationset_write(v.ints[0]) == CG_OK;
      hasDimension = true;
    } else if (v.name == "ReferenceState/ReferenceStateDescription") {
      CgReadData(sp, i, v);
      if (v.type != 3) continue;
      // Only text descriptions count, so a second one fails the call while a non-text one is
      // ignored.
      if (hasDescription) return CgFlowFail(p, "Invalid or multiple ReferenceStateDescription");
      ok = cg_goto(fn, b, "end") == CG_OK && cg_state_write(v.text.c_str()) == CG_OK;
      hasDescription = true;
    }
    if (!ok) return vdm_CGNSVLib_WriteFail(p, kCgFlowWrite, "Unable to save EquationDimension");
  }
  // Values of the set without a usable dimension still need the node as a parent, so it is created
  // with dimension 3.
  if (hasSet && !hasDimension &&
      (cg_goto(fn, b, "end") != CG_OK || cg_equationset_write(3) != CG_OK))
    return vdm_CGNSVLib_WriteFail(p, kCgFlowWrite, "Unable to save EquationDimension");

  // Main pass: every other value by its group.
  std::map<std::string, int> userNodes;
  // Set once the equation set's own user-data node exists, so that all its unrecognised values
  // share that node.
  bool setUserData = false;
  std::vector<int> children;
  for (int i = 0; i < count; ++i) {
    CgNamedValue v = CgReadName(sp, i);
    if (v.name == "FlowEquationSet/EquationDimension") continue;
    CgReadData(sp, i, v);
    // Numeric values without elements are left out before any node is created for their group.
    if (v.type != 3 && v.size <= 0) continue;
    bool ok = true;
    if (v.group == "FlowEquationSet") {
      bool written = false;
      ok = cg_goto(fn, b, "FlowEquationSet_t", 1, "end") == CG_OK && CgFlowModelWrite(v, &written);
      if (ok && !written) {
        if (!setUserData)
          ok = cg_goto(fn, b, "FlowEquationSet_t", 1, "end") == CG_OK &&
               cg_user_data_write("UserData") == CG_OK;
        setUserData = true;
        ok = ok && cg_goto(fn, b, "FlowEquationSet_t", 1, "UserDefinedData_t", 1, "end") == CG_OK &&
             CgWriteArray(p, v.entry, v);
      }
    } else if (v.group.empty() && v.entry == "SimulationType") {
      static const char* const kSim[4] = {"Null", "UserDefined", "TimeAccurate", "NonTimeAccurate"};
      // The position in kSim is the enumeration value: "TimeAccurate" is written as 2. A text
      // outside the list, or a value that is not text, writes nothing and is no error.
      for (int s = 0; s < 4 && v.type == 3; ++s)
        if (v.text == kSim[s])
          ok = cg_simulation_type_write(fn, b, CGNS_ENUMT(SimulationType_t)(s)) == CG_OK;
    } else if (v.group == "ReferenceState") {
      if (v.entry.find("ReferenceStateDescription") != std::string::npos) continue;
      // The first pass creates the ReferenceState_t node only along with a description, so without
      // one these arrays have no parent.
      if (!hasDescription) return CgFlowFail(p, "ReferenceState data with no Description");
      if (v.entry.find('/') != std::string::npos) {
        // The array this value belongs under may come later in the property, so only its index is
        // kept until all arrays are written.
        children.push_back(i);
        continue;
      }
      ok = cg_goto(fn, b, "ReferenceState_t", 1, "end") == CG_OK && CgWriteArray(p, v.entry, v);
    } else {
      const std::string group = v.group.empty() ? kCgNoGroup : v.group;
      auto it = userNodes.find(group);
      if (it == userNodes.end()) {
        ok = cg_goto(fn, b, "end") == CG_OK && cg_user_data_write(group.c_str()) == CG_OK;
        // The new number is computed before the insertion: the first group gets 1, the second 2,
        // matching the order in which the nodes are created.
        it = userNodes.emplace(group, int(userNodes.size()) + 1).first;
      }
      ok = ok && cg_goto(fn, b, "UserDefinedData_t", it->second, "end") == CG_OK &&
           CgWriteArray(p, v.entry, v);
    }
    if (!ok)
      return vdm_CGNSVLib_WriteFail(p, kCgFlowWrite,
                                    "Unable to save " + v.name.substr(0, v.name.find('/')));
  }

  // Children of reference-state arrays: exponents, or arrays under the array.
  for (int i : children) {
    // Only the index was kept, so name and data are read again.
    CgNamedValue v = CgReadName(sp, i);
    CgReadData(sp, i, v);
    // A slash is certain here, as only entries containing one were deferred.
    // "Mach/DimensionalExponents" splits into array "Mach" and child "DimensionalExponents".
    const size_t slash = v.entry.find('/');
    const std::string array = v.entry.substr(0, slash), child = v.entry.substr(slash + 1);
    // With index 0, cg_goto takes the string as a node name instead of a label. If the parent
    // array was not written, the step fails and is reported.
    bool ok = cg_goto(fn, b, "ReferenceState_t", 1, array.c_str(), 0, "end") == CG_OK;
    // CGNS takes exactly five real exponents, and the size check also guarantees the five elements
    // read below. An integer or differently sized value of this name is written as an ordinary
    // array instead.
    if (ok && child == "DimensionalExponents" && (v.type == 2 || v.type == 4) && v.size == 5) {
      if (v.type == 4 || p->doublePrecision) {
        ok = cg_exponents_write(CGNS_ENUMV(RealDouble), v.reals.data()) == CG_OK;
      } else {
        const float e[5] = {float(v.reals[0]), float(v.reals[1]), float(v.reals[2]),
                            float(v.reals[3]), float(v.reals[4])};
        ok = cg_exponents_write(CGNS_ENUMV(RealSingle), e) == CG_OK;
      }
    } else if (ok) {
      ok = CgWriteArray(p, child, v);
    }
    if (!ok)
      return vdm_CGNSVLib_WriteFail(p, kCgFlowWrite,
                                    "Unable to save " + v.name.substr(0, v.name.find('/')));
  }
}
