#pragma once
// An OUTPUT2 file of 4-byte words in machine order taken apart as the kit's reader puts it
// together: its label, its data blocks and each block's logical records, word by word.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace kittest {
namespace op2 {

// A logical record: its words.
using Words = std::vector<int32_t>;

struct Block {
  std::string name, hname;
  Words trailer, header;
  std::vector<Words> records;  // logical records in file order
  // The records whose first three words are the key.
  std::vector<Words> Keyed(int k0, int k1, int k2) const
  {
    std::vector<Words> out;
    for (const Words& r : records)
      if (r.size() >= 3 && r[0] == k0 && r[1] == k1 && r[2] == k2) out.push_back(r);
    return out;
  }
};

struct Op2File {
  Words date;
  std::vector<Block> blocks;
  bool complete = false;  // ends in the end-of-data marker
  std::string error;
  const Block* Find(const std::string& name) const
  {
    for (const Block& b : blocks)
      if (b.name == name) return &b;
    return nullptr;
  }
  int Count(const std::string& name) const
  {
    int n = 0;
    for (const Block& b : blocks) n += b.name == name;
    return n;
  }
};

inline std::string Chars(const Words& w, size_t from, size_t n)
{
  std::string s(n * 4, ' ');
  std::memcpy(&s[0], w.data() + from, n * 4);
  return s;
}

inline float Real(int32_t w)
{
  float f;
  std::memcpy(&f, &w, 4);
  return f;
}

// Reads the framed records of a file of 4-byte words in machine order and
// puts them together as the reader does: label, blocks, logical records.
inline Op2File Parse(const std::string& path)
{
  Op2File out;
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Words> recs;
  size_t at = 0;
  while (at + 4 <= bytes.size()) {
    int32_t n = 0;
    std::memcpy(&n, &bytes[at], 4);
    if (n < 0 || n % 4 || at + 8 + size_t(n) > bytes.size()) {
      out.error = "bad frame at " + std::to_string(at);
      return out;
    }
    int32_t m = 0;
    std::memcpy(&m, &bytes[at + 4 + size_t(n)], 4);
    if (m != n) {
      out.error = "unmatched frame at " + std::to_string(at);
      return out;
    }
    Words w(size_t(n / 4));
    if (n) std::memcpy(w.data(), &bytes[at + 4], size_t(n));
    recs.push_back(w);
    at += 8 + size_t(n);
  }
  size_t i = 0;
  auto key = [&]() -> int {
    if (i >= recs.size() || recs[i].size() != 1) throw std::runtime_error("key expected");
    return recs[i++][0];
  };
  auto rec = [&]() -> Words {
    if (i >= recs.size()) throw std::runtime_error("record expected");
    return recs[i++];
  };
  try {
    if (key() != 3) throw std::runtime_error("label");
    out.date = rec();
    key(), rec(), key(), rec();
    // A version record may follow the label.
    int next = key();
    if (next == 3) rec(), next = key();
    if (next != -1 || key() != 0) throw std::runtime_error("label end");
    for (;;) {
      const int k = key();
      if (k == 0) {
        out.complete = i == recs.size();
        break;
      }
      Block b;
      b.name = Chars(rec(), 0, 2);
      key();
      key();
      b.trailer = rec();
      key(), key(), rec(), key();
      Words h = rec();
      b.hname = Chars(h, 0, 2);
      b.header.assign(h.begin() + 2, h.end());
      key();
      for (;;) {
        key();
        rec();
        int n = key();
        if (n == 0) break;
        Words logical;
        while (n > 0) {
          Words ph = rec();
          logical.insert(logical.end(), ph.begin(), ph.end());
          n = key();
        }
        b.records.push_back(logical);
      }
      out.blocks.push_back(b);
    }
  } catch (const std::exception& e) {
    out.error = e.what();
  }
  return out;
}

}  // namespace op2
}  // namespace kittest
