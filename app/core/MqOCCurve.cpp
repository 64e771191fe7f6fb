/*
 * Builds the property table of plot curves and measures the extent of their data. A curve's kind
 * is one bit, and the mask of a row says which kinds show that property, so one table serves
 * history, cross, length, file and cutplane curves. CreatePropInfos registers the kinds and groups
 * before it adds the rows. GetCurveDataRanges is independent of the table and reads the points of
 * the curve objects.
 */
#include "MqOCCurve.h"

#include "KxArray.h"
#include "KxRange.h"
#include "MqPOCurve.h"
#include "MqPropInfoRows.h"

namespace {
using CurveRow = MqPropInfoRow;
// Each kind is a single bit, so kinds can be joined into a mask. The same constants are the
// sub-type IDs registered in CreatePropInfos; a new kind needs an unused bit and a look at the
// joined masks below.
constexpr int kCurveHistory = 2;
constexpr int kCurveCross = 4;
constexpr int kCurveLength = 8;
constexpr int kCurveKxF = 16;
constexpr int kCurveCutArea = 32;
constexpr int kCurveHistoryAll = 64;
// The kinds that plot the values of one picked item: 2 + 4 + 64.
constexpr int kCurveItemKinds = kCurveHistory | kCurveCross | kCurveHistoryAll;  // 70
// Adds the length plot, which needs a result for its Y axis but takes a path of several items
// instead of a single one: 70 + 8.
constexpr int kCurveResultKinds = kCurveItemKinds | kCurveLength;                // 78
// The history over all states, 64, is left out because it has no single load case to choose: 2 + 4
// + 8.
constexpr int kCurveLoadCaseKinds = kCurveHistory | kCurveCross | kCurveLength;  // 14

const MqPropInfoEnumItem kCurveAxisItems[] = {{u"time", "Time", 0}, {u"steps", "Steps", 1}};
// Symbol styles 0 none to 10; "diagcross" is the diagonal cross, whose label "XCross"
// cannot lend its keyword because "xcross" already names the upright cross.
const MqPropInfoEnumItem kCurveMarkerItems[] = {
    {u"none", "None", 0},           {u"ellipse", "Ellipse", 1},     {u"rect", "Rect", 2},
    {u"diamond", "Diamond", 3},     {u"triangle", "Triangle", 4},   {u"dtriangle", "DTriangle", 5},
    {u"utriangle", "UTriangle", 6}, {u"ltriangle", "LTriangle", 7}, {u"rtriangle", "RTriangle", 8},
    {u"xcross", "Cross", 9},        {u"diagcross", "XCross", 10},
};
const MqPropInfoEnumItem kCurveLineItems[] = {
    {u"nocurve", "NoCurve", 0}, {u"lines", "Lines", 1}, {u"sticks", "Sticks", 2},
    {u"steps", "Steps", 3},     {u"dots", "Dots", 4},   {u"spline", "Spline", 5},
};

// The ID 0 and the missing keyword mark a row that only divides the list. It still takes a mask,
// so that a divider disappears together with the rows it belongs to.
CurveRow CurveSeparator(int group, int mask)
{
  return MqSubTypeRow(CurveRow{0, nullptr, MqPropInfo::kSeparator, 0, "", group, ""}, mask);
}

// A choice whose items are not listed in this table, such as the source, the load case or the
// blocks of a KxF file. The other enumerations here get their items from a fixed array through
// MqEnumRow.
CurveRow CurveChoice(int id, const char16_t* keyword, const char* label, int mask, const char* help)
{
  return MqSubTypeRow(CurveRow{id, keyword, MqPropInfo::kDynamicEnum, 5, label, 0, help,
                               CurveRow::kApplyImmediately},
                      mask);
}

// For the results on the axes of item and length plots. KxF files name their own results, so their
// axes use CurveChoice instead.
CurveRow CurveResult(int id, const char16_t* keyword, const char* label, int mask, const char* help)
{
  return MqSubTypeRow(CurveRow{id, keyword, MqPropInfo::kResultID, 20, label, 0, help,
                               CurveRow::kApplyImmediately | CurveRow::kAllowSection},
                      mask);
}

// The group is a parameter because switches stand in both groups: sampling and intersection points
// under Data, minimum, maximum and average under Appearance.
CurveRow CurveSwitch(int id, const char16_t* keyword, const char* label, int group, int mask,
                     const char* help)
{
  return MqSubTypeRow(CurveRow{id, keyword, MqPropInfo::kBool, 2, label, group, help}, mask);
}

// A row of the kind kVoid holds no value; it stands for an action, here taking the path from the
// selection or updating the cutplane area.
CurveRow CurveButton(int id, const char16_t* keyword, const char* label, int mask, const char* help)
{
  return MqSubTypeRow(CurveRow{id, keyword, MqPropInfo::kVoid, 21, label, 0, help}, mask);
}

// Takes no mask, unlike the other helpers: both colours are in the Appearance group, where no row
// is tied to a data source.
CurveRow CurveColor(int id, const char16_t* keyword, const char* label, const char* help)
{
  return CurveRow{id, keyword, MqPropInfo::kColor, 15, label, 1, help};
}

// Two rows may share a label as long as their masks do not overlap. "Y values:" is property 355
// with mask 78 and 369 with mask 16, and 78 & 16 is 0, so no kind gets both. The numbers after the
// flags are lower bound, upper bound and step: the sample count runs from 3 to 2049, the marker
// size from 1 to 20 in steps of 5.
const CurveRow kCurveRows[] = {
    CurveChoice(352, u"source", "Source:", -1, "Select source (database) for selected curve."),
    CurveSeparator(0, -1),
    MqSubTypeRow({350, u"itemspec", MqPropInfo::kItemSpec, 17, "Item:", 0,
                  "Select item to plot (node, element or Elt node) for selected curve.",
                  CurveRow::kNotifyOnChange | CurveRow::kNoCoordinate},
                 kCurveItemKinds),
    CurveSeparator(0, kCurveItemKinds),
    CurveResult(353, u"xvalues", "X values:", kCurveCross,
                "Select value to plot along X axis for selected curve."),
    CurveSeparator(0, kCurveCross),
    CurveResult(355, u"yvalues", "Y values:", kCurveResultKinds,
                "Select value to plot along Y axis for selected curve."),
    CurveChoice(367, u"kxfblock", "KxF block:", kCurveKxF,
                "Select the 2D Series block within the KxF file to plot."),
    CurveChoice(368, u"xvalueskxf", "X values:", kCurveKxF,
                "Select the result to plot on the X axis."),
    CurveChoice(369, u"yvalueskxf", "Y values:", kCurveKxF,
                "Select the result to plot on the Y axis."),
    CurveSeparator(0, kCurveLength),
    CurveButton(366, u"getfromselection", "Get from selection", kCurveLength,
                "Press this button to setup the length plot curve from the currently selected "
                "items. At least two items must be selected, and the path is created in the "
                "order they appear in the selection window."),
    CurveSwitch(374, u"useintersectionpoints", "Use intersection points", 0, kCurveLength,
                "Enable this option to plot between actual intersection points instead of "
                "selected nodes or elements."),
    CurveSwitch(372, u"enablesampling", "Enable sampling", 0, kCurveLength,
                "Enable this option to obtain values along the curve at equidistant samples."),
    MqSubTypeRow({373, u"numsamples", MqPropInfo::kInt, 6, "Number of samples", 0,
                  "Define the number of samples used for curve sampling.", CurveRow::kPositive,
                  3.0f, 2049.0f},
                 kCurveLength),
    CurveSeparator(0, kCurveResultKinds),
    CurveChoice(358, u"loadcase", "Load case:", kCurveLoadCaseKinds,
                "Select which load case to plot from"),
    CurveChoice(375, u"cutplane", "Cutplane:", kCurveCutArea, "Select which cutplane to plot from"),
    MqSubTypeRow(MqEnumRow({376, u"cutplaneaxis", MqPropInfo::kEnum, 5, "X axis:", 0,
                            "Select what to plot along the X axis."},
                           kCurveAxisItems),
                 kCurveCutArea),
    CurveButton(377, u"cutplaneupdate", "Update", kCurveCutArea,
                "Press this button to update cutplane area plot."),
    {357, u"title", MqPropInfo::kString, 13, "Curve title:", 1,
     "Enter a title for the selected curve."},
    CurveSeparator(1, -1),
    MqEnumRow({361, u"marker", MqPropInfo::kEnum, 5, "Marker style:", 1,
               "Select marker style for the points on the selected curve. Note: This property "
               "will not affect the plot shown within the 3D window."},
              kCurveMarkerItems),
    {362, u"markersize", MqPropInfo::kInt, 7, "Marker size:", 1,
     "Select marker size for the points on the selected curve. Note: This property will not "
     "affect the plot shown within the 3D window.",
     0, 1.0f, 20.0f, 5.0f},
    CurveColor(364, u"markercolor", "Marker color:",
               "Select marker color for the points on the selected curve. Note: This property "
               "will not affect the plot shown within the 3D window."),
    CurveSeparator(1, -1),
    MqEnumRow({363, u"line", MqPropInfo::kEnum, 5, "Line style:", 1,
               "Select line type for the selected curve. Note: This property will not affect the "
               "plot shown within the 3D window."},
              kCurveLineItems),
    CurveColor(365, u"linecolor", "Line color:", "Select line color for the selected curve."),
    CurveSeparator(1, -1),
    CurveSwitch(370, u"showminmax", "Show min/max", 1, -1,
                "Toggle if Min and Max values should be displayed for the selected curve. Note: "
                "This property will not affect the plot shown within the 3D window."),
    CurveSwitch(371, u"showaverage", "Show average", 1, -1,
                "Toggle if the average value should be displayed for the selected curve. Note: "
                "This property will not affect the plot shown within the 3D window."),
};
}  // namespace

// Unlike the annotation class, this one registers its sub-types later, in CreatePropInfos; until
// then only the identity and the translation context are set.
MqOCCurve::MqOCCurve() : MqObjectClass(2048)
{
  SetClassName("MqOCCurve");
  TakeTypeIdentity();
  m_sTrContext = u"MqOCCurve";
}

MqOCCurve::~MqOCCurve() = default;

bool MqOCCurve::CreatePropInfos()
{
  // The order here is the order in which the kinds are added, so the two history kinds stand
  // together although their IDs are 2 and 64.
  const struct {
    int id;
    const char* name;
  } kinds[] = {
      {kCurveHistory, "History Curve"},  {kCurveHistoryAll, "History Curve (All Load Cases)"},
      {kCurveCross, "Cross Plot Curve"}, {kCurveLength, "Length Plot Curve"},
      {kCurveKxF, "KxF Plot file"},      {kCurveCutArea, "Cutplane Area"}};
  for (const auto& kind : kinds) m_aSubTypes.Add(kind.id, Tr(KxString(kind.name)));
  // Groups 0 and 1 must exist before the rows, which refer to them by number. If either fails, no
  // row is added.
  if (!AddPropGroup(0, Tr(KxString("Data"))) || !AddPropGroup(1, Tr(KxString("Appearance"))))
    return false;
  m_sCommandPrefix = u"curve";
  // The count follows from the array, so a row can be added to the table without any change here.
  return MqAddPropInfoRows(m_apPropInfos, kCurveRows,
                           int(sizeof(kCurveRows) / sizeof(kCurveRows[0])), *this);
}

// The whole work is left to the base class. The property that takes an item is 350; its row
// refuses plain coordinates, so it needs a node, an element or an element node.
bool MqOCCurve::OnPick(int propertyID, int pickMode, const KxPickResult* pick, KxFrameSet* frameSet)
{
  return ApplyPickToProperty(propertyID, pickMode, pick, frameSet);
}

void MqOCCurve::GetCurveDataRanges(KxFloatRangeID* xRange, KxFloatRangeID* yRange) const
{
  // The reset comes before everything else, so a caller gets a freshly reset range, and not its
  // old contents, even when the plot has no curves or no points.
  if (xRange) xRange->Reset();
  if (yRange) yRange->Reset();
  if (!xRange && !yRange) return;
  for (int i = 0; i < GetNumPropertiesObjects(); i++) {
    // Objects are held by their base type; one that is not a curve has no points and is passed
    // over.
    const auto* curve = dynamic_cast<const MqPOCurve*>(GetPropertiesObject(i));
    if (!curve) continue;
    const KxFloatArray& x = curve->GetX();
    const KxFloatArray& y = curve->GetY();
    // The test of the pointer inside the condition skips the loop for a range that was not asked
    // for. X and Y have separate loops, so arrays of different length are each read within their
    // own bounds. Every value is handed over, and leaving out the undefined ones rests on Update.
    // The -1 says that the value belongs to no particular item.
    for (int k = 0; xRange && k < x.GetCount(); k++) xRange->Update(x[k], -1);
    for (int k = 0; yRange && k < y.GetCount(); k++) yRange->Update(y[k], -1);
  }
}
