#pragma once
// Helpers of the file and command tests: a private temporary folder removed with its
// contents at the end of the test, and whole-file byte access.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "../FileBytes.h"
#include "KxString.h"
#include "platform/Text.h"

class TempFolder {
 public:
  TempFolder()
  {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/pyxfiles.XXXXXX";
    // Without its folder a test would write its files to the root folder.
    char* made = mkdtemp(pattern.data());
    if (!made)
      throw std::runtime_error("cannot create a temporary folder " + pattern + ": " +
                               std::strerror(errno));
    m_path = made;
  }
  ~TempFolder()
  {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return m_path; }
  // Path of a file in the folder, as UTF-8 and as library text.
  std::string File(const std::string& name) const { return m_path + "/" + name; }
  KxString KxFile(const std::string& name) const { return ToKx(File(name)); }

  static KxString ToKx(const std::string& utf8)
  {
    std::u16string u = platform::Utf8ToUtf16(utf8);
    return KxString(u.c_str());
  }

 private:
  std::string m_path;
};

inline bool WriteBytes(const std::string& path, const std::string& bytes)
{
  return testfiles::WriteBytes(path, bytes.data(), bytes.size());
}

inline std::string ReadBytes(const std::string& path)
{
  return testfiles::ReadBytes(path);
}

// UTF-16LE bytes of ASCII text, with a byte-order mark when asked.
inline std::string Utf16LE(const std::string& ascii, bool bom)
{
  std::string out = bom ? std::string("\xFF\xFE", 2) : std::string();
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

inline std::string ToUtf8(const KxString& s)
{
  return platform::Utf16ToUtf8(~s, static_cast<size_t>(s.GetLength()));
}
