// The database library's own headers, for the adapter plugin only: nothing else in the
// tree includes this file (the layering check refuses it). The build names the headers
// (PYX_ODB_SDK_HEADERS, a list the configuration of a machine with the library gives) in
// a header it writes, so that no name of the library's files is fixed here.
//
// The calls below are those the bridge's rules name for each purpose. Where a rule names
// what is asked but not the accessor (an exception's text, a sequence's element), the
// accessor is written once here, so that the first build against the library settles
// each of them in one place.
#pragma once

#include "pyx_odb_sdk_includes.h"

#include <string>

namespace odbvendor {

// Every string the bridge passes is in string mode 0.
constexpr int kStringMode = 0;

inline std::string Text(const odb_String& s)
{
  return s.cStr();
}

// The message text of either exception of the library, in string mode 0.
inline std::string MessageOf(const nex_Exception& e)
{
  return Text(e.message(kStringMode));
}

inline std::string MessageOf(const odb_Exception& e)
{
  return Text(e.message(kStringMode));
}

}  // namespace odbvendor
