#pragma once
// KxString: the library's text value. Each string owns its own zero-terminated UTF-16
// buffer (no sharing); beside the text it keeps a lazily counted length, the capacity,
// the position of its tokenizer and an optional narrow (Latin-1) copy of the text.
//
// A null string has no buffer; an empty string has a buffer holding only the
// terminator. Several operations treat the two differently, as noted below.
//
// Narrow text (the `const char*` forms) is Latin-1 whatever the process locale: byte b
// is the unit b, and a unit above 255 has no narrow form. Formats given as narrow text
// are widened the same way and follow the wide printf rules: "%s" takes the library's
// wide text (pass `~str`), "%hs"/"%S" narrow text, "%I64d" a long long.
#include <cstdarg>  // va_list of the FormatV family
#include <cstdio>   // FILE of SelfTest

namespace kxstr {
class OutBuf;
}

class KxString {
 public:
  // Construction, assignment, lifetime.
  KxString();                      // a null string
  KxString(const char* text);      // Latin-1 text; null gives a null string
  KxString(const char16_t* text);  // null gives a null string
  KxString(const KxString& other);
  KxString(KxString&& other) noexcept;
  explicit KxString(int value);           // "%d"
  explicit KxString(unsigned int value);  // "%u"
  explicit KxString(float value);         // "%g"
  ~KxString();

  // Replaces the text with at most `count` units of `text` (-1: up to its terminator).
  // Null makes the string null. Works with a part of the string's own text. Leaves the
  // token position alone.
  void Set(const char16_t* text, int count = -1);
  KxString& operator=(const KxString& other);
  KxString& operator=(KxString&& other) noexcept;
  KxString& operator=(const char16_t* text);
  KxString& operator=(const char* text);

  // Access.
  const char16_t* operator~() const { return m_text ? m_text : u""; }  // never null
  char16_t* GetBuffer();  // may be null; marks the length unknown
  void ReleaseBuffer();   // re-assigns from the buffer: exact size, recounted
  int GetBufferLength();
  int GetCapacity() const { return m_capacity; }
  bool SetCapacity(int capacity);
  char16_t operator[](int index) const { return m_text[index]; }  // unchecked
  void SetAt(int index, char16_t c);                              // unchecked
  bool IsNull() const { return m_text == nullptr; }
  bool IsEmpty() const;
  bool IsBlank() const;
  int GetLength() const { return Length(); }

  // Narrow (Latin-1) text. ShortChar's result lives until the next ShortChar call or
  // the string's end; null for a null string or a unit above 255.
  const char* ShortChar();
  // Writes at most `size` bytes and a terminator at index `size`: the buffer must hold
  // size + 1 bytes. A unit above 255 ends the text there.
  bool GetShortChar(char* buffer, int size) const;

  // Concatenation.
  KxString operator+(const KxString& other) const;
  KxString operator+(const char16_t* text) const;
  KxString operator+(const char* text) const;
  KxString& operator+=(const KxString& other)
  {
    // The in-place path (room made by SetCapacity) stays inline: it is the one used to
    // build long texts.
    int n = other.Length();
    if (m_text && m_length >= 0 && n > 0 && m_length + n < m_capacity) {
      // The source may be our own text: the two ranges do not overlap.
      __builtin_memcpy(m_text + m_length, other.m_text, static_cast<unsigned long>(n) * 2u);
      m_length += n;
      m_text[m_length] = 0;
      return *this;
    }
    return AppendString(other);
  }
  KxString& operator+=(const char16_t* text);
  // Appends exactly `n` units, zero units included (text read from a file may hold
  // them); the common path of every append.
  void Append(const char16_t* text, int n);
  KxString& operator+=(const char* text);
  friend KxString operator+(const char16_t* text, const KxString& s);
  friend KxString operator+(const char* text, const KxString& s);

  // Comparison by unsigned UTF-16 units; a null string sorts before every other.
  int Compare(const KxString& other, int count = -1) const;
  int CompareNoCase(const KxString& other, int count = -1) const;
  bool operator==(const KxString& other) const;
  bool operator!=(const KxString& other) const { return !(*this == other); }
  bool operator==(const char16_t* text) const;
  bool operator!=(const char16_t* text) const { return !(*this == text); }
  bool operator==(const char* text) const;
  bool operator!=(const char* text) const { return !(*this == text); }
  // Null and empty count alike here: an empty string is less than a non-empty one.
  bool operator<(const KxString& other) const;
  bool operator>(const KxString& other) const;
  bool StartsWith(const KxString& prefix) const;
  bool StartsWithNoCase(const KxString& prefix) const;

  // Search; -1 means not found. A start of -1 means the last place that fits.
  int Find(const KxString& sub, int start = 0, bool forward = true,
           bool caseSensitive = true) const;
  int Find(char16_t c, int start = 0, bool forward = true, bool caseSensitive = true) const;
  int Count(char16_t c, int start = 0, bool forward = true) const;
  bool Contains(const KxString& sub) const;
  bool ContainsNoCase(const KxString& sub) const;

  // Sub-strings; out of range gives the empty (not null) string.
  KxString SubString(int first, int last = -1) const;
  KxString Mid(int start, int count = -1) const;
  KxString Left(int count) const;
  KxString Right(int count) const;

  // Case, locale-independent.
  void MakeLower();
  void MakeUpper();
  KxString ToLower() const;
  KxString ToUpper() const;
  void Capitalize();
  void CapitalizeFirst();

  // Trimming; with the flag, control characters go as well as white space.
  void TrimLeft(bool controlChars = false);
  void TrimRight(bool controlChars = false);
  void Trim(bool controlChars = false);
  KxString Trimmed() const;
  void SimplifyWhiteSpace();

  // Editing.
  int Remove(char16_t c);
  int Replace(char16_t find, char16_t replacement, int maxCount = 0, bool caseSensitive = true);
  int Replace(const KxString& find, const KxString& replacement, int maxCount = 0,
              bool caseSensitive = true);
  char16_t* Truncate(int index);  // unchecked
  bool TruncateAt(char16_t c, int start = 0, bool forward = true);
  bool TruncateAt(char c, int start = 0, bool forward = true);
  bool TruncateAt(const KxString& sub, int start = 0, bool forward = true);
  bool Pad(int length, char16_t fill = u' ', bool atEnd = true, bool cut = false);

  // Formatting. The result is never cut, however long.
  KxString& FormatV(const char16_t* format, va_list args);
  KxString& FormatV(const char* format, va_list args);
  KxString& Format(const char16_t* format, ...);
  KxString& Format(const char* format, ...);
  static KxString Formatted(const char16_t* format, ...);
  static KxString Formatted(const char* format, ...);
  static KxString FormattedV(const char16_t* format, va_list args);
  static KxString FormattedV(const char* format, va_list args);

  // Values as text: int "%d", unsigned "%u", short "%i", float "%g", double "%f",
  // bool " TRUE "/" FALSE ", a character as itself.
  KxString operator+(char16_t c) const;
  KxString operator+(char c) const;  // empty result when c has no wide form
  KxString operator+(int value) const;
  KxString operator+(unsigned int value) const;
  KxString operator+(bool value) const;
  KxString operator+(short value) const;
  KxString operator+(float value) const;
  KxString operator+(double value) const;
  KxString& operator+=(char16_t c);
  KxString& operator+=(char c);
  KxString& operator+=(int value);
  KxString& operator+=(unsigned int value);
  KxString& operator+=(bool value);
  KxString& operator+=(short value);
  KxString& operator+=(float value);
  KxString& operator+=(double value);

  // Numbers and truth values read from the text; the default when there is none.
  bool IsNumeric(bool allowD = false) const;
  int ToInt(int defaultValue = 0) const;
  long long ToInt64(long long defaultValue = 0) const;
  float ToFloat(float defaultValue = 0.0f) const;
  double ToDouble(double defaultValue = 0.0) const;
  unsigned char ToBool(unsigned char defaultValue = 255) const;  // 255 for blank text
  int FindFirstDigit() const;
  float ExtractFloat(int start = 0) const;  // the largest float when there is no number
  bool IncrementTrailingNumber(int amount = 1);

  // Tokenizer. `ended` receives whether a delimiter ended the token. After the last
  // token the get-next calls return a null string.
  KxString GetNextToken(char16_t delimiter, bool* ended = nullptr);
  KxString GetNextToken(const KxString& delimiter, bool* ended = nullptr);
  KxString GetNextToken(char16_t delimiter, char16_t openQuote, char16_t closeQuote,
                        bool* ended = nullptr);
  KxString GetFirstToken(char16_t delimiter, bool* ended = nullptr);
  KxString GetFirstToken(const KxString& delimiter, bool* ended = nullptr);
  KxString GetFirstToken(char16_t delimiter, char16_t openQuote, char16_t closeQuote,
                         bool* ended = nullptr);
  KxString GetNextWord();
  KxString GetFirstWord();
  KxString GetWord(int index);
  KxString GetRemaining() const;

  // Counting.
  int CountFields() const;
  int CountFields(char16_t delimiter, char16_t openQuote, char16_t closeQuote) const;
  int CountLines() const;
  int CountIntegerWords();
  int CountRealWords();

  // Transformations.
  bool Quote(char16_t c);
  bool Unquote(char16_t c, bool requireBoth = false);
  void ConvertLineEndsToCRLF();

  // Hash and encodings. The returned buffers are the caller's (delete[]); null with
  // count -1 on failure.
  unsigned int GetHash() const;
  char* ToUTF8(int* byteCount) const;
  char* ToUTF16Bytes(int* byteCount) const;

  // Runs the built-in checks, writing a report of each to `report` when not null.
  static bool SelfTest(FILE* report);

 private:
  void Free();
  // A new string of a's text followed by n units of b, with an exact-size buffer.
  static KxString Join(const KxString& a, const char16_t* b, int n);
  // Takes the units as they stand (n exact, no terminator inside).
  void AssignExact(const char16_t* text, int n);
  void AssignFrom(const kxstr::OutBuf& out);
  // The token from the read position up to `end`, where a delimiter of `delimiterLength`
  // units is passed over (`end` at the length: the last token).
  KxString CutToken(int end, int delimiterLength, bool* ended);
  int Length() const { return m_text ? (m_length >= 0 ? m_length : CountLength()) : 0; }
  int CountLength() const;
  KxString& AppendString(const KxString& other);

  char16_t* m_text = nullptr;
  int m_length = 0;
  int m_capacity = 0;
  int m_tokenPos = 0;
  char* m_short = nullptr;
};
