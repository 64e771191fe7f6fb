// Result datasets of a later frame copied from the template frame of its step: each
// recorded dataset again with the later frame's ids, times and titles and a catalogue
// entry naming the later frame, so that frames with the same outputs need not be scanned.
#include "vdm/vdmodbScan_p.h"

#include "vdm/vdmodbResults_p.h"

#include "vdm/vdm_ABALocator.h"
#include "vdm/vdm_Attribute.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_DatasetResult.h"
#include "vis/vis_Connect.h"
#include "vsy/vsy_List.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr int kCloneRotationAngle = 157;
constexpr int kCloneSubElem = 0, kCloneSubElemNode = 1, kCloneSubIntPt = 12;

// Attribute i of a dataset with its name (256 bytes) and value type.
vdm_Attribute* CloneAttrAt(vdm_Dataset* ds, int i, char* name, int* type)
{
  vdm_Attribute* a = nullptr;
  vdm_DatasetGetAttribute(ds, i, &a);
  int length = 0;
  vdm_AttributeInq(a, name, &length, type);
  return a;
}

bool CloneHasAttr(vdm_Dataset* ds, const char* name)
{
  int num = 0, type = 0;
  vdm_DatasetGetNumAttributes(ds, &num);
  char other[256];
  for (int i = 0; i < num; ++i) {
    CloneAttrAt(ds, i, other, &type);
    if (std::strcmp(other, name) == 0) return true;
  }
  return false;
}

// The rotation-angle counter of an element subtype; NULL for another subtype.
int* CloneCounter(vdm_ABALib* p, int subtype)
{
  vdm_odbFields& o = p->odbf;
  if (subtype == kCloneSubElem) return &o.numrotang;
  if (subtype == kCloneSubElemNode) return &o.numrotangel;
  if (subtype == kCloneSubIntPt) return &o.numrotangeip;
  return nullptr;
}

const char* CloneRotAngFormat(int subtype)
{
  return subtype == kCloneSubElem       ? "ROT_ANG.E:%d"
         : subtype == kCloneSubElemNode ? "ROT_ANG.EL:%d"
                                        : "ROT_ANG.EIP:%d";
}

// The template's attributes the clone takes, by name; the frame's own values for those
// that hold them. A text attribute that links to a subset or a section layout brings
// the template's sizes along: the clone covers what the template covers.
void CloneAttributes(vdm_ABALib* p, vdm_Dataset* from, vdm_Dataset* to, int subtype)
{
  static const char* const texts[] = {"DataSource", "Link.Layers", "Subtitle",  "Subtitle1",
                                      "Label1",     "StrainType",  "Link.Index"};
  vdm_odbFields& o = p->odbf;
  int num = 0;
  vdm_DatasetGetNumAttributes(from, &num);
  char name[256];
  char text[264];
  for (int i = 0; i < num; ++i) {
    int type = 0;
    vdm_Attribute* a = CloneAttrAt(from, i, name, &type);
    if (CloneHasAttr(to, name)) continue;
    bool copy = false;
    for (const char* t : texts)
      if (std::strcmp(name, t) == 0) copy = true;
    const bool section = std::strcmp(name, "Link.Section") == 0;
    if ((copy || section) && type == 3) {
      text[0] = '\0';
      vdm_AttributeString(a, text);
      vdm_DatasetAddAttString(to, name, text);
      if (section || std::strcmp(name, "Link.Index") == 0) {
        int64_t lrec = 0;
        int nrow = 0, ncol = 0, storage = 0;
        char dsname[256];
        vdm_DatasetInq(from, dsname, &lrec, &nrow, &ncol, &storage);
        vdm_DatasetSetSize(to, lrec, nrow, ncol);
      }
    } else if (std::strcmp(name, "Time") == 0) {
      const float time = o.iglv == 1 || o.iglv == 2 ? o.steptime : o.steptime + o.frametime;
      vdm_DatasetAddAttFloat(to, name, 1, &time);
    } else if (std::strcmp(name, "LoadFactor") == 0) {
      vdm_DatasetAddAttFloat(to, name, 1, &o.eigenvalue);
    } else if (std::strcmp(name, "Frequency") == 0) {
      vdm_DatasetAddAttFloat(to, name, 1, &o.framefreq);
    } else if (std::strcmp(name, "StepTime") == 0) {
      vdm_DatasetAddAttFloat(to, name, 1, &o.frametime);
    } else if (std::strcmp(name, "Title") == 0) {
      vdm_DatasetAddAttString(to, name, p->title);
    } else if (std::strcmp(name, "Label") == 0) {
      vdm_DatasetAddAttString(to, name, o.stepname);
    } else if (std::strcmp(name, "Sublabel") == 0) {
      vdm_DatasetAddAttString(to, name, o.framedesc);
    } else if (std::strcmp(name, "Link.RotAng") == 0) {
      // The companion follows its dataset in the template and is cloned under the
      // counter's value this raises.
      int* counter = CloneCounter(p, subtype);
      if (!counter) continue;
      char link[64];
      std::snprintf(link, sizeof link, CloneRotAngFormat(subtype), ++*counter);
      vdm_DatasetAddAttString(to, name, link);
    }
  }
}

// The clone of one template dataset, NULL for one that is not cloned.
vdm_Dataset* CloneDefine(vdm_ABALib* p, vdm_Dataset* t, int category, int id1, int id2)
{
  char roottext[256], usertext[256], qualtext[256];
  int root = 0, hist = 0, ncomp = 0, comps[VDM_DATASET_MAXCOMP] = {0}, imag = 0, sect = 0;
  int enttype = 0, subtype = 0, n1 = 0, n2 = 0, n3 = 0;
  vdm_DatasetGetNameInfo(t, roottext, &root, &hist, &ncomp, comps, usertext, &imag, qualtext, &sect,
                         &enttype, &subtype, &n1, &n2, &n3);
  if (root < 0) return nullptr;
  if (root == kCloneRotationAngle) {
    const int* counter = CloneCounter(p, subtype);
    id1 = counter ? *counter : 0;
    id2 = 0;
    // A companion has no category of its own, as in the frames that are scanned.
    category = 0;
  }
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, storage = 0;
  char name[256];
  vdm_DatasetInq(t, name, &lrec, &nrow, &ncol, &storage);
  const int dbl = storage == 4 || storage == 7 ? 1 : 0;
  int complexkind = 0;
  vdm_DatasetGetComplex(t, &complexkind);
  const int cid = enttype == SYS_ELEM && CloneHasAttr(t, "Link.Cid") ? 1 : 0;
  const int flag2 = p->switches[0];
  vdm_Dataset* d = nullptr;
  if (enttype == SYS_NODE) {
    vdm_DatasetDefNodeResult(0, root, ncomp, comps, usertext, dbl, complexkind, category, 0, nrow,
                             ncol, id1, id2, 0, &d);
  } else if (enttype == SYS_ELEM && subtype == kCloneSubElem) {
    vdm_DatasetDefElemResult(0, root, ncomp, comps, usertext, dbl, complexkind, category, cid, 0,
                             nrow, ncol, id1, id2, 0, &d);
  } else if (enttype == SYS_ELEM && subtype == kCloneSubElemNode) {
    vdm_DatasetDefElemNodeResult(0, root, ncomp, comps, usertext, flag2, complexkind, category, cid,
                                 0, lrec, nrow, ncol, id1, id2, 0, &d);
  } else if (enttype == SYS_ELEM && subtype == kCloneSubIntPt) {
    vdm_DatasetDefElemIPResult(0, root, ncomp, comps, usertext, flag2, complexkind, category, cid,
                               0, lrec, nrow, ncol, id1, id2, 0, &d);
  } else if (enttype == SYS_FACE || enttype == SYS_EDGE) {
    // Face and edge results of later frames are kept as well: the frame has them.
    vdm_DatasetDefResult(0, root, ncomp, comps, usertext, enttype, 0, dbl, complexkind, category, 0,
                         lrec, nrow, ncol, id1, id2, 0, &d);
  } else {
    return nullptr;
  }
  if (!d) throw std::bad_alloc();
  int kind = 0;
  vdm_DatasetGetInt(t, 1, &kind);
  if (kind != 0) {
    char text[256];
    int code = -1;
    vdm_DatasetGetDataType(t, text, &code);
    if (code >= 0) vdm_DatasetSetDataTypeCode(d, code);
    vdm_DatasetSetInt(d, 1, kind);
  }
  CloneAttributes(p, t, d, subtype);
  return d;
}

}  // namespace

void vdm_odbCloneFrame(vdm_ABALib* p, int category, int id1, int id2)
{
  vdm_odbFields& o = p->odbf;
  if (!o.frametpl) return;
  int last = -1;
  vsy_ListMaxIndex(o.frametpl, &last);
  for (int i = 0; i <= last; ++i) {
    void* data = nullptr;
    vsy_ListGet(o.frametpl, i, &data);
    auto* t = static_cast<vdm_Dataset*>(data);
    if (!t) continue;
    vdm_Dataset* d = CloneDefine(p, t, category, id1, id2);
    if (!d) continue;
    void* ptr = nullptr;
    vdm_DatasetGetPtr(t, &ptr);
    vdm_ABALocator* loc = vdm_ABALocatorBegin();
    if (!loc) {
      vdm_DatasetEnd(d);
      throw std::bad_alloc();
    }
    if (ptr) vdm_ABALocatorCopy(loc, id2, static_cast<vdm_ABALocator*>(ptr));
    vdm_odbAddDataset(p, loc, d);
  }
}
