#pragma once
// The text form of a main window's dock layout: where its toolbars and dock widgets stand,
// matched by caption (window title). Eleven lines, each ending in a line feed:
//   1  the captions of minimized dock windows, each followed by ","
//   2  the captions of floating dock windows, each followed by ","
//   3  one item per floating window: [caption,x,y,width,height,visible]
//   4, 5    the top area: its captions, then [caption,offset,newLine,width,height,visible]
//           per window in order (width and height -1 when not fixed)
//   6, 7    the bottom area; 8, 9 the right area; 10, 11 the left area
// Visible and newLine are 1 or 0. Items are read by their last five numbers, so a caption
// may hold commas; one holding "]" or a line feed cannot be read back.
//
// Where toolbars and dock widgets share an area, the toolbars come first. Toolbars have no
// offset or fixed extent here (0, -1, -1); a dock widget's extent is its
// size while the window is shown, else the one last applied to it. Nothing is ever
// minimized; floating toolbars cannot be floated back programmatically and keep their
// place. Captions that match no dock window are ignored.
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

class QMainWindow;

struct KxQDockLayoutItem {
  QString caption;
  // x, y, width, height for floating windows; offset, newLine, width, height in areas.
  int values[4] = {0, 0, -1, -1};
  bool visible = true;

  bool operator==(const KxQDockLayoutItem& other) const;
};

struct KxQDockLayout {
  // The four areas in the text's order.
  enum Area { Top, Bottom, Right, Left, AreaCount };

  QStringList minimized;
  QVector<KxQDockLayoutItem> floating;
  QVector<KxQDockLayoutItem> areas[AreaCount];

  bool operator==(const KxQDockLayout& other) const;
};

class KxQDockLayoutText {
 public:
  static QString Write(const KxQDockLayout& layout);
  // False, with `layout` untouched, for a text that does not hold the eleven lines in
  // their form (a missing final line feed is accepted); `linesRead` gets the number of
  // lines taken, so that a caller's own lines may follow.
  static bool Read(const QString& text, KxQDockLayout* layout, int* linesRead = nullptr);

  // The window's arrangement now, and applying one to a window.
  static KxQDockLayout Capture(QMainWindow* window);
  static void Apply(QMainWindow* window, const KxQDockLayout& layout);
};
