// The view and case sheets driven from a command file by the program: settings written
// as property commands show in the pictures the program saves between them.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <string>

#include "AppKxFFixture.h"
#include "AppRunSupport.h"
#include "AppTestSupport.h"

namespace {

using apptest::Has;

QImage SheetPicture(const apptest::ScratchFolder& folder, const char* name)
{
  return QImage(QString::fromStdString(folder.File(name)));
}

// Pixels that differ between two pictures of one size inside the rectangle.
int DifferingPixels(const QImage& a, const QImage& b, const QRect& area)
{
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); y++)
    for (int x = area.left(); x <= area.right(); x++)
      if (a.pixel(x, y) != b.pixel(x, y)) n++;
  return n;
}

// Pixels of the rectangle that are not the colour.
int PixelsOtherThan(const QImage& picture, QColor colour, const QRect& area)
{
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); y++)
    for (int x = area.left(); x <= area.right(); x++)
      if (picture.pixelColor(x, y) != colour) n++;
  return n;
}

}  // namespace

TEST(MqPOViewRun, SheetCommandsShowInThePictures)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(apptest::WriteText(folder.File("two.kxf"), apptest::TwoStateKxF()));
  const std::string save = ", png, 320, 240\n";
  // The plate (x 0 to 2, y 0 to 1) sits right of the view's centre: its mirror image
  // through x = 0 lands left of it.
  const apptest::Outcome run = apptest::RunCommandFile(
      folder,
      "suppresserrordialog on\ncommandfilestoponerror off\nproject new\n"
      "database add two.kxf\ncase activeselect\ncase database two.kxf\n"
      // Views and cases share one selection: each select clears the other's.
      "result fringes Temperature\nview select View 1\n"
      "view perspective off\nview lookat 0 0.5 6, 0 0.5 0, 0 1 0, 1\n"
      "view color 10 20 30\nview meshcolor 255 255 0\n"
      "view legends off\nview axis off\nview infobox off\nview navcube off\n"
      "export image save plain.png" +
          save +
          "view legends on\nview axis on\n"
          "export image save overlays.png" +
          save +
          "view legends off\nview axis off\n"
          "export image save gone.png" +
          save +
          "case select Case 1\ncase mirror enable on\ncase mirror type: xaxis\n"
          "export image save mirror.png" +
          save +
          "case mirror enable off\ncase shownodenumbers on\n"
          "export image save labels.png" +
          save +
          "case shownodenumbers off\n"
          "view select View 1\nview clipfront 0\n"
          "view fovy 30\nview autoclip off\nview clipfront 0.5\n"
          "view lightconfigmode lcmultihead\nview lightmhpriint 0.5\nview lightambint 0.2\n"
          "view dropshadow on\nview anim maxfps 10\n"
          "case select Case 1\ncase outlinecreaseangle 45\ncase transformresults on\n");
  EXPECT_EQ(0, run.status) << run.out << run.err;
  const std::string all = run.out + run.err;
  for (const char* text : {
           "view color - Set to 10 20 30 for the selected object(s)",
           "view meshcolor - Set to 255 255 0 for the selected object(s)",
           "view legends - Set to on for the selected object(s)",
           "view axis - Set to off for the selected object(s)",
           "case mirror enable - Set to on for the selected object(s)",
           "case mirror type: - Set to xaxis for the selected object(s)",
           "case shownodenumbers - Set to on for the selected object(s)",
           "view fovy - Set to 30 for the selected object(s)",
           "view autoclip - Set to off for the selected object(s)",
           "view clipfront - Set to 0.5 for the selected object(s)",
           "view lightconfigmode - Set to lcmultihead for the selected object(s)",
           "view lightmhpriint - Set to 0.5 for the selected object(s)",
           "view dropshadow - Set to on for the selected object(s)",
           "view anim maxfps - Set to 10 for the selected object(s)",
           "case outlinecreaseangle - Set to 45 for the selected object(s)",
           "case transformresults - Set to on for the selected object(s)",
           "view clipfront - Error applying the command for object \"View 1\"",
       })
    EXPECT_TRUE(Has(all, text)) << text << "\n" << all;
  EXPECT_FALSE(Has(all, "view clipfront - Set to 0 ")) << all;

  const QImage plain = SheetPicture(folder, "plain.png");
  const QImage overlays = SheetPicture(folder, "overlays.png");
  const QImage gone = SheetPicture(folder, "gone.png");
  const QImage mirror = SheetPicture(folder, "mirror.png");
  const QImage labels = SheetPicture(folder, "labels.png");
  for (const QImage* picture : {&plain, &overlays, &gone, &mirror, &labels})
    ASSERT_FALSE(picture->isNull()) << all;
  const QColor background(10, 20, 30);
  for (const QPoint corner : {QPoint(0, 0), QPoint(319, 0), QPoint(0, 239), QPoint(319, 239)})
    EXPECT_EQ(background, plain.pixelColor(corner)) << corner.x() << "," << corner.y();
  const QRect whole(0, 0, 320, 240);
  const QRect leftHalf(0, 0, 150, 240);
  // The model lies right of the centre only.
  EXPECT_GT(PixelsOtherThan(plain, background, QRect(170, 0, 150, 240)), 1000);
  // The axis cross and the legend come and go.
  EXPECT_GT(DifferingPixels(plain, overlays, QRect(0, 160, 80, 80)), 20);
  EXPECT_GT(DifferingPixels(plain, overlays, whole),
            DifferingPixels(plain, overlays, QRect(0, 160, 80, 80)));
  EXPECT_EQ(0, DifferingPixels(plain, gone, whole));
  // The mirror image adds the model's pixels on the far side of the plane.
  EXPECT_GT(PixelsOtherThan(mirror, background, leftHalf),
            PixelsOtherThan(plain, background, leftHalf) + 1000);
  // Node numbers are text over the model.
  EXPECT_GT(DifferingPixels(plain, labels, whole), 20);
}
