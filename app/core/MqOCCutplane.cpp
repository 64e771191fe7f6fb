/*
 * Builds the property table of cutplanes and turns a pick in the view into the position or
 * direction of a plane. The table is fixed data: CreatePropInfos creates the four groups and then
 * adds all rows in one call. Cutplanes have no sub-types here, so the rows carry no masks. OnPick
 * does not hand the hit to the base class as annotations and curves do; it derives a vector from
 * the hit itself and applies it as a command.
 */
#include "MqOCCutplane.h"

#include "KxFrame.h"
#include "KxFrameSet.h"
#include "KxPart.h"
#include "KxSelection.h"
#include "MqDrawStyleItems.h"
#include "MqPropInfoRows.h"
#include "MqPropVal.h"

namespace {
using CutRow = MqPropInfoRow;
constexpr int kCutSeparator = MqPropInfo::kSeparator;
constexpr int kCutBool = MqPropInfo::kBool;
constexpr int kCutFloat = MqPropInfo::kFloat;
constexpr int kCutVector = MqPropInfo::kVector;
constexpr int kCutResult = MqPropInfo::kResultID;
constexpr int kCutImmediate = CutRow::kApplyImmediately;
// Fills the three number fields of a row that has no bounds but must still reach the item list,
// which comes after them.
constexpr float kCutNoLimit = MqPropInfo::kNoFloatLimit;

// The two ways to define a plane: by a point and a normal, or by an axis and an angle around it.
// The number is the value of the item, so "normal" is 1 although it comes first.
const MqPropInfoEnumItem kCoordTypeItems[] = {
    {u"normal", "Normal", 1},
    {u"cylindrical", "Cylindrical", 0},
};
const MqPropInfoEnumItem kSpacingModeItems[] = {
    {u"relative", "Relative to model extent", 1},
    {u"absolute", "Absolute", 0},
};

// For values with a fixed range and step, which the flag turns into the bounds of the slider: the
// angle, for example, runs from 0 to 360 in steps of 10.
CutRow CutSlider(int id, const char16_t* keyword, const char* label, int group, const char* help,
                 float min, float max, float step)
{
  return CutRow{id,  keyword, kCutFloat, 11, label, group, help, CutRow::kSliderBounds,
                min, max,     step};
}

// The group is the only thing that differs between separators; the ID 0 is shared by all of them.
CutRow CutSeparator(int group)
{
  return CutRow{0, nullptr, kCutSeparator, 0, "", group, ""};
}

// The enumerations name their item array and its length side by side. For the plane type and the
// spacing mode the length is a plain 2, so an item added to either array stays unused until that
// number is raised as well. The draw styles bring their own count. The row 230 is the only one in
// group 99 and is read-only, since it shows text and takes no input.
const CutRow kCutRows[] = {
    {231, u"coordtype", MqPropInfo::kEnum, 3, "Type:", 0,
     "Select how you want to specify the cutplane.", CutRow::kNotifyOnChange, kCutNoLimit,
     kCutNoLimit, kCutNoLimit, kCoordTypeItems, 2},
    {200, u"point", kCutVector, 19, "Point:", 0,
     "Type in or select a point that should be included in the cutplane.", kCutImmediate},
    {201, u"normal", kCutVector, 19, "Normal:", 0,
     "Specify the normal vector for the cutplane along x-, y- and z-axis.",
     kCutImmediate | CutRow::kFlipButton},
    {202, u"slider", kCutFloat, 10, "", 0, "Slide to adjust placement of cutplane.", kCutImmediate},
    {232, u"axis", kCutVector, 19, "Axis:", 0,
     "Specify the axis for the cutplane along x-, y- and z-axis.", kCutImmediate},
    CutSlider(233, u"angle", "Angle:", 0, "Adjust angle around axis for selected cutplane.", 0.0f,
              360.0f, 10.0f),
    CutSeparator(0),
    {214, u"fringe", kCutResult, 20, "Fringe scalar:", 0,
     "Select scalar result to map on selected cutplane as color fringes."},
    CutSeparator(0),
    {229, u"contlinesres", kCutResult, 20, "Contour lines:", 0,
     "Select scalar result to map on selected cutplane as contour lines."},
    CutSeparator(0),
    {216, u"vectors", kCutResult, 20, "Vectors:", 0,
     "Select vector result to map on selected cutplane as vectors.",
     CutRow::kNotifyOnChange | CutRow::kVectorResult},
    {238, u"showresultantvector", kCutBool, 2, "Show resultant vector", 0,
     "Toggle display of resultant vector on or off."},
    CutSeparator(0),
    {225, u"clip", kCutBool, 2, "Clip", 0,
     "Toggle clipping of model at selected cutplane on or off.", CutRow::kNotifyOnChange},
    {226, u"clipoffset", kCutFloat, 8, "Clip plane offset:", 0,
     "Adjust offset for clipping at selected cutplane.", 0, 0.0f},
    // The view whose camera the plane follows: internal, neither shown nor saved.
    {236, nullptr, MqPropInfo::kInt, 0, "", -1, "", CutRow::kReadOnly | CutRow::kNotifyOnChange},
    {237, u"clipviewdistance", kCutFloat, 8, "Clip view distance:", 0,
     "Adjust distance from eye to clip plane.", 0, 0.0f},
    {205, u"show reggridvectors", kCutBool, 2, "Show reg grid vectors", 1,
     "Toggle regular grid vectors on or off for selected cutplane."},
    {204, u"show reggridlabels", kCutBool, 2, "Show reg grid scalar labels", 1,
     "Toggle regular grid scalar labels on or off for selected cutplane."},
    {203, u"show reggridlines", kCutBool, 2, "Show reg grid lines", 1,
     "Toggle regular grid lines on or off for selected cutplane."},
    CutSeparator(1),
    {208, u"mode", MqPropInfo::kEnum, 3, "Spacing mode", 1,
     "Select regular grid spacing mode for selected cutplane.", kCutImmediate, kCutNoLimit,
     kCutNoLimit, kCutNoLimit, kSpacingModeItems, 2},
    {209, u"grid spacing", kCutFloat, 8, "Grid spacing:", 1,
     "Adjust regular grid spacing for selected cutplane."},
    CutSeparator(1),
    CutSlider(210, u"grid offseti", "Grid offset (I):", 1,
              "Adjust regular grid offset (I) for selected cutplane.", -1.0f, 1.0f, 0.1f),
    CutSlider(211, u"grid offsetj", "Grid offset (J):", 1,
              "Adjust regular grid offset (J) for selected cutplane.", -1.0f, 1.0f, 0.1f),
    CutSlider(212, u"grid rotation", "Grid rotation:", 1,
              "Adjust regular grid rotation for selected cutplane.", 0.0f, 360.0f, 10.0f),
    {206, u"show plane", kCutBool, 2, "Show plane only for visible parts", 2,
     "Toggle if selected cutplane is shown for visible parts only or not."},
    {217, u"visible", kCutBool, 2, "Show plane surface", 2,
     "Toggle if selected cutplanes plane surface is shown or not."},
    {222, u"shading", kCutBool, 2, "Use shading (lighting)", 2,
     "Toggle if shading (lighting) is used for selected cutplane or not."},
    CutSeparator(2),
    {219, u"mesh", kCutBool, 2, "Show element mesh", 2,
     "Toggle if element mesh is shown on selected cutplane or not."},
    {207, u"show vectors", kCutBool, 2, "Show vectors in element mesh nodes", 2,
     "Toggle if vectors are shown in element mesh nodes on selected cutplane or not."},
    {220, u"arrowheads", kCutBool, 2, "Show vector arrow heads", 2,
     "Toggle if arrow heads are shown or not on vectors on selected cutplane."},
    CutSeparator(2),
    {218, u"drawstyle", MqPropInfo::kEnum, 5, "Draw style:", 2,
     "Select drawstyle for selected cutplane.", 0, kCutNoLimit, kCutNoLimit, kCutNoLimit,
     kMqDrawStyleItems, kMqNumDrawStyleItems},
    CutSeparator(2),
    {224, u"color", MqPropInfo::kColor, 15, "Color:", 2,
     "Type or select color for selected cutplane."},
    CutSeparator(2),
    {234, u"displacenodes", kCutBool, 2, "Displace nodes", 2,
     "Toggle if all nodes on the cutting plane should be displaced with the currently mapped "
     "vector."},
    {230, nullptr, MqPropInfo::kHtml, 22, "Information", 99,
     "Information window, displaying information about selected cutplane.", CutRow::kReadOnly},
};
}  // namespace

// The constructor adds no sub-types and no properties; CreatePropInfos must run before a property
// can be found by its ID, which OnPick relies on.
MqOCCutplane::MqOCCutplane() : MqObjectClass(32)
{
  SetClassName("MqOCCutplane");
  TakeTypeIdentity();
  m_sTrContext = u"MqOCCutplane";
}

MqOCCutplane::~MqOCCutplane() = default;

bool MqOCCutplane::CreatePropInfos()
{
  // The numbers are those used in the group field of the rows. The internal row with group -1
  // refers to none of them.
  const struct {
    int id;
    const char* name;
  } groups[] = {{0, "Specification"}, {1, "Regular grid"}, {2, "Appearance"}, {99, "Info"}};
  // All groups are in place before the first row is added; the first one that fails ends the
  // build.
  for (const auto& group : groups)
    if (!AddPropGroup(group.id, Tr(KxString(group.name)))) return false;
  m_sCommandPrefix = u"cutplane";
  m_sClassHelpText = Tr(KxString("Cutplane object class help."));
  return MqAddPropInfoRows(m_apPropInfos, kCutRows, int(sizeof(kCutRows) / sizeof(kCutRows[0])),
                           *this);
}

// The pick mode is not used, and only the first item of the hit counts. Without an item the result
// is false. A hit that yields no usable vector returns true but applies nothing, so the plane
// stays where it was.
bool MqOCCutplane::OnPick(int propertyID, int, const KxPickResult* pick, KxFrameSet* frameSet)
{
  const KxPickItem* item = pick ? pick->GetFirstItem() : nullptr;
  if (!item) return false;
  MqPropInfo* info = GetPropInfoByID(propertyID);
  // The value belongs to this method from here on, so every way out below has to delete it.
  MqPropVal* value = info ? info->CreateValue(true) : nullptr;
  if (!value) return KxReportAllocError("MqOCCutplane::OnPick()", "MqOCCutplane", __LINE__);
  KxVector vector;
  // The normal, 201, and the axis, 232, are directions and take the normal of the polygon that was
  // hit. Any other property takes the point of the hit, as 200 does.
  if (propertyID == 201 || propertyID == 232) {
    // A hit naming a frame, part or face the frame set lacks gives no direction.
    KxFrame* frame =
        frameSet && item->frame.iIdx >= 0 && item->frame.iIdx < frameSet->GetNumFrames()
            ? frameSet->GetFrame(item->frame.iIdx)
            : nullptr;
    // Each index is tested against the object found one step earlier, from frame to part to
    // polygon, so a null at one level carries through to the test below and nothing is read out of
    // range.
    KxPart* part = frame && item->part.iIdx >= 0 && item->part.iIdx < frame->GetNumParts()
                       ? frame->GetPart(item->part.iIdx)
                       : nullptr;
    if (!part || item->iPolygonIdx < 0 || item->iPolygonIdx >= part->GetNumPolygons()) {
      delete value;
      return true;
    }
    part->GetPolygonNormal(vector, item->iPolygonIdx);
  } else {
    // A hit without a point (its coordinates still undefined) places nothing.
    if (item->intersectPoint.x > 2.99e38f) {
      // The limit 2.99e38 lies close to the largest float, about 3.4e38, so no ordinary coordinate
      // reaches it. The x coordinate alone decides for all three.
      delete value;
      return true;
    }
    vector = item->intersectPoint;
  }
  value->SetVector(vector, nullptr);
  // The command gets the value by reference, so the value may be deleted only after the call has
  // returned.
  ApplyCommand(propertyID, *value, 0, -1);
  delete value;
  return true;
}
