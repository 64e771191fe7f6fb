// The part-visibility entries of a view's context menu and the part commands they run.
#include <QFileInfo>

#include "KxQPopupMenu.h"
#include "KxQString.h"
#include "KxString.h"
#include "MqCommandHandler.h"
#include "MqDevedReader.h"
#include "MqFEMReader.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqObjectClass.h"
#include "MqPOPart.h"
#include "MqPropVal.h"
#include "MqViewCase.h"

namespace {

constexpr int kPartVisibilityClass = 8;
constexpr int kPartVisibleProperty = 50;

// The part objects of the active case: their count, the selected ones and whether every
// one is visible.
struct PartVisibilityCount {
  int parts = 0;
  int selected = 0;
  bool allVisible = true;
  const MqPropertiesObject* firstSelected = nullptr;
};

PartVisibilityCount PartVisibilityCountOf(const MqObjectClass& parts)
{
  PartVisibilityCount count;
  count.parts = parts.GetNumPropertiesObjects();
  for (int i = 0; i < count.parts; i++) {
    const MqPropertiesObject* object = parts.GetPropertiesObject(i);
    if (!object || !object->IsSelected()) continue;
    if (!count.firstSelected) count.firstSelected = object;
    count.selected++;
  }
  // The walk stops at the first part that is not shown (or is not a part object).
  for (int i = 0; i < count.parts; i++) {
    const auto* part = dynamic_cast<const MqPOPart*>(parts.GetPropertiesObject(i));
    const MqPropVal* visible =
        part ? part->FindValue(part->GetValueIndex(kPartVisibleProperty)) : nullptr;
    if (!visible || !visible->GetBool()) {
      count.allVisible = false;
      break;
    }
  }
  return count;
}

// The KxF curve file of the first selected part when the active case's database came
// through the Deved reader and that file exists; empty otherwise.
KxString PartVisibilityCurveFile()
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  auto* reader = dynamic_cast<MqDevedReader*>(
      MqFEMReader::FromDatabase(viewCase ? viewCase->GetDatabase() : nullptr));
  MqObjectClass* parts = MqGetViewCaseObjectClass(kPartVisibilityClass);
  if (!reader || !parts) return KxString(u"");
  const PartVisibilityCount count = PartVisibilityCountOf(*parts);
  if (!count.firstSelected) return KxString(u"");
  return reader->GetPartPlotFileName(count.firstSelected->GetName());
}

// A plain item that calls the receiver's slot by name.
void PartVisibilityAddItem(KxQPopupMenu* menu, QObject* receiver, const QString& text,
                           const char* slot)
{
  QAction* item = menu->findItem(menu->insertItem(text));
  if (!item || !receiver) return;
  QObject::connect(item, &QAction::triggered, receiver,
                   [receiver, slot]() { QMetaObject::invokeMethod(receiver, slot); });
}

}  // namespace

bool MqMainWindow::AddPartVisibilityItems(QObject* receiver, KxQPopupMenu* menu)
{
  if (!menu) return false;
  MqObjectClass* parts = MqGetViewCaseObjectClass(kPartVisibilityClass);
  if (!parts || parts->GetNumPropertiesObjects() == 0) return false;
  const PartVisibilityCount count = PartVisibilityCountOf(*parts);
  bool showAllAdded = false;
  if (!count.allVisible) {
    menu->insertSeparator();
    PartVisibilityAddItem(menu, receiver, tr("Show All Parts"), "slotShowAllParts");
    showAllAdded = true;
  }
  if (count.selected > 0 && count.selected < count.parts) {
    if (!showAllAdded) menu->insertSeparator();
    const bool one = count.selected == 1;
    PartVisibilityAddItem(menu, receiver,
                          one ? tr("Show Selected Part Only") : tr("Show Selected Parts Only"),
                          "slotShowSelectedPartsOnly");
    PartVisibilityAddItem(
        menu, receiver,
        one ? tr("Show All Except Selected Part") : tr("Show All Except Selected Parts"),
        "slotShowAllExceptSelectedParts");
    PartVisibilityAddItem(menu, receiver, tr("Swap Visibility On Selected Part"),
                          "slotSwapVisibilityOfSelectedParts");
    const KxString curveFile = PartVisibilityCurveFile();
    if (!curveFile.IsBlank()) {
      menu->insertSeparator();
      const QString name = QFileInfo(KxQToQString(curveFile)).fileName();
      PartVisibilityAddItem(menu, receiver,
                            tr("Create 2D plot for part") + QStringLiteral(" (\"%1\")").arg(name),
                            "slotTransvalorCreate2DPlotForSelectedPart");
    }
  }
  return true;
}

void MqMainWindow::slotShowAllParts()
{
  if (MqCommandHandler* commands = MqGetCommandHandler()) commands->GetPartModule().ShowAll();
}

void MqMainWindow::slotShowSelectedPartsOnly()
{
  if (MqCommandHandler* commands = MqGetCommandHandler())
    commands->GetPartModule().ShowSelectedOnly();
}

void MqMainWindow::slotShowAllExceptSelectedParts()
{
  MqCommandHandler* commands = MqGetCommandHandler();
  if (!commands) return;
  // Two logged commands; a failed first one (no parts, nothing selected) must not turn
  // every part over.
  if (commands->GetPartModule().ShowSelectedOnly() < 256) return;
  commands->GetPartModule().SwapVisibilityAll();
}

void MqMainWindow::slotSwapVisibilityOfSelectedParts()
{
  if (MqCommandHandler* commands = MqGetCommandHandler())
    commands->GetPartModule().SwapVisibilitySelected();
}

void MqMainWindow::slotTransvalorCreate2DPlotForSelectedPart()
{
  const KxString curveFile = PartVisibilityCurveFile();
  MqCommandHandler* commands = MqGetCommandHandler();
  if (commands && !curveFile.IsBlank()) commands->GetPlotModule().NewFromFile(curveFile);
}
