// The paint filter of a run without a display: a shown window is never painted, and a
// picture of a widget taken on purpose is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "MqHeadlessPaintFilter.h"

namespace {

// Paints itself red and counts its paints.
class HeadlessPaintCounter : public QWidget {
 public:
  int m_iPaints = 0;

 protected:
  void paintEvent(QPaintEvent*) override
  {
    m_iPaints++;
    QPainter(this).fillRect(rect(), Qt::red);
  }
};

QRgb HeadlessCentre(const QPixmap& pixmap)
{
  const QImage image = pixmap.toImage();
  return image.pixel(image.width() / 2, image.height() / 2);
}

}  // namespace

TEST(MqHeadlessPaintFilter, DropsPaintsOfShownWidgetsButNotOfAPictureTakenOnPurpose)
{
  MqHeadlessPaintFilter filter;
  qApp->installEventFilter(&filter);
  QWidget window;
  window.resize(64, 48);
  auto* child = new HeadlessPaintCounter;
  child->setParent(&window);
  child->resize(32, 24);
  window.show();
  QApplication::processEvents();
  child->repaint();
  EXPECT_EQ(0, child->m_iPaints) << "shown and repainted, never painted";
  EXPECT_NE(qRgb(255, 0, 0), HeadlessCentre(child->grab())) << "nothing drawn";
  {
    const MqWidgetPictureScope outer;
    {
      const MqWidgetPictureScope inner;
    }
    // Still inside the outer picture after the inner one ended.
    EXPECT_EQ(qRgb(255, 0, 0), HeadlessCentre(child->grab()));
  }
  EXPECT_EQ(1, child->m_iPaints);
  child->repaint();
  EXPECT_EQ(1, child->m_iPaints) << "the picture's end blocks paints again";

  qApp->removeEventFilter(&filter);
  child->repaint();
  EXPECT_EQ(2, child->m_iPaints) << "without the filter a widget paints as always";
}
