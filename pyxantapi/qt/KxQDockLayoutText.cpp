/*
 * Converts a main window's arrangement of toolbars and dock widgets into a KxQDockLayout and back,
 * and that structure into eleven lines of text and back. Capture feeds Write when saving; Read
 * feeds Apply when restoring. Windows are matched by title, and Apply removes each matched one
 * from a shared list so that it is placed only once. A dock's requested extent is kept in a
 * dynamic property on the dock itself, which links Apply to a later Capture of a window that is
 * not shown.
 */
#include "KxQDockLayoutText.h"

#include <QDataStream>
#include <QDockWidget>
#include <QMainWindow>
#include <QToolBar>
#include <algorithm>

namespace {
const char* const kDockExtentProperty = "kxqDockExtent";

// Both tables are indexed by KxQDockLayout::Area, which also sets the order of the area lines in
// the text. Their entries must stay in step with that enum, or areas would be swapped when a
// layout is read back.
const Qt::ToolBarArea kToolBarAreas[KxQDockLayout::AreaCount] = {
    Qt::TopToolBarArea, Qt::BottomToolBarArea, Qt::RightToolBarArea, Qt::LeftToolBarArea};
const Qt::DockWidgetArea kDockAreas[KxQDockLayout::AreaCount] = {
    Qt::TopDockWidgetArea, Qt::BottomDockWidgetArea, Qt::RightDockWidgetArea,
    Qt::LeftDockWidgetArea};

QString CaptionLine(const QVector<KxQDockLayoutItem>& items)
{
  QString line;
  for (const KxQDockLayoutItem& item : items) line += item.caption + QLatin1Char(',');
  return line;
}

QString ItemLine(const QVector<KxQDockLayoutItem>& items)
{
  QString line;
  // Joined piece by piece: a caption is outside text and may hold "%1", which a chain of
  // QString::arg calls would fill with the numbers after it.
  for (const KxQDockLayoutItem& item : items) {
    line += QLatin1Char('[') + item.caption;
    for (int value : item.values) line += QLatin1Char(',') + QString::number(value);
    line += item.visible ? QLatin1String(",1]") : QLatin1String(",0]");
  }
  return line;
}

// "a,b," -> a, b. Every caption is followed by a comma; an empty line lists none.
bool ParseCaptionLine(const QString& line, QStringList* captions)
{
  // No captions and one empty caption differ: "" leaves the list as it is, while "," is cut to ""
  // and split into a list of one empty string.
  if (line.isEmpty()) return true;
  if (!line.endsWith(QLatin1Char(','))) return false;
  *captions = line.left(line.size() - 1).split(QLatin1Char(','));
  return true;
}

bool ParseItemLine(const QString& line, QVector<KxQDockLayoutItem>* items)
{
  int position = 0;
  while (position < line.size()) {
    if (line[position] != QLatin1Char('[')) return false;
    const int end = line.indexOf(QLatin1Char(']'), position);
    if (end < 0) return false;
    // The five numbers are counted from the end. "[a,b,0,1,-1,-1,1]" splits into seven parts; the
    // last five give values 0, 1, -1, -1 and visible 1, and the two left over are joined again as
    // the caption "a,b".
    QStringList parts = line.mid(position + 1, end - position - 1).split(QLatin1Char(','));
    if (parts.size() < 6) return false;
    KxQDockLayoutItem item;
    int numbers[5];
    for (int i = 0; i < 5; i++) {
      bool ok = false;
      numbers[i] = parts[parts.size() - 5 + i].toInt(&ok);
      if (!ok) return false;
    }
    parts.erase(parts.end() - 5, parts.end());
    item.caption = parts.join(QLatin1Char(','));
    std::copy(numbers, numbers + 4, item.values);
    item.visible = numbers[4] != 0;
    // Items read before a malformed one stay in the list even though the result is false; Read
    // parses into a local layout, so its caller never sees them.
    items->append(item);
    position = end + 1;
  }
  return true;
}

// The dock windows of a main window, toolbars and dock widgets, in creation order.
QList<QWidget*> DockWindows(QMainWindow* window)
{
  QList<QWidget*> windows;
  // Only direct children are looked at. A floating dock widget is still a child of its main
  // window, so it is found too.
  for (QObject* child : window->children())
    if (qobject_cast<QToolBar*>(child) || qobject_cast<QDockWidget*>(child))
      windows.append(static_cast<QWidget*>(child));
  return windows;
}

QByteArray EncodedName(const QString& name)
{
  QByteArray bytes;
  QDataStream stream(&bytes, QIODevice::WriteOnly);
  // QDataStream writes a string as its byte length followed by UTF-16, the form names have in the
  // saved state. The length keeps window 1 from matching inside window 10: their temporary names
  // have 18 and 19 characters, so the prefixes are 36 and 38.
  stream << name;
  return bytes;
}

// Where each dock window stands in the window's own layout record, -1 for one outside the
// layout. Qt 5 offers no query for the order within an area, but its saved state lists the
// windows by object name in layout order: for the time of the save every window gets a
// name of its own.
QVector<int> LayoutOrder(QMainWindow* window, const QList<QWidget*>& windows)
{
  QStringList names;
  for (int i = 0; i < windows.size(); i++) {
    names.append(windows[i]->objectName());
    // Signals are blocked while renaming, here and when the names are put back, so that nothing
    // connected to objectNameChanged sees the temporary names.
    const bool blocked = windows[i]->blockSignals(true);
    windows[i]->setObjectName(QStringLiteral("\x01kxq-dock-window-%1").arg(i));
    windows[i]->blockSignals(blocked);
  }
  const QByteArray state = window->saveState();
  QVector<int> order;
  for (int i = 0; i < windows.size(); i++) {
    // The search uses the temporary name, so it has to come before the old name is restored below.
    order.append(state.indexOf(EncodedName(windows[i]->objectName())));
    const bool blocked = windows[i]->blockSignals(true);
    windows[i]->setObjectName(names[i]);
    windows[i]->blockSignals(blocked);
  }
  return order;
}

int AreaIndex(Qt::ToolBarArea area)
{
  // A window in no area matches no entry and yields -1, which makes Capture leave it out.
  for (int i = 0; i < KxQDockLayout::AreaCount; i++)
    if (kToolBarAreas[i] == area) return i;
  return -1;
}

int AreaIndex(Qt::DockWidgetArea area)
{
  for (int i = 0; i < KxQDockLayout::AreaCount; i++)
    if (kDockAreas[i] == area) return i;
  return -1;
}

KxQDockLayoutItem FloatingItem(QWidget* w)
{
  KxQDockLayoutItem item;
  item.caption = w->windowTitle();
  // For a floating window this is the screen rectangle without its frame, the same one setGeometry
  // takes in Apply, so a round trip does not shift the window by its frame.
  const QRect r = w->geometry();
  item.values[0] = r.x();
  item.values[1] = r.y();
  item.values[2] = r.width();
  item.values[3] = r.height();
  // isHidden rather than isVisible: children of a main window that is not shown yet are invisible
  // without having been hidden, and must still be recorded as visible.
  item.visible = !w->isHidden();
  return item;
}

KxQDockLayoutItem AreaItem(QMainWindow* window, QWidget* w)
{
  KxQDockLayoutItem item;
  item.caption = w->windowTitle();
  item.visible = !w->isHidden();
  if (auto* toolbar = qobject_cast<QToolBar*>(w)) {
    item.values[1] = window->toolBarBreak(toolbar) ? 1 : 0;
    return item;
  }
  const QVariant remembered = w->property(kDockExtentProperty);
  const QSize extent =
      window->isVisible() || !remembered.isValid() ? w->size() : remembered.toSize();
  // In a window that is not shown, a dock with no remembered extent keeps the default -1, -1,
  // since its current size was not settled by a layout on screen.
  if (window->isVisible() || remembered.isValid()) {
    item.values[2] = extent.width();
    item.values[3] = extent.height();
  }
  return item;
}

// Takes the first dock window with the caption that was not placed yet.
QWidget* TakeByCaption(QList<QWidget*>& windows, const QString& caption)
{
  // Taking the window out of the list lets two windows with the same title pair up with two items,
  // in creation order.
  for (int i = 0; i < windows.size(); i++)
    if (windows[i]->windowTitle() == caption) return windows.takeAt(i);
  return nullptr;
}

void PlaceToolBar(QMainWindow* window, QToolBar* toolbar, Qt::ToolBarArea area, bool breakBefore)
{
  // The break is found through the toolbar's present position, so it must go before addToolBar
  // moves the toolbar.
  if (window->toolBarBreak(toolbar)) window->removeToolBarBreak(toolbar);
  window->addToolBar(area, toolbar);
  if (breakBefore) window->insertToolBarBreak(toolbar);
}

void PlaceDockWidget(QMainWindow* window, QDockWidget* dock, Qt::DockWidgetArea area,
                     const KxQDockLayoutItem& item)
{
  dock->setFloating(false);
  // Removing the dock first makes addDockWidget append it to the area, so items applied in order
  // end up in that order. Removal also hides the dock, which is why visibility is set only after
  // adding it.
  window->removeDockWidget(dock);
  const bool across = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
  window->addDockWidget(area, dock, across ? Qt::Horizontal : Qt::Vertical);
  dock->setHidden(!item.visible);
  const QSize extent(std::min(item.values[2], QWIDGETSIZE_MAX),
                     std::min(item.values[3], QWIDGETSIZE_MAX));
  // Stored even when it is -1, so that a Capture before the window is shown returns what was
  // applied.
  dock->setProperty(kDockExtentProperty, extent);
  // Zero or negative extents leave the size to Qt: with width 200 and height -1, only the width is
  // requested.
  if (extent.width() > 0) window->resizeDocks({dock}, {extent.width()}, Qt::Horizontal);
  if (extent.height() > 0) window->resizeDocks({dock}, {extent.height()}, Qt::Vertical);
}
}  // namespace

bool KxQDockLayoutItem::operator==(const KxQDockLayoutItem& other) const
{
  return caption == other.caption && std::equal(values, values + 4, other.values) &&
         visible == other.visible;
}

bool KxQDockLayout::operator==(const KxQDockLayout& other) const
{
  if (minimized != other.minimized || floating != other.floating) return false;
  for (int i = 0; i < AreaCount; i++)
    if (areas[i] != other.areas[i]) return false;
  return true;
}

QString KxQDockLayoutText::Write(const KxQDockLayout& layout)
{
  QString text;
  for (const QString& caption : layout.minimized) text += caption + QLatin1Char(',');
  text += QLatin1Char('\n');
  text += CaptionLine(layout.floating) + QLatin1Char('\n');
  text += ItemLine(layout.floating) + QLatin1Char('\n');
  for (const QVector<KxQDockLayoutItem>& area : layout.areas) {
    text += CaptionLine(area) + QLatin1Char('\n');
    text += ItemLine(area) + QLatin1Char('\n');
  }
  return text;
}

bool KxQDockLayoutText::Read(const QString& text, KxQDockLayout* layout, int* linesRead)
{
  QStringList lines = text.split(QLatin1Char('\n'));
  // A text with its final line feed splits into twelve parts, one without it into eleven; both
  // pass.
  if (lines.size() < 11) return false;
  KxQDockLayout result;
  // The caption lines of floating windows and areas are checked for form only; the captions used
  // come from the items themselves.
  QStringList unused;
  if (!ParseCaptionLine(lines[0], &result.minimized) || !ParseCaptionLine(lines[1], &unused) ||
      !ParseItemLine(lines[2], &result.floating))
    return false;
  // Each area takes two lines: i = 0 reads lines[3] and lines[4], i = 3 reads lines[9] and
  // lines[10].
  for (int i = 0; i < KxQDockLayout::AreaCount; i++)
    if (!ParseCaptionLine(lines[3 + 2 * i], &unused) ||
        !ParseItemLine(lines[4 + 2 * i], &result.areas[i]))
      return false;
  *layout = result;
  if (linesRead) *linesRead = 11;
  return true;
}

KxQDockLayout KxQDockLayoutText::Capture(QMainWindow* window)
{
  KxQDockLayout layout;
  const QList<QWidget*> windows = DockWindows(window);
  const QVector<int> order = LayoutOrder(window, windows);
  QVector<int> sorted;
  for (int i = 0; i < windows.size(); i++)
    if (order[i] >= 0) sorted.append(i);
  // Toolbars stand before dock widgets where both share an area.
  const auto isDock = [&](int i) { return qobject_cast<QDockWidget*>(windows[i]) != nullptr; };
  // Indices are sorted rather than widgets, so that windows and order stay parallel.
  std::sort(sorted.begin(), sorted.end(),
            [&](int a, int b) { return isDock(a) != isDock(b) ? isDock(b) : order[a] < order[b]; });
  for (int i : sorted) {
    QWidget* w = windows[i];
    auto* toolbar = qobject_cast<QToolBar*>(w);
    auto* dock = qobject_cast<QDockWidget*>(w);
    if ((toolbar && toolbar->isFloating()) || (dock && dock->isFloating())) {
      layout.floating.append(FloatingItem(w));
      continue;
    }
    const int area =
        toolbar ? AreaIndex(window->toolBarArea(toolbar)) : AreaIndex(window->dockWidgetArea(dock));
    if (area >= 0) layout.areas[area].append(AreaItem(window, w));
  }
  return layout;
}

void KxQDockLayoutText::Apply(QMainWindow* window, const KxQDockLayout& layout)
{
  // All three stages draw from this list, so a window named in several sections goes to the first
  // of them: minimized, then floating, then areas. Windows left in it at the end are not placed.
  QList<QWidget*> windows = DockWindows(window);
  for (const QString& caption : layout.minimized)
    if (QWidget* w = TakeByCaption(windows, caption)) w->hide();
  for (const KxQDockLayoutItem& item : layout.floating) {
    QWidget* w = TakeByCaption(windows, item.caption);
    if (auto* dock = qobject_cast<QDockWidget*>(w)) {
      // A dock outside the main window's layout is given an area first, so that it has a place to
      // return to when it stops floating.
      if (window->dockWidgetArea(dock) == Qt::NoDockWidgetArea)
        window->addDockWidget(Qt::LeftDockWidgetArea, dock);
      dock->setFloating(true);
      // Within Qt's largest widget size, so that no edge computed from them overflows.
      int v[4];
      for (int i = 0; i < 4; i++)
        v[i] = std::clamp(item.values[i], -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      // Comes after setFloating, because the main window's layout decides the geometry of a docked
      // widget. A width or height of 0 or -1 is raised to 1.
      dock->setGeometry(v[0], v[1], std::max(v[2], 1), std::max(v[3], 1));
    }
    if (w) w->setHidden(!item.visible);
  }
  for (int a = 0; a < KxQDockLayout::AreaCount; a++) {
    // True until a toolbar of this area has been found and placed. The first one needs no break:
    // if A and B both have newLine 1, only B gets one.
    bool first = true;
    for (const KxQDockLayoutItem& item : layout.areas[a]) {
      QWidget* w = TakeByCaption(windows, item.caption);
      if (auto* toolbar = qobject_cast<QToolBar*>(w)) {
        PlaceToolBar(window, toolbar, kToolBarAreas[a], item.values[1] != 0 && !first);
        toolbar->setHidden(!item.visible);
        first = false;
      } else if (auto* dock = qobject_cast<QDockWidget*>(w)) {
        PlaceDockWidget(window, dock, kDockAreas[a], item);
      }
    }
  }
}
