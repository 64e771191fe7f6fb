#pragma once
// Builds XDB database images word by word in any of the four variants
// (narrow or wide words, machine or swapped byte order).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kittest {

class XdbImage {
 public:
  XdbImage(int pagesize, int npages, bool wide, bool swap)
      : m_ps(pagesize),
        m_wide(wide),
        m_swap(swap),
        m_words(size_t(pagesize) * size_t(npages), 0),
        m_raw(m_words.size(), false)
  {
    Set(1, 0, pagesize);  // the first word tells the page size (and so the variant)
    Set(1, 1, 1);         // a narrow file's second word is never 0 (that marks a wide one)
  }

  void Set(int page, int word, int64_t v) { m_words[Index(page, word)] = v; }
  void SetFloat(int page, int word, float f)
  {
    if (m_wide) {
      double d = f;
      int64_t v;
      std::memcpy(&v, &d, 8);
      Set(page, word, v);
    } else {
      int32_t v;
      std::memcpy(&v, &f, 4);
      Set(page, word, v);
    }
  }
  // A table name: narrow files keep its 8 bytes as they stand, wide files
  // 4 bytes at the start of each of the two words.
  void SetName(int page, int word, const char* name8)
  {
    for (int i = 0; i < 2; ++i) {
      uint32_t v;
      std::memcpy(&v, name8 + 4 * i, 4);
      m_words[Index(page, word + i)] = v;
      m_raw[Index(page, word + i)] = !m_wide;
    }
  }

  // A directory entry of 24 words at (page, word).
  void Entry(int page, int word, const char* name, int stype, int firstpage, int altpage,
             int reclen, int key17 = 0)
  {
    SetName(page, word, name);
    Set(page, word + 3, 33);
    Set(page, word + 5, 55);
    Set(page, word + 6, 66);
    Set(page, word + 7, 77);
    Set(page, word + 13, stype);
    Set(page, word + 14, altpage);
    Set(page, word + 15, firstpage);
    Set(page, word + 16, reclen);
    Set(page, word + 17, key17);
  }

  std::string Bytes() const
  {
    const int ws = m_wide ? 8 : 4;
    std::string out(m_words.size() * size_t(ws), '\0');
    for (size_t i = 0; i < m_words.size(); ++i) {
      unsigned char b[8];
      if (m_wide) {
        std::memcpy(b, &m_words[i], 8);
      } else {
        const int32_t v = int32_t(m_words[i]);
        std::memcpy(b, &v, 4);
      }
      const bool flip = m_swap && !m_raw[i];
      for (int k = 0; k < ws; ++k) out[i * size_t(ws) + size_t(k)] = char(b[flip ? ws - 1 - k : k]);
    }
    return out;
  }

 private:
  size_t Index(int page, int word) const { return size_t(page - 1) * size_t(m_ps) + size_t(word); }

  int m_ps;
  bool m_wide, m_swap;
  std::vector<int64_t> m_words;
  std::vector<bool> m_raw;
};

}  // namespace kittest
