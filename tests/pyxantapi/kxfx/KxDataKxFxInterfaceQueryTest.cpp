// Transformations, element sets, value queries and 2D plots of the KxFx reader over one
// small archive.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "KxArray.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDataSet.h"
#include "KxDataValueCollection.h"
#include "KxDatabaseMetaData.h"
#include "KxFxArchiveTestSupport.h"
#include "KxFxTestSupport.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxOKxFxInterface.h"
#include "KxProgress.h"

namespace kxfxquerytest {

using kxfxarchive::ErrText;

// Four nodes with IDs 10..13 in block 1. Parts: 1 on element block 2 (two triangles,
// IDs 100 and 50), 2 on element block 3 (one triangle, no IDs), 3 on face-set block 2.
// States 1 and 2 share the geometry.
void WriteQueryArchive(KxZipMemFile* file)
{
  KxFxAccess access;
  ASSERT_TRUE(KxFxStartArchive(access, file));
  KxFxDatabase db(&access);
  ASSERT_TRUE(db.Create(Kx("Model"), 1, Kx("model.src")));
  kxfxarchive::WriteNodeLine(db, 1, 4, 0, 10);
  KxIntArray ids;
  for (int i = 0; i < 4; ++i) ids.Add(10 + i);
  kxfxarchive::WriteElementGroup(db, 2, 2, 3, {0, 1, 2, 1, 2, 3}, {100, 50});
  kxfxarchive::WriteElementGroup(db, 3, 2, 3, {0, 2, 3}, {});
  KxRefPtr<KxFxIndexedFaceSetBlock> faces(new KxFxIndexedFaceSetBlock(&db, 2));
  faces->SetNodeBlockID(1);
  ASSERT_TRUE(faces->Allocate(1, 3, false));
  const int triangle[] = {0, 1, 3};
  ASSERT_TRUE(faces->AddPolygon(triangle, 3, -1));
  ASSERT_TRUE(faces->WriteBlock());

  kxfxarchive::WriteStatesAndGeometry(
      db, 2,
      {{2, KX_FX_BLOCK_ELEMENTS}, {3, KX_FX_BLOCK_ELEMENTS}, {2, KX_FX_BLOCK_INDEXED_FACE_SET}});

  // Transformation result 7: in state 1 values block 1 moves element block 3 and values
  // block 2 face-set block 2.
  KxRefPtr<KxFxTransformationResultsBlock> moves(new KxFxTransformationResultsBlock(&db, 1));
  moves->SetName(Kx("Moves"));
  moves->SetResultID(7);
  std::unique_ptr<KxFxStateBlockIDs> entry(new KxFxStateBlockIDs);
  entry->m_iStateID = 1;
  entry->m_aBlockIDs.Add(1);
  entry->m_aBlockIDs.Add(2);
  ASSERT_TRUE(moves->AddState(std::move(entry)));
  ASSERT_TRUE(moves->WriteBlock());
  for (int id : {1, 2}) {
    KxRefPtr<KxFxTransformationResultValuesBlock> m(
        new KxFxTransformationResultValuesBlock(&db, id));
    KxMatrix4 matrix;
    matrix.SetIdentity();
    matrix.m[12] = id * 10.0f;
    m->SetMatrix(matrix);
    m->SetMapToBlockType(id == 1 ? KX_FX_BLOCK_ELEMENTS : KX_FX_BLOCK_INDEXED_FACE_SET);
    m->SetMapToBlockID(id == 1 ? 3 : 2);
    ASSERT_TRUE(m->WriteBlock()) << ErrText(*m);
  }

  // Sets: 5 by ID over blocks 3 and 2 (file order B, A); 6 by index with a repeat; 7 an
  // index the part lacks; 8 an ID the part lacks; 9 an element block that is missing;
  // 10 by ID on the block without IDs; 5 again (found second, never used).
  struct SetPlan {
    int setID;
    bool byID;
    std::vector<std::pair<int, std::vector<int>>> groups;
  };
  const std::vector<SetPlan> sets = {
      {5, false, {{3, {0}}, {2, {1, 0}}}},
      {6, false, {{2, {1, 1, 0}}}},
      {7, false, {{2, {0, 2}}}},
      {8, true, {{2, {100, 999}}}},
      {9, false, {{77, {0}}}},
      {10, true, {{3, {1}}}},
      {5, false, {{2, {0}}}},
  };
  int setBlock = 1;
  for (const SetPlan& plan : sets) {
    KxRefPtr<KxFxSetBlock> set(new KxFxSetBlock(&db, setBlock++));
    set->SetSetID(plan.setID);
    set->SetItemsSpecifiedAsIDs(plan.byID);
    for (const auto& group : plan.groups)
      ASSERT_TRUE(
          set->AddItems(group.second.data(), static_cast<int>(group.second.size()), group.first));
    ASSERT_TRUE(set->WriteBlock()) << ErrText(*set);
  }
  // Set 11 by ID over block 2, whose IDs 100 and 50 are not in ascending order.
  {
    KxRefPtr<KxFxSetBlock> set(new KxFxSetBlock(&db, setBlock++));
    set->SetSetID(11);
    set->SetItemsSpecifiedAsIDs(true);
    const int items[] = {50, 100};
    ASSERT_TRUE(set->AddItems(items, 2, 2));
    ASSERT_TRUE(set->WriteBlock()) << ErrText(*set);
  }

  // Results: 1 scalar with node IDs for every state, 2 scalar without IDs in state 1
  // only, 3 vector per node for every state, 4 scalar naming a missing values block.
  auto values = [&](int id, int dims, std::vector<float> data, bool withIDs) {
    KxRefPtr<KxFxResultValuesBlock> block(new KxFxResultValuesBlock(&db, id));
    block->SetMapToBlockID(1);
    block->SetMapToBlockType(KX_FX_BLOCK_NODES);
    block->SetNumDimensions(dims);
    const int count = static_cast<int>(data.size()) / dims;
    ASSERT_TRUE(block->SetResults(data.data(), count, withIDs ? ids.GetData() : nullptr));
    ASSERT_TRUE(block->WriteBlock()) << ErrText(*block);
  };
  values(1, 1, {1, 2, 3, 4}, true);
  values(2, 1, {5, 6, 7, 8}, false);
  values(3, 3, {1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0}, false);
  struct Stored {
    int resultID, type, state;
    std::vector<int> blocks;
  };
  int resultBlock = 1;
  for (const Stored& s : {Stored{1, 0, -1, {1}}, Stored{2, 0, 1, {2}}, Stored{3, 1, -1, {3}},
                          Stored{4, 0, -1, {42}}}) {
    KxRefPtr<KxFxResultBlock> block(new KxFxResultBlock(&db, resultBlock++));
    block->SetName(KxString::Formatted("Result %d", s.resultID));
    block->SetResultType(s.type);
    block->SetResultMapping(1);
    block->SetResultIDs(KxResultID(s.resultID, -1));
    std::unique_ptr<KxFxStateBlockIDs> state(new KxFxStateBlockIDs);
    state->m_iStateID = s.state;
    for (int v : s.blocks) state->m_aBlockIDs.Add(v);
    ASSERT_TRUE(block->AddState(std::move(state)));
    ASSERT_TRUE(block->WriteBlock()) << ErrText(*block);
  }

  // Plots 4 (two variables) and 9 (none).
  for (int id : {9, 4}) {
    KxRefPtr<KxFx2DPlotDataBlock> plot(new KxFx2DPlotDataBlock(&db, id));
    plot->SetName(KxString::Formatted("Plot %d", id));
    for (int v = 0; id == 4 && v < 2; ++v) {
      std::unique_ptr<KxFxPlotVariable> variable(new KxFxPlotVariable);
      variable->m_iID = v + 1;
      variable->m_sName = Kx(v == 0 ? "Time" : "Force");
      for (int k = 0; k < 3; ++k) variable->m_aValues.Add(k * (v + 1.0f));
      ASSERT_TRUE(plot->AddVariable(std::move(variable)));
    }
    ASSERT_TRUE(plot->WriteBlock()) << ErrText(*plot);
  }
  ASSERT_TRUE(db.WriteTOC());
  KxXmlDocument caseDoc;
  KxFxMakeCaseDocument(caseDoc, 1, 1, false);
  ASSERT_TRUE(access.AddCase(&caseDoc, false));
  ASSERT_TRUE(access.Close());
}

class QueryProgress : public KxProgress {
 public:
  void SetProgress(int percent) override { seen += std::to_string(percent) + " "; }
  std::string seen;
};

struct QueryLoaded {
  KxFxMemFile mem;
  KxDataKxFxInterface reader{nullptr};
  KxDatabaseMetaData meta{nullptr};
  KxRefPtr<KxDataFEMGeometry> geometry{new KxDataFEMGeometry};
  QueryLoaded()
  {
    WriteQueryArchive(mem.file);
    if (::testing::Test::HasFatalFailure()) return;
    const char* seeds = std::getenv("PX_WRITE_FUZZ_SEEDS");
    if (seeds && *seeds) WriteBytes(std::string(seeds) + "/query.kxfx", mem.Bytes());
    EXPECT_TRUE(reader.Open(mem.file, 1)) << ErrText(reader);
    EXPECT_TRUE(reader.GetMetaData(&meta, nullptr)) << ErrText(reader);
    KxFEMGeometrySpec spec;
    spec.SetGeometryID(1);
    spec.SetStateID(1);
    spec.SetModelID(1);
    EXPECT_TRUE(reader.GetGeometry(spec, geometry.get(), nullptr)) << ErrText(reader);
    geometry->SetID(1);
  }
  int Code() { return reader.GetErrorCode(true); }
};

}  // namespace kxfxquerytest

using namespace kxfxquerytest;

// A values block moves exactly the parts built from its block (element block 3 and face
// set 2, not element block 2); a state without its own entry fails.
TEST(KxDataKxFxInterfaceTransformations, MatricesPerPartAndExactStates)
{
  QueryLoaded s;
  ASSERT_EQ(s.geometry->GetNumParts(), 3);
  KxFEMResultSpec spec;
  spec.SetResultID(7);
  spec.SetStateID(1);
  spec.SetGeometry(s.geometry.get());
  KxRefPtr<KxDataTransformations> moves(new KxDataTransformations);
  ASSERT_TRUE(s.reader.GetTransformations(spec, moves.get(), nullptr)) << ErrText(s.reader);
  EXPECT_EQ(moves->GetID(), 7);
  ASSERT_EQ(moves->GetNumTransformations(), 3);
  EXPECT_TRUE(moves->GetTransformation(0).IsIdentity());
  EXPECT_EQ(moves->GetTransformation(1).m[12], 10.0f);
  EXPECT_EQ(moves->GetTransformation(2).m[12], 20.0f);

  struct Case {
    int resultID, stateID, code;
  };
  for (const Case& c : {Case{7, 2, 1252}, Case{7, -1, 1252}, Case{8, 1, 1210}}) {
    SCOPED_TRACE(std::to_string(c.resultID) + "/" + std::to_string(c.stateID));
    spec.SetResultID(c.resultID);
    spec.SetStateID(c.stateID);
    EXPECT_FALSE(s.reader.GetTransformations(spec, moves.get(), nullptr));
    EXPECT_EQ(s.Code(), c.code);
  }
}

// Sets by ID and by index come back sorted by part and element; failures name the
// first bad group or item and keep no empty slot.
TEST(KxDataKxFxInterfaceSets, ItemsByIDAndByIndexSorted)
{
  QueryLoaded s;
  KxFEMSetSpec spec;
  spec.AddGeometry(s.geometry.get());
  auto items = [](const KxDataSet& set) {
    std::string text;
    for (int i = 0; i < set.GetNumItems(); i++) {
      const KxPartItem* item = set.GetItem(i);
      if (!item) return text + "(empty)";
      text += std::to_string(item->key.b) + ":" + std::to_string(item->item) + " ";
    }
    return text;
  };
  struct Case {
    int setID;
    const char* items;
  };
  // Set 5: the first of its ID; set 11: IDs 50 and 100 are elements 1 and 0.
  for (const Case& c : {Case{5, "1:0 1:1 2:0 "}, Case{6, "1:0 1:1 1:1 "}, Case{11, "1:0 1:1 "}}) {
    SCOPED_TRACE(c.setID);
    KxDataSet set;
    spec.SetSetID(c.setID);
    QueryProgress progress;
    ASSERT_TRUE(s.reader.GetSet(spec, &set, &progress)) << ErrText(s.reader);
    EXPECT_EQ(set.GetID(), c.setID);
    EXPECT_EQ(set.GetItemType(), 4);
    EXPECT_EQ(items(set), c.items);
  }
  struct Failure {
    int setID, code;
    const char* kept;
  };
  for (const Failure& c : {Failure{7, 1007, "1:0 "}, Failure{8, 1214, "1:0 "}, Failure{9, 1210, ""},
                           Failure{10, 1214, ""}, Failure{12, 1210, ""}}) {
    SCOPED_TRACE(c.setID);
    KxDataSet set;
    spec.SetSetID(c.setID);
    EXPECT_FALSE(s.reader.GetSet(spec, &set, nullptr));
    EXPECT_EQ(s.Code(), c.code);
    EXPECT_EQ(items(set), c.kept);
  }
  // Without geometries an element set has nothing to name its parts.
  KxFEMSetSpec bare;
  bare.SetSetID(6);
  KxDataSet set;
  EXPECT_FALSE(s.reader.GetSet(bare, &set, nullptr));
  EXPECT_EQ(s.Code(), 1400);
}

// One step per item group, and the whole only on success.
TEST(KxDataKxFxInterfaceSets, ProgressStepsPerGroup)
{
  QueryLoaded s;
  KxFEMSetSpec spec;
  spec.AddGeometry(s.geometry.get());
  spec.SetSetID(5);
  KxDataSet set;
  QueryProgress progress;
  ASSERT_TRUE(s.reader.GetSet(spec, &set, &progress)) << ErrText(s.reader);
  EXPECT_EQ(progress.seen, "0 50 100 ");
  QueryProgress failed;
  spec.SetSetID(7);
  EXPECT_FALSE(s.reader.GetSet(spec, &set, &failed));
  EXPECT_EQ(failed.seen, "0 ");
}

KxFEMQuerySpec QueryOfNodes(std::vector<int> states, std::vector<int> results,
                            std::vector<KxFEMQueryItem> items, int dimension = 1)
{
  KxFEMQuerySpec spec;
  spec.SetModelID(1);
  spec.SetItemKind(1);
  spec.SetDimension(dimension);
  for (int st : states) spec.GetStateIDs().Add(st);
  for (int r : results) spec.GetResultIDs().Add(r);
  KxFEMQueryItemArray array;
  for (const KxFEMQueryItem& item : items) array.Add(item);
  spec.SetItems(array);
  return spec;
}

std::string QueryRecords(const KxDataValueCollection& values)
{
  std::string text;
  for (int i = 0; i < values.GetNumValues(); i++) {
    const KxDataValueRecord* r = values.GetValue(i);
    text += std::to_string(r->m_iStateID) + "/" + std::to_string(r->m_iResultID) + "/" +
            std::to_string(r->m_iPartID) + "/" + std::to_string(r->m_iItemID) + "=";
    KxFloatArray v;
    r->GetValues(v);
    for (int k = 0; k < v.GetCount(); k++)
      text += (v[k] == FLT_MAX ? std::string("U") : std::to_string(static_cast<int>(v[k]))) +
              (k + 1 < v.GetCount() ? "," : "");
    text += " ";
  }
  return text;
}

// Node queries by item ID without a geometry (values by ID), by index through the
// request's geometry (values by position), states outer and results inner; a state a
// result lacks adds nothing.
TEST(KxDataKxFxInterfaceQuery, NodeValuesPerStateAndResult)
{
  QueryLoaded s;
  KxDataValueCollection values;
  QueryProgress progress;
  KxFEMQuerySpec spec = QueryOfNodes({1, 2}, {1, 2}, {KxFEMQueryItem({-1, 1}, {-1, 12})});
  spec.SetGeometry(s.geometry.get());
  ASSERT_TRUE(s.reader.Query(spec, &values, &progress)) << ErrText(s.reader);
  EXPECT_EQ(QueryRecords(values), "1/1/1/12=3 1/2/1/12=7 2/1/1/12=3 ");
  EXPECT_EQ(progress.seen, "0 25 50 75 ");

  // Without a geometry the item ID is found in the node block; the values block without
  // IDs cannot place a node and answers the undefined value.
  KxDataValueCollection bare;
  ASSERT_TRUE(s.reader.Query(QueryOfNodes({1}, {1, 2}, {KxFEMQueryItem({-1, 1}, {-1, 13})}), &bare,
                             nullptr))
      << ErrText(s.reader);
  EXPECT_EQ(QueryRecords(bare), "1/1/1/13=4 1/2/1/13=U ");

  // Vectors: the item index, or the undefined vector outside the block.
  KxDataValueCollection vectors;
  ASSERT_TRUE(s.reader.Query(
      QueryOfNodes({1}, {3}, {KxFEMQueryItem({0, 1}, {1, -1}), KxFEMQueryItem({0, 1}, {9, -1})}, 3),
      &vectors, nullptr))
      << ErrText(s.reader);
  EXPECT_EQ(QueryRecords(vectors), "1/3/1/2=2,0,0 1/3/1/10=U,U,U ");

  // An item whose part maps to another node block, or that names no part, gets nothing.
  KxDataValueCollection none;
  ASSERT_TRUE(
      s.reader.Query(QueryOfNodes({1}, {1}, {KxFEMQueryItem({7, -1}, {0, -1})}), &none, nullptr));
  EXPECT_EQ(none.GetNumValues(), 0);
}

TEST(KxDataKxFxInterfaceQuery, RefusedRequests)
{
  QueryLoaded s;
  struct Case {
    const char* what;
    int model, kind, dimension, result, code;
  };
  for (const Case& c : {Case{"model", 2, 1, 1, 1, 1007}, Case{"no mapping", 1, 99, 1, 1, 1004},
                        Case{"dimension", 1, 1, 2, 1, 1200}, Case{"no result", 1, 1, 1, 9, 1210},
                        Case{"missing values", 1, 1, 1, 4, 1200},
                        Case{"vector of a scalar result", 1, 1, 3, 1, 1210}}) {
    SCOPED_TRACE(c.what);
    KxFEMQuerySpec spec = QueryOfNodes({1}, {c.result}, {KxFEMQueryItem({0, 1}, {0, -1})});
    spec.SetModelID(c.model);
    spec.SetItemKind(c.kind);
    spec.SetDimension(c.dimension);
    KxDataValueCollection values;
    EXPECT_FALSE(s.reader.Query(spec, &values, nullptr));
    EXPECT_EQ(s.Code(), c.code);
  }
}

// Plot indices follow the block IDs; the variables serve as x and y.
TEST(KxDataKxFxInterfacePlots, CountsNamesAndValues)
{
  QueryLoaded s;
  EXPECT_EQ(s.reader.GetNum2DPlots(), 2);
  EXPECT_EQ(s.reader.Get2DPlotIndex(4), 0);
  EXPECT_EQ(s.reader.Get2DPlotIndex(9), 1);
  EXPECT_EQ(s.reader.Get2DPlotIndex(5), -1);
  EXPECT_EQ(ToUtf8(s.reader.Get2DPlotName(0)), "Plot 4");
  EXPECT_EQ(s.reader.GetNum2DPlotXVariables(0), 2);
  EXPECT_EQ(s.reader.GetNum2DPlotYVariables(0), 2);
  EXPECT_EQ(s.reader.GetNum2DPlotYVariables(1), 0);
  const KxStringArray names = s.reader.Get2DPlotYVariableNames(0);
  ASSERT_EQ(names.GetCount(), 2);
  EXPECT_EQ(ToUtf8(names[1]), "Force");
  EXPECT_EQ(s.reader.Get2DPlotXVariableUnits(0).GetCount(), 0);
  KxFloatArray x, y;
  ASSERT_TRUE(s.reader.GetPlotValues(0, 0, 1, &x, &y));
  ASSERT_EQ(y.GetCount(), 3);
  EXPECT_EQ(y[2], 4.0f);
  EXPECT_EQ(x[2], 2.0f);
  EXPECT_FALSE(s.reader.GetPlotValues(0, 0, 2, &x, &y));
  EXPECT_FALSE(s.reader.GetPlotValues(1, 0, 0, &x, &y));

  EXPECT_EQ(ToUtf8(s.reader.Get2DPlotName(2)), "");
  EXPECT_EQ(s.Code(), 1105);
  EXPECT_EQ(s.reader.GetNum2DPlotXVariables(2), 0);
  EXPECT_EQ(s.Code(), 1105);

  KxDataKxFxInterface closed(nullptr);
  EXPECT_EQ(closed.GetNum2DPlots(), 0);
  EXPECT_EQ(closed.GetNum2DPlotXVariables(0), -1);
  EXPECT_EQ(closed.Get2DPlotYVariableNames(0).GetCount(), 0);
}
