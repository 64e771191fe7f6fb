// The menus of the direct solver readers: one per reader that offers one, before Help,
// acting on the database of the active view case when that reader opened it.
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

#include "MqApplication.h"
#include "KxArray.h"
#include "KxDataFEMInterface.h"
#include "KxDataInterface.h"
#include "KxDatabase.h"
#include "KxIntPairArray.h"
#include "KxQPopupMenu.h"
#include "KxQString.h"
#include "MqCMDatabase.h"
#include "MqCommandHandler.h"
#include "MqDataManager.h"
#include "MqFEMReader.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqUILink.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"
#include "MqViewManager.h"

// Builds one popup for each suitable FEM reader and records in m_readerMenus, side by side, the
// reader's own item IDs, the popup IDs and the actions. When a popup is about to show, the refresh
// slot asks the active case's reader for the state of the entries. Choosing an entry searches the
// records for its popup ID and hands the matching reader ID back to the reader, with a context
// naming the application and database. ApplyReaderResult then reports a failure, or reloads and
// redraws as the reader asked.
void MqMainWindow::CreateReaderMenus()
{
  MqDataManager* data = MqGetDataManager();
  KxDataInterfaceDirectory* directory = data ? data->GetInterfaceDirectory() : nullptr;
  // Reader menus stand before Help; each further one before the one inserted last, so the
  // reader registered last stands furthest left.
  QAction* before = m_pHelpMenu ? m_pHelpMenu->menuAction() : nullptr;
  for (int i = 0; directory && i < directory->GetNumInterfaces(); i++) {
    auto* fem = dynamic_cast<KxDataFEMInterface*>(directory->GetInterface(i));
    // Both ends of the range pass: 1000 and 1999 are taken, 999 and 2000 skipped.
    if (!fem || fem->GetInterfaceType() < 1000 || fem->GetInterfaceType() > 1999) continue;
    auto* reader = dynamic_cast<MqFEMReader*>(fem->GetFEMReader());
    if (!reader || !reader->HasMenu()) continue;
    KxString title;
    KxIntStringArray items;
    if (!reader->GetMenu(&title, &items)) continue;
    ReaderMenu record;
    record.interfaceType = fem->GetInterfaceType();
    record.popup = new QMenu(KxQToQString(title), this);
    KxQMenuItems entries(record.popup);
    for (int k = 0; k < items.GetCount(); k++) {
      // Only real entries take an id of the window's counter; a separator keeps the one
      // the menu gives it, so ids stay apart from every other menu's.
      int popupID = 0;
      QAction* action = nullptr;
      // A negative reader ID marks a separator. Its action stays null, which is how the two slots
      // know to pass it over.
      if (items.GetID(k) < 0) {
        popupID = entries.insertSeparator();
      } else {
        // The counter is a member, so numbering runs on from one reader's menu to the next: if one
        // menu ends at 507, the next starts at 508.
        popupID = entries.insertItem(KxQToQString(items.GetName(k)), m_iNextReaderItemID++);
        action = entries.findItem(popupID);
      }
      // The three lists grow together, separators included, so one index addresses the same entry
      // in all of them.
      record.readerIDs.push_back(items.GetID(k));
      record.popupIDs.push_back(popupID);
      record.actions.push_back(action);
    }
    KxQMenuItems::ConnectActivated(record.popup, this, &MqMainWindow::slotReaderMenuActivated);
    connect(record.popup, &QMenu::aboutToShow, this, &MqMainWindow::slotReaderMenuActivated_R);
    if (before)
      menuBar()->insertMenu(before, record.popup);
    else
      menuBar()->addMenu(record.popup);
    // Also serves when there is no Help menu: the first popup is then appended to the bar and
    // later ones still stand before it.
    before = record.popup->menuAction();
    m_readerMenus.push_back(record);
  }
}

// Gives null unless the active case's database came through the given interface type. The context
// is filled only after that test, so callers may rely on it only with a non-null reader.
MqFEMReader* MqMainWindow::ActiveReader(int interfaceType, MqReaderCallContext& context) const
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  KxDatabase* database = viewCase ? viewCase->GetDatabase() : nullptr;
  KxDataInterface* data = database ? database->GetInterface() : nullptr;
  if (!data || data->GetInterfaceType() != interfaceType) return nullptr;
  auto* fem = dynamic_cast<KxDataFEMInterface*>(data);
  auto* reader = fem ? dynamic_cast<MqFEMReader*>(fem->GetFEMReader()) : nullptr;
  context.m_pApplication = MqGetApplication();
  context.m_pDatabase = database;
  return reader;
}

void MqMainWindow::slotReaderMenuActivated_R()
{
  for (const ReaderMenu& menu : m_readerMenus) {
    MqReaderCallContext context;
    MqFEMReader* reader = ActiveReader(menu.interfaceType, context);
    for (size_t k = 0; k < menu.actions.size(); k++) {
      QAction* action = menu.actions[k];
      if (!action) continue;
      unsigned char flags = 0;
      // Flags left at 0 mean enabled and unchecked. With no matching reader the entry is disabled
      // and unchecked whatever the flags.
      if (reader) reader->GetMenuItemState(menu.readerIDs[k], &flags, &context);
      action->setEnabled(reader && !(flags & MqFEMReader::kItemDisabled));
      // Checkable is set first, because QAction shows a check only on a checkable action.
      action->setCheckable(reader && (flags & MqFEMReader::kItemChecked));
      action->setChecked(reader && (flags & MqFEMReader::kItemChecked));
    }
  }
}

void MqMainWindow::ApplyReaderResult(bool ok, const MqReaderCommandResult& result,
                                     KxDatabase* database)
{
  if (!ok) {
    KxString message = result.m_sMessage;
    if (message.IsBlank())
      message = KxQToKxString(
          QCoreApplication::translate("MqMainWindow", "Error executing reader method."));
    if (MqUILink* link = MqGetUILink()) link->Error(message);
    return;
  }
  if (!database) return;
  // A reload may replace the database object: its ID stays.
  const int databaseID = database->GetID();
  // The reload comes before the redraw so that the views draw the new data. From here on only
  // databaseID is used, not the pointer.
  if (result.m_bReloadDatabase)
    if (MqCommandHandler* handler = MqGetCommandHandler())
      handler->GetDatabaseModule().Reload(database->GetName(), false);
  if (result.m_bRedrawViews) {
    KxIntArray cases;
    MqViewCaseManager* manager = MqGetFrameSetManager();
    MqViewManager* views = MqGetViewManager();
    if (manager && views && manager->GetCaseIDsOfDatabase(databaseID, &cases))
      views->RedrawViewsOfCases(cases);
  }
}

void MqMainWindow::slotReaderMenuActivated(int id)
{
  for (const ReaderMenu& menu : m_readerMenus) {
    // Requiring an action keeps a separator whose menu-given ID happens to equal the one sought
    // from matching.
    size_t k = 0;
    while (k < menu.popupIDs.size() && (menu.popupIDs[k] != id || !menu.actions[k])) k++;
    if (k == menu.popupIDs.size()) continue;
    MqReaderCallContext context;
    MqFEMReader* reader = ActiveReader(menu.interfaceType, context);
    if (!reader) return;
    MqReaderCommandResult result;
    // The result is passed by reference, so ApplyReaderResult sees what the reader wrote,
    // whichever argument is evaluated first.
    ApplyReaderResult(reader->MenuItemActivated(menu.readerIDs[k], &context, &result), result,
                      context.m_pDatabase);
    return;
  }
}
