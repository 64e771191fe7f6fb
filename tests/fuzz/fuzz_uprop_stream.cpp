// User values as the owners' packed streams hand them over from a file: an
// index part with the number of values, an integer part with dimensions,
// data types and integer data, a real part and a character part. Loading
// must never read past a part, allocate from an unchecked product or leave
// a half-loaded value; whatever loads must save and load again to the same
// streams.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzKit.h"
#include "FuzzSupport.h"
#include "../fekit/UPropStreams.h"
#include "vis/vis_UProp.h"

namespace {

using kittest::UPropStreams;

UPropStreams SaveAll(vis_UProp* p)
{
  UPropStreams s = kittest::UPropSave(p);
  fuzz::Check(s.index.size() == 2, "index part of two entries");
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::QuietKitErrors();
  fuzz::Input in(data, size);
  const uint8_t options = in.Byte();
  const int position = in.Pick(4);
  UPropStreams s;
  // Small integers reach the checks past the count tests; full ones the
  // limits.
  auto integer = [&]() { return (options & 1) ? in.Int32() : int(int8_t(in.Byte())); };
  for (int k = in.Pick(6); k > 0; --k) s.index.push_back(integer());
  for (int k = in.Byte(); k > 0; --k) s.ints.push_back(integer());
  for (int k = in.Pick(64); k > 0; --k) s.reals.push_back((options & 2) ? in.Double() : in.Byte());
  const std::string rest = in.Rest();
  s.chars.assign(rest.begin(), rest.end());

  vis_UProp* up = vis_UPropBegin();
  if (options & 4) {
    // Values already there, as in an owner that loads over older ones.
    vis_UPropSetType(up, 2, "old", 3, 1 + (options >> 6) % 3);
  }
  kittest::UPropLoad(up, s, position);
  // Reading back every item by its value type stays inside the buffers the
  // lengths ask for.
  int num = 0;
  vis_UPropGetNum(up, &num);
  for (int i = 0; i < num && i < 64; ++i) {
    for (int item = 1; item <= 5; ++item) {
      const int type = -1000000 * item + i;
      int length = 0, datatype = 0, flag = 0;
      vis_UPropValueFlag(up, type, &flag);
      vis_UPropValueParams(up, type, &length, &datatype);
      fuzz::Check(length >= 0, "item length");
      if (!flag || length > (1 << 20)) continue;
      std::vector<double> buffer(size_t(length) + 1);
      vis_UPropGetItem(up, type, datatype == 2 ? 4 : datatype == 3 ? 3 : 1, buffer.data(), "fuzz");
    }
  }
  // A few bytes can ask for tens of thousands of empty values; the round
  // trips below are checked on smaller sets, which cover the same paths.
  if (num > 4096) {
    vis_UPropEnd(up);
    return 0;
  }
  const UPropStreams first = SaveAll(up);
  vis_UProp* again = vis_UPropBegin();
  kittest::UPropLoad(again, first);
  const UPropStreams second = SaveAll(again);
  bool same = first.index == second.index && first.ints == second.ints &&
              first.chars == second.chars && first.reals.size() == second.reals.size();
  for (size_t k = 0; same && k < first.reals.size(); ++k) {
    const double a = first.reals[k], b = second.reals[k];
    same = a == b || (a != a && b != b);
  }
  fuzz::Check(same, "save, load, save gives the same streams");
  vis_UProp* copy = vis_UPropBegin();
  vis_UPropCopy(copy, up);
  fuzz::Check(SaveAll(copy).ints == first.ints, "a copy saves as its source");
  vis_UPropEnd(copy);
  vis_UPropEnd(again);
  vis_UPropEnd(up);
  return 0;
}
