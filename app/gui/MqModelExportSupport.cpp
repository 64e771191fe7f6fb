/*
 * Looks through the active view case for parts without elements and, when it finds one in a remote
 * case, sets the export settings and check boxes to the polygon form. Other functions read the
 * case names of an archive, add the help shortcut and build the documentation records and texts.
 * They keep no state between calls: results go to the caller, the settings or the widgets passed
 * in.
 */
#include "MqModelExportSupport.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeySequence>
#include <QWidget>

#include "KxArray.h"
#include "KxDataFEMPart.h"
#include "KxDatabase.h"
#include "KxFrame.h"
#include "KxOKxFxAccess.h"
#include "KxPart.h"
#include "KxQAction.h"
#include "KxString.h"
#include "KxXmlDocument.h"
#include "MqDocInfo.h"
#include "MqGlobals.h"
#include "MqSettings.h"
#include "MqViewCase.h"

bool MqActiveCaseNeedsPolygonModel()
{
  const MqViewCase* viewCase = MqGetActiveViewCase();
  if (!viewCase) return false;
  const KxDatabase* database = viewCase->GetDatabase();
  if (!database || database->GetName() != u"Remote Analysis") return false;
  // The first part without elements decides. With two parts of 500 and 0 elements the answer is
  // true; null frames and parts are skipped, so a case without frames gives false.
  for (int f = 0; f < viewCase->GetNumFrames(); f++) {
    const KxFrame* frame = viewCase->GetFrame(f);
    if (!frame) continue;
    for (int p = 0; p < frame->GetNumParts(); p++) {
      const KxPart* part = frame->GetPart(p);
      if (!part) continue;
      const KxDataFEMPart* fem = part->GetFEMPart();
      if (!fem || fem->GetNumElements() <= 0) return true;
    }
  }
  return false;
}

void MqApplyRemotePolygonRule(const char16_t* group, QAbstractButton* polygonModel,
                              QAbstractButton* firstOrderNodes)
{
  if (!MqActiveCaseNeedsPolygonModel()) return;
  // Without a settings object the two boxes are still set. The group is joined to the key as it
  // is, so it must bring any separator itself; both buttons must be non-null.
  if (MqSettings* settings = MqGetSettings()) {
    settings->WriteBool(KxString(group) + KxString(u"PolygonModelWithoutElementData"), true);
    settings->WriteBool(KxString(group) + KxString(u"FirstOrderNodesOnly"), false);
  }
  polygonModel->setChecked(true);
  firstOrderNodes->setChecked(false);
}

QAction* MqAddHelpShortcut(QWidget* dialog)
{
  auto* help =
      new KxQAction(QString(), QString(),
                    QKeySequence(QCoreApplication::translate("MqKxFExportDialog", "F1")), dialog);
  // With this context F1 works while the focus is on the dialog or on one of its children, but
  // only because the action is also added to the dialog.
  help->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  dialog->addAction(help);
  return help;
}

MqArchiveCases MqReadArchiveCaseNames(const KxString& path, const KxString& password,
                                      KxStringArray* names)
{
  if (path.IsBlank() || !KxFxAccess::IsKxFxFile(path)) return MqArchiveCases::NotOpened;
  KxFxAccess archive;
  if (!archive.Open(path, 1)) return MqArchiveCases::NotOpened;
  KxXmlDocument main;
  MqArchiveCases result = MqArchiveCases::Unreadable;
  // The password has to be set before the main document is read, and a failure of either step
  // leaves the result at Unreadable. The names are filled in only on the way to Read.
  if (archive.SetPassword(password) && archive.ReadMainDocument(&main)) {
    archive.GetCaseNames(names);
    result = MqArchiveCases::Read;
  }
  archive.Close();
  return result;
}

void MqAddDocGroup(MqDocInfo* info, const QString& title, std::initializer_list<MqDocEntry> entries)
{
  MqDocInfo group(title, QString());
  for (const MqDocEntry& entry : entries) group.AddInfo(MqDocInfo(entry.name, entry.description));
  info->AddInfo(group);
}

QString MqPolygonModelDescription()
{
  // The context and the English text together are the key of the translation, so a change to
  // either loses the existing translations.
  return QCoreApplication::translate(
      "MqKxFExportDialog",
      "Export as polygon model without element data. This will make the file smaller. In "
      "Tarvolk 3D Viewer and Tarvolk 3D Plugin it will look exactly the same, but if the file "
      "is opened again in Pyxant Quarn the element information will be lost (i.e. no more "
      "changing cutting planes or iso-surfaces). Cutting planes, iso-surfaces and particle "
      "traces are exported pre-computed to the file.");
}

QString MqFirstOrderNodesDescription()
{
  return QCoreApplication::translate(
      "MqKxFExportDialog",
      "When exporting to a polygon model, this option can be checked to only export the first "
      "order nodes of higher order elements like HEX_20. Only the primary nodes will be "
      "exported, thus making the KxF file a lot smaller if the model has highorder elements.");
}
