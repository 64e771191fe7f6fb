// Saving a workspace whose one edited set holds 1,000,000 element items, against a
// baseline made in the same run that writes the saved workspace's own members to a new
// zip archive through libzip directly (aim: at most 1.5x). The save runs first.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "KxDataSet.h"
#include "KxDatabase.h"
#include "KxError.h"
#include "KxIntPair.h"
#include "KxQString.h"
#include "MqApplication.h"
#include "MqCommandHandler.h"
#include "MqDataManager.h"
#include "MqGlobals.h"
#include "MqProject.h"

namespace {

// Sizes the set and also the smallest archive content that the zip baseline accepts.
const int kItems = 1000000;

// A plate of one quadrilateral: the set's items need no elements to be saved.
const char kWorkspacePlate[] =
    "*KxF-1.00\n\n*NODES 1\n%WITH_ID\n1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n\n"
    "*ELEMENTS 2\n%NODES #1\n%NAME \"plate\"\n%WITH_ID\n%MAP_NODE_IDS\n%PART_ID 1\n%QUADS\n"
    "1 1 2 3 4\n\n*PYXANTGEOMETRY 1\n%NAME \"plate\"\n%STEP 1\n%ELEMENTS\n2\n";

std::string ScratchFolder()
{
  // Made once and then shared, so the save and the baseline find each other's files. If mkdtemp
  // fails, the files go directly into /tmp.
  static const std::string folder = [] {
    char pattern[] = "/tmp/pxwsbenchXXXXXX";
    return std::string(mkdtemp(pattern) ? pattern : "/tmp");
  }();
  return folder;
}

// The application with a project, the plate and one edited element set.
MqApplication* Session()
{
  // The lambda runs once. A failed setup is remembered as null and is not tried again, so callers
  // must test the result.
  static MqApplication* application = []() -> MqApplication* {
    KxError::SetReporting(false);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Set before the application is created, so that Qt keeps its settings in the scratch folder
    // and not in the user's.
    setenv("XDG_CONFIG_HOME", (ScratchFolder() + "/settings").c_str(), 1);
    static char name[] = "PyxQuarn";
    static char* argv[] = {name, nullptr};
    static int argc = 1;
    auto* app = new MqApplication(argc, argv);
    if (!app->Init()) return nullptr;
    const std::string plate = ScratchFolder() + "/plate.kxf";
    // The unnamed stream closes at the end of the statement, which completes the file before it is
    // added as a database.
    std::ofstream(plate) << kWorkspacePlate;
    MqCommandHandler* handler = app->GetCommandHandler();
    if (handler->ExecuteCommand(KxString(u"project new")) != 256 ||
        handler->ExecuteCommand(KxQToKxString(QString::fromStdString("database add " + plate))) !=
            256)
      return nullptr;
    // The project is new, so the plate just added is the database at index 0.
    KxDatabase* database = MqGetDataManager()->GetDatabaseAt(0);
    if (!database || !database->GetDataSetManager()) return nullptr;
    auto* set = new KxDataSet;
    set->SetItemType(4);
    if (!set->Reserve(kItems)) return nullptr;
    // The items differ only in the fifth argument, which runs from 0 to 999,999, so no two are
    // alike.
    for (int i = 0; i < kItems; i++) set->SetItemAt(i, new KxPartItem(0, 1, 1, 0, i, 255));
    set->Sort();
    set->SetModified(true);
    // The set is filled, sorted and marked as modified before the manager gets it; a negative
    // result ends the setup.
    if (database->GetDataSetManager()->AddSet(set) < 0) return nullptr;
    return app;
  }();
  return application;
}

void BM_SaveWorkspace(benchmark::State& state)
{
  MqApplication* app = Session();
  if (!app || !app->GetProject()) {
    state.SkipWithError("no session");
    return;
  }
  // SavedMembers opens this same path, so the two names must stay equal.
  const std::string file = ScratchFolder() + "/work.jxp";
  app->GetProject()->SetFileName(KxQToKxString(QString::fromStdString(file)));
  for (auto _ : state) {
    // Removing the last file makes each save create a new one, as the baseline does; both removals
    // are within the measured time.
    std::remove(file.c_str());
    if (!app->GetProject()->Save()) {
      state.SkipWithError("save failed");
      return;
    }
  }
}
// Wall-clock time includes waiting for the disk, which CPU time would leave out.
BENCHMARK(BM_SaveWorkspace)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The members of the saved workspace, as they are in it.
struct SavedMember {
  std::string name;
  std::vector<unsigned char> bytes;
};

std::vector<SavedMember> SavedMembers()
{
  // A missing archive gives an empty list, and a failed read ends the list early; the caller's
  // size check is what notices either.
  std::vector<SavedMember> members;
  const std::string file = ScratchFolder() + "/work.jxp";
  int code = 0;
  zip_t* zip = zip_open(file.c_str(), ZIP_RDONLY, &code);
  if (!zip) return members;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); i++) {
    zip_stat_t stat;
    zip_file_t* entry = zip_fopen_index(zip, zip_uint64_t(i), 0);
    if (zip_stat_index(zip, zip_uint64_t(i), 0, &stat) != 0 || !entry) break;
    // stat.size is the uncompressed size, so the bytes are held unpacked and the baseline has to
    // compress them again.
    SavedMember member{stat.name, std::vector<unsigned char>(size_t(stat.size))};
    const zip_int64_t read = zip_fread(entry, member.bytes.data(), stat.size);
    zip_fclose(entry);
    if (read != zip_int64_t(stat.size)) break;
    members.push_back(std::move(member));
  }
  zip_close(zip);
  return members;
}

// The same members written to a new archive through libzip alone.
void BM_ZipSameBytes(benchmark::State& state)
{
  const std::vector<SavedMember> members = SavedMembers();
  size_t total = 0;
  for (const SavedMember& m : members) total += m.bytes.size();
  // The bound is 4 * 6 * 1,000,000 = 24,000,000 unpacked bytes in at least two members. It stops
  // the baseline when the save did not run first or left too little to compare.
  if (members.size() < 2 || total < size_t(4) * 6 * kItems) {
    state.SkipWithError("the saved workspace is not there");
    return;
  }
  const std::string file = ScratchFolder() + "/zip.zip";
  for (auto _ : state) {
    std::remove(file.c_str());
    int code = 0;
    zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) {
      state.SkipWithError("zip_open failed");
      return;
    }
    for (const SavedMember& m : members) {
      // The final 0 tells libzip not to free the buffer. The bytes still belong to members and
      // must stay unchanged until zip_close has read them.
      zip_source_t* source = zip_source_buffer(zip, m.bytes.data(), m.bytes.size(), 0);
      if (!source || zip_file_add(zip, m.name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
        state.SkipWithError("zip_file_add failed");
        zip_discard(zip);
        return;
      }
    }
    // libzip reads the sources, compresses them and writes the file only here, so this call must
    // stay inside the measured loop.
    if (zip_close(zip) != 0) {
      state.SkipWithError("zip_close failed");
      return;
    }
  }
}
// Uses the same clock and iteration count as the save, and is registered after it because it needs
// the saved file.
BENCHMARK(BM_ZipSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
