/*
 * Describes the properties of particle traces as a constant table of rows and turns that table
 * into property descriptions in CreatePropInfos. Small helper functions build the recurring row
 * shapes, so that the editor number and flags of a shape sit in one place. The line width and
 * point size rows leave the table without items and are completed right after it has been added.
 * OnPick sends a picked point through ApplyCommand, while SyncWithObjectIDArray wraps traces that
 * no object drives in new objects. The type number 4096 and the subtype numbers tie the
 * constructor, the table and this adoption together.
 */
#include "MqOCParticleTrace.h"

#include "KxSelection.h"
#include "MqPOParticleTrace.h"
#include "MqPropInfoRows.h"
#include "MqPropVal.h"

namespace {
using TraceRow = MqPropInfoRow;
constexpr int kTraceBool = MqPropInfo::kBool;
constexpr int kTraceFloat = MqPropInfo::kFloat;
constexpr int kTraceVector = MqPropInfo::kVector;
constexpr int kTraceEnum = MqPropInfo::kEnum;
constexpr int kTraceColor = MqPropInfo::kColor;
constexpr int kTraceResult = MqPropInfo::kResultID;
constexpr int kTraceImmediate = TraceRow::kApplyImmediately;
constexpr int kTraceNotify = TraceRow::kNotifyOnChange;
constexpr float kTraceNoLimit = MqPropInfo::kNoFloatLimit;
// These two numbers repeat the subtype keys 1 and 4 that the constructor registers. Changing one
// side alone would tie rows to a subtype that is not in its list. Key 2, the rectangle, has no
// constant because no row is tagged with it.
constexpr int kTracePoint = 1;
constexpr int kTraceBox = 4;

// The fields are keyword, label and value: "squareeuclidean" is shown as "Square Euclidean" and
// stands for 2.
const MqPropInfoEnumItem kTraceNormItems[] = {
    {u"euclidean", "Euclidean", 1},
    {u"squareeuclidean", "Square Euclidean", 2},
};
// Keyword and label need not agree: "lines" is shown as "Cylinders". The values are not list
// positions either; comets stand at index 2 but have the value 4, so an index must not be stored
// as the value.
const MqPropInfoEnumItem kTraceDrawItems[] = {
    {u"lines", "Cylinders", 1},
    {u"points", "Spheres", 2},
    {u"comets", "Comets", 4},
};
// The tail has no comet style, and its labels are lines and points rather than cylinders and
// spheres, so it cannot share the list above.
const MqPropInfoEnumItem kTraceTailDrawItems[] = {
    {u"lines", "Lines", 1},
    {u"points", "Points", 2},
};

// The digit items stay untranslated: the rows below add them without the class's Tr.
TraceRow TraceSizeRow(int id, const char16_t* keyword, const char* label, int group,
                      const char* help)
{
  // The enum has no items yet. CreatePropInfos fills such rows from a fixed list of IDs, so a new
  // row made with this helper must be added to that list too, or it offers nothing to choose.
  return TraceRow{id, keyword, kTraceEnum, 5, label, group, help};
}

// Separators all carry ID 0 and no keyword, so they cannot be told apart or looked up by ID; the
// place in the table and the group say what they divide.
TraceRow TraceSeparator(int group)
{
  return TraceRow{0, nullptr, MqPropInfo::kSeparator, 0, "", group, ""};
}

// Without the last argument a switch carries no flags. Rows 1735, 1751 and 1771 pass
// kNotifyOnChange.
TraceRow TraceBool(int id, const char16_t* keyword, const char* label, int group, const char* help,
                   int flags = 0)
{
  return TraceRow{id, keyword, kTraceBool, 2, label, group, help, flags};
}

// The trailing 0.0f fills the minimum, the first of the three bound fields; maximum and step keep
// the defaults of the row type.
TraceRow TraceMinZero(int id, const char16_t* keyword, const char* label, int group,
                      const char* help)
{
  return TraceRow{id, keyword, kTraceFloat, 8, label, group, help, TraceRow::kNoUnitRange, 0.0f};
}

// Group 2 and the lower bound 0 are fixed, so a caller gives only maximum and step. Comet length
// passes 1.0 and 0.05 and the two tail widths pass 6.0 and 0.3, which makes 20 steps from end to
// end in both cases.
TraceRow TraceSlider(int id, const char16_t* keyword, const char* label, const char* help,
                     float max, float step)
{
  return TraceRow{id,   keyword, kTraceFloat, 10, label, 2, help, TraceRow::kSliderBounds,
                  0.0f, max,     step};
}

// Axis rows are applied immediately like the box centre, but use editor 18 where the two position
// rows use 19.
TraceRow TraceBoxAxis(int id, const char16_t* keyword, const char* label, const char* help)
{
  return MqSubTypeRow(TraceRow{id, keyword, kTraceVector, 18, label, 0, help, kTraceImmediate},
                      kTraceBox);
}

// kPositive stands in for the explicit minimum that TraceMinZero passes. Unlike the centre and the
// axes, a size does not carry kApplyImmediately.
TraceRow TraceBoxSize(int id, const char16_t* keyword, const char* label, const char* help)
{
  return MqSubTypeRow(TraceRow{id, keyword, kTraceFloat, 8, label, 0, help,
                               TraceRow::kPositive | TraceRow::kNoUnitRange},
                      kTraceBox);
}

// The bounds are float fields although the property is an integer; 1 and 1000 are exact in a
// float. They limit each axis and not the product: three axes at the maximum ask for 1000 x 1000 x
// 1000 = 1,000,000,000 seeds.
TraceRow TraceBoxCount(int id, const char16_t* keyword, const char* label, const char* help)
{
  return MqSubTypeRow(
      TraceRow{id, keyword, MqPropInfo::kInt, 7, label, 0, help, 0, 1.0f, 1000.0f, 1.0f},
      kTraceBox);
}

// The last argument picks the kind of result: true adds kVectorResult, as for rows 1701 and 1703,
// and false leaves it out, as for the scalar row 1702.
TraceRow TraceResult(int id, const char16_t* keyword, const char* label, const char* help,
                     bool vector)
{
  return TraceRow{
      id,    keyword, kTraceResult, 20,
      label, 0,       help,         kTraceImmediate | (vector ? TraceRow::kVectorResult : 0)};
}

// IDs are lookup keys, not positions: the box sizes 1713 to 1715 stand before the counts 1710 to
// 1712. Labels repeat between trace and tail, as "Line width:" does for 1755 and 1775, and only
// the "tail" at the start of the keyword keeps the two apart. A row's group must be one that
// CreatePropInfos adds, 0 to 3 or 99. Rows without a subtype tag are not tied to the point or the
// box.
const TraceRow kTraceRows[] = {
    MqSubTypeRow({1700, u"singlepos", kTraceVector, 19, "Seed point:", 0,
                  "Type or select seed point for the selected particle trace.", kTraceImmediate},
                 kTracePoint),
    MqSubTypeRow(TraceBool(1704, u"box particlesonedge", "Particles on edge", 0,
                           "Toggle if particles are allowed to be placed on the box edge or not."),
                 kTraceBox),
    MqSubTypeRow(TraceBool(1705, u"box realtime", "Real time update", 0,
                           "Toggle if particles are recalculated in real time or not."),
                 kTraceBox),
    MqSubTypeRow({1706, u"box centerpos", kTraceVector, 19, "Box center point:", 0,
                  "Type or select center point for the particle trace box.", kTraceImmediate},
                 kTraceBox),
    TraceBoxAxis(1707, u"box orientationx", "Box orientation X axis:",
                 "Type orientation vector for the particle trace box X axis."),
    TraceBoxAxis(1708, u"box orientationy", "Box orientation Y axis:",
                 "Type orientation vector for the particle trace box Y axis."),
    TraceBoxAxis(1709, u"box orientationz", "Box orientation Z axis:",
                 "Type orientation vector for the particle trace box Z axis."),
    TraceBoxSize(1713, u"box sizex",
                 "Box size X axis:", "Type the size of the box along the X axis."),
    TraceBoxSize(1714, u"box sizey",
                 "Box size Y axis:", "Type the size of the box along the Y axis."),
    TraceBoxSize(1715, u"box sizez",
                 "Box size Z axis:", "Type the size of the box along the Z axis."),
    TraceBoxCount(1710, u"box numparticlesx", "Num particles X axis:",
                  "Type number of particles along the X axis in the particle trace box."),
    TraceBoxCount(1711, u"box numparticlesy", "Num particles Y axis:",
                  "Type number of particles along the Y axis in the particle trace box."),
    TraceBoxCount(1712, u"box numparticlesz", "Num particles Z axis:",
                  "Type number of particles along the Z axis in the particle trace box."),
    TraceSeparator(0),
    TraceResult(1701, u"vector",
                "Compute vector:", "Select vector result to compute particle trace from.", true),
    TraceSeparator(0),
    TraceResult(1702, u"map scalar", "Map scalar:",
                "Select scalar result to map on selected particle trace as color fringes.", false),
    TraceSeparator(0),
    TraceResult(1703, u"map vector", "Map vector:",
                "Select vector result to map on selected particle trace as vector arrows.", true),
    TraceBool(1730, u"forward", "Trace forward", 1,
              "Toggle if trace forward (from seed point) is used for selected particle trace or "
              "not."),
    TraceBool(1731, u"backward", "Trace backward", 1,
              "Toggle if trace backward (from seed point) is used for selected particle trace or "
              "not."),
    TraceBool(1737, u"transient", "Transient trace", 1,
              "Only applicable if there are multiple frames (animation). Toggle if the trace "
              "should be computed as a transient particle trace or if it should be computed as a "
              "series of non-related traces."),
    TraceSeparator(1),
    {1732, u"maxnumpoints", MqPropInfo::kInt, 6, "Max num points:", 1,
     "Set maximum number of points for particle trace."},
    MqEnumRow({1733, u"norm", kTraceEnum, 5, "Interpolation norm:", 1,
               "Select interpolation norm for selected particle trace."},
              kTraceNormItems),
    TraceSeparator(1),
    TraceMinZero(1734, u"surfthreshold", "Point on surface threshold:", 1,
                 "Type point on surface threshold for selected particle trace."),
    TraceBool(1735, u"extrapolatepos", "Extrapolate if no match when out-of-part", 1,
              "Toggle if the trace is extrapolated when it leaves a part for selected particle "
              "trace or not.",
              kTraceNotify),
    TraceMinZero(1736, u"extrapolateratio", "Extrapolate ratio of step size:", 1,
                 "Type extrapolation ratio of step size for selected particle trace."),
    TraceBool(1751, u"showtrace", "Show trace", 2,
              "Toggle if whole trace is shown or not for selected particle trace.", kTraceNotify),
    TraceBool(1764, u"draw3d", "Draw 3D primitives", 2,
              "Draw the lines or points as 3D objects. Lines will become cylinders and points "
              "spheres. This requires support for shaders on the graphic cards and will thus not "
              "always be supported."),
    TraceSeparator(2),
    MqEnumRow({1752, u"drawstyle", kTraceEnum, 5, "Draw type:", 2,
               "Select draw type for selected particle trace."},
              kTraceDrawItems),
    {1754, u"color", kTraceColor, 15, "Color:", 2,
     "Type or select color for selected particle trace."},
    TraceSizeRow(1755, u"linewidth", "Line width:", 2,
                 "Select line width for selected particle trace."),
    TraceSizeRow(1756, u"pointsize", "Point size:", 2,
                 "Select point size for selected particle trace."),
    TraceSeparator(2),
    TraceBool(1753, u"incremental", "Show incremental trace", 2,
              "Toggle if incremental trace is shown or not for selected particle trace."),
    TraceBool(1762, u"showstartpoint", "Show start-point", 2,
              "Toggle if start-point is shown or not for selected particle trace."),
    TraceBool(1757, u"fringes", "Color fringes", 2,
              "Toggle if color fringes are shown or not for selected particle trace."),
    TraceBool(1758, u"vectors", "Show vectors", 2,
              "Toggle if vectors are shown or not for selected particle trace."),
    TraceBool(1760, u"colorbyscalar", "Color vectors by scalar", 2,
              "Toggle if vectors are colored by scalar or not for selected particle trace."),
    TraceMinZero(1761, u"vectorscalefactor", "Vector scale factor:", 2,
                 "Type vector scale factor for selected particle trace."),
    TraceSeparator(2),
    TraceBool(1786, u"3drelsize", "Feature size relative to model extent", 2,
              "Specify if the 3D prim. size factor is relative to the model extent or an absolute "
              "factor."),
    TraceMinZero(1766, u"3dfeaturesize", "3D prim. size:", 2,
                 "For relative scaling, this factor scales the size of the 3D object based on the "
                 "model extent. If absolute scale, the given size will be the diameter of the "
                 "cylinder/sphere."),
    {1765, u"emitfactor", MqPropInfo::kInt, 7, "Emit factor:", 2,
     "This setting applies only to animation of spheres/points and comets. If emit factor is set "
     "> 0, a new point will be emitted at the the particle seed point every given time step. "
     "(E.g. factor = 10 will emit a new sphere every 10th time step). For best results it is "
     "recommended to only use forward traces.",
     0, 0.0f, 100.0f, 1.0f},
    TraceSeparator(2),
    TraceSlider(1792, u"comet minwidth",
                "Comet tail start width:", "Adjust tail width at the comet head.", 6.0f, 0.3f),
    TraceSlider(1793, u"comet maxwidth", "Comet tail end width:", "Adjust tail width at the end.",
                6.0f, 0.3f),
    TraceSlider(1791, u"comet length",
                "Comet length:", "Adjust comet length for selected particle trace.", 1.0f, 0.05f),
    TraceBool(1794, u"comet fringebyhead", "Use comet-head fringe-color also on tail", 2,
              "Use the same fringe-color on the tail as on the comet head or not"),
    TraceBool(1796, u"comet showtailbehindseedingpoint", "Show comet-tail behind seeding point", 2,
              "Toggle if comet tail is shown behind the seeding point or not."),
    TraceBool(1795, u"comet transparenthead", "Transparent comet head", 2,
              "Toggle if comet head is transparent or not for selected particle trace."),
    TraceBool(1771, u"tail show", "Show tail", 3,
              "Toggle if tail is shown or not for selected particle trace.", kTraceNotify),
    TraceSeparator(3),
    TraceMinZero(1773, u"tail timespan", "Tail time span:", 3,
                 "Adjust length of tail for selected particle trace."),
    MqEnumRow({1772, u"tail drawstyle", kTraceEnum, 5, "Draw style:", 3,
               "Select tail draw style for selected particle trace."},
              kTraceTailDrawItems),
    {1774, u"tail color", kTraceColor, 15, "Color:", 3,
     "Type or select tail color for selected particle trace."},
    TraceSizeRow(1775, u"tail linewidth", "Line width:", 3,
                 "Select tail line width for selected particle trace."),
    TraceSizeRow(1776, u"tail pointsize", "Point size:", 3,
                 "Select tail point size for selected particle trace."),
    TraceSeparator(3),
    TraceBool(1777, u"tail fringes", "Color fringes", 3,
              "Toggle if tail color fringes are shown or not for selected particle trace."),
    TraceBool(1778, u"tail vectors", "Show vectors", 3,
              "Toggle if tail vectors are shown or not for selected particle trace."),
    {1790, nullptr, MqPropInfo::kHtml, 22, "Information", 99,
     "Information window, displaying information about the selected particle trace.",
     TraceRow::kReadOnly},
};
}  // namespace

// SyncWithObjectIDArray passes the same 4096 to MqPropertiesObject::Create, so the two numbers
// must change together.
MqOCParticleTrace::MqOCParticleTrace() : MqObjectClass(4096)
{
  // This name is a 15-character short form, while the translation context below is the full name;
  // the two strings are not interchangeable.
  SetClassName("MqOCParticleTra");
  TakeTypeIdentity();
  m_sTrContext = u"MqOCParticleTrace";
  m_aSubTypes.Add(1, Tr(KxString("Single point")));
  m_aSubTypes.Add(2, Tr(KxString("Rectangle")));
  m_aSubTypes.Add(4, Tr(KxString("Box")));
}

MqOCParticleTrace::~MqOCParticleTrace() = default;

// Works in three steps that build on each other: groups, rows, then the items of the four size
// lists. It stops with false at the first step that reports a failure and does not undo the
// earlier ones.
bool MqOCParticleTrace::CreatePropInfos()
{
  const struct {
    int id;
    const char* name;
  } groups[] = {{0, "Setup"}, {1, "Options"}, {2, "Display"}, {3, "Tail"}, {99, "Info"}};
  for (const auto& group : groups)
    if (!AddPropGroup(group.id, Tr(KxString(group.name)))) return false;
  m_sCommandPrefix = u"particletrace";
  // The count comes from the array itself, so a row added to the table needs no change here. This
  // holds only while kTraceRows is a true array and not a pointer.
  if (!MqAddPropInfoRows(m_apPropInfos, kTraceRows, int(sizeof(kTraceRows) / sizeof(kTraceRows[0])),
                         *this))
    return false;
  // The width and size lists are the digits 1 to 5, not translated.
  for (int id : {1755, 1756, 1775, 1776}) {
    // The cast gives null both for a missing ID and for a description that is no enum, so
    // renumbering or retyping one of the four rows makes the whole call fail.
    auto* sizes = dynamic_cast<MqPropInfoEnum*>(GetPropInfoByID(id));
    if (!sizes) return false;
    for (int n = 1; n <= 5; n++) {
      const KxString digit = KxString::Formatted(u"%d", n);
      // The digit is label and keyword at once, and the value is the same number: n = 3 adds "3",
      // "3" and 3.
      sizes->AddItem(digit, digit, n);
    }
  }
  return true;
}

// Wraps the picked point in a temporary value and leaves the change to ApplyCommand instead of
// touching the trace objects itself. Pick mode and frame set are not used. True means that a point
// was hit and passed on.
bool MqOCParticleTrace::OnPick(int propertyID, int, const KxPickResult* pick, KxFrameSet*)
{
  const KxPickItem* item = pick ? pick->GetFirstItem() : nullptr;
  // A null pick and a pick without a first item end alike, before anything is created or applied.
  if (!item) return false;
  MqPropInfo* info = GetPropInfoByID(propertyID);
  MqPropVal* value = info ? info->CreateValue(true) : nullptr;
  // An unknown property ID ends here too, since no value can be created without a description; it
  // is reported in the same way as a failed allocation.
  if (!value)
    return KxReportAllocError("MqOCParticleTrace::OnPick()", "MqOCParticleTrace", __LINE__);
  value->SetVector(item->intersectPoint, nullptr);
  ApplyCommand(propertyID, *value, 0, -1);
  // The value made by CreateValue belongs to this method and is still in use during ApplyCommand,
  // so it is freed only after that call.
  delete value;
  return true;
}

// Looks for a driver of each listed ID and creates an object where there is none. With the IDs 7
// and 9 and an object that drives 7, only 9 gets a new one. A failure ends the loop at once, and
// objects added for earlier IDs stay.
bool MqOCParticleTrace::SyncWithObjectIDArray(const KxIntArray& ids)
{
  for (int i = 0; i < ids.GetCount(); i++) {
    bool driven = false;
    // The count is read again on each pass, so objects added for earlier IDs take part in the
    // search. The first driver found ends it.
    for (int k = 0; k < GetNumPropertiesObjects() && !driven; k++) {
      auto* trace = dynamic_cast<MqPOParticleTrace*>(GetPropertiesObject(k));
      driven = trace && trace->HasTraceID(ids[i]);
    }
    if (driven) continue;
    // The unchecked cast relies on type 4096 yielding an MqPOParticleTrace. A null result stays
    // null through the cast and is caught by the next test.
    auto* trace = static_cast<MqPOParticleTrace*>(MqPropertiesObject::Create(4096));
    if (!trace)
      return KxReportAllocError("MqOCParticleTrace::SyncWithObjectIDArray", "MqOCParticleTrace",
                                __LINE__);
    // The object is completed before it enters the class's list: owner, ID and subtype come first,
    // then its values are created, and they are read only after Init has received the trace ID.
    // Reading before CreateValues would find no values to fill. Subtype 1 is the single point.
    trace->SetObjectClass(this);
    trace->SetID(ids[i]);
    trace->SetClassSubType(1);
    trace->CreateValues();
    trace->Init(ids[i]);
    trace->ReadAllValues();
    // Only a negative result is a failure; 0 is a valid index, that of the first object.
    if (AddPropertiesObject(trace) < 0) return false;
  }
  return true;
}
