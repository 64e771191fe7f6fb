#include "MqHTMLDocumentation.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <vector>

#include "KxCommandHandlerBase.h"
#include "KxCommandItem.h"
#include "KxCommandTableBase.h"
#include "KxQString.h"
#include "KxString.h"
#include "KxWritePropertyDocumentation.h"
#include "MqAppConstants.h"
#include "MqCommandHandler.h"
#include "MqDocInfo.h"
#include "MqGlobals.h"
#include "MqPreferencesDialog.h"
#include "MqPrintDialog.h"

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
  return text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

// A table with the header row and rows of cells, in the documentation's colours.
QString MqDocTable(const QStringList& header, const std::vector<QStringList>& rows)
{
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

bool MqDocWritePage(const QDir& folder, const char* name, const QString& title, const QString& body,
                    KxString* error)
{
  QFile file(folder.filePath(QString::fromLatin1(name)));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
    if (error) *error = KxQToKxString(QStringLiteral("Could not write %1").arg(file.fileName()));
    return false;
  }
  QTextStream out(&file);
  out.setCodec("UTF-8");
  out << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" << MqDocEscape(title)
      << "</title>\n</head>\n<body>\n<h1>" << MqDocEscape(title) << "</h1>\n"
      << body << "<p><a href=\"index.html\">Contents</a></p>\n</body>\n</html>\n";
  out.flush();
  if (file.error() != QFileDevice::NoError) {
    if (error) *error = KxQToKxString(QStringLiteral("Could not write %1").arg(file.fileName()));
    return false;
  }
  return true;
}

// The command rows whose token passes the filter: token, parameters, description.
std::vector<QStringList> MqDocCommandRows(const std::function<bool(const QString&)>& wanted)
{
  std::vector<QStringList> rows;
  MqCommandHandler* handler = MqGetCommandHandler();
  KxCommandTableBase* table = handler ? handler->GetCommandTable() : nullptr;
  for (int i = 0; table && i < table->GetNumItems(); i++) {
    const KxCommandItem* item = table->GetItem(i);
    if (!item) continue;
    const QString token = KxQToQString(item->GetToken());
    if (!wanted(token)) continue;
    rows.push_back(
        {token, KxQToQString(item->GetParameterText()), KxQToQString(item->GetDescription())});
  }
  return rows;
}

// A dialog's record: its title and description, then a table per group.
QString MqDocDialog(const MqDocInfo& info)
{
  QString html = QStringLiteral("<h2>%1</h2>\n<p>%2</p>\n")
                     .arg(MqDocEscape(info.GetName()), MqDocEscape(info.GetDescription()));
  for (int g = 0; g < info.GetNumInfos(); g++) {
    const MqDocInfo& group = info.GetInfo(g);
    html += QStringLiteral("<h3>%1</h3>\n").arg(MqDocEscape(group.GetName()));
    std::vector<QStringList> rows;
    for (int e = 0; e < group.GetNumInfos(); e++)
      rows.push_back({group.GetInfo(e).GetName(), group.GetInfo(e).GetDescription()});
    html += MqDocTable({QStringLiteral("Control"), QStringLiteral("Description")}, rows);
  }
  return html;
}

}  // namespace

bool MqWriteHTMLDocumentation(const KxString& folderName, KxString* error)
{
  QString path = KxQToQString(folderName);
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (path.isEmpty() || !QDir().mkpath(path)) {
    if (error) *error = KxQToKxString(QStringLiteral("Could not create the folder %1").arg(path));
    return false;
  }
  const QDir folder(path);

  QString index = QStringLiteral("<ul>\n");
  const char* const pages[][2] = {{"objectclasses.html", "Object classes"},
                                  {"commands.html", "Commands"},
                                  {"dialogs.html", "Dialogs"},
                                  {"properties.html", "Library properties"}};
  for (const auto& page : pages)
    index += QStringLiteral("<li><a href=\"%1\">%2</a></li>\n")
                 .arg(QLatin1String(page[0]), QLatin1String(page[1]));
  index += QStringLiteral("</ul>\n");
  if (!MqDocWritePage(folder, "index.html", QStringLiteral("Pyxant Quarn Help"), index, error))
    return false;

  const std::vector<QStringList> all = MqDocCommandRows([](const QString&) { return true; });
  const QStringList header = {QStringLiteral("Command"), QStringLiteral("Parameters"),
                              QStringLiteral("Description")};
  if (!MqDocWritePage(folder, "commands.html", QStringLiteral("Commands"), MqDocTable(header, all),
                      error))
    return false;

  QString classes =
      QStringLiteral("<p>%1</p>\n").arg(MqDocEscape(QString::fromLatin1(kMqDocClassGeneralText)));
  for (const auto& entry : kMqDocClasses) {
    const QString prefix = QString::fromLatin1(entry[0]) + QLatin1Char(' ');
    classes += QStringLiteral("<h2><a name=\"%1\">%2</a></h2>\n")
                   .arg(QLatin1String(entry[0]), QLatin1String(entry[1]));
    classes += MqDocTable(header, MqDocCommandRows([&prefix](const QString& token) {
                            return token.startsWith(prefix);
                          }));
  }
  if (!MqDocWritePage(folder, "objectclasses.html", QStringLiteral("Object classes"), classes,
                      error))
    return false;

  // The documented dialogs, made without being shown.
  QString dialogs;
  {
    MqPreferencesDialog preferences(nullptr, nullptr, false,
                                    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    MqDocInfo info;
    if (preferences.FillDocInfo(&info)) dialogs += MqDocDialog(info);
  }
  {
    MqPrintDialog print(nullptr, "printdlg", nullptr, true);
    print.setWindowTitle(QStringLiteral("Print Active View"));
    MqDocInfo info;
    if (print.FillDocInfo(&info)) dialogs += MqDocDialog(info);
  }
  if (!MqDocWritePage(folder, "dialogs.html", QStringLiteral("Dialogs"), dialogs, error))
    return false;

  if (!KxWritePropertyDocumentation(
          KxQToKxString(folder.filePath(QStringLiteral("properties.html"))))) {
    if (error)
      *error = KxQToKxString(QStringLiteral("Could not write %1")
                                 .arg(folder.filePath(QStringLiteral("properties.html"))));
    return false;
  }
  return true;
}
