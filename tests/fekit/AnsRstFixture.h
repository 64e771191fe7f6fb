#pragma once
// Result files written by the tests from the file layout: a model of 12
// nodes (ids 101..112 on a 3 x 2 x 2 lattice) and two 8-node bricks (ids 7
// and 9, material 3) of one element type (routine 185), with or without a
// cylindrical coordinate system 11, in either byte order and framing, for
// a chosen release text. From release 20.1 the writer may store the element
// type as an item list, the node locations with value masks and the element
// records as masked 16-bit integers, as the solver does. Result sets
// follow the model: each a solution header, its value and a nodal solution
// of every DOF (Value()), for all nodes or for a listed few. The model may
// also carry component records, real-constant sets, section and material
// records, and may make its two elements 4-node faces (shells, contact) on
// the z = 0 face (nodes 101, 102, 105, 104 and 102, 103, 106, 105).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kittest {

// A boundary-condition entry: node id, DOF code, value.
struct AnsRstBc {
  int node = 0;
  int dof = 0;
  double value = 0;
};

// One element's records in a set: by slot of its index record the values
// (an empty record with a pointer given in pointers instead: negative
// pointers as the solver writes them). noPosition: both words of its
// position 0.
struct AnsRstElemRecs {
  std::vector<std::pair<int, std::vector<double>>> records;
  std::vector<std::pair<int, int32_t>> pointers;
  bool noPosition = false;
};

struct AnsRstSet {
  int loadStep = 1;
  int imaginary = 0;        // solution-header word 18
  double value = 1.0;       // time, load factor or frequency
  std::vector<int> listed;  // internal node numbers of a partial solution
  const char* title = "set title";
  // Reactions: 1-based indices (internal node - 1) * ndof + slot + 1 and
  // their values; 64-bit indices from release 13.0 on.
  std::vector<std::pair<int64_t, double>> reactions;
  int reactionCount = -1;  // header word 7; -1: the reactions written
  // Constraints and applied forces; packed: one list of node * 32 + code.
  std::vector<AnsRstBc> constraints, forces;
  bool packedLists = false;
  bool boundary = false;  // a boundary-condition record even when both are empty
  // Element results of the two elements (none when empty); word 15 of the
  // solution header (0: values at integration points) and word 125.
  std::vector<AnsRstElemRecs> elements;
  // Element records made on the fly for every element (large models).
  std::function<AnsRstElemRecs(int e)> generate;
  int word15 = 1;
  int word125 = 0;
};

// Element records for AnsRstSet::generate: a stress record of eight corner
// blocks of six values (word125 -1), value k of element e being e + 0.01 k.
inline AnsRstElemRecs AnsRstCornerStresses(int e)
{
  AnsRstElemRecs er;
  std::vector<double> v(48);
  for (int k = 0; k < 48; ++k) v[size_t(k)] = e + 0.01 * k;
  er.records.push_back({2, std::move(v)});
  return er;
}

struct AnsRstComp {
  int kind = 1;  // 1 nodes, else elements
  std::string name;
  std::vector<int32_t> members;  // a compressed list as the file holds it
};

struct AnsRstModel {
  bool wordForm = true;
  bool bigEndian = false;
  const char* release = "14.5";  // reading order, 4 characters
  bool geo20 = false;            // a 20-word geometry header whatever the release
  bool encoded = false;          // the forms of release 20.1 and later
  bool csys = false;
  int csysType = 1;                                              // of system 11
  std::vector<double> csysMatrix = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // rows: its axes
  int ndof = 3;
  int unitsCode = 0;
  const char* title = "fixture title";
  int kan = 0;
  int complexFlag = 0;
  int cyclicSectors = 0;
  int harmonic = 0;
  std::vector<AnsRstSet> sets;
  std::vector<AnsRstComp> comps;  // from release 18.2
  int compMaxLen = 0;             // 0: the longest record written
  // Cells of the node lattice along x, y, z (the default: two bricks; ids
  // 7 and 9 for them, 1, 2, ... for other lattices).
  int cells[3] = {2, 1, 1};
  int routine = 185;    // 181, 163, 173: the elements are 4-node faces
  int forceNodes = 0;   // element type word 62 (0: the element's node count)
  int stressNodes = 0;  // word 93 (0: the node count)
  int dofMask = 7;      // word 33: UX, UY, UZ
  std::vector<int> keyopt = std::vector<int>(13, 0);  // KEYOPT(1..12) of the type
  int realSet = 0;                                    // element word 2
  int elemCsys = 0;                                   // element word 4
  // Per element (0-based e, entry e % size) when not empty: words 2 and 4.
  std::vector<int> realSetOf, elemCsysOf;
  std::vector<std::vector<double>> reals;     // real-constant sets 1, 2, ...
  std::vector<std::vector<double>> sections;  // SEC records (from 13.0)
  // Materials (from 13.0): per material its property numbers 1..13 with
  // their values; the index as the release lays it out, or matWords long.
  std::vector<std::vector<std::pair<int, double>>> materials;
  int matWords = 0;
  int matValues = 101;  // values of each property record (its value is the last)
  // The element types: their numbers (the elements are of the first), each a record of
  // the one routine; the index one position per number up to the largest, or (typeList)
  // the numbers and, in the record after it, their positions, as release 21.1 writes it.
  std::vector<int> typeNumbers = {1};
  bool typeList = false;
  int typeNodes = 0;  // element type word 60 (0: the element's node count)
  int shapeWord = 0;  // element word 7
  // Node ids of each element in the solver's order (0-based e, entry e % size) when not
  // empty, in place of the lattice's.
  std::vector<std::vector<int>> elemNodes;
  // The nodes the node table lists (and the solution holds values for): the first
  // nodListed of the lattice, all of them when 0.
  int nodListed = 0;
};

class AnsRst {
 public:
  explicit AnsRst(const AnsRstModel& m) : m_m(m)
  {
    float v = 0;
    std::sscanf(m.release, "%f", &v);
    m_r = int(10.0 * double(v) + 0.0001);
    Build();
  }
  const std::string& Bytes() const { return m_bytes; }
  int Release() const { return m_r; }

  // The value of DOF slot d (0-based) of internal node n in set s.
  static double Value(int s, int n, int d) { return 1000.0 * (s + 1) + 10.0 * n + d + 0.5; }
  static double X(int n) { return double((n - 1) % 3); }
  static double Y(int n) { return double(((n - 1) / 3) % 2); }
  static double Z(int n) { return double((n - 1) / 6); }
  // Node ids of element e (0 or 1) in the solver's order.
  static std::vector<int> ElementNodes(int e)
  {
    const int b = 101 + e;
    return {b, b + 1, b + 4, b + 3, b + 6, b + 7, b + 10, b + 9};
  }

 private:
  using Words = std::vector<int32_t>;

  // Word i of the file, with a callback to patch it later.
  int64_t Here() const { return int64_t(m_bytes.size() / 4); }

  void Word(int32_t w)
  {
    unsigned char b[4];
    std::memcpy(b, &w, 4);
    if (m_m.bigEndian) std::swap(b[0], b[3]), std::swap(b[1], b[2]);
    m_bytes.append(reinterpret_cast<const char*>(b), 4);
  }
  void PatchWord(int64_t at, int32_t w)
  {
    unsigned char b[4];
    std::memcpy(b, &w, 4);
    if (m_m.bigEndian) std::swap(b[0], b[3]), std::swap(b[1], b[2]);
    std::memcpy(&m_bytes[size_t(at) * 4], b, 4);
  }
  void Double(double d)
  {
    unsigned char b[8];
    std::memcpy(b, &d, 8);
    if (m_m.bigEndian)
      for (int k = 0; k < 4; ++k) std::swap(b[k], b[7 - k]);
    m_bytes.append(reinterpret_cast<const char*>(b), 8);
  }
  // Text in reading order in a big-endian file, each word's characters
  // reversed in a little-endian one.
  void Text(Words& w, int at, int nwords, const char* s)
  {
    char buf[400];
    std::memset(buf, ' ', sizeof buf);
    std::memcpy(buf, s, std::strlen(s));
    for (int i = 0; i < nwords; ++i) {
      unsigned char c[4];
      std::memcpy(c, buf + 4 * i, 4);
      if (!m_m.bigEndian) std::swap(c[0], c[3]), std::swap(c[1], c[2]);
      // The word is written through Word(), which reverses it again in a
      // big-endian file: store the value whose machine bytes are c.
      int32_t v;
      if (m_m.bigEndian) std::swap(c[0], c[3]), std::swap(c[1], c[2]);
      std::memcpy(&v, c, 4);
      w[size_t(at + i)] = v;
    }
  }
  // Returns the record's position.
  int64_t Ints(const Words& v, int32_t flag = int32_t(0x80000000))
  {
    const int64_t at = Here();
    const int32_t n = int32_t(v.size());
    Word(m_m.wordForm ? n : 4 * n + 4);
    Word(m_m.wordForm ? flag : n);
    for (int32_t x : v) Word(x);
    Word(m_m.wordForm ? n : 4 * n + 4);
    return at;
  }
  int64_t Doubles(const std::vector<double>& v)
  {
    const int64_t at = Here();
    const int32_t n = int32_t(v.size());
    Word(m_m.wordForm ? 2 * n : 8 * n + 4);
    Word(0);
    for (double x : v) Double(x);
    Word(m_m.wordForm ? 2 * n : 8 * n + 4);
    return at;
  }
  // Masked doubles: count, mask, present values as word pairs.
  int64_t MaskedDoubles(const std::vector<double>& v)
  {
    const int64_t at = Here();
    int32_t mask = 0;
    int present = 0;
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i] != 0) mask |= int32_t(1u << i), ++present;
    const int32_t n = 2 + 2 * present;
    Word(n);
    Word(0x08000000);
    Word(int32_t(v.size()));
    Word(mask);
    for (double x : v)
      if (x != 0) Double(x);
    Word(n);
    return at;
  }
  // An item list of single values, runs and one repeat.
  int64_t ItemInts(const Words& v)
  {
    Words enc = {int32_t(v.size()), 0};
    int items = 0;
    for (size_t i = 0; i < v.size();) {
      if (v[i] == 0) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < v.size() && v[j] == v[i]) ++j;
      if (j - i >= 2) {
        enc.insert(enc.end(), {-int32_t(i), -int32_t(j - i), v[i]});
      } else if (i == 0) {
        enc.insert(enc.end(), {0, 1, v[i]});
      } else {
        enc.insert(enc.end(), {int32_t(i), v[i]});
      }
      ++items;
      i = j;
    }
    enc[1] = items;
    return Ints(enc, int32_t(0x90000000));
  }
  // Masked 16-bit integers, two to a word, low half first.
  int64_t MaskedShorts(const Words& v)
  {
    Words enc = {int32_t(v.size()), 0};
    std::vector<int32_t> present;
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i] != 0) enc[1] |= int32_t(1u << i), present.push_back(v[i]);
    for (size_t i = 0; i < present.size(); i += 2) {
      const uint32_t lo = uint32_t(present[i]) & 0xffffu;
      const uint32_t hi = i + 1 < present.size() ? uint32_t(present[i + 1]) & 0xffffu : 0u;
      enc.push_back(int32_t(lo | hi << 16));
    }
    return Ints(enc, int32_t(0xc8000000));
  }

  void Build()
  {
    const int r = m_r;
    const int px = m_m.cells[0] + 1, py = m_m.cells[1] + 1, pz = m_m.cells[2] + 1;
    const int nn = px * py * pz, ne = m_m.cells[0] * m_m.cells[1] * m_m.cells[2];
    const bool twoBricks = nn == 12 && ne == 2;
    // Room for four sets at least, as the solver leaves, and for every set written.
    const int maxsets = std::max(4, int(m_m.sets.size()));
    auto at = [&](int n, int axis) {
      const int q = n - 1;
      return double(axis == 0 ? q % px : axis == 1 ? (q / px) % py : q / (px * py));
    };
    Words head(100, 0);
    head[0] = 12;
    head[1] = 1;
    head[2] = 123456;
    head[3] = 20261229;
    Text(head, 9, 1, m_m.release);
    head[25] = 16384;
    Text(head, 40, 20, m_m.title);
    Ints(head);
    const int hw = r >= 145 ? 80 : 40;
    Words rh(size_t(hw), 0);
    const int64_t rhAt = Ints(rh);
    Words dof;
    for (int i = 1; i <= m_m.ndof; ++i) dof.push_back(i <= 3 ? i : 20);
    Ints(dof);
    Words nod, elm;
    const int listedNodes = m_m.nodListed > 0 && m_m.nodListed < nn ? m_m.nodListed : nn;
    for (int i = 0; i < listedNodes; ++i) nod.push_back(101 + i);
    if (twoBricks)
      elm = {7, 9};
    else
      for (int e = 0; e < ne; ++e) elm.push_back(e + 1);
    const int64_t nodAt = Ints(nod);
    const int64_t elmAt = Ints(elm);
    const int64_t dsiAt = Ints(Words(size_t(r > 54 ? 2 * maxsets : maxsets), 0));
    const int gw = m_m.geo20 ? 20 : r >= 145 ? 80 : r >= 86 ? 40 : 20;
    const int64_t geoAt = Ints(Words(size_t(gw), 0));
    const bool pairs = r > 85 && !m_m.geo20;
    // Tables: positions inside them are relative to the table from 8.6 on.
    auto relTo = [&](int64_t table, int64_t at) { return int32_t(pairs ? at - table : at); };
    const int maxety = *std::max_element(m_m.typeNumbers.begin(), m_m.typeNumbers.end());
    const int64_t etyIdx = m_m.typeList
                               ? Ints(Words(m_m.typeNumbers.begin(), m_m.typeNumbers.end()))
                               : Ints(Words(size_t(maxety), 0));
    const int64_t etyPos = m_m.typeList ? Ints(Words(m_m.typeNumbers.size(), 0)) : 0;
    const bool face = m_m.routine == 181 || m_m.routine == 163 || m_m.routine == 173;
    const int per = !m_m.elemNodes.empty() ? int(m_m.elemNodes[0].size()) : face ? 4 : 8;
    for (size_t t = 0; t < m_m.typeNumbers.size(); ++t) {
      Words ety(200, 0);
      ety[0] = m_m.typeNumbers[t];
      ety[1] = m_m.routine;
      for (int j = 1; j <= 12; ++j) ety[size_t(1 + j)] = m_m.keyopt[size_t(j)];
      ety[33] = m_m.dofMask;
      ety[60] = m_m.typeNodes ? m_m.typeNodes : per;
      ety[61] = ety[60];
      ety[62] = m_m.forceNodes ? m_m.forceNodes : per;
      ety[93] = m_m.stressNodes ? m_m.stressNodes : per;
      const int64_t etyAt = m_m.encoded ? ItemInts(ety) : Ints(ety);
      if (m_m.typeList)
        PatchData(etyPos, int(t), relTo(etyIdx, etyAt));
      else
        PatchData(etyIdx, m_m.typeNumbers[t] - 1, relTo(etyIdx, etyAt));
    }
    int64_t csyIdx = 0;
    if (m_m.csys) {
      csyIdx = Ints({0});
      std::vector<double> cs(24, 0.0);
      for (int i = 0; i < 9; ++i) cs[size_t(i)] = m_m.csysMatrix[size_t(i)];
      cs[9] = 1;
      cs[10] = 2;
      cs[11] = 3;
      cs[20] = m_m.csysType;
      cs[21] = 11;
      const int64_t csAt = Doubles(cs);
      PatchData(csyIdx, 0, relTo(csyIdx, csAt));
    }
    int64_t locAt = 0;
    if (!pairs) {
      std::vector<double> all;
      for (int n = 1; n <= nn; ++n) {
        const std::vector<double> v = {double(100 + n),   at(n, 0), at(n, 1), at(n, 2),
                                       n == 5 ? 30.0 : 0, 0,        0};
        all.insert(all.end(), v.begin(), v.end());
      }
      locAt = Doubles(all);
    } else {
      for (int n = 1; n <= nn; ++n) {
        const std::vector<double> v = {double(100 + n),   at(n, 0), at(n, 1), at(n, 2),
                                       n == 5 ? 30.0 : 0, 0,        0};
        const int64_t where = m_m.encoded ? MaskedDoubles(v) : Doubles(v);
        if (n == 1) locAt = where;
      }
    }
    const int64_t eidIdx = Ints(Words(size_t(pairs ? 2 * ne : ne), 0));
    for (int e = 0; e < ne; ++e) {
      Words rec(size_t(10 + std::max(per, 8)), 0);
      rec[0] = 3;
      rec[1] = m_m.typeNumbers[0];
      rec[7] = m_m.shapeWord;
      rec[2] =
          m_m.realSetOf.empty() ? m_m.realSet : m_m.realSetOf[size_t(e) % m_m.realSetOf.size()];
      rec[4] =
          m_m.elemCsysOf.empty() ? m_m.elemCsys : m_m.elemCsysOf[size_t(e) % m_m.elemCsysOf.size()];
      if (r <= 54)
        rec[3] = elm[size_t(e)];
      else
        rec[8] = elm[size_t(e)];
      const int ci = e % m_m.cells[0], cj = (e / m_m.cells[0]) % m_m.cells[1];
      const int ck = e / (m_m.cells[0] * m_m.cells[1]);
      const int b = 101 + ci + px * (cj + py * ck);
      const std::vector<int> nodes = {
          b,           b + 1,           b + px + 1,           b + px,
          b + px * py, b + px * py + 1, b + px * py + px + 1, b + px * py + px};
      const std::vector<int>& given =
          m_m.elemNodes.empty() ? nodes : m_m.elemNodes[size_t(e) % m_m.elemNodes.size()];
      for (int k = 0; k < per && k < int(given.size()); ++k) rec[size_t(10 + k)] = given[size_t(k)];
      const int64_t at = m_m.encoded ? MaskedShorts(rec) : Ints(rec);
      PatchData(eidIdx, pairs ? 2 * e : e, relTo(eidIdx, at));
    }
    // Real constants, sections, materials and components.
    int64_t relIdx = 0, secIdx = 0, matIdx = 0, compAt = 0;
    if (!m_m.reals.empty()) {
      relIdx = Ints(Words(m_m.reals.size(), 0));
      for (size_t i = 0; i < m_m.reals.size(); ++i)
        PatchData(relIdx, int(i), relTo(relIdx, Doubles(m_m.reals[i])));
    }
    if (!m_m.sections.empty()) {
      secIdx = Ints(Words(m_m.sections.size(), 0));
      for (size_t i = 0; i < m_m.sections.size(); ++i)
        PatchData(secIdx, int(i), int32_t(Doubles(m_m.sections[i]) - secIdx));
    }
    if (!m_m.materials.empty()) {
      const int nm = int(m_m.materials.size());
      const bool old = r < 150;
      const int words = m_m.matWords ? m_m.matWords : old ? nm * 158 + 2 : nm * 159 + 5;
      matIdx = Ints(Words(size_t(words), 0));
      for (int s = 0; s < nm; ++s)
        for (const auto& pv : m_m.materials[size_t(s)]) {
          std::vector<double> rec(size_t(m_m.matValues), 0.0);
          rec.back() = pv.second;
          const int at = old ? s * 158 + pv.first - 1 : s * 159 + 3 + pv.first;
          const int32_t ptr = int32_t(Doubles(rec) - matIdx);
          if (at < words) PatchData(matIdx, at, ptr);
        }
    }
    int compMax = 0;
    for (size_t i = 0; i < m_m.comps.size(); ++i) {
      const AnsRstComp& c = m_m.comps[i];
      Words w(9, 0);
      w[0] = c.kind;
      Text(w, 1, 8, c.name.c_str());
      w.insert(w.end(), c.members.begin(), c.members.end());
      if (int(w.size()) > compMax) compMax = int(w.size());
      const int64_t at = Ints(w);
      if (i == 0) compAt = at;
    }
    // Result sets: positions inside a set are relative to it.
    const int hwords = r >= 86 ? 200 : 100;
    for (size_t k = 0; k < m_m.sets.size() && k < size_t(maxsets); ++k) {
      const AnsRstSet& set = m_m.sets[k];
      Words sh(size_t(hwords), 0);
      sh[4] = set.loadStep;
      sh[16] = m_m.harmonic;
      sh[18] = set.imaginary;
      sh[19] = m_m.ndof;
      Text(sh, 50, 20, set.title);
      Text(sh, 70, 20, "sub");
      const int64_t setAt = Ints(sh);
      Doubles({set.value});
      std::vector<double> vals;
      const int count = set.listed.empty() ? listedNodes : int(set.listed.size());
      for (int u = 0; u < count; ++u) {
        const int n = set.listed.empty() ? u + 1 : set.listed[size_t(u)];
        for (int d = 0; d < m_m.ndof; ++d) vals.push_back(Value(int(k), n, d));
      }
      const int64_t nslAt = Doubles(vals);
      if (!set.listed.empty()) Ints(Words(set.listed.begin(), set.listed.end()));
      PatchData(setAt, r >= 86 ? 104 : 10, int32_t(r > 54 ? nslAt - setAt : nslAt));
      auto inSet = [&](int64_t at) { return int32_t(r > 54 ? at - setAt : at); };
      if (!set.reactions.empty()) {
        Words index;
        std::vector<double> rv;
        for (const auto& iv : set.reactions) {
          index.push_back(int32_t(iv.first & 0xffffffff));
          if (r >= 130) index.push_back(int32_t(iv.first >> 32));
          rv.push_back(iv.second);
        }
        const int64_t rfAt = Ints(index);
        Doubles(rv);
        PatchData(setAt, r >= 86 ? 106 : 12, inSet(rfAt));
      }
      PatchData(setAt, 7,
                set.reactionCount >= 0 ? set.reactionCount : int32_t(set.reactions.size()));
      PatchData(setAt, 15, set.word15);
      if (r >= 86) PatchData(setAt, 125, set.word125);
      if (!set.elements.empty() || set.generate) {
        // From 8.6 entries are relative to the index record and slot
        // pointers to the element's record, else both to the set.
        const int64_t eslAt = Ints(Words(size_t(r >= 86 ? 2 * ne : ne), 0));
        const int withRecords = set.generate ? ne : std::min(ne, int(set.elements.size()));
        for (int e = 0; e < withRecords; ++e) {
          const AnsRstElemRecs er = set.generate ? set.generate(e) : set.elements[size_t(e)];
          const int64_t recAt = Ints(Words(25, 0));
          if (!er.noPosition)
            PatchData(eslAt, r >= 86 ? 2 * e : e, int32_t(r >= 86 ? recAt - eslAt : inSet(recAt)));
          for (const auto& sv : er.records) {
            const int64_t at = Doubles(sv.second);
            // A slot below 0: a record no pointer names (it only takes room).
            if (sv.first >= 0)
              PatchData(recAt, sv.first, int32_t(r >= 86 ? at - recAt : inSet(at)));
          }
          for (const auto& sp : er.pointers) PatchData(recAt, sp.first, sp.second);
        }
        PatchData(setAt, r >= 86 ? 118 : 11, inSet(eslAt));
      }
      if (set.boundary || !set.constraints.empty() || !set.forces.empty()) {
        Words bh(40, 0);
        const int64_t bcAt = Ints(bh);
        // Inside the record group: relative to its header from 8.6 on.
        auto inBc = [&](int64_t at) { return int32_t(r >= 86 ? at - bcAt : inSet(at)); };
        auto lists = [&](const std::vector<AnsRstBc>& v, int countWord) {
          if (v.empty()) return;
          Words nodes, dofs;
          std::vector<double> values;
          for (const AnsRstBc& b : v) {
            nodes.push_back(set.packedLists ? b.node * 32 + b.dof : b.node);
            dofs.push_back(b.dof);
            values.insert(values.end(), {b.value, 0.0, 0.0, 0.0});
          }
          const int64_t listAt = Ints(nodes);
          if (!set.packedLists) Ints(dofs);
          const int64_t valAt = Doubles(values);
          PatchData(bcAt, countWord, int32_t(v.size()));
          PatchData(bcAt, countWord == 0 ? 1 : 4, inBc(listAt));
          PatchData(bcAt, countWord == 0 ? 2 : 5, inBc(valAt));
        };
        lists(set.constraints, 0);
        lists(set.forces, 3);
        PatchData(bcAt, 6, set.packedLists ? 0 : 1);
        PatchData(setAt, r >= 86 ? 110 : 14, inSet(bcAt));
      }
      PatchData(dsiAt, int(k), int32_t(setAt));
    }
    // Headers.
    PatchData(rhAt, 0, 12);
    PatchData(rhAt, 7, m_m.kan);
    PatchData(rhAt, 8, int32_t(m_m.sets.size()));
    PatchData(rhAt, 20, m_m.cyclicSectors);
    if (hw > 32) PatchData(rhAt, 32, m_m.complexFlag);
    PatchData(rhAt, 1, *std::max_element(nod.begin(), nod.end()));
    PatchData(rhAt, 5, ne > 0 ? *std::max_element(elm.begin(), elm.end()) : 0);
    PatchData(rhAt, 2, listedNodes);
    PatchData(rhAt, 3, maxsets);
    PatchData(rhAt, 4, m_m.ndof);
    PatchData(rhAt, 6, ne);
    PatchData(rhAt, 10, int32_t(dsiAt));
    PatchData(rhAt, 13, int32_t(elmAt));
    PatchData(rhAt, 14, int32_t(nodAt));
    PatchData(rhAt, 15, int32_t(geoAt));
    PatchData(rhAt, 19, m_m.unitsCode);
    PatchData(geoAt, 1, maxety);
    PatchData(geoAt, 3, nn);
    PatchData(geoAt, 4, ne);
    PatchData(geoAt, 5, m_m.csys ? 1 : 0);
    PatchData(geoAt, 18, 200);
    PatchData(geoAt, 2, int32_t(m_m.reals.size()));
    if (gw == 80) {
      PatchData(geoAt, 11, int32_t(m_m.sections.size()));
      PatchData(geoAt, 13, int32_t(m_m.materials.size()));
      PatchData(geoAt, 32, int32_t(secIdx));
      PatchData(geoAt, 34, int32_t(matIdx));
      PatchData(geoAt, 48, int32_t(m_m.comps.size()));
      PatchData(geoAt, 49, m_m.compMaxLen ? m_m.compMaxLen : compMax);
      PatchData(geoAt, 50, int32_t(compAt));
    }
    if (pairs) {
      PatchData(geoAt, 20, int32_t(etyIdx));
      PatchData(geoAt, 22, int32_t(relIdx));
      PatchData(geoAt, 24, int32_t(csyIdx));
      PatchData(geoAt, 26, int32_t(locAt));
      PatchData(geoAt, 28, int32_t(eidIdx));
    } else {
      PatchData(geoAt, 6, int32_t(etyIdx));
      PatchData(geoAt, 7, int32_t(relIdx));
      PatchData(geoAt, 8, int32_t(locAt));
      PatchData(geoAt, 9, int32_t(csyIdx));
      PatchData(geoAt, 10, int32_t(eidIdx));
    }
  }
  // Data word k of the record at word position at.
  void PatchData(int64_t at, int k, int32_t v) { PatchWord(at + 2 + k, v); }

  AnsRstModel m_m;
  int m_r = 0;
  std::string m_bytes;
};

}  // namespace kittest
