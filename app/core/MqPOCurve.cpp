#include "MqPOCurve.h"

#include <vector>

#include "KxDataKxFInterface.h"
#include "KxDatabase.h"
#include "KxOKxFxInterface.h"
#include "MqDataManager.h"
#include "MqGlobals.h"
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

bool MqPOCurve::Reload()
{
  bool read = true;
  MqDataManager* data = GetKind() == 16 ? MqGetDataManager() : nullptr;
  std::vector<int> found;
  if (data && !m_sSourceDatabase.IsBlank() &&
      data->GetDatabases().FindByName(m_sSourceDatabase, false, &found) >= 0) {
    KxDatabase* database = data->GetDatabaseAt(found.front());
    KxDataInterface* reader = database ? database->GetInterface() : nullptr;
    if (dynamic_cast<KxDataKxFInterface*>(reader) || dynamic_cast<KxDataKxFxInterface*>(reader)) {
      reader->Close();
      read = reader->Open(database->GetFileNames(), nullptr);
    }
  }
  return UpdateCurveData() && read;
}
