// Reading KxF files written by tools/gen_kxf.py (independent of the library's writers): the
// node and element blocks through their own classes, the result tables through the
// parser's generic row readers, beside same-run baselines
// on the same bytes: a bare from_chars loop and a bare strtod loop over the text file, a
// memcpy of the binary file and bare bzip2 decompression of the compressed sections. The
// table and state-result rows also report against the shared whole-file floors measured in
// their run (one fread into fresh and into touched memory), scaled to the bytes they take
// from the file.
//
// The files come from PX_KXF_BENCH_DIR when set, else the generator writes them (1,000,000
// hexahedra over 4 states; PX_KXF_BENCH_N and PX_KXF_BENCH_STATES change that) into a
// temporary folder once per run.
#include <benchmark/benchmark.h>
#include <bzlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>  // getpid: one scratch folder per run
#include <vector>

#include "BenchReadFloor.h"
#include "KxArray.h"
#include "KxOKxFBlocks.h"
#include "KxOKxFBlocksGeometry.h"
#include "KxOKxFBlocksResults.h"
#include "KxOKxFParser.h"

namespace {

namespace fs = std::filesystem;

// The node and result tables of the generated files: a header of directives or a binary
// record, then rows of an ID and 1 or 3 floats, read with the generic readers.
class TableBlock : public KxFBlock {
 public:
  TableBlock(KxFParser* parser, int id, int type) : KxFBlock(parser, id) { m_iBlockType = type; }
  static KxFBlock* MakeNodes(KxFParser* p, int id) { return new TableBlock(p, id, 0); }
  static KxFBlock* MakeResults(KxFParser* p, int id) { return new TableBlock(p, id, 8); }

  bool ParseBlock() override
  {
    if (!SaveFilePos()) return false;
    KxFParser& p = *m_pParser;
    m_dim = m_iBlockType == 0 ? 3 : 1;
    if (p.IsASCII()) {
      for (;;) {
        std::string_view line = p.ReadLineBytes();
        if (line.empty()) break;
        if (line[0] == '*') {
          p.PushBackLine();
          break;
        }
        if (line.size() > 11 && line.substr(0, 10) == "%DIMENSION") m_dim = line[11] == '3' ? 3 : 1;
        if (line[0] != '%') m_rows++;
      }
    } else {
      int h[2];
      if (!p.ReadInts(h, 2)) return false;
      const int known = m_iBlockType == 0 ? 4 : 7;
      int fields[5] = {0, 0, 0, 0, 0};
      if (!p.ReadInts(fields, known - 2)) return false;
      if (m_iBlockType == 0) {
        m_rows = fields[1];
      } else {
        m_dim = fields[0];
        m_rows = fields[4];
      }
      if (!CheckHeaderSize(h[0], known * 4)) return false;
      p.SkipBytes(h[0] - known * 4);
      if (!CheckEndOfBlock(h[1])) return false;
    }
    m_bParsed = true;
    return true;
  }

  bool ReadBlock() override
  {
    if (!RestoreFilePos() || !SkipHeader()) return false;
    KxFParser& p = *m_pParser;
    if (!p.StartReadDataBlock(m_iDataSize)) return false;
    // The block keeps its arrays between reads (see FreeBlock): resizing to the same
    // size neither reallocates nor clears them.
    m_ids.resize(static_cast<size_t>(m_rows));
    m_values.resize(static_cast<size_t>(m_rows) * m_dim);
    const bool ok = ReadData(m_values.data(), m_dim, m_rows, m_ids.data());
    p.FinishReadDataBlock();
    return ok;
  }
  bool WriteBlock() override { return false; }
  int GetNumItems() override { return m_rows; }
  // Keeps the arrays: each iteration measures the reading, not the first touch of fresh
  // destination pages (which the memcpy baseline does not pay either, and which costs
  // more than the reading itself on a virtual machine).
  void FreeBlock() override {}
  float Checksum() const { return m_values.empty() ? 0.0f : m_values.back(); }

 private:
  int m_rows = 0;
  int m_dim = 1;
  std::vector<float> m_values;
  std::vector<int> m_ids;
};

const fs::path& Folder()
{
  static const fs::path folder = [] {
    if (const char* dir = std::getenv("PX_KXF_BENCH_DIR")) return fs::path(dir);
    fs::path out = fs::temp_directory_path() / ("kxfbench." + std::to_string(::getpid()));
    const char* n = std::getenv("PX_KXF_BENCH_N");
    const char* s = std::getenv("PX_KXF_BENCH_STATES");
    const fs::path script = fs::path(__FILE__).parent_path().parent_path() / "tools" / "gen_kxf.py";
    const std::string command = "python3 '" + script.string() + "' '" + out.string() + "' -n " +
                                (n ? n : "1000000") + " -s " + (s ? s : "4");
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "gen_kxf.py failed\n");
    static const fs::path removeAtExit = out;
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(removeAtExit, ec);
    });
    return out;
  }();
  return folder;
}

std::string Bytes(const char* name)
{
  std::string out;
  platform::ReadWholeFile((Folder() / name).string(), out);
  return out;
}

KxString PathOf(const char* name)
{
  return KxString((Folder() / name).c_str());
}

// Parses the file once, then each iteration reads every table.
void ReadTables(benchmark::State& state, const char* name, const char* sizeOf)
{
  KxFSetBlockFactory(0, TableBlock::MakeNodes);
  KxFSetBlockFactory(8, TableBlock::MakeResults);

  KxFParser parser(nullptr, PathOf(name));
  if (!parser.ParseFile(nullptr)) {
    state.SkipWithError("parse failed");
    return;
  }
  const long long size = static_cast<long long>(fs::file_size(Folder() / sizeOf));
  float sum = 0.0f;
  auto readAll = [&] {
    for (int i = 0; i < parser.GetTotalNumBlocks(); i++) {
      auto* block = dynamic_cast<TableBlock*>(parser.GetBlockByIndex(i));
      if (!block) continue;  // the element block has its own benchmark
      if (!block->ReadBlock()) return false;
      sum += block->Checksum();
      block->FreeBlock();
    }
    return true;
  };
  // One untimed pass maps the blocks' arrays, as the untimed parse opened the file, and
  // counts the bytes a pass takes from the file: the floors are scaled to them.
  const long long before = parser.GetBytesRead();
  if (!readAll()) {
    state.SkipWithError("read failed");
    return;
  }
  const long long perPass = parser.GetBytesRead() - before;
  const double start = benchfloor::FloorNow();
  for (auto _ : state) {
    if (!readAll()) {
      state.SkipWithError("read failed");
      return;
    }
  }
  benchmark::DoNotOptimize(sum);
  // Against the floors of the file read itself (the compressed one for compressed tables),
  // for the bytes a pass reads.
  benchfloor::ReportSince(state, benchfloor::WholeFiles({(Folder() / name).string()}), start,
                          perPass);
  state.SetBytesProcessed(state.iterations() * size);
}

void BM_TextTables(benchmark::State& state)
{
  ReadTables(state, "text.kxf", "text.kxf");
}
void BM_BinaryTables(benchmark::State& state)
{
  ReadTables(state, "binary.kxf", "binary.kxf");
}
void BM_SwappedTables(benchmark::State& state)
{
  ReadTables(state, "swapped.kxf", "swapped.kxf");
}
void BM_CompressedTables(benchmark::State& state)
{
  // Bytes counted are those of the plain binary file, to compare with bare bzip2.
  ReadTables(state, "compressed.kxf", "binary.kxf");
}

// The node and element blocks through their own classes. Each iteration reads both and
// frees them again, so it pays for the arrays as a viewer opening the model does. The
// counter "element bytes / reference" is the element block's memory after reading (4
// per reference, 4 per element ID and the group records): nothing is allocated per element
// or per line.
void ReadGeometry(benchmark::State& state, const char* name)
{
  KxFSetBlockFactory(0, nullptr);  // the library's node block, not the table stand-in
  KxFParser parser(nullptr, PathOf(name));
  if (!parser.ParseFile(nullptr)) {
    state.SkipWithError("parse failed");
    return;
  }
  auto* nodes = dynamic_cast<KxFNodeBlock*>(parser.GetBlock(0, 1));
  auto* elements = dynamic_cast<KxFElementBlock*>(parser.GetBlock(6, 1));
  if (!nodes || !elements) {
    state.SkipWithError("no node or element block");
    return;
  }
  long long bytes = 0;
  for (auto _ : state) {
    if (!nodes->ReadBlock() || !elements->ReadBlock()) {
      state.SkipWithError("read failed");
      return;
    }
    benchmark::DoNotOptimize(elements->GetGroup(0)->m_aConnectivity.GetData());
    bytes = 0;
    for (int g = 0; g < elements->GetNumGroups(); g++) {
      const KxFElementGroup* group = elements->GetGroup(g);
      bytes += static_cast<long long>(sizeof(KxFElementGroup)) +
               4LL * (group->m_aConnectivity.GetCapacity() + group->m_aIDs.GetCapacity());
    }
    nodes->FreeBlock();
    elements->FreeBlock();
  }
  const double refs = elements->GetNumElementNodes();
  state.counters["element bytes / reference"] = refs > 0 ? static_cast<double>(bytes) / refs : 0.0;
  // Items are the elements read (with their nodes): the blocks are a part of the file only.
  state.SetItemsProcessed(state.iterations() * elements->GetNumElements());
}

void BM_TextGeometry(benchmark::State& state)
{
  ReadGeometry(state, "text.kxf");
}
void BM_BinaryGeometry(benchmark::State& state)
{
  ReadGeometry(state, "binary.kxf");
}
void BM_CompressedGeometry(benchmark::State& state)
{
  ReadGeometry(state, "compressed.kxf");
}

// Every state's scalar and vector results found through the per-step blocks and read by
// the library's result class, one state at a time, each freed again after use. Counter
// "read / own data" (binary files): the bytes one state's reads take from the file over
// the data sections of that state's two result blocks; about 1 when a state touches only
// its own blocks.
void ReadStateResults(benchmark::State& state, const char* name)
{
  KxFSetBlockFactory(0, nullptr);
  KxFSetBlockFactory(8, nullptr);
  KxFParser parser(nullptr, PathOf(name));
  if (!parser.ParseFile(nullptr)) {
    state.SkipWithError("parse failed");
    return;
  }
  auto* scalars = dynamic_cast<KxFPyxantStepRefBlock*>(parser.GetBlock(9, 1));
  auto* vectors = dynamic_cast<KxFPyxantStepRefBlock*>(parser.GetBlock(10, 1));
  if (!scalars || !vectors || !scalars->ReadBlock() || !vectors->ReadBlock()) {
    state.SkipWithError("no per-step blocks");
    return;
  }
  const int states = scalars->GetNumSteps();
  long long perState = 0;
  long long own = 0;
  double sum = 0;
  const long long readBefore = parser.GetBytesRead();
  const double start = benchfloor::FloorNow();
  for (auto _ : state) {
    for (int s = 0; s < states; s++) {
      const long long before = parser.GetBytesRead();
      own = 0;
      for (KxFPyxantStepRefBlock* perStep : {scalars, vectors}) {
        auto* r =
            dynamic_cast<KxFResultBlock*>(parser.GetBlock(8, perStep->GetResultBlockID(s, 0)));
        if (!r || !r->ReadBlock()) {
          state.SkipWithError("read failed");
          return;
        }
        sum += r->GetNumResults();
        own += r->GetDataSize();
        r->FreeBlock();
      }
      perState = parser.GetBytesRead() - before;
    }
  }
  benchmark::DoNotOptimize(sum);
  // Against the floors for the bytes a round takes from the file.
  const long long perRound = (parser.GetBytesRead() - readBefore) /
                             std::max<long long>(1, static_cast<long long>(state.iterations()));
  benchfloor::ReportSince(state, benchfloor::WholeFiles({(Folder() / name).string()}), start,
                          perRound);
  if (parser.IsBinary() && own > 0)
    state.counters["read / own data"] = static_cast<double>(perState) / static_cast<double>(own);
  state.SetBytesProcessed(state.iterations() *
                          static_cast<long long>(fs::file_size(Folder() / name)));
}

void BM_TextStateResults(benchmark::State& state)
{
  ReadStateResults(state, "text.kxf");
}
void BM_BinaryStateResults(benchmark::State& state)
{
  ReadStateResults(state, "binary.kxf");
}
void BM_CompressedStateResults(benchmark::State& state)
{
  ReadStateResults(state, "compressed.kxf");
}

// The first pass over the text file: headers found, rows counted.
void BM_TextParse(benchmark::State& state)
{
  KxFSetBlockFactory(0, TableBlock::MakeNodes);
  KxFSetBlockFactory(8, TableBlock::MakeResults);
  const long long size = static_cast<long long>(fs::file_size(Folder() / "text.kxf"));
  for (auto _ : state) {
    KxFParser parser(nullptr, PathOf("text.kxf"));
    if (!parser.ParseFile(nullptr)) state.SkipWithError("parse failed");
  }
  state.SetBytesProcessed(state.iterations() * size);
}

// Baselines over the text bytes: every blank-separated number of every line.
template <bool FromChars>
void NumberLoop(benchmark::State& state)
{
  const std::string text = Bytes("text.kxf");
  double sum = 0;
  for (auto _ : state) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
      while (p < end && (*p == ' ' || *p == '\n' || *p == '\r')) p++;
      if (p >= end) break;
      if (*p == '*' || *p == '%') {
        while (p < end && *p != '\n') p++;
        continue;
      }
      if (FromChars) {
        float v = 0;
        auto r = std::from_chars(p, end, v);
        if (r.ptr == p) {
          p++;
          continue;
        }
        sum += v;
        p = r.ptr;
      } else {
        char* e = nullptr;
        const double v = std::strtod(p, &e);
        if (e == p) {
          p++;
          continue;
        }
        sum += v;
        p = e;
      }
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}

void BM_BaselineFromChars(benchmark::State& state)
{
  NumberLoop<true>(state);
}
void BM_BaselineStrtod(benchmark::State& state)
{
  NumberLoop<false>(state);
}

void BM_BaselineMemcpy(benchmark::State& state)
{
  const std::string bytes = Bytes("binary.kxf");
  std::string copy(bytes.size(), '\0');
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(bytes.size()));
}

// Bare bzip2 over every compressed section of the compressed file.
void BM_BaselineBzip2(benchmark::State& state)
{
  const std::string bytes = Bytes("compressed.kxf");
  struct Section {
    size_t offset, size;
    unsigned int plain;
  };
  std::vector<Section> sections;
  size_t at = 24;
  auto intAt = [&](size_t o) {
    int v;
    std::memcpy(&v, bytes.data() + o, 4);
    return v;
  };
  while (at + 16 <= bytes.size()) {
    const int headerSize = intAt(at + 8);
    const int dataSize = intAt(at + 12);
    const size_t data = at + 8 + static_cast<size_t>(headerSize);
    const int plain = intAt(data);
    if (plain >= 0)
      sections.push_back({data + 4, static_cast<size_t>(dataSize - 4), unsigned(plain)});
    at = data + static_cast<size_t>(dataSize) + 4;
  }
  std::vector<char> out;
  long long produced = 0;
  for (auto _ : state) {
    for (const Section& s : sections) {
      out.resize(s.plain);
      unsigned int n = s.plain;
      BZ2_bzBuffToBuffDecompress(out.data(), &n, const_cast<char*>(bytes.data() + s.offset),
                                 static_cast<unsigned int>(s.size), 0, 0);
      produced += n;
    }
  }
  state.SetBytesProcessed(produced);
}

BENCHMARK(BM_BaselineFromChars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineStrtod)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextTables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineMemcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryTables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwappedTables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineBzip2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressedTables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextGeometry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryGeometry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressedGeometry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextStateResults)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryStateResults)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressedStateResults)->Unit(benchmark::kMillisecond);

}  // namespace
