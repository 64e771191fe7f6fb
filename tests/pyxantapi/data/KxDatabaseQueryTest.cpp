// Questions and conversions over what a database has loaded: the box of all states,
// element visibility combined over states, a displacement turned into a vector result,
// item sets filled from element properties and value ranges, and the element indices the
// element sets hold for one part.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "FEMElementsTestSupport.h"
#include "KxBoundingBox.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataResults.h"
#include "KxDataSet.h"
#include "KxDataState.h"
#include "KxDatabaseMetaData.h"
#include "KxIntPairArray.h"
#include "KxRange.h"
#include "PxfemTestSupport.h"

namespace kxdbquerytest {

// Part indices of the fixture's geometry 0 (the material without elements is no part).
const int kPlate = 0, kSteel = 1, kGlass = 2, kBeam = 3;

template <class Array>
std::vector<int> Values(const Array& a)
{
  return std::vector<int>(a.GetData(), a.GetData() + a.GetCount());
}

// The fixture with a second visibility block: state 2 hides the first solid and shows the
// second and third.
class KxDatabaseQueryTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    database = session.Open(PxfemModelText() + "visibility 2 7 1 3\n0 1 1\n");
    ASSERT_NE(nullptr, database) << PxfemRootMessage(session.Manager());
    meta = database->GetMetaData();
    displacementID = FirstResultID(meta->m_apDisplacementInfo);
    transformationID = meta->m_apTransformationInfo[0]->m_iID;
    visibilityID = FirstResultID(meta->m_apVisibilityResultInfo);
  }
  // The result lists start with the reader's result groups.
  static int FirstResultID(const KxDataResultInfoINPArray& list)
  {
    for (int i = 0; i < list.GetSize(); i++)
      if (!list[i]->m_bGroup) return list[i]->m_iID;
    return -1;
  }
  int ScalarID(const char16_t* name) const { return PxfemResultID(meta->m_apScalarInfo, name); }
  // Loads the state with the displacement, transformation and visibility results, or with
  // its geometry only.
  void Load(int stateID, bool results = true)
  {
    KxIntArray d(displacementID), t(transformationID), v(visibilityID);
    KxIntPairArray scalars;
    scalars.Add(KxIntCoord2D(ScalarID(u"Temperature"), -1));
    scalars.Add(KxIntCoord2D(ScalarID(u"XX Stress"), 0));
    for (const char16_t* name : {u"X Displacement", u"Y Displacement", u"Z Displacement"})
      scalars.Add(KxIntCoord2D(ScalarID(name), -1));
    KxStateLoadSpec spec;
    if (results) {
      spec.m_paiDisplacementIDs = &d;
      spec.m_paiTransformationIDs = &t;
      spec.m_paiVisibilityIDs = &v;
      spec.m_paScalarKeys = &scalars;
    }
    ASSERT_TRUE(database->AddState(stateID, &spec, false, nullptr)) << PxfemRootMessage(*database);
  }
  PxfemSession session;
  KxDatabase* database = nullptr;
  KxDatabaseMetaData* meta = nullptr;
  int displacementID = -1, transformationID = -1, visibilityID = -1;
};

// ---------------------------------------------------------------- bounding box

TEST_F(KxDatabaseQueryTest, BoxCoversEveryStateDisplacedAndMoved)
{
  KxBoundingBox box(1, 1, 1, 2, 2, 2);
  EXPECT_FALSE(database->GetBoundingBox(box, -1, -1));
  EXPECT_FALSE(box.IsValid());

  Load(1);
  // Node group index k is displaced by 0.1 k in z (the beam's far node (3, 3, 3) by
  // 0.9); the transformation moves the solids by 5 in x and the beam by 5 in y.
  const struct {
    bool displaced, moved;
    KxVector min, max;
  } cases[] = {
      {false, false, {0, 0, 0}, {3, 3, 3}},
      {true, false, {0, 0, 0}, {3, 3, 3.9f}},
      {false, true, {0, 0, 0}, {6, 8, 3}},
      {true, true, {0, 0, 0}, {6, 8, 3.9f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "displaced " << c.displaced << ", moved " << c.moved);
    ASSERT_TRUE(database->GetBoundingBox(box, c.displaced ? displacementID : -1,
                                         c.moved ? transformationID : -1));
    EXPECT_NEAR(c.min.x, box.min.x, 1e-5f);
    EXPECT_NEAR(c.min.y, box.min.y, 1e-5f);
    EXPECT_NEAR(c.min.z, box.min.z, 1e-5f);
    EXPECT_NEAR(c.max.x, box.max.x, 1e-5f);
    EXPECT_NEAR(c.max.y, box.max.y, 1e-5f);
    EXPECT_NEAR(c.max.z, box.max.z, 1e-5f);
  }

  // State 3 shows the nodes of the second variant, 10 higher and without results: the
  // box takes both states, each with what it holds.
  Load(3, false);
  ASSERT_TRUE(database->GetBoundingBox(box, displacementID, -1));
  EXPECT_EQ(KxVector(0, 0, 0), box.min);
  EXPECT_EQ(KxVector(3, 3, 13), box.max);
}

// ---------------------------------------------------------------- combined visibility

TEST_F(KxDatabaseQueryTest, VisibilityIsCombinedOverTheChosenStates)
{
  Load(1);
  Load(2);
  Load(3, false);
  // Steel holds the first and the third solid: state 1 shows both, state 2 only the
  // second. Glass holds the second solid, hidden in state 1.
  KxIntArray one(1), two(2), three(3), unloaded(7);
  const struct {
    const KxIntArray* states;
    int geometry, part, visibility;
    std::vector<int> expected;  // {9}: the output stays as it was
  } cases[] = {
      {nullptr, 0, kSteel, visibilityID, {0, 1}},
      {&one, 0, kSteel, visibilityID, {1, 1}},
      {&two, 0, kSteel, visibilityID, {0, 1}},
      {nullptr, 0, kGlass, visibilityID, {0}},
      {&two, 0, kGlass, visibilityID, {1}},
      {&three, 0, kSteel, visibilityID, {9}},     // state 3 shows geometry 1
      {&unloaded, 0, kSteel, visibilityID, {9}},  // no such state loaded
      {nullptr, 1, kSteel, visibilityID, {9}},    // no visibility loaded for geometry 1
      {nullptr, 0, kPlate, visibilityID, {9}},    // the result says nothing on the plate
      {nullptr, 0, kSteel, visibilityID + 1, {9}},
      {nullptr, 0, 4, visibilityID, {9}},
      {nullptr, 0, -1, visibilityID, {9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "geometry " << c.geometry << ", part " << c.part);
    KxUbyteArray out;
    out.Add(9);
    EXPECT_TRUE(
        database->GetCombinedElementVisibility(c.visibility, c.states, c.geometry, c.part, out));
    EXPECT_EQ(c.expected, Values(out));
  }
}

// A loaded state built by hand: one model over a geometry with one part of n quadrilaterals
// and a visibility result with the bytes for that part.
KxDataState* MakeVisibilityState(int stateID, int geometryID, const std::vector<int>& bytes,
                                 int elements)
{
  KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
  geometry->SetID(geometryID);
  KxRefPtr<KxDataFEMPart> part(new KxDataFEMPart);
  part->SetID(0);
  part->SetElements(
      femtest::MakeBlock(std::vector<femtest::ElementDef>(elements, {4, {0, 1, 2, 3}})).get());
  geometry->AddPart(part.get());
  KxUbyteArray* flags = new KxUbyteArray;
  for (int b : bytes) flags->Add((unsigned char)b);
  KxRefPtr<KxDataPartVisibilityResult> partResult(new KxDataPartVisibilityResult);
  partResult->SetVisibility(flags);
  KxRefPtr<KxDataVisibilityResult> result(new KxDataVisibilityResult);
  result->SetID(40);
  result->AddPartResult(partResult.get());
  KxRefPtr<KxDataFEMModel> model(new KxDataFEMModel);
  model->SetID(1);
  model->SetGeometry(geometry.get());
  model->AddVisibilityResult(result.get());
  KxDataState* state = new KxDataState;
  state->SetID(stateID);
  state->AddModel(model.get());
  return state;
}

TEST(KxDatabaseVisibilityTest, FirstStateOfAnIDCountsAndElementCountsMustAgree)
{
  KxDatabase database;
  // Two loaded states carry ID 5: a filter naming 5 means the first only. Bytes other
  // than bit 0 do not count; a short byte list leaves the remaining elements visible.
  database.GetStates()->Add(MakeVisibilityState(5, 3, {1, 3, 1}, 3));
  database.GetStates()->Add(MakeVisibilityState(5, 3, {0, 2}, 3));
  KxIntArray five(5);
  KxUbyteArray out;
  ASSERT_TRUE(database.GetCombinedElementVisibility(40, &five, 3, 0, out));
  EXPECT_EQ(std::vector<int>({1, 1, 1}), Values(out));
  ASSERT_TRUE(database.GetCombinedElementVisibility(40, nullptr, 3, 0, out));
  EXPECT_EQ(std::vector<int>({0, 0, 1}), Values(out));

  // A third state whose part has another element count cannot be combined.
  database.GetStates()->Add(MakeVisibilityState(6, 3, {1, 1, 1, 1}, 4));
  EXPECT_FALSE(database.GetCombinedElementVisibility(40, nullptr, 3, 0, out));
  KxIntArray six(6);
  ASSERT_TRUE(database.GetCombinedElementVisibility(40, &six, 3, 0, out));
  EXPECT_EQ(std::vector<int>({1, 1, 1, 1}), Values(out));
}

// ---------------------------------------------------------------- displacement to vector

TEST_F(KxDatabaseQueryTest, DisplacementBecomesAVectorResultOfItsThreeComponents)
{
  Load(1);
  Load(2, false);  // a model without the displacement is passed over
  const int vectorInfos = meta->m_apVectorInfo.GetSize();
  ASSERT_TRUE(database->CreateVectorResult(displacementID, false, false))
      << PxfemRootMessage(*database);

  const KxDataFEMModel* model = database->GetModel(1, 1);
  EXPECT_EQ(nullptr, model->GetDisplacements(displacementID));
  const KxDataVectorResult* vectors = model->GetVectorResult(KxIntCoord2D(displacementID, -1));
  ASSERT_NE(nullptr, vectors);
  EXPECT_EQ(nullptr, database->GetModel(2, 1)->GetVectorResult(KxIntCoord2D(displacementID, -1)));
  // Each vector equals the X, Y and Z displacement scalars of its node, part by part.
  const KxDataScalarResult* components[3] = {
      model->GetScalarResult(KxIntCoord2D(ScalarID(u"X Displacement"), -1)),
      model->GetScalarResult(KxIntCoord2D(ScalarID(u"Y Displacement"), -1)),
      model->GetScalarResult(KxIntCoord2D(ScalarID(u"Z Displacement"), -1))};
  for (const KxDataScalarResult* c : components) ASSERT_NE(nullptr, c);
  const KxDataFEMGeometry* geometry = model->GetGeometry();
  ASSERT_EQ(geometry->GetNumParts(), vectors->GetNumPartResults());
  int compared = 0;
  for (int p = 0; p < geometry->GetNumParts(); p++) {
    const KxDataPartVectorResult* v = vectors->GetPartResult(p);
    ASSERT_NE(nullptr, v);
    ASSERT_EQ(geometry->GetPart(p)->GetNumNodes(), v->GetNumVectors());
    for (int k = 0; k < v->GetNumVectors(); k++, compared++) {
      const KxVector vector = v->GetVector(k);
      EXPECT_NEAR(components[0]->GetPartResult(p)->GetValue(k), vector.x, 1e-6f);
      EXPECT_NEAR(components[1]->GetPartResult(p)->GetValue(k), vector.y, 1e-6f);
      EXPECT_NEAR(components[2]->GetPartResult(p)->GetValue(k), vector.z, 1e-6f);
    }
  }
  EXPECT_EQ(17, compared);
  EXPECT_NEAR(0.9f, vectors->GetValueRange().max, 1e-6f);

  // The metadata lists it as a vector result and no longer as a displacement.
  EXPECT_EQ(nullptr, meta->m_apDisplacementInfo.GetByID(displacementID));
  ASSERT_EQ(vectorInfos + 1, meta->m_apVectorInfo.GetSize());
  const KxDataResultInfo* info = meta->m_apVectorInfo.GetByID(displacementID);
  ASSERT_NE(nullptr, info);
  EXPECT_EQ(1, info->m_resultType);
  EXPECT_EQ(KxString(u"Displacement"), info->m_sName);
}

TEST_F(KxDatabaseQueryTest, ConvertingTwiceKeepingTheDisplacementListsItOnce)
{
  Load(1);
  const int vectorInfos = meta->m_apVectorInfo.GetSize();
  ASSERT_TRUE(database->CreateVectorResult(displacementID, true, false));
  const KxDataFEMModel* model = database->GetModel(1, 1);
  const KxDataVectorResult* first = model->GetVectorResult(KxIntCoord2D(displacementID, -1));
  ASSERT_NE(nullptr, first);
  EXPECT_NE(nullptr, model->GetDisplacements(displacementID));
  ASSERT_TRUE(database->CreateVectorResult(displacementID, true, true));
  EXPECT_EQ(first, model->GetVectorResult(KxIntCoord2D(displacementID, -1)));
  EXPECT_EQ(vectorInfos + 1, meta->m_apVectorInfo.GetSize());
  EXPECT_NE(nullptr, meta->m_apDisplacementInfo.GetByID(displacementID));

  // An ID without displacement record or result changes nothing.
  ASSERT_TRUE(database->CreateVectorResult(displacementID + 1000, false, false));
  EXPECT_EQ(vectorInfos + 1, meta->m_apVectorInfo.GetSize());
}

TEST_F(KxDatabaseQueryTest, ConversionOutOfMemoryIsAnAllocationError)
{
  Load(1);
  const int vectorInfos = meta->m_apVectorInfo.GetSize();
  KxSetAllocationFailure(1);
  EXPECT_FALSE(database->CreateVectorResult(displacementID, false, false));
  KxSetAllocationFailure(0);
  EXPECT_EQ(KX_ERR_ALLOC, database->GetErrorCode());
  EXPECT_NE(nullptr, database->GetModel(1, 1)->GetDisplacements(displacementID));
  EXPECT_EQ(vectorInfos, meta->m_apVectorInfo.GetSize());
  EXPECT_NE(nullptr, meta->m_apDisplacementInfo.GetByID(displacementID));
}

// ---------------------------------------------------------------- set filling

// The items of a set as (geometry ID, part ID, index).
using ItemList = std::vector<std::array<int, 3>>;
ItemList Items(const KxDataSet& set)
{
  ItemList out;
  for (int i = 0; i < set.GetNumItems(); i++)
    out.push_back({set.GetItem(i)->key.a, set.GetItem(i)->key.b, set.GetItem(i)->item});
  return out;
}

// Adds an empty set of the type to the database's manager.
KxDataSet* NewSet(KxDatabase* database, int itemType)
{
  KxDataSet* set = new KxDataSet;
  set->SetItemType(itemType);
  EXPECT_GE(database->GetDataSetManager()->AddSet(set), 0);
  return set;
}

TEST_F(KxDatabaseQueryTest, ElementsAreAddedByTheirMaterial)
{
  Load(1);
  Load(3, false);
  KxDataSetManager* manager = database->GetDataSetManager();
  KxDataSet* set = NewSet(database, 4);
  KxIntArray states(3), models(1), glass(3), none(2), values(1, 3);
  const int steelID = database->GetModel(1, 1)->GetGeometry()->GetPart(kSteel)->GetID();
  // The materials are user property 0: Steel (1) holds the first and third solid, Glass
  // (3) the second. Only the listed state counts; it shows geometry 1.
  ASSERT_TRUE(set->AddElementsByProperty(0, states, models, -1, glass));
  const int glassID = database->GetModel(3, 1)->GetGeometry()->GetPart(kGlass)->GetID();
  EXPECT_EQ((ItemList{{1, glassID, 0}}), Items(*set));
  set->Clear();

  // Restricted to one part, over both geometries; a material without elements adds
  // nothing; the counter moves once per model walked (and once per item added).
  KxIntArray both(1, 3);
  int counter = manager->GetChangeCounter();
  ASSERT_TRUE(set->AddElementsByProperty(0, both, models, steelID, values));
  const ItemList steel{{0, steelID, 0}, {0, steelID, 1}, {1, steelID, 0}, {1, steelID, 1}};
  EXPECT_EQ(steel, Items(*set));
  EXPECT_EQ(counter + 2 + 4, manager->GetChangeCounter());
  counter = manager->GetChangeCounter();
  ASSERT_TRUE(set->AddElementsByProperty(0, both, models, -1, none));
  EXPECT_EQ(steel, Items(*set));
  EXPECT_EQ(counter + 2, manager->GetChangeCounter());

  // Unlisted models or states walk nothing.
  KxIntArray empty, otherModel(2);
  counter = manager->GetChangeCounter();
  EXPECT_TRUE(set->AddElementsByProperty(0, empty, models, -1, values));
  EXPECT_TRUE(set->AddElementsByProperty(0, both, otherModel, -1, values));
  EXPECT_EQ(counter, manager->GetChangeCounter());

  // Bad requests: a node set, a property index outside 0..2, a set of no database.
  KxDataSet* nodes = NewSet(database, 1);
  KxDataSet loose;
  loose.SetItemType(4);
  EXPECT_FALSE(nodes->AddElementsByProperty(0, both, models, -1, values));
  EXPECT_FALSE(set->AddElementsByProperty(3, both, models, -1, values));
  EXPECT_FALSE(set->AddElementsByProperty(-1, both, models, -1, values));
  EXPECT_FALSE(loose.AddElementsByProperty(0, both, models, -1, values));
  EXPECT_EQ(0, nodes->GetNumItems());
  EXPECT_EQ(0, loose.GetNumItems());
  EXPECT_EQ(steel, Items(*set));
}

TEST_F(KxDatabaseQueryTest, ItemsAreAddedByTheirValueRange)
{
  Load(1);
  Load(2, false);
  const KxDataFEMGeometry* geometry = database->GetModel(1, 1)->GetGeometry();
  const int plate = geometry->GetPart(kPlate)->GetID();
  const int steel = geometry->GetPart(kSteel)->GetID();
  const int glass = geometry->GetPart(kGlass)->GetID();
  const int beam = geometry->GetPart(kBeam)->GetID();
  KxIntArray states(1, 2), models(1);
  const KxIntCoord2D temperature(ScalarID(u"Temperature"), -1);
  const KxIntCoord2D stress(ScalarID(u"XX Stress"), 0);

  // Node temperatures are 20 + the node's group index: 24 .. 26 are nodes 105 and 107.
  KxDataSet* nodes = NewSet(database, 1);
  ASSERT_TRUE(nodes->AddItemsInRange(temperature, states, models, -1, KxFloatRange(24, 26)));
  ItemList expected;
  for (int p = 0; p < geometry->GetNumParts(); p++) {
    const KxDataFEMPart* part = geometry->GetPart(p);
    const KxIntArray* ids = part->GetNodes()->GetIDArray();
    for (int k = 0; k < part->GetNumNodes(); k++)
      if ((*ids)[k] == 105 || (*ids)[k] == 107) expected.push_back({0, part->GetID(), k});
  }
  EXPECT_EQ(expected, Items(*nodes));
  ASSERT_EQ(3u, expected.size());  // both in the plate, 105 in the beam
  EXPECT_EQ(plate, expected.front()[1]);
  EXPECT_EQ(beam, expected.back()[1]);

  // Element XX stress: Steel 100 and 10, Glass -50; the plate has no value.
  KxDataSet* elements = NewSet(database, 4);
  ASSERT_TRUE(elements->AddItemsInRange(stress, states, models, -1, KxFloatRange(-60, 50)));
  EXPECT_EQ((ItemList{{0, steel, 1}, {0, glass, 0}}), Items(*elements));
  elements->Clear();
  ASSERT_TRUE(elements->AddItemsInRange(stress, states, models, glass, KxFloatRange(0, 200)));
  EXPECT_EQ(0, elements->GetNumItems());

  // A result not loaded, an empty or reversed range add nothing; a set of no database
  // fails.
  ASSERT_TRUE(elements->AddItemsInRange(KxIntCoord2D(stress.first, 1), states, models, -1,
                                        KxFloatRange(-1e9f, 1e9f)));
  ASSERT_TRUE(elements->AddItemsInRange(stress, states, models, -1, KxFloatRange(200, 0)));
  EXPECT_EQ(0, elements->GetNumItems());
  KxDataSet loose;
  loose.SetItemType(4);
  EXPECT_FALSE(loose.AddItemsInRange(stress, states, models, -1, KxFloatRange(-60, 50)));
}

// ---------------------------------------------------------------- element indices

TEST_F(KxDatabaseQueryTest, ElementIndicesOfOnePartComeSetAfterSet)
{
  Load(1);
  ASSERT_TRUE(database->AddSets(KxIntArray(1, 2))) << PxfemRootMessage(*database);
  KxDataSetManager* manager = database->GetDataSetManager();
  const KxDataFEMGeometry* geometry = database->GetModel(1, 1)->GetGeometry();
  const int plate = geometry->GetPart(kPlate)->GetID();
  const int steel = geometry->GetPart(kSteel)->GetID();
  const int beam = geometry->GetPart(kBeam)->GetID();
  // A set of the user around the plate's run: Steel items before and after it in the
  // order, a negative index, and the plate's first element again.
  KxDataSet* user = NewSet(database, 4);
  for (const KxPartItem& item :
       {KxPartItem(-1, -1, 0, plate, 1, 255), KxPartItem(-1, -1, 0, plate, 0, 255),
        KxPartItem(-1, -1, 0, plate, -1, 255), KxPartItem(-1, -1, 0, steel, 1, 255)})
    ASSERT_TRUE(user->Add(item));
  const int userID = user->GetID();

  // The node set 1 is no element set and adds nothing.
  const struct {
    KxIntPair part;
    KxIntArray sets;
    bool ok;
    std::vector<int> expected;  // {9}: untouched
  } cases[] = {
      {{0, plate}, KxIntArray(1, 2, userID), true, {0, 0, 1}},
      {{0, plate}, KxIntArray(userID, 2), true, {0, 0, 1}},  // manager order
      {{0, plate}, KxIntArray(2), true, {0}},
      {{0, steel}, KxIntArray(2, userID), true, {0, 1}},
      {{0, beam}, KxIntArray(2, userID), true, {}},
      {{0, plate}, KxIntArray(1), true, {}},
      {{0, plate}, KxIntArray(), true, {}},
      {{1, plate}, KxIntArray(2), false, {9}},  // geometry 1 is not loaded
      {{0, 2}, KxIntArray(2), false, {9}},      // the material without elements
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "part " << c.part.second << ", " << c.sets.GetCount() << " sets");
    KxIntArray out(9);
    EXPECT_EQ(c.ok, manager->GetElementIndices(c.part, c.sets, out));
    EXPECT_EQ(c.expected, Values(out));
  }
}

}  // namespace kxdbquerytest
