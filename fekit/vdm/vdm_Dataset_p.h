#pragma once
// Kit-internal: read access to a dataset header's name for the directory,
// which compares names on every search and must not copy them each time.
#include "vdm/vdm_Dataset.h"

namespace vdm_dataset {

// The stored name, "" when there is none; valid until the next SetName or Def.
const char* Name(vdm_Dataset* p);

// A new attribute defined as vdm_AttributeDef defines it, for p to hold: made in p's own
// block while it has room (the few attributes of a header then take one allocation), else
// in a block of its own. Ended with vdm_AttributeEnd (or with p once p holds it).
vdm_Attribute* NewAttribute(vdm_Dataset* p, const char* name, int length, int type);

// A new header as src would be defined again with other ids in its name: the name's base and
// what its parse found, sizes, storage type, kind and copies of the attributes in their
// order (integers and pointers are not copied). nullptr when memory fails.
vdm_Dataset* CopyRenamed(vdm_Dataset* src, int id1, int id2, int id3);

}  // namespace vdm_dataset
