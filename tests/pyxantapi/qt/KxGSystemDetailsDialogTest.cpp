// The system details dialog: the report's sections and fallbacks, the rows the about box
// adds, the display mode of a real (off-screen) render context, copying and saving.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "KxGSystemDetailsDialog.h"
#include "KxQString.h"
#include "KxRenderContextWin.h"
#include "QtLayerTestSupport.h"

namespace {

using SystemDetailsTest = qttest::QtTest;

// Checks the system details dialog mainly through its plain-text report, which is split into lines
// and cut into sections by heading. Most dialogs here are built without a render context, so the
// rows about the renderer fall back to N/A. The helpers for memory sizes, processor data and
// acceleration are static and are tested directly with fixed input, independent of the machine.
// One test needs a current off-screen context and is skipped where none can be made, and the last
// one sends the report to the clipboard and to a file.
QStringList ReportLines(const KxGSystemDetailsDialog& dialog)
{
  return dialog.GetSystemDetails().split(QLatin1Char('\n'));
}

// The lines of the section whose heading is `heading`, up to its empty line.
QStringList SectionOf(const QStringList& lines, const QString& heading)
{
  QStringList section;
  const int start = lines.indexOf(heading);
  // An unknown heading gives an empty section, so the size checks of the callers fail cleanly.
  if (start < 0) return section;
  // Two lines are skipped, the heading and the rule under it. With the heading at index 3 and the
  // rule at 4, the first row is at 5.
  for (int i = start + 2; i < lines.size() && !lines[i].isEmpty(); i++) section << lines[i];
  return section;
}

TEST_F(SystemDetailsTest, AFreshReportHasItsSectionsAndFallbacks)
{
  KxGSystemDetailsDialog dialog(nullptr);
  const QStringList lines = ReportLines(dialog);
  ASSERT_GE(lines.size(), 4);
  EXPECT_EQ(lines[0].toStdString(), "System Details:");
  EXPECT_EQ(lines[1], QString(49, QLatin1Char('=')));
  EXPECT_TRUE(lines[2].isEmpty());
  EXPECT_EQ(lines[3].toStdString(), "System information:");
  EXPECT_EQ(lines[4], QString(49, QLatin1Char('-')));
  for (const char* line : {"Main Software Version: N/A", "ZipArchive Version: N/A",
                           "TinyXML Version: N/A", "Vendor: N/A", "Renderer: N/A",
                           "GL version: N/A", "Acceleration: N/A", "Auxiliary buffers: N/A"})
    EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
  const QStringList software = SectionOf(lines, QStringLiteral("Software modules:"));
  // Asserted, not just expected, because the rows are then read by index.
  ASSERT_EQ(software.size(), 5);
  EXPECT_TRUE(software[1].startsWith(QLatin1String("Pyxant API version: 2.4 (Build 22)")));
  EXPECT_EQ(software[2], QStringLiteral("Qt version: ") + QString::fromLatin1(qVersion()));
  // GLU answers without any context.
  EXPECT_FALSE(lines.contains(QStringLiteral("GLU version: N/A")));
  // isHidden tells whether a widget was itself hidden. isVisible would be false for every child
  // here, as the dialog is never shown.
  EXPECT_TRUE(dialog.m_pPrintBtn->isHidden());
  EXPECT_TRUE(dialog.m_pMainSoftwareVersionLabel->isHidden());
  EXPECT_TRUE(lines.contains(QStringLiteral("Available GL/GLU extensions:")));
}

TEST_F(SystemDetailsTest, VersionRowsOfTheCaller)
{
  KxGSystemDetailsDialog dialog(nullptr);
  // A version of blanks only adds no row. Of the seven rows expected below, five are there from
  // the start and two come from the later calls for Kit and Solver.
  dialog.AddCustomVersionInfo(KxString(u"Kit"), KxString(u" "));
  dialog.SetMainSoftwareVersion(KxString(u"Pyxant Quarn"), KxString(u"10.2"));
  dialog.AddCustomVersionInfo(KxString(u"Kit"), KxString(u"7"));
  // The name already ends in a colon, and the report must not add a second one.
  dialog.AddCustomVersionInfo(KxString(u"Solver:"), KxString(u"3.1"));
  const QStringList software = SectionOf(ReportLines(dialog), QStringLiteral("Software modules:"));
  ASSERT_EQ(software.size(), 7);
  EXPECT_EQ(software[0].toStdString(), "Pyxant Quarn: 10.2");
  EXPECT_EQ(software[5].toStdString(), "Kit: 7");
  EXPECT_EQ(software[6].toStdString(), "Solver: 3.1");
  EXPECT_FALSE(dialog.m_pMainSoftwareVersionLabel->isHidden());
  dialog.SetMainSoftwareVersion(KxString(u""), KxString(u"10.2"));
  EXPECT_TRUE(dialog.m_pMainSoftwareVersionText->text().isEmpty());
  EXPECT_TRUE(dialog.m_pMainSoftwareVersionLabel->isHidden());
}

TEST_F(SystemDetailsTest, MemoryStepsByThousands)
{
  // Units step by 1000, not 1024, and the fraction is dropped rather than rounded: 17179869184
  // bytes are 17.18 GB and read 17 GB, and 1500000000000 bytes are 1.5 TB and read 1 TB. TB is the
  // largest unit, so the last row stays in it with a large number. The text ends in a blank.
  const struct {
    uint64_t bytes;
    const char* text;
  } cases[] = {{999000, "999 KB "},          {999999, "0 MB "},
               {1000000, "1 MB "},           {17179869184ull, "17 GB "},
               {999000000000ull, "999 GB "}, {1499999999999ull, "1 TB "},
               {1500000000000ull, "1 TB "},  {2000000000000000000ull, "2000000 TB "}};
  for (const auto& c : cases)
    EXPECT_EQ(KxGSystemDetailsDialog::FormatMemorySize(c.bytes).toStdString(), c.text) << c.bytes;
}

TEST_F(SystemDetailsTest, ProcessorFromTheFirstBlockOfTheDescription)
{
  QString vendor, name, identifier;
  // The text has the layout of /proc/cpuinfo on Linux, where an empty line ends the block of one
  // processor. Parsing stops there, so the vendor Other of the second block is not taken. The
  // model line must not be mixed up with model name, which starts with the same word.
  KxGSystemDetailsDialog::ParseProcessorInfo(
      QStringLiteral("processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 158\n"
                     "model name\t: Some CPU @ 3.00GHz\nstepping\t: 10\n\nprocessor\t: 1\n"
                     "vendor_id\t: Other\n"),
      vendor, name, identifier);
  EXPECT_EQ(vendor.toStdString(), "GenuineIntel");
  EXPECT_EQ(name.toStdString(), "Some CPU @ 3.00GHz");
  EXPECT_EQ(identifier.toStdString(), "Family 6 Model 158 Stepping 10");
  // The same variables are passed again, still holding the first result, to show that missing or
  // valueless keys overwrite them with N/A.
  KxGSystemDetailsDialog::ParseProcessorInfo(QStringLiteral("processor : 0\nvendor_id :\n"), vendor,
                                             name, identifier);
  EXPECT_EQ((vendor + name + identifier).toStdString(), "N/AN/AN/A");
}

TEST_F(SystemDetailsTest, SoftwareRasterisersAreNotAccelerated)
{
  // The renderer's name alone decides. Known software rasterisers are looked for anywhere in the
  // text, so version details after the name or words before it do not matter.
  const struct {
    const char* renderer;
    const char* text;
  } cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", "Disabled"},
               {"softpipe", "Disabled"},
               {"Software Rasterizer (swrast)", "Disabled"},
               {"Mesa Intel(R) UHD Graphics 630", "Enabled (ICD)"},
               {"", "N/A"}};
  for (const auto& c : cases)
    EXPECT_EQ(
        KxGSystemDetailsDialog::AccelerationText(QString::fromLatin1(c.renderer)).toStdString(),
        c.text)
        << c.renderer;
}

TEST_F(SystemDetailsTest, TheDisplayModeOfACurrentContext)
{
  KxRenderContextWin context;
  if (!context.Create(64, 64, 24, 24) || !context.MakeCurrent())
    GTEST_SKIP() << "no off-screen GL here";
  // Built while the context is current, because the GL values are gathered then. The report read
  // after the release must still hold them.
  KxGSystemDetailsDialog dialog(&context);
  context.ReleaseCurrent();
  const QStringList mode =
      SectionOf(ReportLines(dialog), QStringLiteral("OpenGL display mode for active view:"));
  ASSERT_EQ(mode.size(), 10);
  // With a context, not one of the ten rows may fall back to N/A.
  for (const QString& line : mode)
    EXPECT_FALSE(line.endsWith(QLatin1String("N/A"))) << line.toStdString();
  EXPECT_EQ(mode[0].toStdString(), "Acceleration: Disabled");  // Mesa's llvmpipe
  // The last figure is left open, as the alpha size depends on the format that was granted.
  EXPECT_TRUE(mode[6].startsWith(QLatin1String("Color buffer (RGBA): 8-8-8-")));
  EXPECT_EQ(mode[8].toStdString(), "Offscreen rendering: Enabled");
  EXPECT_FALSE(dialog.m_pRendererText->text().isEmpty());
  EXPECT_NE(dialog.m_pRendererText->text(), QStringLiteral("N/A"));
  // Every GL entry sorts before every GLU entry.
  const QListWidget* list = dialog.m_pExtensionListBox;
  // Asserted first, because item(0) of an empty list is null and the next line would dereference
  // it.
  ASSERT_GT(list->count(), 0);
  EXPECT_TRUE(list->item(0)->text().startsWith(QLatin1String("(GL) ")));
  // Stays true from the first GLU entry on, so a GL entry found after it fails the check.
  bool glu = false;
  for (int i = 0; i < list->count(); i++) {
    const bool isGlu = list->item(i)->text().startsWith(QLatin1String("(GLU) "));
    EXPECT_FALSE(glu && !isGlu);
    glu = glu || isGlu;
  }
}

TEST_F(SystemDetailsTest, CopyAndSaveTheReport)
{
  KxGSystemDetailsDialog dialog(nullptr);
  dialog.slotCopyToClipboard();
  EXPECT_EQ(QApplication::clipboard()->text(), dialog.GetSystemDetails());

  // Without a main widget nothing is asked.
  dialog.slotSaveToFile();
  // mkdtemp writes the final name into the pattern itself, so this must be a writable array and
  // not a string literal.
  char pattern[] = "/tmp/pxsysXXXXXX";
  const std::string folder = mkdtemp(pattern) ? pattern : "/tmp";
  QWidget main;
  // Saving opens a file dialog only when the application has a main widget, as the silent call
  // above relies on.
  qttest::App()->SetMainWidget(&main);
  // slotSaveToFile blocks in the file dialog's own event loop. The timer is started beforehand,
  // fires inside that loop and answers the dialog from there.
  QTimer::singleShot(0, [&folder]() {
    auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!files) return;
    EXPECT_EQ(files->objectName().toStdString(), "SaveFileDlg");
    files->selectFile(QString::fromStdString(folder + "/details"));
    // Called by name because accept is protected in QFileDialog.
    QMetaObject::invokeMethod(files, "accept");
  });
  dialog.slotSaveToFile();
  // The name was chosen without an extension, so the save has to add .txt.
  QFile saved(QString::fromStdString(folder + "/details.txt"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(saved.readAll()), dialog.GetSystemDetails());
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace
