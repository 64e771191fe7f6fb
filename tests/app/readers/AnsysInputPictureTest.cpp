// A real ANSYS archive on the whole road to a picture: the program itself, without a
// display, runs a command file that adds the archive as a database (read by the kit's
// input-file library behind the thin reader) and writes the picture. The archive's
// elements of materials 7 and 60 become parts of their own, drawn in their part colours.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <map>
#include <string>

#include "RealFiles.h"
#include "../AppRunSupport.h"
#include "../PicturePixelSupport.h"

TEST(AnsysInputPicture, CommandFileDrawsARealArchiveWithAColourPerPart)
{
  const std::string real = realfiles::Folder("ansys_cdb") + "mixed_missing_midside.cdb";
  if (!realfiles::Exists(real)) GTEST_SKIP() << "no real archive " << real;
  apptest::ScratchFolder folder;
  ASSERT_TRUE(
      QFile::copy(QString::fromStdString(real), QString::fromStdString(folder.File("mixed.cdb"))));
  const apptest::Outcome run = apptest::RunCommandFile(
      folder,
      "suppresserrordialog on\nproject new\ndatabase add mixed.cdb\ncase activeselect\n"
      "case database mixed.cdb\nview select View 1\nview color 10 20 30\nview legends off\nview "
      "axis off\n"
      "view infobox off\nview navcube off\nexport image save mixed.png, png, 800, 600\n");
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(apptest::Has(run.out, "Database set to \"mixed.cdb\" for selected case")) << run.out;
  const QImage picture = apptest::SavedPicture(folder, "mixed.png");
  ASSERT_EQ(QSize(800, 600), picture.size()) << run.out << run.err;
  const QColor background(10, 20, 30);
  int left = 800, right = -1, top = 600, bottom = -1;
  std::map<QRgb, int> colours;
  // Clear of the view's texts, the legend and the bottom line, should any be drawn.
  for (int y = 50; y < 560; y++)
    for (int x = 110; x < 800; x++) {
      const QColor c = picture.pixelColor(x, y);
      if (c == background) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      // Shading varies a colour's brightness; its hue tells the parts apart.
      if (c.hsvSaturation() > 60 && c.value() > 40)
        ++colours[QColor::fromHsv(c.hsvHue() / 30 * 30, 255, 255).rgb()];
    }
  ASSERT_GT(right - left, 150) << left << " " << right << " " << top << " " << bottom;
  ASSERT_GT(bottom - top, 100) << left << " " << right << " " << top << " " << bottom;
  EXPECT_NEAR((left + right) / 2.0, 400, 60);
  EXPECT_NEAR((top + bottom) / 2.0, 300, 60);
  // At least two part colours, each on a good number of pixels.
  int parts = 0;
  for (const auto& [rgb, n] : colours)
    if (n > 500) ++parts;
  EXPECT_GE(parts, 2) << colours.size();
}

// A deck of two bricks apart, with element components: "set list" names the components,
// and the one holding the left brick, shown alone, draws that brick only.
TEST(AnsysInputPicture, CommandFileDrawsAComponentAlone)
{
  apptest::ScratchFolder folder;
  const std::string deck = std::string(PX_SOURCE_DIR) + "/tests/data/ansys/components.cdb";
  ASSERT_TRUE(
      QFile::copy(QString::fromStdString(deck), QString::fromStdString(folder.File("two.cdb"))));
  const std::string look =
      "view select View 1\nview color 10 20 30\nview legends off\nview axis off\n"
      "view infobox off\nview navcube off\n";
  const apptest::Outcome run = apptest::RunCommandFile(
      folder,
      "suppresserrordialog on\nproject new\ndatabase add two.cdb\ncase activeselect\n"
      "case database two.cdb\n" +
          look +
          "set list\nexport image save all.png, png, 800, 600\n"
          "set select LEFT\nset showselectedonly\n"
          "export image save left.png, png, 800, 600\n");
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(apptest::Has(run.out, "Set 1: ID 1, \"LEFT\", item type element, #items 1"))
      << run.out;
  EXPECT_TRUE(apptest::Has(run.out, "\"Both\", item type element, #items 2")) << run.out;
  EXPECT_TRUE(apptest::Has(run.out, "\"Mat2\", item type element, #items 1")) << run.out;
  const QColor background(10, 20, 30);
  const QRect area(0, 40, 800, 520);
  const QImage all = apptest::SavedPicture(folder, "all.png");
  const QImage left = apptest::SavedPicture(folder, "left.png");
  ASSERT_EQ(QSize(800, 600), all.size()) << run.out << run.err;
  ASSERT_EQ(QSize(800, 600), left.size()) << run.out << run.err;
  const QRect both = apptest::BoxOtherThan(all, background, area);
  const QRect one = apptest::BoxOtherThan(left, background, area);
  // Both bricks: four brick widths wide (a gap of two between them), centred.
  ASSERT_GT(both.width(), 200) << both.left() << " " << both.right();
  EXPECT_NEAR((both.left() + both.right()) / 2.0, 400, 40);
  // The left brick alone: where it stood, a quarter of the width, the right half empty.
  ASSERT_GT(one.width(), 20) << one.left() << " " << one.right();
  EXPECT_NEAR(one.left(), both.left(), 4);
  EXPECT_LT(one.right(), 400);
  EXPECT_NEAR(double(one.width()) / both.width(), 0.25, 0.08);
  EXPECT_NEAR(one.height(), both.height(), 4);
}

// A deck whose second brick is made by EGEN, which the reader does not carry out: the
// program opens the first brick, says which command it passed over and on which line, and
// draws what it read.
TEST(AnsysInputPicture, ADeckWithAMeshCommandPassedOverOpensAndSaysSo)
{
  apptest::ScratchFolder folder;
  std::string deck = "/PREP7\nET,1,SOLID185\n";
  const int corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                             {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  for (int n = 0; n < 8; n++)
    deck += "N," + std::to_string(n + 1) + "," + std::to_string(corners[n][0]) + "," +
            std::to_string(corners[n][1]) + "," + std::to_string(corners[n][2]) + "\n";
  deck += "E,1,2,3,4,5,6,7,8\nNGEN,2,8,1,8,1,2.0\nEGEN,2,8,1\n";
  QFile file(QString::fromStdString(folder.File("egen.cdb")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(deck.c_str());
  file.close();
  const apptest::Outcome run = apptest::RunCommandFile(
      folder,
      "suppresserrordialog on\nproject new\ndatabase add egen.cdb\ncase activeselect\n"
      "case database egen.cdb\nview select View 1\nview color 10 20 30\nview legends off\n"
      "view axis off\nview infobox off\nview navcube off\n"
      "export image save egen.png, png, 800, 600\n");
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(apptest::Has(run.out, "Database set to \"egen.cdb\" for selected case")) << run.out;
  EXPECT_TRUE(apptest::Has(run.out,
                           "Mesh commands passed over, the model may lack nodes or elements: "
                           "NGEN (line 12), EGEN (line 13)"))
      << run.out;
  const QImage picture = apptest::SavedPicture(folder, "egen.png");
  ASSERT_EQ(QSize(800, 600), picture.size()) << run.out << run.err;
  const QRect drawn = apptest::BoxOtherThan(picture, QColor(10, 20, 30), QRect(0, 40, 800, 520));
  EXPECT_GT(drawn.width(), 100) << run.out;
}

// A component block whose count its line contradicts, on the program's road: the add is
// refused naming the block and the line, where the component was made of the count.
TEST(AnsysInputPicture, AComponentCountItsLineContradictsIsRefusedWithTheLine)
{
  apptest::ScratchFolder folder;
  QFile in(QString::fromStdString(std::string(PX_SOURCE_DIR) + "/tests/data/ansys/components.cdb"));
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  std::string deck = in.readAll().toStdString();
  const std::string head = "CMBLOCK,RIGHTNODES,NODE,       2";
  const size_t at = deck.find(head);
  ASSERT_NE(at, std::string::npos);
  deck.replace(at, head.size(), "CMBLOCK,RIGHTNODES,NODE,       1");
  QFile out(QString::fromStdString(folder.File("two.cdb")));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(deck.c_str());
  out.close();
  const apptest::Outcome run =
      apptest::RunCommandFile(folder, "project new\ndatabase add two.cdb\ncase database two.cdb\n");
  EXPECT_EQ(1, run.status) << run.out << run.err;
  EXPECT_TRUE(apptest::Has(run.out + run.err,
                           "The CMBLOCK RIGHTNODES of line 31 holds more than the 1 items its "
                           "header gives (line 33)"))
      << run.out << run.err;
}
