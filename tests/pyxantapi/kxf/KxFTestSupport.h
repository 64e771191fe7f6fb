#pragma once
// Helpers of the KxF tests: byte builders for hand-made files, a small block class that
// writes and reads rows of ints through the parser, a factory scope, and an info handler
// that keeps what it is told.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "KxArray.h"
#include "KxInfoHandler.h"
#include "KxOKxFBlocks.h"
#include "KxOKxFParser.h"
#include "KxPyxantAPIInstance.h"
#include "pyxantapi/FilesTestSupport.h"

namespace kxftest {

// Many cases fail on purpose; the program runs with the debug reports off, so do the
// tests.
inline const bool kDebugReportsOff = (KxSetDebugMode(false), true);

// Little-endian (this machine's order) or byte-swapped int32 and float bytes.
inline std::string I32(int32_t v, bool swap = false)
{
  uint32_t u;
  std::memcpy(&u, &v, 4);
  std::string s(4, '\0');
  for (int i = 0; i < 4; i++) s[swap ? 3 - i : i] = static_cast<char>((u >> (8 * i)) & 0xFF);
  return s;
}

inline std::string F32(float f, bool swap = false)
{
  int32_t v;
  std::memcpy(&v, &f, 4);
  return I32(v, swap);
}

inline std::string Ints(std::initializer_list<int32_t> values, bool swap = false)
{
  std::string s;
  for (int32_t v : values) s += I32(v, swap);
  return s;
}

// The binary file header: version 1, or 2 with the extension and a compression word.
inline std::string BinaryHeader(int version = 1, int compression = 0, bool swap = false)
{
  std::string s = Ints({231272, -160871, 251271, version}, swap);
  if (version > 1) s += Ints({4, compression}, swap);
  return s;
}

// A binary row block of the test kind as it stands in an uncompressed file.
inline std::string BinaryRowBlock(int type, int id, int columns, const std::vector<int>& values,
                                  bool swap = false)
{
  const int rows = static_cast<int>(values.size()) / columns;
  std::string s =
      Ints({type + 1001, id, 20, static_cast<int>(values.size()) * 4, rows, columns, 0}, swap);
  for (int v : values) s += I32(v, swap);
  return s + I32(-999, swap);
}

// Little-endian UTF-16 with the byte-order mark.
inline std::string Utf16(const std::u16string& text)
{
  std::string s = "\xFF\xFE";
  for (char16_t u : text) {
    s += static_cast<char>(u & 0xFF);
    s += static_cast<char>(u >> 8);
  }
  return s;
}

// A block of rows of ints. Text: an optional "%WITH_ID" and "%COLUMNS n" directive, then
// one row per line. Binary: a 20-byte header record {20, dataSize, rows, columns,
// withIDs}, then the rows through the generic readers.
class RowBlock : public KxFBlock {
 public:
  RowBlock(KxFParser* parser, int id, int type = 0) : KxFBlock(parser, id) { m_iBlockType = type; }

  static KxFBlock* Make(KxFParser* parser, int id) { return new RowBlock(parser, id); }
  static KxFBlock* MakeGeometry(KxFParser* parser, int id) { return new RowBlock(parser, id, 7); }

  bool ParseBlock() override
  {
    if (!SaveFilePos()) return false;
    KxFParser& p = *m_pParser;
    if (p.IsASCII()) {
      m_rows = 0;
      for (;;) {
        KxString line = p.ReadLine();
        if (line.IsEmpty()) break;
        if (line[0] == u'*') {
          p.PushBackLine();
          break;
        }
        if (line.StartsWith(KxString(u"%WITH_ID"))) {
          m_withIDs = true;
        } else if (line.StartsWith(KxString(u"%COLUMNS"))) {
          m_columns = line.Mid(8).Trimmed().ToInt(1);
        } else {
          m_rows++;
        }
      }
    } else {
      const int headerSize = p.ReadOneInt();
      const int dataSize = p.ReadOneInt();
      m_rows = p.ReadOneInt();
      m_columns = p.ReadOneInt();
      m_withIDs = p.ReadOneInt() != 0;
      if (!CheckHeaderSize(headerSize, 20)) return false;
      p.SkipBytes(headerSize - 20);
      if (!CheckEndOfBlock(dataSize)) return false;
    }
    m_bParsed = true;
    return true;
  }

  bool ReadBlock() override
  {
    if (m_bDataRead) return true;
    if (!RestoreFilePos()) return false;
    if (!SkipHeader()) return FileError(KxString(u"Error skipping header"));
    KxFParser& p = *m_pParser;
    if (!p.StartReadDataBlock(m_iDataSize)) return FileError(KxString(u"Error reading data"));
    if (m_withIDs) {
      m_ids.Free();
      if (!m_ids.Alloc(m_rows, -1, true)) return false;
    }
    if (!ReadData(m_values, m_columns, m_rows, m_withIDs ? &m_ids : nullptr)) return false;
    p.FinishReadDataBlock();
    m_bDataRead = true;
    return true;
  }

  bool WriteBlock() override
  {
    KxFParser& p = *m_pParser;
    if (!WriteBlockHeader()) return false;
    const int n = m_values.GetCount();
    if (p.IsASCII()) {
      if (m_withIDs) p.WriteLine(KxString(u"%WITH_ID"));
      p.WriteLineFormatted(u"%%COLUMNS %d", m_columns);
      for (int r = 0; r < m_rows; r++) {
        KxString line(u"");
        if (m_withIDs) line += KxString::Formatted(u"%d ", m_ids[r]);
        for (int c = 0; c < m_columns; c++)
          line += KxString::Formatted(c ? u" %d" : u"%d", m_values[r * m_columns + c]);
        p.WriteLine(line);
      }
    } else {
      const int bytes = (n + (m_withIDs ? m_rows : 0)) * 4;
      if (!p.StartWriteDataBlock(bytes)) return false;
      for (int r = 0; r < m_rows; r++) {
        if (m_withIDs) p.Write(m_ids[r]);
        for (int c = 0; c < m_columns; c++) p.Write(m_values[r * m_columns + c]);
      }
      int dataSize = 0;
      if (!p.FinishWriteDataBlock(&dataSize)) return false;
      const int32_t header[5] = {20, dataSize, m_rows, m_columns, m_withIDs ? 1 : 0};
      p.Write(header, sizeof header);
      if (!p.WriteDataBlock()) return false;
    }
    return WriteEndOfBlock();
  }

  int GetNumItems() override { return m_rows; }
  void FreeBlock() override
  {
    m_values.Free();
    m_bDataRead = false;
  }

  // Fills rows × columns values (and IDs 101, 102, ... when asked).
  void SetRows(const std::vector<int>& values, int columns, bool withIDs)
  {
    m_columns = columns;
    m_rows = static_cast<int>(values.size()) / columns;
    m_withIDs = withIDs;
    m_values.Free();
    for (int v : values) m_values.Add(v);
    m_ids.Free();
    for (int r = 0; withIDs && r < m_rows; r++) m_ids.Add(101 + r);
  }
  std::vector<int> Values() const
  {
    const int n = m_rows * m_columns;
    std::vector<int> out;
    for (int i = 0; i < n && i < m_values.GetCount(); i++) out.push_back(m_values[i]);
    return out;
  }
  const KxIntArray& IDs() const { return m_ids; }
  int Rows() const { return m_rows; }
  int Columns() const { return m_columns; }
  void MarkParsed() { m_bParsed = true; }

 private:
  int m_columns = 1;
  int m_rows = 0;
  bool m_withIDs = false;
  KxIntArray m_values;
  KxIntArray m_ids;
};

// Installs a factory for the lifetime of a scope.
class FactoryScope {
 public:
  FactoryScope(int type, KxFBlockFactory f) : m_type(type), m_old(KxFSetBlockFactory(type, f)) {}
  ~FactoryScope() { KxFSetBlockFactory(m_type, m_old); }

 private:
  int m_type;
  KxFBlockFactory m_old;
};

class CaptureHandler : public KxInfoHandler {
 public:
  void Message(int kind, const KxString& text) override
  {
    kinds.push_back(kind);
    texts.push_back(platform::Utf16ToUtf8(~text, static_cast<size_t>(text.GetLength())));
  }
  std::vector<int> kinds;
  std::vector<std::string> texts;
};

// A library instance whose info handler records the parser's messages.
class Messages {
 public:
  Messages() : m_instance(7)
  {
    m_handler = new CaptureHandler;
    m_instance.SetInfoHandler(m_handler);
  }
  KxPyxantAPIInstance* Instance() { return &m_instance; }
  const std::vector<std::string>& Texts() const { return m_handler->texts; }
  const std::vector<int>& Kinds() const { return m_handler->kinds; }

 private:
  KxPyxantAPIInstance m_instance;
  CaptureHandler* m_handler;
};

inline std::string Utf8(const KxString& s)
{
  return platform::Utf16ToUtf8(~s, static_cast<size_t>(s.GetLength()));
}

// The whole error text of a record, causes included.
inline std::string ErrorText(const KxErrorBase& object)
{
  const KxError* e = object.GetErrorRecord();
  return e ? Utf8(e->GetText(false, -1)) : std::string();
}

}  // namespace kxftest
