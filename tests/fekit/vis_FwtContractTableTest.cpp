// What every model and result-state writer promises, one row a writer: a Begin that cannot
// allocate, a model (or state) without a grid function, a folder that does not exist, a
// very long path, a device, a link to one and a pipe at the name (refused, left as they
// are), and the rule by which repeated or missing user ids fall back to indices; a disk
// that fills up part way leaves nothing under the file's name. The dispatch of the
// connectivity, state and element-data writes keeps a writer's failure in the caller's
// object. A write that fails on a full disk or at
// the file-size limit leaves the file it would have replaced byte for byte and nothing
// beside it, naming the cause; a replaced file keeps its link, mode, owner and group.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "FileSizeLimitSupport.h"
#include "common/FifoSupport.h"
#include "common/OwnDeviceNode.h"
#include "KitTestSupport.h"
#include "MemHooksSupport.h"
#include "ModelFileSupport.h"
#include "TempDir.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vsy/vsy_Error.h"
#include "writers/vis_ABAFwt.h"
#include "writers/vis_ANSFwt.h"
#include "writers/vis_D3DFwt.h"
#include "writers/vis_FLUENTLwt.h"
#include "writers/vis_FwtContract.h"
#include "writers/vis_NASFwt.h"
#include "writers/vis_PatLwt.h"
#include "writers/vis_SDRCLwt.h"
#include "writers/vis_STLFwt.h"

namespace {

// A device node (the test's own full device), which a write goes into rather than replaces.
bool CtIsDevice(const std::string& path)
{
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

bool CtIsPipe(const std::string& path)
{
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

using kittest::ErrorRecorder;
using kittest::Report;
using kittest::TempDir;

// How a source numbers its nodes and elements.
enum class CtIds { kNone, kIndices, kRepeated, kOwn };

// What a writer writes from: a model of two hexahedra side by side (or, for the facet
// writers, of two quadrilaterals), and states over it; with no grid function when asked.
struct CtSource {
  vis_Connect* c = vis_ConnectBegin();
  vis_Model* model = vis_ModelBegin();
  vis_GridFun* gf = nullptr;
  vis_State* nodal = vis_StateBegin();
  vis_State* elemental = vis_StateBegin();
  vis_RProp* rprop = vis_RPropBegin();

  CtSource(bool surface, CtIds ids, bool grid = true)
  {
    static const double xyz[12][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                      {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1},
                                      {2, 0, 0}, {2, 1, 0}, {2, 0, 1}, {2, 1, 1}};
    static const int hexes[2][8] = {{1, 2, 3, 4, 5, 6, 7, 8}, {2, 9, 10, 3, 6, 11, 12, 7}};
    static const int quads[2][4] = {{1, 2, 3, 4}, {2, 9, 10, 3}};
    vis_ConnectPre(c, 4);
    vis_ConnectDef(c, 12, 2);
    for (int n = 1; n <= 12; ++n) {
      vis_ConnectSetCoordsdv(c, n, xyz[n - 1]);
      if (ids == CtIds::kIndices) vis_ConnectSetNodeAssoc(c, 10, n, n);
      if (ids == CtIds::kRepeated) vis_ConnectSetNodeAssoc(c, 10, n, n == 2 ? 5 : 4 + n);
      if (ids == CtIds::kOwn) vis_ConnectSetNodeAssoc(c, 10, n, 100 + n);
    }
    for (int e = 1; e <= 2; ++e) {
      vis_ConnectSetTopology(c, e, surface ? 3 : 7, 0, 0, 0);
      vis_ConnectSetElemNode(c, e, surface ? quads[e - 1] : hexes[e - 1]);
      vis_ConnectSetElemAssoc(c, 0, e, surface ? 2 : 1);
      vis_ConnectSetElemAssoc(c, 2, e, 1);
      if (ids == CtIds::kIndices) vis_ConnectSetElemAssoc(c, 10, e, e);
      if (ids == CtIds::kRepeated) vis_ConnectSetElemAssoc(c, 10, e, 40);
      if (ids == CtIds::kOwn) vis_ConnectSetElemAssoc(c, 10, e, 200 + e);
    }
    if (grid) {
      vis_ModelSetObject(model, 2080, c);
      void* object = nullptr;
      vis_ModelGetObject(model, 2070, &object);
      gf = static_cast<vis_GridFun*>(object);
    }
    vis_StatePre(nodal, 4);
    vis_StatePre(elemental, 4);
    if (gf) vis_StateSetObject(nodal, 2070, gf);
    if (gf) vis_StateSetObject(elemental, 2070, gf);
    vis_StateDef(nodal, 12, 1, 0, 0);
    vis_StateDef(elemental, 2, 4, 0, 0);
    for (int n = 1; n <= 12; ++n) {
      const double v = 0.5 * n;
      vis_StateSetDatadv(nodal, n, &v);
      if (n <= 2) vis_StateSetDatadv(elemental, n, &v);
    }
    vis_RPropDef(rprop, 1, 0);
    vis_RPropSetType(rprop, 15);
  }
  ~CtSource()
  {
    vis_RPropEnd(rprop);
    vis_StateEnd(elemental);
    vis_StateEnd(nodal);
    vis_ModelEnd(model);
    vis_ConnectEnd(c);
  }
};

// A write's code and what Error gives when asked again.
struct CtOutcome {
  int code = -1;
  int again = -1;
};

using CtWrite = std::function<CtOutcome(CtSource&, const std::string&)>;

template <typename W>
struct CtLife {
  W* (*begin)();
  void (*end)(W*);
  int (*error)(W*);
};

template <typename W, typename Body>
CtWrite CtWith(CtLife<W> life, Body body)
{
  return [life, body](CtSource& s, const std::string& path) {
    CtOutcome out;
    W* w = life.begin();
    if (!w) return out;
    body(w, s, path);
    out.code = life.error(w);
    out.again = life.error(w);
    life.end(w);
    return out;
  };
}

template <typename W>
CtWrite CtModelWrite(CtLife<W> life, void (*write)(W*, vis_Model*, const char*))
{
  return CtWith(life, [write](W* w, CtSource& s, const std::string& path) {
    write(w, s.model, path.c_str());
  });
}

// The Fluent case writer's three steps as separate calls, the way the Fluent library runs
// them: Init, WriteModel on what Init left, Term; the first failure is the write's code.
CtWrite CtFluentSteps(CtLife<vis_FLUENTLwt> life)
{
  return [life](CtSource& s, const std::string& path) {
    CtOutcome out;
    vis_FLUENTLwt* w = life.begin();
    if (!w) return out;
    vis_FLUENTLwtInit(w, s.model);
    const int init = life.error(w);
    vis_FLUENTLwtWriteModel(w, s.model, path.c_str());
    const int written = life.error(w);
    vis_FLUENTLwtTerm(w);
    out.code = init ? init : written;
    out.again = life.error(w);
    life.end(w);
    return out;
  };
}

struct CtRow {
  const char* name;   // the writer's short name
  const char* entry;  // the entry its write reports under
  bool surface;       // written from quadrilaterals (the facet writers)
  // 0: writes no ids; 1: repeated user ids numbered by the writer (nodes by index, elements
  // of an id taken anew; the check runs in the write); 2: a state written by a fresh writer
  // keeps the user ids even where they repeat.
  int ids;
  // What stands in the file after a write without a grid function; NULL: no file is made,
  // "*": the write needs none (nodal results of the universal file, numbered by index).
  const char* noGrid;
  std::function<bool()> beginEnd;  // Begin, and End when it gave a writer
  CtWrite write;
};

template <typename W>
std::function<bool()> CtBeginEnd(CtLife<W> life)
{
  return [life] {
    W* w = life.begin();
    if (w) life.end(w);
    return w != nullptr;
  };
}

const char* const kCtBaseDeck = "BEGIN BULK\nENDDATA\n";

std::vector<CtRow> CtRows()
{
  const CtLife<vis_NASFwt> nas{vis_NASFwtBegin, vis_NASFwtEnd, vis_NASFwtError};
  const CtLife<vis_ABAFwt> aba{vis_ABAFwtBegin, vis_ABAFwtEnd, vis_ABAFwtError};
  const CtLife<vis_ANSFwt> ans{vis_ANSFwtBegin, vis_ANSFwtEnd, vis_ANSFwtError};
  const CtLife<vis_D3DFwt> d3d{vis_D3DFwtBegin, vis_D3DFwtEnd, vis_D3DFwtError};
  const CtLife<vis_PatLwt> pat{vis_PatLwtBegin, vis_PatLwtEnd, vis_PatLwtError};
  const CtLife<vis_SDRCLwt> sdrc{vis_SDRCLwtBegin, vis_SDRCLwtEnd, vis_SDRCLwtError};
  const CtLife<vis_FLUENTLwt> flu{vis_FLUENTLwtBegin, vis_FLUENTLwtEnd, vis_FLUENTLwtError};
  const CtLife<vis_STLFwt> stl{vis_STLFwtBegin, vis_STLFwtEnd, vis_STLFwtError};
  const CtLife<vis_OBJFwt> obj{vis_OBJFwtBegin, vis_OBJFwtEnd, vis_OBJFwtError};
  return {
      {"NASFwt", "vis_NASFwtWriteModel", false, 1, "", CtBeginEnd(nas),
       CtModelWrite(nas, vis_NASFwtWriteModel)},
      // Result states go into a deck that is there already.
      {"NASFwt", "vis_NASFwtWriteState", false, 2, kCtBaseDeck, CtBeginEnd(nas),
       CtWith(nas,
              [](vis_NASFwt* w, CtSource& s, const std::string& path) {
                if (!CtIsDevice(path) && !CtIsPipe(path))
                  if (FILE* f = std::fopen(path.c_str(), "wb")) {
                    std::fputs(kCtBaseDeck, f);
                    std::fclose(f);
                  }
                vis_NASFwtWriteState(w, s.rprop, s.nodal, path.c_str());
              })},
      {"ABAFwt", "vis_ABAFwtWriteModel", false, 1, "", CtBeginEnd(aba),
       CtModelWrite(aba, vis_ABAFwtWriteModel)},
      {"ANSFwt", "vis_ANSFwtWriteModel", false, 1, "", CtBeginEnd(ans),
       CtModelWrite(ans, vis_ANSFwtWriteModel)},
      {"D3DFwt", "vis_D3DFwtWriteModel", false, 1, "", CtBeginEnd(d3d),
       CtModelWrite(d3d, vis_D3DFwtWriteModel)},
      {"PatLwt", "vis_PatLwtWriteModel", false, 1, "", CtBeginEnd(pat),
       CtModelWrite(pat, vis_PatLwtWriteModel)},
      // Element results need the grid function; nodal ones are written without one.
      {"PatLwt", "vis_PatLwtWriteState", false, 2, "", CtBeginEnd(pat),
       CtWith(pat,
              [](vis_PatLwt* w, CtSource& s, const std::string& path) {
                vis_PatLwtWriteState(w, s.elemental, s.rprop, path.c_str());
              })},
      {"SDRCLwt", "vis_SDRCLwtWriteModel", false, 1, "", CtBeginEnd(sdrc),
       CtModelWrite(sdrc, vis_SDRCLwtWriteModel)},
      {"SDRCLwt", "vis_SDRCLwtWriteState", false, 1, "*", CtBeginEnd(sdrc),
       CtWith(sdrc,
              [](vis_SDRCLwt* w, CtSource& s, const std::string& path) {
                vis_SDRCLwtWriteState(w, s.nodal, s.rprop, path.c_str());
              })},
      // Init finds no cells without a grid function: the file is never made.
      {"FLUENTLwt", "vis_FLUENTLwtWriteModel", false, 0, nullptr, CtBeginEnd(flu),
       CtModelWrite(flu, vis_FLUENTLwtWrite)},
      {"FLUENTLwt", "vis_FLUENTLwtWriteModel", false, 0, nullptr, CtBeginEnd(flu),
       CtFluentSteps(flu)},
      {"STLFwt", "vis_STLFwtWriteModel", true, 0, "", CtBeginEnd(stl),
       CtModelWrite(stl, vis_STLFwtWriteModel)},
      {"STLFwt", "vis_STLFwtWriteModel", true, 0, "", CtBeginEnd(stl),
       CtWith(stl,
              [](vis_STLFwt* w, CtSource& s, const std::string& path) {
                vis_STLFwtSetParami(w, 12);
                vis_STLFwtWriteModel(w, s.model, path.c_str());
              })},
      {"OBJFwt", "vis_OBJFwtWriteModel", true, 0, "", CtBeginEnd(obj),
       CtModelWrite(obj, vis_OBJFwtWriteModel)},
  };
}

bool CtExists(const std::string& path)
{
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    return true;
  }
  return false;
}

// A written file without its clock lines (the universal file's headers carry the time of
// writing), so that two writes of one model compare equal.
std::string CtTimeless(const std::string& text)
{
  static const std::regex clock(".*[0-9][0-9]:[0-9][0-9]:[0-9][0-9].*\n?");
  return std::regex_replace(text, clock, "");
}

TEST(FwtContractTable, EveryWriterKeepsTheContract)
{
  TempDir dir;
  int at = 0;
  for (const CtRow& row : CtRows()) {
    SCOPED_TRACE(std::string(row.entry) + " #" + std::to_string(at));
    const std::string tag = std::to_string(at++);

    // Begin under each failing allocation: NULL, reported under the short name.
    long calls = 0;
    {
      kittest::CountingHooks hooks;
      ASSERT_TRUE(row.beginEnd());
      calls = kittest::g_hooks.calls;
    }
    ASSERT_GT(calls, 0);
    for (long k = 1; k <= calls; ++k) {
      ErrorRecorder errors;
      kittest::CountingHooks hooks(k);
      EXPECT_FALSE(row.beginEnd()) << k;
      EXPECT_EQ(errors.Last(), (Report{row.name, SYS_ERROR_MEMORY, "Creation Failure"})) << k;
      EXPECT_TRUE(kittest::g_hooks.live.empty()) << k;
    }

    // No grid function: the file holds nothing new, code 5, and the next Error reads 0.
    {
      ErrorRecorder errors;
      CtSource s(row.surface, CtIds::kNone, false);
      const std::string path = dir.File("g" + tag);
      const CtOutcome out = row.write(s, path);
      EXPECT_EQ(out.again, 0);
      if (row.noGrid && std::string(row.noGrid) == "*") {
        EXPECT_EQ(out.code, 0);
        EXPECT_FALSE(TempDir::Read(path).empty());
      } else {
        EXPECT_EQ(out.code, SYS_ERROR_NULLOBJECT);
        ASSERT_FALSE(errors.All().empty());
        EXPECT_EQ(errors.All().front().code, SYS_ERROR_NULLOBJECT);
        EXPECT_EQ(errors.All().front().message, "GridFun");
        if (row.noGrid)
          EXPECT_EQ(TempDir::Read(path), row.noGrid);
        else
          EXPECT_FALSE(CtExists(path));
      }
    }

    // A folder that does not exist, and a path of 2,000 characters: code 6 with the whole
    // path and the cause under the entry, no file; a device at the name: code 6 naming
    // what it is, nothing written into it and the device left as it is.
    const std::string longPath = dir.File(std::string(199, 'p') + "/" + std::string(1800, 'q'));
    std::vector<std::pair<std::string, std::string>> failing = {
        {dir.File("no/such/f" + tag), "No such file or directory"},
        {longPath, "No such file or directory"}};
    // A link to a device and a named pipe are refused the same; nothing waits on the pipe.
    const std::string full = devicetest::MakeFullDevice(dir.File("full-device" + tag));
    const std::string link = dir.File("device-link" + tag), pipe = dir.File("pipe" + tag);
    if (!full.empty()) {
      failing.push_back({full, "it is a character device, not a regular file"});
      if (symlink(full.c_str(), link.c_str()) == 0)
        failing.push_back({link, "it is a character device, not a regular file"});
    }
    if (fifotest::MakeFifo(pipe))
      failing.push_back({pipe, "it is a named pipe, not a regular file"});
    for (const auto& [target, cause] : failing) {
      const std::string& path = target;
      SCOPED_TRACE(path.substr(0, 40));
      ErrorRecorder errors;
      CtSource s(row.surface, CtIds::kOwn);
      CtOutcome out;
      EXPECT_TRUE(fifotest::ReturnsWithin(std::chrono::seconds(5), {pipe},
                                          [&] { out = row.write(s, path); }));
      EXPECT_EQ(out.code, SYS_ERROR_FILE);
      EXPECT_EQ(out.again, 0);
      EXPECT_EQ(errors.Last(), (Report{row.entry, SYS_ERROR_FILE, "path= " + path + ": " + cause}));
      if (path == full || path == link)
        EXPECT_TRUE(CtIsDevice(path));
      else if (path == pipe)
        EXPECT_TRUE(CtIsPipe(path));
      else
        EXPECT_FALSE(CtExists(path));
    }

    // A disk that fills up part way: code 6 from the write, and nothing written is left
    // under the file's name (a deck that states were added to is as it was before).
    {
      ErrorRecorder errors;
      CtSource s(row.surface, CtIds::kOwn);
      const std::string path = dir.File("full" + tag);
      CtOutcome out;
      {
        kittest::FileSizeLimit limit(100);
        ASSERT_TRUE(limit.Active());
        out = row.write(s, path);
      }
      EXPECT_EQ(out.code, SYS_ERROR_FILE);
      EXPECT_EQ(errors.Last(),
                (Report{row.entry, SYS_ERROR_FILE, "path= " + path + ": File too large"}));
      if (row.noGrid && *row.noGrid && std::string(row.noGrid) != "*")
        EXPECT_EQ(TempDir::Read(path), row.noGrid);
      else
        EXPECT_FALSE(CtExists(path));
    }

    // CtIds: repeated node ids fall back to indices, which is what a model without user ids
    // is written with; of two elements of one id a model's file keeps the first's and
    // numbers the second anew, saying so (a state written by a fresh writer keeps the ids it
    // is given); user ids of the model's own are written as they are.
    const bool model = std::string(row.entry).find("WriteModel") != std::string::npos;
    std::string text[4];
    const CtIds kinds[4] = {CtIds::kNone, CtIds::kIndices, CtIds::kRepeated, CtIds::kOwn};
    for (int k = 0; k < 4; ++k) {
      ErrorRecorder errors;
      CtSource s(row.surface, kinds[k]);
      const std::string path = dir.File("i" + tag + "_" + std::to_string(k));
      EXPECT_EQ(row.write(s, path).code, 0) << k;
      // The elements name a property the model does not hold: a deck that names its
      // properties adds one with neutral values and says so, and nothing else is said.
      // Of the elements of one id, the second is numbered anew, and said to be.
      size_t said = 0, anew = 0;
      for (const Report& r : errors.All())
        if (r.code == 0 && r.message.rfind("1 element(s) numbered anew, ", 0) == 0)
          ++anew;
        else if (r.code != 0 ||
                 r.message.find(" made up with neutral values, ") == std::string::npos)
          ++said;
      EXPECT_EQ(said, 0u) << k << " " << errors.Last();
      EXPECT_EQ(anew, k == 2 && row.ids == 1 && model ? 1u : 0u) << k;
      text[k] = CtTimeless(TempDir::Read(path));
      EXPECT_FALSE(text[k].empty()) << k;
    }
    EXPECT_EQ(text[1], text[0]);
    EXPECT_EQ(text[2] == text[0], row.ids == 0 || (row.ids == 1 && !model));
    EXPECT_EQ(text[3] == text[0], row.ids == 0);
  }
}

// The model's and the connectivity's writes keep the code of the writer they ran in their
// own object (the state's and the element data's are shown with the universal-file writer).
TEST(FwtContractTable, DispatchKeepsTheWritersCode)
{
  ErrorRecorder errors;
  TempDir dir;
  const std::string path = dir.File("no/such/file");
  for (int type : {13, 14, 18, 20, 21, 22, 25}) {
    CtSource s(false, CtIds::kOwn);
    vis_ModelWrite(s.model, type, path.c_str());
    EXPECT_EQ(vis_ModelError(s.model), SYS_ERROR_FILE) << type;
    EXPECT_EQ(vis_ModelError(s.model), 0) << type;
  }
  for (int type : {11, 13, 14, 18, 20, 22, 25, 41}) {
    CtSource s(type == 11 || type == 41, CtIds::kOwn);
    vis_ConnectWrite(s.c, type, path.c_str());
    EXPECT_EQ(vis_ConnectError(s.c), SYS_ERROR_FILE) << type;
    EXPECT_EQ(vis_ConnectError(s.c), 0) << type;
  }
  EXPECT_FALSE(CtExists(path));
}

// The writers that make a file anew, as rows: the contract table's (but the two that add
// states to a file that is there, in place), the OUTPUT2 file through its result library,
// and the connectivity's own text and binary files.
struct CtNewFileRow {
  std::string name;
  bool surface;
  CtWrite write;
};

// The connectivity's own file of the type (its text and binary files, its reports) as a row.
CtNewFileRow CtConnectWriteRow(const char* name, int type)
{
  return {name, false, [type](CtSource& s, const std::string& path) {
            CtOutcome out;
            vis_ConnectWrite(s.c, type, path.c_str());
            out.code = vis_ConnectError(s.c);
            out.again = vis_ConnectError(s.c);
            return out;
          }};
}

std::vector<CtNewFileRow> CtNewFileRows()
{
  std::vector<CtNewFileRow> rows;
  for (const CtRow& r : CtRows())
    if (std::string(r.entry) != "vis_NASFwtWriteState" &&
        std::string(r.entry) != "vis_SDRCLwtWriteState")
      rows.push_back({r.entry, r.surface, r.write});
  rows.push_back({"OUTPUT2", false, [](CtSource& s, const std::string& path) {
                    CtOutcome out;
                    out.code = kittest::WriteOutput2(s.model, path);
                    out.again = 0;
                    return out;
                  }});
  rows.push_back(CtConnectWriteRow("connectivity text", -1));
  rows.push_back(CtConnectWriteRow("connectivity binary", -2));
  return rows;
}

// The names in folder, sorted.
std::vector<std::string> CtListing(const std::string& folder)
{
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A write's code and its reports as text, the first line the code: what a child process
// gives back.
std::string CtWriteText(const CtNewFileRow& row, const std::string& path)
{
  ErrorRecorder errors;
  CtSource s(row.surface, CtIds::kOwn);
  std::string text = std::to_string(row.write(s, path).code) + "\n";
  for (const Report& r : errors.All())
    if (r.code != 0) text += r.name + ": " + r.message + "\n";
  return text;
}

// A failed write's text: code 6, and a report naming the file and the cause.
void CtExpectRefused(const std::string& text, const std::string& path, const std::string& cause)
{
  EXPECT_EQ(std::atoi(text.c_str()), SYS_ERROR_FILE) << text;
  bool named = false;
  for (size_t at = text.find('\n'); at != std::string::npos && !named;
       at = text.find('\n', at + 1)) {
    const std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
    named = line.find(path) != std::string::npos && line.find(cause) != std::string::npos;
  }
  EXPECT_TRUE(named) << "no report names " << path << " and " << cause << ":\n" << text;
}

// A good file in place, then a write that meets the file-size limit in a child process
// (the signal of the limit at its default) and one that meets a full disk (a small file
// system of the test's own, where it may mount one): each is refused naming the file and
// the cause, the process is never killed, the file is byte for byte as it was and nothing
// is left beside it.
TEST(FwtContractTable, AFailedWriteLeavesTheFileItWouldReplace)
{
  TempDir dir;
  int at = 0;
  for (const CtNewFileRow& row : CtNewFileRows()) {
    SCOPED_TRACE(row.name);
    const std::string tag = std::to_string(at++);
    const std::string limited = dir.File("limited" + tag);
    ASSERT_TRUE(std::filesystem::create_directory(limited));
    const std::string path = limited + "/out";
    {
      CtSource s(row.surface, CtIds::kOwn);
      ASSERT_EQ(row.write(s, path).code, 0);
    }
    const std::string before = TempDir::Read(path);
    ASSERT_GT(before.size(), 64u);
    const kittest::ChildRun run = kittest::InChild(64, [&] { return CtWriteText(row, path); });
    EXPECT_TRUE(run.exited) << "signal " << run.signal;
    CtExpectRefused(run.text, path, "File too large");
    EXPECT_EQ(TempDir::Read(path), before);
    EXPECT_EQ(CtListing(limited), std::vector<std::string>{"out"});

    const std::string small = dir.File("small" + tag);
    ASSERT_TRUE(std::filesystem::create_directory(small));
    kittest::SmallDisk disk(small);
    if (!disk.Mounted()) continue;
    const std::string onDisk = small + "/out";
    {
      CtSource s(row.surface, CtIds::kOwn);
      ASSERT_EQ(row.write(s, onDisk).code, 0);
    }
    const std::string placed = TempDir::Read(onDisk);
    disk.Fill();
    CtExpectRefused(CtWriteText(row, onDisk), onDisk, "No space left on device");
    EXPECT_EQ(TempDir::Read(onDisk), placed);
    EXPECT_EQ(CtListing(small), (std::vector<std::string>{"fill", "out"}));
  }
}

// A file written again takes the place of the one there, keeping what the old one had: a
// symbolic link stays a link to the file it names, the mode stays, and (as root) owner and
// group stay those of another user; a name of the longest length a folder allows is
// written like any other, and one longer is refused naming the cause. A user writing onto a
// file of another, or onto a file of the user's own that may not be written, is refused
// before anything is written, the file left as it was.
TEST(FwtContractTable, AReplacedFileKeepsItsLinkModeAndOwner)
{
  TempDir dir;
  const bool root = geteuid() == 0;
  int at = 0;
  for (const CtNewFileRow& row : CtNewFileRows()) {
    SCOPED_TRACE(row.name);
    const std::string folder = dir.File("kept" + std::to_string(at++));
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string path = folder + "/out";
    const auto write = [&](const std::string& to) {
      CtSource s(row.surface, CtIds::kOwn);
      return row.write(s, to).code;
    };
    std::filesystem::remove(path);
    ASSERT_TRUE(std::ofstream(path) << "old");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    if (root) ASSERT_EQ(chown(path.c_str(), 4321, 4322), 0);
    ASSERT_EQ(symlink("out", (folder + "/link").c_str()), 0);
    EXPECT_EQ(write(folder + "/link"), 0);
    struct stat st {};
    ASSERT_EQ(lstat((folder + "/link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
      EXPECT_EQ(st.st_uid, 4321u);
      EXPECT_EQ(st.st_gid, 4322u);
    }
    EXPECT_GT(TempDir::Read(path).size(), 3u);
    EXPECT_EQ(CtListing(folder), (std::vector<std::string>{"link", "out"}));

    for (const size_t length : {243, 249, 255}) {
      const std::string name(length, 'n');
      EXPECT_EQ(write(folder + "/" + name), 0) << length;
      EXPECT_FALSE(TempDir::Read(folder + "/" + name).empty()) << length;
      std::filesystem::remove(folder + "/" + name);
    }
    const std::string tooLong = folder + "/" + std::string(256, 'n');
    {
      ErrorRecorder errors;
      CtExpectRefused(CtWriteText(row, tooLong), tooLong, "File name too long");
    }
    EXPECT_EQ(CtListing(folder), (std::vector<std::string>{"link", "out"}));

    if (!root) continue;
    // Another user, in a folder every user may write, onto a file every user may write.
    const std::string shared = folder + "/shared";
    ASSERT_TRUE(std::filesystem::create_directory(shared));
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    const std::string theirs = shared + "/theirs";
    ASSERT_TRUE(std::ofstream(theirs) << "theirs");
    ASSERT_EQ(chmod(theirs.c_str(), 0666), 0);
    const kittest::ChildRun run = kittest::InChild(0, [&] {
      if (setgid(65534) != 0 || setuid(65534) != 0) return std::string("-1\n");
      return CtWriteText(row, theirs);
    });
    EXPECT_TRUE(run.exited);
    CtExpectRefused(run.text, theirs, "the file belongs to another user");
    EXPECT_EQ(TempDir::Read(theirs), "theirs");
    // The user's own file that may not be written is not replaced either.
    const std::string locked = shared + "/locked";
    ASSERT_TRUE(std::ofstream(locked) << "locked");
    ASSERT_EQ(chown(locked.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    const kittest::ChildRun own = kittest::InChild(0, [&] {
      if (setgid(65534) != 0 || setuid(65534) != 0) return std::string("-1\n");
      return CtWriteText(row, locked);
    });
    EXPECT_TRUE(own.exited);
    CtExpectRefused(own.text, locked, "Permission denied");
    EXPECT_EQ(TempDir::Read(locked), "locked");
    EXPECT_EQ(CtListing(shared), (std::vector<std::string>{"locked", "theirs"}));
  }
}

}  // namespace

namespace {

// The writers that add to the end of a file that is there: the connectivity's summary and
// listing reports and the universal file's result states.
std::vector<CtNewFileRow> CtAppendRows()
{
  std::vector<CtNewFileRow> rows;
  rows.push_back(CtConnectWriteRow("connectivity summary", -16));
  rows.push_back(CtConnectWriteRow("connectivity listing", -17));
  for (const CtRow& r : CtRows())
    if (std::string(r.entry) == "vis_SDRCLwtWriteState") rows.push_back({r.entry, false, r.write});
  // The state's own listing (kitstate list ... listing).
  rows.push_back({"state listing", false, [](CtSource& s, const std::string& path) {
                    CtOutcome out;
                    vis_StateList(s.nodal, -6, nullptr, path.c_str());
                    out.code = vis_StateError(s.nodal);
                    out.again = vis_StateError(s.nodal);
                    return out;
                  }});
  return rows;
}

}  // namespace

// A file that a first write made, then a second write added to it that meets the file-size
// limit part way (in a child process, the limit's signal at its default): the second is
// refused naming the file and the cause, and the file is cut back to the bytes it had. A
// file of the user's own made read-only is refused the same, naming the cause, and kept
// (as root, in a child process of the nobody account, which owns the folder and the file).
TEST(FwtContractTable, AFailedAppendLeavesTheFileAsItWas)
{
  TempDir dir;
  const bool root = geteuid() == 0;
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  int at = 0;
  for (const CtNewFileRow& row : CtAppendRows()) {
    SCOPED_TRACE(row.name);
    const std::string folder = dir.File("append" + std::to_string(at++));
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string path = folder + "/out";
    {
      CtSource s(row.surface, CtIds::kOwn);
      ASSERT_EQ(row.write(s, path).code, 0);
    }
    const std::string before = TempDir::Read(path);
    ASSERT_GT(before.size(), 64u);
    const kittest::ChildRun run =
        kittest::InChild(before.size() + 16, [&] { return CtWriteText(row, path); });
    EXPECT_TRUE(run.exited) << "signal " << run.signal;
    CtExpectRefused(run.text, path, "File too large");
    EXPECT_TRUE(TempDir::Read(path) == before) << TempDir::Read(path).size() << " bytes";
    // Without the limit the same write adds to it.
    {
      CtSource s(row.surface, CtIds::kOwn);
      ASSERT_EQ(row.write(s, path).code, 0);
    }
    EXPECT_EQ(TempDir::Read(path).substr(0, before.size()), before);
    EXPECT_GT(TempDir::Read(path).size(), before.size());

    const std::string locked = folder + "/locked";
    ASSERT_TRUE(std::ofstream(locked) << "locked");
    if (root) {
      ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
      ASSERT_EQ(chown(locked.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    const kittest::ChildRun own = kittest::InChild(0, [&] {
      if (root && (setgid(65534) != 0 || setuid(65534) != 0)) return std::string("-1\n");
      return CtWriteText(row, locked);
    });
    EXPECT_TRUE(own.exited);
    CtExpectRefused(own.text, locked, "Permission denied");
    EXPECT_EQ(TempDir::Read(locked), "locked");
    EXPECT_EQ(CtListing(folder), (std::vector<std::string>{"locked", "out"}));
  }
}
