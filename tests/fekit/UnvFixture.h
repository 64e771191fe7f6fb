/*
 * Builds universal files in memory as one growing string. A call on the writer formats its dataset
 * body into a local string, as fixed-column text or as raw words, and hands it to Dataset, which
 * adds the framing and appends it, so datasets stand in the file in call order. The form and byte
 * order are set at construction and hold for the whole file. Calls return the writer for chaining,
 * and Bytes gives the result at any point. Labels, counts inside records' own fields and type
 * codes are taken from the structs as given and not checked against each other.
 */
#pragma once
// A writer of small universal files for the tests, in the text form and in the binary
// form of either byte order: nodes (2411), elements (2412), groups (two- and four-entry
// layouts), coordinate systems (18, 2420), the header (151), axisymmetry (2491), units
// (164), symmetry (2490), thermal groups (4001..4004) and any
// other dataset as raw text lines.
#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace kittest {

struct UnvNode {
  int label, defSys, dispSys, colour;
  double x, y, z;
};

// The node count is not a field: it is written from the size of nodes. In text form a non-empty
// beam needs three entries, because the first three are read by index; the binary form writes as
// many as there are.
struct UnvElem {
  int label, descriptor, prop, material, colour;
  std::vector<int> nodes;
  std::vector<int> beam;  // orientation node, fore and aft sections (beam descriptors)
};

struct UnvGroup {
  int number;
  std::string name;
  std::vector<std::pair<int, int>> entries;  // entity type (7 node, 8 element), tag
};

// A result dataset: 2414 (locations 1, 2 and 3, or any other location with no records)
// or, in the text form, 55, 56 and 57. A record is a label and its values; element records
// carry their value count. Records at the nodes of elements (location 3, 57) give their
// data code and node count in elemNode, one pair per record: code 1 has a block of values
// per node, the values are split into that many blocks.
struct UnvResult {
  // The defaults make a result that can be written once records are filled in. The label is text
  // because the text form copies it as it stands, while the binary form puts it through atoi, so a
  // label that is not a number becomes 0 there.
  std::string label = "1", name = "RESULT";
  int location = 1;
  std::string id[5] = {"NONE", "NONE", "NONE", "NONE", "NONE"};
  // Written as given: the last entry, the number of values, is not derived from records, so a test
  // that changes the length of its records has to set it too.
  int type[6] = {1, 1, 1, 94, 2, 1};  // model, analysis, characteristic, specific, data, values
  int ints[10] = {};
  float reals[12] = {};
  std::vector<std::pair<int, std::vector<float>>> records;
  std::vector<std::pair<int, int>> elemNode;
  // Location 7: each record's element entity number and kind.
  std::vector<std::pair<int, int>> entities;
};

struct UnvHeader {
  std::string title, description, program, date, time;
  int release, version;
};

class UnvWriter {
 public:
  UnvWriter(bool binary = false, bool swap = false) : m_binary(binary), m_swap(swap)
  {
    // The binary file opens with 16 bytes: four characters, which are not swapped, and three
    // words, which are. The word 1 therefore shows the byte order in use: 01 00 00 00 in one
    // order, 00 00 00 01 in the other.
    if (m_binary) {
      m_out = "BUN ";
      Word(m_out, 1);
      Word(m_out, 0);
      Word(m_out, 0);
    }
  }

  // Text lines of a dataset of any number (text form only).
  UnvWriter& Raw(int number, const std::vector<std::string>& lines)
  {
    std::string d;
    // The line end after the last line matters too: without it the closing delimiter would run on
    // from that line.
    for (const std::string& l : lines) d += l + "\n";
    return Dataset(number, d);
  }

  UnvWriter& Header(const UnvHeader& h)
  {
    std::string d;
    if (!m_binary) {
      d += h.title + "\n" + h.description + "\nNONE\nNONE\n\n" + h.program + "\n";
      // The widths pad but do not cut, so a date or time longer than 10 characters moves the
      // release and version out of their columns.
      d += Format("%-10s%-10s%5d%5d", h.date.c_str(), h.time.c_str(), h.release, h.version) + "\n";
    } else {
      // Each Text item takes twice its character count in bytes, 160 for the 80-character ones,
      // and a longer string is cut. The text form above writes title, description and program at
      // full length.
      Text(d, 80, "FILE");
      Text(d, 80, h.title);
      Text(d, 80, h.description);
      Text(d, 10, "");
      Text(d, 10, "");
      for (int i = 0; i < 3; ++i) Word(d, 0);
      Text(d, 10, "");
      Text(d, 10, "");
      Text(d, 80, h.program);
      Text(d, 10, h.date);
      Text(d, 10, h.time);
      Word(d, h.release);
      Word(d, h.version);
      for (int i = 0; i < 3; ++i) Word(d, 0);
      Word(d, -1);
    }
    return Dataset(151, d);
  }

  UnvWriter& Nodes(const std::vector<UnvNode>& nodes, int number = 2411, bool dExponent = false)
  {
    std::string d;
    for (const UnvNode& n : nodes) {
      if (m_binary) {
        for (int w : {n.label, n.defSys, n.dispSys, n.colour}) Word(d, w);
        for (double v : {n.x, n.y, n.z}) Double(d, v);
      } else {
        d += Format("%10d%10d%10d%10d", n.label, n.defSys, n.dispSys, n.colour) + "\n";
        // Sixteen decimals make 17 significant digits, enough for a double to read back to the
        // same value.
        std::string r = Format("%25.16E%25.16E%25.16E", n.x, n.y, n.z);
        // Only the coordinate line is changed, where an E can only start an exponent: 1.0E+00
        // becomes 1.0D+00. The binary form ignores this flag.
        if (dExponent)
          for (char& c : r)
            if (c == 'E') c = 'D';
        d += r + "\n";
      }
    }
    // The -1 stands where the next label would and ends the list. It is part of the body, so the
    // dataset's byte count includes it.
    if (m_binary) Word(d, -1);
    return Dataset(number, d);
  }

  UnvWriter& Elems(const std::vector<UnvElem>& elems)
  {
    std::string d;
    for (const UnvElem& e : elems) {
      const int n = int(e.nodes.size());
      if (m_binary) {
        for (int w : {e.label, e.descriptor, e.prop, e.material, e.colour, n}) Word(d, w);
        for (int b : e.beam) Word(d, b);
        for (int v : e.nodes) Word(d, v);
      } else {
        d += Format("%10d%10d%10d%10d%10d%10d", e.label, e.descriptor, e.prop, e.material, e.colour,
                    n) +
             "\n";
        if (!e.beam.empty()) d += Format("%10d%10d%10d", e.beam[0], e.beam[1], e.beam[2]) + "\n";
        for (int i = 0; i < n; ++i) {
          d += Format("%10d", e.nodes[size_t(i)]);
          // Eight labels fill an 80-column line. Ten nodes give a line of 8 and one of 2; with
          // exactly 8 both conditions hold at once and still give a single line end.
          if (i % 8 == 7 || i == n - 1) d += "\n";
        }
      }
    }
    if (m_binary) Word(d, -1);
    return Dataset(2412, d);
  }

  // Two-entry layouts (2435, 2452, 2467, 2477) in both forms; four-entry layouts (752,
  // 2417, 2429, 2430, 2432) as text.
  UnvWriter& Groups(int number, const std::vector<UnvGroup>& groups)
  {
    const bool two = number == 2435 || number == 2452 || number == 2467 || number == 2477;
    // Fields on the group's first line, counting its number and the entry count; the ones between
    // are zeros. With 8 fields the loop below writes 6 zeros, with 752's 6 fields it writes 4.
    const int fields = number == 752 ? 6 : number == 2417 ? 7 : 8;
    std::string d;
    for (const UnvGroup& g : groups) {
      const int count = int(g.entries.size());
      if (m_binary) {
        Word(d, g.number);
        // The binary form has one layout, six zeros and four words per entry, whatever number is
        // passed.
        for (int i = 0; i < 6; ++i) Word(d, 0);
        Word(d, count);
        Text(d, -40, g.name);
        for (const auto& e : g.entries)
          for (int w : {e.first, e.second, 0, 0}) Word(d, w);
      } else {
        d += Format("%10d", g.number);
        for (int i = 1; i < fields - 1; ++i) d += Format("%10d", 0);
        d += Format("%10d", count) + "\n" + g.name + "\n";
        // Either way a full line holds eight fields: two entries of four or four entries of two. A
        // group without entries gets no entry line.
        const int perLine = two ? 2 : 4;
        for (int i = 0; i < count; ++i) {
          const auto& e = g.entries[size_t(i)];
          d += two ? Format("%10d%10d%10d%10d", e.first, e.second, 0, 0)
                   : Format("%10d%10d", e.first, e.second);
          if (i % perLine == perLine - 1 || i == count - 1) d += "\n";
        }
      }
    }
    if (m_binary) Word(d, -1);
    return Dataset(number, d);
  }

  // Dataset 18 (text): label, type, reference, origin, x-axis point, xz-plane point.
  UnvWriter& CoordSys18(const std::vector<std::vector<double>>& systems)
  {
    // Each system must hold 12 values, which are read by index; the first three are cut to
    // integers.
    std::string d;
    for (const auto& s : systems) {
      d += Format("%10d%10d%10d%10d%10d", int(s[0]), int(s[1]), int(s[2]), 0, 0) + "\nCS\n";
      d +=
          Format("%13.5E%13.5E%13.5E%13.5E%13.5E%13.5E", s[3], s[4], s[5], s[6], s[7], s[8]) + "\n";
      d += Format("%13.5E%13.5E%13.5E", s[9], s[10], s[11]) + "\n";
    }
    return Dataset(18, d);
  }

  // Dataset 2420: label, type, then three axis rows and the origin (12 values).
  UnvWriter& CoordSys2420(int label, int type, const double m[12])
  {
    std::string d;
    if (m_binary) {
      Word(d, 1);
      Text(d, 80, "PART");
      Word(d, label);
      Word(d, type);
      Word(d, 0);
      Text(d, 80, "CS");
      for (int i = 0; i < 12; ++i) Double(d, m[i]);
      Word(d, -1);
    } else {
      d += "         1\nPART\n" + Format("%10d%10d%10d", label, type, 0) + "\nCS\n";
      for (int r = 0; r < 4; ++r)
        d += Format("%25.16E%25.16E%25.16E", m[3 * r], m[3 * r + 1], m[3 * r + 2]) + "\n";
    }
    return Dataset(2420, d);
  }

  UnvWriter& Axisymmetry(int code)
  {
    std::string d;
    if (m_binary) {
      // A body of fixed length: unlike the record lists, it has no -1 at its end.
      Word(d, code);
      Word(d, 0);
    } else {
      d = Format("%10d", code) + "\n         0\n";
    }
    return Dataset(2491, d);
  }

  // Units (164): text line 1 with the mode in columns 31-40 (blank when mode is below 0).
  UnvWriter& Units(int code, int mode, const double factors[3], double offset)
  {
    std::string d;
    if (m_binary) {
      Word(d, code);
      Text(d, 20, "UNITS");
      Word(d, mode);
      for (double v : {factors[0], factors[1], factors[2], offset}) Double(d, v);
      Word(d, -1);
    } else {
      // The code and the padded text fill columns 1 to 30, which puts the mode in 31 to 40. The
      // binary form writes the mode even when it is negative.
      d = Format("%10d%-20s", code, "  SI") + (mode < 0 ? std::string() : Format("%10d", mode)) +
          "\n" + Format("%25.16E%25.16E%25.16E", factors[0], factors[1], factors[2]) + "\n" +
          Format("%25.16E", offset) + "\n";
    }
    return Dataset(164, d);
  }

  // Symmetry (2490) with its element labels.
  UnvWriter& Symmetry(int id, int sys, int sectors, const std::vector<int>& elems)
  {
    std::string d;
    const int n = int(elems.size());
    if (m_binary) {
      for (int w : {id, 0, sys, sectors, n}) Word(d, w);
      for (int e : elems) Word(d, e);
      Word(d, -1);
    } else {
      d = Format("%10d\n%10d\n%10d%10d%10d\n", id, 0, sys, sectors, n) + Labels(elems);
    }
    return Dataset(2490, d);
  }

  // One thermal group record of 4001..4004: fields f1..f8, the area, and the labels.
  struct Thermal {
    // Copied out unchanged. The lengths of elems and nodes are not written separately, so any
    // counts among these fields must be set by the caller to match.
    int f[8];
    float area;
    std::vector<int> elems, nodes;
  };
  UnvWriter& ThermalGroups(int number, const std::string& name, const std::vector<Thermal>& recs)
  {
    std::string d;
    if (m_binary) {
      Text(d, -80, name);
      Word(d, int(recs.size()));
    } else {
      d = name + "\n" + Format("%10d", int(recs.size())) + "\n";
    }
    for (const Thermal& r : recs) {
      if (m_binary) {
        for (int w : r.f) Word(d, w);
        // Eight zero words, then twelve floats with the area first. The text form gives the same
        // twelve as two lines of six, but fills only the first field of its 80-column line.
        for (int i = 0; i < 8; ++i) Word(d, 0);
        Float(d, r.area);
        for (int i = 0; i < 11; ++i) Float(d, 0);
        for (int e : r.elems) Word(d, e);
        for (int n : r.nodes) Word(d, n);
      } else {
        for (int i = 0; i < 8; ++i) d += Format("%10d", r.f[i]);
        d += "\n" + std::string(80, ' ').replace(0, 10, "         0") + "\n";
        d += Format("%13.5E%13.5E%13.5E%13.5E%13.5E%13.5E", double(r.area), 0., 0., 0., 0., 0.) +
             "\n";
        d += Format("%13.5E%13.5E%13.5E%13.5E%13.5E%13.5E", 0., 0., 0., 0., 0., 0.) + "\n";
        // Elements and nodes each start on a new line; an empty list adds no line.
        d += Labels(r.elems) + Labels(r.nodes);
      }
    }
    if (m_binary) Word(d, -1);
    return Dataset(number, d);
  }

  static std::string Labels(const std::vector<int>& labels)
  {
    std::string d;
    for (size_t i = 0; i < labels.size(); ++i) {
      d += Format("%10d", labels[i]);
      if (i % 8 == 7 || i + 1 == labels.size()) d += "\n";
    }
    return d;
  }

  UnvWriter& Result2414(const UnvResult& r)
  {
    std::string d;
    const bool elems = r.location == 2;
    if (m_binary) {
      Word(d, std::atoi(r.label.c_str()));
      Text(d, -80, r.name);
      Word(d, r.location);
      for (const std::string& t : r.id) Text(d, -80, t);
      for (int v : r.type) Word(d, v);
      for (int v : r.ints) Word(d, v);
      for (float v : r.reals) Float(d, v);
      for (size_t i = 0; i < r.records.size(); ++i) {
        const auto& rec = r.records[i];
        Word(d, rec.first);
        // The choice is made per record by index, elemNode before entities, so a record past the
        // end of both lists gets the plain header: label and value count for elements, label alone
        // otherwise. Records makes the same choice for the text form and must stay in step.
        if (i < r.elemNode.size()) {
          Word(d, r.elemNode[i].first);
          Word(d, r.elemNode[i].second);
          Word(d, BlockSize(r, i));
        } else if (i < r.entities.size()) {
          Word(d, r.entities[i].first);
          Word(d, r.entities[i].second);
          Word(d, int(rec.second.size()));
        } else if (elems) {
          Word(d, int(rec.second.size()));
        }
        for (float v : rec.second) Float(d, v);
      }
      Word(d, -1);
    } else {
      d += r.label + "\n" + r.name + "\n" + Format("%10d", r.location) + "\n";
      for (const std::string& t : r.id) d += t + "\n";
      for (int v : r.type) d += Format("%10d", v);
      d += "\n";
      for (int i = 0; i < 8; ++i) d += Format("%10d", r.ints[i]);
      d += "\n" + Format("%10d%10d", r.ints[8], r.ints[9]) + "\n";
      d += Values(std::vector<float>(r.reals, r.reals + 6)) +
           Values(std::vector<float>(r.reals + 6, r.reals + 12));
      d += Records(r, elems);
    }
    return Dataset(2414, d);
  }

  // Dataset 55 (nodes) or 56 (elements), text form: ID lines, the type record, numInts
  // and numReals with their values.
  UnvWriter& Result55(int number, const UnvResult& r, int numInts, int numReals)
  {
    std::string d;
    for (const std::string& t : r.id) d += t + "\n";
    for (int v : r.type) d += Format("%10d", v);
    d += "\n" + Format("%10d%10d", numInts, numReals);
    // Six integers always follow the two counts, filling the eight fields of the line, even when
    // numInts is smaller. Likewise six reals are always written; the rest follow only when the
    // count is above 6.
    for (int i = 0; i < 6; ++i) d += Format("%10d", r.ints[i]);
    d += "\n";
    if (numInts > 6)
      d += Format("%10d%10d%10d%10d", r.ints[6], r.ints[7], r.ints[8], r.ints[9]) + "\n";
    d += Values(std::vector<float>(r.reals, r.reals + 6));
    if (numReals > 6) d += Values(std::vector<float>(r.reals + 6, r.reals + 12));
    // Only 56 writes a value count per element record. For 57 the record header comes from
    // elemNode.
    d += Records(r, number == 56);
    return Dataset(number, d);
  }

  const std::string& Bytes() const { return m_out; }

  static std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)))
  {
    // Output beyond 511 characters is cut, so text of free length such as titles and names is
    // joined on outside this call.
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
  }

 private:
  static std::string Values(const std::vector<float>& v)
  {
    std::string d;
    for (size_t i = 0; i < v.size(); ++i) {
      d += Format("%13.5E", double(v[i]));
      if (i % 6 == 5 || i + 1 == v.size()) d += "\n";
    }
    return d;
  }
  static int BlockSize(const UnvResult& r, size_t i)
  {
    // Code 1 splits the values over the nodes: 24 values at 4 nodes give blocks of 6. Another code
    // keeps all 24 as one block. The maximum keeps a node count of 0 from dividing by zero.
    const int blocks = r.elemNode[i].first == 1 ? std::max(r.elemNode[i].second, 1) : 1;
    return int(r.records[i].second.size()) / blocks;
  }
  static std::string Records(const UnvResult& r, bool elems)
  {
    std::string d;
    for (size_t i = 0; i < r.records.size(); ++i) {
      const auto& rec = r.records[i];
      if (i < r.elemNode.size()) {
        const int n = BlockSize(r, i);
        d += Format("%10d%10d%10d%10d", rec.first, r.elemNode[i].first, r.elemNode[i].second, n) +
             "\n";
        // Each block starts on a new line. The values must divide evenly into blocks, since a
        // whole block is copied each time. The test on n ends the loop at once when the block size
        // is 0, where b would never advance.
        for (size_t b = 0; n > 0 && b < rec.second.size(); b += size_t(n))
          d += Values(
              std::vector<float>(rec.second.begin() + long(b), rec.second.begin() + long(b) + n));
        continue;
      }
      if (i < r.entities.size()) {
        d += Format("%10d%10d%10d%10d", rec.first, r.entities[i].first, r.entities[i].second,
                    int(rec.second.size())) +
             "\n" + Values(rec.second);
        continue;
      }
      d +=
          elems ? Format("%10d%10d", rec.first, int(rec.second.size())) : Format("%10d", rec.first);
      d += "\n" + Values(rec.second);
    }
    return d;
  }

  UnvWriter& Dataset(int number, const std::string& data)
  {
    // The 64-bit count covers the body alone, not the 16 bytes before it: two words of data give
    // 8. No delimiter closes a binary dataset, while the text form has one on both sides.
    if (m_binary) {
      Word(m_out, -1);
      Long(m_out, int64_t(data.size()));
      Word(m_out, number);
      m_out += data;
    } else {
      m_out += "    -1\n" + Format("%6d", number) + "\n" + data + "    -1\n";
    }
    return *this;
  }

  void Bytes(std::string& d, const void* v, int size) const
  {
    // Holds the widest value, 8 bytes. Swapping is relative to the byte order of the machine
    // running the tests, not to a fixed one.
    unsigned char b[8];
    std::memcpy(b, v, size_t(size));
    if (m_swap)
      for (int k = 0; k < size / 2; ++k) std::swap(b[k], b[size - 1 - k]);
    d.append(reinterpret_cast<const char*>(b), size_t(size));
  }
  void Word(std::string& d, int v) const { Bytes(d, &v, 4); }
  void Long(std::string& d, int64_t v) const { Bytes(d, &v, 8); }
  void Float(std::string& d, float v) const { Bytes(d, &v, 4); }
  void Double(std::string& d, double v) const { Bytes(d, &v, 8); }
  // A text item of the reader's form: n > 0 the text in the first n of 2n bytes, n <= 0
  // two characters in the first two bytes of each word. Never swapped.
  static void Text(std::string& d, int n, const std::string& text)
  {
    const int m = n < 0 ? -n : n;
    std::string padded = text.substr(0, size_t(m));
    padded.resize(size_t(m), ' ');
    if (n > 0) {
      d += padded;
      d.append(size_t(m), '\0');
    } else {
      // Takes the characters in pairs, so the length has to be even. With n = -4, "AB" becomes A B
      // 0 0, blank blank 0 0: 8 bytes, the same size as the other form gives for 4.
      for (int w = 0; w < m / 2; ++w) {
        d += padded[size_t(2 * w)];
        d += padded[size_t(2 * w + 1)];
        d.append(2, '\0');
      }
    }
  }

  bool m_binary, m_swap;
  std::string m_out;
};

}  // namespace kittest
