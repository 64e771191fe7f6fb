#pragma once
// Reads little-endian int32 values, UTF-16LE texts (an int32 unit count and the units)
// and byte runs from a buffer that came from outside, never past its end. A failed read
// consumes nothing.
#include <cstddef>

#include "KxString.h"

class KxLittleEndianReader {
 public:
  KxLittleEndianReader(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}
  size_t Left() const { return m_size - m_pos; }

  bool Int(int& value)
  {
    if (Left() < 4) return false;
    const unsigned char* p = m_data + m_pos;
    value = static_cast<int>(static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8 |
                             static_cast<unsigned>(p[2]) << 16 | static_cast<unsigned>(p[3]) << 24);
    m_pos += 4;
    return true;
  }
  // A count of items of at least `itemBytes` each that the rest can still hold.
  bool Count(int& value, size_t itemBytes)
  {
    const size_t start = m_pos;
    if (Int(value) && value >= 0 && static_cast<size_t>(value) <= Left() / itemBytes) return true;
    m_pos = start;
    return false;
  }
  bool Text(KxString& text)
  {
    const size_t start = m_pos;
    int n = 0;
    if (!Count(n, 2)) return false;
    KxString read(u"");
    if (n > 0) {
      if (!read.SetCapacity(n + 1)) {
        m_pos = start;
        return false;
      }
      char16_t* buffer = read.GetBuffer();
      const unsigned char* p = m_data + m_pos;
      for (int i = 0; i < n; i++) buffer[i] = static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8);
      buffer[n] = 0;
      read.ReleaseBuffer();
    }
    m_pos += 2 * static_cast<size_t>(n);
    text = read;
    return true;
  }
  // The next `count` bytes, or null when fewer are left.
  const unsigned char* Bytes(int count)
  {
    if (count < 0 || static_cast<size_t>(count) > Left()) return nullptr;
    const unsigned char* p = m_data + m_pos;
    m_pos += static_cast<size_t>(count);
    return p;
  }

 private:
  const unsigned char* m_data;
  size_t m_size;
  size_t m_pos = 0;
};
