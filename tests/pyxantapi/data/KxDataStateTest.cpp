// Data states and FEM models: models and their references, parts numbered across models
// with and without a model filter, lookups by part item, totals, result clean-up and set
// filling from element properties.
#include "KxDataState.h"

#include <gtest/gtest.h>

#include <vector>

#include "FEMElementsTestSupport.h"
#include "KxArray.h"
#include "KxDataElementResult.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataSet.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxIntPair.h"
#include "KxIntPairArray.h"
#include "KxNodes.h"

namespace {

using femtest::MakeBlock;

// A geometry whose parts hold one quadrilateral each per entry of elementsPerPart, with
// user property 0 of element e equal to 10 e.
KxRefPtr<KxDataFEMGeometry> MakeGeometry(int id, const std::vector<int>& partIDs,
                                         int elementsPerPart = 1)
{
  KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
  geometry->SetID(id);
  for (int partID : partIDs) {
    KxRefPtr<KxDataFEMPart> part(new KxDataFEMPart);
    part->SetID(partID);
    std::vector<femtest::ElementDef> defs;
    // The elements of a part all use the same four nodes, so a part adds 4 nodes however many
    // elements it has, and each element adds 4 connectivity entries. The totals checked further
    // down rest on these numbers.
    for (int e = 0; e < elementsPerPart; e++) defs.push_back({4, {0, 1, 2, 3}});
    KxRefPtr<KxDataFEMElements> block = MakeBlock(defs);
    // One property per block: index 0 has values, and the property test below relies on index 2
    // having none.
    block->SetNumUserProperties(1);
    for (int e = 0; e < elementsPerPart; e++) block->SetUserProperty(0, e, 10 * e);
    part->SetElements(block.get());
    KxRefPtr<KxNodes> nodes(new KxNodes);
    nodes->SetNumNodes(4);
    part->SetNodes(nodes.get());
    geometry->AddPart(part.get());
  }
  return geometry;
}

// The geometry may be null, which gives a model without parts. The returned reference is often a
// temporary that ends with the calling statement, so a state that receives the raw pointer has to
// hold its own reference to keep the model.
KxRefPtr<KxDataFEMModel> MakeModel(int id, KxDataFEMGeometry* geometry)
{
  KxRefPtr<KxDataFEMModel> model(new KxDataFEMModel);
  model->SetID(id);
  model->SetGeometry(geometry);
  return model;
}

// Counts destructor runs of CountedModel. It is shared by the whole test program, so a test sets
// it to 0 before counting.
int g_destroyedModels = 0;
class CountedModel : public KxDataFEMModel {
 protected:
  ~CountedModel() override { g_destroyedModels++; }
};

// Model 10 over geometry 1 (parts 5, 6, 7), model 20 over geometry 2 (parts 1, 2).
struct TwoModels {
  // The members are built before the constructor body runs, so both geometries exist when the
  // models are made. The struct keeps its own reference to each geometry, which lets a test look
  // at one after its model is gone.
  KxRefPtr<KxDataState> state{new KxDataState};
  KxRefPtr<KxDataFEMGeometry> g1 = MakeGeometry(1, {5, 6, 7});
  KxRefPtr<KxDataFEMGeometry> g2 = MakeGeometry(2, {1, 2});
  TwoModels()
  {
    state->SetID(8);
    state->AddModel(MakeModel(10, g1.get()).get());
    state->AddModel(MakeModel(20, g2.get()).get());
  }
};

// Part numbers run through the models in list order. Without a filter, 0 to 2 are parts 5, 6, 7 of
// model 10 and 3 to 4 are parts 1, 2 of model 20. A filter replaces that order by its own: with
// 20, 10 the number 2 is past the two parts of model 20 and so is local part 0 of model 10.
TEST(KxDataStateTest, PartsAreNumberedAcrossModels)
{
  TwoModels t;
  KxDataState& state = *t.state;
  EXPECT_EQ(5, state.GetNumParts(nullptr));

  // The constructor arguments are the entries themselves, not a size and a fill value: twice holds
  // ID 10 two times, giving 3 + 3 = 6 parts, and number 4 is local part 1 of the second pass.
  const KxIntArray reversed(20, 10), twice(10, 10), unknown(99, 20);
  const struct {
    const char* name;
    const KxIntArray* filter;
    int total;
    int n;
    int modelID;  // -1: not found
    int local;
  } cases[] = {
      {"all, first of model 20", nullptr, 5, 3, 20, 0},
      {"all, last", nullptr, 5, 4, 20, 1},
      {"all, past the end", nullptr, 5, 5, -1, -1},
      {"negative", nullptr, 5, -1, -1, -1},
      {"filter order", &reversed, 5, 2, 10, 0},
      {"ID named twice counts twice", &twice, 6, 4, 10, 1},
      {"unknown ID adds nothing", &unknown, 2, 1, 20, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.total, state.GetNumParts(c.filter));
    KxDataFEMModel* model = nullptr;
    // Starts at a value no case expects, so the check for -1 shows that a failed search writes the
    // index instead of leaving it alone.
    int local = -2;
    EXPECT_EQ(c.modelID >= 0, state.FindPart(c.n, c.filter, &model, &local));
    EXPECT_EQ(c.local, local);
    EXPECT_EQ(c.modelID, model ? model->GetID() : -1);
    // The shorter lookups must agree with FindPart for the same number and filter, including null
    // for a number out of range.
    EXPECT_EQ(model, state.GetModelOfPart(c.n, c.filter));
    const KxDataFEMPart* part = state.GetPart(c.n, c.filter);
    EXPECT_EQ(model ? model->GetGeometry()->GetPart(local) : nullptr, part);
  }

  KxPartItem item;
  ASSERT_TRUE(state.GetPartItem(item, 4, nullptr));
  // The fields run state 8, model 20, geometry 2, part ID 2, element -1. The two 2s are different
  // things: number 4 is the second part of model 20, whose part ID is 2 as well.
  EXPECT_EQ(KxPartItem(8, 20, 2, 2, -1, 255), item);
  EXPECT_FALSE(state.GetPartItem(item, 5, nullptr));
  // The item still held the previous answer, so this shows that a failed call resets it to the
  // default.
  EXPECT_EQ(KxPartItem(), item);
}

TEST(KxDataStateTest, ModelsGeometriesAndTotals)
{
  TwoModels t;
  KxDataState& state = *t.state;
  EXPECT_EQ(-1, KxDataState::GetIDOf(nullptr));
  EXPECT_EQ(8, KxDataState::GetIDOf(&state));
  // A third model sharing geometry 1, and one without geometry.
  state.AddModel(MakeModel(30, t.g1.get()).get());
  state.AddModel(MakeModel(40, nullptr).get());
  KxIntArray ids;
  state.GetModelIDs(ids);
  EXPECT_EQ(KxIntArray(10, 20, 30, 40), ids);
  KxIntArray geometries;
  // Models 10 and 30 share geometry 1, which is listed once; model 40 has no geometry and adds
  // nothing.
  state.GetGeometryIDs(geometries, nullptr);
  EXPECT_EQ(KxIntArray(1, 2), geometries);
  KxIntArray onlyLater;
  // Model 30 leads to geometry 1 and model 20 to geometry 2, so the filter's order gives 1, 2,
  // where the order of the state's list would give 2, 1.
  const KxIntArray filter(30, 20);
  state.GetGeometryIDs(onlyLater, &filter);
  EXPECT_EQ(KxIntArray(1, 2), onlyLater);
  EXPECT_EQ(t.g2.get(), state.GetFEMGeometry(2));
  EXPECT_EQ(nullptr, state.GetFEMGeometry(3));
  EXPECT_EQ(1, state.GetModelIndex(20));
  EXPECT_EQ(nullptr, state.GetModel(50));

  // Totals add every model's geometry, a shared one as often as it is used.
  EXPECT_EQ(4 * 8, state.GetNumNodes());
  EXPECT_EQ(8, state.GetNumElements());
  EXPECT_EQ(4 * 8, state.GetConnectivityLength());

  // Releasing models: an empty slot is refused, resizing releases.
  g_destroyedModels = 0;
  // Growing from four models to six leaves slots 4 and 5 empty. Removing an empty slot fails and
  // does not shorten the list.
  ASSERT_TRUE(state.SetNumModels(6));
  EXPECT_FALSE(state.RemoveModelAt(5));
  EXPECT_EQ(6, state.GetNumModels());
  // The new model is handed over without a reference kept here, so the state's reference is the
  // last one and giving it up destroys the model.
  state.SetModelAt(5, new CountedModel);
  EXPECT_TRUE(state.RemoveModelAt(1));
  EXPECT_EQ(0, state.GetModelIndex(10));
  EXPECT_EQ(-1, state.GetModelIndex(20));
  ASSERT_TRUE(state.SetNumModels(2));
  EXPECT_EQ(1, g_destroyedModels);
  // Model 20 was the one user of geometry 2 in the state. With it gone, the reference held by the
  // test struct is left.
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(t.g2.get()));
}

// An element result with one per-part record per part; records the test keeps play the
// display parts that hold them.
KxRefPtr<KxDataElementResult> MakeElementResult(const KxIntCoord2D& key, int parts)
{
  // Each record's local reference ends with its loop pass, leaving the result as the holder. A
  // test that wants a record to count as in use must take a further reference.
  KxRefPtr<KxDataElementResult> result(new KxDataElementResult);
  result->SetKey(key);
  for (int p = 0; p < parts; p++) {
    KxRefPtr<KxDataPartElementResult> part(new KxDataPartElementResult);
    result->AddPartResult(part.get());
  }
  return result;
}

TEST(KxDataStateTest, PerPartLookupsByPartItem)
{
  TwoModels t;
  KxDataFEMModel& model20 = *t.state->GetModel(20);
  KxRefPtr<KxDataElementResult> result = MakeElementResult(KxIntCoord2D(4, -1), 2);
  ASSERT_EQ(0, model20.AddElementResult(result.get()));

  KxPartItem item;
  ASSERT_TRUE(t.state->GetPartItem(item, 4, nullptr));  // model 20, part ID 2, index 1
  EXPECT_EQ(result->GetPartResult(1), t.state->GetPartElementResult(item, KxIntCoord2D(4, -1)));
  // Both numbers of the key must match: (4, 0) does not find the result stored under (4, -1).
  EXPECT_EQ(nullptr, t.state->GetPartElementResult(item, KxIntCoord2D(4, 0)));
  KxPartItem otherModel = item;
  otherModel.key.d = 10;  // model 10 has no part 2
  EXPECT_EQ(nullptr, t.state->GetPartElementResult(otherModel, KxIntCoord2D(4, -1)));
  // A result with fewer part records than the geometry has parts.
  result->SetNumPartResults(1);
  EXPECT_EQ(nullptr, t.state->GetPartElementResult(item, KxIntCoord2D(4, -1)));
}

TEST(KxDataStateTest, DeleteUnusedResultsKeepsWhatDisplayPartsHold)
{
  TwoModels t;
  KxDataFEMModel& model10 = *t.state->GetModel(10);
  KxRefPtr<KxDataElementResult> shown = MakeElementResult(KxIntCoord2D(1, -1), 3);
  // This extra reference to one of three records is enough to keep the whole result.
  KxRefPtr<KxDataPartElementResult> held(shown->GetPartResult(2));  // a display part
  model10.AddElementResult(shown.get());
  model10.AddElementResult(MakeElementResult(KxIntCoord2D(2, -1), 3).get());
  model10.AddElementResult(MakeElementResult(KxIntCoord2D(3, -1), 0).get());
  t.state->GetModel(20)->AddElementResult(MakeElementResult(KxIntCoord2D(2, -1), 2).get());

  // The two deletions are key (2, -1) in model 10 and the same key in model 20. Key (3, -1) stays
  // although it has no records that could be held, and moves from index 2 to 1.
  EXPECT_EQ(2, t.state->DeleteUnusedResults(KxIntPairArray(), KxIntPairArray()));
  EXPECT_EQ(2, model10.GetNumElementResults());
  EXPECT_EQ(0, model10.FindElementResultIndex(KxIntCoord2D(1, -1)));
  EXPECT_EQ(1, model10.FindElementResultIndex(KxIntCoord2D(3, -1)));
  EXPECT_EQ(0, t.state->GetModel(20)->GetNumElementResults());
}

TEST(KxDataFEMModelTest, ElementResultListByKey)
{
  KxRefPtr<KxDataFEMModel> model = MakeModel(1, nullptr);
  // Adding does not refuse a key that is already there, so (3, 0) ends up at indexes 0 and 2, and
  // a search gives the first.
  for (KxIntCoord2D key : {KxIntCoord2D(3, 0), KxIntCoord2D(5, -1), KxIntCoord2D(3, 0)})
    model->AddElementResult(MakeElementResult(key, 0).get());
  EXPECT_EQ(nullptr, model->GetElementResult(KxIntCoord2D(3, -1)));
  EXPECT_EQ(0, model->FindElementResultIndex(KxIntCoord2D(3, 0)));
  EXPECT_EQ(-1, model->GetPartIndex(0));

  KxIntPairArray keys;
  // Key (7, 7) matches nothing, which does not make the removal fail as long as another key
  // matches. Each key takes out one result, not all that share it.
  keys.Add(KxIntCoord2D(7, 7));
  keys.Add(KxIntCoord2D(3, 0));
  EXPECT_TRUE(model->RemoveElementResults(keys));
  EXPECT_EQ(2, model->GetNumElementResults());
  EXPECT_EQ(1, model->FindElementResultIndex(KxIntCoord2D(3, 0)));  // the second one stays
  EXPECT_TRUE(model->RemoveElementResult(KxIntCoord2D(3, 0)));
  EXPECT_FALSE(model->RemoveElementResult(KxIntCoord2D(3, 0)));
  // One result, (5, -1), is left, so slots 1 and 2 are empty and removing the last one is refused.
  ASSERT_TRUE(model->SetNumElementResults(3));
  EXPECT_FALSE(model->RemoveElementResultAt(2));
  EXPECT_EQ(3, model->GetNumElementResults());
}

TEST(KxDataFEMModelTest, ElementsByPropertyIntoSets)
{
  KxRefPtr<KxDataFEMGeometry> geometry = MakeGeometry(3, {4, 9}, 4);  // values 0, 10, 20, 30
  KxRefPtr<KxDataFEMModel> model = MakeModel(1, geometry.get());
  // Values 30 and 10 pick elements 3 and 1, and 99 picks none. The set receives them in element
  // order, 1 then 3, not in the order of this list.
  const KxIntArray values(30, 10, 99);

  KxDataSet nodes;
  // The item type of the set decides: type 1 is refused, while type 4 is accepted for elements.
  nodes.SetItemType(1);
  EXPECT_FALSE(model->AddElementsByPropertyToSet(nodes, 0, -1, values));

  KxDataSet elements;
  elements.SetItemType(4);
  // Property index 3 is refused outright, unlike index 2 below, which is valid but absent from
  // these parts. A model without geometry fails too.
  EXPECT_FALSE(model->AddElementsByPropertyToSet(elements, 3, -1, values));
  EXPECT_FALSE(MakeModel(2, nullptr)->AddElementsByPropertyToSet(elements, 0, -1, values));
  ASSERT_TRUE(model->AddElementsByPropertyToSet(elements, 0, 9, values));
  ASSERT_EQ(2, elements.GetNumItems());
  // State and model are -1 in these items; geometry, part and element identify the entry.
  EXPECT_EQ(KxPartItem(-1, -1, 3, 9, 1, 255), *elements.GetItem(0));
  EXPECT_EQ(KxPartItem(-1, -1, 3, 9, 3, 255), *elements.GetItem(1));
  // Part -1 means all parts. Part 9 yields its two elements again, but they are already in the
  // set, so the count goes from 2 to 4 and not to 6.
  ASSERT_TRUE(model->AddElementsByPropertyToSet(elements, 0, -1, values));
  EXPECT_EQ(4, elements.GetNumItems());
  // A property the parts do not have adds nothing.
  KxDataSet none;
  none.SetItemType(4);
  EXPECT_TRUE(model->AddElementsByPropertyToSet(none, 2, -1, values));
  EXPECT_EQ(0, none.GetNumItems());
}

TEST(KxDataStateTest, DatabaseHoldsStatesAndTheirInfo)
{
  KxDatabase database;
  ASSERT_NE(nullptr, database.GetStates());
  KxDataStateInfo* info = new KxDataStateInfo;
  info->m_iID = 12;
  database.GetMetaData()->m_apStateInfo.Add(info);

  KxDataState* state = new KxDataState;
  state->SetID(12);
  // Without a database there is no metadata to search, so the answer is null even though a
  // matching info exists.
  EXPECT_EQ(nullptr, state->GetStateInfo());
  // Adding the state to the database's list also ties it to that database, which makes the info
  // lookup work.
  ASSERT_EQ(0, database.GetStates()->Add(state));
  EXPECT_EQ(&database, state->GetDatabase());
  EXPECT_EQ(info, state->GetStateInfo());
  // The info is looked up by the current ID at each call and not remembered, so changing the ID
  // loses it.
  state->SetID(13);
  EXPECT_EQ(nullptr, state->GetStateInfo());
}

}  // namespace
