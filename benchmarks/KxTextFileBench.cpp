// Line reading through the text layer (8-bit and UTF-16 files) and command lookup in the
// word tree, the two paths a command file and a text reader spend their time in. The line
// reads report against the shared whole-file floors of the same run (one fread into fresh
// and into touched memory).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "BenchReadFloor.h"
#include "KxASCIIFile.h"
#include "KxCommandTableBase.h"
#include "platform/Text.h"

namespace {

std::string MakeFile(bool utf16)
{
  char name[] = "/tmp/pyxbench.XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) return std::string();
  close(fd);
  std::string text;
  for (int i = 0; i < 20000; ++i)
    text += "set value " + std::to_string(i) + ", " + std::to_string(i * 3) + ", \"name\"\r\n";
  std::string bytes = utf16 ? std::string("\xFF\xFE", 2) : std::string();
  for (char c : text) {
    bytes += c;
    if (utf16) bytes += '\0';
  }
  FILE* f = fopen(name, "wb");
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  return name;
}

void ReadLines(benchmark::State& state)
{
  std::string path = MakeFile(state.range(0) != 0);
  std::u16string u = platform::Utf8ToUtf16(path);
  KxString name(u.c_str());
  const double start = benchfloor::FloorNow();
  for (auto _ : state) {
    KxASCIIFile file(name, KxFile::CCS_UNICODE | KxFile::READ);
    file.Open();
    KxString line;
    int count = 0;
    while (file.ReadLine(line)) ++count;
    benchmark::DoNotOptimize(count);
  }
  benchfloor::ReportSince(state, benchfloor::WholeFiles({path}), start);
  remove(path.c_str());
}
BENCHMARK(ReadLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void FindCommand(benchmark::State& state)
{
  KxCommandTableBase table;
  KxCommandItemArray items;
  const char* groups[] = {"view", "case", "set", "result", "export", "animation", "plot"};
  const char* verbs[] = {"reset", "resize", "show", "hide", "color", "select", "add", "remove"};
  int id = 100001;
  for (const char* g : groups)
    for (const char* v : verbs)
      for (const char* w : verbs) {
        std::u16string token = platform::Utf8ToUtf16(std::string(g) + " " + v + " " + w);
        items.Add(new KxCommandItem(id++, token.c_str(), 1, nullptr, nullptr));
      }
  table.AddCommandItems(items);
  table.Init();
  KxString line(u"exp sel hi \"file name.png\", 800, 600");
  KxString parameters;
  for (auto _ : state) benchmark::DoNotOptimize(table.FindCommand(line, &parameters));
}
BENCHMARK(FindCommand);

}  // namespace
