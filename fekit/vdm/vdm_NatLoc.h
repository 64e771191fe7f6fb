#pragma once
/* vdm_NatLoc: where one dataset of a native library file lives - the first
 * block (position, size) of its chain and its data length - with an optional
 * path and a directory of nested datasets. vdm_NatLocEnd(NULL) does nothing. */

#include "vdm/vdm_Library.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_NatLoc vdm_NatLoc;

/* NULL when memory runs out. */
vdm_NatLoc* vdm_NatLocBegin(void);
/* Frees the path; an attached directory has the locators of its datasets
 * ended (recursively) and is ended itself. */
void vdm_NatLocEnd(vdm_NatLoc* p);
void vdm_NatLocDef(vdm_NatLoc* p, int64_t a, int64_t b, int64_t c);
void vdm_NatLocInq(vdm_NatLoc* p, int64_t* a, int64_t* b, int64_t* c);
/* Stores directory + "/" + name; nothing when memory runs out. */
void vdm_NatLocSetPath(vdm_NatLoc* p, const char* directory, const char* name);
/* The stored path, or NULL. */
void vdm_NatLocGetPath(vdm_NatLoc* p, const char** path);
/* The locator owns the directory from then on. */
void vdm_NatLocSetLibrary(vdm_NatLoc* p, vdm_Library* library);
void vdm_NatLocGetLibrary(vdm_NatLoc* p, vdm_Library** library);

#ifdef __cplusplus
}
#endif
