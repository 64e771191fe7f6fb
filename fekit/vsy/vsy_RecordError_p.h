#pragma once
// Kit-internal: the error slot every kit record carries. A failure stores its
// code in the record (read and cleared by the record's Error function) and
// goes to the kit's error reporting under the failing function's name.
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"

namespace vsy_record {

template <typename R>
void report(R* p, const char* fn, int code, const char* msg)
{
  p->ierr = code;
  vsy_ErrorReport(fn, code, msg);
}

// The message is fmt with one int, such as "index= %d".
template <typename R>
void reportInt(R* p, const char* fn, int code, const char* fmt, int value)
{
  char msg[64];
  vsy_CFormatString(msg, sizeof msg, fmt, value);
  report(p, fn, code, msg);
}

// A read-only query's failure: reported, never stored in the record.
inline void reportQueryInt(const char* fn, int code, const char* fmt, int value)
{
  char msg[64];
  vsy_CFormatString(msg, sizeof msg, fmt, value);
  vsy_ErrorReport(fn, code, msg);
}

template <typename R>
int takeError(R* p)
{
  const int e = p->ierr;
  p->ierr = 0;
  return e;
}

}  // namespace vsy_record
