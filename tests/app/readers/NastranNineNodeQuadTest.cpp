// Nine-node quadrilaterals (a plane CQUAD and an axisymmetric CQUADX of nine grids): the kit
// lists their nodes row by row, the program's nine-node quadrilateral corners first. Both
// are drawn with all their nodes, in the program's order, on both roads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "../../FileBytes.h"
#include "../../KxFRoundTrip.h"
#include "../AppTestSupport.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataKxFInterface.h"
#include "KxDataManager.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxElementType.h"
#include "KxNodes.h"
#include "KxOKxFxInterface.h"
#include "KxFRoundTripCheck.h"
#include "MqVdmAccessLayer.h"
#include "MqVdmReader.h"
#include "RealFiles.h"
#include "SuiteRun.h"
#include "vis/vis_Shape.h"

namespace {

std::string Quad9Coordinate(double v)
{
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

// A unit square of nine grids for each element (ids base + 1 ... base + 9: corners, mid-side
// grids in the corners' turn, centre), a CQUAD on the first and a CQUADX on the second.
std::string NineNodeDeck()
{
  const double at[9][2] = {{0, 0},   {1, 0},   {1, 1},   {0, 1},    {0.5, 0},
                           {1, 0.5}, {0.5, 1}, {0, 0.5}, {0.5, 0.5}};
  std::string deck = "SOL 101\nCEND\nBEGIN BULK\n";
  for (int base : {0, 10})
    for (int k = 0; k < 9; k++)
      deck += "GRID," + std::to_string(base + k + 1) + ",," + Quad9Coordinate(at[k][0]) + "," +
              Quad9Coordinate(at[k][1] + base) + ",0.\n";
  deck +=
      "CQUAD   1       1       1       2       3       4       5       6       +Q1\n"
      "+Q1     7       8       9\n"
      "CQUADX  2       1       11      12      13      14      15      16      +Q2\n"
      "+Q2     17      18      19\n"
      "PLPLANE 1       1\n"
      "MATHP   1\n"
      "ENDDATA\n";
  return deck;
}

// The file opened through the program's data manager with its readers, every state loaded.
void OpenWithEveryState(KxDataManager& manager, const std::string& path, KxDatabase** database)
{
  KxDataKxFInterface::RegisterBuiltIn();
  KxDataKxFxInterface::RegisterBuiltIn();
  ASSERT_TRUE(kxfcopy::RegisterReaders(manager));
  *database = manager.OpenDatabase(0, KxString(path.c_str()), nullptr);
  ASSERT_NE(*database, nullptr) << kxfcopy::ErrorText(manager);
  ASSERT_TRUE(kxfroundtrip::LoadStates(**database, -1)) << kxfcopy::ErrorText(**database);
}

}  // namespace

// The kit's own numbering of the element, turned: the corners, the mid-side nodes of the
// edges in the corners' turn, the centre; as the program's element type is given to it.
TEST(NastranNineNodeQuad, TheKitsRowOrderBecomesTheProgramsOrder)
{
  int n = 0;
  vis_ShapeNumNode(3, 3, 3, 0, &n);
  ASSERT_EQ(n, 9);
  std::vector<double> points(27, 0.0);
  vis_ShapeNodeNat(3, 3, 3, 0, points.data());
  MqVdmAccessLayer::ToProgramQuad9(points.data(), 3);
  const double want[9][2] = {{-1, -1}, {1, -1}, {1, 1},  {-1, 1}, {0, -1},
                             {1, 0},   {0, 1},  {-1, 0}, {0, 0}};
  for (int p = 0; p < 9; p++) {
    EXPECT_DOUBLE_EQ(points[size_t(3 * p)], want[p][0]) << "node " << p;
    EXPECT_DOUBLE_EQ(points[size_t(3 * p + 1)], want[p][1]) << "node " << p;
  }
  EXPECT_EQ(MqVdmReader::GetElementTypeCode(3, 3, 3, 0), 6);
  // Element-node values of two sections (each node's natural coordinates, the second
  // section's moved by 10): each section's nine runs turned on their own; a run of another
  // length is left alone.
  std::vector<double> kitPoints(27, 0.0);
  vis_ShapeNodeNat(3, 3, 3, 0, kitPoints.data());
  std::vector<float> values(36);
  for (int s = 0; s < 2; s++)
    for (int k = 0; k < 9; k++)
      for (int c = 0; c < 2; c++)
        values[size_t(18 * s + 2 * k + c)] = float(kitPoints[size_t(3 * k + c)] + 10 * s);
  MqVdmAccessLayer::StateValuesToProgramQuad9(9, 2, values.data(), 36);
  for (int s = 0; s < 2; s++)
    for (int p = 0; p < 9; p++)
      for (int c = 0; c < 2; c++)
        EXPECT_EQ(values[size_t(18 * s + 2 * p + c)], float(want[p][c] + 10 * s))
            << "section " << s << " node " << p;
  std::vector<float> other(8, 1.0f);
  other[0] = 2.0f;
  MqVdmAccessLayer::StateValuesToProgramQuad9(8, 1, other.data(), 8);
  EXPECT_EQ(other[0], 2.0f);
}

// Both elements drawn with all nine grids, in the order the cards give them, through the
// data manager; kxdbdump shows their parts with every grid.
TEST(NastranNineNodeQuad, PlaneAndAxisymmetricElementsAreDrawnWithTheirNineGrids)
{
  apptest::ScratchFolder folder;
  const std::string path = folder.File("quad9.bdf");
  const std::string deck = NineNodeDeck();
  ASSERT_TRUE(testfiles::WriteBytes(path, deck.data(), deck.size()));

  const suiterun::SuiteDump dump = suiterun::SuiteRunDump(path, {});
  EXPECT_EQ(dump.status, 0) << dump.cause;
  EXPECT_EQ(dump.elements, 2);
  EXPECT_EQ(dump.nodes, 18) << dump.cause;

  KxDataManager manager(nullptr);
  KxDatabase* database = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenWithEveryState(manager, path, &database));
  std::vector<std::string> shown;
  for (const KxDataFEMModel* m : kxfroundtrip::WrittenModels(*database)) {
    const KxDataFEMGeometry* geometry = m->GetGeometry();
    for (int p = 0; geometry && p < geometry->GetNumParts(); p++) {
      const KxDataFEMPart* part = geometry->GetPart(p);
      const KxDataFEMElements* elements = part ? part->GetElements() : nullptr;
      const KxIntArray* nodeIDs =
          part && part->GetNodes() ? part->GetNodes()->GetIDArray() : nullptr;
      const KxIntArray* ids = elements ? elements->GetUserIDs() : nullptr;
      for (int e = 0; elements && ids && nodeIDs && e < elements->GetNumElements(); e++) {
        std::string line = std::to_string((*ids)[e]) + " " +
                           apptest::Utf8(KxElementTypeGetName(elements->GetElementType(e))) + ":";
        const int start = elements->GetElementStart(e);
        for (int k = 0; k < elements->GetNumElementNodes(e); k++)
          line += " " + std::to_string((*nodeIDs)[elements->GetConnectivity()[start + k]]);
        shown.push_back(line);
      }
    }
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"1 Quad_9: 1 2 3 4 5 6 7 8 9",
                                             "2 Quad_9: 11 12 13 14 15 16 17 18 19"}));
  manager.DeleteDatabase(database->GetID());
}

// A solver's run of hyperelastic plane and axisymmetric elements: its nine-node CQUAD 141
// and CQUADX 171 (each on the unit square) are drawn as the program's nine-node type, and
// in each state their element-node stresses are the bilinear field that falls from the
// lower edge (y = 0) to none at the upper one, each value at the grid it belongs to.
TEST(NastranNineNodeQuad, ElementNodeStressesOfASolversRunLieAtTheirOwnGrids)
{
  const std::string path = realfiles::Suite("nastran") + "models/other/ehbus69.op2";
  if (!realfiles::Exists(path)) GTEST_SKIP() << "no suite file " << path;
  KxDataManager manager(nullptr);
  KxDatabase* database = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenWithEveryState(manager, path, &database));
  const KxDatabaseMetaData& meta = *database->GetMetaData();
  int xx = -1;
  for (int i = 0; i < meta.m_apScalarInfo.GetSize(); i++)
    if (apptest::Utf8(meta.m_apScalarInfo.GetAt(i)->m_sName) == "XX Nonlinear Stress [EN]")
      xx = meta.m_apScalarInfo.GetAt(i)->GetID();
  ASSERT_GE(xx, 0);
  std::map<int, int> checked;
  // Every state's models; a state without values for the elements is passed over.
  std::vector<const KxDataFEMModel*> models;
  for (int s = 0; s < database->GetNumStates(); s++) {
    const KxDataState* state = database->GetStateAt(s);
    for (int i = 0; state && i < state->GetNumModels(); i++) models.push_back(state->GetModelAt(i));
  }
  for (const KxDataFEMModel* m : models) {
    const KxDataFEMGeometry* geometry = m ? m->GetGeometry() : nullptr;
    for (int r = 0; geometry && r < m->GetNumScalarResults(); r++) {
      const KxDataScalarResult* result = m->GetScalarResultAt(r);
      if (!result || result->GetResultID().first != xx) continue;
      for (int p = 0; p < geometry->GetNumParts() && p < result->GetNumPartResults(); p++) {
        const KxDataFEMPart* part = geometry->GetPart(p);
        const KxDataPartScalarResult* values = result->GetPartResult(p);
        const KxDataFEMElements* elements = part ? part->GetElements() : nullptr;
        const KxIntArray* ids = elements ? elements->GetUserIDs() : nullptr;
        const KxVectorArray* at =
            part && part->GetNodes() ? part->GetNodes()->GetCoordinates() : nullptr;
        if (!values || values->GetResultMapping() != 3 || !ids || !at) continue;
        for (int e = 0; e < elements->GetNumElements() && e < ids->GetCount(); e++) {
          const int id = (*ids)[e];
          if (id != 141 && id != 171) continue;
          EXPECT_EQ(elements->GetElementType(e), 6) << "element " << id;
          const int start = elements->GetElementStart(e);
          // The values at the two corners of the lower edge (x from 0 to 1, y = 0).
          const float v0 = values->GetValue(start), v1 = values->GetValue(start + 1);
          if (v0 == KX_FLOAT_UNDEFINED || v1 == KX_FLOAT_UNDEFINED) continue;
          const double scale = std::max({1.0, std::fabs(double(v0)), std::fabs(double(v1))});
          for (int k = 0; k < elements->GetNumElementNodes(e); k++) {
            const KxVector& x = (*at)[elements->GetConnectivity()[start + k]];
            EXPECT_NEAR(values->GetValue(start + k), (1.0 - x.y) * (v0 + (v1 - v0) * x.x),
                        2e-3 * scale)
                << "element " << id << " node " << k << " at (" << x.x << ", " << x.y << ")";
          }
          checked[id]++;
        }
      }
    }
  }
  EXPECT_EQ(checked.size(), 2u);
  EXPECT_GE(checked[141], 1);
  EXPECT_GE(checked[171], 1);
  manager.DeleteDatabase(database->GetID());
}
