#include "KxQTextBrowser.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMenu>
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

bool KxQTextBrowser::SaveHTML(const KxString& fileName)
{
  if (fileName.IsBlank()) return true;
  const QByteArray path = KxQToQString(fileName).toUtf8();
  const QByteArray bytes = toHtml().toUtf8();
  return platform::WriteFileAtomic(path.toStdString(), bytes.toStdString());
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
  QMenu* menu = createPopupMenu();
  if (!menu) return;
  menu->exec(event->globalPos());
  delete menu;
}

QString KxQTextBrowser::WritePreviewPage()
{
  const std::string folder = platform::PrivateTempDir();
  if (folder.empty()) return QString();
  const std::string path = platform::MakeTempFile(folder, "pyx", ".html");
  if (path.empty()) return QString();
  const QString name = QString::fromStdString(path);
  if (!SaveHTML(KxQToKxString(name))) {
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
  SaveHTML(KxQToKxString(AskHTMLFileName(QStringLiteral("Info.html"))));
}

void KxQTextBrowser::slotShowInBrowser()
{
  const QString path = WritePreviewPage();
  if (!path.isEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
