/*
 * Keeps a plain record that is filled from two sides: Def stores the six core items in one call,
 * while separate setters store the indexed, layered and part items. Def leaves those three as they
 * are, so the setters may run before or after it. The getters copy the items back without a check.
 * Apart from Begin and End, the functions use the record pointer untested, so a caller checks the
 * result of Begin first.
 */
#include "vdm/vdm_SDRCLocator.h"

#include "vsy/vsy_Mem.h"

#include <cstring>

struct vdm_SDRCLocator {
  int64_t position;
  int count;
  int kind;
  int layout;
  int dataset;
  int valuetype;
  int indexed;
  int layered;
  int part;
};

extern "C" {

vdm_SDRCLocator* vdm_SDRCLocatorBegin(void)
{
  auto* p = static_cast<vdm_SDRCLocator*>(vsy_Malloc(sizeof(vdm_SDRCLocator)));
  // Raw allocation runs no constructor; this zeroing is what makes each item readable before Def
  // has run.
  if (p) std::memset(p, 0, sizeof *p);
  return p;
}

void vdm_SDRCLocatorEnd(vdm_SDRCLocator* p)
{
  vsy_Free(p);
}

void vdm_SDRCLocatorDef(vdm_SDRCLocator* p, int64_t position, int count, int kind, int layout,
                        int dataset, int valuetype)
{
  p->position = position;
  p->count = count;
  p->kind = kind;
  p->layout = layout;
  p->dataset = dataset;
  p->valuetype = valuetype;
}

void vdm_SDRCLocatorInq(const vdm_SDRCLocator* p, int64_t* position, int* count, int* kind,
                        int* layout, int* dataset, int* valuetype)
{
  *position = p->position;
  *count = p->count;
  *kind = p->kind;
  *layout = p->layout;
  *dataset = p->dataset;
  *valuetype = p->valuetype;
}

void vdm_SDRCLocatorSetIndexed(vdm_SDRCLocator* p, int flag)
{
  p->indexed = flag;
}

void vdm_SDRCLocatorGetIndexed(const vdm_SDRCLocator* p, int* flag)
{
  *flag = p->indexed;
}

void vdm_SDRCLocatorSetLayered(vdm_SDRCLocator* p, int flag)
{
  p->layered = flag;
}

void vdm_SDRCLocatorGetLayered(const vdm_SDRCLocator* p, int* flag)
{
  *flag = p->layered;
}

void vdm_SDRCLocatorSetPart(vdm_SDRCLocator* p, int part)
{
  p->part = part;
}
void vdm_SDRCLocatorGetPart(const vdm_SDRCLocator* p, int* part)
{
  *part = p->part;
}

}  // extern "C"
