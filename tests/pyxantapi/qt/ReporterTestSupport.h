#pragma once
// Little-endian byte builders for the expected forms of report-builder packets, written
// from the protocol's layout rather than from the code under test.
#include <cstdint>
#include <string>
#include <vector>

namespace reportertest {

using Bytes = std::vector<unsigned char>;

inline void PutInt(Bytes& out, int32_t value)
{
  const uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; i++) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

inline void PutText(Bytes& out, const std::u16string& text)
{
  PutInt(out, static_cast<int32_t>(text.size()));
  for (char16_t c : text) {
    out.push_back(static_cast<unsigned char>(c & 0xff));
    out.push_back(static_cast<unsigned char>(c >> 8));
  }
}

inline Bytes Concat(std::initializer_list<Bytes> parts)
{
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace reportertest
