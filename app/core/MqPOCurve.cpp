#include "MqPOCurve.h"

#include "MqPOPlot.h"
#include "MqPlot.h"

MqPOCurve::MqPOCurve(int kind) : MqPropertiesObject(2048)
{
  SetClassName("MqPOCurve");
  SetClassSubType(kind);
}

MqPOCurve::~MqPOCurve()
{
  m_pPlot = nullptr;
}

bool MqPOCurve::ApplyValue(int, int* errorFlags, int* updateFlags)
{
  if (errorFlags) *errorFlags = 0;
  if (updateFlags) *updateFlags = 0;
  return false;
}

bool MqPOCurve::ReadValue(int, int* flags)
{
  if (flags) *flags = MqPropVal::kUnchanged;
  return false;
}

void MqPOCurve::SetCurveName(const KxString& name)
{
  SetName(name);
  MqPlot* window = m_pPlot ? m_pPlot->GetPlotWindow() : nullptr;
  if (window) window->SetCurveTitle(m_iQwtKey, name);
}

bool MqPOCurve::SetPoints(const KxFloatArray& x, const KxFloatArray& y)
{
  KxFloatArray newX, newY;
  if (!newX.Set(x) || !newY.Set(y)) return false;
  m_afX.Free();
  m_afY.Free();
  return m_afX.Set(newX) && m_afY.Set(newY);
}

bool MqPOCurve::UpdateCurveData()
{
  MqPlot* window = m_pPlot ? m_pPlot->GetPlotWindow() : nullptr;
  if (!window) return false;
  return window->UpdateCurve(this);
}
