#pragma once
// PLOT3D files written by the tests in every form: plain binary, records with 4- or 8-byte
// markers (either byte order, single or double precision), white-space text and comma text
// with repeat counts. Grids hold x = i + 100 g, y = j / 2, z = k / 4 at point (i, j, k) of
// grid g (0-based), IBLANK values n mod 2; q and function files hold
// g * 1000 + v * 100 + n at point n of variable v.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace p3dfix {

enum Form { kPlain = 0, kRecord4 = 1, kRecord8 = 2, kText = 3, kComma = 4 };

class Writer {
 public:
  Writer(int form, bool swap, bool dbl) : form_(form), swap_(swap), dbl_(dbl) {}
  void Begin()
  {
    rec_.clear();
    tokens_.clear();
  }
  void Int(int v)
  {
    if (Binary())
      Raw(&v, 4);
    else
      tokens_.push_back(std::to_string(v));
  }
  void Real(double v)
  {
    if (Binary()) {
      if (dbl_) {
        Raw(&v, 8);
      } else {
        const float f = float(v);
        Raw(&f, 4);
      }
      return;
    }
    char text[40];
    std::snprintf(text, sizeof text, "%.9e", v);
    tokens_.push_back(text);
  }
  void End()
  {
    if (form_ == kPlain) {
      out_ += rec_;
    } else if (form_ == kRecord4 || form_ == kRecord8) {
      Marker();
      out_ += rec_;
      Marker();
    } else if (form_ == kText) {
      for (size_t n = 0; n < tokens_.size(); ++n)
        out_ += tokens_[n] + ((n + 1) % 6 == 0 || n + 1 == tokens_.size() ? "\n" : " ");
    } else {
      // Equal neighbours become a repeat "n*v"; eight items to a line, the last of a full
      // line followed by its comma.
      std::vector<std::string> items;
      for (size_t n = 0; n < tokens_.size();) {
        size_t m = n + 1;
        while (m < tokens_.size() && tokens_[m] == tokens_[n]) ++m;
        items.push_back(m - n > 1 ? std::to_string(m - n) + "*" + tokens_[n] : tokens_[n]);
        n = m;
      }
      for (size_t n = 0; n < items.size(); ++n) {
        out_ += items[n];
        if (n + 1 == items.size())
          out_ += "\n";
        else if ((n + 1) % 8 == 0)
          out_ += ",\n";
        else
          out_ += ",";
      }
    }
    rec_.clear();
    tokens_.clear();
  }
  const std::string& Bytes() const { return out_; }
  bool Binary() const { return form_ <= kRecord8; }

 private:
  void Raw(const void* v, size_t n)
  {
    unsigned char b[8];
    std::memcpy(b, v, n);
    if (swap_)
      for (size_t k = 0; k < n / 2; ++k) std::swap(b[k], b[n - 1 - k]);
    rec_.append(reinterpret_cast<const char*>(b), n);
  }
  void Marker()
  {
    const int length = int(rec_.size());
    std::string keep;
    keep.swap(rec_);
    Raw(&length, 4);
    if (form_ == kRecord8) {
      const int high = 0;
      Raw(&high, 4);
    }
    out_ += rec_;
    rec_.swap(keep);
  }
  int form_;
  bool swap_, dbl_;
  std::string rec_, out_;
  std::vector<std::string> tokens_;
};

struct Dims {
  int i, j, k;
  int64_t Points() const { return int64_t(i) * j * k; }
};

inline double Coord(int g, int d, int i, int j, int k)
{
  return d == 0 ? i + 100.0 * g : d == 1 ? j * 0.5 : k * 0.25;
}
inline int Blank(int64_t n)
{
  return int(n % 2);
}
inline double Value(int g, int v, int64_t n)
{
  return g * 1000.0 + v * 100.0 + double(n);
}

struct GridSpec {
  int form = kPlain;
  bool swap = false, dbl = false, multi = true, iblank = false, planes = false;
  int dim = 3;
};

// A structured grid file.
inline std::string GridFile(const GridSpec& s, const std::vector<Dims>& grids)
{
  Writer w(s.form, s.swap, s.dbl);
  if (s.multi) {
    w.Begin();
    w.Int(int(grids.size()));
    w.End();
  }
  w.Begin();
  for (const Dims& d : grids) {
    w.Int(d.i);
    if (s.dim >= 2) w.Int(d.j);
    if (s.dim == 3) w.Int(d.k);
  }
  w.End();
  for (size_t g = 0; g < grids.size(); ++g) {
    const Dims& d = grids[g];
    if (s.planes) {
      for (int k = 0; k < d.k; ++k) {
        w.Begin();
        for (int c = 0; c < s.dim; ++c)
          for (int j = 0; j < d.j; ++j)
            for (int i = 0; i < d.i; ++i) w.Real(Coord(int(g), c, i, j, k));
        if (s.iblank)
          for (int n = 0; n < d.i * d.j; ++n) w.Int(Blank(int64_t(k) * d.i * d.j + n));
        w.End();
      }
      continue;
    }
    w.Begin();
    for (int c = 0; c < s.dim; ++c)
      for (int k = 0; k < d.k; ++k)
        for (int j = 0; j < d.j; ++j)
          for (int i = 0; i < d.i; ++i) w.Real(Coord(int(g), c, i, j, k));
    if (s.iblank)
      for (int64_t n = 0; n < d.Points(); ++n) w.Int(Blank(n));
    w.End();
  }
  return w.Bytes();
}

// An unstructured grid: nodes with their coordinates (x = n, y = n / 2, z = n / 4 for node
// n, 1-based), then triangles (three nodes and a tag each) and tetrahedra.
struct Unstructured {
  int nodes;
  std::vector<std::vector<int>> triangles;  // three nodes and the tag
  std::vector<std::vector<int>> tetrahedra;
};

inline std::string UnstructuredFile(int form, bool swap, bool dbl, bool multi,
                                    const std::vector<Unstructured>& grids)
{
  Writer w(form, swap, dbl);
  if (multi) {
    w.Begin();
    w.Int(int(grids.size()));
    w.End();
  }
  w.Begin();
  for (const Unstructured& u : grids) {
    w.Int(u.nodes);
    w.Int(int(u.triangles.size()));
    w.Int(int(u.tetrahedra.size()));
  }
  w.End();
  int first = 1;
  for (const Unstructured& u : grids) {
    w.Begin();
    for (int c = 0; c < 3; ++c)
      for (int n = 0; n < u.nodes; ++n) w.Real((first + n) * (c == 0 ? 1.0 : c == 1 ? 0.5 : 0.25));
    w.End();
    if (!u.triangles.empty()) {
      w.Begin();
      for (const auto& t : u.triangles)
        for (int c = 0; c < 3; ++c) w.Int(t[size_t(c)]);
      for (const auto& t : u.triangles) w.Int(t[3]);
      w.End();
    }
    if (!u.tetrahedra.empty()) {
      w.Begin();
      for (const auto& t : u.tetrahedra)
        for (int c = 0; c < 4; ++c) w.Int(t[size_t(c)]);
      w.End();
    }
    first += u.nodes;
  }
  return w.Bytes();
}

struct SolutionSpec {
  int form = kPlain;
  bool swap = false, dbl = false, multi = true;
  int dim = 3;
  int function = 0;  // a function file of that many variables per grid; 0 a q file
};

inline std::string SolutionFile(const SolutionSpec& s, const std::vector<Dims>& grids)
{
  Writer w(s.form, s.swap, s.dbl);
  if (s.multi) {
    w.Begin();
    w.Int(int(grids.size()));
    w.End();
  }
  w.Begin();
  for (const Dims& d : grids) {
    w.Int(d.i);
    w.Int(d.j);
    if (s.dim == 3) w.Int(d.k);
    if (s.function) w.Int(s.function);
  }
  w.End();
  const int nvar = s.function ? s.function : s.dim + 2;
  for (size_t g = 0; g < grids.size(); ++g) {
    if (!s.function) {
      w.Begin();
      for (double v : {2.95, 0.0, 2.1e6, 1.3911}) w.Real(v);
      w.End();
    }
    w.Begin();
    for (int v = 0; v < nvar; ++v)
      for (int64_t n = 0; n < grids[g].Points(); ++n) w.Real(Value(int(g), v, n));
    w.End();
  }
  return w.Bytes();
}

}  // namespace p3dfix
