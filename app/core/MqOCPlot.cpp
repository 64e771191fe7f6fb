/*
 * Lists the properties of a 2D plot as constant rows and builds the property descriptions from
 * them. The row helpers fix the type, editor and flags that related rows share. CreatePropInfos
 * adds the groups first and the rows next, and then looks up two of the rows by ID to finish them:
 * one gets a fixed label, the other its list of sizes. The table alone is therefore not the full
 * description.
 */
#include "MqOCPlot.h"

#include "MqPropInfoRows.h"

namespace {
using PlotRow = MqPropInfoRow;

PlotRow PlotSeparator(int group)
{
  return PlotRow{0, nullptr, MqPropInfo::kSeparator, 0, "", group, ""};
}

// Each end of an axis is a row of its own with kAutoAllowed, so a minimum can be set by hand while
// the maximum of the same axis stays automatic.
PlotRow PlotBound(int id, const char16_t* keyword, const char* label, const char* help)
{
  return PlotRow{id,
                 keyword,
                 MqPropInfo::kFloat,
                 9,
                 label,
                 1,
                 help,
                 PlotRow::kAutoAllowed | PlotRow::kApplyImmediately};
}

// The flags come before the help text and have no default, so each switch states its own: 0 for
// the logarithmic scale, kApplyImmediately for the legend, kNotifyOnChange for the major grid.
PlotRow PlotSwitch(int id, const char16_t* keyword, const char* label, int group, int flags,
                   const char* help)
{
  return PlotRow{id, keyword, MqPropInfo::kBool, 2, label, group, help, flags};
}

PlotRow PlotColor(int id, const char16_t* keyword, const char* label, const char* help)
{
  return PlotRow{id, keyword, MqPropInfo::kColor, 15, label, 2, help};
}

// The three colour rows are no alternatives to each other: 264 belongs to the plot window, 268 and
// 269 to the plot drawn in the 3D view. Row 266 is a dynamic enum and, unlike 267, gets no items
// in CreatePropInfos.
const PlotRow kPlotRows[] = {
    {251, u"plottitle", MqPropInfo::kString, 12, "Title of plot:", 0,
     "Enter title for selected plot."},
    {252, u"xtitle", MqPropInfo::kString, 12, "Title of X axis:", 0,
     "Enter title for X axis for selected plot."},
    {253, u"ytitle", MqPropInfo::kString, 12, "Title of Y axis:", 0,
     "Enter title for Y axis for selected plot."},
    PlotSeparator(0),
    {266, u"showinview", MqPropInfo::kDynamicEnum, 5, "Show in 3D view:", 0,
     "Select which view (if any) to display the selected plot in.", PlotRow::kApplyImmediately},
    // The size items are added untranslated after the table.
    {267, u"3dplotsize", MqPropInfo::kEnum, 5, "Plot size:", 0,
     "Select size for selected plot in view."},
    PlotBound(254, u"xmin", "X Min:", "Check to edit minimum x value for selected plot."),
    PlotBound(255, u"xmax", "X Max:", "Check to edit maximum x value for selected plot"),
    PlotBound(257, u"ymin", "Y Min:", "Check to edit minimum y value for selected plot."),
    PlotBound(258, u"ymax", "Y Max:", "Check to edit maximum y value for selected plot."),
    PlotSwitch(260, u"log", "Logarithmic scale", 1, 0,
               "Toggle algorithmic scale for selected plot. Note: This property will not affect "
               "the plot shown within the 3D window."),
    PlotSwitch(261, u"legend", "Show curve legend", 2, PlotRow::kApplyImmediately,
               "Toggle curve legend on or off for selected plot."),
    PlotSwitch(262, u"gridmajor", "Show major grid lines", 2, PlotRow::kNotifyOnChange,
               "Toggle major grid lines on or off for selected plot. Note: This property will "
               "not affect the plot shown within the 3D window."),
    PlotSwitch(263, u"gridminor", "Show minor grid lines", 2, 0,
               "Toggle minor grid lines on or off for selected plot. Note: This property will "
               "not affect the plot shown within the 3D window."),
    PlotSwitch(265, u"xmarkerline", "Show X axis marker line", 2, 0,
               "Toggle X axis marker on or off for selected plot."),
    PlotSeparator(2),
    PlotColor(264, u"color", "Background color",
              "Type or select background color for selected plot. Note: This property will not "
              "affect the plot shown within the 3D window."),
    PlotColor(268, u"3Dviewbgrcolor", "3D view background color",
              "Type or select background color for selected plot. Note: This property will only "
              "affect the plot shown within the 3D window."),
    PlotColor(269, u"3Dviewlegendcolor", "3D view legend color",
              "Type or select legend background color for selected plot. Note: This property "
              "will only affect the plot shown within the 3D window."),
};
}  // namespace

MqOCPlot::MqOCPlot() : MqObjectClass(1024)
{
  SetClassName("MqOCPlot");
  TakeTypeIdentity();
  m_sTrContext = u"MqOCPlot";
}

MqOCPlot::~MqOCPlot() = default;

bool MqOCPlot::CreatePropInfos()
{
  if (!AddPropGroup(0, Tr(KxString("Plot"))) || !AddPropGroup(1, Tr(KxString("Scale"))) ||
      !AddPropGroup(2, Tr(KxString("Appearance"))))
    return false;
  m_sCommandPrefix = u"plot";
  if (!MqAddPropInfoRows(m_apPropInfos, kPlotRows, int(sizeof(kPlotRows) / sizeof(kPlotRows[0])),
                         *this))
    return false;
  // These texts are shown as they stand, in every language.
  MqPropInfo* log = GetPropInfoByID(260);
  // Both lookups need the rows to be in place already. A missing ID, or a 267 that is no enum,
  // ends the call before the label or the list is touched.
  auto* sizes = dynamic_cast<MqPropInfoEnum*>(GetPropInfoByID(267));
  if (!log || !sizes) return false;
  log->m_sLabel = u"Logarithmic scale";
  // AddItem takes the label first and the keyword second, the reverse of the order in the
  // MqPropInfoEnumItem tables: "Full screen" is the label, "full" the keyword and 2 the value. The
  // chain stops at the first item that fails, and that failure becomes the result.
  return sizes->AddItem(KxString(u"Small"), KxString(u"small"), 0) &&
         sizes->AddItem(KxString(u"Medium"), KxString(u"medium"), 1) &&
         sizes->AddItem(KxString(u"Full screen"), KxString(u"full"), 2);
}
