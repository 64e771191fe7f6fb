/*
 * Builds box-shaped finite element grids and flat quad sheets in memory and hands them to
 * KxFExport to write. Generate checks the settings, then makes one model per state: CreateGeometry
 * builds or reuses the parts, CreatePart lays elements and nodes on a regular cell grid, and the
 * result methods fill values from formulas. Elements and coordinates fit together because both
 * number the nodes with x running fastest, then y, then z. KxGenerateSurfaceGrid is a separate
 * path that uses none of the generator's methods.
 */
#include "KxOGridGenerator.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <memory>
#include <new>

#include "KxArray.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxElementType.h"
#include "KxFExport.h"
#include "KxIFS.h"
#include "KxIntPairArray.h"
#include "KxNodes.h"
#include "KxPartIFS.h"

namespace {

// Offsets of the local nodes of a cell on the doubled grid (corner spacing 2): 0..7 the
// corners, 8..26 the mid-side, face and centre nodes.
const unsigned char kxgg_Offsets[27][3] = {
    {0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 2}, {2, 0, 2}, {2, 2, 2},
    {0, 2, 2}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}, {1, 0, 2}, {2, 1, 2},
    {1, 2, 2}, {0, 1, 2}, {0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}, {1, 1, 0},
    {1, 1, 2}, {1, 0, 1}, {2, 1, 1}, {1, 2, 1}, {0, 1, 1}, {1, 1, 1}};

// The values double as row numbers of KxElementTypeTable and as the element types stored in the
// model, so their order must stay in step with that table.
enum KxGridGeneratorType {
  kxgg_Beam = 0,
  kxgg_Beam3 = 1,
  kxgg_Triangle = 2,
  kxgg_Triangle6 = 3,
  kxgg_Quad = 4,
  kxgg_Quad8 = 5,
  kxgg_Quad9 = 6,
  kxgg_Tetrahedron = 7,
  kxgg_Tetrahedron10 = 8,
  kxgg_Hexahedron = 9,
  kxgg_Hexahedron16 = 10,
  kxgg_Hexahedron20 = 11,
  kxgg_Pentahedron = 12,
  kxgg_Pentahedron15 = 13,
  kxgg_Brick = 14,
  kxgg_ThickShell = 15,
  kxgg_Shell = 16,
  kxgg_RigidShell = 17,
  kxgg_Point = 18,
  kxgg_Pyramid = 19,
  kxgg_Pyramid13 = 20
};

// Indexes the table unchecked; CheckSettings keeps the configured types inside 0 ..
// KX_ELEMENT_TYPE_COUNT - 1.
int KxGridGeneratorNodesOf(int type)
{
  return KxElementTypeTable[type].numNodes;
}

// Elements sharing one cell along x. "Pyramid_13" places one pyramid per cell, so its
// grid is sized with one element per cell as well.
int KxGridGeneratorElementsPerCell(int type)
{
  // These counts must equal the number of rows in the split tables of KxGridGeneratorBuild,
  // because e % perCell picks the row there.
  switch (type) {
    case kxgg_Triangle:
    case kxgg_Triangle6:
    case kxgg_Pentahedron:
    case kxgg_Pentahedron15:
      return 2;
    case kxgg_Tetrahedron:
    case kxgg_Tetrahedron10:
      return 6;
    case kxgg_Pyramid:
      return 3;
    default:
      return 1;
  }
}

// The end nodes of each mid-side node of a quadratic type: the corners next to it in
// the type's full surface lists.
struct KxGridGeneratorMids {
  int count = 0;
  unsigned char ends[16][2] = {};
};

// Finds each mid-side node in the surface node rings and takes its two neighbours as the ends of
// its edge. A node without two corner neighbours keeps the ends 0 and 0.
KxGridGeneratorMids KxGridGeneratorMidsOf(int type)
{
  KxGridGeneratorMids mids;
  const KxElementTypeInfo& info = KxElementTypeTable[type];
  mids.count = info.numNodes - info.numCornerNodes;
  for (int m = 0; m < mids.count; m++) {
    const int node = info.numCornerNodes + m;
    for (int s = 0; s < info.numSurfaces && info.surfaces; s++) {
      const KxElementTypeSurface& surface = info.surfaces[s];
      for (int k = 0; k < surface.numNodes; k++) {
        if (surface.nodes[k] != node) continue;
        // The remainder closes the ring: in a surface of six nodes, the node at k = 5 has the
        // neighbours at 4 and 0.
        const int prev = surface.nodes[(k + surface.numNodes - 1) % surface.numNodes];
        const int next = surface.nodes[(k + 1) % surface.numNodes];
        // An edge shared by two surfaces is found twice and the later find overwrites the earlier
        // one. That is harmless, as the ends are averaged and their order does not matter.
        if (prev < info.numCornerNodes && next < info.numCornerNodes) {
          mids.ends[m][0] = static_cast<unsigned char>(prev);
          mids.ends[m][1] = static_cast<unsigned char>(next);
        }
      }
    }
  }
  return mids;
}

// The cell-local node list of element e of a type: local numbers 0..26, or, with
// `mids`, corners first and then mid-side nodes as doubled-grid offsets (returned in
// `offsets`). Returns the node count.
int KxGridGeneratorBuild(int type, int e, int perCell, bool mixed, const KxGridGeneratorMids& mids,
                         unsigned char offsets[27][3])
{
  // Six tetrahedra of equal volume that together fill the cell; each row is one element, given by
  // cell corners.
  static const unsigned char kTet[6][4] = {{0, 1, 2, 5}, {0, 2, 3, 5}, {0, 5, 3, 4},
                                           {3, 4, 5, 6}, {2, 3, 5, 6}, {3, 4, 6, 7}};
  static const unsigned char kPenta[2][6] = {{0, 1, 2, 4, 5, 6}, {0, 2, 3, 4, 6, 7}};
  static const unsigned char kTri[2][3] = {{0, 1, 2}, {0, 2, 3}};
  // The three bases are the cell faces that do not touch corner 5, so pyramids with their apex at
  // corner 5 fill the cell.
  static const unsigned char kPyramidBase[3][4] = {{0, 1, 2, 3}, {0, 3, 7, 4}, {3, 2, 6, 7}};
  // The apex is corner 4. The last four numbers are the midpoints of the slanted edges: corner 2
  // at (2,2,0) and corner 4 at (0,0,2) meet halfway at (1,1,1), which is local node 26.
  static const unsigned char kPyramid13[13] = {0, 1, 2, 3, 4, 8, 9, 10, 11, 16, 22, 26, 25};
  // Consecutive elements share a cell. With six per cell, element 13 is split 1 of cell 2. A mixed
  // part passes perCell 1, so a triangle or tetrahedron there is split 0 and has the cell to
  // itself.
  const int split = perCell > 1 ? e % perCell : 0;
  unsigned char local[27];
  int n = 0;
  auto put = [&](const unsigned char* list, int count) {
    for (int i = 0; i < count; i++) local[n++] = list[i];
  };
  switch (type) {
    case kxgg_Beam:
      put(kTri[0], 2);
      break;
    case kxgg_Beam3: {
      // The middle node comes second, so the nodes run along the beam from end to end.
      static const unsigned char kBeam3[3] = {0, 8, 1};
      put(kBeam3, 3);
      break;
    }
    case kxgg_Point:
      // Borrows the start of the triangle list: one node here, two for the beam above.
      put(kTri[0], 1);
      break;
    case kxgg_Triangle:
    case kxgg_Triangle6:
      put(kTri[split], 3);
      break;
    case kxgg_Quad:
    case kxgg_Shell:
    case kxgg_RigidShell:
    case kxgg_Quad8:
    case kxgg_Quad9: {
      // The node count of the type cuts this list: 4 nodes give the corners, 8 add the mid-sides
      // and 9 add the face centre, node 20.
      static const unsigned char kQuad9[9] = {0, 1, 2, 3, 8, 9, 10, 11, 20};
      put(kQuad9, KxGridGeneratorNodesOf(type));
      break;
    }
    case kxgg_Tetrahedron:
    case kxgg_Tetrahedron10:
      put(kTet[split], 4);
      break;
    case kxgg_Hexahedron:
    case kxgg_Brick:
    case kxgg_ThickShell:
    case kxgg_Hexahedron16:
    case kxgg_Hexahedron20: {
      // Cut by node count too: 8 nodes are the corners, 16 add the mid-sides of the bottom and top
      // faces, 20 add those of the upright edges. A type with more than 20 nodes must not be sent
      // here.
      static const unsigned char kHex[20] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                             10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
      put(kHex, KxGridGeneratorNodesOf(type));
      break;
    }
    case kxgg_Pentahedron:
    case kxgg_Pentahedron15:
      put(kPenta[split], 6);
      break;
    case kxgg_Pyramid: {
      put(kPyramidBase[split], 4);
      // Alone in its cell, the pyramid has its apex above corner 0. As one of three, it must use
      // corner 5, the point the three bases share.
      const unsigned char apex = mixed ? 4 : 5;
      put(&apex, 1);
      break;
    }
    case kxgg_Pyramid13:
      put(kPyramid13, 13);
      break;
    default:
      return 0;  // "Unknown" and "NULL": no nodes
  }
  for (int i = 0; i < n; i++)
    for (int c = 0; c < 3; c++) offsets[i][c] = kxgg_Offsets[local[i]][c];
  // Quadratic types split like their linear ones: each mid-side node lies halfway
  // between the two corners of its edge.
  if (type == kxgg_Triangle6 || type == kxgg_Tetrahedron10 || type == kxgg_Pentahedron15) {
    // Here the ends are numbers within the element, not within the cell, so the corners must
    // already be in offsets. Corner offsets are 0 or 2, which makes the halving exact: (0,0,0) and
    // (2,2,0) give (1,1,0), the middle of the cut across the face.
    for (int m = 0; m < mids.count; m++, n++)
      for (int c = 0; c < 3; c++)
        offsets[n][c] = static_cast<unsigned char>(
            (offsets[mids.ends[m][0]][c] + offsets[mids.ends[m][1]][c]) / 2);
  }
  return n;
}

// The node grid of a part's cells: cells along x, node counts per axis.
struct KxGridGeneratorGrid {
  int cellsX = 0;
  int numY = 0;
  bool quadratic = false;
  long long nodesX = 0;
  long long nodesY = 0;
  long long nodesZ = 0;

  // Cells along x are rounded up so that every element finds a place: 10 elements at 6 per cell
  // need (10 + 5) / 6 = 2 cells. The node counts are 64-bit so that their product can be tested
  // before it is narrowed to int.
  KxGridGeneratorGrid(int elementsX, int elementsY, int elementsZ, int perCell, bool quad)
      : cellsX((elementsX + perCell - 1) / perCell), numY(elementsY), quadratic(quad)
  {
    const int f = quad ? 2 : 1;
    nodesX = static_cast<long long>(f) * cellsX + 1;
    nodesY = static_cast<long long>(f) * elementsY + 1;
    nodesZ = static_cast<long long>(f) * elementsZ + 1;
  }
  // The node at doubled-grid offsets of a cell.
  int Node(int cell, const unsigned char* offset) const
  {
    // Needs cellsX and numY above zero, or the divisions fail. CreatePart gets here only with at
    // least one element, and GetNodeIndex tests both first.
    const long long i = cell % cellsX;
    const long long j = (cell % (static_cast<long long>(numY) * cellsX)) / cellsX;
    const long long k = cell / (static_cast<long long>(numY) * cellsX);
    // A quadratic grid has two node steps per cell, a linear one has one, so there the corner
    // offset 2 becomes 1. Linear example with 3 x 2 cells per layer: cell 7 is i = 1, j = 0, k =
    // 1, and its corner (2,2,0) is node 2 + 4 * (1 + 3 * 1) = 18.
    const long long x = quadratic ? 2 * i + offset[0] : i + offset[0] / 2;
    const long long y = quadratic ? 2 * j + offset[1] : j + offset[1] / 2;
    const long long z = quadratic ? 2 * k + offset[2] : k + offset[2] / 2;
    return static_cast<int>(x + nodesX * (y + nodesY * z));
  }
};

// The codes are the ones CreateScalarResultPart switches on; a new mapping needs a case in both
// places.
const char16_t* KxGridGeneratorMappingName(int mapping)
{
  switch (mapping) {
    case 1:
      return u"Node result";
    case 2:
      return u"Element result";
    case 3:
      return u"Element node result";
    case 4:
      return u"Element surface result";
    case 5:
      return u"Element surface node result";
    default:
      return u"N/A";
  }
}

}  // namespace

// A failed database allocation leaves a null pointer, which Generate reports as an allocation
// error.
KxGridGenerator::KxGridGenerator()
    : m_pDatabase(nullptr), m_boundingBox(0, 0, 0, 100, 100, 100), m_sFileName(u"Grid.kxf")
{
  SetClassName("KxGridGenerator");
  m_pDatabase = new (std::nothrow) KxDatabase;
  if (m_pDatabase) m_pDatabase->SetID(1);
}

KxGridGenerator::~KxGridGenerator()
{
  delete m_pDatabase;
}

// Copies the settings alone: the database and the random state of this object stay as they are. A
// new setting has to be added here by hand, or copies silently miss it.
void KxGridGenerator::CopySettings(const KxGridGenerator& other)
{
  m_iNumParts = other.m_iNumParts;
  m_iNumElementsX = other.m_iNumElementsX;
  m_iNumElementsY = other.m_iNumElementsY;
  m_iNumElementsZ = other.m_iNumElementsZ;
  m_iElementType = other.m_iElementType;
  m_iMaxElementType = other.m_iMaxElementType;
  m_bVaryElementTypePerPart = other.m_bVaryElementTypePerPart;
  m_bMixedElementTypes = other.m_bMixedElementTypes;
  m_boundingBox = other.m_boundingBox;
  m_iNumScalarResults = other.m_iNumScalarResults;
  m_bVaryResultMapping = other.m_bVaryResultMapping;
  m_iResultMapping = other.m_iResultMapping;
  m_iReservedA = other.m_iReservedA;
  m_iUndefinedInterval = other.m_iUndefinedInterval;
  m_fResultScale = other.m_fResultScale;
  m_iReservedB = other.m_iReservedB;
  m_iReservedC = other.m_iReservedC;
  m_iNumStates = other.m_iNumStates;
  m_iGeometryInterval = other.m_iGeometryInterval;
  m_sFileName = other.m_sFileName;
}

// A linear congruential generator whose unsigned arithmetic wraps on overflow. It returns bits 16
// to 30, so 0 .. 32767; from state 1 the first value is 2745024 >> 16 = 41.
int KxGridGenerator::NextRandom()
{
  m_uRandomState = m_uRandomState * 214013u + 2531011u;
  return static_cast<int>((m_uRandomState >> 16) & 0x7FFF);
}

// Parts are placed in an n x n x n arrangement, n being the smallest number whose cube holds them
// all. For 10 parts n is 3, and part 5 gets column 2, row 1, layer 0. Places after the last part
// stay empty.
KxBoundingBox KxGridGenerator::GetPartBoundingBox(int part) const
{
  if (m_iNumParts <= 1) return m_boundingBox;
  int n = 1;
  while (static_cast<long long>(n) * n * n < m_iNumParts) n++;
  const int layer = part / (n * n);
  const int row = (part % (n * n)) / n;
  const int column = part % n;
  const KxVector size = m_boundingBox.max - m_boundingBox.min;
  const int index[3] = {column, row, layer};
  float lo[3], hi[3];
  for (int c = 0; c < 3; c++) {
    const float step = size[c] / static_cast<float>(n);
    lo[c] = step * static_cast<float>(index[c]);
    hi[c] = step * static_cast<float>(index[c] + 1);
  }
  return KxBoundingBox(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
}

// Uses the same grid and offset table as CreatePart, so it gives the same node numbers when called
// with the same grid kind and elements per cell. An empty grid gives 0.
int KxGridGenerator::GetNodeIndex(int cell, int localNode, bool quadraticGrid,
                                  int elementsPerCellX) const
{
  const int perCell = elementsPerCellX > 0 ? elementsPerCellX : 1;
  const KxGridGeneratorGrid grid(m_iNumElementsX, m_iNumElementsY, m_iNumElementsZ, perCell,
                                 quadraticGrid);
  if (grid.cellsX <= 0 || grid.numY <= 0) return 0;
  // A linear grid has nodes at the corners alone, so local numbers above 7 have no node of their
  // own there. Numbers out of range are treated as corner 0.
  const int last = quadraticGrid ? 26 : 7;
  const int local = localNode >= 0 && localNode <= last ? localNode : 0;
  return grid.Node(cell, kxgg_Offsets[local]);
}

// The cycle resultIndex % 5 + 1 must match the one in CreateScalarResult, or names and mappings
// drift apart. Result 7 has mapping 3 and is named "Element node result [7]".
KxString KxGridGenerator::GetResultName(int type, int resultIndex) const
{
  const char16_t* name = u"N/A";
  if (type == 0)
    name =
        KxGridGeneratorMappingName(m_bVaryResultMapping ? resultIndex % 5 + 1 : m_iResultMapping);
  else if (type == 1)
    name = u"Vector result";
  else if (type == 2)
    name = u"Displacement result";
  return KxString::Formatted(u"%s [%d]", name, resultIndex);
}

// Fills one value per index from one of ten formulas. A count of zero or less succeeds and leaves
// the array untouched.
bool KxGridGenerator::GenerateData(int count, int formula, KxFloatArray& values)
{
  if (count <= 0) return true;
  if (!values.Alloc(count, -1, true))
    return SetAllocError(KX_LOC("KxGridGenerator::GenerateData()"));
  const float v = static_cast<float>(count);
  // The cube root of the count is about the number of values along one side of a cube, so the
  // waves built on a scale with the grid: for 1000 values c is about 10 and a is about i / 5.
  const float c = std::pow(v, 0.33333334f);
  float* out = values.GetData();
  for (int i = 0; i < count; i++) {
    out[i] = FLT_MAX;
    // Skipped entries keep FLT_MAX as the mark for undefined; an interval of 10 leaves out 0, 10,
    // 20 and so on. They draw no random number, so changing the interval also shifts the random
    // values of the entries that remain.
    if (m_iUndefinedInterval >= 1 && i % m_iUndefinedInterval == 0) continue;
    const float fi = static_cast<float>(i);
    const float a = fi / (c * 0.5f);
    float f = 0.0f;
    switch (formula % 10) {
      case 0:
        f = fi / v;
        break;
      case 1:
        f = std::sin(fi / 50.0f);
        break;
      case 2:
        f = std::cos(fi / 50.0f);
        break;
      case 3:
        f = std::sin(a) * std::cos(a);
        break;
      case 5:
        f = std::cos(a) * std::cos(fi / 200.0f);
        break;
      case 7:
        f = static_cast<float>(NextRandom()) / 32767.0f;
        break;
      case 8:
        f = static_cast<float>(NextRandom()) * std::sin(a) / 32767.0f;
        break;
      case 9:
        f = static_cast<float>(NextRandom()) * std::cos(a) / 32767.0f;
        break;
      default:  // 4 and 6
        f = std::sin(a) * std::sin(a);
        break;
    }
    // Values grow with the count: formula 0 with 1000 values and scale 1 gives 500 at index 500.
    out[i] = v * f * m_fResultScale;
  }
  return true;
}

bool KxGridGenerator::CheckSettings()
{
  const long long elements =
      static_cast<long long>(m_iNumElementsX) * m_iNumElementsY * m_iNumElementsZ;
  // Both types index KxElementTypeTable later. A maximum of at least 0 also keeps the divisor
  // m_iMaxElementType + 1 in CreatePart above zero.
  const bool typesOK = m_iMaxElementType >= 0 && m_iMaxElementType < KX_ELEMENT_TYPE_COUNT &&
                       m_iElementType >= 0 && m_iElementType < KX_ELEMENT_TYPE_COUNT;
  // The factor 27 bounds the nodes: for a count a of at least 1, 2a + 1 is at most 3a, so even a
  // quadratic grid of N elements has at most 27N nodes. It covers the connectivity as well, as an
  // element has no more than 27 nodes.
  if (m_iNumParts < 0 || m_iNumElementsX < 0 || m_iNumElementsY < 0 || m_iNumElementsZ < 0 ||
      m_iNumStates < 0 || m_iNumScalarResults < 0 || m_iGeometryInterval < 0 || !typesOK ||
      elements > INT_MAX / 27)
    return SetError(KX_LOC("KxGridGenerator::Generate()"), KX_ERR_PARAM_RANGE,
                    u"Grid settings out of range");
  return true;
}

// On failure the states finished so far stay in the database until the next call clears it. With
// zero states an empty database is exported.
bool KxGridGenerator::Generate()
{
  static const char kFunction[] = "KxGridGenerator::Generate()";
  if (!m_pDatabase) return SetAllocError(KX_LOC(kFunction));
  if (!CheckSettings()) return false;
  // Restarting the sequence makes repeated runs with equal settings produce equal random values.
  m_uRandomState = 1;
  m_pDatabase->Clear();
  for (int s = 0; s < m_iNumStates; s++) {
    KxRefPtr<KxDataState> state(new (std::nothrow) KxDataState);
    KxRefPtr<KxDataFEMModel> model(new (std::nothrow) KxDataFEMModel);
    if (!state || !model) return SetAllocError(KX_LOC(kFunction));
    state->SetID(s);
    state->m_pParent = m_pDatabase;
    model->SetID(1);
    if (state->AddModel(model.get()) < 0) return SetAllocError(KX_LOC(kFunction));
    // Runs before the state joins the database, so the last state in the list is still the
    // previous one. The results come after it because they are sized by the model's parts.
    if (!CreateGeometry(s, *model)) return false;
    if (m_pDatabase->GetStates()->Add(state.get()) < 0) return SetAllocError(KX_LOC(kFunction));
    for (int r = 0; r < m_iNumScalarResults; r++)
      if (!CreateScalarResult(s, r, *model)) return false;
  }
  KxFExport exporter;
  exporter.SetFileName(m_sFileName);
  if (!exporter.ExportDatabase(m_pDatabase, nullptr))
    return SetErrorFrom(KX_LOC(kFunction), exporter, KxString(u""));
  return true;
}

// Builds a new geometry or shares an earlier one. With interval 3, states 0, 3 and 6 build their
// own, and states 1 and 2 share that of state 0. With interval 0, state 0 builds the one geometry
// that later states use.
bool KxGridGenerator::CreateGeometry(int state, KxDataFEMModel& model)
{
  static const char kFunction[] = "KxGridGenerator::CreateGeometry()";
  const int interval = m_iGeometryInterval;
  if ((interval > 0 && state % interval != 0) || (interval == 0 && state > 0)) {
    // Going back one state is enough, since that state either built the geometry or took it over
    // in the same way.
    const KxDataState* earlier = m_pDatabase->GetStateAt(interval > 0 ? state - 1 : 0);
    const KxDataFEMModel* source = earlier ? earlier->GetModel(1) : nullptr;
    if (!source) return SetAllocError(KX_LOC(kFunction));
    model.SetGeometry(source->GetGeometry());
    return true;
  }
  std::unique_ptr<KxDataFEMGeometryInfo> info(new (std::nothrow) KxDataFEMGeometryInfo);
  KxRefPtr<KxDataFEMGeometry> geometry(new (std::nothrow) KxDataFEMGeometry);
  if (!info || !geometry || !info->m_aiIDs.Add(state)) return SetAllocError(KX_LOC(kFunction));
  geometry->SetID(state);
  model.SetGeometry(geometry.get());
  for (int p = 0; p < m_iNumParts; p++) {
    KxRefPtr<KxDataFEMPart> part(new (std::nothrow) KxDataFEMPart);
    std::unique_ptr<KxDataFEMPartInfo> partInfo(new (std::nothrow) KxDataFEMPartInfo);
    if (!part || !partInfo) return SetAllocError(KX_LOC(kFunction));
    part->SetID(p + 1);
    if (!CreatePart(p, *part, *partInfo)) return false;
    // The part info stays with its unique_ptr until the list has accepted it, so a failed Add
    // frees it. Releasing it earlier would leak it on that path.
    if (geometry->AddPart(part.get()) < 0 || info->m_apPartInfo.Add(partInfo.get()) < 0)
      return SetAllocError(KX_LOC(kFunction));
    partInfo.release();
  }
  if (m_pDatabase->GetMetaData()->m_apFEMGeometryInfo.Add(info.get()) < 0)
    return SetAllocError(KX_LOC(kFunction));
  info.release();
  return true;
}

// Works in two passes: the first finds the types, the total node count and the grid kind, the
// second writes the elements. Both must agree on the nodes per type, as the storage is sized from
// the first. A part without elements still gets its nodes.
bool KxGridGenerator::CreatePart(int p, KxDataFEMPart& target, KxDataFEMPartInfo& info)
{
  static const char kFunction[] = "KxGridGenerator::CreatePart()";
  const int n = m_iNumElementsX * m_iNumElementsY * m_iNumElementsZ;  // checked by Generate
  const int typeCount = m_iMaxElementType + 1;
  const bool mixed = m_bVaryElementTypePerPart && m_bMixedElementTypes;
  // Part 6 with a maximum type of 4 gets type 6 % 5 = 1. A mixed part uses this value for nothing
  // but skips it in favour of the list below.
  const int common = m_bVaryElementTypePerPart ? p % typeCount : m_iElementType;
  // Types, the connectivity length and whether any type needs mid-side nodes.
  KxIntArray types;
  if (mixed && n > 0 && !types.Alloc(n, -1, true)) return SetAllocError(KX_LOC(kFunction));
  long long length = 0;
  bool quadratic = false;
  if (!mixed && n > 0) {
    const KxElementTypeInfo& row = KxElementTypeTable[common];
    length = static_cast<long long>(n) * row.numNodes;
    quadratic = row.numNodes > row.numCornerNodes;
  }
  // Four types over ten elements give 0 0 0 1 1 2 2 2 3 3. For very large n the quotient can round
  // up to typeCount itself; the remainder brings it back into range.
  for (int e = 0; mixed && e < n; e++) {
    // Equal consecutive blocks of the types, in single precision as the types were cut.
    const int type = static_cast<int>(static_cast<float>(typeCount) * static_cast<float>(e) /
                                      static_cast<float>(n)) %
                     typeCount;
    types[e] = type;
    const KxElementTypeInfo& row = KxElementTypeTable[type];
    length += row.numNodes;
    // One quadratic type puts the whole part on the finer grid; linear elements then use every
    // second node.
    quadratic = quadratic || row.numNodes > row.numCornerNodes;
  }
  if (length > INT_MAX) return SetAllocError(KX_LOC(kFunction));
  KxRefPtr<KxDataFEMElements> elements(new (std::nothrow) KxDataFEMElements);
  if (!elements || !elements->Allocate(n, static_cast<int>(length), mixed, false, false, 0, true))
    return SetAllocError(KX_LOC(kFunction));
  if (!mixed) elements->SetCommonElementType(common);
  // Types in a mixed part fill a cell differently, so each element gets its own cell instead of
  // sharing one.
  const int perCell = mixed ? 1 : KxGridGeneratorElementsPerCell(common);
  const KxGridGeneratorGrid grid(m_iNumElementsX, m_iNumElementsY, m_iNumElementsZ, perCell,
                                 quadratic);
  KxGridGeneratorMids mids[KX_ELEMENT_TYPE_COUNT];
  // Worked out once per type, so the element loop below need not search the surface lists again.
  for (int t = 0; t < KX_ELEMENT_TYPE_COUNT; t++) mids[t] = KxGridGeneratorMidsOf(t);
  int* typeArray = elements->GetElementTypes();
  unsigned char offsets[27][3];
  int nodes[27];
  int start = 0;
  for (int e = 0; e < n; e++) {
    const int type = mixed ? types[e] : common;
    if (typeArray) typeArray[e] = type;
    // SetElementNodes is given no node count, so the element's type and start are stored before
    // its nodes.
    elements->SetElementStart(e, start);
    const int count = KxGridGeneratorBuild(type, e, perCell, mixed, mids[type], offsets);
    const int cell = perCell > 1 ? e / perCell : e;
    for (int k = 0; k < count; k++) nodes[k] = grid.Node(cell, offsets[k]);
    if (count > 0) elements->SetElementNodes(e, nodes);
    start += count;
  }
  target.SetElements(elements.get());

  info.m_iID = p + 1;
  info.m_sName =
      mixed ? KxString::Formatted(u"%d: Mult. types (%d e)", p + 1, n)
            : KxString::Formatted(u"%d: %s (%d e)", p + 1, ~KxElementTypeGetName(common), n);

  const long long numNodes = grid.nodesX * grid.nodesY * grid.nodesZ;
  // Still needed after CheckSettings: if one count is zero the element total is zero too, while
  // the other two axes can span any number of nodes.
  if (numNodes > INT_MAX) return SetAllocError(KX_LOC(kFunction));
  KxRefPtr<KxNodes> grid3(new (std::nothrow) KxNodes);
  if (!grid3 || !grid3->SetNumNodes(static_cast<int>(numNodes)))
    return SetAllocError(KX_LOC(kFunction));
  const KxBoundingBox box = GetPartBoundingBox(p);
  const KxVector size = box.max - box.min;
  // An axis with no elements has a single node, and the test avoids dividing by zero. Otherwise 11
  // nodes over a length of 100 lie 10 apart.
  const float dx = grid.nodesX > 1 ? size.x / static_cast<float>(grid.nodesX - 1) : 0.0f;
  const float dy = grid.nodesY > 1 ? size.y / static_cast<float>(grid.nodesY - 1) : 0.0f;
  const float dz = grid.nodesZ > 1 ? size.z / static_cast<float>(grid.nodesZ - 1) : 0.0f;
  KxVector* xyz = grid3->GetCoordinates()->GetData();
  long long index = 0;
  // The loop order must match KxGridGeneratorGrid::Node, which numbers x + nodesX * (y + nodesY *
  // z); swapping loops would tie elements to the wrong points.
  for (long long iz = 0; iz < grid.nodesZ; iz++)
    for (long long iy = 0; iy < grid.nodesY; iy++)
      for (long long ix = 0; ix < grid.nodesX; ix++, index++)
        xyz[index] = KxVector(box.min.x + static_cast<float>(ix) * dx,
                              box.min.y + static_cast<float>(iy) * dy,
                              box.min.z + static_cast<float>(iz) * dz);
  target.SetNodes(grid3.get());
  return true;
}

// Needs the model's geometry to be set. The formula number is r + state, so a result changes its
// shape from state to state: result 0 uses formula 0 in state 0 and formula 2 in state 2.
bool KxGridGenerator::CreateScalarResult(int state, int r, KxDataFEMModel& model)
{
  static const char kFunction[] = "KxGridGenerator::CreateScalarResult()";
  const int mapping = m_bVaryResultMapping ? r % 5 + 1 : m_iResultMapping;
  KxRefPtr<KxDataScalarResult> result(new (std::nothrow) KxDataScalarResult);
  std::unique_ptr<KxDataResultInfo> info(new (std::nothrow) KxDataResultInfo);
  if (!result || !info) return SetAllocError(KX_LOC(kFunction));
  result->SetResultID(KxIntCoord2D(r, -1));
  if (model.AddScalarResult(result.get()) < 0) return SetAllocError(KX_LOC(kFunction));
  info->m_iID = r;
  info->m_sName = GetResultName(0, r);
  info->m_mappingType = mapping;
  // Listed once per state, as each state adds its own results.
  if (m_pDatabase->GetMetaData()->m_apScalarInfo.Add(info.get()) < 0)
    return SetAllocError(KX_LOC(kFunction));
  info.release();
  const KxDataFEMGeometry& geometry = *model.GetGeometry();
  for (int p = 0; p < geometry.GetNumParts(); p++)
    if (!CreateScalarResultPart(*geometry.GetPart(p), mapping, r + state, *result)) return false;
  return true;
}

// The mapping decides how many values are made: one per node, per element, per entry of the
// connectivity, and so on. Ten elements of eight nodes need 80 values with mapping 3. Another
// mapping gives an empty part result.
bool KxGridGenerator::CreateScalarResultPart(const KxDataFEMPart& part, int mapping, int formula,
                                             KxDataScalarResult& result)
{
  static const char kFunction[] = "KxGridGenerator::CreateScalarResultPart()";
  const KxDataFEMElements* elements = part.GetElements();
  int count = 0;
  switch (mapping) {
    case 1:
      count = part.GetNumNodes();
      break;
    case 2:
      count = part.GetNumElements();
      break;
    case 3:
      count = elements ? elements->GetConnectivity().GetCount() : 0;
      break;
    case 4:
      count = elements ? elements->GetNumElementSurfaces(-1) : 0;
      break;
    case 5:
      count = elements ? elements->GetNumElementSurfaceNodes(-1) : 0;
      break;
    default:
      break;
  }
  KxRefPtr<KxDataPartScalarResult> partResult(new (std::nothrow) KxDataPartScalarResult);
  KxFloatArray* values = new (std::nothrow) KxFloatArray;
  if (!partResult || !values) {
    // The raw array is deleted by hand only up to SetValues; after that the part result holds it
    // and the later returns leave it alone.
    delete values;
    return SetAllocError(KX_LOC(kFunction));
  }
  partResult->SetResultMapping(mapping);
  partResult->SetValues(values);
  if (!GenerateData(count, formula, *values)) return false;
  // Node averages are derived from the generated values, so they come after GenerateData. Mapping
  // 1 already has one value per node and needs none.
  if (mapping >= 2 && mapping <= 5 && count > 0 && !partResult->ComputeNodeAverage(part))
    return SetAllocError(KX_LOC(kFunction));
  partResult->RecomputeRanges();
  if (result.AddPartResult(partResult.get()) < 0) return SetAllocError(KX_LOC(kFunction));
  return true;
}

// Makes one state of flat quad sheets, stacked 20 apart in z, with a single node result. It
// reports failure as false, with no error text.
bool KxGenerateSurfaceGrid(const KxGridGeneratorSurfaceSettings& settings, const KxString& fileName)
{
  const int nx = settings.m_iNumQuadsX;
  const int ny = settings.m_iNumQuadsY;
  const long long numNodes = (static_cast<long long>(nx) + 1) * (static_cast<long long>(ny) + 1);
  const long long numQuads = static_cast<long long>(nx) * ny;
  // The order of the tests matters: 4 * numQuads is formed only once the node count is known to
  // fit an int, which keeps that product far from overflow.
  if (nx < 0 || ny < 0 || settings.m_iNumParts < 0 || numNodes > INT_MAX || 4 * numQuads > INT_MAX)
    return false;
  std::unique_ptr<KxDatabase> database(new (std::nothrow) KxDatabase);
  KxRefPtr<KxDataState> state(new (std::nothrow) KxDataState);
  KxRefPtr<KxDataFEMModel> model(new (std::nothrow) KxDataFEMModel);
  KxRefPtr<KxDataFEMGeometry> geometry(new (std::nothrow) KxDataFEMGeometry);
  KxRefPtr<KxDataScalarResult> result(new (std::nothrow) KxDataScalarResult);
  std::unique_ptr<KxDataResultInfo> info(new (std::nothrow) KxDataResultInfo);
  if (!database || !state || !model || !geometry || !result || !info) return false;
  database->SetID(1);
  state->SetID(1);
  // The database is declared before the state and so destroyed after it, which keeps this plain
  // pointer valid for as long as the local state reference exists.
  state->m_pParent = database.get();
  model->SetID(1);
  geometry->SetID(1);
  model->SetGeometry(geometry.get());
  // The same pair is given to the exporter at the end, and its first number is the id in the
  // result info; the three must agree.
  result->SetResultID(KxIntCoord2D(1, -1));
  info->m_iID = 1;
  info->m_sName = KxString(u"Result1");
  info->m_mappingType = 1;
  if (database->GetMetaData()->m_apScalarInfo.Add(info.get()) < 0) return false;
  info.release();
  for (int p = 0; p < settings.m_iNumParts; p++) {
    KxRefPtr<KxNodes> nodes(new (std::nothrow) KxNodes);
    KxRefPtr<KxIFS> quads(new (std::nothrow) KxIFS);
    KxRefPtr<KxPartIFS> faceSet(new (std::nothrow) KxPartIFS);
    KxRefPtr<KxDataFEMPart> part(new (std::nothrow) KxDataFEMPart);
    KxRefPtr<KxDataPartScalarResult> values(new (std::nothrow) KxDataPartScalarResult);
    KxFloatArray* nodeValues = new (std::nothrow) KxFloatArray;
    if (!nodes || !quads || !faceSet || !part || !values || !nodeValues) {
      delete nodeValues;
      return false;
    }
    values->SetValues(nodeValues);
    if (!nodes->SetNumNodes(static_cast<int>(numNodes)) ||
        !nodeValues->Alloc(static_cast<int>(numNodes), -1, true))
      return false;
    KxVector* xyz = nodes->GetCoordinates()->GetData();
    float* v = nodeValues->GetData();
    for (int iy = 0, i = 0; iy <= ny; iy++)
      for (int ix = 0; ix <= nx; ix++, i++) {
        xyz[i] = KxVector(static_cast<float>(ix), static_cast<float>(iy), 20.0f * p);
        // The value is the product of the grid positions: the node at ix = 3, iy = 2 gets 6.
        v[i] = static_cast<float>(ix) * static_cast<float>(iy);
      }
    quads->SetConstNumPolygonNodes(4);
    if (!quads->Allocate(static_cast<int>(numQuads), static_cast<int>(4 * numQuads), false, 0,
                         false, true, false))
      return false;
    for (int iy = 0; iy < ny; iy++)
      for (int ix = 0; ix < nx; ix++) {
        const int n = ix + (nx + 1) * iy;
        // Goes round the quad, not row by row. With nx = 3, the quad at ix = 1, iy = 1 starts at n
        // = 5 and has nodes 5, 6, 10, 9.
        const int quad[4] = {n, n + 1, n + nx + 2, n + nx + 1};
        if (!quads->AddPolygon(quad, 4, -1)) return false;
      }
    faceSet->SetIFS(quads.get());
    part->SetID(p);
    part->SetNodes(nodes.get());
    part->SetPartIFS(faceSet.get());
    values->SetResultMapping(1);
    // Must follow the loop that fills the values, as the ranges are taken from them.
    values->RecomputeRanges();
    if (geometry->AddPart(part.get()) < 0 || result->AddPartResult(values.get()) < 0) return false;
  }
  if (model->AddScalarResult(result.get()) < 0 || state->AddModel(model.get()) < 0 ||
      database->GetStates()->Add(state.get()) < 0)
    return false;
  KxFExport exporter;
  exporter.SetFileName(fileName);
  if (!exporter.GetScalarResultKeys().Add(KxIntCoord2D(1, -1))) return false;
  return exporter.ExportDatabase(database.get(), nullptr);
}
