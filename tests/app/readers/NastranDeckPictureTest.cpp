// A solver's input deck on the whole road to a picture: the program itself, without a
// display, runs a command file that adds the deck (with its INCLUDE file) as a database,
// read by the kit's deck library behind the thin reader, and writes the picture. A deck
// holds a model and no results, so the picture shows the model with its parts in their
// legend colours.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <string>

#include "RealFiles.h"
#include "../AppRunSupport.h"
#include "../PicturePixelSupport.h"

TEST(NastranDeckPicture, CommandFileDrawsTheModelOfARealDeckWithItsParts)
{
  const std::string real = realfiles::Folder("nastran_bdf");
  if (!realfiles::Exists(real + "static_elements.bdf")) GTEST_SKIP() << "no real decks " << real;
  apptest::ScratchFolder folder;
  for (const char* file : {"static_elements.bdf", "geom.inc"})
    ASSERT_TRUE(QFile::copy(QString::fromStdString(real + file),
                            QString::fromStdString(folder.File(file))));
  const apptest::Outcome run = apptest::RunCommandFile(
      folder,
      "suppresserrordialog on\nproject new\ndatabase add static_elements.bdf\n"
      "case activeselect\ncase database static_elements.bdf\n"
      "export image save deck.png, png, 800, 600\n");
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(apptest::Has(run.out, "Database set to \"static_elements.bdf\" for selected case"))
      << run.out;
  const QImage picture = apptest::SavedPicture(folder, "deck.png");
  ASSERT_EQ(QSize(800, 600), picture.size()) << run.out << run.err;
  // The model in the middle, clear of the legend, the view's texts and the info box: the
  // deck's shells and solids stand in a column along z, higher than wide.
  const QRect middle(150, 60, 500, 470);
  const QRect box = apptest::BoxOtherThan(picture, picture.pixelColor(799, 0), middle);
  const int left = box.left(), right = box.right(), top = box.top(), bottom = box.bottom();
  ASSERT_GT(bottom - top, 150) << left << " " << right << " " << top << " " << bottom;
  EXPECT_GT(bottom - top, right - left);
  EXPECT_NEAR((left + right) / 2.0, 400, 40);
  EXPECT_NEAR((top + bottom) / 2.0, 300, 60);
  // The deck's properties make parts, each drawn in its own colour of the legend.
  const QRect model(left, top, right - left + 1, bottom - top + 1);
  EXPECT_GE(apptest::LegendColoursInArea(picture, 26, 65, 490, model), 4);
}
