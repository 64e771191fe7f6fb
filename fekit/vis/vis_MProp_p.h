#pragma once
// Kit-internal: the material property record, for code that holds one in its
// own memory (vis_MPropConstruct and vis_MPropDestruct).
#include "vis/vis_MProp.h"

#include "vis/vis_TypedValues_p.h"

struct vis_MProp {
  int ierr;
  int mtype;
  vis_values::Table values;
  int mid;
  char* name;
  int legacy;
};
