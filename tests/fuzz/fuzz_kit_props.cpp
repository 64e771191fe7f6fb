// Global, solution, material and element properties loaded from their packed streams
// as a file library hands them over: the slot index, integers, doubles and
// characters (a material has no character stream), for a solution or
// material property also in the older layout without states, ids and user
// values, for an element property in its older index layout (counts then
// size the values that follow as they load). Loading must stay inside every stream, never
// allocate from an unchecked count, and leave a property that reads back
// within its lengths and saves, loads and saves again to the same streams.
//
// Input: an options byte (bits 0-1: global, solution, solution in the older
// layout; bit 2: full-width numbers; bit 3: a material instead, bit 0 then
// selecting the older layout; bit 4: an element property, bit 0 likewise), the index count and entries, a
// two-byte integer count (its low 12 bits) and integers, the real count
// and reals, and the rest as character bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../fekit/PropStreams.h"
#include "FuzzKit.h"
#include "FuzzSupport.h"
#include "vis/vis_EProp.h"
#include "vis/vis_GProp.h"
#include "vis/vis_MProp.h"
#include "vis/vis_SProp.h"
#include "vsy/vsy_PrintFile.h"

namespace {

using kittest::PropStreams;

const kittest::PropStreamFns<vis_GProp> kGFns = {vis_GPropStreamNum, vis_GPropStreamSave,
                                                 vis_GPropStreamLoad};
const kittest::PropStreamFns<vis_EProp> kEFns = {vis_EPropStreamNum, vis_EPropStreamSave,
                                                 vis_EPropStreamLoad};
const kittest::PropStreamFns<vis_SProp> kSFns = {vis_SPropStreamNum, vis_SPropStreamSave,
                                                 vis_SPropStreamLoad};

struct MaterialStreams {
  std::vector<int> index, ints;
  std::vector<double> reals;
};

bool SameStreams(const PropStreams& a, const PropStreams& b)
{
  const PropStreams x = a.Normalised(), y = b.Normalised();
  return x.index == y.index && x.ints == y.ints && x.chars == y.chars &&
         x.reals.size() == y.reals.size() &&
         (x.reals.empty() ||
          std::memcmp(x.reals.data(), y.reals.data(), x.reals.size() * sizeof(double)) == 0);
}

// Every own value reads back within the length its parameters give.
template <typename P>
void ReadAll(P* p, int ntypes, void (*flag)(P*, int, int*), void (*params)(P*, int, int*, int*),
             void (*ints)(P*, int, int*), void (*reals)(P*, int, double*),
             void (*text)(P*, int, char*))
{
  for (int type = 0; type < ntypes; ++type) {
    int f = 0, length = 0, datatype = 0;
    flag(p, type, &f);
    params(p, type, &length, &datatype);
    if (f != 1) continue;
    fuzz::Check(length > 0 && length <= (1 << 24), "a set value has a length");
    std::vector<double> buffer(size_t(length) + 1);
    if (datatype == 1)
      ints(p, type, reinterpret_cast<int*>(buffer.data()));
    else if (datatype == 4)
      reals(p, type, buffer.data());
    else
      text(p, type, reinterpret_cast<char*>(buffer.data()));
  }
}

template <typename P>
void RoundTrip(P* p, P* fresh, kittest::PropStreamFns<P> fns, void (*print)(P*))
{
  print(p);
  const PropStreams first = kittest::SaveStreams(p, fns);
  kittest::LoadStreams(fresh, fns, first);
  fuzz::Check(SameStreams(kittest::SaveStreams(fresh, fns), first),
              "save, load, save gives the same streams");
}

// A few bytes can ask for tens of thousands of empty user values; the round
// trips are checked on smaller sets, which take the same paths.
template <typename P>
bool FewUserValues(P* p, kittest::PropStreamFns<P> fns, int ntypes)
{
  std::vector<int> index(size_t(ntypes) + 2);
  fns.save(p, 0, index.data());
  return index.back() <= 4096;
}

MaterialStreams SaveMaterial(vis_MProp* m)
{
  int n[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) vis_MPropStreamNum(m, k, &n[k]);
  MaterialStreams s{std::vector<int>(size_t(n[0])), std::vector<int>(size_t(n[1])),
                    std::vector<double>(size_t(n[2]))};
  vis_MPropStreamSave(m, 0, s.index.data());
  vis_MPropStreamSave(m, 1, s.ints.data());
  vis_MPropStreamSave(m, 2, s.reals.data());
  return s;
}

void LoadMaterial(vis_MProp* m, const std::vector<int>& index, const std::vector<int>& ints,
                  const std::vector<double>& reals)
{
  vis_MPropStreamLoad(m, 0, int(index.size()), index.data());
  vis_MPropStreamLoad(m, 1, int(ints.size()), ints.data());
  vis_MPropStreamLoad(m, 2, int(reals.size()), reals.data());
}

bool SameMaterial(const MaterialStreams& a, const MaterialStreams& b)
{
  auto present = [](std::vector<int> v) {
    for (int& x : v) x = x != 0;
    return v;
  };
  return present(a.index) == present(b.index) && a.ints == b.ints &&
         a.reals.size() == b.reals.size() &&
         (a.reals.empty() ||
          std::memcmp(a.reals.data(), b.reals.data(), a.reals.size() * sizeof(double)) == 0);
}

void FuzzMaterial(const PropStreams& s, bool legacy)
{
  vis_MProp* m = vis_MPropBegin();
  vis_MPropSetParami(m, 1, legacy ? 1 : 0);
  LoadMaterial(m, s.index, s.ints, s.reals);
  for (int type = 0; type < 39; ++type) {
    int f = 0, length = 0, datatype = 0;
    vis_MPropValueFlag(m, type, &f);
    vis_MPropGetParams(m, type, &length, &datatype);
    if (f != 1) continue;
    fuzz::Check(length > 0 && length <= 27, "a set material value has its length");
    std::vector<double> buffer(static_cast<size_t>(length));
    if (datatype == 1)
      vis_MPropValueInteger(m, type, reinterpret_cast<int*>(buffer.data()));
    else
      vis_MPropValueDouble(m, type, buffer.data());
  }
  vis_MPropPrint(m);
  vis_MPropSetParami(m, 1, 0);
  const MaterialStreams first = SaveMaterial(m);
  vis_MProp* fresh = vis_MPropBegin();
  LoadMaterial(fresh, first.index, first.ints, first.reals);
  fuzz::Check(SameMaterial(SaveMaterial(fresh), first), "save, load, save gives the same streams");
  vis_MProp* copy = vis_MPropBegin();
  vis_MPropSetParami(copy, 1, 1);
  vis_MPropCopy(copy, m);
  fuzz::Check(SameMaterial(SaveMaterial(copy), first), "a copy saves as its source");
  vis_MPropEnd(copy);
  vis_MPropEnd(fresh);
  vis_MPropEnd(m);
}

void FuzzElement(const PropStreams& s, bool legacy)
{
  vis_EProp* e = vis_EPropBegin();
  vis_EPropSetParami(e, 1, legacy ? 1 : 0);
  kittest::LoadStreams(e, kEFns, s);
  if (!FewUserValues(e, kEFns, 140)) {
    vis_EPropEnd(e);
    return;
  }
  for (int type = 0; type < 140; ++type) {
    int f = 0, columns = 0, locations = 0, datatype = 0;
    vis_EPropValueFlag(e, type, &f);
    vis_EPropValueParams(e, type, &columns, &locations, &datatype);
    if (f != 1) continue;
    const long long n = (long long)columns * locations;
    fuzz::Check(n > 0 && n <= (1 << 24), "a set element value has a length");
    std::vector<double> buffer(size_t(n) + 1);
    if (datatype == 1)
      vis_EPropValueInteger(e, type, reinterpret_cast<int*>(buffer.data()));
    else if (datatype == 4)
      vis_EPropValueDouble(e, type, buffer.data());
    else
      vis_EPropValueString(e, type, reinterpret_cast<char*>(buffer.data()));
  }
  std::vector<double> nodes(8 * 64);
  if (vis_EPropError(e) == 0) vis_EPropEvaldv(e, 7, 3, 3, 0, nodes.data());
  int ndof = 0;
  vis_EPropNumIndepDof(e, &ndof);
  if (ndof > 0 && ndof <= 4096) {
    std::vector<int> entries(static_cast<size_t>(ndof)), dofs(static_cast<size_t>(ndof));
    vis_EPropIndepDof(e, entries.data(), dofs.data());
  }
  vis_EPropSetParami(e, 1, 0);
  vis_EProp* fresh = vis_EPropBegin();
  RoundTrip(e, fresh, kEFns, vis_EPropPrint);
  vis_EProp* copy = vis_EPropBegin();
  vis_EPropCopy(copy, e);
  fuzz::Check(SameStreams(kittest::SaveStreams(copy, kEFns), kittest::SaveStreams(e, kEFns)),
              "a copy saves as its source");
  vis_EProp* merged = vis_EPropBegin();
  vis_EPropMerge(merged, e);
  vis_EPropEnd(merged);
  vis_EPropEnd(copy);
  vis_EPropEnd(fresh);
  vis_EPropEnd(e);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::QuietKitErrors();
  static FILE* sink = [] {
    FILE* f = std::fopen("/dev/null", "w");
    vsy_SetPrintFile(f);
    return f;
  }();
  (void)sink;
  fuzz::Input in(data, size);
  const uint8_t options = in.Byte();
  const bool full = options & 4;
  auto integer = [&]() { return full ? in.Int32() : int(int8_t(in.Byte())); };
  PropStreams s;
  for (int k = in.Byte(); k > 0; --k) s.index.push_back(integer());
  // At most 4095 integers: enough for every own value and a few user
  // values, while tens of thousands of empty user values only slow the run.
  int nints = in.Byte();
  nints |= (in.Byte() & 15) << 8;
  for (int k = nints; k > 0; --k) s.ints.push_back(integer());
  for (int k = in.Byte(); k > 0; --k) s.reals.push_back(full ? in.Double() : int8_t(in.Byte()));
  const std::string rest = in.Rest();
  s.chars.assign((rest.size() + 3) / 4, 0);
  if (!rest.empty()) std::memcpy(s.chars.data(), rest.data(), rest.size());

  if (options & 16) {
    FuzzElement(s, options & 1);
    return 0;
  }
  if (options & 8) {
    FuzzMaterial(s, options & 1);
    return 0;
  }
  if ((options & 3) == 0) {
    vis_GProp* g = vis_GPropBegin();
    kittest::LoadStreams(g, kGFns, s);
    if (!FewUserValues(g, kGFns, 22)) {
      vis_GPropEnd(g);
      return 0;
    }
    ReadAll(g, 22, vis_GPropValueFlag, vis_GPropValueParams, vis_GPropValueInteger,
            vis_GPropValueDouble, vis_GPropValueString);
    vis_GProp* fresh = vis_GPropBegin();
    RoundTrip(g, fresh, kGFns, vis_GPropPrint);
    vis_GPropEnd(fresh);
    vis_GPropEnd(g);
    return 0;
  }
  vis_SProp* sp = vis_SPropBegin();
  if ((options & 3) == 2) vis_SPropSetParami(sp, 1, 1);
  kittest::LoadStreams(sp, kSFns, s);
  if (!FewUserValues(sp, kSFns, 79)) {
    vis_SPropEnd(sp);
    return 0;
  }
  ReadAll(sp, 79, vis_SPropValueFlag, vis_SPropValueParams, vis_SPropValueInteger,
          vis_SPropValueDouble, vis_SPropValueString);
  vis_SPropSetParami(sp, 1, 0);
  vis_SProp* fresh = vis_SPropBegin();
  RoundTrip(sp, fresh, kSFns, vis_SPropPrint);
  vis_SProp* copy = vis_SPropBegin();
  vis_SPropSetParami(copy, 1, 1);
  vis_SPropCopy(copy, sp);
  fuzz::Check(SameStreams(kittest::SaveStreams(copy, kSFns), kittest::SaveStreams(sp, kSFns)),
              "a copy saves as its source");
  vis_SPropEnd(copy);
  vis_SPropEnd(fresh);
  vis_SPropEnd(sp);
  return 0;
}
