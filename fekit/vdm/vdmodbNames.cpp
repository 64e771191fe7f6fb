// Output names and the kit quantities they become: the table of known output names, the
// tables of face and whole-element outputs, the entity groups a frame has made for an
// output, and the merging of a further output into a dataset of the same quantity.
#include "vdm/vdmodbResults_p.h"

#include "vdm/vdm_ABALocator.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetName.h"
#include "vis/vis_Connect.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_List.h"
#include "vsy/vsy_Str.h"

#include <cstdint>
#include <cstring>

namespace {

// Rows with the same name as an earlier row (COORD, POR) are never matched; they stay so
// that row numbers kept in catalogue entries keep their meaning.
constexpr vdm_odbNameRow kNameRows[] = {
    {"RS", 35, 6, 0, 1, 0, "", 1, {54}, 0},
    {"RE", 30, 6, 2, 1, 0, "", 1, {54}, 0},
    {"S", 35, 6, 0, 1, 0, "", 0, {}, 0},
    {"E", 30, 6, 2, 1, 0, "", 0, {}, 0},
    {"SF", 94, 8, 0, 1, 0, "", 0, {}, -1},
    {"SM", 94, 8, 0, 4, 0, "", 0, {}, -1},
    {"SE", 95, 8, 2, 1, 0, "", 0, {}, -1},
    {"SK", 95, 8, 2, 4, 0, "", 0, {}, -1},
    {"ELSE", 98, 1, 0, 1, 0, "", 0, {}, 0},
    {"ESEDEN", 51, 1, 0, 1, 0, "", 1, {37}, 0},
    {"EE", 30, 6, 2, 1, 0, "", 1, {37}, 0},
    {"LE", 30, 6, 2, 1, 0, "", 1, {43}, 0},
    {"NE", 30, 6, 2, 1, 0, "", 1, {55}, 0},
    {"ER", 113, 6, 2, 1, 0, "", 0, {}, 0},
    {"PE", 30, 6, 2, 1, 0, "", 1, {34}, 0},
    {"CE", 30, 6, 2, 1, 0, "", 1, {35}, 0},
    {"PEEQ", 30, 1, 0, 1, 0, "", 2, {33, 34}, 0},
    {"PEMAG", 30, 1, 0, 1, 0, "", 2, {3, 34}, 0},
    {"PENER", 51, 1, 0, 1, 1, "", 2, {118, 34}, 0},
    {"CEEQ", 30, 1, 0, 1, 0, "", 2, {33, 35}, 0},
    {"CEMAG", 30, 1, 0, 1, 0, "", 2, {3, 35}, 0},
    {"CENER", 51, 1, 0, 1, 1, "", 2, {118, 35}, 0},
    {"CESW", 30, 1, 0, 1, 0, "", 2, {3, 49}, 0},
    {"THE", 30, 6, 2, 1, 0, "", 1, {36}, 0},
    {"MISES", 35, 1, 0, 1, 0, "", 1, {10}, 0},
    {"TRESC", 35, 1, 0, 1, 0, "", 1, {44}, 0},
    {"PRESS", 35, 1, 0, 1, 0, "", 1, {96}, 0},
    {"VOIDR", 69, 1, 0, 1, 0, "", 0, {}, 0},
    {"STH", 39, 1, 0, 1, 0, "", 0, {}, 0},
    {"HFL", 6, 3, 0, 1, 0, "", 0, {}, 0},
    {"EFLX", 80, 3, 0, 1, 0, "", 0, {}, 0},
    {"NFORC1", 145, 6, 0, 1, 1, "", 0, {}, 0},
    {"NFORC2", 145, 6, 0, 2, 1, "", 0, {}, 0},
    {"NFORC3", 145, 6, 0, 3, 1, "", 0, {}, 0},
    {"NFORC4", 145, 6, 0, 4, 1, "", 0, {}, 0},
    {"NFORC5", 145, 6, 0, 5, 1, "", 0, {}, 0},
    {"NFORC6", 145, 6, 0, 6, 1, "", 0, {}, 0},
    {"NFLUX1", 146, 3, 0, 1, 1, "", 0, {}, 0},
    {"NFLUX2", 146, 3, 0, 2, 1, "", 0, {}, 0},
    {"NFLUX3", 146, 3, 0, 3, 1, "", 0, {}, 0},
    {"TEMP", 15, 1, 0, 1, 1, "", 0, {}, 0},
    {"ENER", 51, 1, 0, 1, 1, "", 0, {}, 0},
    {"POR", 19, 1, 0, 1, 1, "", 1, {61}, 0},
    {"IE", 30, 6, 2, 1, 0, "", 2, {29, 38}, 0},
    {"VVF", 69, 1, 0, 1, 1, "Volume", 0, {}, 0},
    {"VVFN", 69, 1, 0, 1, 1, "Nucleation", 0, {}, 0},
    {"VVFG", 69, 1, 0, 1, 1, "Growth", 0, {}, 0},
    {"MISESMAX", 35, 1, 0, 1, 0, "", 2, {10, 26}, 0},
    {"RD", 8, 1, 0, 1, 1, "", 1, {31}, 0},
    {"COORD", 0, 3, 0, 1, 0, "", 0, {}, 0},
    {"IVOL", 26, 1, 0, 1, 0, "", 0, {}, 0},
    {"RU", 1, 6, 0, 1, 3, "", 1, {54}, -1},
    {"RUR", 1, 6, 0, 4, 3, "", 1, {54}, -1},
    {"RV", 4, 6, 0, 1, 3, "", 1, {54}, -1},
    {"RVR", 4, 6, 0, 4, 3, "", 1, {54}, -1},
    {"RA", 5, 6, 0, 1, 3, "", 1, {54}, -1},
    {"RAR", 5, 6, 0, 4, 3, "", 1, {54}, -1},
    {"RRF", 3, 6, 0, 1, 3, "", 1, {54}, -1},
    {"RRM", 3, 6, 0, 4, 3, "", 1, {54}, -1},
    {"U", 1, 6, 0, 1, 3, "", 0, {}, -1},
    {"UT", 1, 6, 0, 1, 3, "", 0, {}, -1},
    {"UR", 1, 6, 0, 4, 3, "", 0, {}, -1},
    {"V", 4, 6, 0, 1, 3, "", 0, {}, -1},
    {"VT", 4, 6, 0, 1, 3, "", 0, {}, -1},
    {"VR", 4, 6, 0, 4, 3, "", 0, {}, -1},
    {"A", 5, 6, 0, 1, 3, "", 0, {}, -1},
    {"AT", 5, 6, 0, 1, 3, "", 0, {}, -1},
    {"AR", 5, 6, 0, 4, 3, "", 0, {}, -1},
    {"COORD", 0, 3, 0, 1, 3, "", 0, {}, 0},
    {"POR", 19, 1, 0, 1, 1, "", 1, {61}, 0},
    {"RF", 3, 6, 0, 1, 3, "", 0, {}, -1},
    {"RM", 3, 6, 0, 4, 3, "", 0, {}, -1},
    {"RT", 3, 6, 0, 1, 3, "", 0, {}, -1},
    {"CF", 2, 6, 0, 1, 3, "", 0, {}, -1},
    {"CM", 2, 6, 0, 4, 3, "", 0, {}, -1},
    {"TF", 18, 6, 0, 1, 3, "", 0, {}, -1},
    {"NT", 15, 1, 0, 1, 1, "", 0, {}, 0},
    {"NT11", 15, 1, 0, 1, 1, "", 0, {}, 0},
    {"NT12", 15, 1, 0, 1, 1, "NT12", 0, {}, 0},
    {"NT13", 15, 1, 0, 1, 1, "NT13", 0, {}, 0},
    {"NT14", 15, 1, 0, 1, 1, "NT14", 0, {}, 0},
    {"NT15", 15, 1, 0, 1, 1, "NT15", 0, {}, 0},
    {"NT16", 15, 1, 0, 1, 1, "NT16", 0, {}, 0},
    {"NT17", 15, 1, 0, 1, 1, "NT17", 0, {}, 0},
    {"NT18", 15, 1, 0, 1, 1, "NT18", 0, {}, 0},
    {"NT19", 15, 1, 0, 1, 1, "NT19", 0, {}, 0},
    {"RFL", 81, 1, 0, 1, 1, "", 0, {}, 0},
    {"RFL11", 81, 1, 0, 1, 1, "", 0, {}, 0},
    {"CFL", 119, 1, 0, 1, 1, "", 0, {}, 0},
    {"CFL11", 119, 1, 0, 1, 1, "", 0, {}, 0},
    {"EPOT", 21, 1, 0, 1, 1, "", 0, {}, 0},
    {"CSHEAR1", 165, 1, 0, 1, 1, "", 2, {63, 0}, 1},
    {"CSHEAR2", 165, 1, 0, 1, 1, "", 2, {63, 1}, 1},
    {"CPRESS", 19, 1, 0, 1, 1, "", 1, {63}, 1},
    {"CSLIP1", 144, 1, 0, 1, 1, "", 2, {63, 0}, 1},
    {"CSLIP2", 144, 1, 0, 1, 1, "", 2, {63, 1}, 1},
    {"COPEN", 144, 1, 0, 1, 1, "", 2, {63, 51}, 2},
    {"CNORMF", 183, 3, 0, 1, 3, "", 2, {63, 51}, 3},
    {"CSHEARF", 183, 3, 0, 1, 3, "", 2, {63, 52}, 3},
    {"CSTATUS", 108, 1, 0, 1, 1, "", 1, {63}, 4},
    {"RM3", 3, 6, 0, 6, 1, "", 0, {}, -1},
    {"UR3", 1, 6, 0, 6, 1, "", 0, {}, -1},
    {"VR3", 4, 6, 0, 6, 1, "", 0, {}, -1},
    {"AR3", 5, 6, 0, 6, 1, "", 0, {}, -1},
};

constexpr vdm_odbNameRow kNameFaceRows[] = {
    {"PDLOAD", 19, 1, 0, 1, 0, "", 1, {159}, 0},
};

constexpr vdm_odbNameRow kNameWholeRows[] = {
    {"ELSE", 98, 1, 0, 1, 0, "", 0, {}, 0},   {"ELKE", 97, 1, 0, 1, 0, "", 0, {}, 0},
    {"EVOL", 26, 1, 0, 1, 0, "", 0, {}, 0},   {"ESEDEN", 51, 1, 0, 1, 0, "", 0, {}, 0},
    {"EKEDEN", 60, 1, 0, 1, 0, "", 0, {}, 0}, {"STATUS", 178, 1, 0, 1, 0, "", 0, {}, 0},
};

constexpr int kNameCount = int(sizeof kNameRows / sizeof kNameRows[0]);
constexpr const char kNameFiltered[] = "_OUTPUT";

int NameWhole(const vdm_odbNameRow* rows, int count, const char* name)
{
  for (int i = 0; i < count; ++i)
    if (std::strcmp(rows[i].name, name) == 0) return i;
  return -1;
}

}  // namespace

const vdm_odbNameRow* vdm_odbNameTable(int* count)
{
  *count = kNameCount;
  return kNameRows;
}

int vdm_odbNameRowOf(const char* name, int* filtered)
{
  std::size_t length = std::strlen(name);
  const std::size_t tail = sizeof kNameFiltered - 1;
  *filtered = 0;
  if (length > tail && std::strcmp(name + length - tail, kNameFiltered) == 0) {
    *filtered = 1;
    length -= tail;
  }
  for (int i = 0; i < kNameCount; ++i) {
    const std::size_t n = std::strlen(kNameRows[i].name);
    if (n > length || std::strncmp(kNameRows[i].name, name, n) != 0) continue;
    if (n == length || name[n] == ' ') return i;
  }
  return -1;
}

const vdm_odbNameRow* vdm_odbFaceRow(const char* name)
{
  const int i = NameWhole(kNameFaceRows, 1, name);
  return i < 0 ? nullptr : &kNameFaceRows[i];
}

const vdm_odbNameRow* vdm_odbWholeElemRow(const char* name)
{
  const int i =
      NameWhole(kNameWholeRows, int(sizeof kNameWholeRows / sizeof kNameWholeRows[0]), name);
  return i < 0 ? nullptr : &kNameWholeRows[i];
}

void vdm_odbRowText(const vdm_odbNameRow& row, int filtered, char* text)
{
  vsy_StrCopyMax(row.text, text, 256);
  if (!filtered) return;
  if (text[0])
    std::strcat(text, ",Filtered");
  else
    std::strcpy(text, "Filtered");
}

void vdm_odbFrameGroups(vdm_ABALib* p, const char* name, int id1, int id2, vis_Group** nodegroup,
                        char* nodename, vis_Group** elemgroup, char* elemname)
{
  *nodegroup = *elemgroup = nullptr;
  nodename[0] = elemname[0] = '\0';
  int filtered = 0;
  const int r = vdm_odbNameRowOf(name, &filtered);
  int type = 0, ncomp = 0;
  const int* comps = nullptr;
  char text[256];
  if (r >= 0) {
    const vdm_odbNameRow& row = kNameRows[r];
    type = row.type;
    ncomp = row.nqual;
    comps = row.qual;
    vdm_odbRowText(row, filtered, text);
  } else {
    vdm_odbResultName(name, text, &type);
    if (type < 0) return;
  }
  vdm_DatasetBuildName(0, type, ncomp, comps, text, 0, SYS_NODE, 0, id1, id2, 0, nodename);
  vdm_DatasetBuildName(0, type, ncomp, comps, text, 0, SYS_ELEM, 0, id1, id2, 0, elemname);
  vsy_Dictionary* dict = p->odbf.framedict;
  if (!dict) return;
  void* data = nullptr;
  vsy_DictionaryLookup(dict, nodename, &data);
  *nodegroup = static_cast<vis_Group*>(data);
  data = nullptr;
  vsy_DictionaryLookup(dict, elemname, &data);
  *elemgroup = static_cast<vis_Group*>(data);
}

void vdm_odbMergeDataset(vdm_ABALib* p, int kind, int selector, int type, int ncomp,
                         const int* comps, const char* text, int imag, int id1, int id2, int id3,
                         int nrow, int* merged)
{
  *merged = 0;
  int enttype = SYS_NODE, subtype = 0;
  if (kind != 1) {
    enttype = SYS_ELEM;
    subtype = selector == 1 ? 1 : selector == -1 ? 12 : 0;
  }
  char name[256];
  vdm_DatasetBuildName(0, type, ncomp, comps, text, imag == 1 ? 3 : 0, enttype, subtype, id1, id2,
                       id3, name);
  int index = 0, found = 0;
  vdm_odbFindDataset(p->odbf.dslist, name, 0, &index, &found);
  if (!found) return;
  vdm_Dataset* ds = nullptr;
  void* data = nullptr;
  vsy_ListGet(p->odbf.dslist, index, &data);
  ds = static_cast<vdm_Dataset*>(data);
  void* ptr = nullptr;
  vdm_DatasetGetPtr(ds, &ptr);
  const vdm_odbFields& o = p->odbf;
  if (ptr)
    vdm_ABALocatorAddComp(static_cast<vdm_ABALocator*>(ptr), o.foname, o.curcomp, o.curpos,
                          o.curmerge);
  int64_t lrec = 0;
  int oldrow = 0, ncol = 0, storage = 0;
  char dsname[256];
  vdm_DatasetInq(ds, dsname, &lrec, &oldrow, &ncol, &storage);
  if (oldrow > 0 && oldrow < nrow) vdm_DatasetSetSize(ds, lrec / oldrow * nrow, nrow, ncol);
  *merged = 1;
}
