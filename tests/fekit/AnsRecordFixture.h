#pragma once
// Result-record files made by the tests: a 100-word header record with its
// release text in word 10 and header word 26, the second record opening with
// 12, then any integer, single, double or zlib records, framed word- or
// byte-counted in either byte order.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace kittest {

class AnsImage {
 public:
  // release: the four characters of the text word as a little-endian writer
  // stores them ("13.0" is stored "0.31"); a big-endian image holds the same
  // word value in its own order.
  AnsImage(bool wordCounted, bool bigEndian, const char* release = "0.31")
      : m_words(wordCounted), m_big(bigEndian)
  {
    std::vector<int32_t> head(100, 0);
    std::memcpy(&head[9], release, 4);
    head[25] = 16384;
    Ints(head, int32_t(0x80000000));
    std::vector<int32_t> second(40, 0);
    second[0] = 12;
    Ints(second);
  }

  void Ints(const std::vector<int32_t>& v, int32_t flag = int32_t(0x80000000))
  {
    Record(v.data(), v.size(), 4, flag);
  }
  void Floats(const std::vector<float>& v) { Record(v.data(), v.size(), 4, 0x40000000); }
  void Doubles(const std::vector<double>& v) { Record(v.data(), v.size(), 8, 0); }
  // The values deflated in a zlib stream; flag adds the compression bit.
  void Compressed(const void* data, size_t bytes, int32_t flag)
  {
    uLongf n = compressBound(uLong(bytes));
    std::vector<unsigned char> z(n + 4, 0);
    compress(z.data(), &n, static_cast<const Bytef*>(data), uLong(bytes));
    const size_t words = (n + 3) / 4;
    Word(m_words ? int32_t(words) : int32_t(4 * words + 4));
    Word(flag | 0x20000000);
    m_bytes.append(reinterpret_cast<const char*>(z.data()), words * 4);
    Word(m_words ? int32_t(words) : int32_t(4 * words + 4));
  }
  void Word(int32_t w)
  {
    if (m_big) Reverse4(&w, 1);
    m_bytes.append(reinterpret_cast<const char*>(&w), 4);
  }
  // Word index of the next record.
  int64_t Words() const { return int64_t(m_bytes.size() / 4); }
  const std::string& Bytes() const { return m_bytes; }

  static void Reverse4(void* p, size_t n)
  {
    auto* b = static_cast<unsigned char*>(p);
    for (size_t i = 0; i < n; ++i, b += 4) {
      std::swap(b[0], b[3]);
      std::swap(b[1], b[2]);
    }
  }
  static void Reverse8(void* p, size_t n)
  {
    auto* b = static_cast<unsigned char*>(p);
    for (size_t i = 0; i < n; ++i, b += 8)
      for (int k = 0; k < 4; ++k) std::swap(b[k], b[7 - k]);
  }

 private:
  void Record(const void* data, size_t n, size_t size, int32_t flag)
  {
    const size_t bytes = n * size;
    const int32_t len = m_words ? int32_t(bytes / 4) : int32_t(bytes + 4);
    Word(len);
    Word(flag);
    std::string body(static_cast<const char*>(data), bytes);
    if (m_big) {
      if (size == 8)
        Reverse8(&body[0], n);
      else
        Reverse4(&body[0], n);
    }
    m_bytes += body;
    Word(len);
  }

  bool m_words;
  bool m_big;
  std::string m_bytes;
};

}  // namespace kittest
