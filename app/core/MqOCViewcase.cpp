/*
 * Turns a table of rows into the property descriptions of type 512. The constructor takes the
 * type's names and command IDs from the base class; CreatePropInfos, called later through Init,
 * adds the groups, the command prefix and the rows. Selecting cases and applying or reporting
 * their values is left to the base class.
 */
#include "MqOCViewcase.h"

#include "MqPropInfoRows.h"

namespace {
using CaseRow = MqPropInfoRow;
constexpr float kCaseNoLimit = MqPropInfo::kNoFloatLimit;
constexpr int kCaseSeparator = MqPropInfo::kSeparator;
constexpr int kCaseBool = MqPropInfo::kBool;
// Both flags together, for the rows that are applied at once and also announce their change: 557,
// 558 and 1615.
constexpr int kCaseImmediateNotify = CaseRow::kApplyImmediately | CaseRow::kNotifyOnChange;

// Values equal positions here, unlike in the mirror types below, where the first item is 1. Row
// 558 gives the length 3 by hand.
const MqPropInfoEnumItem kReferenceFrameItems[] = {
    {u"cartesian", "Cartesian", 0},
    {u"cylindrical", "Cylindrical", 1},
    {u"spherical", "Spherical", 2},
};
// No item has the value 0.
const MqPropInfoEnumItem kMirrorTypeItems[] = {
    {u"manual", "Manual", 1},
    {u"xaxis", "X-axis", 2},
    {u"yaxis", "Y-axis", 3},
    {u"zaxis", "Z-axis", 4},
};

// Units differ between rows: the crease angle is in degrees, bounded by 0 and 90, while the axis
// rotations are in radians and carry no bounds. The mirror repeat count is an int, but its bounds
// 0 to 100 and its step 1 are written as floats because all kinds share those fields. The last row
// has no keyword and is read-only; AddCommands passes over a read-only row that yields no command
// item. Separators count as positions, so moving one shifts the index of each property after it.
const CaseRow kCaseRows[] = {
    {551, u"shownodenumbers", kCaseBool, 2, "Show node numbers", 0,
     "Toggle if node numbers should be displayed for selected case."},
    {552, u"drawnormals", kCaseBool, 2, "Draw normals", 0,
     "Toggle if normals should be displayed for selected case."},
    {554, u"undeformedmodel", kCaseBool, 2, "Show undeformed model", 0,
     "Toggle if the undeformed model should be displayed (during animation with displacements) "
     "for selected case."},
    {556, u"ptusesearchtree", kCaseBool, 2, "Use search tree for particle traces", 0,
     "If enabled, a search tree will be used when doing particle traces. This increase the speed "
     "of the computations, but uses more memory."},
    {0, nullptr, kCaseSeparator, 0, "", 0, ""},
    {553, u"outlinecreaseangle", MqPropInfo::kFloat, 11, "Outline crease-angle:", 0,
     "Specify the minimum angle (in degrees) between the normal of two polygons for the shared "
     "edge to be drawn as an outline edge.",
     0, 0.0f, 90.0f, 5.0f},
    {0, nullptr, kCaseSeparator, 0, "", 0, ""},
    {557, u"transformresults", kCaseBool, 2, "Enable results transformation", 0,
     "If enabled, global cartesian vector and tensor results will be transformed according to "
     "the specified reference frame",
     kCaseImmediateNotify},
    {558, u"referenceframetype", MqPropInfo::kEnum, 5, "Reference frame:", 0,
     "Select reference frame for transformation of vectors and tensors", kCaseImmediateNotify,
     kCaseNoLimit, kCaseNoLimit, kCaseNoLimit, kReferenceFrameItems, 3},
    {559, u"referenceframeorigin", MqPropInfo::kVector, 18, "Origin:", 0,
     "Origin of the reference frame", CaseRow::kApplyImmediately},
    {560, u"referenceframedirection", MqPropInfo::kVector, 18, "Direction:", 0,
     "Direction of the reference frame", CaseRow::kApplyImmediately},
    {561, u"xaxisrotation", MqPropInfo::kFloat, 8, "X-axis rotation:", 0,
     "Specify rotation around the X-axis, in radians", CaseRow::kApplyImmediately},
    {562, u"yaxisrotation", MqPropInfo::kFloat, 8, "Y-axis rotation:", 0,
     "Specify rotation around the Y-axis, in radians", CaseRow::kApplyImmediately},
    {563, u"applytransformations", MqPropInfo::kVoid, 21, "Apply", 0,
     "Press this button to apply the reference frame settings to the current result"},
    {1600, u"mirror enable", kCaseBool, 2, "Enable mirror", 1,
     "Enable mirroring of model for selected case.", CaseRow::kNotifyOnChange},
    {0, nullptr, kCaseSeparator, 0, "", 1, ""},
    {1615, u"mirror type:", MqPropInfo::kEnum, 3, "Mirror type", 1,
     "Select type of mirroring for selected case.", kCaseImmediateNotify, kCaseNoLimit,
     kCaseNoLimit, kCaseNoLimit, kMirrorTypeItems, 4},
    {1616, u"mirror masterplane", MqPropInfo::kPlane, 16, "Main mirror plane:", 1,
     "Settings for the main mirror plane."},
    {1617, u"mirror showmasterplane", kCaseBool, 2, "Show main plane (green)", 1,
     "Toggle displaying of main (primary) plane for selected case."},
    {0, nullptr, kCaseSeparator, 0, "", 1, ""},
    {1605, u"mirror plane1", MqPropInfo::kPlane, 16, "Additional Plane 1:", 1,
     "Settings for mirror plane 1 for selected case."},
    {1610, u"mirror plane2", MqPropInfo::kPlane, 16, "Additional Plane 2:", 1,
     "Settings for mirror plane 2 for selected case."},
    {1601, u"mirror repeat", MqPropInfo::kInt, 7, "Repeats:", 1,
     "Type the number of times the model is to be repeated.", 0, 0.0f, 100.0f, 1.0f},
    {1602, u"mirror reflective", kCaseBool, 2, "Reflective mirroring", 1,
     "Toggle reflective mirroring on or off for selected case."},
    {1603, u"mirror showplane1", kCaseBool, 2, "Show additional plane 1 (red)", 1,
     "Toggle displaying of plane 1 for selected case."},
    {1604, u"mirror showplane2", kCaseBool, 2, "Show additional plane 2 (blue)", 1,
     "Toggle displaying of plane 2 for selected case."},
    {555, nullptr, MqPropInfo::kHtml, 22, "Information", 99,
     "Information window, displaying information from the selected case and the corresponding "
     "database.",
     CaseRow::kReadOnly},
};
}  // namespace

MqOCViewcase::MqOCViewcase() : MqObjectClass(512)
{
  SetClassName("MqOCViewcase");
  // Besides names and command IDs this sets single selection, so selecting a case by command
  // replaces the selected one and "addselect" has no command ID.
  TakeTypeIdentity();
  // Set ahead of Init, as the group names are translated under this context during
  // CreatePropInfos.
  m_sTrContext = u"MqOCViewcase";
}

MqOCViewcase::~MqOCViewcase() = default;

// Stands in for the base version, which would only set the prefix. A false result leaves the
// descriptions incomplete, and the factory does not hand out such an object.
bool MqOCViewcase::CreatePropInfos()
{
  // The rows name these IDs as their group; a row with a new group number needs an entry here.
  const struct {
    int id;
    const char* name;
  } groups[] = {{0, "Settings"}, {1, "Mirror"}, {99, "Info"}};
  for (const auto& group : groups)
    if (!AddPropGroup(group.id, Tr(KxString(group.name)))) return false;
  // The first word of the typed commands, as in "case drawnormals".
  m_sCommandPrefix = u"case";
  return MqAddPropInfoRows(m_apPropInfos, kCaseRows, int(sizeof(kCaseRows) / sizeof(kCaseRows[0])),
                           *this);
}
