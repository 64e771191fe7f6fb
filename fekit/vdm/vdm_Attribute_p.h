#pragma once
// Kit-internal: wide attribute texts are 16-bit units; printing turns them
// into UTF-8 so that no locale decides what reaches the stream.
#include <cstddef>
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

// The bytes (a multiple of 8) such an attribute takes with its name and value, 0 when the
// definition is one vdm_AttributeDef refuses or leaves without a name.
size_t JoinedSize(const char* name, int length, int type);

// Makes that attribute in mem of JoinedSize bytes (8-byte aligned). Owned: vdm_AttributeEnd
// frees mem; else mem belongs to another block and End only ends the attribute.
vdm_Attribute* MakeIn(void* mem, const char* name, int length, int type, bool owned);

}  // namespace vdm_attr
