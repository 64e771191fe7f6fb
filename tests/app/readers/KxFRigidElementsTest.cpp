// Rigid elements over any number of grids, as every reader that can hand them to the KxF
// writer reads them: an element of two grids of a line's shape is a beam, any other (an
// RBE2 of two, three or five grids, an RBE3, a rigid element of a neutral file) an element
// of the "Unknown" type, which keeps no nodes. Both KxF forms hold them as they were read
// (type, nodes, element IDs and part); a text file, which holds an element without nodes
// by its ID alone, leaves one without an ID out with its values and names it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../../FileBytes.h"
#include "../../KxFRoundTrip.h"
#include "../AppTestSupport.h"
#include "common/FemapNeutralFixture.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataKxFInterface.h"
#include "KxDataManager.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxElementType.h"
#include "KxFExport.h"
#include "KxNodes.h"
#include "KxOKxFxInterface.h"
#include "KxFRoundTripCheck.h"
#include "fekit/Op2Fixture.h"

namespace {

using kittest::Op2Image;
using kittest::Op2Words;

// Grids 1 to 8 (GEOM1), a tetrahedron of property 1 on the first four (GEOM2), and in
// GEOM4 RBE2 of two, three and five grids, an RBE3 of four and an RBAR; one static subcase
// of displacements.
std::string RigidOp2()
{
  Op2Image img(4, false);
  img.Label("NX2019.2", "2019   2   0");
  Op2Words grids{{4501, 45, 1}, 4};
  for (int k = 1; k <= 8; ++k) grids.I(k).I(0).F(k % 2).F(k / 2 % 2).F(k / 4).I(0).I(0).I(0);
  img.Block("GEOM1   ", {grids.w});
  Op2Words tet{{5508, 55, 217}, 4};
  tet.I(10).I(1).I(1).I(2).I(3).I(4).I(0).I(0).I(0).I(0).I(0).I(0);
  img.Block("GEOM2   ", {tet.w});
  Op2Words rbe2{{6901, 69, 295}, 4};
  rbe2.I(100).I(1).I(123456).I(5).I(-1).F(0.0);
  rbe2.I(101).I(2).I(123456).I(5).I(6).I(-1).F(0.0);
  rbe2.I(102).I(3).I(123456).I(4).I(5).I(6).I(7).I(-1).F(0.0);
  Op2Words rbe3{{7101, 71, 187}, 4};
  rbe3.I(103).I(8).I(123).I(-1).F(1.0).I(123).I(1).I(2).I(3).I(-3);
  Op2Words rbar{{6601, 66, 292}, 4};
  rbar.I(104).I(5).I(8).I(123456).I(0).I(0).I(123456);
  img.Block("GEOM4   ", {rbe2.w, rbe3.w, rbar.w});
  Op2Words ident{{}, 4};
  ident.I(11).I(1).I(0).I(1).I(0).I(0).I(0).I(0).I(1).I(8);
  kittest::Op2IdentTitle(ident, "RIGID ELEMENTS");
  Op2Words values{{}, 4};
  for (int n = 1; n <= 8; ++n) {
    values.I(10 * n + 1).I(1);
    for (int k = 1; k <= 6; ++k) values.F(0.01 * n + 0.001 * k);
  }
  img.Block("OUGV1   ", {ident.w, values.w});
  img.EndOfData();
  return img.Bytes();
}

// The same rigid elements in bulk data, without a drawable element: the deck's reader
// makes a part of rigid elements alone only when no other part would be left.
std::string RigidDeck()
{
  std::string deck = "SOL 101\nCEND\nBEGIN BULK\n";
  for (int k = 1; k <= 8; ++k)
    deck += "GRID," + std::to_string(k) + ",," + std::to_string(k % 2) + ".," +
            std::to_string(k / 2 % 2) + ".," + std::to_string(k / 4) + ".\n";
  deck +=
      "RBE2,100,1,123456,5\nRBE2,101,2,123456,5,6\nRBE2,102,3,123456,4,5,6,7\n"
      "RBE3,103,,8,123456,1.0,123,1,2\nENDDATA\n";
  return deck;
}

// Rigid elements of a neutral file over two, three and five nodes.
std::string RigidNeutral()
{
  std::vector<neufixture::NeuNode> nodes;
  for (int k = 1; k <= 6; k++) nodes.push_back({k, 0, 0, double(k), double(k % 2), 0.0});
  neufixture::NeuWriter w;
  w.Header("Rigid", "8.2")
      .Nodes(nodes)
      .Elements({{1, 1, 29, 13, {1, 2}, {}, {}},
                 {2, 1, 29, 13, {2, 3, 4}, {}, {}},
                 {3, 1, 29, 13, {2, 3, 4, 5, 6}, {}, {}}});
  return w.Text();
}

// A plate of two quadrilaterals and two elements of a type the program does not know
// between them, none with an ID, and a value per element.
std::string RigidWithoutIDs()
{
  return "pxfem 1\nanalysis 1\ntitle Rigid elements without IDs\ngeometry 1 Body\n"
         "group 1 10 -1 Plate\nresult 1 1 1 2 -1 - Thickness\nstate 1 1 0.0 1/0 - Time 0\n"
         "nodes 1 0 0 6 noids\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n2 0 0\n2 1 0\n"
         "elements 1 0 0 0 4 0 -\n4 4 0 1 2 3\n21 3 1 4 5\n21 2 0 5\n4 4 1 4 5 2\n"
         "values 1 1 0 4 1\n10\n20\n30\n40\n";
}

// What each element of the first state is, part by part: "part P: element ID type
// (grids)", the grids by their IDs where the part has them; and the values per element
// of every scalar result, in the part's order.
struct RigidModel {
  std::vector<std::string> elements;
  std::vector<std::string> values;
  int unknown = 0, beams = 0;
};

RigidModel RigidModelOf(const KxDatabase& database)
{
  RigidModel model;
  const std::vector<const KxDataFEMModel*> models = kxfroundtrip::WrittenModels(database);
  for (const KxDataFEMModel* m : models) {
    const KxDataFEMGeometry* geometry = m->GetGeometry();
    for (int p = 0; geometry && p < geometry->GetNumParts(); p++) {
      const KxDataFEMPart* part = geometry->GetPart(p);
      const KxDataFEMElements* elements = part ? part->GetElements() : nullptr;
      const KxIntArray* nodeIDs =
          part && part->GetNodes() ? part->GetNodes()->GetIDArray() : nullptr;
      const KxIntArray* ids = elements ? elements->GetUserIDs() : nullptr;
      for (int e = 0; elements && e < elements->GetNumElements(); e++) {
        const int type = elements->GetElementType(e);
        model.unknown += type == KX_ELEMENT_TYPE_UNKNOWN;
        model.beams += type == 0;
        std::string line = "part " + std::to_string(part->GetID()) + ": element " +
                           (ids && e < ids->GetCount() ? std::to_string((*ids)[e]) : "-") + " " +
                           apptest::Utf8(KxElementTypeGetName(type)) + " (";
        const int start = elements->GetElementStart(e);
        for (int k = 0; k < elements->GetNumElementNodes(e); k++) {
          const int node = elements->GetConnectivity()[start + k];
          line += (k ? " " : "") +
                  std::to_string(nodeIDs && node < nodeIDs->GetCount() ? (*nodeIDs)[node] : node);
        }
        model.elements.push_back(line + ")");
      }
      for (int r = 0; r < m->GetNumScalarResults(); r++) {
        const KxDataScalarResult* result = m->GetScalarResultAt(r);
        const KxDataPartScalarResult* values =
            result && p < result->GetNumPartResults() ? result->GetPartResult(p) : nullptr;
        if (!values || !values->GetValues() || values->GetResultMapping() != 2) continue;
        for (int i = 0; i < values->GetValues()->GetCount(); i++)
          model.values.push_back("part " + std::to_string(part->GetID()) + ": " +
                                 std::to_string((*values->GetValues())[i]));
      }
    }
  }
  return model;
}

}  // namespace

TEST(KxFRigidElements, EveryReaderOfRigidElementsHasThemWrittenAndReadBackInBothForms)
{
  const struct {
    const char* name;
    std::string bytes;
    int unknown, beams;  // of the source as read
    bool ids;
  } rows[] = {
      {"rigid.op2", RigidOp2(), 4, 1, true},
      {"rigid.bdf", RigidDeck(), 4, 0, true},
      {"rigid.neu", RigidNeutral(), 3, 0, true},
      {"rigid.pxfem", RigidWithoutIDs(), 2, 0, false},
  };
  KxDataKxFInterface::RegisterBuiltIn();
  KxDataKxFxInterface::RegisterBuiltIn();
  KxDataManager manager(nullptr);
  ASSERT_TRUE(kxfcopy::RegisterReaders(manager));
  apptest::ScratchFolder folder;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = folder.File(row.name);
    ASSERT_TRUE(testfiles::WriteBytes(path, row.bytes.data(), row.bytes.size()));
    KxDatabase* source = manager.OpenDatabase(0, KxString(path.c_str()), nullptr);
    ASSERT_NE(source, nullptr) << kxfcopy::ErrorText(manager);
    ASSERT_TRUE(kxfroundtrip::LoadStates(*source, -1)) << kxfcopy::ErrorText(*source);
    const RigidModel before = RigidModelOf(*source);
    EXPECT_EQ(before.unknown, row.unknown) << testing::PrintToString(before.elements);
    EXPECT_EQ(before.beams, row.beams) << testing::PrintToString(before.elements);
    for (bool binary : {true, false}) {
      SCOPED_TRACE(binary ? "binary" : "text");
      const std::string copy = folder.File(std::string(row.name) + (binary ? ".kxf" : ".txt.kxf"));
      KxFExport exporter;
      exporter.SetFileName(KxString(copy.c_str()));
      exporter.SetBinary(binary);
      ASSERT_TRUE(exporter.ExportDatabase(source, nullptr)) << kxfcopy::ErrorText(exporter);
      const std::string warning = apptest::Utf8(exporter.GetWarning());
      RigidModel expected = before;
      if (!binary && !row.ids) {
        // Without IDs the text file holds none of the unknown elements, nor their values;
        // the warning says so, naming the part and the first of them.
        EXPECT_NE(warning.find("Part 0 \"Plate\": 2 element(s) of a type the program does not "
                               "know, without IDs (the first at position 1 of the part)"),
                  std::string::npos)
            << warning;
        expected.elements = {"part 0: element - Quad (0 1 2 3)",
                             "part 0: element - Quad (1 4 5 2)"};
        expected.values = {"part 0: 10.000000", "part 0: 40.000000"};
        expected.unknown = 0;
      } else {
        EXPECT_EQ(warning, "");
      }
      KxDatabase* again = manager.OpenDatabase(0, KxString(copy.c_str()), nullptr);
      ASSERT_NE(again, nullptr) << kxfcopy::ErrorText(manager);
      EXPECT_TRUE(kxfroundtrip::LoadStates(*again, -1)) << kxfcopy::ErrorText(*again);
      const RigidModel after = RigidModelOf(*again);
      EXPECT_EQ(after.elements, expected.elements);
      EXPECT_EQ(after.values, expected.values);
      EXPECT_EQ(after.unknown, expected.unknown);
      manager.DeleteDatabase(again->GetID());
    }
    manager.DeleteDatabase(source->GetID());
  }
}
