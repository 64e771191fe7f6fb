#pragma once
// Internal to KxString: the growable output buffer of the formatter and the printf
// engine that writes into it. Not part of the library's interface.
#include <cstdarg>  // va_list of the engine
#include <cstddef>  // size_t

namespace kxstr {

// Output of one formatting run: on the stack up to a few hundred units, on the heap
// beyond. `failed` is set when the heap could not grow; the text is then incomplete.
class OutBuf {
 public:
  OutBuf() = default;
  ~OutBuf();
  OutBuf(const OutBuf&) = delete;
  OutBuf& operator=(const OutBuf&) = delete;

  void Put(char16_t c)
  {
    if (m_n == m_cap && !Grow(1)) return;
    m_p[m_n++] = c;
  }
  void Put(const char16_t* s, size_t n);
  void PutAscii(const char* s, size_t n);  // also Latin-1: byte b becomes unit b
  void Fill(char16_t c, size_t n);

  const char16_t* Data() const { return m_p; }
  size_t Size() const { return m_n; }
  bool Failed() const { return m_failed; }

 private:
  bool Grow(size_t extra);

  char16_t m_stack[256];
  char16_t* m_p = m_stack;
  size_t m_n = 0;
  size_t m_cap = 256;
  bool m_failed = false;
};

// Formats with the library's printf rules into `out`: "%s" takes char16_t text, "%hs"
// and "%S" narrow (Latin-1) text, "%c" a char16_t, "%I64d" a long long; "%n" consumes its
// argument and writes nothing; "%e"/"%g" exponents have at least three digits. `args`
// itself is left unread.
void FormatInto(OutBuf& out, const char16_t* format, va_list args);
void FormatInto(OutBuf& out, const char* format, va_list args);

// Single values in the library's number forms, appended to `out`.
void PutInt(OutBuf& out, long long value);
void PutUInt(OutBuf& out, unsigned long long value);
void PutDouble(OutBuf& out, const char* spec, double value);  // spec "%g", "%f", ...

}  // namespace kxstr
