// The developer dumps of the access layer: the dump file names, the library codes, the
// table of contents and the exchange export into the one file (through the kit's print
// stream, which comes back afterwards), and the remesh sub-libraries in files of their
// own. The tests' exchange library stands in a code's row.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "KxArray.h"
#include "KxError.h"
#include "MqVdmAccessLayer.h"
#include "MqVdmLibraryBindings.h"
#include "../AppRunSupport.h"
#include "../AppTestSupport.h"
#include "fekit/FileSizeLimitSupport.h"
#include "fekit/KitExchangeLibrary.h"
#include "fekit/KitTestLibrary.h"
#include "KitReaderHostFixture.h"
#include "common/FifoSupport.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_Library.h"
#include "vsy/vsy_PrintFile.h"

namespace vdmdumptest {

using apptest::Count;
using apptest::Kx;
using apptest::ScratchFolder;
using apptest::Utf8;

std::string ReadAll(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Exists(const std::string& path)
{
  return std::ifstream(path).good();
}

const std::string& Road()
{
  static const std::string road = std::string(PX_SOURCE_DIR) + "/tests/data/kit/road.exf";
  return road;
}

// The remesh sub-libraries the stand-in adds after the file's records, and the library
// datasets entered and left.
struct DumpStandIn {
  int remeshes = 0;
  std::vector<std::pair<int, int>> entered;
};

DumpStandIn& StandIn()
{
  static DumpStandIn standIn;
  return standIn;
}

void StandInOpen(void* obj, int domain, const char* path, int libtype)
{
  kittest::KitExchangeOpen(obj, domain, path, libtype);
  for (int i = 0; i < StandIn().remeshes; ++i) {
    int idst = -1;
    const std::string name = "REMESH.L:" + std::to_string(i + 1);
    kittest::KitLibDefDataset(obj, name.c_str(), 0, 0, 0, 0, &idst);
  }
}

// The stand-in in a row for the scope.
class DumpStandInRow {
 public:
  explicit DumpStandInRow(int type, int remeshes = 0) : m_row(type, Binding(remeshes)) {}

 private:
  static MqVdmLibraryBinding Binding(int remeshes)
  {
    StandIn() = DumpStandIn();
    StandIn().remeshes = remeshes;
    MqVdmLibraryBinding b;
    b.create = [] { return static_cast<void*>(kittest::KitTestLibraryBegin()); };
    b.bind = [](void* lib, vdm_DataFun* df) {
      kittest::KitExchangeLibraryDataFun(static_cast<kittest::KitTestLibrary*>(lib), df);
      vdm_DataFunSetFnOpen(df, StandInOpen);
      vdm_DataFunSetFnLibDataset(
          df, [](void*, int oper, int idst) { StandIn().entered.emplace_back(oper, idst); });
    };
    b.end = [](void* lib) {
      kittest::KitTestLibraryEnd(static_cast<kittest::KitTestLibrary*>(lib));
    };
    return b;
  }

  apptest::ScopedLibraryRow m_row;
};

TEST(MqVdmAccessDump, DumpFileNamesFollowTheInputOrTheOutputFile)
{
  struct Row {
    const char* path;
    const char* output;
    int subLibrary;
    const char* expected;
  };
  const Row rows[] = {
      {"C:\\data\\model.op2", "", 0, "C:\\data\\model.txt"},
      {"C:\\data\\model.op2", "D:\\out\\dump.lst", 3, "D:\\out\\dump_sublib_3.lst"},
      {"/tmp/run/model.op2", "", 0, "/tmp/run/model.txt"},
      {"/tmp/run/model.op2", "", 12, "/tmp/run/model_sublib_12.txt"},
      {"/tmp/run/model.op2", "   ", 2, "/tmp/run/model_sublib_2.txt"},
      {"/tmp/run/model.op2", "/out/dump", 0, "/out/dump"},
      {"/tmp/run/model.op2", "dump.lst", -1, "dump.lst"},
      {"\"/tmp/my run/model.op2\"", "", 0, "/tmp/my run/model.txt"},
      {"/tmp/a.b/model", "", 0, "/tmp/a.b/model.txt"},
      {"model.tar.op2", "", 0, "model.tar.txt"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(row.expected, Utf8(MqVdmAccessLayer::MakeDumpFileName(Kx(row.path), Kx(row.output),
                                                                    row.subLibrary)))
        << row.path << " " << row.output << " " << row.subLibrary;
}

TEST(MqVdmAccessDump, CodesAreTakenInAnyCaseAndAnUnknownOneCreatesNothing)
{
  const std::pair<const char*, int> codes[] = {
      {"dsy", 15}, {"Aba", 9},   {"ODB", 8}, {"ans", 16}, {"unv", 14}, {"blk", 18}, {"op2", 10},
      {"Msh", 21}, {"Cgns", 26}, {"d3d", 7}, {"FEM", 37}, {"mrc", 27}, {"cdb", 22},
  };
  MqVdmLibraryBindings::RegisterKitLibraries();
  for (const auto& code : codes) {
    MqVdmDumpCode found;
    ASSERT_TRUE(MqVdmLibraryBindings::FindDumpCode(Kx(code.first), &found)) << code.first;
    EXPECT_EQ(code.second, found.libraryType) << code.first;
    EXPECT_EQ(code.second == 8 ? 0x2000 : 0, found.flags) << code.first;
  }
  for (const char* unknown : {"XYZ", "", "OP", "OP2 "})
    EXPECT_FALSE(MqVdmLibraryBindings::FindDumpCode(Kx(unknown), nullptr)) << unknown;

  ScratchFolder folder;
  const std::string input = folder.File("model.op2");
  std::ofstream(input) << "x";
  MqVdmAccessLayer layer;
  EXPECT_FALSE(layer.DumpLibraryFile(Kx(input), Kx("XYZ"), Kx(""), Kx(""), false, false, 0));
  EXPECT_FALSE(Exists(folder.File("model.txt")));
  // An accepted code whose library refuses the file but holds datasets still writes what
  // it holds; refused with nothing held, the dump fails with the refusal instead of passing
  // an empty table of contents off as the file's.
  {
    DumpStandInRow row(26, 1);
    EXPECT_TRUE(layer.DumpLibraryFile(Kx(input), Kx("Cgns"), Kx(""), Kx(""), false, false, 0));
    EXPECT_TRUE(Exists(folder.File("model.txt")));
  }
  std::remove(folder.File("model.txt").c_str());
  DumpStandInRow row(26);
  EXPECT_FALSE(layer.DumpLibraryFile(Kx(input), Kx("Cgns"), Kx(""), Kx(""), false, false, 0));
  EXPECT_FALSE(Exists(folder.File("model.txt")));
  const KxError* error = layer.GetErrorRecord();
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->GetCode(), KX_ERR_FILE_OPEN);
  EXPECT_EQ(apptest::Utf8(error->GetMessage()).rfind(input + " cannot be opened: ", 0), 0u)
      << apptest::Utf8(error->GetMessage());
}

// A file the library cannot open at all: false with the open's cause, and no dump.
TEST(MqVdmAccessDump, AFileThatCannotBeOpenedFailsWithTheCause)
{
  MqVdmLibraryBindings::RegisterKitLibraries();
  ScratchFolder folder;
  MqVdmAccessLayer layer;
  const std::string missing = folder.File("missing/d3plot");
  EXPECT_FALSE(layer.DumpLibraryFile(Kx(missing), Kx("D3D"), Kx(""), Kx(""), false, false, 0));
  EXPECT_FALSE(Exists(folder.File("missing/d3plot.txt")));
  const KxError* error = layer.GetErrorRecord();
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->GetCode(), KX_ERR_FILE_OPEN);
  EXPECT_EQ(apptest::Utf8(error->GetMessage()),
            missing + " cannot be opened: filename= " + missing);
  // A named pipe is not handed to the library, whose open would wait for a writer.
  const std::string pipe = folder.File("model.op2");
  ASSERT_TRUE(fifotest::MakeFifo(pipe));
  layer.ClearError();
  bool dumped = true;
  EXPECT_TRUE(fifotest::ReturnsWithin(std::chrono::seconds(1), {pipe}, [&] {
    dumped = layer.DumpLibraryFile(Kx(pipe), Kx("OP2"), Kx(""), Kx(""), false, false, 0);
  }));
  EXPECT_FALSE(dumped);
  ASSERT_NE(layer.GetErrorRecord(), nullptr);
  EXPECT_EQ(apptest::Utf8(layer.GetErrorRecord()->GetMessage()),
            pipe + " cannot be opened: it is a named pipe, not a regular file");
}

TEST(MqVdmAccessDump, TheTableOfContentsGoesIntoTheFileAndThePrintStreamComesBack)
{
  DumpStandInRow row(10);
  ScratchFolder folder;
  // A print stream of the caller's own: the dump puts it back.
  FILE* mine = std::tmpfile();
  ASSERT_NE(nullptr, mine);
  vsy_SetPrintFile(mine);
  MqVdmAccessLayer layer;
  const std::string plain = folder.File("plain.txt"), attributes = folder.File("attributes.txt");
  EXPECT_TRUE(layer.DumpLibraryFile(Kx(Road()), Kx("OP2"), Kx(plain), Kx(""), false, false, 0));
  EXPECT_EQ(mine, vsy_GetPrintFile());
  EXPECT_TRUE(layer.DumpLibraryFile(Kx(Road()), Kx("op2"), Kx(attributes), Kx(""), true, false, 0));
  EXPECT_EQ(mine, vsy_GetPrintFile());
  // A file that cannot be written: false, the stream unchanged, nothing in it.
  EXPECT_FALSE(layer.DumpLibraryFile(Kx(Road()), Kx("OP2"), Kx(folder.File("no/such.txt")), Kx(""),
                                     false, false, 0));
  EXPECT_EQ(mine, vsy_GetPrintFile());
  vsy_SetPrintFile(nullptr);
  EXPECT_EQ(0L, std::ftell(mine));
  std::fclose(mine);
  EXPECT_EQ(stdout, vsy_GetPrintFile());

  const std::string toc = ReadAll(plain), full = ReadAll(attributes);
  EXPECT_EQ(0u, toc.find("Library Table of Contents\n Path: " + Road()));
  EXPECT_NE(std::string::npos, toc.find("  S.EL:1:1\n"));
  EXPECT_EQ(std::string::npos, toc.find("Contents = Stress"));
  EXPECT_NE(std::string::npos, full.find("Contents = Stress"));
  // Every dataset line of the plain form is in the full one.
  std::istringstream lines(toc);
  for (std::string line; std::getline(lines, line);)
    EXPECT_NE(std::string::npos, full.find(line + "\n")) << line;

  // A dump that meets the file-size limit part way (in a child process, the limit's signal
  // ignored) fails and leaves the file there byte for byte, with nothing beside it.
  const kittest::ChildRun run = kittest::InChild(64, [&] {
    std::signal(SIGXFSZ, SIG_IGN);
    MqVdmAccessLayer limited;
    return std::string(
        limited.DumpLibraryFile(Kx(Road()), Kx("op2"), Kx(attributes), Kx(""), true, false, 0)
            ? "dumped"
            : "refused");
  });
  EXPECT_TRUE(run.exited) << "signal " << run.signal;
  EXPECT_EQ(run.text, "refused");
  EXPECT_TRUE(ReadAll(attributes) == full);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"attributes.txt", "plain.txt"}));
}

TEST(MqVdmAccessDump, PatternWordsExportIntoOneFileThatImportsBack)
{
  DumpStandInRow row(10);
  ScratchFolder folder;
  MqVdmAccessLayer layer;
  const std::string words = folder.File("words.exf"), all = folder.File("all.exf");
  ASSERT_TRUE(layer.DumpLibraryFile(Kx(Road()), Kx("OP2"), Kx(words), Kx("X.N,\tEID.E  NONE.*"),
                                    false, true, 0));
  ASSERT_TRUE(layer.DumpLibraryFile(Kx(Road()), Kx("OP2"), Kx(all), Kx("  "), false, true, 0));
  const std::string text = ReadAll(words);
  EXPECT_EQ(1, Count(text, "7946 0 444\n"));
  EXPECT_EQ(2, Count(text, "FORM\n"));
  EXPECT_LT(text.find("FORM\nX.N\n"), text.find("FORM\nEID.E\n"));
  // All datasets without words: every record of the file.
  EXPECT_EQ(Count(ReadAll(Road()), "FORM\n"), Count(ReadAll(all), "FORM\n"));
  EXPECT_EQ(1, Count(ReadAll(all), "7946 0 444\n"));

  // An export that meets the file-size limit (in its temporary file or in the dump, in a
  // child process, the limit's signal ignored) fails the dump naming the cause and leaves
  // the dump there byte for byte; a word that matches nothing still adds nothing.
  const std::string before = ReadAll(words);
  ASSERT_GT(before.size(), 256u);
  const kittest::ChildRun run = kittest::InChild(256, [&] {
    std::signal(SIGXFSZ, SIG_IGN);
    MqVdmAccessLayer limited;
    if (limited.DumpLibraryFile(Kx(Road()), Kx("OP2"), Kx(words), Kx("X.N NONE.*"), false, true, 0))
      return std::string("dumped");
    const KxError* error = limited.GetErrorRecord();
    return error ? Utf8(error->GetMessage()) : std::string("no error");
  });
  EXPECT_TRUE(run.exited) << "signal " << run.signal;
  EXPECT_EQ(run.text.rfind("Cannot write " + words + ": ", 0), 0u) << run.text;
  EXPECT_NE(run.text.find("File too large"), std::string::npos) << run.text;
  EXPECT_TRUE(ReadAll(words) == before);

  // The gathered file is one exchange file: it imports with both datasets.
  kittest::KitTestLibrary* lib = kittest::KitTestLibraryBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  kittest::KitTestLibraryDataFun(lib, df);
  vdm_DataFunOpen(df, 0, "import.lib", 55);
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, df);
  vdm_LManImport(lman, words.c_str());
  EXPECT_EQ(0, vdm_LManError(lman));
  int num = 0;
  vdm_LibraryGetNumDatasets(lib->dir, &num);
  EXPECT_EQ(2, num);
  vdm_LManEnd(lman);
  vdm_DataFunEnd(df);
  kittest::KitTestLibraryEnd(lib);
}

TEST(MqVdmAccessDump, EveryRemeshSubLibraryGetsAFileOfItsOwn)
{
  DumpStandInRow row(10, 2);
  ScratchFolder folder;
  MqVdmAccessLayer layer;
  const std::string input = folder.File("model.exf");
  std::ofstream(input, std::ios::binary) << ReadAll(Road());
  ASSERT_TRUE(layer.DumpLibraryFile(Kx(input), Kx("OP2"), Kx(""), Kx(""), false, false, -1));
  // The remesh datasets follow the file's records.
  std::unique_ptr<KxIntArray> indices;
  {
    kittest::KitTestLibrary* lib = kittest::KitTestLibraryBegin();
    vdm_DataFun* df = vdm_DataFunBegin();
    kittest::KitExchangeLibraryDataFun(lib, df);
    vdm_DataFunSetFnOpen(df, StandInOpen);
    vdm_DataFunOpen(df, 0, input.c_str(), 10);
    indices.reset(MqVdmAccessLayer::SearchDatasets(Kx("REMESH.L:*"), lib->dir));
    EXPECT_EQ(nullptr, MqVdmAccessLayer::SearchDatasets(Kx("NONE.*"), lib->dir));
    vdm_DataFunEnd(df);
    kittest::KitTestLibraryEnd(lib);
  }
  EXPECT_EQ(nullptr, MqVdmAccessLayer::SearchDatasets(Kx("*"), nullptr));
  ASSERT_NE(nullptr, indices);
  ASSERT_EQ(2, indices->GetCount());
  const int first = (*indices)[0], second = (*indices)[1];
  EXPECT_TRUE(Exists(folder.File("model.txt")));
  EXPECT_TRUE(Exists(folder.File("model_sublib_" + std::to_string(first) + ".txt")));
  EXPECT_TRUE(Exists(folder.File("model_sublib_" + std::to_string(second) + ".txt")));
  const std::vector<std::pair<int, int>> entered = {{1, first}, {2, 0}, {1, second}, {2, 0}};
  EXPECT_EQ(entered, StandIn().entered);

  // One sub-library asked by its number: that file alone.
  ScratchFolder other;
  const std::string copy = other.File("model.exf");
  std::ofstream(copy, std::ios::binary) << ReadAll(Road());
  StandIn().entered.clear();
  ASSERT_TRUE(layer.DumpLibraryFile(Kx(copy), Kx("OP2"), Kx(""), Kx(""), false, false, second));
  EXPECT_FALSE(Exists(other.File("model.txt")));
  EXPECT_TRUE(Exists(other.File("model_sublib_" + std::to_string(second) + ".txt")));
  EXPECT_EQ((std::vector<std::pair<int, int>>{{1, second}, {2, 0}}), StandIn().entered);
}

TEST(MqVdmAccessDump, TheOpenLibraryDumpsThroughTheLayersTable)
{
  MqVdmAccessLayer layer;
  kittest::KitTestLibrary* lib = kittest::KitTestLibraryBegin();
  kittest::KitExchangeLibraryDataFun(lib, layer.GetDataFun());
  ASSERT_TRUE(layer.Open(55, Kx(Road())));
  ScratchFolder folder;
  KxString error;
  EXPECT_TRUE(layer.DumpOpenLibrary(Kx(folder.File("open.txt")), Kx(""), false, false, &error));
  EXPECT_TRUE(error.IsEmpty());
  EXPECT_NE(std::string::npos, ReadAll(folder.File("open.txt")).find("  X.N\n"));
  EXPECT_FALSE(layer.DumpOpenLibrary(Kx(folder.File("no/open.txt")), Kx(""), false, false, &error));
  EXPECT_EQ("Couldn't redirect output from stdout to the output file.", Utf8(error));
  EXPECT_FALSE(layer.DumpOpenLibrary(Kx(folder.File("no/open.txt")), Kx(""), false, true, nullptr));
  layer.Close();
  kittest::KitTestLibraryEnd(lib);
}

}  // namespace vdmdumptest
