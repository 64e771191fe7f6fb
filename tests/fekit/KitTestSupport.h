#pragma once
// Test helpers for the FE kit: capture of the kit print stream and a recorder
// that stands in for the kit error handler.
#include "vsy/vsy_Error.h"
#include "vsy/vsy_PrintFile.h"

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace kittest {

// k!, for the exact integrals the rule tests compare with.
inline double Factorial(int k)
{
  return k <= 1 ? 1 : k * Factorial(k - 1);
}

// A reallocation hook that always fails, for the out-of-memory paths.
inline void* FailingRealloc(void*, size_t)
{
  return nullptr;
}

// An integer stored as a pointer, for containers that hold opaque data.
inline void* P(intptr_t v)
{
  return reinterpret_cast<void*>(v);
}

// Redirects the kit print stream into a temporary file for the scope.
class PrintCapture {
 public:
  PrintCapture() : m_file(std::tmpfile()) { vsy_SetPrintFile(m_file); }
  ~PrintCapture()
  {
    vsy_SetPrintFile(nullptr);
    if (m_file) std::fclose(m_file);
  }
  PrintCapture(const PrintCapture&) = delete;
  PrintCapture& operator=(const PrintCapture&) = delete;

  std::string Text() const
  {
    std::fflush(m_file);
    std::string out;
    std::rewind(m_file);
    int c;
    while ((c = std::fgetc(m_file)) != EOF) out.push_back(char(c));
    std::fseek(m_file, 0, SEEK_END);
    return out;
  }

 private:
  FILE* m_file;
};

// What a kit print function writes for an object.
inline std::string printed(void (*fn)(void*), void* obj)
{
  PrintCapture capture;
  fn(obj);
  return capture.Text();
}

struct Report {
  std::string name;
  int code;
  std::string message;
  bool operator==(const Report& o) const
  {
    return name == o.name && code == o.code && message == o.message;
  }
};

inline std::vector<Report>& Reports()
{
  static std::vector<Report> reports;
  return reports;
}

// Installs a handler that records every report for the scope.
class ErrorRecorder {
 public:
  ErrorRecorder()
  {
    Reports().clear();
    vsy_ErrorSetFunc(&Record);
  }
  ~ErrorRecorder() { vsy_ErrorSetFunc(nullptr); }
  ErrorRecorder(const ErrorRecorder&) = delete;
  ErrorRecorder& operator=(const ErrorRecorder&) = delete;

  const std::vector<Report>& All() const { return Reports(); }
  size_t Count() const { return Reports().size(); }
  Report Last() const { return Reports().empty() ? Report{"<none>", -1, ""} : Reports().back(); }
  void Clear() { Reports().clear(); }

 private:
  static void Record(const char* name, int code, const char* message)
  {
    Reports().push_back({name ? name : "<null>", code, message ? message : "<null>"});
  }
};

inline std::ostream& operator<<(std::ostream& os, const Report& r)
{
  return os << "{" << r.name << ", " << r.code << ", \"" << r.message << "\"}";
}

}  // namespace kittest
