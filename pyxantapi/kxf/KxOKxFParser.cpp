#include "KxOKxFParser.h"
#include "KxUtf8_p.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "KxF2DPlotBlocks.h"
#include "KxFBlockDB.h"
#include "KxFNumbers_p.h"
#include "KxFTypeCodes.h"
#include "KxInfoHandler.h"
#include "KxOKxFBlocks.h"
#include "KxOKxFBlocksGeometry.h"
#include "KxOKxFBlocksSteps.h"
#include "KxOKxFBlocksText.h"
#include "KxOSort.h"
#include "KxProgress.h"
#include "KxPyxantAPIInstance.h"
#include "platform/Text.h"

namespace {

const int kMagic1 = 231272;
const int kMagic2 = -160871;
const int kMagic3 = 251271;

KxFBlockFactory g_factories[KXF_NUM_BLOCK_TYPES] = {};

int SwapInt(int v)
{
  unsigned int u = static_cast<unsigned int>(v);
  u = (u >> 24) | ((u >> 8) & 0xFF00u) | ((u << 8) & 0xFF0000u) | (u << 24);
  return static_cast<int>(u);
}

// How the first bytes of a file read: 8-bit text, binary or UTF-16 text. Text never
// holds the bytes 0..8, 11, 12, 14..31 and 255.
enum FileKind { kText, kBinary, kUtf16 };

FileKind Classify(const unsigned char* bytes, size_t n)
{
  if (n > 4 && bytes[0] == 0xFF && bytes[1] == 0xFE) return kUtf16;
  for (size_t i = 0; i < n; i++) {
    const unsigned char b = bytes[i];
    if (b == 9 || b == 10 || b == 13) continue;
    if (b < 32 || b == 255) return kBinary;
  }
  return kText;
}

// The first bytes of a stream (at most 1024); the stream is rewound before and after.
size_t ReadHead(FILE* f, unsigned char* head)
{
  if (!KxFile::RewindStream(f)) return 0;
  const size_t n = std::fread(head, 1, 1024, f);
  KxFile::RewindStream(f);
  return n;
}

bool IsUtf8(const char* s, size_t n)
{
  size_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      i++;
      continue;
    }
    size_t len;
    unsigned int cp;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > n) return false;
    for (size_t k = 1; k < len; k++) {
      const unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

}  // namespace

// Bytes of outside text: UTF-8 when they are valid UTF-8, else Latin-1 (files written
// on the old platform).
KxString KxFBytesToString(const char* bytes, size_t n)
{
  std::u16string units =
      IsUtf8(bytes, n) ? platform::Utf8ToUtf16(bytes, n) : platform::Latin1ToUtf16(bytes, n);
  return KxString(units.c_str());
}

KxFBlockFactory KxFSetBlockFactory(int type, KxFBlockFactory factory)
{
  if (type < 0 || type >= KXF_NUM_BLOCK_TYPES) return nullptr;
  KxFBlockFactory old = g_factories[type];
  g_factories[type] = factory;
  return old;
}

// ------------------------------------------------------------------ life cycle

KxFParser::KxFParser(KxPyxantAPIInstance* instance, const KxString& fileName)
{
  SetClassName("KxFParser");
  m_pBlockDB = new (std::nothrow) KxFBlockDB;
  m_line.reserve(8192);
  Reset();
  m_pInstance = instance;
  m_sFileName = fileName;
}

KxFParser::~KxFParser()
{
  Reset();
  delete m_pBlockDB;
}

void KxFParser::Reset()
{
  if (m_pBlockDB) m_pBlockDB->Clear();
  CloseReadFile();
  // An output file still open was not closed by its writer: it is not kept.
  m_outFile.Discard();
  m_sFileName = KxString(u"");
  m_bPushBack = false;
  m_bParsed = false;
  m_iLineNumber = 0;
  m_bBinary = false;
  m_bUnicode = false;
  m_bSwapBytes = false;
  m_iBytesRead = 0;
  m_bInDataBlock = false;
  m_bStreamedDataBlock = false;
  m_iDataBlockPos = 0;
  m_iCompression = 0;
  m_bSkipChecks = true;
  m_iListedIDs = 0;
  m_iIDListLimit = -1;
  m_iDataBlockState = -1;
  m_aDataBlock.Free();
  m_aPacked.Free();
  m_iDataBlockSize = 0;
  m_line.clear();
  m_lineView = std::string_view();
  m_bLineTextStale = true;
}

bool KxFParser::OpenReadFile()
{
  CloseReadFile();
  m_bEndedEarly = m_bLastLineCut = false;
  m_bLastLineBlank = false;
  if (!m_file.Open(m_sFileName, KxFile::READ)) {
    m_file.ClearError();
    return false;
  }
  // Before the first read, as the C library requires; without the buffer the stream
  // keeps its own.
  const size_t kReadBufferSize = 1 << 18;
  if (!m_readBuffer) m_readBuffer.reset(new (std::nothrow) char[kReadBufferSize]);
  if (m_readBuffer)
    std::setvbuf(m_file.GetFileHandle(), m_readBuffer.get(), _IOFBF, kReadBufferSize);
  return true;
}

void KxFParser::CloseReadFile()
{
  m_file.Close();
  m_iTextPos = m_iTextEnd = 0;
  m_bPushBack = false;
  m_bInDataBlock = false;
  m_bStreamedDataBlock = false;
  m_iDataBlockState = -1;
}

// ------------------------------------------------------------------ probe and header

bool KxFParser::DetectFileType(const KxString& fileName, bool* express)
{
  if (express) *express = false;
  KxFile file;
  if (!file.Open(fileName, KxFile::READ)) return false;
  FILE* f = file.GetFileHandle();
  unsigned char head[1024];
  const size_t n = ReadHead(f, head);
  const FileKind kind = Classify(head, n);
  if (kind == kBinary) {
    if (n < 24) return false;
    int v[6];
    std::memcpy(v, head, sizeof v);
    if (v[0] != kMagic1) {
      for (int& x : v) x = SwapInt(x);
      if (v[0] != kMagic1) return false;
    }
    return v[1] == kMagic2 && v[2] == kMagic3;
  }
  // The first physical line, at most 1022 characters.
  std::string line;
  if (kind == kUtf16) {
    // 1022 characters are more than the first 1024 bytes hold: read on from the file.
    unsigned char bytes[2044];
    const size_t got = KxFile::SetStreamPosition(f, 2) ? std::fread(bytes, 1, sizeof bytes, f) : 0;
    std::u16string units;
    for (size_t k = 0; k + 1 < got; k += 2) {
      const char16_t u = static_cast<char16_t>(bytes[k] | (bytes[k + 1] << 8));
      if (u == u'\n') break;
      units += u;
    }
    line = platform::Utf16ToUtf8(units);
  } else {
    for (size_t k = 0; k < n && line.size() < 1022 && head[k] != '\n'; k++)
      line += static_cast<char>(head[k]);
  }
  return line.find("*KxF-") != std::string::npos;
}

bool KxFParser::CheckFileHeader()
{
  if (!m_file.IsOpen())
    return SetError(KX_LOC("KxFParser::CheckFileHeader()"), KX_ERR_FILE_NOT_OPEN, u"");
  FILE* f = m_file.GetFileHandle();
  unsigned char head[1024];
  const size_t n = ReadHead(f, head);
  const FileKind kind = Classify(head, n);
  m_bBinary = kind == kBinary;
  m_bUnicode = kind == kUtf16;
  m_bSwapBytes = false;
  m_iCompression = 0;
  m_iFileVersion = 0;
  m_bPushBack = false;
  m_bInDataBlock = false;
  m_bStreamedDataBlock = false;
  if (m_bBinary) {
    int first = 0;
    if (n >= 4) std::memcpy(&first, head, 4);
    m_bSwapBytes = SwapInt(first) == kMagic1;
    int magic[4] = {0, 0, 0, 0};
    if (!ReadInts(magic, 3)) return false;
    if (magic[0] != kMagic1 || magic[1] != kMagic2 || magic[2] != kMagic3) return false;
    if (!ReadInts(&m_iFileVersion, 1) || !ReadHeaderExtension()) return false;
  } else {
    if (m_bUnicode && !KxFile::SkipStream(f, 2)) return false;
    std::string_view line = ReadLineBytes();
    const size_t dash = line.find('-');
    if (dash == std::string_view::npos || line.substr(0, dash) != "*KxF")
      return SetError(KX_LOC("KxFParser::CheckFileHeader()"), KX_ERR_KXF_HEADER, u"");
    std::string_view rest = line.substr(dash + 1);
    const size_t dash2 = rest.find('-');
    if (dash2 != std::string_view::npos) rest = rest.substr(0, dash2);
    // The version is read whole: "*KxF-1X" is refused, "*KxF-" alone is version 0.
    float version = 0.0f;
    std::string_view at = rest;
    const kxf::FieldScan scan = kxf::ScanFloatField(at, &version);
    if (scan == kxf::FieldScan::kNotNumber)
      return SetError(KX_LOC("KxFParser::CheckFileHeader()"), KX_ERR_FILE_READ, u"%s",
                      ~FieldRefusalText(false, KxString(u"*KxF"), at, kxf::FieldNumber(line, at)));
    // Truncated toward zero; anything at or beyond 3 (or not a number) is too new.
    if (!(version < 3.0f))
      m_iFileVersion = 3;
    else
      m_iFileVersion = version > -1e9f ? static_cast<int>(version) : -1000000000;
  }
  if (m_iFileVersion >= 3)
    return SetError(KX_LOC("KxFParser::CheckFileHeader()"), KX_ERR_KXF_NEWER_VERSION, u"");
  return true;
}

bool KxFParser::ReadHeaderExtension()
{
  if (m_iFileVersion <= 1) return true;
  int extension[2] = {0, 0};  // size, compression word
  if (!ReadInts(extension, 2)) return false;
  m_iCompression = static_cast<unsigned char>(extension[1] & 0xFF);
  SkipBytes(static_cast<long long>(extension[0]) - 4);
  return true;
}

bool KxFParser::WriteHeaderExtension()
{
  return Write(4) && Write(static_cast<int>(m_iCompression));
}

bool KxFParser::ReadBinaryFileHeader(int value)
{
  if (value != kMagic1) return false;
  ReadOneInt();
  ReadOneInt();
  // The appended file's own version decides whether its extension follows.
  const int version = ReadOneInt();
  if (version > 1) {
    const int size = ReadOneInt();
    SkipBytes(size);
  }
  return true;
}

bool KxFParser::SkipFileHeader()
{
  if (!m_bBinary) {
    ReadLineBytes();
    return true;
  }
  int header[4] = {0, 0, 0, 0};  // three magic values and the version, unchecked
  if (!ReadInts(header, 4)) return false;
  if (header[3] > 1) {
    int size = 0;
    if (!ReadInts(&size, 1)) return false;
    SkipBytes(size);
  }
  return true;
}

bool KxFParser::PushHeaderError(const char* function, const KxString& fileName)
{
  return PushError(KX_LOC(function), u"KxF File : \"%s\"has an error in the header.", ~fileName);
}

// ------------------------------------------------------------------ messages

void KxFParser::ShowWarning(const KxString& text, const KxString& title)
{
  KxInfoHandler* handler = m_pInstance ? m_pInstance->GetInfoHandler() : nullptr;
  if (!handler) return;
  KxString t = title.IsEmpty() ? KxString(u"Warning!") : title;
  KxInfoMessage(handler, KxInfoHandler::kWarning, KxString::Formatted(u"%s : %s", ~t, ~text));
}

void KxFParser::ShowInfo(const KxString& text, const KxString& title)
{
  KxInfoHandler* handler = m_pInstance ? m_pInstance->GetInfoHandler() : nullptr;
  if (!handler) return;
  KxString t = title.IsEmpty() ? KxString(u"Info") : title;
  KxInfoMessage(handler, KxInfoHandler::kInfo, KxString::Formatted(u"%s : %s", ~t, ~text));
}

KxString KxFParser::GetPositionText()
{
  if (m_bBinary) {
    long long pos = 0;
    if (m_bInDataBlock) {
      // Inside a data section the offset in the section tells more than the file's.
      return KxString::Formatted(u"Filepos: %lld (data section offset %d)",
                                 GetFilePos(&pos) ? pos : -1LL, m_iDataBlockPos);
    }
    GetFilePos(&pos);
    return KxString::Formatted(u"Filepos: %lld", pos);
  }
  return KxString::Formatted(u"\nLine: %d\nContents: %s", m_iLineNumber, ~GetCurrentLine());
}

KxString KxFParser::FieldRefusalText(bool outOfRange, const KxString& keyword, std::string_view at,
                                     int field) const
{
  std::string_view word = kxf::NextWord(at);
  if (word.size() > 100) word = word.substr(0, 100);
  return KxString::Formatted(u"%s, %s= %s, line= %d, field= %d, filename= %s",
                             outOfRange ? u"Id out of range" : u"Not a number", ~keyword,
                             ~KxFBytesToString(word.data(), word.size()), m_iLineNumber, field,
                             ~m_sFileName);
}

// ------------------------------------------------------------------ block access

KxFBlock* KxFParser::GetBlock(int type, int id)
{
  return m_pBlockDB ? m_pBlockDB->FindBlock(type, id) : nullptr;
}

KxFBlock* KxFParser::GetBlockByIndex(int type, int index)
{
  return m_pBlockDB ? m_pBlockDB->GetBlockAt(type, index) : nullptr;
}

int KxFParser::GetBlockIndex(int type, int id)
{
  return m_pBlockDB ? m_pBlockDB->FindBlockIndex(type, id) : -1;
}

int KxFParser::GetNumBlocks(int type)
{
  return m_pBlockDB ? m_pBlockDB->GetNumBlocks(type) : 0;
}

int KxFParser::GetNextFreeBlockID(int type)
{
  return m_pBlockDB ? m_pBlockDB->GetNextFreeID(type) : 0;
}

KxFBlock* KxFParser::GetBlockByIndex(int n)
{
  return m_pBlockDB ? m_pBlockDB->GetBlockByIndex(n) : nullptr;
}

int KxFParser::GetTotalNumBlocks()
{
  return m_pBlockDB ? m_pBlockDB->GetTotalNumBlocks() : 0;
}

bool KxFParser::AddBlock(KxFBlock* block)
{
  if (!block || !m_pBlockDB) return false;
  if (m_pBlockDB->FindBlock(block->GetBlockType(), block->GetID())) return false;
  if (!m_pBlockDB->AddBlock(block, nullptr)) return false;
  block->SetParser(this);
  return true;
}

// ------------------------------------------------------------------ reading whole files

bool KxFParser::ParseKeywordLine(const KxString& line, int* type, int* id, bool* refused)
{
  if (refused) *refused = false;
  std::string bytes = KxUtf8(line);
  std::string_view rest(bytes);
  size_t end = 0;
  while (end < rest.size() && !kxf::IsWordSeparator(rest[end]) && rest[end] != '\r' &&
         rest[end] != '\n')
    end++;
  const std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  const int t = KxFBlock::GetBlockTypeFromKeyword(KxString(std::string(word).c_str()));
  if (t != KXF_BLOCK_TYPE_UNKNOWN || word == "*UNKNOWN") {
    *type = t;
    *id = 0;
    std::string_view at = rest;
    const kxf::FieldScan scan = kxf::ScanIntField(at, id);
    if (scan == kxf::FieldScan::kNumber || scan == kxf::FieldScan::kNone) return true;
    *id = -1;
    if (refused) *refused = true;
    return SetError(
        KX_LOC("KxFParser::ParseKeywordLine()"), KX_ERR_FILE_READ, u"%s",
        ~FieldRefusalText(scan == kxf::FieldScan::kOutOfRange, KxString(std::string(word).c_str()),
                          at, kxf::FieldNumber(bytes, at)));
  }
  *id = -1;
  *type = !word.empty() && word[0] == '*' ? KXF_BLOCK_TYPE_UNKNOWN : KXF_BLOCK_TYPE_ILLEGAL;
  return false;
}

bool KxFParser::FindNextBlock(int* type, int* id, bool* eof)
{
  *type = KXF_BLOCK_TYPE_UNKNOWN;
  *id = -1;
  *eof = false;
  if (m_bBinary) {
    // Read results are judged by the calls themselves, not by an error that an earlier
    // operation may have left on the parser.
    while (*type == KXF_BLOCK_TYPE_UNKNOWN) {
      bool end = false;
      int code = 0;
      if (!ReadFour(&code, &end)) {
        if (!end) return false;
        *eof = true;
        return true;
      }
      if (IsEndOfBlockMarker(code) || ReadBinaryFileHeader(code)) {
        if (!ReadFour(&code, &end)) {
          if (!end) return false;
          *eof = true;
          return true;
        }
      }
      if (code == 0) return false;
      *type = KxFBlockCodeToType(code);
      if (*type == KXF_BLOCK_TYPE_ILLEGAL)
        return SetError(KX_LOC("KxFParser::FindNextBlock()"), KX_ERR_KXF_ILLEGAL_BLOCK_TYPE,
                        u"Illegal block type found: %d. Legal range: %d - %d", code,
                        KXF_FIRST_BLOCK_CODE, KXF_LAST_BLOCK_CODE);
      if (*type == KXF_BLOCK_TYPE_UNKNOWN) {
        int frame[3] = {0, 0, 0};  // ID, header size, data size
        if (!ReadInts(frame, 3)) return false;
        SkipBytes(static_cast<long long>(frame[1]) + frame[2] - 8);
        int marker = 0;
        if (!ReadFour(&marker, &end) || !IsEndOfBlockMarker(marker))
          return SetError(KX_LOC("KxFParser::FindNextBlock()"), KX_ERR_MISSING_END_OF_BLOCK,
                          u"Unknown block.\nType: %d, ID: %d. End marker found: %d. %s", code,
                          frame[0], marker, ~GetPositionText());
        ShowWarning(
            KxString::Formatted(u"An unknown block was found in the file.\nBlock Type: %d, ID: %d.",
                                code, frame[0]),
            KxString(u""));
        continue;
      }
      return ReadFour(id, nullptr);
    }
    return true;
  }

  while (*type == KXF_BLOCK_TYPE_UNKNOWN) {
    std::string_view line = ReadLineBytes();
    if (line.empty()) {
      if (!m_file.IsOpen() || !std::feof(m_file.GetFileHandle())) return false;
      ClearError();
      *eof = true;
      return true;
    }
    if (line[0] != '*')
      return SetError(KX_LOC("KxFParser::FindNextBlock()"), KX_ERR_KXF, u"Block Not Found. %s",
                      ~GetPositionText());
    if (line.substr(0, 5) == "*KxF-") {
      // The header of an appended file.
      line = ReadLineBytes();
      if (line.empty() && std::feof(m_file.GetFileHandle())) {
        ClearError();
        *eof = true;
        return true;
      }
    }
    int t = 0;
    int blockID = 0;
    bool refused = false;
    if (ParseKeywordLine(GetCurrentLine(), &t, &blockID, &refused)) {
      *type = t;
      *id = blockID;
      continue;  // "*UNKNOWN" starts nothing: look further
    }
    if (refused) return false;
    if (t == KXF_BLOCK_TYPE_ILLEGAL)
      return SetError(KX_LOC("KxFParser::FindNextBlock()"), KX_ERR_ILLEGAL_BLOCK_HEADER,
                      GetPositionText());
    ShowWarning(KxString::Formatted(u"An unknown block was found in the file.\nLine: %d: %s",
                                    m_iLineNumber, ~GetCurrentLine()),
                KxString(u""));
    for (;;) {
      std::string_view next = ReadLineBytes();
      if (next.empty()) break;
      if (next[0] == '*') {
        PushBackLine();
        break;
      }
    }
    *type = KXF_BLOCK_TYPE_UNKNOWN;
  }
  return true;
}

KxFBlock* KxFParser::CreateBlock(int type, int id)
{
  switch (type) {
    // Kinds kept uninterpreted; the settings and items blocks get fixed IDs.
    case 16:
      return new (std::nothrow) KxFUnknownBlock(this, id, 16);
    case 17:
      return new (std::nothrow) KxFUnknownBlock(this, 1002, 17);
    case 18:
      return new (std::nothrow) KxFUnknownBlock(this, 1001, 18);
    default:
      break;
  }
  KxFBlockFactory factory = type >= 0 && type < KXF_NUM_BLOCK_TYPES ? g_factories[type] : nullptr;
  // An installed factory stands in for the library's own class of that type.
  if (factory) return factory(this, id);
  switch (type) {
    case 0:
      return new (std::nothrow) KxFNodeBlock(this, id);
    case 2:
      return new (std::nothrow) KxFColorBlock(this, id);
    case 3:
      return new (std::nothrow) KxFMaterialBlock(this, id);
    case 4:
      return new (std::nothrow) KxFDescriptionBlock(this, id);
    case 5:
      return new (std::nothrow) KxFIndexedFaceSetBlock(this, id);
    case 6:
      return new (std::nothrow) KxFElementBlock(this, id);
    case 14:
      return new (std::nothrow) KxFPyxantCommandBlock(this, id);
    case 19:
      return new (std::nothrow) KxFTextureBlock(this, id);
    case 20:
      return new (std::nothrow) KxFUserBlock(this, id);
    case 21:
      return new (std::nothrow) KxFInternalStringBlock(this, id);
    case 27:
      return new (std::nothrow) KxFCrossections(this, id);
    case 28:
      return new (std::nothrow) KxFDirections(this, id);
    case 29:
    case 35:
      return new (std::nothrow) KxFPropertiesBlock(this, id);
    case 32:
      return new (std::nothrow) KxFSetBlock(this, id);
    case 34:
      return new (std::nothrow) KxFElementPropertiesBlock(this, id);
    default:
      break;
  }
  if (KxFBlockFactory steps = KxFStepAndResultBlockFactory(type)) return steps(this, id);
  if (KxFBlockFactory plots = KxFPlotAndViewpointBlockFactory(type)) return plots(this, id);
  SetError(KX_LOC("KxFParser::CreateBlock()"), KX_ERR_KXF_ILLEGAL_BLOCK_TYPE, u"");
  return nullptr;
}

bool KxFParser::ParseBlocks(KxProgress* progress)
{
  int type = 0;
  int id = 0;
  bool eof = false;
  if (!FindNextBlock(&type, &id, &eof)) return EndedInsideBlock("KxFParser::ParseBlocks()", -1, 0);
  if (eof) return SetError(KX_LOC("KxFParser::ParseBlocks()"), KX_ERR_KXF_NO_BLOCKS, u"");
  if (!m_pBlockDB) return SetAllocError(KX_LOC("KxFParser::ParseBlocks()"));
  const long long total = m_file.GetFileSize();
  if (progress) KxProgressMessage(progress, KxString(u"Parsing KxF file..."));
  int lastPercent = -1;
  for (;;) {
    if (progress && total > 0) {
      long long pos = 0;
      GetFilePos(&pos);
      const int percent =
          static_cast<int>(static_cast<float>(pos) / static_cast<float>(total) * 100.0f);
      if (percent != lastPercent) {
        lastPercent = percent;
        if (KxProgressSetPercentAndCheckAbort(progress, percent)) {
          m_pBlockDB->Clear();
          return SetError(KX_LOC("KxFParser::ParseBlocks()"), KX_ERR_ABORTED, u"");
        }
      }
    }
    KxFBlock* block = CreateBlock(type, id);
    if (!block) return SetAllocError(KX_LOC("KxFParser::ParseBlocks()"));
    if (!block->ParseBlock()) {
      SetErrorFrom(KX_LOC("KxFParser::ParseBlocks()"), *block, u"");
      delete block;
      return EndedInsideBlock("KxFParser::ParseBlocks()", type, id);
    }
    bool replaced = false;
    if (!m_pBlockDB->AddBlock(block, &replaced)) {
      delete block;
      return SetError(KX_LOC("KxFParser::ParseBlocks()"), KX_ERR_KXF_ILLEGAL_BLOCK_TYPE,
                      u"Error adding block to database");
    }
    if (replaced)
      ShowInfo(KxString::Formatted(u"Duplicate block replaced: Blocktype: %s, ID: %d",
                                   ~KxFBlock::GetKeyword(block->GetBlockType()), block->GetID()),
               KxString(u""));
    const int lasttype = type, lastid = id;
    if (!FindNextBlock(&type, &id, &eof))
      return EndedInsideBlock("KxFParser::ParseBlocks()", -1, 0);
    // A text file whose last block ends in a line without its line end was cut inside it
    // (a file's last block without the closing empty line opens, as hand-written ones are).
    if (eof && TextEndedInsideLine())
      return EndedInsideBlock("KxFParser::ParseBlocks()", lasttype, lastid);
    if (eof) {
      KxProgressSetPercent(progress, 100);
      return true;
    }
  }
}

bool KxFParser::EndedInsideBlock(const char* function, int type, int id)
{
  if (!m_bBinary) {
    if (type < 0 || !TextEndedInsideBlock()) return false;
    ClearError();
    return SetError(KX_LOC(function), KX_ERR_FILE_READ,
                    u"The file ends at line %d inside block %s, ID %d", m_iLineNumber,
                    ~KxFBlock::GetKeyword(type), id);
  }
  if (!m_bEndedEarly) return false;
  const long long size = GetReadFileSize();
  ClearError();
  if (type < 0)
    return SetError(KX_LOC(function), KX_ERR_FILE_READ,
                    u"The file ends at byte %lld inside the head of a block", size);
  return SetError(KX_LOC(function), KX_ERR_FILE_READ,
                  u"The file ends at byte %lld inside block %s, ID %d", size,
                  ~KxFBlock::GetKeyword(type), id);
}

bool KxFParser::CheckBlockIDs()
{
  for (int type = 0; type < KXF_NUM_BLOCK_TYPES; type++) {
    const int n = GetNumBlocks(type);
    if (n < 1 || n > 49) continue;
    KxIntArray ids;
    if (!ids.Alloc(n, -1, true)) return SetAllocError(KX_LOC("KxFParser::CheckBlockIDs()"));
    for (int i = 0; i < n; i++) ids.GetData()[i] = GetBlockByIndex(type, i)->GetID();
    if (!KxIsSortedInt(ids.GetData(), n, nullptr)) KxSortInt(ids.GetData(), n);
    for (int i = 1; i < n; i++)
      if (ids[i] == ids[i - 1])
        return SetError(KX_LOC("KxFParser::CheckBlockIDs()"), KX_ERR_KXF,
                        u"Duplicate block IDs found in %s blocks. ID: %d",
                        ~KxFBlock::GetKeyword(type), ids[i]);
  }
  if (GetNumBlocks(7) > 1)
    SetError(KX_LOC("KxFParser::CheckBlockIDs()"), KX_ERR_KXF,
             u"More than one *PYXANTGEOMETRY block specified. A KxF file should only contain one "
             u"*PYXANTGEOMETRY block with ID = 1.");
  return true;
}

bool KxFParser::CheckReferences(KxProgress* progress)
{
  if (!m_bParsed && !ParseFile(progress)) return false;
  const int n = GetTotalNumBlocks();
  for (int i = 0; i < n; i++) {
    KxFBlock* block = GetBlockByIndex(i);
    if (block && !block->CheckReferences())
      return SetErrorFrom(KX_LOC("KxFParser::CheckReferences()"), *block, u"");
  }
  return true;
}

bool KxFParser::ParseFile(KxProgress* progress)
{
  if (m_sFileName.IsEmpty())
    return SetError(KX_LOC("KxFParser::ParseFile()"), KX_ERR_FILE_NOT_FOUND,
                    u"KxF Parser: No file specified.");
  if (!OpenReadFile())
    return SetError(KX_LOC("KxFParser::ParseFile()"), KX_ERR_FILE_OPEN,
                    u"Error opening KxF file : %s", ~m_sFileName);
  m_iLineNumber = 0;
  m_iListedIDs = 0;
  m_iIDListLimit = -1;
  if (!CheckFileHeader()) return PushHeaderError("KxFParser::ParseFile()", m_sFileName);
  m_bParsed = ParseBlocks(progress);
  if (!m_bParsed) return false;
  if (!CheckBlockIDs()) {
    m_bParsed = false;
    return false;
  }
  if (!m_bSkipChecks) m_bParsed = CheckReferences(progress);
  return m_bParsed;
}

bool KxFParser::ReadFile(KxProgress* progress)
{
  if (!m_bParsed && !ParseFile(progress)) return false;
  if (!OpenReadFile())
    return SetError(KX_LOC("KxFParser::ReadFile()"), KX_ERR_FILE_OPEN,
                    u"Error opening KxF file : %s", ~m_sFileName);
  m_iLineNumber = 0;
  if (!CheckFileHeader()) return PushHeaderError("KxFParser::ReadFile()", m_sFileName);
  return ReadBlocks();
}

bool KxFParser::ReadBlocks()
{
  int type = 0;
  int id = 0;
  bool eof = false;
  if (!FindNextBlock(&type, &id, &eof)) return false;
  if (eof) return SetError(KX_LOC("KxFParser::ReadBlocks()"), KX_ERR_KXF_NO_BLOCKS, u"");
  while (!eof) {
    // The uninterpreted kinds are stored in the "*UNKNOWN" row under their own IDs.
    int storedType = type;
    int storedID = id;
    if (type >= 16 && type <= 18) {
      storedType = KXF_BLOCK_TYPE_UNKNOWN;
      if (type == 17) storedID = 1002;
      if (type == 18) storedID = 1001;
    }
    KxFBlock* block = GetBlock(storedType, storedID);
    if (!block)
      return SetError(KX_LOC("KxFParser::ReadBlocks()"), KX_ERR_FILE_READ,
                      u"Error reading block. %s", ~GetPositionText());
    if (!block->ReadBlock()) {
      SetErrorFrom(KX_LOC("KxFParser::ReadBlocks()"), *block, KX_ERR_FILE_READ,
                   u"Error reading block. %s", ~GetPositionText());
      return EndedInsideBlock("KxFParser::ReadBlocks()", type, id);
    }
    if (!FindNextBlock(&type, &id, &eof)) return EndedInsideBlock("KxFParser::ReadBlocks()", -1, 0);
  }
  return true;
}

bool KxFParser::SaveReadState(ReadState& state)
{
  state.pushBack = m_bPushBack;
  state.line.assign(m_lineView.data(), m_lineView.size());
  state.lineNumber = m_iLineNumber;
  return GetFilePos(&state.position);
}

bool KxFParser::RestoreReadState(const ReadState& state)
{
  if (SetFilePos(state.position) != 0) return false;
  m_line = state.line;
  m_lineView = m_line;
  m_bLineTextStale = true;
  m_bPushBack = state.pushBack;
  m_iLineNumber = state.lineNumber;
  return true;
}

bool KxFParser::DumpContents(bool readData)
{
  KxFile out;
  if (!out.Open(m_sFileName + u".txt", KxFile::WRITE | KxFile::CREATE)) return false;
  auto put = [&out](const KxString& text) {
    const std::string bytes = KxUtf8(text);
    if (!bytes.empty()) out.Write(bytes.data(), 1, static_cast<int>(bytes.size()));
  };
  put(KxString::Formatted(u"KxF File Dump\n=============\n\nFile: \"%s\"\n", ~m_sFileName));
  if (m_sFileName.IsEmpty())
    return SetError(KX_LOC("KxFParser::DumpContents()"), KX_ERR_FILE_NOT_FOUND,
                    u"KxF Parser: No file specified.");
  if (!OpenReadFile())
    return SetError(KX_LOC("KxFParser::DumpContents()"), KX_ERR_FILE_OPEN,
                    u"Error opening KxF file : %s", ~m_sFileName);
  m_iLineNumber = 0;
  if (!CheckFileHeader()) return PushHeaderError("KxFParser::DumpContents()", m_sFileName);
  put(KxString::Formatted(u"File version: %d\n", m_iFileVersion));
  put(KxString::Formatted(u"Binary: %d\n", m_bBinary ? 1 : 0));
  put(KxString::Formatted(u"Byte swap: %d\n", m_bSwapBytes ? 1 : 0));
  put(KxString::Formatted(u"Express File: %d\n", IsExpressFile() ? 1 : 0));
  put(KxString::Formatted(u"Compressed File: %d\n", static_cast<int>(m_iCompression)));
  put(KxString::Formatted(u"Vendor App Name: \"%s\"\n", ~GetVendorName()));
  put(KxString(u"------------------------------------------------------------------\n\n"));
  int type = 0;
  int id = 0;
  bool eof = false;
  if (!FindNextBlock(&type, &id, &eof)) return false;
  if (eof) {
    put(KxString(u"### No blocks!\n"));
    return false;
  }
  while (!eof) {
    auto fail = [&](const char16_t* what) {
      put(KxString::Formatted(u"\n**** Block: %d: %s, ID: %d\n", type, ~KxFBlock::GetKeyword(type),
                              id));
      put(KxString::Formatted(u"%s\n", what));
      return false;
    };
    KxFBlock* block = CreateBlock(type, id);
    if (!block) return fail(u"### Alloc error 1");
    if (!block->ParseBlock()) {
      delete block;
      return fail(u"### Error parsing block");
    }
    // Reading moves the file and may drop the pushed-back keyword line: both come back.
    ReadState state;
    SaveReadState(state);
    if (readData && type != 5) {
      const bool read = block->ReadBlock();
      if (!read) {
        delete block;
        return fail(u"### Error reading block");
      }
      RestoreReadState(state);
    }
    put(block->GetInfoText());
    put(KxString(u"\n\n"));
    delete block;
    if (!FindNextBlock(&type, &id, &eof)) return false;
  }
  return true;
}
