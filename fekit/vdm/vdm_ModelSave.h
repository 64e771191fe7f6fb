#pragma once
/* A whole model written as model datasets through a writable library's
 * operation table, inside the group "Model": the parameters, units, global
 * property, coordinate systems, the mesh (its datasets as the mesh
 * declaration lays them out, so that readers and saved libraries share one
 * layout), then sets, properties, surfaces, time curves and cases with
 * their own writers.
 *
 * precision 0 (as the mesh stores its coordinates), 2 or 4; groupflag opens
 * a "Case %d" group per case. *ierr is 0, or the code reported under
 * caller: SYS_ERROR_NULLOBJECT "Connect object" for a model without a mesh
 * (only the "Model" group is then written), SYS_ERROR_MEMORY when a buffer
 * cannot be had. Refused definitions and writes stay in the library. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_DataFun vdm_DataFun;
typedef struct vis_Model vis_Model;
typedef struct vis_Connect vis_Connect;

void vdm_DataFunSaveModel(vis_Model* model, int precision, int groupflag, vdm_DataFun* df,
                          const char* caller, int* ierr);
/* A connectivity alone into a new native library file at path, as the model
 * save writes a model's mesh; what fails is reported by the calls that meet it
 * (the open of the path, the save). The connectivity stays the caller's. */
void vdm_SaveConnectNative(vis_Connect* connect, const char* path);

#ifdef __cplusplus
}
#endif
