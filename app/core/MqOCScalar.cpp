/*
 * Describes how a scalar result is shown as fringes and filtered, as one constant table from which
 * CreatePropInfos builds the property descriptions. The groups are added before the rows that name
 * them by number. The enum rows carry their items with them, so nothing has to be completed after
 * the table has been added.
 */
#include "MqOCScalar.h"

#include <utility>

#include "MqPropInfoRows.h"

namespace {
using ScalarRow = MqPropInfoRow;
constexpr int kScalarSeparator = MqPropInfo::kSeparator;
constexpr int kScalarBool = MqPropInfo::kBool;

// The mode decides which of two later rows counts: 0 goes with the step size in row 455, 1 with
// the number of levels in row 456.
const MqPropInfoEnumItem kScalarModeItems[] = {
    {u"steps", "Steps", 0},
    {u"levels", "Levels", 1},
};
// The values are the colour-scheme numbers of the library's legend: 9 is not offered and
// "redtoyellow" (10) stands before "metal" (8).
const MqPropInfoEnumItem kScalarColoringItems[] = {
    {u"normal", "Normal", 0},
    {u"reverted", "Normal reverted", 1},
    {u"blacktowhite", "Black to white", 2},
    {u"whitetoblack", "White to black", 3},
    {u"blurtored", "Blue to red", 4},
    {u"redtoblue", "Red to blue", 5},
    {u"bluetogreen", "Blue to green", 6},
    {u"yellowtored", "Yellow to red", 7},
    {u"redtoyellow", "Red to yellow", 10},
    {u"metal", "Metal", 8},
    {u"thermal1", "Thermal 1", 11},
    {u"thermal2", "Thermal 2", 12},
    {u"thermal3", "Thermal 3", 13},
};

// Switches that decide whether another row counts carry kNotifyOnChange: 450 for the range 451,
// and 458 for the filter range 459. kAutoAllowed does not depend on the editor number, for the
// datum has it with editor 9 and the user scaling with editor 8. Row 469 is of type kVoid: it is a
// button and holds no value. IDs do not follow the row order, as 467 stands between 451 and 453.
const ScalarRow kScalarRows[] = {
    {450, u"autorange", kScalarBool, 2, "Auto range", 0,
     "Toggle color legend auto range on or off for selected scalar result.",
     ScalarRow::kNotifyOnChange},
    {451, u"range", MqPropInfo::kFloatRange, 14, "Range:", 0,
     "Specify Min and Max values for color legend if scalar auto range is off."},
    {467, u"setrangevisibleitems", kScalarBool, 2, "Compute min/max from visible elements", 0,
     "When enabled the min/max for \"Auto fringe range\" will be computed from the visible "
     "elements only."},
    {453, u"datum", MqPropInfo::kFloat, 9, "Datum:", 0,
     "Specify that a contour line (level change) should be at the given value. Check the box "
     "and input a value to force a level change at the given value.",
     ScalarRow::kAutoAllowed},
    {0, nullptr, kScalarSeparator, 0, "", 0, ""},
    MqEnumRow({454, u"mode", MqPropInfo::kEnum, 3, "Mode:", 0,
               "Select mode for the color legend - steps or levels.",
               ScalarRow::kApplyImmediately | ScalarRow::kNotifyOnChange},
              kScalarModeItems),
    {455, u"stepsize", MqPropInfo::kFloat, 8, "Step size:", 0,
     "Manually adjust step size if step mode is used.", ScalarRow::kPositive},
    {456, u"levels", MqPropInfo::kInt, 6, "Levels:", 0,
     "Manually adjust number of legend levels if level mode is used.", ScalarRow::kPositive},
    {463, u"logscaling", kScalarBool, 2, "Logarithmic scaling", 0,
     "Toggle logarithmic scaling on or off."},
    {0, nullptr, kScalarSeparator, 0, "", 0, ""},
    MqEnumRow({464, u"legendcoloring", MqPropInfo::kEnum, 5, "Legend coloring:", 0,
               "Select coloring scheme for color legend."},
              kScalarColoringItems),
    {466, u"continuouslegend", kScalarBool, 2, "Continuous legend", 0,
     "Toggle between a continuous (smooth) legend and a legend with distinct levels (filled "
     "contours).",
     ScalarRow::kApplyImmediately | ScalarRow::kNotifyOnChange},
    {0, nullptr, kScalarSeparator, 0, "", 0, ""},
    {468, u"usecustomlegend", kScalarBool, 2, "Use custom legend", 0, "Use custom legend.",
     ScalarRow::kNotifyOnChange},
    {469, u"customlegenddialog", MqPropInfo::kVoid, 21, "Define...", 0,
     "Press this button to customize the legend or to select a stored custom legend."},
    {0, nullptr, kScalarSeparator, 0, "", 0, ""},
    {470, u"userscaling", MqPropInfo::kFloat, 8, "User Scaling:", 0,
     "Specify scaling factor to be used for the color legend.", ScalarRow::kAutoAllowed},
    {458, u"filtering", kScalarBool, 2, "Use filtering", 1,
     "Toggle filter for selected scalar result on or off.", ScalarRow::kNotifyOnChange},
    {459, u"filterrange", MqPropInfo::kFloatRange, 14, "Range:", 1,
     "Enter value range for filter for selected scalar result."},
    {0, nullptr, kScalarSeparator, 0, "", 1, ""},
    {462, u"filterpartnoresult", kScalarBool, 2, "Filter parts with no result", 1,
     "Toggle filtering of parts without results."},
    {465, nullptr, MqPropInfo::kHtml, 22, "Information", 99,
     "Information window, displaying information about the selected scalar result.",
     ScalarRow::kReadOnly},
};
}  // namespace

MqOCScalar::MqOCScalar() : MqObjectClass(1)
{
  SetClassName("MqOCScalar");
  TakeTypeIdentity();
  // Assigned in the constructor so that it is in place before CreatePropInfos makes its Tr calls.
  m_sTrContext = u"MqOCScalar";
}

MqOCScalar::~MqOCScalar() = default;

bool MqOCScalar::CreatePropInfos()
{
  // make_pair turns each literal into a const char*, so the three pairs have one type, although
  // the texts differ in length, and the braces form a list that the loop can walk. Plain braces
  // such as {0, "Settings"} would give the compiler no type to deduce.
  for (const auto& group :
       {std::make_pair(0, "Settings"), std::make_pair(1, "Filtering"), std::make_pair(99, "Info")})
    if (!AddPropGroup(group.first, Tr(KxString(group.second)))) return false;
  m_sCommandPrefix = u"scalar";
  // The result of adding the rows is the result of the whole call; a group that could not be added
  // has already ended it above.
  return MqAddPropInfoRows(m_apPropInfos, kScalarRows,
                           int(sizeof(kScalarRows) / sizeof(kScalarRows[0])), *this);
}
