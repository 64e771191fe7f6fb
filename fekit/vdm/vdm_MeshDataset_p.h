#pragma once
// Kit-internal: the connectivity load of a whole model, whose buffer the
// model load goes on using for the datasets it reads after the mesh.
#include "vdm/vdm_MeshDataset.h"
#include "vdm/vdm_ModelDataset.h"

namespace vdm_mesh {

// vdm_DataFunLoadConnect reading every dataset into scratch (an initialised
// buffer the caller frees) instead of a buffer of its own; NULL gives it one.
void LoadConnect(vdm_DataFun* df, vdm_Library* library, int precision, vis_Connect** connect,
                 const char* caller, int* ierr, int reorder, vdm_ModelBuffer* scratch);

}  // namespace vdm_mesh
