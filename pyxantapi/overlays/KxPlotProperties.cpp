// Settings groups of plots (class 125) and their curves (class 126).
#include "KxAPIPropertyIDs.h"
#include "KxColor.h"
#include "KxMath.h"
#include "KxPlot.h"
#include "KxPlotCurve.h"
#include "KxPropertyGroup.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"

namespace {

// Expects three readable bytes in red, green, blue order, which is how the plot and its curves
// keep colours as members. kxplotprops_Bytes is the inverse, so a colour read into a group and
// applied again comes back unchanged.
KxColor3ub kxplotprops_Color(const unsigned char* rgb)
{
  return KxColor3ub(rgb[0], rgb[1], rgb[2]);
}

// Writes exactly three bytes into the caller's array, so callers pass the colour members directly
// and no alpha is touched.
void kxplotprops_Bytes(const KxColor3ub& c, unsigned char* rgb)
{
  rgb[0] = c.r;
  rgb[1] = c.g;
  rgb[2] = c.b;
}

}  // namespace

// Fills the group with the plot's present state, using the same property IDs that
// ApplyPropertyGroup understands. A property added here needs a matching case there, or an edit to
// it will be dropped. False for a null group or when a setter refuses.
bool KxPlot::GetPropertyGroup(KxPropertyGroupAPI* group, int viewID) const
{
  if (!group) return false;
  KxPropertyGroupAPI& g = *group;
  g.SetClass(KX_CT_EMBEDDED_2D_PLOT);
  // The object ID is a path: slot 0 holds the view, slot 1 the plot. Curves add their own ID in
  // slot 2.
  g.SetObjectID(0, viewID);
  g.SetObjectID(1, m_id);
  // In the lines below the setter stands left of && on purpose: it still runs after an earlier one
  // failed. With the operands swapped, the first failure would leave the rest of the group unset.
  bool ok = g.SetString(KX_PS_EP_TITLE, m_title, true);
  ok = g.SetString(KX_PS_EP_X_AXIS_TITLE, m_xAxis.GetTitle(), true) && ok;
  ok = g.SetString(KX_PS_EP_Y_AXIS_TITLE, m_yAxis.GetTitle(), true) && ok;
  ok = g.SetFloat(KX_PF_EP_X_MIN, m_xAxis.GetMinimum(), true) && ok;
  ok = g.SetFloat(KX_PF_EP_X_MAX, m_xAxis.GetMaximum(), true) && ok;
  ok = g.SetFloat(KX_PF_EP_Y_MIN, m_yAxis.GetMinimum(), true) && ok;
  ok = g.SetFloat(KX_PF_EP_Y_MAX, m_yAxis.GetMaximum(), true) && ok;
  ok = g.SetBool(KX_PB_EP_SHOW_CURVE_LEGEND, m_showLegend, true) && ok;
  ok = g.SetBool(KX_PB_EP_SHOW_MARKER_LINES, m_showMarkerLines, true) && ok;
  ok = g.SetInt(KX_PI_EP_BACKGROUND_ALPHA, m_alpha, true) && ok;
  ok = g.SetBool(KX_PB_EP_RELATIVE_PLACEMENT, m_relative, true) && ok;
  KxRect r = m_relativePlacement;
  // The four position properties carry either kind of placement, and KX_PB_EP_RELATIVE_PLACEMENT
  // tells the reader which. Pixel values are widened to float because the properties are floats.
  if (!m_relative)
    r = KxRect(float(m_pixelPlacement[0]), float(m_pixelPlacement[1]), float(m_pixelPlacement[2]),
               float(m_pixelPlacement[3]));
  // The rectangle's lower edge is y0 and its upper edge y1, so bottom pairs with y0 and top with
  // y1. ApplyPropertyGroup has to keep the same pairing.
  ok = g.SetFloat(KX_PF_EP_POS_BOTTOM, r.y0, true) && ok;
  ok = g.SetFloat(KX_PF_EP_POS_LEFT, r.x0, true) && ok;
  ok = g.SetFloat(KX_PF_EP_POS_TOP, r.y1, true) && ok;
  ok = g.SetFloat(KX_PF_EP_POS_RIGHT, r.x1, true) && ok;
  ok = g.SetColor3ub(KX_PC_EP_BACKGROUND_COLOR, kxplotprops_Color(m_background), true) && ok;
  ok = g.SetColor3ub(KX_PC_EP_TEXT_COLOR, kxplotprops_Color(m_textColor), true) && ok;
  ok = g.SetColor3ub(KX_PC_EP_AXES_COLOR, kxplotprops_Color(m_axesColor), true) && ok;
  ok = g.SetColor3ub(KX_PC_EP_AXES_TEXT_COLOR, kxplotprops_Color(m_axesTextColor), true) && ok;
  ok = g.SetColor3ub(KX_PC_EP_AXES_GRIDLINES_COLOR, kxplotprops_Color(m_gridColor), true) && ok;
  ok = g.SetColor3ub(KX_PC_EP_CURVELEGEND_BACKGROUND_COLOR, kxplotprops_Color(m_legendBackground),
                     true) &&
       ok;
  ok = g.SetColor3ub(KX_PC_EP_CURVELEGEND_TEXT_COLOR, kxplotprops_Color(m_legendTextColor), true) &&
       ok;
  return ok;
}

// Takes over the properties found in the group. Titles, flags, alpha and colours take effect as
// they are met, while axis limits and placement are collected first and applied after the loop,
// since their parts only make sense together.
bool KxPlot::ApplyPropertyGroup(const KxPropertyGroup& group)
{
  // Start from the current limits, so a group naming one end keeps the other: with 2..5 on the
  // axis and only a maximum of 10 given, 2..10 is applied.
  KxFloatRange x = m_xAxis.GetRange(), y = m_yAxis.GetRange();
  bool relative = m_relative;
  KxRect rect = m_relativePlacement;
  for (int i = 0; i < group.GetNumProperties(); i++) {
    const KxPropertyValue& v = *group.GetPropertyByIndex(i);
    switch (v.GetID()) {
      case KX_PS_EP_TITLE:
        SetTitle(v.GetString());
        break;
      case KX_PS_EP_X_AXIS_TITLE:
        m_xAxis.SetTitle(v.GetString());
        break;
      case KX_PS_EP_Y_AXIS_TITLE:
        m_yAxis.SetTitle(v.GetString());
        break;
      case KX_PF_EP_X_MIN:
        x.min = v.GetFloat();
        break;
      case KX_PF_EP_X_MAX:
        x.max = v.GetFloat();
        break;
      case KX_PF_EP_Y_MIN:
        y.min = v.GetFloat();
        break;
      case KX_PF_EP_Y_MAX:
        y.max = v.GetFloat();
        break;
      case KX_PB_EP_SHOW_CURVE_LEGEND:
        SetShowLegend(v.GetBool() != 0);
        break;
      case KX_PB_EP_SHOW_MARKER_LINES:
        SetShowMarkerLines(v.GetBool() != 0);
        break;
      case KX_PI_EP_BACKGROUND_ALPHA:
        SetBackgroundAlpha(v.GetInt());
        break;
      case KX_PB_EP_RELATIVE_PLACEMENT:
        // Held back because the position values may come before or after this flag in the group,
        // and it decides how they are read.
        relative = v.GetBool() != 0;
        break;
      case KX_PF_EP_POS_BOTTOM:
        rect.y0 = v.GetFloat();
        break;
      case KX_PF_EP_POS_LEFT:
        rect.x0 = v.GetFloat();
        break;
      case KX_PF_EP_POS_TOP:
        rect.y1 = v.GetFloat();
        break;
      case KX_PF_EP_POS_RIGHT:
        rect.x1 = v.GetFloat();
        break;
      case KX_PC_EP_BACKGROUND_COLOR:
        kxplotprops_Bytes(v.GetColor3ub(), m_background);
        break;
      case KX_PC_EP_TEXT_COLOR:
        kxplotprops_Bytes(v.GetColor3ub(), m_textColor);
        break;
      case KX_PC_EP_AXES_COLOR:
        kxplotprops_Bytes(v.GetColor3ub(), m_axesColor);
        break;
      case KX_PC_EP_AXES_TEXT_COLOR:
        kxplotprops_Bytes(v.GetColor3ub(), m_axesTextColor);
        break;
      case KX_PC_EP_AXES_GRIDLINES_COLOR:
        kxplotprops_Bytes(v.GetColor3ub(), m_gridColor);
        break;
      case KX_PC_EP_CURVELEGEND_BACKGROUND_COLOR:
        kxplotprops_Bytes(v.GetColor3ub(), m_legendBackground);
        break;
      case KX_PC_EP_CURVELEGEND_TEXT_COLOR:
        kxplotprops_Bytes(v.GetColor3ub(), m_legendTextColor);
        break;
      // Unknown IDs are skipped and do not make the call fail.
      default:
        break;
    }
  }
  // Pairs each axis with its collected range so both go through the same checks. The pointers
  // refer to locals and members that outlive the loop.
  struct {
    KxPlotAxis* axis;
    const KxFloatRange* range;
  } axes[2] = {{&m_xAxis, &x}, {&m_yAxis, &y}};
  for (auto& a : axes) {
    const KxFloatRange& r = *a.range;
    // Equal ends pass, reversed ones do not: 3..3 is valid, 5..2 is not. An undefined end also
    // makes the range invalid.
    const bool valid =
        r.min != KX_FLOAT_UNDEFINED && r.max != KX_FLOAT_UNDEFINED && !(r.min > r.max);
    // Both ends switch together: a valid range fixes the axis, an invalid one makes minimum and
    // maximum automatic, and the stored range is then left alone.
    a.axis->SetAutoMinimum(!valid);
    a.axis->SetAutoMaximum(!valid);
    if (valid) a.axis->SetRange(r);
    // Marked even when no range was set, because the automatic flags or the title may have
    // changed.
    a.axis->SetChanged(true);
  }
  if (relative) {
    SetRelativePlacement(rect);
  } else {
    // Order is left, bottom, right, top, the same as GetPropertyGroup reads from m_pixelPlacement.
    // A rectangle with x0 10, y0 20, x1 210, y1 120 gives {10, 20, 210, 120}.
    const int pixels[4] = {KxPlotTruncate(rect.x0), KxPlotTruncate(rect.y0),
                           KxPlotTruncate(rect.x1), KxPlotTruncate(rect.y1)};
    SetPixelPlacement(pixels);
  }
  return true;
}

// The curve does not supply its plot or view ID, so the caller passes both to complete the
// three-part object ID.
bool KxPlotCurve::GetPropertyGroup(KxPropertyGroupAPI* group, int viewID, int plotID) const
{
  if (!group) return false;
  KxPropertyGroupAPI& g = *group;
  g.SetClass(KX_CT_EMBEDDED_2D_PLOT_CURVE);
  g.SetObjectID(0, viewID);
  g.SetObjectID(1, plotID);
  g.SetObjectID(2, m_id);
  bool ok = g.SetString(KX_PS_EC_NAME, m_name, true);
  ok = g.SetColor3ub(KX_PC_EC_LINE_COLOR, kxplotprops_Color(m_lineColor), true) && ok;
  ok = g.SetInt(KX_PI_EC_POINT_MARKER_TYPE, m_markerType, true) && ok;
  // The block and both variable indices are reported as -1, whatever the curve holds.
  // ApplyPropertyGroup has no case for them, so values set there are ignored.
  ok = g.SetInt(KX_PI_EC_2DPLOT_BLOCK_ID, -1, true) && ok;
  ok = g.SetInt(KX_PI_EC_2DPLOT_VARIABLE_IDX_X, -1, true) && ok;
  ok = g.SetInt(KX_PI_EC_2DPLOT_VARIABLE_IDX_Y, -1, true) && ok;
  ok = g.SetColor3ub(KX_PC_EC_POINT_MARKER_COLOR, kxplotprops_Color(m_markerColor), true) && ok;
  return ok;
}

// Each property is independent here, so it is stored at once and needs no second pass. Curve
// members missing from the group keep their values.
bool KxPlotCurve::ApplyPropertyGroup(const KxPropertyGroup& group)
{
  for (int i = 0; i < group.GetNumProperties(); i++) {
    const KxPropertyValue& v = *group.GetPropertyByIndex(i);
    switch (v.GetID()) {
      case KX_PS_EC_NAME:
        m_name = v.GetString();
        break;
      case KX_PC_EC_LINE_COLOR:
        kxplotprops_Bytes(v.GetColor3ub(), m_lineColor);
        break;
      case KX_PI_EC_POINT_MARKER_TYPE:
        m_markerType = v.GetInt();
        break;
      case KX_PC_EC_POINT_MARKER_COLOR:
        kxplotprops_Bytes(v.GetColor3ub(), m_markerColor);
        break;
      default:
        break;
    }
  }
  return true;
}
