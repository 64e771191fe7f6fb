/*
 * Builds a folder of linked HTML pages from the command table, the descriptions that dialogs give
 * of their own controls, and fixed texts. MqWriteHTMLDocumentation runs the steps in order:
 * commands, object classes, one page per help link, the collected dialogs, the index and last the
 * property reference. Text is kept plain and escaped where it enters the markup, so names and
 * descriptions must not come in escaped already. The first failure ends the run, and pages written
 * before it stay in the folder.
 */
#include "MqHTMLDocumentation.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "KxCommandHandlerBase.h"
#include "KxCommandItem.h"
#include "KxCommandTableBase.h"
#include "KxQString.h"
#include "KxString.h"
#include "KxWritePropertyDocumentation.h"
#include "MqAnimSetup.h"
#include "MqAppConstants.h"
#include "MqCommandHandler.h"
#include "MqCommandWindow.h"
#include "MqDocInfo.h"
#include "MqGlobals.h"
#include "MqHTMLExportDialog.h"
#include "MqKxFExportDialog.h"
#include "MqKxFxExportDialog.h"
#include "MqPlotExportDialog.h"
#include "MqPreferencesDialog.h"
#include "MqPrintDialog.h"
#include "MqProjectWorkspace.h"
#include "MqPropertiesWidget.h"
#include "MqSelectionPane.h"
#include "platform/FileSystem.h"

namespace {

// The class keywords of the command language with the title of their section.
const char* const kMqDocClasses[][2] = {{"scalar", "Scalar results"},
                                        {"vector", "Vector results"},
                                        {"displacement", "Displacements"},
                                        {"part", "Parts"},
                                        {"set", "Sets"},
                                        {"cutplane", "Cut planes"},
                                        {"isosurface", "Iso-surfaces"},
                                        {"isovolume", "Iso-volumes"},
                                        {"particletrace", "Particle traces"},
                                        {"annotation", "Annotations"},
                                        {"view", "Views"},
                                        {"viewcase", "Cases"},
                                        {"plot", "Plots"},
                                        {"curve", "Curves"}};

QString MqDocEscape(const QString& text)
{
  // Escaping comes first: done after the replacement, it would turn the inserted break tags into
  // visible text. Double quotes are escaped as well.
  return text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

// A control's label as the user reads it: the mnemonic marks go ("&Smooth shading" is
// "Smooth shading"), a doubled one stands for the ampersand itself.
QString MqDocLabelText(const QString& label)
{
  QString text;
  text.reserve(label.size());
  for (int i = 0; i < label.size(); ++i) {
    // Skips the mark and takes the next character without testing it: in "A && B" the second
    // ampersand is copied and not seen as a new mark, which gives "A & B". The bound keeps a lone
    // ampersand at the end as text instead of reading past the end.
    if (label[i] == QLatin1Char('&') && i + 1 < label.size()) ++i;
    text += label[i];
  }
  return text;
}

// A tooltip's text as the user reads it: its line breaks, which the widgets show as rich
// text, become lines of the page instead of being escaped into view.
QString MqDocTipText(const QString& tip)
{
  // Static, so the pattern is made once and shared by later calls. It takes the spaces around a
  // break as well, so that the new lines do not begin or end with them. MqDocEscape later turns
  // the newline back into a break, which is why this function must run before it.
  static const QRegularExpression kBreak(QStringLiteral("\\s*<br\\s*/?>\\s*"),
                                         QRegularExpression::CaseInsensitiveOption);
  QString text = tip;
  return text.replace(kBreak, QStringLiteral("\n"));
}

// A table with the header row and rows of cells, in the documentation's colours.
QString MqDocTable(const QStringList& header, const std::vector<QStringList>& rows)
{
  // Cells are plain text and are escaped here. With no rows the result is still a table holding
  // just its header.
  QString html =
      QStringLiteral(
          "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<tr bgcolor=\"%1\">")
          .arg(QLatin1String(kMqDocTableHeaderBackground));
  for (const QString& cell : header)
    html += QStringLiteral("<th><font color=\"%1\">%2</font></th>")
                .arg(QLatin1String(kMqDocTableHeaderText), MqDocEscape(cell));
  html += QStringLiteral("</tr>\n");
  for (size_t i = 0; i < rows.size(); i++) {
    html +=
        QStringLiteral("<tr bgcolor=\"%1\">")
            .arg(QLatin1String(i % 2 ? kMqDocTableOddRowBackground : kMqDocTableEvenRowBackground));
    for (const QString& cell : rows[i])
      html += QStringLiteral("<td>%1</td>").arg(MqDocEscape(cell));
    html += QStringLiteral("</tr>\n");
  }
  return html + QStringLiteral("</table>\n");
}

bool MqDocWritePage(const QDir& folder, const QString& name, const QString& title,
                    const QString& body, KxString* error)
{
  // The parts are joined with plus, not put in with arg(), so a percent sign followed by a digit
  // in the body stays as it is. The title is escaped here, while the body must already be HTML.
  const QString page =
      QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
      MqDocEscape(title) + QStringLiteral("</title>\n</head>\n<body>\n<h1>") + MqDocEscape(title) +
      QStringLiteral("</h1>\n") + body +
      QStringLiteral("<p><a href=\"index.html\">Contents</a></p>\n</body>\n</html>\n");
  // Written beside the page there, which it replaces only once whole, keeping its mode and
  // owner; a device or a pipe at the name is refused, and a failure names the page and why.
  std::string message;
  if (!platform::WriteFileAtomic(folder.filePath(name).toStdString(), page.toUtf8().toStdString(),
                                 &message)) {
    if (error) *error = KxQToKxString(QString::fromStdString(message));
    return false;
  }
  return true;
}

// The command rows whose token passes the filter: token, parameters, description.
std::vector<QStringList> MqDocCommandRows(const std::function<bool(const QString&)>& wanted)
{
  std::vector<QStringList> rows;
  MqCommandHandler* handler = MqGetCommandHandler();
  // Without a handler the table is null, the loop ends at once and the pages get tables with a
  // header only.
  KxCommandTableBase* table = handler ? handler->GetCommandTable() : nullptr;
  for (int i = 0; table && i < table->GetNumItems(); i++) {
    const KxCommandItem* item = table->GetItem(i);
    if (!item) continue;
    const QString token = KxQToQString(item->GetToken());
    if (!wanted(token)) continue;
    QString description = KxQToQString(item->GetDescription());
    // An unavailable command keeps its row, with the notice in front of its description, so the
    // reader finds it explained rather than absent.
    if (!MqCommandHandler::IsCommandAvailable(item->GetID()))
      description = QStringLiteral(
                        "Not available: the command answers \"Command is not "
                        "available.\" ") +
                    description;
    rows.push_back({token, KxQToQString(item->GetParameterText()), description});
  }
  return rows;
}

// A dialog's record: its title and description, then a table per group.
QString MqDocDialog(const MqDocInfo& info)
{
  // One arg() call with both texts fills the places in a single pass, so a "%2" within the title
  // is not taken for the second place. Marks and breaks are handled before the escaping.
  QString html = QStringLiteral("<h2>%1</h2>\n<p>%2</p>\n")
                     .arg(MqDocEscape(MqDocLabelText(info.GetName())),
                          MqDocEscape(MqDocTipText(info.GetDescription())));
  for (int g = 0; g < info.GetNumInfos(); g++) {
    const MqDocInfo& group = info.GetInfo(g);
    html += QStringLiteral("<h3>%1</h3>\n").arg(MqDocEscape(MqDocLabelText(group.GetName())));
    std::vector<QStringList> rows;
    // Only two levels are read: groups, then their controls. The cells go in unescaped because
    // MqDocTable escapes them.
    for (int e = 0; e < group.GetNumInfos(); e++)
      rows.push_back({MqDocLabelText(group.GetInfo(e).GetName()),
                      MqDocTipText(group.GetInfo(e).GetDescription())});
    html += MqDocTable({QStringLiteral("Control"), QStringLiteral("Description")}, rows);
  }
  return html;
}

// A page that a help link of a panel or a dialog opens: its file, its title and what it
// says. Dialogs that describe their controls add their tables below the text.
struct MqDocHelpPage {
  QString file;
  const char* title;
  const char* text;
  std::function<bool(MqDocInfo*)> fill;
};

// The list is built anew at each call, with the file names asked from the classes that have the
// help, so that a link and its page agree. The text may be empty but not null, as the caller reads
// its first character; a null fill gives a page with text alone.
std::vector<MqDocHelpPage> MqDocHelpPages()
{
  const auto page = [](const KxString& file) { return KxQToQString(file); };
  const auto latin = [](const char* file) { return QString::fromLatin1(file); };
  return {
      {latin(MqProjectWorkspace::GetHelpPage()), "Project Workspace",
       "The workspace lists the databases of the project with their states and results, the "
       "cases with their objects, and the plots. Selecting an object shows its properties in "
       "the Object Properties panel; the context menus offer the commands of each item.",
       nullptr},
      {latin(MqPropertiesWidget::GetHelpPage()), "Object Properties",
       "The panel shows the properties of the objects selected in the workspace. A change is "
       "applied to every selected object of the class, and recorded in the command log as "
       "the matching command.",
       nullptr},
      {latin(MqSelectionPane::GetHelpPage()), "Selection",
       "The selection panel lists the items picked in the active view, with their values, "
       "and the modes of picking.",
       nullptr},
      {latin(MqGetCommandWindowHelpPage()), "Commands",
       "The command window shows the program's messages, warnings and errors, and takes "
       "commands of the command language: a line typed and entered runs as if read from a "
       "command file. The commands are listed under Commands and Object classes.",
       nullptr},
      {latin(MqAnimSetup::GetHelpPage()), "Animation Setup",
       "Animates the states of the active case: all of them, a range, or occurrences picked "
       "by hand, at the speed given, along with the other views checked.",
       nullptr},
      {latin(MqAnimSetupModeShape::GetHelpPage()), "Mode Shape Animation",
       "Animates a mode shape of the active case over the number of frames given.", nullptr},
      {latin(MqAnimSetupParticleTrace::GetHelpPage()), "Particle Trace Animation",
       "Animates the particle traces of the active case along their paths.", nullptr},
      {latin(MqAnimSetupCutplane::GetHelpPage()), "Cut Plane Animation",
       "Sweeps the chosen cut plane through the model over the distance given.", nullptr},
      {page(MqPreferencesDialog::GetHelpPage()), "Preferences", "",
       [](MqDocInfo* info) {
         // The dialog lives only for this call, while the record is read after it is gone, so
         // FillDocInfo must leave nothing in the record that points into the dialog.
         MqPreferencesDialog dialog(nullptr, nullptr, false,
                                    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
         return dialog.FillDocInfo(info);
       }},
      {page(MqPrintDialog::GetHelpPage()), "Print Active View", "",
       [](MqDocInfo* info) {
         MqPrintDialog dialog(nullptr, "printdlg", nullptr, true);
         dialog.setWindowTitle(QStringLiteral("Print Active View"));
         return dialog.FillDocInfo(info);
       }},
      {page(MqKxFExportDialog::GetHelpPage()), "Export KxF", "",
       [](MqDocInfo* info) {
         MqKxFExportDialog dialog;
         return dialog.FillDocInfo(info);
       }},
      {page(MqKxFxExportDialog::GetHelpPage()), "Export KxFx", "",
       [](MqDocInfo* info) {
         MqKxFxExportDialog dialog;
         return dialog.FillDocInfo(info);
       }},
      {page(MqHTMLExportDialog::GetHelpPage()), "Export HTML",
       "Writes the active view as an HTML page with its KxF model, to be shown in a web "
       "browser with the viewer control, with or without its toolbar.",
       nullptr},
      {page(MqPlotExportDialog::GetHelpPage()), "Export Plot Curves",
       "Writes the curves chosen from the plot as a text table (with the separator chosen) or "
       "as a KxF file.",
       nullptr},
  };
}

}  // namespace

bool MqWriteHTMLDocumentation(const KxString& folderName, KxString* error)
{
  QString path = KxQToQString(folderName);
  // Backslashes become slashes, so a path typed with either separator works; the error below shows
  // the changed form.
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // An empty name is refused before mkpath, as QDir would take it for the current folder. mkpath
  // also succeeds when the folder exists already.
  if (path.isEmpty() || !QDir().mkpath(path)) {
    if (error) *error = KxQToKxString(QStringLiteral("Could not create the folder %1").arg(path));
    return false;
  }
  const QDir folder(path);

  const std::vector<QStringList> all = MqDocCommandRows([](const QString&) { return true; });
  const QStringList header = {QStringLiteral("Command"), QStringLiteral("Parameters"),
                              QStringLiteral("Description")};
  if (!MqDocWritePage(folder, "commands.html", QStringLiteral("Commands"), MqDocTable(header, all),
                      error))
    return false;

  QString classes =
      QStringLiteral("<p>%1</p>\n").arg(MqDocEscape(QString::fromLatin1(kMqDocClassGeneralText)));
  for (const auto& entry : kMqDocClasses) {
    // The trailing space keeps apart keywords that begin alike: "view " matches a token such as
    // "view x" but not "viewcase x", and "part " does not match "particletrace x". The match is
    // case-sensitive, and a token that is the bare keyword is left out.
    const QString prefix = QString::fromLatin1(entry[0]) + QLatin1Char(' ');
    classes += QStringLiteral("<h2><a name=\"%1\">%2</a></h2>\n")
                   .arg(QLatin1String(entry[0]), QLatin1String(entry[1]));
    // The command table is walked once per class. The filter holds prefix by reference, which
    // works because MqDocCommandRows is done with it before returning.
    classes += MqDocTable(header, MqDocCommandRows([&prefix](const QString& token) {
                            return token.startsWith(prefix);
                          }));
  }
  if (!MqDocWritePage(folder, "objectclasses.html", QStringLiteral("Object classes"), classes,
                      error))
    return false;

  // Every page a help link names; the documented dialogs are made without being shown,
  // and their tables are gathered on the dialogs page too.
  QString dialogs;
  QString help = QStringLiteral("<ul>\n");
  for (const MqDocHelpPage& entry : MqDocHelpPages()) {
    QString body;
    if (*entry.text)
      body = QStringLiteral("<p>%1</p>\n").arg(MqDocEscape(QString::fromLatin1(entry.text)));
    // Made new for each entry, so one dialog's groups cannot run into the next one's.
    MqDocInfo info;
    // A false result drops the tables only: the page is still written, with its text if it has
    // any, and stays linked from the index.
    if (entry.fill && entry.fill(&info)) {
      body += MqDocDialog(info);
      dialogs += MqDocDialog(info);
    }
    const QString title = QString::fromLatin1(entry.title);
    if (!MqDocWritePage(folder, entry.file, title, body, error)) return false;
    help += QStringLiteral("<li><a href=\"%1\">%2</a></li>\n").arg(entry.file, MqDocEscape(title));
  }
  help += QStringLiteral("</ul>\n");
  if (!MqDocWritePage(folder, "dialogs.html", QStringLiteral("Dialogs"), dialogs, error))
    return false;

  // The contents page last: it links to every page written.
  QString index = QStringLiteral("<ul>\n");
  // The fixed pages come first in the contents, then the help pages in the order of
  // MqDocHelpPages. properties.html is linked here by its name and written in the last step.
  const char* const pages[][2] = {{"objectclasses.html", "Object classes"},
                                  {"commands.html", "Commands"},
                                  {"dialogs.html", "Dialogs"},
                                  {"properties.html", "Library properties"}};
  for (const auto& page : pages)
    index += QStringLiteral("<li><a href=\"%1\">%2</a></li>\n")
                 .arg(QLatin1String(page[0]), QLatin1String(page[1]));
  index += QStringLiteral("</ul>\n<h2>Windows and dialogs</h2>\n") + help;
  if (!MqDocWritePage(folder, "index.html", QStringLiteral("Pyxant Quarn Help"), index, error))
    return false;

  // The library writes this page itself, without MqDocWritePage, and its reason may come back
  // blank; the caller then gets a message with the path instead of an empty one.
  if (KxString cause; !KxWritePropertyDocumentation(
          KxQToKxString(folder.filePath(QStringLiteral("properties.html"))), &cause)) {
    if (error)
      *error = cause.IsBlank()
                   ? KxQToKxString(QStringLiteral("Could not write %1")
                                       .arg(folder.filePath(QStringLiteral("properties.html"))))
                   : cause;
    return false;
  }
  return true;
}
