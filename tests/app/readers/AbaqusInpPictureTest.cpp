// Solver input decks on the whole road to a picture: the program itself, without a display,
// runs a command file that adds a real deck as a database (read by the kit's input-deck
// library behind the thin reader) and writes the picture. A deck holds no results, so the
// model is drawn in the colours of its parts, with the parts' legend beside it.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <string>

#include "RealFiles.h"
#include "../AppRunSupport.h"
#include "../PicturePixelSupport.h"

TEST(AbaqusInpPicture, CommandFileDrawsRealDecksInTheirPartColours)
{
  struct Deck {
    const char* file;
    const char* set;  // what "set list" reports of the deck's element set
    double aspect;    // width over height of the model as the view shows it
  } decks[] = {
      // The mesh of a part placed by an instance: the plate from (0.1, 0.2) to (12.9, 10.5).
      {"quad_CPE4.inp", "\"ASSEMBLY.TEST_INSTANCE.SET-TEST_PART\", item type element, #items 1",
       12.8 / 10.3},
      // A part never placed, read as flat: 793 tetrahedra of a bracket 0.0686 long in x
      // and 0.0453 in z, seen along y.
      {"test_bracket.inp", "\"BRACKET_TEST\", item type element, #items 793",
       0.06860826254757 / 0.04525534558716},
  };
  // One run draws every deck, each in a project of its own.
  apptest::ScratchFolder folder;
  std::string lines = "suppresserrordialog on\n";
  for (const Deck& d : decks) {
    const std::string real = realfiles::Folder("abaqus_inp") + d.file;
    if (!realfiles::Exists(real)) GTEST_SKIP() << "no real deck " << real;
    ASSERT_TRUE(
        QFile::copy(QString::fromStdString(real), QString::fromStdString(folder.File(d.file))));
    const std::string file = d.file;
    lines += apptest::ShowInNewProject(file) + "set list\nexport image save " + file +
             ".png, png, 800, 600\n";
  }
  const apptest::Outcome run = apptest::RunCommandFile(folder, lines);
  ASSERT_EQ(0, run.status) << run.out << run.err;
  for (const Deck& d : decks) {
    SCOPED_TRACE(d.file);
    const std::string file = d.file;
    EXPECT_TRUE(apptest::Has(run.out, "Database set to \"" + file + "\" for selected case"))
        << run.out;
    EXPECT_TRUE(apptest::Has(run.out, d.set)) << run.out;
    const QImage picture = apptest::SavedPicture(folder, (file + ".png").c_str());
    ASSERT_EQ(QSize(800, 600), picture.size()) << run.out << run.err;
    // The model's box in the middle of the picture, clear of the legend, the view's texts
    // and the info box; the part's label (named after its section) may reach into it, so
    // the box is that of the coloured pixels.
    const QRect box = apptest::BoxOfColoured(picture, QRect(120, 80, 560, 440));
    ASSERT_GT(box.width(), 150) << box.left() << " " << box.right() << " " << box.top() << " "
                                << box.bottom();
    EXPECT_NEAR(double(box.width()) / box.height(), d.aspect, 0.05 * d.aspect);
    EXPECT_NEAR((box.left() + box.right()) / 2.0, 400, 40);
    EXPECT_NEAR((box.top() + box.bottom()) / 2.0, 300, 40);
    // The model in the hue of its part's legend colour, lit: nearly every pixel of the
    // model's box that is not the background (edges are blended with it).
    const QColor legend = picture.pixelColor(26, 200);
    ASSERT_GT(legend.saturation(), 100) << legend.name().toStdString();
    const QColor background = picture.pixelColor(799, 0);
    int drawn = 0, inHue = 0;
    for (int y = box.top(); y <= box.bottom(); y++)
      for (int x = box.left(); x <= box.right(); x++) {
        const QColor c = picture.pixelColor(x, y);
        if (c == background) continue;
        drawn++;
        const double turn = std::abs(c.hueF() - legend.hueF());
        if (c.saturation() > 50 && std::min(turn, 1.0 - turn) < 0.02) inHue++;
      }
    EXPECT_GT(drawn, box.width() * box.height() / 3);
    EXPECT_GT(inHue, drawn * 9 / 10) << inHue << " of " << drawn;
  }
}
