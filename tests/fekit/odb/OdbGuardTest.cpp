// The bridge's guarded entries after the open: interruptions at the progress texts, the
// guarded dataset read, the release shared by libraries holding one path, and model and
// state writes by the way the library was opened.
#include "OdbLibraryFixture.h"
#include "OdbTestAdapter.h"
#include "fekit/KitTestSupport.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_MeshDataset.h"
#include "vdm/vdmodb.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vsy/vsy_Error.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Report;
using odbtest::OdbBuilder;
using odbtest::OdbTestAdapter;

class OdbGuard : public odbtest::OdbLibraries {};

// Where the open stood at each progress point: the text and the phase.
struct ProgressPoint {
  std::string text;
  int phase;
  bool operator==(const ProgressPoint& o) const { return text == o.text && phase == o.phase; }
};

std::ostream& operator<<(std::ostream& os, const ProgressPoint& pt)
{
  return os << "{\"" << pt.text << "\", " << pt.phase << "}";
}

// Records every progress point and asks for an interruption at point stopAt (from 1; 0
// never).
struct ProgressLog {
  std::vector<ProgressPoint> points;
  int stopAt = 0;
  static void Call(void* lib, void* data)
  {
    auto* log = static_cast<ProgressLog*>(data);
    auto* p = static_cast<vdm_ABALib*>(lib);
    char text[VDM_LIBFRAME_TEXT] = {0};
    int phase = 0;
    vdm_ABALibGetString(p, 2, text);
    vdm_ABALibGetInteger(p, 1, &phase);
    log->points.push_back({text, phase});
    if (int(log->points.size()) == log->stopAt) vdm_ABALibInterrupt(p);
  }
};

int GuardPhase(vdm_ABALib* p)
{
  int phase = 0;
  vdm_ABALibGetInteger(p, 1, &phase);
  return phase;
}

// The index of the parameter text dataset; the model conversion declares it with the mesh,
// and a database without a mesh gets it here.
int HollerithIndex(vdm_ABALib* p)
{
  auto find = [&] {
    int n = 0;
    vdm_LibraryGetNumDatasets(p->library, &n);
    for (int i = 0; i < n; ++i) {
      vdm_Dataset* ds = nullptr;
      vdm_LibraryGetDataset(p->library, i, &ds);
      char name[256] = {0};
      vdm_DatasetGetName(ds, name);
      if (std::strcmp(name, "PARAMETER.HOL.T") == 0) return i;
    }
    return -1;
  };
  if (find() < 0) vdm_LibraryDefConnect(p->connect, p->library, 0, 0);
  return find();
}

// The open's progress points, in order: the model's complete at phase 2 (the empty text),
// then the results scan at phase 3 unless only the model is read. Interrupting at any of
// them stops the open there without a code and leaves the database open with what was
// built; closing it closes the database.
TEST_F(OdbGuard, InterruptionAtEachProgressTextStopsTheOpenThere)
{
  for (int status : {1, 3}) {
    SCOPED_TRACE(status);
    adapter->Add("a.odb", OdbBuilder().Title("plate").Node(1, 0, 0, 0).Element(1, "MASS", {1}));
    ProgressLog full;
    vdm_ABALib* p = Lib(status);
    vdm_ABALibSetFunction(p, 2, &ProgressLog::Call, &full);
    vdm_ABALibOpen(p, 0, "a.odb", 8);
    ASSERT_FALSE(full.points.empty());
    EXPECT_EQ(full.points.back(), (ProgressPoint{"", 2}));
    for (const ProgressPoint& pt : full.points) EXPECT_LE(pt.phase, 2) << pt;
    EXPECT_EQ(GuardPhase(p), status == 3 ? 2 : 3);
    vdm_ABALibClose(p);
    for (int k = 1; k <= int(full.points.size()); ++k) {
      SCOPED_TRACE(full.points[k - 1]);
      const int opens = Count().open, closes = Count().close;
      ProgressLog cut;
      cut.stopAt = k;
      vdm_ABALib* q = Lib(status);
      vdm_ABALibSetFunction(q, 2, &ProgressLog::Call, &cut);
      ErrorRecorder errors;
      vdm_ABALibOpen(q, 0, "a.odb", 8);
      EXPECT_EQ(errors.Count(), 0u) << errors.Last();
      EXPECT_EQ(vdm_ABALibError(q), 0);
      EXPECT_EQ(cut.points.size(), size_t(k));
      EXPECT_EQ(GuardPhase(q), full.points[k - 1].phase);
      EXPECT_EQ(q->frame.open, 8);
      EXPECT_EQ(vdm_odbPathUses("a.odb"), 11);
      vdm_ABALibClose(q);
      EXPECT_EQ(Count().open - opens, 1);
      EXPECT_EQ(Count().close - closes, 1);
      EXPECT_EQ(vdm_odbPathUses("a.odb"), 0);
    }
  }
}

// What reads and releases leave: the report, the stored code, the databases closed and the
// path's uses, with one or two libraries on one path.
TEST_F(OdbGuard, ReadsAndReleases)
{
  struct Libs {
    vdm_ABALib* one;  // opened for reading
    vdm_ABALib* two;  // opened as the case says, or NULL
  };
  struct Case {
    const char* what;
    std::function<void(OdbTestAdapter&)> fault;
    int secondStatus;  // the second library's status; 0 none
    std::function<void(const Libs&)> act;
    Report report;  // name "" when nothing is reported
    int closes;     // databases closed by the second open and the act
    int uses;       // the path's entry afterwards
  };
  auto readText = [](vdm_ABALib* p) {
    char buffer[800] = {0};
    vdm_ABALibReadDataset(p, HollerithIndex(p), buffer);
  };
  auto readColumns = [](vdm_ABALib* p) {
    char buffer[800] = {0};
    const int cols[1] = {1};
    int64_t layout[2] = {0, 0};
    vdm_ABALibReadDatasetCols(p, HollerithIndex(p), 1, cols, buffer, layout);
  };
  const Case cases[] = {
      {"read of the parameter text",
       {},
       0,
       [&](const Libs& l) { readText(l.one); },
       {"", 0, ""},
       0,
       11},
      {"read that makes the interface throw",
       [](OdbTestAdapter& a) { a.FailCall("Database::jobCreationTime", 1, "frame 3 unreadable"); },
       0,
       [&](const Libs& l) { readText(l.one); },
       {"vdm_ABALibReadDataset", 6, "frame 3 unreadable"},
       0,
       11},
      {"column read that makes the interface throw",
       [](OdbTestAdapter& a) { a.FailCall("Database::jobCreationTime", 1, "frame 3 unreadable"); },
       0,
       [&](const Libs& l) { readColumns(l.one); },
       {"vdm_ABALibReadDataset", 6, "frame 3 unreadable"},
       0,
       11},
      {"foreign exception in a read",
       [](OdbTestAdapter& a) { a.FailCall("Database::jobCreationTime", 1, "out of luck", true); },
       0,
       [&](const Libs& l) { readText(l.one); },
       {"vdm_ABALibReadDataset", 6, "internal error"},
       0,
       11},
      {"first of two readers closes",
       {},
       1,
       [](const Libs& l) { vdm_ABALibClose(l.one); },
       {"", 0, ""},
       0,
       11},
      {"both readers close",
       {},
       1,
       [](const Libs& l) {
         vdm_ABALibClose(l.one);
         vdm_ABALibClose(l.two);
       },
       {"", 0, ""},
       1,
       0},
      {"second release of a closed library",
       {},
       1,
       [](const Libs& l) {
         vdm_ABALibClose(l.one);
         vdm_odbRelease(l.one);
         vdm_odbRelease(l.one);
       },
       {"", 0, ""},
       0,
       11},
      {"second release of an open library",
       {},
       1,
       [](const Libs& l) {
         vdm_odbRelease(l.one);
         vdm_odbRelease(l.one);
       },
       {"", 0, ""},
       0,
       11},
      {"writer on the same path closes",
       {},
       2,
       [](const Libs& l) { vdm_ABALibClose(l.two); },
       {"", 0, ""},
       0,
       11},
      {"release after a failed open of the same path",
       [](OdbTestAdapter& a) { a.FailCall("Database::jobVersion", 2, "job data unreadable"); },
       1,
       [](const Libs& l) { vdm_odbRelease(l.two); },
       {"", 0, ""},
       0,
       11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdbTestAdapter& a = OdbTestAdapter::Install();
    a.Add("a.odb", OdbBuilder().Title("plate").Node(1, 0, 0, 0).Element(1, "MASS", {1}));
    if (c.fault) c.fault(a);
    Libs l{Lib(1), c.secondStatus ? Lib(c.secondStatus) : nullptr};
    vdm_ABALibOpen(l.one, 0, "a.odb", 8);
    ASSERT_EQ(l.one->frame.open, 8);
    const int closes = Count().close;
    if (l.two) {
      ErrorRecorder quiet;  // the failing second open reports for itself
      vdm_ABALibOpen(l.two, 0, "a.odb", 8);
    }
    {
      ErrorRecorder errors;
      c.act(l);
      if (c.report.name.empty()) {
        EXPECT_EQ(errors.Count(), 0u) << errors.Last();
      } else {
        ASSERT_EQ(errors.Count(), 1u);
        EXPECT_EQ(errors.Last(), c.report);
      }
      EXPECT_EQ(vdm_ABALibError(l.one), c.report.code);
    }
    EXPECT_EQ(Count().close - closes, c.closes);
    EXPECT_EQ(vdm_odbPathUses("a.odb"), c.uses);
    // Whatever the case left open closes its database with the last holder of the path.
    for (vdm_ABALib* p : {l.one, l.two})
      if (p && p->frame.open) vdm_ABALibClose(p);
    EXPECT_EQ(vdm_odbPathUses("a.odb"), 0);
    EXPECT_GE(Count().close, 1);
    EXPECT_EQ(l.one->odbf.odb, nullptr);
  }
}

// The parameter text: the title, the program and version words of the job, and the time
// of day and date of the job's creation, each in its field and cut to it.
TEST_F(OdbGuard, ParameterTextTakesTheCreationTime)
{
  struct Case {
    const char* created;
    const char* time;
    const char* date;
  };
  const Case cases[] = {
      {"Thu Dec 31 18:10:12 2026", "18:10:12", "Dec 31 2026"},
      {"", "", "  "},
      {"Mon Jan 5", "", "Jan 5 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.created);
    adapter->Add("a.odb", OdbBuilder()
                              .Title(std::string(90, 't'))
                              .JobVersion("Abaqus/Standard 2024 v6.24-1")
                              .CreationTime(c.created)
                              .Node(1, 0, 0, 0)
                              .Element(1, "MASS", {1}));
    vdm_ABALib* p = Lib();
    vdm_ABALibOpen(p, 0, "a.odb", 8);
    ASSERT_EQ(p->frame.open, 8);
    char buffer[800];
    std::memset(buffer, 'x', sizeof buffer);
    ErrorRecorder errors;
    vdm_ABALibReadDataset(p, HollerithIndex(p), buffer);
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    auto field = [&](int at, int width) {
      return std::string(buffer + at, strnlen(buffer + at, width));
    };
    EXPECT_EQ(field(0, 80), std::string(80, 't'));
    EXPECT_EQ(field(80, 16), "Abaqus/Standard");
    EXPECT_EQ(field(96, 16), "v6.24-1");
    EXPECT_EQ(field(112, 16), c.time);
    EXPECT_EQ(field(128, 16), c.date);
    EXPECT_EQ(buffer[799], '\0');
    vdm_ABALibClose(p);
  }
}

// An output database library open for writing takes a model and its states and stays open;
// one open for reading refuses a model (it was not opened to be written); a closed library
// writes nothing and says nothing.
TEST_F(OdbGuard, ModelsAndStatesAreWrittenOnlyWhenOpenedForWriting)
{
  adapter->Add("a.odb", OdbBuilder().Node(1, 0, 0, 0).Element(1, "MASS", {1}));
  vis_Connect* connect = vis_ConnectBegin();
  vis_ConnectDef(connect, 1, 1);
  const float origin[3] = {0, 0, 0};
  const int node = 1;
  vis_ConnectSetCoords(connect, 1, origin);
  vis_ConnectSetNodeAssoc(connect, 10, 1, 7);
  vis_ConnectSetTopology(connect, 1, 0, 1, 0, 0);
  vis_ConnectSetElemNode(connect, 1, &node);
  vis_ConnectSetElemAssoc(connect, 0, 1, 13);
  vis_ConnectSetElemAssoc(connect, 10, 1, 9);
  vis_ConnectKernel(connect, 0);
  vis_GridFun* gridfun = vis_GridFunBegin();
  vis_ConnectGridFun(connect, gridfun);
  vis_Model* model = vis_ModelBegin();
  vis_ModelSetObject(model, VIS_CONNECT, connect);
  vis_State* state = vis_StateBegin();
  vis_StateSetObject(state, 2070, gridfun);
  vis_StateDef(state, 1, 1, 0, 0);
  const double t = 20.0;
  vis_StateSetDatadv(state, 1, &t);
  vis_RProp* rprop = vis_RPropBegin();
  vis_RPropDef(rprop, 1, 0);
  vis_RPropSetType(rprop, 15);
  vis_RPropSetIds(rprop, 1, 1, 0);
  for (int status : {2, 1}) {
    SCOPED_TRACE(status);
    vdm_ABALib* p = Lib(status);
    vdm_ABALibOpen(p, 0, status == 2 ? "new.odb" : "a.odb", 8);
    ASSERT_EQ(p->frame.open, 8);
    ErrorRecorder errors;
    vdm_ABALibWriteModel(p, model);
    if (status == 2) {
      EXPECT_EQ(errors.Count(), 0u) << errors.Last();
      vdm_ABALibWriteState(p, rprop, state);
      EXPECT_EQ(errors.Count(), 0u) << errors.Last();
      EXPECT_EQ(Count().create, 1);
      ASSERT_NE(adapter->Find("new.odb"), nullptr);
      EXPECT_EQ(adapter->Find("new.odb")->steps.size(), 1u);
      EXPECT_EQ(p->framecount, 1);
    } else {
      ASSERT_EQ(errors.Count(), 1u);
      EXPECT_EQ(errors.Last(), (Report{"vdm_ABALibWriteModel", SYS_ERROR_FILE,
                                       "File not opened with VDM_STATUS_NEW"}));
    }
    EXPECT_EQ(p->frame.open, 8);
    vdm_ABALibClose(p);
    const std::size_t before = errors.Count();
    vdm_ABALibWriteModel(p, model);
    vdm_ABALibWriteState(p, rprop, state);
    EXPECT_EQ(errors.Count(), before);
  }
  vis_RPropEnd(rprop);
  vis_StateEnd(state);
  vis_ModelEnd(model);
  vis_GridFunEnd(gridfun);
  vis_ConnectEnd(connect);
}

}  // namespace
