#pragma once
// What the selection pane reads from outside: the links of its report and the text files
// of node positions. Both are only read here; acting on them is the pane's.
#include <QString>
#include <vector>

class QIODevice;

// A report link such as "#element,#3$7" split into what it asks for.
struct MqSelectionLink {
  enum Kind : int { kNone, kPart, kElement, kNode, kDetails, kNoDetails };
  Kind kind = kNone;
  // kPart: the part's name, whole (names may hold commas).
  QString partName;
  // kElement, kNode: an id, or with byIndex a zero-based index, of the part with the id
  // (-1 when the link names none).
  bool byIndex = false;
  int number = -1;
  int partID = -1;
};

// The keyword is the text before the first comma, in any case; a link that asks for
// nothing known (or whose numbers do not read) gives kNone.
MqSelectionLink MqParseSelectionLink(const QString& link);

// The points of a positions file: per line the first three blank- or comma-separated
// tokens read as numbers in the C locale; a line with fewer, or with one that is no
// finite number within the float range, is skipped.
struct MqNodePositions {
  std::vector<double> xyz;  // three per point
  int skippedLines = 0;
  bool truncated = false;  // reading stopped at the line limit
  int GetCount() const { return int(xyz.size() / 3); }
};

constexpr int kMqNodePositionsLineLimit = 1000000;

// Reads the device line by line, at most `lineLimit` lines.
void MqReadNodePositions(QIODevice& device, MqNodePositions* out,
                         int lineLimit = kMqNodePositionsLineLimit);
// The file as above; false when it cannot be opened (out stays empty).
bool MqReadNodePositionsFile(const QString& path, MqNodePositions* out,
                             int lineLimit = kMqNodePositionsLineLimit);
