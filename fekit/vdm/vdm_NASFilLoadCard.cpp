// The static and thermal load cards of the bulk data: each card leaves one
// or more load records in the list of its load set (field 0); the load
// cases are made from them once the model is complete.
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASFilLoad.h"
#include "vdm/vdm_NASFilio.h"
#include "vdm/vdm_LibFrame.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"

#include <cstring>

namespace {

constexpr const char* kNasLoadCardFn = "vdm_NASFil_ReadBULKDATA";

int NasLcInt(vdm_NASFil* p, int field)
{
  return vdm_NASFilioFieldInt(p->reader, field);
}

float NasLcReal(vdm_NASFil* p, int field)
{
  return vdm_NASFilioFieldFloat(p->reader, field);
}

bool NasLcBlank(vdm_NASFil* p, int field)
{
  return vdm_NASFilioFieldBlank(p->reader, field) != 0;
}

vdm_NASFilLoad NasLcRecord(int kind)
{
  vdm_NASFilLoad r;
  std::memset(&r, 0, sizeof r);
  r.kind = kind;
  return r;
}

void NasLcAdd(vdm_NASFil* p, const vdm_NASFilLoad& r)
{
  if (p->frame.ierr) return;
  if (vdm_NASFil_AddLoad(p, NasLcInt(p, 0), &r))
    vdm_LibFrameFail(&p->frame, kNasLoadCardFn, SYS_ERROR_MEMORY, "");
}

// Whether id of the card's field names a grid (or an element) of the deck; if not, a
// report naming the card, the id, its line, the field and the file. The load would
// otherwise reach the load case as index 0, which says nothing of the card.
bool NasLcDefined(vdm_NASFil* p, const char* card, int field, int id, bool element)
{
  int index = 0;
  if (id > 0) vis_IdTranIndex(element ? p->elemids : p->nodeids, id, &index);
  if (index > 0) return true;
  char path[VDM_NASFIL_PATH], text[24], message[VDM_LIBFRAME_FIELDMESSAGE];
  vdm_NASFilioCardPath(p->reader, path);
  vsy_CFormatString(text, sizeof text, "%d", id);
  vdm_LibFrameFieldMessage(
      message, int(sizeof message), element ? "Undefined element" : "Undefined grid", card, text,
      vdm_NASFilioFieldLine(p->reader, field), field + 1, path[0] ? path : p->filename);
  vsy_ErrorReport(kNasLoadCardFn, SYS_ERROR_VALUE, message);
  return false;
}

bool NasLcGridDefined(vdm_NASFil* p, const char* card, int field, int id)
{
  return NasLcDefined(p, card, field, id, false);
}

// An element of the card's load: a report for the first element of the card the deck
// lacks (*told), none for the others, which are left out all the same.
bool NasLcElemDefined(vdm_NASFil* p, const char* card, int field, int id, bool* told)
{
  int index = 0;
  if (id > 0) vis_IdTranIndex(p->elemids, id, &index);
  if (index > 0) return true;
  if (!*told) NasLcDefined(p, card, field, id, true);
  *told = true;
  return false;
}

// The text of a field compared as a whole word with a table of codes.
int NasLcCode(vdm_NASFil* p, int field, const char* const* words, const int* codes, int n)
{
  const char* t = vdm_NASFilioFieldText(p->reader, field);
  while (*t == ' ') ++t;
  size_t len = std::strlen(t);
  while (len && t[len - 1] == ' ') --len;
  for (int k = 0; k < n; ++k)
    if (std::strlen(words[k]) == len && std::strncmp(words[k], t, len) == 0) return codes[k];
  return 0;
}

// One record per element id the card lists from field first (a THRU range
// or the ids up to the first blank field, at most count); with elements, the ids
// that name no element of the deck are told of and left out.
void NasLcPerElement(vdm_NASFil* p, const char* card, vdm_NASFilLoad r, int first, int count,
                     bool elements = false)
{
  const bool thru = std::strstr(vdm_NASFilioFieldText(p->reader, first + 1), "THRU") != nullptr;
  if (thru) {
    const int a = NasLcInt(p, first), b = NasLcInt(p, first + 2);
    if (!vdm_NASFil_ThruRange(p, card, first, a, b)) return;
    bool told = false;
    for (int id = a; !p->frame.ierr; ++id) {
      r.eid = id;
      if (!elements || NasLcElemDefined(p, card, first, id, &told)) NasLcAdd(p, r);
      if (id == b) break;
    }
    return;
  }
  bool told = false;
  for (int f = first; f < first + count && !NasLcBlank(p, f); ++f) {
    r.eid = NasLcInt(p, f);
    if (!elements || NasLcElemDefined(p, card, f, r.eid, &told)) NasLcAdd(p, r);
  }
}

}  // namespace

extern "C" {

void vdm_NASFil_ssFORCE(vdm_NASFil* p, int kind)
{
  vdm_NASFilLoad r = NasLcRecord(kind);
  switch (kind) {
    case 0:
    case 3: {
      r.id = NasLcInt(p, 1);
      r.cid = NasLcInt(p, 2);
      const float f = NasLcReal(p, 3);
      for (int k = 0; k < 3; ++k) r.vec[k] = f * NasLcReal(p, 4 + k);
      break;
    }
    case 6: {
      r.cid = NasLcInt(p, 1);
      const float a = NasLcReal(p, 2);
      for (int k = 0; k < 3; ++k) r.vec[k] = a * NasLcReal(p, 3 + k);
      break;
    }
    case 7:
      r.id = NasLcInt(p, 1);
      r.cid = NasLcInt(p, 2);
      r.val[0] = NasLcReal(p, 3);
      for (int k = 0; k < 3; ++k) r.vec[k] = NasLcReal(p, 4 + k);
      r.aux = NasLcInt(p, 7);
      r.val[1] = NasLcReal(p, 8);
      break;
    default:  // FORCE1, FORCE2, MOMENT1, MOMENT2
      r.id = NasLcInt(p, 1);
      r.vec[0] = NasLcReal(p, 2);
      for (int k = 0; k < 4; ++k) r.grids[k] = NasLcInt(p, 3 + k);
      break;
  }
  // a force or moment at a grid the deck lacks is told where it stands and left out
  static const char* const cards[] = {"FORCE", "FORCE1", "FORCE2", "MOMENT", "MOMENT1", "MOMENT2"};
  if (kind >= 0 && kind <= 5 && !NasLcGridDefined(p, cards[kind], 1, r.id)) return;
  NasLcAdd(p, r);
}

void vdm_NASFil_ssSLOAD(vdm_NASFil* p)
{
  for (int k = 0; k < 3; ++k) {
    const int s = NasLcInt(p, 2 * k + 1);
    if (s == 0) return;
    vdm_NASFilLoad r = NasLcRecord(19);
    r.id = s;
    r.vec[0] = NasLcReal(p, 2 * k + 2);
    if (!NasLcGridDefined(p, "SLOAD", 2 * k + 1, s)) continue;
    NasLcAdd(p, r);
  }
}

void vdm_NASFil_ssPLOAD(vdm_NASFil* p, int kind)
{
  vdm_NASFilLoad r = NasLcRecord(kind);
  switch (kind) {
    case 8:
      r.val[0] = NasLcReal(p, 1);
      for (int k = 0; k < 4; ++k) r.grids[k] = NasLcInt(p, 2 + k);
      // three grids at least carry the pressure (a fourth one the deck lacks is none)
      for (int k = 0; k < 3; ++k)
        if (!NasLcGridDefined(p, "PLOAD", 2 + k, r.grids[k])) return;
      return NasLcAdd(p, r);
    case 9: {
      static const char* const dirs[] = {"FX",  "FY",  "FZ",  "MX",  "MY",  "MZ",
                                         "FXE", "FYE", "FZE", "MXE", "MYE", "MZE"};
      static const int dircodes[] = {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16};
      static const char* const scales[] = {"LE", "FR", "LEPR", "FRPR"};
      static const int scalecodes[] = {1, 2, 3, 4};
      r.eid = NasLcInt(p, 1);
      r.cid = NasLcCode(p, 2, dirs, dircodes, 12);
      r.id = NasLcCode(p, 3, scales, scalecodes, 4);
      for (int k = 0; k < 4; ++k) r.val[k] = NasLcReal(p, 4 + k);
      // a load of no direction the card knows is passed over whatever its element
      bool told = false;
      if (r.cid >= 1 && r.cid <= 6 && !NasLcElemDefined(p, "PLOAD1", 1, r.eid, &told)) return;
      return NasLcAdd(p, r);
    }
    case 10:
      r.val[0] = -NasLcReal(p, 1);
      return NasLcPerElement(p, "PLOAD2", r, 2, 6, true);
    case 11: {
      r.val[0] = NasLcReal(p, 2);
      for (int k = 1; k < 4; ++k) r.val[k] = NasLcBlank(p, 2 + k) ? r.val[0] : NasLcReal(p, 2 + k);
      r.cid = NasLcInt(p, 8);
      for (int k = 0; k < 3; ++k) r.vec[k] = NasLcReal(p, 9 + k);
      const int eid = NasLcInt(p, 1);
      if (std::strstr(vdm_NASFilioFieldText(p->reader, 6), "THRU")) {
        const int last = NasLcInt(p, 7);
        if (!vdm_NASFil_ThruRange(p, "PLOAD4", 1, eid, last)) return;
        bool told = false;
        for (int id = eid; !p->frame.ierr; ++id) {
          r.eid = id;
          if (NasLcElemDefined(p, "PLOAD4", 1, id, &told)) NasLcAdd(p, r);
          if (id == last) break;
        }
        return;
      }
      r.eid = eid;
      r.id = NasLcInt(p, 6);
      r.aux = NasLcInt(p, 7);
      bool told = false;
      if (!NasLcElemDefined(p, "PLOAD4", 1, eid, &told)) return;
      return NasLcAdd(p, r);
    }
    default: {  // PLOADX1
      r.eid = NasLcInt(p, 1);
      r.val[0] = NasLcReal(p, 2);
      r.val[1] = NasLcBlank(p, 3) ? r.val[0] : NasLcReal(p, 3);
      r.id = NasLcInt(p, 4);
      r.aux = NasLcInt(p, 5);
      bool told = false;
      if (!NasLcElemDefined(p, "PLOADX1", 1, r.eid, &told)) return;
      return NasLcAdd(p, r);
    }
  }
}

void vdm_NASFil_ssQBDY(vdm_NASFil* p, int kind)
{
  vdm_NASFilLoad r = NasLcRecord(kind);
  if (kind == 15) {
    r.val[0] = NasLcReal(p, 1);
    r.eid = NasLcInt(p, 2);
  } else if (kind == 16) {
    r.eid = NasLcInt(p, 1);
    for (int k = 0; k < 8; ++k) r.val[k] = NasLcReal(p, 2 + k);
  } else {
    r.val[0] = NasLcReal(p, 1);
    r.id = NasLcInt(p, 2);
    r.eid = NasLcInt(p, 3);
  }
  NasLcAdd(p, r);
}

void vdm_NASFil_ssQVOL(vdm_NASFil* p)
{
  vdm_NASFilLoad r = NasLcRecord(18);
  r.val[0] = NasLcReal(p, 1);
  r.id = NasLcInt(p, 2);
  NasLcPerElement(p, "QVOL", r, 3, vdm_NASFilioGetNumFields(p->reader) - 3);
}

void vdm_NASFil_ssTEMP(vdm_NASFil* p, int kind)
{
  if (kind == 13) {
    vdm_NASFilLoad r = NasLcRecord(13);
    r.val[0] = NasLcReal(p, 1);
    return NasLcAdd(p, r);
  }
  for (int k = 0; k < 3 && !NasLcBlank(p, 2 * k + 1); ++k) {
    vdm_NASFilLoad r = NasLcRecord(14);
    r.id = NasLcInt(p, 2 * k + 1);
    r.val[0] = NasLcReal(p, 2 * k + 2);
    // A temperature on a grid the deck does not define is told where it stands and left
    // out; the load set keeps its other temperatures.
    if (!NasLcGridDefined(p, "TEMP", 2 * k + 1, r.id)) continue;
    NasLcAdd(p, r);
  }
}

}  // extern "C"
