#include "MqBrowserIcons.h"

#include <QFontMetrics>
#include <QTreeWidget>

#include <algorithm>
#include <array>

#include "KxQIconStrip.h"

namespace {

#include "images/MqBrowserIcons.xpm"

const KxQIconStrip kMqBrowserIconStrip = {kMqBrowserIconStripXpm, 16, 16, 0, 192, 192, 192};

}  // namespace

QIcon MqGetBrowserIcon(int index)
{
  if (index < 0 || index >= kMqBrowserIconCount) return QIcon();
  // Copies share one icon, so a row's icon can be told by its cache key. Kept to the end
  // of the process: icons must not outlive the application's pixmap support.
  static auto* icons = new std::array<QIcon, kMqBrowserIconCount>;
  QIcon& icon = (*icons)[size_t(index)];
  if (icon.isNull()) icon = KxQGetIconSet(KxQIconSetRef(&kMqBrowserIconStrip, index, -1));
  return icon;
}

void MqSetBrowserIconSize(QTreeWidget* list)
{
  if (!list) return;
  const int side = std::min(16, QFontMetrics(list->font()).height());
  list->setIconSize(QSize(side, side));
}
