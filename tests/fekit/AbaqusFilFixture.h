#pragma once
// Results-file images written by the tests themselves: a list of records of
// integer, real and eight-character items, as binary blocks of any length in
// either byte order, or as 80-character text lines with LF or CR LF.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace kittest {

// A real results file of the shared data folder (PX_REAL_DATA overrides it).
inline std::string FilRealFile(const std::string& name)
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/abaqus_fil/" + name;
}

struct FilItem {
  char type;  // 'I', 'D' or 'A'
  int i = 0;
  double d = 0.0;
  std::string a;
};

struct FilRecord {
  int key;
  std::vector<FilItem> items;
};

inline FilItem FilI(int v)
{
  return FilItem{'I', v, 0.0, {}};
}
inline FilItem FilD(double v)
{
  return FilItem{'D', 0, v, {}};
}
inline FilItem FilA(const std::string& s)
{
  return FilItem{'A', 0, 0.0, (s + "        ").substr(0, 8)};
}

// A small increment: release, heading, nodes, an element, results and the
// increment's end, with record lengths that put headers and ends on block
// boundaries for short blocks.
inline std::vector<FilRecord> FilSampleRecords()
{
  std::vector<FilRecord> r;
  r.push_back({1921,
               {FilA("6.23-1"), FilA("29-Dec-2"), FilA("026"), FilA("10:00:00"), FilI(1), FilI(3),
                FilD(11.55)}});
  r.push_back({1922, {FilA("Sample h"), FilA("eading")}});
  // Reals written with 16 digits in text come back unchanged.
  const double xs[3] = {0.1, 0.2, 0.3}, ys[3] = {-2.5e-33, -5e-33, -7.5e-33},
               us[3] = {1e-3, 2e-3, 3e-3};
  for (int n = 1; n <= 3; ++n) r.push_back({1901, {FilI(n), FilD(xs[n - 1]), FilD(ys[n - 1])}});
  r.push_back({1900, {FilI(1), FilA("CPS3"), FilI(1), FilI(2), FilI(3)}});
  r.push_back({2000, {FilD(1.0), FilD(1.0), FilD(0.0), FilD(0.0), FilI(1), FilI(1)}});
  r.push_back({1, {FilI(1), FilI(0)}});
  for (int n = 1; n <= 3; ++n) r.push_back({101, {FilI(n), FilD(us[n - 1]), FilD(-123456.789)}});
  r.push_back({11, {FilD(1.0), FilD(2.0), FilD(3.0), FilD(4.0), FilD(5.0), FilD(6.0)}});
  r.push_back({2001, {}});
  r.push_back({2000, {FilD(2.0), FilD(1.0), FilD(0.0), FilD(0.0), FilI(1), FilI(2)}});
  r.push_back({101, {FilI(7), FilD(9.75), FilD(-1.0e99)}});
  r.push_back({2001, {}});
  return r;
}

inline void FilPutInt(unsigned char* w, int v, bool big)
{
  const uint32_t u = uint32_t(v);
  for (int b = 0; b < 4; ++b) w[big ? 3 - b : b] = (unsigned char)(u >> (8 * b));
}

// The words of the records, in the file's byte order.
inline std::vector<unsigned char> FilWords(const std::vector<FilRecord>& recs, bool big)
{
  std::vector<unsigned char> out;
  auto word = [&]() -> unsigned char* {
    out.resize(out.size() + 8, 0);
    return out.data() + out.size() - 8;
  };
  for (const FilRecord& r : recs) {
    FilPutInt(word(), int(r.items.size()) + 2, big);
    FilPutInt(word(), r.key, big);
    for (const FilItem& it : r.items) {
      unsigned char* w = word();
      if (it.type == 'I') {
        FilPutInt(w, it.i, big);
      } else if (it.type == 'D') {
        uint64_t u;
        std::memcpy(&u, &it.d, 8);
        for (int b = 0; b < 8; ++b) w[big ? 7 - b : b] = (unsigned char)(u >> (8 * b));
      } else {
        std::memcpy(w, it.a.data(), 8);
      }
    }
  }
  return out;
}

// Blocks of blockLen bytes framed by their length; the last one filled with zeros.
inline std::string FilBinary(const std::vector<FilRecord>& recs, int blockLen, bool big)
{
  const std::vector<unsigned char> words = FilWords(recs, big);
  std::string out;
  unsigned char len[4];
  FilPutInt(len, blockLen, big);
  for (size_t at = 0; at < words.size(); at += size_t(blockLen)) {
    std::string block(size_t(blockLen), '\0');
    const size_t n = std::min(words.size() - at, size_t(blockLen));
    std::memcpy(block.data(), words.data() + at, n);
    out.append(reinterpret_cast<const char*>(len), 4);
    out += block;
    out.append(reinterpret_cast<const char*>(len), 4);
  }
  return out;
}

// Exponents of two digits: the real items hold 22 characters.
inline std::string FilTextItem(const FilItem& it)
{
  char buf[64];
  if (it.type == 'I') {
    const std::string digits = std::to_string(it.i);
    std::snprintf(buf, sizeof buf, "I%2d%s", int(digits.size()), digits.c_str());
    return buf;
  }
  if (it.type == 'D') {
    std::snprintf(buf, sizeof buf, "%22.15E", it.d);
    std::string s(buf);
    s[18] = 'D';
    return "D" + s;
  }
  return "A" + it.a;
}

// 80-character lines; after each 2001 record the rest of its line is blank and
// `blankLines` blank lines follow. `edit`, when given, may write an item otherwise (record
// and item index, the item's text).
inline std::string FilText(
    const std::vector<FilRecord>& recs, const std::string& eol, int blankLines,
    const std::function<std::string(size_t, size_t, const std::string&)>& edit = {})
{
  std::string stream;
  std::vector<std::string> lines;
  auto flush = [&](bool pad) {
    while (stream.size() >= 80) {
      lines.push_back(stream.substr(0, 80));
      stream.erase(0, 80);
    }
    if (pad && !stream.empty()) {
      lines.push_back(stream + std::string(80 - stream.size(), ' '));
      stream.clear();
    }
  };
  for (size_t ri = 0; ri < recs.size(); ++ri) {
    const FilRecord& r = recs[ri];
    stream += "*" + FilTextItem(FilI(int(r.items.size()) + 2)) + FilTextItem(FilI(r.key));
    for (size_t ii = 0; ii < r.items.size(); ++ii)
      stream += edit ? edit(ri, ii, FilTextItem(r.items[ii])) : FilTextItem(r.items[ii]);
    if (r.key == 2001) {
      flush(true);
      for (int b = 0; b < blankLines; ++b) lines.push_back(std::string(80, ' '));
    }
  }
  flush(true);
  std::string out;
  for (const std::string& l : lines) out += l + eol;
  return out;
}

// A model in the order the results-file scan reads it: the 1921 record with
// 2 elements and 4 nodes, a CPS4 (number 10) and a CPS3 (20) over nodes
// 101-104, the nodes with z, the active degrees of freedom 1 and 2, a node
// set continued by a 1932, an element set with a numeric label named by its
// 1940 record, a passage of 1910 records, the heading and the end of the
// model data, then one increment with displacements.
inline std::vector<FilRecord> FilModelRecords()
{
  std::vector<FilRecord> r;
  r.push_back(
      {1921, {FilA("6.23-1"), FilA("29-Dec-2"), FilA("026"), FilA("10:00:00"), FilI(2), FilI(4)}});
  r.push_back({1900, {FilI(10), FilA("CPS4"), FilI(101), FilI(102), FilI(103), FilI(104)}});
  r.push_back({1900, {FilI(20), FilA("CPS3"), FilI(102), FilI(103)}});
  r.push_back({1990, {FilI(104)}});
  const double xyz[4][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0.5}, {0, 1, -0.25}};
  for (int n = 0; n < 4; ++n)
    r.push_back({1901, {FilI(101 + n), FilD(xyz[n][0]), FilD(xyz[n][1]), FilD(xyz[n][2])}});
  std::vector<FilItem> dof;
  for (int i = 0; i < 30; ++i) dof.push_back(FilI(i < 2 ? i + 1 : 0));
  r.push_back({1902, dof});
  r.push_back({1910, {FilI(1)}});
  r.push_back({1999, {FilD(1.0)}});
  r.push_back({1910, {FilI(2)}});
  r.push_back({1931, {FilA("NALL"), FilI(101), FilI(102)}});
  r.push_back({1932, {FilI(103)}});
  r.push_back({1933, {FilA("7"), FilI(20), FilI(10)}});
  r.push_back({1940, {FilI(7), FilA("Long ele"), FilA("ment set"), FilA(" name")}});
  r.push_back({1940, {FilI(8), FilA("NOSET")}});
  // Label records without text, or without anything: they name nothing.
  r.push_back({1940, {FilI(7)}});
  r.push_back({1940, {}});
  r.push_back({1922, {FilA("  Model "), FilA("fixture "), FilA("title")}});
  r.push_back({2001, {}});
  r.push_back({2000, {FilD(1.0), FilD(1.0), FilD(0.0), FilD(0.0), FilI(1), FilI(1), FilI(1)}});
  r.push_back({1911, {FilI(1)}});
  for (int n = 0; n < 4; ++n) r.push_back({101, {FilI(101 + n), FilD(0.5 * n), FilD(-0.5 * n)}});
  r.push_back({2001, {}});
  return r;
}

}  // namespace kittest
