// The grid generator: part types and node grids, element node lists against the grid,
// shared geometries, result mappings with their names and formulas, the undefined
// interval, part boxes, repeatable files, and both models read back through the KxF
// data interface.
#include "KxOGridGenerator.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "../FilesTestSupport.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataKxFInterface.h"
#include "KxDataManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxElementType.h"
#include "KxFTestSupport.h"
#include "KxIntPairArray.h"
#include "KxNodes.h"
#include "KxPartIFS.h"

using kxftest::ErrorText;

namespace {

const KxDataFEMModel& kxgg_Model(const KxGridGenerator& g, int stateIndex)
{
  return *g.GetDatabase()->GetStateAt(stateIndex)->GetModel(1);
}

const KxDataFEMPart& kxgg_Part(const KxGridGenerator& g, int stateIndex, int part)
{
  return *kxgg_Model(g, stateIndex).GetGeometry()->GetPart(part);
}

// A generator writing into the folder.
struct KxGridGeneratorFixture {
  KxGridGeneratorFixture() { KxDataKxFInterface::RegisterBuiltIn(); }
  KxString File(const std::string& name) const { return folder.KxFile(name); }
  TempFolder folder;
};

}  // namespace

TEST(KxGridGeneratorTest, DefaultModelPartsGridsAndResults)
{
  KxGridGeneratorFixture f;
  KxGridGenerator g;
  g.m_sFileName = f.File("Grid.kxf");
  ASSERT_TRUE(g.Generate()) << ErrorText(g);
  ASSERT_EQ(10, g.GetDatabase()->GetNumStates());
  // All ten states share the geometry built for state 0.
  for (int s = 1; s < 10; s++)
    EXPECT_EQ(kxgg_Model(g, 0).GetGeometry(), kxgg_Model(g, s).GetGeometry()) << s;

  // Part p has type p, named from the type and the element count.
  const struct {
    int part, type, elements, nodes;
    const char16_t* name;
  } parts[] = {
      {9, 9, 1000, 11 * 11 * 11, u"10: Hexahedron (1000 e)"},
      // Two triangles per cell: 5 cells along x over a quadratic grid.
      {3, 3, 1000, 11 * 21 * 21, u"4: Triangle_6 (1000 e)"},
      // Six tetrahedra per cell: 2 cells along x.
      {7, 7, 1000, 3 * 11 * 11, u"8: Tetrahedron (1000 e)"},
      {1, 1, 1000, 21 * 21 * 21, u"2: Beam_3 (1000 e)"},
  };
  const KxDatabaseMetaData& meta = *g.GetDatabase()->GetMetaData();
  ASSERT_EQ(1, meta.m_apFEMGeometryInfo.GetSize());
  for (const auto& c : parts) {
    SCOPED_TRACE(c.part);
    const KxDataFEMPart& part = kxgg_Part(g, 0, c.part);
    EXPECT_EQ(c.part + 1, part.GetID());
    EXPECT_EQ(c.elements, part.GetNumElements());
    EXPECT_EQ(c.type, part.GetElements()->GetElementType(0));
    EXPECT_EQ(c.nodes, part.GetNumNodes());
    EXPECT_TRUE(meta.m_apFEMGeometryInfo[0]->m_apPartInfo[c.part]->m_sName == KxString(c.name));
  }

  // Result r has mapping r mod 5 + 1 with the name of that mapping; the metadata lists
  // it once per state. In state 2, result 3 (per element face) uses formula 5.
  EXPECT_EQ(100, meta.m_apScalarInfo.GetSize());
  EXPECT_TRUE(meta.m_apScalarInfo[3]->m_sName == KxString(u"Element surface result [3]"));
  EXPECT_EQ(4, meta.m_apScalarInfo[3]->m_mappingType);
  const KxDataPartScalarResult& values =
      *kxgg_Model(g, 2).GetScalarResult(KxIntCoord2D(3, -1))->GetPartResult(9);
  EXPECT_EQ(4, values.GetResultMapping());
  const int v = kxgg_Part(g, 2, 9).GetElements()->GetNumElementSurfaces(-1);
  ASSERT_EQ(6000, v);
  ASSERT_EQ(v, values.GetNumResults());
  const float c = std::pow(float(v), 0.33333334f);
  for (int i : {0, 1, 17, 4321}) {
    const float a = float(i) / (c * 0.5f);
    EXPECT_FLOAT_EQ(float(v) * std::cos(a) * std::cos(float(i) / 200.0f), values.GetValue(i));
  }
  // The per-element results carry their node averages at once.
  EXPECT_NE(nullptr, values.GetNodeAverageValues());
  const struct {
    int result;
    const char16_t* name;
    int count;  // values of part 9
  } results[] = {{0, u"Node result [0]", 1331},
                 {1, u"Element result [1]", 1000},
                 {2, u"Element node result [2]", 8000},
                 {4, u"Element surface node result [4]", 24000}};
  for (const auto& r : results) {
    SCOPED_TRACE(r.result);
    EXPECT_TRUE(g.GetResultName(0, r.result) == KxString(r.name));
    EXPECT_EQ(r.count, kxgg_Model(g, 0)
                           .GetScalarResult(KxIntCoord2D(r.result, -1))
                           ->GetPartResult(9)
                           ->GetNumResults());
  }
  EXPECT_TRUE(g.GetResultName(1, 7) == KxString(u"Vector result [7]"));
  EXPECT_TRUE(g.GetResultName(2, 0) == KxString(u"Displacement result [0]"));
  EXPECT_TRUE(g.GetResultName(5, 2) == KxString(u"N/A [2]"));
}

TEST(KxGridGeneratorTest, ElementNodeListsFollowTheCellNumbering)
{
  KxGridGeneratorFixture f;
  KxGridGenerator g;
  g.m_sFileName = f.File("types.kxf");
  g.m_iNumStates = 1;
  g.m_iNumScalarResults = 0;
  g.m_iNumParts = 21;
  g.m_iNumElementsX = 6;
  g.m_iNumElementsY = 2;
  g.m_iNumElementsZ = 2;
  ASSERT_TRUE(g.Generate()) << ErrorText(g);
  // The node lists the cell numbering gives, for the first element of a cell.
  const struct {
    int type, perCell;
    std::vector<int> locals;
  } lists[] = {
      {1, 1, {0, 8, 1}},                                              // Beam_3: start, middle, end
      {3, 2, {0, 1, 2, 8, 9, 20}},                                    // even Triangle_6
      {13, 2, {0, 1, 2, 4, 5, 6, 8, 9, 20, 12, 13, 21, 16, 17, 18}},  // even Pentahedron_15
      {6, 1, {0, 1, 2, 3, 8, 9, 10, 11, 20}},                         // Quad_9
      {19, 3, {0, 1, 2, 3, 5}},                                       // Pyramid around apex 5
      {20, 1, {0, 1, 2, 3, 4, 8, 9, 10, 11, 16, 22, 26, 25}},         // Pyramid_13, one per cell
  };
  for (const auto& l : lists) {
    SCOPED_TRACE(l.type);
    const KxDataFEMElements& elements = *kxgg_Part(g, 0, l.type).GetElements();
    ASSERT_EQ(int(l.locals.size()), elements.GetNumElementNodes(0));
    const bool quadratic =
        KxElementTypeTable[l.type].numNodes > KxElementTypeTable[l.type].numCornerNodes;
    for (size_t k = 0; k < l.locals.size(); k++)
      EXPECT_EQ(g.GetNodeIndex(0, l.locals[k], quadratic, l.perCell),
                elements.GetElementNodes(0)[k])
          << "node " << k;
  }
  // Every part: node references inside the grid, and each mid-side node of a quadratic
  // element halfway between the corners next to it in the type's surface lists.
  for (int p = 0; p < 21; p++) {
    SCOPED_TRACE(p);
    const KxDataFEMPart& part = kxgg_Part(g, 0, p);
    const KxDataFEMElements& elements = *part.GetElements();
    const KxVectorArray& xyz = *part.GetNodes()->GetCoordinates();
    const KxElementTypeInfo& row = KxElementTypeTable[p];
    EXPECT_EQ(24, elements.GetNumElements());
    for (int e = 0; e < elements.GetNumElements(); e++) {
      const int* nodes = elements.GetElementNodes(e);
      for (int k = 0; k < row.numNodes; k++) ASSERT_LT(nodes[k], part.GetNumNodes());
      for (int s = 0; row.surfaces && s < row.numSurfaces; s++) {
        const KxElementTypeSurface& surface = row.surfaces[s];
        for (int k = 0; k < surface.numNodes; k++) {
          const int m = surface.nodes[k];
          const int a = surface.nodes[(k + surface.numNodes - 1) % surface.numNodes];
          const int b = surface.nodes[(k + 1) % surface.numNodes];
          if (m < row.numCornerNodes || a >= row.numCornerNodes || b >= row.numCornerNodes)
            continue;
          for (int c = 0; c < 3; c++)
            EXPECT_FLOAT_EQ(0.5f * (xyz[nodes[a]][c] + xyz[nodes[b]][c]), xyz[nodes[m]][c])
                << "element " << e << " node " << m;
        }
      }
    }
  }
}

TEST(KxGridGeneratorTest, MixedTypesGeometryIntervalUndefinedValuesAndBoxes)
{
  KxGridGeneratorFixture f;
  KxGridGenerator g;
  g.m_sFileName = f.File("mixed.kxf");
  g.m_iNumParts = 2;
  g.m_bMixedElementTypes = true;
  g.m_iMaxElementType = 4;
  g.m_iNumElementsX = 5;
  g.m_iNumElementsY = 2;
  g.m_iNumElementsZ = 1;
  g.m_iNumStates = 5;
  g.m_iGeometryInterval = 2;
  g.m_iNumScalarResults = 1;
  g.m_iUndefinedInterval = 3;
  ASSERT_TRUE(g.Generate()) << ErrorText(g);
  // Ten elements of the types 0..4 in equal blocks of two.
  const KxDataFEMElements& elements = *kxgg_Part(g, 0, 1).GetElements();
  ASSERT_EQ(10, elements.GetNumElements());
  for (int e = 0; e < 10; e++) EXPECT_EQ(e / 2, elements.GetElementType(e)) << e;
  EXPECT_TRUE(g.GetDatabase()->GetMetaData()->m_apFEMGeometryInfo[0]->m_apPartInfo[1]->m_sName ==
              KxString(u"2: Mult. types (10 e)"));
  // A new geometry every second state, with the state's ID.
  const int expected[5] = {0, 0, 2, 2, 4};
  for (int s = 0; s < 5; s++) EXPECT_EQ(expected[s], kxgg_Model(g, s).GetGeometry()->GetID());
  EXPECT_EQ(3, g.GetDatabase()->GetMetaData()->m_apFEMGeometryInfo.GetSize());
  // Values 0, 3, 6, ... stay undefined.
  const KxDataPartScalarResult& values =
      *kxgg_Model(g, 1).GetScalarResult(KxIntCoord2D(0, -1))->GetPartResult(0);
  for (int i = 0; i < values.GetNumResults(); i++)
    EXPECT_EQ(i % 3 == 0, values.GetValue(i) == FLT_MAX) << i;

  // Part boxes: n = 3 for 10 parts, counted from 0; one part fills the box.
  KxGridGenerator boxes;
  const struct {
    int parts, part;
    KxBoundingBox box;
  } cases[] = {
      {10, 5, KxBoundingBox(200.0f / 3, 100.0f / 3, 0, 100, 200.0f / 3, 100.0f / 3)},
      {10, 0, KxBoundingBox(0, 0, 0, 100.0f / 3, 100.0f / 3, 100.0f / 3)},
      {27, 26, KxBoundingBox(200.0f / 3, 200.0f / 3, 200.0f / 3, 100, 100, 100)},
      {8, 7, KxBoundingBox(50, 50, 50, 100, 100, 100)},
      {1, 0, KxBoundingBox(0, 0, 0, 100, 100, 100)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.parts << " parts, part " << c.part);
    boxes.m_iNumParts = c.parts;
    const KxBoundingBox box = boxes.GetPartBoundingBox(c.part);
    for (int k = 0; k < 3; k++) {
      EXPECT_NEAR(c.box.min[k], box.min[k], 1e-4);
      EXPECT_NEAR(c.box.max[k], box.max[k], 1e-4);
    }
  }
}

TEST(KxGridGeneratorTest, SameSettingsGiveTheSameFileAndItReadsBack)
{
  KxGridGeneratorFixture f;
  KxGridGenerator a;
  a.m_iNumParts = 3;
  a.m_iNumStates = 3;
  a.m_iNumScalarResults = 10;  // formulas 7 to 9 draw pseudo-random numbers
  a.m_iNumElementsX = a.m_iNumElementsY = a.m_iNumElementsZ = 4;
  a.m_sFileName = f.File("a.kxf");
  KxGridGenerator b;
  b.CopySettings(a);
  b.m_sFileName = f.File("b.kxf");
  ASSERT_TRUE(a.Generate()) << ErrorText(a);
  ASSERT_TRUE(b.Generate()) << ErrorText(b);
  const std::string bytes = ReadBytes(f.folder.File("a.kxf"));
  EXPECT_GT(bytes.size(), 1000u);
  EXPECT_TRUE(bytes == ReadBytes(f.folder.File("b.kxf")));
  // Generating again restarts the sequence.
  ASSERT_TRUE(a.Generate()) << ErrorText(a);
  EXPECT_TRUE(bytes == ReadBytes(f.folder.File("a.kxf")));

  KxDataManager manager(nullptr);
  KxDatabase* back = manager.OpenDatabase(1, f.File("a.kxf"), nullptr);
  ASSERT_NE(nullptr, back) << ErrorText(manager);
  const KxDatabaseMetaData& meta = *back->GetMetaData();
  ASSERT_EQ(3, meta.m_apStateInfo.GetSize());
  ASSERT_EQ(10, meta.m_apScalarInfo.GetSize());
  EXPECT_TRUE(meta.m_apScalarInfo[0]->m_sName == KxString(u"Node result [0]"));
  // State 2's node result 0 uses formula 2: V cos(i / 50) at node i of every part.
  KxIntPairArray keys;
  ASSERT_TRUE(keys.Add(KxIntCoord2D(0, -1)));
  KxStateLoadSpec spec;
  spec.m_paScalarKeys = &keys;
  ASSERT_TRUE(back->AddState(2, &spec, false, nullptr)) << ErrorText(*back);
  const KxDataFEMModel& model = *back->GetModel(2, 1);
  ASSERT_EQ(3, model.GetGeometry()->GetNumParts());
  for (int p = 0; p < 3; p++) {
    SCOPED_TRACE(p);
    // The reader keeps the nodes the elements use; each knows its grid index.
    const KxDataFEMPart& part = *model.GetGeometry()->GetPart(p);
    const KxDataPartScalarResult& values =
        *model.GetScalarResult(KxIntCoord2D(0, -1))->GetPartResult(p);
    const int v = kxgg_Part(a, 2, p).GetNumNodes();
    const KxIntArray& grid = *part.GetNodes()->GetSourceIndexArray();
    ASSERT_EQ(part.GetNumNodes(), values.GetNumResults());
    for (int j = 0; j < part.GetNumNodes(); j += 7)
      EXPECT_FLOAT_EQ(float(v) * std::cos(float(grid[j]) / 50.0f), values.GetValue(j)) << j;
  }
}

TEST(KxGridGeneratorTest, SurfaceGridReadsBack)
{
  KxGridGeneratorFixture f;
  KxGridGeneratorSurfaceSettings settings;
  settings.m_iNumQuadsX = 2;
  settings.m_iNumQuadsY = 2;
  settings.m_iNumParts = 2;
  ASSERT_TRUE(KxGenerateSurfaceGrid(settings, f.File("surface.kxf")));
  KxDataManager manager(nullptr);
  KxDatabase* back = manager.OpenDatabase(1, f.File("surface.kxf"), nullptr);
  ASSERT_NE(nullptr, back) << ErrorText(manager);
  KxIntPairArray keys;
  ASSERT_TRUE(keys.Add(KxIntCoord2D(1, -1)));
  KxStateLoadSpec spec;
  spec.m_paScalarKeys = &keys;
  ASSERT_TRUE(back->AddState(1, &spec, false, nullptr)) << ErrorText(*back);
  const KxDataFEMModel& model = *back->GetModel(1, 1);
  ASSERT_EQ(2, model.GetGeometry()->GetNumParts());
  for (int p = 0; p < 2; p++) {
    SCOPED_TRACE(p);
    const KxDataFEMPart& part = *model.GetGeometry()->GetPart(p);
    EXPECT_EQ(p, part.GetID());
    ASSERT_EQ(9, part.GetNumNodes());
    EXPECT_EQ(20.0f * p, (*part.GetNodes()->GetCoordinates())[8].z);
    ASSERT_NE(nullptr, part.GetPartIFS());
    ASSERT_EQ(4, part.GetPartIFS()->GetNumPolygons());
    const KxIntArray& connects = *part.GetPartIFS()->GetConnects();
    const int first[4] = {0, 1, 4, 3};
    for (int k = 0; k < 4; k++) EXPECT_EQ(first[k], connects[k]);
    const KxDataPartScalarResult& values =
        *model.GetScalarResult(KxIntCoord2D(1, -1))->GetPartResult(p);
    const float expected[9] = {0, 0, 0, 0, 1, 2, 0, 2, 4};
    ASSERT_EQ(9, values.GetNumResults());
    for (int i = 0; i < 9; i++) EXPECT_EQ(expected[i], values.GetValue(i)) << i;
  }
  EXPECT_TRUE(back->GetMetaData()->m_apScalarInfo[0]->m_sName == KxString(u"Result1"));
  // Settings it cannot build: nothing written.
  settings.m_iNumQuadsX = -1;
  EXPECT_FALSE(KxGenerateSurfaceGrid(settings, f.File("bad.kxf")));
}

TEST(KxGridGeneratorTest, SettingsOutOfRangeFailBeforeBuilding)
{
  KxGridGeneratorFixture f;
  const struct {
    const char* what;
    int maxType, elementsX, states;
  } cases[] = {
      {"type past the table", 23, 2, 1},
      {"negative type", -1, 2, 1},
      {"negative elements", 20, -2, 1},
      {"negative states", 20, 2, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KxGridGenerator g;
    g.m_sFileName = f.File("out.kxf");
    g.m_iMaxElementType = c.maxType;
    g.m_iNumElementsX = c.elementsX;
    g.m_iNumStates = c.states;
    EXPECT_FALSE(g.Generate());
    EXPECT_EQ(KX_ERR_PARAM_RANGE, g.GetErrorCode());
    EXPECT_EQ(0, g.GetDatabase()->GetNumStates());
  }
}

TEST(KxGridGeneratorTest, SmallModelsMatchTheStoredFiles)
{
  // The stored files are what kxdbdump's golden dumps read; a generator or writer change
  // that alters them shows here first. A differing file is written beside the test as
  // "<name>.actual".
  KxGridGeneratorFixture f;
  KxGridGenerator g;
  g.m_iNumParts = 2;
  g.m_bVaryElementTypePerPart = false;
  g.m_iNumElementsX = 2;
  g.m_iNumElementsY = 2;
  g.m_iNumElementsZ = 1;
  g.m_iNumStates = 2;
  g.m_iNumScalarResults = 5;
  g.m_iUndefinedInterval = 4;
  g.m_sFileName = f.File("grid.kxf");
  ASSERT_TRUE(g.Generate()) << ErrorText(g);
  KxGridGeneratorSurfaceSettings settings;
  settings.m_iNumQuadsX = 3;
  settings.m_iNumQuadsY = 2;
  settings.m_iNumParts = 2;
  ASSERT_TRUE(KxGenerateSurfaceGrid(settings, f.File("surface.kxf")));
  for (const char* name : {"grid.kxf", "surface.kxf"}) {
    SCOPED_TRACE(name);
    const std::string made = ReadBytes(f.folder.File(name));
    const std::string stored = ReadBytes(std::string(PX_SOURCE_DIR) + "/tests/data/kxf/" + name);
    if (made != stored) WriteBytes(std::string(name) + ".actual", made);
    EXPECT_TRUE(made == stored);
  }
}
