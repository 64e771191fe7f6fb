// Cut planes, iso-surfaces and iso-volumes end to end on the batch road: every placement
// command drawn, the scalar field's colours where the items lie, a workspace round trip
// that brings them back, and the clipped model back once its plane is deleted.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <string>
#include <vector>

#include "AppKxFFixture.h"
#include "AppRunSupport.h"
#include "AppTestSupport.h"

namespace {

// A bar of four hexahedra, 4 x 1 x 1, whose temperature is x + 2z: its iso-surfaces are
// tilted, so a view from above sees them, and their place along x follows the value.
// The bar seen from above fills columns 56 to 263 (52 pixels per unit of x) and rows 94
// to 145 of the 320 x 240 picture.
constexpr int kBarLeft = 56, kBarTop = 94, kBarWidth = 208, kBarHeight = 52;
const QColor kRunBackground(10, 20, 30);

class BarPicture {
 public:
  explicit BarPicture(const std::string& path) : m_image(QString::fromStdString(path)) {}
  bool IsNull() const { return m_image.isNull(); }
  // The colour in the middle row of the bar at model coordinate x.
  QColor At(double x) const { return m_image.pixelColor(kBarLeft + int(52.0 * x), 120); }
  bool IsBackground(double x) const { return At(x) == kRunBackground; }
  int ModelPixels() const
  {
    int count = 0;
    for (int y = kBarTop; y < kBarTop + kBarHeight; y++)
      for (int x = kBarLeft; x < kBarLeft + kBarWidth; x++)
        if (m_image.pixelColor(x, y) != kRunBackground) count++;
    return count;
  }
  // Pixels that differ from the other picture below the legend's title lines (the legend
  // scale, the bar and the info box; the view's title and description lines come above
  // the legend); on the bar the element edges, drawn as lines, are left out.
  int DifferingPixels(const BarPicture& other) const
  {
    int count = 0;
    for (int y = 72; y < m_image.height(); y++)
      for (int x = 0; x < m_image.width(); x++) {
        const int fromEdge = (x - kBarLeft) % 52;
        const bool onBar = y >= kBarTop && y < kBarTop + kBarHeight && x >= kBarLeft - 1 &&
                           x <= kBarLeft + kBarWidth;
        if (onBar && (fromEdge <= 1 || fromEdge >= 51)) continue;
        if (m_image.pixelColor(x, y) != other.m_image.pixelColor(x, y)) count++;
      }
    return count;
  }

 private:
  QImage m_image;
};

bool IsYellow(const QColor& c)
{
  return c.red() > 200 && c.green() > 200 && c.blue() < 60;
}
bool IsRed(const QColor& c)
{
  return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}
bool IsOrange(const QColor& c)
{
  return c.red() > 200 && c.green() > 60 && c.green() < 200 && c.blue() < 60;
}
bool IsBluish(const QColor& c)
{
  return c.blue() > c.red() + 60 && c.blue() >= c.green();
}

TEST(SceneItemRun, PlacementIsoItemsWorkspaceAndDeleteFromACommandFile)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(apptest::WriteText(folder.File("bar.kxf"), apptest::TiltedFieldBarKxF()));
  const char* steps[][2] = {
      {"cutplane new", "new"},
      {"cutplane normal 1 0 0", "normal"},
      {"cutplane slider 1", "slider"},
      {"cutplane clip on", "clip"},
      {"cutplane coordtype cylindrical", "cylindrical"},
      {"cutplane axis 0 1 0", "axis"},
      {"cutplane angle -45", "angle"},
      {"cutplane fringe Temperature", "fringe"},
      // From here on the bar is drawn as lines, so that the iso items inside show.
      {"part select Block\npart drawstyle lines\nresult fringes Temperature\nisosurface new",
       "isonew"},
      {"isosurface value 4", "isosurface"},
      {"isovolume new", "volumenew"},
      {"isovolume minvalue 5", "isovolume"},
      // The workspace keeps no projection: the view is set again after opening.
      {"project saveas scene.jxp\nproject new\nproject open scene.jxp\nview perspective "
       "off\nview lookat 2 0.5 5, 2 0.5 0, 0 1 0, 1",
       "reopened"},
      {"cutplane delete Cutting Plane", "deleted"},
      {"part select Block\npart drawstyle surface", "restored"},
  };
  const auto save = [](const std::string& name) {
    return "export image save " + name + ".png, png, 320, 240, 255 255 255, 10 20 30\n";
  };
  std::string lines =
      "suppresserrordialog on\ncommandfilestoponerror off\nproject new\ndatabase add "
      "bar.kxf\ncase database bar.kxf\nview perspective off\nview lookat 2 0.5 5, 2 0.5 0, 0 "
      "1 0, 1\n" +
      save("before");
  for (const auto& step : steps) lines += std::string(step[0]) + "\n" + save(step[1]);
  const apptest::Outcome run = apptest::RunCommandFile(folder, lines);
  ASSERT_EQ(0, run.status) << run.out << run.err;
  for (const std::string& text : std::vector<std::string>{
           "Added new cutting plane \"Cutting Plane\"",
           "cutplane normal - Set to 1 0 0 for the selected object(s)",
           "cutplane slider - Set to 1 for the selected object(s)",
           "cutplane clip - Set to on for the selected object(s)",
           "cutplane coordtype - Set to cylindrical for the selected object(s)",
           "cutplane axis - Set to 0 1 0 for the selected object(s)",
           "cutplane angle - Set to -45 for the selected object(s)",
           "cutplane fringe - Set to Temperature for the selected object(s)",
           "Added new isosurface \"Iso-Surface\"",
           "isosurface value - Set to 4 for the selected object(s)",
           "Added new isovolume \"Iso-Volume\"",
           "isovolume minvalue - Set to 5 for the selected object(s)",
           "Project saved to file: " + folder.File("scene.jxp"),
           "Project opened successfully from file: scene.jxp",
           "Deleted cutting plane \"Cutting Plane\""})
    EXPECT_TRUE(apptest::Has(run.out, text)) << text << "\n" << run.out;
  EXPECT_FALSE(apptest::Has(run.err, "rror")) << run.err;

  const auto picture = [&](const char* name) { return BarPicture(folder.File(name) + ".png"); };
  const BarPicture before = picture("before");
  ASSERT_FALSE(before.IsNull());
  const int whole = kBarWidth * kBarHeight;
  EXPECT_EQ(whole, before.ModelPixels()) << run.out;
  // Placing the plane without clipping takes nothing away.
  for (const char* name : {"new", "normal", "slider"})
    EXPECT_EQ(whole, picture(name).ModelPixels()) << name;

  // The clip plane at x = 1 takes the first quarter of the bar away.
  const BarPicture clip = picture("clip");
  EXPECT_NEAR(whole * 3 / 4, clip.ModelPixels(), 3 * kBarHeight);
  EXPECT_TRUE(clip.IsBackground(0.5));
  EXPECT_FALSE(clip.IsBackground(1.5));

  // Axis y at angle 0 gives the horizontal plane through the middle: the top stays. At
  // -45 degrees the plane rises along x from (0.5, 0) to (1.5, 1): nothing is left left of
  // x = 0.5, and the cut face shows between x = 0.5 and 1.5.
  EXPECT_EQ(whole, picture("axis").ModelPixels());
  const BarPicture angle = picture("angle");
  EXPECT_TRUE(angle.IsBackground(0.25));
  EXPECT_FALSE(angle.IsBackground(0.75));
  EXPECT_NEAR(whole * 7 / 8, angle.ModelPixels(), 2 * kBarHeight);

  // With the plane's fringe the cut face takes the low end of the legend (the temperature
  // on it runs from 0.5 to 3.5, rising with x); the top of the bar keeps its part colour.
  const BarPicture fringe = picture("fringe");
  EXPECT_TRUE(IsBluish(fringe.At(0.75))) << fringe.At(0.75).name().toStdString();
  EXPECT_GT(fringe.At(1.25).green(), fringe.At(0.75).green());
  EXPECT_EQ(angle.At(2.5), fringe.At(2.5));
  EXPECT_NE(angle.At(0.75), fringe.At(0.75));

  // The iso-surface of 4 lies where x + 2z = 4: seen from above between x = 2 and 4, in
  // the legend's colour of 4 (yellow); left of it nothing but the bar's lines.
  const BarPicture surface = picture("isosurface");
  for (double x : {2.25, 2.75, 3.25, 3.75})
    EXPECT_TRUE(IsYellow(surface.At(x))) << x << " " << surface.At(x).name().toStdString();
  EXPECT_TRUE(surface.IsBackground(1.75));
  // The iso-volume above 5 covers x = 3 to 4 with its own fringes, orange to red.
  const BarPicture volume = picture("isovolume");
  EXPECT_TRUE(IsYellow(volume.At(2.25)));
  EXPECT_TRUE(IsOrange(volume.At(3.25))) << volume.At(3.25).name().toStdString();
  EXPECT_TRUE(IsRed(volume.At(3.75))) << volume.At(3.75).name().toStdString();

  // The reopened workspace draws the plane, its clip and both iso items as before.
  const BarPicture reopened = picture("reopened");
  EXPECT_EQ(0, reopened.DifferingPixels(volume));
  for (double x : {0.25, 0.75, 1.25, 1.75, 2.25, 3.25, 3.75})
    EXPECT_EQ(volume.At(x), reopened.At(x)) << x;

  // Without the plane its cut face goes, and its clip plane too: drawn as surfaces again,
  // the bar comes back whole.
  const BarPicture deleted = picture("deleted");
  EXPECT_TRUE(deleted.IsBackground(0.75));
  EXPECT_FALSE(deleted.IsBackground(2.25));
  EXPECT_EQ(whole, picture("restored").ModelPixels()) << run.out;
}

// The bar with a second scalar whose name holds blanks, "Wall Temperature [K]", running
// the other way (6 - x - 2z).
std::string BarWithABlankNamedScalar()
{
  std::string values;
  for (int k = 0; k < 2; k++)
    for (int j = 0; j < 2; j++)
      for (int i = 0; i < 5; i++)
        values +=
            std::to_string(1 + i + 5 * j + 10 * k) + " " + std::to_string(6 - i - 2 * k) + "\n";
  return apptest::TiltedFieldBarKxF() + "*RESULTS 30\n%WITH_ID\n%DIMENSION 1\n%PER_NODE #1\n" +
         values + "\n*PYXANTSCALAR 31\n%NAME \"Wall Temperature [K]\"\n%STEP 1\n30\n\n";
}

// The scene items' result commands given a name with blanks, quoted as the window's log
// writes it and bare, each change the picture as choosing the other scalar does, where
// they refused the name ("Illegal parameter value") and the picture stayed.
TEST(SceneItemRun, ResultNamesWithBlanksChangeTheSceneItemsPictures)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(apptest::WriteText(folder.File("bar.kxf"), BarWithABlankNamedScalar()));
  const auto save = [](const std::string& name) {
    return "export image save " + name + ".png, png, 320, 240, 255 255 255, 10 20 30\n";
  };
  const std::string wall = "Wall Temperature [K]";
  const struct {
    const char* made;  // what makes and places the item, drawn as "before"
    const char* command;
  } items[] = {
      {"cutplane new\ncutplane coordtype cylindrical\ncutplane axis 0 1 0\ncutplane angle -45\n"
       "cutplane fringe Temperature",
       "cutplane fringe"},
      {"cutplane new\ncutplane coordtype cylindrical\ncutplane axis 0 1 0\ncutplane angle -45\n"
       "cutplane contlinesres Temperature",
       "cutplane contlinesres"},
      {"part select Block\npart drawstyle lines\nisosurface new\nisosurface value 4",
       "isosurface compute"},
      {"part select Block\npart drawstyle lines\nisosurface new\nisosurface value 4",
       "isosurface map"},
      {"part select Block\npart drawstyle lines\nisovolume new\nisovolume minvalue 5",
       "isovolume compute"},
  };
  std::string lines;
  int n = 0;
  for (const auto& item : items)
    for (const std::string& form : {"\"" + wall + "\"", wall}) {
      const std::string tag = std::to_string(n++);
      lines +=
          "project new\ndatabase add bar.kxf\ncase database bar.kxf\nview perspective "
          "off\nview lookat 2 0.5 5, 2 0.5 0, 0 1 0, 1\nresult fringes Temperature\n" +
          std::string(item.made) + "\n" + save("before" + tag) + item.command + " " + form + "\n" +
          save("after" + tag);
    }
  const apptest::Outcome run = apptest::RunCommandFile(folder, "suppresserrordialog on\n" + lines);
  EXPECT_EQ(0, run.status) << run.out << run.err;
  EXPECT_FALSE(apptest::Has(run.err, "Illegal parameter value")) << run.err;
  n = 0;
  for (const auto& item : items)
    for (const char* form : {"quoted", "bare"}) {
      SCOPED_TRACE(std::string(item.command) + ", " + form);
      const std::string tag = std::to_string(n++);
      const BarPicture before(folder.File("before" + tag + ".png"));
      const BarPicture after(folder.File("after" + tag + ".png"));
      ASSERT_FALSE(before.IsNull() || after.IsNull()) << run.out << run.err;
      EXPECT_GT(after.DifferingPixels(before), 100);
    }
}

}  // namespace
