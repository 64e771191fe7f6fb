#include "MqHeadlessPaintFilter.h"

#include <QEvent>

namespace {
// Pictures of widgets being taken: paints run on the GUI thread only.
int g_iWidgetPictures = 0;
}  // namespace

MqHeadlessPaintFilter::MqHeadlessPaintFilter(QObject* parent) : QObject(parent) {}

MqHeadlessPaintFilter::~MqHeadlessPaintFilter() = default;

bool MqHeadlessPaintFilter::eventFilter(QObject* watched, QEvent* event)
{
  return event->type() == QEvent::Paint && watched->isWidgetType() &&
         !MqWidgetPictureScope::IsActive();
}

MqWidgetPictureScope::MqWidgetPictureScope()
{
  g_iWidgetPictures++;
}

MqWidgetPictureScope::~MqWidgetPictureScope()
{
  g_iWidgetPictures--;
}

bool MqWidgetPictureScope::IsActive()
{
  return g_iWidgetPictures > 0;
}
