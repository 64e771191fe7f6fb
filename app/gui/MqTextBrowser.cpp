/*
 * Gives the information page its menu actions: writing it as HTML, showing it in the desktop's
 * browser and running the capture dialog. The two export slots get their path and content from the
 * base class and report through the UI link when there is one. The last open folder connects one
 * save with the next: it seeds the suggested name and is updated only after a successful export.
 */
#include "MqTextBrowser.h"

#include "MqCaptureDialog.h"

#include <QDesktopServices>
#include <QMenu>
#include <QUrl>

#include "KxQString.h"
#include "KxString.h"
#include "MqApplication.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqUILink.h"

MqTextBrowser::MqTextBrowser(QWidget* parent, const char* name) : KxQTextBrowser(parent, name)
{
  // A page's links name items of the model, not documents to load.
  setOpenLinks(false);
}

MqTextBrowser::~MqTextBrowser() = default;

QMenu* MqTextBrowser::createPopupMenu()
{
  QMenu* menu = KxQTextBrowser::createPopupMenu();
  menu->addAction(tr("Capture..."), this, &MqTextBrowser::slotCaptureToReporter);
  return menu;
}

void MqTextBrowser::slotSaveHTML()
{
  // The application may be missing; the suggestion is then the bare file name, with no folder in
  // front.
  MqApplication* application = MqGetApplication();
  QString start = application ? application->GetLastOpenDir() : QString();
  // The stored folder has no trailing separator; the name must land inside it.
  if (!start.isEmpty() && !start.endsWith(QLatin1Char('/'))) start += QLatin1Char('/');
  start += QStringLiteral("Info.html");
  const KxString fileName = KxQToKxString(AskHTMLFileName(start));
  // A blank name ends the slot without a message and leaves the stored folder alone.
  if (fileName.IsBlank()) return;
  QString why;
  if (!SaveHTML(fileName, &why)) {
    if (MqUILink* link = MqGetUILink())
      link->Error(KxQToKxString(tr("Info window not exported: %1").arg(why)));
    return;
  }
  if (application) application->SetLastOpenDirFromPath(fileName);
  if (MqUILink* link = MqGetUILink())
    link->Message(KxQToKxString(tr("Info window exported to %1").arg(KxQToQString(fileName))));
}

void MqTextBrowser::slotShowInBrowser()
{
  QString why;
  const QString path = WritePreviewPage(&why);
  if (path.isEmpty()) {
    if (MqUILink* link = MqGetUILink())
      link->Error(KxQToKxString(tr("Unable to write page for preview: %1").arg(why)));
    return;
  }
  // fromLocalFile() escapes characters such as # in the path, which plain URL text would take for
  // the start of a fragment.
  if (QDesktopServices::openUrl(QUrl::fromLocalFile(path))) return;
  if (MqUILink* link = MqGetUILink())
    link->Error(KxQToKxString(tr("Unable to open page for preview")));
}

void MqTextBrowser::slotCaptureToReporter()
{
  MqRunCaptureDialog(MqGetMainWindow(), KxString(u"Selection"), KxString(u"Selection"),
                     MqCaptureDialog::kPlot);
}
