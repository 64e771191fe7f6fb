#include "vis_FwtContract.h"

#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Model.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_RecordError_p.h"

namespace vis_fwt {

bool Open(vis_Model* model, const char* path, const char* mode, const char* entry, Status* status,
          Opening* o)
{
  *o = Opening();
  o->file = std::fopen(path, mode);
  if (!o->file) {
    char message[1100];
    vsy_CFormatString(message, sizeof message, "path= %s", path);
    vsy_record::report(status, entry, SYS_ERROR_FILE, message);
    return false;
  }
  void* gridfun = nullptr;
  void* connect = nullptr;
  vis_ModelGetObject(model, 2070, &gridfun);
  vis_ModelGetObject(model, 2080, &connect);
  if (!gridfun) {
    std::fclose(o->file);
    o->file = nullptr;
    vsy_record::report(status, entry, SYS_ERROR_NULLOBJECT, "GridFun");
    return false;
  }
  o->gridfun = static_cast<vis_GridFun*>(gridfun);
  o->connect = static_cast<vis_Connect*>(connect);
  vis_GridFunNumber(o->gridfun, 1, &o->numnodes);
  vis_GridFunNumber(o->gridfun, 4, &o->numelems);
  return true;
}

bool SurfaceElement(vis_Connect* connect, int index, int* shape, int* maxi, int* nnodes, int* nodes)
{
  int feature = 0;
  vis_ConnectElemAssoc(connect, 0, 1, &index, &feature);
  if (feature == 0) return false;
  int maxj = 0, maxk = 0;
  vis_ConnectTopology(connect, index, shape, maxi, &maxj, &maxk);
  if (*shape != 2 && *shape != 3 && *shape != 8) return false;
  if (*maxi > 3 || maxj != 0) return false;
  vis_ConnectElemNode(connect, index, nnodes, nodes);
  // A polygon's node count is its maxi: only triangles pass that way.
  return *shape != 8 || *nnodes <= 3;
}

}  // namespace vis_fwt
