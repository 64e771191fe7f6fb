// KxString against the standard library: appending, comparing, searching, formatting.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "KxString.h"

namespace {

const char16_t kPiece[] = u"0123456789abcdef";

// Building a text from 64 pieces. KxString keeps exact-size buffers, so long texts are
// built after reserving room; the second case shows what happens without.
void BM_AppendKxStringReserved(benchmark::State& state)
{
  KxString piece(kPiece);
  for (auto _ : state) {
    KxString s("");
    // Room for 64 pieces of 16 characters and the terminator, 1025 in all, so the appends need not
    // grow the buffer.
    s.SetCapacity(64 * 16 + 1);
    for (int i = 0; i < 64; ++i) s += piece;
    benchmark::DoNotOptimize(~s);
  }
}
BENCHMARK(BM_AppendKxStringReserved);

void BM_AppendKxStringUnreserved(benchmark::State& state)
{
  KxString piece(kPiece);
  for (auto _ : state) {
    KxString s("");
    // With exact-size buffers each append has to move the text built so far: 16 * (0 + 1 + ... +
    // 63) = 32,256 characters copied on top of the 1024 appended.
    for (int i = 0; i < 64; ++i) s += piece;
    benchmark::DoNotOptimize(~s);
  }
}
BENCHMARK(BM_AppendKxStringUnreserved);

// Nothing is reserved here either, so this is the counterpart of the unreserved case; the standard
// string usually grows its buffer by a factor and reallocates far less often.
void BM_AppendU16String(benchmark::State& state)
{
  std::u16string piece(kPiece);
  for (auto _ : state) {
    std::u16string s;
    for (int i = 0; i < 64; ++i) s += piece;
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_AppendU16String);

// Returns 1000 characters, all 'a' except the one at index 999. Two such texts with different last
// characters force a comparison through 999 equal ones before it can decide.
std::u16string LongText(char16_t last)
{
  std::u16string t(1000, u'a');
  t[999] = last;
  return t;
}

void BM_CompareKxString(benchmark::State& state)
{
  KxString a(LongText(u'x').c_str());
  KxString b(LongText(u'y').c_str());
  for (auto _ : state) benchmark::DoNotOptimize(a.Compare(b));
}
BENCHMARK(BM_CompareKxString);

void BM_CompareU16String(benchmark::State& state)
{
  std::u16string a = LongText(u'x');
  std::u16string b = LongText(u'y');
  for (auto _ : state) benchmark::DoNotOptimize(a.compare(b));
}
BENCHMARK(BM_CompareU16String);

void BM_FindKxString(benchmark::State& state)
{
  std::u16string t = LongText(u'a');
  // The match sits at index 990 with five 'a' characters after it, so a search from the front
  // rejects 990 positions first. No 'a' matches the leading 'n', so each rejection takes one
  // character.
  t.replace(990, 5, u"needl");
  KxString text(t.c_str());
  KxString sub("needl");
  for (auto _ : state) benchmark::DoNotOptimize(text.Find(sub));
}
BENCHMARK(BM_FindKxString);

void BM_FindU16String(benchmark::State& state)
{
  std::u16string t = LongText(u'a');
  t.replace(990, 5, u"needl");
  std::u16string sub(u"needl");
  for (auto _ : state) benchmark::DoNotOptimize(t.find(sub));
}
BENCHMARK(BM_FindU16String);

void BM_FormatKxString(benchmark::State& state)
{
  KxString name("displacement");
  for (auto _ : state) {
    KxString s = KxString::Formatted("%s = %d (%.3f)", ~name, 42, 3.14159);
    benchmark::DoNotOptimize(~s);
  }
}
BENCHMARK(BM_FormatKxString);

void BM_FormatSnprintf(benchmark::State& state)
{
  const char* name = "displacement";
  for (auto _ : state) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%s = %d (%.3f)", name, 42, 3.14159);
    // The copy makes this case end with a string that owns its text, as the KxString case does.
    // The result, "displacement = 42 (3.142)", has 25 characters and fits the buffer easily.
    std::string s(buf);
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_FormatSnprintf);

// Leaves out the text and floating-point arguments, so the gap to the mixed format shows what
// those cost.
void BM_FormatKxStringIntsOnly(benchmark::State& state)
{
  for (auto _ : state) {
    KxString s = KxString::Formatted("%d %d %d", 1234, -56789, 42);
    benchmark::DoNotOptimize(~s);
  }
}
BENCHMARK(BM_FormatKxStringIntsOnly);

void BM_FormatSnprintfIntsOnly(benchmark::State& state)
{
  for (auto _ : state) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d %d %d", 1234, -56789, 42);
    // The text "1234 -56789 42" is 14 characters long, short enough for common std::string
    // implementations to hold without a heap allocation.
    std::string s(buf);
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_FormatSnprintfIntsOnly);

}  // namespace
