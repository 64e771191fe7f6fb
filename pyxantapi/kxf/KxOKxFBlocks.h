#pragma once
// KxFBlock: the base of every KxF block class, and KxFUnknownBlock, which keeps a block
// whose body the library does not interpret.
//
// A block is parsed in a first pass (its header, and where its data lie) and reads its
// data on demand in a second one; both go through its parser, which hides the encoding.
// The shared steps of the block frame, the ID lists and the generic row readers live
// here. Errors are recorded on the block, naming its keyword and ID; the parser takes
// them as the cause of its own.
#include <string_view>

#include "KxError.h"
#include "KxObject.h"
#include "KxString.h"

class KxFParser;
class KxFloatArray;
class KxIntArray;
class KxVector;
class KxVectorArray;

// The largest number of IDs one text ID list may stand for; ranges beyond it are
// refused rather than allocated.
const int KXF_MAX_ID_LIST = 1 << 27;

class KxFBlock : public KxObject, public KxErrorBase {
 public:
  KxFBlock(KxFParser* parser, int id);
  KxFBlock(const KxFBlock&) = delete;
  KxFBlock& operator=(const KxFBlock&) = delete;
  // Blocks in the database are released, never deleted; a block that was never stored
  // (the parser's dump, a writer's block) is deleted directly.
  ~KxFBlock() override;

  // "<keyword> - ID: <id>"; derived blocks append their details.
  virtual KxString GetInfoText();
  // True; blocks that refer to other blocks check that those exist.
  virtual bool CheckReferences();
  // First pass, right after the keyword line or the code and ID: reads the header and
  // leaves the file just before the next block.
  virtual bool ParseBlock() = 0;
  // Second pass: loads the data into memory (true at once when they are there).
  virtual bool ReadBlock() = 0;
  virtual bool WriteBlock() = 0;
  virtual int GetNumItems() = 0;
  // Drops what ReadBlock loaded, so that a later ReadBlock loads it again.
  virtual void FreeBlock() = 0;

  int GetID() const { return m_iID; }
  void SetID(int id) { m_iID = id; }
  int GetBlockType() const { return m_iBlockType; }
  KxFParser* GetParser() const { return m_pParser; }
  void SetParser(KxFParser* parser) { m_pParser = parser; }
  long long GetFilePos() const { return m_filePos; }
  void SetFilePos(long long position)
  {
    m_filePos = position;
    m_iFileLine = -1;
  }
  bool IsParsed() const { return m_bParsed; }
  bool IsDataRead() const { return m_bDataRead; }
  int GetDataSize() const { return m_iDataSize; }
  int GetRefCount() const { return m_iRefCount; }
  // The new count. Release deletes the block when the count falls below 1 (then 0).
  int AddRef();
  int Release();

  // The keyword of a block type; "*UNKNOWN" for a type outside the table.
  static KxString GetKeyword(int type);
  // Exact, case-sensitive; 36 when no keyword matches.
  static int GetBlockTypeFromKeyword(const KxString& keyword);
  KxString GetKeyword() const { return GetKeyword(m_iBlockType); }

  bool SaveFilePos();
  bool RestoreFilePos();
  // Parses this block at the other block's remembered position (reinterpreting an
  // uninterpreted block as a concrete class).
  bool ReParseAt(KxFBlock* other);

  // --- Frame steps. ---
  bool WriteBlockHeader();
  bool WriteEndOfBlock();
  // Text: passes the directive lines ('%'); binary: the header record.
  bool SkipHeader();
  // Binary only: skips the data section and checks the end marker; remembers the size.
  bool CheckEndOfBlock(int dataSize);
  // minimum <= size <= 1024.
  bool CheckHeaderSize(int size, int minimum);

  // --- Text helpers. ---
  // Appends the IDs of the following lines ("1, 3-5, 8") up to a line starting with
  // '*' or '%' (pushed back). A range written high to low adds nothing. False (with an
  // error) when a field is neither an integer nor a range of two (or beyond 32 bits), when
  // the list would exceed KXF_MAX_ID_LIST IDs or cannot be stored.
  bool ReadIDList(KxIntArray& ids);  // counts what it adds with CountListedIDs
  // Nine values on the first line, ten on every further one, joined by ", ".
  void WriteIDList(const KxIntArray& ids);
  // How many IDs the line's fields stand for (at most KXF_MAX_ID_LIST).
  static int CountIDList(const KxString& line);
  // Counts `count` more IDs that this block's lists stand for in the current pass (a
  // pass begins with SaveFilePos or RestoreFilePos). False (with an error) when the
  // block's lists, or those of the whole file, stand for more IDs than the parser's
  // limit for the file (KxFParser::GetIDListLimit): ranges cost a few bytes each but
  // expand to any count, so the count, not the text, is bounded.
  bool CountListedIDs(long long count);
  static KxString GetQuotedText(const KxString& line);
  // A name or description as the text form writes it: within double quotes on a line of
  // its own. The form has no escape, so what its reader cannot hold is replaced: a double
  // quote by a single one, a line break or other control character (tab aside) by a
  // space, a lone surrogate half by U+FFFD; text past kMaxQuotedTextBytes bytes of UTF-8 is
  // cut at a character, so that the line fits a line of the reader. Any other text reads
  // back unchanged through GetQuotedText.
  static KxString QuotedForText(const KxString& text);
  static constexpr int kMaxQuotedTextBytes = 8000;

  // The next field of `rest`, a part of the text line `line` just read, read whole into
  // *value: true when it is a number, and when the line has no further field (*value then
  // stays as it was, so that each caller keeps its own rule for a missing field);
  // *present tells which. A field that is not one whole number (an integer beyond 32 bits)
  // refuses the block naming the field's text, its place on the line, the line and the
  // file, and gives false.
  bool ReadLineField(std::string_view line, std::string_view& rest, int* value,
                     bool* present = nullptr);
  bool ReadLineField(std::string_view line, std::string_view& rest, float* value,
                     bool* present = nullptr);
  // The integer after the line's first '#' (up to the next '#'), read as ReadLineField
  // reads; *found tells whether the line has a '#'.
  bool ReadHashNumber(std::string_view line, int* value, bool* found = nullptr);

  // Both record code 1200 naming the block and return false. FileError also moves the
  // parser's pending error into the block's.
  bool Error(const KxString& message);
  bool FileError(const KxString& message);

  // --- Generic row readers (see the row layouts in the source). Each needs the block
  // parsed; buffers are sized by the caller (except the int array, which grows). ---
  bool ReadData(KxIntArray& values, int columns, int rows, KxIntArray* ids);
  bool ReadData(int* values, int columns, int rows, int* ids);
  bool ReadData(KxFloatArray& values, int columns, int rows, KxIntArray* ids);
  bool ReadData(float* values, int columns, int rows, int* ids);
  bool ReadData(KxVectorArray& values, int rows, KxIntArray* ids);
  bool Read3DData(int* ids, KxVector* first, KxVector* second, int rows);
  bool Read1DData(int* ids, KxVector* positions, float* scalars, int rows);
  bool ReadCommaSeparatedData(int* values, int count);

 protected:
  // Records the parser's pending error as the cause of a reader's failure.
  bool TakeParserError(const char* function);
  bool ReadIntRows(int* values, int columns, int rows, int* ids, bool growDefaults);
  bool ReadFloatRows(float* values, int columns, int rows, int* ids, bool arrayDefaults);
  bool CheckRowBytes(long long rows, long long valuesPerRow, const char* function);
  // Refuses a text row's field that is not one whole number (or an id beyond 32 bits):
  // the cause, the block's keyword with the field's text, the line, the field (1 the row's
  // first) and the file.
  bool RefuseField(bool outOfRange, std::string_view at, int field);
  template <class T>
  bool ReadBinaryRows(T* values, int columns, int rows, int* ids);
  template <class T>
  bool ReadLineFieldOf(std::string_view line, std::string_view& rest, T* value, bool* present);

  int m_iID;
  bool m_bParsed = false;
  bool m_bDataRead = false;
  int m_iBlockType = 36;
  KxFParser* m_pParser;
  long long m_filePos = 0;
  // The text line count at m_filePos, so that a later pass names the lines it reads by
  // their numbers in the file (-1: not known).
  int m_iFileLine = -1;
  int m_iDataSize = -1;
  int m_iRefCount = 0;

 private:
  // Starts a new pass over the block: what its lists counted before leaves the file's
  // count.
  void BeginListedIDs();
  long long m_iListedIDs = 0;
};

// A block of the kinds the library keeps without interpreting them (*PARTATTRIBUTES,
// *SETTINGS, *ITEMS). It stays in the "*UNKNOWN" row; the type it stands for tells the
// kinds apart.
class KxFUnknownBlock : public KxFBlock {
 public:
  KxFUnknownBlock(KxFParser* parser, int id, int sourceBlockType);
  ~KxFUnknownBlock() override;

  bool ParseBlock() override;
  bool ReadBlock() override;
  bool WriteBlock() override;  // false: it cannot be written
  int GetNumItems() override;
  void FreeBlock() override;

  int GetSourceBlockType() const { return m_iSourceBlockType; }
  int GetHeaderSize() const { return m_iHeaderSize; }

 private:
  int m_iHeaderSize = 0;
  int m_iSourceBlockType;
};
