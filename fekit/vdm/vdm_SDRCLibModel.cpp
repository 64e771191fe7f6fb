// The universal-file model build: node labels to indices, inverted solids turned, element
// properties combined, and the model datasets declared.
#include "vdm/vdm_SDRCLib.h"
#include "vdm/vdm_DeckTail.h"

#include "vdm/vdm_CaseData.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_MeshDataset.h"
#include "vdm/vdm_ModelDataset.h"
#include "vdm/vdm_ModelTables.h"
#include "vdm/vdm_PropData.h"
#include "vdm/vdm_SetData.h"
#include "vis/vis_Connect.h"
#include "vis/vis_EProp.h"
#include "vis/vis_GProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Jacobian.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntVec.h"
#include "vsy/vsy_Mem.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// New node i is old node perm[i] (1-based) of a reversed solid; by shape 4..7, linear then
// quadratic.
const int kSdrcTetLin[] = {1, 3, 2, 4};
// Corners 2 and 3 change places, and the mid-side nodes follow their edges: new node 5 lies
// between new corners 1 and 2, which are old corners 1 and 3, so it is old node 7.
const int kSdrcTetQuad[] = {1, 3, 2, 4, 7, 6, 5, 8, 10, 9};
const int kSdrcPyrLin[] = {1, 2, 3, 4, 5};
const int kSdrcPyrQuad[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
// The two triangles change places as wholes. In the quadratic table their mid-side nodes 7 to 9
// and 10 to 12 change with them, while 13 to 15, which join the triangles, stay.
const int kSdrcWedLin[] = {4, 5, 6, 1, 2, 3};
const int kSdrcWedQuad[] = {4, 5, 6, 1, 2, 3, 10, 11, 12, 7, 8, 9, 13, 14, 15};
const int kSdrcHexLin[] = {5, 6, 7, 8, 1, 2, 3, 4};
const int kSdrcHexQuad[] = {5, 6, 7, 8, 1, 2, 3, 4, 13, 14, 15, 16, 9, 10, 11, 12, 17, 18, 19, 20};

// The order points at one of the static tables above, so nobody frees it. It is null with n 0 for
// a shape outside 4 to 7.
struct SdrcPerm {
  const int* order;
  int n;
};

SdrcPerm SdrcReversal(int shape, bool quadratic)
{
  switch (shape) {
    case 4:
      return quadratic ? SdrcPerm{kSdrcTetQuad, 10} : SdrcPerm{kSdrcTetLin, 4};
    case 5:
      return quadratic ? SdrcPerm{kSdrcPyrQuad, 13} : SdrcPerm{kSdrcPyrLin, 5};
    case 6:
      return quadratic ? SdrcPerm{kSdrcWedQuad, 15} : SdrcPerm{kSdrcWedLin, 6};
    case 7:
      return quadratic ? SdrcPerm{kSdrcHexQuad, 20} : SdrcPerm{kSdrcHexLin, 8};
    default:
      return SdrcPerm{nullptr, 0};
  }
}

int SdrcDatasetCount(vdm_SDRCLib* p)
{
  int n = 0;
  vdm_LibraryGetNumDatasets(p->library, &n);
  return n;
}

int SdrcElemAssoc(vis_Connect* c, int type, int e)
{
  int v = 0;
  vis_ConnectElemAssoc(c, type, 1, &e, &v);
  return v;
}

// Step 4: shell and solid properties take their element's material; beams with a cross
// section get a property of their own per property and section pair.
void SdrcCombineProperties(vdm_SDRCLib* p)
{
  // Elements with the same property and section share one combined property. With maxPropId 12,
  // elements using the pairs (3,7), (3,7) and (3,8) get ids 13, 13 and 14.
  std::map<std::pair<int, int>, int> combined;
  for (int e = 1; e <= p->frame.numelem; ++e) {
    const int cls = SdrcElemAssoc(p->connect, 0, e);
    const int pid = SdrcElemAssoc(p->connect, 2, e);
    const int mid = SdrcElemAssoc(p->connect, 1, e);
    if (pid == 0) continue;
    void* found = nullptr;
    vsy_HashTableLookup(p->propTable, pid, &found);
    auto* prop = static_cast<vis_EProp*>(found);
    if (!prop) continue;
    int type = 0;
    vis_EPropInq(prop, &type);
    // The property is used only if its type equals the element's class, so a label that names
    // another kind of property changes nothing.
    if (type != cls) continue;
    if ((cls == 1 || cls == 2) && mid != 0) vis_EPropSetValuei(prop, 0, mid);
    if (cls != 4) continue;
    const int sid = SdrcElemAssoc(p->connect, 15, e);
    void* section = nullptr;
    if (sid != 0) vsy_HashTableLookup(p->sectionTable, sid, &section);
    if (!section) continue;
    int id = 0;
    const auto at = combined.find({pid, sid});
    if (at != combined.end()) {
      id = at->second;
    } else {
      if (p->maxPropId == INT_MAX) continue;  // no id left for a combined property
      vis_EProp* merged = vis_EPropBegin();
      if (!merged) continue;
      // The id is taken only once the object exists. maxPropId was raised over the property labels
      // while they were read, so the new id does not replace a property from the file.
      id = ++p->maxPropId;
      // The section is merged into a copy because the plain property may also be used with other
      // sections, or with none.
      vis_EPropCopy(merged, prop);
      vis_EPropMerge(merged, static_cast<vis_EProp*>(section));
      vis_EPropSetId(merged, id);
      vsy_HashTableInsert(p->propTable, id, merged);
      combined[{pid, sid}] = id;
    }
    // Only this element is moved to the combined property. Later elements still carry the label
    // from the file, which is what the lookup by pair needs.
    vis_ConnectSetElemAssoc(p->connect, 2, e, id);
    vis_ConnectSetElemAssoc(p->connect, 3, e, id);
  }
}

// Step 5: the symmetry definitions as global values, each element's symmetry id as its
// association 44.
void SdrcSymmetry(vdm_SDRCLib* p)
{
  const int n = p->numSymmetries;
  if (n <= 0) return;
  vis_GPropSetValuei(p->gprop, 16, n);
  std::vector<int> values(static_cast<size_t>(n));
  const struct {
    int type;
    vsy_IntVec* vec;
  } rows[] = {{17, p->symmetryIds}, {18, p->symmetryCoordSys}, {19, p->symmetrySectors}};
  for (const auto& row : rows) {
    // The integer vectors count from 1 and the buffer from 0. The one buffer serves all three rows
    // because each row overwrites its n entries before they are stored.
    for (int i = 1; i <= n; ++i) vsy_IntVecGet(row.vec, i, &values[size_t(i - 1)]);
    vis_GPropSetValueiv(p->gprop, row.type, values.data());
  }
  if (!p->symmetryElemIds) return;
  int count = 0;
  vis_IdTranInq(p->symmetryElemIds, &count);
  for (int e = 1; e <= p->frame.numelem; ++e) {
    int id = 0;
    // Elements beyond the end of the id list get symmetry id 0 explicitly.
    if (e <= count) vis_IdTranGetId(p->symmetryElemIds, e, &id);
    vis_ConnectSetElemAssoc(p->connect, 44, e, id);
  }
}

}  // namespace

extern "C" {

const int* vdm_SDRCLibReversal(int shape, int quadratic, int* n)
{
  const SdrcPerm perm = SdrcReversal(shape, quadratic != 0);
  *n = perm.n;
  return perm.order;
}

// Finds inverted solids by the sign of the Jacobian determinant at the element's natural centre
// and rewrites their connectivity. It needs node indices, not labels, so it runs after the
// conversion in vdm_SDRCLibBuildModel.
void vdm_SDRCLibFixSolidOrientation(vdm_SDRCLib* p)
{
  const int numElems = p->frame.numelem;
  // With a parent set, the earlier array is not freed here; only the pointer is replaced.
  if (!p->parent) vsy_Free(p->modelData);
  // At least one byte is requested, since an allocation of zero bytes may return null and would
  // look like a failure.
  p->modelData = static_cast<unsigned char*>(vsy_Malloc(size_t(numElems > 0 ? numElems : 1)));
  if (!p->modelData) return;
  std::memset(p->modelData, 0, size_t(numElems > 0 ? numElems : 1));
  int nodes[20], turned[20];
  double xyz[60], derivs[60], rst[3], jac[9];
  for (int e = 1; e <= numElems; ++e) {
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(p->connect, e, &shape, &maxi, &maxj, &maxk);
    if (shape < 4 || shape > 7 || (maxj >> 16) != 0) continue;
    // A maxi of 0 or 2 selects the linear table and 3 the quadratic one; other orders have no
    // table and are left as they are.
    if (maxi != 0 && maxi != 2 && maxi != 3) continue;
    const SdrcPerm perm = SdrcReversal(shape, maxi == 3);
    int n = 0;
    vis_ConnectElemNodeSize(p->connect, e, &n);
    // This test must come before the nodes are fetched: it limits n to 20, the size the local
    // arrays are made for (60 is 20 nodes times 3).
    if (n != perm.n) continue;
    vis_ConnectElemNode(p->connect, e, &n, nodes);
    vis_ShapeCenterNat(shape, rst);
    vis_ShapeFuncdv(2, shape, maxi, maxj, maxk, rst, nullptr, derivs);
    vis_ConnectCoordsdv(p->connect, n, nodes, xyz);
    vis_JacobianSoliddv(n, derivs, xyz, jac);
    double det = 0;
    vis_JacobianInvSoliddv(1, jac, nullptr, &det);
    if (det >= 0) continue;
    // For a linear tetrahedron with nodes 11, 12, 13, 14 this gives 11, 13, 12, 14. A separate
    // array is needed because entries are still read after their position has been filled.
    for (int i = 0; i < n; ++i) turned[i] = nodes[perm.order[i] - 1];
    vis_ConnectSetElemNode(p->connect, e, turned);
    // One flag per element, at index e - 1; the elements passed over keep the 0 set above.
    p->modelData[e - 1] = 1;
  }
}

void vdm_SDRCLibDefGroups(vdm_SDRCLib* p)
{
  // The groups are converted in place, so a second run over the same tables would take indices for
  // labels. A null data pointer ends the iteration.
  const auto toIndices = [](vsy_HashTable* groups, vis_IdTran* ids) {
    int key = 0;
    void* data = nullptr;
    vsy_HashTableInitIter(groups);
    for (vsy_HashTableNextIter(groups, &key, &data); data;
         vsy_HashTableNextIter(groups, &key, &data))
      vis_IdTranIdsToIndices(static_cast<vis_IdTran*>(data), ids);
  };
  toIndices(p->nodeGroupTable, p->nodeIds);
  vdm_LibraryDefSets(p->nodeGroupTable, p->library, 1021);
  toIndices(p->elemGroupTable, p->elemIds);
  vdm_LibraryDefSets(p->elemGroupTable, p->library, 1019);
  p->numDatasets = SdrcDatasetCount(p);
}

void vdm_SDRCLibBuildModel(vdm_SDRCLib* p, int, int* ierr, const char* fn)
{
  *ierr = 0;
  if (p->frame.numnode == 0 || p->frame.numelem == 0) {
    *ierr = 1;
    // a file cut between two datasets ends on a whole one: where it ends is the likelier cause
    std::string message = "No nodes or elements defined";
    const std::string ends = p->binary ? "the file ends at byte " + std::to_string(p->file.size)
                                       : vdm_DeckTailEnds(p->fileName);
    if (!ends.empty()) message += "; " + ends;
    return vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_OPERATION, message.c_str());
  }
  int elem = 0, node = 0;
  // Turns the node labels in the connectivity into indices. A nonzero elem means that an element
  // names an undefined node, and the build stops before anything is declared.
  vis_ConnectNodeIdsToIndices(p->connect, p->nodeIds, &elem, &node);
  if (elem) {
    *ierr = 1;
    p->frame.ierr = vdm_ReportUndefinedConnection(p->elemIds, elem, node, fn);
    return;
  }
  // These three steps change connectivity, associations, properties and global values, so they
  // must come before the declarations below that hand those objects to the library.
  vdm_SDRCLibFixSolidOrientation(p);
  SdrcCombineProperties(p);
  SdrcSymmetry(p);
  vdm_LibraryDefCoordSys(p->coordSysTable, p->library, p->doublePrecision != 0);
  const int nodeFlags = 1 | (p->doublePrecision ? 0x10 : 0) | 0x100;
  // The 0x800 bit needs both shells and a property of type 2, which is what sets hasProperties.
  // The 0x800000 bit is set under the same condition that makes SdrcSymmetry store association 44.
  const int elemFlags = 1 | (p->dimension == 2 ? 0x20 : 0) | 0x100 | 0x400 |
                        (p->hasShells && p->hasProperties ? 0x800 : 0) |
                        (p->symmetryElemIds ? 0x800000 : 0);
  vdm_LibraryDefConnect(p->connect, p->library, nodeFlags, elemFlags);
  p->numDatasets = SdrcDatasetCount(p);
  vdm_LibraryDefGProp(p->gprop, p->library);
  vdm_LibraryDefUnits(p->units, p->library);
  vdm_LibraryDefMProp(p->library, p->materialTable);
  vdm_LibraryDefEProp(p->library, p->propTable);
  int key = 0;
  void* data = nullptr;
  vsy_HashTableInitIterOrder(p->restraintTable);
  for (vsy_HashTableNextIter(p->restraintTable, &key, &data); data;
       vsy_HashTableNextIter(p->restraintTable, &key, &data))
    vdm_LibraryDefRCase(p->library, p->restraintTable, key, p->frame.numnode);
  vsy_HashTableInitIterOrder(p->loadTable);
  for (vsy_HashTableNextIter(p->loadTable, &key, &data); data;
       vsy_HashTableNextIter(p->loadTable, &key, &data))
    vdm_LibraryDefLCase(p->library, p->loadTable, key, 6, p->frame.numnode, p->frame.numelem);
  p->numDatasets = SdrcDatasetCount(p);
  vdm_SDRCLibDefGroups(p);
  p->frame.phase = 2;
  // A nonzero result ends the build with the phase still at 2; phase 3 is reached only when it
  // returns zero.
  if (vdm_LibFrameProgress(&p->frame)) return;
  p->frame.phase = 3;
}

}  // extern "C"
