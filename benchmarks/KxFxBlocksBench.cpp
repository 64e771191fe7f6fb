// KxFx database blocks, in processor time:
// - ReadModelBlocks: a node block of 1M nodes with ids and an element block of 250,000
//   hexahedra read through Parse and ReadBlock, against the bare typed reads of the same
//   members; the counter "ratio" is the bare time over ours (1: the blocks add nothing).
// - ReadModelBlocksText: the same model in the text form (no baseline; the counter
//   "MB/s" is the text read per second).
// - ParseManyBlocks: a table of contents of 20,000 small result blocks parsed and every
//   block found again by ID; the counter "us/block".
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>

#include "BenchKxFxGeometry.h"
#include "BenchThreadTime.h"
#include "KxArray.h"
#include "KxOKxFxAccess.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxOZipArchive.h"
#include "KxVector.h"
#include "KxXmlDocument.h"
#include "KxXmlElement.h"

namespace {

const int kNodes = 1000000;
const int kHexahedra = 250000;
const int kResultBlocks = 20000;

using benchtime::Now;

// Common start of the archives written here: compression is set before Open, then the main
// document is written. Returns false if either step fails; a failed Open skips the write.
bool StartArchive(KxFxAccess& access, KxZipMemFile* mem)
{
  KxXmlDocument main;
  benchkxfx::MainDocument(main);
  access.SetCompressionParameters(1, 7, 65536);
  return access.Open(mem, 2) && access.WriteMainDocument(main);
}

// Returns the archive with one reference that the caller must release, or null when Close fails,
// after dropping that reference itself. The blocks are written first, then the table of contents,
// and the archive is closed last.
KxZipMemFile* ModelArchive(bool text)
{
  KxZipMemFile* mem = new KxZipMemFile;
  KxRefCountClass::AddRef(mem);
  KxFxAccess access;
  StartArchive(access, mem);
  KxFxDatabase db(&access);
  db.SetTextData(text);
  db.Create(KxString("Model"), 1, KxString("bench"));
  KxRefPtr<KxFxNodeBlock> nodes(new KxFxNodeBlock(&db, 1));
  KxVectorArray positions;
  KxIntArray ids;
  positions.Resize(kNodes, -1, true);
  ids.Resize(kNodes, -1, true);
  for (int i = 0; i < kNodes; ++i) {
    positions[i] = KxVector(std::sin(i * 0.001f), i * 0.5f, static_cast<float>(i % 101));
    // IDs fall from 1,000,000 to 1 while the index rises, so they are unique but run against the
    // storage order.
    ids[i] = kNodes - i;
  }
  nodes->SetNodes(positions, &ids);
  nodes->WriteBlock();
  KxRefPtr<KxFxElementBlock> elements(new KxFxElementBlock(&db, 1));
  auto group = KxFxElementBlock::CreateElementGroup();
  group->m_iElementType = 9;
  group->m_iNumElements = kHexahedra;
  group->m_aConnectivity.Resize(8 * kHexahedra, -1, true);
  // Eight nodes per element in steps of 7, wrapped to valid indices: element 0 gets 0, 7, 14 and
  // so on up to 49, and i = 142,858 gives 1,000,006 % 1,000,000 = 6. The product stays below 14
  // million, well within int.
  for (int i = 0; i < 8 * kHexahedra; ++i) group->m_aConnectivity[i] = (i * 7) % kNodes;
  elements->AddElementGroup(group);
  elements->WriteBlock();
  db.WriteTOC();
  if (access.Close()) return mem;
  KxRefCountClass::Release(mem);
  return nullptr;
}

// Opens and parses the archive afresh on each call, so no loaded block carries over between
// repetitions. Both blocks are looked up with ID 1, as given in ModelArchive, and the casts rely
// on the block type matching the requested constant.
void ReadModel(KxZipMemFile* mem)
{
  KxFxAccess access;
  access.Open(mem, 1);
  KxFxDatabase db(&access);
  db.Parse(KxString("Database001\\Database.xml"));
  static_cast<KxFxNodeBlock*>(db.GetBlock(KX_FX_BLOCK_NODES, 1))->ReadBlock();
  static_cast<KxFxElementBlock*>(db.GetBlock(KX_FX_BLOCK_ELEMENTS, 1))->ReadBlock();
}

void ReadModelBlocks(benchmark::State& state)
{
  KxZipMemFile* mem = ModelArchive(false);
  if (!mem) {
    state.SkipWithError("the archive could not be written");
    return;
  }
  double oursTime = 0, baseTime = 0;
  for (auto _ : state) {
    double t = Now();
    ReadModel(mem);
    oursTime += Now() - t;

    t = Now();
    // The baseline opens the same archive and reads the three members by name, with no Parse and
    // no block objects.
    KxZipArchive zip;
    zip.Open(mem, 1);
    KxVectorArray positions;
    KxIntArray ids, connects;
    zip.ReadVector(KxString("Database001\\Nodes\\Nodes0001.dat"), &positions);
    zip.ReadIntData(KxString("Database001\\Nodes\\Nodes0001-IDs.dat"), &ids);
    zip.ReadIntData(KxString("Database001\\Elements\\Elements0001-0001.dat"), &connects);
    zip.Close();
    baseTime += Now() - t;
    benchmark::DoNotOptimize(connects.GetData());
  }
  // Baseline over ours: 90 ms against 100 ms gives 0.9, and a lower value means the blocks cost
  // more.
  state.counters["ratio"] = baseTime / oursTime;
  KxRefCountClass::Release(mem);
}
BENCHMARK(ReadModelBlocks)->Iterations(5)->Unit(benchmark::kMillisecond);

void ReadModelBlocksText(benchmark::State& state)
{
  KxZipMemFile* mem = ModelArchive(true);
  if (!mem) {
    state.SkipWithError("the archive could not be written");
    return;
  }
  double bytes = 0;
  {
    // Adds up the member sizes for one pass over the model, before any timing starts.
    KxZipArchive zip;
    zip.Open(mem, 1);
    long long size = 0;
    for (const char* name :
         {"Database001\\Nodes\\Nodes0001.txt", "Database001\\Nodes\\Nodes0001-IDs.txt",
          "Database001\\Elements\\Elements0001-0001.txt"})
      if (zip.GetFileSizes(zip.FindFile(KxString(name)), &size, nullptr)) bytes += size;
    zip.Close();
  }
  double time = 0;
  for (auto _ : state) {
    const double t = Now();
    ReadModel(mem);
    time += Now() - t;
  }
  // bytes covers one pass, so it is scaled by the repetitions: 50 million bytes, 3 repetitions and
  // 1.5 s give 100 MB/s.
  state.counters["MB/s"] = bytes * state.iterations() / time / 1e6;
  KxRefCountClass::Release(mem);
}
BENCHMARK(ReadModelBlocksText)->Iterations(3)->Unit(benchmark::kMillisecond);

void ParseManyBlocks(benchmark::State& state)
{
  KxZipMemFile* mem = new KxZipMemFile;
  KxRefCountClass::AddRef(mem);
  {
    // The inner scope destroys the database and its access before reading starts; the reference
    // taken above keeps mem alive beyond it.
    KxFxAccess access;
    StartArchive(access, mem);
    KxFxDatabase db(&access);
    db.Create(KxString("Results"), 1, KxString("bench"));
    // IDs start at 1, and the lookup loop below has to run over the same bounds.
    for (int i = 1; i <= kResultBlocks; ++i) {
      KxRefPtr<KxFxResultBlock> result(new KxFxResultBlock(&db, i));
      result->SetResultIDs(KxIntCoord2D(i, -1));
      result->WriteBlock();
    }
    db.WriteTOC();
    if (!access.Close()) {
      KxRefCountClass::Release(mem);
      state.SkipWithError("the archive could not be written");
      return;
    }
  }
  double time = 0;
  for (auto _ : state) {
    const double t = Now();
    KxFxAccess access;
    access.Open(mem, 1);
    KxFxDatabase db(&access);
    db.Parse(KxString("Database001\\Database.xml"));
    int found = 0;
    for (int i = 1; i <= kResultBlocks; ++i)
      found += db.GetBlock(KX_FX_BLOCK_RESULTS, i) != nullptr;
    benchmark::DoNotOptimize(found);
    time += Now() - t;
  }
  // A total of 0.6 s over 3 repetitions is 0.2 s each, or 10 us per block; opening, parsing and
  // lookup are all included.
  state.counters["us/block"] = time * 1e6 / state.iterations() / kResultBlocks;
  KxRefCountClass::Release(mem);
}
BENCHMARK(ParseManyBlocks)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
