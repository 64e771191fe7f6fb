/*
 * Offers the displayed page as HTML in two ways: saved under a name the user picks, or written to
 * a temporary file that the web browser opens. Both go through SaveHTML, whose failure text
 * travels back to the slot and is shown there in a warning box. The context menu that starts them
 * is built anew for each request by the virtual createPopupMenu.
 */
#include "KxQTextBrowser.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QUrl>
#include <string>

#include "KxQString.h"
#include "platform/FileSystem.h"

KxQTextBrowser::KxQTextBrowser(QWidget* parent, const char* name) : QTextBrowser(parent)
{
  if (name) setObjectName(QString::fromLatin1(name));
  // A page shows information: a file dragged onto it is not something to open.
  viewport()->setAcceptDrops(false);
  setAcceptDrops(false);
}

KxQTextBrowser::~KxQTextBrowser() = default;

bool KxQTextBrowser::SaveHTML(const KxString& fileName, QString* why)
{
  if (fileName.IsBlank()) return true;
  const QByteArray path = KxQToQString(fileName).toUtf8();
  const QByteArray bytes = toHtml().toUtf8();
  std::string message;
  if (platform::WriteFileAtomic(path.toStdString(), bytes.toStdString(), &message)) return true;
  if (why) *why = QString::fromStdString(message);
  return false;
}

QMenu* KxQTextBrowser::createPopupMenu()
{
  QMenu* menu = new QMenu(this);
  menu->addAction(tr("Copy"), this, &QTextEdit::copy);
  menu->addAction(tr("Select All"), this, &QTextEdit::selectAll);
  menu->addSeparator();
  menu->addAction(tr("Save as HTML..."), this, &KxQTextBrowser::slotSaveHTML);
  menu->addAction(tr("Show in Web Browser"), this, &KxQTextBrowser::slotShowInBrowser);
  return menu;
}

void KxQTextBrowser::contextMenuEvent(QContextMenuEvent* event)
{
  // A derived class may return null to show no menu at all.
  QMenu* menu = createPopupMenu();
  if (!menu) return;
  // exec() returns after the menu has closed and the chosen entry's slot has run, so the menu can
  // be deleted right after it.
  menu->exec(event->globalPos());
  delete menu;
}

QString KxQTextBrowser::WritePreviewPage(QString* why)
{
  std::string cause;
  const std::string path = platform::MakePrivateTempFile("pyx", ".html", &cause);
  if (path.empty()) {
    if (why) *why = QString::fromStdString(cause);
    return QString();
  }
  const QString name = QString::fromStdString(path);
  // SaveHTML has filled in the cause by now; the temporary file is removed so that a failed
  // preview leaves nothing behind.
  if (!SaveHTML(KxQToKxString(name), why)) {
    platform::RemoveFile(path);
    return QString();
  }
  return name;
}

QString KxQTextBrowser::AskHTMLFileName(const QString& start)
{
  QFileDialog dialog(this, tr("Save Info Window to a HTML file"), start, QStringLiteral("*.html"));
  dialog.setObjectName(QStringLiteral("save file dialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

void KxQTextBrowser::slotSaveHTML()
{
  QString why;
  // A cancelled dialog gives an empty name, which SaveHTML treats as success, so cancelling brings
  // up no warning.
  if (!SaveHTML(KxQToKxString(AskHTMLFileName(QStringLiteral("Info.html"))), &why))
    QMessageBox::warning(this, tr("Save as HTML"), why);
}

void KxQTextBrowser::slotShowInBrowser()
{
  // The written file is left in place on purpose: openUrl only hands the address to the browser,
  // which may read the file after this slot has returned.
  QString why;
  const QString path = WritePreviewPage(&why);
  if (path.isEmpty())
    QMessageBox::warning(this, tr("Show in Web Browser"),
                         tr("The page cannot be written for the web browser: %1").arg(why));
  else
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
