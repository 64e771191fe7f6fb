#include "MqPOPlot.h"

#include <algorithm>
#include <new>
#include <vector>

#include "KxASCIIFile.h"
#include "KxArray.h"
#include "KxMath.h"
#include "KxRange.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqPOCurve.h"
#include "MqPlot.h"
#include "MqPlotManager.h"
#include "MqProject.h"

namespace {
MqPlotManager* ProjectPlotManager()
{
  MqProject* project = MqGetProject();
  return project ? project->GetPlotManager() : nullptr;
}

bool IsDefinedPlotValue(float value)
{
  return value <= KX_FLOAT_UNDEFINED_LIMIT;
}

// One column of the text table: y per row, undefined where the curve has no value.
using PlotExportColumn = std::vector<float>;

bool SameXValues(const MqPOCurve& a, const MqPOCurve& b)
{
  const KxFloatArray& xa = a.GetX();
  const KxFloatArray& xb = b.GetX();
  if (xa.GetCount() != xb.GetCount()) return false;
  for (int i = 0; i < xa.GetCount(); i++)
    if (!KxFloatEqual(xa[i], xb[i])) return false;
  return true;
}

// The curve's y at each row x: its own values where its x is (within the tolerance),
// linear in between, undefined outside its first and last point.
PlotExportColumn InterpolateColumn(const MqPOCurve& curve, const std::vector<float>& rows)
{
  const KxFloatArray& x = curve.GetX();
  const KxFloatArray& y = curve.GetY();
  const int n = std::min(x.GetCount(), y.GetCount());
  PlotExportColumn column(rows.size(), 3.402823466e38f);
  if (n == 0) return column;
  int segment = 0;
  for (size_t r = 0; r < rows.size(); r++) {
    const float at = rows[r];
    if (at < x[0] && !KxFloatEqual(at, x[0])) continue;
    if (at > x[n - 1] && !KxFloatEqual(at, x[n - 1])) continue;
    while (segment + 1 < n && x[segment + 1] < at && !KxFloatEqual(x[segment + 1], at)) segment++;
    if (KxFloatEqual(at, x[segment])) {
      column[r] = y[segment];
    } else if (segment + 1 < n && KxFloatEqual(at, x[segment + 1])) {
      column[r] = y[segment + 1];
    } else if (segment + 1 < n) {
      const float dx = x[segment + 1] - x[segment];
      const float slope =
          KxFloatEqual(x[segment + 1], x[segment]) ? 0.0f : (y[segment + 1] - y[segment]) / dx;
      column[r] = y[segment] + slope * (at - x[segment]);
    }
  }
  return column;
}

std::vector<float> MergedXValues(const std::vector<const MqPOCurve*>& curves)
{
  std::vector<float> all;
  for (const MqPOCurve* curve : curves)
    for (int i = 0; i < curve->GetX().GetCount(); i++) all.push_back(curve->GetX()[i]);
  std::sort(all.begin(), all.end());
  std::vector<float> rows;
  for (float value : all)
    if (rows.empty() || !KxFloatEqual(rows.back(), value)) rows.push_back(value);
  return rows;
}
}  // namespace

MqPOPlot::MqPOPlot() : MqPropertiesObject(1024)
{
  SetClassName("MqPOPlot");
  m_pCurveClass = MqCreateObjectClass(2048, nullptr, this);
  KxRefCountClass::AddRef(m_pCurveClass);
}

MqPOPlot::~MqPOPlot()
{
  if (m_pCurveClass) m_pCurveClass->RemoveAllPropertiesObjects();
  KxRefCountClass::Release(m_pCurveClass);
  m_pCurveClass = nullptr;
  MqPlotManager* manager = ProjectPlotManager();
  if (!manager) return;
  manager->DeletePlot(GetID());
  const int count = manager->GetNumPlots();
  MqPlot* last = count > 0 ? manager->GetPlotAt(count - 1) : nullptr;
  manager->SetActivePlotID(last ? last->GetID() : -1);
}

bool MqPOPlot::ApplyValue(int, int* errorFlags, int* updateFlags)
{
  if (errorFlags) *errorFlags = 0;
  if (updateFlags) *updateFlags = 0;
  return false;
}

bool MqPOPlot::ReadValue(int, int* flags)
{
  if (flags) *flags = MqPropVal::kUnchanged;
  return false;
}

MqObjectClass* MqPOPlot::GetChildClass()
{
  return m_pCurveClass;
}

bool MqPOPlot::CreatePlotWindow()
{
  MqPlotManager* manager = ProjectPlotManager();
  if (!manager || !manager->CreatePlot(this)) return false;
  ReadAllValues();
  return true;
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
  if (!m_pCurveClass || index < 0 || index >= GetNumCurves()) return nullptr;
  return static_cast<MqPOCurve*>(m_pCurveClass->GetPropertiesObject(index));
}

MqPOCurve* MqPOPlot::GetCurveByName(const KxString& name) const
{
  if (!m_pCurveClass) return nullptr;
  return GetCurve(m_pCurveClass->FindPropertiesObjectIndexByName(name, 0));
}

MqPOCurve* MqPOPlot::AddDataCurve(const KxString& name, const KxFloatArray& x,
                                  const KxFloatArray& y)
{
  if (!m_pCurveClass) return nullptr;
  MqPOCurve* curve = new (std::nothrow) MqPOCurve(128);
  if (!curve) {
    KxReportAllocError("MqPOPlot::AddDataCurve", "MqPOPlot", __LINE__);
    return nullptr;
  }
  if (!curve->SetPoints(x, y)) {
    delete curve;
    KxReportAllocError("MqPOPlot::AddDataCurve", "MqPOPlot", __LINE__);
    return nullptr;
  }
  const int id = m_pCurveClass->GetFreeID();
  return AttachCurve(curve, id, name.IsBlank() ? KxString::Formatted(u"%d", id + 1) : name);
}

MqPOCurve* MqPOPlot::AttachCurve(MqPOCurve* curve, int curveID, const KxString& name)
{
  curve->SetID(curveID);
  curve->SetPlot(this);
  curve->SetObjectClass(m_pCurveClass);
  curve->SetCurveName(name);
  curve->CreateValues();
  AddCurveToWindow(curve);
  curve->ReadAllValues();
  // The class owns the curve from here on, also when appending fails.
  if (m_pCurveClass->AddPropertiesObject(curve) < 0) return nullptr;
  curve->UpdateCurveData();
  return curve;
}

MqPOCurve* MqPOPlot::AddCurve(int kind, int curveID, const KxString& name)
{
  if (!m_pCurveClass) return nullptr;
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
    curveName = KxString::Formatted(u"%s%d", prefix, curveID + 1);
  }
  MqPOCurve* curve = new (std::nothrow) MqPOCurve(kind);
  if (!curve) {
    KxReportAllocError("MqPOPlot::AddCurve", "MqPOPlot", __LINE__);
    return nullptr;
  }
  return AttachCurve(curve, curveID, curveName);
}

bool MqPOPlot::DeleteCurve(int curveID)
{
  if (!m_pCurveClass) return false;
  const int index = m_pCurveClass->FindPropertiesObjectIndex(curveID);
  MqPlot* window = GetPlotWindow();
  if (index < 0 || !window) return false;
  const MqPOCurve* curve = GetCurve(index);
  if (curve && curve->GetQwtKey() >= 0) window->RemoveCurve(curve->GetQwtKey());
  window->Replot();
  m_pCurveClass->RemovePropertiesObject(index);
  return true;
}

bool MqPOPlot::AddCurveToWindow(MqPOCurve* curve)
{
  MqPlot* window = GetPlotWindow();
  if (!window || !curve) return false;
  window->AddCurve(curve);
  window->Replot();
  return true;
}

bool MqPOPlot::UpdateAxisRanges()
{
  MqPlot* window = GetPlotWindow();
  if (!window) return false;
  const KxFloatRange x = window->GetXDataRange();
  const KxFloatRange y = window->GetYDataRange();
  if (x.min <= x.max) window->SetXScale(x.min, x.max, 0.0);
  if (y.min <= y.max) window->SetYScale(y.min, y.max, 0.0);
  window->Replot();
  return true;
}

bool MqPOPlot::SaveImage(const KxString& fileName, const KxString& format)
{
  MqPlot* window = GetPlotWindow();
  return window && window->SaveToFile(fileName, format);
}

bool MqPOPlot::SetWindowSize(int width, int height)
{
  MqPlot* window = GetPlotWindow();
  if (!window) return false;
  window->SetWindowSize(width, height);
  return true;
}

bool MqPOPlot::ExportData(const KxString& fileName, const KxString& curves, const KxString& format,
                          const KxString& separator, const KxString& header)
{
  if (!m_pCurveClass) return false;
  const bool kxf = format.ToLower() == KxString(u"kxf");
  MqPlot* window = GetPlotWindow();
  if (kxf && !window) return false;
  KxString columnSeparator = separator;
  if (separator.ContainsNoCase(u"tab")) columnSeparator = u"\t";
  if (columnSeparator.ContainsNoCase(u"space")) columnSeparator = u" ";

  std::vector<const MqPOCurve*> listed;
  const KxString list = curves.Trimmed();
  if (list.IsBlank()) {
    for (int i = 0; i < GetNumCurves(); i++)
      if (GetCurve(i)) listed.push_back(GetCurve(i));
  } else {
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
  // The command reports the failure with the file's name.
  if (!file.Open(fileName, KxFile::WRITE | KxFile::CREATE | KxFile::TEXT)) return false;
  bool written = true;
  if (kxf) {
    written &= file.WriteLine(u"*KxF-1.00\n");
    written &= file.WriteLine(u"*2DPLOTSERIES");
    written &= file.WriteFormLine(u"%%NAME \"%s\"", ~window->GetTitle());
    written &= file.WriteFormLine(u"%%XAXIS_NAME \"%s\"", ~window->GetXAxisTitle());
    written &= file.WriteFormLine(u"%%YAXIS_NAME \"%s\"", ~window->GetYAxisTitle());
    written &= file.WriteFormLine(u"%%XAXIS_MIN %g", window->GetXMin());
    written &= file.WriteFormLine(u"%%XAXIS_MAX %g", window->GetXMax());
    written &= file.WriteFormLine(u"%%XAXIS_UNIT %g", window->GetStoredXStep());
    written &= file.WriteFormLine(u"%%YAXIS_MIN %g", window->GetYMin());
    written &= file.WriteFormLine(u"%%YAXIS_MAX %g", window->GetYMax());
    written &= file.WriteFormLine(u"%%YAXIS_UNIT %g", window->GetStoredYStep());
    for (size_t c = 0; c < listed.size() && written; c++) {
      written &= file.WriteFormLine(u"%%SERIES %d", int(c + 1));
      written &= file.WriteFormLine(u"%%SERIES_NAME \"%s\"", ~listed[c]->GetName());
      const KxFloatArray& x = listed[c]->GetX();
      const KxFloatArray& y = listed[c]->GetY();
      const int n = std::min(x.GetCount(), y.GetCount());
      for (int i = 0; i < n && written; i++)
        written &= file.WriteFormLine(u"%12.05g %12.05g", double(x[i]), double(y[i]));
    }
  } else {
    if (!header.IsBlank()) written &= file.WriteLine(header);
    bool sameX = true;
    for (size_t c = 1; c < listed.size(); c++) sameX &= SameXValues(*listed[c - 1], *listed[c]);
    std::vector<float> rows;
    std::vector<PlotExportColumn> columns;
    if (sameX && !listed.empty()) {
      const KxFloatArray& x = listed[0]->GetX();
      rows.assign(x.GetData(), x.GetData() + x.GetCount());
      for (const MqPOCurve* curve : listed) {
        PlotExportColumn column(rows.size(), 3.402823466e38f);
        const int n = std::min(int(rows.size()), curve->GetY().GetCount());
        for (int i = 0; i < n; i++) column[size_t(i)] = curve->GetY()[i];
        columns.push_back(column);
      }
    } else if (!listed.empty()) {
      rows = MergedXValues(listed);
      for (const MqPOCurve* curve : listed) columns.push_back(InterpolateColumn(*curve, rows));
    }
    for (size_t r = 0; r < rows.size() && written; r++) {
      KxString line = KxString::Formatted(u"%12.05g", double(rows[r]));
      for (const PlotExportColumn& column : columns) {
        line += columnSeparator;
        line += IsDefinedPlotValue(column[r]) ? KxString::Formatted(u"%12.05g", double(column[r]))
                                              : KxString(u"            ");
      }
      written &= file.WriteLine(line);
    }
  }
  const bool closed = file.Close();
  return written && closed;
}
