#pragma once
/* Kit error reporting: the error codes, the one process-wide error handler and
 * the entry points through which every kit object reports a failure.
 *
 * A failing kit call stores its code in its own object first and then calls
 * vsy_ErrorReport with its own function name, the code and a short message; the
 * call returns normally and the object stays usable. Reporting never fails.
 *
 * The handler and the user pointer are plain process-wide variables without a
 * lock: the kit is used from one thread at a time, and a handler must not call
 * back into the object that is reporting. */

#ifdef __cplusplus
extern "C" {
#endif

#define SYS_ERROR_NONE 0
#define SYS_ERROR_VALUE 1
#define SYS_ERROR_ENUM 2
#define SYS_ERROR_OBJECTTYPE 3
#define SYS_ERROR_MEMORY 4
#define SYS_ERROR_NULLOBJECT 5
#define SYS_ERROR_FILE 6
#define SYS_ERROR_COMPUTE 7
#define SYS_ERROR_OPERATION 8
#define SYS_ERROR_OVERFLOW 9
#define SYS_ERROR_UNDERFLOW 10
#define SYS_ERROR_UNKNOWN 11
#define SYS_ERROR_FORMAT 12
#define SYS_ERROR_SEVERE 13

/* Handler: reporting function's name (or an object type name such as "DblVec"
 * for a failed construction), the code and a message (possibly empty). */
typedef void (*vsy_ErrorFunc)(const char* name, int code, const char* message);

/* Installs a handler; NULL installs vsy_ErrorDefaultFunc again. */
void vsy_ErrorSetFunc(vsy_ErrorFunc func);
/* Current handler (never NULL). */
void vsy_ErrorGetFunc(vsy_ErrorFunc* func);

/* A user data pointer for handlers; the kit itself never reads it. */
void vsy_ErrorSetPtr(void* ptr);
void vsy_ErrorGetPtr(void** ptr);

/* Calls the current handler with the three arguments unchanged. */
void vsy_ErrorReport(const char* name, int code, const char* message);
/* Calls the current handler with SYS_ERROR_UNKNOWN. */
void vsy_ErrorUnknown(const char* name, const char* message);
/* Reports SYS_ERROR_SEVERE with "Assertion Failure,  File: %s  Line: %d\n%s\n".
 * The text is held to 1023 characters; a cut text still ends in a line feed. */
void vsy_ErrorAssert(const char* name, const char* expression, const char* file, int line);

/* The fixed text line of a code from 0 to 13; NULL for any other code. */
const char* vsy_ErrorName(int code);

/* The default handler: writes the report to the kit print stream
 * (vsy_GetPrintFile). A NULL message counts as empty. */
void vsy_ErrorDefaultFunc(const char* name, int code, const char* message);

#ifdef __cplusplus
}
#endif
