// Value queries of the KxFx reader, in processor time: a model of 1M hexahedra (101^3
// nodes with IDs) with two scalar node results over four states, each state's values
// in one block of 1,030,301 values with IDs. Query asks for 10,000 nodes by ID over the
// four states and two results, without a geometry; the baseline reads (and lets go)
// the eight values blocks the query involves. The counter "ratio" is the query's time
// over the baseline's (at most 2 is the aim: one bisection per item, one block held at
// a time).
#include <benchmark/benchmark.h>

#include <ctime>

#include "BenchKxFxGeometry.h"
#include "BenchThreadTime.h"
#include "KxArray.h"
#include "KxDataInterface.h"
#include "KxDataValueCollection.h"
#include "KxDatabaseMetaData.h"
#include "KxOKxFxAccess.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxOKxFxInterface.h"
#include "KxOZipArchive.h"
#include "KxVector.h"
#include "KxXmlDocument.h"
#include "KxXmlElement.h"

namespace {

const int kSide = 100;  // hexahedra per edge
const int kNodesPerEdge = kSide + 1;
// 101^3 = 1,030,301 nodes, the length of the ID array and of each values array.
const int kNodes = kNodesPerEdge * kNodesPerEdge * kNodesPerEdge;
const int kStates = 4, kResults = 2, kItems = 10000;

// Index of a grid node with i running fastest: NodeAt(1, 2, 3) = (3 * 101 + 2) * 101 + 1 = 30806.
int NodeAt(int i, int j, int k)
{
  return (k * kNodesPerEdge + j) * kNodesPerEdge + i;
}

// Builds the archive in memory and hands it over with one reference, which the caller must
// release. When Close fails, that reference is released here and the result is null.
KxZipMemFile* QueryArchive()
{
  KxZipMemFile* mem = new KxZipMemFile;
  KxRefCountClass::AddRef(mem);
  KxFxAccess access;
  KxXmlDocument main;
  benchkxfx::MainDocument(main);
  access.SetCompressionParameters(1, 7, 65536);
  access.Open(mem, 2);
  access.WriteMainDocument(main);
  KxFxDatabase db(&access);
  db.Create(KxString("Model"), 1, KxString("bench"));

  KxVectorArray positions;
  KxIntArray ids;
  positions.Resize(kNodes, -1, true);
  ids.Resize(kNodes, -1, true);
  for (int k = 0; k < kNodesPerEdge; ++k)
    for (int j = 0; j < kNodesPerEdge; ++j)
      for (int i = 0; i < kNodesPerEdge; ++i) {
        positions[NodeAt(i, j, k)] = KxVector(i, j, k);
        // IDs are the index plus one, so they ascend from 1 to 1,030,301 without gaps. The same
        // array serves the values blocks below, and the query's node IDs are built on this rule.
        ids[NodeAt(i, j, k)] = NodeAt(i, j, k) + 1;
      }
  KxRefPtr<KxFxNodeBlock> nodes(new KxFxNodeBlock(&db, 1));
  nodes->SetNodes(positions, &ids);
  nodes->WriteBlock();

  KxRefPtr<KxFxElementBlock> elements(new KxFxElementBlock(&db, 2));
  elements->SetNodeBlockID(1);
  auto group = KxFxElementBlock::CreateElementGroup();
  group->m_iElementType = 9;
  group->m_iNumElements = kSide * kSide * kSide;
  group->m_aConnectivity.Resize(8 * group->m_iNumElements, -1, true);
  int at = 0;
  // Corners go around the lower face and then the upper one. They are node indices counted from 0,
  // not the IDs, which start at 1.
  for (int k = 0; k < kSide; ++k)
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i)
        for (int corner : {NodeAt(i, j, k), NodeAt(i + 1, j, k), NodeAt(i + 1, j + 1, k),
                           NodeAt(i, j + 1, k), NodeAt(i, j, k + 1), NodeAt(i + 1, j, k + 1),
                           NodeAt(i + 1, j + 1, k + 1), NodeAt(i, j + 1, k + 1)})
          group->m_aConnectivity[at++] = corner;
  elements->AddElementGroup(group);
  elements->WriteBlock();

  KxRefPtr<KxFxStateInfoBlock> info(new KxFxStateInfoBlock(&db, 1));
  for (int s = 1; s <= kStates; ++s) {
    std::unique_ptr<KxFxStateInfoEntry> entry(new KxFxStateInfoEntry);
    entry->m_iStateID = s;
    entry->m_sName = KxString::Formatted("Step %d", s);
    info->AddState(std::move(entry));
  }
  info->WriteBlock();
  benchkxfx::WriteOnePartGeometry(db);

  KxFloatArray values;
  values.Resize(kNodes, -1, true);
  // Counts on across both results: result 1 gets the blocks 1 to 4 and result 2 the blocks 5 to 8.
  // The baseline relies on this when it reads the IDs 1 to 8 in one loop.
  int valuesID = 1;
  for (int r = 1; r <= kResults; ++r) {
    KxRefPtr<KxFxResultBlock> result(new KxFxResultBlock(&db, r));
    result->SetName(KxString::Formatted("Result %d", r));
    result->SetResultType(0);
    result->SetResultMapping(1);
    result->SetResultIDs(KxResultID(r, -1));
    for (int s = 1; s <= kStates; ++s) {
      // Result, state and node all enter the value: result 2, state 3, node index 500 gives 2000 +
      // 3 + 0.5 = 2003.5.
      for (int n = 0; n < kNodes; ++n) values[n] = r * 1000.0f + s + n * 1e-3f;
      KxRefPtr<KxFxResultValuesBlock> block(new KxFxResultValuesBlock(&db, valuesID));
      block->SetMapToBlockID(1);
      block->SetMapToBlockType(KX_FX_BLOCK_NODES);
      block->SetNumDimensions(1);
      block->SetResults(values, &ids);
      block->WriteBlock();
      std::unique_ptr<KxFxStateBlockIDs> entry(new KxFxStateBlockIDs);
      // The state ID ties the values block to the entry of the same ID in the state info block,
      // and the query names the states by it.
      entry->m_iStateID = s;
      entry->m_aBlockIDs.Add(valuesID++);
      result->AddState(std::move(entry));
    }
    result->WriteBlock();
  }
  // Written after the last block of the database, once all the result blocks exist.
  db.WriteTOC();
  KxXmlDocument caseDoc;
  TiXmlElement* c =
      KxXmlElement::AddElement(&caseDoc, KxString("Case"), 1, KxString(KX_KXFX_NAMESPACE));
  c->SetAttribute("Name", "Case 1");
  c->SetAttribute("DatabaseID", 1);
  c->SetAttribute("Folder", "Case001");
  access.AddCase(&caseDoc, false);
  if (access.Close()) return mem;
  KxRefCountClass::Release(mem);
  return nullptr;
}

// The request for all four states and both results. Its IDs must match those that QueryArchive
// gives out.
KxFEMQuerySpec TenThousandNodes()
{
  KxFEMQuerySpec spec;
  spec.SetModelID(1);
  spec.SetItemKind(1);
  spec.SetDimension(1);
  for (int s = 1; s <= kStates; ++s) spec.GetStateIDs().Add(s);
  for (int r = 1; r <= kResults; ++r) spec.GetResultIDs().Add(r);
  KxFEMQueryItemArray items;
  // The step 104729 shares no factor with 101^3, so the 10,000 nodes are distinct and spread over
  // the whole range. Item 0 is ID 1, item 1 is ID 104730, and item 10 wraps around to 16990. The
  // product is taken in 64 bits, as it would pass the int range from i = 20,506 on.
  for (int i = 0; i < kItems; ++i)
    items.Add(KxFEMQueryItem({-1, 1}, {-1, static_cast<int>((i * 104729LL) % kNodes) + 1}));
  spec.SetItems(items);
  return spec;
}

void QueryTenThousandNodes(benchmark::State& state)
{
  KxZipMemFile* mem = QueryArchive();
  if (!mem) {
    state.SkipWithError("the archive could not be written");
    return;
  }
  const KxFEMQuerySpec spec = TenThousandNodes();
  double queryTime = 0, readTime = 0;
  for (auto _ : state) {
    // Each iteration has a new reader, opened and asked for its metadata before the clock starts,
    // so neither step counts as query time.
    KxDataKxFxInterface reader(nullptr);
    reader.Open(mem, 1);
    KxDatabaseMetaData meta(nullptr);
    reader.GetMetaData(&meta, nullptr);
    KxDataValueCollection values;
    double t = benchtime::Now();
    const bool ok = reader.Query(spec, &values, nullptr);
    queryTime += benchtime::Now() - t;
    // One value per node, state and result: 10,000 * 4 * 2 = 80,000.
    if (!ok || values.GetNumValues() != kItems * kStates * kResults)
      state.SkipWithError("the query failed");

    t = benchtime::Now();
    KxFxDatabase* db = reader.GetActiveDatabase();
    // Eight blocks, one per state and result. Each is cleared before the next is read, so the
    // baseline too holds one block's values at a time.
    for (int b = 1; b <= kStates * kResults; ++b) {
      auto* block = static_cast<KxFxResultValuesBlock*>(db->GetBlock(KX_FX_BLOCK_RESULT_VALUES, b));
      block->ReadBlock();
      // Keeps the compiler from treating the values read as unused.
      benchmark::DoNotOptimize(block->GetFloatResults()->GetData());
      block->Clear();
    }
    readTime += benchtime::Now() - t;
  }
  state.counters["ratio"] = queryTime / readTime;
  // Gives back the reference from QueryArchive; the readers that used the file ended with their
  // iterations.
  KxRefCountClass::Release(mem);
}
BENCHMARK(QueryTenThousandNodes)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
