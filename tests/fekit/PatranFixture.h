#pragma once
// Neutral files written card by card in their fixed columns, for the Patran library's tests
// and benchmark.
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace patfix {

inline std::string Header(int it, int id, int iv, int kc, int n1 = 0, int n2 = 0, int n3 = 0,
                          int n4 = 0, int n5 = 0)
{
  char b[96];
  std::snprintf(b, sizeof b, "%2d%8d%8d%8d%8d%8d%8d%8d%8d\n", it, id, iv, kc, n1, n2, n3, n4, n5);
  return b;
}

inline std::string Reals(std::initializer_list<double> values)
{
  std::string s;
  char b[32];
  for (double v : values) {
    std::snprintf(b, sizeof b, "%16.9E", v);
    s += b;
  }
  return s + "\n";
}

inline std::string Ints(const std::vector<int>& values)
{
  std::string s;
  char b[16];
  for (size_t i = 0; i < values.size(); ++i) {
    std::snprintf(b, sizeof b, "%8d", values[i]);
    s += b;
    if (i % 10 == 9 || i + 1 == values.size()) s += "\n";
  }
  return values.empty() ? "\n" : s;
}

inline std::string Title(const std::string& title)
{
  return Header(25, 0, 0, 1) + title + "\n";
}

inline std::string Summary(int nodes, int elems)
{
  return Header(26, 0, 0, 1, nodes, elems) + "09-NOV-90   12:52:21     2.4\n";
}

inline std::string Node(int id, double x, double y, double z, int cid = 0,
                        const char* flags = "000000")
{
  char b[64];
  std::snprintf(b, sizeof b, "1G%8d%8d%8d  %s\n", 6, 0, cid, flags);
  return Header(1, id, 0, 2) + Reals({x, y, z}) + b;
}

inline std::string Element(int id, int iv, const std::vector<int>& nodes, int pid = 1, int n1 = 0)
{
  const int cards = 1 + int(nodes.size() + 9) / 10 + (n1 + 4) / 5;
  char b[96];
  std::snprintf(b, sizeof b, "%8d%8d%8d%8d%16.9E%16.9E%16.9E\n", int(nodes.size()), 0, pid, 0, 0.0,
                0.0, 0.0);
  std::string s = Header(2, id, iv, cards, n1) + b + (nodes.empty() ? "" : Ints(nodes));
  for (int k = 0; k < (n1 + 4) / 5; ++k) s += Reals({0.0, 0.0, 0.0, 0.0, 0.0});
  return s;
}

// Members as (type, id) pairs, five to a card.
inline std::string Component(int id, const std::string& name,
                             const std::vector<std::pair<int, int>>& members)
{
  std::string s = Header(21, id, 2 * int(members.size()), 1 + int(members.size() + 4) / 5);
  s += name + "\n";
  char b[24];
  for (size_t i = 0; i < members.size(); ++i) {
    std::snprintf(b, sizeof b, "%8d%8d", members[i].first, members[i].second);
    s += b;
    if (i % 5 == 4 || i + 1 == members.size()) s += "\n";
  }
  return s;
}

inline std::string End()
{
  return Header(99, 0, 0, 1);
}

// A unit square of 4 nodes and one quadrilateral.
inline std::string Square()
{
  return Title("SQUARE") + Summary(4, 1) + Node(1, 0, 0, 0) + Node(2, 1, 0, 0) + Node(3, 1, 1, 0) +
         Node(4, 0, 1, 0) + Element(1, 4, {1, 2, 3, 4}) + End();
}

}  // namespace patfix
