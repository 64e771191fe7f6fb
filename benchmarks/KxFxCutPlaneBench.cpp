// A cut plane of a KxFx archive read ready-made against the same plane computed from the
// model, in processor time. The archive holds 1M hexahedra (a 100^3 block) and, for
// case 1, the plane x = 50.5 across it stored as 101 x 101 nodes and 10,000 quadrilaterals.
// One frame is generated; cut plane 7 (stored) and cut plane 8 (not stored, so computed)
// lie in the same place. The counter "ratio" is the stored plane's update time over the
// computed one's (at most 0.5 is the aim).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "BenchKxFxGeometry.h"
#include "BenchThreadTime.h"
#include "BenchFrameSession.h"
#include "KxArray.h"
#include "KxCutPlaneManager.h"
#include "KxDataManager.h"
#include "KxDatabase.h"
#include "KxDisplayItem.h"
#include "KxError.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetManager.h"
#include "KxOKxFxAccess.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxOKxFxInterface.h"
#include "KxPart.h"
#include "KxString.h"
#include "KxVector.h"
#include "KxXmlDocument.h"
#include "KxXmlElement.h"

namespace {

// A block of 100 cells per edge has 101 nodes per edge, so the loops over nodes run to kPoints and
// those over elements to kCells.
const int kCells = 100;
const int kPoints = kCells + 1;

// Index of a grid node, with i running fastest, then j, then k: CutNode(1, 2, 3) = 1 + 101 * (2 +
// 101 * 3) = 30806. The positions and the connectivity both go through it, so changing the order
// here keeps the two in step.
int CutNode(int i, int j, int k)
{
  return i + kPoints * (j + kPoints * k);
}

// A failed step of the archive, on the error output: the benchmark then reports an error.
bool Failed(int step)
{
  std::fprintf(stderr, "writing the archive failed at step %d\n", step);
  // The fixed false lets a caller report and leave in one statement, as in "return Failed(3)".
  return false;
}

// Writes the main document, then the database with its blocks and table of contents, then the
// case, and closes the archive last. The first step that fails prints its number and ends the
// function with false.
bool WriteCutArchive(const std::string& path)
{
  KxFxAccess access;
  KxXmlDocument main;
  benchkxfx::MainDocument(main);
  access.SetCompressionParameters(1, 0, 0);
  if (!access.Open(KxString(path.c_str()), 2) || !access.WriteMainDocument(main)) return Failed(1);
  {
    // db works on access, so the inner scope ends db and its blocks before the case is added and
    // the archive closed.
    KxFxDatabase db(&access);
    if (!db.Create(KxString("Block"), 1, KxString("block.src"))) return Failed(2);
    KxVectorArray positions;
    if (!positions.Alloc(kPoints * kPoints * kPoints, -1, true)) return Failed(3);
    for (int k = 0; k < kPoints; k++)
      for (int j = 0; j < kPoints; j++)
        for (int i = 0; i < kPoints; i++) positions[CutNode(i, j, k)] = KxVector(i, j, k);
    KxRefPtr<KxFxNodeBlock> nodes(new KxFxNodeBlock(&db, 1));
    if (!nodes->SetNodes(positions, nullptr) || !nodes->WriteBlock()) return Failed(4);
    KxRefPtr<KxFxElementBlock> elements(new KxFxElementBlock(&db, 2));
    // The connectivity below indexes the nodes of block 1, the one written just before.
    elements->SetNodeBlockID(1);
    auto group = KxFxElementBlock::CreateElementGroup();
    group->m_iElementType = 9;
    group->m_iNumElements = kCells * kCells * kCells;
    if (!group->m_aConnectivity.Alloc(8 * group->m_iNumElements, -1, true)) return Failed(5);
    int c = 0;
    // Eight corners per element: around the lower face, then around the upper one in the same
    // order. The first element gets 0, 1, 102, 101, 10201, 10202, 10303, 10302.
    for (int k = 0; k < kCells; k++)
      for (int j = 0; j < kCells; j++)
        for (int i = 0; i < kCells; i++)
          for (int n : {CutNode(i, j, k), CutNode(i + 1, j, k), CutNode(i + 1, j + 1, k),
                        CutNode(i, j + 1, k), CutNode(i, j, k + 1), CutNode(i + 1, j, k + 1),
                        CutNode(i + 1, j + 1, k + 1), CutNode(i, j + 1, k + 1)})
            group->m_aConnectivity[c++] = n;
    elements->AddElementGroup(group);
    if (!elements->WriteBlock()) return Failed(6);
    KxRefPtr<KxFxStateInfoBlock> states(new KxFxStateInfoBlock(&db, 1));
    std::unique_ptr<KxFxStateInfoEntry> entry(new KxFxStateInfoEntry);
    entry->m_iStateID = 1;
    entry->m_sName = KxString("Step 1");
    states->AddState(std::move(entry));
    if (!states->WriteBlock()) return Failed(7);
    if (!benchkxfx::WriteOnePartGeometry(db)) return Failed(8);

    // The plane x = 50.5 as the model would cut it.
    KxVectorArray corners;
    if (!corners.Alloc(kPoints * kPoints, -1, true)) return Failed(9);
    // x = 50.5 lies halfway between the node layers x = 50 and x = 51, so the plane passes through
    // the inside of one layer of elements and not along their faces. Node (j, k) of the plane gets
    // the index j + 101 * k.
    for (int k = 0; k < kPoints; k++)
      for (int j = 0; j < kPoints; j++) corners[j + kPoints * k] = KxVector(50.5f, j, k);
    // The plane has its own nodes under ID 3, apart from the model's nodes in block 1.
    KxRefPtr<KxFxNodeBlock> planeNodes(new KxFxNodeBlock(&db, 3));
    if (!planeNodes->SetNodes(corners, nullptr) || !planeNodes->WriteBlock()) return Failed(10);
    KxRefPtr<KxFxIndexedFaceSetBlock> faces(new KxFxIndexedFaceSetBlock(&db, 4));
    faces->SetNodeBlockID(3);
    // 10,000 polygons with four corners each, 40,000 indices in all; both figures must follow the
    // loops below.
    if (!faces->Allocate(kCells * kCells, 4 * kCells * kCells, false)) return Failed(11);
    for (int k = 0; k < kCells; k++)
      for (int j = 0; j < kCells; j++) {
        // The corners go around the cell, since a row by row order would give a polygon that
        // crosses itself. For j = k = 0 they are 0, 1, 102, 101, counted in the plane's own nodes.
        const int quad[4] = {j + kPoints * k, j + 1 + kPoints * k, j + 1 + kPoints * (k + 1),
                             j + kPoints * (k + 1)};
        if (!faces->AddPolygon(quad, 4, -1)) return Failed(12);
      }
    if (!faces->WriteBlock()) return Failed(13);
    KxRefPtr<KxFxPrecomputedItemBlock> item(new KxFxPrecomputedItemBlock(&db, 1));
    item->SetItemType(0);
    // The benchmark asks for this ID to get the stored plane; no item is written for ID 8.
    item->SetItemID(7);
    item->SetCaseID(1);
    std::unique_ptr<KxFxPrecomputedState> every(new KxFxPrecomputedState);
    std::unique_ptr<KxFxPrecomputedPart> piece(new KxFxPrecomputedPart);
    // Joins the polygons of block 4 to the nodes of block 3, the same pair that SetNodeBlockID
    // named above.
    piece->m_iIFSBlockID = 4;
    piece->m_iNodeBlockID = 3;
    every->m_apParts.push_back(std::move(piece));
    // The table of contents comes after the last block. The short circuit stops at the first
    // failure, so no table is written for an item that could not be.
    if (!item->AddState(std::move(every)) || !item->WriteBlock() || !db.WriteTOC())
      return Failed(14);
  }
  KxXmlDocument caseDoc;
  TiXmlElement* c =
      KxXmlElement::AddElement(&caseDoc, KxString("Case"), 1, KxString(KX_KXFX_NAMESPACE));
  c->SetAttribute("Name", "Case 1");
  c->SetAttribute("DatabaseID", 1);
  c->SetAttribute("Folder", "Case001");
  if (!access.AddCase(&caseDoc, false)) return Failed(15);
  // True when Close succeeds; otherwise Failed prints the step and its false becomes the result.
  return access.Close() || Failed(16);
}

void StoredAgainstComputedCutPlane(benchmark::State& state)
{
  const std::string path =
      (std::filesystem::temp_directory_path() / "kxfx_cut_plane_bench.kxfx").string();
  if (!WriteCutArchive(path)) {
    state.SkipWithError("the archive could not be written");
    return;
  }
  KxDataKxFxInterface::RegisterBuiltIn();
  KxDataManager data(nullptr);
  benchsession::NoViews link;
  link.m_dataManager = &data;
  KxFrameSetManager frameSets(nullptr);
  frameSets.SetDisplayLink(&link);
  data.SetUsedResultSource(&frameSets);
  KxDatabase* database = data.OpenDatabase(2, KxString(path.c_str()), nullptr);
  // A database that did not open gives a null frame set, which makes ready false and leads to the
  // error below without touching either pointer.
  KxFrameSet* frameSet = database ? KxFrameSet::Create(1) : nullptr;
  bool ready = frameSet && frameSets.m_apFrameSets.Add(frameSet) >= 0;
  if (ready) {
    KxFrameGenerator* generator = frameSet->GetFrameGenerator();
    generator->SetDatabaseID(database->GetID());
    generator->SetStateIDs(KxIntArray(1));
    generator->SetFEMModelID(1);
    // One state was asked for, so exactly one frame is expected, and the code below uses frame 0
    // alone.
    ready = generator->GenerateDisplayModel(nullptr) && frameSet->GetNumFrames() == 1;
  }
  if (!ready) {
    state.SkipWithError("the archive did not open into a frame");
  } else {
    KxCutPlaneManager* planes = frameSet->GetCutPlaneManager();
    KxFrame* frame = frameSet->GetFrame(0);
    // A missing stored plane is recorded on the way to computing it; printing that
    // record would be timed with the computed plane.
    KxError::SetReporting(false);
    // One plane at a time, so each update makes exactly the plane timed; its polygons.
    auto update = [&](int id, double* seconds, int* polygons) {
      planes->RemoveAll();
      const int index = planes->Add(id);
      if (index < 0) return false;
      // Both IDs get the same point and normal, so only the ID tells the two updates apart. This
      // setup stays outside the timed span, which starts at the next clock reading.
      planes->GetCutPlane(index)->SetPoint(KxVector(50.5f, 50, 50));
      planes->GetCutPlane(index)->SetNormal(KxVector(1, 0, 0));
      const double t = benchtime::Now();
      const bool ok =
          frame->UpdateCutPlanes(*planes, false, nullptr) && frame->GetNumDisplayCutPlanes() == 1;
      *seconds += benchtime::Now() - t;
      *polygons = 0;
      // After a failed update the pointer is null, the loop does not run and the count stays 0.
      const KxDisplayCutPlane* plane = ok ? frame->GetDisplayCutPlane(0) : nullptr;
      for (int p = 0; plane && p < plane->GetNumParts(); p++)
        *polygons += plane->GetPart(p)->GetNumPolygons();
      return ok;
    };
    double stored = 0, computed = 0;
    int storedPolygons = 0, computedPolygons = 0;
    for (auto _ : state) {
      if (!update(7, &stored, &storedPolygons) || !update(8, &computed, &computedPolygons)) {
        state.SkipWithError("a cut plane update failed");
        break;
      }
    }
    // The switch is a static one, so it is turned on again for whatever runs afterwards in the
    // process.
    KxError::SetReporting(true);
    // A ratio of sums over the iterations; without any computed time the counter is left out, not
    // divided by zero.
    if (computed > 0) state.counters["ratio"] = stored / computed;
    state.counters["stored_polygons"] = storedPolygons;
    state.counters["computed_polygons"] = computedPolygons;
  }
  frameSets.RemoveAllFrameSets();
  // frameSets is declared after data and so destroyed before it; data must not keep pointing to
  // it.
  data.SetUsedResultSource(nullptr);
  std::remove(path.c_str());
}
// The time shown by the framework covers both updates and their setup, so the comparison is in the
// counter.
BENCHMARK(StoredAgainstComputedCutPlane)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
