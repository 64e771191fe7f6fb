// Surface paths over the display parts of a frame: segments from walks toward each other,
// points joined where segments meet, equidistant samples, and the failures of a set-up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "KxDataFEMElements.h"
#include "KxDataInterface.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataValueCollection.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrame.h"
#include "KxFrameSet.h"
#include "KxIFSTraverser.h"
#include "KxMatrix4.h"
#include "KxSelection.h"
#include "KxSurfacePath.h"
#include "pyxantapi/display/SurfaceMeshTestSupport.h"

namespace {

// A frame set with one frame holding the given grids as parts 0, 1, ...
class KxSurfacePathFixture : public ::testing::Test {
 protected:
  void TearDown() override { m_fs->SetNumFrames(0); }

  void AddFrame(surfmesh::TravQuadPart a) { AddFrameParts(&a, 1); }
  void AddFrame(surfmesh::TravQuadPart a, surfmesh::TravQuadPart b)
  {
    surfmesh::TravQuadPart both[2] = {std::move(a), std::move(b)};
    AddFrameParts(both, 2);
  }
  void AddFrameParts(surfmesh::TravQuadPart* grids, int count)
  {
    KxFrame* frame = new KxFrame();
    m_fs->AddFrame(frame);
    frame->SetNumParts(count);
    for (int i = 0; i < count; i++) {
      frame->SetPart(i, grids[i].part.release());
      m_keep.push_back(std::move(grids[i]));
    }
  }

  static KxSelectItem NodeItem(int part, int node)
  {
    KxSelectItem item;
    item.frame.iIdx = 0;
    item.part.iIdx = part;
    item.node.iIdx = node;
    return item;
  }

  static std::vector<KxVector> Points(const KxVectorArray& a)
  {
    std::vector<KxVector> out;
    for (int i = 0; i < a.GetCount(); i++) out.push_back(a[i]);
    return out;
  }

  KxRefPtr<KxFrameSet> m_fs{KxFrameSet::Create()};
  std::vector<surfmesh::TravQuadPart> m_keep;
  KxSurfacePath m_path;
};

TEST_F(KxSurfacePathFixture, ThreeWayPointsJoinFourSegments)
{
  AddFrame(surfmesh::TravMakeGrid(3, 2));
  // Nodes 4 (0, 1), 6 (2, 1) and 11 (3, 2): along the grid line, then the diagonal.
  ASSERT_TRUE(m_path.SetupFromSelection(m_fs.get(), KX_SELECT_NODE,
                                        {NodeItem(0, 4), NodeItem(0, 6), NodeItem(0, 11)}, true));
  EXPECT_EQ(4, m_path.GetNumSegments());
  const std::vector<KxVector> expected = {KxVector(0, 1, 0), KxVector(1, 1, 0), KxVector(2, 1, 0),
                                          KxVector(3, 2, 0)};
  const std::vector<KxVector> points = Points(m_path.GetPathPoints());
  ASSERT_EQ(expected.size(), points.size());
  for (size_t i = 0; i < points.size(); i++) {
    EXPECT_NEAR(expected[i].x, points[i].x, 1e-5f) << i;
    EXPECT_NEAR(expected[i].y, points[i].y, 1e-5f) << i;
  }
  // Every segment runs in path order: the backward walks were turned round.
  for (int s = 0; s < m_path.GetNumSegments(); s++)
    EXPECT_EQ(s % 2 == 1, m_path.GetSegment(s)->IsReverse()) << s;
  // Without sampling the samples are the path points.
  EXPECT_EQ(4, m_path.GetSamples().GetNumSamples());
  EXPECT_EQ(-1.0, m_path.GetSampleSpacing());

  // Automatic count: the length over half the shortest piece, plus one.
  ASSERT_TRUE(m_path.SetNumSamples(0));
  EXPECT_FALSE(m_path.SetNumSamples(0));
  ASSERT_TRUE(m_path.SetSamplingEnabled(true));
  const double length = 2.0 + std::sqrt(2.0);
  const KxSurfacePathSamples& samples = m_path.GetSamples();
  ASSERT_EQ(7, samples.GetNumSamples());
  EXPECT_NEAR(length / 6, m_path.GetSampleSpacing(), 1e-6);
  EXPECT_EQ(KxVector(0, 1, 0), samples.GetPoints()[0]);
  EXPECT_EQ(KxVector(3, 2, 0), samples.GetPoints()[6]);
  EXPECT_EQ(1.0f, samples.GetParameters()[6]);
  // Each sample lies at its fraction of its piece: sample 1 at 0.569 along (0,1)-(1,1).
  EXPECT_EQ(0, samples.GetSections()[1]);
  EXPECT_EQ(0, samples.GetSegments()[1]);
  EXPECT_NEAR(length / 6, samples.GetPoints()[1].x, 1e-5f);
  // Spacing along the path between consecutive samples on the straight part.
  EXPECT_NEAR(length / 6, (samples.GetPoints()[2] - samples.GetPoints()[1]).Length(), 1e-5f);

  ASSERT_TRUE(m_path.SetNumSamples(5000));
  EXPECT_EQ(2049, samples.GetNumSamples());
  EXPECT_EQ(KxVector(3, 2, 0), samples.GetPoints()[2048]);
  ASSERT_TRUE(m_path.SetNumSamples(5));
  EXPECT_EQ(5, samples.GetNumSamples());
}

TEST_F(KxSurfacePathFixture, SameNodeTwiceIsOnePoint)
{
  AddFrame(surfmesh::TravMakeGrid(3, 2));
  m_path.SetSamplingEnabled(true);
  ASSERT_TRUE(m_path.SetupFromSelection(m_fs.get(), KX_SELECT_NODE,
                                        {NodeItem(0, 5), NodeItem(0, 5)}, true));
  EXPECT_EQ(1, m_path.GetPathPoints().GetCount());
  ASSERT_EQ(1, m_path.GetSamples().GetNumSamples());
  EXPECT_EQ(KxVector(1, 1, 0), m_path.GetSamples().GetPoints()[0]);

  // Switching to picked points when the way points carry no polygon keeps the nodes.
  EXPECT_TRUE(m_path.SetUseIntersectionPoints(true));
  EXPECT_EQ(KxVector(1, 1, 0), m_path.GetPathPoints()[0]);
}

TEST_F(KxSurfacePathFixture, UnsuitableSelectionsLeaveAnEmptyPath)
{
  AddFrame(surfmesh::TravMakeGrid(3, 2));
  const struct {
    int type;
    std::vector<KxSelectItem> items;
    int code;
  } cases[] = {
      {KX_SELECT_NODE, {NodeItem(0, 4)}, KX_ERR_SURFACE_PATH_TOO_FEW},
      {KX_SELECT_POLYGON_EDGE, {NodeItem(0, 4), NodeItem(0, 6)}, KX_ERR_SURFACE_PATH_UNSUITABLE},
      // A way point on a part the frame does not have.
      {KX_SELECT_NODE, {NodeItem(0, 4), NodeItem(5, 6)}, KX_ERR_SURFACE_PATH_UNSUITABLE},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(m_path.SetupFromSelection(m_fs.get(), KX_SELECT_NODE,
                                          {NodeItem(0, 4), NodeItem(0, 6)}, true));
    EXPECT_FALSE(m_path.SetupFromSelection(m_fs.get(), c.type, c.items, true)) << c.code;
    EXPECT_EQ(c.code, m_path.GetErrorCode()) << c.code;
    EXPECT_EQ(0, m_path.GetNumSegments()) << c.code;
    EXPECT_EQ(0, m_path.GetPathPoints().GetCount()) << c.code;
    EXPECT_EQ(0, m_path.GetSamples().GetNumSamples()) << c.code;
  }
  // Without computing, the way points and the kind are kept and the path stays empty.
  EXPECT_FALSE(m_path.SetupFromSelection(m_fs.get(), KX_SELECT_NODE,
                                         {NodeItem(0, 4), NodeItem(0, 6)}, false));
  EXPECT_EQ(KX_SELECT_NODE, m_path.GetSelectionType());
  EXPECT_EQ(2u, m_path.GetWayPoints().size());
  EXPECT_EQ(0, m_path.GetPathPoints().GetCount());
}

// Two parts side by side that do not touch: both walks stop at their part's border with
// the same error, and the gap between their ends decides.
TEST_F(KxSurfacePathFixture, GapBetweenPartsIsJumpedOnlyWhenSmall)
{
  const struct {
    float gap;
    bool joined;
  } cases[] = {{0.1f, true}, {4.0f, false}};
  for (const auto& c : cases) {
    surfmesh::TravQuadPart a = surfmesh::TravMakeGrid(3, 2);
    surfmesh::TravQuadPart b = surfmesh::TravMakeGrid(3, 2);
    KxMatrix4 move;
    move.SetIdentity();
    move.Translate(3 + c.gap, 0, 0);
    b.part->SetTransformationMatrix(&move);
    b.part->SetPartID(KxIntQuad(0, 1, 2, 43));
    m_fs->SetNumFrames(0);
    AddFrame(std::move(a), std::move(b));
    const bool ok = m_path.SetupFromSelection(m_fs.get(), KX_SELECT_NODE,
                                              {NodeItem(0, 4), NodeItem(1, 7)}, true);
    EXPECT_EQ(c.joined, ok) << c.gap;
    if (c.joined) {
      ASSERT_EQ(2, m_path.GetNumSegments());
      const KxVectorArray& points = m_path.GetPathPoints();
      EXPECT_EQ(KxVector(0, 1, 0), points[0]);
      EXPECT_NEAR(6 + c.gap, points[points.GetCount() - 1].x, 1e-5f);
    } else {
      EXPECT_EQ(KX_ERR_SURFACE_PATH_GAP, m_path.GetErrorCode());
      EXPECT_EQ(0, m_path.GetPathPoints().GetCount());
    }
  }
}

// Answers a query from the grid itself: a node carries the linear field at its place, an
// element ten times its index, an element node the field at that node of the element.
class KxSurfacePathFieldSource : public KxDataInterface {
 public:
  explicit KxSurfacePathFieldSource(const surfmesh::TravQuadPart& grid)
      : KxDataInterface(79, nullptr), m_grid(grid)
  {}
  KxFileTypeInfo GetFileFilter() override { return KxFileTypeInfo(); }
  bool IsKnownDatabaseType(const KxStringArray&) override { return false; }
  KxDataInterface* CreateInterface(KxPyxantAPIInstance*) override { return nullptr; }
  bool Open(const KxStringArray&, KxProgress*) override { return true; }
  bool GetMetaData(KxDatabaseMetaData*, KxProgress*) override { return true; }
  bool Query(const KxFEMQuerySpec& spec, KxDataValueCollection* values, KxProgress*) override
  {
    queries++;
    asked += spec.GetNumItems();
    if (fail) return false;
    for (int i = 0; i < spec.GetNumItems(); i++) {
      const KxFEMQueryItem& item = spec.GetItem(i);
      KxDataValueRecord record =
          spec.MakeValueRecord(item, spec.GetResultIDs()[0], spec.GetStateIDs()[0]);
      const int index = item.GetItem().first;
      if (spec.GetItemKind() == 1) {
        record.AddValue(Field(m_grid.Node(index)));
      } else if (spec.GetItemKind() == 2) {
        record.AddValue(10.0f * float(index));
      } else {
        const int node = m_grid.elements->GetElementNodes(index)[item.GetSubIndex()];
        record.AddValue(Field(m_grid.Node(node)));
      }
      values->AddValue(record);
    }
    return true;
  }
  static float Field(const KxVector& p) { return 3.0f * p.x - p.y + 2.0f; }

  int queries = 0, asked = 0;
  bool fail = false;

 private:
  const surfmesh::TravQuadPart& m_grid;
};

// Along the path from node 0 to node 7 over the 3 x 2 grid (through the edges x = 1 and
// x = 2), for a scalar result of each mapping.
class KxSurfacePathScalarsFixture : public KxSurfacePathFixture {
 protected:
  void SetUp() override
  {
    AddFrame(surfmesh::TravMakeGrid(3, 2));
    m_source = new KxSurfacePathFieldSource(m_keep[0]);
    m_database.SetInterface(m_source);
    m_fs->SetDatabase(&m_database);
    ASSERT_TRUE(m_path.SetupFromSelection(m_fs.get(), KX_SELECT_NODE,
                                          {NodeItem(0, 0), NodeItem(0, 7)}, true));
  }
  void TearDown() override
  {
    m_fs->SetDatabase(nullptr);
    KxSurfacePathFixture::TearDown();
  }
  void AddResult(int id, int mapping)
  {
    KxDataResultInfo* info = new KxDataResultInfo();
    info->m_iID = id;
    info->m_mappingType = mapping;
    m_database.GetMetaData()->m_apScalarInfo.Add(info);
  }

  KxDatabase m_database;
  KxSurfacePathFieldSource* m_source = nullptr;  // owned by the database
  KxFloatArray m_distances, m_values;
};

TEST_F(KxSurfacePathScalarsFixture, NodeAndElementNodeResultsFollowALinearFieldExactly)
{
  for (int mapping : {1, 3}) {
    AddResult(mapping, mapping);
    m_distances.Remove(0);
    m_values.Remove(0);
    ASSERT_TRUE(m_path.InterpolateScalarsOnPath(KxResultID(mapping, -1), 1, m_distances, m_values))
        << mapping;
    const KxVectorArray& points = m_path.GetPathPoints();
    ASSERT_EQ(points.GetCount(), m_values.GetCount()) << mapping;
    ASSERT_EQ(4, points.GetCount());
    float distance = 0.0f;
    for (int k = 0; k < points.GetCount(); k++) {
      if (k > 0) distance += (points[k] - points[k - 1]).Length();
      EXPECT_NEAR(distance, m_distances[k], 1e-5f) << mapping << " " << k;
      EXPECT_NEAR(KxSurfacePathFieldSource::Field(points[k]), m_values[k], 1e-4f)
          << mapping << " " << k;
    }
    EXPECT_NEAR(std::sqrt(10.0f), m_distances[3], 1e-5f);
  }
}

TEST_F(KxSurfacePathScalarsFixture, ElementResultsAreSharedAndItemsAskedOnce)
{
  AddResult(2, 2);
  ASSERT_TRUE(m_path.InterpolateScalarsOnPath(KxResultID(2, -1), 1, m_distances, m_values));
  ASSERT_EQ(4, m_values.GetCount());
  // At node 0 element 0 alone; on the edges (1, 5) and (2, 6) the mean of the two
  // elements on either side; at node 7 the mean of elements 2 and 5.
  const float expected[4] = {0.0f, 5.0f, 15.0f, 35.0f};
  for (int k = 0; k < 4; k++) EXPECT_FLOAT_EQ(expected[k], m_values[k]) << k;
  // One query per segment, each element once within it.
  EXPECT_EQ(m_path.GetNumSegments(), m_source->queries);
  EXPECT_LE(m_source->asked, 6);
}

TEST_F(KxSurfacePathScalarsFixture, RefusedResultsAndFailedQueries)
{
  AddResult(4, 4);
  AddResult(5, 5);
  AddResult(1, 1);
  const struct {
    int result;
    const char* text;
  } refused[] = {{4, "Length plot of element surface results is not supported"},
                 {5, "Length plot of element surface node results is not supported"}};
  for (const auto& r : refused) {
    EXPECT_FALSE(
        m_path.InterpolateScalarsOnPath(KxResultID(r.result, -1), 1, m_distances, m_values));
    EXPECT_EQ(KX_ERR_NOT_IMPLEMENTED, m_path.GetErrorCode());
    std::string text;
    for (const char16_t* c = ~m_path.GetErrorRecord()->GetMessage(); *c; c++) text += char(*c);
    EXPECT_EQ(r.text, text);
  }
  // A result the database does not describe, and a query that fails.
  EXPECT_FALSE(m_path.InterpolateScalarsOnPath(KxResultID(9, -1), 1, m_distances, m_values));
  m_source->fail = true;
  EXPECT_FALSE(m_path.InterpolateScalarsOnPath(KxResultID(1, -1), 1, m_distances, m_values));
  EXPECT_EQ(0, m_values.GetCount());

  // Element-node results need the FEM part's elements.
  m_source->fail = false;
  AddResult(3, 3);
  m_keep[0].femPart->SetElements(nullptr);
  EXPECT_FALSE(m_path.InterpolateScalarsOnPath(KxResultID(3, -1), 1, m_distances, m_values));
  EXPECT_EQ(KX_ERR_SURFACE_PATH_NO_CONNECTIVITY, m_path.GetErrorCode());
}

// The samples lie inside polygons, on edges and at nodes; at every one the result of each
// mapping is the value of the field (or the element) there.
TEST_F(KxSurfacePathScalarsFixture, SamplesInterpolateBetweenThePathPoints)
{
  ASSERT_TRUE(m_path.SetNumSamples(9));
  ASSERT_TRUE(m_path.SetSamplingEnabled(true));
  const KxSurfacePathSamples& samples = m_path.GetSamples();
  ASSERT_EQ(9, samples.GetNumSamples());
  for (int mapping : {1, 3}) {
    AddResult(mapping, mapping);
    ASSERT_TRUE(m_path.GetScalarsOnPath(KxResultID(mapping, -1), 1, m_distances, m_values))
        << mapping;
    ASSERT_EQ(9, m_values.GetCount());
    for (int i = 0; i < 9; i++) {
      EXPECT_NEAR(float(i) * float(m_path.GetSampleSpacing()), m_distances[i], 1e-6f) << i;
      EXPECT_NEAR(KxSurfacePathFieldSource::Field(samples.GetPoints()[i]), m_values[i], 1e-4f)
          << mapping << " " << i;
    }
  }
  // Per element: the element of the polygon the sample's piece runs through.
  AddResult(2, 2);
  ASSERT_TRUE(m_path.GetScalarsOnPath(KxResultID(2, -1), 1, m_distances, m_values));
  ASSERT_EQ(9, m_values.GetCount());
  for (int i = 1; i < 8; i++) {
    const float x = samples.GetPoints()[i].x;
    if (std::fabs(x - std::round(x)) < 1e-3f) continue;  // on an edge: a mean
    EXPECT_FLOAT_EQ(10.0f * std::floor(x), m_values[i]) << i;
  }
  // One query for the whole path.
  EXPECT_EQ(3, m_source->queries);
}

}  // namespace
