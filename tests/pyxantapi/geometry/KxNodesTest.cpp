// Node arrays with optional IDs and source indices, their lazy box, dumps,
// interpolation, and packed normals.
#include "KxNodes.h"

#include <gtest/gtest.h>

#include <string>

#include "KxArray.h"

namespace {

// Large enough to count as undefined. Having it in x alone is enough for a node to be skipped by
// transformations and dumped as UNDEF.
const float kUndef = 3.0e38f;

// Captures what the trace writes to the console while it lives.
class TraceCapture {
 public:
  // gtest allows one stdout capture at a time, and it ends at Take, not at destruction. Take must
  // therefore run before the next TraceCapture is constructed.
  TraceCapture() { ::testing::internal::CaptureStdout(); }
  std::string Take() { return ::testing::internal::GetCapturedStdout(); }
};

TEST(KxNodesTest, AddRemoveInsertKeepArraysInStep)
{
  KxRefPtr<KxNodes> nodes(new KxNodes(true, true));
  EXPECT_EQ(0, nodes->AddNode(KxVector(1, 2, 3), 7, 10));
  EXPECT_EQ(1, nodes->AddNode(KxVector(-1, 0, 5), 9, 11));
  EXPECT_EQ(2, nodes->AddNode(KxVector(0, 0, 0), 7, 12));
  // Nodes 0 and 2 both carry ID 7; the search gives the lowest index.
  EXPECT_EQ(0, nodes->FindNodeByID(7));
  EXPECT_EQ(1, nodes->FindNodeByID(9));
  EXPECT_EQ(-1, nodes->FindNodeByID(8));

  // The IDs go from 7, 9, 7 to 7, 20, 9, 7, and removing node 0 leaves 20, 9, 7. Node 0 is then
  // the inserted one, and its ID and source index must have moved with its coordinate.
  ASSERT_TRUE(nodes->InsertNode(1, KxVector(4, 4, 4), 20, 30));
  nodes->RemoveNode(0);
  ASSERT_EQ(3, nodes->GetNumNodes());
  ASSERT_EQ(3, nodes->GetIDArray()->GetCount());
  ASSERT_EQ(3, nodes->GetSourceIndexArray()->GetCount());
  KxNodeInfo info;
  nodes->GetNode(0, info);
  EXPECT_EQ(20, info.id);
  EXPECT_EQ(30, info.sourceIndex);
  EXPECT_TRUE(info.coordinate == KxVector(4, 4, 4));

  // Negative values are not written.
  KxNodeInfo update;
  update.coordinate = KxVector(8, 8, 8);
  nodes->SetNode(0, update);
  nodes->GetNode(0, info);
  EXPECT_EQ(20, info.id);
  EXPECT_TRUE(info.coordinate == KxVector(8, 8, 8));

  KxRefPtr<KxNodes> bare(new KxNodes);
  bare->AddNode(KxVector(1, 1, 1));
  // Without an ID array there is nothing to match, so even a search for -1 finds no node.
  EXPECT_EQ(-1, bare->FindNodeByID(-1));
  // The record still holds 20 and 30 from the earlier read, so GetNode has to overwrite both with
  // -1 when the arrays are absent.
  bare->GetNode(0, info);
  EXPECT_EQ(-1, info.id);
  EXPECT_EQ(-1, info.sourceIndex);
}

TEST(KxNodesTest, SetNodeSkipsValuesTheNodesHaveNoArrayFor)
{
  KxNodeInfo fresh;
  EXPECT_EQ(-1, fresh.id);
  EXPECT_EQ(-1, fresh.sourceIndex);
  EXPECT_TRUE(fresh.coordinate == KxVector(0, 0, 0));

  KxRefPtr<KxNodes> nodes(new KxNodes);
  nodes->AddNode(KxVector(0, 0, 0));
  KxNodeInfo info;
  info.id = 5;
  info.sourceIndex = 6;
  info.coordinate = KxVector(1, 2, 3);
  // Writing an ID or source index does not create the array for it; only the coordinate is stored.
  nodes->SetNode(0, info);
  EXPECT_EQ(nullptr, nodes->GetIDArray());
  EXPECT_EQ(nullptr, nodes->GetSourceIndexArray());
  KxNodeInfo out;
  nodes->GetNode(0, out);
  EXPECT_TRUE(out.coordinate == KxVector(1, 2, 3));
  EXPECT_EQ(-1, out.id);
}

TEST(KxNodesTest, BoundingBoxIsRecomputedLazily)
{
  KxRefPtr<KxNodes> nodes(new KxNodes);
  KxBoundingBox out(9, 9, 9, 9, 9, 9);
  // The nines are a sentinel: with no nodes the result is null and the caller's box stays
  // untouched.
  EXPECT_EQ(nullptr, nodes->GetBoundingBox(&out));
  EXPECT_TRUE(out == KxBoundingBox(9, 9, 9, 9, 9, 9));

  nodes->AddNode(KxVector(1, 2, 3));
  nodes->AddNode(KxVector(-1, 0, 5));
  ASSERT_NE(nullptr, nodes->GetBoundingBox(&out));
  EXPECT_TRUE(out == KxBoundingBox(-1, 0, 3, 1, 2, 5));
  nodes->Translate(KxVector(1, 1, 1));
  // The stored box is read first because this getter does not recompute: it still shows the extent
  // from before the translation. GetBoundingBox then brings it up to date, moving each bound by 1.
  EXPECT_TRUE(*nodes->GetStoredBoundingBox(nullptr) == KxBoundingBox(-1, 0, 3, 1, 2, 5));
  EXPECT_TRUE(*nodes->GetBoundingBox(nullptr) == KxBoundingBox(0, 1, 4, 2, 3, 6));

  // A stored box is used as it is until something marks it out of date.
  nodes->SetBoundingBox(KxBoundingBox(0, 0, 0, 1, 1, 1));
  EXPECT_TRUE(*nodes->GetBoundingBox(nullptr) == KxBoundingBox(0, 0, 0, 1, 1, 1));
}

TEST(KxNodesTest, TransformationsSkipUndefinedCoordinates)
{
  KxRefPtr<KxNodes> nodes(new KxNodes);
  nodes->AddNode(KxVector(kUndef, 0, 0));
  nodes->AddNode(KxVector(1, 2, 3));
  nodes->Translate(KxVector(1, 1, 1));
  nodes->Scale(2.0f);
  nodes->Scale(1, 10, 100);
  KxVectorArray& c = *nodes->GetCoordinates();
  // One undefined component protects the whole node: y and z stay 0 although the translation would
  // have made them 1.
  EXPECT_TRUE(c[0] == KxVector(kUndef, 0, 0));
  // Each step applies in turn: (1+1)*2*1 = 4, (2+1)*2*10 = 60 and (3+1)*2*100 = 800.
  EXPECT_TRUE(c[1] == KxVector(4, 60, 800));
}

TEST(KxNodesTest, CopyFollowsTheSourcesArrays)
{
  KxRefPtr<KxNodes> source(new KxNodes(true, false));
  source->AddNode(KxVector(1, 2, 3), 4);
  KxRefPtr<KxNodes> target(new KxNodes(true, true));
  target->AddNode(KxVector(0, 0, 0), 1, 2);
  target->AddNode(KxVector(0, 0, 0), 1, 2);
  // The target starts with more nodes and one more array than the source, so Copy has to shrink it
  // and drop its source indices.
  ASSERT_TRUE(target->Copy(*source));
  EXPECT_EQ(1, target->GetNumNodes());
  ASSERT_NE(nullptr, target->GetIDArray());
  EXPECT_EQ(4, (*target->GetIDArray())[0]);
  EXPECT_EQ(nullptr, target->GetSourceIndexArray());
}

TEST(KxNodesTest, SetNumNodesResizesEveryArray)
{
  KxRefPtr<KxNodes> nodes(new KxNodes(true, true));
  nodes->AddNode(KxVector(1, 1, 1), 3, 4);
  ASSERT_TRUE(nodes->SetNumNodes(4));
  EXPECT_EQ(4, nodes->GetNumNodes());
  EXPECT_EQ(4, nodes->GetIDArray()->GetCount());
  EXPECT_EQ(4, nodes->GetSourceIndexArray()->GetCount());
  EXPECT_EQ(3, (*nodes->GetIDArray())[0]);
  ASSERT_TRUE(nodes->SetNumNodes(0));
  EXPECT_EQ(0, nodes->GetNumNodes());
  // Resizing to zero empties the ID array but keeps it, so the nodes still count as having IDs.
  EXPECT_EQ(0, nodes->GetIDArray()->GetCount());
}

TEST(KxNodesTest, InterpolatedNodes)
{
  KxRefPtr<KxNodes> a(new KxNodes(true, false));
  KxRefPtr<KxNodes> b(new KxNodes);
  a->AddNode(KxVector(0, 0, 0), 11);
  a->AddNode(KxVector(kUndef, 0, 0), 12);
  b->AddNode(KxVector(2, 4, 6));
  b->AddNode(KxVector(1, 1, 1));

  // The output starts with the opposite arrays of the first input. The call must add IDs and drop
  // source indices to match it.
  KxRefPtr<KxNodes> out(new KxNodes(false, true));
  ASSERT_TRUE(out->CreateInterpolatedNodes(*a, *b, 0.5f, true));
  ASSERT_EQ(2, out->GetNumNodes());
  EXPECT_TRUE((*out->GetCoordinates())[0] == KxVector(1, 2, 3));
  // A node undefined in either input stays undefined instead of being blended: here only the first
  // input lacks it.
  EXPECT_TRUE((*out->GetCoordinates())[1].IsUndefined());
  ASSERT_NE(nullptr, out->GetIDArray());
  EXPECT_EQ(12, (*out->GetIDArray())[1]);
  EXPECT_EQ(nullptr, out->GetSourceIndexArray());

  // With the last argument false, the IDs left by the previous call are removed, although the
  // first input has some.
  ASSERT_TRUE(out->CreateInterpolatedNodes(*a, *b, 0.0f, false));
  EXPECT_EQ(nullptr, out->GetIDArray());
}

TEST(KxNodesTest, DumpTexts)
{
  KxRefPtr<KxNodes> nodes(new KxNodes(true, false));
  nodes->AddNode(KxVector(kUndef, 1.5f, -2), 7);
  nodes->AddNode(KxVector(0, 0, 0), 8);
  TraceCapture capture;
  // Five nodes from index 1 exceed the two present. The dump reports the error, cuts the count to
  // 1 and still prints that node.
  nodes->DumpNodes(1, 5);
  std::string text = capture.Take();
  EXPECT_EQ(
      ">>>>KxNodes   total num nodes = 2\n"
      ">>>>ERROR in requested range (iNumNodes)\n"
      ">>>>dumping range 1 to 1 (num nodes 1)\n"
      ">>>>-----------------------------------------------\n"
      "1: id=8   coord=0.000000  0.000000  0.000000  \n",
      text);

  TraceCapture all;
  nodes->Dump();
  text = all.Take();
  EXPECT_NE(std::string::npos, text.find("0: id=7   coord=UNDEF  1.500000  -2.000000  \n")) << text;

  TraceCapture outOfRange;
  // A start beyond the end is moved to the last node, index 1.
  nodes->DumpNodes(9, 1);
  text = outOfRange.Take();
  EXPECT_NE(std::string::npos, text.find(">>>>ERROR in requested range (iStartIdx)\n"
                                         ">>>>dumping range 1 to 1 (num nodes 1)\n"))
      << text;

  KxRefPtr<KxNodes> empty(new KxNodes);
  TraceCapture none;
  // The last index is start + count - 1, so an empty set prints 0 to -1.
  empty->DumpNodes(0, 3);
  text = none.Take();
  EXPECT_NE(std::string::npos, text.find(">>>>dumping range 0 to -1 (num nodes 0)\n")) << text;
}

TEST(KxNormalsTest, PackingRoundTrips)
{
  // The expected bytes agree with scaling by 128, dropping the fraction and clamping to -128..127:
  // 0.6 gives 76.8 and so 76, while 1 gives 128 and so 127.
  struct Case {
    KxVector in;
    signed char packed[3];
  } cases[] = {
      {KxVector(1, -1, 0), {127, -128, 0}},
      {KxVector(0.5f, -0.5f, 0), {64, -64, 0}},
      {KxVector(0.25f, -0.75f, 0.6f), {32, -96, 76}},
  };
  for (const Case& c : cases) {
    signed char packed[3];
    KxPackNormal(c.in, packed);
    for (int k = 0; k < 3; k++) EXPECT_EQ(c.packed[k], packed[k]) << k;
    KxVector back;
    KxUnpackNormal(packed, back);
    EXPECT_NEAR(c.in.x, back.x, 1.0f / 127);
    EXPECT_NEAR(c.in.y, back.y, 1.0f / 127);
    EXPECT_NEAR(c.in.z, back.z, 1.0f / 127);
  }
  KxVector back;
  const signed char extremes[3] = {127, -128, 0};
  KxUnpackNormal(extremes, back);
  // Exact comparison: both ends of the uneven byte range must unpack to full length.
  EXPECT_TRUE(back == KxVector(1, -1, 0));

  // Values off the unit sphere saturate instead of wrapping around.
  signed char packed[3];
  KxPackNormal(KxVector(kUndef, -kUndef, 2), packed);
  EXPECT_EQ(127, packed[0]);
  EXPECT_EQ(-128, packed[1]);
  EXPECT_EQ(127, packed[2]);
}

TEST(KxNormalsTest, ResizeAndUndefinedMarker)
{
  KxNormals normals;
  ASSERT_TRUE(normals.SetNumNormals(3));
  normals.SetAll(KxVector(0, 0, 1));
  normals.SetNormal(1, KxVector(-1, 0, 0));
  normals.SetUndefined(2);
  EXPECT_FALSE(normals.IsUndefined(0));
  EXPECT_TRUE(normals.IsUndefined(2));
  ASSERT_TRUE(normals.SetNumNormals(3));
  // Three bytes per normal, so byte 3 is x of normal 1. Resizing to the same count keeps the
  // contents.
  EXPECT_EQ(-128, normals.GetData()[3]);
  EXPECT_EQ(127, normals.GetData()[2]);
  // Only the first two bytes decide.
  normals.GetData()[0] = 127;
  // No unit vector has both x and y at 1, so this pair cannot clash with a real normal. The z byte
  // is still 127 from SetAll.
  normals.GetData()[1] = 127;
  EXPECT_TRUE(normals.IsUndefined(0));
  ASSERT_TRUE(normals.SetNumNormals(0));
  EXPECT_EQ(nullptr, normals.GetData());
  EXPECT_EQ(0, normals.GetNumNormals());
}

}  // namespace
