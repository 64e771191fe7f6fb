/*
 * Holds a small heap record that is filled by Def, SetColumn and SetStep and read back through Inq
 * and GetStep.
 */
#include "vdm/vdm_TecplotColMap.h"

#include <cstring>

#include "vsy/vsy_Mem.h"

struct vdm_TecplotColMap {
  int variables[VDM_TECPLOT_MAXCOMP];
  int ncomp;
  int type;
  int kind;
  int step;
};

extern "C" {

vdm_TecplotColMap* vdm_TecplotColMapBegin(void)
{
  // The record comes from raw memory and is zeroed bytewise, so its fields must stay plain data
  // without constructors.
  auto* map = static_cast<vdm_TecplotColMap*>(vsy_Malloc(sizeof(vdm_TecplotColMap)));
  if (map) std::memset(map, 0, sizeof *map);
  return map;
}

void vdm_TecplotColMapEnd(vdm_TecplotColMap* map)
{
  vsy_Free(map);
}

void vdm_TecplotColMapDef(vdm_TecplotColMap* map, int type, int kind)
{
  map->ncomp = 0;
  map->type = type;
  map->kind = kind;
}

void vdm_TecplotColMapSetColumn(vdm_TecplotColMap* map, int component, int variable)
{
  if (component < 1 || component > VDM_TECPLOT_MAXCOMP) return;
  map->variables[component - 1] = variable;
  // ncomp is the highest component set, not a tally: setting only component 3 gives 3, with
  // entries 1 and 2 untouched.
  if (component > map->ncomp) map->ncomp = component;
}

void vdm_TecplotColMapSetStep(vdm_TecplotColMap* map, int step)
{
  map->step = step;
}

void vdm_TecplotColMapGetStep(vdm_TecplotColMap* map, int* step)
{
  *step = map->step;
}

void vdm_TecplotColMapInq(vdm_TecplotColMap* map, int* variables, int* ncomp, int* type, int* kind)
{
  std::memcpy(variables, map->variables, sizeof map->variables);
  *ncomp = map->ncomp;
  *type = map->type;
  *kind = map->kind;
}

}  // extern "C"
