#pragma once
// Kit-internal: wide attribute texts are 16-bit units; printing turns them
// into UTF-8 so that no locale decides what reaches the stream.
#include <string>

#include "vdm/vdm_Attribute.h"

namespace vdm_attr {

// Units up to the first zero or n, as UTF-8; an unpaired surrogate becomes '?'.
std::string WideToUtf8(const char16_t* units, int n);

// Bytes of one value of a value type, 0 for a code that is no value type.
int ValueSize(int type);

// A new attribute defined as vdm_AttributeDef defines it, its name and value in the
// record's own block (one allocation; datasets carry many attributes, each made once).
// Ended with vdm_AttributeEnd; a later Def moves the name and value to a block of their own.
vdm_Attribute* Make(const char* name, int length, int type);

}  // namespace vdm_attr
