#pragma once
/* vdm_SourceList: where a reader finds the values of a dataset that it reads on
 * demand. A head of four ints set once (component count or kind, step, second id,
 * third id) and entries {library record, zone, solution, field, component} kept in the
 * order appended; a cursor walks them. The records are borrowed, never released.
 * Begin gives NULL when memory runs out; End(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_SourceList vdm_SourceList;

vdm_SourceList* vdm_SourceListBegin(void);
void vdm_SourceListEnd(vdm_SourceList* p);
void vdm_SourceListSetHead(vdm_SourceList* p, int kind, int step, int id2, int id3);
void vdm_SourceListGetHead(const vdm_SourceList* p, int* kind, int* step, int* id2, int* id3);
void vdm_SourceListAppend(vdm_SourceList* p, void* record, int zone, int solution, int field,
                          int component);
void vdm_SourceListRewind(vdm_SourceList* p);
/* The entry after the cursor; after the last a NULL record and zeros. */
void vdm_SourceListNext(vdm_SourceList* p, void** record, int* zone, int* solution, int* field,
                        int* component);

#ifdef __cplusplus
}
#endif
