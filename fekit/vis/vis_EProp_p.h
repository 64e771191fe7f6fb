#pragma once
// Kit-internal: the element property record, for code that holds one in its
// own memory (vis_EPropConstruct and vis_EPropDestruct).
#include "vis/vis_EProp.h"

#include "vis/vis_TypedValues_p.h"

#include <cstdint>

struct vis_UProp;

namespace vis_eprop_file {

constexpr int kNumTypes = 140;

// The locations and columns of one value type.
struct Shape {
  int columns;
  int locations;
};

}  // namespace vis_eprop_file

struct vis_EProp {
  int ierr;
  int eclass;
  vis_values::Table values;
  vis_UProp* user;
  int pid;
  char* name;
  int legacy;
  // the sizes per value type once a count has changed one; null while every
  // type keeps the sizes it starts with
  vis_eprop_file::Shape* shape;
  uint8_t index[vis_eprop_file::kNumTypes];  // the slot numbers of values
};
