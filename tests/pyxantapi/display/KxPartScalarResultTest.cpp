// Fringe colour codes of a display part: which value every item gets under each mapping,
// the resize rule of the code arrays, missing inputs, the legend's guards seen through a
// part, and the interpolated and scaled results.
#include "KxPartScalarResult.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "KxArray.h"
#include "KxDataResults.h"
#include "KxElementType.h"
#include "KxMath.h"
#include "PartTestSupport.h"

namespace {

using parttest::MakeTwoHexPart;
using parttest::MakeValueLegend;
using parttest::TwoHexPart;

// A data result of the mapping whose value i is i (so item codes read as value indices).
KxRefPtr<KxDataPartScalarResult> kxpsrt_IndexValues(int mapping, int count)
{
  KxRefPtr<KxDataPartScalarResult> data(new KxDataPartScalarResult);
  data->SetResultMapping(mapping);
  EXPECT_TRUE(data->SetNumResults(count, false));
  for (int i = 0; i < count; i++) (*data->GetValues())[i] = float(i);
  return data;
}

KxRefPtr<KxPartScalarResult> kxpsrt_Attach(TwoHexPart& t, KxDataPartScalarResult* data)
{
  KxRefPtr<KxPartScalarResult> result(new KxPartScalarResult);
  result->SetDataResult(data);
  t.part->SetScalarResult(result.get());
  return result;
}

std::vector<int> kxpsrt_Codes(const KxPartScalarResult& r)
{
  const unsigned short* codes = KxPartScalarResult::GetResultColorIndices(&r);
  return codes ? std::vector<int>(codes, codes + r.GetNumResultColorIndices()) : std::vector<int>();
}

// Position of a node in a list, -1 when absent.
int kxpsrt_Find(const int* list, int count, int node)
{
  for (int i = 0; i < count; i++)
    if (list[i] == node) return i;
  return -1;
}

TEST(KxPartScalarResultMapping, EveryMappingPicksTheValueOfItsItem)
{
  TwoHexPart t = MakeTwoHexPart();
  const KxPartIFS& ifs = *t.ifs;
  const KxDataFEMElements& elements = *t.elements;
  ASSERT_EQ(10, ifs.GetNumPolygons());
  ASSERT_EQ(40, ifs.GetNumPolygonNodes());
  KxColorLegend legend;
  MakeValueLegend(legend);

  // mapping, value count, expected value index of every item (-1: code 0)
  struct Case {
    int mapping;
    int values;
    std::vector<int> want;
  };
  std::vector<Case> cases;
  std::vector<int> nodes(12), polygons(10), corners(40);
  for (int i = 0; i < 12; i++) nodes[i] = i;
  for (int i = 0; i < 10; i++) polygons[i] = i;
  for (int i = 0; i < 40; i++) corners[i] = i;
  cases.push_back({1, 12, nodes});
  cases.push_back({6, 10, polygons});
  cases.push_back({7, 40, corners});
  std::vector<int> byElement, byElementNode, byFace;
  for (int p = 0; p < 10; p++) {
    const int e = ifs.GetPolygonElement(p), s = ifs.GetPolygonFace(p);
    byElement.push_back(e);
    byFace.push_back(elements.GetElementSurfaceStartIndex(e) + s);
    const int* pn = ifs.GetPolygonNodes(p);
    for (int k = 0; k < 4; k++)
      byElementNode.push_back(8 * e + kxpsrt_Find(elements.GetElementNodes(e), 8, pn[k]));
  }
  cases.push_back({2, 2, byElement});
  cases.push_back({3, 16, byElementNode});
  cases.push_back({4, 12, byFace});

  for (const Case& c : cases) {
    KxRefPtr<KxDataPartScalarResult> data = kxpsrt_IndexValues(c.mapping, c.values);
    KxRefPtr<KxPartScalarResult> r = kxpsrt_Attach(t, data.get());
    ASSERT_TRUE(r->UpdateFringeColors(legend, *t.part)) << "mapping " << c.mapping;
    std::vector<int> want;
    for (int v : c.want) want.push_back(v < 0 ? 0 : v + 3);
    EXPECT_EQ(want, kxpsrt_Codes(*r)) << "mapping " << c.mapping;
  }
}

TEST(KxPartScalarResultMapping, ElementSurfaceNodeValuesFollowTheFaceNodeOrder)
{
  TwoHexPart t = MakeTwoHexPart();
  KxColorLegend legend;
  MakeValueLegend(legend);
  // Six faces of four nodes per hexahedron: 48 values, face f of element e starting at
  // 24 e + 4 f.
  KxRefPtr<KxDataPartScalarResult> data = kxpsrt_IndexValues(5, 48);
  KxRefPtr<KxPartScalarResult> r = kxpsrt_Attach(t, data.get());
  ASSERT_TRUE(r->UpdateFringeColors(legend, *t.part));
  const std::vector<int> codes = kxpsrt_Codes(*r);
  ASSERT_EQ(40u, codes.size());
  const KxElementTypeInfo& hex = KxElementTypeTable[9];
  for (int p = 0; p < 10; p++) {
    const int e = t.ifs->GetPolygonElement(p), s = t.ifs->GetPolygonFace(p);
    const int* pn = t.ifs->GetPolygonNodes(p);
    for (int k = 0; k < 4; k++) {
      const int local = kxpsrt_Find(t.elements->GetElementNodes(e), 8, pn[k]);
      int h = -1;
      for (int m = 0; m < hex.surfaces[s].numNodes; m++)
        if (hex.surfaces[s].nodes[m] == local) h = m;
      ASSERT_GE(h, 0);
      EXPECT_EQ(24 * e + 4 * s + h + 3, codes[size_t(4 * p + k)])
          << "polygon " << p << " vertex " << k;
    }
  }

  // The face-node start list cannot be made: false, and no stale codes are left.
  KxSetAllocationFailure(1);
  const bool updated = r->UpdateFringeColors(legend, *t.part);
  KxSetAllocationFailure(0);
  EXPECT_FALSE(updated);
  EXPECT_EQ(0, r->GetNumResultColorIndices());
}

TEST(KxPartScalarResultMapping, ItemsWithoutASourceGetCodeZero)
{
  KxColorLegend legend;
  MakeValueLegend(legend);
  {
    // A polygon without element (-1) under the element mapping.
    TwoHexPart t = MakeTwoHexPart();
    (*t.ifs->GetPolygonToElementArray())[3] = -1;
    KxRefPtr<KxDataPartScalarResult> data = kxpsrt_IndexValues(2, 2);
    KxRefPtr<KxPartScalarResult> r = kxpsrt_Attach(t, data.get());
    ASSERT_TRUE(r->UpdateFringeColors(legend, *t.part));
    EXPECT_EQ(0, kxpsrt_Codes(*r)[3]);
    EXPECT_NE(0, kxpsrt_Codes(*r)[2]);
  }
  {
    // A face set without face numbers: the face mappings colour nothing.
    TwoHexPart t = MakeTwoHexPart();
    KxRefPtr<KxPartIFS> plain(new KxPartIFS);
    ASSERT_TRUE(plain->Allocate(2, 8, true, 0, false, true, false));
    plain->SetConstNumPolygonNodes(4);
    const int quad[4] = {0, 1, 2, 3};
    ASSERT_TRUE(plain->AddPolygon(quad, 4, 0));
    ASSERT_TRUE(plain->AddPolygon(quad, 4, 1));
    ASSERT_EQ(nullptr, plain->GetPolygonFaceData());
    t.part->SetPartIFS(plain.get());
    for (int mapping : {4, 5}) {
      KxRefPtr<KxDataPartScalarResult> data = kxpsrt_IndexValues(mapping, 48);
      KxRefPtr<KxPartScalarResult> r = kxpsrt_Attach(t, data.get());
      ASSERT_TRUE(r->UpdateFringeColors(legend, *t.part)) << mapping;
      const std::vector<int> codes = kxpsrt_Codes(*r);
      EXPECT_EQ(std::vector<int>(codes.size(), 0), codes) << mapping;
      EXPECT_FALSE(codes.empty());
    }
  }
  {
    // Values too few for the items: the items past them are undefined, not read.
    TwoHexPart t = MakeTwoHexPart();
    KxRefPtr<KxDataPartScalarResult> data = kxpsrt_IndexValues(3, 8);
    KxRefPtr<KxPartScalarResult> r = kxpsrt_Attach(t, data.get());
    ASSERT_TRUE(r->UpdateFringeColors(legend, *t.part));
    for (int p = 0; p < 10; p++)
      if (t.ifs->GetPolygonElement(p) == 1)
        for (int k = 0; k < 4; k++) EXPECT_EQ(0, kxpsrt_Codes(*r)[size_t(4 * p + k)]);
  }
}

TEST(KxPartScalarResultMapping, MissingInputsAndUnknownMappings)
{
  KxColorLegend legend;
  MakeValueLegend(legend);
  TwoHexPart t = MakeTwoHexPart();

  // An empty value array: every item undefined, for the full count.
  KxRefPtr<KxDataPartScalarResult> empty = kxpsrt_IndexValues(6, 0);
  KxRefPtr<KxPartScalarResult> r = kxpsrt_Attach(t, empty.get());
  ASSERT_TRUE(r->UpdateFringeColors(legend, *t.part));
  EXPECT_EQ(std::vector<int>(10, 0), kxpsrt_Codes(*r));

  // An unknown mapping leaves the codes as they were.
  empty->SetResultMapping(42);
  EXPECT_FALSE(r->UpdateFringeColors(legend, *t.part));
  EXPECT_EQ(10, r->GetNumResultColorIndices());

  // Without face set: false, codes kept.
  empty->SetResultMapping(6);
  t.part->SetPartIFS(nullptr);
  EXPECT_FALSE(r->UpdateFringeColors(legend, *t.part));
  EXPECT_EQ(10, r->GetNumResultColorIndices());
  t.part->SetPartIFS(t.ifs.get());

  // Without polygon-to-element array or elements: freed, false.
  for (int mapping : {2, 3, 4, 5}) {
    KxRefPtr<KxDataPartScalarResult> data = kxpsrt_IndexValues(mapping, 48);
    KxRefPtr<KxPartScalarResult> withData = kxpsrt_Attach(t, data.get());
    ASSERT_TRUE(withData->SetNumResultColorIndices(5, true));
    EXPECT_FALSE(mapping == 2   ? withData->UpdateElementFringeColors(legend, nullptr)
                 : mapping == 3 ? withData->UpdateElementNodeFringeColors(legend, nullptr, *t.ifs)
                 : mapping == 4
                     ? withData->UpdateElementSurfaceFringeColors(legend, nullptr, *t.ifs)
                     : withData->UpdateElementSurfaceNodeFringeColors(legend, nullptr, *t.ifs))
        << mapping;
    EXPECT_EQ(nullptr, KxPartScalarResult::GetResultColorIndices(withData.get())) << mapping;
    EXPECT_EQ(0, withData->GetNumResultColorIndices());
  }

  // Without data result: freed, false; node averages likewise.
  KxRefPtr<KxPartScalarResult> none(new KxPartScalarResult);
  ASSERT_TRUE(none->SetNumResultColorIndices(3, false));
  ASSERT_TRUE(none->SetNumNodeAverageResultColorIndices(3, false));
  EXPECT_FALSE(none->UpdateFringeColors(legend, *t.part));
  EXPECT_EQ(0, none->GetNumResultColorIndices());
  EXPECT_FALSE(none->UpdateNodeAverageResultColors(legend, 12));
  EXPECT_EQ(0, none->GetNumNodeAverageColorIndices());
  EXPECT_EQ(99, none->GetResultMapping());
}

TEST(KxPartScalarResultMapping, LegendGuardsHoldThroughThePart)
{
  TwoHexPart t = MakeTwoHexPart();
  KxRefPtr<KxDataPartScalarResult> data = kxpsrt_IndexValues(1, 12);
  (*data->GetValues())[0] = 0.0f;
  (*data->GetValues())[1] = -3.0f;
  (*data->GetValues())[2] = KX_FLOAT_UNDEFINED;
  (*data->GetValues())[3] = std::numeric_limits<float>::quiet_NaN();
  KxRefPtr<KxPartScalarResult> r = kxpsrt_Attach(t, data.get());

  // A logarithmic legend whose minimum is not positive: log10 of it is -inf and the
  // exponent width infinite. Every code must still be a table entry, and no NaN may
  // reach an integer conversion (the sanitizers watch that).
  KxColorLegend legend;
  legend.SetRange(KxFloatRange(0, 10), false);
  ASSERT_TRUE(legend.SetNumLevelColors(11));
  legend.SetLogarithmicMode(true, false);
  ASSERT_EQ(0.0f, legend.GetRange().min);
  ASSERT_TRUE(r->UpdateFringeColors(legend, *t.part));
  const std::vector<int> codes = kxpsrt_Codes(*r);
  ASSERT_EQ(12u, codes.size());
  EXPECT_EQ(1, codes[0]);  // 0 and below: below the range
  EXPECT_EQ(1, codes[1]);
  EXPECT_EQ(0, codes[2]);  // undefined
  EXPECT_EQ(0, codes[3]);
  for (int c : codes) EXPECT_LE(c, 11 + 2);
}

TEST(KxPartScalarResultArrays, ResizeRule)
{
  KxRefPtr<KxPartScalarResult> r(new KxPartScalarResult);
  ASSERT_TRUE(r->SetNumResultColorIndices(4, true));
  unsigned short* first = KxPartScalarResult::GetResultColorIndices(r.get());
  r->SetResultColorIndex(2, 9);
  // The same count keeps the array and what it holds.
  ASSERT_TRUE(r->SetNumResultColorIndices(4, false));
  EXPECT_EQ(first, KxPartScalarResult::GetResultColorIndices(r.get()));
  EXPECT_EQ(9, KxPartScalarResult::GetResultColorIndices(r.get())[2]);
  // Zero frees and succeeds.
  ASSERT_TRUE(r->SetNumResultColorIndices(0, false));
  EXPECT_EQ(nullptr, KxPartScalarResult::GetResultColorIndices(r.get()));

  // The clear flag zeroes the array it sizes, not the other one.
  ASSERT_TRUE(r->SetNumResultColorIndices(3, true));
  ASSERT_TRUE(r->SetNumNodeAverageResultColorIndices(3, false));
  for (int i = 0; i < 3; i++) {
    r->SetResultColorIndex(i, 5);
    r->SetNodeAverageColorIndex(i, 6);
  }
  ASSERT_TRUE(r->SetNumNodeAverageResultColorIndices(3, true));
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(5, KxPartScalarResult::GetResultColorIndices(r.get())[i]);
    EXPECT_EQ(0, KxPartScalarResult::GetColorIndicesForMapping(r.get(), 1)[i]);
  }

  // A failed allocation leaves no array and count 0.
  KxSetAllocationFailure(1);
  EXPECT_FALSE(r->SetNumResultColorIndices(7, true));
  KxSetAllocationFailure(0);
  EXPECT_EQ(nullptr, KxPartScalarResult::GetResultColorIndices(r.get()));
  EXPECT_EQ(0, r->GetNumResultColorIndices());
}

TEST(KxPartScalarResultArrays, AccessorsByMapping)
{
  EXPECT_EQ(nullptr, KxPartScalarResult::GetDataResult(nullptr));
  EXPECT_EQ(nullptr, KxPartScalarResult::GetNodeColorIndices(nullptr));
  EXPECT_EQ(nullptr, KxPartScalarResult::GetColorIndicesForMapping(nullptr, 1));

  // Without data the mapping is 99, and asking for 99 gives the result codes.
  KxRefPtr<KxPartScalarResult> r(new KxPartScalarResult);
  ASSERT_TRUE(r->SetNumResultColorIndices(2, true));
  EXPECT_EQ(KxPartScalarResult::GetResultColorIndices(r.get()),
            KxPartScalarResult::GetColorIndicesForMapping(r.get(), 99));
  EXPECT_EQ(nullptr, KxPartScalarResult::GetNodeColorIndices(r.get()));

  // A per-node result without node averages: the node codes are the result codes.
  KxRefPtr<KxDataPartScalarResult> perNode = kxpsrt_IndexValues(1, 2);
  r->SetDataResult(perNode.get());
  EXPECT_EQ(KxPartScalarResult::GetResultColorIndices(r.get()),
            KxPartScalarResult::GetNodeColorIndices(r.get()));
  // A per-element result: node codes only from node averages.
  KxRefPtr<KxDataPartScalarResult> perElement = kxpsrt_IndexValues(2, 2);
  r->SetDataResult(perElement.get());
  EXPECT_EQ(nullptr, KxPartScalarResult::GetNodeColorIndices(r.get()));
  ASSERT_TRUE(r->SetNumNodeAverageResultColorIndices(2, true));
  EXPECT_NE(nullptr, KxPartScalarResult::GetNodeColorIndices(r.get()));
  EXPECT_EQ(KxPartScalarResult::GetNodeColorIndices(r.get()),
            KxPartScalarResult::GetColorIndicesForMapping(r.get(), 1));
  EXPECT_EQ(nullptr, KxPartScalarResult::GetColorIndicesForMapping(r.get(), 3));
}

TEST(KxPartScalarResultArrays, NodeAverageCodes)
{
  KxColorLegend legend;
  MakeValueLegend(legend);
  KxRefPtr<KxDataPartScalarResult> data = kxpsrt_IndexValues(2, 2);
  KxRefPtr<KxPartScalarResult> r(new KxPartScalarResult);
  r->SetDataResult(data.get());
  EXPECT_FALSE(r->UpdateNodeAverageResultColors(legend, 3));
  KxFloatArray* averages = new KxFloatArray;
  averages->Add(10);
  averages->Add(20);
  data->SetNodeAverageValues(averages);
  ASSERT_TRUE(r->UpdateNodeAverageResultColors(legend, 3));
  // One code per display node; a node past the averages is undefined.
  ASSERT_EQ(3, r->GetNumNodeAverageColorIndices());
  const unsigned short* codes = KxPartScalarResult::GetColorIndicesForMapping(r.get(), 1);
  EXPECT_EQ(13, codes[0]);
  EXPECT_EQ(23, codes[1]);
  EXPECT_EQ(0, codes[2]);
}

TEST(KxPartScalarResultDerived, InterpolatedAndScaledResults)
{
  KxRefPtr<KxDataPartScalarResult> a = kxpsrt_IndexValues(1, 3);
  KxRefPtr<KxDataPartScalarResult> b = kxpsrt_IndexValues(1, 3);
  for (int i = 0; i < 3; i++) (*b->GetValues())[i] = 10.0f + float(i);
  (*b->GetValues())[2] = KX_FLOAT_UNDEFINED;
  KxRefPtr<KxPartScalarResult> first(new KxPartScalarResult), second(new KxPartScalarResult);
  first->SetResultID(KxResultID(4, 1));
  first->SetDataResult(a.get());
  second->SetDataResult(b.get());

  KxRefPtr<KxPartScalarResult> mid(new KxPartScalarResult);
  ASSERT_TRUE(mid->SetNumResultColorIndices(3, true));
  ASSERT_TRUE(mid->CreateInterpolatedResult(*first, *second, 0.5f));
  EXPECT_EQ(KxResultID(4, 1), mid->GetResultID());
  EXPECT_EQ(0, mid->GetNumResultColorIndices());  // codes follow at the next update
  ASSERT_NE(nullptr, mid->GetDataResult());
  EXPECT_NE(a.get(), mid->GetDataResult());
  EXPECT_FLOAT_EQ(5.0f, mid->GetDataResult()->GetValue(0));
  EXPECT_FLOAT_EQ(6.0f, mid->GetDataResult()->GetValue(1));
  EXPECT_GT(mid->GetDataResult()->GetValue(2), KX_FLOAT_UNDEFINED_LIMIT);

  // A second result without data: true, no data, first's ID.
  KxRefPtr<KxPartScalarResult> bare(new KxPartScalarResult);
  KxRefPtr<KxPartScalarResult> none(new KxPartScalarResult);
  ASSERT_TRUE(none->CreateInterpolatedResult(*first, *bare, 0.5f));
  EXPECT_EQ(nullptr, none->GetDataResult());
  EXPECT_EQ(KxResultID(4, 1), none->GetResultID());

  // Scaling by 0.5 halves defined values and keeps undefined ones, with ID and mapping.
  (*a->GetValues())[1] = KX_FLOAT_UNDEFINED;
  (*a->GetValues())[2] = 8.0f;
  a->SetResultMapping(7);
  KxRefPtr<KxPartScalarResult> scaled(new KxPartScalarResult);
  ASSERT_TRUE(scaled->CreateScaledResult(first.get(), 0.5f));
  ASSERT_NE(nullptr, scaled->GetDataResult());
  EXPECT_EQ(KxResultID(4, 1), scaled->GetResultID());
  EXPECT_EQ(7, scaled->GetResultMapping());
  EXPECT_FLOAT_EQ(0.0f, scaled->GetDataResult()->GetValue(0));
  EXPECT_GT(scaled->GetDataResult()->GetValue(1), KX_FLOAT_UNDEFINED_LIMIT);
  EXPECT_FLOAT_EQ(4.0f, scaled->GetDataResult()->GetValue(2));
  EXPECT_FLOAT_EQ(8.0f, a->GetValue(2));  // the source is untouched

  EXPECT_FALSE(scaled->CreateScaledResult(nullptr, 0.5f));
  EXPECT_FALSE(scaled->CreateScaledResult(bare.get(), 0.5f));

  // Allocation failures of the new data result.
  KxRefPtr<KxPartScalarResult> failing(new KxPartScalarResult);
  KxSetAllocationFailure(1);
  EXPECT_FALSE(failing->CreateInterpolatedResult(*first, *second, 0.5f));
  KxSetAllocationFailure(1);
  EXPECT_FALSE(failing->CreateScaledResult(first.get(), 0.5f));
  KxSetAllocationFailure(0);
  EXPECT_EQ(nullptr, failing->GetDataResult());
}

}  // namespace
