/*
 * Describes a mesh connectivity as named datasets of a library and later copies their values out
 * of the connectivity. vdm_LibraryDefConnect declares the datasets, choosing them from two flag
 * words and from what the mesh holds, and gives them kind codes. vdm_ReadConnectDataset takes such
 * a kind code and fills the caller's buffer, after connectValues has recomputed how many values
 * the mesh would deliver now. Declaring and filling share the kind tables and the walk templates,
 * so sizes and row order agree as long as the mesh stays the same between the two calls. Separate
 * helpers copy element data objects into one array and write the parameter dataset of a grid
 * function.
 */
#include "vdm/vdm_MeshDataset.h"

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_ModelDataset.h"
#include "vis/vis_Connect.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Names and descriptions of one association type for nodes and for elements. A null name means
// that no dataset exists for the type. A null description beside a valid name is allowed: defAssoc
// then stores an empty text, while vdm_AssocDatasetDescription hands the null on.
struct AssocDatasetNames {
  const char* node;
  const char* nodedesc;
  const char* elem;
  const char* elemdesc;
};

// Association types 0..44; types 31, 32 and 37..40 have no datasets.
constexpr AssocDatasetNames kAssoc[VIS_NUMASSOC] = {
    {"NODE.TYPE.N", "Node Type", "ELEM.TYPE.E", "Element Type"},
    {"MID.N", "Node Material Identifier", "MID.E", "Element Material Identifier"},
    {"PID.N", "Node Property Identifier", "PID.E", "Element Property Identifier"},
    {"PARTID.N", "Node Part Identifier", "PARTID.E", "Element Part Identifier"},
    {"DOF.CID.N", "Node Dof Coordinate System Idenfifier", "ERS.CID.E",
     "Element Coordinate System Idenfifier"},
    {"COLORID.N", "Node Color Identifier", "COLORID.E", "Element Color Identifier"},
    {"IBLANK.N", "Node IBlanking", "IBLANK.E", "Element IBlanking"},
    {"SPCFLAGS.N", "Node SPC Flags", "SPCFLAGS.E", "Element SPC Flags"},
    {"NODE.TYPE.EXT.N", "Node External Type", "ELEM.TYPE.EXT.E", "Element External Type"},
    {"CREFID.N", "Node Location Local Reference System Identifier", "CREFID.E",
     "Element Location Local Reference System Identifier"},
    {"NID.N", "Node User Identifier", "EID.E", "Element User Identifier"},
    {"NODE.TECH.N", "Node Technology", "ELEM.TECH.E", "Element Technology"},
    {"NODE.SPEC.N", "Node Special Type", "ELEM.SPEC.E", "Element Special Type"},
    {"NODE.CMATID.N", "Node Material Coordinate System Identifier", "EMT.CID.E",
     "Element Material Coordinate System Identifier"},
    {"NODE.CMATFLAG.N", "Node Material Coordinate System Flag", "EMT.FLAG.E",
     "Element Material Coordinate System Flag"},
    {"MISCID0.N", "Node Miscellaneous Identifier 0", "MISCID0.E",
     "Element Miscellaneous Identifier 0"},
    {"MISCID1.N", "Node Miscellaneous Identifier 1", "MISCID1.E",
     "Element Miscellaneous Identifier 1"},
    {"MISCID2.N", "Node Miscellaneous Identifier 2", "MISCID2.E",
     "Element Miscellaneous Identifier 2"},
    {"MISCID3.N", "Node Miscellaneous Identifier 3", "MISCID3.E",
     "Element Miscellaneous Identifier 3"},
    {"MISCID4.N", "Node Miscellaneous Identifier 4", "MISCID4.E",
     "Element Miscellaneous Identifier 4"},
    {"MISCID5.N", "Node Miscellaneous Identifier 5", "MISCID5.E",
     "Element Miscellaneous Identifier 5"},
    {"MISCID6.N", "Node Miscellaneous Identifier 6", "MISCID6.E",
     "Element Miscellaneous Identifier 6"},
    {"MISCID7.N", "Node Miscellaneous Identifier 7", "MISCID7.E",
     "Element Miscellaneous Identifier 7"},
    {"MISCID8.N", "Node Miscellaneous Identifier 8", "MISCID8.E",
     "Element Miscellaneous Identifier 8"},
    {"QUALFLAG.N", nullptr, "QUALFLAG.E", "Element Quality Flag"},
    {"NODE.TWOD.N", nullptr, "ELEM.TWOD.E", "Element 2D Type"},
    {"ENDA.TOPO.N", nullptr, "ENDA.TOPO.E", "Element End A Topology"},
    {"ENDB.TOPO.N", nullptr, "ENDB.TOPO.E", "Element End B Topology"},
    {"ENDA.CON.N", nullptr, "ENDA.CON.E", "Element End A Connection"},
    {"ENDB.CON.N", nullptr, "ENDB.CON.E", "Element End B Connection"},
    {"ORIENT.N", nullptr, "ORIENT.E", "Element Orientation Node Identifier"},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {"GEOVERT.N", "Node Geometry Vertex", "GEOVERT.E", "Element Geometry Vertex"},
    {"GEOEDGE.N", "Node Geometry Edge", "GEOEDGE.E", "Element Geometry Edge"},
    {"GEOFACE.N", "Node Geometry Face", "GEOFACE.E", "Element Geometry Face"},
    {"GEOBODY.N", "Node Geometry Body", "GEOBODY.E", "Element Geometry Body"},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {"PINFLAGS.N", "Node Pin Flags", "PINFLAGS.E", "Element Pin Flags"},
    {"DOMAIN.N", "Node Domain", "DOMAIN.E", "Element Domain"},
    {"SEID.N", "Node Superelemet Identifier", "SEID.E", "Element Superelement Identifier"},
    {"SYMMID.N", "Node Symmetry Group Identifier", "SYMMID.E", "Element Symmetry Group Identifier"},
};

// Kind codes of the association datasets and their types.
struct AssocKind {
  // kind is the code stored on the dataset; type is the association type and so the index into
  // kAssoc.
  int kind, type;
};
// Both connectValues and vdm_ReadConnectDataset search this table, so an entry gives a kind its
// size, one value per element, and its fill at once. The pairs must match what
// vdm_LibraryDefConnect passes to defAssoc: type 35 is declared there with kind 1073 + 35 - 34 =
// 1074, which is the entry {1074, 35}. No kind occurs in both tables.
constexpr AssocKind kElemKinds[] = {{1005, 0},  {1009, 10}, {1010, 1},  {1011, 2},  {1014, 4},
                                    {1015, 5},  {1016, 3},  {1017, 30}, {1031, 12}, {1032, 25},
                                    {1035, 8},  {1039, 11}, {1043, 43}, {1044, 44}, {1059, 42},
                                    {1060, 13}, {1062, 14}, {1063, 26}, {1064, 27}, {1065, 28},
                                    {1066, 29}, {1073, 34}, {1074, 35}, {1075, 36}, {1078, 41}};
// The same for nodes, with one value per node. Type 34, for example, is declared with kind 1069 +
// 34 - 33 = 1070 and found here as {1070, 34}.
constexpr AssocKind kNodeKinds[] = {{1022, 10}, {1023, 0},  {1025, 4},  {1027, 5},
                                    {1028, 3},  {1034, 6},  {1042, 9},  {1058, 42},
                                    {1069, 33}, {1070, 34}, {1071, 35}, {1072, 36}};

// Level of the element system vectors an element coordinate system code
// asks for: 1 one vector per element, 2 one per element node.
constexpr int kSystemLevel[29] = {0, 0, 1, 0, 1, 0, 0, 2, 2, 0, 0, 0, 1, 2, 0,
                                  1, 1, 0, 1, 2, 0, 0, 0, 0, 0, 0, 1, 0, 0};

// Maps a coordinate system code to its level. Codes that can have one are negative and are negated
// to index the table: -2 reads entry 2 and gives level 1, -7 reads entry 7 and gives level 2.
int systemLevel(int cid)
{
  // Codes below the table's range have no level: they ask for nothing.
  if (cid >= 0 || cid < -28) return 0;
  // The check above leaves -28 to -1, so the index stays within 1 to 28 of the 29 entries.
  return kSystemLevel[-cid];
}

void meshCounts(vis_Connect* c, int* numnode, int* numelem)
{
  vis_ConnectGetDef(c, numnode, numelem);
}

// Declares one association dataset with a single integer per entity. type indexes kAssoc
// unchecked, so callers must pass a valid one; the two public wrappers test it first. A type
// without a name or an empty mesh declares nothing, without a report.
void defAssoc(vdm_Library* lib, int enttype, int num, int type, int kind)
{
  const AssocDatasetNames& a = kAssoc[type];
  const char* name = enttype == SYS_NODE ? a.node : a.elem;
  const char* desc = enttype == SYS_NODE ? a.nodedesc : a.elemdesc;
  if (!name || num <= 0) return;
  // Node types 24 to 30 have a name but no description, hence the fallback to an empty text.
  vdm_LibraryDefModelDataset(lib, name, num, 1, num, 1, kind, 2080, desc ? desc : "");
}

bool anyNode(vis_Connect* c, int type)
{
  int flag = 0;
  vis_ConnectAnyNodeAssoc(c, type, &flag);
  return flag != 0;
}

bool anyElem(vis_Connect* c, int type)
{
  int flag = 0;
  vis_ConnectAnyElemAssoc(c, type, &flag);
  return flag != 0;
}

// Declares a dataset whose "Model" attribute is a title of the caller's choice, where defMesh
// passes a numeric code instead. Returns null when there is nothing to store or no dataset could
// be made.
vdm_Dataset* defTitled(vdm_Library* lib, const char* name, int64_t lrec, int nrow, int ncol,
                       int type, int kind, const char* title, const char* desc)
{
  if (lrec <= 0) return nullptr;
  vdm_Dataset* ds = vdm_DatasetBegin();
  if (!ds) return nullptr;
  vdm_DatasetDef(ds, name, lrec, nrow, ncol, type);
  vdm_DatasetSetKind(ds, kind);
  vdm_DatasetAddAttString(ds, "Model", title);
  vdm_DatasetAddAttString(ds, "Description", desc);
  // The dataset is complete before it is handed over; this function does not end it, and callers
  // work on with the pointer the library returns.
  return vdm_LibraryAdoptDataset(lib, ds);
}

// Declares a mesh dataset unless its length is zero, so callers can pass computed counts without
// testing them. The result may be null and has to be tested before attributes are added.
vdm_Dataset* defMesh(vdm_Library* lib, const char* name, int64_t lrec, int nrow, int ncol, int type,
                     int kind, int code, const char* desc)
{
  if (lrec <= 0) return nullptr;
  return vdm_LibraryDefModelDataset(lib, name, lrec, nrow, ncol, type, kind, code, desc);
}

// Adds the three attributes that tell how the values are to be understood.
void addScalarNode(vdm_Dataset* ds, const char* contents, const char* datatype,
                   const char* structure)
{
  // Null arrives here when defMesh declared nothing, for instance with L equal to 0, so the calls
  // can be nested without a test between them.
  if (!ds) return;
  vdm_DatasetAddAttString(ds, "Contents", contents);
  vdm_DatasetAddAttString(ds, "DataType", datatype);
  vdm_DatasetAddAttString(ds, "Structure", structure);
}

// Element faces (enttype 3) or edges (2) that carry stored vectors, and the
// values they take: 3 per node of each. Declare and fill walk the same way.
template <typename Visit>
void walkVectors(vis_Connect* c, int enttype, int numelem, Visit visit)
{
  // Asking with element 0 and entity 0 first lets a mesh without such vectors skip the loop over
  // its elements.
  int any = 0;
  if (enttype == SYS_FACE)
    vis_ConnectHasElemNorm(c, 0, 0, &any);
  else
    vis_ConnectHasElemTang(c, 0, 0, &any);
  if (!any) return;
  for (int e = 1; e <= numelem; ++e) {
    int n = 0;
    vis_ConnectElemNum(c, enttype, e, &n);
    for (int k = 1; k <= n; ++k) {
      int flag = 0;
      if (enttype == SYS_FACE)
        vis_ConnectHasElemNorm(c, e, k, &flag);
      else
        vis_ConnectHasElemTang(c, e, k, &flag);
      if (!flag) continue;
      int shape = 0, maxi = 0, maxj = 0, nn = 0;
      vis_ConnectElemTopo(c, enttype, e, k, &shape, &maxi, &maxj);
      vis_ShapeNumNode(shape, maxi, maxj, 0, &nn);
      // Elements and their faces or edges are visited in rising order, both numbered from 1. The
      // index dataset and the vector dataset rely on this: entry i of one belongs to run i of the
      // other. Two faces with 4 and 3 nodes give 2 * 2 = 4 index values and 3 * (4 + 3) = 21
      // vector values.
      visit(e, k, shape, nn);
    }
  }
}

// Element edges (faces) whose entity value of type 34 (35) is not 0.
template <typename Visit>
void walkGeometry(vis_Connect* c, int enttype, int numelem, Visit visit)
{
  // Any enttype other than SYS_EDGE is treated as faces here.
  const int type = enttype == SYS_EDGE ? 34 : 35;
  int any = 0;
  vis_ConnectAnyElemEntAssoc(c, type, enttype, &any);
  if (!any) return;
  for (int e = 1; e <= numelem; ++e) {
    int n = 0;
    vis_ConnectElemNum(c, enttype, e, &n);
    for (int k = 1; k <= n; ++k) {
      int v = 0;
      vis_ConnectElemEntAssoc(c, type, enttype, e, k, &v);
      // Each visit becomes a row of three integers in kinds 1076 and 1077: element, edge or face
      // number, and value. Entities with value 0 take no row, so the row count is known only after
      // a walk.
      if (v) visit(e, k, v);
    }
  }
}

// Finds the highest level that any element's system code asks for, and so whether the element
// system vectors are declared per element or per element node. One element with level 2 decides
// for the whole mesh: with codes -2 and -7 the level goes from 1 to 2 and the loop stops, as
// nothing higher exists.
int systemVectorLevel(vis_Connect* c, int numelem)
{
  if (!anyElem(c, 4)) return 0;
  int level = 0;
  for (int e = 1; e <= numelem && level < 2; ++e) {
    int cid = 0;
    vis_ConnectElemAssoc(c, 4, 1, &e, &cid);
    const int l = systemLevel(cid);
    if (l > level) level = l;
  }
  return level;
}

// The values a fill of a mesh dataset kind writes from the connectivity as it is now; 0 for
// a kind the fill leaves alone.
int64_t connectValues(vis_Connect* c, int kind, int nn, int ne)
{
  for (const AssocKind& k : kElemKinds)
    if (k.kind == kind) return ne;
  for (const AssocKind& k : kNodeKinds)
    if (k.kind == kind) return nn;
  switch (kind) {
    case 1002:
    case 1003:
    case 1030:
    case 1036:
    case 1037:
    case 1041:
      return ne;
    case 1008:
      // Two integers per element, the two halves of the type name.
      return 2 * int64_t(ne);
    case 1038:
      return 3 * int64_t(ne);
    case 1020:
      return 3 * int64_t(nn);
    case 1004: {
      int64_t L = 0;
      vis_ConnectLngElemNode(c, &L);
      return L;
    }
    case 1012:
    case 1013:
      return 200;
    case 1076:
    case 1077: {
      int64_t n = 0;
      walkGeometry(c, kind == 1076 ? SYS_EDGE : SYS_FACE, ne, [&](int, int, int) { n += 3; });
      return n;
    }
    case 1080:
    case 1081: {
      int p = 0;
      vis_ConnectNumPartName(c, &p);
      // A part name takes 20 integers, which is 80 bytes; its identifier takes one.
      return (kind == 1080 ? 1 : 20) * int64_t(p);
    }
    case 1088:
    case 1089: {
      int k = 0;
      vis_ConnectNumPartIJK(c, &k);
      return (kind == 1088 ? 1 : 3) * int64_t(k);
    }
    case 1082:
    case 1083:
    case 1085:
    case 1086: {
      const bool faces = kind == 1085 || kind == 1086;
      const bool index = kind == 1083 || kind == 1086;
      int64_t n = 0;
      walkVectors(c, faces ? SYS_FACE : SYS_EDGE, ne,
                  [&](int, int, int, int nodes) { n += index ? 2 : 3 * int64_t(nodes); });
      return n;
    }
    default:
      return 0;
  }
}

}  // namespace

extern "C" {

// Returns null for a type out of range, for a type without datasets and for entity types other
// than node and element. The text is a constant of the table and must not be freed.
const char* vdm_AssocDatasetName(int enttype, int type)
{
  if (type < 0 || type >= VIS_NUMASSOC) return nullptr;
  return enttype == SYS_NODE   ? kAssoc[type].node
         : enttype == SYS_ELEM ? kAssoc[type].elem
                               : nullptr;
}

// Null here does not mean that the dataset is missing: node type 24 has the name "QUALFLAG.N" and
// no description.
const char* vdm_AssocDatasetDescription(int enttype, int type)
{
  if (type < 0 || type >= VIS_NUMASSOC) return nullptr;
  return enttype == SYS_NODE   ? kAssoc[type].nodedesc
         : enttype == SYS_ELEM ? kAssoc[type].elemdesc
                               : nullptr;
}

// Checks the type before the table is indexed; one out of range is ignored without a report.
void vdm_LibraryDefNodeAssoc(vdm_Library* library, int numnode, int type, int kind)
{
  if (type < 0 || type >= VIS_NUMASSOC) return;
  defAssoc(library, SYS_NODE, numnode, type, kind);
}

void vdm_LibraryDefElemAssoc(vdm_Library* library, int numelem, int type, int kind)
{
  if (type < 0 || type >= VIS_NUMASSOC) return;
  defAssoc(library, SYS_ELEM, numelem, type, kind);
}

// Declares the part name datasets, or none when no part has a name. Three named parts give 3
// identifiers and 60 values of text, 20 for each column.
void vdm_LibraryDefPartName(vis_Connect* connect, vdm_Library* library)
{
  int p = 0;
  vis_ConnectNumPartName(connect, &p);
  if (p <= 0) return;
  defMesh(library, "PARTNAME.ID.T", p, 1, p, 1, 1080, 2080, "Part Name Identifier");
  defMesh(library, "PARTNAME.T", 20 * int64_t(p), 20, p, 3, 1081, 2080, "Part Name");
}

// Declares the datasets only; no values are copied. Bits of nf select node datasets and bits of ef
// element datasets. Some are declared regardless of the flags, such as coordinates, user
// identifiers and connectivity, and others depend only on whether the mesh holds the association.
// Kinds 1018, 1050, 1052 to 1055 and 1061 have no fill in vdm_ReadConnectDataset, which leaves the
// buffer as it is for them.
void vdm_LibraryDefConnect(vis_Connect* c, vdm_Library* lib, int nf, int ef)
{
  int nn = 0, ne = 0;
  meshCounts(c, &nn, &ne);
  // L is the total number of element node entries, the sum over elements of different sizes.
  // Datasets per element node use it as their length, so for them the length need not be rows
  // times columns: a 4-node and a 3-node element give L = 7 with 2 columns.
  int64_t L = 0;
  vis_ConnectLngElemNode(c, &L);

  defTitled(lib, "PARAMETER.INT.T", 200, 1, 200, 1, 1012, "Parameters", "Model Integer Parameters");
  defTitled(lib, "PARAMETER.HOL.T", 200, 1, 200, 3, 1013, "Parameters",
            "Model Hollerith Parameters");
  // Bit 0x10 picks type 4, the double values, instead of type 2. The dbl argument of the later
  // read must fit this choice, since it decides which buffer receives the coordinates.
  if (vdm_Dataset* x = defMesh(lib, "X.N", 3 * int64_t(nn), 3, nn, nf & 0x10 ? 4 : 2, 1020, 2080,
                               "Node Coordinates")) {
    vdm_DatasetAddAttString(x, "Contents", "Position");
    vdm_DatasetAddAttString(x, "DataType", "Vector");
  }
  defAssoc(lib, SYS_NODE, nn, 10, 1022);
  if (anyNode(c, 9)) defAssoc(lib, SYS_NODE, nn, 9, 1042);
  if ((nf & 0x1) && anyNode(c, 4)) defAssoc(lib, SYS_NODE, nn, 4, 1025);
  if (nf & 0x2) defAssoc(lib, SYS_NODE, nn, 0, 1023);
  if (nf & 0x100) defAssoc(lib, SYS_NODE, nn, 5, 1027);
  if (nf & 0x400) defAssoc(lib, SYS_NODE, nn, 3, 1028);
  // The kind runs in step with the type, 1069 for type 33 up to 1072 for type 36, and must keep
  // doing so to match kNodeKinds.
  if (nf & 0x800)
    for (int t = 33; t <= 36; ++t)
      if (anyNode(c, t)) defAssoc(lib, SYS_NODE, nn, t, 1069 + t - 33);
  if (anyNode(c, 42)) defAssoc(lib, SYS_NODE, nn, 42, 1058);

  if (vdm_Dataset* ds =
          defMesh(lib, "ELEM.NODE.EL", L, 1, ne, 1, 1004, 2080, "Element Connectivity"))
    vdm_DatasetAddAttString(ds, "Structure", "ElementNode");
  defMesh(lib, "ELEM.SIZE.E", ne, 1, ne, 1, 1036, 2080, "Element Connectivity Size");
  defMesh(lib, "ELEM.SHAP.E", ne, 1, ne, 1, 1037, 2080, "Element Topological Shape");
  defMesh(lib, "ELEM.MIJK.E", 3 * int64_t(ne), 3, ne, 1, 1038, 2080, "Element Topological Order");
  defAssoc(lib, SYS_ELEM, ne, 0, 1005);
  defAssoc(lib, SYS_ELEM, ne, 8, 1035);
  defMesh(lib, "ELEM.TYPE.HOL.E", 2 * int64_t(ne), 2, ne, 3, 1008, 2080, "Element Type Name");
  if (ef & 0x10) defAssoc(lib, SYS_ELEM, ne, 12, 1031);
  if (ef & 0x20) defAssoc(lib, SYS_ELEM, ne, 25, 1032);
  if (ef & 0x40) {
    defAssoc(lib, SYS_ELEM, ne, 26, 1063);
    defAssoc(lib, SYS_ELEM, ne, 27, 1064);
  }
  if (ef & 0x80) {
    defAssoc(lib, SYS_ELEM, ne, 28, 1065);
    defAssoc(lib, SYS_ELEM, ne, 29, 1066);
  }
  defAssoc(lib, SYS_ELEM, ne, 10, 1009);
  if (ef & 0x1) {
    defAssoc(lib, SYS_ELEM, ne, 1, 1010);
    defAssoc(lib, SYS_ELEM, ne, 2, 1011);
    defAssoc(lib, SYS_ELEM, ne, 4, 1014);
  }
  if (ef & 0x2) {
    // Level 0 declares no dataset at all, even though the flag is set.
    const int level = systemVectorLevel(c, ne);
    if (level == 1) {
      // All elements get a vector column here, also those whose own code has level 0.
      defMesh(lib, "ERS.VEC.E", 3 * int64_t(ne), 3, ne, 2, 1018, 2540, "Element System Data");
    } else if (level == 2 && L > 0) {
      // "Structure" leads here, before the model attributes.
      vdm_Dataset* ds = vdm_DatasetBegin();
      if (ds) {
        vdm_DatasetDef(ds, "ERS.VEC.EL", 3 * L, 3, ne, 2);
        vdm_DatasetSetKind(ds, 1018);
        vdm_DatasetAddAttString(ds, "Structure", "ElementNode");
        vdm_DatasetSetModel(ds, 2540, "Element System Data");
        vdm_LibraryAdoptDataset(lib, ds);
      }
    }
  }
  if (ef & 0x4) {
    defAssoc(lib, SYS_ELEM, ne, 13, 1060);
    defAssoc(lib, SYS_ELEM, ne, 14, 1062);
  }
  if (ef & 0x8)
    defMesh(lib, "EMT.VEC.E", 3 * int64_t(ne), 3, ne, 2, 1061, 2540,
            "Element Material System Data");
  if (ef & 0x100) defAssoc(lib, SYS_ELEM, ne, 5, 1015);
  if (ef & 0x400) defAssoc(lib, SYS_ELEM, ne, 3, 1016);
  if (ef & 0x800)
    addScalarNode(defMesh(lib, "THICKNESS.EL", L, 1, ne, 4, 1050, 2540, "Element Node Thickness"),
                  "Thickness", "Scalar", "ElementNode");
  if (ef & 0x1000) defAssoc(lib, SYS_ELEM, ne, 30, 1017);
  if (ef & 0x2000) {
    addScalarNode(defMesh(lib, "FIBERBOT.EL", L, 1, ne, 4, 1053, 2540, "Element Node Bottom Fiber"),
                  "Fiber Distance", "Scalar", "ElementNode");
    addScalarNode(defMesh(lib, "FIBERTOP.EL", L, 1, ne, 4, 1054, 2540, "Element Node Top Fiber"),
                  "Fiber Distance", "Scalar", "ElementNode");
  }
  if (ef & 0x4000) {
    // Kinds 1073 to 1075 follow types 34 to 36 in step, as kElemKinds expects.
    for (int t = 34; t <= 36; ++t)
      if (anyElem(c, t)) defAssoc(lib, SYS_ELEM, ne, t, 1073 + t - 34);
    // The rows have to be counted before the declaration, because the length is fixed there. When
    // a count is 0, defMesh leaves that dataset out.
    int ce = 0, cf = 0;
    walkGeometry(c, SYS_EDGE, ne, [&](int, int, int) { ++ce; });
    walkGeometry(c, SYS_FACE, ne, [&](int, int, int) { ++cf; });
    defMesh(lib, "GEOEDGE.ELEM.EDGE.T", 3 * int64_t(ce), 3, ce, 1, 1076, 2080,
            "Element Edge Geometry Edge");
    defMesh(lib, "GEOFACE.ELEM.FACE.T", 3 * int64_t(cf), 3, cf, 1, 1077, 2080,
            "Element Face Geometry Face");
  }
  if (ef & 0x10000)
    addScalarNode(defMesh(lib, "OFFSET.EL", L, 1, ne, 4, 1055, 2540, "Element Node Offset"),
                  "Offset Distance", "Scalar", "ElementNode");
  if (ef & 0x20000)
    addScalarNode(
        defMesh(lib, "OFFSET.VEC.EL", 3 * L, 3, ne, 4, 1052, 2540, "Element Node Offset Vector"),
        "Offset Vector", "Vector", "ElementNode");
  if (ef & 0x40000) defAssoc(lib, SYS_ELEM, ne, 41, 1078);
  // One row per vector family: the flag bit, the entity walked, the kinds of the index and of the
  // vectors, then their names and texts. Both families go through the same loop below.
  const struct {
    int bit, enttype, indexkind, kind;
    const char *index, *name, *indexdesc, *desc, *contents, *structure;
  } vecs[] = {{0x80000, SYS_FACE, 1086, 1085, "INDX.ELEM.NORM.FACE.T", "ELEM.NORM.FACE.EFN",
               "Element Face Normals Indices", "Element Face Normals", "Normal Unit Vector",
               "ElementFaceNode"},
              {0x100000, SYS_EDGE, 1083, 1082, "INDX.ELEM.TANG.EDGE.T", "ELEM.TANG.EDGE.EEN",
               "Element Edge Tangents Indices", "Element Edge Tangents", "Tangent Unit Vector",
               "ElementEdgeNode"}};
  for (const auto& v : vecs) {
    if (!(ef & v.bit)) continue;
    int f = 0;
    int64_t V = 0;
    // f counts the faces or edges that carry vectors, V the values over all their nodes. V is not
    // 3 * f, as each entity contributes all its nodes.
    walkVectors(c, v.enttype, ne, [&](int, int, int, int nn2) {
      ++f;
      V += 3 * int64_t(nn2);
    });
    defMesh(lib, v.index, 2 * int64_t(f), 2, f, 1, v.indexkind, 2080, v.indexdesc);
    if (vdm_Dataset* ds = defMesh(lib, v.name, V, 3, f, 4, v.kind, 2080, v.desc)) {
      vdm_DatasetAddAttString(ds, "Contents", v.contents);
      vdm_DatasetAddAttString(ds, "DataType", "Vector");
      vdm_DatasetAddAttString(ds, "Structure", v.structure);
      // Names the index dataset, whose column i tells which element and which face or edge the
      // i-th run of vectors belongs to.
      vdm_DatasetAddAttString(ds, "Link.Index", v.index);
    }
  }
  if (ef & 0x200000)
    defMesh(lib, "ELEM.EIPS.E", ne, 1, ne, 1, 1041, 2080, "Element Integration Point Size");
  if (ef & 0x400000) defAssoc(lib, SYS_ELEM, ne, 43, 1043);
  if (ef & 0x800000) defAssoc(lib, SYS_ELEM, ne, 44, 1044);
  if (anyElem(c, 11)) defAssoc(lib, SYS_ELEM, ne, 11, 1039);
  if (anyElem(c, 42)) defAssoc(lib, SYS_ELEM, ne, 42, 1059);
  vdm_LibraryDefPartName(c, lib);
  int k = 0;
  vis_ConnectNumPartIJK(c, &k);
  if (k > 0) {
    defMesh(lib, "PARTIJK.ID.T", k, 1, k, 1, 1088, 2080, "Part IJK Identifier");
    defMesh(lib, "PARTIJK.T", 3 * int64_t(k), 3, k, 1, 1089, 2080, "Part IJK Data");
  }
}

// Fills one buffer with the values of a dataset kind. Coordinates go to doubles or floats as dbl
// says, kinds 1082 and 1085 go to doubles whatever dbl says, and the other kinds that are filled
// go to ints, so the matching pointer must be valid. lrec is the declared length in values. A kind
// without a fill returns with the buffers unchanged.
void vdm_ReadConnectDataset(vis_Connect* c, int kind, int dbl, int* ints, float* floats,
                            double* doubles, int64_t lrec)
{
  int nn = 0, ne = 0;
  meshCounts(c, &nn, &ne);
  // A connectivity that grew after its datasets were declared would write past the block
  // sized from the declaration: the read is refused instead.
  if (const int64_t need = connectValues(c, kind, nn, ne); need > lrec) {
    // With coordinates declared for 100 nodes lrec is 300; if the mesh now has 101 nodes, 303
    // values are needed and nothing is written. A mesh that shrank passes the check, and the end
    // of the buffer then keeps its former content.
    char text[200];
    std::snprintf(text, sizeof text,
                  "The mesh holds %lld values of dataset kind %d where %lld were declared: it "
                  "changed after its datasets were declared",
                  static_cast<long long>(need), kind, static_cast<long long>(lrec));
    vsy_ErrorReport("vdm_ReadConnectDataset", SYS_ERROR_OPERATION, text);
    return;
  }
  for (const AssocKind& k : kElemKinds)
    if (k.kind == kind) {
      vis_ConnectElemAssocArray(c, k.type, ints);
      return;
    }
  for (const AssocKind& k : kNodeKinds)
    if (k.kind == kind) {
      vis_ConnectNodeAssocArray(c, k.type, ints);
      return;
    }
  switch (kind) {
    case 1002: {
      // Positions count from 1 and each is the sum of the sizes before it: elements with 4, 3 and
      // 8 nodes give 1, 5 and 8.
      int start = 1;
      for (int e = 1; e <= ne; ++e) {
        ints[e - 1] = start;
        int n = 0;
        vis_ConnectElemNum(c, SYS_NODE, e, &n);
        start += n;
      }
      return;
    }
    case 1003:
      for (int e = 1; e <= ne; ++e) vis_ConnectElemNum(c, SYS_NODE, e, &ints[e - 1]);
      return;
    case 1004:
      vis_ConnectAllElemNode(c, ints);
      return;
    case 1008: {
      // Type 31 lands in the second half and is interleaved with type 32
      // front to back: each pair is written after its source was read.
      int stored = 0;
      vis_ConnectNumber(c, SYS_ELEM, &stored);
      // Keeps the loop within the ne entries of both halves.
      if (stored > ne) stored = ne;
      // Every entry is written by the array read: no zero fill first.
      std::unique_ptr<int[]> second(new int[size_t(ne > 0 ? ne : 1)]);
      vis_ConnectElemAssocArray(c, 31, ints + ne);
      vis_ConnectElemAssocArray(c, 32, second.get());
      for (int e = 0; e < stored; ++e) {
        // Working in place holds because the write position never passes the next unread source.
        // With ne = 3, step 0 reads entry 3 and writes 0 and 1, step 1 reads 4 and writes 2 and 3,
        // step 2 reads 5 and writes 4 and 5. Entry 5 is overwritten only after it was read.
        const int first = ints[ne + e];
        ints[2 * e] = first;
        ints[2 * e + 1] = second[size_t(e)];
      }
      return;
    }
    case 1012:
      // The node and element counts lead the block, and entries not set below stay 0.
      std::memset(ints, 0, 200 * sizeof(int));
      ints[0] = nn;
      ints[1] = ne;
      ints[2] = 3;
      ints[3] = 6;
      return;
    case 1013:
      std::memset(ints, 0, 200 * sizeof(int));
      return;
    case 1020:
      if (dbl)
        vis_ConnectAllCoordsdv(c, doubles);
      else
        vis_ConnectAllCoords(c, floats);
      return;
    case 1030:
      for (int e = 1; e <= ne; ++e) {
        int s = 0, i = 0, j = 0, k = 0;
        vis_ConnectTopology(c, e, &s, &i, &j, &k);
        // Packs the topology into one integer: 4 bits of shape, 12 bits of i, 8 bits of j and 8
        // bits of k, from the top down. Shape 2 with i = 3, j = 1 and k = 0 becomes 0x20030100.
        // Larger values lose their upper bits to the masks. The shifts are done unsigned because a
        // shape of 8 or more reaches the sign bit.
        ints[e - 1] = int(((unsigned(s) & 0xFu) << 28) | ((unsigned(i) & 0xFFFu) << 16) |
                          ((unsigned(j) & 0xFFu) << 8) | (unsigned(k) & 0xFFu));
      }
      return;
    case 1036:
      vis_ConnectAllElemNodeSize(c, ints);
      return;
    case 1037:
      vis_ConnectAllShape(c, ints);
      return;
    case 1038:
      vis_ConnectAllOrder(c, ints);
      return;
    case 1041:
      for (int e = 1; e <= ne; ++e) vis_ConnectNumEIP(c, e, &ints[e - 1]);
      return;
    case 1076:
    case 1077: {
      // The position is carried across visits, since only entities with a nonzero value take a
      // row.
      int64_t at = 0;
      walkGeometry(c, kind == 1076 ? SYS_EDGE : SYS_FACE, ne, [&](int e, int k, int v) {
        ints[at++] = e;
        ints[at++] = k;
        ints[at++] = v;
      });
      return;
    }
    case 1080:
    case 1081: {
      int p = 0;
      vis_ConnectNumPartName(c, &p);
      for (int i = 1; i <= p; ++i) {
        int id = 0;
        char name[256] = "";
        vis_ConnectGetPartName(c, i, &id, name);
        if (kind == 1080) {
          ints[i - 1] = id;
          continue;
        }
        // Each row is 20 integers, so the third name starts at integer 40, which is byte 160.
        char* row = reinterpret_cast<char*>(ints + 20 * int64_t(i - 1));
        // Clearing the row first pads short names with zero bytes. A name of 80 or more characters
        // fills the row and has no terminating NUL, so readers must limit themselves to 80 bytes.
        std::memset(row, 0, 80);
        const size_t len = std::strlen(name);
        std::memcpy(row, name, len < 80 ? len : 80);
      }
      return;
    }
    case 1088:
    case 1089: {
      int k = 0;
      vis_ConnectNumPartIJK(c, &k);
      for (int i = 1; i <= k; ++i) {
        int id = 0, ijk[3] = {0, 0, 0};
        vis_ConnectGetPartIJK(c, i, &id, ijk);
        if (kind == 1088)
          ints[i - 1] = id;
        else
          std::memcpy(ints + 3 * int64_t(i - 1), ijk, sizeof ijk);
      }
      return;
    }
    case 1083:
    case 1086: {
      // Writes the pairs in the order of the walk, the same order in which kinds 1082 and 1085
      // store their vectors.
      int64_t at = 0;
      walkVectors(c, kind == 1086 ? SYS_FACE : SYS_EDGE, ne, [&](int e, int k, int, int) {
        ints[at++] = e;
        ints[at++] = k;
      });
      return;
    }
    case 1082:
    case 1085: {
      const bool faces = kind == 1085;
      int64_t at = 0;
      walkVectors(c, faces ? SYS_FACE : SYS_EDGE, ne, [&](int e, int k, int shape, int n) {
        // Only these shapes have their vectors fetched.
        const bool carries = faces ? (shape == 2 || shape == 3 || shape == 8) : shape == 1;
        if (carries) {
          if (faces)
            vis_ConnectElemNormdv(c, e, k, doubles + at);
          else
            vis_ConnectElemTangdv(c, e, k, doubles + at);
        }
        // Advances for skipped shapes as well. The declaration counted their nodes too, so later
        // vectors would otherwise slip out of step with the index rows; the skipped places keep
        // what the buffer held.
        at += 3 * int64_t(n);
      });
      return;
    }
    default:
      return;
  }
}

// Copies the data of one element data object, found by key, into a single packed array, element
// after element. An unknown key leaves the buffers untouched. No length is passed, so the caller
// must provide room for the sum of components times nodes over all elements.
void vdm_GatherElemDat(vsy_HashTable* elemdats, int key, int dbl, float* floats, double* doubles)
{
  void* obj = nullptr;
  vsy_HashTableLookup(elemdats, key, &obj);
  if (!obj) return;
  vis_ElemDat* ed = static_cast<vis_ElemDat*>(obj);
  int n = 0, parent = 0, child = 0, datatype = 0;
  vis_ElemDatInq(ed, &n, &parent, &child, &datatype);
  int ncomp = 1;
  vdm_DatasetDataTypeNumValues(datatype, &ncomp);
  // Keeps the step at one value or more, so that the elements do not all land on the same place.
  if (ncomp < 1) ncomp = 1;
  vis_GridFun* gf = nullptr;
  vis_ElemDatGetObject(ed, VIS_GRIDFUN, reinterpret_cast<void**>(&gf));
  int64_t at = 0;
  for (int i = 1; i <= n; ++i) {
    if (dbl)
      vis_ElemDatDatadv(ed, i, 0, doubles + at);
    else
      vis_ElemDatData(ed, i, 0, floats + at);
    int nodes = 1;
    // Data with child 1 hold one set of components per node, so the step needs the element's node
    // count, which only the grid function can give here. With 3 components, a 4-node and then a
    // 3-node element, the elements start at 0 and 12 and the data end at 21. In other cases an
    // element takes a single set.
    if (child == 1 && gf) {
      int shape = 0, maxi = 0, maxj = 0, maxk = 0;
      vis_GridFunTopology(gf, i, &shape, &maxi, &maxj, &maxk);
      vis_ShapeNumNode(shape, maxi, maxj, maxk, &nodes);
    }
    at += int64_t(ncomp) * nodes;
  }
}

// Writes a parameter dataset of the same name and shape as the one vdm_LibraryDefConnect declares,
// with the node and element counts of the grid function in the first two entries and zeros in the
// other 198.
void vdm_DataFunWriteParams(vdm_DataFun* df, vis_GridFun* gridfun)
{
  int params[200] = {};
  vis_GridFunNumber(gridfun, SYS_NODE, &params[0]);
  vis_GridFunNumber(gridfun, SYS_ELEM, &params[1]);
  // Starting from -1 makes a definition that yields no identifier skip the write.
  int idst = -1;
  vdm_DataFunDefDataset(df, "PARAMETER.INT.T", 200, 1, 200, 1, &idst);
  if (idst >= 0) vdm_DataFunWriteDataset(df, idst, params);
}

}  // extern "C"
