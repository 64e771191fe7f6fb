#pragma once
// The browsers' row and menu icons: cells of the application's strip of 16 x 16 icons on a
// light grey (RGB 192,192,192) that is drawn transparent. Entries 15 fringe, 16 contour
// lines, 17 fringe and contour lines, 18 vectors, 19 displacement; the cells before them
// are kept for the object browsers' icons and are empty so far.
#include <QIcon>

class QTreeWidget;

enum MqBrowserIconIndex : int {
  kMqIconFringe = 15,
  kMqIconContourLines = 16,
  kMqIconFringeAndContourLines = 17,
  kMqIconVectors = 18,
  kMqIconDisplacement = 19,
  kMqBrowserIconCount = 20,
};

// The icon of the entry, made once per process; a null icon for an entry outside the strip.
QIcon MqGetBrowserIcon(int index);
// Row icons are drawn at the list's font height when that is smaller than the cell, else at
// the cell's size.
void MqSetBrowserIconSize(QTreeWidget* list);
