// The kit model the CGNS library builds, held to a record of it: the mesh (every element's
// topology, nodes and associations, every node's coordinates and associations, the part
// names and sizes) and every dataset of the directory (header, attributes and the values
// ReadDataset gives), the further bases' included, digested per file and per dataset. The
// cases are the shared real files in three flag settings and the files the CGNS fuzz
// target's seeds write. A change to the reader that changes any byte of the model fails
// here; with PX_WRITE_FIXTURES set the record is written again from the reader as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "../fuzz/CgnsFuzzWriter.h"
#include "CgnsFixture.h"
#include "D3DTestSupport.h"
#include "KitTestSupport.h"
#include "TempDir.h"
#include "vdm/vdm_CGNSVLib.h"
#include "vis/vis_Connect.h"

namespace {

// FNV-1a over bytes, carried from one piece to the next.
struct CgmDigest {
  uint64_t h = 1469598103934665603ull;
  void Add(const void* data, size_t n)
  {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <typename T>
  void Add(const T& v)
  {
    Add(&v, sizeof v);
  }
  std::string Hex() const
  {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", (unsigned long long)h);
    return buf;
  }
};

std::string CgmMeshDigest(vis_Connect* c)
{
  CgmDigest d;
  if (!c) return "none";
  int nn = 0, ne = 0, maxn = 0;
  vis_ConnectGetDef(c, &nn, &ne);
  vis_ConnectMaxElemNode(c, &maxn);
  d.Add(nn);
  d.Add(ne);
  std::vector<int> nodes(size_t(std::max(maxn, 1)) + 1);
  for (int e = 1; e <= ne; ++e) {
    int s = 0, a = 0, b = 0, k = 0, n = 0;
    vis_ConnectTopology(c, e, &s, &a, &b, &k);
    vis_ConnectElemNode(c, e, &n, nodes.data());
    const int topo[5] = {s, a, b, k, n};
    d.Add(topo, sizeof topo);
    d.Add(nodes.data(), sizeof(int) * size_t(std::max(n, 0)));
  }
  for (int type = 0; type < VIS_NUMASSOC; ++type) {
    int any = 0;
    vis_ConnectAnyElemAssoc(c, type, &any);
    d.Add(any);
    for (int e = 1; any && e <= ne; ++e) {
      int v = 0;
      vis_ConnectElemAssoc(c, type, 1, &e, &v);
      d.Add(v);
    }
    vis_ConnectAnyNodeAssoc(c, type, &any);
    d.Add(any);
    for (int n = 1; any && n <= nn; ++n) {
      int v = 0;
      vis_ConnectNodeAssoc(c, type, 1, &n, &v);
      d.Add(v);
    }
  }
  for (int n = 1; n <= nn; ++n) {
    double x[3] = {0, 0, 0};
    vis_ConnectCoordsdv(c, 1, &n, x);
    d.Add(x, sizeof x);
  }
  int parts = 0;
  vis_ConnectNumPartName(c, &parts);
  for (int i = 1; i <= parts; ++i) {
    int id = 0;
    char name[256] = {0};
    vis_ConnectGetPartName(c, i, &id, name);
    d.Add(id);
    d.Add(name, std::strlen(name));
    int ijk[3] = {0, 0, 0};
    vis_ConnectPartIJK(c, id, ijk);
    d.Add(ijk, sizeof ijk);
  }
  return d.Hex();
}

// One line per dataset of the library the record answers for (and of each further base):
// name and the digest of its header, attributes and values.
void CgmDatasets(vdm_CGNSVLib* lib, const std::string& prefix, std::vector<std::string>& lines,
                 int depth)
{
  int n = 0;
  vdm_CGNSVLibGetNumDatasets(lib, &n);
  for (int i = 0; i < n; ++i) {
    char name[256] = {0};
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_CGNSVLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
    CgmDigest d;
    const int64_t head[4] = {lrec, nrow, ncol, type};
    d.Add(head, sizeof head);
    int natt = 0;
    vdm_CGNSVLibGetNumAttributes(lib, i, &natt);
    for (int a = 0; a < natt; ++a) {
      char aname[256] = {0};
      int len = 0, atype = 0;
      vdm_CGNSVLibInqAttribute(lib, i, a, aname, &len, &atype);
      std::vector<unsigned char> value(size_t(std::max(len, 0)) * 8 + 64, 0);
      vdm_CGNSVLibGetAttVal(lib, i, a, value.data());
      d.Add(aname, std::strlen(aname));
      d.Add(len);
      d.Add(atype);
      d.Add(value.data(), value.size());
    }
    if (type == 0) {
      lines.push_back(prefix + name + " " + d.Hex());
      vdm_CGNSVLibLibDataset(lib, 1, i);
      if (vdm_CGNSVLibError(lib) == 0 && depth < 2) {
        vis_Connect* c = nullptr;
        vdm_CGNSVLibGetConnect(lib, &c);
        lines.push_back(prefix + name + "/mesh " + CgmMeshDigest(c));
        CgmDatasets(lib, prefix + name + "/", lines, depth + 1);
      }
      vdm_CGNSVLibLibDataset(lib, 2, 0);
      vdm_CGNSVLibError(lib);
      continue;
    }
    // lrec is the dataset's value count; the product covers a header that says otherwise.
    const int64_t count = std::max<int64_t>({lrec, int64_t(nrow) * ncol, 1});
    std::vector<unsigned char> values(size_t(count) * 8 + 64, 0);
    vdm_CGNSVLibReadDataset(lib, i, values.data());
    d.Add(vdm_CGNSVLibError(lib));
    d.Add(values.data(), values.size());
    lines.push_back(prefix + name + " " + d.Hex());
  }
}

// The record of one open: its error, the mesh and the datasets.
std::vector<std::string> CgmRecord(const std::string& tag, const std::string& path, int flags,
                                   int fill)
{
  kittest::ErrorRecorder rec;
  std::vector<std::string> lines;
  vdm_CGNSVLib* lib = vdm_CGNSVLibBegin();
  vdm_CGNSVLibSetFlags(lib, flags);
  vdm_CGNSVLibSetMode(lib, 1, fill);
  vdm_CGNSVLibOpen(lib, 0, path.c_str(), 26);
  const int error = vdm_CGNSVLibError(lib);
  std::string cause;
  if (error != 0 && rec.Count() > 0) {
    // The refusal's message, its file named by the case.
    cause = rec.Last().message;
    for (size_t at = cause.find(path); at != std::string::npos; at = cause.find(path))
      cause.replace(at, path.size(), tag);
    std::replace(cause.begin(), cause.end(), '\n', ' ');
    cause = " " + cause;
  }
  lines.push_back(tag + " error " + std::to_string(error) + cause);
  if (error == 0) {
    vis_Connect* c = nullptr;
    vdm_CGNSVLibGetConnect(lib, &c);
    lines.push_back(tag + " mesh " + CgmMeshDigest(c));
    CgmDatasets(lib, tag + " ", lines, 0);
  }
  vdm_CGNSVLibClose(lib);
  vdm_CGNSVLibError(lib);
  vdm_CGNSVLibEnd(lib);
  return lines;
}

// Sections of every kind the open builds elements from: a MIXED section of every standard
// type with boundary elements, fixed sections of a quadratic type and of thousands of
// elements across the progress points and their boundary range, and polyhedra given by
// NGON_n faces (one face used by no cell).
void CgmSections(const std::string& path, bool polyhedra)
{
  cgnsfix::File f(path);
  const int b = f.Base("Base", 3, 3);
  std::vector<double> x, y, z;
  cgnsfix::Lattice(4, 4, 4, 0, x, y, z);
  if (polyhedra) {
    cgnsfix::Lattice(3, 2, 2, 0, x, y, z);
    const int zn = f.UnstructuredZone(b, "Cells", 12, 2);
    f.Coord(b, zn, "CoordinateX", x);
    f.Coord(b, zn, "CoordinateY", y);
    f.Coord(b, zn, "CoordinateZ", z);
    const std::vector<std::vector<cgsize_t>> faces = {
        {1, 4, 10, 7},  {2, 5, 11, 8},  {1, 2, 8, 7},   {4, 5, 11, 10},
        {1, 2, 5, 4},   {7, 8, 11, 10}, {3, 6, 12, 9},  {2, 3, 9, 8},
        {5, 6, 12, 11}, {2, 3, 6, 5},   {8, 9, 12, 11}, {1, 2, 5}};
    std::vector<cgsize_t> data, offsets{0};
    for (const auto& face : faces) {
      data.insert(data.end(), face.begin(), face.end());
      offsets.push_back(cgsize_t(data.size()));
    }
    f.PolySection(b, zn, "Faces", CGNS_ENUMV(NGON_n), 1, 12, 0, data, offsets);
    f.PolySection(b, zn, "Cells", CGNS_ENUMV(NFACE_n), 13, 14, 0,
                  {-1, 2, 3, -4, -5, 6, -2, 7, 8, -9, -10, 11}, {0, 6, 12});
    return;
  }
  const int zn = f.UnstructuredZone(b, "Mixed", 64, 2000);
  f.Coord(b, zn, "CoordinateX", x);
  f.Coord(b, zn, "CoordinateY", y);
  f.Coord(b, zn, "CoordinateZ", z);
  std::vector<cgsize_t> data, offsets{0};
  int count = 0;
  for (int type : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21}) {
    int npe = 0;
    cg_npe(CGNS_ENUMT(ElementType_t)(type), &npe);
    data.push_back(type);
    for (int k = 0; k < npe; ++k) data.push_back(1 + (k * 7 + type) % 64);
    offsets.push_back(cgsize_t(data.size()));
    ++count;
  }
  f.PolySection(b, zn, "Mixed", CGNS_ENUMV(MIXED), 1, count, 3, data, offsets);
  std::vector<cgsize_t> hexa20;
  for (int e = 0; e < 3; ++e)
    for (int k = 0; k < 20; ++k) hexa20.push_back(1 + (k * 3 + e * 5) % 64);
  f.Section(b, zn, "Hexa20", CGNS_ENUMV(HEXA_20), count + 1, count + 3, 0, hexa20);
  std::vector<cgsize_t> quads;
  for (int e = 0; e < 2500; ++e)
    for (int k = 0; k < 4; ++k) quads.push_back(1 + (e + k * 13) % 64);
  f.Section(b, zn, "wall", CGNS_ENUMV(QUAD_4), count + 4, count + 2503, 1200, quads);
  ASSERT_TRUE(f.ok);
}

std::string CgmRecordPath()
{
  return std::string(PX_SOURCE_DIR) + "/tests/data/fekit/cgns/models.digest";
}

TEST(CGNSVLibModel, EveryFileBuildsTheRecordedModel)
{
  kittest::TempDir dir;
  std::vector<std::string> lines;
  const std::string real = kittest::RealDataFolder("cgns");
  for (const char* file : {"cgnslib_vers-3000.cgns", "sqnz_s.adf.cgns"}) {
    const std::string path = real + "/" + file;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real CGNS file " << path;
    for (int flags : {0, 0x10 | 0x2, 0x40000}) {
      const auto more = CgmRecord(std::string(file) + "@" + std::to_string(flags), path, flags, 0);
      lines.insert(lines.end(), more.begin(), more.end());
    }
  }
  for (bool polyhedra : {false, true}) {
    const std::string name = polyhedra ? "polyhedra" : "sections";
    const std::string path = dir.File(name + ".cgns");
    CgmSections(path, polyhedra);
    const auto more = CgmRecord(name, path, 0, 0);
    lines.insert(lines.end(), more.begin(), more.end());
  }
  // The fuzz target's seeds, written as the target writes them and opened with its flags.
  const std::string seeds = std::string(PX_SOURCE_DIR) + "/tests/fuzz/corpus/fuzz_cgns_structure";
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(seeds))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    std::ifstream in(seeds + "/" + name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << name;
    cgnsfuzz::CgnsFuzzBytes input{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    const int flags = input.Next();
    const std::string path = dir.File(name + ".cgns");
    cgnsfuzz::CgnsFuzzWrite(input, path);
    const auto more = CgmRecord(
        name, path, (flags & 1 ? 0x10 : 0) | (flags & 2 ? 0x40000 : 0) | (flags & 4 ? 0x2 : 0),
        flags & 8 ? 1 : 0);
    lines.insert(lines.end(), more.begin(), more.end());
  }
  // A library lists each dataset once: a second entry of a name is a dataset the reader
  // defined twice.
  std::set<std::string> seen;
  for (const std::string& l : lines) EXPECT_TRUE(seen.insert(l).second) << "listed twice: " << l;
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  if (std::getenv("PX_WRITE_FIXTURES")) {
    std::filesystem::create_directories(std::filesystem::path(CgmRecordPath()).parent_path());
    std::ofstream(CgmRecordPath(), std::ios::binary) << text;
    GTEST_SKIP() << "record written to " << CgmRecordPath();
  }
  std::ifstream in(CgmRecordPath(), std::ios::binary);
  ASSERT_TRUE(in.good()) << CgmRecordPath();
  std::vector<std::string> recorded;
  for (std::string l; std::getline(in, l);) recorded.push_back(l);
  // Line by line, so that a failure names the file and the dataset that changed.
  ASSERT_EQ(lines.size(), recorded.size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], recorded[i]) << "line " << i + 1;
}

}  // namespace
