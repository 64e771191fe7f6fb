#pragma once
/* vdm_MarcLib: the library of Marc post files (library type 27). One record is
 * one part object: the mesh of one post file (or of one remeshed stretch of it)
 * with its node and element ids, sets, coordinate systems, contact bodies,
 * global properties and the catalogues of the results the file holds.
 *
 * This far the record carries what the post-file parse fills
 * (vdm_MarcLib_ReadPostFile in vdm_MarcLib_p.h): Begin makes an empty part on
 * the shared frame (vdm_LibFrame.h), End releases it and everything the parse
 * put into it. One thread. */

#include "vdm/vdm_LibFrame.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_MarcLibPost vdm_MarcLibPost;
typedef struct vis_GProp vis_GProp;
typedef struct vis_IdTran vis_IdTran;
typedef struct vsy_HashTable vsy_HashTable;
typedef struct vsy_Dictionary vsy_Dictionary;

typedef struct vdm_MarcLib vdm_MarcLib;
struct vdm_MarcLib {
  vdm_Library* library;
  vdm_LibFrame frame;
  int numdataset;
  vis_GProp* gprop;
  vis_IdTran* nodeids;          /* node index -> id */
  vis_IdTran* elemids;          /* element index -> id */
  vsy_HashTable* elemsets;      /* vis_IdTran of element indices, by set number */
  vsy_Dictionary* elemsetnames; /* the same sets by name */
  vsy_HashTable* nodesets;      /* vis_IdTran of node indices, by set number */
  vsy_Dictionary* nodesetnames;
  vsy_HashTable* csys;  /* vis_CoordSys by system number */
  vsy_HashTable* asurf; /* vis_ASurf by contact body number */
  vsy_HashTable* cpair; /* vis_CPair by contact body number */
  int dim;              /* 3, or 2 once a two-dimensional element type is met */
  int numbody;
  int numdomain;
  int curdomain; /* 1-based */
  int revision;
  char revtext[16];
  char title[81];        /* blank filled */
  int remeshnext;        /* another mesh follows the part's end */
  int64_t remeshstart;   /* where it begins */
  int inherited;         /* the part starts with the increment header before it */
  vdm_MarcLib* root;     /* NULL in the root part */
  vdm_MarcLib* current;  /* the part in use */
  vdm_MarcLibPost* post; /* per-domain counts and the result catalogues */
};

/* NULL when memory runs out ("Creation Failure" reported). End(NULL) does
 * nothing. */
vdm_MarcLib* vdm_MarcLibBegin(void);
void vdm_MarcLibEnd(vdm_MarcLib* p);
void vdm_MarcLibConstruct(vdm_MarcLib* p);
void vdm_MarcLibDestruct(vdm_MarcLib* p);
/* The own error code, cleared. */
int vdm_MarcLibError(vdm_MarcLib* p);

#ifdef __cplusplus
}
#endif
