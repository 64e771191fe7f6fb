/*
 * Describes the properties of a 3D view in one table and turns a face picked in a view into the
 * direction of its sun light. The constructor fixes type 256 and takes that type's names and
 * command IDs; CreatePropInfos, run later through Init, adds the sheet's groups, sets the command
 * prefix and turns the table rows into descriptions. OnPick joins the ordinary command path: it
 * builds a value for property 637 and hands it to ApplyCommand, which changes the selected views.
 */
#include "MqOCView.h"

#include "KxFrame.h"
#include "KxFrameSet.h"
#include "KxPart.h"
#include "KxSelection.h"
#include "MqPropInfoRows.h"
#include "MqPropVal.h"

namespace {
using ViewRow = MqPropInfoRow;
// Fills the bound and step fields of rows that have no limits of their own but must name the
// fields after them, such as the enum items.
constexpr float kViewNoLimit = MqPropInfo::kNoFloatLimit;
constexpr int kViewSeparator = MqPropInfo::kSeparator;
constexpr int kViewBool = MqPropInfo::kBool;
constexpr int kViewFloat = MqPropInfo::kFloat;

// The last number is the stored value, not the position: the second item stands for 2, and no item
// has the value 1. Code that needs the mode must therefore compare values. Row 626 states the
// length, 2, by hand, so a new item needs that number raised too.
const MqPropInfoEnumItem kFocusModeItems[] = {
    {u"fixeddist", "Fixed distance", 0},
    {u"rotpoint", "Follow rotation point", 2},
};
// Here values and positions agree, 0 to 2. Row 632 passes the length 3, which has to follow any
// change of this list.
const MqPropInfoEnumItem kLightConfigItems[] = {
    {u"lcbasichead", "Basic Headlight (std)", 0},
    {u"lcsunhead", "Sun + Headlight", 1},
    {u"lcmultihead", "Multiple Headlights", 2},
};

const char kSeparationHelp[] =
    "Affects the magnitude of the stereo effect by adjusting the distance between the two "
    "camera lensens in the stereo pair.\n0% results in no stereo effect, 100% yields a large "
    "stereo effect.";

// A float with a slider between the bounds.
ViewRow ViewSlider(int id, const char16_t* keyword, const char* label, const char* help, float min,
                   float max, float step)
{
  // The 3 places each slider in the group "Lighting", so a slider for another group has to be
  // written as a full row. The 0 ahead of the bounds means no flags.
  return ViewRow{id, keyword, kViewFloat, 11, label, 3, help, 0, min, max, step};
}

// The number after each label is the group and must be one that CreatePropInfos adds: 0 to 3, or
// 99. A separator takes a position in the list just as a property does, and the base class finds
// values by that position. Apart from the separators' 0, IDs must be unique, since lookups and the
// command log go by them. The lower bound 1e-05 of the model scales puts zero and negative scales
// outside the range.
const ViewRow kViewRows[] = {
    {601, u"color", MqPropInfo::kColor, 15, "Background", 0, "Change the background color."},
    {602, u"meshcolor", MqPropInfo::kColor, 15, "Mesh color", 0, "Change the mesh color."},
    {0, nullptr, kViewSeparator, 0, "", 0, ""},
    {616, u"description", kViewBool, 2, "Show description", 0,
     "Toggle view and case description in top left corner of selected view.",
     ViewRow::kNotifyOnChange},
    {614, u"customdescription", kViewBool, 2, "Use custom description", 0,
     "Select to enter a custom description in top left corner of selected view.",
     ViewRow::kNotifyOnChange},
    {615, u"customdescriptiontext", MqPropInfo::kString, 12, "Custom description:", 0,
     "Enter the custom description of the selected view."},
    {624, u"framenumber", kViewBool, 2, "Show frame number", 0,
     "Toggle frame number (Frame: X/Y) in bottom left corner of selected view."},
    {617, u"stateinfo", kViewBool, 2, "Show state info", 0,
     "Toggle state information in bottom left corner of selected view."},
    {618, u"infobox", kViewBool, 2, "Show info box", 0,
     "Toggle info box in bottom right corner of selected view."},
    {619, u"legends", kViewBool, 2, "Show legend(s)", 0, "Toggle the legend(s) of selected view."},
    {620, u"axis", kViewBool, 2, "Show fixed axis cross", 0,
     "Toggle display of an axis cross in the bottom left corner of selected view."},
    {661, u"originaxis", kViewBool, 2, "Show axis cross in the model origin", 0,
     "Toggle display of an axis cross in the origin of the model coordinate system."},
    {660, u"navcube", kViewBool, 2, "Show navigation cube", 0,
     "Toggle navigation cube in bottom left corner of selected view."},
    {623, u"userlogo", kViewBool, 2, "Show user logo", 0,
     "Toggle display of the user logo specified in the \"File->Preferences...\" dialog."},
    {650, u"dropshadow", kViewBool, 2, "Show drop shadow", 0, ""},
    {0, nullptr, kViewSeparator, 0, "", 0, ""},
    {603, u"modelscalex", kViewFloat, 8, "Model scale X:", 0,
     "Change model scale along the x axis.", 0, 1e-05f},
    {604, u"modelscaley", kViewFloat, 8, "Model scale Y:", 0,
     "Change model scale along the y axis.", 0, 1e-05f},
    {605, u"modelscalez", kViewFloat, 8, "Model scale Z:", 0,
     "Change model scale along the z axis.", 0, 1e-05f},
    {0, nullptr, kViewSeparator, 0, "", 0, ""},
    {611, u"showdimensions", kViewBool, 2, "Show dimensions (parallel projection only)", 0,
     "Toggle dimension information in top right corner of selected view (not available with "
     "perspective projection)."},
    {1501, u"anim maxfps", kViewFloat, 8, "Max animation speed (FPS):", 1,
     "Enter maximum frames per second for animation in selected view. Please note that the first "
     "and last frame has separate settings.",
     0, 0.001f},
    {1502, u"anim startdelay", kViewFloat, 8, "First frame duration (s):", 1,
     "Enter the duration (in seconds) of the first frame for animation in selected view. FPS for "
     "this frame will be 1.0/duration.",
     0, 0.0f},
    {1503, u"anim stopdelay", kViewFloat, 8, "Last frame duration (s):", 1,
     "Enter the duration (in seconds) of the last frame for animation in selected view. FPS for "
     "this frame will be 1.0/duration.",
     0, 0.0f},
    {1504, u"anim scaledrealtime", kViewBool, 2, "Scaled real time", 1,
     "Toggle frame durations in proportion to the time values of the states."},
    {606, u"frustumcull", kViewBool, 2, "View frustum culling", 2,
     "Toggle view frustum culling in selected view."},
    {621, u"renderfastsingleframe", kViewBool, 2, "Fast single frame drawing", 2,
     "Toggle fast single frame drawing in selected view."},
    {622, u"twosided", kViewBool, 2, "Two-sided lighting", 2,
     "Toggle two-sided lighting in selected view."},
    {612, u"hiddenlineobscure", kViewBool, 2, "Hidden line parts obscure normal parts", 2,
     "Toggle if part in draw style Hidden lines should obscure other parts in the model in "
     "selected view."},
    {0, nullptr, kViewSeparator, 0, "", 2, ""},
    {625, u"fovy", kViewFloat, 11, "Field of view (deg):", 2,
     "Set field of view in degrees for the y-direction.", 0, 5.0f, 175.0f, 5.0f},
    {629, u"autoclip", kViewBool, 2, "Automatic clipping planes", 2,
     "Toggle automatic clipping planes in selected view.", ViewRow::kNotifyOnChange},
    {630, u"clipfront", kViewFloat, 8, "Clip front", 2,
     "Distance to the front (near) depth clipping plane. The specified value must be greater "
     "than 0.",
     0, 0.0f},
    {631, u"clipback", kViewFloat, 8, "Clip back", 2,
     "Distance to the back (far) depth clipping plane. The specified value must must be greater "
     "than Clip Front.",
     0, 0.0f},
    {607, u"disablerotation", kViewBool, 2, "Disable rotation", 2,
     "Toggle rotation in selected view."},
    {608, u"disablepan", kViewBool, 2, "Disable pan", 2, "Toggle panning in selected view."},
    {0, nullptr, kViewSeparator, 0, "", 2, ""},
    {626, u"stereo focusmode", MqPropInfo::kEnum, 5, "Stereo focus mode:", 2,
     "Select stereo focus mode. Controls how the point of interest or plane of zero parallax is "
     "determined.",
     ViewRow::kNotifyOnChange, kViewNoLimit, kViewNoLimit, kViewNoLimit, kFocusModeItems, 2},
    {627, u"stereo focaldist", kViewFloat, 8, "Stereo focal distance:", 2,
     "Enter the stereo focal distance.", 0, 1e-30f},
    {628, u"stereo separation", kViewFloat, 11, "Stereo separation (%):", 2, kSeparationHelp, 0,
     0.0f, 100.0f, 5.0f},
    {0, nullptr, kViewSeparator, 0, "", 2, ""},
    {653, u"dropshadow color", MqPropInfo::kColor, 15, "Drop shadow color:", 2,
     "Change the drop shadow color."},
    {632, u"lightconfigmode", MqPropInfo::kEnum, 5, "Light config mode:", 3, ".",
     ViewRow::kNotifyOnChange, kViewNoLimit, kViewNoLimit, kViewNoLimit, kLightConfigItems, 3},
    ViewSlider(633, u"lightambint", "Ambient intensity:", ".", 0.0f, 1.0f, 0.05f),
    {0, nullptr, kViewSeparator, 0, "", 3, ""},
    {634, u"lighbhsync", kViewBool, 2, "Headlight sync. intensities", 3, ""},
    ViewSlider(635, u"lightbhdiff", "Headlight diffuse:", ".", 0.0f, 1.0f, 0.05f),
    ViewSlider(636, u"lighbhspec", "Headlight specular:", ".", 0.0f, 1.0f, 0.05f),
    {0, nullptr, kViewSeparator, 0, "", 3, ""},
    {637, u"lightshdir", MqPropInfo::kVector, 19, "Sun light direction:", 3, "",
     ViewRow::kApplyImmediately | ViewRow::kFlipButton},
    {638, u"lightshsunsync", kViewBool, 2, "Sun sync. intensities", 3, ""},
    ViewSlider(639, u"lightshsundiff", "Sun diffuse:", ".", 0.0f, 1.0f, 0.05f),
    ViewSlider(640, u"lightshsunspec", "Sun specular:", ".", 0.0f, 1.0f, 0.05f),
    {0, nullptr, kViewSeparator, 0, "", 3, ""},
    ViewSlider(641, u"lightmhpriint", "Primary Intensity:", ".", 0.0f, 1.0f, 0.05f),
    ViewSlider(642, u"lightmhfillfactor", "Fill Intensity Factor:",
               "The fraction of the primary intensity to use for the fill light.", 0.0f, 1.0f,
               0.05f),
    ViewSlider(643, u"lightmhheadfactor", "Headlight Intensity Factor:",
               "The fraction of the primary intensity to use for the head light.", 0.0f, 1.0f,
               0.05f),
    ViewSlider(644, u"lightmhpriele", "Primary Elevation:", ".", -90.0f, 90.0f, 10.0f),
    ViewSlider(645, u"lightmhpriazi", "Primary Azimuth:", ".", -180.0f, 180.0f, 10.0f),
    ViewSlider(646, u"lightmhfillele", "Fill Elevation:", ".", -90.0f, 90.0f, 10.0f),
    ViewSlider(647, u"lightmhfillazi", "Fill Azimuth:", ".", -180.0f, 180.0f, 10.0f),
    {613, nullptr, MqPropInfo::kHtml, 22, "Information", 99,
     "Information vindow, displaying information from the selected view.", ViewRow::kReadOnly},
};
}  // namespace

MqOCView::MqOCView() : MqObjectClass(256)
{
  SetClassName("MqOCView");
  // Looks up the row of type 256 in the base class's table, so the type must already have been
  // passed to the base constructor. The row also makes views a single-selection class: selecting
  // one view by command replaces the one selected before.
  TakeTypeIdentity();
  // Tr looks translations up under this name, so it has to be set before CreatePropInfos
  // translates the group names.
  m_sTrContext = u"MqOCView";
}

MqOCView::~MqOCView() = default;

// Replaces the base version without calling it, which is why the command prefix is set here as
// well. False from any step ends the setup, and MqCreateObjectClass then gives the object up.
bool MqOCView::CreatePropInfos()
{
  // The IDs are the group numbers the rows refer to. They are not positions: GetPropGroup(4) gives
  // the group with the ID 99.
  const struct {
    int id;
    const char* name;
  } groups[] = {
      {0, "Appearance"}, {1, "Animation Settings"}, {2, "Advanced"}, {3, "Lighting"}, {99, "Info"}};
  for (const auto& group : groups)
    if (!AddPropGroup(group.id, Tr(KxString(group.name)))) return false;
  // This word stands before a row's keyword in commands and messages, as in "view color".
  m_sCommandPrefix = u"view";
  // The row count is computed from the array, so an added row is taken in without another edit.
  return MqAddPropInfoRows(m_apPropInfos, kViewRows, int(sizeof(kViewRows) / sizeof(kViewRows[0])),
                           *this);
}

// Handles picks for property 637 and refuses those for any other. True means that the command was
// handed over, whatever it returned; problems with the value are reported on the command path
// itself.
bool MqOCView::OnPick(int propertyID, int, const KxPickResult* pick, KxFrameSet* frameSet)
{
  const KxPickItem* item = pick ? pick->GetFirstItem() : nullptr;
  MqPropInfo* info = GetPropInfoByID(propertyID);
  if (!item || !info || propertyID != 637) return false;
  // A temporary value of the property's own kind. It belongs to this method, so each way out from
  // here on has to delete it.
  MqPropVal* value = info->CreateValue(true);
  if (!value) {
    KxReportAllocError("MqOCView::OnPick()", "MqOCView", __LINE__);
    return false;
  }
  // A hit in a part the frame does not hold (indices from another frame set) gives no
  // direction: nothing is applied.
  KxFrame* frame = frameSet && item->frame.iIdx >= 0 && item->frame.iIdx < frameSet->GetNumFrames()
                       ? frameSet->GetFrame(item->frame.iIdx)
                       : nullptr;
  // The part is looked up only in a frame that was found, so the single test on part below covers
  // a bad frame index and a bad part index alike.
  KxPart* part = frame && item->part.iIdx >= 0 && item->part.iIdx < frame->GetNumParts()
                     ? frame->GetPart(item->part.iIdx)
                     : nullptr;
  if (!part) {
    delete value;
    return false;
  }
  KxVector normal;
  part->GetPolygonNormal(normal, item->iPolygonIdx);
  // The light travels against the face's outward side: a normal of (0, 0, 1) gives the direction
  // (0, 0, -1), which meets the face head-on.
  value->SetVector(-normal, nullptr);
  // Flags 0 limit the command to the selected views and let it announce the new value; -1 has the
  // property's index looked up from its ID.
  ApplyCommand(propertyID, *value, 0, -1);
  delete value;
  return true;
}
