/*
 * Sends error reports to one handler shared by the whole process and supplies the default handler,
 * which prints them. Report, Unknown and Assert differ in the code and text they pass on, and all
 * three end in a call through g_handler. The table of fixed lines is indexed by the code itself,
 * so its order must follow the code values.
 */
#include "vsy/vsy_Error.h"

#include "vsy/vsy_PrintFile.h"

#include <cstdio>
#include <cstring>

namespace {

// One table for the codes: vsy_ErrorName and the default handler read the same lines.
const char* const kErrorLines[] = {
    "SYS_ERROR_NONE        No error recorded.  This value is zero",
    "SYS_ERROR_VALUE       Argument with an improper value",
    "SYS_ERROR_ENUM        Argument is not a valid option",
    "SYS_ERROR_OBJECTTYPE  Argument is not a valid object type",
    "SYS_ERROR_MEMORY      Memory allocation failure",
    "SYS_ERROR_NULLOBJECT  A NULL object pointer has been encountered",
    "SYS_ERROR_FILE        File access failure",
    "SYS_ERROR_COMPUTE     A compute error has occurred",
    "SYS_ERROR_OPERATION   An operation failed in current state",
    "SYS_ERROR_OVERFLOW    A data structure overflow has occurred",
    "SYS_ERROR_UNDERFLOW   A data structure underflow has occurred",
    "SYS_ERROR_UNKNOWN     An error of unknown type has occurred",
    "SYS_ERROR_FORMAT      Improper or incomplete file format",
    "SYS_ERROR_SEVERE      Severe internal error has occurred",
};
// Taken from the table, so a line added there widens the accepted range; 14 lines give codes 0 to
// 13.
constexpr int kNumCodes = int(sizeof(kErrorLines) / sizeof(kErrorLines[0]));

vsy_ErrorFunc g_handler = vsy_ErrorDefaultFunc;
void* g_userPtr = nullptr;

}  // namespace

extern "C" {

void vsy_ErrorSetFunc(vsy_ErrorFunc func)
{
  // Null is turned into the default handler here, which is why the reporting calls can use
  // g_handler without a check.
  g_handler = func ? func : vsy_ErrorDefaultFunc;
}

void vsy_ErrorGetFunc(vsy_ErrorFunc* func)
{
  if (func) *func = g_handler;
}

void vsy_ErrorSetPtr(void* ptr)
{
  g_userPtr = ptr;
}

void vsy_ErrorGetPtr(void** ptr)
{
  if (ptr) *ptr = g_userPtr;
}

void vsy_ErrorReport(const char* name, int code, const char* message)
{
  g_handler(name, code, message);
}

void vsy_ErrorUnknown(const char* name, const char* message)
{
  g_handler(name, SYS_ERROR_UNKNOWN, message);
}

void vsy_ErrorAssert(const char* name, const char* expression, const char* file, int line)
{
  char text[1024];
  // Only %s and %d here: the text is the same in every locale.
  int n = std::snprintf(text, sizeof text, "Assertion Failure,  File: %s  Line: %d\n%s\n",
                        file ? file : "", line, expression ? expression : "");
  // snprintf returns the length the whole text would have had. For 1500 characters the buffer
  // holds 1023, and the last of them, at index 1022, becomes the line feed.
  if (n >= int(sizeof text)) {
    // A cut expression still ends its line, so the report keeps its shape.
    text[sizeof text - 2] = '\n';
    text[sizeof text - 1] = '\0';
  }
  g_handler(name, SYS_ERROR_SEVERE, text);
}

const char* vsy_ErrorName(int code)
{
  // Codes such as -1 or 14 would index outside the table.
  if (code < 0 || code >= kNumCodes) return nullptr;
  return kErrorLines[code];
}

void vsy_ErrorDefaultFunc(const char* name, int code, const char* message)
{
  std::fputs("\n", vsy_GetPrintFile());
  if (name) std::fprintf(vsy_GetPrintFile(), "%s: ierr= %d\n", name, code);
  // Code 0 has a line in the table but is not printed. A null name or an empty message likewise
  // drops just its own line.
  if (code >= 1 && code < kNumCodes) std::fprintf(vsy_GetPrintFile(), "%s\n", kErrorLines[code]);
  if (message && message[0]) std::fprintf(vsy_GetPrintFile(), "%s\n", message);
}

}  // extern "C"
