// The axes of beams, the walls of tubes and the material angles of shells through the model
// writers, read back by the kit's reader of each format: a beam of a model read from an
// ANSYS deck keeps the axis of its orientation node, a tube its wall, a shell its angle, or
// the writer says what it leaves out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BeamAxisSupport.h"
#include "DynaDeckCrossRef.h"
#include "KitTestSupport.h"
#include "ModelFileSupport.h"
#include "NasDeckCrossRef.h"
#include "TempDir.h"
#include "WrittenModelCheck.h"
#include "vis/vis_Connect.h"
#include "vis/vis_EProp.h"
#include "vsy/vsy_HashTable.h"

namespace {

using kittest::ModelFile;
using kittest::ModelFormat;
using kittest::TempDir;

constexpr double kAxPi = 3.14159265358979323846;

std::string AxRealFile(const std::string& relative)
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/" + relative;
}

int AxElemIndex(vis_Connect* c, int id)
{
  int n = 0;
  vis_ConnectNumber(c, 4, &n);
  for (int e = 1; e <= n; ++e)
    if (kittest::AxisAssoc(c, 10, e) == id) return e;
  return 0;
}

vis_EProp* AxProp(vis_Model* model, vis_Connect* c, int e)
{
  vsy_HashTable* props = nullptr;
  vis_ModelGetHashTable(model, 2300, &props);
  void* data = nullptr;
  if (props) vsy_HashTableLookup(props, kittest::AxisAssoc(c, 2, e), &data);
  return static_cast<vis_EProp*>(data);
}

std::vector<double> AxPropValues(vis_EProp* p, int type)
{
  int flag = 0;
  if (p) vis_EPropValueFlag(p, type, &flag);
  if (flag != 1) return {};
  std::vector<double> v(64, 0.0);
  vis_EPropValueDouble(p, type, v.data());
  return v;
}

// The writers whose files the kit reads back, and their readers.
struct AxWriter {
  int type;
  ModelFormat format;
  const char* ext;
};
constexpr AxWriter kAxWriters[] = {{18, ModelFormat::kNastran, "bdf"},
                                   {10, ModelFormat::kOutput2, "op2"},
                                   {13, ModelFormat::kAbaqus, "inp"},
                                   {22, ModelFormat::kAnsys, "ans"}};

// A line element's area: its property's own, else the one its circle or tube section gives
// (radius, wall: a wall of the radius or none is a solid circle).
double AxLineArea(vis_EProp* p)
{
  const std::vector<double> a = AxPropValues(p, 14);
  if (!a.empty() && a[0] > 0) return a[0];
  int code = 0, flag = 0;
  if (p) vis_EPropValueFlag(p, 81, &flag);
  if (flag == 1) vis_EPropValueInteger(p, 81, &code);
  const std::vector<double> d = AxPropValues(p, 82);
  if (d.size() < 2 || (code != 5 && code != 6)) return 0.0;
  const double ro = d[0];
  const double ri = code == 6 || (d[1] > 0 && d[1] < ro) ? ro - d[1] : 0.0;
  return kAxPi * (ro * ro - ri * ri);
}

// The first section axis of every beam (not a rod) of a model, by element id.
std::map<int, std::vector<double>> AxBeamAxes(const ModelFile& m)
{
  std::map<int, std::vector<double>> axes;
  vis_Connect* c = m.Connect();
  int n = 0;
  vis_ConnectNumber(c, 4, &n);
  for (int e = 1; e <= n; ++e)
    if (kittest::AxisAssoc(c, 0, e) == 4 && kittest::AxisAssoc(c, 12, e) != 1)
      axes[kittest::AxisAssoc(c, 10, e)] = kittest::BeamAxis(m.model, c, e);
  return axes;
}

// The sum of the counts of the notices that hold `what`.
int AxNoticed(const std::vector<std::string>& notices, const std::string& what)
{
  int n = 0;
  for (const std::string& s : notices)
    if (s.find(what) != std::string::npos) n += std::atoi(s.c_str());
  return n;
}

// The file a writer wrote at out, read back: every beam of `want` has its axis within a
// degree.
void AxExpectAxes(ModelFormat format, const std::string& out,
                  const std::map<int, std::vector<double>>& want)
{
  ModelFile back(format, out);
  ASSERT_EQ(back.code, 0);
  const std::map<int, std::vector<double>> axes = AxBeamAxes(back);
  for (const auto& [id, axis] : want) {
    const auto found = axes.find(id);
    ASSERT_NE(found, axes.end()) << "beam " << id;
    EXPECT_LT(kittest::AxisDegrees(found->second, axis), 1.0) << "beam " << id;
  }
}

// The beams of a model read from an ANSYS deck point, from their first node, across the beam
// as the deck's orientation node does, in the NASTRAN deck (G0 the orientation node, never a
// grid at GA), the OUTPUT2 export and the Abaqus deck of that model: every beam within a
// degree of the axis the ANSYS deck gives it.
TEST(FwtAxesReadBack, BeamsOfAnAnsysDeckKeepTheAxisOfTheirOrientationNode)
{
  const std::string src = AxRealFile("nastran_bdf/ab4.dat");
  if (!std::filesystem::exists(src)) GTEST_SKIP() << src;
  TempDir dir;
  ModelFile bulk(ModelFormat::kNastran, src);
  ASSERT_EQ(bulk.code, 0);
  const std::string ans = dir.File("ab4.ans");
  ASSERT_EQ(kittest::WriteModelAs(bulk.model, 22, ans), 0);
  ModelFile deck(ModelFormat::kAnsys, ans);
  ASSERT_EQ(deck.code, 0);
  const std::map<int, std::vector<double>> given = AxBeamAxes(deck);
  int oriented = 0;
  vis_Connect* dc = deck.Connect();
  for (const auto& [id, axis] : given) {
    const int e = AxElemIndex(dc, id);
    if (kittest::AxisAssoc(dc, 30, e) <= 0) continue;
    ++oriented;
    // The orientation node the deck names lies off the beam's line: a unit axis.
    EXPECT_LT(kittest::AxisDegrees(axis, axis), 1.0) << "beam " << id << " of no axis";
  }
  ASSERT_EQ(oriented, 9);
  for (const AxWriter& w : {kAxWriters[0], kAxWriters[1], kAxWriters[2]}) {
    SCOPED_TRACE(w.type);
    const std::string out = dir.File(std::string("again.") + w.ext);
    ASSERT_EQ(kittest::WriteModelAs(deck.model, w.type, out), 0);
    // (No G0 on its beam's line, every grid it names defined.)
    if (w.type == 18) EXPECT_EQ(kittest::NasCrossRefFaults(TempDir::Read(out)), "");
    AxExpectAxes(w.format, out, given);
  }
}

// A tube of a wall (PTUBE of an outer diameter and a wall) is written by the Abaqus, ANSYS
// and LS-DYNA decks with the tube's area, pi/4 (D^2 - (D - 2T)^2), or its tube section; a
// tube of no wall is a solid rod. From the bulk data and from the OUTPUT2 file of one model.
TEST(FwtAxesReadBack, TubesKeepTheirWallInEveryDeck)
{
  TempDir dir;
  const struct {
    const char* name;
    ModelFormat format;
    std::string path;
    int tubes;
  } sources[] = {
      {"bulk data", ModelFormat::kNastran, AxRealFile("nastran_bdf/ab4.dat"), 9},
      {"OUTPUT2", ModelFormat::kOutput2, AxRealFile("nastran_op2/ab4.op2"), 9},
      {"small deck", ModelFormat::kNastran,
       dir.Write("tubes.bdf",
                 "BEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,0.,1.,0.\n"
                 "CTUBE,1,10,1,2\nPTUBE,10,1,6.77,1.\nCTUBE,2,11,1,3\nPTUBE,11,1,2.\n"
                 "MAT1,1,2.1e5,,.3\nENDDATA\n"),
       2},
  };
  for (const auto& s : sources) {
    SCOPED_TRACE(s.name);
    if (!std::filesystem::exists(s.path)) continue;
    ModelFile in(s.format, s.path);
    ASSERT_EQ(in.code, 0);
    vis_Connect* a = in.Connect();
    // The area of each tube, from its card's diameter and wall.
    std::map<int, double> want;
    int n = 0;
    vis_ConnectNumber(a, 4, &n);
    for (int e = 1; e <= n; ++e) {
      vis_EProp* p = AxProp(in.model, a, e);
      const std::vector<double> d = AxPropValues(p, 82);
      int code = 0, flag = 0;
      if (p) vis_EPropValueFlag(p, 81, &flag);
      if (flag == 1) vis_EPropValueInteger(p, 81, &code);
      if (code != 5 || d.size() < 2 || kittest::AxisAssoc(a, 0, e) != 4) continue;
      const double D = 2 * d[0], T = d[1];
      want[kittest::AxisAssoc(a, 10, e)] = kAxPi / 4 * (D * D - (D - 2 * T) * (D - 2 * T));
    }
    ASSERT_EQ(int(want.size()), s.tubes);
    if (s.tubes == 2) {
      EXPECT_NEAR(want[1], 18.1270, 1e-3);
      EXPECT_NEAR(want[2], kAxPi, 1e-9);  // no wall: the solid rod
    }
    for (const auto& [type, format] :
         {std::make_pair(13, ModelFormat::kAbaqus), std::make_pair(22, ModelFormat::kAnsys)}) {
      SCOPED_TRACE(type);
      const std::string out = dir.File(type == 13 ? "tubes.inp" : "tubes.ans");
      ASSERT_EQ(kittest::WriteModelAs(in.model, type, out), 0);
      ModelFile back(format, out);
      ASSERT_EQ(back.code, 0);
      vis_Connect* b = back.Connect();
      for (const auto& [id, area] : want) {
        const int e = AxElemIndex(b, id);
        ASSERT_GT(e, 0) << id;
        EXPECT_NEAR(AxLineArea(AxProp(back.model, b, e)), area, 1e-6 * area) << "tube " << id;
      }
    }
    const std::string k = dir.File("tubes.k");
    ASSERT_EQ(kittest::WriteModelAs(in.model, 25, k), 0);
    const kittest::DynaDeck deck = kittest::DynaParse(TempDir::Read(k));
    for (const auto& [id, area] : want) {
      const auto elem = deck.elems.find(id);
      ASSERT_NE(elem, deck.elems.end()) << id;
      const auto part = deck.parts.find(elem->second.pid);
      ASSERT_NE(part, deck.parts.end()) << id;
      const auto written = deck.beamArea.find(part->second.first);
      ASSERT_NE(written, deck.beamArea.end()) << id;
      EXPECT_NEAR(written->second, area, 1e-6 * area) << "tube " << id;
    }
  }
}

// The material angle of shells (THETA, or MCID turned into the angle it gives) is written by
// the NASTRAN deck and the OUTPUT2 export as each element's THETA, and read back the same;
// the Abaqus deck writes every orientation it names with its data lines, the shells' first
// edge turned by their angle, and counts the angles a section's one orientation cannot
// carry; the ANSYS deck, which writes no element system for them, counts the angles it
// leaves out. The four-ply square of an angle of 30 degrees and a real model of shells of
// 382.5 degrees.
TEST(FwtAxesReadBack, ShellMaterialAnglesAreWrittenOrCounted)
{
  TempDir dir;
  const struct {
    const char* name;
    std::string path;
    int angled;      // shells of an angle
    int abaqusLeft;  // angles the Abaqus deck's sections cannot carry
  } sources[] = {
      {"four plies at 30",
       dir.Write("square.bdf",
                 "BEGIN BULK\n"
                 "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\n"
                 "GRID,4,,0.,1.,0.\nGRID,5,,2.,0.,0.\nGRID,6,,2.,1.,0.\n"
                 "CQUAD4,1,1,1,2,3,4,30.\n"
                 "CQUAD4,2,1,2,5,6,3,45.\n"
                 "PCOMP,1,,,,,,,,+\n"
                 "+,8,.25,45.,,8,.25,-45.,,+\n"
                 "+,8,.25,0.,,8,.25,90.\n"
                 "MAT8,8,135000.,8800.,.3,4470.,,,1.6-6\n"
                 "ENDDATA\n"),
       2, 1},
      {"dbxdra2", AxRealFile("nastran_bdf/dbxdra2.bdf"), 3, 0},
  };
  for (const auto& s : sources) {
    SCOPED_TRACE(s.name);
    if (!std::filesystem::exists(s.path)) continue;
    ModelFile in(ModelFormat::kNastran, s.path);
    ASSERT_EQ(in.code, 0);
    vis_Connect* a = in.Connect();
    std::map<int, double> given;
    int n = 0;
    vis_ConnectNumber(a, 4, &n);
    for (int e = 1; e <= n; ++e) {
      const double t = kittest::ShellAngle(in.model, a, e);
      if (t != 0.0) given[kittest::AxisAssoc(a, 10, e)] = t;
    }
    ASSERT_EQ(int(given.size()), s.angled);
    for (const auto& [type, format] :
         {std::make_pair(18, ModelFormat::kNastran), std::make_pair(10, ModelFormat::kOutput2)}) {
      SCOPED_TRACE(type);
      const std::string out = dir.File(type == 18 ? "angles.bdf" : "angles.op2");
      std::vector<std::string> notices;
      ASSERT_EQ(kittest::WriteModelAs(in.model, type, out, &notices), 0);
      EXPECT_EQ(AxNoticed(notices, "angle"), 0);
      ModelFile back(format, out);
      ASSERT_EQ(back.code, 0);
      vis_Connect* b = back.Connect();
      int m = 0;
      vis_ConnectNumber(b, 4, &m);
      for (int e = 1; e <= m; ++e) {
        const int id = kittest::AxisAssoc(b, 10, e);
        const auto g = given.find(id);
        const double want = g == given.end() ? 0.0 : g->second;
        EXPECT_TRUE(kittest::SameAngle(kittest::ShellAngle(back.model, b, e), want))
            << "shell " << id << ": " << kittest::ShellAngle(back.model, b, e) << " for " << want;
      }
    }
    {
      SCOPED_TRACE("Abaqus");
      const std::string out = dir.File("angles.inp");
      std::vector<std::string> notices;
      ASSERT_EQ(kittest::WriteModelAs(in.model, 13, out, &notices), 0);
      std::map<std::string, double> rotations;
      EXPECT_EQ(kittest::AbaqusOrientationFaults(TempDir::Read(out), &rotations), "");
      EXPECT_EQ(AxNoticed(notices, "shell material angle(s) left out"), s.abaqusLeft);
      // Each shell's angle is that of its section's orientation, or counted.
      int carried = 0;
      for (const auto& [id, t] : given)
        for (const auto& [name, r] : rotations) carried += kittest::SameAngle(r, t) ? 1 : 0;
      EXPECT_GE(carried, s.angled - s.abaqusLeft);
    }
    {
      SCOPED_TRACE("ANSYS");
      std::vector<std::string> notices;
      ASSERT_EQ(kittest::WriteModelAs(in.model, 22, dir.File("angles.ans"), &notices), 0);
      EXPECT_EQ(AxNoticed(notices, "shell material angle(s) left out"), s.angled);
    }
  }
}

}  // namespace

namespace {

// The beam along x oriented by the node on its element line (n1 along (0, .707, .707)),
// its section's direction line (0, 0, -1) given or left out.
constexpr const char* kAxOrientedBeam =
    "*NODE\n"
    "1, 0., 0., 0.\n"
    "2, 10., 0., 0.\n"
    "3, 0., 5., 5.\n"
    "*ELEMENT, TYPE=B31, ELSET=B\n"
    "1, 1, 2, 3\n"
    "*BEAM SECTION, ELSET=B, MATERIAL=M, SECTION=RECT\n"
    "1., 2.\n"
    "%s"
    "*MATERIAL, NAME=M\n"
    "*ELASTIC\n"
    "2.1E5, .3\n";

// The bars of no orientation, along z (up and down) and along x.
constexpr const char* kAxBars =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\nGRID,2,,0.,0.,3.\nGRID,3,,4.,0.,0.\nGRID,4,,0.,0.,-2.\n"
    "CBAR,1,1,1,2\nCBAR,2,1,1,3\nCBAR,3,1,1,4\n"
    "PBAR,1,1,1.,2.,3.,4.\nMAT1,1,2.1e5,,.3\n"
    "ENDDATA\n";

// The unit axis from node a to node b of a model.
std::vector<double> AxAlong(vis_Connect* c, int e)
{
  int n = 0, nodes[32];
  vis_ConnectElemNode(c, e, &n, nodes);
  double x[6] = {0, 0, 0, 0, 0, 0};
  if (n >= 2) vis_ConnectCoordsdv(c, 2, nodes, x);
  std::vector<double> d = {x[3] - x[0], x[4] - x[1], x[5] - x[2]};
  const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  for (double& v : d) v = l > 0 ? v / l : 0.0;
  return d;
}

// The orientation node given on an Abaqus beam line orients the beam in every writer: the
// NASTRAN deck (G0), the OUTPUT2 export, the Abaqus deck, the ANSYS deck and the keyword
// deck (its third node) give it the axis that node defines, within a degree, before the
// section's direction line, and none says it makes one up; so do the Abaqus deck written from
// the NASTRAN deck read back, and the Abaqus and NASTRAN decks from the ANSYS deck. A beam
// section without its optional direction line keeps its section and material. Beams the
// model gives no orientation get one made-up axis, the same in every writer ((0, 0, -1)
// across the beam, (1, 0, 0) for a beam along z), each writer counting them in its notice.
TEST(FwtAxesReadBack, EveryWriterGivesABeamTheAxisTheModelGivesOrOneMadeUpSaid)
{
  TempDir dir;
  char oriented[1024], bare[1024];
  std::snprintf(oriented, sizeof oriented, kAxOrientedBeam, "0., 0., -1.\n");
  std::snprintf(bare, sizeof bare, kAxOrientedBeam, "");
  const struct {
    const char* name;
    ModelFormat format;
    std::string path;
    int madeUp;  // beams whose axis every writer makes up
  } cases[] = {
      {"orientation node and direction line", ModelFormat::kAbaqus,
       dir.Write("oriented.inp", oriented), 0},
      {"orientation node, no direction line", ModelFormat::kAbaqus, dir.Write("bare.inp", bare), 0},
      {"bars of no orientation", ModelFormat::kNastran, dir.Write("bars.bdf", kAxBars), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModelFile in(c.format, c.path);
    ASSERT_EQ(in.code, 0);
    vis_Connect* a = in.Connect();
    // The axis the model gives each beam, or the one made up.
    std::map<int, std::vector<double>> want;
    int n = 0;
    vis_ConnectNumber(a, 4, &n);
    for (int e = 1; e <= n; ++e) {
      const int id = kittest::AxisAssoc(a, 10, e);
      if (c.madeUp == 0) {
        want[id] = kittest::BeamAxis(in.model, a, e);
        continue;
      }
      const std::vector<double> x = AxAlong(a, e);
      const bool alongZ = std::fabs(x[2]) > 0.999;
      const std::vector<double> r = {alongZ ? 1.0 : 0.0, 0.0, alongZ ? 0.0 : -1.0};
      const double dot = r[0] * x[0] + r[1] * x[1] + r[2] * x[2];
      want[id] = {r[0] - dot * x[0], r[1] - dot * x[1], r[2] - dot * x[2]};
    }
    ASSERT_EQ(want.size(), c.madeUp == 0 ? 1u : 3u);
    if (c.madeUp == 0) {
      EXPECT_LT(kittest::AxisDegrees(want[1], {0, 0.7071, 0.7071}), 1.0);
      // The section and its material, read with or without the direction line.
      vis_EProp* p = AxProp(in.model, a, 1);
      const std::vector<double> dims = AxPropValues(p, 82);
      ASSERT_GE(dims.size(), 2u);
      EXPECT_EQ(dims[0], 1.0);
      EXPECT_EQ(dims[1], 2.0);
    }
    for (const AxWriter& w : kAxWriters) {
      SCOPED_TRACE(w.type);
      const std::string out = dir.File(std::string("axes.") + w.ext);
      std::vector<std::string> notices;
      ASSERT_EQ(kittest::WriteModelAs(in.model, w.type, out, &notices), 0);
      EXPECT_EQ(AxNoticed(notices, "beam orientation(s) made up"), c.madeUp);
      EXPECT_EQ(AxNoticed(notices,
                          "made up with neutral values, for elements the model gives "
                          "no property"),
                0);
      AxExpectAxes(w.format, out, want);
      // Through the NASTRAN or the ANSYS deck on to the Abaqus deck and the NASTRAN deck: the
      // same axes.
      if (w.type != 18 && w.type != 22) continue;
      ModelFile middle(w.format, out);
      ASSERT_EQ(middle.code, 0);
      for (const AxWriter& next : {kAxWriters[2], kAxWriters[0]}) {
        if (next.type == w.type) continue;
        const std::string again = dir.File(std::string("again.") + next.ext);
        ASSERT_EQ(kittest::WriteModelAs(middle.model, next.type, again), 0);
        AxExpectAxes(next.format, again, want);
      }
    }
    // The keyword deck: the beam's third node the model's orientation node, or one made up.
    std::vector<std::string> notices;
    const std::string k = dir.File("axes.k");
    ASSERT_EQ(kittest::WriteModelAs(in.model, 25, k, &notices), 0);
    EXPECT_EQ(AxNoticed(notices, "beam orientation(s) made up"), c.madeUp);
    const kittest::DynaDeck deck = kittest::DynaParse(TempDir::Read(k));
    EXPECT_EQ(deck.Faults(), "");
    for (const auto& [id, axis] : want) {
      const auto elem = deck.elems.find(id);
      ASSERT_NE(elem, deck.elems.end()) << id;
      ASSERT_EQ(elem->second.nodes.size(), 3u) << id;
      if (c.madeUp == 0) EXPECT_EQ(elem->second.nodes[2], 3);
    }
  }
}

}  // namespace
