#pragma once
// The files of a solver reader's file set, packed into one fuzz input: a container of our
// own made of records
//   u16 name length (little-endian), the name, u32 data length, the data
// up to eight records; a record cut short ends the set with what it has. Each file is
// written into a private temporary folder (names reduced to letters, digits, '.', '-'
// and '_', so that none leaves the folder); the first is the one a reader opens. The
// folder and its files are removed with the object.
#include <cstdint>
#include <cstdlib>  // mkdtemp
#include <string>
#include <vector>
#include <unistd.h>  // rmdir

#include "../FileBytes.h"
#include "platform/FileSystem.h"

namespace fuzz {

class ReaderFiles {
 public:
  static const int kMaxFiles = 8;

  ReaderFiles(const uint8_t* data, size_t size)
  {
    std::string pattern = platform::TempDir() + "pxreaderXXXXXX";
    if (!mkdtemp(&pattern[0])) return;
    m_folder = pattern;
    size_t at = 0;
    while (int(m_files.size()) < kMaxFiles && at + 2 <= size) {
      const size_t nameLength = size_t(data[at]) | size_t(data[at + 1]) << 8;
      at += 2;
      if (nameLength > size - at) break;
      std::string name(reinterpret_cast<const char*>(data + at), nameLength);
      at += nameLength;
      if (at + 4 > size) break;
      size_t length = 0;
      for (int k = 0; k < 4; k++) length |= size_t(data[at + size_t(k)]) << (8 * k);
      at += 4;
      if (length > size - at) length = size - at;
      const std::string path = m_folder + "/" + SafeName(name, int(m_files.size()));
      if (testfiles::WriteBytes(path, data + at, length)) m_files.push_back(path);
      at += length;
    }
  }
  ~ReaderFiles()
  {
    for (const std::string& f : m_files) platform::RemoveFile(f);
    if (!m_folder.empty()) rmdir(m_folder.c_str());
  }
  ReaderFiles(const ReaderFiles&) = delete;
  ReaderFiles& operator=(const ReaderFiles&) = delete;

  // The path of the first file; empty when the input held none.
  std::string First() const { return m_files.empty() ? std::string() : m_files[0]; }
  const std::string& Folder() const { return m_folder; }

  // Packs files into the container (for seeds).
  static std::string Pack(const std::vector<std::pair<std::string, std::string>>& files)
  {
    std::string out;
    for (const auto& f : files) {
      out += char(f.first.size() & 255);
      out += char(f.first.size() >> 8);
      out += f.first;
      for (int k = 0; k < 4; k++) out += char((f.second.size() >> (8 * k)) & 255);
      out += f.second;
    }
    return out;
  }

 private:
  static std::string SafeName(const std::string& name, int index)
  {
    std::string safe;
    for (char c : name.substr(0, 64)) {
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '-' || c == '_';
      safe += ok ? c : '_';
    }
    // No empty, "." or ".." names; a name given twice names one file.
    if (safe.empty() || safe == "." || safe == "..") safe = "f" + std::to_string(index);
    return safe;
  }

  std::string m_folder;
  std::vector<std::string> m_files;
};

}  // namespace fuzz
