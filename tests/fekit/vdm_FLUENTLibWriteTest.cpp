// The Fluent library's writing: the case through the kit's case writer, which the library
// keeps with its zones, data files of result states for those zones, and the zone queries.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "FluentModelFixture.h"
#include "KitTestSupport.h"
#include "TempDir.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_FLUENTLib.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "writers/vis_FLUENTLwt.h"

namespace {

using kittest::ErrorRecorder;
using kittest::TempDir;
using ModelOf = kittest::FluModelOf;
using ReadBack = kittest::FluReadBack;
const auto& kTwoCubes = kittest::kFluTwoCubes;
const auto& kHexA = kittest::kFluHexA;
const auto& kHexB = kittest::kFluHexB;

// Reads a dataset of the library as doubles (single or double precision).
std::vector<double> DatasetValues(vdm_FLUENTLib* lib, const std::string& want)
{
  int n = 0;
  vdm_FLUENTLibGetNumDatasets(lib, &n);
  for (int i = 0; i < n; ++i) {
    char name[256] = "";
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_FLUENTLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
    if (want != name) continue;
    std::vector<double> buf(size_t(lrec) + 1, 0.0);
    vdm_FLUENTLibReadDataset(lib, i, buf.data());
    std::vector<double> out(static_cast<size_t>(lrec));
    for (size_t k = 0; k < out.size(); ++k)
      out[k] = type == 2 ? double(reinterpret_cast<float*>(buf.data())[k]) : buf[k];
    return out;
  }
  return {};
}

TEST(FluentLibWrite, DataFilesOfStatesUseTheZonesOfTheCase)
{
  TempDir dir;
  ErrorRecorder errors;
  // A line element first, then two cubes in parts 1 and 2: the cells are model elements 2
  // and 3, and their results are looked up there.
  ModelOf model(kTwoCubes, {{1, {1, 2}, 4}, {7, kHexA, 1, 1, 1}, {7, kHexB, 1, 2, 1}});
  vis_State* pressure = vis_StateBegin();
  vis_StateDef(pressure, 3, 4, 0, 0);
  vis_State* velocity = vis_StateBegin();
  vis_StateDef(velocity, 3, 4, 0, 1);
  void* gridfun = nullptr;
  vis_ModelGetObject(model.m, 2070, &gridfun);
  vis_StateSetObject(pressure, 2070, gridfun);
  vis_StateSetObject(velocity, 2070, gridfun);
  for (int e = 1; e <= 3; ++e) {
    const float p = float(100 + e), v[3] = {float(e), float(10 * e), float(100 * e)};
    vis_StateSetData(pressure, e, &p);
    vis_StateSetData(velocity, e, v);
  }
  vis_RProp* request = vis_RPropBegin();
  vis_RPropDef(request, 4, 0);
  vis_RPropSetIds(request, 5, 0, 0);

  vdm_FLUENTLib* lib = vdm_FLUENTLibBegin();
  vdm_FLUENTLibSetStatus(lib, 2);
  vdm_FLUENTLibOpen(lib, 0, dir.File("run.cas").c_str(), 21);
  vdm_FLUENTLibWriteState(lib, request, pressure);
  EXPECT_EQ(vdm_FLUENTLibError(lib), 8);
  EXPECT_EQ(errors.Last().message, "Model not open");
  vdm_FLUENTLibWriteModel(lib, model.m);
  ASSERT_EQ(vdm_FLUENTLibError(lib), 0);
  vis_RPropSetType(request, 19);
  vdm_FLUENTLibWriteState(lib, request, pressure);
  vis_RPropSetType(request, 4);
  vdm_FLUENTLibWriteState(lib, request, velocity);
  EXPECT_EQ(vdm_FLUENTLibError(lib), 0);
  // Other steps go to files of their own ids.
  vis_RPropSetIds(request, 12, 3, 0);
  vdm_FLUENTLibWriteState(lib, request, velocity);
  vis_RPropSetIds(request, 0, 0, 0);
  vdm_FLUENTLibWriteState(lib, request, velocity);
  // The zone queries forward to the writer and check the zone.
  int first = 0, last = 0, type = 0, et = 0, cells = 0, faces = 0, nodes = 0;
  vdm_FLUENTLibCellZoneParam(lib, 2, &first, &last, &type, &et);
  EXPECT_EQ(std::vector<int>({first, last, type, et}), std::vector<int>({2, 2, 1, 4}));
  vdm_FLUENTLibGridSize(lib, &cells, &faces, &nodes);
  EXPECT_EQ(std::vector<int>({cells, faces, nodes}), std::vector<int>({2, 11, 12}));
  vdm_FLUENTLibCellZoneParam(lib, 3, &first, &last, &type, &et);
  EXPECT_EQ(errors.Last().message, "icellzone= 3");
  EXPECT_EQ(vdm_FLUENTLibError(lib), 1);
  char name[256] = "";
  vdm_FLUENTLibFaceZoneName(lib, 2, name);
  EXPECT_STREQ(name, "interior interface-2-1");
  vdm_FLUENTLibClose(lib);
  vdm_FLUENTLibEnd(lib);

  EXPECT_TRUE(std::ifstream(dir.File("run0012_0003.dat")));
  EXPECT_TRUE(std::ifstream(dir.File("run.dat")));
  const std::string data = TempDir::Read(dir.File("run0005.dat"));
  EXPECT_EQ(
      data.rfind(
          "(0 \"Grid size:\")\n(33 (2 11 12))\n\n\n(0 \"SV_P, domain 1, cell zone 1, 1 cells\")\n"
          "(300 (1 1 1 0 1 1 1)\n( 1.020000e+002\n))\n",
          0),
      0u)
      << data;
  EXPECT_EQ(data.find("Grid size", 10), std::string::npos);
  // Read back: the case, and the data file appended to it.
  ReadBack back(dir.File("run.cas"));
  ASSERT_EQ(back.error, 0);
  vdm_FLUENTLibAppend(back.p, dir.File("run0005.dat").c_str(), 21);
  ASSERT_EQ(vdm_FLUENTLibError(back.p), 0);
  EXPECT_EQ(DatasetValues(back.p, "PRES.E:1"), (std::vector<double>{102, 103}));
  EXPECT_EQ(DatasetValues(back.p, "V.E:1"), (std::vector<double>{2, 20, 200, 3, 30, 300}));
  vis_RPropEnd(request);
  vis_StateEnd(pressure);
  vis_StateEnd(velocity);
}

TEST(FluentLibWrite, TheLibraryKeepsItsWriterAndTheZonesUntilClose)
{
  TempDir dir;
  ErrorRecorder errors;
  ModelOf model(kTwoCubes, {{7, kHexA}, {7, kHexB}});
  vdm_FLUENTLib* lib = vdm_FLUENTLibBegin();
  vdm_FLUENTLibWriteModel(lib, model.m);
  EXPECT_EQ(vdm_FLUENTLibError(lib), 8);
  EXPECT_EQ(errors.Last().message, "Library not open");
  vdm_FLUENTLibSetStatus(lib, 2);
  const std::string path = dir.File("lib.cas");
  vdm_FLUENTLibOpen(lib, 0, path.c_str(), 21);
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_FLUENTLibDataFun(lib, df);
  vdm_DataFunWriteModel(df, model.m);
  EXPECT_EQ(vdm_FLUENTLibError(lib), 0);
  ASSERT_NE(lib->writer, nullptr);
  int zc = 0, zf = 0;
  vis_FLUENTLwtNumCellZone(lib->writer, &zc);
  vis_FLUENTLwtNumFaceZone(lib->writer, &zf);
  EXPECT_EQ(zc, 1);
  EXPECT_EQ(zf, 2);
  // A second write builds the zones anew from the model it is given.
  ModelOf one(kTwoCubes, {{7, kHexA}});
  vdm_FLUENTLibWriteModel(lib, one.m);
  vis_FLUENTLwtNumFaceZone(lib->writer, &zf);
  EXPECT_EQ(zf, 1);
  vdm_FLUENTLibClose(lib);
  EXPECT_EQ(lib->writer, nullptr);
  ReadBack back(path);
  EXPECT_EQ(back.Count(4), 1);
  // The library that reads the case does not write over it.
  const std::string before = TempDir::Read(path);
  vdm_FLUENTLibWriteModel(back.p, model.m);
  EXPECT_EQ(vdm_FLUENTLibError(back.p), 6);
  EXPECT_EQ(errors.Last().message, "File not opened with VDM_STATUS_NEW");
  EXPECT_EQ(TempDir::Read(path), before);
  vdm_DataFunEnd(df);
  vdm_FLUENTLibEnd(lib);
}

}  // namespace
