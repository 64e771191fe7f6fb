// What a view case draws over its frames, seen in pictures written off screen: the
// distance between two selected nodes, and the dimension label with its scale bar in a
// parallel view; and the times that state names carry.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cfloat>
#include <string>

#include "AppTestSupport.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqSelectionPane.h"
#include "MqView.h"
#include "MqViewCase.h"

namespace {

class ViewCaseOverlaysTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    m_window = new MqMainWindow(nullptr);
    App()->SetMainWidget(m_window);
    m_window->show();
    const std::string model = std::string(PX_SOURCE_DIR) + "/tests/data/app/block.kxf";
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("database add " + model));
    ASSERT_EQ(256, Run("case activeselect"));
    ASSERT_EQ(256, Run("case database block.kxf"));
  }
  void TearDown() override
  {
    Run("project close");
    App()->SetMainWidget(nullptr);
    delete m_window;
  }
  // The active view's picture (320 x 240, background (10, 20, 30), yellow annotations).
  QImage Picture(const std::string& name)
  {
    const std::string file = m_folder.File(name);
    std::string out, err;
    EXPECT_EQ(256,
              Run("export image save " + file + ", png, 320, 240, 255 255 0, 10 20 30", &out, &err))
        << err;
    return QImage(QString::fromStdString(file));
  }
  // Pixels of the colour inside the rectangle.
  static int Count(const QImage& picture, const QRect& area, const QColor& color)
  {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); y++)
      for (int x = area.left(); x <= area.right(); x++)
        if (picture.pixelColor(x, y) == color) n++;
    return n;
  }

  MqMainWindow* m_window = nullptr;
  apptest::ScratchFolder m_folder;
};

TEST_F(ViewCaseOverlaysTest, ADistanceBetweenTwoSelectedNodesIsDrawnInTheMeasureMode)
{
  // Two corners of the face toward the camera.
  ASSERT_EQ(256, Run("selection multiselect on"));
  ASSERT_EQ(256, Run("selection node 19"));
  ASSERT_EQ(256, Run("selection node 27"));
  const QRect model(40, 40, 240, 160);
  const QColor white(255, 255, 255);
  const QImage plain = Picture("plain.png");
  ASSERT_FALSE(plain.isNull());
  m_window->GetSelectionPane()->SetMeasureMode(MqSelectionPane::kMeasureDistance);
  const QImage measured = Picture("distance.png");
  ASSERT_FALSE(measured.isNull());
  // The white line runs across the face from one corner to the other.
  EXPECT_GT(Count(measured, model, white), Count(plain, model, white) + 50);
  // The angle mode needs three items: two draw nothing.
  m_window->GetSelectionPane()->SetMeasureMode(MqSelectionPane::kMeasureAngle);
  const QImage angle = Picture("angle.png");
  EXPECT_EQ(Count(plain, model, white), Count(angle, model, white));
  m_window->GetSelectionPane()->SetMeasureMode(MqSelectionPane::kMeasureNone);
}

TEST_F(ViewCaseOverlaysTest, DimensionsShowInParallelViewsOnly)
{
  MqView* view = MqGetActiveView();
  ASSERT_TRUE(view);
  view->SetShowDimensions(true);
  const QRect corner(200, 0, 120, 40);
  const QColor background(10, 20, 30);
  ASSERT_EQ(256, Run("view perspective on"));
  const QImage perspective = Picture("perspective.png");
  ASSERT_EQ(256, Run("view perspective off"));
  const QImage parallel = Picture("parallel.png");
  ASSERT_FALSE(perspective.isNull());
  ASSERT_FALSE(parallel.isNull());
  const int area = corner.width() * corner.height();
  EXPECT_EQ(area, Count(perspective, corner, background));
  EXPECT_LT(Count(parallel, corner, background), area - 50);
  view->SetShowDimensions(false);
  const QImage without = Picture("without.png");
  EXPECT_EQ(area, Count(without, corner, background));
}

TEST(MqViewCaseTexts, TimesFromStateNames)
{
  const struct {
    const char* name;
    const char* title;
    float time;
  } cases[] = {
      {"Run 3, Pilot: 1.5, Step: 12 of 40", " Step ", 12.0f},
      {"Run 3, Pilot: 1.5, Step: 12 of 40", "PILOT time", 1.5f},
      {"Run 3, Pilot: none, Step: 12", "pilot", 0.0f},
      {"Run 3, Pilot: 1.5", "step", FLT_MAX},
      {"Run 3, Pilot: 1.5, Step: 7", "Time", FLT_MAX},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.time, MqViewCase::StateTimeFromName(apptest::Kx(c.name), apptest::Kx(c.title)))
        << c.name << " / " << c.title;
}

}  // namespace
