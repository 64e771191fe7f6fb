#pragma once
// Kit-internal: read access to a dataset header's name for the directory,
// which compares names on every search and must not copy them each time.
#include "vdm/vdm_Dataset.h"

namespace vdm_dataset {

// The stored name, "" when there is none; valid until the next SetName or Def.
const char* Name(vdm_Dataset* p);

}  // namespace vdm_dataset
