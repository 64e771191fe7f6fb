// The view and case sheets driven from a command file by the program: settings written
// as property commands show in the pictures the program saves between them.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <string>

#include "AppKxFFixture.h"
#include "AppRunSupport.h"
#include "AppTestSupport.h"
#include "PicturePixelSupport.h"

namespace {

using apptest::DifferingPixels;
using apptest::Has;
using apptest::PixelsOtherThan;

}  // namespace

TEST(MqPOViewRun, SheetCommandsShowInThePictures)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(apptest::WriteText(folder.File("two.kxf"), apptest::TwoStateKxF()));
  // The plate (x 0 to 2, y 0 to 1) sits right of the view's centre: its mirror image
  // through x = 0 lands left of it. Views and cases share one selection: each select
  // clears the other's.
  const apptest::Outcome run = apptest::RunCommandFile(folder, R"(suppresserrordialog on
commandfilestoponerror off
project new
database add two.kxf
case activeselect
case database two.kxf
result fringes Temperature
view select View 1
view perspective off
view lookat 0 0.5 6, 0 0.5 0, 0 1 0, 1
view color 10 20 30
view meshcolor 255 255 0
view legends off
view axis off
view infobox off
view navcube off
export image save plain.png, png, 320, 240
view legends on
view axis on
export image save overlays.png, png, 320, 240
view legends off
view axis off
export image save gone.png, png, 320, 240
case select Case 1
case mirror enable on
case mirror type: xaxis
export image save mirror.png, png, 320, 240
case mirror enable off
case shownodenumbers on
export image save labels.png, png, 320, 240
case shownodenumbers off
view select View 1
view lightconfigmode lcmultihead
view lightmhpriint 0.5
view lightambint 0.2
export image save lights.png, png, 320, 240
view clipfront 0
view fovy 30
view autoclip off
view clipfront 0.5
view dropshadow on
view anim maxfps 10
case select Case 1
case outlinecreaseangle 45
case transformresults on
)");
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

  const QImage plain = apptest::SavedPicture(folder, "plain.png");
  const QImage overlays = apptest::SavedPicture(folder, "overlays.png");
  const QImage gone = apptest::SavedPicture(folder, "gone.png");
  const QImage mirror = apptest::SavedPicture(folder, "mirror.png");
  const QImage labels = apptest::SavedPicture(folder, "labels.png");
  const QImage lights = apptest::SavedPicture(folder, "lights.png");
  for (const QImage* picture : {&plain, &overlays, &gone, &mirror, &labels, &lights})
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
  // Other lights shade the model anew; the background stays.
  const QRect model(170, 60, 150, 80);
  EXPECT_GT(DifferingPixels(plain, lights, model), model.width() * model.height() / 2);
  EXPECT_EQ(0, DifferingPixels(plain, lights, QRect(0, 0, 320, 20)));
}
