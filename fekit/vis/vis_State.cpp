#include "vis/vis_State.h"

#include "vsy/vsy_Error.h"

extern "C" {

void vis_StateData(vis_State*, int, const int*, float*)
{
  vsy_ErrorReport("vis_StateData", SYS_ERROR_NULLOBJECT, "no state");
}

void vis_StateDatadv(vis_State*, int, const int*, double*)
{
  vsy_ErrorReport("vis_StateDatadv", SYS_ERROR_NULLOBJECT, "no state");
}

}  // extern "C"
