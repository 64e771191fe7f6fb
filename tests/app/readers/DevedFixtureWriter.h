#pragma once
// Length-framed record files of a Deved run, written in either byte order: records,
// blocks (keyword, header, data record), ".out" die files, and text files in the
// encodings a data file may use.
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace devedfixture {

class Writer {
 public:
  explicit Writer(bool bigEndian = false) : m_big(bigEndian) {}

  // Payload pieces in the writer's byte order.
  std::string I(int32_t v) const { return Bytes(&v, 4); }
  std::string F(float v) const { return Bytes(&v, 4); }
  std::string D(double v) const { return Bytes(&v, 8); }
  std::string Ints(const std::vector<int>& values) const
  {
    std::string s;
    for (int v : values) s += I(v);
    return s;
  }
  std::string Floats(const std::vector<float>& values) const
  {
    std::string s;
    for (float v : values) s += F(v);
    return s;
  }
  std::string Doubles(const std::vector<double>& values) const
  {
    std::string s;
    for (double v : values) s += D(v);
    return s;
  }

  Writer& Record(const std::string& payload)
  {
    m_bytes += I(int32_t(payload.size())) + payload + I(int32_t(payload.size()));
    return *this;
  }
  Writer& Block(const std::string& keyword, const std::string& header, const std::string& data)
  {
    return Record(keyword).Record(header).Record(data);
  }
  Writer& Raw(const std::string& bytes)
  {
    m_bytes += bytes;
    return *this;
  }
  const std::string& Bytes() const { return m_bytes; }

 private:
  std::string Bytes(const void* p, int n) const
  {
    std::string s(static_cast<const char*>(p), size_t(n));
    if (m_big) s.assign(s.rbegin(), s.rend());
    return s;
  }

  bool m_big;
  std::string m_bytes;
};

// A result file: a title record, the element description blocks of the given
// (dimension, nodes per element) pairs, and a node block.
inline std::string ResultFile(bool big, const std::vector<std::pair<int, int>>& elementKinds)
{
  Writer w(big);
  w.Block(".DEVED", "VERSION=1", w.Ints({1}));
  for (const auto& kind : elementKinds)
    w.Block(".DESCRIPTION_ELT",
            "DIM=" + std::to_string(kind.first) + ",NEL=" + std::to_string(kind.second),
            w.Ints({1}));
  w.Block(".POSITIONS", "TYPE=RE8,NBVAL=2,DIM=3", w.Doubles({0, 0, 0, 1, 0, 0}));
  return w.Bytes();
}

// The mesh of one increment file of one processor part; element node numbers count
// from 1 within the part.
struct Mesh {
  std::vector<double> xyz;
  std::vector<int> volume;  // volumeNodes numbers per element
  int volumeNodes = 4;
  std::vector<int> surface;  // surfaceNodes numbers per element
  int surfaceNodes = 3;
};

inline std::string Connections(const Writer& w, const std::vector<int>& nodes, int perElement)
{
  std::string data;
  for (size_t e = 0; e < nodes.size() / size_t(perElement); e++) {
    data += w.I(0);
    for (int k = 0; k < perElement; k++) data += w.I(nodes[e * size_t(perElement) + size_t(k)]);
  }
  return data;
}

// An increment file: element descriptions, positions (8-byte) and connections, then
// `extra` (blocks of the caller in the same byte order).
inline std::string IncrementFile(bool big, const Mesh& m, const std::string& extra = "")
{
  Writer w(big);
  w.Block(".DEVED", "VERSION=1", w.Ints({1}));
  w.Block(".DESCRIPTION_ELT", "DIM=3,NEL=" + std::to_string(m.volumeNodes), w.Ints({1}));
  w.Block(".DESCRIPTION_ELT", "DIM=2,NEL=" + std::to_string(m.surfaceNodes), w.Ints({1}));
  w.Block(".POSITIONS", "TYPE=RE8,NBVAL=" + std::to_string(m.xyz.size() / 3) + ",DIM=3",
          w.Doubles(m.xyz));
  if (!m.volume.empty())
    w.Block(".CONNECTIONS",
            "TYPE=3D,NBVAL=" + std::to_string(m.volume.size() / size_t(m.volumeNodes)),
            Connections(w, m.volume, m.volumeNodes));
  if (!m.surface.empty())
    w.Block(".CONNECTIONS",
            "TYPE=2D,NBVAL=" + std::to_string(m.surface.size() / size_t(m.surfaceNodes)),
            Connections(w, m.surface, m.surfaceNodes));
  w.Raw(extra);
  return w.Bytes();
}

// An ".out" die file with `dies` dies of one triangle each over three nodes each.
inline std::string OutDieFile(bool big, int dies)
{
  Writer w(big);
  std::vector<int> header = {dies, 3 * dies, dies, 0};
  for (int d = 1; d <= dies; d++) header.push_back(d + 1);
  for (int d = 0; d <= dies; d++) header.push_back(3 * d + 1);
  w.Record(w.Ints(header));
  std::vector<double> xyz;
  std::vector<int> triangles;
  for (int d = 0; d < dies; d++) {
    for (int k = 0; k < 3; k++) {
      xyz.push_back(double(d));
      xyz.push_back(k == 1 ? 1.0 : 0.0);
      xyz.push_back(k == 2 ? 1.0 : 0.0);
      triangles.push_back(3 * d + k + 1);
    }
  }
  w.Record(w.Doubles(xyz));
  w.Record(w.Ints(triangles));
  return w.Bytes();
}

// Three unit cubes along x, each cut into six tetrahedra around its diagonal, all of
// positive volume; node numbers count from 1.
inline Mesh Billet(float lift)
{
  constexpr int nx = 3;
  auto node = [](int i, int j, int k) { return i + (nx + 1) * (j + 2 * k) + 1; };
  Mesh mesh;
  for (int k = 0; k <= 1; k++)
    for (int j = 0; j <= 1; j++)
      for (int i = 0; i <= nx; i++)
        mesh.xyz.insert(mesh.xyz.end(), {double(i), double(j), double(k + lift)});
  const int axes[6][2] = {{0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}};
  for (int c = 0; c < nx; c++)
    for (const auto& order : axes) {
      int p[3] = {c, 0, 0};
      std::vector<int> tet = {node(p[0], p[1], p[2])};
      std::vector<std::vector<double>> at = {{double(p[0]), double(p[1]), double(p[2])}};
      for (int step : {order[0], order[1], 3 - order[0] - order[1]}) {
        p[step]++;
        tet.push_back(node(p[0], p[1], p[2]));
        at.push_back({double(p[0]), double(p[1]), double(p[2])});
      }
      double e[3][3];
      for (int r = 0; r < 3; r++)
        for (int s = 0; s < 3; s++) e[r][s] = at[size_t(r) + 1][size_t(s)] - at[0][size_t(s)];
      const double volume = e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) -
                            e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
                            e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
      if (volume < 0) std::swap(tet[2], tet[3]);
      mesh.volume.insert(mesh.volume.end(), tet.begin(), tet.end());
    }
  return mesh;
}

// A run of one object, the billet, named "pa": the run file's text.
inline std::string BilletRunFile()
{
  return ".OBJETS\nOBJET1, NOMGEN=pa, NAME=Billet\n.FIN OBJETS\n";
}

// The billet's one increment ("pa1.fg3"), with a node temperature rising along x.
inline std::string BilletTemperatureIncrement()
{
  const Mesh mesh = Billet(0.0f);
  std::vector<float> temperature;
  for (size_t n = 0; n < mesh.xyz.size() / 3; n++) temperature.push_back(float(mesh.xyz[3 * n]));
  Writer w;
  w.Block(".COMMENT", "V=1", "t = 1 / increment");
  w.Block(".VALNOE",
          "NOM=Temperature,TYPE=RE4,NBVAL=" + std::to_string(temperature.size()) + ",UNIT=K",
          w.Floats(temperature));
  return IncrementFile(false, mesh, w.Bytes());
}

// Text in UTF-16 with a byte-order mark; `text` is ASCII or Latin-1.
inline std::string Utf16(const std::string& text, bool bigEndian)
{
  std::string s = bigEndian ? std::string("\xFE\xFF", 2) : std::string("\xFF\xFE", 2);
  for (unsigned char c : text) {
    if (bigEndian) s.push_back('\0');
    s.push_back(char(c));
    if (!bigEndian) s.push_back('\0');
  }
  return s;
}

}  // namespace devedfixture
