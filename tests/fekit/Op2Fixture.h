#pragma once
// OUTPUT2 files built record by record for the reader's tests: 4- or 8-byte
// words in either byte order, which the kit's writer (4-byte words in machine
// order only) cannot make. Text is stored as characters, four per word; in
// 8-byte files each word holds four characters and four blanks.
#include "vdm/vdm_NASLib.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace kittest {

class Op2Image {
 public:
  Op2Image(int ws, bool swap) : m_ws(ws), m_swap(swap) {}

  const std::string& Bytes() const { return m_bytes; }
  int WordSize() const { return m_ws; }

  // The lengths a truncated-copies test cuts this image at: every length
  // through the label and the first block's head; for the first two
  // records of each kind (same block, same length, same first word: a
  // table's first part declares, its second joins it), the file ending
  // just after the record and, past a key's length, cuts just past the
  // opening count, at a word and inside a word half way through and in the
  // closing count; and a sparse odd stride across the whole, which
  // also cuts later repeats at every offset within a word. The reader's
  // paths are those of a record of each kind cut in each of its parts,
  // which these cuts meet as every prefix would, in far fewer opens.
  std::vector<size_t> CutLengths(size_t head = 256, size_t stride = 199) const
  {
    std::vector<size_t> cuts;
    const size_t size = m_bytes.size();
    for (size_t len = 0; len < size && len <= head; ++len) cuts.push_back(len);
    std::map<std::string, int> seen;
    for (const Op2Record& r : m_records) {
      const size_t data = r.end - r.start - 8;
      const std::string kind = r.block + "/" + std::to_string(data) + "/" +
                               m_bytes.substr(r.start + 4, std::min(data, size_t(m_ws)));
      if (++seen[kind] > 2) continue;
      cuts.push_back(r.end);
      if (data <= size_t(m_ws)) continue;
      const size_t half = r.start + 4 + data / 2 / size_t(m_ws) * size_t(m_ws);
      for (size_t cut : {r.start + 4, half, half + 1, r.end - 2}) cuts.push_back(cut);
    }
    for (size_t len = head; len < size; len += stride) cuts.push_back(len);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    while (!cuts.empty() && cuts.back() >= size) cuts.pop_back();
    return cuts;
  }

  // A record's length count; every record opens and closes with one.
  void Count(int64_t bytes)
  {
    if (m_open)
      m_records.push_back({m_recordstart, m_bytes.size() + 4, m_block});
    else
      m_recordstart = m_bytes.size();
    m_open = !m_open;
    Put(uint64_t(bytes), 4);
  }
  void Word(int64_t v) { Put(uint64_t(v), m_ws); }

  // A record of integer words.
  void Record(const std::vector<int64_t>& words)
  {
    Count(int64_t(words.size()) * m_ws);
    for (int64_t w : words) Word(w);
    Count(int64_t(words.size()) * m_ws);
  }
  void Key(int64_t k) { Record({k}); }
  // A record of n words of zero, which read the same in either byte order.
  void Zeros(int64_t n)
  {
    Count(n * m_ws);
    m_bytes.append(size_t(n * m_ws), '\0');
    Count(n * m_ws);
  }
  // A record of single reals (4-byte files) or doubles (8-byte files).
  void Reals(const std::vector<double>& values)
  {
    Count(int64_t(values.size()) * m_ws);
    for (double v : values) {
      if (m_ws == 8) {
        int64_t bits;
        std::memcpy(&bits, &v, 8);
        Word(bits);
      } else {
        const float f = float(v);
        int32_t bits;
        std::memcpy(&bits, &f, 4);
        Word(bits);
      }
    }
    Count(int64_t(values.size()) * m_ws);
  }
  // A text record: the text (a multiple of 4 characters) four characters a word.
  void Text(const std::string& text)
  {
    const int64_t n = int64_t(text.size() / 4);
    Count(n * m_ws);
    for (int64_t k = 0; k < n; ++k) {
      m_bytes += text.substr(size_t(4 * k), 4);
      if (m_ws == 8) m_bytes += "    ";
    }
    Count(n * m_ws);
  }

  // The file header; tape28 is the tape identification (28 characters) that
  // writers of either solver family put there.
  void Label(const std::string& label8, const std::string& version12 = "",
             const std::string& tape28 = "NASTRAN FORT TAPE ID CODE - ")
  {
    Key(3);
    Record({7, 4, 2024});
    Key(7);
    Text(tape28);
    Key(2);
    Text(label8);
    if (!version12.empty()) {
      Key(3);
      Text(version12);
    }
    Key(-1);
    Key(0);
  }

  // A data block header up to key -3: name, trailer, header record.
  // With wide set (8-byte files) the name record holds the eight characters
  // in its first word and blanks in the second, as some writers store it;
  // the header record keeps four characters a word.
  void Head(const std::string& name8, const std::vector<int64_t>& trailer,
            const std::vector<int64_t>& header, bool wide = false)
  {
    m_block = name8;
    Key(2);
    if (wide && m_ws == 8) {
      Count(16);
      m_bytes += name8.substr(0, 8) + "        ";
      Count(16);
    } else {
      Text(name8);
    }
    Key(-1);
    Key(7);
    Record(trailer);
    Key(-2);
    Key(1);
    Record({0});
    Key(int64_t(header.size()) + 2);
    Count(int64_t(header.size() + 2) * m_ws);
    m_bytes += name8.substr(0, 4);
    if (m_ws == 8) m_bytes += "    ";
    m_bytes += name8.substr(4, 4);
    if (m_ws == 8) m_bytes += "    ";
    for (int64_t w : header) Word(w);
    Count(int64_t(header.size() + 2) * m_ws);
    Key(-3);
  }
  // A logical record of physical records (each given by its words), with
  // flag word flag; a record number key follows.
  void Logical(const std::vector<std::vector<int64_t>>& physical, int64_t recno, int64_t flag = 0)
  {
    Key(1);
    Record({flag});
    for (const auto& ph : physical) {
      Key(int64_t(ph.size()) - (flag ? 1 : 0));
      Record(ph);
    }
    Key(recno);
  }
  // A whole data block: its head, one logical record per entry (record
  // numbers -4, -5, ...) and its end.
  void Block(const std::string& name8, const std::vector<std::vector<int64_t>>& records,
             const std::vector<int64_t>& header = {}, bool wide = false)
  {
    Head(name8, {101, 1, 2, 3, 4, 5, 6}, header, wide);
    int64_t recno = -4;
    for (const auto& r : records) Logical({r}, recno--);
    Tail();
  }
  // A data block with its own trailer, one logical record per entry.
  void BlockWithTrailer(const std::string& name8, const std::vector<int64_t>& trailer,
                        const std::vector<std::vector<int64_t>>& records)
  {
    Head(name8, trailer, {});
    int64_t recno = -4;
    for (const auto& r : records) Logical({r}, recno--);
    Tail();
  }
  // The words of a double in a file of 4-byte words: two words, low half
  // first in little-endian files.
  void PushDouble(std::vector<int64_t>* words, double v) const
  {
    uint64_t b;
    std::memcpy(&b, &v, 8);
    const int64_t lo = int64_t(uint32_t(b)), hi = int64_t(uint32_t(b >> 32));
    words->push_back(m_swap ? hi : lo);
    words->push_back(m_swap ? lo : hi);
  }

  // The compact head of label-less files: one 32-byte record of four
  // integers, the name and two zero words.
  void CompactHead(const std::string& name8, const std::vector<int64_t>& four)
  {
    m_block = name8;
    Count(32);
    for (int64_t w : four) Word(w);
    m_bytes += name8.substr(0, 8);
    Word(0);
    Word(0);
    Count(32);
  }
  void Tail()
  {
    Key(1);
    Record({0});
    Key(0);
  }
  void EndOfData() { Key(0); }

 private:
  void Put(uint64_t v, int size)
  {
    unsigned char b[8];
    for (int k = 0; k < size; ++k) b[k] = (v >> (8 * k)) & 0xff;  // little-endian
    if (m_swap)
      for (int k = 0; k < size / 2; ++k) std::swap(b[k], b[size - 1 - k]);
    m_bytes.append(reinterpret_cast<const char*>(b), size_t(size));
  }

  int m_ws;
  bool m_swap;
  std::string m_bytes;
  // Every record's first byte, the byte past its closing count and the
  // data block it belongs to.
  struct Op2Record {
    size_t start, end;
    std::string block;
  };
  std::vector<Op2Record> m_records;
  std::string m_block;
  size_t m_recordstart = 0;
  bool m_open = false;
};

// Integer, real and text words of a record in the file's word size (4 or 8).
struct Op2Words {
  std::vector<int64_t> w;
  int ws;
  Op2Words& I(int64_t v)
  {
    w.push_back(v);
    return *this;
  }
  Op2Words& F(double v)
  {
    if (ws == 8) {
      int64_t b;
      std::memcpy(&b, &v, 8);
      w.push_back(b);
    } else {
      const float f = float(v);
      int32_t b;
      std::memcpy(&b, &f, 4);
      w.push_back(b);
    }
    return *this;
  }
  Op2Words& T(const char* four)
  {
    uint32_t v = 0;
    std::memcpy(&v, four, 4);
    w.push_back(int64_t(v));
    return *this;
  }
};

// The rest of an identification record after its first words: zeros up to word
// 50, then the title, subtitle and label words (384 characters of title, blank
// padded).
inline void Op2IdentTitle(Op2Words& id, std::string title)
{
  while (id.w.size() < 50) id.I(0);
  title.resize(384, ' ');
  for (size_t k = 0; k < 96; ++k) id.T(title.data() + 4 * k);
}

// The one-tetrahedron model of many fixtures: grids 1 to 4 at the origin
// and the unit points on the axes (GEOM1), and CTETRA 10 of property 1 over
// them (GEOM2).
inline void Op2OneTetrahedron(Op2Image& img, int ws)
{
  Op2Words grids{{4501, 45, 1}, ws};
  for (int k = 1; k <= 4; ++k) grids.I(k).I(0).F(k == 2).F(k == 3).F(k == 4).I(0).I(0).I(0);
  img.Block("GEOM1   ", {grids.w});
  Op2Words tet{{5508, 55, 217}, ws};
  tet.I(10).I(1).I(1).I(2).I(3).I(4).I(0).I(0).I(0).I(0).I(0).I(0);
  img.Block("GEOM2   ", {tet.w});
}

// The two-tetrahedra model of the element-table fixtures: grids 1 to 5 (the origin, the
// unit points on the axes and grid 5 beside grid 4) and CTETRAs 10 over grids 1 to 4 and 11
// over grids 1, 2, 3 and 5, both of property 1.
inline void Op2TwoTetrahedra(Op2Image& img, int ws)
{
  Op2Words grids{{4501, 45, 1}, ws};
  for (int k = 1; k <= 5; ++k) grids.I(k).I(0).F(k == 2).F(k == 3).F(k >= 4).I(0).I(0).I(0);
  img.Block("GEOM1   ", {grids.w});
  Op2Words tets{{5508, 55, 217}, ws};
  tets.I(10).I(1).I(1).I(2).I(3).I(4).I(0).I(0).I(0).I(0).I(0).I(0);
  tets.I(11).I(1).I(1).I(2).I(3).I(5).I(0).I(0).I(0).I(0).I(0).I(0);
  img.Block("GEOM2   ", {tets.w});
}

// The library's datasets by name.
inline std::map<std::string, int> Op2DatasetIndex(vdm_NASLib* lib)
{
  std::map<std::string, int> out;
  int n = 0;
  vdm_NASLibGetNumDatasets(lib, &n);
  for (int i = 0; i < n; ++i) {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_NASLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
    out[name] = i;
  }
  return out;
}

// A damaged copy of a real file's bytes: the 4-byte word at `at`, which must read `was`
// (else the copy is empty: the file is not the one the case was made for), set to `word`.
inline std::string Op2WordSet(const std::string& bytes, size_t at, int was, int word)
{
  int old = 0;
  if (at + 4 > bytes.size()) return std::string();
  std::memcpy(&old, &bytes[at], 4);
  if (old != was) return std::string();
  std::string copy = bytes;
  std::memcpy(&copy[at], &word, 4);
  return copy;
}

// One dataset read whole into a buffer of its storage type's size; the
// first lrec 4-byte values come back (the values themselves for integer,
// float and text datasets).
inline std::vector<float> Op2ReadDataset(vdm_NASLib* lib, int idst)
{
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_NASLibInqDataset(lib, idst, name, &lrec, &nrow, &ncol, &type);
  const size_t words = type == 4 || type == 6 ? 2 : type == 7 ? 4 : 1;
  std::vector<float> v(static_cast<size_t>(lrec) * words);
  vdm_NASLibReadDataset(lib, idst, v.data());
  v.resize(static_cast<size_t>(lrec));
  return v;
}

// The place of the dataset's attribute att among its attributes, -1 when it
// has none of that name; its length and type.
inline int Op2FindAtt(vdm_NASLib* lib, int idst, const char* att, int* length, int* type)
{
  int n = 0;
  vdm_NASLibGetNumAttributes(lib, idst, &n);
  for (int i = 0; i < n; ++i) {
    char name[256];
    vdm_NASLibInqAttribute(lib, idst, i, name, length, type);
    if (std::strcmp(name, att) == 0) return i;
  }
  return -1;
}

// The text of an attribute, "" when the dataset has none of that name.
inline std::string Op2AttText(vdm_NASLib* lib, int idst, const char* att)
{
  int length = 0, type = 0;
  const int i = Op2FindAtt(lib, idst, att, &length, &type);
  if (i < 0 || length < 0 || length >= 511) return "";
  char value[512] = {};
  vdm_NASLibGetAttVal(lib, idst, i, value);
  return value;
}

// The values of an attribute (1 to 16 of them), none when the dataset has
// none of that name.
template <typename T>
std::vector<T> Op2AttValues(vdm_NASLib* lib, int idst, const char* att)
{
  int length = 0, type = 0;
  const int i = Op2FindAtt(lib, idst, att, &length, &type);
  if (i < 0 || length < 1 || length > 16) return {};
  T value[16] = {};
  vdm_NASLibGetAttVal(lib, idst, i, value);
  return std::vector<T>(value, value + length);
}

// The first value of an attribute, -1 when the dataset has none of that
// name.
template <typename T>
T Op2AttValue(vdm_NASLib* lib, int idst, const char* att)
{
  int length = 0, type = 0;
  const int i = Op2FindAtt(lib, idst, att, &length, &type);
  if (i < 0 || length > 16) return T(-1);
  T value[16] = {};
  vdm_NASLibGetAttVal(lib, idst, i, value);
  return value[0];
}

}  // namespace kittest
