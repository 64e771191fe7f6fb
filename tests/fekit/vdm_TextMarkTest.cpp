// Text decks that an editor saved with a UTF-8 byte-order mark before the first line (and
// before the first line of each included file) read as the same model as without it, in
// every text reader of the kit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "KitTestSupport.h"
#include "LibFrameTestSupport.h"
#include "TempDir.h"
#include "common/FemapNeutralFixture.h"
#include "vdm/vdm_ABAFil.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_ANSFil.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_FEMAPLib.h"
#include "vdm/vdm_FLUENTLib.h"
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_PERMASLib.h"
#include "vdm/vdm_PatLib.h"
#include "vdm/vdm_SDRCLib.h"
#include "vsy/vsy_MemUtil.h"

namespace {

using kittest::TempDir;

const char kTextMark[] = "\xEF\xBB\xBF";

// Opens path with a kit library of one kind and gives the datasets the library holds as
// text, one line each (name, size, type and the bytes of its values), or the open's error
// code.
using TextMarkOpen = std::function<std::string(const std::string& path)>;

std::string TextMarkDatasets(vdm_DataFun* df)
{
  std::string out;
  for (int i = 0, n = kittest::LibCount(df); i < n; ++i) {
    char name[256] = "";
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0, size = 0;
    vdm_DataFunInqDataset(df, i, name, &lrec, &nrow, &ncol, &type);
    out += std::string(name) + " " + std::to_string(nrow) + "x" + std::to_string(ncol) + " t" +
           std::to_string(type);
    vsy_DataTypeSize(type, &size);
    if (type != 0 && lrec > 0 && size > 0) {
      std::string data(size_t(lrec) * size_t(size), '\0');
      vdm_DataFunReadDataset(df, i, data.data());
      out += " " + std::to_string(std::hash<std::string>()(data));
    }
    out += "\n";
  }
  return out;
}

template <typename Library, Library* (*Begin)(), void (*DataFun)(Library*, vdm_DataFun*),
          void (*End)(Library*)>
TextMarkOpen TextMarkLibrary(int libtype)
{
  return [libtype](const std::string& path) {
    Library* lib = Begin();
    vdm_DataFun* df = vdm_DataFunBegin();
    DataFun(lib, df);
    vdm_DataFunOpen(df, 0, path.c_str(), libtype);
    const int error = vdm_DataFunError(df);
    std::string contents = error ? "error " + std::to_string(error) : TextMarkDatasets(df);
    if (!error) vdm_DataFunClose(df);
    vdm_DataFunEnd(df);
    End(lib);
    return contents;
  };
}

// A file of the shared collection of real solver files; empty when it is not there.
std::string TextMarkReal(const char* folder, const char* file)
{
  const char* env = std::getenv("PX_REAL_DATA");
  return TempDir::Read(std::string(env ? env : "/work/shared/data/real") + "/" + folder + "/" +
                       file);
}

struct TextMarkCase {
  const char* format;
  // The files of the model, the first one opened; each is written with and without the
  // mark. An empty text (a real file that is not there) skips the case.
  std::vector<std::pair<std::string, std::string>> files;
  TextMarkOpen open;
};

std::vector<TextMarkCase> TextMarkCases()
{
  const std::string nasGrids =
      "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\n"
      "GRID,4,,0.,1.,0.\n";
  const std::string abaNodes =
      "*NODE\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n"
      "4, 0., 1., 0.\n";
  neufixture::NeuWriter femap;
  femap.Header("marked", "11.0")
      .Nodes({{1, 0, 0, 0., 0., 0.}, {2, 0, 0, 1., 0., 0.}, {3, 0, 0, 1., 1., 0.}})
      .Elements({{7, 3, 17, 2, {1, 2, 3}, {}, {}}});
  const std::string permasNodes = "$COOR\n  1 0 0 0\n  2 1 0 0\n  3 1 1 0\n  4 0 1 0\n";
  return {
      {"NASTRAN bulk data",
       {{"deck.bdf",
         "SOL 101\nCEND\nBEGIN BULK\nINCLUDE 'grids.inc'\nCQUAD4,1,7,1,2,3,4\n"
         "PSHELL,7,3,0.1\nMAT1,3,2.1e5,,0.3\nENDDATA\n"},
        {"grids.inc", nasGrids}},
       TextMarkLibrary<vdm_NASFil, vdm_NASFilBegin, vdm_NASFilDataFun, vdm_NASFilEnd>(18)},
      {"Abaqus input",
       {{"deck.inp",
         "*HEADING\nmarked deck\n*INCLUDE, INPUT=nodes.inp\n"
         "*ELEMENT, TYPE=S4, ELSET=PLATE\n1, 1, 2, 3, 4\n"
         "*SHELL SECTION, ELSET=PLATE, MATERIAL=STEEL\n0.1\n"
         "*MATERIAL, NAME=STEEL\n*ELASTIC\n2.1e5, 0.3\n"},
        {"nodes.inp", abaNodes}},
       TextMarkLibrary<vdm_ABAFil, vdm_ABAFilBegin, vdm_ABAFilDataFun, vdm_ABAFilEnd>(13)},
      {"PERMAS",
       {{"deck.dat",
         "$ENTER COMPONENT NAME = DEMO\n$STRUCTURE\n$INCLUDE FILE = nodes.dat\n"
         "$ELEMENT TYPE = QUAD4 ESET = PLATE\n  1 1 2 3 4\n$END STRUCTURE\n"
         "$EXIT COMPONENT\n$FIN\n"},
        {"nodes.dat", permasNodes}},
       TextMarkLibrary<vdm_PERMASLib, vdm_PERMASLibBegin, vdm_PERMASLibDataFun, vdm_PERMASLibEnd>(
           49)},
      {"ANSYS input",
       {{"model.cdb", TextMarkReal("ansys_cdb", "all_solid_cells.cdb")}},
       TextMarkLibrary<vdm_ANSFil, vdm_ANSFilBegin, vdm_ANSFilDataFun, vdm_ANSFilEnd>(22)},
      {"universal",
       {{"model.unv", TextMarkReal("ideas_unv", "heat_engine_housing.uff")}},
       TextMarkLibrary<vdm_SDRCLib, vdm_SDRCLibBegin, vdm_SDRCLibDataFun, vdm_SDRCLibEnd>(14)},
      {"FEMAP neutral",
       {{"model.neu", femap.Text()}},
       TextMarkLibrary<vdm_FEMAPLib, vdm_FEMAPLibBegin, vdm_FEMAPLibDataFun, vdm_FEMAPLibEnd>(37)},
      {"Fluent mesh",
       {{"elbow.msh", TextMarkReal("fluent", "elbow.msh")}},
       TextMarkLibrary<vdm_FLUENTLib, vdm_FLUENTLibBegin, vdm_FLUENTLibDataFun, vdm_FLUENTLibEnd>(
           21)},
      {"Patran neutral",
       {{"model.neu", TextMarkReal("patran", "sphere1.neu")}},
       TextMarkLibrary<vdm_PatLib, vdm_PatLibBegin, vdm_PatLibDataFun, vdm_PatLibEnd>(20)},
      {"Abaqus ASCII results",
       {{"run.fil", TextMarkReal("abaqus_fil", "quad_CPE4.fil")}},
       TextMarkLibrary<vdm_ABALib, vdm_ABALibBegin, vdm_ABALibDataFun, vdm_ABALibEnd>(9)},
  };
}

TEST(TextMark, EveryTextReaderReadsAMarkedDeckAsThePlainOne)
{
  for (const TextMarkCase& c : TextMarkCases()) {
    SCOPED_TRACE(c.format);
    if (c.files.front().second.empty()) continue;
    TempDir dir;
    auto write = [&](const char* mark) {
      for (const auto& [name, text] : c.files) dir.Write(name, mark + text);
    };
    write("");
    const std::string plain = c.open(dir.File(c.files.front().first));
    ASSERT_EQ(plain.rfind("error", 0), std::string::npos) << plain;
    // The included files hold the nodes: the model has them.
    ASSERT_NE(plain.find("X.N "), std::string::npos) << plain;
    write(kTextMark);
    EXPECT_EQ(c.open(dir.File(c.files.front().first)), plain);
  }
}

// The mark is passed over at the start of the file only: a file that is only the mark
// holds no text, and a later mark-like run of bytes stays where it is.
TEST(TextMark, TheMarkCountsOnlyAtTheStart)
{
  TempDir dir;
  const struct {
    std::string bytes;
    int64_t start;
    std::string rest;
  } rows[] = {
      {"", 0, ""},
      {"\xEF\xBB", 0, "\xEF\xBB"},
      {kTextMark, 3, ""},
      {std::string(kTextMark) + "GRID\n", 3, "GRID\n"},
      {"x" + std::string(kTextMark), 0, "x" + std::string(kTextMark)},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.bytes);
    std::FILE* f = std::fopen(dir.Write("m.txt", r.bytes).c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fgetc(f);
    EXPECT_EQ(vsy_FileTextStart(f), r.start);
    std::string rest;
    for (int ch; (ch = std::fgetc(f)) != EOF;) rest += char(ch);
    EXPECT_EQ(rest, r.rest);
    std::fclose(f);
  }
  EXPECT_EQ(vsy_FileTextStart(nullptr), 0);
}

}  // namespace
