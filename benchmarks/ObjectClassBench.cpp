// Object classes with 20,000 objects: following a shuffled list of the library's IDs, and
// selecting by a partial name. Each has a baseline made in the same run: the sync against
// remapping the same pointers through a std::unordered_map (aim: at most 2x), the
// selection against one case-insensitive substring scan over the names (aim: at most
// 1.5x). The sync finds the objects through an index, not a search per ID.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

#include "KxArray.h"
#include "KxString.h"
#include "MqObjectClass.h"
#include "MqPropertiesObject.h"

namespace {

const int kObjects = 20000;

// A part class holding kObjects objects with IDs 0..n-1, named "Part <id>".
MqObjectClass* NewFilledClass()
{
  MqObjectClass* parts = MqCreateObjectClass(8, nullptr, nullptr);
  KxRefCountClass::AddRef(parts);
  for (int i = 0; i < kObjects; i++)
    parts->AddCreatePropertiesObject(i, nullptr)->SetName(KxString::Formatted(u"Part %d", i));
  return parts;
}

// Two shuffles of the IDs, used in turn so that every sync reorders all objects.
std::vector<KxIntArray> ShuffledIDs()
{
  std::mt19937 rng(4711);
  std::vector<KxIntArray> orders(2);
  for (KxIntArray& ids : orders) {
    std::vector<int> v(kObjects);
    for (int i = 0; i < kObjects; i++) v[size_t(i)] = i;
    std::shuffle(v.begin(), v.end(), rng);
    for (int id : v) ids.Add(id);
  }
  return orders;
}

void BM_SyncWithObjectIDArray(benchmark::State& state)
{
  MqObjectClass* parts = NewFilledClass();
  const std::vector<KxIntArray> orders = ShuffledIDs();
  size_t turn = 0;
  for (auto _ : state) {
    parts->SyncWithObjectIDArray(orders[turn++ % 2]);
    benchmark::DoNotOptimize(parts->GetPropertiesObject(0));
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
  KxRefCountClass::Release(parts);
}

void BM_SyncBaselineUnorderedMapRemap(benchmark::State& state)
{
  std::vector<MqPropertiesObject*> objects;
  for (int i = 0; i < kObjects; i++) {
    MqPropertiesObject* object = MqPropertiesObject::Create(8);
    object->SetID(i);
    objects.push_back(object);
  }
  const std::vector<KxIntArray> orders = ShuffledIDs();
  size_t turn = 0;
  for (auto _ : state) {
    const KxIntArray& ids = orders[turn++ % 2];
    std::unordered_map<int, MqPropertiesObject*> byID;
    byID.reserve(objects.size());
    for (MqPropertiesObject* object : objects) byID.emplace(object->GetID(), object);
    std::vector<MqPropertiesObject*> remapped(size_t(ids.GetCount()), nullptr);
    for (int k = 0; k < ids.GetCount(); k++) remapped[size_t(k)] = byID[ids[k]];
    objects.swap(remapped);
    benchmark::DoNotOptimize(objects.data());
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
  for (MqPropertiesObject* object : objects) delete object;
}

// "art 1234" is held, at position 1, by "Part 1234" and the ten "Part 1234x": all are
// selected (the name is ambiguous).
void BM_SelectByPartialName(benchmark::State& state)
{
  MqObjectClass* parts = NewFilledClass();
  KxStringArray names;
  names.Add(KxString(u"art 1234"));
  for (auto _ : state) benchmark::DoNotOptimize(parts->SelectByNames(names, false, true));
  state.SetItemsProcessed(state.iterations() * kObjects);
  KxRefCountClass::Release(parts);
}

void BM_SelectBaselineSubstringScan(benchmark::State& state)
{
  std::vector<KxString> names;
  for (int i = 0; i < kObjects; i++) names.push_back(KxString::Formatted(u"Part %d", i));
  const KxString text(u"art 1234");
  for (auto _ : state) {
    int found = 0;
    for (const KxString& name : names)
      if (name.Find(text, 0, true, false) >= 0) found++;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}

}  // namespace

BENCHMARK(BM_SyncWithObjectIDArray)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SyncBaselineUnorderedMapRemap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectByPartialName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectBaselineSubstringScan)->Unit(benchmark::kMicrosecond);
