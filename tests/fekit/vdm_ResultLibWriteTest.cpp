// The result libraries that write a model (Tecplot, CGNS, ANSYS results) against a file of
// another model at their target: a model they refuse leaves that file byte for byte and the
// close fails with it; a file of the user's own that may not be written is refused and kept;
// a write reported as done is a file the kit opens again. The kit's own files (the native
// library written anew and updated, the Abaqus record stream, state files, plain and
// compressed files, the library export) meet the file-size limit part way and leave the
// file there byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FileSizeLimitSupport.h"
#include "common/FifoSupport.h"
#include "common/OwnDeviceNode.h"
#include "KitTestSupport.h"
#include "ModelFileSupport.h"
#include "TempDir.h"
#include "LManTestSupport.h"
#include "LibFrameTestSupport.h"
#include "MeshBlockSupport.h"
#include "vdm/vdm_ABALibio.h"
#include "vdm/vdm_ANSLib.h"
#include "vdm/vdm_CGNSVLib.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_NatLib.h"
#include "vdm/vdm_TecplotLib.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Model.h"
#include "vis/vis_State.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_GzFile.h"

namespace {

using kittest::ErrorRecorder;
using kittest::TempDir;

// A library of a row, bound to a data function object.
struct RlRow {
  const char* name;
  int type;
  const char* suffix;
  int refusal;          // the code of its refusal of a model of rigid elements alone
  const char* refused;  // what its close says of that refusal
  std::function<void*(vdm_DataFun*)> begin;
  std::function<void(void*)> end;
};

std::vector<RlRow> RlRows()
{
  return {
      {"Tecplot", 23, ".plt", SYS_ERROR_OPERATION, "the model was refused",
       [](vdm_DataFun* df) {
         vdm_TecplotLib* p = vdm_TecplotLibBegin();
         vdm_TecplotLibDataFun(p, df);
         return static_cast<void*>(p);
       },
       [](void* p) { vdm_TecplotLibEnd(static_cast<vdm_TecplotLib*>(p)); }},
      {"CGNS", 26, ".cgns", SYS_ERROR_FILE, "no model was written",
       [](vdm_DataFun* df) {
         vdm_CGNSVLib* p = vdm_CGNSVLibBegin();
         vdm_CGNSVLibDataFun(p, df);
         return static_cast<void*>(p);
       },
       [](void* p) { vdm_CGNSVLibEnd(static_cast<vdm_CGNSVLib*>(p)); }},
      {"ANSYS result", VDM_ANSLIB_FILETYPE, ".rst", SYS_ERROR_OPERATION,
       "the model was refused: no element is of an element type of the file",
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
  std::string last;  // the last report, the one the write ended on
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
  for (const kittest::Report& r : errors.All()) {
    out.last = r.name + " " + std::to_string(r.code) + ": " + r.message;
    out.reports += out.last + "\n";
  }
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
    // A refusal, not a failed write: the close gives its code and says why.
    EXPECT_EQ(refused.close, SYS_ERROR_OPERATION) << refused.reports;
    EXPECT_NE(refused.reports.find("Close " + std::to_string(SYS_ERROR_OPERATION) +
                                   ": Nothing written, " + row.refused +
                                   ": the file there is left as it was"),
              std::string::npos)
        << refused.reports;
    EXPECT_EQ(refused.reports.find("write of the file failed"), std::string::npos)
        << refused.reports;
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

// Each library onto what is no regular file at its target (a device of the test's own, a
// link to one, a named pipe), with a model it writes and one it refuses: the open is
// refused naming the file and what it is, the device, the link and the pipe are left as
// they are and nothing waits on the pipe. A name of any length a folder allows is written
// (the library's scratch files have short names of their own) and nothing is left beside
// it; a longer one is refused naming the cause.
TEST(ResultLibWrite, WhatIsNoRegularFileIsRefusedAndEveryNameIsWritten)
{
  TempDir dir;
  kittest::ModelFile rigid(kittest::ModelFormat::kNastran, dir.Write("rigid.bdf", kRlRigidOnly));
  kittest::ModelFile brick(kittest::ModelFormat::kNastran, dir.Write("brick.bdf", kRlBrick));
  ASSERT_EQ(rigid.code, 0);
  ASSERT_EQ(brick.code, 0);
  const auto kind = [](const std::string& path) {
    struct stat st {
    }, link{};
    if (lstat(path.c_str(), &link) != 0 || stat(path.c_str(), &st) != 0) return std::string("none");
    return std::string(S_ISLNK(link.st_mode) ? "link to " : "") + (S_ISCHR(st.st_mode) ? "device"
                                                                   : S_ISFIFO(st.st_mode)
                                                                       ? "pipe"
                                                                       : "other");
  };
  int at = 0;
  for (const RlRow& row : RlRows()) {
    SCOPED_TRACE(row.name);
    const std::string folder = dir.File("nodes" + std::to_string(at++));
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    struct Target {
      std::string path, kind, named;
    };
    std::vector<Target> targets;
    const std::string pipe = folder + "/pipe" + row.suffix;
    ASSERT_TRUE(fifotest::MakeFifo(pipe));
    targets.push_back({pipe, "pipe", "it is a named pipe, not a regular file"});
    const std::string device = devicetest::MakeFullDevice(folder + "/device" + row.suffix);
    if (!device.empty()) {
      targets.push_back({device, "device", "it is a character device, not a regular file"});
      const std::string link = folder + "/link" + row.suffix;
      ASSERT_EQ(symlink(device.c_str(), link.c_str()), 0);
      targets.push_back({link, "link to device", "it is a character device, not a regular file"});
    }
    for (const Target& target : targets)
      for (vis_Model* model : {brick.model, rigid.model}) {
        SCOPED_TRACE(target.kind + (model == brick.model ? ", brick" : ", rigid"));
        RlWrite w;
        EXPECT_TRUE(fifotest::ReturnsWithin(std::chrono::seconds(5), {pipe},
                                            [&] { w = RlWriteModel(row, model, target.path); }));
        EXPECT_EQ(w.save, SYS_ERROR_FILE) << w.reports;
        EXPECT_NE(w.reports.find(target.path + ": " + target.named), std::string::npos)
            << w.reports;
        EXPECT_EQ(kind(target.path), target.kind);
      }

    const std::string names = dir.File("names" + std::to_string(at));
    ASSERT_TRUE(std::filesystem::create_directory(names));
    for (const size_t length : {246, 250, 255}) {
      const std::string suffix = row.suffix;
      const std::string path = names + "/" + std::string(length - suffix.size(), 'n') + suffix;
      SCOPED_TRACE(length);
      ASSERT_EQ(std::filesystem::path(path).filename().string().size(), length);
      const RlWrite w = RlWriteModel(row, brick.model, path);
      EXPECT_EQ(w.save, 0) << w.reports;
      EXPECT_EQ(w.close, 0) << w.reports;
      EXPECT_EQ(RlElementsRead(row, path), 1);
      EXPECT_EQ(RlListing(names).size(), 1u);
      std::filesystem::remove(path);
    }
    const std::string tooLong =
        names + "/" + std::string(256 - std::strlen(row.suffix), 'n') + row.suffix;
    const RlWrite w = RlWriteModel(row, brick.model, tooLong);
    EXPECT_EQ(w.save, SYS_ERROR_FILE) << w.reports;
    EXPECT_NE(w.reports.find("File name too long"), std::string::npos) << w.reports;
    EXPECT_TRUE(RlListing(names).empty());
  }
}

namespace {

// A block of n x n x n hexahedra: a model whose files (and the libraries' scratch files)
// take some hundred kilobytes.
std::string RlBlockDeck(int n)
{
  std::string deck = "BEGIN BULK\n";
  for (int k = 0; k <= n; ++k)
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i)
        deck += "GRID," + std::to_string(kittest::BlockNode(n, i, j, k)) + ",," +
                std::to_string(i) + ".," + std::to_string(j) + ".," + std::to_string(k) + ".\n";
  int id = 0;
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        int c[8];
        kittest::BlockCellCorners(n, i, j, k, c);
        deck += "CHEXA," + std::to_string(++id) + ",1";
        for (int m = 0; m < 6; ++m) deck += "," + std::to_string(c[m]);
        deck += ",+\n+," + std::to_string(c[6]) + "," + std::to_string(c[7]) + "\n";
      }
  return deck + "PSOLID,1,1\nMAT1,1,2.1e5,,0.3\nENDDATA\n";
}

}  // namespace

// Each library writing a model of some hundred kilobytes onto a file system of the test's
// own: through a link into it when it is full, and into it when a little room is left (the
// library's scratch file there fails before the file does). The write fails with the code of
// a failed write, its last report (the close's, or the open's where the disk refuses that)
// names the file and the cause, and the file there stays byte for byte with nothing beside
// it.
TEST(ResultLibWrite, AFullOrNearlyFullDiskFailsTheCloseNamingTheCause)
{
  TempDir dir;
  kittest::ModelFile brick(kittest::ModelFormat::kNastran, dir.Write("brick.bdf", kRlBrick));
  kittest::ModelFile block(kittest::ModelFormat::kNastran, dir.Write("block.bdf", RlBlockDeck(16)));
  ASSERT_EQ(brick.code, 0);
  ASSERT_EQ(block.code, 0);
  int at = 0;
  for (const RlRow& row : RlRows()) {
    SCOPED_TRACE(row.name);
    const std::string disk = dir.File("disk" + std::to_string(at));
    const std::string links = dir.File("links" + std::to_string(at++));
    ASSERT_TRUE(std::filesystem::create_directory(disk));
    ASSERT_TRUE(std::filesystem::create_directory(links));
    kittest::SmallDisk small(disk);
    if (!small.Mounted()) GTEST_SKIP() << "no file system of the test's own can be mounted here";
    const std::string target = disk + "/t" + row.suffix;
    ASSERT_EQ(RlWriteModel(row, brick.model, target).close, 0);
    const std::string before = TempDir::Read(target);
    const std::string link = links + "/t" + row.suffix;
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    const struct {
      const char* name;
      std::string path;
      long room;  // bytes left free on the disk
    } targets[] = {{"a link into a full disk", link, 0},
                   {"a disk with little room", target, 150 << 10}};
    for (const auto& t : targets) {
      SCOPED_TRACE(t.name);
      small.Fill();
      if (t.room > 0)
        ASSERT_EQ(truncate((disk + "/fill").c_str(),
                           off_t(std::filesystem::file_size(disk + "/fill")) - t.room),
                  0);
      const RlWrite w = RlWriteModel(row, block.model, t.path);
      small.Unfill();
      // The open when the disk refuses it at once, else the close.
      EXPECT_EQ(w.close == -1 ? w.save : w.close, SYS_ERROR_FILE) << w.reports;
      EXPECT_NE(w.last.find(" " + std::to_string(SYS_ERROR_FILE) + ": "), std::string::npos)
          << w.reports;
      EXPECT_NE(w.last.find("No space left on device"), std::string::npos) << w.reports;
      EXPECT_NE(w.last.find(t.path), std::string::npos) << w.reports;
      EXPECT_TRUE(TempDir::Read(target) == before) << "the file there was replaced";
      EXPECT_EQ(RlListing(disk), std::vector<std::string>{"t" + std::string(row.suffix)});
      EXPECT_EQ(RlListing(links), std::vector<std::string>{"t" + std::string(row.suffix)});
    }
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

namespace {

// A writer of the kit's own files: write puts a file of `size` units at path and gives ""
// when it says it did, else what it said (its code and reports); reopens reads it back.
struct KwRow {
  const char* name;
  const char* file;
  std::function<std::string(const std::string& path, int size)> write;
  std::function<bool(const std::string& path)> reopens;
};

std::string KwReports(const ErrorRecorder& errors, int code)
{
  std::string text = std::to_string(code) + "\n";
  for (const kittest::Report& r : errors.All()) text += r.name + ": " + r.message + "\n";
  return text;
}

// A native library of one dataset of size kilobytes ("w", status 2), or one more dataset
// of that size added to the library there ("a", status 3); the close's code is the write's.
std::string KwNative(const std::string& path, int size, int status)
{
  ErrorRecorder errors;
  vdm_NatLib* lib = vdm_NatLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_NatLibDataFun(lib, df);
  vdm_DataFunSetStatus(df, status);
  vdm_DataFunOpen(df, 0, path.c_str(), 1);
  int code = vdm_DataFunError(df);
  if (code == 0) {
    const std::vector<int> values(size_t(size) * 256, 7);
    int idst = -1;
    const std::string name = "D" + std::to_string(status) + "." + std::to_string(size) + ".T";
    vdm_DataFunDefDataset(df, name.c_str(), int64_t(values.size()), 1, int(values.size()), 1,
                          &idst);
    vdm_DataFunWriteDataset(df, idst, values.data());
    vdm_DataFunClose(df);
    code = vdm_DataFunError(df);
  }
  vdm_DataFunEnd(df);
  vdm_NatLibEnd(lib);
  return code == 0 && errors.Count() == 0 ? "" : KwReports(errors, code);
}

// The datasets of the native library at path; -1 when it does not open.
int KwNativeCount(const std::string& path)
{
  vdm_NatLib* lib = vdm_NatLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_NatLibDataFun(lib, df);
  vdm_DataFunSetStatus(df, 1);
  vdm_DataFunOpen(df, 0, path.c_str(), 1);
  int count = -1;
  if (vdm_DataFunError(df) == 0) {
    count = kittest::LibCount(df);
    vdm_DataFunClose(df);
  }
  vdm_DataFunEnd(df);
  vdm_NatLibEnd(lib);
  return count;
}

// A node vector state over size thousand nodes, in text (-1) or binary (-2) form.
std::string KwState(const std::string& path, int size, int type)
{
  ErrorRecorder errors;
  vis_State* st = vis_StateBegin();
  vis_StateDef(st, size * 1000, SYS_NODE, 0, 1);
  for (int id = 1; id <= size * 1000; ++id) {
    const double v[3] = {0.25 * id, 1, 2};
    vis_StateSetDatadv(st, id, v);
  }
  vis_StateWrite(st, nullptr, type, path.c_str());
  const int code = vis_StateError(st);
  vis_StateEnd(st);
  return code == 0 && errors.Count() == 0 ? "" : KwReports(errors, code);
}

std::string KwPattern(int size)
{
  std::string text;
  for (int k = 0; k < size * 200; ++k) text += "line " + std::to_string(k) + "\n";
  return text;
}

std::string KwGz(const std::string& path, int size)
{
  vsy_GzFile* gz = vsy_GzFileBegin();
  int status = -1;
  vsy_GzFileOpen(gz, path.c_str(), 2, &status);
  if (status == 0) {
    const std::string text = KwPattern(size);
    vsy_GzFileWrite(gz, int(text.size()), text.data());
    status = vsy_GzFileClose(gz);
  }
  const std::string said = std::to_string(status) + " " + path + ": " + vsy_GzFileWriteCause(gz);
  vsy_GzFileEnd(gz);
  return status == 0 ? "" : said;
}

bool KwGzReads(const std::string& path)
{
  vsy_GzFile* gz = vsy_GzFileBegin();
  int status = -1;
  vsy_GzFileOpen(gz, path.c_str(), 1, &status);
  std::string text(1 << 20, '\0');
  text.resize(size_t(status == 0 ? vsy_GzFileRead(gz, int(text.size()), &text[0]) : 0));
  vsy_GzFileClose(gz);
  vsy_GzFileEnd(gz);
  return status == 0 && text.size() > 0 && text.compare(0, 7, "line 0\n") == 0;
}

// Records of 500 words each: the first the 1921 record a results file starts with.
std::string KwAbaqus(const std::string& path, int size)
{
  vdm_ABALibio* p = vdm_ABALibioBegin();
  vdm_ABALibioSetStatus(p, 0);
  int ierr = -1;
  vdm_ABALibioOpen(p, path.c_str(), &ierr);
  for (int r = 0; ierr == 0 && r < size; ++r) {
    std::vector<int> words(500, r);
    words[0] = 500;
    words[1] = r == 0 ? 1921 : 2000 + r;
    vdm_ABALibioWriteInt(p, int(words.size()), words.data());
  }
  if (ierr == 0) {
    vdm_ABALibioClose(p);
    ierr = vdm_ABALibioError(p);
  }
  const std::string said = std::to_string(ierr) + " " + path + ": " + vdm_ABALibioWriteCause(p);
  vdm_ABALibioEnd(p);
  return ierr == 0 ? "" : said;
}

bool KwAbaqusReads(const std::string& path)
{
  vdm_ABALibio* p = vdm_ABALibioBegin();
  int ierr = -1;
  vdm_ABALibioOpen(p, path.c_str(), &ierr);
  int n = 0, key = 0, status = -1;
  std::vector<unsigned char> words(1 << 16);
  if (ierr == 0) vdm_ABALibioRead(p, &n, &key, words.data(), &status);
  vdm_ABALibioEnd(p);
  return ierr == 0 && status == 0 && key == 1921;
}

// The datasets of a native library of size kilobytes, exported. The libraries exported
// lie beside the target's folder, made by the first export there.
std::string KwExport(const std::string& path, int size)
{
  const std::string folder = path.substr(0, path.rfind('/'));
  const auto source = [&](int kb) { return folder + ".src" + std::to_string(kb) + ".vdm"; };
  for (const int kb : {1, 40}) {
    if (std::filesystem::exists(source(kb))) continue;
    const std::string made = KwNative(source(kb), kb, 2);
    if (!made.empty()) return made;
  }
  ErrorRecorder errors;
  vdm_NatLib* lib = vdm_NatLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_LMan* lman = vdm_LManBegin();
  vdm_NatLibDataFun(lib, df);
  vdm_DataFunSetStatus(df, 1);
  vdm_DataFunOpen(df, 0, source(size).c_str(), 1);
  vdm_LManSetObject(lman, 6003, df);
  vdm_LManExport(lman, "*", path.c_str());
  const int code = vdm_LManError(lman);
  vdm_DataFunClose(df);
  vdm_LManEnd(lman);
  vdm_DataFunEnd(df);
  vdm_NatLibEnd(lib);
  return code == 0 && errors.Count() == 0 ? "" : KwReports(errors, code);
}

bool KwImports(const std::string& path)
{
  kittest::LManOverLibrary into;
  vdm_LManImport(into.lman, path.c_str());
  return vdm_LManError(into.lman) == 0 && kittest::LibCount(into.df) == 1;
}

std::vector<KwRow> KwRows()
{
  const auto native = [](const std::string& path) { return KwNativeCount(path) > 0; };
  const auto state = [](const std::string& path) {
    ErrorRecorder errors;
    vis_State* st = vis_StateBegin();
    vis_StateRead(st, -1, path.c_str());
    const int code = vis_StateError(st);
    vis_StateEnd(st);
    return code == 0;
  };
  return {
      {"native library", "out.vdm",
       [](const std::string& path, int size) { return KwNative(path, size, 2); }, native},
      {"native library updated", "out.vdm",
       [](const std::string& path, int size) {
         // The update adds to a library that is there; the first write makes it.
         if (!std::filesystem::exists(path)) return KwNative(path, size, 2);
         return KwNative(path, size, 3);
       },
       native},
      {"state file", "out.sta",
       [](const std::string& path, int size) { return KwState(path, size, -1); }, state},
      {"binary state file", "out.stb",
       [](const std::string& path, int size) { return KwState(path, size, -2); },
       [](const std::string& path) {
         vis_State* st = vis_StateBegin();
         vis_StateRead(st, -2, path.c_str());
         const int code = vis_StateError(st);
         vis_StateEnd(st);
         return code == 0;
       }},
      {"plain file", "out.txt", KwGz, KwGzReads},
      {"compressed file", "out.txt.gz", KwGz, KwGzReads},
      {"Abaqus records", "out.fil", KwAbaqus, KwAbaqusReads},
      {"library export", "out.exf", KwExport, KwImports},
  };
}

}  // namespace

// Each writer of the kit's own files, a file of its own at its target: a write that meets
// the file-size limit part way (in a child process, the limit's signal at its default) is
// refused naming the cause, the process is not ended, the file there stays byte for byte
// and nothing is left beside it; a whole write takes its place, with its mode, and opens.
TEST(ResultLibWrite, TheKitsOwnFilesMeetingTheSizeLimitKeepTheFileThere)
{
  TempDir dir;
  int at = 0;
  for (const KwRow& row : KwRows()) {
    SCOPED_TRACE(row.name);
    const std::string folder = dir.File("kit" + std::to_string(at++));
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string path = folder + "/" + row.file;
    ASSERT_EQ(row.write(path, 1), "");
    const std::string before = TempDir::Read(path);
    ASSERT_FALSE(before.empty());

    const kittest::ChildRun run =
        kittest::InChild(before.size() + 16, [&] { return row.write(path, 40); });
    EXPECT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_NE(run.text.find(path), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("File too large"), std::string::npos) << run.text;
    EXPECT_TRUE(TempDir::Read(path) == before) << TempDir::Read(path).size() << " bytes";
    EXPECT_EQ(RlListing(folder), std::vector<std::string>{row.file});
    EXPECT_TRUE(row.reopens(path));

    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    EXPECT_EQ(row.write(path, 40), "");
    EXPECT_TRUE(row.reopens(path));
    EXPECT_GT(TempDir::Read(path).size(), before.size());
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(RlListing(folder), std::vector<std::string>{row.file});
  }
}
