#pragma once
// Kit-internal: the one report of a model dataset load that refuses a
// dataset, shared by every kind's load.
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"

namespace vdm_model {

// Reports SYS_ERROR_FORMAT "Dataset= %s" under fn and returns the code.
inline int ReportFormat(const char* fn, const char* name)
{
  char msg[300];
  vsy_CFormatString(msg, sizeof msg, "Dataset= %s", name);
  vsy_ErrorReport(fn, SYS_ERROR_FORMAT, msg);
  return SYS_ERROR_FORMAT;
}

}  // namespace vdm_model
