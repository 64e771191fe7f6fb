// The main window: caption and the views by viewport position of each layout.
#include <gtest/gtest.h>

#include <vector>

#include "AppTestSupport.h"
#include "KxView.h"
#include "MqMainWindow.h"
#include "MqView.h"

namespace {
class MainWindowTest : public apptest::AppTest {};
}  // namespace

TEST_F(MainWindowTest, ViewsByPositionFollowTheLayout)
{
  auto* window = new MqMainWindow(nullptr);
  App()->SetMainWidget(window);
  window->show();
  ASSERT_EQ(256, Run("project new"));
  window->UpdateCaption();
  EXPECT_EQ("Pyxant Quarn 10.2", window->windowTitle().toStdString());
  const struct {
    int layout;
    std::vector<int> grid;  // view IDs per cell, 0 for none
    std::vector<int> shown;
  } cases[] = {
      {1, {1, 0, 0, 0}, {1}},          {2, {1, 0, 2, 0}, {1, 2}},
      {3, {1, 2, 0, 0}, {1, 2}},       {4, {1, 0, 2, 3}, {1, 2, 3}},
      {5, {1, 2, 3, 0}, {1, 2, 3}},    {6, {1, 2, 0, 3}, {1, 2, 3}},
      {7, {1, 2, 3, 0}, {1, 2, 3}},    {8, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {9, {1, 2, 3, 4}, {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    window->SetViewLayout(c.layout);
    std::vector<MqView*> grid, shown;
    window->GetViewsByPosition(grid, true);
    window->GetViewsByPosition(shown, false);
    ASSERT_EQ(4u, grid.size());
    for (size_t i = 0; i < 4; i++) EXPECT_EQ(c.grid[i], grid[i] ? grid[i]->GetID() : 0) << i;
    ASSERT_EQ(c.shown.size(), shown.size());
    for (size_t i = 0; i < shown.size(); i++) {
      EXPECT_EQ(c.shown[i], shown[i]->GetID());
      EXPECT_TRUE(shown[i]->IsShown());
    }
  }
  ASSERT_EQ(256, Run("project close"));
  App()->SetMainWidget(nullptr);
  delete window;
}
