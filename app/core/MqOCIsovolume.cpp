/*
 * Describes the editable properties of an iso-volume, whose region is bounded by a minimum and a
 * maximum value instead of one iso value. The constructor sets the identity and translation
 * context, and CreatePropInfos adds the groups and the command prefix before MqAddPropInfoRows
 * works through the constant table. Values themselves are neither stored nor computed here.
 */
#include "MqOCIsovolume.h"

#include "MqDrawStyleItems.h"
#include "MqPropInfoRows.h"

namespace {
using IsoVolRow = MqPropInfoRow;
constexpr int kIsoVolResult = MqPropInfo::kResultID;
constexpr int kIsoVolBool = MqPropInfo::kBool;
// Fills the three float limit positions of the draw style row, which must be given to reach the
// item list behind them.
constexpr float kIsoVolNoLimit = MqPropInfo::kNoFloatLimit;

// Both bounds, 175 and 176, carry kNoUnitRange and are separate properties, while one scalar
// choice, 178, serves them both. Row 179 picks the scalar for the color fringes on its own, so the
// volume can be cut by one result and colored by another. Row 180 is the one flagged for a vector
// result.
const IsoVolRow kIsoVolumeRows[] = {
    {175, u"minvalue", MqPropInfo::kFloat, 11, "Min value:", 0,
     "Adjust scalar result value to set the minimum iso value of the iso volume.",
     IsoVolRow::kNoUnitRange},
    {176, u"maxvalue", MqPropInfo::kFloat, 11, "Max value:", 0,
     "Adjust scalar result value to set the maximum iso value of the iso volume.",
     IsoVolRow::kNoUnitRange},
    {0, nullptr, MqPropInfo::kSeparator, 0, "", 0, ""},
    {178, u"compute", kIsoVolResult, 20, "Compute from scalar:", 0,
     "Select scalar result to compute isovolume from."},
    {0, nullptr, MqPropInfo::kSeparator, 0, "", 0, ""},
    {179, u"map", kIsoVolResult, 20, "Map scalar:", 0,
     "Select scalar result to map on selected isovolume as color fringes."},
    {0, nullptr, MqPropInfo::kSeparator, 0, "", 0, ""},
    {180, u"vectors", kIsoVolResult, 20, "Vectors:", 0,
     "Select vector result to map on selected isovolume as vectors.", IsoVolRow::kVectorResult},
    {188, u"visible", kIsoVolBool, 2, "Visible", 1,
     "Toggle if selected isovolume is visible or not."},
    {177, u"showvolume", kIsoVolBool, 2, "Show volume only for visible parts", 1,
     "Toggle if selected isovolume is visible for visible parts only or not."},
    {186, u"smooth", kIsoVolBool, 2, "Smooth shading", 1,
     "Toggle if smooth shading is used on selected isovolume or not."},
    {0, nullptr, MqPropInfo::kSeparator, 0, "", 1, ""},
    {182, u"mesh", kIsoVolBool, 2, "Mesh", 1,
     "Toggle if mesh is shown on selected isovolume or not."},
    {183, u"arrowheads", kIsoVolBool, 2, "Show vector arrow heads", 1,
     "Toggle if vector arrow heads are shown or not on vector results on selected isovolume."},
    {185, u"shading", kIsoVolBool, 2, "Shading (lighting)", 1,
     "Toggle if shading (lighting) is used on selected isovolume or not."},
    {0, nullptr, MqPropInfo::kSeparator, 0, "", 1, ""},
    {181, u"drawstyle", MqPropInfo::kEnum, 5, "Draw style:", 1,
     "Select drawstyle for selected isovolume.", 0, kIsoVolNoLimit, kIsoVolNoLimit, kIsoVolNoLimit,
     kMqDrawStyleItems, kMqNumDrawStyleItems},
    {0, nullptr, MqPropInfo::kSeparator, 0, "", 1, ""},
    {187, u"color", MqPropInfo::kColor, 15, "Color:", 1,
     "Type or select color for selected isovolume."},
    {189, nullptr, MqPropInfo::kHtml, 22, "Information", 99,
     "Information window, displaying information about selected isovolume.", IsoVolRow::kReadOnly},
};
}  // namespace

MqOCIsovolume::MqOCIsovolume() : MqObjectClass(8192)
{
  SetClassName("MqOCIsovolume");
  TakeTypeIdentity();
  m_sTrContext = u"MqOCIsovolume";
}

MqOCIsovolume::~MqOCIsovolume() = default;

bool MqOCIsovolume::CreatePropInfos()
{
  // The table refers to these groups by id, so renumbering one means changing its rows and
  // separators too.
  if (!AddPropGroup(0, Tr(KxString(u"Specification"))) ||
      !AddPropGroup(1, Tr(KxString(u"Appearance"))) || !AddPropGroup(99, Tr(KxString(u"Info"))))
    return false;
  m_sCommandPrefix = u"isovolume";
  // The row count is taken from the array itself, so a row can be added without updating a number;
  // this works on an array, not on a pointer.
  return MqAddPropInfoRows(m_apPropInfos, kIsoVolumeRows,
                           int(sizeof(kIsoVolumeRows) / sizeof(kIsoVolumeRows[0])), *this);
}
