// What an identification record says beyond its table and step: the
// response-analysis kind and components, the random summaries' component
// selections, the rotor-speed and bolt qualifiers, and the analysis
// parameters and solution properties the record's approach implies.
#include "vdm/vdm_Attribute.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_LibFrame.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_PropData.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GProp.h"
#include "vis/vis_RCase.h"
#include "vis/vis_SProp.h"
#include "vsy/vsy_List.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The solution type of each approach code.
constexpr int kApproachSolType[16] = {0, 1, 2, 0, 0, 6, 4, 3, 3, 7, 1, 1, 4, 1, 1, 8};

struct NASResponseRow {
  const char* text;
  int kind;
  const char* comps[2];
};
constexpr NASResponseRow kResponseRows[] = {
    {"CONS", 5, {"CONSTRAINT", nullptr}}, {"NATC", 6, {"CONC", "ATTACHMENT"}},
    {"DATC", 7, {"DIST", "ATTACHMENT"}},  {"EATC", 8, {"INERTIA", "ATTACHMENT"}},
    {"EFFM", 9, {"EFF", "INERTIA"}},
};

const NASResponseRow* NASResponseOf(const char* name)
{
  if (!name || std::strncmp(name, "RA", 2) != 0 || !name[2]) return nullptr;
  for (const NASResponseRow& r : kResponseRows)
    if (std::strncmp(name + 3, r.text, 4) == 0) return &r;
  return nullptr;
}

// The solution property whose subcase (value 22) is the given one; the
// property of that position when none names it.
vis_SProp* NASSPropOfSubcase(vdm_NASLib* lib, int subcase)
{
  if (!lib->sprops) return nullptr;
  vis_SProp* byid = nullptr;
  int highest = 0;
  vsy_ListMaxIndex(lib->sprops, &highest);
  for (int position = 0; position <= highest; ++position) {
    void* data = nullptr;
    vsy_ListGet(lib->sprops, position, &data);
    auto* sp = static_cast<vis_SProp*>(data);
    if (!sp) continue;
    int flag = 0, value = 0, id = 0;
    vis_SPropValueFlag(sp, 22, &flag);
    if (flag) vis_SPropValueInteger(sp, 22, &value);
    if (flag && value == subcase) return sp;
    vis_SPropGetId(sp, &id);
    if (!byid && id == subcase) byid = sp;
  }
  return byid;
}

}  // namespace

extern "C" {

void vdm_NASLibWordChars(const vdm_NASLib* lib, int word, char text[4])
{
  unsigned char b[4];
  std::memcpy(b, &word, 4);
  if (lib->swap) {
    std::swap(b[0], b[3]);
    std::swap(b[1], b[2]);
  }
  std::memcpy(text, b, 4);
}

void vdm_NASLibResponseKind(const char* name, int* kind, int* ncomp, int* comps)
{
  *kind = 0;
  const NASResponseRow* r = NASResponseOf(name);
  if (!r) return;
  *kind = r->kind;
  for (const char* c : r->comps)
    if (c) vdm_DatasetCompIndex(c, &comps[(*ncomp)++]);
}

int vdm_NASLibRandomSummary(const char* name, const int* ident, int* label, int* ncomp,
                            int comps[16], int* statcomp)
{
  *label = 0;
  *ncomp = 0;
  *statcomp = -1;
  const char* stat = nullptr;
  size_t prefix = 0;
  if (std::strncmp(name, "LCR", 3) == 0)
    stat = "LCR", prefix = 3;
  else if (std::strncmp(name, "RMS", 3) == 0)
    stat = "RMS", prefix = 3;
  else if (std::strncmp(name, "PK", 2) == 0)
    stat = "PEAK", prefix = 2;
  if (!stat) return 0;
  vdm_DatasetCompIndex(stat, statcomp);
  size_t len = std::strlen(name);
  while (len > 0 && name[len - 1] == ' ') --len;
  const bool summary = len > 0 && name[len - 1] == 'S';
  // Tensor tables number their components in the file's order.
  const bool tensor =
      std::strncmp(name + prefix, "OES", 3) == 0 || std::strncmp(name + prefix, "OEN", 3) == 0;
  static const int kTensorOrder[7] = {0, 1, 4, 2, 6, 5, 3};
  *label = ident[19];
  const unsigned int bits = unsigned(summary ? ident[26] : ident[19]) & 0xffffu;
  for (int k = 1; k <= 16; ++k)
    if (bits & (1u << (k - 1))) comps[(*ncomp)++] = tensor && k <= 6 ? kTensorOrder[k] : k;
  return 1;
}

void vdm_NASLibSetDcomAtts(vdm_Dataset* ds, int label, int count, const int* comps)
{
  if (label) vdm_DatasetAddAttInteger(ds, "DCOMLABEL", 1, &label);
  if (count > 0) vdm_DatasetAddAttInteger(ds, "Component", count, comps);
}

void vdm_NASLibAddCompIds(const int own[2], const char* name, int* ncomp, int* comps)
{
  for (int k = 0; k < 2; ++k)
    if (own && own[k] != -1) comps[(*ncomp)++] = own[k];
  int kind = 0;
  vdm_NASLibResponseKind(name, &kind, ncomp, comps);
}

void vdm_NASLibNodeDofByIndex(const vdm_NASLib* lib, int kind, int n, int* node, int* dof)
{
  *node = *dof = 0;
  const int slot = kind == 5 ? 3 : kind == 6 ? 4 : -1;
  vis_RCase* rc = slot >= 0 ? lib->usets[slot] : nullptr;
  if (!rc || n < 1) return;
  int seen = 0;
  for (int index = 1; index <= lib->frame.numnode; ++index) {
    int ntags = 0, tags[32];
    vis_RCaseSPCTag(rc, index, &ntags, tags);
    for (int t = 0; t < ntags && t < 32; ++t) {
      if (tags[t] < 1 || tags[t] > 6 || ++seen != n) continue;
      vis_ConnectNodeAssoc(lib->frame.connect, VIS_USERID, 1, &index, node);
      *dof = tags[t];
      return;
    }
  }
}

void vdm_NASLibSetRotorQual(vdm_NASLib* lib, int word, const int* ident, const float* reals)
{
  lib->rotorflag = 0;
  lib->rotorqual[0] = 0;
  if (lib->flavour != 7 || word < 1 || word > 49) return;
  // The solver names a rotor speed only in the complex modes computed at
  // each speed and in the frequency responses of a spinning rotor; the same
  // words of other tables hold integers or values of their own.
  const int approach = ident[0] / 10;
  if (approach != 5 && approach != 9) return;
  char text[5] = {};
  vdm_NASLibWordChars(lib, ident[word], text);
  // The speed's unit or "SYNC" is a word of letters, digits and blanks, not
  // all blank. A word holding an integer (1, -1) or zeros is none.
  bool blank = true;
  for (int k = 0; k < 4; ++k) {
    const char c = text[k];
    const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!alnum && c != ' ') return;
    blank = blank && c == ' ';
  }
  if (blank) return;
  int end = 4;
  while (end > 0 && text[end - 1] == ' ') --end;
  text[end] = 0;
  if (std::strcmp(text, "SYNC") == 0) {
    lib->rotorflag = 1;
    std::snprintf(lib->rotorqual, sizeof lib->rotorqual, "Synchronous");
    return;
  }
  // The speed before the unit is a real: zero or a normal number; the bits
  // of an integer read as a real are a denormal, no speed.
  const float speed = reals[word - 1];
  const int kind = std::fpclassify(speed);
  if (kind != FP_ZERO && kind != FP_NORMAL) return;
  lib->rotorflag = 1;
  std::snprintf(lib->rotorqual, sizeof lib->rotorqual, "RotorSpeed=%e,%s", double(speed), text);
}

void vdm_NASLibSetBoltQual(const vdm_NASLib* lib, int sequence, char* qualifier, size_t size)
{
  if (lib->flavour != 7 || lib->version < 13.0f || sequence == 0) return;
  const size_t used = std::strlen(qualifier);
  if (used < size)
    std::snprintf(qualifier + used, size - used, "%sBoltSequence=%d", used ? "," : "", sequence);
}

int vdm_NASLibApproachSolType(int approach)
{
  return approach >= 0 && approach < 16 ? kApproachSolType[approach] : 0;
}

void vdm_NASLibSetSolProp(vdm_NASLib* lib, int subcase, int approach, int analysis)
{
  const int soltype = vdm_NASLibApproachSolType(approach);
  if (approach == 10 || approach == 12) lib->param11 = 1;
  if (lib->param10 == 3 && analysis == 2) {
    lib->param10 = 4;
    if (lib->gprop) vis_GPropSetValuei(lib->gprop, 1, 4);
  }
  if (lib->param8 == 0) {
    if (analysis == 1)
      lib->param8 = 2;
    else if (analysis == 0 || analysis == 2 || analysis == 3)
      lib->param8 = 1;
  }
  if (lib->param9 == 0 || lib->param9 == 1) lib->param9 = soltype;
  const bool first = lib->solpropcalls++ == 0;
  if (!first)
    if (vis_SProp* sp = NASSPropOfSubcase(lib, subcase)) vis_SPropReDef(sp, soltype);
  void* data = nullptr;
  if (lib->sprops) vsy_ListGet(lib->sprops, 1, &data);
  auto* sp = static_cast<vis_SProp*>(data);
  if (lib->param9 == 0 || !sp) return;
  vis_SPropReDef(sp, lib->param9);
  vis_SPropSetValuei(sp, 16, lib->param11);
  vis_SPropSetValuei(sp, 0, lib->param8);
  if (first) {
    if (lib->param9 == 2) {
      vis_SPropSetValuei(sp, 17, 1);
      vis_SPropSetValuei(sp, 26, 1);
      if (lib->realmodenorm) vis_SPropSetValuei(sp, 39, lib->realmodenorm);
    } else if (lib->param9 == 7 && lib->complexmodenorm) {
      vis_SPropSetValuei(sp, 39, lib->complexmodenorm);
    } else if (lib->param9 == 1 || lib->param9 == 3) {
      vis_SPropSetValuef(sp, 5, 1.0f);
    }
  }
  // The values just set may lengthen the property datasets declared with
  // the model: their sizes follow (a later call only changes values in
  // place).
  vis_SPropError(sp);
  vdm_LibraryDefSProp(lib->library, lib->sprops);
  vdm_NASLibSyncNumDatasets(lib);
}

void vdm_NASLibSetRotAngLinks(vdm_NASLib* lib)
{
  if (!lib || !lib->library) return;
  int rotang = -1, vector = -1, tensor = -1, general = -1;
  vdm_DatasetRootIndex("ROT_ANG", &rotang);
  vdm_DatasetDataTypeIndex("Vector", &vector);
  vdm_DatasetDataTypeIndex("Tensor", &tensor);
  vdm_DatasetDataTypeIndex("GeneralTensor", &general);
  int n = 0;
  vdm_LibraryGetNumDatasets(lib->library, &n);
  for (int i = 0; i < n; ++i) {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(lib->library, i, &ds);
    if (!ds) continue;
    // Values per element node whose components a turn changes.
    int enttype = 0, subtype = 0;
    vdm_DatasetGetEntType(ds, &enttype, &subtype);
    if (enttype != 4 || subtype != 1) continue;
    char text[256];
    int datatype = -1, root = -1;
    vdm_DatasetGetDataType(ds, text, &datatype);
    if (datatype < 0 || (datatype != vector && datatype != tensor && datatype != general)) continue;
    vdm_DatasetGetRoot(ds, &root);
    if (root == rotang) continue;
    // The angles of the same step; a result whose step has none keeps
    // what it had, as a link to a dataset that is not there would leave
    // its values unturned.
    int id1 = 0, id2 = 0, id3 = 0;
    vdm_DatasetGetNameIds(ds, &id1, &id2, &id3);
    char name[256];
    vdm_DatasetBuildName(0, rotang, 0, nullptr, nullptr, 0, 4, 1, id1, id2, 0, name);
    int found = 0, num = 0;
    vdm_LibrarySearchDataset(lib->library, name, 1, &found, &num);
    if (num < 1) continue;
    // A grid-system link becomes the angle link in place.
    int at = 0;
    num = 0;
    vdm_DatasetSearchAttribute(ds, "Link.Cid", 1, &at, &num);
    vdm_Attribute* attribute = nullptr;
    if (num > 0) vdm_DatasetGetAttribute(ds, at, &attribute);
    if (attribute) {
      vdm_AttributeDef(attribute, "Link.RotAng", int(std::strlen(name)) + 1, 3);
      vdm_AttributeSetValuec(attribute, name);
    } else {
      vdm_DatasetAddAttString(ds, "Link.RotAng", name);
    }
  }
}

vdm_NASLib* vdm_NASLibSuperOwner(vdm_NASLib* lib, const int* ident, int* found)
{
  *found = 1;
  if (!lib->parent) return lib;
  char subtitle[128];
  for (int w = 0; w < 32; ++w) {
    unsigned char b[4];
    const unsigned int v = unsigned(ident[82 + w]);
    std::memcpy(b, &v, 4);
    if (lib->swap) {
      std::swap(b[0], b[3]);
      std::swap(b[1], b[2]);
    }
    std::memcpy(subtitle + 4 * w, b, 4);
  }
  if (std::memcmp(subtitle + 96, "   SUPERELEMENT", 15) != 0) return lib;
  char digits[9];
  std::memcpy(digits, subtitle + 112, 8);
  digits[8] = 0;
  char* end = nullptr;
  const long seid = std::strtol(digits, &end, 10);
  if (end == digits) return lib;
  if (seid == lib->seidself) return lib;
  vdm_NASLib* parent = lib->parent;
  if (parent->seidself == seid) return parent;
  for (int k = 0; k < parent->numchild; ++k) {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(parent->library, parent->childidx[k], &ds);
    void* frame = nullptr;
    if (ds) vdm_DatasetGetLibPtr(ds, &frame);
    if (!frame) continue;
    auto* child = static_cast<vdm_NASLib*>(static_cast<vdm_LibFrame*>(frame)->self);
    if (child && child->seidself == seid) return child;
  }
  *found = 0;
  return nullptr;
}

}  // extern "C"
