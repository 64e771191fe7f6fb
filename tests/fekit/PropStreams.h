#pragma once
// The four packed streams of a global or solution property, as the library
// manager saves and loads them, for the property tests and the fuzz target.
#include <cstring>
#include <vector>

namespace kittest {

struct PropStreams {
  std::vector<int> index, ints;
  std::vector<double> reals;
  std::vector<int> chars;  // 4-byte words
  bool operator==(const PropStreams& o) const
  {
    return index == o.index && ints == o.ints && reals == o.reals && chars == o.chars;
  }
  // Slot numbers follow the order in which values were first touched; a
  // loaded property numbers them by type. Only their presence is content.
  PropStreams Normalised() const
  {
    PropStreams n = *this;
    bool users = false;
    for (int& v : n.index) {
      if (users) break;
      if (v == -1)
        users = true;
      else if (v != 0)
        v = 1;
    }
    return n;
  }
  std::vector<char> CharBytes() const
  {
    std::vector<char> bytes(chars.size() * 4);
    if (!chars.empty()) std::memcpy(bytes.data(), chars.data(), bytes.size());
    return bytes;
  }
};

template <typename P>
struct PropStreamFns {
  void (*num)(P*, int, int*);
  void (*save)(P*, int, void*);
  void (*load)(P*, int, int, const void*);
};

template <typename P>
PropStreams SaveStreams(P* p, PropStreamFns<P> fns)
{
  PropStreams s;
  int n[4] = {0, 0, 0, 0};
  for (int k = 0; k < 4; ++k) fns.num(p, k, &n[k]);
  s.index.resize(size_t(n[0]));
  s.ints.resize(size_t(n[1]));
  s.reals.resize(size_t(n[2]));
  s.chars.resize(size_t(n[3]));
  fns.save(p, 0, s.index.data());
  fns.save(p, 1, s.ints.data());
  fns.save(p, 2, s.reals.data());
  fns.save(p, 3, s.chars.data());
  return s;
}

template <typename P>
void LoadStreams(P* p, PropStreamFns<P> fns, const PropStreams& s)
{
  fns.load(p, 0, int(s.index.size()), s.index.data());
  fns.load(p, 1, int(s.ints.size()), s.ints.data());
  fns.load(p, 2, int(s.reals.size()), s.reals.data());
  fns.load(p, 3, int(s.chars.size()), s.chars.data());
}

}  // namespace kittest
