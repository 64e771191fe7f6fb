// The Fluent library's writing: the case through the kit's case writer, which the library
// keeps with its zones, data files of result states for those zones, and the zone queries.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FileSizeLimitSupport.h"
#include "FluentModelFixture.h"
#include "KitTestSupport.h"
#include "TempDir.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_FLUENTLib.h"
#include "vdm/vdm_FLUENTLib_p.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "writers/vis_FLUENTLwt.h"
#include "writers/vis_FLUENTLwt_p.h"
#include "common/OwnDeviceNode.h"

namespace {

using kittest::ErrorRecorder;
using kittest::FluModelOf;
using kittest::FluReadBack;
using kittest::kFluHexA;
using kittest::kFluHexB;
using kittest::kFluTwoCubes;
using kittest::TempDir;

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
  FluModelOf model(kFluTwoCubes, {{1, {1, 2}, 4}, {7, kFluHexA, 1, 1, 1}, {7, kFluHexB, 1, 2, 1}});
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
  EXPECT_EQ(data.rfind("(0 \"Grid size:\")\n(33 (2 11 12))\n\n(37 ((time-step 5)))\n\n\n"
                       "(0 \"SV_P, domain 1, cell zone 1, 1 cells\")\n"
                       "(300 (1 1 1 0 1 1 1)\n( 1.020000e+002\n))\n",
                       0),
            0u)
      << data;
  EXPECT_EQ(data.find("Grid size", 10), std::string::npos);
  // Read back: the case, and the data file appended to it.
  FluReadBack back(dir.File("run.cas"));
  ASSERT_EQ(back.error, 0);
  vdm_FLUENTLibAppend(back.p, dir.File("run0005.dat").c_str(), 21);
  ASSERT_EQ(vdm_FLUENTLibError(back.p), 0);
  // The results are those of step 5, and the file of step 12 gives its own beside them.
  EXPECT_EQ(DatasetValues(back.p, "PRES.E:5"), (std::vector<double>{102, 103}));
  EXPECT_EQ(DatasetValues(back.p, "V.E:5"), (std::vector<double>{2, 20, 200, 3, 30, 300}));
  vdm_FLUENTLibAppend(back.p, dir.File("run0012_0003.dat").c_str(), 21);
  ASSERT_EQ(vdm_FLUENTLibError(back.p), 0);
  EXPECT_EQ(DatasetValues(back.p, "V.E:12"), (std::vector<double>{2, 20, 200, 3, 30, 300}));
  EXPECT_EQ(DatasetValues(back.p, "V.E:5"), (std::vector<double>{2, 20, 200, 3, 30, 300}));
  const std::string nostep = TempDir::Read(dir.File("run.dat"));
  EXPECT_EQ(nostep.find("(37 "), std::string::npos) << nostep;
  vis_RPropEnd(request);
  vis_StateEnd(pressure);
  vis_StateEnd(velocity);
}

TEST(FluentLibWrite, TheLibraryKeepsItsWriterAndTheZonesUntilClose)
{
  TempDir dir;
  ErrorRecorder errors;
  FluModelOf model(kFluTwoCubes, {{7, kFluHexA}, {7, kFluHexB}});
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
  FluModelOf one(kFluTwoCubes, {{7, kFluHexA}});
  vdm_FLUENTLibWriteModel(lib, one.m);
  vis_FLUENTLwtNumFaceZone(lib->writer, &zf);
  EXPECT_EQ(zf, 1);
  vdm_FLUENTLibClose(lib);
  EXPECT_EQ(lib->writer, nullptr);
  FluReadBack back(path);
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

// Two cubes in parts 1 and 2 with a pressure and a velocity per element, and the request
// of step 5: the states both libraries of a comparison write.
struct TwoZoneStates {
  FluModelOf model{kFluTwoCubes, {{7, kFluHexA, 1, 1}, {7, kFluHexB, 1, 2}}};
  vis_State* pressure = vis_StateBegin();
  vis_State* velocity = vis_StateBegin();
  vis_RProp* request = vis_RPropBegin();
  TwoZoneStates()
  {
    vis_StateDef(pressure, 2, 4, 0, 0);
    vis_StateDef(velocity, 2, 4, 0, 1);
    void* gridfun = nullptr;
    vis_ModelGetObject(model.m, 2070, &gridfun);
    vis_StateSetObject(pressure, 2070, gridfun);
    vis_StateSetObject(velocity, 2070, gridfun);
    for (int e = 1; e <= 2; ++e) {
      const float p = float(100 + e), v[3] = {float(e), float(10 * e), float(100 * e)};
      vis_StateSetData(pressure, e, &p);
      vis_StateSetData(velocity, e, v);
    }
    vis_RPropDef(request, 4, 0);
    vis_RPropSetType(request, 19);
    vis_RPropSetIds(request, 5, 0, 0);
  }
  ~TwoZoneStates()
  {
    vis_RPropEnd(request);
    vis_StateEnd(pressure);
    vis_StateEnd(velocity);
  }
};

// A data file the disk does not take is a failure with code 6, whether the disk refuses the
// bytes at the close (a full device, reached through a link in the test's folder), part
// way (a disk that fills up) or the file cannot be made (a folder gone since the case was
// written, a name too long for its folder): nothing is left under the file's name, a later
// field's failure takes back only what it added, and the device stays what it was.
TEST(FluentLibWrite, ADataFileTheDiskDoesNotTakeIsAFailure)
{
  TempDir dir;
  // The library holds a prefix of up to 1,023 characters: a name longer than a folder
  // takes stands for the long path here.
  const std::string longPrefix = dir.File(std::string(600, 'q'));
  struct Case {
    std::string name;
    std::string prefix;  // of the case file and its data files
    int limit;           // a disk that takes this many bytes; 0: no limit
  };
  const std::string full = devicetest::MakeFullDevice(dir.File("full-device"));
  std::vector<Case> cases = {{"filling disk", dir.File("fill"), 300},
                             {"missing folder", dir.File("gone/run"), 0},
                             {"long path", longPrefix, 0}};
  if (!full.empty()) cases.insert(cases.begin(), {"full device", dir.File("dev"), 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorRecorder errors;
    TwoZoneStates st;
    const std::string folder = c.prefix.substr(0, c.prefix.rfind('/'));
    if (c.name == "missing folder") ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string casePath = c.name == "long path" ? dir.File("long.cas") : c.prefix + ".cas";
    std::unique_ptr<vdm_FLUENTLib, void (*)(vdm_FLUENTLib*)> owned(vdm_FLUENTLibBegin(),
                                                                   vdm_FLUENTLibEnd);
    vdm_FLUENTLib* lib = owned.get();
    vdm_FLUENTLibSetStatus(lib, 2);
    vdm_FLUENTLibOpen(lib, 0, casePath.c_str(), 21);
    vdm_FLUENTLibWriteModel(lib, st.model.m);
    ASSERT_EQ(vdm_FLUENTLibError(lib), 0);
    // The data files are named after the case; the long row's case stands elsewhere.
    if (c.name == "long path") {
      std::string prefix = c.prefix;
      std::snprintf(lib->state->prefix, sizeof lib->state->prefix, "%s", prefix.c_str());
      ASSERT_EQ(std::string(lib->state->prefix), prefix) << "the prefix does not hold the path";
    }
    const std::string data = c.prefix + "0005.dat";
    if (c.name == "full device") ASSERT_EQ(symlink(full.c_str(), data.c_str()), 0);
    if (c.name == "missing folder") {
      ASSERT_EQ(std::remove(casePath.c_str()), 0);
      ASSERT_EQ(rmdir(folder.c_str()), 0);
    }
    std::string before;
    if (c.name == "filling disk") {
      // A first field that the disk takes, then one that fills it.
      vdm_FLUENTLibWriteState(lib, st.request, st.pressure);
      ASSERT_EQ(vdm_FLUENTLibError(lib), 0);
      before = TempDir::Read(data);
      ASSERT_FALSE(before.empty());
      ASSERT_LT(before.size(), 300u);
    }
    {
      kittest::FileSizeLimit limit(c.limit ? rlim_t(c.limit) : RLIM_INFINITY);
      ASSERT_TRUE(limit.Active());
      vis_RPropSetType(st.request, 4);
      vdm_FLUENTLibWriteState(lib, st.request, st.velocity);
    }
    EXPECT_EQ(vdm_FLUENTLibError(lib), SYS_ERROR_FILE);
    EXPECT_EQ(errors.Last().name, "vdm_FLUENTLibWriteState");
    EXPECT_NE(errors.Last().message.find(data), std::string::npos) << errors.Last().message;
    struct stat st2 {};
    if (c.name == "full device") {
      ASSERT_EQ(lstat(data.c_str(), &st2), 0);
      EXPECT_TRUE(S_ISLNK(st2.st_mode));
    } else if (c.name == "filling disk") {
      EXPECT_EQ(TempDir::Read(data), before);
    } else {
      EXPECT_NE(lstat(data.c_str(), &st2), 0);
    }
    vdm_FLUENTLibClose(lib);
  }
  struct stat device {};
  if (full.empty()) return;
  ASSERT_EQ(stat(full.c_str(), &device), 0);
  EXPECT_TRUE(S_ISCHR(device.st_mode));
}

std::string SpacedInts(std::initializer_list<int> values)
{
  std::string text;
  for (int v : values) text += std::to_string(v) + " ";
  return text;
}

// Every writing and zone member of the class gives what the library function of its name
// (or, for the zone members, of the writer's name) gives: the same outputs, the same files,
// the same refusal under the same function name, the same error code.
TEST(FluentLibWrite, ClassMembersGiveTheAnswersOfTheLibraryFunctions)
{
  TempDir dir;
  ErrorRecorder errors;
  TwoZoneStates st;
  vdm_FLUENTLib cls;
  vdm_FLUENTLib* fun = vdm_FLUENTLibBegin();
  ASSERT_NE(fun, nullptr);
  // The answer of one call: its outputs, the last report and the error code it left.
  using Call = std::function<std::string(vdm_FLUENTLib*, bool)>;
  const auto answer = [&](vdm_FLUENTLib* p, bool member, const Call& call) {
    errors.Clear();
    std::string text = call(p, member);
    const kittest::Report r = errors.Last();
    return text + "| " + r.name + " " + std::to_string(r.code) + " \"" + r.message + "\" " +
           std::to_string(vdm_FLUENTLibError(p));
  };
  struct Row {
    std::string label;
    Call call;
    std::string expect;  // a part of the answer
  };
  const auto check = [&](const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.label);
      const std::string viaClass = answer(&cls, true, row.call);
      const std::string viaFunction = answer(fun, false, row.call);
      EXPECT_EQ(viaClass, viaFunction);
      EXPECT_NE(viaFunction.find(row.expect), std::string::npos) << viaFunction;
    }
  };
  const auto dim = [](vdm_FLUENTLib* p, bool m) {
    int d = -1;
    m ? p->ZoneDim(&d) : vdm_FLUENTLibGridDimension(p, &d);
    return SpacedInts({d});
  };
  const auto sizes = [](vdm_FLUENTLib* p, bool m) {
    int c = -1, f = -1, n = -1;
    m ? p->ZoneSizes(&c, &f, &n) : vdm_FLUENTLibGridSize(p, &c, &f, &n);
    return SpacedInts({c, f, n});
  };
  const auto numCell = [](vdm_FLUENTLib* p, bool m) {
    int n = -1;
    m ? p->NumCellZones(&n) : vdm_FLUENTLibNumCellZones(p, &n);
    return SpacedInts({n});
  };
  const auto numFace = [](vdm_FLUENTLib* p, bool m) {
    int n = -1;
    m ? p->NumFaceZones(&n) : vdm_FLUENTLibNumFaceZones(p, &n);
    return SpacedInts({n});
  };
  const auto cellQueries = [](int z) {
    return std::vector<Call>{[z](vdm_FLUENTLib* p, bool m) {
                               int a = -1, b = -1, c = -1, d = -1;
                               m ? p->CellZoneParam(z, &a, &b, &c, &d)
                                 : vdm_FLUENTLibCellZoneParam(p, z, &a, &b, &c, &d);
                               return SpacedInts({a, b, c, d});
                             },
                             [z](vdm_FLUENTLib* p, bool m) {
                               int t[4] = {-1, -1, -1, -1};
                               m ? p->CellZoneType(z, t) : vdm_FLUENTLibCellZoneType(p, z, t);
                               return SpacedInts({t[0], t[1]});
                             },
                             [z](vdm_FLUENTLib* p, bool m) {
                               char name[256] = "-";
                               m ? p->CellZoneName(z, name) : vdm_FLUENTLibCellZoneName(p, z, name);
                               return std::string(name) + " ";
                             },
                             [z](vdm_FLUENTLib* p, bool m) {
                               int id = -1;
                               m ? p->CellZoneId(z, &id) : vdm_FLUENTLibCellZoneId(p, z, &id);
                               return SpacedInts({id});
                             }};
  };
  const auto faceQueries = [](int z) {
    return std::vector<Call>{
        [z](vdm_FLUENTLib* p, bool m) {
          int a = -1, b = -1, c = -1, d = -1;
          m ? p->FaceZoneParam(z, &a, &b, &c, &d)
            : vdm_FLUENTLibFaceZoneParam(p, z, &a, &b, &c, &d);
          return SpacedInts({a, b, c, d});
        },
        [z](vdm_FLUENTLib* p, bool m) {
          std::vector<int> t(16, -1);
          m ? p->FaceZoneType(z, t.data()) : vdm_FLUENTLibFaceZoneType(p, z, t.data());
          return SpacedInts({t[0], t[1], t[2], t[3]});
        },
        [z](vdm_FLUENTLib* p, bool m) {
          char name[256] = "-";
          m ? p->FaceZoneName(z, name) : vdm_FLUENTLibFaceZoneName(p, z, name);
          return std::string(name) + " ";
        },
        [z](vdm_FLUENTLib* p, bool m) {
          int id = -1;
          m ? p->FaceZoneId(z, &id) : vdm_FLUENTLibFaceZoneId(p, z, &id);
          return SpacedInts({id});
        },
        [z](vdm_FLUENTLib* p, bool m) {
          // Room for the faces of any zone of two cubes: at most eleven faces of four nodes.
          std::vector<int> nodes(64, -1), c0(16, -1), c1(16, -1);
          m ? p->FaceZone(z, nodes.data(), c0.data(), c1.data())
            : vdm_FLUENTLibFaceZone(p, z, nodes.data(), c0.data(), c1.data());
          return SpacedInts({nodes[0], nodes[1], nodes[2], nodes[3], c0[0], c1[0]});
        }};
  };
  const auto files = [](vdm_FLUENTLib* p, bool m) {
    int marker = 0;
    FILE* handles[3] = {reinterpret_cast<FILE*>(&marker), reinterpret_cast<FILE*>(&marker),
                        reinterpret_cast<FILE*>(&marker)};
    m ? p->ZoneFiles(handles) : vdm_FLUENTLibZoneFiles(p, handles);
    std::string text;
    for (FILE* h : handles) text += h == nullptr ? "null " : h == handles[2] ? "kept " : "set ";
    return text;
  };

  for (vdm_FLUENTLib* p : {&cls, fun}) {
    const bool m = p == &cls;
    const std::string path = dir.File(m ? "member.cas" : "function.cas");
    m ? p->SetStatus(2) : vdm_FLUENTLibSetStatus(p, 2);
    m ? p->Open(0, path.c_str(), 21) : vdm_FLUENTLibOpen(p, 0, path.c_str(), 21);
  }
  // Before any model: every zone member is refused under its function's name.
  std::vector<Row> before = {
      {"dimension", dim, "vdm_FLUENTLibGridDimension 8 \"Model not open\""},
      {"sizes", sizes, "vdm_FLUENTLibGridSize 8 \"Model not open\""},
      {"cell zones", numCell, "vdm_FLUENTLibNumCellZones 8 \"Model not open\""},
      {"face zones", numFace, "vdm_FLUENTLibNumFaceZones 8 \"Model not open\""},
      {"zone files", files, "vdm_FLUENTLibZoneFiles 8 \"Model not open\""},
      {"state",
       [&](vdm_FLUENTLib* p, bool m) {
         m ? p->WriteState(st.request, st.pressure)
           : vdm_FLUENTLibWriteState(p, st.request, st.pressure);
         return std::string();
       },
       "vdm_FLUENTLibWriteState 8 \"Model not open\""},
  };
  for (const Call& q : cellQueries(1)) before.push_back({"cell query", q, "\"Model not open\""});
  for (const Call& q : faceQueries(1)) before.push_back({"face query", q, "\"Model not open\""});
  check(before);

  // The model, then the states of step 5.
  check({{"model",
          [&](vdm_FLUENTLib* p, bool m) {
            m ? p->WriteModel(st.model.m) : vdm_FLUENTLibWriteModel(p, st.model.m);
            return std::string();
          },
          "| <none> -1 \"\" 0"},
         {"pressure",
          [&](vdm_FLUENTLib* p, bool m) {
            m ? p->WriteState(st.request, st.pressure)
              : vdm_FLUENTLibWriteState(p, st.request, st.pressure);
            return std::string();
          },
          " 0"},
         {"velocity",
          [&](vdm_FLUENTLib* p, bool m) {
            vis_RPropSetType(st.request, 4);
            m ? p->WriteState(st.request, st.velocity)
              : vdm_FLUENTLibWriteState(p, st.request, st.velocity);
            vis_RPropSetType(st.request, 19);
            return std::string();
          },
          " 0"}});
  EXPECT_EQ(TempDir::Read(dir.File("member.cas")), TempDir::Read(dir.File("function.cas")));
  const std::string data = TempDir::Read(dir.File("function0005.dat"));
  EXPECT_NE(data.find("SV_P"), std::string::npos) << data;
  EXPECT_NE(data.find("SV_W"), std::string::npos) << data;
  EXPECT_EQ(TempDir::Read(dir.File("member0005.dat")), data);

  // The zones of the written model, each query with a zone before and after the zones.
  int zc = 0, zf = 0;
  vdm_FLUENTLibNumCellZones(fun, &zc);
  vdm_FLUENTLibNumFaceZones(fun, &zf);
  ASSERT_EQ(zc, 2);
  ASSERT_GE(zf, 2);
  std::vector<Row> zones = {{"dimension", dim, "3 | <none>"},
                            {"sizes", sizes, "2 11 12 | <none>"},
                            {"cell zones", numCell, "2 | <none>"},
                            {"face zones", numFace, std::to_string(zf) + " | <none>"},
                            {"zone files", files, "null null kept | <none>"}};
  for (int z = 0; z <= zc + 1; ++z)
    for (const Call& q : cellQueries(z))
      zones.push_back(
          {"cell zone " + std::to_string(z), q,
           z >= 1 && z <= zc ? "| <none>" : "1 \"icellzone= " + std::to_string(z) + "\" 1"});
  for (int z = 0; z <= zf + 1; ++z)
    for (const Call& q : faceQueries(z))
      zones.push_back(
          {"face zone " + std::to_string(z), q,
           z >= 1 && z <= zf ? "| <none>" : "1 \"ifacezone= " + std::to_string(z) + "\" 1"});
  check(zones);

  // The other library object is kept as given; ZoneEnd ends the zones, ZoneInit builds them
  // again without writing a case.
  int other = 0;
  check({{"source",
          [&](vdm_FLUENTLib* p, bool m) {
            m ? p->SetSource(&other) : vdm_FLUENTLibSetSource(p, &other);
            return std::string(p->source == &other ? "kept " : "lost ");
          },
          "kept | <none>"},
         {"zone end",
          [](vdm_FLUENTLib* p, bool m) {
            m ? p->ZoneEnd() : vdm_FLUENTLibWriterEnd(p);
            return std::string(p->writer ? "writer " : "none ");
          },
          "none | <none>"},
         {"after the end", numCell, "\"Model not open\" 8"},
         {"zone init",
          [&](vdm_FLUENTLib* p, bool m) {
            m ? p->ZoneInit(st.model.m) : vdm_FLUENTLibWriterInit(p, st.model.m);
            return std::string(p->writer ? "writer " : "none ");
          },
          "writer | <none>"},
         {"after the init", numCell, "2 | <none>"}});
  cls.Close();
  vdm_FLUENTLibClose(fun);
  vdm_FLUENTLibEnd(fun);
}

// A cell zone without cells has no block in a data file, not a header without a body; the
// zones around it keep theirs.
TEST(FluentLibWrite, ACellZoneWithoutCellsWritesNoBlock)
{
  TempDir dir;
  TwoZoneStates st;
  vdm_FLUENTLib* lib = vdm_FLUENTLibBegin();
  vdm_FLUENTLibSetStatus(lib, 2);
  vdm_FLUENTLibOpen(lib, 0, dir.File("empty.cas").c_str(), 21);
  vdm_FLUENTLibWriteModel(lib, st.model.m);
  ASSERT_EQ(vdm_FLUENTLibError(lib), 0);
  // The first zone loses its cell, as a part without cells of its own would leave it.
  vis_FLUENTLwtCellZoneData& first = lib->writer->zones->cellzones[0];
  first.elems.clear();
  first.types.clear();
  vdm_FLUENTLibWriteState(lib, st.request, st.pressure);
  vis_RPropSetType(st.request, 4);
  vdm_FLUENTLibWriteState(lib, st.request, st.velocity);
  EXPECT_EQ(vdm_FLUENTLibError(lib), 0);
  vdm_FLUENTLibClose(lib);
  vdm_FLUENTLibEnd(lib);
  const std::string data = TempDir::Read(dir.File("empty0005.dat"));
  EXPECT_EQ(data.find("cell zone 1"), std::string::npos) << data;
  EXPECT_EQ(data.find("(300 (1 1 "), std::string::npos) << data;
  EXPECT_NE(data.find("\n(0 \"SV_P, domain 1, cell zone 2, 1 cells\")\n(300 (1 2 1 0 1 2 2)\n("
                      " 1.020000e+002\n))\n"),
            std::string::npos)
      << data;
  EXPECT_NE(data.find("(300 (113 2 1 0 1 2 2)\n( 2.000000e+002\n))\n"), std::string::npos) << data;
}

}  // namespace
