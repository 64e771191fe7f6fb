// The results a written case carries: the frame-generation fixture (two hexahedra, two
// quads and a beam over three states) with fringe, contour, vector, displacement,
// visibility and transformation results, written in the FEM and in the polygon model and
// read back value by value through the blocks and through the KxFx reader; relative
// values, unscaled and scaled displacements, shared folders, and the value writers on
// hand-made inputs.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "KxAPIPropertyIDs.h"
#include "KxColorLegend.h"
#include "KxCutPlaneGrid.h"
#include "KxCutPlaneManager.h"
#include "KxCutSurfaceManager.h"
#include "KxDataElementResult.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMInterface.h"
#include "KxDataFEMPart.h"
#include "KxDataManager.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDataMetaDataInfo.h"
#include "KxDisplayNodes.h"
#include "KxDisplayItem.h"
#include "KxFrameSetManager.h"
#include "KxFxArchiveTestSupport.h"
#include "KxFxTestSupport.h"
#include "KxNodes.h"
#include "KxOKxFxAccess.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxOKxFxExport.h"
#include "KxIFS.h"
#include "KxIsoSurfaceManager.h"
#include "KxIsoVolumeManager.h"
#include "KxOKxFxInterface.h"
#include "KxPartIFS.h"
#include "KxPartScalarResult.h"
#include "KxParticleTraceManager.h"
#include "KxPart.h"
#include "KxPartResults.h"
#include "KxView.h"
#include "pyxantapi/frames/FrameGeneratorTestSupport.h"

namespace kxfxresultstest {

using kxfxarchive::ErrText;

// The same number goes into the generator as the result to move parts by and comes back as the
// result ID of the written transformation block.
const int kTransformation = 17;

// A parsed database folder of a written archive.
struct Written {
  // Declared before db, whose initialiser takes its address: the access is built first and
  // destroyed last. Because db points at this member, a Written is held by unique_ptr and not
  // moved about.
  KxFxAccess access;
  KxFxDatabase db{&access};
  // Stays false until the archive has been opened, its first database found and the folder's XML
  // parsed. Tests check it before they ask for blocks.
  bool ok = false;
  // Looks a block up, casts it and loads its content in one go. A missing block, a block of
  // another class and a failed read all end in null, so a caller has a single thing to check.
  template <class T>
  T* Block(int type, int id)
  {
    T* block = dynamic_cast<T*>(db.GetBlock(type, id));
    return block && block->ReadBlock() ? block : nullptr;
  }
  // Finds a result by its type and result ID instead of a block number. The type numbers used in
  // these tests are 0 for scalars, 1 for vectors, 2 for displacements and 3 for visibility.
  KxFxResultBlock* Results(int type, const KxResultID& id)
  {
    KxFxResultBlock* block = db.FindResultBlock(type, id);
    return block && block->ReadBlock() ? block : nullptr;
  }
  KxFxResultValuesBlock* Values(int id)
  {
    return Block<KxFxResultValuesBlock>(KX_FX_BLOCK_RESULT_VALUES, id);
  }
};

// Positions as keys: the written and the source nodes of a part are matched by place.
typedef std::tuple<float, float, float> Place;
// The keys compare exactly, without a tolerance. The match works because coordinates come back
// from the archive bit for bit; any rounding on the way would make lookups miss.
Place PlaceOf(const KxVector& v)
{
  return Place(v.x, v.y, v.z);
}

class KxFxExportResultsTest : public FgFrameSetTest {
 protected:
  // Chooses which results the frames show but generates nothing yet, so a test can still change a
  // scale factor or drop the transformation before it calls Generate.
  void SetUp() override
  {
    FgFrameSetTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so the failure has to be
    // asked for here before the members it prepares are used.
    if (HasFatalFailure()) return;
    // The export is given the view, not the frame set, so the frame set has to be in the view for
    // its frames to be written.
    ASSERT_GE(m_view.AddFrameSet(m_frameSet), 0);
    m_generator->SetContourResultID(kFgPressure);
    KxIntPairArray vectors;
    vectors.Add(kFgVelocity);
    ASSERT_TRUE(m_generator->SetVectorResultIDs(vectors));
    m_generator->SetDisplacementResultID(kFgDisplacement);
    m_generator->SetVisibilityResultID(kFgEroded);
    ASSERT_TRUE(m_generator->SetTransformationResultIDs(KxIntArray(kTransformation)));
  }
  // Builds the frames from the settings made so far. The count of three is what the loops over
  // states in the tests rely on.
  void Generate()
  {
    ASSERT_TRUE(m_generator->GenerateDisplayModel(nullptr)) << PxfemRootMessage(*m_generator);
    ASSERT_EQ(3, m_frameSet->GetNumFrames());
  }
  // Writes one case with the options; the archive open for reading, folder parsed.
  std::unique_ptr<Written> Export(const std::string& name,
                                  const std::function<void(KxFxExportOptions&)>& options)
  {
    // Each name gives its own archive in the temporary folder, so several exports of one test can
    // be open side by side and compared.
    const std::string path = m_folder.File(name);
    {
      // The writer lives in its own block: it is closed and destroyed before the same path is
      // opened for reading below.
      KxFxExport writer;
      options(writer.GetOptions());
      EXPECT_TRUE(writer.Create(TempFolder::ToKx(path))) << ErrText(writer);
      // The first case of a new archive gets ID 1. The last argument is false here, and true in
      // the test where two cases share one folder.
      EXPECT_EQ(1, writer.AddCase(&m_view, nullptr, -1, false)) << ErrText(writer);
      EXPECT_TRUE(writer.Close()) << ErrText(writer);
    }
    std::unique_ptr<Written> written(new Written);
    KxFxDatabaseEntry entry;
    // The steps depend on each other: the entry filled by GetDatabaseByID names the XML file that
    // Parse reads. The first failure stops the chain and leaves ok false.
    written->ok = written->access.Open(TempFolder::ToKx(path), 1) &&
                  written->access.GetDatabaseByID(1, &entry) && written->db.Parse(entry.XmlFile);
    // Remembered for tests that open the archive again through the reader. It holds the path of
    // the latest Export; an earlier one is overwritten.
    m_path = path;
    return written;
  }
  // Fetches what the data model itself holds for a part in one frame, as the reference for the
  // written values. The result is null for a part without this scalar, which callers have to
  // check.
  const KxDataPartScalarResult* SourceScalar(int frame, int part, const KxResultID& id) const
  {
    KxFrame* f = m_frameSet->GetFrame(frame);
    return f->GetDataState()->GetPartScalarResult(
        KxPartItemID(Part(frame, part)->GetPartID(), -1, 255), id);
  }

  TempFolder m_folder;
  KxView m_view{1};
  std::string m_path;
};

TEST_F(KxFxExportResultsTest, TheFemModelCarriesEveryShownResultAsTheDataModelHoldsIt)
{
  Generate();
  std::unique_ptr<Written> written =
      Export("fem.kxfx", [](KxFxExportOptions& o) { o.m_bPolygonModel = false; });
  ASSERT_TRUE(written && written->ok);
  // One row per result: its type, its ID, the mapping expected in the archive and its name.
  // Mapping 1 stands for one value per node and 2 for one per element, so the temperature has 1
  // and the pressure 2.
  struct Expected {
    int type;
    KxResultID id;
    int mapping;
    const char* name;
  } expected[] = {{0, kFgTemperature, 1, "Temperature"},
                  {0, kFgPressure, 2, "Pressure"},
                  {1, kFgVelocity, 1, "Velocity"},
                  {2, KxResultID(kFgDisplacement, -1), 1, "Displacement"},
                  {3, KxResultID(1, -1), 2, "Eroded"}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    KxFxResultBlock* results = written->Results(e.type, e.id);
    ASSERT_NE(nullptr, results);
    EXPECT_EQ(e.name, ToUtf8(results->GetName()));
    EXPECT_EQ(e.mapping, results->GetResultMapping());
    ASSERT_EQ(3, results->GetNumStates());
    for (int s = 0; s < 3; ++s) {
      const KxFxStateBlockIDs* state = results->GetState(s);
      // States are fetched by an index from 0 but carry IDs from 1, so index 2 is state 3.
      EXPECT_EQ(s + 1, state->m_iStateID);
      // A state lists one values block for each part that has the result, so the number of blocks
      // can be smaller than the number of parts.
      for (int k = 0; k < state->m_aBlockIDs.GetCount(); ++k) {
        KxFxResultValuesBlock* values = written->Values(state->m_aBlockIDs[k]);
        ASSERT_NE(nullptr, values);
        // One geometry state: part p is element block p + 1.
        const int p = values->GetMapToBlockID() - 1;
        ASSERT_TRUE(p >= 0 && p < 3);
        const KxPartItem item = KxPartItemID(Part(s, p)->GetPartID(), -1, 255);
        KxDataState* data = m_frameSet->GetFrame(s)->GetDataState();
        // Each type has its own storage in the data model, hence the branches. Displacements (type
        // 2) pass through without a value comparison here; their positions are compared in the
        // test of the scale factors.
        if (e.type == 0) {
          const KxFloatArray* source = data->GetPartScalarResult(item, e.id)->GetValues();
          // The counts are asserted first because the loop indexes both arrays with the source's
          // count.
          ASSERT_EQ(source->GetCount(), values->GetFloatResults()->GetCount());
          for (int i = 0; i < source->GetCount(); ++i)
            EXPECT_EQ((*source)[i], (*values->GetFloatResults())[i]);
        } else if (e.type == 1) {
          const KxVectorArray* source = data->GetPartVectorResult(item, e.id)->GetVectors();
          ASSERT_EQ(source->GetCount(), values->GetVectorResults()->GetCount());
          for (int i = 0; i < source->GetCount(); ++i)
            EXPECT_EQ((*source)[i].z, (*values->GetVectorResults())[i].z);
        } else if (e.type == 3) {
          // The source keeps visibility as bytes while the archive stores floats: a flag of 1
          // becomes 1.0 and any other flag 0.0.
          const KxUbyteArray* flags =
              data->GetPartVisibilityResult(item, kFgEroded)->GetVisibility();
          ASSERT_EQ(flags->GetCount(), values->GetFloatResults()->GetCount());
          for (int i = 0; i < flags->GetCount(); ++i)
            EXPECT_EQ((*flags)[i] == 1 ? 1.0f : 0.0f, (*values->GetFloatResults())[i]);
        }
      }
    }
  }
  // State 3 hides the second solid: its visibility values say so.
  KxFxResultBlock* eroded = written->Results(3, KxResultID(1, -1));
  ASSERT_NE(nullptr, eroded);
  // Index 2 is state 3, and its first values block belongs to the solids. With one value per
  // element the two hexahedra give two values: the first 1 for shown, the second 0 for hidden.
  KxFxResultValuesBlock* solids = written->Values(eroded->GetState(2)->m_aBlockIDs[0]);
  ASSERT_NE(nullptr, solids);
  ASSERT_EQ(2, solids->GetFloatResults()->GetCount());
  EXPECT_EQ(1.0f, (*solids->GetFloatResults())[0]);
  EXPECT_EQ(0.0f, (*solids->GetFloatResults())[1]);

  // The transformation result in its own block, one matrix per transformed part.
  ASSERT_EQ(1, written->db.GetNumBlocks(KX_FX_BLOCK_TRANSFORMATION_RESULTS));
  // Transformations are not found through FindResultBlock like the other results; they are fetched
  // by block type, with block ID 1 as the single one in the folder.
  auto* moves =
      written->Block<KxFxTransformationResultsBlock>(KX_FX_BLOCK_TRANSFORMATION_RESULTS, 1);
  ASSERT_NE(nullptr, moves);
  EXPECT_EQ(kTransformation, moves->GetResultID());
  ASSERT_EQ(3, moves->GetNumStates());

  // The reader serves the written results for every state as the source had them.
  KxDataManager manager(nullptr);
  // The database can be opened by this manager because the KxFx interface is registered with it
  // first.
  manager.GetInterfaceDirectory()->AddInterface(new KxDataKxFxInterface(nullptr));
  KxDatabase* back = manager.OpenDatabase(0, TempFolder::ToKx(m_path), nullptr);
  ASSERT_NE(nullptr, back) << ErrText(manager);
  KxIntPairArray scalars;
  scalars.Add(kFgTemperature);
  scalars.Add(kFgPressure);
  // The array constructor takes values, not a size: this is a list holding the model ID 1.
  KxIntArray models(1);
  KxStateLoadSpec spec;
  // The spec stores the addresses of the two local lists, so both must stay alive for as long as
  // states are loaded with it.
  spec.m_paiModelIDs = &models;
  spec.m_paScalarKeys = &scalars;
  for (int s = 0; s < 3; ++s) {
    // States are added by the ID the archive gave them, 1 to 3, while the source frames count from
    // 0.
    ASSERT_TRUE(back->AddState(s + 1, &spec, false, nullptr)) << ErrText(*back);
    KxDataState* state = back->GetState(s + 1);
    ASSERT_NE(nullptr, state);
    for (int p = 0; p < 3; ++p) {
      KxPartItem item;
      ASSERT_TRUE(state->GetPartItem(item, p, nullptr));
      for (const KxResultID& id : {kFgTemperature, kFgPressure}) {
        const KxDataPartScalarResult* read = state->GetPartScalarResult(item, id);
        const KxDataPartScalarResult* source = SourceScalar(s, p, id);
        // Presence has to agree before values are compared: a part without the result in the
        // source must have none after reading either. Such a part is then skipped, as there is
        // nothing to compare.
        ASSERT_EQ(source == nullptr, read == nullptr) << s << " " << p;
        if (!source) continue;
        EXPECT_EQ(source->GetResultMapping(), read->GetResultMapping());
        ASSERT_EQ(source->GetValues()->GetCount(), read->GetValues()->GetCount());
        for (int i = 0; i < source->GetValues()->GetCount(); ++i)
          EXPECT_EQ((*source->GetValues())[i], (*read->GetValues())[i]);
      }
    }
  }
}

// The polygon model can leave out or reorder nodes, so a value's index says nothing about its
// source node. The test therefore finds the source value by the node's position.
TEST_F(KxFxExportResultsTest, ThePolygonModelPutsEachValueOnTheWrittenNodeItBelongsTo)
{
  Generate();
  enum Variant { kAllNodes, kFirstOrder, kOutline };
  // The outline variant has to come last: it removes the contour result and changes the draw style
  // of the shared frame set, and nothing sets them back for a later variant.
  for (Variant variant : {kAllNodes, kFirstOrder, kOutline}) {
    SCOPED_TRACE(variant == kAllNodes     ? "all nodes"
                 : variant == kFirstOrder ? "first order"
                                          : "outline");
    if (variant == kOutline) {
      // Every part drawn as outline: only the outline edges and their nodes are written.
      // The element pressure has no values per node, so it is no contour here.
      m_generator->SetContourResultID(KxResultID(-1, -1));
      ASSERT_TRUE(m_generator->GenerateDisplayModel(nullptr));
      for (int i = 0; i < m_frameSet->GetNumPartAttributes(); ++i)
        ASSERT_TRUE(m_frameSet->GetPartAttributes(i)->SetInt(KX_PI_PA_DRAW_STYLE, 3));
    }
    // The variant's number goes into the file name, for example polygons2.kxfx for the outline, so
    // the three archives don't overwrite each other.
    std::unique_ptr<Written> written = Export("polygons" + std::to_string(int(variant)) + ".kxfx",
                                              [variant](KxFxExportOptions& o) {
                                                o.m_bPolygonModel = true;
                                                o.m_bFirstOrderNodesOnly = variant == kFirstOrder;
                                              });
    ASSERT_TRUE(written && written->ok);
    KxFxResultBlock* temperature = written->Results(0, kFgTemperature);
    ASSERT_NE(nullptr, temperature);
    ASSERT_EQ(3, temperature->GetNumStates());
    // With outlines there are edges and nodes but no faces to carry element values, so the results
    // that remain must be mapped to nodes.
    if (variant == kOutline) {
      EXPECT_EQ(1, temperature->GetResultMapping());
      ASSERT_NE(nullptr, written->Results(1, kFgVelocity));
      EXPECT_EQ(1, written->Results(1, kFgVelocity)->GetResultMapping());
    }
    int checked = 0;
    for (int s = 0; s < 3; ++s) {
      const KxFxStateBlockIDs* state = temperature->GetState(s);
      ASSERT_GT(state->m_aBlockIDs.GetCount(), 0);
      for (int k = 0; k < state->m_aBlockIDs.GetCount(); ++k) {
        KxFxResultValuesBlock* values = written->Values(state->m_aBlockIDs[k]);
        ASSERT_NE(nullptr, values);
        // In the polygon model the temperature's values refer to a node block. In the FEM model of
        // the test above the same field names an element block.
        auto* nodes = written->Block<KxFxNodeBlock>(KX_FX_BLOCK_NODES, values->GetMapToBlockID());
        ASSERT_NE(nullptr, nodes);
        // One value per written node is the rule that lets a single index address both arrays in
        // the comparison below.
        ASSERT_EQ(nodes->GetNodes().GetCount(), values->GetFloatResults()->GetCount());
        // The source part whose nodes these are: the one holding every written place.
        std::map<Place, float> source;
        // The loop ends with the first part that fits, because source is then no longer empty.
        for (int p = 0; p < 3 && source.empty(); ++p) {
          const KxDataPartScalarResult* data = SourceScalar(s, p, kFgTemperature);
          const KxVectorArray* coords = Part(s, p)->GetDisplayNodes()->GetCoordinates();
          // Parts without the temperature, or with a number of values other than one per node,
          // can't be matched by position and are passed over.
          if (!data || coords->GetCount() != data->GetValues()->GetCount()) continue;
          // Nodes at the same place share a key, and the value of the last one stays. The
          // comparison thus expects coinciding nodes of a part to have equal values.
          std::map<Place, float> candidate;
          for (int i = 0; i < coords->GetCount(); ++i)
            candidate[PlaceOf((*coords)[i])] = (*data->GetValues())[i];
          bool all = true;
          for (int i = 0; i < nodes->GetNodes().GetCount() && all; ++i)
            all = candidate.count(PlaceOf(nodes->GetNodes()[i])) > 0;
          if (all) source = candidate;
        }
        ASSERT_FALSE(source.empty());
        // Indexing a map inserts 0 for an unknown key. That can't happen here, since the part was
        // accepted only after each written place had been found in it.
        for (int i = 0; i < nodes->GetNodes().GetCount(); ++i, ++checked)
          EXPECT_EQ(source[PlaceOf(nodes->GetNodes()[i])], (*values->GetFloatResults())[i]);
      }
    }
    // Guards against a pass without any comparison, which empty blocks would otherwise give.
    EXPECT_GT(checked, 0);
    // Without FEM data only what the view shows is written: no element-node thickness
    // and no results of scene items.
    EXPECT_EQ(nullptr, written->db.FindResultBlock(0, kFgThickness));
    // The pressure is one value per element, so it is expected with faces (all nodes, first order)
    // and must be absent in the outline variant, where the contour was switched off.
    EXPECT_EQ(variant != kOutline, written->Results(0, kFgPressure) != nullptr);
    EXPECT_NE(nullptr, written->Results(1, kFgVelocity));
    EXPECT_NE(nullptr, written->Results(2, KxResultID(kFgDisplacement, -1)));
    EXPECT_NE(nullptr, written->Results(3, KxResultID(1, -1)));
  }
}

TEST_F(KxFxExportResultsTest, RelativeValuesAndDisplacementsAtTheirFactors)
{
  // Set before Generate, so the frames are drawn with factor 2. The same factor has to turn up as
  // the default of the unscaled export.
  m_database->SetDisplacementScaleFactor(2.0f, kFgDisplacement, KxResultID(-1, -1));
  Generate();
  // The legend of the temperature from 0 to 10 K.
  KxColorLegend* legend = m_frameSet->GetColorLegend(0, kFgTemperature);
  ASSERT_NE(nullptr, legend);
  // A range starting at 0 makes the relative value a plain division: 4 K becomes (4 - 0) / 10 =
  // 0.4.
  legend->SetRange(KxFloatRange(0.0f, 10.0f), true);
  // Three archives of the same frames that differ in one option each, so a difference between
  // their values can come only from that option.
  std::unique_ptr<Written> plain =
      Export("plain.kxfx", [](KxFxExportOptions& o) { o.m_bPolygonModel = false; });
  std::unique_ptr<Written> relative = Export("relative.kxfx", [](KxFxExportOptions& o) {
    o.m_bPolygonModel = false;
    o.m_bRelativeValues = true;
  });
  std::unique_ptr<Written> scaled = Export("scaled.kxfx", [](KxFxExportOptions& o) {
    o.m_bPolygonModel = false;
    o.m_bScaledDisplacements = true;
  });
  ASSERT_TRUE(plain->ok && relative->ok && scaled->ok);
  // Scalars: (v - 0) / 10; vectors: divided by the largest length over all frames.
  const float longest = KxFxExport::LargestVectorLength(m_frameSet, kFgVelocity);
  // The length is a divisor below, and without any motion the vector comparison would mean
  // nothing.
  ASSERT_GT(longest, 0.0f);
  for (int type : {0, 1}) {
    const KxResultID id = type == 0 ? kFgTemperature : kFgVelocity;
    KxFxResultBlock* a = plain->Results(type, id);
    KxFxResultBlock* b = relative->Results(type, id);
    ASSERT_TRUE(a && b);
    for (int s = 0; s < 3; ++s)
      for (int k = 0; k < a->GetState(s)->m_aBlockIDs.GetCount(); ++k) {
        // Blocks are paired by their place in the state's list, which expects both exports to
        // write the parts in the same order.
        KxFxResultValuesBlock* x = plain->Values(a->GetState(s)->m_aBlockIDs[k]);
        KxFxResultValuesBlock* y = relative->Values(b->GetState(s)->m_aBlockIDs[k]);
        ASSERT_TRUE(x && y);
        ASSERT_EQ(x->GetNumResults(), y->GetNumResults());
        for (int i = 0; i < x->GetNumResults(); ++i) {
          if (type == 0)
            EXPECT_FLOAT_EQ((*x->GetFloatResults())[i] / 10.0f, (*y->GetFloatResults())[i]);
          else
            EXPECT_FLOAT_EQ((*x->GetVectorResults())[i].x / longest, (*y->GetVectorResults())[i].x);
        }
      }
  }
  // Displacements: the positions at factor 1 with the database's factor as default, or
  // the positions as drawn with default 1.
  KxFxResultBlock* unscaledBlock = plain->Results(2, KxResultID(kFgDisplacement, -1));
  KxFxResultBlock* scaledBlock = scaled->Results(2, KxResultID(kFgDisplacement, -1));
  ASSERT_TRUE(unscaledBlock && scaledBlock);
  // With positions at factor 1 the 2 from the database must be stored beside them. Positions that
  // already contain it get 1, or a viewer would apply the factor twice.
  EXPECT_FLOAT_EQ(2.0f, unscaledBlock->GetDefaultScaleFactor());
  EXPECT_FLOAT_EQ(1.0f, scaledBlock->GetDefaultScaleFactor());
  // Parts that don't move would satisfy the factor comparison trivially (2 * 0 = 0), so at least
  // one node has to leave its place.
  bool moved = false;
  for (int s = 0; s < 3; ++s)
    for (int k = 0; k < unscaledBlock->GetState(s)->m_aBlockIDs.GetCount(); ++k) {
      KxFxResultValuesBlock* x = plain->Values(unscaledBlock->GetState(s)->m_aBlockIDs[k]);
      KxFxResultValuesBlock* y = scaled->Values(scaledBlock->GetState(s)->m_aBlockIDs[k]);
      ASSERT_TRUE(x && y);
      const int p = x->GetMapToBlockID() - 1;
      // The archive holds positions, not offsets, so the undeformed coordinates must be subtracted
      // first. With a base of 1.0, a position of 1.1 at factor 1 becomes 1.2 at factor 2: 2 * 0.1
      // = 0.2.
      const KxVectorArray* undeformed = Part(s, p)->GetDisplayNodes()->GetCoordinates();
      ASSERT_EQ(undeformed->GetCount(), x->GetNumResults());
      for (int i = 0; i < x->GetNumResults(); ++i) {
        const KxVector& base = (*undeformed)[i];
        const KxVector& one = (*x->GetVectorResults())[i];
        const KxVector& two = (*y->GetVectorResults())[i];
        // Drawn at factor 2: twice as far from the undeformed place as at factor 1.
        EXPECT_NEAR(2.0f * (one.x - base.x), two.x - base.x, 1e-4f);
        EXPECT_NEAR(2.0f * (one.z - base.z), two.z - base.z, 1e-4f);
        moved = moved || std::fabs(one.z - base.z) > 1e-6f || std::fabs(one.x - base.x) > 1e-6f;
      }
    }
  EXPECT_TRUE(moved);
}

TEST_F(KxFxExportResultsTest, ASharedFolderGetsNoStateTwiceAndAModeShapeOnlyOne)
{
  Generate();
  const std::string path = m_folder.File("shared.kxfx");
  {
    KxFxExport writer;
    writer.GetOptions().m_bPolygonModel = false;
    writer.GetOptions().m_bVisiblePartsOnly = false;
    ASSERT_TRUE(writer.Create(TempFolder::ToKx(path)));
    // The same view is added twice with the last argument true. Each call still returns its own
    // case ID, 1 and then 2.
    ASSERT_EQ(1, writer.AddCase(&m_view, nullptr, -1, true)) << ErrText(writer);
    ASSERT_EQ(2, writer.AddCase(&m_view, nullptr, -1, true)) << ErrText(writer);
    ASSERT_TRUE(writer.Close());
  }
  Written shared;
  KxFxDatabaseEntry entry;
  ASSERT_TRUE(shared.access.Open(TempFolder::ToKx(path), 1));
  // Two cases but one database folder: the second case refers to the folder of the first.
  ASSERT_EQ(1, shared.access.GetNumDatabases());
  ASSERT_TRUE(shared.access.GetDatabaseByID(1, &entry) && shared.db.Parse(entry.XmlFile));
  KxFxResultBlock* temperature = shared.Results(0, kFgTemperature);
  ASSERT_NE(nullptr, temperature);
  // The second case brings the same three states, so the result must still list 3 and not 6.
  EXPECT_EQ(3, temperature->GetNumStates());

  // Eight mode shape frames show one state in motion, so the folder must hold that state once:
  // neither 8 nor the 3 states of the model.
  m_generator->SetNumModeShapeFrames(8);
  std::unique_ptr<Written> mode =
      Export("mode.kxfx", [](KxFxExportOptions& o) { o.m_bPolygonModel = false; });
  ASSERT_TRUE(mode->ok);
  KxFxResultBlock* one = mode->Results(0, kFgTemperature);
  ASSERT_NE(nullptr, one);
  EXPECT_EQ(1, one->GetNumStates());
}

// Every scene item of a frame set with its parts, nodes and values: what the frames of the
// written archive must show again without computing.
struct ItemCounts {
  int parts = 0, nodes = 0, gridPoints = 0, tracePoints = 0;
  float firstValue = 0.0f;
  // The float is compared exactly as well: a value read from the archive must be the computed one,
  // not one that is merely close.
  bool operator==(const ItemCounts& o) const
  {
    return parts == o.parts && nodes == o.nodes && gridPoints == o.gridPoints &&
           tracePoints == o.tracePoints && firstValue == o.firstValue;
  }
};
// Lets googletest print the counts when two items differ, instead of the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const ItemCounts& c)
{
  return out << c.parts << " parts " << c.nodes << " nodes " << c.gridPoints << " grid points "
             << c.tracePoints << " trace points, first value " << c.firstValue;
}

// Works for cut planes, cut surfaces, iso-surfaces and iso-volumes alike, since it needs no more
// than GetNumParts and GetPart. A null item gives all zeros.
template <class Item>
ItemCounts CountParts(const Item* item)
{
  ItemCounts counts;
  for (int p = 0; item && p < item->GetNumParts(); ++p) {
    const KxPart* part = item->GetPart(p);
    counts.parts++;
    counts.nodes += part->GetDisplayNodes() ? part->GetDisplayNodes()->GetNumNodes() : 0;
    const KxDataPartScalarResult* data = KxPartScalarResult::GetDataResult(part->GetScalarResult());
    // One sample is enough to tell values that were read from missing ones: the first value of the
    // first part.
    if (p == 0 && data && data->GetValues() && data->GetValues()->GetCount() > 0)
      counts.firstValue = (*data->GetValues())[0];
  }
  return counts;
}

// Cut planes at x = 0.5 (with a grid) and 1.5, a cut surface, an iso-surface, an
// iso-volume and a particle trace, all mapping the temperature.
void AddItems(KxFrameSet* frameSet)
{
  // The test runs this function on the source frame set and again on the reopened one. Equal
  // settings in an equal order let item i of one be compared with item i of the other.
  KxCutPlaneManager* planes = frameSet->GetCutPlaneManager();
  for (float x : {0.5f, 1.5f}) {
    // Add returns the index that GetCutPlane takes; the other managers below follow the same
    // pattern.
    KxCutPlane* plane = planes->GetCutPlane(planes->Add(-1));
    plane->SetPoint(KxVector(x, 0.5f, 0.5f));
    plane->SetNormal(KxVector(1, 0, 0));
    plane->SetMapScalarResultID(kFgTemperature);
    // Of the two planes only the one at x = 0.5 gets a grid, so planes with and without grid
    // blocks are both covered.
    if (x < 1.0f) {
      plane->SetComputeGrid(true);
      plane->SetGridSpacing(0.25f, false);
    }
  }
  KxCutSurfaceManager* surfaces = frameSet->GetCutSurfaceManager();
  KxCutSurface* surface = surfaces->GetCutSurface(surfaces->Add(-1));
  KxRefPtr<KxNodes> nodes(new KxNodes);
  // The nodes must be given their number first, because the coordinates are then written into the
  // array by index.
  nodes->SetNumNodes(3);
  (*nodes->GetCoordinates())[0] = KxVector(0.5f, 0.1f, 0.1f);
  (*nodes->GetCoordinates())[1] = KxVector(0.5f, 0.9f, 0.1f);
  (*nodes->GetCoordinates())[2] = KxVector(0.5f, 0.5f, 0.9f);
  KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
  KxRefPtr<KxIFS> triangles(new KxIFS);
  const int triangle[3] = {0, 1, 2};
  triangles->AddGrowPolygon(triangle, 3, -1);
  ifs->SetIFS(triangles.get());
  surface->SetIFS(ifs.get());
  surface->SetNodes(nodes.get());
  surface->SetScalarResultID(kFgTemperature);
  KxIsoSurfaceManager* isoSurfaces = frameSet->GetIsoSurfaceManager();
  KxIsoSurface* iso = isoSurfaces->GetIsoSurface(isoSurfaces->Add(-1));
  iso->SetIsoScalarResultID(kFgTemperature);
  iso->SetMapScalarResultID(kFgTemperature);
  KxIsoVolumeManager* volumes = frameSet->GetIsoVolumeManager();
  KxIsoVolume* volume = volumes->GetIsoVolume(volumes->Add(-1));
  volume->isoResultID = kFgTemperature;
  // The volume is what lies between the two values. With limits this wide it isn't cut down by the
  // temperature.
  volume->minValue = -1e6f;
  volume->maxValue = 1e6f;
  volume->SetMapScalarResultID(kFgTemperature);
  KxParticleTraceManager* traces = frameSet->GetParticleTraceManager();
  KxParticleTraceSettings* trace = traces->GetParticleTrace(traces->Add(-1));
  trace->SetStartPosition(KxVector(0.2f, 0.5f, 0.5f));
  // The path follows the velocity, while the temperature just supplies the values mapped onto it.
  trace->SetTraceVectorResult(kFgVelocity);
  trace->SetMapScalarResult(kFgTemperature);
}

// The items of every frame, brought up to date (cut planes first), in one list.
std::vector<ItemCounts> CountItems(KxFrameSet* frameSet)
{
  // Traces are computed once for the whole frame set; the other items are updated frame by frame
  // in the loop.
  frameSet->ComputeParticleTraces(nullptr, false, nullptr);
  std::vector<ItemCounts> all;
  for (int f = 0; f < frameSet->GetNumFrames(); ++f) {
    KxFrame* frame = frameSet->GetFrame(f);
    frame->UpdateCutPlanes(*frameSet->GetCutPlaneManager(), false, nullptr);
    frame->UpdateCutSurfaces(*frameSet->GetCutSurfaceManager(), false, nullptr);
    frame->UpdateIsoSurfaces(*frameSet->GetIsoSurfaceManager(), false, nullptr);
    frame->UpdateIsoVolumes(*frameSet->GetIsoVolumeManager(), false, nullptr);
    // The items go into the list in a fixed order per frame: two cut planes, cut surface,
    // iso-surface, iso-volume, trace. Item k of frame f is therefore at index 6 * f + k.
    for (int i = 0; i < frame->GetNumDisplayCutPlanes(); ++i) {
      ItemCounts c = CountParts(frame->GetDisplayCutPlane(i));
      const KxCutPlaneGrid* grid = frame->GetDisplayCutPlane(i)->GetGrid();
      c.gridPoints = grid ? grid->GetNumPoints() : 0;
      all.push_back(c);
    }
    for (int i = 0; i < frame->GetNumDisplayCutSurfaces(); ++i)
      all.push_back(CountParts(frame->GetDisplayCutSurface(i)));
    for (int i = 0; i < frame->GetNumDisplayIsoSurfaces(); ++i)
      all.push_back(CountParts(frame->GetDisplayIsoSurface(i)));
    for (int i = 0; i < frame->GetNumDisplayIsoVolumes(); ++i)
      all.push_back(CountParts(frame->GetDisplayIsoVolume(i)));
    for (int i = 0; i < frame->GetNumDisplayParticleTraces(); ++i) {
      // A trace has no parts to count, so its number of points is the single thing recorded for
      // it.
      ItemCounts c;
      c.tracePoints = frame->GetDisplayParticleTrace(i)->GetNumPoints();
      all.push_back(c);
    }
  }
  return all;
}

TEST_F(KxFxExportResultsTest, PrecomputedItemsComeBackFromTheArchiveAsTheyWereComputed)
{
  // The parts stay where the items are placed.
  ASSERT_TRUE(m_generator->SetTransformationResultIDs(KxIntArray()));
  Generate();
  AddItems(m_frameSet);
  const std::vector<ItemCounts> computed = CountItems(m_frameSet);
  // Six items in each of three frames. In the first frame index 0 is the plane with the grid and
  // index 5 the particle trace, which the checks below use.
  ASSERT_EQ(size_t(18), computed.size());
  EXPECT_GT(computed[0].gridPoints, 0);
  EXPECT_GT(computed[0].nodes, 0);
  EXPECT_GT(computed[5].tracePoints, 1);
  std::unique_ptr<Written> written =
      Export("items.kxfx", [](KxFxExportOptions& o) { o.m_bPolygonModel = true; });
  ASSERT_TRUE(written && written->ok);
  // One block per item, not per item and state: each block holds the three states itself.
  ASSERT_EQ(6, written->db.GetNumBlocks(KX_FX_BLOCK_PRECOMPUTED_ITEM));
  // The item type codes in the order in which the items are written: two cut planes, cut surface,
  // iso-surface, iso-volume, particle trace. The codes don't follow that order, hence the table.
  const int types[6] = {0, 0, 3, 1, 2, 4};
  for (int i = 0; i < 6; ++i) {
    auto* item = written->Block<KxFxPrecomputedItemBlock>(KX_FX_BLOCK_PRECOMPUTED_ITEM, i + 1);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(types[i], item->GetItemType());
    EXPECT_EQ(1, item->GetCaseID());
    EXPECT_EQ(3, item->GetNumStates());
  }
  // The grid's flags, then its scalars, in consecutive values blocks.
  auto* first = written->Block<KxFxPrecomputedItemBlock>(KX_FX_BLOCK_PRECOMPUTED_ITEM, 1);
  const KxFxPrecomputedState* state = first->GetState(0);
  ASSERT_GE(state->m_iGridComputedResultBlockID, 1);
  // A negative ID means the grid has no scalar block. If there is one it must directly follow the
  // flags: flags in block 12 put the scalars in block 13.
  if (state->m_iGridScalarResultBlockID >= 0)
    EXPECT_EQ(state->m_iGridComputedResultBlockID + 1, state->m_iGridScalarResultBlockID);

  // Reopened: the frames read every item from the archive and show what was computed.
  KxDataManager data(nullptr);
  data.GetInterfaceDirectory()->AddInterface(new KxDataKxFxInterface(nullptr));
  KxDatabase* back = data.OpenDatabase(0, TempFolder::ToKx(m_path), nullptr);
  ASSERT_NE(nullptr, back) << ErrText(data);
  EXPECT_NE(0, back->GetMetaData()->m_bPreComputedFeatures);
  // The link gives the new frame set manager its data manager and the session's message sink. The
  // messages counted below arrive through it.
  FgDisplayLink link;
  link.m_dataManager = &data;
  link.m_info = &m_session.m_info;
  KxFrameSetManager manager(nullptr);
  manager.SetDisplayLink(&link);
  data.SetUsedResultSource(&manager);
  // The frame set of the case written first finds that case's items.
  KxFrameSet* frameSet = KxFrameSet::Create(1);
  ASSERT_GE(manager.m_apFrameSets.Add(frameSet), 0);
  KxFrameGenerator* generator = frameSet->GetFrameGenerator();
  generator->SetDatabaseID(back->GetID());
  generator->SetStateIDs(KxIntArray(1, 2, 3));
  generator->SetFEMModelID(1);
  generator->SetFringeResultID(kFgTemperature);
  ASSERT_TRUE(generator->GenerateDisplayModel(nullptr)) << PxfemRootMessage(*generator);
  AddItems(frameSet);
  // Emptied just before the items are updated, so the counts below cover this one pass.
  m_session.m_info.m_messages.clear();
  const std::vector<ItemCounts> read = CountItems(frameSet);
  // Equal numbers alone could also come from computing the items again; the messages show that
  // they were read. Two planes in three frames give 6, each of the other kinds 3.
  EXPECT_EQ(6, m_session.m_info.CountContaining("Pre-computed cutplane read from interface."));
  EXPECT_EQ(3, m_session.m_info.CountContaining("Pre-computed cut surface read from interface."));
  EXPECT_EQ(3, m_session.m_info.CountContaining("Pre-computed iso surface read from interface."));
  EXPECT_EQ(3, m_session.m_info.CountContaining("Pre-computed iso volume read from interface."));
  ASSERT_EQ(computed.size(), read.size());
  for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(computed[i], read[i]) << "item " << i;
  // The data manager was created first and so outlives the frame set manager it points to. The
  // frame sets are removed and the pointer is cleared while both still exist.
  manager.RemoveAllFrameSets();
  data.SetUsedResultSource(nullptr);
}

// The value writers on a bare folder.
class KxFxValueWritersTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // Opened with mode 2 for writing; Reopened uses mode 1 for reading.
    ASSERT_TRUE(m_access.Open(m_folder.KxFile("w.kxfx"), 2));
    KxXmlDocument main;
    KxFxMakeMainDocument(main);
    ASSERT_TRUE(m_access.WriteXmlFile(Kx("KxF.xml"), main, false));
    // The writers in these tests get this database directly, without the Create and AddCase calls
    // that an export goes through.
    ASSERT_TRUE(m_db.Create(Kx("W"), 1, Kx("w.src")));
  }
  void TearDown() override { m_access.Close(); }
  // The first call closes the archive being written, so a test has to finish all its writing
  // before it reads anything back. Blocks that don't exist and blocks that can't be read both give
  // an empty pointer.
  KxRefPtr<KxFxResultValuesBlock> Reopened(int id)
  {
    // Written members are read back from a reopened copy of the archive.
    m_access.Close();
    m_reread.reset(new KxFxAccess);
    EXPECT_TRUE(m_reread->Open(m_folder.KxFile("w.kxfx"), 1));
    m_rereadDb.reset(new KxFxDatabase(m_reread.get()));
    KxFxDatabaseEntry entry;
    EXPECT_TRUE(m_reread->GetDatabaseByID(1, &entry) && m_rereadDb->Parse(entry.XmlFile));
    KxRefPtr<KxFxResultValuesBlock> block(
        dynamic_cast<KxFxResultValuesBlock*>(m_rereadDb->GetBlock(KX_FX_BLOCK_RESULT_VALUES, id)));
    if (block && !block->ReadBlock()) return KxRefPtr<KxFxResultValuesBlock>();
    return block;
  }

  TempFolder m_folder;
  KxFxAccess m_access;
  KxFxDatabase m_db{&m_access};
  // Declared before the database that points to it, so that on destruction the database goes
  // first.
  std::unique_ptr<KxFxAccess> m_reread;
  std::unique_ptr<KxFxDatabase> m_rereadDb;
  KxFxExport m_writer;
};

TEST_F(KxFxValueWritersTest, ScalarsAreMappedAndNormalisedAnEmptyRangeGivesUndefined)
{
  KxRefPtr<KxDataPartScalarResult> result(new KxDataPartScalarResult);
  KxFloatArray values;
  for (float v : {2.0f, 4.0f, 6.0f}) values.Add(v);
  ASSERT_TRUE(result->CopyValues(values));
  KxIntArray mapping;
  for (int i : {2, 0, 2, 1}) mapping.Add(i);
  m_writer.GetOptions().m_bRelativeValues = true;
  // The mapping 2, 0, 2, 1 picks 6, 2, 6, 4 from the values. In the range 2 to 6 this gives (6 -
  // 2) / 4 = 1, then 0, 1 and 0.5.
  ASSERT_TRUE(m_writer.Write1DResults(&m_db, result.get(), 1, 7, 2.0f, 6.0f, &mapping, 99));
  // A range from 3 to 3 has no width to divide by. The call still succeeds and writes FLT_MAX, the
  // mark for undefined, for each value.
  ASSERT_TRUE(m_writer.Write1DResults(&m_db, result.get(), 2, 7, 3.0f, 3.0f, nullptr, 99));
  // A value outside the values is refused rather than read past the end.
  mapping.Add(3);
  // Three values allow the indices 0 to 2, so the added 3 is the first one outside.
  EXPECT_FALSE(m_writer.Write1DResults(&m_db, result.get(), 3, 7, 2.0f, 6.0f, &mapping, 99));
  // Values of a mapping the result never computed are an error, not an empty block.
  m_writer.ClearError();
  EXPECT_FALSE(m_writer.Write1DResults(&m_db, result.get(), 4, 7, 2.0f, 6.0f, nullptr, 3));
  EXPECT_EQ(KX_ERR_INCONSISTENT_DATA, m_writer.GetErrorCode());
  KxRefPtr<KxFxResultValuesBlock> mapped = Reopened(1);
  ASSERT_NE(nullptr, mapped.get());
  EXPECT_EQ(7, mapped->GetMapToBlockID());
  ASSERT_EQ(4, mapped->GetNumResults());
  const float want[] = {1.0f, 0.0f, 1.0f, 0.5f};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(want[i], (*mapped->GetFloatResults())[i]);
  KxRefPtr<KxFxResultValuesBlock> flat = Reopened(2);
  ASSERT_NE(nullptr, flat.get());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(FLT_MAX, (*flat->GetFloatResults())[i]);
  // The refused write must leave nothing behind: no block 3 may be found in the folder.
  EXPECT_EQ(nullptr, Reopened(3).get());
}

TEST_F(KxFxValueWritersTest, ElementResultsNeedOneItemPerElementOfThePart)
{
  KxRefPtr<KxPartElementResult> holder(new KxPartElementResult);
  // A holder without a data result is refused as inconsistent data instead of being written as an
  // empty block.
  EXPECT_FALSE(m_writer.WriteElementResults(&m_db, holder.get(), 1, 1, nullptr));
  EXPECT_EQ(KX_ERR_INCONSISTENT_DATA, m_writer.GetErrorCode(true));
  KxRefPtr<KxDataPartElementResult> data(new KxDataPartElementResult);
  KxDataElementResult1D* item = new KxDataElementResult1D;
  ASSERT_TRUE(data->Add1DResult(item));
  holder->SetDataResult(data.get());
  // A part of no elements against one item.
  EXPECT_FALSE(m_writer.WriteElementResults(&m_db, holder.get(), 1, 1, nullptr));
  // The same call now fails for another reason, so the message is compared and not just the code.
  // Its wording is part of the test: a change in the writer has to be made here too.
  const KxError* error = m_writer.GetErrorRecord();
  ASSERT_NE(nullptr, error);
  EXPECT_EQ("Mismatch between number of elements in the part and in the element result.",
            ToUtf8(error->GetMessage()));
}

}  // namespace kxfxresultstest
