/*
 * Answers the calls the Deved reader makes into the application. A chosen menu item comes in here
 * and goes back out to the reader method that does the work, while the item states are worked out
 * from the active view and its view case. Log lines and preference reads pass on to the program's
 * global command handler and settings, and count as not done when these are null. The object has
 * no data of its own, so one instance serves every caller.
 */
#include "MqDevedApplicationHost.h"

#include <QWidget>

#include "KxAnimationControl.h"
#include "KxCutPlaneManager.h"
#include "KxIsoSurfaceManager.h"
#include "KxIsoVolumeManager.h"
#include "KxSelectionManager.h"
#include "KxString.h"
#include "MqApplication.h"
#include "MqCommandHandler.h"
#include "MqDevedReader.h"
#include "MqDevedSensorDialog.h"
#include "MqDevedTensorDialog.h"
#include "MqFEMReader.h"
#include "MqGlobals.h"
#include "MqSettings.h"
#include "MqView.h"
#include "MqViewCase.h"

namespace {

MqApplication* DevedHostApplication(MqReaderCallContext* context)
{
  return context && context->m_pApplication ? context->m_pApplication : MqGetApplication();
}

}  // namespace

MqDevedApplicationHost::MqDevedApplicationHost() {}

MqDevedApplicationHost::~MqDevedApplicationHost() {}

MqDevedApplicationHost* MqDevedApplicationHost::Get()
{
  // Built on the first call and destroyed at program exit; callers get a plain pointer to it and
  // must not delete it.
  static MqDevedApplicationHost host;
  return &host;
}

void MqDevedApplicationHost::GetMenuItemState(MqDevedReader& reader, int itemID,
                                              unsigned char* flags, MqReaderCallContext* context)
{
  MqApplication* application = DevedHostApplication(context);
  MqViewCase* viewCase = application ? application->GetActiveViewCase() : nullptr;
  MqView* view = application ? application->GetActiveView() : nullptr;
  bool enabled = false;
  switch (itemID) {
    case 2: {
      const KxSelectionManager* selection = viewCase ? viewCase->GetSelectionManager() : nullptr;
      // Type 1 is the selection for which CmdExportNodeList writes the positions of part nodes.
      enabled = selection && selection->GetNumItems() > 0 && selection->GetSelectionType() == 1;
      break;
    }
    case 3:
      enabled = viewCase && viewCase->GetCutPlaneManager() &&
                viewCase->GetCutPlaneManager()->GetCurrentID() >= 0;
      break;
    case 9:
      enabled = viewCase && viewCase->GetIsoSurfaceManager() &&
                viewCase->GetIsoSurfaceManager()->GetCurrentID() >= 0;
      break;
    case 10:
      enabled = viewCase && viewCase->GetIsoVolumeManager() &&
                viewCase->GetIsoVolumeManager()->GetCurrentID() >= 0;
      break;
    case 4:
    case 6:
      enabled = view && !view->GetAnimationControl()->IsRunning();
      break;
    case 7: {
      // CanExportUNV returns true in every case and reports only by setting the disabled bit, so
      // the state must start at 0 and the bit is what counts.
      unsigned char state = 0;
      reader.CanExportUNV(&state, context);
      enabled = !(state & MqFEMReader::kItemDisabled);
      break;
    }
    default:
      break;
  }
  // The bit is only cleared here, never set. An item that fails its test, or has no case above (1,
  // 5 and 8), keeps the state the caller passed in.
  if (enabled) *flags &= static_cast<unsigned char>(~MqFEMReader::kItemDisabled);
}

bool MqDevedApplicationHost::MenuItemActivated(MqDevedReader& reader, int itemID,
                                               MqReaderCallContext* context,
                                               MqReaderCommandResult* result)
{
  switch (itemID) {
    case 1:
      return reader.AddMarkingGridDialog(context, result);
    case 2:
      return reader.ExportNodeListDialog(context);
    case 3:
      return reader.ExportCutplaneBoundariesDialog(context);
    case 4:
      return reader.ShowTensorDialog(context);
    case 5:
      return reader.DeleteMarkingGridDialog(context, result);
    case 6:
      return reader.ShowSensorDialog(context);
    case 7:
      return reader.ExportUNVWithResults(context, result);
    case 8:
      return reader.CmdShowFolds(context, result);
    case 9:
      return reader.ExportIsoSurfaceDialog(context);
    case 10:
      return reader.ExportIsoVolumeDialog(context);
    default:
      // An unknown item counts as handled.
      return true;
  }
}

void MqDevedApplicationHost::LogTransvalorCommand(const KxString& text)
{
  if (MqCommandHandler* handler = MqGetCommandHandler()) handler->LogTransvalorCommand(text);
}

void MqDevedApplicationHost::CloseDialogs(MqDevedReader& reader)
{
  // Each dialog forgets itself in the reader as it closes.
  if (MqDevedTensorDialog* tensor = reader.GetTensorDialog()) tensor->close();
  if (MqDevedSensorDialog* sensor = reader.GetSensorDialog()) sensor->close();
  // Covers a dialog that is still registered after close, for instance because it refused to
  // close; the reader must not keep a pointer to it.
  reader.ForgetTensorDialog(reader.GetTensorDialog());
  reader.ForgetSensorDialog(reader.GetSensorDialog());
}

bool MqDevedApplicationHost::ReadPreferenceInt(const KxString& key, int* value)
{
  MqSettings* settings = MqGetSettings();
  return settings && settings->ReadInt(key, value);
}

bool MqDevedApplicationHost::ReadPreferenceBool(const KxString& key, bool* value)
{
  MqSettings* settings = MqGetSettings();
  return settings && settings->ReadBool(key, value);
}

bool MqDevedApplicationHost::ReadPreferenceColor(const KxString& key, unsigned char rgb[3])
{
  MqSettings* settings = MqGetSettings();
  return settings && settings->ReadColor(key, rgb);
}
