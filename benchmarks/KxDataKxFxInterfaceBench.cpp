// The KxFx reader on a block of 100 x 100 x 100 hexahedra with a scalar and a vector per
// node over four states, binary members at compression level 6, against what it cannot
// avoid doing, in the same run:
// - open_meta_ratio: Open plus GetMetaData of this archive against the same on an archive
//   of 10 x 10 x 10 hexahedra (the metadata must not grow with the data: about 1);
// - geometry_ratio: GetGeometry of a state against parsing the database document and
//   reading its node and element blocks (extraction and block reads; target at most 1.5);
// - result_ratio: GetScalar of a state against reading its values block (at most 1.5);
// - kxf_geometry_ms, kxf_result_ms: the KxF reader's times for the same model and loads,
//   reported beside them (the model written by the KxF writer from the loaded database).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "BenchKxFxGeometry.h"
#include "KxDataFEMGeometry.h"
#include "KxDataKxFInterface.h"
#include "KxDataManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataResults.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxError.h"
#include "KxFExport.h"
#include "KxOKxFxAccess.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxOKxFxInterface.h"
#include "KxXmlDocument.h"
#include "KxXmlElement.h"

namespace {

const int kStates = 4;

// The archive's main document and the case document of a case over the full database.
void CaseDocument(KxXmlDocument& document)
{
  KxXmlElement* root =
      KxXmlElement::AddElement(&document, KxString("Case"), 1, KxString(KX_KXFX_NAMESPACE));
  root->SetAttribute(KxString("Name"), KxString("Case 1"));
  root->SetAttribute(KxString("DatabaseID"), 1);
  root->SetAttribute(KxString("Folder"), KxString("Case001"));
  root->SetAttribute(KxString("Properties"), KxString("Properties.xml"));
  root->SetAttribute("FullDatabase", "True");
}

double Seconds(std::chrono::steady_clock::time_point start)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Which step of the archive writing failed, for the skip message.
bool Failed(int step)
{
  std::fprintf(stderr, "archive step %d failed\n", step);
  return false;
}

// n^3 hexahedra in one part; per state a scalar x + state and a vector (1, y, state).
bool WriteBlockArchive(const std::string& path, int n)
{
  const int p = n + 1;
  auto node = [p](int i, int j, int k) { return i + p * (j + p * k); };
  KxFxAccess access;
  access.SetCompressionParameters(6, 0, 0);
  KxXmlDocument main;
  benchkxfx::MainDocument(main);
  if (!access.Open(KxString(path.c_str()), 2) || !access.WriteMainDocument(main)) return Failed(1);
  KxFxDatabase db(&access);
  if (!db.Create(KxString("Block"), 1, KxString("block.src"))) return Failed(2);
  KxRefPtr<KxFxNodeBlock> nodes(new KxFxNodeBlock(&db, 1));
  KxVectorArray positions;
  if (!positions.Alloc(p * p * p, -1, true)) return Failed(3);
  for (int k = 0; k < p; k++)
    for (int j = 0; j < p; j++)
      for (int i = 0; i < p; i++) positions[node(i, j, k)] = KxVector(float(i), float(j), float(k));
  if (!nodes->SetNodes(positions, nullptr) || !nodes->WriteBlock()) return Failed(4);
  KxRefPtr<KxFxElementBlock> elements(new KxFxElementBlock(&db, 2));
  elements->SetNodeBlockID(1);
  auto group = KxFxElementBlock::CreateElementGroup();
  group->m_iElementType = 9;
  group->m_iNumElements = n * n * n;
  if (!group->m_aConnectivity.Alloc(8 * n * n * n, -1, true)) return Failed(5);
  int c = 0;
  for (int k = 0; k < n; k++)
    for (int j = 0; j < n; j++)
      for (int i = 0; i < n; i++) {
        const int hex[8] = {node(i, j, k),
                            node(i + 1, j, k),
                            node(i + 1, j + 1, k),
                            node(i, j + 1, k),
                            node(i, j, k + 1),
                            node(i + 1, j, k + 1),
                            node(i + 1, j + 1, k + 1),
                            node(i, j + 1, k + 1)};
        for (int v : hex) group->m_aConnectivity[c++] = v;
      }
  if (!elements->AddElementGroup(group) || !elements->WriteBlock()) return Failed(6);
  KxRefPtr<KxFxStateInfoBlock> info(new KxFxStateInfoBlock(&db, 1));
  for (int s = 1; s <= kStates; s++) {
    std::unique_ptr<KxFxStateInfoEntry> state(new KxFxStateInfoEntry);
    state->m_iStateID = s;
    state->m_sName = KxString::Formatted("Step %d", s);
    if (!info->AddState(std::move(state))) return Failed(7);
  }
  if (!info->WriteBlock()) return Failed(8);
  if (!benchkxfx::WriteOnePartGeometry(db)) return Failed(9);

  KxRefPtr<KxFxResultBlock> scalar(new KxFxResultBlock(&db, 1));
  scalar->SetName(KxString("Temperature"));
  scalar->SetResultType(0);
  scalar->SetResultMapping(1);
  scalar->SetResultIDs(KxResultID(1, -1));
  KxRefPtr<KxFxResultBlock> vector(new KxFxResultBlock(&db, 2));
  vector->SetName(KxString("Velocity"));
  vector->SetResultType(1);
  vector->SetResultMapping(1);
  vector->SetResultIDs(KxResultID(2, -1));
  std::vector<float> values;
  for (int s = 1; s <= kStates; s++) {
    for (int dims : {1, 3}) {
      const int id = 2 * s - (dims == 1 ? 1 : 0);
      KxRefPtr<KxFxResultValuesBlock> block(new KxFxResultValuesBlock(&db, id));
      block->SetMapToBlockID(1);
      block->SetMapToBlockType(KX_FX_BLOCK_NODES);
      block->SetNumDimensions(dims);
      values.assign(size_t(p) * p * p * dims, 0.0f);
      for (int v = 0; v < p * p * p; v++) {
        const KxVector& x = positions[v];
        if (dims == 1) {
          values[size_t(v)] = x.x + float(s);
        } else {
          values[size_t(v) * 3] = 1.0f;
          values[size_t(v) * 3 + 1] = x.y;
          values[size_t(v) * 3 + 2] = float(s);
        }
      }
      if (!block->SetResults(values.data(), p * p * p, nullptr) || !block->WriteBlock())
        return Failed(11);
      std::unique_ptr<KxFxStateBlockIDs> entry(new KxFxStateBlockIDs);
      entry->m_iStateID = s;
      entry->m_aBlockIDs.Add(id);
      if (!(dims == 1 ? scalar : vector)->AddState(std::move(entry))) return Failed(12);
    }
  }
  if (!scalar->WriteBlock() || !vector->WriteBlock() || !db.WriteTOC()) return Failed(13);
  KxXmlDocument caseDoc;
  CaseDocument(caseDoc);
  if (!access.AddCase(&caseDoc, false)) return Failed(100);
  if (!access.Close()) return Failed(101);
  return true;
}

// Open plus metadata through the reader; the reader stays open for the loads.
double OpenWithMetaData(KxDataKxFxInterface& reader, KxDatabaseMetaData& meta,
                        const std::string& path)
{
  const auto start = std::chrono::steady_clock::now();
  KxStringArray names;
  names.Add(KxString(path.c_str()));
  if (!reader.Open(names, nullptr) || !reader.GetMetaData(&meta, nullptr)) return -1.0;
  return Seconds(start);
}

// The work the reader cannot avoid for a geometry: the database document and the node
// and element blocks read from the archive.
double BareGeometryRead(const std::string& path)
{
  const auto start = std::chrono::steady_clock::now();
  KxFxAccess access;
  if (!access.Open(KxString(path.c_str()), 1)) return -1.0;
  KxFxDatabaseEntry entry;
  if (!access.GetDatabase(0, &entry)) return -1.0;
  KxFxDatabase db(&access);
  if (!db.Parse(entry.XmlFile, nullptr)) return -1.0;
  KxFxBlock* nodes = db.GetBlock(KX_FX_BLOCK_NODES, 1);
  KxFxBlock* elements = db.GetBlock(KX_FX_BLOCK_ELEMENTS, 2);
  if (!nodes || !elements || !nodes->ReadBlock() || !elements->ReadBlock()) return -1.0;
  return Seconds(start);
}

double BareValuesRead(const std::string& path, int blockID)
{
  KxFxAccess access;
  if (!access.Open(KxString(path.c_str()), 1)) return -1.0;
  KxFxDatabaseEntry entry;
  KxFxDatabase db(&access);
  if (!access.GetDatabase(0, &entry) || !db.Parse(entry.XmlFile, nullptr)) return -1.0;
  KxFxBlock* values = db.GetBlock(KX_FX_BLOCK_RESULT_VALUES, blockID);
  const auto start = std::chrono::steady_clock::now();
  if (!values || !values->ReadBlock()) return -1.0;
  return Seconds(start);
}

// The geometry of state s, then its scalar result; both times in seconds.
template <class Reader>
bool LoadState(Reader& reader, const KxDatabaseMetaData& meta, int s, double* geometryTime,
               double* resultTime)
{
  KxFEMGeometrySpec spec;
  spec.SetGeometryID(1);
  spec.SetStateID(s);
  spec.SetModelID(1);
  KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
  auto start = std::chrono::steady_clock::now();
  if (!reader.GetGeometry(spec, geometry.get(), nullptr)) return false;
  *geometryTime = Seconds(start);
  KxFEMResultSpec request;
  request.SetStateID(s);
  request.SetModelID(1);
  request.SetGeometry(geometry.get());
  request.SetResultID(meta.m_apScalarInfo.GetAt(0)->m_iID);
  KxRefPtr<KxDataScalarResult> result(new KxDataScalarResult);
  start = std::chrono::steady_clock::now();
  if (!reader.GetScalar(request, result.get(), nullptr)) return false;
  *resultTime = Seconds(start);
  return true;
}

void BM_KxFxReader(benchmark::State& state)
{
  KxError::SetReporting(false);
  const std::string big = "/tmp/pxbench_kxfx_big.kxfx", small = "/tmp/pxbench_kxfx_small.kxfx";
  const std::string kxf = "/tmp/pxbench_kxfx_same.kxf";
  if (!WriteBlockArchive(big, 100) || !WriteBlockArchive(small, 10)) {
    state.SkipWithError("archives not written");
    return;
  }
  // The same model as KxF, written from the KxFx database with every state loaded.
  KxDataKxFInterface::RegisterBuiltIn();
  KxDataKxFxInterface::RegisterBuiltIn();
  {
    KxDataManager data(nullptr);
    KxDatabase* database = data.OpenDatabase(2, KxString(big.c_str()), nullptr);
    KxIntPairArray keys;
    keys.Add(KxResultID(1, -1));
    KxStateLoadSpec load;
    load.m_paScalarKeys = &keys;
    bool loaded = database != nullptr;
    for (int s = 1; loaded && s <= kStates; s++)
      loaded = database->AddState(s, &load, false, nullptr);
    KxFExport writer;
    writer.SetFileName(KxString(kxf.c_str()));
    if (!loaded || !writer.ExportDatabase(database, nullptr)) {
      state.SkipWithError("KxF model not written");
      return;
    }
  }

  double openBig = 0, openSmall = 0, geometry = 0, result = 0, bareGeometry = 0, bareValues = 0;
  double kxfGeometry = 0, kxfResult = 0;
  for (auto _ : state) {
    KxDataKxFxInterface smallReader(nullptr), reader(nullptr);
    KxDatabaseMetaData smallMeta(nullptr), meta(nullptr);
    openSmall += OpenWithMetaData(smallReader, smallMeta, small);
    openBig += OpenWithMetaData(reader, meta, big);
    for (int s = 1; s <= kStates; s++) {
      double g = 0, r = 0;
      if (meta.m_apScalarInfo.GetSize() < 1 || !LoadState(reader, meta, s, &g, &r)) {
        state.SkipWithError("load failed");
        return;
      }
      geometry += g;
      result += r;
      bareGeometry += BareGeometryRead(big);
      bareValues += BareValuesRead(big, 2 * s - 1);
    }
    KxDataKxFInterface kxfReader(nullptr);
    KxDatabaseMetaData kxfMeta(nullptr);
    KxStringArray names;
    names.Add(KxString(kxf.c_str()));
    if (!kxfReader.Open(names, nullptr) || !kxfReader.GetMetaData(&kxfMeta, nullptr) ||
        kxfMeta.m_apScalarInfo.GetSize() < 1) {
      state.SkipWithError("KxF model not read");
      return;
    }
    for (int s = 1; s <= kStates; s++) {
      double g = 0, r = 0;
      if (LoadState(kxfReader, kxfMeta, s, &g, &r)) {
        kxfGeometry += g;
        kxfResult += r;
      }
    }
  }
  const double n = double(state.iterations()) * kStates;
  state.counters["open_meta_ratio"] = openBig / openSmall;
  state.counters["geometry_ms"] = geometry / n * 1000;
  state.counters["geometry_ratio"] = geometry / bareGeometry;
  state.counters["result_ms"] = result / n * 1000;
  state.counters["result_ratio"] = result / bareValues;
  state.counters["kxf_geometry_ms"] = kxfGeometry / n * 1000;
  state.counters["kxf_result_ms"] = kxfResult / n * 1000;
  std::remove(big.c_str());
  std::remove(small.c_str());
  std::remove(kxf.c_str());
}

BENCHMARK(BM_KxFxReader)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
