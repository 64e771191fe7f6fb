#pragma once
/* vdm_BadField: the first field of a text read that could not be the number it stands
 * for, kept by a line reader until its library refuses the read with it (in the one form
 * of vdm_LibFrameFieldMessage). kind 1 is a field that is not a number, 2 an integer
 * beyond the int range, 0 none noted; line and field say where it stands (the field
 * counted from 1 as the refusal names it) and text holds its characters, as many as the
 * refusal shows. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VDM_BADFIELD_TEXT 101

typedef struct vdm_BadField {
  int kind;
  int field;
  int64_t line;
  char text[VDM_BADFIELD_TEXT];
} vdm_BadField;

/* Notes the field when none is noted yet: the first one met stays. 1 when this one was
 * noted. text holds n characters (those beyond what the record holds are dropped). */
int vdm_BadFieldNote(vdm_BadField* b, int kind, int64_t line, int field, const char* text, int n);
/* The noted field into out, and the record cleared: 1, or 0 (out untouched) when none
 * was noted. */
int vdm_BadFieldTake(vdm_BadField* b, vdm_BadField* out);
/* "Id out of range" for kind 2, "Not a number nor a parameter the file sets" for kind 3 (a
 * name where a number belongs), else "Not a number". */
const char* vdm_BadFieldCause(const vdm_BadField* b);

#ifdef __cplusplus
}
#endif
