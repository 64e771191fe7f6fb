#pragma once
// A fresh folder under the system temporary folder, removed with its contents
// at the end of the scope; tests write their generated fixture files here.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../FileBytes.h"

namespace kittest {

class TempDir {
 public:
  TempDir() : m_path(Make(std::filesystem::temp_directory_path())) {}
  // A folder in memory (/dev/shm) where the system has one, else as above:
  // for tests that write many small files in turn (truncated copies), which
  // a busy disk makes ten times slower than the reads they test.
  struct InMemory {};
  explicit TempDir(InMemory) : m_path(MakeInMemory()) {}
  ~TempDir()
  {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }

  // A file written again is made anew: the file system flushes a file cut
  // to nothing and written again when it is closed, which in tests that
  // write one file many times costs more than everything else.
  std::string Write(const std::string& name, const std::string& bytes) const
  {
    std::error_code ec;
    std::filesystem::remove(File(name), ec);
    std::ofstream(File(name), std::ios::binary) << bytes;
    return File(name);
  }

  // The file's bytes; empty when it cannot be read.
  static std::string Read(const std::string& path) { return testfiles::ReadBytes(path); }

 private:
  static std::string Make(const std::filesystem::path& parent)
  {
    std::string tmpl = (parent / "fekit-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    // Without its folder a test would write its files to the root folder
    // ("/" + name): the test fails at once instead.
    if (!mkdtemp(buf.data()))
      throw std::runtime_error("cannot create a temporary folder " + tmpl + ": " +
                               std::strerror(errno));
    return buf.data();
  }
  static std::string MakeInMemory()
  {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) {
      std::string tmpl = "/dev/shm/fekit-XXXXXX";
      std::vector<char> buf(tmpl.begin(), tmpl.end());
      buf.push_back(0);
      if (mkdtemp(buf.data())) return buf.data();
    }
    return Make(std::filesystem::temp_directory_path());
  }

  std::string m_path;
};

}  // namespace kittest
