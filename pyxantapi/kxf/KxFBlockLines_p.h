#pragma once
// Small helpers the block classes share for reading text lines as bytes and for keeping
// a binary data section open for exactly one read. Internal to the KxF layer.
#include <string>       // the formatted number lines
#include <string_view>  // lines are views into the parser's buffer

#include <new>  // the ID lookup, made where memory allows

#include "KxArray.h"
#include "KxFNumbers_p.h"
#include "KxOKxFBlocks.h"
#include "KxOKxFParser.h"
#include "KxString.h"

namespace kxf {

inline std::string_view FirstWord(std::string_view line)
{
  return NextWord(line);
}

// Fields separated by blanks, tabs and commas.
inline int CountWords(std::string_view line)
{
  int n = 0;
  while (!NextWord(line).empty()) n++;
  return n;
}

// The line as text (for the rare directive lines that carry names).
inline KxString LineText(std::string_view line)
{
  return KxFBytesToString(line.data(), line.size());
}

// The number after the first word of a directive line into *value, 0 when there is none;
// false after `block` refused it.
template <class T>
bool ReadSecondWord(KxFBlock& block, std::string_view line, T* value)
{
  std::string_view rest = line;
  NextWord(rest);
  *value = 0;
  return block.ReadLineField(line, rest, value);
}

// Passes the lines of a text block body; the next keyword line stays for the parser.
inline void SkipTextBody(KxFParser& parser)
{
  for (std::string_view line = parser.ReadLineBytes(); !line.empty(); line = parser.ReadLineBytes())
    if (line[0] == '*') {
      parser.PushBackLine();
      return;
    }
}

// "%d" of an int appended to a line being built.
inline void AppendInt(std::string& out, int value)
{
  char buffer[16];
  int n = 0;
  unsigned int u =
      value < 0 ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
  do {
    buffer[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  if (value < 0) out += '-';
  while (n) out += buffer[--n];
}

// Keeps a binary data section open while a block reads it and ends it on every path,
// so that a failed read leaves later reads going to the file again. Text files: nothing.
class DataSectionScope {
 public:
  explicit DataSectionScope(KxFParser& parser) : m_parser(parser) {}
  ~DataSectionScope()
  {
    if (m_open) m_parser.FinishReadDataBlock();
  }
  DataSectionScope(const DataSectionScope&) = delete;
  DataSectionScope& operator=(const DataSectionScope&) = delete;

  bool Start(int dataSize, int* available = nullptr)
  {
    m_open = m_parser.StartReadDataBlock(dataSize, available);
    return m_open;
  }
  // Bytes left in the section; -1 in text files.
  long long Remaining() const { return m_parser.GetDataBlockRemaining(); }

 private:
  KxFParser& m_parser;
  bool m_open = false;
};

// The place of id among a block's IDs through a lookup made on first use and kept in
// *index; -1 when it is not there. When the lookup cannot be made, none is kept, *failed
// is set and -1 returned, so the block can report the allocation.
inline int FindID(KxIntSearchIndex** index, const KxIntArray* ids, int id, bool* failed)
{
  if (!*index) {
    *index = new (std::nothrow) KxIntSearchIndex(ids);
    if (!*index || !(*index)->Build()) {
      delete *index;
      *index = nullptr;
      *failed = true;
      return -1;
    }
  }
  return (*index)->Find(id);
}

}  // namespace kxf
