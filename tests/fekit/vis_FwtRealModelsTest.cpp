// Models the kit reads, written by the kit's model writers and read back by the kit's own
// reader of each format: the rods of a deck as rods, springs with their points, elements
// a format cannot hold left out with a word, and every real model of the shared folder
// with the same nodes and elements after the round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "KitTestSupport.h"
#include "ModelFileSupport.h"
#include "TempDir.h"
#include "vis/vis_EProp.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_HashTable.h"

namespace {

using kittest::ModelFile;
using kittest::ModelFormat;
using kittest::TempDir;

int RtElemAssoc(vis_Connect* c, int type, int index)
{
  int v = 0;
  vis_ConnectElemAssoc(c, type, 1, &index, &v);
  return v;
}

// The card name the deck reader filed an element under, without its blanks.
std::string RtCardName(vis_Connect* c, int index)
{
  const int word[2] = {RtElemAssoc(c, 31, index), RtElemAssoc(c, 32, index)};
  char name[9] = {};
  std::memcpy(name, word, 8);
  std::string s(name);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The index of the element of a user id; 0 when none.
int RtElemIndex(vis_Connect* c, int id)
{
  int n = 0;
  vis_ConnectNumber(c, 4, &n);
  for (int e = 1; e <= n; ++e)
    if (RtElemAssoc(c, 10, e) == id) return e;
  return 0;
}

double RtPropReal(vis_Model* model, int pid, int type)
{
  vsy_HashTable* props = nullptr;
  vis_ModelGetHashTable(model, 2300, &props);
  void* data = nullptr;
  if (props) vsy_HashTableLookup(props, pid, &data);
  if (!data) return -1.0;
  int flag = 0;
  vis_EPropValueFlag(static_cast<vis_EProp*>(data), type, &flag);
  if (flag != 1) return 0.0;
  double v[64] = {};
  vis_EPropValueDouble(static_cast<vis_EProp*>(data), type, v);
  return v[0];
}

constexpr const char* kRtRodDeck =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\n"
    "GRID,2,,1.,0.,0.\n"
    "GRID,3,,1.,1.,0.\n"
    "GRID,4,,0.,1.,0.\n"
    "CROD,11,3,1,2\n"
    "PROD,3,1,.1,.0088021,1.\n"
    "CROD,12,4,2,3\n"
    "PROD,4,1,.2\n"
    "CONROD,13,3,4,1,1.5,2.5\n"
    "CTUBE,14,10,4,1\n"
    "PTUBE,10,1,.1,.02\n"
    "MAT1,1,2.9+7,,.32\n"
    "ENDDATA\n";

// The deck's rods (CROD with and without a torsion constant, CONROD, CTUBE) are written as
// rods with their area and torsion constant, never as beams without bending stiffness, and
// read back as rods.
TEST(FwtReadBack, NastranRodsStayRods)
{
  TempDir dir;
  ModelFile in(ModelFormat::kNastran, dir.Write("rods.bdf", kRtRodDeck));
  ASSERT_EQ(in.code, 0);
  const std::string out = dir.File("again.bdf");
  vis_ModelWrite(in.model, 18, out.c_str());
  ASSERT_EQ(vis_ModelError(in.model), 0);
  const std::string text = TempDir::Read(out);
  EXPECT_EQ(text.find("CBEAM"), std::string::npos) << text;
  EXPECT_EQ(text.find("PBEAM"), std::string::npos) << text;
  EXPECT_EQ(text.find("CBAR"), std::string::npos) << text;
  ModelFile back(ModelFormat::kNastran, out);
  ASSERT_EQ(back.code, 0) << text;
  vis_Connect* a = in.Connect();
  vis_Connect* b = back.Connect();
  for (int id : {11, 12, 13, 14}) {
    SCOPED_TRACE(id);
    const int ea = RtElemIndex(a, id), eb = RtElemIndex(b, id);
    ASSERT_GT(ea, 0);
    ASSERT_GT(eb, 0);
    // A line element of special type 1, or a rod of its own kind when its property
    // has no torsion constant: as the deck filed it.
    EXPECT_EQ(RtElemAssoc(b, 0, eb), RtElemAssoc(a, 0, ea));
    EXPECT_EQ(RtElemAssoc(b, 12, eb), RtElemAssoc(a, 12, ea));
    EXPECT_TRUE(RtElemAssoc(b, 0, eb) == 5 || RtElemAssoc(b, 12, eb) == 1);
    EXPECT_EQ(RtCardName(b, eb), id == 14 ? "CTUBE" : "CROD");
    const int pa = RtElemAssoc(a, 2, ea), pb = RtElemAssoc(b, 2, eb);
    // Area, torsion constant, stress coefficient; the tube's section dimensions.
    for (int type : {14, 18, 29})
      EXPECT_DOUBLE_EQ(RtPropReal(back.model, pb, type), RtPropReal(in.model, pa, type)) << type;
  }
  EXPECT_DOUBLE_EQ(RtPropReal(back.model, RtElemAssoc(b, 2, RtElemIndex(b, 12)), 14), 0.2);
  EXPECT_DOUBLE_EQ(RtPropReal(back.model, RtElemAssoc(b, 2, RtElemIndex(b, 13)), 18), 2.5);
}

constexpr const char* kRtSpringDeck =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\n"
    "GRID,2,,1.,0.,0.\n"
    "GRID,3,,1.,1.,0.\n"
    "GRID,4,,0.,1.,1.\n"
    "SPOINT,101,102\n"
    "CTETRA,1,2,1,2,3,4\n"
    "PSOLID,2,1\n"
    "CELAS1,5,11,1,3,2,3\n"
    "PELAS,11,100.\n"
    "CELAS3,6,14,101,102\n"
    "PELAS,14,14.\n"
    "CELAS2,7,17.,3,1,101,0\n"
    "MAT1,1,2.9+7,,.32\n"
    "ENDDATA\n";

// Springs that join scalar points are left out of the decks that hold no scalar points
// (Abaqus, ANSYS), with a word (ANSYS leaves the spring between two different degrees of
// freedom out before that, having no element type for it), so that no element names a node the deck does not define
// and the kit's own readers take the written decks; the spring between grid points stays.
TEST(FwtReadBack, SpringsBetweenScalarPointsAreLeftOut)
{
  TempDir dir;
  ModelFile in(ModelFormat::kNastran, dir.Write("springs.bdf", kRtSpringDeck));
  ASSERT_EQ(in.code, 0);
  for (const auto& [type, format, entry] :
       {std::tuple{13, ModelFormat::kAbaqus, "vis_ABAFwtWriteModel"},
        std::tuple{22, ModelFormat::kAnsys, "vis_ANSFwtWriteModel"}}) {
    SCOPED_TRACE(type);
    const std::string out = dir.File("springs" + std::to_string(type));
    kittest::ErrorRecorder errors;
    vis_ModelWrite(in.model, type, out.c_str());
    ASSERT_EQ(vis_ModelError(in.model), 0);
    bool said = false;
    for (const kittest::Report& r : errors.All())
      said = said || (r.name == entry && r.code == 0 &&
                      r.message.find("left out, joining") != std::string::npos &&
                      r.message.find("first id= 6") != std::string::npos);
    EXPECT_TRUE(said);
    errors.Clear();
    ModelFile back(format, out);
    ASSERT_EQ(back.code, 0) << TempDir::Read(out);
    vis_Connect* b = back.Connect();
    int n = 0;
    vis_ConnectNumber(b, 4, &n);
    EXPECT_EQ(n, 2) << TempDir::Read(out);
    EXPECT_GT(RtElemIndex(b, 1), 0);
    EXPECT_GT(RtElemIndex(b, 5), 0);
    EXPECT_EQ(RtElemIndex(b, 6), 0);
    EXPECT_EQ(RtElemIndex(b, 7), 0);
  }
}

// A plot-only line among volume cells bounds no face: the case writer leaves it out with a
// notice instead of writing a cell without faces, which the kit's Fluent reader refuses.
TEST(FwtReadBack, FluentCaseLeavesOutCellsBelowTheMeshDimension)
{
  TempDir dir;
  const std::string deck =
      "BEGIN BULK\n"
      "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
      "GRID,5,,0.,0.,1.\nGRID,6,,1.,0.,1.\nGRID,7,,1.,1.,1.\nGRID,8,,0.,1.,1.\n"
      "GRID,9,,3.,3.,3.\n"
      "CHEXA,1,2,1,2,3,4,5,6,+\n+,7,8\n"
      "PSOLID,2,1\n"
      "PLOTEL,13,1,9\n"
      "MAT1,1,2.9+7,,.32\n"
      "ENDDATA\n";
  ModelFile in(ModelFormat::kNastran, dir.Write("plotel.bdf", deck));
  ASSERT_EQ(in.code, 0);
  const std::string out = dir.File("plotel.cas");
  kittest::ErrorRecorder errors;
  vis_ModelWrite(in.model, 21, out.c_str());
  ASSERT_EQ(vis_ModelError(in.model), 0);
  bool said = false;
  for (const kittest::Report& r : errors.All())
    said = said || (r.name == "vis_FLUENTLwtInit" && r.code == 0 &&
                    r.message.find("1 element(s) left out") != std::string::npos &&
                    r.message.find("first id= 13") != std::string::npos);
  EXPECT_TRUE(said);
  errors.Clear();
  ModelFile back(ModelFormat::kFluent, out);
  ASSERT_EQ(back.code, 0);
  vis_Connect* b = back.Connect();
  int n = 0, cells = 0, nodes = 0;
  vis_ConnectNumber(b, 4, &n);
  vis_ConnectNumber(b, 1, &nodes);
  for (int e = 1; e <= n; ++e) {
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(b, e, &shape, &maxi, &maxj, &maxk);
    EXPECT_NE(shape, 1) << e;
    cells += shape == 7;
  }
  EXPECT_EQ(cells, 1);
  // The node only the line used goes with it.
  EXPECT_EQ(nodes, 8);
}

std::string RtRealFile(const std::string& relative)
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/" + relative;
}

// The user ids of a connectivity's nodes or elements, or their indices when ids repeat
// (the writers' id rule).
std::vector<int> RtWrittenIds(vis_Connect* c, int entity)
{
  int n = 0;
  vis_ConnectNumber(c, entity, &n);
  std::vector<int> ids(size_t(n), 0);
  std::set<int> seen;
  bool repeat = false;
  for (int i = 1; i <= n; ++i) {
    int id = 0;
    if (entity == 1)
      vis_ConnectNodeAssoc(c, 10, 1, &i, &id);
    else
      vis_ConnectElemAssoc(c, 10, 1, &i, &id);
    if (id == 0) id = i;
    repeat = repeat || !seen.insert(id).second;
    ids[size_t(i - 1)] = id;
  }
  if (repeat)
    for (int i = 1; i <= n; ++i) ids[size_t(i - 1)] = i;
  return ids;
}

// One element as the round trip compares it: the family of its feature kind (1 continuum;
// 2, 3 and 14 surfaces; 4 and 5 lines; others their own), shape, order (0 taken as the
// linear 2) and its corners' coordinates in order (a pyramid's as the degenerate
// hexahedron that the decks without pyramids write); whether midside nodes are absent.
struct RtElem {
  int feature = 0, family = 0, shape = 0, maxi = 0;
  bool absent = false;
  std::vector<double> corners;
};

RtElem RtElemOf(vis_Connect* c, int e)
{
  RtElem r;
  int maxj = 0, maxk = 0;
  vis_ConnectTopology(c, e, &r.shape, &r.maxi, &maxj, &maxk);
  if (r.maxi == 0) r.maxi = 2;
  r.absent = (unsigned(maxj) >> 16) != 0;
  const int feature = RtElemAssoc(c, 0, e);
  r.feature = feature;
  r.family = feature == 3 || feature == 14 ? 2 : feature == 5 ? 4 : feature;
  int size = 0, n = 0;
  vis_ConnectElemNodeSize(c, e, &size);
  std::vector<int> nodes(size_t(std::max(size, 1)) + 64, 0), pos(nodes.size(), 0);
  vis_ConnectElemNode(c, e, &n, nodes.data());
  int corners = 0;
  vis_ShapeNumCorner(r.shape, n, &corners);
  vis_ShapeCornerNodes(r.shape, r.maxi, maxj, maxk, pos.data());
  if (r.shape == 5) {
    r.shape = 7, corners = 8;
    for (int k = 5; k < 8; ++k) pos[size_t(k)] = pos[4];
  }
  for (int k = 0; k < corners; ++k) {
    double x[3] = {0, 0, 0};
    const int at = pos[size_t(k)];
    if (at >= 0 && at < n && nodes[size_t(at)] > 0)
      vis_ConnectCoordsdv(c, 1, &nodes[size_t(at)], x);
    r.corners.insert(r.corners.end(), x, x + 3);
  }
  return r;
}

bool RtSameCorners(const std::vector<double>& a, const std::vector<double>& b)
{
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (std::fabs(a[k] - b[k]) > 1e-5 * (1 + std::fabs(a[k]))) return false;
  return true;
}

// A cell's corners as a sorted list of points rounded to the precision of the written
// numbers: the Fluent case keeps no ids and may start a cell at another corner.
std::vector<std::vector<long long>> RtCornerSet(const std::vector<double>& corners)
{
  std::vector<std::vector<long long>> v;
  for (size_t k = 0; k + 2 < corners.size(); k += 3) {
    std::vector<long long> p;
    for (size_t d = 0; d < 3; ++d) p.push_back(std::llround(corners[k + d] * 1e5));
    v.push_back(p);
  }
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

struct RtInput {
  const char* path;
  ModelFormat format;
};

struct RtOutput {
  int type;
  ModelFormat format;
  const char* ext;
};

// Every real model of the shared folder that the kit opens (the smaller files of each
// format, the round trip being the same for the larger ones), written by every model
// writer whose format the kit also reads and read back by the kit's own reader of that
// format: the write succeeds and reads back, and every element read back is an element
// of the model, by id, of the same kind family, shape and order, on the same corners (a
// Fluent case, which keeps no ids, has the model's cells: one of each set of corners); and
// no continuum or shell element of the model is lost, save those a writer reports it
// leaves out; written in its own format, an element's property keeps its values. (The
// LS-DYNA keyword writer has no reader in the kit.)
TEST(FwtReadBack, RealModelsWrittenByEveryWriterReadBack)
{
  const RtInput inputs[] = {
      {"nastran_bdf/static_elements.bdf", ModelFormat::kNastran},
      {"nastran_bdf/cquad4_pcomp.bdf", ModelFormat::kNastran},
      {"nastran_bdf/time_thermal_elements.bdf", ModelFormat::kNastran},
      {"abaqus_inp/pload4_chexa20.inp", ModelFormat::kAbaqus},
      {"abaqus_inp/test_bracket.inp", ModelFormat::kAbaqus},
      {"ansys_cdb/all_solid_cells.cdb", ModelFormat::kAnsys},
      {"ansys_cdb/mixed_missing_midside.cdb", ModelFormat::kAnsys},
      {"cgns/cgnslib_vers-3000.cgns", ModelFormat::kCgns},
      {"fluent/elbow.msh", ModelFormat::kFluent},
      {"patran/sphere1.neu", ModelFormat::kPatran},
      {"ideas_unv/mesh.unv", ModelFormat::kUniversal},
  };
  const RtOutput outputs[] = {
      {18, ModelFormat::kNastran, "bdf"}, {13, ModelFormat::kAbaqus, "inp"},
      {22, ModelFormat::kAnsys, "inp"},   {14, ModelFormat::kUniversal, "unv"},
      {20, ModelFormat::kPatran, "neu"},  {21, ModelFormat::kFluent, "cas"},
  };
  TempDir dir;
  int opened = 0, propertyValues = 0;
  for (const RtInput& input : inputs) {
    SCOPED_TRACE(input.path);
    if (!std::filesystem::exists(RtRealFile(input.path))) continue;
    ModelFile in(input.format, RtRealFile(input.path));
    ASSERT_EQ(in.code, 0);
    ++opened;
    vis_Connect* a = in.Connect();
    int ea = 0;
    vis_ConnectNumber(a, 4, &ea);
    const std::vector<int> ida = RtWrittenIds(a, 4);
    std::map<int, int> byId;
    for (int e = 1; e <= ea; ++e) byId[ida[size_t(e - 1)]] = e;
    std::vector<RtElem> original;
    int dim = 0;
    for (int e = 1; e <= ea; ++e) {
      original.push_back(RtElemOf(a, e));
      if (original.back().family == 1) dim = std::max(dim, original.back().shape >= 4 ? 3 : 2);
    }
    for (const RtOutput& output : outputs) {
      SCOPED_TRACE(output.type);
      const std::string out = dir.File("rt" + std::to_string(&input - inputs) + "_" +
                                       std::to_string(output.type) + "." + output.ext);
      kittest::ErrorRecorder errors;
      vis_ModelWrite(in.model, output.type, out.c_str());
      const int wcode = vis_ModelError(in.model);
      std::set<int> leftOut;
      bool notices = false;
      for (const kittest::Report& r : errors.All()) notices = notices || r.code == 0;
      errors.Clear();
      if (output.type == 21 && dim == 0) {
        // No cells: the case writer refuses the model, naming it.
        EXPECT_EQ(wcode, SYS_ERROR_OPERATION);
        continue;
      }
      ASSERT_EQ(wcode, 0);
      ModelFile back(output.format, out);
      ASSERT_EQ(back.code, 0);
      vis_Connect* b = back.Connect();
      int eb = 0;
      vis_ConnectNumber(b, 4, &eb);
      if (output.type == 21) {
        std::set<std::vector<std::vector<long long>>> cells;
        size_t expected = 0;
        for (const RtElem& x : original)
          if (x.family == 1 && (x.shape >= 4 ? 3 : 2) == dim) {
            cells.insert(RtCornerSet(x.corners));
            ++expected;
          }
        size_t found = 0;
        for (int e = 1; e <= eb; ++e) {
          const RtElem y = RtElemOf(b, e);
          if (y.family != 1) continue;
          ++found;
          EXPECT_TRUE(cells.count(RtCornerSet(y.corners))) << "cell " << e;
        }
        EXPECT_EQ(found, expected);
        continue;
      }
      // What differs, counted per kind of difference, with the first element of each.
      std::map<std::string, std::pair<int, int>> faults;
      const auto fault = [&faults](const std::string& what, int id) {
        auto& f = faults[what];
        if (f.first++ == 0) f.second = id;
      };
      std::set<int> seen;
      for (int e = 1; e <= eb; ++e) {
        int id = 0;
        vis_ConnectElemAssoc(b, 10, 1, &e, &id);
        auto it = byId.find(id);
        if (it == byId.end()) {
          fault("not of the model", id);
          continue;
        }
        seen.insert(it->second);
        const RtElem& x = original[size_t(it->second - 1)];
        const RtElem y = RtElemOf(b, e);
        // Boundary and heat-transfer surfaces are written as the faces they stand for, in
        // each format's own form; the other kinds beyond lines (springs, masses, plot
        // elements) as the formats' generic elements: only their ids are compared.
        if (x.feature < 1 || x.feature > 5) continue;
        // A two-dimensional element's kind follows the property cards: a planar continuum
        // without a planar property is a shell in a NASTRAN deck, and Patran's element
        // packets hold no kind, so that its reader takes one from the shape.
        const bool planar = (x.shape == 2 || x.shape == 3) && x.family + y.family == 3;
        if (y.family != x.family && !(planar && (output.type == 18 || output.type == 20)))
          fault("kind " + std::to_string(x.family) + " as " + std::to_string(y.family), id);
        if (y.shape != x.shape)
          fault("shape " + std::to_string(x.shape) + " as " + std::to_string(y.shape), id);
        // Absent midside nodes: the decks that cannot hold them have the corners alone.
        else if (y.maxi != x.maxi && !(x.absent && y.maxi == 2))
          fault("order " + std::to_string(x.maxi) + " as " + std::to_string(y.maxi), id);
        else if (!RtSameCorners(x.corners, y.corners))
          fault("corners", id);
        // Written in the model's own format, the element's property keeps the values the
        // format's cards carry: area, bending inertias and torsion constant of lines,
        // thickness of shells.
        if (output.format != input.format) continue;
        const int pa = RtElemAssoc(a, 2, it->second), pb = RtElemAssoc(b, 2, e);
        for (int type : {7, 14, 15, 16, 18}) {
          const double va = RtPropReal(in.model, pa, type), vb = RtPropReal(back.model, pb, type);
          if (va <= 0) continue;
          ++propertyValues;
          if (std::fabs(va - vb) > 1e-5 * std::fabs(va))
            fault("property value " + std::to_string(type), id);
        }
      }
      for (int e = 1; e <= ea; ++e) {
        const RtElem& x = original[size_t(e - 1)];
        if (x.feature >= 1 && x.feature <= 3 && !seen.count(e) && !notices)
          fault("lost without a word", ida[size_t(e - 1)]);
      }
      std::string text;
      for (const auto& [what, f] : faults)
        text += what + ": " + std::to_string(f.first) + " (first id " + std::to_string(f.second) +
                "); ";
      EXPECT_EQ(text, "");
    }
  }
  EXPECT_GT(opened, 0);
  EXPECT_GT(propertyValues, 0);
}

}  // namespace
