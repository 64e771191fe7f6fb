/*
 * Describes the properties of annotations as a table of rows and builds the property objects of
 * the class from it. Each masked row names the kinds of annotation it belongs to, with the bits 1,
 * 2 and 4 that the constructor registers as sub-types. CreatePropInfos makes the two groups, hands
 * over the table and then fills in the one enumeration whose items the table leaves out. Picks are
 * passed on to the base class.
 */
#include "MqOCAnnotation.h"

#include "MqPropInfoRows.h"

namespace {
using NoteRow = MqPropInfoRow;
constexpr int kNoteBool = MqPropInfo::kBool;
constexpr int kNoteColor = MqPropInfo::kColor;
constexpr int kNoteItem = MqPropInfo::kItemSpec;
// The three kinds are single bits so that one row can serve several: distance and angle together
// give 2 | 4 = 6. They must stay equal to the sub-type numbers added in the constructor, where
// they are written out again.
constexpr int kNoteNote = 1;
constexpr int kNoteDistance = 2;
constexpr int kNoteAngle = 4;

// The number belongs to the item and is not its place in the list: "scalar" stands third but
// carries 3, and no item has 2.
const MqPropInfoEnumItem kNoteTypeItems[] = {
    {u"text", "Text", 0},
    {u"coordinate", "Coordinate", 1},
    {u"scalar", "Scalar", 3},
};
// Degrees come first in the list although radians have the lower number.
const MqPropInfoEnumItem kNoteUnitItems[] = {
    {u"degrees", "Degrees", 1},
    {u"radians", "Radians", 0},
};

// A separator has the ID 0 and no keyword, so it can be repeated freely and cannot be addressed
// like a property. A mask of -1 has all bits set and so covers every kind.
NoteRow NoteSeparator(int group, int mask)
{
  return MqSubTypeRow(NoteRow{0, nullptr, MqPropInfo::kSeparator, 0, "", group, ""}, mask);
}

NoteRow NoteBool(int id, const char16_t* keyword, const char* label, int group, int mask,
                 const char* help)
{
  return MqSubTypeRow(NoteRow{id, keyword, kNoteBool, 2, label, group, help}, mask);
}

// For the end points of distances and the three points of angles. The flag lets the position be a
// node or a free point; the anchor of a note, property 305, is written out in the table because it
// does not carry this flag.
NoteRow NotePosition(int id, const char16_t* keyword, const char* label, int mask, const char* help)
{
  return MqSubTypeRow(NoteRow{id, keyword, kNoteItem, 17, label, 0, help, NoteRow::kNodeOrPoint},
                      mask);
}

// The group is fixed to 1, Appearance, for every colour of an annotation.
NoteRow NoteColor(int id, const char16_t* keyword, const char* label, int mask, const char* help)
{
  return MqSubTypeRow(NoteRow{id, keyword, kNoteColor, 15, label, 1, help}, mask);
}

// Labels may repeat while IDs and keywords may not: "Start:" is property 307 for a distance and
// 318 for an angle, and the masks 2 and 4 keep the two apart. The IDs do not follow the order of
// the rows, so a new row needs an ID checked against the whole table.
const NoteRow kNoteRows[] = {
    NoteBool(302, u"visible", "Visible", 0, -1,
             "Toggle if the selected annotation is visible or not."),
    NoteSeparator(0, -1),
    MqSubTypeRow(MqEnumRow({303, u"notetype", MqPropInfo::kEnum, 5, "Note type:", 0,
                            "Select type of note annotation", NoteRow::kNotifyOnChange},
                           kNoteTypeItems),
                 kNoteNote),
    MqSubTypeRow({304, u"text", MqPropInfo::kString, 12, "Text:", 0,
                  "If annotation note type is Text, the text can be entered here."},
                 kNoteNote),
    NoteSeparator(0, kNoteNote),
    MqSubTypeRow({305, u"note anchor", kNoteItem, 17, "Position:", 0,
                  "Select type of positioning of annotation note."},
                 kNoteNote),
    NotePosition(307, u"distpos1", "Start:", kNoteDistance,
                 "Type or select start position for distance annotation."),
    NoteSeparator(0, kNoteDistance),
    NotePosition(308, u"distpos2", "End:", kNoteDistance,
                 "Type or select end position for distance annotation."),
    NotePosition(318, u"angel pos1", "Start:", kNoteAngle,
                 "Type or select start position for angle annotation."),
    NoteSeparator(0, kNoteAngle),
    NotePosition(319, u"angle pos2", "Center:", kNoteAngle,
                 "Type or select center/base position for angle annotation."),
    NoteSeparator(0, kNoteAngle),
    NotePosition(320, u"angle pos3", "End:", kNoteAngle,
                 "Type or select end position for angle annotation."),
    NoteBool(306, u"distline", "Draw distance line", 1, kNoteDistance,
             "Toggle distance line on or off for selected distance annotation."),
    MqSubTypeRow(MqEnumRow({309, u"angle unit", MqPropInfo::kEnum, 3, "Angle unit in label:", 1,
                            "Select what unit to be used for the angle in the label for selected "
                            "angle annotation.",
                            NoteRow::kApplyImmediately},
                           kNoteUnitItems),
                 kNoteAngle),
    // The digit items are added untranslated after the table.
    MqSubTypeRow({310, u"angle linewidth", MqPropInfo::kEnum, 5, "Line width:", 1,
                  "Select line width for selected angle annotation."},
                 kNoteAngle),
    NoteBool(311, u"angle line", "Draw angle line", 1, kNoteAngle,
             "Toggle angle line on or off for selected angle annotation."),
    NoteBool(312, u"angle arch", "Draw angle arch", 1, kNoteAngle,
             "Toggle angle arch on or off for selected angle annotation."),
    NoteBool(313, u"angle markers", "Draw angle markers", 1, kNoteAngle,
             "Toggle angle markers on or off for selected angle annotation."),
    NoteBool(322, u"label drawbackground", "Draw background", 1, -1,
             "Toggle background on or off for selected annotation."),
    NoteBool(327, u"forcedisplay", "Always draw annotation", 1, kNoteDistance | kNoteAngle,
             "If enabled, the annotation will always be drawn, even if behind other objects"),
    MqSubTypeRow({314, u"angle archpos", MqPropInfo::kFloat, 10, "Angle arch position:", 1,
                  "Adjust position of arch. (Distance from the center to the arch relative to the "
                  "shortest leg, in percent.",
                  NoteRow::kSliderBounds | NoteRow::kNoUnitRange, 0.0f, 100.0f, 0.05f},
                 kNoteAngle),
    NoteSeparator(1, -1),
    NoteColor(323, u"label textcolor", "Label text color:", -1,
              "Type or select label font color for selected annotation."),
    NoteColor(324, u"label backgroundcolor", "Label background color:", -1,
              "Type or select label background color for selected annotation."),
    NoteColor(325, u"label bordercolor", "Label border color:", -1,
              "Type or select label border color for selected annotation."),
    NoteColor(326, u"label markercolor", "Label marker color:", -1,
              "Type or select label marker color for selected annotation."),
    NoteSeparator(0, kNoteAngle),
    NoteColor(315, u"angle linecolor", "Line color:", kNoteAngle,
              "Type or select line color for selected annotation."),
    NoteColor(316, u"angle arccolor", "Arc color:", kNoteAngle,
              "Type or select arc color for selected annotation."),
    NoteColor(317, u"angle markerscolor", "Markers color:", kNoteAngle,
              "Type or select markers color for selected annotation."),
};
}  // namespace

MqOCAnnotation::MqOCAnnotation() : MqObjectClass(128)
{
  SetClassName("MqOCAnnotation");
  TakeTypeIdentity();
  m_sTrContext = u"MqOCAnnotation";
  // The sub-types are registered here, so they exist before CreatePropInfos adds rows that refer
  // to them by mask.
  m_aSubTypes.Add(1, Tr(KxString("Note")));
  m_aSubTypes.Add(2, Tr(KxString("Distance")));
  m_aSubTypes.Add(4, Tr(KxString("Angle")));
}

MqOCAnnotation::~MqOCAnnotation() = default;

// Each step that can fail ends the build with false, so a true result means that the groups, all
// rows and the five line widths are in place. The groups come first because the rows refer to them
// by the numbers 0 and 1.
bool MqOCAnnotation::CreatePropInfos()
{
  m_sCommandPrefix = u"annotation";
  if (!AddPropGroup(0, Tr(KxString("Attachment"))) || !AddPropGroup(1, Tr(KxString("Appearance"))))
    return false;
  if (!MqAddPropInfoRows(m_apPropInfos, kNoteRows, int(sizeof(kNoteRows) / sizeof(kNoteRows[0])),
                         *this))
    return false;
  // Property 310 exists only once the rows have been added, so this lookup cannot move up. The
  // cast gives null both for a missing property and for one that is not an enumeration, which one
  // test then covers.
  auto* widths = dynamic_cast<MqPropInfoEnum*>(GetPropInfoByID(310));
  if (!widths) return false;
  for (int n = 1; n <= 5; n++) {
    // The digit serves as keyword and as label, which is why it is not translated: for n = 3 the
    // item is "3", "3", 3.
    const KxString digit = KxString::Formatted(u"%d", n);
    if (!widths->AddItem(digit, digit, n)) return false;
  }
  return true;
}

// Nothing is interpreted here: the property ID, the mode and the hit go on unchanged, and the
// result of the base class method is the answer.
bool MqOCAnnotation::OnPick(int propertyID, int pickMode, const KxPickResult* pick,
                            KxFrameSet* frameSet)
{
  return ApplyPickToProperty(propertyID, pickMode, pick, frameSet);
}
