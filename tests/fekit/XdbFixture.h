#pragma once
// Builds XDB database images word by word in any of the four variants
// (narrow or wide words, machine or swapped byte order).
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace kittest {

class XdbImage {
 public:
  XdbImage(int pagesize, int npages, bool wide, bool swap)
      : m_ps(pagesize),
        m_wide(wide),
        m_swap(swap),
        m_words(size_t(pagesize) * size_t(npages), 0),
        m_raw(m_words.size(), false)
  {
    Set(1, 0, pagesize);  // the first word tells the page size (and so the variant)
    Set(1, 1, 1);         // a narrow file's second word is never 0 (that marks a wide one)
  }

  void Set(int page, int word, int64_t v) { m_words[Index(page, word)] = v; }
  void SetFloat(int page, int word, float f)
  {
    if (m_wide) {
      double d = f;
      int64_t v;
      std::memcpy(&v, &d, 8);
      Set(page, word, v);
    } else {
      int32_t v;
      std::memcpy(&v, &f, 4);
      Set(page, word, v);
    }
  }
  // A real in the file's own precision.
  void SetReal(int page, int word, double d)
  {
    if (!m_wide) return SetFloat(page, word, float(d));
    int64_t v;
    std::memcpy(&v, &d, 8);
    Set(page, word, v);
  }
  // A table name: narrow files keep its 8 bytes as they stand, wide files
  // 4 bytes at the start of each of the two words.
  void SetName(int page, int word, const char* name8)
  {
    for (int i = 0; i < 2; ++i) {
      uint32_t v;
      std::memcpy(&v, name8 + 4 * i, 4);
      m_words[Index(page, word + i)] = v;
      m_raw[Index(page, word + i)] = !m_wide;
    }
  }

  // A directory entry of 24 words at (page, word).
  void Entry(int page, int word, const char* name, int stype, int firstpage, int altpage,
             int reclen, int key17 = 0)
  {
    SetName(page, word, name);
    Set(page, word + 3, 33);
    Set(page, word + 5, 55);
    Set(page, word + 6, 66);
    Set(page, word + 7, 77);
    Set(page, word + 13, stype);
    Set(page, word + 14, altpage);
    Set(page, word + 15, firstpage);
    Set(page, word + 16, reclen);
    Set(page, word + 17, key17);
  }

  std::string Bytes() const
  {
    const int ws = m_wide ? 8 : 4;
    std::string out(m_words.size() * size_t(ws), '\0');
    for (size_t i = 0; i < m_words.size(); ++i) {
      unsigned char b[8];
      if (m_wide) {
        std::memcpy(b, &m_words[i], 8);
      } else {
        const int32_t v = int32_t(m_words[i]);
        std::memcpy(b, &v, 4);
      }
      const bool flip = m_swap && !m_raw[i];
      for (int k = 0; k < ws; ++k) out[i * size_t(ws) + size_t(k)] = char(b[flip ? ws - 1 - k : k]);
    }
    return out;
  }

 private:
  size_t Index(int page, int word) const { return size_t(page - 1) * size_t(m_ps) + size_t(word); }

  int m_ps;
  bool m_wide, m_swap;
  std::vector<int64_t> m_words;
  std::vector<bool> m_raw;
};

// One value of a table row: an integer, or a real stored in the file's
// real form (single in narrow files, double in wide ones).
struct XdbWord {
  XdbWord(int v) : i(v) {}
  XdbWord(double v) : real(true), d(v) {}
  bool real = false;
  int64_t i = 0;
  double d = 0.0;
};
using XdbRow = std::vector<XdbWord>;

// A whole database from tables of fixed-length rows: page 1 the header,
// then the directory pages (entries chained over as many pages as they
// need), then each table's pages. A table is stored as kind 1 rows under
// 4-word page headers, no row across pages, unless it asks for a longer
// header: 5 words (keyed rows, kind 3) or the 7-word extended header. Those
// tables run their rows on from page to page, a row that does not fit
// going on behind the next page's header, and the first page counts them
// all (no later page is entered at a row's start).
class XdbDatabase {
 public:
  struct Table {
    std::string name;  // 8 characters, blank padded
    int setid = 0, caseid = 0, approach = 0;
    std::vector<XdbRow> rows;
    int header = 4;  // page header words: 4, 5 or 7
  };

  explicit XdbDatabase(int pagesize = 128) : m_ps(pagesize) {}

  Table& Add(const char* name, std::vector<XdbRow> rows, int caseid = 0, int approach = 0,
             int setid = 0)
  {
    m_tables.push_back({name, setid, caseid, approach, std::move(rows), 4});
    return m_tables.back();
  }

  std::string Bytes(bool wide, bool swap) const
  {
    const int perdir = (m_ps - 4) / 24;
    const int ndir = int(m_tables.size() + size_t(perdir) - 1) / perdir;
    // Pages of each table.
    std::vector<int> first, count;
    int next = 2 + (ndir > 0 ? ndir : 1);
    for (const Table& t : m_tables) {
      const int len = t.rows.empty() ? 1 : int(t.rows[0].size());
      const int per = (m_ps - 4) / len;
      const size_t room = size_t(m_ps - t.header), words = t.rows.size() * size_t(len);
      int pages = t.rows.empty() ? 1 : int((t.rows.size() + size_t(per) - 1) / size_t(per));
      if (t.header != 4) pages = words == 0 ? 1 : int((words + room - 1) / room);
      first.push_back(next);
      count.push_back(pages);
      next += pages;
    }
    XdbImage x(m_ps, next - 1, wide, swap);
    x.Set(1, 8, 2);
    x.Set(1, 13, 20121);
    for (int d = 0; d < (ndir > 0 ? ndir : 1); ++d) {
      const int page = 2 + d;
      const int n = int(m_tables.size()) - d * perdir;
      x.Set(page, 1, d + 1 < ndir ? page + 1 : 0);
      x.Set(page, 3, n < perdir ? (n > 0 ? n : 0) : perdir);
    }
    for (size_t k = 0; k < m_tables.size(); ++k) {
      const Table& t = m_tables[k];
      const int page = 2 + int(k) / perdir, word = 4 + 24 * (int(k) % perdir);
      const int len = t.rows.empty() ? 1 : int(t.rows[0].size());
      if (t.header == 7)
        x.Entry(page, word, t.name.c_str(), 1, 0, first[k], len);
      else
        x.Entry(page, word, t.name.c_str(), t.header == 5 ? 3 : 1, first[k], 0, len,
                t.header == 5 ? 1 : 0);
      x.Set(page, word + 5, t.caseid);
      x.Set(page, word + 6, t.setid);
      x.Set(page, word + 7, t.approach);
      if (t.header != 4) {
        Stream(x, t, first[k], count[k], len);
        continue;
      }
      const int per = (m_ps - 4) / len;
      for (int p = 0; p < count[k]; ++p) {
        const int pg = first[k] + p;
        const size_t from = size_t(p) * size_t(per);
        const size_t n = t.rows.size() - from < size_t(per) ? t.rows.size() - from : size_t(per);
        x.Set(pg, 0, PageKind(k));
        x.Set(pg, 1, p + 1 < count[k] ? pg + 1 : 0);
        x.Set(pg, 3, int64_t(t.rows.empty() ? 0 : n));
        for (size_t r = 0; r < n && !t.rows.empty(); ++r)
          for (int c = 0; c < len; ++c) {
            const XdbWord& w = t.rows[from + r][size_t(c)];
            const int at = 4 + int(r) * len + c;
            if (w.real)
              x.SetReal(pg, at, w.d);
            else
              x.Set(pg, at, w.i);
          }
      }
    }
    return x.Bytes();
  }

 private:
  // The first word of a data page: the table's number and the page kind, never 0.
  static int64_t PageKind(size_t table) { return int64_t(table + 1) * 100 + 3; }

  // The rows of a table under a 5- or 7-word header, run on over its pages.
  void Stream(XdbImage& x, const Table& t, int first, int pages, int len) const
  {
    const int h = t.header;
    for (int p = 0; p < pages; ++p) {
      const int pg = first + p;
      x.Set(pg, 0, PageKind(size_t(&t - m_tables.data())));
      x.Set(pg, 1, p + 1 < pages ? pg + 1 : 0);
      x.Set(pg, 3, h + (p == 0 ? int64_t(t.rows.size()) * len : 0));
      x.Set(pg, 4, len);
    }
    int64_t at = 0;
    for (const XdbRow& row : t.rows)
      for (const XdbWord& w : row) {
        const int pg = first + int(at / (m_ps - h)), word = h + int(at % (m_ps - h));
        if (w.real)
          x.SetReal(pg, word, w.d);
        else
          x.Set(pg, word, w.i);
        ++at;
      }
  }

  int m_ps;
  std::vector<Table> m_tables;
};

}  // namespace kittest
