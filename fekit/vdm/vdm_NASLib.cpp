#include "vdm/vdm_NASLib.h"

#include "vdm/vdm_ConnOrder.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_MatMul.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"

#include <cstring>

namespace {

// The file type whose node orders the model takes while nothing is open.
constexpr int kOutput2FileType = 10;
constexpr int kDoublePrecisionFlag = 0x10;
constexpr int kNumKindFlags = 6;

}  // namespace

struct vdm_NASLib {
  int errorcode;
  int filetype;
  int flags;
  int doubleprec;
  vis_Connect* extconnect;
  vis_Connect* connect;  // the model: extconnect or owned
  int ownconnect;
  vis_GridFun* gridfun;
  vis_GProp* gprop;
  vdm_ConnOrder* connorder;
  int numnode, numelem;
  vis_IdTran* nodeidtran;
  vis_IdTran* elemidtran;
  vis_IdTran* elemidtran2;
  int connpresent[2];
  int dispsys;
  int elemsys;
  int kindflags[kNumKindFlags];
  // Model-counts answer of model dataset 1012 (its words 2 and 3).
  int modelcounts[4];
  // Analysis and solution codes, the two words after them, two further words.
  int codes[6];
};

namespace {

void NASLibFreeModel(vdm_NASLib* lib)
{
  vis_GPropEnd(lib->gprop);
  lib->gprop = nullptr;
  if (lib->ownconnect) vis_ConnectEnd(lib->connect);
  lib->connect = nullptr;
  lib->ownconnect = 0;
  vis_IdTranEnd(lib->nodeidtran);
  vis_IdTranEnd(lib->elemidtran);
  vis_IdTranEnd(lib->elemidtran2);
  lib->nodeidtran = lib->elemidtran = lib->elemidtran2 = nullptr;
}

}  // namespace

extern "C" {

vdm_NASLib* vdm_NASLibBegin(void)
{
  auto* lib = static_cast<vdm_NASLib*>(vsy_Malloc(sizeof(vdm_NASLib)));
  if (!lib) return nullptr;
  std::memset(lib, 0, sizeof(vdm_NASLib));
  lib->gridfun = vis_GridFunBegin();
  lib->connorder = vdm_ConnOrderBegin();
  if (!lib->gridfun || !lib->connorder) {
    vdm_NASLibEnd(lib);
    return nullptr;
  }
  return lib;
}

void vdm_NASLibEnd(vdm_NASLib* lib)
{
  if (!lib) return;
  NASLibFreeModel(lib);
  vis_GridFunEnd(lib->gridfun);
  vdm_ConnOrderEnd(lib->connorder);
  vsy_Free(lib);
}

int vdm_NASLibError(vdm_NASLib* lib)
{
  return lib->errorcode;
}

void vdm_NASLibSetConnect(vdm_NASLib* lib, vis_Connect* connect)
{
  lib->extconnect = connect;
}

void vdm_NASLibSetFlags(vdm_NASLib* lib, int flags)
{
  lib->flags = flags;
  lib->doubleprec = (flags & kDoublePrecisionFlag) != 0;
}

void vdm_NASLib_ResetModel(vdm_NASLib* lib, int* numnode, int* numelem, int* maxelemnode,
                           int64_t* lngelemnode)
{
  *numnode = *numelem = *maxelemnode = 0;
  *lngelemnode = 0;
  NASLibFreeModel(lib);
  lib->errorcode = 0;
  std::memset(lib->connpresent, 0, sizeof lib->connpresent);
  std::memset(lib->kindflags, 0, sizeof lib->kindflags);
  std::memset(lib->codes, 0, sizeof lib->codes);
  std::memset(lib->modelcounts, 0, sizeof lib->modelcounts);
  lib->modelcounts[3] = 6;
  lib->modelcounts[2] = 3;
  lib->dispsys = lib->elemsys = 0;
  lib->gprop = vis_GPropBegin();
  if (!lib->gprop) {
    lib->errorcode = SYS_ERROR_MEMORY;
    return;
  }
  if (lib->extconnect) {
    vis_Connect* c = lib->extconnect;
    lib->connect = c;
    vis_ConnectNumber(c, SYS_NODE, &lib->numnode);
    vis_ConnectNumber(c, SYS_ELEM, &lib->numelem);
    *numnode = lib->numnode;
    *numelem = lib->numelem;
    vis_ConnectMaxElemNode(c, maxelemnode);
    vis_ConnectLngElemNode(c, lngelemnode);
    lib->connpresent[0] = lib->connpresent[1] = 1;
    lib->nodeidtran = vis_IdTranBegin();
    lib->elemidtran = vis_IdTranBegin();
    lib->elemidtran2 = vis_IdTranBegin();
    if (!lib->nodeidtran || !lib->elemidtran || !lib->elemidtran2) {
      lib->errorcode = SYS_ERROR_MEMORY;
      return;
    }
    vis_IdTranDef(lib->nodeidtran, lib->numnode);
    vis_IdTranDef(lib->elemidtran, lib->numelem);
    vis_IdTranDef(lib->elemidtran2, lib->numelem);
    for (int i = 1; i <= lib->numnode; ++i) {
      int id = 0, csys = 0;
      vis_ConnectNodeAssoc(c, VIS_USERID, 1, &i, &id);
      vis_IdTranSetId(lib->nodeidtran, i, id);
      vis_ConnectNodeAssoc(c, 4, 1, &i, &csys);
      if (csys > 0) lib->dispsys = 1;
    }
    static const int kinds[5] = {1, 2, 4, 5, 7};
    for (int i = 1; i <= lib->numelem; ++i) {
      int id = 0, csys = 0, type = 0, special = 0;
      vis_ConnectElemAssoc(c, VIS_USERID, 1, &i, &id);
      vis_IdTranSetId(lib->elemidtran, i, id);
      vis_IdTranSetId(lib->elemidtran2, i, id);
      vis_ConnectElemAssoc(c, 4, 1, &i, &csys);
      if (csys != 0) lib->elemsys = 1;
      vis_ConnectElemAssoc(c, VIS_FEATYPE, 1, &i, &type);
      for (int k = 0; k < 5; ++k)
        if (type == kinds[k]) lib->kindflags[k] = 1;
      if (type == 14) {
        vis_ConnectElemAssoc(c, 12, 1, &i, &special);
        if (special == 37) lib->kindflags[5] = 1;
      }
    }
  } else {
    lib->connect = vis_ConnectBegin();
    if (!lib->connect) {
      lib->errorcode = SYS_ERROR_MEMORY;
      return;
    }
    lib->ownconnect = 1;
    if (lib->doubleprec) vis_ConnectPre(lib->connect, 4);
    vis_ConnectDef(lib->connect, 0, 0);
  }
  vis_ConnectGridFun(lib->connect, lib->gridfun);
  vdm_ConnOrderSetLibType(lib->connorder, lib->filetype ? lib->filetype : kOutput2FileType);
}

float* vdm_NASLib_RotateTensor(float* tensor, int engineering, const float* rotation)
{
  float t[9] = {tensor[0], tensor[3], tensor[5], tensor[3], tensor[1],
                tensor[4], tensor[5], tensor[4], tensor[2]};
  static const int shear[6] = {1, 2, 3, 5, 6, 7};
  if (engineering)
    for (int k : shear) t[k] *= 0.5f;
  float m[9], r[9];
  vis_Mat3MulBA(rotation, t, m);   // T R
  vis_Mat3MulBtA(m, rotation, r);  // R^T (T R)
  if (engineering)
    for (int k : shear) r[k] *= 2.0f;
  tensor[0] = r[0];
  tensor[1] = r[4];
  tensor[2] = r[8];
  tensor[3] = r[3];
  tensor[4] = r[7];
  tensor[5] = r[2];
  return tensor;
}

vis_Connect* vdm_NASLibModel(vdm_NASLib* lib)
{
  return lib->connect;
}

int vdm_NASLibModelId(vdm_NASLib* lib, int which, int index)
{
  vis_IdTran* t = which == 1   ? lib->nodeidtran
                  : which == 2 ? lib->elemidtran
                  : which == 3 ? lib->elemidtran2
                               : nullptr;
  int n = 0, id = 0;
  if (!t || index < 1) return 0;
  vis_IdTranInq(t, &n);
  if (index <= n) vis_IdTranGetId(t, index, &id);
  return id;
}

int vdm_NASLibModelFlag(vdm_NASLib* lib, int which)
{
  if (which == 1 || which == 2) return lib->connpresent[which - 1];
  if (which == 3) return lib->dispsys;
  if (which == 4) return lib->elemsys;
  if (which >= 5 && which <= 10) return lib->kindflags[which - 5];
  return 0;
}

}  // extern "C"
