// Updates that reach every frame of a generated frame set: preparation with its timing
// lines, what one part attribute marks stale, display changes, the fringe visibility of
// the current frame, fringe renewal and the result lists of the scene items.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FrameGeneratorTestSupport.h"
#include "KxAPIPropertyIDs.h"
#include "KxAnimationFrame.h"
#include "KxColorLegend.h"
#include "KxCutPlaneManager.h"
#include "KxDataFEMPart.h"
#include "KxDisplayNodes.h"
#include "KxIntPairArray.h"
#include "KxIsoSurfaceManager.h"
#include "KxIsoVolumeManager.h"
#include "KxNodes.h"
#include "KxParticleTraceManager.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxScalarSettings.h"

namespace {

class KxFrameSetUpdatesTest : public FgFrameSetTest {
 protected:
  void SetUp() override
  {
    FgFrameSetTest::SetUp();
    m_settings = new KxScalarSettings;
    m_settings->SetResultID(kFgTemperature);
    ASSERT_TRUE(m_frameSet->AddScalarSettings(m_settings));
    ASSERT_TRUE(m_generator->GenerateDisplayModel(nullptr));
    ASSERT_EQ(3, m_frameSet->GetNumFrames());
  }
  int Counter(KxSceneItemManagerBase* manager, int index) const
  {
    return manager->GetDefinition(index)->GetChangeCounter();
  }

  KxScalarSettings* m_settings = nullptr;
};

TEST_F(KxFrameSetUpdatesTest, PrepareFrameSetRenewsNormalsAndSendsBothTimingLines)
{
  for (int f = 0; f < 3; f++) m_frameSet->GetFrame(f)->SetPartsUpToDate(true);
  const int draws = m_frameSet->GetDrawGeneration();
  // The generation prepared the frame set once already.
  const char* first = "PrepareFrameSet -> UpdateFringeVisibility(): Time used: ";
  const char* total = "PrepareFrameSet: Time used: ";
  const int firstBefore = m_session.m_info.Count(KxInfoHandler::kDetail, first);
  const int totalBefore = m_session.m_info.Count(KxInfoHandler::kDetail, total);
  EXPECT_TRUE(m_frameSet->PrepareFrameSet(false));
  EXPECT_EQ(draws + 1, m_frameSet->GetDrawGeneration());
  EXPECT_EQ(firstBefore + 1, m_session.m_info.Count(KxInfoHandler::kDetail, first));
  EXPECT_EQ(totalBefore + 1, m_session.m_info.Count(KxInfoHandler::kDetail, total));

  // With geometry every part is marked out of date first and then renewed.
  KxPartIFS* ifs = m_frameSet->GetFrame(0)->GetPart(0)->GetPartIFS();
  ifs->SetEdgeTypesDirty(true);
  EXPECT_TRUE(m_frameSet->PrepareFrameSet(true));
  EXPECT_TRUE(ifs->IsUpToDate());
  EXPECT_FALSE(ifs->IsEdgeTypesDirty());
  EXPECT_NE(nullptr, ifs->GetEdgeTypes());
  EXPECT_TRUE(m_frameSet->GetFrame(0)->IsBoundingBoxValid());
}

// The node and polygon normal bytes of a part's surface next to those computed afresh
// over the same coordinates; false when the part has none.
bool FsuNormalsAsComputedAfresh(KxPart& part, const KxFrameSet& frameSet, std::string* why)
{
  KxDisplayNodes* nodes = part.GetDisplayNodes();
  KxPartIFS* ifs = part.GetPartIFS();
  if (!nodes || !ifs || !nodes->GetNodeNormals() || !nodes->GetPolygonNormals()) return false;
  KxRefPtr<KxDisplayNodes> fresh(new KxDisplayNodes);
  fresh->SetNodes(nodes->GetNodes());
  if (!ifs->ComputeNormals(fresh.get(), frameSet.GetFrameGenerator()->GetSameNormalPerFace(),
                           part.GetFEMPart() ? part.GetFEMPart()->GetElements() : nullptr,
                           frameSet.GetAttributes().GetNormalEdgeThreshold()))
    return false;
  const KxNormals* kept[] = {nodes->GetNodeNormals(), nodes->GetPolygonNormals()};
  const KxNormals* made[] = {fresh->GetNodeNormals(), fresh->GetPolygonNormals()};
  for (int k = 0; k < 2; k++) {
    if (kept[k]->GetNumNormals() != made[k]->GetNumNormals() ||
        std::memcmp(kept[k]->GetData(), made[k]->GetData(), 3 * size_t(kept[k]->GetNumNormals())) !=
            0) {
      *why = k == 0 ? "node normals" : "polygon normals";
      return false;
    }
  }
  return true;
}

// The generation computes each surface's normals once and the preparation after it keeps
// them: they are those a fresh computation gives. Once the generation is over they are
// nobody's to keep: nodes moved in place get their normals renewed by the next preparation.
TEST_F(KxFrameSetUpdatesTest, GeneratedNormalsAreFreshAndRenewedWhenTheNodesMove)
{
  KxPart* part = Part(0, 0);
  ASSERT_NE(nullptr, part);
  std::string why;
  for (int f = 0; f < m_frameSet->GetNumFrames(); f++)
    for (int i = 0; i < m_frameSet->GetFrame(f)->GetNumParts(); i++)
      if (KxPart* each = Part(f, i); each && each->GetPartIFS())
        EXPECT_TRUE(FsuNormalsAsComputedAfresh(*each, *m_frameSet, &why))
            << "frame " << f << " part " << i << ": " << why;

  // A shear tilts every face that is not parallel to x.
  KxVectorArray* coordinates = part->GetDisplayNodes()->GetCoordinates();
  ASSERT_NE(nullptr, coordinates);
  const std::vector<signed char> before(
      part->GetDisplayNodes()->GetPolygonNormals()->GetData(),
      part->GetDisplayNodes()->GetPolygonNormals()->GetData() +
          3 * part->GetDisplayNodes()->GetPolygonNormals()->GetNumNormals());
  for (int n = 0; n < coordinates->GetCount(); n++) {
    KxVector& p = coordinates->GetData()[n];
    p.x += 0.75f * p.y + 0.5f * p.z;
  }
  EXPECT_TRUE(m_frameSet->PrepareFrameSet(true));
  EXPECT_TRUE(FsuNormalsAsComputedAfresh(*part, *m_frameSet, &why)) << why;
  const KxNormals* after = part->GetDisplayNodes()->GetPolygonNormals();
  EXPECT_NE(before, std::vector<signed char>(after->GetData(),
                                             after->GetData() + 3 * after->GetNumNormals()));
}

TEST_F(KxFrameSetUpdatesTest, PartAttributeChangesMarkExactlyTheirDependents)
{
  KxIsoVolumeManager* volumes = m_frameSet->GetIsoVolumeManager();
  volumes->Add(0);
  volumes->Add(1);
  volumes->GetIsoVolume(0)->SetVisiblePartsOnly(true);
  KxParticleTraceManager* traces = m_frameSet->GetParticleTraceManager();
  ASSERT_EQ(0, traces->Add(-1));
  struct Case {
    int property;
    int volume0, volume1, trace;  // counter steps
    int draws;
    bool boxesOut;
  } cases[] = {
      {KX_PB_PA_VISIBLE, 1, 0, 0, 1, false},
      {KX_PB_PA_TRANSFORMATIONS, 1, 1, 1, 0, true},
      {KX_PB_PA_DISPLACEMENTS, 1, 1, 1, 1, true},
      {KX_PB_PA_DRAW_FRINGE_COLORS, 0, 0, 0, 1, false},
      {KX_PB_PA_SMOOTH, 0, 0, 0, 1, false},
      {KX_PS_PA_TX_TEXTURE_IMAGE_NAME, 0, 0, 0, 1, false},
      {99999, 0, 0, 0, 0, false},
  };
  unsigned int stamp = m_frameSet->GetChangeStamp();
  for (const Case& c : cases) {
    for (int f = 0; f < 3; f++) m_frameSet->GetFrame(f)->UpdateBoundingBox(true);
    const int v0 = Counter(volumes, 0), v1 = Counter(volumes, 1), t = Counter(traces, 0);
    const int draws = m_frameSet->GetDrawGeneration();
    const unsigned int next = m_frameSet->OnPartAttributeChanged(c.property);
    EXPECT_GT(next, stamp) << c.property;
    EXPECT_EQ(next, m_frameSet->GetChangeStamp());
    stamp = next;
    EXPECT_EQ(v0 + c.volume0, Counter(volumes, 0)) << c.property;
    EXPECT_EQ(v1 + c.volume1, Counter(volumes, 1)) << c.property;
    EXPECT_EQ(t + c.trace, Counter(traces, 0)) << c.property;
    EXPECT_EQ(draws + c.draws, m_frameSet->GetDrawGeneration()) << c.property;
    EXPECT_EQ(c.boxesOut, !m_frameSet->GetFrame(1)->IsBoundingBoxValid()) << c.property;
  }
  EXPECT_TRUE(m_frameSet->IsPartVisibilityChanged());
}

TEST_F(KxFrameSetUpdatesTest, FringeColoursMarkFramesOnlyWhileTheFringeResultIsFiltered)
{
  for (bool filter : {false, true}) {
    m_settings->SetShowFilterRange(filter);
    for (int f = 0; f < 3; f++) m_frameSet->GetFrame(f)->SetFringeVisibilityDirty(false);
    m_frameSet->OnPartAttributeChanged(KX_PB_PA_DRAW_FRINGE_COLORS);
    for (int f = 0; f < 3; f++)
      EXPECT_EQ(filter, m_frameSet->GetFrame(f)->IsFringeVisibilityDirty()) << filter << f;
  }
  // The current-frame form: an index of -1 does nothing; the named frame is renewed.
  KxAnimationFrame none(0, -1), second(0, 1);
  m_frameSet->UpdateCurrentFringeVisibility(&none);
  for (int f = 0; f < 3; f++) EXPECT_TRUE(m_frameSet->GetFrame(f)->IsFringeVisibilityDirty());
  m_frameSet->UpdateCurrentFringeVisibility(&second);
  EXPECT_TRUE(m_frameSet->GetFrame(0)->IsFringeVisibilityDirty());
  EXPECT_FALSE(m_frameSet->GetFrame(1)->IsFringeVisibilityDirty());
  // Without the filter nothing is done, flagged frames or not.
  m_settings->SetShowFilterRange(false);
  m_frameSet->UpdateCurrentFringeVisibility(nullptr);
  EXPECT_TRUE(m_frameSet->GetFrame(2)->IsFringeVisibilityDirty());
}

TEST_F(KxFrameSetUpdatesTest, DisplayChangesBumpEveryItemOnceAndRenewDrawing)
{
  ASSERT_EQ(0, m_frameSet->GetCutPlaneManager()->Add(-1));
  ASSERT_EQ(0, m_frameSet->GetIsoSurfaceManager()->Add(-1));
  ASSERT_EQ(0, m_frameSet->GetParticleTraceManager()->Add(-1));
  KxSceneItemManagerBase* managers[] = {m_frameSet->GetCutPlaneManager(),
                                        m_frameSet->GetIsoSurfaceManager(),
                                        m_frameSet->GetParticleTraceManager()};
  int counters[3];
  for (int i = 0; i < 3; i++) counters[i] = Counter(managers[i], 0);
  const int draws = m_frameSet->GetDrawGeneration();
  const unsigned int stamp = m_frameSet->GetChangeStamp();
  EXPECT_NE(stamp, m_frameSet->OnDisplayChanged(true));
  for (int i = 0; i < 3; i++) EXPECT_EQ(counters[i] + 1, Counter(managers[i], 0)) << i;
  EXPECT_EQ(draws + 1, m_frameSet->GetDrawGeneration());

  // Fringe renewal of every result with settings: one more draw generation, a detail line.
  const char* line = "Fringes and contour lines updated, time used: ";
  const int lines = m_session.m_info.Count(KxInfoHandler::kDetail, line);
  m_frameSet->UpdateFringesAndContourLines(KxResultID(), true);
  EXPECT_EQ(draws + 2, m_frameSet->GetDrawGeneration());
  EXPECT_EQ(lines + 1, m_session.m_info.Count(KxInfoHandler::kDetail, line));
}

TEST_F(KxFrameSetUpdatesTest, ItemResultListsHoldEachDefinedResultOnce)
{
  KxIsoVolumeManager* volumes = m_frameSet->GetIsoVolumeManager();
  volumes->Add(-1);
  volumes->Add(-1);
  volumes->SetIsoScalarResultID(-1, kFgPressure);
  volumes->SetMapScalarResultID(0, kFgTemperature);
  m_frameSet->GetFrameGenerator()->SetContourResultID(KxResultID(-1, -1));
  KxIntPairArray ids;
  m_frameSet->GetItemResultIDs(&ids, true);
  ASSERT_EQ(2, ids.GetCount());
  EXPECT_EQ(kFgTemperature, ids.Get(0));
  EXPECT_EQ(kFgPressure, ids.Get(1));
  // Without the current results the first iso-volume's map result comes first.
  volumes->SetMapScalarResultID(0, KxResultID(-1, -1));
  m_frameSet->GetItemResultIDs(&ids, false);
  ASSERT_EQ(1, ids.GetCount());
  EXPECT_EQ(kFgPressure, ids.Get(0));
}

}  // namespace

TEST_F(KxFrameSetUpdatesTest, FringeRenewalBuildsALegendWhoseLevelsChanged)
{
  const KxResultID id = m_settings->GetResultID();
  KxColorLegend* legend = m_frameSet->GetColorLegend(0, id);
  ASSERT_NE(nullptr, legend);
  ASSERT_TRUE(legend->Update());
  const int image = legend->GetImageChangeCount();
  // New levels leave the colour table and texture to be built: the fringe colours taken
  // from them would be the old levels' ones.
  ASSERT_TRUE(legend->SetNumLevels(3, true));
  ASSERT_TRUE(legend->GetNeedsUpdate());
  m_frameSet->UpdateFringesAndContourLines(id, false);
  EXPECT_FALSE(legend->GetNeedsUpdate());
  EXPECT_NE(image, legend->GetImageChangeCount());
}
