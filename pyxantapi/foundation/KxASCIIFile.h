#pragma once
// KxASCIIFile: the library's text file (command files and the command log, text exports,
// the text readers). Lines come back as UTF-16 with the line feed that ended them.
//
// The text layer decodes 8-bit text (Latin-1: byte b is unit b). With the Unicode flags
// it reads UTF-16LE or UTF-8 as the byte-order mark says, and without a mark UTF-8 when
// the start of the file is valid UTF-8 with bytes above 127, else 8-bit text. With TEXT a
// carriage return before a line feed is dropped on reading; lines are written with a bare
// line feed.
#include "KxFile.h"

class KxStringArray;

class KxASCIIFile : public KxFile {
 public:
  // Adds TEXT to the flags; Open(name, flags) and SetFlags take flags as given.
  explicit KxASCIIFile(const KxString& name = KxString(), int flags = 0);
  ~KxASCIIFile() override;

  // Reads at most n units of the current line into buffer[0..n] (n + 1 units), the line
  // feed included when it fits; `lineEnded` tells whether the line is complete. False
  // at the end of the file (lineEnded set, no error) or with 1105 on a stream error.
  bool ReadPartialLine(char16_t* buffer, int n, bool* lineEnded);
  // At most size - 1 units of the current line into a buffer of `size` units.
  bool ReadString(char16_t* buffer, int size);
  // Up to maxChars units of the line (negative: no limit); the rest stays for the next
  // call. False at the end of the file, 1105 on a read error, 1808 when closed.
  bool ReadString(KxString& text, int maxChars = -1);
  // As ReadString, but the rest of an over-long line is skipped.
  bool ReadLine(KxString& text, int maxChars = -1);
  // Up to n units into a buffer of n + 1; the rest of the line is skipped.
  bool ReadLine(char16_t* buffer, int n);
  // Appends up to `count` lines (-1: all); 0 or another negative count reads nothing.
  bool ReadLines(KxStringArray& lines, int count = -1);
  bool SkipToNextLine();

  // One white-space-delimited item: a word of at most size - 1 bytes (Latin-1), a
  // float, an int. False without an error when nothing converts; 1105 on a stream error.
  bool ScanString(char* buffer, int size);
  bool ScanFloat(float* value);
  bool ScanInt(int* value);

  // 1106 when the text cannot be written (also for a unit above 255 in an 8-bit file),
  // 1808 when closed. Formats follow the library's printf rules and come from code.
  bool WriteString(const KxString& text);
  bool WriteLine(const KxString& text);
  bool WriteForm(const char16_t* format, ...);
  bool WriteForm(const char* format, ...);
  bool WriteFormLine(const char16_t* format, ...);
  bool WriteFormLine(const char* format, ...);

  // The line reader behind ReadString and ReadLine.
  bool ReadText(KxString& text, int maxChars, bool skipRest);

 private:
  // ReadPartialLine's work: the number of units read (0 at the end of the file, -1 on
  // a stream error), so that a zero unit inside the line is not taken for its end.
  int ReadUnits(char16_t* buffer, int n, bool* lineEnded);
  // One text unit: 1 read, 0 end of file, -1 stream error.
  int GetUnit(char16_t& unit);
  int DecodeUnit(char16_t& unit, int& bytes);
  void UngetUnit(char16_t unit, int bytes);
  // Skips white space and returns the first other unit (same results as GetUnit).
  int SkipSpace(char16_t& unit);
  // The start of every scan: the closed-file error, nothing for an unusable target
  // (`usable` false), then the first unit after white space; false at the end of the file
  // or on a read error, which is recorded under `function`.
  bool StartScan(char16_t& unit, const char* function, bool usable = true);
  int m_lastBytes = 0;
};
