#pragma once
// KxFParser: reader and writer of one KxF file. Reading runs in two passes: ParseFile
// walks the file once, creates one block per block found, lets it read its header and
// remember where its data lie, and stores it in the block database; each block reads
// its data later, on demand, through the typed primitives below. Writers create an
// output file and let blocks write themselves through the same primitives, which hide
// the difference between text, binary, byte-swapped and compressed files.
//
// Every failure is recorded on the parser's error base (the first one is kept) and
// reported as false or null. Used from one thread at a time.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "KxArray.h"
#include "KxError.h"
#include "KxFile.h"
#include "KxObject.h"
#include "KxString.h"

class KxFBlock;
class KxFBlockDB;
class KxProgress;
class KxPyxantAPIInstance;
class KxVector;

// Creates the block object of one block type (reference count 0, parser set); null when
// it cannot be allocated.
typedef KxFBlock* (*KxFBlockFactory)(class KxFParser* parser, int id);
// Installs the factory of a block type (0..36) and returns the one it replaces; null
// removes it. The block classes register themselves; a type without a factory cannot be
// read (error 1205). Types 16, 17 and 18 are always kept as uninterpreted blocks.
KxFBlockFactory KxFSetBlockFactory(int type, KxFBlockFactory factory);
// Text bytes from a KxF file: UTF-8 when they are valid UTF-8, else Latin-1 (files
// written on the old platform).
KxString KxFBytesToString(const char* bytes, size_t n);

class KxFParser : public KxObject, public KxErrorBase {
 public:
  KxFParser(KxPyxantAPIInstance* instance, const KxString& fileName);
  KxFParser(const KxFParser&) = delete;
  KxFParser& operator=(const KxFParser&) = delete;
  ~KxFParser() override;

  // Empties the block database, closes both files, forgets the read file's name and
  // returns every switch to its default (checks skipped).
  virtual void Reset();
  // The recognition probe: reads at most 1024 bytes and the first line through a handle
  // of its own. The express flag (when given) is set to false.
  virtual bool DetectFileType(const KxString& fileName, bool* express);
  virtual bool IsExpressFile() { return false; }
  virtual int GetVendorCode() { return -1; }
  virtual KxString GetVendorName() { return KxString(u""); }
  virtual bool IsEndOfBlockMarker(int value) { return value == -999; }

  // --- Writing files. ---
  // Creates the output file (binary or text) and writes its header. 1103 without an
  // output file name, 1102 when the file cannot be created.
  virtual bool CreateOutputFile(bool binary, int compression);
  // Opens an existing KxF file for appending blocks (no header is written); the blocks
  // follow its last block and use its compression. 1101 without a name, 1104 when it
  // cannot be opened, the header error when it is no KxF file.
  virtual bool AppendFile(const KxString& fileName);
  // False when no output file is open.
  virtual bool CloseFile();
  // Gives up the output file: nothing written is kept, the file that stood at the name
  // stays as it was, and the error recorded stays.
  void DiscardFile();
  virtual bool WriteFileHeader();

  // --- Text primitives. ---
  // The next significant line with its line end: blank lines and lines starting with
  // '#', '!' or ';' are skipped; an empty result always means the end of the file.
  virtual KxString ReadLine();
  // Text writes go to the output file as UTF-8; nothing happens without one.
  virtual void WriteLine(const KxString& text);
  virtual void WriteLineFormatted(const char16_t* format, ...);
  virtual bool Write(const void* bytes, int count);
  virtual bool Write(const KxVector& v);
  virtual bool Write(int value);
  virtual bool Write(float value);
  virtual void WriteText(const KxString& text);
  virtual void WriteTextFormatted(const char16_t* format, ...);
  virtual void PushBackLine() { m_bPushBack = true; }
  virtual void ClearPushBack() { m_bPushBack = false; }
  // The read position (64-bit); false when no file is open.
  virtual bool GetFilePos(long long* position);
  // Bytes of the read file after the read position; -1 when that is not known.
  long long GetFileBytesLeft();
  // Size of the read file in bytes; -1 when it is not known.
  long long GetReadFileSize();
  // The most IDs the text ID lists of the read file may stand for, one block's lists and
  // all together: kIDListBytesFactor per byte of the file, at least kMinIDListLimit.
  long long GetIDListLimit();
  // Adds to the IDs the lists of the file stand for (blocks take back what an earlier
  // pass over them counted) and gives the new total.
  long long AddListedIDs(long long count);
  static constexpr long long kMinIDListLimit = 1LL << 22;
  static constexpr long long kIDListBytesFactor = 64;
  // 0 on success; on text files the pushed-back line is dropped first.
  virtual int SetFilePos(long long position);

  // --- Binary primitives: from the open data section, else from the file; 4-byte
  // values are swapped for files of the other byte order. ---
  // At the end of the file with `eof` given: *eof = true and 0, nothing recorded; any
  // other failure: 1105 and 0.
  virtual float ReadOneFloat(bool* eof = nullptr);
  virtual int ReadOneInt(bool* eof = nullptr);
  virtual bool ReadOneVector(KxVector* v);
  virtual bool ReadC80(char* buffer80);
  // The text up to the first zero byte; UTF-8 when it is valid UTF-8, else Latin-1.
  virtual KxString ReadC80AsString(bool* eof = nullptr);
  virtual bool ReadBytes(void* buffer, int count);
  // `count` 4-byte values in one go, swapped as needed; 1105 unless all are there.
  bool ReadInts(int* values, int count);
  bool ReadFloats(float* values, int count);
  // The next `count` bytes of the open data section, which the position passes; null
  // (nothing moves) outside a data section or when fewer bytes are left.
  const unsigned char* TakeDataBlockBytes(long long count)
  {
    if (!m_bInDataBlock || count < 0 || count > GetDataBlockRemaining()) return nullptr;
    if (m_bStreamedDataBlock) return TakeStreamedBytes(count);
    const unsigned char* at = m_aDataBlock.GetData() + m_iDataBlockPos;
    m_iDataBlockPos += static_cast<int>(count);
    return at;
  }
  // A piece of a streamed section, read into the section buffer.
  const unsigned char* TakeStreamedBytes(long long count);
  // The next `count` bytes of the open data section copied to `dst` as they stand: from
  // the file straight into place when the section is streamed, without the section
  // buffer between (a second pass over the bytes, and over fresh memory at that). False
  // (nothing recorded, nothing moves) outside a data section or when fewer bytes are
  // left; 1105 when the file gives fewer.
  bool ReadDataBlockBytes(void* dst, long long count);
  // Outside a data section, gives the section buffers back to the system: after the
  // geometry, whose sections are the file's largest, they would hold its size for nothing.
  void ReleaseDataBuffers()
  {
    if (m_bInDataBlock) return;
    m_aDataBlock.Free();
    m_aPacked.Free();
    m_iDataBlockSize = 0;
  }
  // Bytes left in the open data section; -1 outside one.
  long long GetDataBlockRemaining() const
  {
    return m_bInDataBlock ? static_cast<long long>(m_iDataBlockSize) - m_iDataBlockPos : -1;
  }
  // True for a count of 0 or less; false without an error when the position cannot
  // move (a data section refuses to move past its end).
  virtual bool SkipBytes(long long count);
  // At most 79 bytes of UTF-8, never cutting a character, then zero bytes up to 80.
  virtual bool WriteC80(const KxString& text);
  virtual bool WriteEndOfBlockMarker();

  // --- Header handling. ---
  // Classifies the open read file (binary, UTF-16 or 8-bit text), checks the magic or
  // the header line and reads the version. 1808 without a file, 1203 for a text header
  // other than "*KxF", 1202 for version 3 or newer; a wrong binary magic fails without
  // a code of its own.
  virtual bool CheckFileHeader();
  // True when `value` starts a repeated (appended) binary header, which is then read.
  virtual bool ReadBinaryFileHeader(int value);
  virtual bool SkipFileHeader();
  bool ReadHeaderExtension();
  bool WriteHeaderExtension();

  // --- Reading whole files. ---
  bool ParseFile(KxProgress* progress);
  bool ReadFile(KxProgress* progress);
  bool ParseBlocks(KxProgress* progress);
  bool ReadBlocks();
  // The next block's type and ID; *eof at the normal end of the blocks.
  bool FindNextBlock(int* type, int* id, bool* eof);
  KxFBlock* CreateBlock(int type, int id);
  bool CheckBlockIDs();
  bool CheckReferences(KxProgress* progress);
  // Writes a description of the file to the file name plus ".txt".
  bool DumpContents(bool readData);
  // The first word of the line against the keyword table: true with type and ID (0 when
  // the line has none); else false with ID -1 and type 36 (a word starting with '*') or
  // 500. An ID that is not one whole integer within 32 bits is refused: false with the
  // error set, *refused true and ID -1.
  bool ParseKeywordLine(const KxString& line, int* type, int* id, bool* refused = nullptr);

  // --- Data sections of binary files (text files: true, nothing done). ---
  // Loads the data section (undoing the compression frame); 1105 "Error reading data
  // section of a block into memory" when it is not all there or does not decompress.
  bool StartReadDataBlock(int dataSize, int* available = nullptr);
  bool FinishReadDataBlock();
  // The block then writes exactly byteCount bytes through the typed writes. Held in
  // memory until WriteDataBlock, so that the block's header, which needs the section's
  // size after compression, can go first.
  //
  // Uncompressed binary output need not hold it: when CanWriteDataDirectly(), a block
  // that writes its header (with byteCount as the size) first and then starts the section
  // with direct = true has its data go to the file as they come, without a copy of the
  // whole section; WriteDataBlock then has nothing left to write.
  bool StartWriteDataBlock(int byteCount, bool direct = false);
  bool CanWriteDataDirectly() const { return m_bBinary && m_iCompression == 0; }
  // The size of the pieces blocks reserve when they transform rows on the way out.
  static constexpr int kWritePieceBytes = 1 << 18;
  // The next `count` bytes of the data section, for a block to fill in place (in this
  // machine's byte order, as the typed writes); null with an error outside a data section
  // or beyond what was announced. In a direct section the bytes go to the file at the
  // next write, reservation or FinishWriteDataBlock, so reserving in pieces keeps the
  // memory used small.
  unsigned char* ReserveWriteData(int count);
  // Applies the compression frame; *dataSize is the size for the header record. What a
  // block announced but did not write is written as zeros.
  bool FinishWriteDataBlock(int* dataSize);
  bool WriteDataBlock();

  // --- Block access. ---
  KxFBlock* GetBlock(int type, int id);
  KxFBlock* GetBlockByIndex(int type, int index);
  int GetBlockIndex(int type, int id);
  int GetNumBlocks(int type);
  int GetNextFreeBlockID(int type);
  KxFBlock* GetBlockByIndex(int n);
  int GetTotalNumBlocks();
  // False for null or when a block of that type and ID is stored already.
  bool AddBlock(KxFBlock* block);

  // --- Messages to the library instance's info handler. ---
  void ShowWarning(const KxString& text, const KxString& title);
  void ShowInfo(const KxString& text, const KxString& title);
  // Binary: "Filepos: %d"; text: "\nLine: %d\nContents: %s".
  KxString GetPositionText();
  // The refusal of a text field that is not one whole number (or an id beyond 32 bits):
  // the cause, the keyword with the field's text (`at` starts at the field), the current
  // line, the field (1 the line's first) and the file.
  KxString FieldRefusalText(bool outOfRange, const KxString& keyword, std::string_view at,
                            int field) const;

  void SetFileName(const KxString& name) { m_sFileName = name; }
  const KxString& GetFileName() const { return m_sFileName; }
  void SetOutputFileName(const KxString& name) { m_sOutputFileName = name; }
  const KxString& GetOutputFileName() const { return m_sOutputFileName; }
  void SetSkipChecks(bool skip) { m_bSkipChecks = skip; }
  bool GetSkipChecks() const { return m_bSkipChecks; }
  bool IsASCII() const { return !m_bBinary; }
  bool IsBinary() const { return m_bBinary; }
  bool IsUnicode() const { return m_bUnicode; }
  bool IsSwapBytes() const { return m_bSwapBytes; }
  bool IsParsed() const { return m_bParsed; }
  int GetCompression() const { return m_iCompression; }
  int GetFileVersion() const { return m_iFileVersion; }
  int GetDataBlockSize() const { return m_iDataBlockSize; }
  bool IsInDataBlock() const { return m_bInDataBlock; }
  int GetLineNumber() const { return m_iLineNumber; }
  // A block that goes back to where it began takes the line count it had there.
  void SetLineNumber(int line) { m_iLineNumber = line; }
  // A text file whose lines ran out without the empty line a writer ends every block
  // with: the block being read is cut, when its lines show it is not whole.
  bool TextEndedInsideBlock() const { return !m_bBinary && m_bEndedEarly && !m_bLastLineBlank; }
  // A stored section that runs past the end of the file: the file ends inside the block
  // being read, which its refusal then says.
  void NoteEndedEarly() { m_bEndedEarly = true; }
  // A text file that ends inside a line of a block's values: its last value may be cut.
  bool TextEndedInsideLine() const { return !m_bBinary && m_bLastLineCut && !m_bLastLineBlank; }
  long long GetBytesRead() const { return m_iBytesRead; }
  // The last line that ReadLine (or ReadLineBytes) delivered.
  const KxString& GetCurrentLine();

  // The next significant line as the file's bytes (UTF-16 files: as UTF-8), with its
  // line end; the same line rules as ReadLine without building a string. The view
  // lives until the next read.
  std::string_view ReadLineBytes();

 protected:
  // What a block must get back after looking elsewhere in the file (the dump).
  struct ReadState {
    long long position = 0;
    bool pushBack = false;
    std::string line;
    int lineNumber = 0;
  };
  bool SaveReadState(ReadState& state);
  bool RestoreReadState(const ReadState& state);

  bool OpenReadFile();
  void CloseReadFile();
  // Reads one piece of a physical line into m_line; false at the end of the file.
  bool ReadPhysicalLine();
  bool ReadRaw(void* buffer, int count, bool* eof, bool* shortRead);
  bool ReadFour(void* value, bool* eof);
  bool WriteRaw(const void* bytes, int count);
  bool PushHeaderError(const char* function, const KxString& fileName);
  bool DataSectionError(const char* function);
  // A file that ended inside a block (type and id; type -1 inside a block's head) is
  // refused with where it ends, which says more than the read that failed there.
  bool EndedInsideBlock(const char* function, int type, int id);
  // Makes the data section `size` bytes, reusing the buffer when it is large enough;
  // false (section empty) when it cannot grow. The contents are undefined.
  bool SizeDataBlock(int size);
  // Writes the bytes a direct data section has staged to the output file.
  bool WriteStagedData();
  bool WriteOutput(const void* bytes, size_t count);
  bool WriteBytesTo(const std::string& bytes);

  KxPyxantAPIInstance* m_pInstance = nullptr;
  KxString m_sFileName;
  KxString m_sOutputFileName;
  // The read stream's buffer, larger than the C library's default so that text files
  // cost few system calls; declared before m_file so that it outlives the stream.
  std::unique_ptr<char[]> m_readBuffer;
  KxFile m_file;     // the file being read (binary stream)
  KxFile m_outFile;  // the file being written
  bool m_bBinary = false;
  bool m_bUnicode = false;
  bool m_bSwapBytes = false;
  long long m_iBytesRead = 0;
  // Set once a binary read ran out of file (the file was cut), or once the lines of a
  // text file ran out.
  bool m_bEndedEarly = false;
  bool m_bLastLineCut = false;  // the last line read has no line end: the file ends inside it
  // Whether the last physical line of a text file read so far was blank.
  bool m_bLastLineBlank = false;
  KxFBlockDB* m_pBlockDB = nullptr;
  KxString m_sCurrentLine;
  int m_iLineNumber = 0;
  bool m_bPushBack = false;
  bool m_bParsed = false;
  int m_iFileVersion = 0;
  bool m_bSkipChecks = true;
  long long m_iListedIDs = 0;     // IDs the text ID lists of the file stand for
  long long m_iIDListLimit = -1;  // from the read file's size; -1 until asked
  // The data section's bytes: the first m_iDataBlockSize of the buffer. The buffer stays
  // between sections (released with the file), so reading many large sections maps its
  // pages once rather than once per section.
  KxUbyteArray m_aDataBlock;
  int m_iDataBlockSize = 0;
  KxUbyteArray m_aPacked;  // a compressed section's bytes, kept likewise
  bool m_bInDataBlock = false;
  // An uncompressed section read is not held whole: its bytes come from the file as they
  // are taken (m_aDataBlock holds the last piece taken), and the section ends at
  // m_iDataBlockEnd in the file. Rows are split from pieces that stay in the cache,
  // and no buffer of the section's size is touched first.
  bool m_bStreamedDataBlock = false;
  long long m_iDataBlockEnd = 0;
  int m_iDataBlockPos = 0;
  int m_iUncompressedSize = -1;
  signed char m_iDataBlockState = -1;
  unsigned char m_iCompression = 0;
  // A direct data section: its bytes go to the output file; m_aDataBlock holds only
  // the m_iStagedBytes reserved last, not yet written.
  bool m_bDirectData = false;
  int m_iStagedBytes = 0;

 private:
  // Single-byte text is read in large chunks into this buffer and cut into lines here:
  // bytes [m_iTextPos, m_iTextEnd) are read from the stream but not yet delivered, so
  // the logical position is the stream's minus their count.
  std::unique_ptr<char[]> m_textBuffer;
  size_t m_iTextPos = 0;
  size_t m_iTextEnd = 0;
  // Puts the stream back at the logical position and empties the buffer, for reads and
  // moves that go to the stream itself.
  bool DropTextBuffer();
  bool ReadBufferedTextLine();
  // The current line's bytes: a view into the text buffer (valid until the next read) or
  // into m_line, which holds lines that come from elsewhere. m_sCurrentLine follows them
  // lazily.
  std::string m_line;
  std::string_view m_lineView;
  bool m_bLineTextStale = false;
};
