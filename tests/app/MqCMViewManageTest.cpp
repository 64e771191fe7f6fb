// Deleting views and drawing logos by command, in process on a KxF model of the tests.
#include <QImage>

#include <string>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "SettingsSnapshot.h"
#include "KxDataImageManager.h"
#include "KxRGBImage.h"
#include "KxView.h"
#include "KxViewLogo.h"
#include "KxViewSettings.h"
#include "MqDataManager.h"
#include "MqGlobals.h"
#include "MqSettings.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewManager.h"

namespace {

using apptest::ScratchFolder;

// Sends view and logo commands through Run and checks the return code, the messages and the state
// left in the view manager. SetUp writes a two-state model into the scratch folder, opens a
// project and adds the file as a database, so a test starts with views already there. Accepted
// commands return 256 here, refused ones 16 or 17. The project is closed after a test, but
// settings and loaded images outlive it, so the tests that touch them put them back themselves.
class ViewManageTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(apptest::WriteText(m_folder.File("two.kxf"), apptest::TwoStateKxF()));
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("database add " + m_folder.File("two.kxf")));
  }
  void TearDown() override { App()->CloseProject(); }
  int ViewCount() const { return App()->GetViewManager()->GetNumViews(); }

  ScratchFolder m_folder;
};

TEST_F(ViewManageTest, DeleteRefusesAmbiguousAndMissingNames)
{
  // The count is read, not assumed, but at least two views are needed: with a single one, "View"
  // would not be ambiguous.
  const int before = ViewCount();
  ASSERT_GE(before, 2);
  std::string out, err;
  EXPECT_EQ(17, Run("view delete View", &out, &err));
  EXPECT_NE(std::string::npos, err.find("View name ambigous, \"View\" has multiple")) << err;
  // The unquoted words after "view delete" are taken together as one name, as the message shows.
  EXPECT_EQ(17, Run("view delete nothing like it", &out, &err));
  EXPECT_NE(std::string::npos, err.find("Couldn't find any views matching \"nothing like it\""))
      << err;
  EXPECT_EQ(before, ViewCount());

  // Views are numbered from 1, so the count gives the last name: with two views this is "View 2".
  // It matches a single view and goes through.
  const std::string last = "View " + std::to_string(before);
  EXPECT_EQ(256, Run("view delete " + last, &out, &err)) << err;
  EXPECT_NE(std::string::npos, out.find("Deleted view \"" + last + "\"")) << out;
  EXPECT_EQ(before - 1, ViewCount());
  // The same command fails the second time because the name went with the view.
  EXPECT_EQ(17, Run("view delete " + last));
}

TEST_F(ViewManageTest, LogoCornersScalingsAndRemoval)
{
  QImage picture(8, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const std::string file = m_folder.File("logo.png");
  ASSERT_TRUE(picture.save(QString::fromStdString(file)));
  KxView* view = App()->GetViewManager()->GetCurrentView();
  ASSERT_NE(nullptr, view);
  // The reference follows the view's live settings, so one binding shows the effect of each later
  // command.
  const KxViewLogo& logo = view->GetViewSettings().GetViewLogo();

  std::string out, err;
  // An unknown corner is refused before anything is applied, so the view still has no logo image.
  EXPECT_EQ(16, Run("view logo draw \"" + file + "\", xy", &out, &err));
  EXPECT_NE(std::string::npos, err.find("XY: Illegal parameter.")) << err;
  EXPECT_EQ(nullptr, logo.GetImage());

  // "rest" is appended after the quoted file name. In the third row spaces and case in "Fs" are
  // ignored, and scales -2 and -0.5 come out as 2 and 0.5. The fourth row gives only an x scale; y
  // scale 1 and offsets 5, 5 show that omitted values return to their defaults instead of keeping
  // 7, 9 from the row before.
  const struct {
    const char* rest;
    int position;
    float xScale, yScale;
    int xOffset, yOffset;
  } cases[] = {
      {"", KxViewLogo::kTopRight, 1, 1, 5, 5},
      {", bl", KxViewLogo::kBottomLeft, 1, 1, 5, 5},
      {",  Fs , -2, -0.5, 7, 9", KxViewLogo::kFill, 2, 0.5f, 7, 9},
      {", tl, 3", KxViewLogo::kTopLeft, 3, 1, 5, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(256, Run("view logo draw \"" + file + "\"" + c.rest, &out, &err)) << c.rest << err;
    ASSERT_NE(nullptr, logo.GetImage()) << c.rest;
    EXPECT_EQ(8, logo.GetImage()->GetSize().first) << c.rest;
    EXPECT_EQ(c.position, logo.GetPosition()) << c.rest;
    EXPECT_FLOAT_EQ(c.xScale, logo.GetXScale()) << c.rest;
    EXPECT_FLOAT_EQ(c.yScale, logo.GetYScale()) << c.rest;
    EXPECT_EQ(c.xOffset, logo.GetXOffset()) << c.rest;
    EXPECT_EQ(c.yOffset, logo.GetYOffset()) << c.rest;
  }
  EXPECT_NE(std::string::npos, out.find("Drawing logo from file '" + file + "' in active case."));
  EXPECT_EQ(256, Run("view logo remove", &out));
  EXPECT_NE(std::string::npos, out.find("Removed logo from active case.")) << out;
  EXPECT_EQ(nullptr, logo.GetImage());
  // A file that cannot be found fails with 16 and must not bring the removed logo back.
  EXPECT_EQ(16, Run("view logo draw \"" + m_folder.File("missing.png") + "\""));
  EXPECT_EQ(nullptr, logo.GetImage());
  // The image store belongs to the program, not the project: leave it as it was.
  KxDataImageManager* store = MqGetDataManager()->GetDataImageManager();
  store->RemoveImage(store->FindImageIndex(apptest::Kx(file)));
}

// A new view takes the logo the preferences name.
TEST_F(ViewManageTest, NewViewsTakeTheLogoOfThePreferences)
{
  QImage picture(6, 3, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  const std::string file = m_folder.File("preferred.png");
  ASSERT_TRUE(picture.save(QString::fromStdString(file)));
  // The snapshot has to be taken before the preference is written, or Restore would bring back the
  // test's own value.
  apptest::SettingsSnapshot kept(MqGetSettings());
  ASSERT_TRUE(
      MqGetSettings()->WriteString(apptest::Kx("Preferences/LogoFilename"), apptest::Kx(file)));
  ASSERT_EQ(256, Run("view new Logo"));
  KxView* view = App()->GetViewManager()->GetCurrentView();
  // The new view is looked up by name. If none matches, the current view remains and the name
  // check below fails.
  for (int i = 0; i < App()->GetViewManager()->GetNumViews(); i++)
    if (apptest::Utf8(App()->GetViewManager()->GetView(i)->GetName()) == "Logo")
      view = App()->GetViewManager()->GetView(i);
  ASSERT_NE(nullptr, view);
  ASSERT_EQ("Logo", apptest::Utf8(view->GetName()));
  const KxRGBImage* image = view->GetViewSettings().GetViewLogo().GetImage();
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(6, image->GetSize().first);
  kept.Restore();
  KxDataImageManager* store = MqGetDataManager()->GetDataImageManager();
  store->RemoveImage(store->FindImageIndex(apptest::Kx(file)));
}

}  // namespace

// A second case is drawn over the active view's own case until it is removed again; the
// messages name the case and the view.
TEST_F(ViewManageTest, AdditionalCasesAreSuperimposedAndRemoved)
{
  // The case must exist first, since the view command finds it by name.
  ASSERT_EQ(256, Run("case new Over"));
  KxView* view = App()->GetViewManager()->GetCurrentView();
  ASSERT_NE(nullptr, view);
  std::string out, err;
  ASSERT_EQ(256, Run("view addadditionalcase Over", &out, &err)) << err;
  EXPECT_NE(std::string::npos,
            out.find("Case Over added to list of additional cases to superimpose on the current "
                     "case in view " +
                     std::to_string(view->GetID())))
      << out;
  ASSERT_EQ(1, view->GetNumSuperimposedFrameSets());
  // The list hands out a base type, so the cast also checks that the entry is a view case.
  auto* over = dynamic_cast<MqViewCase*>(view->GetSuperimposedFrameSet(0));
  ASSERT_NE(nullptr, over);
  EXPECT_EQ("Over", apptest::Utf8(over->GetName()));

  // An unknown name must leave the list at the one entry it had.
  EXPECT_EQ(16, Run("view addadditionalcase no such case", &out, &err));
  EXPECT_NE(std::string::npos, err.find("Couldn't find any cases matching name")) << err;
  EXPECT_EQ(1, view->GetNumSuperimposedFrameSets());

  ASSERT_EQ(256, Run("view removeadditionalcase Over", &out, &err)) << err;
  EXPECT_NE(std::string::npos, out.find("Case Over removed from the list of additional cases"))
      << out;
  EXPECT_EQ(0, view->GetNumSuperimposedFrameSets());
}
