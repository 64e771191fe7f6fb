// The recognition of every registered reader reads a bounded prefix of a file, however
// large the file is: the data manager asks each reader in turn about every file added,
// so a test that reads to the end of a large file, or looks for a line end without a
// bound, stalls the open of every large result file. The bytes are counted by the
// kernel's per-process read counter, which sees every read of the process. A pipe or a
// device named like a solver file is refused before any reader opens it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "KxArray.h"
#include "KxDataInterface.h"
#include "KxDataManager.h"
#include "MqReaderRegistration.h"
#include "../AppTestSupport.h"
#include "KxDatabase.h"
#include "KxError.h"
#include "common/FifoSupport.h"

namespace {

using apptest::Kx;
using apptest::ScratchFolder;

// The bytes the process has read so far; -1 where the kernel does not count them.
long long BytesReadByProcess()
{
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

// A file of `size` zero bytes that takes no room (the kernel gives zeros for its hole).
bool MakeSparseFile(const std::string& path, long long size)
{
  const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
  if (fd < 0) return false;
  const bool sized = ::ftruncate(fd, off_t(size)) == 0;
  ::close(fd);
  return sized;
}

bool MakeRepeatedFile(const std::string& path, const std::string& unit, long long size)
{
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::string block;
  while (block.size() < (1u << 16)) block += unit;
  bool ok = true;
  for (long long written = 0; ok && written < size; written += (long long)block.size())
    ok = std::fwrite(block.data(), 1, block.size(), f) == block.size();
  return std::fclose(f) == 0 && ok;
}

TEST(MqReaderRecognition, EveryReaderReadsABoundedPrefixOfALargeFile)
{
  if (BytesReadByProcess() < 0) GTEST_SKIP() << "the kernel counts no read bytes here";
  constexpr long long kLarge = 2LL << 20;
  // More than any test's prefix and the buffers of its stream, far less than the file.
  constexpr long long kBound = 512LL << 10;
  // A text test stops at the first zero byte, so a file of zeros costs it one buffer; the
  // search of a binary header (40 lines of at most 1022 bytes) stays below this too, and
  // so does the archive test of the KxFx interface (registered once an application has
  // been made), which searches the last 64 KiB for the archive's end record through one
  // block before them.
  constexpr long long kZerosBound = 72LL << 10;
  ScratchFolder folder;
  struct LargeFile {
    const char* name;
    std::string unit;  // empty: a sparse file of zeros
  };
  // Zeros hold no line end; blank lines are what some text tests skip; a file named for a
  // reader that decides by its extension reaches that reader's content test.
  const std::vector<LargeFile> files = {
      {"zeros.bin", ""},   {"zeros.don", ""},   {"zeros.dat", ""},          {"blank.neu", "\n"},
      {"blank.don", "\n"}, {"spaces.inp", " "}, {"heads.don", ".FILE a\n"},
  };
  KxDataManager manager(nullptr);
  ASSERT_TRUE(MqRegisterDirectReaders(manager.GetInterfaceDirectory(), nullptr));
  KxDataInterfaceDirectory* directory = manager.GetInterfaceDirectory();
  for (const LargeFile& file : files) {
    const std::string path = folder.File(file.name);
    ASSERT_TRUE(file.unit.empty() ? MakeSparseFile(path, kLarge)
                                  : MakeRepeatedFile(path, file.unit, kLarge))
        << path;
    KxStringArray names;
    names.Add(Kx(path));
    for (int i = 0; i < directory->GetNumInterfaces(); i++) {
      KxDataInterface* prototype = directory->GetInterface(i);
      SCOPED_TRACE(std::string(file.name) + " by reader " +
                   std::to_string(prototype->GetInterfaceType()));
      const long long before = BytesReadByProcess();
      const auto t0 = std::chrono::steady_clock::now();
      prototype->IsKnownDatabaseType(names);
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      const long long read = BytesReadByProcess() - before;
      EXPECT_LE(read, file.unit.empty() ? kZerosBound : kBound) << seconds << " s";
    }
    std::remove(path.c_str());
  }
}

// A named pipe or a device named like a solver file is refused before any reader opens
// it (the open of a pipe waits for a writer, a device's reads do not end): at once, with
// the read error naming it, through the recognition and through an open by type.
TEST(MqReaderRecognition, PipesAndDevicesAreRefusedBeforeAnyOpen)
{
  ScratchFolder folder;
  KxDataManager manager(nullptr);
  ASSERT_TRUE(MqRegisterDirectReaders(manager.GetInterfaceDirectory(), nullptr));
  struct Case {
    const char* name;
    bool device;  // a link to /dev/zero instead of a pipe
    int type;     // 0: found by recognition
  } cases[] = {{"model.op2", false, 0}, {"d3plot", false, 0},     {"deck.bdf", false, 0},
               {"runA001", false, 0},   {"mesh.unv", false, 0},   {"job.fil", false, 0},
               {"zero.rst", true, 0},   {"case.inp", false, 1008}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File(c.name);
    ASSERT_TRUE(c.device ? ::symlink("/dev/zero", path.c_str()) == 0 : fifotest::MakeFifo(path));
    KxDatabase* database = nullptr;
    int detected = -1;
    const bool returned = fifotest::ReturnsWithin(std::chrono::seconds(1), {path}, [&] {
      detected = manager.DetectInterfaceType(Kx(path));
      database = manager.OpenDatabase(c.type, Kx(path), nullptr);
    });
    EXPECT_TRUE(returned);
    EXPECT_EQ(detected, 0);
    EXPECT_EQ(database, nullptr);
    const KxError* error = manager.GetErrorRecord();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->GetCode(), KX_ERR_FILE_OPEN);
    EXPECT_EQ(apptest::Utf8(error->GetMessage()),
              path + (c.device ? " is a character device" : " is a named pipe") +
                  ", not a regular file; it is not read");
    manager.ClearError();
  }
}

}  // namespace
