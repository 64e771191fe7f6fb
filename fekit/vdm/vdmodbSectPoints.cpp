// Section points and partial outputs of an output database's result datasets: the
// section layout of an element result dataset and the index links of the outputs of a
// frame that cover only part of the model.
#include "vdm/vdmodbMesh_p.h"
#include "vdm/vdmodb_p.h"

#include "vdm/vdm_ABALocator.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetCompanion.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_CVect.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Pack.h"

#include <cstdint>
#include <vector>

namespace {

// The rotation angle has a value for every element, with or without section points.
constexpr int kSectRotationAngle = 157;
// Codes of this type number a point by its place in the element, so they need no code table.
constexpr int kSectByPosition = 4;

void SectFail(vdm_ABALib* p)
{
  vdm_LibFrameFail(&p->frame, "vdm_odbSectionLayout", SYS_ERROR_MEMORY, "Allocation");
}

// The code list of a code table: its point count and codes 1..n, NULL without one.
const int* SectCodeList(vdm_ABALib* p, int table)
{
  if (table <= 0 || !p->odbf.catcodes) return nullptr;
  void* data = nullptr;
  vsy_HashTableLookup(p->odbf.catcodes, table, &data);
  return static_cast<const int*>(data);
}

// The reverse of vsy_UnpackTypeNum: type and number go into one int, the form in which sectcodes
// and the code tables hold a section point.
int SectCode(int type, int number)
{
  int code = 0;
  vsy_PackTypeNum(type, number, &code);
  return code;
}

}  // namespace

// Collects one code per section point of each element in sectcodes, sets the record length of ds
// and links the section layout to it. hassections turns 1 only once "Link.Section" is on the
// dataset, so it stays 0 after a failed allocation and for a layout of single points.
void vdm_odbSectionLayout(vdm_ABALib* p, vdm_Dataset* ds, int pernode, int* hassections)
{
  vdm_odbFields& o = p->odbf;
  *hassections = 0;
  const int numel = o.numel;
  // The vector outlives the call and is emptied for each dataset; without the clear, codes of the
  // previous dataset would mix with these.
  if (!o.sectcodes) o.sectcodes = vsy_CVectBegin();
  if (!o.sectcodes) return SectFail(p);
  vsy_CVectClear(o.sectcodes);
  int root = 0;
  vdm_DatasetGetRoot(ds, &root);
  int64_t slots = 0;
  int largest = 1;
  std::vector<int> flagged;
  for (int e = 1; e <= numel; ++e) {
    int k = 0, last = 0;
    if (o.secgroup) vis_GroupNumEntFlag(o.secgroup, e, &k, &last);
    if (k == 0 && root == kSectRotationAngle) k = 1;
    int nodes = 1;
    if (pernode) vis_ConnectElemNum(p->connect, 1, e, &nodes);
    // Counted in 64 bits, since the sum runs over the whole model. An element with 3 section
    // points and 4 nodes adds 12 slots when pernode is set, 3 otherwise; with 6 rows the 12 slots
    // become 72 in the record length.
    slots += int64_t(k) * (nodes > 0 ? nodes : 0);
    int table = 0, one = 0;
    vis_ConnectNumElemAssoc(p->connect, 37, e, &one);
    if (one) vis_ConnectElemAssoc(p->connect, 37, 1, &e, &table);
    const int* codes = SectCodeList(p, table);
    if (!codes) {
      // Without a code table the points are numbered by position.
      for (int j = 1; j <= k; ++j) vsy_CVectAdd(o.sectcodes, e, SectCode(kSectByPosition, j));
      continue;
    }
    if (!o.secgroup || k == 0) continue;
    flagged.resize(std::size_t(k));
    int listed = 0;
    vis_GroupEntFlagList(o.secgroup, e, k, flagged.data(), &listed);
    // Only elements with a code table get here, so without any table largest stays 1 and the
    // function returns before it defines a section link.
    if (last > largest) largest = last;
    // Points beyond the category's own count have no code: they are passed over.
    const int n = codes[0];
    // The first point that has a code settles the type for the whole element. Codes by position
    // are packed again from j, codes of another type are taken from the table as they are.
    int type = -1;
    for (int i = 0; i < listed; ++i) {
      const int j = flagged[std::size_t(i)];
      // The table holds its count in front, so the code of point j is codes[j] with no shift.
      if (j < 1 || j > n) continue;
      if (type < 0) {
        int number = 0;
        vsy_UnpackTypeNum(codes[j], &type, &number);
      }
      vsy_CVectAdd(o.sectcodes, e,
                   type == kSectByPosition ? SectCode(kSectByPosition, j) : codes[j]);
    }
  }
  if (vsy_CVectError(o.sectcodes)) return SectFail(p);
  int nrow = 0;
  vdm_DatasetGetNumRow(ds, &nrow);
  vdm_DatasetSetLRec(ds, slots * nrow);
  // The record length is already set here; only the links are left out.
  if (largest <= 1) return;

  for (vsy_Dictionary** d : {&p->sectdict, &p->sectgroups, &p->laysdict})
    if (!*d && !(*d = vsy_DictionaryBegin())) return SectFail(p);
  if (!o.spcounts) o.spcounts = vis_IdTranBegin();
  if (!o.spcounts) return SectFail(p);
  vis_IdTranDef(o.spcounts, numel);
  int irregular = 0;
  vdm_SectionPointsPack(o.sectcodes, numel, o.spcounts, &irregular);
  if (vis_IdTranError(o.spcounts)) return SectFail(p);
  char name[256];
  vdm_LibraryDefElemSect(p->library, p->sectdict, numel, 0, &p->sectcounter, o.spcounts, name,
                         p->sectgroups, o.secgroup);
  p->numds = vdm_odbDatasetCount(p);
  vdm_DatasetAddAttString(ds, "Link.Section", name);
  *hassections = 1;
  // The layer link is needed only when the packing could not describe the points of some element
  // by a regular pattern.
  if (!irregular) return;
  char lays[256];
  int made = 0;
  vdm_LibraryDefElemLays(p->library, p->laysdict, &p->layscounter, o.sectcodes, lays, &made);
  if (!made) return;
  p->numds = vdm_odbDatasetCount(p);
  vdm_DatasetAddAttString(ds, "Link.Layers", lays);
}

// Gives each dataset of the frame that covers only part of the nodes or elements an index link and
// a record length for its members alone. It then ends frameds, so a second call for the same frame
// returns at once; after a failed allocation frameds is kept.
void vdm_odbFrameSubsets(vdm_ABALib* p)
{
  vdm_odbFields& o = p->odbf;
  if (!o.frameds) return;
  if (!o.indxdict) o.indxdict = vsy_DictionaryBegin();
  vis_IdTran* members = vis_IdTranBegin();
  if (!o.indxdict || !members) {
    vis_IdTranEnd(members);
    vdm_LibFrameFail(&p->frame, "vdm_odbFrameSubsets", SYS_ERROR_MEMORY, "Allocation");
    return;
  }
  const char* dsname = nullptr;
  void* data = nullptr;
  vsy_DictionaryInitIter(o.frameds);
  for (vsy_DictionaryNextIter(o.frameds, &dsname, &data); dsname;
       vsy_DictionaryNextIter(o.frameds, &dsname, &data)) {
    auto* ds = static_cast<vdm_Dataset*>(data);
    void* ptr = nullptr;
    if (ds) vdm_DatasetGetPtr(ds, &ptr);
    auto* loc = static_cast<vdm_ABALocator*>(ptr);
    vis_Group* group = nullptr;
    if (loc) vdm_ABALocatorGetGroup(loc, &group);
    if (!group) continue;
    int nument = 0, enttype = 0, childtype = 0;
    vis_GroupInq(group, &nument, &enttype, &childtype);
    vis_IdTranGroup(members, group);
    int count = 0;
    vis_IdTranInq(members, &count);
    // Only the counts are compared: 800 of 1000 nodes is partial, 1000 of 1000 is not. A group of
    // another entity type is never partial.
    const bool partial =
        (enttype == SYS_NODE && count != o.numnp) || (enttype == SYS_ELEM && count != o.numel);
    if (partial && !vis_IdTranError(members)) {
      char indexname[256];
      vdm_LibraryDefIndex(p->library, o.indxdict, enttype, &o.numindx, members, indexname);
      if (indexname[0]) {
        p->numds = vdm_odbDatasetCount(p);
        vdm_DatasetAddAttString(ds, "Link.Index", indexname);
      }
      int layout = 0;
      vis_IdTran* sections = nullptr;
      vdm_DatasetGetLinkSection(ds, p->sectdict, &layout, &sections, nullptr, nullptr);
      int nrow = 0;
      vdm_DatasetGetNumRow(ds, &nrow);
      int64_t total = 0;
      // Each member takes section points times nodes or integration points times rows: 5 section
      // points on an 8-node element with layout 2 and 6 rows take 240. Nodes, and elements outside
      // the model's range, count as one point and take nrow.
      for (int i = 1; i <= count; ++i) {
        int entity = 0;
        vis_IdTranGetId(members, i, &entity);
        int s = 1, w = 1;
        if (enttype == SYS_ELEM && entity >= 1 && entity <= o.numel) {
          if (sections) {
            int code = 0, pattern = 0;
            vis_IdTranGetId(sections, entity, &code);
            vsy_UnpackTypeNum(code, &pattern, &s);
          }
          if (layout == 2) vis_ConnectElemNum(p->connect, 1, entity, &w);
          if (layout == 3) vis_ConnectNumEIP(p->connect, entity, &w);
        }
        total += int64_t(s) * w * nrow;
      }
      // Replaces the length of the dataset, which otherwise would stand for more entities than the
      // index lists.
      vdm_DatasetSetLRec(ds, total);
    }
    // The groups belong to the frame's dictionary and end with it.
    vdm_ABALocatorSetGroup(loc, nullptr);
  }
  vis_IdTranEnd(members);
  vsy_DictionaryEnd(o.frameds);
  o.frameds = nullptr;
}
