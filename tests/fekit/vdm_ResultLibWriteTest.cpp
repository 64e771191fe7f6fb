// The result libraries that write a model (Tecplot, CGNS, ANSYS results) against a file of
// another model at their target: a model they refuse leaves that file byte for byte and the
// close fails with it; a file of the user's own that may not be written is refused and kept;
// a write reported as done is a file the kit opens again.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FileSizeLimitSupport.h"
#include "KitTestSupport.h"
#include "ModelFileSupport.h"
#include "TempDir.h"
#include "vdm/vdm_ANSLib.h"
#include "vdm/vdm_CGNSVLib.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_TecplotLib.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Model.h"
#include "vsy/vsy_Error.h"

namespace {

using kittest::ErrorRecorder;
using kittest::TempDir;

// A library of a row, bound to a data function object.
struct RlRow {
  const char* name;
  int type;
  const char* suffix;
  int refusal;  // the code of its refusal of a model of rigid elements alone
  std::function<void*(vdm_DataFun*)> begin;
  std::function<void(void*)> end;
};

std::vector<RlRow> RlRows()
{
  return {
      {"Tecplot", 23, ".plt", SYS_ERROR_OPERATION,
       [](vdm_DataFun* df) {
         vdm_TecplotLib* p = vdm_TecplotLibBegin();
         vdm_TecplotLibDataFun(p, df);
         return static_cast<void*>(p);
       },
       [](void* p) { vdm_TecplotLibEnd(static_cast<vdm_TecplotLib*>(p)); }},
      {"CGNS", 26, ".cgns", SYS_ERROR_FILE,
       [](vdm_DataFun* df) {
         vdm_CGNSVLib* p = vdm_CGNSVLibBegin();
         vdm_CGNSVLibDataFun(p, df);
         return static_cast<void*>(p);
       },
       [](void* p) { vdm_CGNSVLibEnd(static_cast<vdm_CGNSVLib*>(p)); }},
      {"ANSYS result", VDM_ANSLIB_FILETYPE, ".rst", SYS_ERROR_OPERATION,
       [](vdm_DataFun* df) {
         vdm_ANSLib* p = vdm_ANSLibBegin();
         vdm_ANSLibDataFun(p, df);
         return static_cast<void*>(p);
       },
       [](void* p) { vdm_ANSLibEnd(static_cast<vdm_ANSLib*>(p)); }},
  };
}

// What a write through the library manager gave: the code of the model's save, of the
// close, and the reports of both.
struct RlWrite {
  int save = -1, close = -1;
  std::string reports;
};

RlWrite RlWriteModel(const RlRow& row, vis_Model* model, const std::string& path)
{
  ErrorRecorder errors;
  RlWrite out;
  vdm_DataFun* df = vdm_DataFunBegin();
  void* lib = row.begin(df);
  vdm_LMan* lman = vdm_LManBegin();
  vdm_DataFunSetStatus(df, 2);
  vdm_DataFunOpen(df, 0, path.c_str(), row.type);
  out.save = vdm_DataFunError(df);
  if (out.save == 0) {
    vdm_LManSetObject(lman, 6003, df);
    vdm_LManSaveModel(lman, model);
    out.save = vdm_LManError(lman);
    vdm_DataFunClose(df);
    out.close = vdm_DataFunError(df);
  }
  for (const kittest::Report& r : errors.All())
    out.reports += r.name + " " + std::to_string(r.code) + ": " + r.message + "\n";
  vdm_LManEnd(lman);
  row.end(lib);
  vdm_DataFunEnd(df);
  return out;
}

// The elements of the model the library reads from path; -1 when it does not open.
int RlElementsRead(const RlRow& row, const std::string& path)
{
  ErrorRecorder errors;
  vdm_DataFun* df = vdm_DataFunBegin();
  void* lib = row.begin(df);
  vdm_LMan* lman = vdm_LManBegin();
  vis_Model* model = vis_ModelBegin();
  int count = -1;
  vdm_DataFunOpen(df, 0, path.c_str(), row.type);
  if (vdm_DataFunError(df) == 0) {
    vdm_LManSetObject(lman, 6003, df);
    vdm_LManLoadModel(lman, model);
    void* c = nullptr;
    vis_ModelGetObject(model, 2080, &c);
    if (vdm_LManError(lman) == 0 && c)
      vis_ConnectNumber(static_cast<vis_Connect*>(c), SYS_ELEM, &count);
    vdm_DataFunClose(df);
  }
  vis_ModelDelete(model);
  vis_ModelEnd(model);
  vdm_LManEnd(lman);
  row.end(lib);
  vdm_DataFunEnd(df);
  return count;
}

std::vector<std::string> RlListing(const std::string& folder)
{
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

const char* const kRlRigidOnly =
    "BEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nRBE2,7,1,123456,2\nENDDATA\n";

const char* const kRlBrick =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
    "GRID,5,,0.,0.,1.\nGRID,6,,1.,0.,1.\nGRID,7,,1.,1.,1.\nGRID,8,,0.,1.,1.\n"
    "CHEXA,1,1,1,2,3,4,5,6,+\n+,7,8\nPSOLID,1,1\nMAT1,1,2.1e5,,0.3\nENDDATA\n";

}  // namespace

// Each library, a file of another model at its target: the rigid-only model, which it
// refuses, leaves the file byte for byte (nothing beside it) and the close fails; the brick
// it writes replaces the file, and the kit opens it again with the brick's element.
TEST(ResultLibWrite, ARefusedModelKeepsTheFileThereAndAWrittenOneReopens)
{
  TempDir dir;
  kittest::ModelFile rigid(kittest::ModelFormat::kNastran, dir.Write("rigid.bdf", kRlRigidOnly));
  kittest::ModelFile brick(kittest::ModelFormat::kNastran, dir.Write("brick.bdf", kRlBrick));
  ASSERT_EQ(rigid.code, 0);
  ASSERT_EQ(brick.code, 0);
  int at = 0;
  for (const RlRow& row : RlRows()) {
    SCOPED_TRACE(row.name);
    const std::string folder = dir.File("out" + std::to_string(at++));
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string path = folder + "/model" + row.suffix;
    // The file of another model, written by the library itself.
    const RlWrite first = RlWriteModel(row, brick.model, path);
    ASSERT_EQ(first.save, 0) << first.reports;
    ASSERT_EQ(first.close, 0) << first.reports;
    EXPECT_EQ(RlElementsRead(row, path), 1);
    const std::string before = TempDir::Read(path);

    const RlWrite refused = RlWriteModel(row, rigid.model, path);
    // The library manager keeps no code of the refusal: the close fails with it.
    EXPECT_NE(refused.reports.find("WriteModel " + std::to_string(row.refusal)), std::string::npos)
        << refused.reports;
    EXPECT_NE(refused.close, 0) << refused.reports;
    EXPECT_NE(refused.reports.find("left as it was"), std::string::npos) << refused.reports;
    EXPECT_TRUE(TempDir::Read(path) == before) << "the file there was replaced";
    EXPECT_EQ(RlListing(folder), std::vector<std::string>{"model" + std::string(row.suffix)});
    EXPECT_EQ(RlElementsRead(row, path), 1);

    // Written again, the file takes the place of the one there with its mode.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    const RlWrite again = RlWriteModel(row, brick.model, path);
    EXPECT_EQ(again.close, 0) << again.reports;
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(RlElementsRead(row, path), 1);
    EXPECT_EQ(RlListing(folder), std::vector<std::string>{"model" + std::string(row.suffix)});
  }
}

// A file of the user's own made read-only (mode 0444), in a folder the user may write to,
// is refused naming it and the cause, and kept. As root every file is writable: the write
// then runs in a child process as the nobody account, which owns the folder and the file.
TEST(ResultLibWrite, AReadOnlyFileOfTheUsersOwnIsRefusedAndKept)
{
  TempDir dir;
  kittest::ModelFile brick(kittest::ModelFormat::kNastran, dir.Write("brick.bdf", kRlBrick));
  ASSERT_EQ(brick.code, 0);
  const bool root = geteuid() == 0;
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  int at = 0;
  for (const RlRow& row : RlRows()) {
    SCOPED_TRACE(row.name);
    const std::string folder = dir.File("own" + std::to_string(at++));
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string path = folder + "/model" + row.suffix;
    ASSERT_TRUE(std::filesystem::exists(
        dir.Write("own" + std::to_string(at - 1) + "/model" + row.suffix, "the user's own file")));
    if (root) {
      ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
      ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const kittest::ChildRun run = kittest::InChild(0, [&] {
      if (root && (setgid(65534) != 0 || setuid(65534) != 0)) return std::string("no user\n");
      const RlWrite w = RlWriteModel(row, brick.model, path);
      return std::to_string(w.save) + "\n" + w.reports;
    });
    ASSERT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_EQ(run.text.rfind("6\n", 0), 0u) << run.text;
    EXPECT_NE(run.text.find(path), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("Permission denied"), std::string::npos) << run.text;
    EXPECT_EQ(TempDir::Read(path), "the user's own file");
    EXPECT_EQ(RlListing(folder), std::vector<std::string>{"model" + std::string(row.suffix)});
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
  }
}
