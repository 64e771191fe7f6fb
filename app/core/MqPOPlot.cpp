/*
 * Maps the property rows of one plot onto its plot window, owns the class that holds its curves,
 * mirrors the plot into a 3D view and exports the curves as text. The window is not stored but
 * looked up by the object's ID in the project's plot manager, so methods have to cope with its
 * absence. ApplyValue writes a row to the window, replots and then refreshes the 3D copy;
 * ReadValue fills rows from the window. New curves come in through AddCurve or AddDataCurve, which
 * share AttachCurve. The 3D copy is rebuilt from the window's state, so the window has to be
 * brought up to date first.
 */
#include "MqPOPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <new>
#include <vector>

#include "KxASCIIFile.h"
#include "KxArray.h"
#include "KxDataManager.h"
#include "KxDatabase.h"
#include "KxMath.h"
#include "KxPlot.h"
#include "KxPlotCurve.h"
#include "KxPyxantAPIInstance.h"
#include "KxQString.h"
#include "KxQUtils.h"
#include "KxRange.h"
#include "KxVector.h"
#include "KxView.h"
#include "KxViewManager.h"
#include "MqDataManager.h"
#include "MqGlobals.h"
#include "MqOCCurve.h"
#include "MqPOCurve.h"
#include "MqPlotWindow.h"
#include "MqPlotCurveTable.h"
#include "MqPlotManager.h"
#include "MqProject.h"
#include "MqPropInfo.h"
#include "MqRefusal.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewManager.h"

namespace {
MqPlotManager* ProjectPlotManager()
{
  MqProject* project = MqGetProject();
  return project ? project->GetPlotManager() : nullptr;
}

// Undefined values are stored as very large floats, so one upper bound finds them. NaN fails the
// comparison and counts as undefined too.
bool IsDefinedPlotValue(float value)
{
  return value <= KX_FLOAT_UNDEFINED_LIMIT;
}

// The units of a table block written at once.
constexpr size_t kPlotExportBlock = 1 << 16;

// "%12.05g" of the value (the C formatter: digits and signs only).
void AppendPlotNumber(std::u16string& out, float value)
{
  // The number is right-aligned in 12 places, so 1.5 comes out as nine blanks and three
  // characters. snprintf returns the length it wanted to write, which may exceed the buffer; hence
  // the second limit in the loop.
  char number[48];
  const int n = std::snprintf(number, sizeof(number), "%12.05g", double(value));
  for (int i = 0; i < n && i < int(sizeof(number)); i++) out += char16_t(number[i]);
}

// One column of the text table: y per row, undefined where the curve has no value.
using PlotExportColumn = std::vector<float>;

// Equal means the same number of points and pairwise equality by KxFloatEqual. Two curves without
// points are equal.
bool SameXValues(const MqPOCurve& a, const MqPOCurve& b)
{
  const KxFloatArray& xa = a.GetX();
  const KxFloatArray& xb = b.GetX();
  if (xa.GetCount() != xb.GetCount()) return false;
  for (int i = 0; i < xa.GetCount(); i++)
    if (!KxFloatEqual(xa[i], xb[i])) return false;
  return true;
}

// A title or curve name inside a quoted KxF field: a line break would start a line of its
// own and a double quote would end the field.
KxString PlotKxFField(const KxString& text)
{
  KxString field = text;
  field.Replace(u'\r', u' ');
  field.Replace(u'\n', u' ');
  field.Replace(u'"', u'\'');
  return field;
}

// Black on a light colour, white on a dark one.
void PlotContrastColor(const unsigned char* rgb, unsigned char* out)
{
  // The weights add up to 1, so the result runs from 0 to 1. A grey of 128 gives about 0.502 and
  // black text, a grey of 127 about 0.498 and white; pure green (0.7154) counts as light, pure red
  // (0.2125) as dark.
  const float luminance =
      (0.2125f * float(rgb[0]) + 0.7154f * float(rgb[1]) + 0.0721f * float(rgb[2])) / 255.0f;
  const unsigned char c = luminance > 0.5f ? 0 : 255;
  out[0] = out[1] = out[2] = c;
}

// A null value or one that is not a float fails the cast and counts as not automatic, so callers
// handle a missing row separately.
bool IsAutoPlotValue(const MqPropVal* value)
{
  const auto* number = dynamic_cast<const MqPropValFloat*>(value);
  return number && number->IsAuto();
}

}  // namespace

MqPOPlot::MqPOPlot() : MqPropertiesObject(1024)
{
  SetClassName("MqPOPlot");
  // The class is made with this plot as its parent, and the reference taken here keeps it until
  // the destructor gives it back.
  m_pCurveClass = static_cast<MqOCCurve*>(MqCreateObjectClass(2048, nullptr, this));
  KxRefCountClass::AddRef(m_pCurveClass);
}

MqPOPlot::~MqPOPlot()
{
  // The curves point back to this plot, so they go while it still exists, and even if somebody
  // else holds a reference to the class.
  if (m_pCurveClass) m_pCurveClass->RemoveAllPropertiesObjects();
  KxRefCountClass::Release(m_pCurveClass);
  m_pCurveClass = nullptr;
  MqPlotManager* manager = ProjectPlotManager();
  if (!manager) return;
  // The plot leaves the manager before the count is taken, so the window made active below is the
  // last one remaining; without any, the active ID becomes -1.
  manager->DeletePlot(GetID());
  const int count = manager->GetNumPlots();
  MqPlotWindow* last = count > 0 ? manager->GetWindowAt(count - 1) : nullptr;
  manager->SetActivePlotID(last ? last->GetID() : -1);
}

// Rows 254 and 255 are the low and high end of x, 257 and 258 those of y. A fixed row gives its
// own number, an automatic one the end of the data range, and a missing one 0.
double MqPOPlot::AxisBound(MqPlotWindow& window, int propertyID) const
{
  const bool x = propertyID == 254 || propertyID == 255;
  const bool low = propertyID == 254 || propertyID == 257;
  const MqPropVal* value = GetPropVal(propertyID);
  if (!IsAutoPlotValue(value)) return value ? double(value->GetFloat()) : 0.0;
  const KxFloatRange data = x ? window.GetXDataRange() : window.GetYDataRange();
  // Without points the axis keeps its bound.
  if (data.min > data.max) {
    if (x) return low ? window.GetXMin() : window.GetXMax();
    return low ? window.GetYMin() : window.GetYMax();
  }
  return double(low ? data.min : data.max);
}

bool MqPOPlot::ApplyValue(int index, int* errorFlags, int* updateFlags)
{
  if (errorFlags) *errorFlags = 0;
  if (updateFlags) *updateFlags = 0;
  MqPlotWindow* window = GetWindow();
  MqPropVal* value = FindValue(index);
  if (!window || !value) return false;
  const int id = value->GetID();
  switch (id) {
    case 251:
      window->SetTitle(value->GetString());
      UpdateTitles();
      // The plot's title has changed, so the user interface is told to refresh its objects of type
      // 1024, the type of the plots.
      if (MqUILink* link = MqGetUILink()) link->ObjectAddedDeleted(1024);
      break;
    case 252:
      window->SetXAxisTitle(value->GetString());
      UpdateTitles();
      break;
    case 253:
      window->SetYAxisTitle(value->GetString());
      UpdateTitles();
      break;
    case 254:
    case 255:
      // An automatic bound is worked out from the data by AxisBound, so the rows are refreshed
      // afterwards to show the number in use.
      if (id == 254)
        window->SetXMin(AxisBound(*window, 254));
      else
        window->SetXMax(AxisBound(*window, 255));
      window->SetXStep(0.0);
      RefreshValue(254);
      RefreshValue(255);
      break;
    case 257:
    case 258:
      if (id == 257)
        window->SetYMin(AxisBound(*window, 257));
      else
        window->SetYMax(AxisBound(*window, 258));
      window->SetYStep(0.0);
      RefreshValue(257);
      RefreshValue(258);
      break;
    case 260:
      window->SetLogScale(value->GetBool());
      break;
    case 261:
      window->SetLegendVisible(value->GetBool());
      break;
    case 262:
      window->SetMajorGrid(value->GetBool());
      break;
    case 263:
      window->SetMinorGrid(value->GetBool());
      break;
    case 264:
      window->SetCanvasColor(KxQToQColor(value->GetColor()));
      break;
    case 265:
      window->SetXMarkerVisible(value->GetBool());
      break;
    case 266:
      // This only puts the plot into the chosen view or takes it out; its contents follow from
      // Update3DViewPlot at the end.
      CreateConnect3DViewPlot(value);
      break;
    // The window has no such setting. UpdateSettingsTo3DViewPlot reads the row itself, so the
    // refresh below is all it needs.
    case 267:
      break;
    case 268:
    case 269: {
      const KxColor3ub color = value->GetColor();
      const unsigned char rgb[3] = {color.r, color.g, color.b};
      if (id == 268)
        window->Set3DViewBackgroundColor(rgb);
      else
        window->Set3DViewLegendColor(rgb);
      break;
    }
    default:
      // Returns before the notification and the replot, since nothing was changed.
      ReportError(u"Internal error applying properties.");
      return false;
  }
  NotifyIfWatched(index, value);
  // The window comes first because the 3D copy takes its titles, ranges and colours from it.
  window->Replot();
  Update3DViewPlot();
  if (id == 265)
    if (MqViewManager* views = MqGetViewManager()) views->RedrawAll(false);
  return true;
}

// The setters receive the flags, and the row is reported to watchers only if the unchanged flag is
// not set at the end.
bool MqPOPlot::ReadValue(int index, int* flags)
{
  int local = 0;
  int* out = flags ? flags : &local;
  *out = MqPropVal::kUnchanged;
  MqPropVal* value = FindValue(index);
  if (!value) return true;
  MqPlotWindow* window = GetWindow();
  if (!MqGetProject() || !window) return false;
  *out = 0;
  // The window keeps its canvas colour as a QColor but the two 3D view colours as three bytes, so
  // two conversions are needed.
  const auto color = [](const QColor& c) { return KxQToKxColor(c); };
  const auto bytes = [](const unsigned char* rgb) { return KxColor3ub(rgb[0], rgb[1], rgb[2]); };
  switch (value->GetID()) {
    case 251:
      value->SetString(window->GetTitle(), out);
      break;
    case 252:
      value->SetString(window->GetXAxisTitle(), out);
      break;
    case 253:
      value->SetString(window->GetYAxisTitle(), out);
      break;
    case 254:
      // The window holds its bounds as double, the row as float, so digits beyond float precision
      // are not shown.
      value->SetFloat(float(window->GetXMin()), out);
      break;
    case 255:
      value->SetFloat(float(window->GetXMax()), out);
      break;
    case 257:
      value->SetFloat(float(window->GetYMin()), out);
      break;
    case 258:
      value->SetFloat(float(window->GetYMax()), out);
      break;
    case 260:
      value->SetBool(window->IsLogScale(), out);
      break;
    case 261:
      value->SetBool(window->IsLegendVisible(), out);
      break;
    case 262:
      value->SetBool(window->HasMajorGrid(), out);
      break;
    case 263:
      value->SetBool(window->HasMinorGrid(), out);
      break;
    case 264:
      value->SetColor(color(window->GetCanvasColor()), out);
      break;
    case 265:
      value->SetBool(window->HasXMarker(), out);
      break;
    case 266:
      if (auto* views = dynamic_cast<MqPropValDynamicEnum*>(value)) {
        // The view that shows the plot keeps it in its own plot list: the value always
        // reads "None".
        const bool same = views->GetSelectedID() == 9999;
        // The selection is checked before this refill, since the list is emptied and built anew
        // from the views that exist now.
        FillViewList(views);
        views->Select(9999);
        if (same) *out |= MqPropVal::kUnchanged;
      }
      break;
    case 268:
      value->SetColor(bytes(window->Get3DViewBackgroundColor()), out);
      break;
    case 269:
      value->SetColor(bytes(window->Get3DViewLegendColor()), out);
      break;
    default:
      // The plot size is not read back.
      *out |= MqPropVal::kUnchanged;
      return true;
  }
  if (!(*out & MqPropVal::kUnchanged)) NotifyIfWatched(index, value);
  return true;
}

void MqPOPlot::OnValueChanged(MqPropVal* value)
{
  if (value && value->GetID() == 262) SetValueEnabled(263, true, false);
}

MqObjectClass* MqPOPlot::GetChildClass()
{
  // The curves are this object's children, and this class holds them.
  return m_pCurveClass;
}

// The object's ID must be set beforehand, because GetWindow finds the new window by it. Reading
// all rows afterwards fills them with the window's initial state.
bool MqPOPlot::CreatePlotWindow()
{
  MqPlotManager* manager = ProjectPlotManager();
  if (!manager || !manager->CreatePlot(this)) return false;
  ReadAllValues();
  return true;
}

MqPlotWindow* MqPOPlot::GetWindow() const
{
  MqPlotManager* manager = ProjectPlotManager();
  return manager ? manager->GetWindowByID(GetID()) : nullptr;
}

MqPlot* MqPOPlot::GetPlotWindow() const
{
  MqPlotManager* manager = ProjectPlotManager();
  return manager ? manager->GetPlotByID(GetID()) : nullptr;
}

int MqPOPlot::GetNumCurves() const
{
  return m_pCurveClass ? m_pCurveClass->GetNumPropertiesObjects() : 0;
}

MqPOCurve* MqPOPlot::GetCurve(int index) const
{
  // Any index outside the list gives null, which GetCurveByName relies on when a name is not
  // found.
  if (!m_pCurveClass || index < 0 || index >= GetNumCurves()) return nullptr;
  return static_cast<MqPOCurve*>(m_pCurveClass->GetPropertiesObject(index));
}

MqPOCurve* MqPOPlot::GetCurveByName(const KxString& name) const
{
  if (!m_pCurveClass) return nullptr;
  return GetCurve(m_pCurveClass->FindPropertiesObjectIndexByName(name, 0));
}

// Adds a curve from given points rather than from the active case. Until AttachCurve the curve
// belongs to this method, which must delete it on failure; afterwards the curve class is
// responsible for it.
MqPOCurve* MqPOPlot::AddDataCurve(const KxString& name, const KxFloatArray& x,
                                  const KxFloatArray& y)
{
  if (!m_pCurveClass) return nullptr;
  MqPOCurve* curve = new (std::nothrow) MqPOCurve(128);
  if (!curve) {
    KxReportAllocError("MqPOPlot::AddDataCurve", "MqPOPlot", __LINE__);
    return nullptr;
  }
  // The points are set before the curve is attached, so a failed allocation leaves neither the
  // window nor the class with a half-made curve.
  if (!curve->SetData(x, y)) {
    delete curve;
    KxReportAllocError("MqPOPlot::AddDataCurve", "MqPOPlot", __LINE__);
    return nullptr;
  }
  const int id = m_pCurveClass->GetFreeID();
  // Blank names become the ID counted from 1, so ID 0 is named "1".
  curve = AttachCurve(curve, id, name.IsBlank() ? KxString::Formatted(u"%d", id + 1) : name, false);
  if (!curve) return nullptr;
  curve->UpdateCurveData();
  UpdateTitles();
  Update3DViewPlot();
  return curve;
}

// Shared by both ways of adding a curve. The curve reaches the window before its data is brought
// up to date, so each caller runs UpdateCurveData afterwards.
MqPOCurve* MqPOPlot::AttachCurve(MqPOCurve* curve, int curveID, const KxString& name,
                                 bool fromViewCase)
{
  curve->SetID(curveID);
  curve->SetPlot(this);
  // The class is only made known to the curve here; the curve joins its list at the end.
  curve->SetObjectClass(m_pCurveClass);
  curve->SetCurveName(name);
  curve->CreateValues();
  // The result is ignored: without a window the curve still becomes part of the plot and is just
  // not drawn.
  AddCurveToWindow(curve);
  // Curves with given points skip this step, as their data does not come from the case.
  if (fromViewCase) curve->InitFromViewCase(MqGetActiveViewCase());
  curve->ReadAllValues();
  // The class owns the curve from here on, also when appending fails.
  if (m_pCurveClass->AddPropertiesObject(curve) < 0) return nullptr;
  return curve;
}

MqPOCurve* MqPOPlot::AddCurve(int kind, int curveID, const KxString& name)
{
  if (!m_pCurveClass) return nullptr;
  // A curve ID of -1 asks for a free one; any other ID is taken as given, without a check for
  // duplicates.
  if (curveID == -1) curveID = m_pCurveClass->GetFreeID();
  KxString curveName = name;
  if (curveName.IsBlank()) {
    const char16_t* prefix = u"";
    switch (kind) {
      case 2:
        prefix = u"History Curve ";
        break;
      case 4:
        prefix = u"Cross Curve ";
        break;
      case 8:
        prefix = u"Length Plot Curve ";
        break;
      case 16:
        prefix = u"KxF Plot Curve ";
        break;
      case 32:
        prefix = u"Cutplane Area Curve ";
        break;
      case 64:
        prefix = u"History Curve (All Load Cases) ";
        break;
      default:
        break;
    }
    // Kind 2 with ID 0 gives "History Curve 1"; a kind without a prefix gives the number alone.
    curveName = KxString::Formatted(u"%s%d", prefix, curveID + 1);
  }
  MqPOCurve* curve = new (std::nothrow) MqPOCurve(kind);
  if (!curve) {
    KxReportAllocError("MqPOPlot::AddCurve", "MqPOPlot", __LINE__);
    return nullptr;
  }
  curve = AttachCurve(curve, curveID, curveName, true);
  if (!curve) return nullptr;
  // Every curve has the cut-plane update value: applying it brings the active case's cut
  // planes up to date and computes the curve.
  const int update = curve->GetValueIndex(377);
  // The flags are taken but not looked at, so a curve whose values cannot be computed is still
  // added and returned.
  int errors = 0, updates = 0;
  if (update >= 0) curve->ApplyValue(update, &errors, &updates);
  curve->UpdateCurveData();
  // The axis titles depend on the curves, so they are gathered before the 3D copy, which shows
  // them too.
  UpdateTitles();
  Update3DViewPlot();
  return curve;
}

// Fails without a window and then leaves the curve in place.
bool MqPOPlot::DeleteCurve(int curveID)
{
  if (!m_pCurveClass) return false;
  const int index = m_pCurveClass->FindPropertiesObjectIndex(curveID);
  MqPlotWindow* window = GetWindow();
  if (index < 0 || !window) return false;
  const MqPOCurve* curve = GetCurve(index);
  // The window has to drop its drawing while the curve and its key still exist;
  // RemovePropertiesObject below takes the curve out of the class. A negative key means there is
  // no drawing to remove.
  if (curve && curve->GetQwtKey() >= 0) window->RemoveCurve(curve->GetQwtKey());
  window->Replot();
  m_pCurveClass->RemovePropertiesObject(index);
  Update3DViewPlot();
  return true;
}

bool MqPOPlot::AddCurveToWindow(MqPOCurve* curve)
{
  MqPlotWindow* window = GetWindow();
  if (!window || !curve) return false;
  window->AddCurve(curve);
  window->Replot();
  return true;
}

// Gathers axis titles and data sources over all curves in one pass, then sets the window's caption
// and the titles it shows.
void MqPOPlot::UpdateTitles()
{
  MqPlotWindow* window = GetWindow();
  if (!window) return;
  KxString xTitle = u"", yTitles = u"";
  bool multipleSources = false;
  int previousSource = -1;
  const MqPOCurve* last = nullptr;
  for (int i = 0; i < GetNumCurves(); i++) {
    const MqPOCurve* curve = GetCurve(i);
    if (!curve) continue;
    KxString x = u"", y = u"";
    curve->GetAxisTitles(x, y);
    // Each y title is taken once: curves titled "Stress", "Force" and "Stress" give "Stress /
    // Force". The test looks for contained text, so a title that is part of what has been gathered
    // is left out as well.
    if (!y.IsBlank() && !yTitles.Contains(y)) {
      if (!yTitles.IsBlank()) yTitles += u" / ";
      yTitles += y;
    }
    // The x title holds only if the curves agree on it. Once it has become "N/A" it stays so,
    // unless a curve's own title is the same text.
    if (xTitle.IsBlank())
      xTitle = x;
    else if (!(x == xTitle))
      xTitle = u"N/A";
    // Comparing neighbours is enough to notice a second source: with 3, 3 and 5 the last step sees
    // it. A preceding source of -1 is not compared.
    if (last && previousSource != -1 && curve->GetSourceID() != previousSource)
      multipleSources = true;
    previousSource = curve->GetSourceID();
    last = curve;
  }
  const MqPropVal* title = GetPropVal(251);
  // The row's text is preferred to the window's title, which serves when the row does not exist.
  KxString caption = title ? title->GetString() : window->GetTitle();
  if (multipleSources) {
    caption += u" - Multiple sources";
  } else if (last) {
    // No change of source was seen, so the last curve's database names the plot; without that
    // database the caption has no suffix. The cast selects GetDatabase of the base class.
    const MqDataManager* data = MqGetDataManager();
    const KxDatabase* database =
        data ? static_cast<const KxDataManager*>(data)->GetDatabase(last->GetSourceID()) : nullptr;
    if (database) {
      caption += u" - ";
      caption += database->GetName();
    }
  }
  window->SetCaption(caption);
  // A title set by the user wins. A gathered one is only shown and not stored as the axis title,
  // so the stored title stays blank and later calls can follow the curves again.
  window->ShowXAxisTitle(window->GetXAxisTitle().IsBlank() ? xTitle : window->GetXAxisTitle());
  window->ShowYAxisTitle(window->GetYAxisTitle().IsBlank() ? yTitles : window->GetYAxisTitle());
}

// Fits both axes to the data of all curves, with fixed rows taking precedence over the computed
// bounds.
bool MqPOPlot::UpdateAxisRanges()
{
  MqPlotWindow* window = GetWindow();
  if (!window) return false;
  KxFloatRangeID x, y;
  if (m_pCurveClass) m_pCurveClass->GetCurveDataRanges(&x, &y);
  // A missing row counts as automatic here, whereas AxisBound gives 0 for it.
  const auto bound = [this](int id, float computed) {
    const MqPropVal* value = GetPropVal(id);
    return value && !IsAutoPlotValue(value) ? value->GetFloat() : computed;
  };
  // The two ends are settled separately, so a fixed one may lie beyond the data: a fixed minimum
  // of 5 over data from 0 to 3 gives 5 and 3, and the scale is then left alone.
  const float xMin = bound(254, x.min), xMax = bound(255, x.max);
  const float yMin = bound(257, y.min), yMax = bound(258, y.max);
  // An axis without points and without fixed bounds keeps its scale.
  if (xMin <= xMax) window->SetXScale(xMin, xMax, 0.0);
  if (yMin <= yMax) window->SetYScale(yMin, yMax, 0.0);
  // Automatic rows show the bounds in use, so all four are read again after the scales are set.
  for (int id : {254, 255, 257, 258}) RefreshValue(id);
  window->Replot();
  return Update3DViewPlot();
}

// False without a window, in which case the error text is not filled.
bool MqPOPlot::SaveImage(const KxString& fileName, const KxString& format, KxString* error)
{
  MqPlotWindow* window = GetWindow();
  return window && window->SaveToFile(fileName, format, error);
}

bool MqPOPlot::SetWindowSize(int width, int height)
{
  MqPlotWindow* window = GetWindow();
  if (!window) return false;
  window->SetWindowSize(width, height);
  return true;
}

// Works on every plot of the project-wide class, not only on this one: the curves of kind 32 get
// their row 375 refreshed and are then updated from it.
void MqPOPlot::RefreshCutPlaneChoices()
{
  MqObjectClass* plots = MqGetGlobalObjectClass(1024);
  for (int i = 0; plots && i < plots->GetNumPropertiesObjects(); i++) {
    auto* plot = dynamic_cast<MqPOPlot*>(plots->GetPropertiesObject(i));
    // An object that is not a plot leaves the pointer null, and the loop condition skips it.
    for (int c = 0; plot && c < plot->GetNumCurves(); c++) {
      MqPOCurve* curve = plot->GetCurve(c);
      if (!curve || curve->GetKind() != 32) continue;
      curve->RefreshValue(375);
      curve->UpdateCurveData();
    }
  }
}

// ---------------------------------------------------------------------------------------
// The copy inside a 3D view

void MqPOPlot::FillViewList(MqPropValDynamicEnum* value)
{
  if (!value) return;
  value->ClearItems();
  // The ID 9999 means no view to all methods that read this row, so the entry must keep it.
  value->AddItem(9999, KxString(u"None"), false);
  MqViewManager* views = MqGetViewManager();
  for (int i = 0; views && i < views->GetNumViews(); i++)
    if (KxView* view = views->GetView(i)) value->AddItem(view->GetID(), view->GetName(), false);
}

// Moves the plot's 3D copy to the chosen view. The copy has the same ID as this object, which is
// how it is found in the plot manager and in the views.
bool MqPOPlot::CreateConnect3DViewPlot(MqPropVal* value)
{
  if (!value) return false;
  const int viewID = value->GetInt();
  KxPlotManager* plots = KxAPIGetPlotManager();
  MqViewManager* views = MqGetViewManager();
  if (!plots || !views) return false;
  KxPlot* plot = plots->FindPlot(GetID());
  // The copy is taken out of every view first, also when the same view is chosen again, so it
  // never sits in two.
  for (int i = 0; i < views->GetNumViews(); i++) {
    KxView* view = views->GetView(i);
    if (view && view->GetPlotByID(GetID())) {
      view->RemovePlotByID(GetID());
      view->Redraw(false);
    }
  }
  // Choosing no view also gives up the copy itself; choosing another view keeps it and reuses it
  // below.
  if (viewID == 9999) {
    if (plot) plots->RemovePlot(GetID());
    views->RedrawAll(false);
    return true;
  }
  KxView* view = views->GetViewByID(viewID);
  // By now the plot has already left its former view.
  if (!view) return false;
  // The first connection creates the copy still empty; UpdateSettingsTo3DViewPlot gives it curves
  // and settings.
  if (!plot) {
    plot = new (std::nothrow) KxPlot(GetID());
    if (!plot || plots->AddPlot(plot) < 0) {
      // A plot the manager did not take holds no reference: giving one back deletes it.
      if (plot) KxRefCountClass::Release(plot);
      return KxReportAllocError("MqPOPlot::CreateConnect3DViewPlot()", "MqPOPlot", __LINE__);
    }
  }
  // A view shows at most one plot.
  view->RemovePlots(0);
  view->AddPlot(plot);
  // A starting placement only: the later update sets it again from row 267.
  plot->SetRelativePlacement(KxRect{0.3f, 0.3f, 1.0f, 1.0f});
  view->Redraw(false);
  return true;
}

bool MqPOPlot::Update3DViewPlot()
{
  const MqPropVal* value = GetPropVal(266);
  const int viewID = value ? value->GetInt() : 9999;
  // A plot that is not shown in a view needs no update, and that counts as success.
  if (viewID == 9999 || viewID < 0) return true;
  KxPlotManager* plots = KxAPIGetPlotManager();
  // A view is chosen but the copy is missing: the null plot makes the call fail, and nothing is
  // redrawn.
  if (!UpdateSettingsTo3DViewPlot(viewID, plots ? plots->FindPlot(GetID()) : nullptr)) return false;
  MqViewManager* views = MqGetViewManager();
  if (KxView* view = views ? views->GetViewByID(viewID) : nullptr) view->Redraw(false);
  return true;
}

// Carries everything over from the window: titles, colours, ranges, placement and curves. It does
// not redraw the view, which Update3DViewPlot does afterwards.
bool MqPOPlot::UpdateSettingsTo3DViewPlot(int viewID, KxPlot* plot)
{
  if (!plot) return false;
  if (viewID == 9999 || viewID < 0) return true;
  MqPlotWindow* window = GetWindow();
  MqViewManager* views = MqGetViewManager();
  if (!window || !views || !views->GetViewByID(viewID)) return false;

  plot->SetTitle(window->GetTitle());
  // The shown titles are used rather than the stored ones, so titles gathered from the curves by
  // UpdateTitles appear here as well.
  plot->GetXAxis().SetTitle(KxQToKxString(window->GetShownXAxisTitle()));
  plot->GetYAxis().SetTitle(KxQToKxString(window->GetShownYAxisTitle()));
  plot->GetXAxis().SetChanged(true);
  plot->GetYAxis().SetChanged(true);
  plot->SetShowLegend(window->IsLegendVisible());
  plot->SetVerticalMarkerLine(window->HasXMarker());
  plot->SetHorizontalMarkerLine(window->HasXMarker());
  plot->SetSmoothLines(false);

  const unsigned char* background = window->Get3DViewBackgroundColor();
  const unsigned char* legend = window->Get3DViewLegendColor();
  unsigned char text[3], legendText[3];
  // Text, axes and grid share one colour chosen against the background, while the legend gets its
  // own because its background may differ in brightness.
  PlotContrastColor(background, text);
  PlotContrastColor(legend, legendText);
  plot->SetBackgroundColor(background);
  plot->SetTextColor(text);
  plot->SetAxesColor(text);
  plot->SetAxesTextColor(text);
  plot->SetGridColor(text);
  plot->SetLegendBackgroundColor(legend);
  plot->SetLegendTextColor(legendText);

  // The automatic flags are passed along with the actual bounds, so the copy knows both the range
  // in use and which ends are fixed.
  plot->GetXAxis().SetAutoMinimum(IsAutoPlotValue(GetPropVal(254)));
  plot->GetXAxis().SetAutoMaximum(IsAutoPlotValue(GetPropVal(255)));
  plot->GetYAxis().SetAutoMinimum(IsAutoPlotValue(GetPropVal(257)));
  plot->GetYAxis().SetAutoMaximum(IsAutoPlotValue(GetPropVal(258)));
  plot->GetXAxis().SetRange(float(window->GetXMin()), float(window->GetXMax()));
  plot->GetYAxis().SetRange(float(window->GetYMin()), float(window->GetYMax()));

  const MqPropVal* size = GetPropVal(267);
  // A missing row counts as 0, the smallest placement. The rectangles have sides of 2, 1 and 0.7
  // for the kinds 2, 1 and anything else.
  const int kind = size ? size->GetInt() : 0;
  if (kind == 2)
    plot->SetRelativePlacement(KxRect{-1.0f, -1.0f, 1.0f, 1.0f});
  else if (kind == 1)
    plot->SetRelativePlacement(KxRect{0.0f, 0.0f, 1.0f, 1.0f});
  else
    plot->SetRelativePlacement(KxRect{0.3f, 0.3f, 1.0f, 1.0f});
  // The largest placement is opaque; the others use 170 of 255, two thirds, and let the model show
  // through.
  plot->SetBackgroundAlpha(kind == 2 ? 255 : 170);

  // The curves are built anew on each update, so deleted, renamed or recoloured ones need no
  // tracking.
  plot->RemoveAllCurves();
  for (int i = 0; i < GetNumCurves(); i++) {
    const MqPOCurve* curve = GetCurve(i);
    if (!curve) continue;
    KxPlotCurve* copy = new (std::nothrow) KxPlotCurve;
    if (!copy)
      return KxReportAllocError("MqPOPlot::UpdateSettingsTo3DViewPlot()", "MqPOPlot", __LINE__);
    const MqPropVal* title = curve->GetPropVal(357);
    copy->SetName(title ? title->GetString() : curve->GetName());
    // x and y may differ in length, and only complete pairs are passed on.
    const int n = std::min(curve->GetX().GetCount(), curve->GetY().GetCount());
    copy->SetPoints(n, curve->GetX().GetData(), curve->GetY().GetData());
    copy->SetID(curve->GetID());
    const QColor pen = window->GetCurvePenColor(curve->GetQwtKey());
    const unsigned char line[3] = {(unsigned char)pen.red(), (unsigned char)pen.green(),
                                   (unsigned char)pen.blue()};
    copy->SetLineColor(line);
    // Marker types run from 1 to 10 and start over: curve 0 gets 1, curve 9 gets 10 and curve 10
    // gets 1 again. Type 0 draws none and is used when the curve has no symbol in the window.
    copy->SetMarkerType(window->GetCurveSymbolStyle(curve->GetQwtKey()) != 0 ? i % 10 + 1 : 0);
    copy->SetPointTextColor(text);
    // The plot takes over the curve only when adding succeeds; otherwise it still belongs to this
    // loop and is deleted here.
    if (plot->AddCurve(copy) < 0) {
      delete copy;
      return KxReportAllocError("MqPOPlot::UpdateSettingsTo3DViewPlot()", "MqPOPlot", __LINE__);
    }
  }
  plot->Update();
  return true;
}

// Brings curves with different x values onto one common x axis with one y column per curve. False
// when memory runs out or the merge fails.
bool MqMergeCurvePoints(const std::vector<const MqPOCurve*>& curves, KxFloatArray& xAxis,
                        KxMergeCurveColumns& yColumns, bool interpolate)
{
  // A point whose value is undefined goes in as NaN: the merge would take it for a row
  // without a point and fill it in, while no value can be interpolated toward it. The
  // NaN, and every row interpolated from it, comes out undefined.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Sized once at the start and never grown, because the inputs keep pointers to its elements.
  std::vector<KxVectorArray> points(curves.size());
  KxMergeCurveInputs inputs;
  for (size_t j = 0; j < curves.size(); j++) {
    if (const MqPOCurve* curve = curves[j]) {
      // A curve with unequal arrays counts only as far as both reach.
      const int n = std::min(curve->GetX().GetCount(), curve->GetY().GetCount());
      if (n > 0 && !points[j].Alloc(n)) return false;
      for (int k = 0; k < n; k++) {
        const float y = curve->GetY()[k];
        points[j].Add(KxVector(curve->GetX()[k], IsDefinedPlotValue(y) ? y : nan, 0.0f));
      }
    }
    // A null or empty curve is added as an empty list, which keeps the inputs in step with the
    // curves passed in.
    if (inputs.Add(&points[j]) < 0) return false;
  }
  if (!KxMergeCurves(inputs, xAxis, yColumns, interpolate)) return false;
  // NaN is used only during the merge; callers get the usual undefined value back.
  for (int j = 0; j < yColumns.GetSize(); j++) {
    KxFloatArray& column = *yColumns[j];
    for (int k = 0; k < column.GetCount(); k++)
      if (std::isnan(column[k])) column[k] = KX_FLOAT_UNDEFINED;
  }
  return true;
}

// Writes either the KxF format, with one block of points per curve, or a table with one x column
// and a y column per curve. A blank curve list means all curves; KxF also needs the window for
// titles and axis bounds.
bool MqPOPlot::ExportData(const KxString& fileName, const KxString& curves, const KxString& format,
                          const KxString& separator, const KxString& header, KxString* error)
{
  if (!m_pCurveClass) return false;
  const bool kxf = format.ToLower() == KxString(u"kxf");
  MqPlotWindow* window = GetWindow();
  if (kxf && !window) return false;
  KxString columnSeparator = separator;
  // The separator may be given as a word: any text containing "tab" or "space", in upper or lower
  // case, becomes that character, and anything else is used as it is.
  if (separator.ContainsNoCase(u"tab")) columnSeparator = u"\t";
  if (columnSeparator.ContainsNoCase(u"space")) columnSeparator = u" ";

  std::vector<const MqPOCurve*> listed;
  const KxString list = curves.Trimmed();
  if (list.IsBlank()) {
    for (int i = 0; i < GetNumCurves(); i++)
      if (GetCurve(i)) listed.push_back(GetCurve(i));
  } else {
    // Splits the list at the bars: "A| B" gives "A" from position 0 and, trimmed, "B" from
    // position 2; the next start is 5, past the length of 4, and ends the loop. Names without a
    // curve are skipped.
    int start = 0;
    while (start <= list.GetLength()) {
      int bar = list.Find(u'|', start);
      if (bar < 0) bar = list.GetLength();
      const MqPOCurve* curve = GetCurveByName(list.Mid(start, bar - start).Trimmed());
      if (curve) listed.push_back(curve);
      start = bar + 1;
    }
  }

  KxASCIIFile file;
  // The table goes to a new file, which takes the place of one at the name only when
  // whole. The command reports the failure with the file's name.
  const auto failed = [&]() {
    if (error) *error = MqWriteFailure(file);
    return false;
  };
  if (!file.OpenReplacing(fileName, KxFile::WRITE | KxFile::CREATE | KxFile::TEXT)) return failed();
  // Collects the result of every write. The &= always evaluates its right side, so a line is still
  // attempted after a failed one; only the loops stop early.
  bool written = true;
  if (kxf) {
    written &= file.WriteLine(u"*KxF-1.00\n");
    written &= file.WriteLine(u"*2DPLOTSERIES");
    // Quotes and line breaks are replaced, so a title cannot break the line-based format.
    written &= file.WriteFormLine(u"%%NAME \"%s\"", ~PlotKxFField(window->GetTitle()));
    written &= file.WriteFormLine(u"%%XAXIS_NAME \"%s\"", ~PlotKxFField(window->GetXAxisTitle()));
    written &= file.WriteFormLine(u"%%YAXIS_NAME \"%s\"", ~PlotKxFField(window->GetYAxisTitle()));
    written &= file.WriteFormLine(u"%%XAXIS_MIN %g", window->GetXMin());
    written &= file.WriteFormLine(u"%%XAXIS_MAX %g", window->GetXMax());
    written &= file.WriteFormLine(u"%%XAXIS_UNIT %g", window->GetStoredXStep());
    written &= file.WriteFormLine(u"%%YAXIS_MIN %g", window->GetYMin());
    written &= file.WriteFormLine(u"%%YAXIS_MAX %g", window->GetYMax());
    written &= file.WriteFormLine(u"%%YAXIS_UNIT %g", window->GetStoredYStep());
    for (size_t c = 0; c < listed.size() && written; c++) {
      written &= file.WriteFormLine(u"%%SERIES %d", int(c + 1));
      written &= file.WriteFormLine(u"%%SERIES_NAME \"%s\"", ~PlotKxFField(listed[c]->GetName()));
      const KxFloatArray& x = listed[c]->GetX();
      const KxFloatArray& y = listed[c]->GetY();
      const int n = std::min(x.GetCount(), y.GetCount());
      for (int i = 0; i < n && written; i++)
        written &= file.WriteFormLine(u"%12.05g %12.05g", double(x[i]), double(y[i]));
    }
  } else {
    if (!header.IsBlank()) written &= file.WriteLine(header);
    bool sameX = true;
    // Comparing each curve with the one before decides whether all can share an x column. A single
    // curve needs no comparison and keeps the flag true.
    for (size_t c = 1; c < listed.size(); c++) sameX &= SameXValues(*listed[c - 1], *listed[c]);
    std::vector<float> rows;
    std::vector<PlotExportColumn> columns;
    if (sameX && !listed.empty()) {
      // The x column comes from the first curve, and no merge or interpolation is needed.
      const KxFloatArray& x = listed[0]->GetX();
      rows.assign(x.GetData(), x.GetData() + x.GetCount());
      for (const MqPOCurve* curve : listed) {
        // Filled with the largest float, so rows beyond the end of a shorter y array count as
        // undefined and come out blank.
        PlotExportColumn column(rows.size(), 3.402823466e38f);
        const int n = std::min(int(rows.size()), curve->GetY().GetCount());
        for (int i = 0; i < n; i++) column[size_t(i)] = curve->GetY()[i];
        columns.push_back(column);
      }
    } else if (!listed.empty()) {
      KxFloatArray x;
      KxMergeCurveColumns y;
      // The x values differ, so the curves are merged with interpolation turned on, and each has
      // an entry in the rows of the others where one can be computed.
      if (MqMergeCurvePoints(listed, x, y, true)) {
        rows.assign(x.GetData(), x.GetData() + x.GetCount());
        for (int j = 0; j < y.GetSize(); j++)
          columns.emplace_back(y[j]->GetData(), y[j]->GetData() + y[j]->GetCount());
      } else {
        // The report's result becomes the failure flag, so no rows are written and the file is
        // discarded below.
        written = KxReportAllocError("MqPOPlot::ExportData()", "MqPOPlot", __LINE__);
      }
    }
    // Rows go to the file in blocks: a table of a million rows is not a million texts.
    const std::u16string separatorUnits(~columnSeparator, size_t(columnSeparator.GetLength()));
    std::u16string block;
    // A block is written once it reaches the limit, so its last row may run past it; the extra 256
    // units leave room for that row in narrow tables.
    block.reserve(kPlotExportBlock + 256);
    const auto flush = [&]() {
      KxString text;
      text.Set(block.data(), int(block.size()));
      // An empty block is not written and does not count as a failure.
      written &= block.empty() || file.WriteString(text);
      block.clear();
    };
    // Rows are written only while nothing has failed, so a full disk does not cost a pass over the
    // whole table.
    for (size_t r = 0; r < rows.size() && written; r++) {
      AppendPlotNumber(block, rows[r]);
      for (const PlotExportColumn& column : columns) {
        block += separatorUnits;
        // An undefined value becomes 12 blanks, the width of a number, which keeps the columns
        // aligned.
        if (IsDefinedPlotValue(column[r]))
          AppendPlotNumber(block, column[r]);
        else
          block.append(12, u' ');
      }
      block += u'\n';
      if (block.size() >= kPlotExportBlock) flush();
    }
    // Writes the rows left over from the last block, or all of them in a small table.
    if (written) flush();
  }
  // A write that failed leaves its error on the file: the close then keeps nothing and
  // says why. What failed without the file's fault is given up.
  if (!written && !file.HasError()) file.Discard();
  // Close is called first in the condition so that it runs even after a failed write; it is also
  // the step that can still report an error when all writes went well.
  if (!file.Close() || !written) return failed();
  return true;
}
