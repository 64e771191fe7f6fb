// The scalar, vector and displacement sheets driven from command files by the program: the
// fringes show as many colours as the legend has levels, arrows and the deformed model
// follow their factors, refusals are reported, and a saved workspace opened by another run
// draws the same picture.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <map>
#include <set>
#include <string>

#include "AppKxFFixture.h"
#include "AppRunSupport.h"
#include "AppTestSupport.h"
#include "PicturePixelSupport.h"

namespace {

using apptest::Has;

const QColor kSheetsBackground(10, 20, 30);

// The titles stand left of x = 75 and the frame text at the bottom left: the model is
// looked for right of them.
const QRect kSheetsModelArea(75, 0, 245, 240);

// The colours that cover at least 0.5% of the model's pixels (the background left out), so
// that blended pixels along level boundaries and edges do not count.
std::set<QRgb> SheetsMajorColourSet(const QImage& picture)
{
  std::map<QRgb, int> counts;
  int model = 0;
  for (int y = kSheetsModelArea.top(); y <= kSheetsModelArea.bottom(); y++)
    for (int x = kSheetsModelArea.left(); x <= kSheetsModelArea.right(); x++) {
      const QRgb pixel = picture.pixel(x, y);
      if (QColor(pixel) == kSheetsBackground) continue;
      counts[pixel]++;
      model++;
    }
  std::set<QRgb> major;
  for (const auto& entry : counts)
    if (entry.second * 200 >= model) major.insert(entry.first);
  return major;
}

int SheetsMajorColours(const QImage& picture)
{
  return int(SheetsMajorColourSet(picture).size());
}

int SheetsModelPixels(const QImage& picture)
{
  return apptest::PixelsOtherThan(picture, kSheetsBackground, kSheetsModelArea);
}

// The first row from the top that holds a pixel of the model; the height when none does.
int SheetsTopModelRow(const QImage& picture)
{
  for (int y = kSheetsModelArea.top(); y <= kSheetsModelArea.bottom(); y++)
    for (int x = kSheetsModelArea.left(); x <= kSheetsModelArea.right(); x++)
      if (picture.pixelColor(x, y) != kSheetsBackground) return y;
  return picture.height();
}

int DifferingPixelsOf(const QImage& a, const QImage& b)
{
  return apptest::DifferingPixels(a, b, QRect(QPoint(0, 0), a.size()));
}

}  // namespace

TEST(MqResultSheetsRun, LegendVectorAndDisplacementSheetsShowInThePicturesAndReopen)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(apptest::WriteText(folder.File("plate.kxf"), apptest::TwoPartKxF()));
  // Seen from above first (fringes only), then from the side of -y, where arrows and
  // displacements along z rise in the picture.
  const apptest::Outcome run = apptest::RunCommandFile(folder, R"(suppresserrordialog on
commandfilestoponerror off
project new
database add plate.kxf
case activeselect
case database plate.kxf
result fringes Temperature
view select View 1
view perspective off
view lookat 1 0.85 6, 1 0.85 0, 0 1 0, 1
view color 10 20 30
view legends off
view axis off
view infobox off
view navcube off
part select plate
part addselect strip
part shading off
part mesh off
scalar select Temperature
scalar autorange off
scalar range 0 9
scalar levels 3
export image save levels3.png, png, 320, 240
scalar levels 6
export image save levels6.png, png, 320, 240
scalar mode steps
scalar stepsize 3
export image save steps3.png, png, 320, 240
scalar stepsize 0.01
scalar mode levels
scalar levels 4
scalar logscaling on
scalar logscaling off
scalar legendcoloring metal
scalar continuouslegend on
scalar continuouslegend off
scalar filtering on
scalar filtering off
export image save metal4.png, png, 320, 240
result vector Velocity
view lookat 1 -6 3, 1 0.85 0.4, 0 0 1, 1
vector select Velocity
vector mode relative
vector scalerelative 0.05
export image save arrowsshort.png, png, 320, 240
vector scalerelative 0.3
export image save arrowslong.png, png, 320, 240
vector scalerelative -1
vector filtering on
vector filtering off
result vector none
result displacement Displacement
displacement select Displacement
displacement mode absolute
displacement scale absolute 0
displacement scale absolute 0.2
export image save low.png, png, 320, 240
displacement scale absolute 1.5
export image save high.png, png, 320, 240
displacement mode relative
displacement scale relative 0.1
displacement mode absolute
displacement scale absolute 1.5
export image save final.png, png, 320, 240
project saveas sheets.jxp
)");
  EXPECT_EQ(0, run.status) << run.out << run.err;
  const std::string all = run.out + run.err;
  for (const char* text : {
           "scalar levels - Set to 3 for the selected object(s)",
           "scalar stepsize - Set to 3 for the selected object(s)",
           "scalar stepsize - Error applying the command",
           "scalar legendcoloring - Set to metal for the selected object(s)",
           "vector scalerelative - Set to 0.3 for the selected object(s)",
           "vector scalerelative - Error applying the command",
           "displacement scale absolute - Set to 1.5 for the selected object(s)",
           "Cannot scale the displacements with factor 0.0 or undefined",
       })
    EXPECT_TRUE(Has(all, text)) << text << "\n" << all;

  const char* names[] = {"levels3.png", "levels6.png",     "steps3.png",
                         "metal4.png",  "arrowsshort.png", "arrowslong.png",
                         "low.png",     "high.png",        "final.png"};
  for (const char* name : names)
    ASSERT_FALSE(apptest::SavedPicture(folder, name).isNull()) << name << all;

  // Unlit fringes show one colour per level, as many as "levels" or the steps give.
  EXPECT_EQ(3, SheetsMajorColours(apptest::SavedPicture(folder, "levels3.png")));
  EXPECT_EQ(6, SheetsMajorColours(apptest::SavedPicture(folder, "levels6.png")));
  EXPECT_EQ(3, SheetsMajorColours(apptest::SavedPicture(folder, "steps3.png")));
  EXPECT_EQ(4, SheetsMajorColours(apptest::SavedPicture(folder, "metal4.png")));
  EXPECT_GT(DifferingPixelsOf(apptest::SavedPicture(folder, "levels3.png"),
                              apptest::SavedPicture(folder, "levels6.png")),
            100);

  // Longer arrows cover more of the picture and reach higher.
  const QImage shortArrows = apptest::SavedPicture(folder, "arrowsshort.png");
  const QImage longArrows = apptest::SavedPicture(folder, "arrowslong.png");
  EXPECT_GT(SheetsModelPixels(longArrows), SheetsModelPixels(shortArrows) + 50);
  EXPECT_LT(SheetsTopModelRow(longArrows), SheetsTopModelRow(shortArrows));
  // A larger displacement factor lifts the deformed model.
  const QImage low = apptest::SavedPicture(folder, "low.png");
  const QImage high = apptest::SavedPicture(folder, "high.png");
  EXPECT_LT(SheetsTopModelRow(high) + 5, SheetsTopModelRow(low));
  EXPECT_EQ(0, DifferingPixelsOf(high, apptest::SavedPicture(folder, "final.png")));

  // Another run opens the workspace: the same legend and settings colour the model.
  const apptest::Outcome reopen = apptest::RunCommandFile(folder, R"(suppresserrordialog on
project open sheets.jxp
view select View 1
view perspective off
view lookat 1 -6 3, 1 0.85 0.4, 0 0 1, 1
export image save reopened.png, png, 320, 240
)",
                                                          "reopen.jxc");
  EXPECT_EQ(0, reopen.status) << reopen.out << reopen.err;
  const QImage reopened = apptest::SavedPicture(folder, "reopened.png");
  ASSERT_FALSE(reopened.isNull()) << reopen.out << reopen.err;
  // The reopened camera zooms differently: the colours are compared, not the pixels.
  const QImage final = apptest::SavedPicture(folder, "final.png");
  EXPECT_EQ(SheetsMajorColourSet(final), SheetsMajorColourSet(reopened));
  EXPECT_EQ(4, SheetsMajorColours(reopened));
}
