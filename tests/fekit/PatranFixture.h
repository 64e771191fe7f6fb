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

// Reals five to a card, as pass-2 packets carry them; no card for none.
inline std::string RealCards(const std::vector<double>& values)
{
  std::string s;
  char b[32];
  for (size_t i = 0; i < values.size(); ++i) {
    std::snprintf(b, sizeof b, "%16.9E", values[i]);
    s += b;
    if (i % 5 == 4 || i + 1 == values.size()) s += "\n";
  }
  return s;
}

inline int CardCount(const std::string& cards)
{
  int n = 0;
  for (char c : cards) n += c == '\n';
  return n;
}

// A packet of type it whose header counts the cards given.
inline std::string Packet(int it, int id, int iv, const std::string& cards, int n1 = 0, int n2 = 0,
                          int n3 = 0)
{
  return Header(it, id, iv, CardCount(cards), n1, n2, n3) + cards;
}

// Material: card 1 reference temperature and density, card 6 a1..a3 and b1, card 7 b2, b3
// and c1..c3.
inline std::string Material(int id, int iv, double tref, double rho, const std::vector<double>& a,
                            const std::vector<double>& b, const std::vector<double>& c)
{
  std::string cards = Reals({tref, rho}) + "\n\n\n\n";
  cards += Reals({0.0, a[0], a[1], a[2], b[0]}) + Reals({b[1], b[2], c[0], c[1], c[2]});
  return Packet(3, id, iv, cards);
}

inline std::string Property(int id, int mid, int shape)
{
  return Packet(4, id, mid, "property card\n", shape);
}

// Distributed load: kind (1 face), element and node value flags, six component and eight
// corner flags as digit strings, then the values.
inline std::string DistLoad(int elem, int set, int kind, int evals, int nvals, const char* comps,
                            const char* corners, const std::vector<double>& values)
{
  char b[64];
  std::snprintf(b, sizeof b, "%d%d%d%s%s0\n", kind, evals, nvals, comps, corners);
  return Packet(6, elem, set, b + RealCards(values));
}

// Node force (7) or displacement (8): six component flags, then the set components' values.
inline std::string NodeComponents(int it, int node, int set, const char* flags,
                                  const std::vector<double>& values)
{
  char b[32];
  std::snprintf(b, sizeof b, "%8d%s\n", 0, flags);
  return Packet(it, node, set, b + RealCards(values));
}

// Node temperature (10) or heat (15): one value; n1 0 passes the packet over.
inline std::string NodeValue(int it, int node, int set, double value, int n1 = 1, int n2 = 0)
{
  return Packet(it, node, set, Reals({value}), n1, n2);
}

struct MpcTerm {
  int node, dof;
  double coef;
};

inline std::string Mpc(int set, int node, int dof, double constant,
                       const std::vector<MpcTerm>& terms)
{
  char b[64];
  std::string cards = "constraint\n";
  std::snprintf(b, sizeof b, "%8d%8d%16.9E\n", node, dof, constant);
  cards += b;
  for (size_t i = 0; i < terms.size(); ++i) {
    std::snprintf(b, sizeof b, "%8d%8d%16.9E", terms[i].node, terms[i].dof, terms[i].coef);
    cards += b;
    if (i % 2 == 1 || i + 1 == terms.size()) cards += "\n";
  }
  return Packet(14, 0, set, cards, int(terms.size()));
}

// Distributed heat (16) or convection (17): value flag, eight corner flags, values (with the
// value flag 0, one value for every corner).
inline std::string Heat(int it, int elem, int set, int flag, const char* corners,
                        const std::vector<double>& values, int target = 0, int n1 = 1)
{
  char b[32];
  std::snprintf(b, sizeof b, "%d %s\n", flag, corners);
  return Packet(it, elem, set, b + RealCards(values), n1, 0, target);
}

// A unit cube of 12 nodes (ids 1..12, z up to 1) with a hexahedron (1), a wedge (2), a
// quadrilateral (3) and a quadratic quadrilateral (4); packets go before the end.
inline std::string Cube(const std::string& packets)
{
  std::string s = Title("CUBE") + Summary(12, 4);
  const double xyz[12][3] = {{0, 0, 0},   {1, 0, 0},   {1, 1, 0},   {0, 1, 0},
                             {0, 0, 1},   {1, 0, 1},   {1, 1, 1},   {0, 1, 1},
                             {0.5, 0, 0}, {1, 0.5, 0}, {0.5, 1, 0}, {0, 0.5, 0}};
  for (int i = 0; i < 12; ++i) s += Node(i + 1, xyz[i][0], xyz[i][1], xyz[i][2]);
  s += Element(1, 8, {1, 2, 3, 4, 5, 6, 7, 8}) + Element(2, 7, {1, 2, 3, 5, 6, 7}) +
       Element(3, 4, {1, 2, 3, 4}) + Element(4, 4, {1, 2, 3, 4, 9, 10, 11, 12});
  return s + packets + End();
}

// Every pass-2 packet kind once, on the cube.
inline std::string CubeLoads()
{
  return Cube(Material(1, 1, 20.0, 7.8e-9, {2.1e5, 0, 0}, {0.3, 0, 0}, {0, 0, 0}) +
              Property(2, 1, 8) + DistLoad(1, 1, 1, 1, 0, "001000", "00001111", {5.0}) +
              NodeComponents(7, 2, 1, "110001", {1.0, 2.0, 3.0}) +
              NodeComponents(8, 3, 1, "001000", {0.25}) + NodeValue(10, 4, 1, 300.0, 1, -1) +
              Mpc(1, 5, 3, 0.5, {{6, 3, 1.0}, {7, 99, 0.5}, {8, 1, 2.0}}) +
              NodeValue(15, 6, 2, 12.0) + Heat(16, 4, 2, 1, "11000000", {10.0, 20.0}, 2) +
              Heat(17, 1, 2, 0, "11110000", {25.0}));
}

}  // namespace patfix
