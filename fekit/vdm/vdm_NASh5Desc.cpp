// The descriptor table of the HDF5 result tables, as data: one descriptor
// per layout of a result table and kind of kit dataset. A further table
// layout joins by a row here; the code that walks the index and reads the
// values follows the columns alone.
#include "vdm/vdm_NASh5Result_p.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// Quantities and components of the kit that the rows below use.
constexpr int kH5D = 1, kH5TEMP = 15, kH5S = 35, kH5SE = 98, kH5SEPCT = 125, kH5SEDEN = 51,
              kH5SAFE = 139, kH5ENFORC = 145;
// Component codes for the comps column of the rows, where the constants above go into the quantity
// column. STRESS/QUAD4_COMP carries kH5PLY and the margin row of STRESS/BAR carries kH5TENS.
constexpr int kH5PLY = 58, kH5TENS = 66;

// The position of a name here is its sort rank in the descriptor table, so moving an entry
// reorders what vdm_NASh5ResultDescs returns. Many names have no row in kH5Rows yet; a row whose
// name is absent here still works but sorts behind the listed ones.
const char* const kH5Names[] = {
    "STRESS/GAP_NL",
    "STRESS/TUBE_CPLX",
    "STRAIN/TUBE_CPLX",
    "ELEMENT_FORCE/BUSH1D",
    "ELEMENT_FORCE/ROD",
    "ELEMENT_FORCE/QUAD_CN_CPLX",
    "ELEMENT_FORCE/QUAD4_CN_CPLX",
    "ELEMENT_FORCE/QUADR_CPLX",
    "ELEMENT_FORCE/QUADR_CN_CPLX",
    "ELEMENT_FORCE/TRIA6_CPLX",
    "ELEMENT_FORCE/TRIAR_CPLX",
    "ELEMENT_FORCE/TRIA6",
    "ELEMENT_FORCE/TRIAR",
    "ELEMENT_FORCE/ROD_CPLX",
    "ELEMENT_FORCE/VISC_CPLX",
    "ELEMENT_FORCE/TUBE_CPLX",
    "ELEMENT_FORCE/ELAS1_CPLX",
    "ELEMENT_FORCE/ELAS2_CPLX",
    "ELEMENT_FORCE/ELAS3_CPLX",
    "ELEMENT_FORCE/ELAS4_CPLX",
    "ELEMENT_FORCE/DAMP1_CPLX",
    "ELEMENT_FORCE/DAMP2_CPLX",
    "ELEMENT_FORCE/DAMP3_CPLX",
    "ELEMENT_FORCE/DAMP4_CPLX",
    "ELEMENT_FORCE/BUSH",
    "STRESS/BUSH_NL",
    "ELEMENT_FORCE/FAST",
    "ELEMENT_FORCE/BUSH_CPLX",
    "ELEMENT_FORCE/FAST_CPLX",
    "TEMPERATURE",
    "DISPLACEMENT",
    "VELOCITY",
    "ACCELERATION",
    "APPLIED_LOAD_CPLX",
    "APPLIED_LOAD",
    "DISPLACEMENT_CPLX",
    "EIGENVECTOR_CPLX",
    "VELOCITY_CPLX",
    "ACCELERATION_CPLX",
    "EIGENVECTOR",
    "STRESS/SHEAR",
    "STRAIN/SHEAR",
    "STRESS/SHEAR_CPLX",
    "STRAIN/SHEAR_CPLX",
    "STRESS/ROD",
    "STRAIN/ROD",
    "STRESS/ROD_RR",
    "STRAIN/ROD_RR",
    "STRESS/ROD_CPLX",
    "STRAIN/ROD_CPLX",
    "ELEMENT_FORCE/TUBE",
    "ELEMENT_FORCE/CONROD",
    "ELEMENT_FORCE/CONROD_CPLX",
    "STRESS/CONROD",
    "STRESS/CONROD_NL",
    "STRESS/ROD_NL",
    "STRESS/TUBE_NL",
    "STRAIN/CONROD",
    "STRESS/CONROD_RR",
    "STRAIN/CONROD_RR",
    "STRESS/CONROD_CPLX",
    "STRAIN/CONROD_CPLX",
    "ELEMENT_FORCE/HBDYE",
    "ELEMENT_FORCE/HBDYG",
    "ELEMENT_FORCE/HBDYP",
    "STRESS/BUSH",
    "STRAIN/BUSH",
    "STRESS/FAST",
    "STRAIN/FAST",
    "STRESS/FAST_CPLX",
    "STRAIN/FAST_CPLX",
    "STRESS/WELD",
    "STRAIN/WELD",
    "STRESS/WELD_CPLX",
    "STRAIN/WELD_CPLX",
    "STRESS/BUSH1D",
    "STRAIN/BUSH1D",
    "STRESS/BUSH1D_RR",
    "STRAIN/BUSH1D_RR",
    "STRESS/BUSH1D_CPLX",
    "STRAIN/BUSH1D_CPLX",
    "STRESS/BUSH_CPLX",
    "STRAIN/BUSH_CPLX",
    "STRESS/QUAD4_FDNL",
    "STRAIN/QUAD4_FDNL",
    "STRESS/QUAD8_FDNL",
    "STRAIN/QUAD8_FDNL",
    "STRESS/QUADX4_FDNL",
    "STRAIN/QUADX4_FDNL",
    "STRESS/QUADX8_4FDNL",
    "STRAIN/QUADX8_4FDNL",
    "STRESS/TRIAR_1FD",
    "STRAIN/TRIAR_1FD",
    "STRESS/TRIA3",
    "STRAIN/TRIA3",
    "STRESS/TRIAR_1FD_CPLX",
    "STRAIN/TRIAR_1FD_CPLX",
    "STRESS/TRIA3_CPLX",
    "STRAIN/TRIA3_CPLX",
    "STRESS/TRIAR_CPLX",
    "STRAIN/TRIAR_CPLX",
    "STRESS/TRIA6_CPLX",
    "STRAIN/TRIA6_CPLX",
    "ELEMENT_FORCE/TRIA3_COMP",
    "ELEMENT_FORCE/TRIA6_COMP",
    "STRESS/QUAD8_COMP",
    "STRAIN/QUAD8_COMP",
    "STRESS/TRIAR_COMP",
    "STRAIN/TRIAR_COMP",
    "STRESS/QUAD8_COMP_CPLX",
    "STRAIN/QUAD8_COMP_CPLX",
    "STRESS/TRIA6_COMP_CPLX",
    "STRAIN/TRIA6_COMP_CPLX",
    "STRESS/TRIA3_COMP",
    "STRAIN/TRIA3_COMP",
    "STRESS/TRIA6_COMP",
    "STRAIN/TRIA6_COMP",
    "STRESS/TRIA3_COMP_CPLX",
    "STRAIN/TRIA3_COMP_CPLX",
    "ELEMENT_FORCE/QUAD4_COMP",
    "ELEMENT_FORCE/QUAD8_COMP",
    "STRESS/QUAD4_COMP",
    "STRAIN/QUAD4_COMP",
    "STRESS/QUAD4_COMP_CPLX",
    "STRAIN/QUAD4_COMP_CPLX",
    "STRESS/TRIAR_COMP_CPLX",
    "STRAIN/TRIAR_COMP_CPLX",
    "STRESS/QUADR_COMP",
    "STRAIN/QUADR_COMP",
    "STRESS/QUADR_COMP_CPLX",
    "STRAIN/QUADR_COMP_CPLX",
    "SPC_FORCE_CPLX",
    "SPC_FORCE",
    "MPC_FORCE",
    "MPC_FORCE_CPLX",
    "ELEMENT_FORCE/QUAD4_CN",
    "ELEMENT_FORCE/QUADR",
    "STRESS/BEAM",
    "STRESS/BEAM_NL",
    "STRESS/ELAS_NL",
    "STRESS/ELAS1",
    "STRAIN/ELAS1",
    "STRESS/ELAS2",
    "STRAIN/ELAS2",
    "STRESS/ELAS1_CPLX",
    "STRAIN/ELAS1_CPLX",
    "STRESS/ELAS2_CPLX",
    "STRAIN/ELAS2_CPLX",
    "STRESS/ELAS3",
    "STRAIN/ELAS3",
    "STRESS/ELAS4",
    "STRAIN/ELAS4",
    "STRESS/ELAS3_CPLX",
    "STRAIN/ELAS3_CPLX",
    "STRESS/ELAS4_CPLX",
    "STRAIN/ELAS4_CPLX",
    "STRESS/BAR",
    "STRESS/BAR_NL",
    "STRESS/BARS",
    "STRESS/BARS_CPLX",
    "STRAIN/BARS_CPLX",
    "STRESS/BARS_RR",
    "STRESS/BAR_RR",
    "STRESS/BAR_CPLX",
    "STRAIN/BAR",
    "STRAIN/BARS",
    "STRAIN/BARS_RR",
    "STRAIN/BAR_RR",
    "STRAIN/BAR_CPLX",
    "STRESS/TUBE",
    "STRAIN/TUBE",
    "STRESS/TUBE_RR",
    "STRAIN/TUBE_RR",
    "ELEMENT_FORCE/GRAD_FLUX",
    "ELEMENT_FORCE/BEAM",
    "ELEMENT_FORCE/BEAM_CPLX",
    "ELEMENT_FORCE/BEND_CPLX",
    "STRAIN/BEND_CPLX",
    "STRESS/BEND_CPLX",
    "STRAIN/BEND",
    "STRESS/BEND",
    "STRAIN/BEND_RR",
    "STRESS/BEND_RR",
    "ELEMENT_FORCE/BAR",
    "ELEMENT_FORCE/WELD",
    "ELEMENT_FORCE/WELDC",
    "ELEMENT_FORCE/WELDP",
    "ELEMENT_FORCE/BEND",
    "ELEMENT_FORCE/BARS",
    "ELEMENT_FORCE/BARS_CPLX",
    "ELEMENT_FORCE/BAR_CPLX",
    "ELEMENT_FORCE/WELD_CPLX",
    "ELEMENT_FORCE/WELDC_CPLX",
    "ELEMENT_FORCE/WELDP_CPLX",
    "ELEMENT_FORCE/QUAD4",
    "ELEMENT_FORCE/QUAD4_CPLX",
    "ELEMENT_FORCE/QUAD8",
    "ELEMENT_FORCE/QUAD8_CPLX",
    "ELEMENT_FORCE/TRIA3",
    "ELEMENT_FORCE/TRIA3_CPLX",
    "STRAIN/BEAM",
    "STRESS/BEAM_RR",
    "STRAIN/BEAM_RR",
    "STRAIN/BEAM_CPLX",
    "STRESS/BEAM_CPLX",
    "STRESS/QUAD_CN",
    "STRESS/QUAD_CN_CPLX",
    "STRAIN/QUAD_CN_CPLX",
    "STRESS/QUADR",
    "STRAIN/QUADR",
    "STRESS/QUADR_CPLX",
    "STRAIN/QUADR_CPLX",
    "STRESS/TRIA6",
    "STRAIN/TRIA6",
    "STRESS/TRIAX6",
    "STRAIN/TRIAX6",
    "STRESS/TRIAX6_CPLX",
    "STRAIN/TRIAX6_CPLX",
    "STRESS/TRIAR",
    "STRAIN/TRIAR",
    "STRAIN/QUAD_CN",
    "ENERGY/STRAIN_ELEM",
    "ENERGY/KINETIC_ELEM",
    "STRESS/TRIA3_NL",
    "STRESS/TRIAR_NL",
    "STRESS/QUAD4_NL",
    "STRESS/QUADR_NL",
    "STRESS/QUAD4",
    "STRAIN/QUAD4",
    "STRESS/QUAD4_CPLX",
    "STRAIN/QUAD4_CPLX",
    "ELEMENT_FORCE/ELAS1",
    "ELEMENT_FORCE/ELAS2",
    "ELEMENT_FORCE/ELAS4",
    "GRID_FORCE",
    "STRESS/TETRA",
    "STRAIN/TETRA",
    "STRESS/TETRA_NL",
    "STRESS/TETRA_FDNL",
    "STRESS/TETRA_CPLX",
    "STRAIN/TETRA_CPLX",
    "STRESS/HEXA_FDNL",
    "STRESS/HEXA",
    "STRAIN/HEXA",
    "STRESS/HEXA_NL",
    "STRESS/HEXA_CPLX",
    "STRAIN/HEXA_CPLX",
    "STRESS/PENTA",
    "STRAIN/PENTA",
    "STRESS/PENTA_FDNL",
    "STRESS/PENTA_NL",
    "STRESS/PENTA_CPLX",
    "STRAIN/PENTA_CPLX",
    "STRESS/QUAD8",
    "STRAIN/QUAD8",
    "STRESS/QUAD8_CPLX",
    "STRAIN/QUAD8_CPLX",
};

// A row of the table as written: the value map is given for point 0 of
// section 0 (`at`, -1 for no value) and moves by `pstep` a point and
// `sstep` a section over `points` points and `sections` sections.
struct H5DescRow {
  // Must match an entry of kH5Names character for character to get its rank. Several rows may
  // share a name, one for each dataset or layout taken from the same table.
  const char* name;
  // A quantity of -1 is reserved for the end mark of the finished table; a row using it would stop
  // vdm_NASh5BuildDescs early.
  int cls, quantity;
  // At most four components are kept; H5MakeDesc drops further ones silently.
  std::initializer_list<int> comps;
  // In the rows below, sections equals vdm_NASh5LayerPoints(sectkind), for example 4 for kind 9
  // and 2 for kind 2, and nval equals the number of entries in `at`. Keep both in step when adding
  // a row.
  int sectkind, location, elemnode, nval, reader;
  const char* idmember;
  // Empty where the table has no layer column; of the rows below, STRESS/QUAD4_COMP names one.
  const char* layermember;
  // The order matters, because `at` counts values across the members in this order. A member may
  // hold several values: the single VALUE of the older DISPLACEMENT layout covers indices 0 to 5,
  // and with nine values in each STRESS/HEXA member, TXY, the fourth, starts at 27.
  std::initializer_list<const char*> members;
  int transform;
  // One entry for each component of the kit's value, in the kit's order. In the STRESS/QUAD4 row,
  // {0, 1, -1, 2, -1, -1} puts XY1 in the fourth place and leaves the third, fifth and sixth
  // without a value.
  std::initializer_list<int> at;
  // STRESS/BAR shows both steps: point 1 (end B) of section 2 reads 0 + 1 * 5 + 2 * 1 = 7, which
  // is X3B. Index 4, AX, is reached by no point or section of that map. A step of 0 gives the same
  // value to all points, as the margin row does for both ends.
  int points, pstep, sections, sstep;
  // Layouts of one table must not claim the same version: the VALUE layout of DISPLACEMENT ends at
  // 20170, where the X to RZ layout begins. A 0 stands for no limit on that side.
  int minversion, endversion, adjustment;
};

// clang-format off
const H5DescRow kH5Rows[] = {
  {"TEMPERATURE", 2, kH5TEMP, {}, 0, 1, 0, 1, 1, "ID", "", {"VALUE"}, 0,
   {0}, 1, 0, 1, 0, 0, 0, 0},
  {"DISPLACEMENT", 1, kH5D, {}, 0, 1, 0, 6, 1, "ID", "", {"X", "Y", "Z", "RX", "RY", "RZ"}, 0,
   {0, 1, 2, 3, 4, 5}, 1, 0, 1, 0, 20170, 0, 0},
  {"DISPLACEMENT", 1, kH5D, {}, 0, 1, 0, 6, 1, "ID", "", {"VALUE"}, 0,
   {0, 1, 2, 3, 4, 5}, 1, 0, 1, 0, 20160, 20170, 0},
  // The mode shapes of a vibration subcase are nodal vectors of six values
  // in the displacements' layouts, one state a mode; the domain's analysis
  // code makes them vibration modes with their eigenvalues.
  {"EIGENVECTOR", 1, kH5D, {}, 0, 1, 0, 6, 1, "ID", "", {"X", "Y", "Z", "RX", "RY", "RZ"}, 0,
   {0, 1, 2, 3, 4, 5}, 1, 0, 1, 0, 20170, 0, 0},
  {"EIGENVECTOR", 1, kH5D, {}, 0, 1, 0, 6, 1, "ID", "", {"VALUE"}, 0,
   {0, 1, 2, 3, 4, 5}, 1, 0, 1, 0, 20160, 20170, 0},
  {"STRESS/QUAD4_COMP", 1, kH5S, {kH5PLY}, 1, 4, 0, 6, 1, "EID", "PLY", {"X1", "Y1", "T1"}, 0,
   {0, 1, -1, 2, -1, -1}, 1, 0, 1, 0, 0, 0, 0},
  // Stresses at the four recovery points of each end; the axial stress is
  // added to each.
  {"STRESS/BAR", 1, kH5S, {}, 9, 4, 1, 6, 1, "EID", "",
   {"X1A", "X2A", "X3A", "X4A", "AX", "X1B", "X2B", "X3B", "X4B"}, 0,
   {0, -1, -1, -1, -1, -1}, 2, 5, 4, 1, 0, 0, 1},
  // The tension margin of safety, as a factor at both ends.
  {"STRESS/BAR", 1, kH5SAFE, {kH5TENS}, 0, 4, 1, 1, 1, "EID", "", {"MST"}, 0,
   {0}, 2, 0, 1, 0, 0, 0, 2},
  {"ENERGY/STRAIN_ELEM", 1, kH5SE, {}, 0, 4, 0, 1, 1, "ID", "", {"ENERGY"}, 0,
   {0}, 1, 0, 1, 0, 0, 0, 0},
  {"ENERGY/STRAIN_ELEM", 1, kH5SEPCT, {}, 0, 4, 0, 1, 1, "ID", "", {"PCT"}, 0,
   {0}, 1, 0, 1, 0, 0, 0, 0},
  {"ENERGY/STRAIN_ELEM", 1, kH5SEDEN, {}, 0, 4, 0, 1, 1, "ID", "", {"DEN"}, 0,
   {0}, 1, 0, 1, 0, 0, 0, 0},
  // Fibre 1 and fibre 2; the shell's xx, yy and xy.
  {"STRESS/QUAD4", 1, kH5S, {}, 2, 4, 0, 6, 1, "EID", "", {"X1", "Y1", "XY1", "X2", "Y2", "XY2"}, 0,
   {0, 1, -1, 2, -1, -1}, 1, 0, 2, 3, 0, 0, 0},
  {"GRID_FORCE", 1, kH5ENFORC, {}, 0, 4, 1, 6, 2, "EID", "", {"F1", "F2", "F3", "M1", "M2", "M3"}, 0,
   {0, 1, 2, 3, 4, 5}, 1, 0, 1, 0, 0, 0, 0},
  // Arrays of nine: the centre, then the eight corners.
  {"STRESS/HEXA", 1, kH5S, {}, 0, 4, 0, 6, 1, "EID", "", {"X", "Y", "Z", "TXY", "TYZ", "TZX"}, 67,
   {0, 9, 18, 27, 36, 45}, 1, 0, 1, 0, 0, 0, 0},
  {"STRESS/HEXA", 1, kH5S, {}, 0, 4, 1, 6, 1, "EID", "", {"X", "Y", "Z", "TXY", "TYZ", "TZX"}, 67,
   {1, 10, 19, 28, 37, 46}, 8, 1, 1, 0, 0, 0, 0},
};
// clang-format on

vdm_NASh5Desc H5MakeDesc(const H5DescRow& r)
{
  // Starts with the whole map at -1, so cells that the loops below don't reach stay without a
  // value. The rows have no column for complexcode, which therefore keeps its initial setting.
  vdm_NASh5Desc d;
  d.name = r.name;
  d.cls = r.cls;
  d.quantity = r.quantity;
  for (int c : r.comps)
    if (d.ncomp < 4) d.comps[d.ncomp++] = c;
  d.sectkind = r.sectkind;
  d.location = r.location;
  d.elemnode = r.elemnode;
  d.nval = r.nval;
  d.reader = r.reader;
  d.idmember = r.idmember;
  d.layermember = r.layermember;
  for (const char* m : r.members) d.members.emplace_back(m);
  d.transform = r.transform;
  // The limits of 4 sections, 8 points and 8 values bound the writes into the map; anything a row
  // gives beyond them is dropped without a message.
  for (int s = 0; s < r.sections && s < 4; ++s)
    for (int p = 0; p < r.points && p < 8; ++p) {
      int j = 0;
      for (int a : r.at) {
        // A -1 must stay unshifted: with the section step of 3 in STRESS/QUAD4 it would become 2
        // in the second section and deliver XY1 as a value. Real entries do move, so the 2 there
        // becomes 2 + 3 = 5, which is XY2.
        if (j < 8) d.map[s][p][j] = short(a < 0 ? -1 : a + p * r.pstep + s * r.sstep);
        // Counts the -1 entries too, so that later components keep their own place.
        ++j;
      }
    }
  d.minversion = r.minversion;
  d.endversion = r.endversion;
  d.adjustment = r.adjustment;
  return d;
}

// Gives the index of the name in the name list by a linear scan. An unknown name gets the list's
// size, one past the last index, and so sorts behind all known ones.
int H5NameOrder(const std::string& name)
{
  const auto& names = vdm_NASh5TableNames();
  for (size_t k = 0; k < names.size(); ++k)
    if (name == names[k]) return int(k);
  return int(names.size());
}

}  // namespace

// Marks each map cell as having no value. Zero would not do as the empty mark, since 0 is the
// index of a table's first value.
vdm_NASh5Desc::vdm_NASh5Desc()
{
  for (auto& s : map)
    for (auto& p : s)
      for (auto& j : p) j = -1;
}

// Gives the number of layer points for a section kind; kinds outside the list count as a single
// point.
int vdm_NASh5LayerPoints(int sectkind)
{
  // Indexed by section kind, so kind 3 gives 3 and kind 9 gives 4. The bound of 10 in the return
  // below must grow together with this list.
  static const int kPoints[] = {1, 1, 2, 3, 1, 2, 2, 1, 1, 4};
  return sectkind >= 0 && sectkind < 10 ? kPoints[sectkind] : 1;
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference and the pointers in it.
const std::vector<const char*>& vdm_NASh5TableNames()
{
  static const std::vector<const char*> names(std::begin(kH5Names), std::end(kH5Names));
  return names;
}

// Expands the rows once, on the first call, and returns the same table afterwards. The last
// element is the end mark and not a result layout, so a caller that loops by size has to leave it
// out.
const std::vector<vdm_NASh5Desc>& vdm_NASh5ResultDescs()
{
  static const std::vector<vdm_NASh5Desc> table = [] {
    std::vector<vdm_NASh5Desc> t;
    for (const H5DescRow& r : kH5Rows) t.push_back(H5MakeDesc(r));
    // In the order of the table names; rows of one name keep theirs.
    std::stable_sort(t.begin(), t.end(), [](const vdm_NASh5Desc& a, const vdm_NASh5Desc& b) {
      return H5NameOrder(a.name) < H5NameOrder(b.name);
    });
    // The end mark is added after the sort, which keeps it last. vdm_NASh5BuildDescs gets a bare
    // pointer without a length and relies on this quantity of -1 to stop.
    vdm_NASh5Desc end;
    end.quantity = -1;
    t.push_back(end);
    return t;
  }();
  return table;
}

namespace {

// Stores the descriptor under the first free "%d %s" key of its name.
void H5StoreDesc(std::map<std::string, vdm_NASh5Desc>* dict, const vdm_NASh5Desc& d)
{
  // Numbers run from 0 without gaps for each name, in the order of storing. Three descriptors
  // named ENERGY/STRAIN_ELEM stored in turn become "0 ENERGY/STRAIN_ELEM", "1 ENERGY/STRAIN_ELEM"
  // and "2 ENERGY/STRAIN_ELEM", so the order of rows sharing a name decides their keys.
  for (int n = 0;; ++n) {
    const std::string key = std::to_string(n) + " " + d.name;
    if (dict->count(key)) continue;
    dict->emplace(key, d);
    return;
  }
}

// What the two parts of a complex table share: all but the complex code
// and the members.
std::string H5PairKey(const vdm_NASh5Desc& d)
{
  // The blanks between the numbers keep different values apart: 1 followed by 12 and 11 followed
  // by 2 would otherwise run together into the same text.
  char key[512];
  std::snprintf(key, sizeof key, "%s %d %d %d %d %d %d %s %d %d %d %d", d.name.c_str(), d.quantity,
                d.ncomp, d.comps[0], d.comps[1], d.comps[2], d.comps[3], "", d.sectkind, d.location,
                d.elemnode, d.nval);
  return key;
}

}  // namespace

// Fills the dictionary in two passes. The first stores plain descriptors at once and, when
// complexpairs is set, sets real parts (code 1) and imaginary parts (code 3) aside under their
// pair key; descriptors with other nonzero codes are then left out. The second merges matching
// parts, so merged descriptors are numbered after the plain ones of their name. With complexpairs
// 0 each descriptor is stored as it stands. A null table leaves the dictionary empty.
void vdm_NASh5BuildDescs(const vdm_NASh5Desc* table, int complexpairs,
                         std::map<std::string, vdm_NASh5Desc>* dict)
{
  // Entries from an earlier call would otherwise hold the low numbers and push the new descriptors
  // to higher ones.
  dict->clear();
  // These point into the caller's table, which must stay unchanged during the call. If two parts
  // of the same kind share a pair key, emplace keeps the first and ignores the later one.
  std::map<std::string, const vdm_NASh5Desc*> reals, imags;
  for (const vdm_NASh5Desc* d = table; d && d->quantity != -1; ++d) {
    if (d->complexcode == 0 || !complexpairs)
      H5StoreDesc(dict, *d);
    else if (d->complexcode == 1)
      reals.emplace(H5PairKey(*d), d);
    else if (d->complexcode == 3)
      imags.emplace(H5PairKey(*d), d);
  }
  // Runs in the order of the pair keys, not of the table. An imaginary part without a real part is
  // never looked up and so yields no descriptor.
  for (const auto& [key, real] : reals) {
    const auto imag = imags.find(key);
    // A real part without its imaginary part would be read as pairs it
    // does not hold.
    if (imag == imags.end()) continue;
    // Works on a copy, as the table is const. Apart from the code and the members, the merged
    // descriptor takes everything from the real part, including the map, whose indices still count
    // from the first real member.
    vdm_NASh5Desc merged = *real;
    // Code 5 marks a descriptor that holds both parts, real members first.
    merged.complexcode = 5;
    // Appending leaves the real members at their places: with six in each part, the real ones stay
    // at 0 to 5 and the imaginary ones follow at 6 to 11.
    merged.members.insert(merged.members.end(), imag->second->members.begin(),
                          imag->second->members.end());
    H5StoreDesc(dict, merged);
  }
}
