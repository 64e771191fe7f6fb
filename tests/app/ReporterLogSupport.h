#pragma once
// Packets the stand-in report builder recorded: the 32-byte header's kind, ID and payload
// size, then the payload.
#include <cstring>
#include <string>
#include <vector>

#include "AppKxFFixture.h"  // ReadBytes
#include "pyxantapi/qt/ReporterTestSupport.h"

namespace reportertest {

struct LoggedPacket {
  int kind, id;
  std::string payload;
};

inline std::vector<LoggedPacket> ReadReporterLog(const std::string& path)
{
  const std::string bytes = ::ReadBytes(path);
  std::vector<LoggedPacket> out;
  size_t at = 0;
  while (at + 32 <= bytes.size()) {
    int words[8];
    std::memcpy(words, bytes.data() + at, 32);
    out.push_back({words[2], words[3], bytes.substr(at + 32, size_t(words[7]))});
    at += 32 + size_t(words[7]);
  }
  return out;
}

// A text as the packets carry it.
inline std::string Utf16Block(const std::u16string& text)
{
  Bytes b;
  PutText(b, text);
  return std::string(b.begin(), b.end());
}

}  // namespace reportertest
