#pragma once
// Helpers shared by the fuzz targets: a reader that takes option bytes from the front of
// the input, library text made from bytes, and a scratch file for parsers that read
// files. Everything here is defined, whatever the input: the targets run in the normal
// test build too, where they replay the corpora.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>  // getpid: one scratch folder per process (libFuzzer's -jobs)

#include "FuzzFile.h"
#include "KxObject.h"  // the debug switch
#include "KxString.h"
#include "platform/Text.h"

namespace fuzz {

// The program switches the library's debug reports off at start-up; the targets run the
// library as the program does (the reports would also slow fuzzing to a crawl).
inline const bool kDebugReportsOff = (KxSetDebugMode(false), true);

// Consumes the input from the front. Past the end every read gives zeros or nothing, so
// a target never needs to check the length itself.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

  bool Empty() const { return m_pos >= m_size; }
  size_t Remaining() const { return m_size - m_pos; }
  uint8_t Byte() { return Empty() ? 0 : m_data[m_pos++]; }
  // A value in [0, count), count at most 256.
  int Pick(int count) { return count > 0 ? Byte() % count : 0; }
  int32_t Int32()
  {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Byte()) << (8 * i);
    return static_cast<int32_t>(v);
  }
  double Double()
  {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(Byte()) << (8 * i);
    double v;
    static_assert(sizeof v == sizeof bits, "double is 64 bits");
    __builtin_memcpy(&v, &bits, sizeof v);
    return v;
  }
  std::string Bytes(size_t n)
  {
    if (n > Remaining()) n = Remaining();
    std::string s(reinterpret_cast<const char*>(m_data + m_pos), n);
    m_pos += n;
    return s;
  }
  // Up to the next line feed (dropped) or the end: lets seeds be written as text.
  std::string Line()
  {
    size_t end = m_pos;
    while (end < m_size && m_data[end] != '\n') ++end;
    std::string s(reinterpret_cast<const char*>(m_data + m_pos), end - m_pos);
    m_pos = end < m_size ? end + 1 : end;
    return s;
  }
  std::string Rest() { return Bytes(Remaining()); }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

// Library text from bytes: each byte is the Latin-1 unit it stands for, except that 0xFF
// takes the next two bytes as one UTF-16 unit (low byte first). Seeds stay readable and
// the fuzzer still reaches every unit, lone surrogates included. A zero unit ends the
// text, as it would in any library string.
inline KxString Text(const std::string& bytes)
{
  std::u16string units;
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    char16_t u = b;
    if (b == 0xFF && i + 2 < bytes.size()) {
      u = static_cast<char16_t>(static_cast<unsigned char>(bytes[i + 1]) |
                                (static_cast<unsigned char>(bytes[i + 2]) << 8));
      i += 2;
    }
    if (u == 0) break;
    units += u;
  }
  return KxString(units.c_str());
}

// A file in this process's scratch folder (made on first use, removed at exit).
inline std::string ScratchPath(const std::string& name)
{
  return ScratchFolder() + "/" + name;
}

// Replaces the scratch file's content; false when it cannot be written.
inline bool WriteScratch(const std::string& path, const std::string& bytes)
{
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// Library text of a scratch path (UTF-8 on the file system).
inline KxString PathText(const std::string& path)
{
  return KxString(platform::Utf8ToUtf16(path).c_str());
}

// A property every input must keep; a broken one is a fault like a crash.
inline void Check(bool condition, const char* what)
{
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace fuzz
