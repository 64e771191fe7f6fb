// A long session of fringes: rounds that add a real result, show a fringe of it, write a
// picture and start a new project leave nothing behind, round after round. The rounds run
// as a command file run at the start of the program runs them, with the main window up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QObject>
#include <QWidget>
#include <malloc.h>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "MqCommandHandler.h"
#include "MqMainWindow.h"
#include "MqUILink.h"
#include "readers/RealFiles.h"

#if defined(__SANITIZE_ADDRESS__)
#define PX_FRINGE_SESSION_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PX_FRINGE_SESSION_SANITIZED 1
#endif
#endif
#ifdef PX_FRINGE_SESSION_SANITIZED
#include <sanitizer/allocator_interface.h>
#endif

namespace {

// Bytes of heap in use now: the sanitizer's own count where it owns the heap (its freed
// blocks wait in quarantine and are not in use).
size_t FringeHeapInUse()
{
#ifdef PX_FRINGE_SESSION_SANITIZED
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

class MqFringeSessionTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    App()->GetUILink()->SetShowDialogs(false);
    m_window = new MqMainWindow(nullptr);
    App()->SetMainWidget(m_window);
    m_window->show();
    // As the start of the program runs a command file: at the top of the stack.
    Handler()->SetReleaseDeferredBetweenCommands(true);
  }
  void TearDown() override
  {
    Handler()->SetReleaseDeferredBetweenCommands(false);
    App()->CloseProject();
    App()->SetMainWidget(nullptr);
    delete m_window;
    App()->GetUILink()->SetShowDialogs(true);
  }

  // The Qt objects alive in and beside the window.
  int LiveObjects() const
  {
    return int(m_window->findChildren<QObject*>().size() + QApplication::allWidgets().size());
  }

  MqMainWindow* m_window = nullptr;
};

TEST_F(MqFringeSessionTest, EveryRoundLeavesNothingBehind)
{
  const std::string real = realfiles::Folder("ansys_rst") + "hex_201.rst";
  if (!realfiles::Exists(real)) GTEST_SKIP() << "no real result " << real;
  apptest::ScratchFolder folder;
  const std::vector<std::string> round = {
      "project new",
      "database add " + real,
      "case database hex_201.rst",
      "result fringes \"X Displacement\"",
      "export image save " + folder.File("round.png") + ", png, 400, 300",
      "project new",
  };
  ASSERT_EQ(256, Run("suppresserrordialog on"));
  // After each round's "project new": what lives and the heap in use.
  std::vector<int> objects;
  std::vector<size_t> heap;
  const int kRounds = 8;
  for (int r = 0; r < kRounds; r++) {
    for (const std::string& line : round) ASSERT_EQ(256, Run(line)) << line;
    // What the last command deferred goes before the next one starts.
    Run("project new");
    objects.push_back(LiveObjects());
    heap.push_back(FringeHeapInUse());
  }
  // The first rounds fill caches (fonts, the picture writer); from the third on a round
  // must leave the objects it found, and of the heap no more than the session's own record
  // grows by (the command window's text: some kilobytes), where a round's panel pages and
  // layout animations held half a megabyte.
  for (int r = 3; r < kRounds; r++) EXPECT_EQ(objects[2], objects[r]) << "round " << r + 1;
  const double perRound = (double(heap.back()) - double(heap[2])) / (kRounds - 3);
  EXPECT_LT(perRound, 64.0 * 1024)
      << "heap " << heap[2] << " after round 3, " << heap.back() << " after round " << kRounds;
}

}  // namespace
