// A file written by a Fortran solver: either unformatted sequential (binary records of
// 4-byte items, optionally framed by a 4-byte length word before and after each record,
// in either byte order) or formatted text. One set of typed reads means the same in both
// forms. The file never decides its own form: the binary flag, the record markers and the
// byte swapping are set by whoever knows the format.
//
// Framed reads never compare the length words with the payload: the caller must consume
// exactly the payload, with counts taken from the file's own header. Formatted numbers
// are read without the process locale (a point is always the decimal separator).
#ifndef KXFORTRANFILE_H
#define KXFORTRANFILE_H

#include <vector>  // the chunk buffer of bulk record reads

#include "KxFile.h"  // base class

class KxVector;

class KxFortranFile : public KxBinaryFile {
 public:
  // Read flags, swapping off, binary, no record markers; nothing is opened.
  explicit KxFortranFile(const KxString& name);
  ~KxFortranFile() override;

  bool Open(const KxString& name, int flags) override;
  bool Open() override;
  bool Close() override;
  int Read(void* buffer, int itemSize, int count) override;
  bool CheckBinary() override;
  FILE* GetFileHandle() override;
  // The base's reset (stream forgotten, swapping off), then the binary flag cleared.
  void Reset() override;
  void SetSwap(bool swap) override;

  void SetBinary(bool binary) { m_bBinary = binary; }
  bool IsBinary() const { return m_bBinary; }
  void SetRecordMarkers(bool markers) { m_bRecordMarkers = markers; }
  bool HasRecordMarkers() const { return m_bRecordMarkers; }

  bool GetPosition(long long& position);
  bool SetPosition(long long position);
  bool Rewind();
  // Forward by n bytes; 0 succeeds without a stream.
  bool Skip(long long n);
  // The 4-byte length word when records are framed; nothing otherwise.
  bool SkipRecordMarker();
  long long GetFileSize();
  // Bytes between the current position and the end of the file (0 when closed).
  long long GetRemaining();
  bool IsEof();

  // One line (at most size - 1 characters, the line end kept); false at end of file and
  // on a stream error, which alone records 1105.
  bool ReadString(char* buffer, int size);
  bool ReadString(KxString& text, int size);
  // One number after white space (line ends included); true when one was converted.
  bool ScanInt(int* value);
  bool ScanFloat(float* value);
  // Passes over the rest of the current line, its line end included.
  bool SkipRestOfLine();
  // Passes over n lines as n calls of ReadString(buffer, lineSize) take them; false when
  // the file ends first.
  bool SkipLines(long long n, int lineSize);

  // 4·n bytes whose first byte per word is a character; the number of whole words read.
  int ReadChars(KxString& text, int n);
  // n values: binary items inside a record, or formatted numbers one after another.
  bool ReadInts(int* values, int n);
  bool ReadFloats(float* values, int n);
  // Formatted only: `rows` lines of `perRow` numbers each, the rest of every line passed
  // over; the same as ReadFloats and SkipRestOfLine per line.
  bool ReadFloatRows(float* values, long long rows, int perRow);
  // Formatted only: `records` records of `words` integers, each record `lines` lines as
  // ReadString(buffer, lineSize) gives them. The words of a line are what white space
  // (blank, tab, line end) separates, up to a NUL character; each is its integer (a
  // leading '+' passed over) or 0 when it is none, and the words beyond `words` are
  // passed over; a record with fewer words is filled with 0. False, with the stream
  // where it stopped, when a line cannot be read.
  bool ReadLineInts(int* values, long long records, int words, long long lines, int lineSize);
  // One record holding n values.
  bool ReadIntRecord(int* values, int n);
  bool ReadFloatRecord(float* values, int n);
  // Tuples of one record (the framed forms) or of the current record (the plain forms);
  // the outputs are written only when every value arrived.
  bool ReadInts6(int& a, int& b, int& c, int& d, int& e, int& f);
  bool ReadInts4(int& a, int& b, int& c, int& d);
  bool ReadInts2(int& a, int& b);
  bool ReadFloats6(float& a, float& b, float& c, float& d, float& e, float& f);
  bool ReadFloats4(float& a, float& b, float& c, float& d);
  bool ReadFloats2(float& a, float& b);
  bool ReadInts6Record(int& a, int& b, int& c, int& d, int& e, int& f);
  bool ReadInts4Record(int& a, int& b, int& c, int& d);
  bool ReadInts2Record(int& a, int& b);
  bool ReadFloats6Record(float& a, float& b, float& c, float& d, float& e, float& f);
  bool ReadFloats4Record(float& a, float& b, float& c, float& d);
  bool ReadFloats2Record(float& a, float& b);
  // z is set to 0, then three coordinates (threeD) or x and y are read.
  bool ReadPoint(KxVector& point, bool threeD);
  bool ReadPointRecord(KxVector& point, bool threeD);
  bool ReadIdPointRecord(int& id, KxVector& point, bool threeD);
  // One record of n character words; the number of words read.
  int ReadTextRecord(KxString& text, int n);
  // One record whose payload of the given size is passed over.
  bool SkipRecord(long long bytes);
  bool SkipWords(int n);
  // Binary only: `records` records of `words` 4-byte items each, their payloads packed
  // one after another into `target` (records · words items), swapped as set.
  bool ReadRawRecords(void* target, long long records, int words);

 private:
  bool ReadScalars(void* values, int n, bool integers);
  bool ReadScalarBlock(void* values, int n, bool integers);
  bool ReadBlockRows(void* values, long long rows, int perRow, bool integers, bool lines);

  bool m_bBinary = true;
  bool m_bRecordMarkers = false;
  std::vector<unsigned char> m_chunk;
  std::vector<char> m_text;  // the block a long run of formatted numbers is read from
};

// A scope over one binary record: the leading length word is passed over on entry, the
// trailing one on exit.
class KxFortranRecord {
 public:
  explicit KxFortranRecord(KxFortranFile* file) : m_pFile(file) { m_pFile->SkipRecordMarker(); }
  ~KxFortranRecord() { m_pFile->SkipRecordMarker(); }
  KxFortranRecord(const KxFortranRecord&) = delete;
  KxFortranRecord& operator=(const KxFortranRecord&) = delete;

 private:
  KxFortranFile* m_pFile;
};

#endif
