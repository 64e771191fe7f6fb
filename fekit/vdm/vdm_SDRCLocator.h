#pragma once
/* vdm_SDRCLocator: where the values of one dataset of the universal-file
 * library lie and how they are laid out. The library attaches one to each
 * dataset it registers (vdm_DatasetSetPtr) and releases them all with
 * vdm_SDRCLocatorEnd when it closes. The record interprets none of its
 * values:
 *   position  64-bit file position at which the values are read
 *   count     values per entity (3 for the colour table)
 *   kind      3000 node data, 2000 element data, 4000 element-node data,
 *             1029 colour table
 *   layout    0 one value set per entity, -4 one per section
 *   dataset   the universal dataset number the values come from
 *   valuetype the dataset's data type code (5 and 6: two numbers a value)
 *   indexed   1 when the dataset covers a listed subset ("Link.Index")
 *   layered   1 when the dataset has layers ("Link.Layers")
 *   part      0 real values, 1 the real part of complex values, 3 their
 *             imaginary part, 5 both parts
 * Memory comes from the kit allocation hooks. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_SDRCLocator vdm_SDRCLocator;

/* Every item 0; NULL when memory runs out. */
vdm_SDRCLocator* vdm_SDRCLocatorBegin(void);
/* NULL does nothing. */
void vdm_SDRCLocatorEnd(vdm_SDRCLocator* p);
void vdm_SDRCLocatorDef(vdm_SDRCLocator* p, int64_t position, int count, int kind, int layout,
                        int dataset, int valuetype);
void vdm_SDRCLocatorInq(const vdm_SDRCLocator* p, int64_t* position, int* count, int* kind,
                        int* layout, int* dataset, int* valuetype);
void vdm_SDRCLocatorSetIndexed(vdm_SDRCLocator* p, int flag);
void vdm_SDRCLocatorGetIndexed(const vdm_SDRCLocator* p, int* flag);
void vdm_SDRCLocatorSetLayered(vdm_SDRCLocator* p, int flag);
void vdm_SDRCLocatorGetLayered(const vdm_SDRCLocator* p, int* flag);
void vdm_SDRCLocatorSetPart(vdm_SDRCLocator* p, int part);
void vdm_SDRCLocatorGetPart(const vdm_SDRCLocator* p, int* part);

#ifdef __cplusplus
}
#endif
