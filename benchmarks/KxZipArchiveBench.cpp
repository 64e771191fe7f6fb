// The zip container against bare libzip and libcrypto on 100 MB of float members, each
// pair timed in the same iteration; the counter "ratio" is the baseline's time over ours
// (1 means as fast as the baseline), both measured in processor time:
// - reading: KxZipArchive::ReadFloatData against zip_fread into a ready buffer;
// - writing at level 6: KxZipArchive against zip_file_add of buffer sources;
// - the digital integrity check against extracting the members plus a SHA-256 digest.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zip.h>

#include <ctime>
#include <cmath>
#include <cstring>
#include <vector>

#include "BenchThreadTime.h"
#include "KxArray.h"
#include "KxOKxFxAccess.h"
#include "KxOZipArchive.h"

namespace {

const int kMembers = 10;
const int kFloatsPerMember = 2621440;  // 10 MB each

KxString MemberName(int i)
{
  return KxString::Formatted("Database001\\Results\\Values%.4d.dat", i);
}

const std::vector<KxFloatArray>& Values()
{
  static std::vector<KxFloatArray> values = [] {
    std::vector<KxFloatArray> v(kMembers);
    for (int m = 0; m < kMembers; ++m) {
      v[m].Resize(kFloatsPerMember, -1, true);
      for (int i = 0; i < kFloatsPerMember; ++i)
        v[m][i] = std::sin(i * 0.001f + m) * 100.0f + static_cast<float>(i % 97);
    }
    return v;
  }();
  return values;
}

using benchtime::Now;

// The archive every reading benchmark opens, with a main document so that it can be
// checked like a written KxFx archive.
KxZipMemFile* Archive()
{
  static KxZipMemFile* mem = [] {
    KxZipMemFile* m = new KxZipMemFile;
    KxRefCountClass::AddRef(m);
    KxZipArchive zip;
    zip.Open(m, 2);
    zip.SetCompressionParameters(6, 7, 65536);
    for (int i = 0; i < kMembers; ++i) zip.WriteDataFloat(MemberName(i), Values()[i]);
    zip.Close();
    return m;
  }();
  return mem;
}

void ReadFloatData(benchmark::State& state)
{
  KxZipMemFile* mem = Archive();
  std::vector<KxFloatArray> ours(kMembers);
  std::vector<std::vector<float>> ready(kMembers, std::vector<float>(kFloatsPerMember));
  double oursTime = 0, baseTime = 0;
  {
    // Ready arrays on our side too: the first read sizes them.
    KxZipArchive zip;
    zip.Open(mem, 1);
    for (int i = 0; i < kMembers; ++i) zip.ReadFloatData(MemberName(i), &ours[i]);
  }
  for (auto _ : state) {
    double t = Now();
    KxZipArchive zip;
    zip.Open(mem, 1);
    for (int i = 0; i < kMembers; ++i) zip.ReadFloatData(MemberName(i), &ours[i]);
    zip.Close();
    oursTime += Now() - t;

    t = Now();
    zip_source_t* source = zip_source_buffer_create(
        mem->GetBytes(), static_cast<zip_uint64_t>(mem->GetLength()), 0, nullptr);
    zip_t* za = zip_open_from_source(source, ZIP_RDONLY, nullptr);
    for (int i = 0; i < kMembers; ++i) {
      zip_file_t* f = zip_fopen(
          za, KxString::Formatted("Database001/Results/Values%.4d.dat", i).ShortChar(), 0);
      zip_fread(f, ready[i].data(), kFloatsPerMember * 4);
      zip_fclose(f);
    }
    zip_discard(za);
    baseTime += Now() - t;
    benchmark::DoNotOptimize(ours[0][5]);
  }
  state.counters["ratio"] = baseTime / oursTime;
}
BENCHMARK(ReadFloatData)->Iterations(3)->Unit(benchmark::kMillisecond);

void WriteOurs()
{
  KxZipMemFile* mem = new KxZipMemFile;
  KxRefCountClass::AddRef(mem);
  KxZipArchive zip;
  zip.Open(mem, 2);
  zip.SetCompressionParameters(6, 7, 65536);
  for (int i = 0; i < kMembers; ++i) zip.WriteDataFloat(MemberName(i), Values()[i]);
  zip.Close();
  KxRefCountClass::Release(mem);
}

void WriteBare()
{
  zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, nullptr);
  zip_source_keep(source);
  zip_t* za = zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, nullptr);
  for (int i = 0; i < kMembers; ++i) {
    zip_source_t* member = zip_source_buffer(za, Values()[i].GetData(), kFloatsPerMember * 4u, 0);
    const zip_int64_t index =
        zip_file_add(za, KxString::Formatted("Database001/Results/Values%.4d.dat", i).ShortChar(),
                     member, ZIP_FL_ENC_UTF_8);
    zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6);
  }
  zip_close(za);
  // The written archive is taken out of the source, as the wrapper does.
  zip_stat_t st;
  zip_source_stat(source, &st);
  std::vector<unsigned char> bytes(st.size);
  zip_source_open(source);
  zip_source_read(source, bytes.data(), st.size);
  zip_source_close(source);
  zip_source_free(source);
}

void WriteLevel6(benchmark::State& state)
{
  double oursTime = 0, baseTime = 0;
  int round = 0;
  for (auto _ : state) {
    // Turns alternate, so that neither side always runs on a warmed machine.
    for (int side = 0; side < 2; ++side) {
      const bool ours = (side + round) % 2 == 0;
      const double t = Now();
      if (ours)
        WriteOurs();
      else
        WriteBare();
      (ours ? oursTime : baseTime) += Now() - t;
    }
    ++round;
  }
  state.counters["ratio"] = baseTime / oursTime;
}
BENCHMARK(WriteLevel6)->Iterations(4)->Unit(benchmark::kMillisecond);

void DigitalSignature(benchmark::State& state)
{
  KxZipMemFile* mem = Archive();
  double oursTime = 0, baseTime = 0;
  std::vector<unsigned char> buffer(1 << 20);
  for (auto _ : state) {
    double t = Now();
    KxFxAccess access;
    access.Open(mem, 1);
    KxString signature;
    access.CreateDigitalSignature(&signature);
    access.Close();
    oursTime += Now() - t;

    t = Now();
    zip_source_t* source = zip_source_buffer_create(
        mem->GetBytes(), static_cast<zip_uint64_t>(mem->GetLength()), 0, nullptr);
    zip_t* za = zip_open_from_source(source, ZIP_RDONLY, nullptr);
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    EVP_DigestInit_ex(md, EVP_sha256(), nullptr);
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
      zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
      zip_int64_t got;
      while ((got = zip_fread(f, buffer.data(), buffer.size())) > 0)
        EVP_DigestUpdate(md, buffer.data(), static_cast<size_t>(got));
      zip_fclose(f);
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(md, digest, &n);
    EVP_MD_CTX_free(md);
    zip_discard(za);
    baseTime += Now() - t;
    benchmark::DoNotOptimize(signature);
  }
  state.counters["ratio"] = baseTime / oursTime;
}
BENCHMARK(DigitalSignature)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
