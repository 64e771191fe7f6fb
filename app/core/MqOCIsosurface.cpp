/*
 * Describes the editable properties of an iso-surface in one constant table and turns that table
 * into property infos. The constructor sets the class name, type identity and translation context.
 * CreatePropInfos then adds the groups, sets the command prefix and passes the table to
 * MqAddPropInfoRows. Property values are neither stored nor computed here.
 */
#include "MqOCIsosurface.h"

#include "MqDrawStyleItems.h"
#include "MqPropInfoRows.h"

namespace {
using IsoRow = MqPropInfoRow;
constexpr int kIsoResult = MqPropInfo::kResultID;
constexpr int kIsoBool = MqPropInfo::kBool;

// Table order is independent of the ids, which are not sorted: 165 stands before 151. Separators
// have id 0 and no keyword but still carry a group, which places them among that group's rows. Row
// 156 alone is flagged as taking a vector result. The draw style row spells out its flags and
// three float limits because the item list and its count come after them in the positional
// initializer.
const IsoRow kIsoSurfaceRows[] = {
    {150, u"value", MqPropInfo::kFloat, 11, "Value:", 0,
     "Adjust scalar result value to compute isosurface from."},
    {0, nullptr, MqPropInfo::kSeparator, 0, "", 0, ""},
    {152, u"compute", kIsoResult, 20, "Compute from scalar:", 0,
     "Select scalar result to compute isosurface from."},
    {0, nullptr, MqPropInfo::kSeparator, 0, "", 0, ""},
    {154, u"map", kIsoResult, 20, "Map scalar:", 0,
     "Select scalar result to map on selected isosurface as color fringes."},
    {0, nullptr, MqPropInfo::kSeparator, 0, "", 0, ""},
    {164, u"contlineres", kIsoResult, 20, "Contour lines:", 0,
     "Select scalar result to map on selected isosurface as contour lines."},
    {0, nullptr, MqPropInfo::kSeparator, 0, "", 0, ""},
    {156, u"vectors", kIsoResult, 20, "Vectors:", 0,
     "Select vector result to map on selected isosurface as vectors.", IsoRow::kVectorResult},
    {165, u"visible", kIsoBool, 2, "Visible", 1,
     "Toggle if selected isosurface is visible or not."},
    {151, u"showsurface", kIsoBool, 2, "Show surface only for visible parts", 1,
     "Toggle if selected isosurface is visible for visible parts only or not."},
    {162, u"smooth", kIsoBool, 2, "Smooth shading", 1,
     "Toggle if smooth shading is used on selected isosurface or not."},
    {0, nullptr, MqPropInfo::kSeparator, 0, "", 1, ""},
    {158, u"mesh", kIsoBool, 2, "Mesh", 1,
     "Toggle if mesh is shown on selected isosurface or not."},
    {159, u"arrowheads", kIsoBool, 2, "Show vector arrow heads", 1,
     "Toggle if vector arrow heads are shown or not on vector results on selected isosurface."},
    {161, u"shading", kIsoBool, 2, "Shading (lighting)", 1,
     "Toggle if shading (lighting) is used on selected isosurface or not."},
    {0, nullptr, MqPropInfo::kSeparator, 0, "", 1, ""},
    {157, u"drawstyle", MqPropInfo::kEnum, 5, "Draw style:", 1,
     "Select drawstyle for selected isosurface.", 0, MqPropInfo::kNoFloatLimit,
     MqPropInfo::kNoFloatLimit, MqPropInfo::kNoFloatLimit, kMqDrawStyleItems, kMqNumDrawStyleItems},
    {0, nullptr, MqPropInfo::kSeparator, 0, "", 1, ""},
    {163, u"color", MqPropInfo::kColor, 15, "Color:", 1,
     "Type or select color for selected isosurface."},
    {166, nullptr, MqPropInfo::kHtml, 22, "Information", 99,
     "Information window, displaying information about selected isosurface.", IsoRow::kReadOnly},
};
}  // namespace

MqOCIsosurface::MqOCIsosurface() : MqObjectClass(64)
{
  SetClassName("MqOCIsosurface");
  TakeTypeIdentity();
  m_sTrContext = u"MqOCIsosurface";
}

MqOCIsosurface::~MqOCIsosurface() = default;

bool MqOCIsosurface::CreatePropInfos()
{
  // Ids 0, 1 and 99 must match the group column of the table. The chain stops at the first group
  // that cannot be added, and then no row is added.
  if (!AddPropGroup(0, Tr(KxString(u"Specification"))) ||
      !AddPropGroup(1, Tr(KxString(u"Appearance"))) || !AddPropGroup(99, Tr(KxString(u"Info"))))
    return false;
  m_sCommandPrefix = u"isosurface";
  return MqAddPropInfoRows(m_apPropInfos, kIsoSurfaceRows,
                           int(sizeof(kIsoSurfaceRows) / sizeof(kIsoSurfaceRows[0])), *this);
}
