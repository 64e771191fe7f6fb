/*
 * Maps a Marc nodal post code to the name, qualifiers, label and component count of its result,
 * all from one constant table. The lookup is a binary search, so the rows must stay in ascending
 * code order; codes left out of the table, such as 41 to 45, give a null row. A row's last column
 * names the code whose group it joins, as 2 joins 1 and 48 joins 46, and that code needs a row of
 * its own for the group to take its names from. Both functions hand out pointers into static
 * storage, which a caller must not free.
 */
#include "vdm/vdm_MarcLibTables.h"

#include <algorithm>
#include <iterator>

namespace {

// The nodal post codes: code, root name, qualifiers, extra label, components (0: from
// the record's layout word), the code whose group this one completes.
const vdm_MarcLibNodePostRow kNodePostRows[] = {
    {1, "D", nullptr, nullptr, 6, 0},
    {2, "D", nullptr, nullptr, 6, 1},
    {3, "XF", nullptr, nullptr, 6, 0},
    {4, "XF", nullptr, nullptr, 6, 3},
    {5, "R", nullptr, nullptr, 6, 0},
    {6, "R", nullptr, nullptr, 6, 5},
    {7, "V", "FLUID", nullptr, 3, 0},
    {8, "PRES", "FLUID", nullptr, 0, 0},
    {9, "XF", "FLUID", nullptr, 3, 0},
    {10, "R", "FLUID", nullptr, 3, 0},
    {11, "PRES", "SOUND", nullptr, 0, 0},
    {12, "UNKNOWN", nullptr, "ExtSoundSource", 0, 0},
    {13, "UNKNOWN", nullptr, "ReactSoundSource", 0, 0},
    {14, "TEMP", nullptr, nullptr, 0, 0},
    {15, "XF_HEAT_FLOW", nullptr, nullptr, 0, 0},
    {16, "R_HEAT_FLOW", nullptr, nullptr, 0, 0},
    {17, "ELEC_POT", nullptr, nullptr, 0, 0},
    {18, "XF_Q", nullptr, nullptr, 0, 0},
    {19, "R_Q", nullptr, nullptr, 0, 0},
    {20, "MAG_POT", nullptr, nullptr, 0, 0},
    {21, "XF_J", nullptr, nullptr, 0, 0},
    {22, "R_J", nullptr, nullptr, 0, 0},
    {23, "PRES", "PORE", nullptr, 0, 0},
    {24, "XF_MASS_FLOW", nullptr, nullptr, 0, 0},
    {25, "R_MASS_FLOW", nullptr, nullptr, 0, 0},
    {26, "PRES", nullptr, "Bearing", 0, 0},
    {27, "R", nullptr, "Bearing", 0, 0},
    {28, "V", nullptr, nullptr, 6, 0},
    {29, "V", nullptr, nullptr, 6, 28},
    {30, "A", nullptr, nullptr, 6, 0},
    {31, "A", nullptr, nullptr, 6, 30},
    {32, "MASS", nullptr, "Modal", 6, 0},
    {33, "MASS", nullptr, "Modal", 6, 32},
    {34, "PRES", "CONTACT", nullptr, 0, 0},
    {35, "FORCE", "NORMAL,CONTACT", nullptr, 0, 0},
    {36, "TRAC", "CONTACT", "Friction", 0, 0},
    {37, "FORCE", "CONTACT", "Friction", 0, 0},
    {38, "STAT", "CONTACT", nullptr, 0, 0},
    {39, "UNKNOWN", "CONTACT", "TouchedBody", 0, 0},
    {40, "UNKNOWN", nullptr, "HerrmannVar", 0, 0},
    {46, "R", nullptr, "Tying", 0, 0},
    {47, "R", nullptr, "Coulomb", 0, 0},
    {48, "R", nullptr, "Tying", 0, 46},
    {49, "S", nullptr, "Generalized", 0, 0},
};

}  // namespace

const vdm_MarcLibNodePostRow* vdm_MarcLibNodePostFind(int code)
{
  const auto* end = std::end(kNodePostRows);
  // The search stops at the first row not below the code: 43 stops at the row of 46, and 60 at the
  // end. The return therefore has to test for the end first and then for an exact match.
  const auto* it =
      std::lower_bound(std::begin(kNodePostRows), end, code,
                       [](const vdm_MarcLibNodePostRow& r, int c) { return r.code < c; });
  return it != end && it->code == code ? it : nullptr;
}

const vdm_MarcLibNodePostRow* vdm_MarcLibNodePostRows(int* count)
{
  *count = int(std::size(kNodePostRows));
  return kNodePostRows;
}
