// A Deved run of 1,056,000 tetrahedra over two processor parts (6 per cube of a 44^3
// grid in each part), three states, four results (a node scalar, a node vector, an
// element tensor and an element scalar) and surface triangles on the bottom of each part:
// the geometry and every result of one state in bytes per second of that state's files,
// against one fread of the same files into fresh and into touched memory (target: at
// least 0.5 of the fresh one). And, on its own,
// the mapping of the surface elements onto the volume faces, per face.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchReadFloor.h"
#include "KxArray.h"
#include "KxFRRecords.h"
#include "KxOUtils.h"
#include "MqDevedReader.h"
#include "platform/FileSystem.h"
#include "../tests/FileBytes.h"
#include "../tests/app/readers/DevedFixtureWriter.h"

namespace {

constexpr int kCubes = 44;  // per direction and part

std::string PartFile(float shift)
{
  const int n = kCubes;
  auto at = [&](int i, int j, int k) { return (k * (n + 1) + j) * (n + 1) + i + 1; };
  devedfixture::Mesh mesh;
  for (int k = 0; k <= n; k++)
    for (int j = 0; j <= n; j++)
      for (int i = 0; i <= n; i++)
        mesh.xyz.insert(mesh.xyz.end(), {double(i) + shift, double(j), double(k)});
  static const int kTets[6][4] = {{0, 1, 3, 7}, {0, 1, 5, 7}, {0, 2, 3, 7},
                                  {0, 2, 6, 7}, {0, 4, 5, 7}, {0, 4, 6, 7}};
  for (int k = 0; k < n; k++)
    for (int j = 0; j < n; j++)
      for (int i = 0; i < n; i++) {
        int corner[8];
        for (int c = 0; c < 8; c++)
          corner[c] = at(i + (c & 1), j + ((c >> 1) & 1), k + ((c >> 2) & 1));
        for (const auto& tet : kTets)
          for (int v : tet) mesh.volume.push_back(corner[v]);
        if (k == 0)
          mesh.surface.insert(mesh.surface.end(),
                              {corner[0], corner[1], corner[3], corner[0], corner[2], corner[3]});
      }
  const int nodes = (n + 1) * (n + 1) * (n + 1);
  const int tets = 6 * n * n * n;
  devedfixture::Writer w;
  std::vector<float> scalar(size_t(nodes), shift), vector(3 * size_t(nodes), 0.5f), tensor, element;
  for (int e = 0; e < tets; e++) {
    tensor.insert(tensor.end(), {1, 1, 2, 3, 4, 5, 6});
    element.insert(element.end(), {1, float(e)});
  }
  w.Block(".VALNOE", "NOM=temp,TYPE=RE4,NBVAL=" + std::to_string(nodes), w.Floats(scalar));
  w.Block(".VALNOE", "NOM=u,DIM=3,TYPE=RE4,NBVAL=" + std::to_string(nodes), w.Floats(vector));
  w.Block(".VALELTVOL", "NOM=s,DIM=6,TYPE=RE4,NBVAL=" + std::to_string(tets), w.Floats(tensor));
  w.Block(".VALELTVOL", "NOM=e,TYPE=RE4,NBVAL=" + std::to_string(element.size()),
          w.Floats(element));
  return devedfixture::IncrementFile(false, mesh, w.Bytes());
}

struct DevedBenchFiles {
  std::string first;               // the file opened
  std::vector<std::string> state;  // the two part files of state 0
  int64_t stateBytes = 0;
};

const DevedBenchFiles& Files()
{
  static const DevedBenchFiles files = [] {
    DevedBenchFiles f;
    const std::string folder = platform::TempDir() + "pxbench_deved/";
    platform::MakeDirectory(folder);
    const std::string lance = "2\nhost\na.don\nb.don\n";
    testfiles::WriteBytes(folder + "LANCE.DAT", lance.data(), lance.size());
    const std::string a = ".FICHIER\nNOMGEN = pa\n.FIN FICHIER\n";
    const std::string b = ".FICHIER\nNOMGEN = pb\n.FIN FICHIER\n";
    testfiles::WriteBytes(folder + "a.don", a.data(), a.size());
    testfiles::WriteBytes(folder + "b.don", b.data(), b.size());
    const std::string partA = PartFile(0.0f), partB = PartFile(float(kCubes));
    for (int s = 1; s <= 3; s++)
      for (const char* prefix : {"pa", "pb"}) {
        const std::string name = folder + prefix + std::to_string(s) + ".fg3";
        const std::string& bytes = prefix[1] == 'a' ? partA : partB;
        testfiles::WriteBytes(name, bytes.data(), bytes.size());
        if (s == 1) {
          f.state.push_back(name);
          f.stateBytes += int64_t(bytes.size());
        }
      }
    f.first = folder + "pa1.fg3";
    return f;
  }();
  return files;
}

bool Open(MqDevedReader& reader, KxFRMetaData& meta)
{
  const std::string& first = Files().first;
  KxStringArray names;
  names.Add(KxStringFromUTF8(first.c_str(), int(first.size())));
  return reader.Init(names, nullptr) && reader.GetMetaData(meta, nullptr) &&
         meta.m_apStates.GetSize() == 3;
}

void StateRead(benchmark::State& state)
{
  MqDevedReader reader;
  KxFRMetaData meta;
  if (!Open(reader, meta)) {
    state.SkipWithError("open failed");
    return;
  }
  const double start = benchfloor::FloorNow();
  for (auto _ : state) {
    // A fresh reader state each round: the element sets and maps are read again.
    reader.GetSimulationGeometry(nullptr)->m_apDomains[0]->m_aStates.clear();
    KxFRGeometrySpec spec;
    spec.m_iStateID = 0;
    spec.m_iGeometryID = 0;
    KxFRGeometryData geometry;
    if (!reader.GetGeometry(spec, geometry, nullptr) ||
        geometry.GetElementGroup(0)->m_iNumElements != 12 * kCubes * kCubes * kCubes) {
      state.SkipWithError("geometry failed");
      return;
    }
    for (int r = 0; r < meta.m_apResults.GetSize(); r++) {
      if (meta.m_apResults[r]->m_bGroup) continue;
      KxFRResultSpec request;
      request.m_iStateID = 0;
      request.m_iModelID = 0;
      request.m_iResultID = meta.m_apResults[r]->m_iID;
      KxFRResultData values;
      if (!reader.GetResults(request, values, nullptr)) {
        state.SkipWithError("result failed");
        return;
      }
      benchmark::DoNotOptimize(values.GetBlock(0)->GetValues());
    }
  }
  benchfloor::ReportSince(state, benchfloor::WholeFiles(Files().state), start);
  state.SetBytesProcessed(int64_t(state.iterations()) * Files().stateBytes);
}
BENCHMARK(StateRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two floors of the state's files as rows of their own.
void FloorFresh(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles(Files().state), false);
}
BENCHMARK(FloorFresh)->Unit(benchmark::kMillisecond)->UseRealTime();

void FloorTouched(benchmark::State& state)
{
  benchfloor::FloorRow(state, benchfloor::WholeFiles(Files().state), true);
}
BENCHMARK(FloorTouched)->Unit(benchmark::kMillisecond)->UseRealTime();

// The face map of both parts' elements (4 faces per tetrahedron plus the triangles);
// the counter is the time per face.
void FaceMapping(benchmark::State& state)
{
  MqDevedReader reader;
  KxFRMetaData meta;
  if (!Open(reader, meta)) {
    state.SkipWithError("open failed");
    return;
  }
  MqDevedDomain* domain = reader.GetSimulationGeometry(nullptr)->m_apDomains[0].get();
  if (!reader.GetResultFileNodes(domain, 0, nullptr, 0) || !domain->LoadElements(0, 0)) {
    state.SkipWithError("elements failed");
    return;
  }
  const double faces =
      4.0 * domain->m_VolumeElements.m_iNumElements + domain->m_SurfaceElements.m_iNumElements;
  for (auto _ : state) {
    reader.GetDomainState(domain, 0)->m_aiSurfaceFaceMap.Free();
    if (!domain->UpdateSurfaceToVolumeMapping(0, 0)) {
      state.SkipWithError("mapping failed");
      return;
    }
  }
  state.counters["per_face"] =
      benchmark::Counter(double(state.iterations()) * faces,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(FaceMapping)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
