/*
 * Keeps the first bad field of a text read: a nonzero kind blocks later notes until
 * vdm_BadFieldTake hands the record out and clears it.
 */
#include "vdm/vdm_BadField.h"

#include <cstring>

extern "C" {

int vdm_BadFieldNote(vdm_BadField* b, int kind, int64_t line, int field, const char* text, int n)
{
  if (b->kind) return 0;
  b->kind = kind;
  b->line = line;
  b->field = field;
  if (n < 0 || !text) n = 0;
  // One place is left for the zero, so 100 characters at most are kept.
  if (n > VDM_BADFIELD_TEXT - 1) n = VDM_BADFIELD_TEXT - 1;
  std::memcpy(b->text, text, size_t(n));
  b->text[n] = '\0';
  return 1;
}

int vdm_BadFieldTake(vdm_BadField* b, vdm_BadField* out)
{
  if (!b->kind) return 0;
  *out = *b;
  b->kind = 0;
  return 1;
}

const char* vdm_BadFieldCause(const vdm_BadField* b)
{
  if (b->kind == 2) return "Id out of range";
  return b->kind == 3 ? "Not a number nor a parameter the file sets" : "Not a number";
}

}  // extern "C"
