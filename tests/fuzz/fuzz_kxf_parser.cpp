// KxF files of arbitrary bytes: the recognition probe, the whole-file parse, every block's
// data read by its class, and the dump. A small block class stands in for a type without
// a class of its own, so that the generic row readers see the input directly too.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "KxArray.h"
#include "KxDataFEMElements.h"
#include "KxOKxFBlocks.h"
#include "KxOKxFBlocksGeometry.h"
#include "KxPartIFS.h"
#include "KxOKxFParser.h"
#include "KxVector.h"
#include "platform/Text.h"

namespace {

// Text: "%WITH_ID", "%COLUMNS n", "%FLOAT", "%VECTOR", "%IDS" switches, then one row per
// line. Binary: a header record {size, dataSize, rows, columns, flags} (flags: 1 IDs, 2
// floats, 4 vectors, 8 an ID list), then the rows.
class FuzzBlock : public KxFBlock {
 public:
  FuzzBlock(KxFParser* parser, int id, int type) : KxFBlock(parser, id) { m_iBlockType = type; }

  bool ParseBlock() override
  {
    if (!SaveFilePos()) return false;
    KxFParser& p = *m_pParser;
    if (p.IsASCII()) {
      for (;;) {
        KxString line = p.ReadLine();
        if (line.IsEmpty()) break;
        if (line[0] == u'*') {
          p.PushBackLine();
          break;
        }
        if (line.StartsWith(KxString(u"%WITH_ID")))
          m_flags |= 1;
        else if (line.StartsWith(KxString(u"%FLOAT")))
          m_flags |= 2;
        else if (line.StartsWith(KxString(u"%VECTOR")))
          m_flags |= 4;
        else if (line.StartsWith(KxString(u"%IDS")))
          m_flags |= 8;
        else if (line.StartsWith(KxString(u"%COLUMNS")))
          m_columns = line.Mid(8).Trimmed().ToInt(1);
        else if (line[0] != u'%')
          m_rows++;
        GetQuotedText(line);
        int hashNumber = 0;
        const std::string bytes =
            platform::Utf16ToUtf8(~line, static_cast<size_t>(line.GetLength()));
        ReadHashNumber(bytes, &hashNumber);
        ClearError();
        CountIDList(line);
      }
    } else {
      int header[5] = {0, 0, 0, 0, 0};
      for (int& v : header) v = p.ReadOneInt();
      m_rows = header[2];
      m_columns = header[3];
      m_flags = header[4];
      if (!CheckHeaderSize(header[0], 20)) return false;
      p.SkipBytes(static_cast<long long>(header[0]) - 20);
      if (!CheckEndOfBlock(header[1])) return false;
    }
    m_bParsed = true;
    return true;
  }

  bool ReadBlock() override
  {
    if (!RestoreFilePos()) return false;
    if (!SkipHeader()) return FileError(KxString(u"Error skipping header"));
    KxFParser& p = *m_pParser;
    if (!p.StartReadDataBlock(m_iDataSize)) return false;
    // Buffers the caller sizes are kept small; the readers check the section themselves.
    const int rows = m_rows < 0 ? 0 : (m_rows > 4096 ? 4096 : m_rows);
    const int columns = m_columns < 1 ? 1 : (m_columns > 12 ? 12 : m_columns);
    const bool withIDs = m_flags & 1;
    bool ok = true;
    if (m_flags & 8) {
      KxIntArray ids;
      ok = ReadIDList(ids);
    } else if (rows > 0 && (m_flags & 4)) {
      KxVectorArray v;
      KxIntArray ids;
      ok = v.Alloc(rows, -1, true) && (!withIDs || ids.Alloc(rows, -1, true)) &&
           ReadData(v, rows, withIDs ? &ids : nullptr);
    } else if (rows > 0 && (m_flags & 2)) {
      KxFloatArray values;
      KxIntArray ids;
      ok = values.Alloc(rows * columns, -1, true) && (!withIDs || ids.Alloc(rows, -1, true)) &&
           ReadData(values, columns, rows, withIDs ? &ids : nullptr);
    } else if (rows > 0) {
      KxIntArray values;
      KxIntArray ids;
      ok = (!withIDs || ids.Alloc(rows, -1, true)) &&
           ReadData(values, columns, rows, withIDs ? &ids : nullptr);
    }
    p.FinishReadDataBlock();
    m_bDataRead = ok;
    return ok;
  }

  bool WriteBlock() override { return false; }
  int GetNumItems() override { return m_rows; }
  void FreeBlock() override { m_bDataRead = false; }

 private:
  int m_rows = 0;
  int m_columns = 1;
  int m_flags = 0;
};

template <int Type>
KxFBlock* Make(KxFParser* parser, int id)
{
  return new FuzzBlock(parser, id, Type);
}

// A type without a class of its own (*DUMMY2) stands for the generic row readers;
// every other block is read by its own class.
const bool kRegistered = [] {
  KxFSetBlockFactory(24, Make<24>);
  return true;
}();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  (void)fuzz::kDebugReportsOff;
  (void)kRegistered;
  const std::string path = fuzz::ScratchPath("input.kxf");
  if (!fuzz::WriteScratch(path, std::string(reinterpret_cast<const char*>(data), size))) return 0;
  const KxString name = fuzz::PathText(path);
  KxFParser parser(nullptr, name);
  bool express = true;
  parser.DetectFileType(name, &express);
  fuzz::Check(!express, "the plain parser never reports an express file");
  if (parser.ParseFile(nullptr)) {
    for (int i = 0; i < parser.GetTotalNumBlocks(); i++) {
      KxFBlock* block = parser.GetBlockByIndex(i);
      fuzz::Check(block != nullptr, "every counted block exists");
      block->ReadBlock();
      // The data-model objects of face sets and element blocks.
      if (auto* f = dynamic_cast<KxFIndexedFaceSetBlock*>(block))
        KxRefPtr<KxPartIFS> ifs(f->GetIFS());
      if (auto* e = dynamic_cast<KxFElementBlock*>(block))
        KxRefPtr<KxDataFEMElements> elements(e->GetFEMElements());
      block->FreeBlock();
      block->GetInfoText();
    }
    parser.ReadFile(nullptr);
  }
  KxFParser dumper(nullptr, name);
  dumper.DumpContents(true);
  return 0;
}
