// A real CGNS file whose one array the library cannot read: the chunk count of zone 3's
// density is raised, so the library reads the other zones and fails that one. The result
// is refused with what failed and the file, where it was once shown as zeros everywhere;
// the file's other results still read, draw and export.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "RealFiles.h"
#include "../AppRunSupport.h"
#include "../PicturePixelSupport.h"
#include "common/SanitizerStatus.h"

namespace {

// The copy with zone 3's density chunk count changed from 0001 to 0011; empty when the
// real file is not there or not as expected.
std::string WriteDamagedCopy(const apptest::ScratchFolder& folder)
{
  const std::string real = realfiles::Folder("cgns") + "sqnz_s.adf.cgns";
  std::ifstream in(real, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t at = 291444;
  if (bytes.size() < at + 4 || bytes.compare(at, 4, "0001") != 0) return "";
  bytes.replace(at, 4, "0011");
  const std::string path = folder.File("damaged.cgns");
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

int CountOf(const std::string& text, const std::string& what)
{
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

}  // namespace

TEST(CgnsDamagedRead, AnArrayTheLibraryCannotReadIsRefusedNotZeros)
{
  if (!realfiles::Exists(realfiles::Folder("cgns") + "sqnz_s.adf.cgns"))
    GTEST_SKIP() << "no real CGNS file sqnz_s.adf.cgns";
  apptest::ScratchFolder folder;
  const std::string path = WriteDamagedCopy(folder);
  ASSERT_FALSE(path.empty()) << "the real file is not the one this test knows";

  // The dump: the density refused with its zone and the file, every other result of all
  // twelve parts read; the status says that something was refused.
  const std::string kxdbdump =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "kxdbdump").string();
  QProcess dump;
  dump.start(QString::fromStdString(kxdbdump), {QString::fromStdString(path)});
  ASSERT_TRUE(dump.waitForFinished(120000));
  const std::string out = dump.readAllStandardOutput().toStdString();
  const std::string err = dump.readAllStandardError().toStdString();
  EXPECT_EQ(dump.exitCode(), 1) << px_test::SanitizerFinding("kxdbdump", dump.exitCode(), err)
                                << out;
  const size_t refused = out.find("Result refused (scalar)");
  ASSERT_NE(refused, std::string::npos) << out;
  const std::string refusal = out.substr(refused, out.find("\nState ", refused) - refused);
  for (const char* part : {"Density cannot be read", "zone= 3", "damaged.cgns"})
    EXPECT_NE(refusal.find(part), std::string::npos) << part << "\n" << refusal;
  EXPECT_EQ(CountOf(out, "Scalar (1, -1)"), 0) << out;  // the density: no zeros shown
  EXPECT_EQ(CountOf(out, "Scalar (2, -1)"), 12) << out;
  EXPECT_EQ(CountOf(out, "Vector (6, -1)"), 12) << out;

  // The program: the density's fringes are refused with the same cause, the model stays
  // and draws another result's fringes.
  const std::string lines = "suppresserrordialog on\ncommandfilestoponerror off\n" +
                            apptest::ShowInNewProject("damaged.cgns") +
                            "result fringes \"Density\"\n"
                            "result fringes \"Stagnation Energy Density\"\n"
                            "export image save damaged.png, png, 800, 600\n"
                            "export kxf copy.kxf, asc\n";
  const apptest::Outcome run = apptest::RunCommandFile(folder, lines);
  EXPECT_EQ(0, run.status) << run.out << run.err;
  const std::vector<apptest::FailedLine> failed = apptest::FailedLines(run.err);
  ASSERT_EQ(failed.size(), 1u) << run.out << run.err;
  EXPECT_EQ(failed[0].command, "result fringes \"Density\"");
  for (const char* part : {"Density cannot be read", "zone= 3", "damaged.cgns"})
    EXPECT_NE(failed[0].said.find(part), std::string::npos) << part << "\n" << failed[0].said;
  const QImage picture = apptest::SavedPicture(folder, "damaged.png");
  ASSERT_EQ(QSize(800, 600), picture.size()) << run.out << run.err;
  const QColor background = picture.pixelColor(799, 0);
  const QRect box = apptest::BoxOtherThan(picture, background, QRect(150, 100, 500, 400));
  ASSERT_GT(box.width(), 150);
  EXPECT_GE(apptest::LegendColoursInArea(picture, 26, 80, 490, box), 4);

  // The export of the state writes every result it can read and names the density with
  // its cause; the copy holds the others and no density.
  const std::string said = run.out + run.err;
  for (const char* part : {"exported to KxF file", "\"Density\"", "zone= 3"})
    EXPECT_NE(said.find(part), std::string::npos) << part << "\n" << said;
  QProcess copy;
  copy.start(QString::fromStdString(kxdbdump), {QString::fromStdString(folder.File("copy.kxf"))});
  ASSERT_TRUE(copy.waitForFinished(120000));
  const std::string copied = copy.readAllStandardOutput().toStdString();
  EXPECT_EQ(copy.exitCode(), 0) << copied;
  EXPECT_EQ(CountOf(copied, "m_sName:        Density\n"), 0) << copied;
  EXPECT_GT(CountOf(copied, "Stagnation Energy Density"), 0) << copied;
}
