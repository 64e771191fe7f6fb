/*
 * Parses link text and position lines into plain structs, with two helpers that decide what counts
 * as a number. Bad input shows in the result: a link keeps kNone, a position line raises
 * skippedLines. The file reader only opens the path and hands the device to the line reader.
 */
#include "MqSelectionInputs.h"

#include <QFile>
#include <QIODevice>
#include <QRegularExpression>
#include <QStringList>
#include <cfloat>
#include <cmath>

namespace {

// A whole number of the whole text; false for anything else (also beyond the int range).
bool SelInputsInt(const QString& text, int* value)
{
  bool ok = false;
  const int read = text.trimmed().toInt(&ok);
  if (ok) *value = read;
  return ok;
}

// A coordinate: a number in the C locale that a float holds.
bool SelInputsCoordinate(const QString& token, double* value)
{
  bool ok = false;
  const double read = token.toDouble(&ok);
  if (!ok || !std::isfinite(read) || std::fabs(read) > double(FLT_MAX)) return false;
  *value = read;
  return true;
}

}  // namespace

MqSelectionLink MqParseSelectionLink(const QString& link)
{
  MqSelectionLink out;
  const int comma = link.indexOf(QLatin1Char(','));
  // Only the keyword is lowercased; the rest keeps its case and further commas, so "#PART,Lid,A"
  // names the part "Lid,A".
  const QString keyword = (comma < 0 ? link : link.left(comma)).toLower();
  const QString rest = comma < 0 ? QString() : link.mid(comma + 1);
  if (keyword == QLatin1String("#details")) {
    out.kind = MqSelectionLink::kDetails;
  } else if (keyword == QLatin1String("#nodetails")) {
    out.kind = MqSelectionLink::kNoDetails;
  } else if (keyword == QLatin1String("#part")) {
    if (rest.isEmpty()) return out;
    out.kind = MqSelectionLink::kPart;
    out.partName = rest;
  } else if (keyword == QLatin1String("#element") || keyword == QLatin1String("#node")) {
    const int dollar = rest.indexOf(QLatin1Char('$'));
    QString item = dollar < 0 ? rest : rest.left(dollar);
    int partID = -1;
    if (dollar >= 0 && !SelInputsInt(rest.mid(dollar + 1), &partID)) return out;
    item = item.trimmed();
    int number = -1;
    if (item.startsWith(QLatin1Char('#'))) {
      // A one-based item number of an item without id.
      if (!SelInputsInt(item.mid(1), &number) || number < 1) return out;
      out.byIndex = true;
      out.number = number - 1;
    } else {
      if (!SelInputsInt(item, &number)) return out;
      out.number = number;
    }
    // The kind is set last, so the early returns above leave kNone. "#element,#3$7" arrives here
    // with index 2 and part 7, "#node,12" with id 12 and part -1.
    out.partID = partID;
    out.kind =
        keyword == QLatin1String("#element") ? MqSelectionLink::kElement : MqSelectionLink::kNode;
  }
  return out;
}

void MqReadNodePositions(QIODevice& device, MqNodePositions* out, int lineLimit)
{
  static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
  int lines = 0;
  while (!device.atEnd()) {
    // Tested after atEnd, so a file of exactly lineLimit lines is not marked truncated. Skipped
    // lines count towards the limit too.
    if (lines >= lineLimit) {
      out->truncated = true;
      return;
    }
    const QString line = QString::fromUtf8(device.readLine());
    lines++;
    const QStringList tokens = line.split(separators, Qt::SkipEmptyParts);
    double point[3];
    bool defined = tokens.size() >= 3;
    // Tokens past the third are ignored: "1, 2 3 x" gives a point, while "x 1 2 3" and a blank
    // line are skipped.
    for (int k = 0; defined && k < 3; k++) defined = SelInputsCoordinate(tokens[k], &point[k]);
    if (!defined) {
      out->skippedLines++;
      continue;
    }
    // Points are appended and nothing in the struct is reset, so reading a second device into it
    // gathers both.
    out->xyz.insert(out->xyz.end(), point, point + 3);
  }
}

bool MqReadNodePositionsFile(const QString& path, MqNodePositions* out, int lineLimit)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  MqReadNodePositions(file, out, lineLimit);
  return true;
}
