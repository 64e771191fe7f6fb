#include "MqHelpWindow.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

MqHelpWindow::MqHelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), m_pBrowser(new QTextBrowser(this))
{
  setObjectName(QStringLiteral("MqHelpWindow"));
  setWindowTitle(tr("Pyxant Quarn Help"));
  m_pBrowser->setObjectName(QStringLiteral("helpBrowser"));
  // Pages link to each other by relative names; anything else is the desktop's to open.
  m_pBrowser->setOpenLinks(false);
  connect(m_pBrowser, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
    const QUrl target = m_pBrowser->source().resolved(link);
    if (target.isLocalFile() && !ShowPage(target)) return;
    if (!target.isLocalFile()) QDesktopServices::openUrl(target);
  });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_pBrowser);
  resize(760, 600);
  // The window closes as other windows of a desktop do: Escape, or the close keys.
  // The same keys twice would be an ambiguous shortcut that fires neither.
  QList<QKeySequence> closing = QKeySequence::keyBindings(QKeySequence::Close);
  for (const QKeySequence& keys :
       {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
    if (!closing.contains(keys)) closing.append(keys);
  for (const QKeySequence& keys : closing) {
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &QWidget::close);
  }
}

MqHelpWindow::~MqHelpWindow() = default;

bool MqHelpWindow::ShowPage(const QUrl& page)
{
  const QFileInfo file(page.toLocalFile());
  if (!page.isLocalFile() || !file.isFile() || !file.isReadable()) return false;
  m_pBrowser->setSource(page);
  show();
  raise();
  activateWindow();
  return true;
}

QUrl MqHelpWindow::GetPage() const
{
  return m_pBrowser->source();
}
