// The model export commands: STL files of the shown frame, KxF files of a database.
#include "KxCommandHandlerBase.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxExportSTL.h"
#include "KxFExport.h"
#include "KxQBusyGuard.h"
#include "MqCMExport.h"
#include "MqView.h"
#include "MqViewCase.h"

int MqCMExport::ExportSTL(const KxString& fileName)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100181);
  if (!IsProjectLoaded()) return 17;
  MqView* view = GetActiveView(true);
  if (!view) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  if (!viewCase) return 17;
  KxDatabase* database = viewCase->GetDatabase();
  KxFrame* frame = view->GetCurrentFrame();
  if (!database || !frame) return ReportError(u"No data to export");
  KxQWaitCursor wait;
  if (!KxExportSTL(database, frame, fileName, true))
    return ReportError(u"Error exporting model to STL file.");
  LogCommandFormat(u"\"%s\"", ~fileName);
  return ReportInfo(u"Current model exported to STL file: %s", ~fileName);
}

int MqCMExport::ExportDataModelKxF(const KxString& fileName, int skipBy, bool binary)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100185);
  if (!IsProjectLoaded()) return 17;
  if (fileName.IsEmpty()) return ReportError(u"A file name must be specified");
  if (skipBy < 1) return ReportError(u"State Skip-By must be >= 1");
  KxFExport exporter;
  exporter.SetFileName(fileName);
  exporter.SetBinary(binary);
  exporter.SetLimitToStates(true);
  MqViewCase* viewCase = GetActiveViewCase(true);
  if (!viewCase) return ReportError(u"No view case is active");
  KxDatabase* database = viewCase->GetDatabase();
  if (!database) return ReportError(u"No database in active view");
  KxQWaitCursor wait;
  const KxDatabaseMetaData* meta = database->GetMetaData();
  int position = 0;
  for (int i = 0; meta && i < meta->m_apStateInfo.GetSize(); i++) {
    const KxDataStateInfo* info = meta->m_apStateInfo.GetAt(i);
    if (!info || info->m_bGroup) continue;
    if (position++ % skipBy == 0) exporter.GetStateIDs().Add(info->m_iID);
  }
  {
    KxQBusyGuard busy;
    if (!exporter.ExportDatabase(database, busy.GetProgress()))
      return ReportError(&exporter, u"Error exporting polygon model to KxF file");
  }
  const char16_t* word = binary ? u"bin" : u"asc";
  LogCommandFormat(u"\"%s\", %d, %s", ~fileName, skipBy, word);
  return ReportInfo(u"Database %s exported with state skip-by = %d to %s file: %s",
                    ~database->GetName(), skipBy, binary ? u"binary" : u"ASCII", ~fileName);
}

int MqCMExport::SetVrmlTextures(bool on)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100191);
  if (!IsProjectLoaded()) return 17;
  KxSetVrmlUseTextures(on);
  LogCommandSwitch(on);
  return ReportInfo(u"Textures for scalars in VRML files turned %s.", on ? u"on" : u"off");
}
