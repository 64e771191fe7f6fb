#include "MqTextBrowser.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QUrl>

#include "KxQString.h"
#include "KxString.h"
#include "MqApplication.h"
#include "MqGlobals.h"
#include "MqUILink.h"

MqTextBrowser::MqTextBrowser(QWidget* parent, const char* name) : KxQTextBrowser(parent, name)
{
  // A page's links name items of the model, not documents to load.
  setOpenLinks(false);
}

MqTextBrowser::~MqTextBrowser() = default;

QMenu* MqTextBrowser::createPopupMenu()
{
  QMenu* menu = new QMenu(this);
  menu->addAction(tr("Copy"), this, &QTextEdit::copy);
  menu->addAction(tr("Select All"), this, &QTextEdit::selectAll);
  menu->addSeparator();
  menu->addAction(tr("Save as HTML..."), this, &MqTextBrowser::slotSaveHTML);
  menu->addAction(tr("Show in Web Browser"), this, &MqTextBrowser::slotShowInBrowser);
  menu->addAction(tr("Capture..."), this, &MqTextBrowser::slotCaptureToReporter);
  return menu;
}

void MqTextBrowser::slotSaveHTML()
{
  MqApplication* application = MqGetApplication();
  QString start = application ? application->GetLastOpenDir() : QString();
  // The stored folder has no trailing separator; the name must land inside it.
  if (!start.isEmpty() && !start.endsWith(QLatin1Char('/'))) start += QLatin1Char('/');
  start += QStringLiteral("Info.html");
  QFileDialog dialog(this, tr("Save Info Window to a HTML file"), start, QStringLiteral("*.html"));
  dialog.setObjectName(QStringLiteral("save file dialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const KxString fileName = KxQToKxString(dialog.selectedFiles().first());
  if (fileName.IsBlank() || !SaveHTML(fileName)) return;
  if (application) application->SetLastOpenDirFromPath(fileName);
  if (MqUILink* link = MqGetUILink())
    link->Message(KxQToKxString(tr("Info window exported to %1").arg(KxQToQString(fileName))));
}

void MqTextBrowser::slotShowInBrowser()
{
  const QString path = WritePreviewPage();
  if (path.isEmpty()) return;
  if (QDesktopServices::openUrl(QUrl::fromLocalFile(path))) return;
  if (MqUILink* link = MqGetUILink())
    link->Error(KxQToKxString(tr("Unable to open page for preview")));
}

void MqTextBrowser::slotCaptureToReporter()
{
  ReportCaptureNotAvailable();
}

void MqTextBrowser::ReportCaptureNotAvailable()
{
  if (MqUILink* link = MqGetUILink())
    link->Error(KxQToKxString(tr("Capture to the report builder is not available yet.")));
}
