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
#include "vis/vis_UProp.h"

namespace {

struct UPropStreams {
  std::vector<int> index, ints;
  std::vector<double> reals;
  std::vector<char> chars;
};

UPropStreams SaveAll(vis_UProp* p)
{
  UPropStreams s;
  int n[4] = {0, 0, 0, 0};
  for (int k = 0; k < 4; ++k) vis_UPropStreamNum(p, k, &n[k]);
  fuzz::Check(n[0] == 2 && n[1] >= 0 && n[2] >= 0 && n[3] >= 0, "stream lengths");
  s.index.resize(size_t(n[0]));
  s.ints.resize(size_t(n[1]));
  s.reals.resize(size_t(n[2]));
  s.chars.resize(size_t(n[3]));
  vis_UPropStreamSave(p, 0, 0, s.index.data());
  vis_UPropStreamSave(p, 1, 0, s.ints.data());
  vis_UPropStreamSave(p, 2, 0, s.reals.data());
  vis_UPropStreamSave(p, 3, 0, s.chars.data());
  return s;
}

void LoadAll(vis_UProp* p, const UPropStreams& s, int position)
{
  vis_UPropStreamLoad(p, 0, int(s.index.size()), 0, s.index.data());
  vis_UPropStreamLoad(p, 1, int(s.ints.size()), position, s.ints.data());
  vis_UPropStreamLoad(p, 2, int(s.reals.size()), position, s.reals.data());
  vis_UPropStreamLoad(p, 3, int(s.chars.size()), position, s.chars.data());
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
  LoadAll(up, s, position);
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
  const UPropStreams first = SaveAll(up);
  vis_UProp* again = vis_UPropBegin();
  LoadAll(again, first, 0);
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
