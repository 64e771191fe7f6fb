#pragma once
// The exit status with which a program of the checked build ends when a sanitizer finds a
// fault in it: a leak, a bad address, undefined behaviour, or the leak check that could not
// run. The sanitizers' own default is 1, the status of every refusal of our programs, so a
// test expecting a refusal would pass over a finding. None of our programs ends with this
// status on its own (they end with 0, 1, 2 or 255). tests/common/SanitizerOptions.cpp sets
// it in every program the tests run; cmake/PxSanitizerStatus.cmake reads it from this line
// for the scripts that check a program's status.
#define PX_SANITIZER_EXIT_STATUS 86

// PX_TEST_SANITIZED: defined where the address sanitizer is built in (the checked build),
// for tests that bound what they repeat there, where every step is ten times slower.
#if defined(__SANITIZE_ADDRESS__)
#define PX_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PX_TEST_SANITIZED 1
#endif
#endif

#include <string>

namespace px_test {

// Empty when `status` is not the sanitizers' status; else a text naming the finding, with
// the first line of the report in `err` (the program's standard error), for the failure of
// a test that ran `program`.
inline std::string SanitizerFinding(const std::string& program, int status, const std::string& err)
{
  if (status != PX_SANITIZER_EXIT_STATUS) return std::string();
  std::string text =
      program + " ended on a sanitizer finding (exit status " + std::to_string(status) + ")";
  // A report starts "==pid==ERROR: AddressSanitizer: ..." or "==pid==ERROR: LeakSanitizer:
  // ...", an undefined-behaviour finding "file:line:column: runtime error: ...", a check
  // that could not run "... LeakSanitizer has encountered a fatal error".
  for (const char* mark : {"ERROR: ", "runtime error: ", "LeakSanitizer has encountered"}) {
    const size_t at = err.find(mark);
    if (at == std::string::npos) continue;
    const size_t newline = err.rfind('\n', at);
    const size_t begin = newline == std::string::npos ? 0 : newline + 1;
    const size_t end = err.find('\n', at);
    text += ": " + err.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    break;
  }
  return text;
}

}  // namespace px_test
