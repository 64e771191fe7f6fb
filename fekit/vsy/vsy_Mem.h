#pragma once
/* Kit memory hooks. Every kit allocation goes through vsy_Malloc, vsy_Realloc
 * and vsy_Free, which call three settable hooks; memory from vsy_Malloc or
 * vsy_Realloc is released with vsy_Free by whoever allocated it.
 *
 * The hooks are process-wide variables without a lock: set them before any kit
 * object exists and do not change them while blocks obtained through them live. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* (*vsy_MallocFunc)(size_t size);
typedef void* (*vsy_ReallocFunc)(void* ptr, size_t size);
typedef void (*vsy_FreeFunc)(void* ptr);

/* Installs the three hooks; a NULL argument restores the C library function for
 * that hook. Until called, the hooks are malloc, realloc and free. */
void vsy_MemSetFunc(vsy_MallocFunc mallocHook, vsy_ReallocFunc reallocHook, vsy_FreeFunc freeHook);

/* The malloc hook's result, NULL on failure. */
void* vsy_Malloc(size_t size);
/* A NULL pointer gives the malloc hook's result; otherwise the realloc hook's
 * result (NULL on failure, the old block then stays valid). */
void* vsy_Realloc(void* ptr, size_t size);
/* Hands the pointer to the free hook. */
void vsy_Free(void* ptr);

/* Whether the kit asks the system for huge pages for its large blocks (1) or leaves them
 * to the system's own choice (0, the start: the advice made large models slower whenever
 * the kernel had few huge pages free). Process-wide, like the hooks: set it before the
 * blocks it is to apply to are taken. */
void vsy_MemSetHugePages(int on);
int vsy_MemGetHugePages(void);

/* Second entry points, forwarding to the three above. */
void* vsy_MemAlloc(size_t size);
void* vsy_MemRealloc(void* ptr, size_t size);
void vsy_MemFree(void* ptr);

#ifdef __cplusplus
}
#endif
