// The attribute commands of ANSYS input (MAT, TYPE, REAL, SECNUM, TSHAP), the
// real constants (R, RMORE, RLBLOCK), the sections (SECTYPE, SECDATA,
// SECBLOCK), titles, units and parameters.
#include "vdm/vdm_ANSFil.h"
#include "vdm/vdm_ANSFil_p.h"

#include "vdm/vdm_LibFrame_p.h"
#include "vis/vis_EProp.h"
#include "vis/vis_GProp.h"
#include "vis/vis_TCurve.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_Str.h"
#include "vsy/vsy_HashTable_p.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The real constant set under number, made empty when absent (NULL when
// memory ran out, reported).
vsy_DblVec* AnsAttrRealSet(vdm_ANSFil* lib, int number, int size)
{
  void* data = nullptr;
  vsy_HashTableLookup(lib->realSets, number, &data);
  if (data) return static_cast<vsy_DblVec*>(data);
  vsy_DblVec* v = vsy_DblVecBegin();
  if (!v) {
    vdm_ANSFilNoMemory(lib);
    return nullptr;
  }
  if (size > 0) vsy_DblVecDef(v, size);
  if (!vsy_hashtable::Enter(lib->realSets, number, v)) {
    vsy_DblVecEnd(v);
    vdm_ANSFilNoMemory(lib);
    return nullptr;
  }
  return v;
}

// A text field among fields from..n-1: its text in badParameter, true.
bool AnsAttrTextAmong(vdm_ANSFil* lib, int from, int n)
{
  for (int i = from; i < n; ++i)
    if (vdm_ANSFilFieldType(lib, i) == 3) {
      vdm_ANSCardText(lib->cards, i, lib->badParameter);
      return true;
    }
  return false;
}

void AnsAttrCopyText(char* to, size_t size, const char* from)
{
  vsy_StrCopyMax(from, to, int(size));
}

vis_EProp* AnsAttrSection(vdm_ANSFil* lib, int number)
{
  void* data = nullptr;
  vsy_HashTableLookup(lib->sections, number, &data);
  return static_cast<vis_EProp*>(data);
}

int AnsAttrClass(vis_EProp* p)
{
  int c = 0;
  vis_EPropInq(p, &c);
  return c;
}

struct AnsBeamShape {
  const char* text;
  bool prefix;  // compared on four characters, else exactly
  int code;
};

constexpr AnsBeamShape kBeamShapes[] = {
    {"ASEC", true, 0}, {"RECT", true, 8},  {"QUAD", true, 20}, {"CSOL", true, 5},
    {"CTUB", true, 6}, {"CHAN", true, 13}, {"I", false, 4},    {"Z", false, 12},
    {"L", false, 3},   {"T", false, 11},   {"HATS", true, 21}, {"HREC", true, 2},
};

}  // namespace

extern "C" {

void vdm_ANSFilMat(vdm_ANSFil* lib)
{
  lib->activeMaterial = vdm_ANSFilFieldInt(lib, 1);
}

void vdm_ANSFilType(vdm_ANSFil* lib)
{
  lib->activeType = vdm_ANSFilFieldInt(lib, 1);
}

void vdm_ANSFilReal(vdm_ANSFil* lib)
{
  lib->activeReal = vdm_ANSFilFieldInt(lib, 1);
}

void vdm_ANSFilSecnum(vdm_ANSFil* lib)
{
  lib->activeSecnum = vdm_ANSFilFieldInt(lib, 1);
}

void vdm_ANSFilTshap(vdm_ANSFil* lib)
{
  static const char* const kShapes[] = {"LINE", "PARA", "ARC",  "CARC", "CIRC", "TRIA", "TRI6",
                                        "QUAD", "QUA8", "CYLI", "CONE", "SPHE", "PILO", "POINT"};
  char text[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 1, text);
  // No shape given is the type's own again; a text outside the table leaves the shape as
  // it was.
  if (text[0] == '\0') lib->activeTshape = 0;
  for (int i = 0; i < 14; ++i)
    if (std::strcmp(text, kShapes[i]) == 0) lib->activeTshape = i + 1;
}

void vdm_ANSFilRealSet(vdm_ANSFil* lib)
{
  const int n = vdm_ANSFilNumFields(lib);
  char f1[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 1, f1);
  const bool r5 = std::strncmp(f1, "R5", 2) == 0;
  const int set = vdm_ANSFilFieldInt(lib, r5 ? 2 : 1);
  const int from = r5 ? 5 : 2;
  const int start = r5 ? vdm_ANSFilFieldInt(lib, 4) : 1;
  if (!r5 && n < 3) return;
  if (AnsAttrTextAmong(lib, from, n)) {
    vdm_ANSFilBadLine(lib, -8);
    return;
  }
  const int count = n > from ? n - from : 0;
  // Constants are indexed from 1: a start below names no constant, and one
  // past what any element reads would only grow the set.
  if (start < 1 || start > VDM_ANSFIL_MAXREAL - count) {
    std::snprintf(lib->badParameter, sizeof lib->badParameter, "%d", start);
    vdm_ANSFilBadLine(lib, -8);
    return;
  }
  vsy_DblVec* v = AnsAttrRealSet(lib, set, start + count - 1);
  if (!v) return;
  lib->activeRealSet = set;
  for (int i = 0; i < count; ++i) vsy_DblVecSet(v, start + i, vdm_ANSFilFieldReal(lib, from + i));
  if (vsy_DblVecError(v)) vdm_ANSFilNoMemory(lib);
}

void vdm_ANSFilRealMore(vdm_ANSFil* lib)
{
  if (lib->activeRealSet == 0) return;
  void* data = nullptr;
  vsy_HashTableLookup(lib->realSets, lib->activeRealSet, &data);
  if (!data) {
    std::snprintf(lib->badParameter, sizeof lib->badParameter, "%d", lib->activeRealSet);
    vdm_ANSFilKeywordError(lib, 1);
    return;
  }
  const int n = vdm_ANSFilNumFields(lib);
  if (n < 2) return;
  if (AnsAttrTextAmong(lib, 1, n)) {
    vdm_ANSFilBadLine(lib, -8);
    return;
  }
  auto* v = static_cast<vsy_DblVec*>(data);
  int have = 0;
  vsy_DblVecMaxIndex(v, &have);
  if (have > VDM_ANSFIL_MAXREAL - n) {
    std::snprintf(lib->badParameter, sizeof lib->badParameter, "%d", have + n - 1);
    vdm_ANSFilBadLine(lib, -8);
    return;
  }
  for (int i = 1; i < n; ++i) vsy_DblVecAppend(v, vdm_ANSFilFieldReal(lib, i));
  if (vsy_DblVecError(v)) vdm_ANSFilNoMemory(lib);
}

void vdm_ANSFilRealBlock(vdm_ANSFil* lib)
{
  vdm_ANSCard* cards = lib->cards;
  int start = 0;
  vdm_ANSCardLineNumber(cards, 1, &start);
  const int sets = vdm_ANSFilFieldInt(lib, 1);
  int count[2] = {0, 0};
  int types[2][VDM_ANSCARD_MAXFORMAT], widths[2][VDM_ANSCARD_MAXFORMAT];
  for (int k = 0; k < 2; ++k) {
    if (!vdm_ANSFilFormatLine(lib)) return;
    vdm_ANSCardGetFormat(cards, &count[k], types[k], widths[k]);
  }
  // A first line holds at most six values, a continuation line seven,
  // whatever the format lines say; the set grows with its values.
  vdm_ANSFilMark mark = vdm_ANSFilTellMark(lib);
  int status = 2;
  for (int s = 0; s < sets && status == 2; ++s) {
    vdm_ANSCardSetFormat(cards, count[0], types[0], widths[0]);
    mark = vdm_ANSFilTellMark(lib);
    vdm_ANSCardRead(cards, &status);
    if (status != 2) break;
    const int number = vdm_ANSFilFieldInt(lib, 0);
    const int n = vdm_ANSFilFieldInt(lib, 1);
    // More constants than any element reads are read past, not stored.
    const int keep = n < VDM_ANSFIL_MAXREAL ? n : VDM_ANSFIL_MAXREAL;
    vsy_DblVec* v = AnsAttrRealSet(lib, number, 0);
    if (!v) {
      vdm_ANSCardSetReadMode(cards, 1);
      return;
    }
    int got = 0;
    for (; got < n && got < 6; ++got)
      if (got < keep) vsy_DblVecSet(v, got + 1, vdm_ANSFilFieldReal(lib, 2 + got));
    vdm_ANSCardSetFormat(cards, count[1], types[1], widths[1]);
    while (got < n) {
      mark = vdm_ANSFilTellMark(lib);
      vdm_ANSCardRead(cards, &status);
      if (status != 2) break;
      for (int c = 0; c < 7 && got < n; ++c, ++got)
        if (got < keep) vsy_DblVecSet(v, got + 1, vdm_ANSFilFieldReal(lib, c));
    }
    if (vsy_DblVecError(v)) {
      vdm_ANSCardSetReadMode(cards, 1);
      vdm_ANSFilNoMemory(lib);
      return;
    }
    mark = vdm_ANSFilTellMark(lib);
  }
  // A line that ended the block early is read again as a command.
  if (status != 2) vdm_ANSFilSeekMark(lib, mark);
  vdm_ANSCardSetReadMode(cards, 1);
  vdm_ANSFilNoteBlockEnd(lib, start);
}

void vdm_ANSFilSetSectionName(vis_EProp* prop, const char* type, int number, const char* name)
{
  vis_EPropSetId(prop, number);
  if (name && name[0]) {
    vis_EPropSetName(prop, name);
    return;
  }
  char text[VDM_ANSCARD_FIELDTEXT + 32];
  std::snprintf(text, sizeof text, "%s SECID_%d", type, number);
  vis_EPropSetName(prop, text);
}

void vdm_ANSFilSectype(vdm_ANSFil* lib)
{
  const int number = vdm_ANSFilFieldInt(lib, 1);
  char type[VDM_ANSCARD_FIELDTEXT], sub[VDM_ANSCARD_FIELDTEXT], name[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 2, type);
  vdm_ANSCardText(lib->cards, 3, sub);
  vdm_ANSCardText(lib->cards, 4, name);
  vis_EProp* p = AnsAttrSection(lib, number);
  if (!p) {
    p = vis_EPropBegin();
    if (!p) return vdm_ANSFilNoMemory(lib);
    if (!vsy_hashtable::Enter(lib->sections, number, p)) {
      vis_EPropEnd(p);
      return vdm_ANSFilNoMemory(lib);
    }
  }
  vdm_ANSFilSetSectionName(p, type, number, name);
  if (std::strncmp(type, "BEAM", 4) == 0) {
    const AnsBeamShape* shape = nullptr;
    for (const AnsBeamShape& s : kBeamShapes)
      if (s.prefix ? std::strncmp(sub, s.text, 4) == 0 : std::strcmp(sub, s.text) == 0) {
        shape = &s;
        break;
      }
    if (!shape) {
      AnsAttrCopyText(lib->badParameter, sizeof lib->badParameter, sub);
      vdm_ANSFilBadLine(lib, -8);
      return;
    }
    vis_EPropDef(p, 4);
    vis_EPropSetValuei(p, 81, shape->code);
  } else if (std::strncmp(type, "SHEL", 4) == 0) {
    vis_EPropDef(p, 2);
  } else {
    AnsAttrCopyText(lib->badParameter, sizeof lib->badParameter, type);
    vdm_ANSFilBadLine(lib, -8);
    return;
  }
  lib->activeSection = number;
  lib->sectionLines = 0;
}

namespace {

// A SECDATA line of a shell section (thickness, material, angle, integration points): the
// first gives the section its thickness and material; every line, when there are more than
// one or the one lies at an angle, is a layer of a laminate.
void AnsAttrShellLine(vdm_ANSFil* lib, vis_EProp* p)
{
  const double t = vdm_ANSFilFieldReal(lib, 1), angle = vdm_ANSFilFieldReal(lib, 3);
  const int mat = vdm_ANSFilFieldInt(lib, 2), points = vdm_ANSFilFieldInt(lib, 4);
  std::vector<double> thick, angles;
  std::vector<int> mats, counts;
  if (lib->sectionLines == 0) {
    vis_EPropSetValuei(p, 0, mat);
    vis_EPropSetValued(p, 7, t);
    lib->firstLineAngle = angle;
    lib->firstLinePoints = points;
    lib->sectionLines = 1;
    if (angle == 0.0) return;
  } else {
    int n = 1;
    vis_EPropValueInteger(p, 96, &n);
    if (lib->sectionLines == 1 && lib->firstLineAngle == 0.0) {
      // The first line, of one layer so far.
      // (a shell's thickness holds a value for each of its four corners)
      double first[4] = {};
      int firstMat = 0;
      vis_EPropValueDouble(p, 7, first);
      vis_EPropValueInteger(p, 0, &firstMat);
      thick.push_back(first[0]);
      angles.push_back(0.0);
      mats.push_back(firstMat);
      counts.push_back(lib->firstLinePoints);
    } else if (n > 0 && n < VDM_ANSFIL_MAXLAYER) {
      thick.resize(size_t(n));
      angles.resize(size_t(n));
      mats.resize(size_t(n));
      counts.resize(size_t(n));
      vis_EPropValueDouble(p, 97, thick.data());
      vis_EPropValueDouble(p, 98, angles.data());
      vis_EPropValueInteger(p, 99, mats.data());
      vis_EPropValueInteger(p, 100, counts.data());
    } else {
      return;
    }
    ++lib->sectionLines;
  }
  thick.push_back(t);
  angles.push_back(angle);
  mats.push_back(mat);
  counts.push_back(points);
  vdm_ANSFilSetLayers(p, int(thick.size()), thick.data(), mats.data(), angles.data(),
                      counts.data());
  if (vis_EPropError(p)) vdm_ANSFilNoMemory(lib);
}

}  // namespace

void vdm_ANSFilSecdata(vdm_ANSFil* lib)
{
  vis_EProp* p = AnsAttrSection(lib, lib->activeSection);
  if (!p) {
    vdm_ANSFilBadLine(lib, -9);
    return;
  }
  const int cls = AnsAttrClass(p);
  if (cls == 2) return AnsAttrShellLine(lib, p);
  if (cls != 4) return;
  double d[11] = {};
  for (int i = 1; i <= 10; ++i) d[i] = vdm_ANSFilFieldReal(lib, i);
  int code = 0;
  vis_EPropValueInteger(p, 81, &code);
  if (code == 0) {
    const int map[][2] = {{14, 1}, {15, 2}, {16, 4}, {17, 3}, {18, 6},
                          {23, 7}, {24, 8}, {21, 9}, {22, 10}};
    for (const auto& m : map) vis_EPropSetValued(p, m[0], d[m[1]]);
    return;
  }
  double s[40] = {};
  auto take = [&](int n) {
    for (int i = 0; i < n; ++i) s[i] = d[i + 1];
  };
  switch (code) {
    case 8:
      take(2);
      break;
    case 20:
      take(8);
      break;
    case 5:
      take(1);
      break;
    case 6:  // outer radius and wall from the inner and outer radii
      s[0] = d[2];
      s[1] = d[2] - d[1];
      break;
    case 13:
    case 4:
      take(6);
      break;
    case 12:
      take(6);
      vis_EPropSetValuei(p, 102, 1);
      break;
    case 3:
      take(4);
      break;
    case 11:
      take(4);
      vis_EPropSetValuei(p, 103, 1);
      break;
    case 21:
      take(9);
      break;
    case 2:
      s[0] = d[1];
      s[1] = d[2];
      s[2] = d[5];
      s[3] = d[6];
      s[4] = d[3];
      s[5] = d[4];
      break;
    default:
      break;
  }
  // The same dimensions at both ends of the beam.
  for (int i = 0; i < 20; ++i) s[20 + i] = s[i];
  vis_EPropSetValuedv(p, 82, s);
}

void vdm_ANSFilSecblock(vdm_ANSFil* lib)
{
  vis_EProp* p = AnsAttrSection(lib, lib->activeSection);
  if (!p) {
    vdm_ANSFilBadLine(lib, -9);
    return;
  }
  if (AnsAttrClass(p) != 2) return;
  const int n = vdm_ANSFilFieldInt(lib, 1);
  // A layer per line: a count the rest of the file cannot hold is refused
  // before anything is allocated.
  if (n < 0 || n > VDM_ANSFIL_MAXLAYER || int64_t(n) > vdm_ANSFilBytesLeft(lib) / 2) {
    std::snprintf(lib->badParameter, sizeof lib->badParameter, "%d", n);
    vdm_ANSFilBadLine(lib, -8);
    return;
  }
  double* thick = static_cast<double*>(vsy_Malloc(size_t(n + 1) * 2 * sizeof(double)));
  int* ints = static_cast<int*>(vsy_Malloc(size_t(n + 1) * 2 * sizeof(int)));
  if (!thick || !ints) {
    vsy_Free(thick);
    vsy_Free(ints);
    return vdm_ANSFilNoMemory(lib);
  }
  double* angle = thick + n + 1;
  int* mat = ints;
  int* points = ints + n + 1;
  int got = 0;
  for (; got < n; ++got) {
    int status = 0;
    vdm_ANSCardSetReadMode(lib->cards, 1);
    vdm_ANSCardRead(lib->cards, &status);
    if (status != 1) break;
    thick[got] = vdm_ANSFilFieldReal(lib, 0);
    mat[got] = vdm_ANSFilFieldInt(lib, 1);
    angle[got] = vdm_ANSFilFieldReal(lib, 2);
    points[got] = vdm_ANSFilFieldInt(lib, 3);
  }
  vdm_ANSFilSetLayers(p, got, thick, mat, angle, points);
  vsy_Free(thick);
  vsy_Free(ints);
}

void vdm_ANSFilTitle(vdm_ANSFil* lib)
{
  char text[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 1, text);
  AnsAttrCopyText(lib->title, sizeof lib->title, text);
  vis_GPropSetValuec(lib->globals, 3, lib->title);
}

void vdm_ANSFilSubtitle(vdm_ANSFil* lib)
{
  char text[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 2, text);
  const int n = vdm_ANSFilFieldInt(lib, 1);
  if (n == 1) AnsAttrCopyText(lib->subtitle1, sizeof lib->subtitle1, text);
  if (n == 2) AnsAttrCopyText(lib->subtitle2, VDM_ANSFIL_TITLE, text);
}

void vdm_ANSFilComment(vdm_ANSFil* lib)
{
  if (!lib->bodyComments) return;
  char text[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardRawText(lib->cards, 1, text);
  const char* at = std::strstr(text, "Elements for Body");
  if (!at) return;
  int id = 0;
  char name[VDM_ANSFIL_BODYNAME] = "";
  if (std::sscanf(at + 17, "%d %255s", &id, name) < 1) return;
  lib->bodyId = id;
  AnsAttrCopyText(lib->bodyName, sizeof lib->bodyName, name);
}

namespace {

void AnsAttrUnitSystem(vdm_ANSFil* lib, int row)
{
  // Length, mass and temperature codes of the rows 0 (user) to 7.
  static const int kBase[8][3] = {{11, 109, 305}, {1, 101, 301}, {2, 102, 302}, {9, 104, 304},
                                  {8, 104, 304},  {0, 0, 0},     {3, 105, 302}, {4, 101, 302}};
  vis_Units* u = vis_UnitsBegin();
  if (!u) return vdm_ANSFilNoMemory(lib);
  vis_UnitsEnd(lib->units);
  lib->units = u;
  vis_UnitsSetBase(u, 1, kBase[row][0]);
  vis_UnitsSetBase(u, 2, kBase[row][1]);
  vis_UnitsSetBase(u, 4, kBase[row][2]);
  vis_UnitsSetBase(u, 7, 501);
  if (row != 0) return;
  const int conv[][2] = {{1, 1}, {2, 101}, {3, 201}, {4, 301}, {7, 501}};
  for (const auto& c : conv) vis_UnitsSetConv(u, c[0], c[1]);
  const int factor[][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {7, 7}};
  for (const auto& f : factor) vis_UnitsSetFactor(u, f[0], vdm_ANSFilFieldReal(lib, f[1]));
}

}  // namespace

void vdm_ANSFilUnits(vdm_ANSFil* lib)
{
  struct System {
    const char* text;
    int chars, row;
  };
  static const System kSystems[] = {{"USER", 4, 0}, {"SI", 2, 1},  {"MKS", 3, 1}, {"UMKS", 4, 7},
                                    {"CGS", 3, 2},  {"MPA", 3, 6}, {"BFT", 3, 3}, {"BIN", 3, 4}};
  char text[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 1, text);
  for (const System& s : kSystems)
    if (std::strncmp(text, s.text, size_t(s.chars)) == 0) return AnsAttrUnitSystem(lib, s.row);
}

void vdm_ANSFilEmunit(vdm_ANSFil* lib)
{
  char text[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 1, text);
  if (std::strncmp(text, "MKS", 3) == 0) AnsAttrUnitSystem(lib, 1);
}

namespace {

vdm_ANSFilParam* AnsAttrParam(vdm_ANSFil* lib, const char* name)
{
  void* data = nullptr;
  vsy_DictionaryLookup(lib->parameters, name, &data);
  return static_cast<vdm_ANSFilParam*>(data);
}

// A new record entered under name (an earlier one of that name freed).
vdm_ANSFilParam* AnsAttrNewParam(vdm_ANSFil* lib, const char* name)
{
  auto* p = static_cast<vdm_ANSFilParam*>(vsy_Malloc(sizeof(vdm_ANSFilParam)));
  if (!p) {
    vdm_ANSFilNoMemory(lib);
    return nullptr;
  }
  std::memset(p, 0, sizeof *p);
  vdm_ANSFilParam* old = AnsAttrParam(lib, name);
  vsy_DictionaryInsert(lib->parameters, name, p);
  if (vsy_DictionaryError(lib->parameters)) {
    vsy_Free(p);
    vdm_ANSFilNoMemory(lib);
    return nullptr;
  }
  if (old && old != p)
    vsy_Free(old);
  else
    ++lib->parameterCount;
  return p;
}

void AnsAttrFieldText(vdm_ANSFil* lib, int i, char* to)
{
  char text[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, i, text);
  AnsAttrCopyText(to, VDM_ANSFIL_PARAMTEXT, text);
}

vis_TCurve* AnsAttrTable(vdm_ANSFil* lib, int id)
{
  void* data = nullptr;
  vsy_HashTableLookup(lib->tables, id, &data);
  return static_cast<vis_TCurve*>(data);
}

}  // namespace

void vdm_ANSFilDim(vdm_ANSFil* lib)
{
  char name[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 1, name);
  vdm_ANSFilParam* p = AnsAttrNewParam(lib, name);
  if (!p) return;
  AnsAttrFieldText(lib, 2, p->kind);
  p->dimI = vdm_ANSFilFieldInt(lib, 3);
  p->dimJ = vdm_ANSFilFieldInt(lib, 4);
  p->dimK = vdm_ANSFilFieldInt(lib, 5);
  AnsAttrFieldText(lib, 6, p->rowVar);
  AnsAttrFieldText(lib, 7, p->colVar);
  AnsAttrFieldText(lib, 8, p->planeVar);
  p->dimFlag = vdm_ANSFilFieldInt(lib, 9);
  if (std::strncmp(p->kind, "TABLE", 5) != 0) return;
  // The points of a table come from lines of this file: a size the file
  // cannot hold makes no curve.
  const int64_t size = int64_t(p->dimI) * int64_t(p->dimJ);
  if (p->dimI < 0 || p->dimJ < 1 || size > vdm_ANSFilBytesLeft(lib)) return;
  vis_TCurve* curve = vis_TCurveBegin();
  if (!curve) return vdm_ANSFilNoMemory(lib);
  vis_TCurveDef(curve, 0, p->dimJ);
  vis_TCurveSetId(curve, lib->tableCount + 1);
  if (!vsy_hashtable::Enter(lib->tables, lib->tableCount + 1, curve)) {
    vis_TCurveEnd(curve);
    return vdm_ANSFilNoMemory(lib);
  }
  p->tableId = ++lib->tableCount;
  if (p->dimI == 0) return;
  auto* zero = static_cast<double*>(vsy_Malloc(size_t(size + p->dimI) * sizeof(double)));
  if (!zero) return vdm_ANSFilNoMemory(lib);
  std::memset(zero, 0, size_t(size + p->dimI) * sizeof(double));
  vis_TCurveSetPWLineardv(curve, p->dimI, zero, zero + p->dimI);
  vsy_Free(zero);
  if (vis_TCurveError(curve)) vdm_ANSFilNoMemory(lib);
}

void vdm_ANSFilSetParam(vdm_ANSFil* lib)
{
  char name[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 1, name);
  // An array element names its array.
  if (char* paren = std::strchr(name, '(')) *paren = '\0';
  vdm_ANSFilParam* p = AnsAttrParam(lib, name);
  if (!p) {
    p = AnsAttrNewParam(lib, name);
    if (!p) return;
    std::memcpy(p->kind, "SET", 4);
  } else if (std::strncmp(p->kind, "SET", 3) != 0) {
    return;
  }
  p->value = vdm_ANSFilFieldReal(lib, 2);
}

void vdm_ANSFilPread(vdm_ANSFil* lib)
{
  char name[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 1, name);
  vdm_ANSFilParam* p = AnsAttrParam(lib, name);
  vis_TCurve* curve = p ? AnsAttrTable(lib, p->tableId) : nullptr;
  const bool fill = curve && std::strncmp(p->kind, "TABLE", 5) == 0 && p->dimJ == 1 &&
                    p->dimK == 1 && p->dimI > 0;
  const int n = fill ? p->dimI : 0;
  double* t = nullptr;
  if (fill) {
    t = static_cast<double*>(vsy_Malloc(size_t(2 * n) * sizeof(double)));
    if (!t) return vdm_ANSFilNoMemory(lib);
    std::memset(t, 0, size_t(2 * n) * sizeof(double));
  }
  // The lines up to END belong to the command whatever the parameter is:
  // read as commands, an array's numbers would come back as bad lines.
  int64_t k = 0;
  for (;;) {
    int status = 0;
    vdm_ANSCardSetReadMode(lib->cards, 1);
    vdm_ANSCardRead(lib->cards, &status);
    if (status != 1) {
      vsy_Free(t);
      AnsAttrCopyText(lib->badParameter, sizeof lib->badParameter, "END");
      vdm_ANSFilKeywordError(lib, 3);
      return;
    }
    char first[VDM_ANSCARD_FIELDTEXT];
    vdm_ANSCardText(lib->cards, 0, first);
    if (std::strncmp(first, "END", 3) == 0) break;
    if (!fill) continue;
    vdm_ANSCardRawText(lib->cards, 0, first);
    double v[6];
    const int got =
        std::sscanf(first, "%le %le %le %le %le %le", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    for (int i = 0; i < got; ++i, ++k) {
      // Stream: one skipped, n abscissae, one skipped, n values.
      if (k >= 1 && k <= n) t[k - 1] = v[i];
      if (k >= n + 2 && k <= 2 * int64_t(n) + 1) t[n + k - n - 2] = v[i];
    }
  }
  if (fill) {
    vis_TCurveSetPWLineardv(curve, n, t, t + n);
    if (vis_TCurveError(curve)) vdm_ANSFilNoMemory(lib);
  }
  vsy_Free(t);
}

}  // extern "C"
