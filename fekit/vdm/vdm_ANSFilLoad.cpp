// Loads of ANSYS input: the cumulative load cases, the concentrated nodal
// loads of F, the face loads of SFE and the heat generation of BFE.
#include "vdm/vdm_ANSFil.h"
#include "vdm/vdm_ANSFil_p.h"

#include "vdm/vdm_LibFrame_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_ElemFill.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_Shape.h"
#include "writers/vis_ANSElem.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_HashTable_p.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The value of field i and its table: a %name% parameter gives 1.0 and the
// parameter's table; false when it names no parameter.
bool AnsLoadValue(vdm_ANSFil* lib, int i, double* value, int* table)
{
  int found = 0;
  char name[VDM_ANSCARD_FIELDTEXT] = "";
  vdm_ANSCardParamRef(lib->cards, i, &found, name);
  *table = 0;
  if (!found) {
    *value = vdm_ANSFilFieldReal(lib, i);
    return true;
  }
  for (char* c = name; *c; ++c) *c = char(std::toupper(static_cast<unsigned char>(*c)));
  void* data = nullptr;
  vsy_DictionaryLookup(lib->parameters, name, &data);
  if (!data) return false;
  *value = 1.0;
  *table = static_cast<vdm_ANSFilParam*>(data)->tableId;
  return true;
}

// Room for the values of one face: three components per face node.
constexpr int kAnsLoadFaceRoom = 3 * VDM_ANSFIL_MAXNODE;

// The four values of an archived SFE: the next line in four columns of 16;
// false (nothing to store) when there is no such line.
bool AnsLoadFixedValues(vdm_ANSFil* lib, double* values)
{
  static const int types[4] = {4, 4, 4, 4}, widths[4] = {16, 16, 16, 16};
  const vdm_ANSFilMark mark = vdm_ANSFilTellMark(lib);
  vdm_ANSCardSetFormat(lib->cards, 4, types, widths);
  vdm_ANSCardSetReadMode(lib->cards, 2);
  int status = 0;
  vdm_ANSCardRead(lib->cards, &status);
  if (status == 2)
    for (int i = 0; i < 4; ++i) values[i] = vdm_ANSFilFieldReal(lib, i);
  else if (status != 4)
    vdm_ANSFilSeekMark(lib, mark);
  vdm_ANSCardSetReadMode(lib->cards, 1);
  return status == 2;
}

// The elements a command names by field 1 (text f1, number first): that
// element, else every selected one (all of them for ALL while none is).
vis_Group* AnsLoadElements(vdm_ANSFil* lib, const char* f1, int first)
{
  return vdm_ANSFilCommandEntities(lib, lib->elemSelection, lib->elementIds, lib->elementCount, 4,
                                   f1, first, first, 1);
}

}  // namespace

extern "C" {

void vdm_ANSFilLoadCase(vdm_ANSFil* lib, vis_LCase** lcase)
{
  *lcase = lib->activeLoadCase;
  if (*lcase) return;
  vis_LCase* l = vis_LCaseBegin();
  if (!l) return vdm_ANSFilNoMemory(lib);
  vis_LCaseSetObject(l, 2070, lib->gridFun);
  const int n = lib->loadCaseId + 1;
  if (!vsy_hashtable::Enter(lib->loadCases, n, l)) {
    vis_LCaseEnd(l);
    return vdm_ANSFilNoMemory(lib);
  }
  vis_LCaseSetId(l, n);
  // Every case holds the loads given before it.
  if (n > 1) {
    void* data = nullptr;
    vsy_HashTableLookup(lib->loadCases, n - 1, &data);
    if (data) vis_LCaseAdd(l, static_cast<vis_LCase*>(data));
  }
  lib->loadCaseId = n;
  lib->activeLoadCase = l;
  *lcase = l;
}

void vdm_ANSFilSetNodalLoad(vdm_ANSFil* lib, vis_LCase* lcase, int index, int code, int part,
                            double value, int table)
{
  (void)lib;
  if (value == 0 && table == 0) return;
  const int type = code >= 1 && code <= 3 ? 1 : code >= 4 && code <= 6 ? 2 : code == 7 ? 3 : 0;
  if (!type) return;
  vis_LCaseSetCplx(lcase, part);
  // Components given by earlier commands stay.
  double v[3] = {0, 0, 0};
  int tids[3] = {0, 0, 0};
  vis_LCaseConcdv(lcase, index, type, v);
  vis_LCaseConcTId(lcase, index, type, tids);
  const int c = code == 7 ? 0 : (code - 1) % 3;
  v[c] = value;
  tids[c] = table;
  vis_LCaseSetConcdv(lcase, index, type, v);
  if (table != 0) vis_LCaseSetConcTId(lcase, index, type, tids);
  vis_LCaseSetCplx(lcase, 1);
}

void vdm_ANSFilForce(vdm_ANSFil* lib)
{
  char f1[VDM_ANSCARD_FIELDTEXT], label[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 1, f1);
  vdm_ANSCardText(lib->cards, 2, label);
  const int first = vdm_ANSFilFieldInt(lib, 1);
  double value[2] = {0, 0};
  int table[2] = {0, 0};
  for (int k = 0; k < 2; ++k)
    if (!AnsLoadValue(lib, 3 + k, &value[k], &table[k])) return;
  struct Label {
    const char* text;
    int code;
  };
  static const Label kLabels[] = {{"FX", 1}, {"FY", 2}, {"FZ", 3},   {"MX", 4},
                                  {"MY", 5}, {"MZ", 6}, {"HEAT", 7}, {"FLOW", 10}};
  int code = 0;
  for (const Label& l : kLabels)
    if (std::strcmp(label, l.text) == 0) code = l.code;
  if (!code) {
    std::snprintf(lib->badParameter, sizeof lib->badParameter, "%s", label);
    vdm_ANSFilBadLine(lib, -8);
    return;
  }
  vis_LCase* lcase = nullptr;
  vdm_ANSFilLoadCase(lib, &lcase);
  if (!lcase) return;
  vis_Group* nodes = vdm_ANSFilCommandNodes(lib, f1, first, vdm_ANSFilFieldInt(lib, 5),
                                            vdm_ANSFilFieldInt(lib, 6));
  if (!nodes) return;
  vis_GroupInitIter(nodes);
  for (;;) {
    int index = 0, v = 0;
    vis_GroupNextIter(nodes, &index, &v);
    if (index == 0) break;
    vdm_ANSFilSetNodalLoad(lib, lcase, index, code, 1, value[0], table[0]);
    vdm_ANSFilSetNodalLoad(lib, lcase, index, code, 3, value[1], table[1]);
  }
  vis_GroupEnd(nodes);
}

int vdm_ANSFilSetFaceLoad(vdm_ANSFil* lib, vis_LCase* lcase, int index, int code, int face, int key,
                          const double* values, int table)
{
  vis_Connect* c = lib->frame.connect;
  int shape = 0, maxi = 0, maxj = 0, maxk = 0;
  vis_ConnectTopology(c, index, &shape, &maxi, &maxj, &maxk);
  if (shape == 0) return 0;
  int t = 0, s = 0, form = 0, r = 0;
  vis_ConnectElemAssoc(c, 0, 1, &index, &t);
  vis_ConnectElemAssoc(c, 12, 1, &index, &s);
  vis_ConnectElemAssoc(c, 15, 1, &index, &form);
  vis_ConnectElemAssoc(c, 16, 1, &index, &r);
  int kind = 0, no = 0, ansface = face;
  vis_ANSElemFaceMap(0, r, form, &ansface, &kind, &no);
  int faces = 0;
  if (kind == 2 || kind == 3) vis_ConnectElemNum(c, kind, index, &faces);
  if (no < 1 || no > faces) return -1;
  int fshape = 0, fmaxi = 0, fmaxj = 0, nn = 0;
  vis_ConnectElemTopo(c, kind, index, no, &fshape, &fmaxi, &fmaxj);
  vis_ShapeNumNode(fshape, fmaxi, fmaxj, 0, &nn);
  if (nn < 1 || nn > VDM_ANSFIL_MAXNODE) return -1;
  double v[kAnsLoadFaceRoom] = {};
  const bool effect = t == 14 && s == 6;
  const bool vector = effect && ((face == 4 && lib->modelDimension == 2) ||
                                 (face == 5 && lib->modelDimension == 3));
  if (vector) {
    // A surface-effect face load along a direction: the direction's unit
    // vector times the magnitude at every face node.
    double d[3] = {values[1], values[2], values[3]};
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (double& x : d) x = len > 0 ? x / len * values[0] : 0.0;
    for (int i = 0; i < nn; ++i)
      for (int k = 0; k < 3; ++k) v[3 * i + k] = d[k];
  } else {
    // Values 1 to 4 belong to the face's corners in the order the file
    // numbers them; the other face nodes are interpolated.
    int n = 0, perm[VIS_ANSELEM_MAXNODE] = {};
    vis_ANSElemFaceNodes(r, form, kind, no, &n, perm);
    for (int i = 0; i < n && i < 4; ++i)
      if (perm[i] >= 0 && perm[i] < nn) v[perm[i]] = values[i];
    vis_ElemFillMidside(fshape, fmaxi, fmaxj, 0, 1, v);
  }
  int type = 0;
  if (code == 1) {
    type = 2;
    if (t == 2 &&
        ((face == 2 && lib->modelDimension == 2) || (face == 1 && lib->modelDimension == 3)))
      for (int i = 0; i < nn; ++i) v[i] = -v[i];
    if (effect) type = vector ? 1 : face == 1 ? 2 : 0;
  } else if (code == 2) {
    type = 5;
  } else if (code == 3 || code == 4) {
    // A film coefficient and a bulk temperature given in two commands end
    // up together: the coefficient second, the temperature first.
    double cur[2 * VDM_ANSFIL_MAXNODE] = {};
    vis_LCaseDistdv(lcase, kind, index, no, 6, 0, cur);
    const int at = code == 3 ? 1 : 0;
    for (int i = 0; i < nn; ++i) cur[2 * i + at] += v[i];
    vis_LCaseSetDistdv(lcase, kind, index, no, 6, cur);
    return 0;
  }
  if (!type) return 0;
  const int part = code == 1 && key != 1 ? 3 : 1;
  vis_LCaseSetCplx(lcase, part);
  vis_LCaseSetDistdv(lcase, kind, index, no, type, v);
  const int tids[2] = {table, table};
  if (table != 0) vis_LCaseSetDistTId(lcase, kind, index, no, type, tids);
  vis_LCaseSetCplx(lcase, 1);
  return 0;
}

void vdm_ANSFilSurfaceLoad(vdm_ANSFil* lib)
{
  char f1[VDM_ANSCARD_FIELDTEXT], f5[VDM_ANSCARD_FIELDTEXT], label[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 1, f1);
  vdm_ANSCardText(lib->cards, 3, label);
  vdm_ANSCardText(lib->cards, 5, f5);
  const int first = vdm_ANSFilFieldInt(lib, 1);
  int face = vdm_ANSFilFieldInt(lib, 2);
  if (face == 0) face = 1;
  int key = vdm_ANSFilFieldInt(lib, 4);
  if (key == 0) key = 1;
  double values[4] = {0, 0, 0, 0};
  int table = 0;
  if (std::strncmp(f5, "R5", 2) == 0) {
    if (!AnsLoadFixedValues(lib, values)) return;
  } else {
    if (!AnsLoadValue(lib, 5, &values[0], &table)) return;
    for (int i = 1; i < 4; ++i)
      values[i] = table != 0 || vdm_ANSFilFieldType(lib, 5 + i) == 0
                      ? values[0]
                      : vdm_ANSFilFieldReal(lib, 5 + i);
  }
  vis_LCase* lcase = nullptr;
  vdm_ANSFilLoadCase(lib, &lcase);
  if (!lcase) return;
  int code = 0;
  if (std::strcmp(label, "PRES") == 0)
    code = 1;
  else if (std::strncmp(label, "HFLU", 4) == 0)
    code = 2;
  else if (std::strcmp(label, "CONV") == 0)
    code = key == 1 ? 3 : 4;
  if (code == 2 && key == 2) return;
  if (!code) {
    std::snprintf(lib->badParameter, sizeof lib->badParameter, "%s", label);
    vdm_ANSFilBadLine(lib, -8);
    return;
  }
  vis_Group* elems = AnsLoadElements(lib, f1, first);
  if (!elems) return;
  bool unmapped = false;
  vis_GroupInitIter(elems);
  for (;;) {
    int index = 0, v = 0;
    vis_GroupNextIter(elems, &index, &v);
    if (index == 0) break;
    if (vdm_ANSFilSetFaceLoad(lib, lcase, index, code, face, key, values, table) != 0)
      unmapped = true;
  }
  vis_GroupEnd(elems);
  if (vis_LCaseError(lcase) == SYS_ERROR_MEMORY) return vdm_ANSFilNoMemory(lib);
  // A face number the element does not have loads nothing; said once.
  if (unmapped) {
    std::snprintf(lib->badParameter, sizeof lib->badParameter, "%d", face);
    vdm_ANSFilBadLine(lib, -8);
  }
}

void vdm_ANSFilSetHeatGen(vdm_ANSFil* lib, vis_LCase* lcase, int index, int start, int count,
                          const double* values)
{
  vis_Connect* c = lib->frame.connect;
  int t = 0, form = 0, n = 0;
  vis_ConnectElemAssoc(c, 0, 1, &index, &t);
  if (t != 1) return;
  vis_ConnectElemNodeSize(c, index, &n);
  if (n < 1 || n > VDM_ANSFIL_MAXNODE) return;
  vis_ConnectElemAssoc(c, 15, 1, &index, &form);
  double kit[VDM_ANSFIL_MAXNODE] = {};
  if (start == 1 && count == 1) {
    for (int i = 0; i < n; ++i) kit[i] = values[0];
  } else {
    vis_LCaseElemdv(lcase, index, 2, kit);
    double ansys[VDM_ANSFIL_MAXNODE] = {};
    int na = n;
    vis_ANSElemMapDoubles(1, form, &na, 1, ansys, kit);
    // Positions before the first node or past the element's nodes are
    // not the element's: their values are passed over.
    for (int i = 1; i <= count; ++i) {
      const int64_t at = int64_t(start) - 1 + i;
      if (at >= 1 && at <= na) ansys[at - 1] = values[i - 1];
    }
    vis_ANSElemMapDoubles(0, form, &na, 1, ansys, kit);
  }
  vis_LCaseSetElemdv(lcase, index, 2, kit);
}

void vdm_ANSFilBodyLoad(vdm_ANSFil* lib)
{
  char f1[VDM_ANSCARD_FIELDTEXT], label[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 1, f1);
  vdm_ANSCardText(lib->cards, 2, label);
  const int first = vdm_ANSFilFieldInt(lib, 1);
  int start = vdm_ANSFilFieldInt(lib, 3);
  if (start == 0) start = 1;
  const int nf = vdm_ANSFilNumFields(lib);
  double values[4] = {0, 0, 0, 0};
  int count = 0;
  for (int f = 4; f < nf && count < 4; ++f) values[count++] = vdm_ANSFilFieldReal(lib, f);
  vis_LCase* lcase = nullptr;
  vdm_ANSFilLoadCase(lib, &lcase);
  if (!lcase) return;
  if (std::strcmp(label, "HGEN") != 0) {
    std::snprintf(lib->badParameter, sizeof lib->badParameter, "%s", label);
    vdm_ANSFilBadLine(lib, -8);
    return;
  }
  vis_Group* elems = AnsLoadElements(lib, f1, first);
  if (!elems) return;
  vis_GroupInitIter(elems);
  for (;;) {
    int index = 0, v = 0;
    vis_GroupNextIter(elems, &index, &v);
    if (index == 0) break;
    vdm_ANSFilSetHeatGen(lib, lcase, index, start, count, values);
  }
  vis_GroupEnd(elems);
  if (vis_LCaseError(lcase) == SYS_ERROR_MEMORY) vdm_ANSFilNoMemory(lib);
}

}  // extern "C"
