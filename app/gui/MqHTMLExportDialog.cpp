/*
 * Turns the dialog's fields into two files: a KxF model made by the export module and a small HTML
 * page that embeds it. SlotExport checks the names, asks before overwriting, exports the model and
 * then fills an MqHTMLPageContent for MqMakeHTMLPage, which only builds bytes and touches no
 * widget or file. The page refers to the model by its bare file name, so the two must stay in the
 * same folder.
 */
#include "MqHTMLExportDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QStringList>
#include <QTextEdit>
#include <utility>

#include "KxGExportDialogs_p.h"
#include "KxQString.h"
#include "MqCMExport.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqModelExportSupport.h"
#include "MqUILink.h"

namespace {

QString HTMLPageText(const QString& text)
{
  return text.toHtmlEscaped();
}

QString HTMLPageBool(bool on)
{
  return on ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

QByteArray MqMakeHTMLPage(const MqHTMLPageContent& content)
{
  // The first text that is not blank wins: the heading, then the model title. The model's file
  // name is the last resort, so that the page still has a title.
  const QString title = !content.heading.trimmed().isEmpty()      ? content.heading
                        : !content.modelTitle.trimmed().isEmpty() ? content.modelTitle
                                                                  : content.modelFile;
  QString page = QStringLiteral(
                     "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                     "<title>%1</title>\n</head>\n<body>\n")
                     .arg(HTMLPageText(title));
  if (!content.heading.trimmed().isEmpty())
    page += QStringLiteral("<h1>%1</h1>\n").arg(HTMLPageText(content.heading));
  if (!content.description.trimmed().isEmpty()) {
    QString text = HTMLPageText(content.description);
    // Done after escaping, so that the inserted break tags stay tags.
    text.replace(QLatin1Char('\n'), QStringLiteral("<br>\n"));
    page += QStringLiteral("<p>%1</p>\n").arg(text);
  }
  // The model's particulars, those typed only.
  const std::pair<const char*, const QString*> rows[] = {{"Model title", &content.modelTitle},
                                                         {"Simulator", &content.simulator},
                                                         {"Organization", &content.organization},
                                                         {"Date", &content.date}};
  QString table;
  for (const auto& row : rows)
    if (!row.second->trimmed().isEmpty())
      table += QStringLiteral("<tr><th align=\"left\">%1:</th><td>%2</td></tr>\n")
                   .arg(QLatin1String(row.first), HTMLPageText(*row.second));
  // With all four fields blank no table is written, not even an empty one.
  if (!table.isEmpty()) page += QStringLiteral("<table>\n") + table + QStringLiteral("</table>\n");
  const QString file = HTMLPageText(content.modelFile);
  // One arg() call takes all four values in a single pass, so every "%1" gets the file name, and a
  // name that itself holds "%2" stays intact. The link inside the object element is its fallback:
  // a browser that cannot show the object offers the model file instead.
  page += QStringLiteral(
              "<object type=\"application/x-kxf\" data=\"%1\" width=\"640\" height=\"480\">\n"
              "<param name=\"src\" value=\"%1\">\n"
              "<param name=\"autoload\" value=\"%2\">\n"
              "<param name=\"softwarerendering\" value=\"%3\">\n"
              "<param name=\"showtoolbar\" value=\"%4\">\n"
              "<a href=\"%1\">%1</a>\n"
              "</object>\n</body>\n</html>\n")
              .arg(file, HTMLPageBool(content.autoload), HTMLPageBool(content.softwareRendering),
                   HTMLPageBool(content.showToolbar));
  return page.toUtf8();
}

MqHTMLExportDialog::MqHTMLExportDialog(KxView* view, QWidget* parent, const char* name, bool modal,
                                       Qt::WindowFlags flags)
    : MqHTMLExportDialog_base(parent, name, modal, flags), m_pView(view)
{
  connect(MqAddHelpShortcut(this), &QAction::triggered, this, &MqHTMLExportDialog::slotHelp);
  connect(m_pBtnBrowse, &QPushButton::clicked, this, &MqHTMLExportDialog::SlotBrowse);
  connect(m_pBtnExport, &QPushButton::clicked, this, &MqHTMLExportDialog::SlotExport);
  // The same starting values as in MqHTMLPageContent; software rendering is left as the form sets
  // it.
  m_pCheckAutoloadKxF->setChecked(true);
  m_pCheckShowToolbar->setChecked(true);
}

MqHTMLExportDialog::~MqHTMLExportDialog() = default;

KxString MqHTMLExportDialog::GetHelpPage()
{
  return KxString(u"dialog_MqHTMLExportDialog.html");
}

void MqHTMLExportDialog::slotHelp()
{
  if (MqMainWindow* window = MqGetMainWindow()) window->ShowHelp(GetHelpPage());
}

void MqHTMLExportDialog::SetFileName(const KxString& name)
{
  m_sFileName = name;
  // The two setters may come in either order, as each shows the field again from both stored
  // parts.
  KxGExportShowName(m_pEditFileName, m_sDirectory, m_sFileName);
}

void MqHTMLExportDialog::SetDirectory(const KxString& directory)
{
  m_sDirectory = directory;
  KxGExportShowName(m_pEditFileName, m_sDirectory, m_sFileName);
}

KxString MqHTMLExportDialog::GetDirectory() const
{
  // Read from the field, not from m_sDirectory, so that a folder the user typed counts.
  return KxGExportFolderPart(KxQToKxString(m_pEditFileName->text()));
}

void MqHTMLExportDialog::SlotBrowse()
{
  KxGExportBrowse(this, m_pEditFileName, m_sDirectory, QStringLiteral("HTML Files (*.html *.htm)"));
}

void MqHTMLExportDialog::SlotExport()
{
  const QString page = m_pEditFileName->text().trimmed();
  MqCommandHandler* handler = MqGetCommandHandler();
  if (page.isEmpty() || !handler) return;
  const QFileInfo pageInfo(page);
  // The model goes beside the page under its base name; a page named like its model
  // ("x.kxf") would be written over by it.
  const QString modelName = pageInfo.completeBaseName() + QStringLiteral(".kxf");
  // completeBaseName drops only the last suffix: "run.2.html" gives "run.2.kxf", placed in the
  // page's folder.
  const QString model = pageInfo.dir().filePath(modelName);
  // Checked before anything is written. "X.KXF" is refused too, since some file systems ignore
  // case.
  if (pageInfo.suffix().compare(QLatin1String("kxf"), Qt::CaseInsensitive) == 0) {
    if (MqUILink* link = MqGetUILink())
      link->Error(KxString(u"The HTML page cannot have the extension of its KxF model."));
    return;
  }
  QStringList existing;
  for (const QString& path : {page, model})
    if (QFileInfo::exists(path)) existing << path;
  if (!existing.isEmpty()) {
    const QString text = tr("These files already exist:\n%1\n"
                            "If you continue they will be overwritten. Are you sure you want "
                            "to do this?")
                             .arg(existing.join(QLatin1Char('\n')));
    // No is the default button, and any answer but Yes ends here, before a file is touched.
    if (QMessageBox::warning(this, tr("HTML Export Warning"), text,
                             QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::No) != QMessageBox::Yes)
      return;
  }
  // The model goes first, so a failed export leaves an existing page as it was.
  const int code = handler->GetExportModule().ExportKxF(KxQToKxString(model), 0, false, false,
                                                        m_pCheckStartAnimation->isChecked(), false,
                                                        false, 0, 0, false, false);
  // Codes from 256 up count as success here.
  if (code < 256) return;  // the export command has told why
  MqHTMLPageContent content;
  content.heading = m_pEditHeading->text();
  content.description = m_pTextEditDescriptiveText->toPlainText();
  content.modelTitle = m_pEditModelTitle->text();
  content.simulator = m_pEditSimulator->text();
  content.organization = m_pEditOrganization->text();
  content.date = m_pEditDate->text();
  // The bare name, not the path, so the page still finds its model when both files are moved
  // together.
  content.modelFile = modelName;
  content.autoload = m_pCheckAutoloadKxF->isChecked();
  content.softwareRendering = m_pCheckSoftwareRendering->isChecked();
  content.showToolbar = m_pCheckShowToolbar->isChecked();
  QSaveFile file(page);
  // QSaveFile writes to a temporary file and replaces the page only at commit(), so a failed write
  // leaves the old page whole. The model exported before stays on disk, and the dialog stays open
  // for another try.
  if (!file.open(QIODevice::WriteOnly) || file.write(MqMakeHTMLPage(content)) < 0 ||
      !file.commit()) {
    if (MqUILink* link = MqGetUILink())
      link->Error(KxString::Formatted(u"Error writing to file %s",
                                      ~KxQToKxString(QDir::toNativeSeparators(page))));
    return;
  }
  accept();
}
