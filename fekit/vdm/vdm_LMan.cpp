#include "vdm/vdm_LMan.h"

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LMan_p.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_IntVec.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

namespace {

void LmEndIdTran(void* p)
{
  vis_IdTranEnd(static_cast<vis_IdTran*>(p));
}
void LmEndIntVec(void* p)
{
  vsy_IntVecEnd(static_cast<vsy_IntVec*>(p));
}
void LmEndDblVec(void* p)
{
  vsy_DblVecEnd(static_cast<vsy_DblVec*>(p));
}

void LmEndDictionary(vsy_Dictionary*& dict, void (*end)(void*))
{
  if (!dict) return;
  vsy_DictionaryForEach(dict, end);
  vsy_DictionaryEnd(dict);
  dict = nullptr;
}

}  // namespace

extern "C" {

vdm_LMan* vdm_LManBegin(void)
{
  auto* p = static_cast<vdm_LMan*>(vsy_Malloc(sizeof(vdm_LMan)));
  vdm_LManConstruct(p);
  return p;
}

void vdm_LManEnd(vdm_LMan* p)
{
  if (!p) return;
  vdm_LManDestruct(p);
  vsy_Free(p);
}

void vdm_LManConstruct(vdm_LMan* p)
{
  if (!p) return vsy_ErrorReport("LMan", SYS_ERROR_MEMORY, "Creation Failure");
  *p = vdm_LMan{};
  p->undefdata = 1;
  p->loadlcase = 1;
  p->loadrcase = 1;
  p->loadelemdat = 1;
  p->loadsets = 1;
  p->casegroups = 1;
  p->resultgroups = 1;
}

void vdm_LManDestruct(vdm_LMan* p)
{
  p->ierr = 0;
  LmEndDictionary(p->indexdict, LmEndIdTran);
  LmEndDictionary(p->stepdict, LmEndIntVec);
  LmEndDictionary(p->abscissadict, LmEndDblVec);
}

int vdm_LManError(vdm_LMan* p)
{
  return vsy_record::takeError(p);
}

void vdm_LManSetObject(vdm_LMan* p, int objecttype, void* object)
{
  if (objecttype != 6003)
    return vsy_record::reportInt(p, "vdm_LManSetObject", SYS_ERROR_OBJECTTYPE, "objecttype= %d",
                                 objecttype);
  p->datafun = static_cast<vdm_DataFun*>(object);
}

void vdm_LManGetObject(vdm_LMan* p, int objecttype, void** object)
{
  if (objecttype != 6003)
    return vsy_record::reportInt(p, "vdm_LManGetObject", SYS_ERROR_OBJECTTYPE, "objecttype= %d",
                                 objecttype);
  *object = p->datafun;
}

void vdm_LManSetParami(vdm_LMan* p, int type, int value)
{
  int* const slots[20] = {&p->listnonzero,  &p->listidlow,    &p->listidhigh,  &p->tocattrib,
                          nullptr,          &p->savemodelpre, &p->quadreorder, &p->undefdata,
                          &p->libconnect,   &p->loadpre,      nullptr,         &p->loadlcase,
                          &p->loadrcase,    &p->loadelemdat,  &p->loadsets,    &p->casegroups,
                          &p->resultgroups, &p->savepre,      &p->connectpre,  &p->nodatareport};
  if (type < 0 || type >= 20 || !slots[type])
    return vsy_record::reportInt(p, "vdm_LManSetParami", SYS_ERROR_ENUM, "type= %d", type);
  if ((type == 9 || type == 17) && value != 0 && value != 2 && value != 4)
    return vsy_record::reportInt(p, "vdm_LManSetParami", SYS_ERROR_ENUM, "iparam= %d", value);
  *slots[type] = value;
}

void vdm_LManTOC(vdm_LMan* p, const char* pattern)
{
  vdm_Library* library = nullptr;
  vdm_DataFunGetLibrary(p->datafun, &library);
  if (library) vdm_LibraryTOC(library, pattern, p->tocattrib);
}

}  // extern "C"
