#pragma once
// Internal to the surface readers: a cursor over the bytes of a text file that hands out
// blank-separated words and numbers and counts lines, so that a reader's messages can
// name the line of the fault.
#include <cstddef>
#include <string>

#include "platform/Number.h"

class KxIFSText {
 public:
  explicit KxIFSText(const std::string& bytes) : m_bytes(bytes) {}

  // The next word; false at the end of the bytes.
  bool Next(std::string& word)
  {
    SkipBlanks();
    if (m_pos >= m_bytes.size()) return false;
    const size_t start = m_pos;
    m_wordLine = m_line;
    while (m_pos < m_bytes.size() && !IsBlank(m_bytes[m_pos])) m_pos++;
    word.assign(m_bytes, start, m_pos - start);
    return true;
  }
  // The next word as a whole number or as a number; false at the end or when the word
  // is not one (the word is consumed).
  bool NextInt(long long& value)
  {
    std::string word;
    return Next(word) && ToInt(word, value);
  }
  bool NextDouble(double& value)
  {
    std::string word;
    return Next(word) && ToDouble(word, value);
  }
  // The rest of the current line (without its line end); false at the end of the bytes.
  bool NextLine(std::string& line)
  {
    if (m_pos >= m_bytes.size()) return false;
    const size_t start = m_pos;
    while (m_pos < m_bytes.size() && m_bytes[m_pos] != '\n') m_pos++;
    size_t end = m_pos;
    if (end > start && m_bytes[end - 1] == '\r') end--;
    line.assign(m_bytes, start, end - start);
    if (m_pos < m_bytes.size()) {
      m_pos++;
      m_line++;
    }
    return true;
  }
  bool AtEnd()
  {
    SkipBlanks();
    return m_pos >= m_bytes.size();
  }
  // The line of the next word (from 1), and of the word last handed out.
  int GetLine()
  {
    SkipBlanks();
    return m_line;
  }
  int GetWordLine() const { return m_wordLine; }
  size_t GetRemaining() const { return m_bytes.size() - m_pos; }

  static bool ToInt(const std::string& word, long long& value)
  {
    size_t used = 0;
    value = platform::ParseInt(word.c_str(), &used);
    return used > 0 && used == word.size();
  }
  static bool ToDouble(const std::string& word, double& value)
  {
    size_t used = 0;
    value = platform::ParseDouble(word.c_str(), &used);
    return used > 0 && used == word.size();
  }
  static bool IsBlank(char c)
  {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
  }

 private:
  void SkipBlanks()
  {
    while (m_pos < m_bytes.size() && IsBlank(m_bytes[m_pos])) {
      if (m_bytes[m_pos] == '\n') m_line++;
      m_pos++;
    }
  }

  const std::string& m_bytes;
  size_t m_pos = 0;
  int m_line = 1;
  int m_wordLine = 1;
};
