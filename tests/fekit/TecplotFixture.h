#pragma once
// Binary Tecplot files written byte by byte on the tests' side: the header of a
// version, the title block, zone headers and data sections, in either byte order.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kittest {

class TecBytes {
 public:
  explicit TecBytes(int version = 112, bool swap = false) : m_version(version), m_swap(swap) {}

  int Version() const { return m_version; }
  std::string& Bytes() { return m_out; }

  TecBytes& Raw(const std::string& s)
  {
    m_out += s;
    return *this;
  }
  TecBytes& Int(int32_t v) { return Word(&v, 4); }
  TecBytes& Float(float v) { return Word(&v, 4); }
  TecBytes& Short(int16_t v) { return Word(&v, 2); }
  TecBytes& Double(double v) { return Word(&v, 8); }
  TecBytes& Ints(const std::vector<int>& v)
  {
    for (int x : v) Int(x);
    return *this;
  }
  TecBytes& Floats(const std::vector<double>& v)
  {
    for (double x : v) Float(float(x));
    return *this;
  }
  TecBytes& Doubles(const std::vector<double>& v)
  {
    for (double x : v) Double(x);
    return *this;
  }
  TecBytes& Text(const std::string& s)
  {
    for (unsigned char c : s) Int(int32_t(c));
    return Int(0);
  }
  // "#!TD", the version text ("V%d" padded with blanks to four characters)
  // and the byte-order word.
  TecBytes& Header()
  {
    std::string v = "V" + std::to_string(m_version);
    v.resize(4, ' ');
    return Raw("#!TD" + v).Int(1);
  }
  TecBytes& Title(const std::string& title, const std::vector<std::string>& names)
  {
    if (m_version > 110) Int(0);
    Text(title).Int(int(names.size()));
    for (const std::string& n : names) Text(n);
    return *this;
  }
  TecBytes& ZoneMarker() { return Float(299.0f); }
  TecBytes& EndOfHeader() { return Float(357.0f); }

 private:
  TecBytes& Word(const void* v, int n)
  {
    char b[8];
    std::memcpy(b, v, size_t(n));
    if (m_swap)
      for (int i = 0; i < n / 2; ++i) std::swap(b[i], b[n - 1 - i]);
    m_out.append(b, size_t(n));
    return *this;
  }

  int m_version;
  bool m_swap;
  std::string m_out;
};

// One zone of a fixture file: its header fields and the values of its data
// section. Connectivity is zero-based as versions from 105 store it (the writer
// adds 1 for older versions).
struct TecZone {
  std::string name = "zone";
  int zonetype = 0;  // 0 ordered, 1 line ... 7 polyhedron
  int ijk[3] = {1, 1, 1};
  int numnode = 0, numelem = 0;
  int parent = -1;
  double soltime = 0;
  int point = 0;  // point packing
  std::vector<std::pair<std::string, std::string>> aux;
  std::vector<int> locvar;   // per variable, 1 cell-centred; empty: all nodes
  std::vector<int> formats;  // per variable; empty: all float
  std::vector<int> passive;  // per variable; empty: none
  std::vector<int> share;    // per variable; empty: none
  int connshare = -1;
  std::vector<std::vector<double>> values;  // per variable (block order)
  std::vector<int> connect;                 // corners of all elements
  // polygons and polyhedra
  int numface = 0;
  std::vector<int> faceoffsets;  // polyhedra: numface + 1
  std::vector<int> facenodes, left, right;
};

inline void TecZoneHeader(TecBytes& b, const TecZone& z, int nvar)
{
  const int ver = b.Version();
  b.ZoneMarker().Text(z.name);
  if (ver <= 100) {
    const bool fe = z.zonetype != 0;
    b.Int(fe ? (z.point ? 3 : 2) : (z.point ? 1 : 0)).Int(-1);
    if (fe) {
      static const int kOld[8] = {0, 0, 0, 1, 2, 3, 0, 0};
      b.Int(z.numnode).Int(z.numelem).Int(kOld[z.zonetype]);
    } else {
      b.Int(z.ijk[0]).Int(z.ijk[1]).Int(z.ijk[2]);
    }
    return;
  }
  if (ver >= 107) b.Int(z.parent);
  if (ver >= 105) b.Int(-1).Double(z.soltime);
  b.Int(-1).Int(z.zonetype);
  if (ver <= 111) b.Int(z.point);
  b.Int(z.locvar.empty() ? 0 : 1);
  for (int v = 0; v < nvar && !z.locvar.empty(); ++v) b.Int(z.locvar[size_t(v)]);
  if (ver > 107) b.Int(0);
  b.Int(0);
  if (z.zonetype != 0) {
    b.Int(z.numnode);
    if (z.zonetype >= 6) b.Int(z.numface).Int(int(z.facenodes.size())).Int(0).Int(0);
    b.Int(z.numelem).Int(0).Int(0).Int(0);
  } else {
    b.Int(z.ijk[0]).Int(z.ijk[1]).Int(z.ijk[2]);
  }
  for (const auto& a : z.aux) b.Int(1).Text(a.first).Int(0).Text(a.second);
  b.Int(0);
}

inline void TecZoneData(TecBytes& b, const TecZone& z, int nvar)
{
  const int ver = b.Version();
  const auto at = [](const std::vector<int>& v, int i, int d) {
    return size_t(i) < v.size() ? v[size_t(i)] : d;
  };
  b.ZoneMarker();
  if (ver > 100) {
    for (int v = 0; v < nvar; ++v) b.Int(at(z.formats, v, 1));
    if (ver >= 105) {
      b.Int(z.passive.empty() ? 0 : 1);
      for (int v = 0; v < nvar && !z.passive.empty(); ++v) b.Int(at(z.passive, v, 0));
    }
    b.Int(z.share.empty() ? 0 : 1);
    for (int v = 0; v < nvar && !z.share.empty(); ++v) b.Int(at(z.share, v, -1));
    b.Int(z.connshare);
    if (ver >= 105)
      for (int v = 0; v < nvar; ++v)
        if (at(z.share, v, -1) < 0 && !at(z.passive, v, 0)) b.Double(0).Double(1);
  } else {
    b.Int(0);
    for (int v = 0; v < nvar; ++v) b.Int(at(z.formats, v, 1));
  }
  const auto put = [&](int v, double x) {
    switch (at(z.formats, v, 1)) {
      case 2:
        b.Double(x);
        break;
      case 3:
        b.Int(int32_t(x));
        break;
      case 4:
        b.Short(int16_t(x));
        break;
      case 5:
        b.Raw(std::string(1, char(int(x))));
        break;
      default:
        b.Float(float(x));
    }
  };
  const auto stored = [&](int v) {
    return at(z.share, v, -1) < 0 && !at(z.passive, v, 0) && size_t(v) < z.values.size();
  };
  if (z.point) {
    const size_t n = z.values.empty() ? 0 : z.values[0].size();
    for (size_t i = 0; i < n; ++i)
      for (int v = 0; v < nvar; ++v)
        if (stored(v)) put(v, z.values[size_t(v)][i]);
  } else {
    for (int v = 0; v < nvar; ++v)
      if (stored(v))
        for (double x : z.values[size_t(v)]) put(v, x);
  }
  if (z.connshare >= 0) return;
  if (ver <= 100) b.Int(0);
  const int base = ver >= 105 ? 0 : 1;
  if (z.zonetype >= 6) {
    if (z.zonetype == 7) b.Ints(z.faceoffsets);
    b.Ints(z.facenodes).Ints(z.left).Ints(z.right);
    return;
  }
  if (z.zonetype != 0)
    for (int c : z.connect) b.Int(c + base);
}

// A whole file: header, title, zone headers, end-of-header marker, data.
inline std::string TecFile(int version, bool swap, const std::vector<std::string>& vars,
                           const std::vector<TecZone>& zones, const std::string& title = "fixture")
{
  TecBytes b(version, swap);
  b.Header().Title(title, vars);
  const int nvar = int(vars.size());
  for (const TecZone& z : zones) TecZoneHeader(b, z, nvar);
  b.EndOfHeader();
  for (const TecZone& z : zones) TecZoneData(b, z, nvar);
  return b.Bytes();
}

}  // namespace kittest
