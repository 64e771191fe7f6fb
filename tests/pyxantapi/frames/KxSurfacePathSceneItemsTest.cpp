// Values along surface paths that run over the parts of displayed cut planes, iso-surfaces
// and cut surfaces: the shown result comes from the part itself, another result from a
// part recomputed for it alone, element results from the database; the displayed items
// stay as they were, and every failure leaves the values alone.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "FrameGeneratorTestSupport.h"
#include "KxCutPlaneManager.h"
#include "KxCutSurfaceManager.h"
#include "KxDataInterface.h"
#include "KxDataResults.h"
#include "KxDatabaseMetaData.h"
#include "KxDisplayNodes.h"
#include "KxDisplaySceneItems.h"
#include "KxIFS.h"
#include "KxIFSTraverser.h"
#include "KxIsoSurfaceManager.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPartScalarResult.h"
#include "KxSelection.h"
#include "KxSurfacePath.h"

namespace {

const int kBlock = 4;  // hexahedra along each axis; the block spans 0 ... 4

// A block of kBlock^3 unit hexahedra with node results s = x and t = y, an element result
// e = the element centre's y, and an element-node result n = the node's y.
std::string kxspsi_BlockText()
{
  constexpr int n = kBlock + 1;
  auto node = [](int i, int j, int k) { return 1 + i + n * (j + n * k); };
  std::ostringstream text;
  text << "pxfem 1\nanalysis 1\ntitle Block\ngeometry 1 Block\ngroup 1 10 -1 Solids\n"
       << "result 1 1 1 1 -1 - s\nresult 2 1 1 1 -1 - t\nresult 3 1 1 2 -1 - e\n"
       << "result 4 1 1 3 -1 - n\nstate 1 1 0.0 1/0 - Time 0\n";
  text << "nodes 1 0 0 " << n * n * n << " ids\n";
  for (int k = 0; k < n; k++)
    for (int j = 0; j < n; j++)
      for (int i = 0; i < n; i++) text << node(i, j, k) << " " << i << " " << j << " " << k << "\n";
  const int cells = kBlock * kBlock * kBlock;
  text << "elements 1 0 0 0 " << cells << " 0 ids,nodeids,type=9\n";
  std::ostringstream centres, corners;
  int id = 1;
  for (int k = 0; k < kBlock; k++)
    for (int j = 0; j < kBlock; j++)
      for (int i = 0; i < kBlock; i++) {
        const int c[8] = {node(i, j, k),
                          node(i + 1, j, k),
                          node(i + 1, j + 1, k),
                          node(i, j + 1, k),
                          node(i, j, k + 1),
                          node(i + 1, j, k + 1),
                          node(i + 1, j + 1, k + 1),
                          node(i, j + 1, k + 1)};
        text << id++ << " 8";
        for (int v : c) text << " " << v;
        text << "\n";
        centres << j + 0.5 << "\n";
        const int y[8] = {j, j, j + 1, j + 1, j, j, j + 1, j + 1};
        for (int v : y) corners << v << "\n";
      }
  text << "values 1 1 0 " << n * n * n << " 1\n";
  for (int k = 0; k < n; k++)
    for (int j = 0; j < n; j++)
      for (int i = 0; i < n; i++) text << i << "\n";
  text << "values 1 2 0 " << n * n * n << " 1\n";
  for (int k = 0; k < n; k++)
    for (int j = 0; j < n; j++)
      for (int i = 0; i < n; i++) text << j << "\n";
  text << "values 1 3 0 " << cells << " 1\n" << centres.str();
  text << "values 1 4 0 " << cells * 8 << " 1\n" << corners.str();
  return text.str();
}

// The values of every part of an item, and the parts themselves.
template <class Item>
std::vector<std::vector<float>> kxspsi_Values(const Item& item)
{
  std::vector<std::vector<float>> out;
  for (int p = 0; p < item.GetNumParts(); p++) {
    const KxDataPartScalarResult* data =
        KxPartScalarResult::GetDataResult(item.GetPart(p)->GetScalarResult());
    std::vector<float> values;
    for (int i = 0; data && i < data->GetNumResults(); i++) values.push_back(data->GetValue(i));
    out.push_back(values);
  }
  return out;
}

// The block shown with s as fringes; a cut plane at x = 1.5 and an iso-surface s = 2.5,
// both mapped with s, and a flat cut surface at x = 3.25 mapped with s.
class KxSurfacePathSceneItemsTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    m_database = m_session.Open(kxspsi_BlockText(), "block.pxfem");
    ASSERT_NE(nullptr, m_database) << PxfemRootMessage(m_session.m_pxfem.Manager());
    const KxDataResultInfoINPArray& infos = m_database->GetMetaData()->m_apScalarInfo;
    for (int r = 0; r < 4; r++) {
      const char16_t* names[4] = {u"s", u"t", u"e", u"n"};
      m_keys[r] = KxResultID(PxfemResultID(infos, names[r]), -1);
      ASSERT_GE(m_keys[r].first, 0) << r;
    }
    m_frameSet = m_session.AddFrameSet(m_database);
    ASSERT_NE(nullptr, m_frameSet);
    m_generator = m_frameSet->GetFrameGenerator();
    ASSERT_TRUE(m_generator->SetStateIDs(KxIntArray(1)));
    m_generator->SetFringeResultID(m_keys[0]);
    ASSERT_TRUE(m_generator->GenerateDisplayModel(nullptr)) << PxfemRootMessage(*m_generator);
    m_frame = m_frameSet->GetFrame(0);
    ASSERT_NE(nullptr, m_frame);

    KxCutPlaneManager* planes = m_frameSet->GetCutPlaneManager();
    ASSERT_EQ(0, planes->Add(-1));
    planes->GetCutPlane(0)->SetPoint(KxVector(1.5f, 0, 0));
    planes->GetCutPlane(0)->SetNormal(KxVector(1, 0, 0));
    planes->GetCutPlane(0)->SetMapScalarResultID(m_keys[0]);
    ASSERT_TRUE(m_frame->UpdateCutPlanes(*planes, false, nullptr));

    KxIsoSurfaceManager* isos = m_frameSet->GetIsoSurfaceManager();
    ASSERT_EQ(0, isos->Add(-1));
    isos->GetIsoSurface(0)->SetIsoScalarResultID(m_keys[0]);
    isos->GetIsoSurface(0)->SetIsoValue(2.5f);
    isos->GetIsoSurface(0)->SetMapScalarResultID(m_keys[0]);
    ASSERT_TRUE(m_frame->UpdateIsoSurfaces(*isos, false, nullptr));

    // A 3 x 3 grid of quadrilaterals at x = 3.25 over y, z in 0.5 ... 3.5.
    KxCutSurfaceManager* surfaces = m_frameSet->GetCutSurfaceManager();
    ASSERT_EQ(0, surfaces->Add(-1));
    KxRefPtr<KxNodes> nodes(new KxNodes);
    nodes->SetNumNodes(16);
    for (int b = 0; b < 4; b++)
      for (int a = 0; a < 4; a++)
        (*nodes->GetCoordinates())[a + 4 * b] = KxVector(3.25f, 0.5f + a, 0.5f + b);
    KxRefPtr<KxIFS> quads(new KxIFS);
    for (int b = 0; b < 3; b++)
      for (int a = 0; a < 3; a++) {
        const int q[4] = {a + 4 * b, a + 1 + 4 * b, a + 1 + 4 * (b + 1), a + 4 * (b + 1)};
        ASSERT_TRUE(quads->AddGrowPolygon(q, 4, -1));
      }
    KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
    ifs->SetIFS(quads.get());
    surfaces->GetCutSurface(0)->SetIFS(ifs.get());
    surfaces->GetCutSurface(0)->SetNodes(nodes.get());
    surfaces->GetCutSurface(0)->SetScalarResultID(m_keys[0]);
    ASSERT_TRUE(m_frame->UpdateCutSurfaces(*surfaces, false, nullptr));

    ASSERT_EQ(1, m_frame->GetNumDisplayCutPlanes());
    ASSERT_GT(m_frame->GetDisplayCutPlane(0)->GetNumParts(), 0);
    ASSERT_GT(m_frame->GetDisplayIsoSurface(0)->GetNumParts(), 0);
    ASSERT_EQ(1, m_frame->GetDisplayCutSurface(0)->GetNumParts());
  }

  // The node of the part nearest to the point.
  static int NearestNode(const KxPart& part, const KxVector& p)
  {
    const KxVectorArray& points = *part.GetDisplayNodes()->GetCoordinates();
    int best = -1;
    float bestDistance = 1e30f;
    for (int i = 0; i < points.GetCount(); i++) {
      const float d = (points[i] - p).Length();
      if (d < bestDistance) bestDistance = d, best = i;
    }
    return best;
  }
  // A path over part 0 of the owner's first item from the node nearest to a to the node
  // nearest to b.
  bool SetupPath(int ownerType, const KxPart& part, const KxVector& a, const KxVector& b)
  {
    std::vector<KxSelectItem> items(2);
    const KxVector ends[2] = {a, b};
    for (int i = 0; i < 2; i++) {
      items[i].frame.iIdx = 0;
      items[i].ubPartType = (unsigned char)ownerType;
      items[i].partTypeItem.iIdx = 0;
      items[i].part.iIdx = 0;
      items[i].node.iIdx = NearestNode(part, ends[i]);
    }
    return m_path.SetupFromSelection(m_frameSet, KX_SELECT_NODE, items, true);
  }
  std::vector<std::vector<std::vector<float>>> AllValues() const
  {
    return {kxspsi_Values(*m_frame->GetDisplayCutPlane(0)),
            kxspsi_Values(*m_frame->GetDisplayIsoSurface(0)),
            kxspsi_Values(*m_frame->GetDisplayCutSurface(0))};
  }
  std::vector<const KxPart*> AllParts() const
  {
    return {m_frame->GetDisplayCutPlane(0)->GetPart(0),
            m_frame->GetDisplayIsoSurface(0)->GetPart(0),
            m_frame->GetDisplayCutSurface(0)->GetPart(0)};
  }

  FgSession m_session;
  KxDatabase* m_database = nullptr;
  KxFrameSet* m_frameSet = nullptr;
  KxFrameGenerator* m_generator = nullptr;
  KxFrame* m_frame = nullptr;
  KxResultID m_keys[4];  // s, t, e, n
  KxSurfacePath m_path;
  KxFloatArray m_distances, m_values;
};

// The mean of the centres' y of the element rows a point with this y touches.
float kxspsi_RowMean(float y)
{
  const float below = std::floor(y), above = std::ceil(y);
  std::vector<float> rows;
  if (below == above) {
    if (y > 0) rows.push_back(y - 0.5f);
    if (y < kBlock) rows.push_back(y + 0.5f);
  } else {
    rows.push_back(below + 0.5f);
  }
  float sum = 0;
  for (float r : rows) sum += r;
  return sum / float(rows.size());
}

TEST_F(KxSurfacePathSceneItemsTest, PathsOverCutPlanesAndIsoSurfacesForEveryMapping)
{
  const struct {
    int owner;
    float x;
  } items[] = {{KX_PART_OWNER_CUT_PLANE, 1.5f}, {KX_PART_OWNER_ISO_SURFACE, 2.5f}};
  for (const auto& item : items) {
    SCOPED_TRACE(item.owner);
    const KxPart& part = item.owner == KX_PART_OWNER_CUT_PLANE
                             ? *m_frame->GetDisplayCutPlane(0)->GetPart(0)
                             : *m_frame->GetDisplayIsoSurface(0)->GetPart(0);
    ASSERT_TRUE(SetupPath(item.owner, part, KxVector(item.x, 0, 0), KxVector(item.x, 4, 3)));
    const KxVectorArray& points = m_path.GetPathPoints();
    ASSERT_GT(points.GetCount(), 4);
    const auto partsBefore = AllParts();
    const auto valuesBefore = AllValues();

    // s is shown: the part's own values; t and the element-node n are recomputed from
    // the block and follow y exactly (at nodes and linearly on edges); e comes from the
    // database, the mean of the element rows a point touches.
    for (int r = 0; r < 4; r++) {
      SCOPED_TRACE(r);
      m_distances.Remove(0);
      m_values.Remove(0);
      ASSERT_TRUE(m_path.InterpolateScalarsOnPath(m_keys[r], 1, m_distances, m_values))
          << PxfemRootMessage(m_path);
      ASSERT_EQ(points.GetCount(), m_values.GetCount());
      for (int k = 0; k < points.GetCount(); k++) {
        const float y = points[k].y;
        const float expected = r == 0 ? item.x : r == 2 ? kxspsi_RowMean(y) : y;
        EXPECT_NEAR(expected, m_values[k], 1e-4f) << k << " y " << y;
      }
    }
    EXPECT_EQ(partsBefore, AllParts());
    EXPECT_EQ(valuesBefore, AllValues());

    // Sampled, node results over scene items take the path points' values.
    m_path.SetNumSamples(7);
    ASSERT_TRUE(m_path.SetSamplingEnabled(true));
    KxFloatArray distances, values;
    ASSERT_TRUE(m_path.GetScalarsOnPath(m_keys[1], 1, distances, values));
    ASSERT_EQ(points.GetCount(), values.GetCount());
    for (int k = 0; k < points.GetCount(); k++) EXPECT_NEAR(points[k].y, values[k], 1e-4f) << k;
    ASSERT_TRUE(m_path.SetSamplingEnabled(false));
  }
}

// Resampling onto a cut surface weighs the corners of the element a node lies in; at the
// middle of an element's y range that gives y exactly, whatever x is.
TEST_F(KxSurfacePathSceneItemsTest, CutSurfaceNodesTakeTheRecomputedResult)
{
  const KxPart& plane = *m_frame->GetDisplayCutPlane(0)->GetPart(0);
  ASSERT_TRUE(
      SetupPath(KX_PART_OWNER_CUT_PLANE, plane, KxVector(1.5f, 0, 0), KxVector(1.5f, 4, 3)));
  KxPart* part = m_frame->GetDisplayCutSurface(0)->GetPart(0);
  const KxDataPartScalarResult* shown = KxPartScalarResult::GetDataResult(part->GetScalarResult());
  ASSERT_NE(nullptr, shown);
  const KxVectorArray& points = *part->GetDisplayNodes()->GetCoordinates();
  KxFEMQueryItemArray items;
  for (int i = 0; i < points.GetCount(); i++) {
    ASSERT_GE(items.Add(KxFEMQueryItem(KxIntPair(0, part->GetPartID().b), KxIntPair(i, i + 1))), 0);
  }
  const auto valuesBefore = AllValues();
  for (int r : {0, 1}) {
    KxFEMQuerySpec request;
    ASSERT_TRUE(request.GetResultIDs().Add(m_keys[r].first));
    request.SetItemKind(1);
    KxFloatArray values;
    ASSERT_TRUE(m_path.QueryScalarsHelper(part, items, request, values))
        << r << PxfemRootMessage(m_path);
    ASSERT_EQ(points.GetCount(), values.GetCount());
    for (int i = 0; i < points.GetCount(); i++)
      EXPECT_NEAR(r == 0 ? shown->GetValue(i) : points[i].y, values[i], 1e-4f) << r << " " << i;
  }
  EXPECT_EQ(valuesBefore, AllValues());
}

// Each failure records its error and leaves the values as they were.
TEST_F(KxSurfacePathSceneItemsTest, FailuresLeaveTheValuesAlone)
{
  KxPart* cutPart = m_frame->GetDisplayCutPlane(0)->GetPart(0);
  ASSERT_TRUE(
      SetupPath(KX_PART_OWNER_CUT_PLANE, *cutPart, KxVector(1.5f, 0, 0), KxVector(1.5f, 4, 3)));
  // A second plane that misses the block: its item has no parts to recompute.
  KxCutPlaneManager* planes = m_frameSet->GetCutPlaneManager();
  ASSERT_EQ(1, planes->Add(-1));
  planes->GetCutPlane(1)->SetPoint(KxVector(9, 0, 0));
  planes->GetCutPlane(1)->SetNormal(KxVector(1, 0, 0));
  ASSERT_TRUE(m_frame->UpdateCutPlanes(*planes, false, nullptr));
  // Stray parts of the frame whose item, model part or cut is gone.
  KxPart noOwner(KX_PART_OWNER_CUT_PLANE), noModel(KX_PART_OWNER_ISO_SURFACE),
      noCut(KX_PART_OWNER_CUT_PLANE);
  for (KxPart* stray : {&noOwner, &noModel, &noCut}) {
    stray->SetFrame(m_frame);
    stray->SetPartID(cutPart->GetPartID());
  }
  noOwner.SetIndex(5);
  noModel.SetIndex(0);
  noModel.SetPartID(KxIntQuad(77, 77, 77, 77));
  noCut.SetIndex(1);
  KxFEMQueryItemArray items;
  ASSERT_GE(items.Add(KxFEMQueryItem(KxIntPair(0, 1), KxIntPair(0, 1))), 0);

  const struct {
    const char* text;
    KxPart* part;
    int result;  // index of m_keys; -1 a result the database does not have
    bool noModels;
  } cases[] = {
      {"The case shows no FEM model for the result", cutPart, 1, true},
      {"The result could not be loaded", cutPart, -1, false},
      {"The displayed item of the part could not be found", &noOwner, 1, false},
      {"The model part of the part could not be found", &noModel, 1, false},
      {"The result is not defined for the part", &noCut, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(m_generator->SetFEMModelIDs(c.noModels ? KxIntArray() : KxIntArray(kFgModel)));
    m_path.ClearError();
    KxFEMQuerySpec request;
    ASSERT_TRUE(request.GetResultIDs().Add(c.result < 0 ? 999 : m_keys[c.result].first));
    request.SetItemKind(1);
    KxFloatArray values;
    ASSERT_TRUE(values.Add(3.0f) && values.Add(4.0f));
    EXPECT_FALSE(m_path.QueryScalarsHelper(c.part, items, request, values));
    ASSERT_NE(nullptr, m_path.GetErrorRecord());
    EXPECT_EQ(c.text, FgText(m_path.GetErrorRecord()->GetMessage()));
    ASSERT_EQ(2, values.GetCount());
    EXPECT_EQ(3.0f, values[0]);
    EXPECT_EQ(4.0f, values[1]);
  }
  // Through the path, a failed helper fails the whole plot and leaves both arrays.
  ASSERT_TRUE(m_generator->SetFEMModelIDs(KxIntArray()));
  ASSERT_TRUE(m_distances.Add(1.0f));
  EXPECT_FALSE(m_path.InterpolateScalarsOnPath(m_keys[1], 1, m_distances, m_values));
  EXPECT_EQ(1, m_distances.GetCount());
  EXPECT_EQ(0, m_values.GetCount());
}

}  // namespace
