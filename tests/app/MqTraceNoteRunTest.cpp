// Particle traces and annotations through the command files of the program run without a
// display: traces from a point and a box, notes, distances, angles and a line, their data
// export, pictures, and the workspace saved and opened again.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QImage>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "AppKxFFixture.h"
#include "AppRunSupport.h"
#include "AppTestSupport.h"
#include "KxOZipArchive.h"
#include "ReportFixture.h"

namespace {

using apptest::Has;

std::string TnRead(const std::string& path)
{
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The workspace's project text; empty when it cannot be read.
std::string TnProjectXml(const std::string& archivePath)
{
  KxZipArchive archive;
  if (!archive.Open(apptest::Kx(archivePath), 1) || archive.FindFile(u"Project.xml") < 0) return "";
  long long size = 0;
  std::unique_ptr<unsigned char[]> bytes(archive.ReadDataRaw(u"Project.xml", &size));
  return bytes ? std::string(reinterpret_cast<const char*>(bytes.get()), size_t(size)) : "";
}

// The pixels in which the two pictures differ.
int TnDifferingPixels(const QImage& a, const QImage& b)
{
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (int y = 0; y < a.height(); y++)
    for (int x = 0; x < a.width(); x++) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

const char kTnStart[] =
    "suppresserrordialog on\n"
    "project new\n"
    "database add block.kxf\n"
    "case activeselect\n"
    "case database block.kxf\n";

}  // namespace

TEST(TraceNoteRun, TracesAndAnnotationsSurviveTheWorkspace)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(apptest::WriteText(folder.File("block.kxf"), apptest::ReportKxF()));
  // The parts drawn as outlines, so that the traces inside the block show.
  const std::string lines = std::string(kTnStart) +
                            "part select all\n"
                            "part drawstyle outline\n"
                            "export image save \"bare.png\", png, 320, 240\n"
                            "particletrace new pt\n"
                            "particletrace singlepos 0.5 0.5 0.5\n"
                            "particletrace color 255 0 0\n"
                            "particletrace new bx, box\n"
                            "particletrace box centerpos 1 0.5 0.5\n"
                            "particletrace box sizez 0.5\n"
                            "particletrace box numparticlesx 3\n"
                            "particletrace drawstyle comets\n"
                            "particletrace comet length 0.5\n"
                            "particletrace exportdata \"traces.txt\"\n"
                            "export image save \"traces.png\", png, 320, 240\n"
                            "annotation new n, note\n"
                            "annotation note anchor node 101\n"
                            "annotation notetype text\n"
                            "annotation text hello\n"
                            "annotation new d, distance\n"
                            "annotation distpos1 coordinate 0 0 0\n"
                            "annotation distpos2 coordinate 2 1 1\n"
                            "annotation new a, angle\n"
                            "annotation angel pos1 node 101\n"
                            "annotation angle pos2 node 102\n"
                            "annotation angle pos3 node 105\n"
                            "annotation new , line\n"
                            "export image save \"before.png\", png, 320, 240\n"
                            "project saveas \"first.jxp\"\n"
                            "project open \"first.jxp\"\n"
                            "export image save \"after.png\", png, 320, 240\n"
                            "project saveas \"second.jxp\"\n";
  const apptest::Outcome run = apptest::RunCommandFile(folder, lines);
  ASSERT_EQ(0, run.status) << run.out << run.err;
  for (const char* message :
       {"Created new particle trace \"pt\"", "Created new particle trace \"bx\"",
        "particletrace comet length - Set to 0.5", "Particle trace data exported to file",
        "Added new annotation \"n\"", "annotation text - Set to hello",
        "annotation distpos2 - Set to coordinate 2 1 1", "Added new annotation \"Line\"",
        "Project opened successfully"})
    EXPECT_TRUE(Has(run.out, message)) << message << "\n" << run.out;
  EXPECT_FALSE(Has(run.out + run.err, "Item not found.")) << run.out << run.err;

  // One trace from the point and twelve from the box, each with its header.
  const std::string traces = TnRead(folder.File("traces.txt"));
  EXPECT_EQ(13, apptest::Count(traces, "#TRACE "));
  EXPECT_TRUE(Has(traces, "#TRACE 1\n")) << traces;
  EXPECT_TRUE(Has(traces, "#TRACE 13\n")) << traces;
  EXPECT_GT(apptest::Count(traces, "<"), 13) << traces;

  const QImage bare(QString::fromStdString(folder.File("bare.png")));
  const QImage traced(QString::fromStdString(folder.File("traces.png")));
  const QImage before(QString::fromStdString(folder.File("before.png")));
  const QImage after(QString::fromStdString(folder.File("after.png")));
  ASSERT_FALSE(bare.isNull() || traced.isNull() || before.isNull() || after.isNull());
  EXPECT_GT(TnDifferingPixels(bare, traced), 20) << "the traces are drawn";
  EXPECT_GT(TnDifferingPixels(traced, before), 20) << "the labels are drawn";
  EXPECT_LT(TnDifferingPixels(before, after), 20) << "the reopened workspace draws the same";

  // The reopened workspace saves the same objects again, the line among them.
  const std::string first = TnProjectXml(folder.File("first.jxp"));
  const std::string second = TnProjectXml(folder.File("second.jxp"));
  ASSERT_FALSE(first.empty());
  for (const char* element : {"<particletrace ", "<annotation "})
    EXPECT_EQ(apptest::Count(first, element), apptest::Count(second, element)) << element;
  EXPECT_EQ(2, apptest::Count(second, "<particletrace "));
  EXPECT_EQ(4, apptest::Count(second, "<annotation "));
  EXPECT_TRUE(Has(second, "Name=\"Line\" ClassType=\"128\" ClassSubType=\"0\"")) << second;
  const size_t from = first.find("<particletrace ");
  const size_t to = first.find("</Case>", from);
  ASSERT_NE(std::string::npos, from);
  EXPECT_EQ(first.substr(from, to - from),
            second.substr(second.find("<particletrace "), to - from));
}

TEST(TraceNoteRun, ExportChecksTheFile)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(apptest::WriteText(folder.File("block.kxf"), apptest::ReportKxF()));
  const std::string sink = folder.File("sink");
  if (mknod(sink.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
    ASSERT_EQ(mkfifo(sink.c_str(), 0666), 0);
  struct ExportCase {
    const char* lines;
    const char* message;
    bool fails;  // the case's last line fails, which would end the file with status 1
  };
  const ExportCase cases[] = {
      {"particletrace exportdata \"none.txt\"\n", "No traces found in current frame", true},
      // A device of the test's own (a pipe when no device can be made) takes no trace.
      {"particletrace new pt\nparticletrace singlepos 0.5 0.5 0.5\n"
       "particletrace exportdata \"sink\"\n",
       "Cannot create file \"sink\": it is a", true},
      {"particletrace new pt\nparticletrace singlepos 0.5 0.5 0.5\n"
       "particletrace exportdata \"missing/t.txt\"\n",
       "Cannot create file \"missing/t.txt\"", true},
      // A new trace is traced at once, before any of its settings changes.
      {"particletrace new pt\nparticletrace exportdata \"new.txt\"\n",
       "Particle trace data exported to file \"", false},
      {"particletrace new r, rectangle\n",
       "Error adding new rectangle particle trace, not yet supported type", true},
  };
  // One run tries every case, each in a project of its own; a failing line is reported
  // with its error and the file goes on.
  std::string lines = "commandfilestoponerror off\n";
  for (const ExportCase& c : cases) lines += std::string(kTnStart) + c.lines;
  const apptest::Outcome run = apptest::RunCommandFile(folder, lines);
  EXPECT_EQ(0, run.status) << run.out << run.err;
  // The cases' own last lines failed, in their order, and no other line did.
  const std::vector<apptest::FailedLine> failed = apptest::FailedLines(run.err);
  size_t next = 0;
  for (const ExportCase& c : cases) {
    SCOPED_TRACE(c.lines);
    std::string last = c.lines;
    last.pop_back();
    last = last.substr(last.rfind('\n') + 1);
    if (!c.fails) {
      EXPECT_TRUE(Has(run.out, c.message)) << run.out;
      for (const apptest::FailedLine& f : failed) EXPECT_NE(last, f.command) << f.said;
      continue;
    }
    ASSERT_LT(next, failed.size()) << run.err;
    EXPECT_EQ(last, failed[next].command) << run.err;
    EXPECT_TRUE(Has(failed[next].said, c.message)) << failed[next].said;
    next++;
  }
  EXPECT_EQ(next, failed.size()) << run.err;
  EXPECT_EQ(1, apptest::Count(TnRead(folder.File("new.txt")), "#TRACE "));
  // The message names the file written: the name given, in the current folder.
  EXPECT_TRUE(
      Has(run.out, "Particle trace data exported to file \"" + folder.File("new.txt") + "\"."))
      << run.out;
}
