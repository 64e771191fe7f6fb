#pragma once
// Pictures of off-screen drawing tests written for people to look at.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace pxtest {

// A PNG file of RGB rows (bottom row first, as GL reads them) with stored deflate
// blocks, so that no compression library is needed.
inline uint32_t PngCrc(const uint8_t* data, size_t size, uint32_t crc = 0xFFFFFFFFu)
{
  for (size_t i = 0; i < size; i++) {
    crc ^= data[i];
    for (int k = 0; k < 8; k++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc;
}

inline void PngPut32(std::vector<uint8_t>& out, uint32_t v)
{
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

inline void PngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
  PngPut32(out, uint32_t(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  PngPut32(out, PngCrc(body.data(), body.size()) ^ 0xFFFFFFFFu);
}

inline bool WritePNG(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h)
{
  std::vector<uint8_t> raw;
  for (int y = h - 1; y >= 0; y--) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < w; x++)
      for (int k = 0; k < 3; k++) raw.push_back(rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + k]);
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521u;
    b = (b + a) % 65521u;
  }
  for (size_t pos = 0; pos < raw.size(); pos += 65535) {
    const size_t n = std::min<size_t>(65535, raw.size() - pos);
    z.push_back(pos + n == raw.size() ? 1 : 0);
    z.push_back(uint8_t(n));
    z.push_back(uint8_t(n >> 8));
    z.push_back(uint8_t(~n));
    z.push_back(uint8_t(~n >> 8));
    z.insert(z.end(), raw.begin() + long(pos), raw.begin() + long(pos + n));
  }
  PngPut32(z, (b << 16) | a);
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PngPut32(header, uint32_t(w));
  PngPut32(header, uint32_t(h));
  header.insert(header.end(), {8, 2, 0, 0, 0});
  PngChunk(png, "IHDR", header);
  PngChunk(png, "IDAT", z);
  PngChunk(png, "IEND", {});
  // A bare name lands next to the test program: a test before may have changed the
  // working folder (opening a file makes its folder current), even into the sources.
  std::string where = path;
  if (!where.empty() && where[0] != '/') {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string folder = n > 0 ? std::string(self, size_t(n)) : std::string();
    folder = folder.substr(0, folder.rfind('/') + 1);
    where = folder + where;
  }
  std::ofstream file(where, std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  return bool(file);
}

}  // namespace pxtest
