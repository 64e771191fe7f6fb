// The FEM model's result lists and what it derives from them (ranges, boxes, conversions
// between displacements and vectors, scaling, clean-up, sets by value range), and the
// state's per-part lookups and summaries over its models.
#include "KxDataFEMModel.h"

#include <gtest/gtest.h>

#include <vector>

#include "FEMElementsTestSupport.h"
#include "KxArray.h"
#include "KxBoundingBox.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDataSet.h"
#include "KxDataState.h"
#include "KxIntPair.h"
#include "KxIntPairArray.h"
#include "KxMatrix4.h"
#include "KxNodes.h"

namespace kxmrt {

// Geometry 4 with two parts (IDs 1 and 2), each one quadrilateral over its own four nodes
// at x = 0..3 (part 2 shifted by 10 in y).
KxRefPtr<KxDataFEMGeometry> Geometry()
{
  KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
  geometry->SetID(4);
  // The loop index and the part ID differ by one: index 1 holds the part with ID 2. The tests
  // below use both, so check which of the two a call takes.
  for (int p = 0; p < 2; p++) {
    KxRefPtr<KxDataFEMPart> part(new KxDataFEMPart);
    part->SetID(p + 1);
    part->SetElements(femtest::MakeBlock({{4, {0, 1, 2, 3}}}).get());
    KxRefPtr<KxNodes> nodes(new KxNodes);
    nodes->SetNumNodes(4);
    // The x value equals the node index and y tells the part, so an expected vector shows which
    // entry was read: (2, 10, 0) is node 2 of the second part.
    for (int i = 0; i < 4; i++) (*nodes->GetCoordinates())[i] = KxVector(float(i), 10.0f * p, 0);
    part->SetNodes(nodes.get());
    geometry->AddPart(part.get());
  }
  return geometry;
}

KxRefPtr<KxDataFEMModel> Model(int id)
{
  KxRefPtr<KxDataFEMModel> model(new KxDataFEMModel);
  model->SetID(id);
  // The reference returned by Geometry() ends with this statement; from then on the geometry lives
  // through the one the model holds.
  model->SetGeometry(Geometry().get());
  return model;
}

// A scalar result with one record per part holding the values given (same for both).
KxRefPtr<KxDataScalarResult> Scalar(const KxIntCoord2D& key, int mapping,
                                    const std::vector<float>& values)
{
  KxRefPtr<KxDataScalarResult> r(new KxDataScalarResult);
  r->SetResultID(key);
  for (int p = 0; p < 2; p++) {
    KxRefPtr<KxDataPartScalarResult> part(new KxDataPartScalarResult);
    // The number of values has to fit the mapping: callers pass four values with mapping 1, one
    // per node, and a single value with mapping 2, one for the part's only element.
    part->SetResultMapping(mapping);
    part->AddValues(values.data(), int(values.size()));
    r->AddPartResult(part.get());
  }
  // The ranges are derived from the part records, so this has to follow the loop that adds them.
  r->UpdateRanges();
  return r;
}

// Displacement result id: every node of every part moved by (0, 0, dz).
KxRefPtr<KxDataDisplacements> Displacements(int id, const KxDataFEMGeometry& geometry, float dz)
{
  KxRefPtr<KxDataDisplacements> d(new KxDataDisplacements);
  d->SetID(id);
  KxVectorArray positions;
  for (int p = 0; p < geometry.GetNumParts(); p++) {
    const KxVectorArray& xyz = *geometry.GetPart(p)->GetNodes()->GetCoordinates();
    KxRefPtr<KxDataPartDisplacements> part(new KxDataPartDisplacements);
    KxRefPtr<KxNodes> moved(new KxNodes);
    moved->SetNumNodes(4);
    // The record holds displaced positions, not offsets: with dz = 2, node 3 of the second part is
    // stored as (3, 10, 2).
    for (int i = 0; i < 4; i++) (*moved->GetCoordinates())[i] = xyz[i] + KxVector(0, 0, dz);
    part->SetDisplacements(moved.get());
    d->AddPartDisplacements(part.get());
  }
  // Since the records hold only positions, the geometry's nodes are needed to tell how far each
  // one moved; dz = 2 gives a maximum of 2.
  d->UpdateRanges(geometry, true);
  return d;
}

TEST(KxDataFEMModelResultsTest, ListsByKeyAndByID)
{
  KxRefPtr<KxDataFEMModel> model = Model(1);
  model->AddScalarResult(Scalar(KxIntCoord2D(3, 0), 2, {1}).get());
  // Both halves of the key must match. A second half of -1 is no wildcard here, so (3, -1) does
  // not find the result stored under (3, 0).
  EXPECT_EQ(nullptr, model->GetScalarResult(KxIntCoord2D(3, -1)));
  EXPECT_NE(nullptr, model->GetScalarResult(KxIntCoord2D(3, 0)));

  // The list accepts duplicate IDs and keeps the order of adding, here 5, 6, 5.
  for (int id : {5, 6, 5}) {
    KxRefPtr<KxDataVisibilityResult> v(new KxDataVisibilityResult);
    v->SetID(id);
    model->AddVisibilityResult(v.get());
  }
  const KxIntArray unknown(9);
  // An ID that matches nothing is no failure: the call returns true and the list keeps its three
  // entries.
  EXPECT_TRUE(model->RemoveVisibilityResults(&unknown));
  EXPECT_EQ(3, model->GetNumVisibilityResults());
  const KxIntArray five(5);
  // One listed ID removes one entry, the first that matches. 5, 6, 5 becomes 6, 5, which is why ID
  // 6 is now at index 0 and ID 5 is still found at index 1.
  model->RemoveVisibilityResults(&five);
  EXPECT_EQ(6, model->GetVisibilityResultAt(0)->GetID());
  EXPECT_EQ(1, model->FindVisibilityResultIndex(5));
  // A null list of IDs means all results, not none.
  EXPECT_TRUE(model->RemoveVisibilityResults(nullptr));
  EXPECT_EQ(0, model->GetNumVisibilityResults());
  EXPECT_EQ(-1, KxDataVisibilityResult::GetIDOf(model->GetVisibilityResult(5)));

  KxRefPtr<KxDataTransformations> t(new KxDataTransformations);
  t->SetID(2);
  model->AddTransformations(t.get());
  EXPECT_EQ(t.get(), model->GetTransformations(2));
  EXPECT_TRUE(model->RemoveTransformations(2));
  // Unlike the removal by list above, removal by a single ID reports false when there is nothing
  // to remove.
  EXPECT_FALSE(model->RemoveTransformations(2));
  // The count is back to the local reference alone, so the model has released its own on removal.
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(t.get()));
}

TEST(KxDataFEMModelResultsTest, RangesAndBoxes)
{
  KxRefPtr<KxDataFEMModel> model = Model(1);
  model->AddScalarResult(Scalar(KxIntCoord2D(1, -1), 2, {4}).get());
  model->AddScalarResult(Scalar(KxIntCoord2D(2, -1), 2, {-3}).get());
  KxFloatRangeID range;
  // In a range query, unlike in a lookup, the key (-1, -1) takes in all scalar results: 4 from the
  // first and -3 from the second give the range -3 to 4.
  ASSERT_TRUE(model->GetScalarRange(KxIntCoord2D(-1, -1), range, 2));
  EXPECT_EQ(-3, range.min);
  EXPECT_EQ(4, range.max);
  ASSERT_TRUE(model->GetScalarRange(KxIntCoord2D(1, -1), range, 2));
  EXPECT_EQ(4, range.min);
  EXPECT_FALSE(model->GetScalarRange(KxIntCoord2D(1, -1), range, 1));  // no node averages
  EXPECT_FALSE(model->GetVectorRange(KxIntCoord2D(-1, -1), range));

  KxDataFEMGeometry& geometry = *model->GetGeometry();
  model->AddDisplacements(Displacements(7, geometry, 2).get());
  ASSERT_TRUE(model->GetDisplacementRange(7, range));
  EXPECT_FLOAT_EQ(2, range.max);
  EXPECT_FALSE(model->GetDisplacementRange(8, range));

  KxBoundingBox box;
  // The part is given by index, so 1 means the part with ID 2 at y = 10. The two -1 arguments ask
  // for no displacement and no transformation. A box lists its three minima, then its three
  // maxima.
  ASSERT_TRUE(model->GetPartBoundingBox(box, 1, -1, -1));
  EXPECT_EQ(KxBoundingBox(0, 10, 0, 3, 10, 0), box);
  ASSERT_TRUE(model->GetPartBoundingBox(box, 1, 7, -1));
  EXPECT_EQ(KxBoundingBox(0, 10, 2, 3, 10, 2), box);
  KxRefPtr<KxDataTransformations> t(new KxDataTransformations);
  t->SetID(3);
  ASSERT_TRUE(t->SetNumTransformations(1));  // a matrix for part 0 only
  t->GetTransformation(0).SetIdentity();
  t->GetTransformation(0).Translate(100, 0, 0);
  model->AddTransformations(t.get());
  // Displacement and matrix both count: the nodes from (0, 0, 0) to (3, 0, 0) rise by 2 in z and
  // shift by 100 in x.
  ASSERT_TRUE(model->GetPartBoundingBox(box, 0, 7, 3));
  EXPECT_EQ(KxBoundingBox(100, 0, 2, 103, 0, 2), box);
  // Part 1 lies beyond the single matrix of transformation 3. It is left untransformed and the
  // call still succeeds.
  ASSERT_TRUE(model->GetPartBoundingBox(box, 1, 7, 3));
  EXPECT_EQ(KxBoundingBox(0, 10, 2, 3, 10, 2), box);
  EXPECT_FALSE(model->GetPartBoundingBox(box, 2, -1, -1));
  // The model's box is the union of the two part boxes checked above, with x from 0 to 103 and y
  // from 0 to 10.
  ASSERT_TRUE(model->GetBoundingBox(box, 7, 3));
  EXPECT_EQ(KxBoundingBox(0, 0, 2, 103, 10, 2), box);
  // With displacement 7 present but its record for this part gone, the query fails instead of
  // falling back to the undisplaced nodes.
  model->GetDisplacements(7)->SetPartDisplacements(1, nullptr);
  EXPECT_FALSE(model->GetPartBoundingBox(box, 1, 7, -1));
  KxRefPtr<KxDataFEMModel> bare(new KxDataFEMModel);
  EXPECT_FALSE(bare->GetPartBoundingBox(box, 0, -1, -1));
  EXPECT_FALSE(bare->GetBoundingBox(box, -1, -1));
}

TEST(KxDataFEMModelResultsTest, DisplacementsAndVectorsConvertBothWays)
{
  KxRefPtr<KxDataFEMModel> model = Model(1);
  const KxDataFEMGeometry& geometry = *model->GetGeometry();
  // There is no displacement 5 to convert yet. The two flags are keep, which leaves the source in
  // the model, and replace, which lets an existing target be overwritten.
  EXPECT_FALSE(model->CreateVectorResult(5, true, false));
  model->AddDisplacements(Displacements(5, geometry, 0).get());
  ASSERT_TRUE(model->CreateVectorResult(5, true, false));
  KxDataVectorResult* vectors = model->GetVectorResult(KxIntCoord2D(5, -1));
  ASSERT_NE(nullptr, vectors);
  // A displacement of zero still gives a record with zero vectors; this differs from a part that
  // gets no record at all.
  EXPECT_EQ(KxVector(0, 0, 0), vectors->GetPartResult(1)->GetVector(3));  // no displacement

  // An existing vector result stays untouched without replace; with replace it is
  // refilled in place, not listed twice.
  model->RemoveDisplacements(5);
  model->AddDisplacements(Displacements(5, geometry, 3).get());
  // True here means that a vector result exists under the key, not that it was refilled: the
  // vectors still come from the first displacement, with dz = 0.
  ASSERT_TRUE(model->CreateVectorResult(5, true, false));
  EXPECT_EQ(vectors, model->GetVectorResult(KxIntCoord2D(5, -1)));
  EXPECT_EQ(KxVector(0, 0, 0), vectors->GetPartResult(1)->GetVector(3));
  ASSERT_TRUE(model->CreateVectorResult(5, false, true));
  EXPECT_EQ(1, model->GetNumVectorResults());
  // The pointer fetched before the call is still good because the same object was refilled; its
  // value range is updated along with the vectors.
  EXPECT_EQ(KxVector(0, 0, 3), vectors->GetPartResult(1)->GetVector(3));
  EXPECT_FLOAT_EQ(3, vectors->GetValueRange().max);
  EXPECT_EQ(nullptr, model->GetDisplacements(5));  // keep was off

  // And back: displaced = node + vector, under ID 5; the vector result goes.
  ASSERT_TRUE(model->CreateDisplacements(KxIntCoord2D(5, -1), false, false));
  EXPECT_EQ(0, model->GetNumVectorResults());
  KxDataDisplacements* d = model->GetDisplacements(5);
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(KxVector(2, 10, 3),
            (*d->GetPartDisplacements(1)->GetDisplacements()->GetCoordinates())[2]);
  EXPECT_FLOAT_EQ(3, d->GetRange().max);
  // The previous call ran without keep and removed the vector result, so a second conversion finds
  // no source.
  EXPECT_FALSE(model->CreateDisplacements(KxIntCoord2D(5, -1), false, false));

  // Fewer vectors than nodes, or fewer displaced nodes than nodes, give no record for the
  // part rather than a read past the end.
  KxRefPtr<KxDataVectorResult> shortVectors(new KxDataVectorResult);
  shortVectors->SetResultID(KxIntCoord2D(8, -1));
  shortVectors->SetNumPartResults(2);
  KxRefPtr<KxDataPartVectorResult> three(new KxDataPartVectorResult);
  // Three vectors for a part of four nodes make the record too short. Part 1 has no vector record
  // at all.
  three->SetNumVectors(3, false);
  shortVectors->SetPartResult(0, three.get());
  model->AddVectorResult(shortVectors.get());
  // The conversion succeeds as a whole even though neither part yields a record, so callers must
  // check each part for null.
  ASSERT_TRUE(model->CreateDisplacements(KxIntCoord2D(8, -1), true, false));
  EXPECT_EQ(nullptr, model->GetDisplacements(8)->GetPartDisplacements(0));
  // The cut to two nodes below goes through d, so this step relies on results 5 and 8 holding the
  // same record.
  model->GetDisplacements(8)->SetPartDisplacements(1, d->GetPartDisplacements(1));
  d->GetPartDisplacements(1)->GetDisplacements()->SetNumNodes(2);
  // Replace is needed because the earlier conversion kept vector result (8, -1) in the model;
  // without it the existing result would stay as it was.
  ASSERT_TRUE(model->CreateVectorResult(8, true, true));
  EXPECT_EQ(nullptr, model->GetVectorResult(KxIntCoord2D(8, -1))->GetPartResult(1));
  // Entries 2 and 3 are written again after growing back to four nodes, as their content is not
  // relied on after the cut. The scaling checks below read entry 2.
  d->GetPartDisplacements(1)->GetDisplacements()->SetNumNodes(4);
  d->GetPartDisplacements(1)->GetDisplacements()->GetCoordinates()->Get(2) = KxVector(2, 10, 3);
  d->GetPartDisplacements(1)->GetDisplacements()->GetCoordinates()->Get(3) = KxVector(3, 10, 3);

  // Scaling through the model: 1 -> 0 -> 2 ends where 1 -> 2 does.
  ASSERT_TRUE(model->SetDisplacementScaleFactor(0, 5, KxIntCoord2D(-1, -1)));
  EXPECT_EQ(KxVector(2, 10, 0),
            (*d->GetPartDisplacements(1)->GetDisplacements()->GetCoordinates())[2]);
  ASSERT_TRUE(model->SetDisplacementScaleFactor(2, 5, KxIntCoord2D(-1, -1)));
  // At factor 0 the positions equal the nodes and no longer show the displacement, so it must be
  // remembered elsewhere to get from 0 to 2 * 3 = 6.
  EXPECT_EQ(KxVector(2, 10, 6),
            (*d->GetPartDisplacements(1)->GetDisplacements()->GetCoordinates())[2]);
  // A displacement ID that the model lacks leaves nothing to scale and counts as success.
  EXPECT_TRUE(model->SetDisplacementScaleFactor(2, 99, KxIntCoord2D(-1, -1)));  // none
}

// The vectors are the displacement itself, not the positions the view's scale factor
// made of it: the same whether the factor was stated, applied once or applied twice, and
// none at factor 0 when nothing of the displacement is left.
TEST(KxDataFEMModelResultsTest, VectorsFromScaledDisplacementsAreUnscaled)
{
  const struct {
    const char* name;
    float stated;                // the factor the positions were computed with
    std::vector<float> applied;  // factors applied afterwards through the model
    bool vectors;
  } cases[] = {
      {"stated 4", 4, {}, true},
      {"applied 3", 1, {3}, true},
      {"applied 0 then 5", 1, {0, 5}, true},
      {"applied 0", 1, {0}, true},
      {"stated 0", 0, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KxRefPtr<KxDataFEMModel> model = Model(1);
    // Displacement (0, 0, 2) at every node, the positions at factor `stated`.
    model->AddDisplacements(Displacements(6, *model->GetGeometry(), 2 * c.stated).get());
    KxDataDisplacements* d = model->GetDisplacements(6);
    // This states which factor the stored positions already include. For the case "stated 4" they
    // lie at z = 8, and 8 / 4 gives back the displacement of 2.
    for (int p = 0; p < 2; p++) d->GetPartDisplacements(p)->SetScaleFactor(c.stated);
    for (float f : c.applied)
      ASSERT_TRUE(model->SetDisplacementScaleFactor(f, 6, KxIntCoord2D(-1, -1)));
    // The call succeeds for factor 0 as well; what is missing then is the record of each part, not
    // the vector result.
    ASSERT_TRUE(model->CreateVectorResult(6, true, false));
    KxDataVectorResult* vectors = model->GetVectorResult(KxIntCoord2D(6, -1));
    ASSERT_NE(nullptr, vectors);
    for (int p = 0; p < 2; p++) {
      const KxDataPartVectorResult* part = vectors->GetPartResult(p);
      ASSERT_EQ(c.vectors, part != nullptr) << p;
      // After 0 and then 5 the positions lie at z = 10, yet the vector is still 2. After 0 alone
      // it is also 2, since the displacement was known at factor 1 before scaling.
      if (part) EXPECT_EQ(KxVector(0, 0, 2), part->GetVector(3)) << p;
    }
  }
}

TEST(KxDataFEMModelResultsTest, DeleteUnusedResultsAndRangeSets)
{
  KxRefPtr<KxDataFEMModel> model = Model(1);
  const KxDataFEMGeometry& geometry = *model->GetGeometry();
  model->AddScalarResult(Scalar(KxIntCoord2D(1, -1), 1, {0, 5, 10, 15}).get());
  model->AddScalarResult(Scalar(KxIntCoord2D(2, -1), 2, {7}).get());
  KxRefPtr<KxDataVectorResult> vectors(new KxDataVectorResult);
  vectors->SetResultID(KxIntCoord2D(3, -1));
  model->AddVectorResult(vectors.get());
  KxRefPtr<KxDataDisplacements> shown = Displacements(1, geometry, 1);
  // A reference to a part record is held outside the model. Displacement 1 survives the clean-up,
  // while displacement 2, which nothing outside the model refers to, is removed.
  KxRefPtr<KxDataPartDisplacements> displayPart(shown->GetPartDisplacements(0));
  model->AddDisplacements(shown.get());
  model->AddDisplacements(Displacements(2, geometry, 1).get());
  KxRefPtr<KxDataVisibilityResult> visibility(new KxDataVisibilityResult);
  visibility->AddPartResult(
      KxRefPtr<KxDataPartVisibilityResult>(new KxDataPartVisibilityResult).get());
  model->AddVisibilityResult(visibility.get());

  // Sets by value range, before the clean-up takes the scalars away.
  KxDataSet nodes, elements;
  // The item type of the set decides what a range query adds to it: nodes for 1, elements for 4.
  nodes.SetItemType(1);
  elements.SetItemType(4);
  // The third argument is a part ID, 2 being no valid index here. Of the node values 0, 5, 10 and
  // 15, only 5 and 10 lie within 4 to 12, which gives node indices 1 and 2.
  ASSERT_TRUE(model->AddItemsInRangeToSet(nodes, KxIntCoord2D(1, -1), 2, KxFloatRange(4, 12)));
  ASSERT_EQ(2, nodes.GetNumItems());
  EXPECT_EQ(KxPartItem(-1, -1, 4, 2, 1, 255), *nodes.GetItem(0));
  EXPECT_EQ(KxPartItem(-1, -1, 4, 2, 2, 255), *nodes.GetItem(1));
  // Element values of a per-node result are the means over the element's nodes (7.5).
  ASSERT_TRUE(model->AddItemsInRangeToSet(elements, KxIntCoord2D(1, -1), -1, KxFloatRange(7, 8)));
  // With -1 for the part, both parts are searched; each has one element with the mean (0 + 5 + 10
  // + 15) / 4 = 7.5.
  EXPECT_EQ(2, elements.GetNumItems());
  EXPECT_FALSE(model->AddItemsInRangeToSet(elements, KxIntCoord2D(9, -1), -1, KxFloatRange(7, 8)));

  KxIntPairArray scalarKeys;
  scalarKeys.Add(KxIntCoord2D(2, -1));
  // The lists name the keys to keep. Removed are scalar (1, -1), vector (3, -1) and displacement
  // 2, hence 3. The local reference to the vector result does not save its entry.
  EXPECT_EQ(3, model->DeleteUnusedResults(scalarKeys, KxIntPairArray()));
  EXPECT_EQ(1, model->GetNumScalarResults());
  EXPECT_NE(nullptr, model->GetScalarResult(KxIntCoord2D(2, -1)));
  EXPECT_EQ(0, model->GetNumVectorResults());
  EXPECT_EQ(1, model->GetNumDisplacements());
  EXPECT_EQ(shown.get(), model->GetDisplacements(1));
  EXPECT_EQ(1, model->GetNumVisibilityResults());
}

TEST(KxDataFEMModelResultsTest, StateLooksUpPartsAndSumsOverModels)
{
  KxRefPtr<KxDataState> state(new KxDataState);
  state->SetID(3);
  KxRefPtr<KxDataFEMModel> a = Model(10), b = Model(20);
  state->AddModel(a.get());
  state->AddModel(b.get());
  a->AddScalarResult(Scalar(KxIntCoord2D(1, -1), 2, {4}).get());
  b->AddScalarResult(Scalar(KxIntCoord2D(1, -1), 2, {-6}).get());
  KxRefPtr<KxDataVectorResult> vectors(new KxDataVectorResult);
  vectors->SetResultID(KxIntCoord2D(2, -1));
  vectors->SetNumPartResults(1);
  b->AddVectorResult(vectors.get());
  b->AddDisplacements(Displacements(7, *b->GetGeometry(), 5).get());

  KxPartItem item;
  // The index runs on through the models in order: 0 and 1 are the parts of model 10, 2 and 3
  // those of model 20.
  ASSERT_TRUE(state->GetPartItem(item, 3, nullptr));  // model 20, part ID 2
  EXPECT_EQ(b->GetScalarResult(KxIntCoord2D(1, -1))->GetPartResult(1),
            state->GetPartScalarResult(item, KxIntCoord2D(1, -1)));
  // The item is the second part of its model, but the vector result has only one part record, so
  // the lookup gives null.
  EXPECT_EQ(nullptr, state->GetPartVectorResult(item, KxIntCoord2D(2, -1)));  // one record
  EXPECT_EQ(b->GetDisplacements(7)->GetPartDisplacements(1), state->GetPartDisplacements(item, 7));
  EXPECT_EQ(nullptr, state->GetPartVisibilityResult(item, 0));
  EXPECT_EQ(nullptr, state->GetPartTransformation(item, 0));

  KxFloatRangeID range;
  // A model ID of -1 covers all models, joining 4 from model 10 with -6 from model 20; the query
  // below with ID 10 sees only the 4.
  ASSERT_TRUE(state->GetScalarRange(-1, KxIntCoord2D(-1, -1), range, 2));
  EXPECT_EQ(-6, range.min);
  EXPECT_EQ(4, range.max);
  ASSERT_TRUE(state->GetScalarRange(10, KxIntCoord2D(1, -1), range, 2));
  EXPECT_EQ(4, range.min);
  // The vector result exists, but its only part record was never set, so there are no values to
  // form a range.
  EXPECT_FALSE(state->GetVectorRange(-1, KxIntCoord2D(2, -1), range));
  ASSERT_TRUE(state->GetDisplacementRange(-1, 7, range));
  EXPECT_FLOAT_EQ(5, range.max);

  KxBoundingBox box;
  ASSERT_TRUE(state->GetBoundingBox(box, 7, -1));
  // Model 10 has no displacement 7 and counts with its undisplaced nodes at z = 0, while model 20
  // lies at z = 5. The union therefore spans 0 to 5 in z.
  EXPECT_EQ(KxBoundingBox(0, 0, 0, 3, 10, 5), box);
  // Model 10 has nothing to scale, which does not make the call fail. Model 20 drops back onto its
  // nodes and the box becomes flat.
  ASSERT_TRUE(state->SetDisplacementScaleFactor(0, 7, KxIntCoord2D(-1, -1)));
  ASSERT_TRUE(state->GetBoundingBox(box, 7, -1));
  EXPECT_EQ(KxBoundingBox(0, 0, 0, 3, 10, 0), box);
  EXPECT_FALSE(KxRefPtr<KxDataState>(new KxDataState)->GetBoundingBox(box, -1, -1));
}

}  // namespace kxmrt
