// The model parameters every reader library gives: a real file of each opened through its
// operation table and loaded as a model keeps the library's type, and the parameter
// datasets hold the model's counts and the program's name.
#include "KitTestSupport.h"
#include "vdm/vdm_ABAFil.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_ANSFil.h"
#include "vdm/vdm_ANSLib.h"
#include "vdm/vdm_CGNSVLib.h"
#include "vdm/vdm_D3DLib.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_FLUENTLib.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_ModelRead.h"
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_PLOT3DLib.h"
#include "vdm/vdm_PatLib.h"
#include "vdm/vdm_SDRCLib.h"
#include "vdm/vdm_TecplotLib.h"
#include "vis/vis_Model.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// What one open of a file gave: the DataFun error, the loaded model's library type, the
// first words of "PARAMETER.INT.T", the program name in "PARAMETER.HOL.T" and the node
// count the library reports.
struct ParamsSeen {
  int error = -1, libtype = -1, numnode = -1;
  std::vector<int> ints;
  std::string program;
};

void ParamsRead(vdm_DataFun* df, const char* name, void* data)
{
  vdm_Library* lib = nullptr;
  vdm_DataFunGetLibrary(df, &lib);
  int idx = -1, num = 0;
  if (lib) vdm_LibrarySearchDataset(lib, name, 1, &idx, &num);
  if (num == 1) vdm_DataFunReadDataset(df, idx, data);
}

template <typename L, L* (*Begin)(), void (*Bind)(L*, vdm_DataFun*), void (*End)(L*)>
ParamsSeen ParamsOpen(const std::string& path, int libtype)
{
  ParamsSeen seen;
  L* lib = Begin();
  vdm_DataFun* df = vdm_DataFunBegin();
  Bind(lib, df);
  vdm_DataFunOpen(df, 0, path.c_str(), libtype);
  seen.error = vdm_DataFunError(df);
  if (seen.error == 0) {
    vdm_DataFunGetNumEntities(df, 1, &seen.numnode);
    std::vector<int> ints(200, -5);
    ParamsRead(df, "PARAMETER.INT.T", ints.data());
    seen.ints.assign(ints.begin(), ints.begin() + 14);
    std::vector<char> text(800, 'x');
    ParamsRead(df, "PARAMETER.HOL.T", text.data());
    seen.program = std::string(text.data() + 80, strnlen(text.data() + 80, 16));
    vdm_LMan* lman = vdm_LManBegin();
    vdm_LManSetObject(lman, 6003, df);
    vis_Model* model = vis_ModelBegin();
    vdm_LManLoadModel(lman, model);
    if (vdm_LManError(lman) == 0) vis_ModelGetIntParam(model, &seen.libtype);
    vdm_LManEnd(lman);
    vis_ModelDelete(model);
    vis_ModelEnd(model);
    vdm_DataFunClose(df);
  }
  vdm_DataFunError(df);
  vdm_DataFunEnd(df);
  End(lib);
  return seen;
}

std::string ParamsRealFile(const std::string& name)
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/" + name;
}

TEST(ModelParams, EveryLibraryGivesItsTypeAndCountsToTheLoadedModel)
{
  using Open = ParamsSeen (*)(const std::string&, int);
  const struct {
    const char* file;
    int libtype;
    Open open;
    const char* program;  // nullptr where the library names none of its own
  } rows[] = {
      {"lsdyna_d3plot/simple_d3plot/d3plot", 7,
       ParamsOpen<vdm_D3DLib, vdm_D3DLibBegin, vdm_D3DLibDataFun, vdm_D3DLibEnd>, "LS/DYNA"},
      {"abaqus_fil/quad_CPE4.fil", 9,
       ParamsOpen<vdm_ABALib, vdm_ABALibBegin, vdm_ABALibDataFun, vdm_ABALibEnd>, "ABAQUS"},
      {"nastran_op2/static_elements.op2", 10,
       ParamsOpen<vdm_NASLib, vdm_NASLibBegin, vdm_NASLibDataFun, vdm_NASLibEnd>, "Nastran"},
      {"abaqus_inp/quad_CPE4.inp", 13,
       ParamsOpen<vdm_ABAFil, vdm_ABAFilBegin, vdm_ABAFilDataFun, vdm_ABAFilEnd>, "ABAQUS"},
      {"ideas_unv/2411_and_2414.uff", 14,
       ParamsOpen<vdm_SDRCLib, vdm_SDRCLibBegin, vdm_SDRCLibDataFun, vdm_SDRCLibEnd>,
       "Permas Version 1"},  // the program field holds 16 characters
      {"ansys_rst/beam44.rst", 16,
       ParamsOpen<vdm_ANSLib, vdm_ANSLibBegin, vdm_ANSLibDataFun, vdm_ANSLibEnd>, "ANSYS"},
      {"nastran_bdf/bar1.dat", 18,
       ParamsOpen<vdm_NASFil, vdm_NASFilBegin, vdm_NASFilDataFun, vdm_NASFilEnd>, "NASTRAN"},
      {"patran/sphere1.neu", 20,
       ParamsOpen<vdm_PatLib, vdm_PatLibBegin, vdm_PatLibDataFun, vdm_PatLibEnd>, "PATRAN"},
      {"fluent/elbow.msh", 21,
       ParamsOpen<vdm_FLUENTLib, vdm_FLUENTLibBegin, vdm_FLUENTLibDataFun, vdm_FLUENTLibEnd>,
       nullptr},
      {"ansys_cdb/TetBeam.cdb", 22,
       ParamsOpen<vdm_ANSFil, vdm_ANSFilBegin, vdm_ANSFilDataFun, vdm_ANSFilEnd>, "ANSYS"},
      {"tecplot/bullet.i.plt", 23,
       ParamsOpen<vdm_TecplotLib, vdm_TecplotLibBegin, vdm_TecplotLibDataFun, vdm_TecplotLibEnd>,
       ""},
      {"cgns/cgnslib_vers-3000.cgns", 26,
       ParamsOpen<vdm_CGNSVLib, vdm_CGNSVLibBegin, vdm_CGNSVLibDataFun, vdm_CGNSVLibEnd>, "CGNS"},
      {"nastran_xdb/bar1.xdb", 33,
       ParamsOpen<vdm_NASLib, vdm_NASLibBegin, vdm_NASLibDataFun, vdm_NASLibEnd>, "NASTRAN"},
      {"plot3d/multi-bin.xyz", 2,
       ParamsOpen<vdm_PLOT3DLib, vdm_PLOT3DLibBegin, vdm_PLOT3DLibDataFun, vdm_PLOT3DLibEnd>,
       "PLOT3D"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.file);
    const std::string path = ParamsRealFile(r.file);
    if (!std::filesystem::exists(path)) continue;
    kittest::ErrorRecorder errors;
    const ParamsSeen seen = r.open(path, r.libtype);
    ASSERT_EQ(seen.error, 0) << errors.Last().message;
    EXPECT_EQ(seen.libtype, r.libtype);
    ASSERT_EQ(seen.ints.size(), 14u);
    EXPECT_EQ(seen.ints[13], r.libtype);
    EXPECT_EQ(seen.ints[0], seen.numnode);
    EXPECT_GT(seen.ints[0], 0);
    if (r.program) EXPECT_EQ(seen.program, r.program);
  }
}

// The shared fill: the words and texts at their places, each text cut to its field, the
// rest zero; a record too short, or another kind, leaves the buffer alone.
TEST(ModelParams, TheFillPlacesEachWordAndTextAndRefusesShortRecords)
{
  const vdm_ModelParams params{
      10, 20, 2, 6, 5, 3, 1, 1, 26, "a title", "PROGRAM NAME IS LONG", "4.4", nullptr, "31/12/26"};
  std::vector<int> ints(200, -1);
  ASSERT_EQ(vdm_ReadParamsDataset(&params, 1012, 200, ints.data()), 1);
  std::vector<int> want(200, 0);
  const int set[][2] = {{0, 10}, {1, 20}, {2, 2},  {3, 6},  {8, 5},
                        {9, 3},  {10, 1}, {11, 1}, {13, 26}};
  for (const auto& s : set) want[size_t(s[0])] = s[1];
  EXPECT_EQ(ints, want);
  std::vector<char> text(800, 'x');
  ASSERT_EQ(vdm_ReadParamsDataset(&params, 1013, 200, text.data()), 1);
  EXPECT_EQ(std::string(text.data()), "a title");
  EXPECT_EQ(std::string(text.data() + 80, 16), "PROGRAM NAME IS ");
  EXPECT_EQ(std::string(text.data() + 96), "4.4");
  EXPECT_EQ(text[112], 0);
  EXPECT_EQ(std::string(text.data() + 128), "31/12/26");
  EXPECT_EQ(std::vector<char>(text.begin() + 144, text.end()), std::vector<char>(656, 0));
  std::vector<int> shortRecord(13, -1);
  EXPECT_EQ(vdm_ReadParamsDataset(&params, 1012, 13, shortRecord.data()), 0);
  EXPECT_EQ(shortRecord, std::vector<int>(13, -1));
  EXPECT_EQ(vdm_ReadParamsDataset(&params, 1013, 35, text.data()), 0);
  EXPECT_EQ(vdm_ReadParamsDataset(&params, 1020, 200, ints.data()), 0);
}

}  // namespace
