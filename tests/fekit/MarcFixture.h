#pragma once
// Writes Marc post files in the three forms: formatted text, binary words
// without markers and binary framed records, in either byte order.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace kittest {

class MarcImage {
 public:
  MarcImage(int form, bool swap) : m_form(form), m_swap(swap) {}

  void Header(int key, const std::string& title)
  {
    char h[71];
    std::snprintf(h, sizeof h, "=beg=%5d  %s)", key, title.c_str());
    std::string s(h);
    s.resize(70, ' ');
    if (m_form == 1) {
      Flush();
      m_out += s.substr(0, 78 < s.size() ? 78 : s.size()) + "\n";
    } else {
      Record(TextWords(s));
    }
  }
  // The words of a binary text: each character in the first byte of its word in the
  // file, whatever the byte order of the numbers.
  std::vector<int32_t> TextWords(const std::string& s) const
  {
    std::vector<int32_t> w;
    for (char c : s) {
      unsigned char b[4] = {(unsigned char)c, 0, 0, 0};
      if (m_swap) std::swap(b[0], b[3]);
      int32_t v;
      std::memcpy(&v, b, 4);
      w.push_back(v);
    }
    return w;
  }
  void Ints(const std::vector<int>& v)
  {
    if (m_form == 1) {
      for (int x : v) Field(Fmt("%13d", x));
      Flush();
      return;
    }
    Record(std::vector<int32_t>(v.begin(), v.end()));
  }
  void Floats(const std::vector<float>& v)
  {
    if (m_form == 1) {
      for (float x : v) Field(Fmt("%13.6E", double(x)));
      Flush();
      return;
    }
    std::vector<int32_t> w;
    for (float f : v) {
      int32_t i;
      std::memcpy(&i, &f, 4);
      w.push_back(i);
    }
    Record(w);
  }
  // Raw text added to a formatted file.
  void Text(const std::string& s)
  {
    Flush();
    m_out += s;
  }
  // A framed record whose closing length differs from the opening one.
  void BadFrame(const std::vector<int32_t>& w)
  {
    Word(int32_t(w.size() * 4));
    for (int32_t x : w) Word(x);
    Word(int32_t(w.size() * 4 + 4));
  }
  std::string Bytes()
  {
    Flush();
    return m_out;
  }

 private:
  static std::string Fmt(const char* f, double v)
  {
    char b[32];
    std::snprintf(b, sizeof b, f, v);
    return b;
  }
  static std::string Fmt(const char* f, int v)
  {
    char b[32];
    std::snprintf(b, sizeof b, f, v);
    return b;
  }
  void Field(const std::string& f)
  {
    m_line += f;
    if (m_line.size() == 78) Flush();
  }
  void Flush()
  {
    if (m_line.empty()) return;
    m_out += m_line + "\n";
    m_line.clear();
  }
  void Word(int32_t v)
  {
    unsigned char b[4];
    std::memcpy(b, &v, 4);
    for (int k = 0; k < 4; ++k) m_out += char(b[m_swap ? 3 - k : k]);
  }
  void Record(const std::vector<int32_t>& w)
  {
    if (m_form == 3) Word(int32_t(w.size() * 4));
    for (int32_t x : w) Word(x);
    if (m_form == 3) Word(int32_t(w.size() * 4));
  }

  int m_form;
  bool m_swap;
  std::string m_out, m_line;
};

}  // namespace kittest
