/*
 * Reads a FEMAP text file into a mesh, coordinate systems, groups, constraints and results, and
 * serves them as datasets of a vdm_Library through a C interface. vdm_FEMAPLibOpen walks the file
 * block by block, and the block readers fetch values from the shared p->io by line and field
 * number, where a nonzero return means the value could not be had. What refers to nodes across
 * blocks is first kept raw: elements hold node ids, and constraint blocks only their place in the
 * file. FemapCompleteModel resolves these once the whole file has been read, then defines the
 * model's datasets. vdm_FEMAPLibReadDataset fills callers' buffers from the same objects, so they
 * have to live until Close or Destruct releases them.
 */
#include "vdm/vdm_FEMAPLib.h"
#include "vdm/vdm_DeckTail.h"

#include "vdm/vdm_CaseData.h"
#include "vdm/vdm_ConnOrder.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_FEMAPLib_p.h"
#include "vdm/vdm_FEMAPLibio.h"
#include "vdm/vdm_LibFrame_p.h"
#include "vdm/vdm_MeshDataset.h"
#include "vdm/vdm_ModelRead.h"
#include "vdm/vdm_ModelTables.h"
#include "vdm/vdm_SetData.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_GProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RCase.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int kFemapType = 37;
const char* const kFemapOpenFn = "vdm_FEMAPLibOpen";

// FEMAP topology code -> kit shape, order, the node fields of the two node
// lines (a bit per field) and the node-order variant.
struct FemapTopology {
  // In the topology table maxi is 2 for linear and 3 for quadratic shapes. Point-like elements
  // (shape 0) use it differently: there it is the number of nodes, as FemapElements does for rigid
  // lists.
  int shape, maxi;
  unsigned first, second;
  int variant;
};
// Sets one bit per field number, so {0, 1, 2, 4} gives 1 + 2 + 4 + 16 = 23. FemapElements tests
// bits 0 to 9 only, the ten fields of a node line; a higher number would be ignored there.
constexpr unsigned FemapBits(std::initializer_list<int> fields)
{
  unsigned b = 0;
  for (int f : fields) b |= 1u << f;
  return b;
}
// Indexed by the topology code itself, so the order of the rows matters; codes 13 and 15 have no
// row and are handled apart in FemapElements. The field lists have gaps because the file leaves
// unused positions in a node line: the six-node triangle (code 3) skips field 3. The bits of both
// masks together give the node count, at most 10 + 10 = 20 in the last row, which is the size of
// the arrays they are gathered into.
const FemapTopology kFemapTopologies[13] = {
    {1, 2, FemapBits({0, 1}), 0, 0},
    {1, 3, FemapBits({0, 1, 2}), 0, 1},
    {2, 2, FemapBits({0, 1, 2}), 0, 0},
    {2, 3, FemapBits({0, 1, 2, 4, 5, 6}), 0, 0},
    {3, 2, FemapBits({0, 1, 2, 3}), 0, 0},
    {3, 3, FemapBits({0, 1, 2, 3, 4, 5, 6, 7}), 0, 0},
    {4, 2, FemapBits({0, 1, 2, 4}), 0, 0},
    {6, 2, FemapBits({0, 1, 2, 4, 5, 6}), 0, 0},
    {7, 2, FemapBits({0, 1, 2, 3, 4, 5, 6, 7}), 0, 0},
    {0, 1, FemapBits({0}), 0, 0},
    {4, 3, FemapBits({0, 1, 2, 4, 8, 9}), FemapBits({0, 2, 3, 4}), 0},
    {6, 3, FemapBits({0, 1, 2, 4, 5, 6, 8, 9}), FemapBits({0, 2, 3, 4, 6, 7, 8}), 1},
    {7, 3, FemapBits({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), FemapBits({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), 1},
};

// FEMAP element type -> name, feature code, second code.
struct FemapElemType {
  // A negative feature marks a type that gets neither feature code nor name from this table. Names
  // are padded with blanks to exactly eight characters, because FemapNameWords copies eight bytes
  // without looking for an end.
  int type;
  const char* name;
  int feature, second;
};
const FemapElemType kFemapElemTypes[] = {
    {1, "ROD     ", 4, 0},   {2, "BAR     ", 4, 0},   {3, "TUBE    ", 4, 0},
    {5, "BEAM    ", 4, 0},   {6, "SPRING  ", 9, 3},   {7, "DOFSPRNG", 9, 0},
    {8, "CURVBEAM", 4, 0},   {9, "GAP     ", 7, 0},   {13, "MEMBRANE", 3, 0},
    {14, "MEMBRANE", 3, 0},  {15, "BENDING ", 2, 0},  {16, "BENDING ", 2, 0},
    {17, "PLATE   ", 2, 0},  {18, "PLATE   ", 2, 0},  {19, "PLANSTRN", 2, 0},
    {20, "PLANSTRN", 2, 0},  {21, "LAMINATE", 2, 0},  {22, "LAMINATE", 2, 0},
    {27, "MASS    ", 13, 0}, {28, "MASSMAT ", 13, 0}, {30, "STIFFMAT", 9, 0},
    {31, "CURVTUBE", 4, 0},  {33, "SLIDLINE", -1, 0}, {34, "CONTACT ", -2, 0},
    {35, "AXISHELL", 2, 0},  {36, "AXISHELL", 2, 0},  {37, "BEAM    ", 4, 0},
    {38, "WELD    ", 4, 2},
};

// Linear search by type number. Null for a type the table lacks; the element is then still made,
// only without feature code and name.
const FemapElemType* FemapFindElemType(int type)
{
  for (const FemapElemType& t : kFemapElemTypes)
    if (t.type == type) return &t;
  return nullptr;
}

// The 8-character name as two 32-bit words (first and last four characters).
void FemapNameWords(const char* name, int words[2])
{
  // The bytes are copied as they lie in memory, with no conversion, so the name comes back by
  // copying the two words out in the same order. The terminating zero is not carried along.
  std::memcpy(&words[0], name, 4);
  std::memcpy(&words[1], name + 4, 4);
}

// Trailing blanks cut; at most 80 characters kept.
void FemapCutBlanks(char* text)
{
  // The cut to 80 comes before the blanks are removed, so blanks that end up last because of the
  // cut go too. The limit also keeps a title inside the 80 bytes FemapReadParams has for it.
  size_t n = std::strlen(text);
  if (n > 80) n = 80;
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t')) --n;
  text[n] = 0;
}

// The frame owns the mesh; it is there only after Open has handed it over with
// vdm_LibFrameSetMesh, so the block readers must not run earlier.
vis_Connect* FemapMesh(vdm_FEMAPLib* p)
{
  return p->frame.connect;
}

// Element bookkeeping while block 404 is read.
struct FemapElemWriter {
  // Starts from the frame's element count, so a second block 404 goes on numbering where the first
  // ended. Whoever uses a writer has to store `next` back into frame.numelem, as FemapElements
  // does on both of its returns.
  vdm_FEMAPLib* p;
  int next = 0;

  // Appends an element and returns its index, counted from 1. The nodes are stored as the ids of
  // the file; they become node indices only in FemapCompleteModel, so elements may be read before
  // their nodes.
  int Add(int shape, int maxi, const int* nodes)
  {
    vis_Connect* c = FemapMesh(p);
    const int e = ++next;
    vis_ConnectSetTopology(c, e, shape, maxi, 0, 0);
    vis_ConnectSetElemNode(c, e, nodes);
    return e;
  }
  // Stores the file's id and the property number; the latter goes under two association types, 3
  // and 2. The entry in elemids is what lets groups and error messages go between an id and an
  // index. Several elements may share one id, as the segments of a slide line do.
  void Common(int e, int id, int prop)
  {
    vis_Connect* c = FemapMesh(p);
    vis_ConnectSetElemAssoc(c, VIS_USERID, e, id);
    vis_ConnectSetElemAssoc(c, 3, e, prop);
    vis_ConnectSetElemAssoc(c, 2, e, prop);
    vis_IdTranSetId(p->elemids, e, id);
  }
  void Name(int e, const char* name)
  {
    int w[2];
    FemapNameWords(name, w);
    vis_ConnectSetElemAssoc(FemapMesh(p), 31, e, w[0]);
    vis_ConnectSetElemAssoc(FemapMesh(p), 32, e, w[1]);
  }
};

// Reads node-list lines from line *line on until one whose field 0 is -1;
// the node ids go to nodes. 0 when the block ended first.
int FemapNodeList(vdm_FEMAPLibio* io, int* line, std::vector<int>* nodes)
{
  // On success *line stands after the -1 line, ready for what follows. On failure it stays on the
  // line that could not be read. A null `nodes` passes over a list without keeping it, which
  // FemapGroups uses for its rule lines.
  for (;;) {
    int id = 0;
    if (vdm_FEMAPLibioGetInt(io, *line, 0, &id)) return 0;
    *line += 1;
    if (id == -1) return 1;
    if (nodes) nodes->push_back(id);
  }
}

// Block 100: title, version.
void FemapHeader(vdm_FEMAPLib* p)
{
  char text[260];
  if (vdm_FEMAPLibioGetText(p->io, 1, text) == 0) {
    // The cut has to come before the copy into p->title, since `text` can hold far more than the
    // 80 characters kept. The placeholder <NULL> counts as no title.
    FemapCutBlanks(text);
    std::memcpy(p->title, text, std::strlen(text) + 1);
    if (std::strcmp(p->title, "<NULL>") == 0) p->title[0] = 0;
  }
  double v = 0.0;
  vdm_FEMAPLibioGetDouble(p->io, 2, 0, &v);
  // The version line is a label of the writer's: one that is no number is left empty.
  vdm_BadField bad;
  int block = 0;
  // Taking the bad field here keeps the check Open makes after each block from refusing the file
  // over it.
  if (vdm_FEMAPLibioTakeBadField(p->io, &bad, &block)) return;
  p->versionvalue = v;
  char buf[64];
  // Six decimals are printed and eight characters kept: 8.1 gives "8.100000", while 10.3 gives
  // "10.300000" and is cut to "10.30000". The nine bytes copied include the end.
  vsy_CFormatString(buf, sizeof buf, "%f", v);
  buf[8] = 0;
  std::memcpy(p->version, buf, 9);
}

// Block 403: one line per node.
void FemapNodes(vdm_FEMAPLib* p)
{
  // Nodes are appended after those already counted, so several blocks 403 add up. The coordinates
  // are stored as written, in the system named by field 1; that system's id is kept as association
  // 15, and FemapCompleteModel uses it to turn the coordinates into global ones once the systems
  // are known.
  vis_Connect* c = FemapMesh(p);
  int n = p->frame.numnode;
  for (int line = 1;; ++line) {
    int head[3];
    // The first line whose three leading integers cannot be read ends the block; there is no count
    // in the file to go by.
    if (vdm_FEMAPLibioGetInts(p->io, line, 0, 3, head)) break;
    double xyz[3];
    int kind = 0;
    vdm_FEMAPLibioGetDoubles(p->io, line, 11, 3, xyz);
    vdm_FEMAPLibioGetInt(p->io, line, 14, &kind);
    ++n;
    vis_ConnectSetCoordsdv(c, n, xyz);
    vis_IdTranSetId(p->nodeids, n, head[0]);
    vis_ConnectSetNodeAssoc(c, 0, n, kind ? 2 : 1);
    vis_ConnectSetNodeAssoc(c, 4, n, head[2]);
    vis_ConnectSetNodeAssoc(c, VIS_USERID, n, head[0]);
    vis_ConnectSetNodeAssoc(c, 15, n, head[1]);
  }
  p->frame.numnode = n;
}

// Block 404: records of seven lines and their node lists. 0 when reading
// stops ("Element= %d not valid").
int FemapElements(vdm_FEMAPLib* p)
{
  FemapElemWriter w{p, p->frame.numelem};
  for (int line = 1;;) {
    int head[8];
    // A record starts with its head line; failing to read it is the normal end of the block. The
    // count of elements made so far is kept in that case.
    if (vdm_FEMAPLibioGetInts(p->io, line, 0, 8, head)) break;
    const int id = head[0], prop = head[2], etype = head[3], topo = head[4];
    // An id of 0 or less stops the whole open, not just this record. The count is stored first, so
    // that the frame agrees with the elements already in the mesh.
    if (id < 1) {
      vdm_LibFrameFailInt(&p->frame, kFemapOpenFn, SYS_ERROR_FILE, "Element= %d not valid", id);
      p->frame.numelem = w.next;
      return 0;
    }
    int l2[10], l3[10], flags[4];
    vdm_FEMAPLibioGetInts(p->io, line + 1, 0, 10, l2);
    vdm_FEMAPLibioGetInts(p->io, line + 2, 0, 10, l3);
    // Line 4 (orientation), 5 and 6 (offsets) are read and not used.
    double unused[3];
    vdm_FEMAPLibioGetDoubles(p->io, line + 5, 0, 3, unused);
    // Fields 12 to 15 of the seventh line tell which of up to four node lists follow the record.
    // Without this line it is unknown where the next record starts, so reading ends here and the
    // record is not used.
    if (vdm_FEMAPLibioGetInts(p->io, line + 6, 12, 4, flags)) break;
    line += 7;
    std::vector<int> lists[4];
    bool ended = false;
    // The lists stand in the file in the order of their flags, and each must be read even if the
    // topology has no use for it, or `line` would not reach the next record. If the block ends
    // inside a list, the element is still made from what was read and the loop ends after it.
    for (int k = 0; k < 4 && !ended; ++k)
      if (flags[k] && !FemapNodeList(p->io, &line, &lists[k])) ended = true;
    if (topo >= 0 && topo <= 12) {
      const FemapTopology& t = kFemapTopologies[topo];
      int gathered[20], count = 0;
      for (int f = 0; f < 10; ++f)
        if (t.first & (1u << f)) gathered[count++] = l2[f];
      for (int f = 0; f < 10; ++f)
        if (t.second & (1u << f)) gathered[count++] = l3[f];
      int kit[20];
      // Turns the file's node order into the kit's for this shape and variant. A nonzero return
      // means no converted order is to be had, and the nodes are then stored in the order
      // gathered.
      if (vdm_ConnOrderConvert(p->frame.connorder, count, t.shape, t.variant, gathered, kit) != 0)
        std::memcpy(kit, gathered, sizeof(int) * size_t(count));
      const int e = w.Add(t.shape, t.maxi, kit);
      w.Common(e, id, prop);
      vis_ConnectSetElemAssoc(FemapMesh(p), 37, e, topo);
      if (t.shape <= 3) vis_ConnectSetElemAssoc(FemapMesh(p), 4, e, -20);
      vis_ConnectSetElemAssoc(FemapMesh(p), 15, e, t.variant);
      const FemapElemType* et = FemapFindElemType(etype);
      if (et && et->feature >= 0) {
        vis_ConnectSetElemAssoc(FemapMesh(p), 0, e, et->feature);
        vis_ConnectSetElemAssoc(FemapMesh(p), 12, e, et->second);
        w.Name(e, et->name);
      }
    } else if (topo == 13) {
      // Rigid list: the nonzero node ids of lines 2 and 3 up to the first 0.
      std::vector<int> nodes;
      // The first zero ends the list: 5 8 9 0 7 gives three nodes, and the 7 is not seen. Only
      // when all ten fields of the first line are filled does the second line count. With no node
      // at all no element is made.
      for (int f = 0; f < 20; ++f) {
        const int n = f < 10 ? l2[f] : l3[f - 10];
        if (n == 0) break;
        nodes.push_back(n);
      }
      if (!nodes.empty()) {
        const int e = w.Add(0, int(nodes.size()), nodes.data());
        w.Common(e, id, prop);
        vis_ConnectSetElemAssoc(FemapMesh(p), 0, e, 10);
        w.Name(e, "RIGID   ");
      }
    } else if (topo == 15) {
      // Slide lines: consecutive nodes of a list are joined into two-node elements, so a list 1 2
      // 3 4 gives the pairs 1-2, 2-3 and 3-4, all under the record's id. Lists are not joined to
      // one another, and one with fewer than two nodes gives nothing.
      if (etype == 33) {
        for (const std::vector<int>& l : lists)
          for (size_t i = 1; i < l.size(); ++i) {
            const int pair[2] = {l[i - 1], l[i]};
            const int e = w.Add(1, 2, pair);
            w.Common(e, id, prop);
            vis_ConnectSetElemAssoc(FemapMesh(p), 0, e, 14);
            vis_ConnectSetElemAssoc(FemapMesh(p), 12, e, 1);
            w.Name(e, "SLIDLINE");
          }
      } else {
        // For other types the nodes of all four lists are put together into one point-like
        // element. It gets its id and feature code 11, but no property and no name, which is why
        // Common is not used.
        std::vector<int> all;
        for (const std::vector<int>& l : lists) all.insert(all.end(), l.begin(), l.end());
        if (!all.empty()) {
          const int e = w.Add(0, int(all.size()), all.data());
          vis_ConnectSetElemAssoc(FemapMesh(p), VIS_USERID, e, id);
          vis_IdTranSetId(p->elemids, e, id);
          vis_ConnectSetElemAssoc(FemapMesh(p), 0, e, 11);
        }
      }
    }
    if (ended) break;
  }
  p->frame.numelem = w.next;
  return 1;
}

// Block 405: records of four lines.
void FemapCoordSystems(vdm_FEMAPLib* p)
{
  // The step of four lines is in the loop head, so a record skipped with `continue` is still
  // passed as a whole. A record that lacks its origin or angles ends the reading before any system
  // is made for it.
  for (int line = 1;; line += 4) {
    int head[3];
    if (vdm_FEMAPLibioGetInts(p->io, line, 0, 3, head)) break;
    double origin[3], angles[3];
    if (vdm_FEMAPLibioGetDoubles(p->io, line + 2, 0, 3, origin)) break;
    if (vdm_FEMAPLibioGetDoubles(p->io, line + 3, 0, 3, angles)) break;
    // Type codes 0 to 2 are taken and stored one higher, as 1 to 3; systems of other types are
    // left out, and nodes that name them keep their coordinates as read.
    if (head[2] < 0 || head[2] > 2) continue;
    char title[260] = "";
    if (vdm_FEMAPLibioGetText(p->io, line + 1, title) != 0) title[0] = 0;
    void* old = nullptr;
    // A system given twice is redefined in place, so the table keeps one object per id. The
    // table's objects belong to p and are ended in FemapReleaseModel.
    vsy_HashTableLookup(p->csys, head[0], &old);
    vis_CoordSys* cs = static_cast<vis_CoordSys*>(old);
    if (!cs) {
      cs = vis_CoordSysBegin();
      if (!cs) return;
      vsy_HashTableInsert(p->csys, head[0], cs);
    }
    vis_CoordSysDef(cs, head[2] + 1);
    // The angles turn the system's axes: the rotation vector the kit's
    // setter takes is the inverse rotation, whose rows are the turned axes.
    const double rotang[3] = {-angles[0], -angles[1], -angles[2]};
    vis_CoordSysSetOriginRotAngdv(cs, origin, rotang);
    vis_CoordSysSetId(cs, head[0]);
    FemapCutBlanks(title);
    vis_CoordSysSetName(cs, title);
  }
}

// The id table of a group list: the indices of the listed entities that
// exist.
void FemapGroupList(vdm_FEMAPLib* p, vsy_HashTable* table, int gid, const char* title,
                    const std::vector<int>& ids, bool nodes)
{
  // One group may have several lists of the same kind: the first makes the set, later ones find it
  // by the group id and are appended behind the entries counted by vis_IdTranInq.
  void* old = nullptr;
  vsy_HashTableLookup(table, gid, &old);
  vis_IdTran* set = static_cast<vis_IdTran*>(old);
  if (!set) {
    set = vis_IdTranBegin();
    if (!set) return;
    vsy_HashTableInsert(table, gid, set);
    vis_IdTranSetName(set, title);
    vis_IdTranSetType(set, nodes ? 1 : 4);
  }
  int n = 0;
  vis_IdTranInq(set, &n);
  for (int id : ids) {
    int index = 0;
    // Ids are looked up at once, not at the end of the file, so only nodes and elements from
    // blocks already read can be found. An unknown id leaves the index at 0 and is skipped.
    vis_IdTranIndex(nodes ? p->nodeids : p->elemids, id, &index);
    if (index > 0) vis_IdTranSetId(set, ++n, index);
  }
}

// Block 408: groups.
void FemapGroups(vdm_FEMAPLib* p)
{
  for (int line = 1;;) {
    int gid = 0;
    if (vdm_FEMAPLibioGetInt(p->io, line, 0, &gid)) return;
    char title[260] = "";
    if (vdm_FEMAPLibioGetText(p->io, line + 1, title) != 0) title[0] = 0;
    FemapCutBlanks(title);
    int v = 0;
    if (vdm_FEMAPLibioGetInt(p->io, line + 23, 0, &v)) return;
    line += 24;
    // Rule entries, each followed by its lines ending with -1.
    for (;;) {
      // The rules themselves are not evaluated; they are read through because their number of
      // lines varies and the entity lists stand behind them.
      if (vdm_FEMAPLibioGetInt(p->io, line, 0, &v)) return;
      ++line;
      if (v == -1) break;
      if (!FemapNodeList(p->io, &line, nullptr)) return;
    }
    if (vdm_FEMAPLibioGetInt(p->io, line, 0, &v)) return;
    ++line;
    for (;;) {
      // Lists of every type are read to their -1, but only types 7 (nodes) and 8 (elements) are
      // turned into sets.
      int ltype = 0;
      if (vdm_FEMAPLibioGetInt(p->io, line, 0, &ltype)) return;
      ++line;
      if (ltype == -1) break;
      std::vector<int> ids;
      if (!FemapNodeList(p->io, &line, &ids)) return;
      if (ltype == 7) FemapGroupList(p, p->nodesets, gid, title, ids, true);
      if (ltype == 8) FemapGroupList(p, p->elemsets, gid, title, ids, false);
    }
  }
}

// Block 514: node lists.
void FemapNodeLists(vdm_FEMAPLib* p)
{
  // The ranges are only collected here, with the value from field 1 of the list's head line;
  // FemapCompleteModel puts them on the nodes, so this block may come before the nodes. Lists of a
  // type outside 0 to 3 are still read to their -1, to reach the next list.
  for (int line = 1;;) {
    int head[2];
    if (vdm_FEMAPLibioGetInts(p->io, line, 0, 2, head)) return;
    ++line;
    const int ltype = head[0];
    for (;;) {
      int range[2];
      if (vdm_FEMAPLibioGetInts(p->io, line, 0, 2, range)) return;
      ++line;
      if (range[0] == -1) break;
      if (ltype < 0 || ltype > 3) continue;
      // A zero as second number means a single id: 5 0 gives 5 to 5, and 5 9 gives 5 to 9. A
      // reversed range such as 9 5 is dropped, so stored ranges have last >= first, which the
      // loops in FemapCompleteModel rely on.
      const int last = range[1] == 0 ? range[0] : range[1];
      if (last >= range[0]) p->results->nodelists[ltype].push_back({range[0], last, head[1]});
    }
  }
}

// Block 506 at the end of the file: constraint sets.
void FemapConstraints(vdm_FEMAPLib* p, int64_t pos, int lineno)
{
  vdm_FEMAPLibioSeek(p->io, pos);
  vdm_FEMAPLibioSetLineNumber(p->io, lineno);
  vdm_FEMAPLibioSetBlockLine(p->io, 0);
  for (int line = 1;;) {
    int sid = 0;
    if (vdm_FEMAPLibioGetInt(p->io, line, 0, &sid)) return;
    vis_RCase* rc = nullptr;
    vdm_HashTableGetRCase(p->rcases, sid, &rc);
    // The set's id and title take two lines, and each constraint record takes two as well, of
    // which the first is used. The closing -1 takes only one line, hence the single step there.
    line += 2;
    for (;;) {
      int v[9];
      if (vdm_FEMAPLibioGetInts(p->io, line, 0, 9, v)) return;
      if (v[0] == -1) {
        ++line;
        break;
      }
      line += 2;
      int index = 0;
      vis_IdTranIndex(p->nodeids, v[0], &index);
      // A constraint on a node the model does not have is passed over, and so are all of them when
      // the set's case could not be made; the lines are still counted.
      if (index <= 0 || !rc) continue;
      const double one[1] = {1.0};
      // Fields 3 to 8 are the flags of the degrees of freedom 1 to 6. Flags 1 1 1 0 0 0 constrain
      // the three translations only.
      for (int k = 1; k <= 6; ++k)
        if (v[2 + k]) vis_RCaseSetSPCdv(rc, index, k, 1, one, 0);
    }
    // Five more lists follow in each set, none of them used. They are passed by counting the lines
    // that start with -1, after which `line` stands on the next set.
    for (int seen = 0; seen < 5;) {
      int v = 0;
      if (vdm_FEMAPLibioGetInt(p->io, line, 0, &v)) return;
      ++line;
      if (v == -1) ++seen;
    }
  }
}

void FemapEndCoordSys(void* cs)
{
  vis_CoordSysEnd(static_cast<vis_CoordSys*>(cs));
}
void FemapEndRCase(void* rc)
{
  vis_RCaseEnd(static_cast<vis_RCase*>(rc));
}

// Does not undo a partial result: what was made stays in p, and FemapReleaseModel ends it when the
// caller closes or destroys the object.
bool FemapMakeModel(vdm_FEMAPLib* p)
{
  p->nodeids = vis_IdTranBegin();
  p->elemids = vis_IdTranBegin();
  p->gprop = vis_GPropBegin();
  p->csys = vsy_HashTableBegin();
  p->rcases = vsy_HashTableBegin();
  p->nodesets = vsy_HashTableBegin();
  p->elemsets = vsy_HashTableBegin();
  bool made =
      p->nodeids && p->elemids && p->gprop && p->csys && p->rcases && p->nodesets && p->elemsets;
  p->results = new (std::nothrow) vdm_FEMAPLibResults;
  return made && p->results;
}

// Ends what Open made (the mesh is the frame's).
void FemapReleaseModel(vdm_FEMAPLib* p)
{
  // Used by both Close and Destruct, so the pointers are cleared as their objects end and a second
  // call does not end them twice. vdm_FEMAPLib_FreeResults has to run before p->results is
  // deleted.
  vis_IdTranHashTableEnd(p->nodesets);
  vis_IdTranHashTableEnd(p->elemsets);
  p->nodesets = p->elemsets = nullptr;
  vdm_FEMAPLibioEnd(p->io);
  p->io = nullptr;
  if (p->csys) vsy_HashTableForEach(p->csys, FemapEndCoordSys);
  vsy_HashTableEnd(p->csys);
  p->csys = nullptr;
  if (p->rcases) vsy_HashTableForEach(p->rcases, FemapEndRCase);
  vsy_HashTableEnd(p->rcases);
  p->rcases = nullptr;
  vdm_FEMAPLib_FreeResults(p);
  delete p->results;
  p->results = nullptr;
  vis_GPropEnd(p->gprop);
  p->gprop = nullptr;
  vis_IdTranEnd(p->nodeids);
  vis_IdTranEnd(p->elemids);
  p->nodeids = p->elemids = nullptr;
  p->numdataset = 0;
  p->title[0] = 0;
  p->version[0] = 0;
  p->versionvalue = 0.0;
}

// Steps 6 to 11 at the end of the file. 0 when Open stops.
// A block that the end of the file closes instead of its delimiter was cut short: its
// last records would open with values missing, so the file is refused naming the block.
// Cuts between blocks open.
bool FemapBlockCut(vdm_FEMAPLib* p)
{
  // A block left open takes precedence over a cut opening delimiter. The second case is refused
  // too, although the blocks read so far are whole, because the file shows that another block was
  // to follow. True means the error has been set and Open must return.
  const int id = vdm_FEMAPLibioCutBlock(p->io);
  if (const int before = vdm_FEMAPLibioCutOpening(p->io); !id && before) {
    // cut inside the delimiter of the next block: the blocks after it are lost
    int64_t end = 0;
    vdm_FEMAPLibioTell(p->io, &end);
    char text[128];
    std::snprintf(text, sizeof text,
                  "End of file at byte %lld inside the delimiter that opens the block after "
                  "blockid= %d",
                  static_cast<long long>(end), before);
    vdm_LibFrameFail(&p->frame, kFemapOpenFn, SYS_ERROR_FORMAT, text);
    return true;
  }
  if (!id) return false;
  vdm_LibFrameFailInt(&p->frame, kFemapOpenFn, SYS_ERROR_FORMAT, "End of file inside blockid= %d",
                      id);
  return true;
}

}  // namespace

// Turns a field error noted by the reading calls into an error of the frame, under the name of the
// calling function. The block readers mostly ignore failed reads of single values, so this has to
// be asked after a block has been read. True means that an error was set.
bool vdm_FEMAPLib_FailBadField(vdm_FEMAPLib* p, const char* fn)
{
  vdm_BadField bad;
  int block = 0;
  if (!p->io) return false;
  const char* path = p->results ? p->results->path.c_str() : "";
  char where[24];
  // A zero byte comes first: the field it cut short is its, not one written wrong.
  if (vdm_FEMAPLibioTakeZeroByte(p->io, &bad, &block)) {
    vdm_BadField passed;
    int other = 0;
    // The zero byte may have left a bad field behind as well. It is taken and dropped here, so
    // that it is not reported later as a second error.
    vdm_FEMAPLibioTakeBadField(p->io, &passed, &other);
    std::snprintf(where, sizeof where, "BLOCK %d", block);
    vdm_LibFrameFailField(&p->frame, fn, SYS_ERROR_FORMAT, "A zero byte in a text line", where, "",
                          bad.line, bad.field, path);
    return true;
  }
  if (!vdm_FEMAPLibioTakeBadField(p->io, &bad, &block)) return false;
  std::snprintf(where, sizeof where, "BLOCK %d", block);
  vdm_LibFrameFailBadField(&p->frame, fn, SYS_ERROR_VALUE, where, &bad, path);
  return true;
}

namespace {

// A line between blocks that finding the next one passed over: what a block leaves when its
// opening delimiter closed the block before, whose own closing one is missing; empty when
// there was none.
std::string FemapStrayText(vdm_FEMAPLib* p)
{
  int line = 0, block = 0;
  char text[41] = "";
  if (!vdm_FEMAPLibioStrayLine(p->io, &line, &block, text)) return std::string();
  return "line " + std::to_string(line) + " (\"" + text +
         "\") after blockid= " + std::to_string(block) +
         " passed over: blockid= " + std::to_string(block) + " may lack its closing delimiter";
}

// The block lost that way: the open says which line it passed over and after which block.
void FemapWarnStray(vdm_FEMAPLib* p)
{
  std::string message = FemapStrayText(p);
  if (message.empty()) return;
  message[0] = 'L';
  message += ", and a block be lost, filename= " + p->results->path;
  vsy_ErrorReport(kFemapOpenFn, SYS_ERROR_NONE, message.c_str());
}

// Returns 0 once an error has been set in the frame. The order matters: constraints need the node
// table and the open file, the global coordinates need the coordinate systems, and the datasets
// are defined last, from the finished objects.
int FemapCompleteModel(vdm_FEMAPLib* p)
{
  vis_Connect* c = FemapMesh(p);
  for (const auto& b : p->results->constraints) FemapConstraints(p, b.first, b.second);
  if (vdm_FEMAPLib_FailBadField(p, kFemapOpenFn)) return 0;
  if (p->frame.numnode == 0 || p->frame.numelem == 0) {
    // a file cut between two blocks ends on a whole one: where it ends is the likelier cause
    std::string message = "No nodes or elements defined";
    if (const std::string stray = FemapStrayText(p); !stray.empty()) message += "; " + stray;
    if (const std::string ends = vdm_DeckTailEnds(p->results->path.c_str()); !ends.empty())
      message += "; " + ends;
    vdm_LibFrameFail(&p->frame, kFemapOpenFn, SYS_ERROR_OPERATION, message.c_str());
    return 0;
  }
  int badelem = 0, badnode = 0;
  // From here on the elements refer to node indices, no longer to ids. An element with an unknown
  // node makes the open fail, unlike groups and constraints, which just skip such nodes.
  vis_ConnectNodeIdsToIndices(c, p->nodeids, &badelem, &badnode);
  if (badelem) {
    p->frame.ierr = vdm_ReportUndefinedConnection(p->elemids, badelem, badnode, kFemapOpenFn);
    return 0;
  }
  for (int n = 1; n <= p->frame.numnode; ++n) {
    int cid = 0;
    vis_ConnectNodeAssoc(c, 15, 1, &n, &cid);
    if (!cid) continue;
    void* cs = nullptr;
    // Nodes whose system is 0 or not defined in the file keep their coordinates as they are. The
    // others are replaced by their global position, so the mesh ends up in one common system.
    vsy_HashTableLookup(p->csys, cid, &cs);
    if (!cs) continue;
    double local[3], global[3];
    vis_ConnectCoordsdv(c, 1, &n, local);
    vis_CoordSysPointToGlobaldv(static_cast<vis_CoordSys*>(cs), local, global);
    vis_ConnectSetCoordsdv(c, n, global);
  }
  int nodeflags = 1 | (p->dbl ? 0x10 : 0);
  for (int t = 0; t < 4; ++t) {
    const auto& ranges = p->results->nodelists[t];
    if (ranges.empty()) continue;
    nodeflags |= 0x800;
    // A range is walked by its ids when it is no longer than the model has
    // nodes, else the nodes are tested against it: a range from the file
    // never costs more than the model.
    for (const auto& r : ranges) {
      // The difference is taken in 64 bits, as it could overflow an int for extreme ids. In a
      // model of 500 nodes the range 1 to 400 is walked by id, while 1 to 2000000000 is tested
      // against the 500 nodes instead.
      if (int64_t(r.last) - r.first < p->frame.numnode) {
        for (int id = r.first;; ++id) {
          int index = 0;
          vis_IdTranIndex(p->nodeids, id, &index);
          if (index > 0) vis_ConnectUniNodeAssoc(c, 33 + t, index, r.value);
          // The end is tested before the id is raised: with a last id equal to the largest int, a
          // test in the loop head would need one step beyond it.
          if (id == r.last) break;
        }
        continue;
      }
      for (int n = 1; n <= p->frame.numnode; ++n) {
        int id = 0;
        vis_IdTranGetId(p->nodeids, n, &id);
        if (id >= r.first && id <= r.last) vis_ConnectUniNodeAssoc(c, 33 + t, n, r.value);
      }
    }
  }
  vdm_LibraryDefConnect(c, p->library, nodeflags, 1041);
  int key = 0;
  void* rc = nullptr;
  std::vector<int> keys;
  // The table itself holds the state of the iteration, and vdm_LibraryDefRCase is given the same
  // table. The keys are therefore collected first and the definitions made in a second loop.
  vsy_HashTableInitIterOrder(p->rcases);
  for (vsy_HashTableNextIter(p->rcases, &key, &rc); rc; vsy_HashTableNextIter(p->rcases, &key, &rc))
    keys.push_back(key);
  for (int k : keys) vdm_LibraryDefRCase(p->library, p->rcases, k, p->frame.numnode);
  vdm_LibraryDefCoordSys(p->csys, p->library, p->dbl);
  vdm_LibraryDefSets(p->nodesets, p->library, 1021);
  vdm_LibraryDefSets(p->elemsets, p->library, 1019);
  vdm_LibraryDefGProp(p->gprop, p->library);
  return 1;
}

void FemapReadParams(vdm_FEMAPLib* p, int kind, int64_t lrec, void* data)
{
  // Kind 1012 is an array of integers, the other kind the caller passes (1013) a text record. Both
  // are zeroed over their full length first, and the integers are set only as far as the record
  // reaches.
  if (kind == 1012) {
    int* v = static_cast<int*>(data);
    std::memset(v, 0, sizeof(int) * size_t(lrec));
    if (lrec > 2) v[2] = p->params[1];
    if (lrec > 3) v[3] = p->params[0];
    if (lrec > 9) v[9] = p->frame.open;
    return;
  }
  char* t = static_cast<char*>(data);
  std::memset(t, 0, size_t(lrec));
  // The text has fixed columns: title from 0, program name from 80, version from 96. No ends are
  // copied, since the zeros set above fill each column. A record too short for all of them stays
  // all zero.
  if (lrec >= 112) {
    std::memcpy(t, p->title, std::strlen(p->title));
    std::memcpy(t + 80, "FEMAP", 5);
    std::memcpy(t + 96, p->version, std::strlen(p->version));
  }
}

}  // namespace

extern "C" {

// Construct tests for null itself, so a failed allocation comes back as null. An object whose
// library could not be made is freed again, so a non-null result has a library.
vdm_FEMAPLib* vdm_FEMAPLibBegin(void)
{
  auto* p = static_cast<vdm_FEMAPLib*>(vsy_Malloc(sizeof(vdm_FEMAPLib)));
  vdm_FEMAPLibConstruct(p);
  if (p && !p->library) {
    vsy_Free(p);
    return nullptr;
  }
  return p;
}

void vdm_FEMAPLibEnd(vdm_FEMAPLib* p)
{
  if (!p) return;
  vdm_FEMAPLibDestruct(p);
  vsy_Free(p);
}

// Zeroes the whole object first, which gives FemapReleaseModel null pointers to work on if nothing
// is ever opened. On memory of its own a caller pairs this with Destruct; Begin and End do the
// same with allocated memory.
void vdm_FEMAPLibConstruct(vdm_FEMAPLib* p)
{
  if (p) std::memset(static_cast<void*>(p), 0, sizeof *p);
  if (!vdm_LibFrameConstruct(p ? &p->frame : nullptr, p, p ? &p->library : nullptr, kFemapType,
                             "FEMAPLib"))
    return;
  p->params[0] = 6;
  p->params[1] = 3;
}

// Also closes an object that is still open. The library's dataset pointers are cleared before the
// objects behind them are ended.
void vdm_FEMAPLibDestruct(vdm_FEMAPLib* p)
{
  if (p->frame.open) {
    vdm_LibraryClearDatasetPtrs(p->library, nullptr);
    vdm_LibFrameRelease(&p->frame);
  }
  FemapReleaseModel(p);
  vdm_LibFrameDestruct(&p->frame);
}

// Fills the generic function table so that callers can use this reader without knowing its type.
// The entries for defining and writing datasets and for defining attributes are null, as this
// class only reads.
void vdm_FEMAPLibDataFun(vdm_FEMAPLib* p, vdm_DataFun* df)
{
  vdm_DataFunSetObj(df, p);
  vdm_DataFunSetFnSetMode(df, vdm_LibSlot<vdm_FEMAPLibSetMode>::call);
  vdm_DataFunSetFnSetFlags(df, vdm_LibSlot<vdm_FEMAPLibSetFlags>::call);
  vdm_DataFunSetFnOpen(df, vdm_LibSlot<vdm_FEMAPLibOpen>::call);
  vdm_DataFunSetFnClose(df, vdm_LibSlot<vdm_FEMAPLibClose>::call);
  vdm_DataFunSetFnDefDataset(df, nullptr);
  vdm_DataFunSetFnGetNumEntities(df, vdm_LibSlot<vdm_FEMAPLibGetNumEntities>::call);
  vdm_DataFunSetFnGetLibrary(df, vdm_LibSlot<vdm_FEMAPLibGetLibrary>::call);
  vdm_DataFunSetFnWriteDataset(df, nullptr);
  vdm_DataFunSetFnReadDataset(df, vdm_LibSlot<vdm_FEMAPLibReadDataset>::call);
  vdm_DataFunSetFnSetStatus(df, vdm_LibSlot<vdm_FEMAPLibSetStatus>::call);
  vdm_DataFunSetFnAppend(df, vdm_LibSlot<vdm_FEMAPLibAppend>::call);
  vdm_DataFunSetFnError(df, vdm_LibSlot<vdm_FEMAPLibError>::call);
  vdm_DataFunSetFnSetIdOffset(df, vdm_LibSlot<vdm_FEMAPLibSetIdOffset>::call);
  vdm_DataFunSetFnGetConnect(df, vdm_LibSlot<vdm_FEMAPLibGetConnect>::call);
  vdm_DataFunSetFnDefAttribute(df, nullptr);
  vdm_DataFunSet(df, 22, nullptr);
  vdm_LibSlotSet<vdm_DataFunGetAttValFn, vdm_FEMAPLibGetAttVal>(df, 23);
  vdm_LibSlotSet<vdm_DataFunGetNumDatasetsFn, vdm_FEMAPLibGetNumDatasets>(df, 24);
  vdm_LibSlotSet<vdm_DataFunGetNumAttributesFn, vdm_FEMAPLibGetNumAttributes>(df, 25);
  vdm_LibSlotSet<vdm_DataFunInqDatasetFn, vdm_FEMAPLibInqDataset>(df, 26);
  vdm_DataFunSetFnGetInteger(df, vdm_LibSlot<vdm_FEMAPLibGetInteger>::call);
  vdm_DataFunSetFnGetString(df, vdm_LibSlot<vdm_FEMAPLibGetString>::call);
  vdm_DataFunSetFnQueryInt(df, vdm_LibSlot<vdm_FEMAPLibQueryInt>::call);
}

void vdm_FEMAPLibSetMode(vdm_FEMAPLib* p, int mode, int value)
{
  vdm_LibFrameSetMode(&p->frame, "vdm_FEMAPLibSetMode", mode, value);
}

// Has to be called before Open to take full effect: bit 0x10 (double precision) is looked at when
// the mesh is created and again when its datasets are defined.
void vdm_FEMAPLibSetFlags(vdm_FEMAPLib* p, int flags)
{
  vdm_LibFrameSetFlags(&p->frame, unsigned(flags));
  p->dbl = (unsigned(flags) & 0x10u) != 0;
  p->cplxwhole = (unsigned(flags) & 0x100000u) != 0;
}

void vdm_FEMAPLibOpen(vdm_FEMAPLib* p, int idomain, const char* path, int type)
{
  static const int types[] = {kFemapType};
  vdm_LibFrame* f = &p->frame;
  if (!vdm_LibFrameOpenBegin(f, kFemapOpenFn, idomain, path, type, types, 1)) return;
  // Marked open before anything is made, so that Close and Destruct also clean up after an open
  // that failed halfway.
  f->open = kFemapType;
  f->numnode = f->numelem = 0;
  if (!FemapMakeModel(p)) {
    vdm_LibFrameFail(f, kFemapOpenFn, SYS_ERROR_MEMORY, "Allocation");
    return;
  }
  p->results->path = path ? path : "";
  vis_GPropSetValuec(p->gprop, 5, "FEMAP");
  vis_GPropSetValuei(p->gprop, 2, kFemapType);
  p->io = vdm_FEMAPLibioBegin();
  int st = p->io ? 0 : SYS_ERROR_MEMORY;
  if (p->io) vdm_FEMAPLibioOpen(p->io, path, &st);
  if (st) {
    char shown[256] = "";
    std::snprintf(shown, sizeof shown, "%s", path);
    vdm_LibFrameFailText(f, kFemapOpenFn, SYS_ERROR_FILE, "filename= %s", shown);
    return;
  }
  vis_Connect* c = vis_ConnectBegin();
  if (!c) {
    vdm_LibFrameFail(f, kFemapOpenFn, SYS_ERROR_MEMORY, "Allocation");
    return;
  }
  vdm_LibFrameSetMesh(f, c);
  // Asks for the double-precision mesh before vis_ConnectDef sets it up. The counts given there
  // are zero because the file does not tell them in advance; the mesh grows as nodes and elements
  // are set.
  if (p->dbl) vis_ConnectPre(c, 4);
  vis_ConnectDef(c, 0, 0);
  for (bool reading = true; reading;) {
    int id = 0;
    vdm_FEMAPLibioNextBlock(p->io, &id);
    if (id == 0) break;
    char text[32];
    std::snprintf(text, sizeof text, "blockid= %d", id);
    vdm_LibFrameSetText(f, text);
    switch (id) {
      case 100:
        FemapHeader(p);
        break;
      case 403:
        FemapNodes(p);
        break;
      case 404:
        reading = FemapElements(p) != 0;
        break;
      case 405:
        FemapCoordSystems(p);
        break;
      case 408:
        FemapGroups(p);
        break;
      case 450:
        reading = vdm_FEMAPLib_ReadOutputSets(p) != 0;
        break;
      case 451:
        reading = vdm_FEMAPLib_ReadOutputVectors(p) != 0;
        break;
      // Only the place of the block is noted. Its constraints need node indices, and the nodes may
      // come later in the file; FemapCompleteModel reads it with FemapConstraints.
      case 506: {
        int64_t pos = 0;
        int line = 0;
        vdm_FEMAPLibioTell(p->io, &pos);
        vdm_FEMAPLibioGetLineNumber(p->io, &line);
        p->results->constraints.emplace_back(pos, line);
        break;
      }
      case 514:
        FemapNodeLists(p);
        break;
      default:
        break;
    }
    // A block whose reader stopped is read to its end: a file that ends inside it is a cut,
    // whatever stopped the reader. A cut comes first: a field the end of the file cut short
    // is the cut's, not a field written wrong.
    if (!reading) vdm_FEMAPLibioSkipBlock(p->io);
    if (FemapBlockCut(p) || vdm_FEMAPLib_FailBadField(p, kFemapOpenFn)) return;
    if (vdm_LibFrameProgress(f)) return;
  }
  // Asked once more after the loop: a block that no reader went through, such as 506 or an unknown
  // one, is passed over by the search for the next block, so its cut can show only now.
  if (FemapBlockCut(p)) return;
  if (p->title[0]) vis_GPropSetValuec(p->gprop, 3, p->title);
  if (p->version[0]) vis_GPropSetValuec(p->gprop, 6, p->version);
  if (!FemapCompleteModel(p)) return;
  FemapWarnStray(p);
  // Counted here for the model's datasets, so that the number is right if the progress call below
  // stops the open, and again at the end because the results may add more.
  vdm_LibraryGetNumDatasets(p->library, &p->numdataset);
  f->phase = 2;
  vdm_LibFrameSetText(f, nullptr);
  if (vdm_LibFrameProgress(f)) return;
  f->phase = 3;
  vdm_FEMAPLib_BuildResults(p);
  vdm_LibraryGetNumDatasets(p->library, &p->numdataset);
}

// Close leaves the object itself usable for another Open; only Destruct or End gives up the
// library and the frame.
void vdm_FEMAPLibClose(vdm_FEMAPLib* p)
{
  if (!vdm_LibFrameIsOpen(&p->frame, "vdm_FEMAPLibClose")) return;
  vdm_LibraryClearDatasetPtrs(p->library, nullptr);
  FemapReleaseModel(p);
  vdm_LibFrameRelease(&p->frame);
}

void vdm_FEMAPLibGetNumEntities(vdm_FEMAPLib* p, int enttype, int* count)
{
  vdm_LibFrameGetNumEntities(&p->frame, "vdm_FEMAPLibGetNumEntities", enttype, count);
}

void vdm_FEMAPLibGetLibrary(vdm_FEMAPLib* p, vdm_Library** library)
{
  vdm_LibFrameGetLibrary(&p->frame, library);
}

// Tries the sources in turn: results first, then the parameter records, then the model's own
// datasets. A dataset none of them knows is filled with the initial value for its type, so the
// caller's buffer is not left unset.
void vdm_FEMAPLibReadDataset(vdm_FEMAPLib* p, int idst, void* data)
{
  if (!vdm_LibFrameReadDataset(&p->frame, "vdm_FEMAPLibReadDataset", idst, data)) return;
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(p->library, idst, &ds);
  if (!ds) return;
  if (vdm_FEMAPLib_ReadResult(p, ds, data)) return;
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0, kind = 0;
  vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
  vdm_DatasetGetKind(ds, &kind);
  if (kind == 1012 || kind == 1013) {
    FemapReadParams(p, kind, lrec, data);
    return;
  }
  // The struct only lends the pointers for the call; the objects stay with p. Members not named
  // here are null from the braces.
  vdm_ModelObjects objects{};
  objects.connect = p->frame.connect;
  objects.csys = p->csys;
  objects.nodesets = p->nodesets;
  objects.elemsets = p->elemsets;
  objects.rcase = p->rcases;
  objects.gprop = p->gprop;
  int id1 = 0, id2 = 0, id3 = 0;
  vdm_DatasetGetNameIds(ds, &id1, &id2, &id3);
  int handled = 0;
  vdm_ReadModelDataset(&objects, kind, id1, p->dbl, data, lrec, &handled);
  if (!handled) vdm_DatasetDataInit(data, lrec, type, 0);
}

void vdm_FEMAPLibSetStatus(vdm_FEMAPLib* p, int status)
{
  vdm_LibFrameSetStatus(&p->frame, "vdm_FEMAPLibSetStatus", status, 1u << 1, SYS_ERROR_VALUE);
}

// Refuses in every case, since a second file cannot be added to an open one. The path is cut to
// 255 characters, which leaves room for the type number within the 320 bytes.
void vdm_FEMAPLibAppend(vdm_FEMAPLib* p, const char* path, int type)
{
  char message[320];
  std::snprintf(message, sizeof message, "filename= %.255s, type= %d", path ? path : "", type);
  vdm_LibFrameFail(&p->frame, "vdm_FEMAPLibAppend", SYS_ERROR_OPERATION, message);
}

int vdm_FEMAPLibError(vdm_FEMAPLib* p)
{
  return vdm_LibFrameError(&p->frame);
}

// Id offsets are accepted and ignored; ids are the ones in the file.
void vdm_FEMAPLibSetIdOffset(vdm_FEMAPLib*, int, int, int, int) {}

void vdm_FEMAPLibGetConnect(vdm_FEMAPLib* p, vis_Connect** mesh)
{
  vdm_LibFrameGetConnect(&p->frame, mesh);
}

void vdm_FEMAPLibGetAttVal(vdm_FEMAPLib* p, int idst, int iatt, void* value)
{
  vdm_LibFrameGetAttVal(&p->frame, idst, iatt, value);
}

void vdm_FEMAPLibGetNumDatasets(vdm_FEMAPLib* p, int* count)
{
  vdm_LibFrameGetNumDatasets(&p->frame, count);
}

void vdm_FEMAPLibGetNumAttributes(vdm_FEMAPLib* p, int idst, int* count)
{
  vdm_LibFrameGetNumAttributes(&p->frame, idst, count);
}

void vdm_FEMAPLibInqDataset(vdm_FEMAPLib* p, int idst, char* name, int64_t* lrec, int* nrow,
                            int* ncol, int* type)
{
  vdm_LibFrameInqDataset(&p->frame, idst, name, lrec, nrow, ncol, type);
}

void vdm_FEMAPLibInqAttribute(vdm_FEMAPLib* p, int idst, int iatt, char* name, int* length,
                              int* type)
{
  vdm_LibFrameInqAttribute(&p->frame, idst, iatt, name, length, type);
}

void vdm_FEMAPLibGetInteger(vdm_FEMAPLib* p, int type, int* value)
{
  vdm_LibFrameGetInteger(&p->frame, "vdm_FEMAPLibGetInteger", type, value);
}

void vdm_FEMAPLibGetString(vdm_FEMAPLib* p, int type, char* text)
{
  vdm_LibFrameGetString(&p->frame, "vdm_FEMAPLibGetString", type, text);
}

// The answer is 0 for every query, whatever the arguments.
void vdm_FEMAPLibQueryInt(vdm_FEMAPLib*, const void*, int, int* answer)
{
  *answer = 0;
}

void vdm_FEMAPLibSetFunction(vdm_FEMAPLib* p, int functype, vdm_LibFrameProgressFn func, void* data)
{
  vdm_LibFrameSetFunction(&p->frame, "vdm_FEMAPLibSetFunction", functype, func, data);
}

void vdm_FEMAPLibSetProgress(vdm_FEMAPLib* p, vdm_LibFrameProgressFn func, void* data)
{
  vdm_LibFrameSetProgress(&p->frame, func, data);
}

// Only passes the request on to the frame; Open itself looks for a stop between blocks, through
// vdm_LibFrameProgress, not inside one.
void vdm_FEMAPLibInterrupt(vdm_FEMAPLib* p)
{
  vdm_LibFrameInterrupt(&p->frame);
}

}  // extern "C"
