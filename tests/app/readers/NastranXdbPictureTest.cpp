// The real XDB database of a three-bar frame on the whole road to a picture: the program
// itself, without a display, runs a command file that adds the database (read by the kit's
// NASTRAN library behind its thin reader), shows a displacement component as fringes on
// the deformed shape and writes the picture.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <string>

#include "RealFiles.h"
#include "../AppRunSupport.h"
#include "../PicturePixelSupport.h"

TEST(NastranXdbPicture, CommandFileDrawsTheDisplacementFringesOfTheFrame)
{
  const char* name = "bar1.xdb";
  const std::string real = realfiles::Folder("nastran_xdb") + name;
  if (!realfiles::Exists(real)) GTEST_SKIP() << "no real XDB database " << real;
  apptest::ScratchFolder folder;
  ASSERT_TRUE(QFile::copy(QString::fromStdString(real), QString::fromStdString(folder.File(name))));
  const std::string commands =
      "suppresserrordialog on\nproject new\ndatabase add bar1.xdb\ncase activeselect\n"
      "case database bar1.xdb\nresult fringes displ\nresult displacement Displacement\n"
      "export image save frame.png, png, 800, 600\n";
  const apptest::Outcome run = apptest::RunCommandFile(folder, commands);
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_TRUE(apptest::Has(run.out, "Database set to \"bar1.xdb\"")) << run.out;
  EXPECT_TRUE(apptest::Has(run.out, "Selected scalar \"X Displacement\"")) << run.out;
  EXPECT_TRUE(
      apptest::Has(run.out, "Selected result \"Displacement\" for display as displacements"))
      << run.out;
  const QImage picture = apptest::SavedPicture(folder, "frame.png");
  ASSERT_EQ(QSize(800, 600), picture.size()) << run.out << run.err;
  // The bars, drawn clear of the legend and the view's texts, stand out from the view's
  // colour at its corners.
  const QColor background = picture.pixelColor(799, 0);
  EXPECT_EQ(background, picture.pixelColor(799, 300));
  EXPECT_GT(apptest::PixelsOtherThan(picture, background, QRect(150, 80, 470, 440)), 100);
}
