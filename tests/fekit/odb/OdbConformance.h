// What the bridge relies on of any provider of the database interface, checked on one
// database: run against the test adapter in every build, and against the adapter plugin
// of the database library where that plugin is built, so that the test adapter is kept
// faithful to the library it stands for.
#pragma once

#include "vdm/odbapi/odbapi.h"

#include <string>
#include <vector>

namespace odbtest {

// What is known of the database beforehand; empty members are not compared.
struct ConformanceExpect {
  std::vector<std::string> steps;           // step names in container order
  std::vector<std::string> firstFrame;      // field output names of the first frame
  const odbapi::SetView* region = nullptr;  // a set for the subset checks; else the
                                            // root assembly's first node or element set
};

// Opens path read-only through the provider and checks: a missing path throws a text
// containing "Cannot open file"; containers come in the same order on every call (and in
// the expected one); an absent field output is no member and get throws the interface's
// error; an unknown element label throws "Invalid element label"; every bulk block has
// the label arrays of its position with one entry per value row and width values per
// row (conjugate values only for a complex output, double values only at precision 2);
// a subset by position holds that position's blocks whole; a subset by set holds only
// rows of the set's labels, each taken from the whole output. The failures found, each
// a line of text; none when the provider conforms.
std::vector<std::string> CheckConformance(odbapi::Provider& provider, const std::string& path,
                                          const ConformanceExpect& expect);

}  // namespace odbtest
