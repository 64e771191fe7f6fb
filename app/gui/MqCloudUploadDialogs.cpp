/*
 * Builds two small dialogs in code, each an HTML page above a row of buttons, and composes the
 * page that asks for the upload id. The page view only reports clicks on links, so whoever opens a
 * dialog connects to the browser it hands out if a link is to lead anywhere. The id is read back
 * from the input field after the dialog has run.
 */
#include "MqCloudUploadDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "KxQString.h"
#include "KxString.h"

TextBrowserWithoutFollowLinks::TextBrowserWithoutFollowLinks(QWidget* parent, const char* name)
    : QTextBrowser(parent)
{
  if (name) setObjectName(QString::fromLatin1(name));
  // A click is reported through anchorClicked; the page stays.
  setOpenLinks(false);
}

TextBrowserWithoutFollowLinks::~TextBrowserWithoutFollowLinks() = default;

EnterUploadIDDialog::EnterUploadIDDialog(QWidget* parent, const QString& server,
                                         const QString& uploadId)
    : QDialog(parent)
{
  setWindowTitle(tr("Enter your TarvolkCloud Upload ID"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_pBrowser = new TextBrowserWithoutFollowLinks(this);
  m_pBrowser->setHtml(GetPage(server));
  layout->addWidget(m_pBrowser);
  layout->addSpacing(10);
  auto* row = new QHBoxLayout();
  row->addWidget(new QLabel(tr("My Upload ID:"), this));
  m_pLineEdit = new QLineEdit(uploadId, this);
  row->addWidget(m_pLineEdit);
  layout->addLayout(row);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  auto* cancel = new QPushButton(tr("&Cancel"), this);
  auto* ok = new QPushButton(tr("&OK"), this);
  // OK is the default button, so Return in the id field accepts the dialog.
  ok->setAutoDefault(true);
  ok->setDefault(true);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  layout->addLayout(buttons);
  // The cursor starts in the id field, so the user can type or paste at once instead of first
  // leaving the page view.
  m_pLineEdit->setFocus();
}

EnterUploadIDDialog::~EnterUploadIDDialog() = default;

// Reads the field as it stands, neither trimmed nor checked. The text is there after a cancel too,
// so the caller has to look at the dialog's result first.
KxString EnterUploadIDDialog::GetUploadId() const
{
  return KxQToKxString(m_pLineEdit->text());
}

QString EnterUploadIDDialog::GetPage(const QString& server)
{
  // The address goes into a quoted attribute as well as the visible text. Escaping turns a quote
  // into &quot; and an ampersand into &amp;, so neither can end the attribute or start an entity.
  const QString s = server.toHtmlEscaped();
  return QStringLiteral("<h1>Welcome to TarvolkCloud</h1>") +
         QStringLiteral("<p>Please enter your TarvolkCloud Upload ID in the field below.<p>") +
         QStringLiteral("<p>You find this value in your profile page on <a href=\"") + s +
         QStringLiteral("/profile\">") + s + QStringLiteral("/profile</a></p>") +
         QStringLiteral(
             "<p>If you do not have an account on TarvolkCloud, please sign up at "
             "<br><a href=\"") +
         s + QStringLiteral("/signup\">") + s + QStringLiteral("/signup</a> for a free account.");
}

UploadResultDialog::UploadResultDialog(QWidget* parent, const QString& page, const QString& caption)
    : QDialog(parent)
{
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_pBrowser = new TextBrowserWithoutFollowLinks(this);
  // The page is shown as passed in; text inserted into it has to be escaped by the caller.
  m_pBrowser->setHtml(page);
  layout->addWidget(m_pBrowser);
  auto* row = new QHBoxLayout();
  row->addStretch();
  auto* ok = new QPushButton(tr("&OK"), this);
  ok->setAutoDefault(true);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  row->addWidget(ok);
  layout->addLayout(row);
  ok->setFocus();
}

UploadResultDialog::~UploadResultDialog() = default;
