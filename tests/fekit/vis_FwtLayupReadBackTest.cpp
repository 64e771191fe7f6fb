// What an element carries besides its material, through the deck writers (NASTRAN, Abaqus,
// ANSYS, LS-DYNA) and the OUTPUT2 export, read back by the kit's reader of each format: a
// laminate's plies (material, thickness, angle), the sections of rods and tube bars, and the
// orientation of beams, through one writer and through a chain of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BeamAxisSupport.h"
#include "DynaDeckCrossRef.h"
#include "InputDeckCrossRef.h"
#include "KitTestSupport.h"
#include "ModelFileSupport.h"
#include "NasDeckCrossRef.h"
#include "Op2CrossRef.h"
#include "TempDir.h"
#include "WrittenModelCheck.h"
#include "vis/vis_Connect.h"
#include "vis/vis_EProp.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_ElemSys.h"
#include "vis/vis_MProp.h"
#include "vsy/vsy_HashTable.h"

namespace {

constexpr double kLyPi = 3.14159265358979323846;

using kittest::ModelFile;
using kittest::ModelFormat;
using kittest::TempDir;

// A writer of vis_ModelWrite (10: the OUTPUT2 export) and the reader of what it writes.
struct LyWriter {
  const char* name;
  int type;
  ModelFormat format;
  const char* ext;
};
constexpr LyWriter kLyNastran{"NASTRAN deck", 18, ModelFormat::kNastran, "bdf"};
constexpr LyWriter kLyAbaqus{"Abaqus deck", 13, ModelFormat::kAbaqus, "inp"};
constexpr LyWriter kLyAnsys{"ANSYS deck", 22, ModelFormat::kAnsys, "ans"};
constexpr LyWriter kLyOutput2{"OUTPUT2 export", 10, ModelFormat::kOutput2, "op2"};

// The model written by w at path; the code, and the messages of its notices (code 0).
int LyWrite(vis_Model* model, const LyWriter& w, const std::string& path,
            std::vector<std::string>* notices = nullptr)
{
  return kittest::WriteModelAs(model, w.type, path, notices);
}

// What the project's strictest check of the file's format finds wrong in it.
std::string LyFaults(const LyWriter& w, const std::string& path)
{
  return kittest::StrictFaults(w.type, path);
}

std::string LyNotices(const std::vector<std::string>& notices)
{
  std::string s;
  for (const std::string& n : notices) s += n + "\n";
  return s;
}

int LyAssoc(vis_Connect* c, int type, int e)
{
  int v = 0;
  vis_ConnectElemAssoc(c, type, 1, &e, &v);
  return v;
}

// The index of the element of user id `id`; 0 when none has it.
int LyElemIndex(vis_Connect* c, int id)
{
  int n = 0;
  vis_ConnectNumber(c, 4, &n);
  for (int e = 1; e <= n; ++e)
    if (LyAssoc(c, 10, e) == id) return e;
  return 0;
}

void* LyLookup(vis_Model* model, int table, int id)
{
  vsy_HashTable* t = nullptr;
  vis_ModelGetHashTable(model, table, &t);
  void* data = nullptr;
  if (t) vsy_HashTableLookup(t, id, &data);
  return data;
}

// The values of a property's value type; empty when it holds none.
std::vector<double> LyPropValues(vis_EProp* p, int type)
{
  int flag = 0;
  if (p) vis_EPropValueFlag(p, type, &flag);
  if (flag != 1) return {};
  int columns = 0, locations = 0, datatype = 0;
  vis_EPropValueParams(p, type, &columns, &locations, &datatype);
  const size_t n = size_t(std::max(columns, 1) * std::max(locations, 1));
  std::vector<double> v(n, 0.0);
  if (datatype == 1) {
    std::vector<int> i(n, 0);
    vis_EPropValueInteger(p, type, i.data());
    std::copy(i.begin(), i.end(), v.begin());
  } else {
    vis_EPropValueDouble(p, type, v.data());
  }
  return v;
}

double LyPropValue(vis_EProp* p, int type, double fallback = NAN)
{
  const std::vector<double> v = LyPropValues(p, type);
  return v.empty() ? fallback : v[0];
}

double LyMatValue(vis_Model* model, int mid, int type)
{
  auto* m = static_cast<vis_MProp*>(LyLookup(model, 2310, mid));
  int flag = 0;
  if (m) vis_MPropValueFlag(m, type, &flag);
  if (flag != 1) return NAN;
  double v[64] = {};
  vis_MPropValueDouble(m, type, v);
  return v[0];
}

// One ply as read back: the first modulus of its material (E1 of an orthotropic one, E of an
// isotropic one), its density, thickness and angle.
struct LyPly {
  double modulus, density, t, angle;
};

// The plies of the property of element `id`, as the reader gives them (value 89 of 2 and
// the ply lists); empty for a property of one layer.
std::vector<LyPly> LyPlies(const ModelFile& back, int id)
{
  vis_Connect* c = back.Connect();
  auto* p = static_cast<vis_EProp*>(LyLookup(back.model, 2300, LyAssoc(c, 2, LyElemIndex(c, id))));
  if (LyPropValue(p, 89, 0.0) != 2.0) return {};
  const std::vector<double> mids = LyPropValues(p, 99), t = LyPropValues(p, 97),
                            angle = LyPropValues(p, 98);
  std::vector<LyPly> plies;
  for (size_t k = 0; k < mids.size() && k < t.size(); ++k) {
    const int mid = int(mids[k]);
    double e = LyMatValue(back.model, mid, 7);
    if (std::isnan(e)) e = LyMatValue(back.model, mid, 1);
    plies.push_back({e, LyMatValue(back.model, mid, 0), t[k], k < angle.size() ? angle[k] : NAN});
  }
  return plies;
}

std::vector<double> LyBeamAxis(vis_Model* model, vis_Connect* c, int e)
{
  return kittest::BeamAxis(model, c, e);
}

double LyDegrees(const std::vector<double>& a, const std::vector<double>& b)
{
  return kittest::AxisDegrees(a, b);
}

// The first section axis of every beam of a model, by element id.
std::map<int, std::vector<double>> LyBeamAxes(const ModelFile& m)
{
  std::map<int, std::vector<double>> axes;
  vis_Connect* c = m.Connect();
  int n = 0;
  vis_ConnectNumber(c, 4, &n);
  for (int e = 1; e <= n; ++e)
    if (LyAssoc(c, 0, e) == 4 && LyAssoc(c, 12, e) != 1)
      axes[LyAssoc(c, 10, e)] = LyBeamAxis(m.model, c, e);
  return axes;
}

std::string LyRealFile(const std::string& relative)
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/" + relative;
}

// The square of four orthotropic plies at 45, -45, 0 and 90 degrees.
constexpr const char* kLyLaminate =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
    "CQUAD4,1,1,1,2,3,4\n"
    "PCOMP,1,,,,,,,,+\n"
    "+,8,.25,45.,,8,.25,-45.,,+\n"
    "+,8,.25,0.,,8,.25,90.\n"
    "MAT8,8,135000.,8800.,.3,4470.,,,1.6-6\n"
    "ENDDATA\n";

// A laminate of plies of other directions keeps its plies through every writer that has a
// layered section: each ply read back with its material (its modulus and density),
// thickness and angle, from the NASTRAN and ANSYS decks, the Abaqus deck (a composite
// section) and the OUTPUT2 export, each file passing its format's strict check. The
// keyword deck, whose shell section is of one material, writes one layer and says so, its
// made-up material keeping the plies' density. And the plies of a laminate written through
// one deck and then another come back the same.
TEST(FwtLayupReadBack, LaminatePliesComeBackFromEveryWriter)
{
  TempDir dir;
  ModelFile in(ModelFormat::kNastran, dir.Write("laminate.bdf", kLyLaminate));
  ASSERT_EQ(in.code, 0);
  const double angles[4] = {45.0, -45.0, 0.0, 90.0};
  auto check = [&](const ModelFile& back) {
    const std::vector<LyPly> plies = LyPlies(back, 1);
    ASSERT_EQ(plies.size(), 4u) << "the laminate came back as one layer";
    for (size_t k = 0; k < 4; ++k) {
      SCOPED_TRACE("ply " + std::to_string(k + 1));
      EXPECT_NEAR(plies[k].modulus, 135000.0, 0.01);
      EXPECT_NEAR(plies[k].density, 1.6e-6, 1e-12);
      EXPECT_NEAR(plies[k].t, 0.25, 1e-7);
      EXPECT_NEAR(plies[k].angle, angles[k], 1e-5);
    }
  };
  for (const LyWriter& w : {kLyNastran, kLyAbaqus, kLyAnsys, kLyOutput2}) {
    SCOPED_TRACE(w.name);
    const std::string out = dir.File(std::string("laminate.") + w.ext);
    std::vector<std::string> notices;
    ASSERT_EQ(LyWrite(in.model, w, out, &notices), 0);
    EXPECT_EQ(LyFaults(w, out), "") << TempDir::Read(out);
    EXPECT_EQ(LyNotices(notices).find("made up"), std::string::npos) << LyNotices(notices);
    ModelFile back(w.format, out);
    ASSERT_EQ(back.code, 0);
    check(back);
    // Through a second writer and back to the first.
    for (const LyWriter& v : {kLyNastran, kLyAbaqus, kLyAnsys}) {
      if (v.type == w.type) continue;
      SCOPED_TRACE(std::string("then ") + v.name);
      const std::string via = dir.File(std::string("via.") + v.ext);
      const std::string again = dir.File(std::string("again.") + w.ext);
      ASSERT_EQ(LyWrite(back.model, v, via), 0);
      ModelFile middle(v.format, via);
      ASSERT_EQ(middle.code, 0);
      ASSERT_EQ(LyWrite(middle.model, w, again), 0);
      EXPECT_EQ(LyFaults(w, again), "");
      ModelFile second(w.format, again);
      ASSERT_EQ(second.code, 0);
      check(second);
    }
  }
  // The keyword deck.
  const std::string deck = dir.File("laminate.k");
  std::vector<std::string> notices;
  ASSERT_EQ(
      LyWrite(in.model, LyWriter{"keyword deck", 25, ModelFormat::kNastran, "k"}, deck, &notices),
      0);
  const kittest::DynaDeck parsed = kittest::DynaParse(TempDir::Read(deck));
  EXPECT_EQ(parsed.Faults(), "");
  EXPECT_NE(LyNotices(notices).find("1 shell section(s) made up with neutral values, one layer "
                                    "of the first ply's material"),
            std::string::npos)
      << LyNotices(notices);
  ASSERT_EQ(parsed.elastic.count(8), 1u);
  EXPECT_NEAR(parsed.elastic.at(8)[0], 1.6e-6, 1e-12) << "the plies' density";
}

// A rod carries axial force alone, a tube bar bends: the Abaqus deck writes rods (CROD on
// PROD, CONROD, CTUBE on a round PTUBE) as trusses of their area, and a bar of a tube section
// as a pipe of its radius and wall, never beams of a section of no bending inertia. Read
// back, the rods are rods of the same area and the tube a tube of the same dimensions; the
// NASTRAN deck of that model passes the strict check (every beam of I1 * I2 - I12^2 > 0).
TEST(FwtLayupReadBack, AbaqusRodsAreTrussesAndTubesPipes)
{
  TempDir dir;
  const std::string bulk =
      "BEGIN BULK\n"
      "GRID,1,,0.,0.,0.\nGRID,2,,10.,0.,0.\nGRID,3,,10.,5.,0.\nGRID,4,,0.,5.,0.\n"
      "GRID,5,,5.,8.,0.\n"
      "CBAR,1,1,1,2,0.,1.,0.\n"
      "PBARL,1,1,,TUBE\n,1.,.9\n"
      "CROD,2,3,2,3\n"
      "PROD,3,1,.1,.0088021\n"
      "CONROD,3,3,4,1,1.,2.\n"
      "CTUBE,4,10,4,5\n"
      "PTUBE,10,1,.1\n"
      "MAT1,1,2.1e5,,.3,7.8e-9\n"
      "ENDDATA\n";
  ModelFile in(ModelFormat::kNastran, dir.Write("lines.bdf", bulk));
  ASSERT_EQ(in.code, 0);
  const std::string inp = dir.File("lines.inp");
  {
    // The rods' torsion constants have no place on a truss: said, not dropped.
    kittest::ErrorRecorder rec;
    ASSERT_EQ(LyWrite(in.model, kLyAbaqus, inp), 0);
    bool said = false;
    for (const kittest::Report& r : rec.All())
      said = said || r.message.find("rod torsion constant(s) left out") != std::string::npos;
    EXPECT_TRUE(said);
  }
  const std::string text = TempDir::Read(inp);
  EXPECT_EQ(kittest::AbaCrossRefFaults(text), "") << text;
  EXPECT_NE(text.find("SECTION=PIPE"), std::string::npos) << text;
  ModelFile back(ModelFormat::kAbaqus, inp);
  ASSERT_EQ(back.code, 0);
  vis_Connect* c = back.Connect();
  const struct {
    int id;
    double area;
  } rods[] = {{2, 0.1}, {3, 1.0}, {4, kLyPi * 0.05 * 0.05}};
  for (const auto& r : rods) {
    SCOPED_TRACE("rod " + std::to_string(r.id));
    const int e = LyElemIndex(c, r.id);
    ASSERT_GT(e, 0);
    EXPECT_EQ(LyAssoc(c, 0, e), 5) << "not a truss";
    auto* p = static_cast<vis_EProp*>(LyLookup(back.model, 2300, LyAssoc(c, 2, e)));
    EXPECT_NEAR(LyPropValue(p, 14), r.area, 1e-6);
  }
  {
    SCOPED_TRACE("tube bar");
    const int e = LyElemIndex(c, 1);
    ASSERT_GT(e, 0);
    EXPECT_EQ(LyAssoc(c, 0, e), 4);
    auto* p = static_cast<vis_EProp*>(LyLookup(back.model, 2300, LyAssoc(c, 2, e)));
    EXPECT_EQ(LyPropValue(p, 81), 6.0) << text;
    const std::vector<double> dims = LyPropValues(p, 82);
    ASSERT_GE(dims.size(), 2u);
    EXPECT_NEAR(dims[0], 1.0, 1e-9);
    EXPECT_NEAR(dims[1], 0.1, 1e-9);
  }
  const std::string bdf = dir.File("lines.bdf");
  ASSERT_EQ(LyWrite(back.model, kLyNastran, bdf), 0);
  EXPECT_EQ(kittest::NasCrossRefFaults(TempDir::Read(bdf)), "") << TempDir::Read(bdf);
}

// The frame of bar1.dat (three bars from the ground to one top point, each with its own
// orientation vector), as bulk data.
constexpr const char* kLyFrame =
    "BEGIN BULK\n"
    "GRID    1               -433.   250.    0.              123456\n"
    "GRID    2               433.    250.    0.              123456\n"
    "GRID    3               0.      -500.   0.              123456\n"
    "GRID    4               0.      0.      1000.\n"
    "CBAR    1       1       1       4       43.3    -25.    0.\n"
    "CBAR    2       1       2       4       -43.3   -25.    0.\n"
    "CBAR    3       1       3       4       0.      1.      0.\n"
    "PBAR    1       1       8.      2.67    10.67   7.324\n"
    "MAT1    1       199000.         .3\n"
    "ENDDATA\n";

// Beams keep their orientation through the ANSYS deck: the deck names each beam's
// orientation node, its reader hands the node to the model, and the Abaqus deck of that
// model orients every beam as the Abaqus deck of the bulk data does, within a degree. Back
// and forth between the ANSYS and Abaqus decks the ANSYS deck keeps the orientation nodes of
// the first trip: no new ones each time.
TEST(FwtLayupReadBack, BeamsKeepTheirOrientationThroughTheAnsysDeck)
{
  TempDir dir;
  ModelFile in(ModelFormat::kNastran, dir.Write("frame.bdf", kLyFrame));
  ASSERT_EQ(in.code, 0);
  const std::string direct = dir.File("direct.inp"), ans = dir.File("frame.ans");
  ASSERT_EQ(LyWrite(in.model, kLyAbaqus, direct), 0);
  ASSERT_EQ(LyWrite(in.model, kLyAnsys, ans), 0);
  ModelFile fromDirect(ModelFormat::kAbaqus, direct);
  ModelFile fromAnsys(ModelFormat::kAnsys, ans);
  ASSERT_EQ(fromDirect.code, 0);
  ASSERT_EQ(fromAnsys.code, 0);
  const std::map<int, std::vector<double>> want = LyBeamAxes(in);
  ASSERT_EQ(want.size(), 3u);
  EXPECT_EQ(LyBeamAxes(fromDirect).size(), 3u);
  for (const auto& [id, axis] : LyBeamAxes(fromDirect))
    EXPECT_LT(LyDegrees(axis, want.at(id)), 1.0) << "direct Abaqus deck, beam " << id;
  for (const auto& [id, axis] : LyBeamAxes(fromAnsys))
    EXPECT_LT(LyDegrees(axis, want.at(id)), 1.0) << "ANSYS deck, beam " << id;
  std::string last;
  const ModelFile* from = &fromAnsys;
  std::vector<std::unique_ptr<ModelFile>> kept;
  for (int trip = 1; trip <= 3; ++trip) {
    SCOPED_TRACE("trip " + std::to_string(trip));
    const std::string inp = dir.File("trip" + std::to_string(trip) + ".inp");
    const std::string again = dir.File("trip" + std::to_string(trip) + ".ans");
    std::vector<std::string> notices;
    ASSERT_EQ(LyWrite(from->model, kLyAbaqus, inp, &notices), 0);
    EXPECT_EQ(LyNotices(notices).find("beam orientation"), std::string::npos) << LyNotices(notices);
    kept.push_back(std::make_unique<ModelFile>(ModelFormat::kAbaqus, inp));
    const ModelFile* viaAbaqus = kept.back().get();
    ASSERT_EQ(viaAbaqus->code, 0);
    for (const auto& [id, axis] : LyBeamAxes(*viaAbaqus))
      EXPECT_LT(LyDegrees(axis, want.at(id)), 1.0) << "Abaqus deck, beam " << id;
    ASSERT_EQ(LyWrite(viaAbaqus->model, kLyAnsys, again), 0);
    kept.push_back(std::make_unique<ModelFile>(ModelFormat::kAnsys, again));
    const ModelFile* back = kept.back().get();
    ASSERT_EQ(back->code, 0);
    for (const auto& [id, axis] : LyBeamAxes(*back))
      EXPECT_LT(LyDegrees(axis, want.at(id)), 1.0) << "ANSYS deck, beam " << id;
    // The nodes and elements of the ANSYS deck, from the second trip on the same.
    std::string mesh;
    for (const std::string& line : kittest::Lines(TempDir::Read(again)))
      if (line.rfind("N,", 0) == 0 || line.rfind("EN,", 0) == 0) mesh += line + "\n";
    if (trip > 1) EXPECT_EQ(mesh, last);
    last = mesh;
    from = back;
  }
}

// Beams the model gives no orientation take the solver's default first axis, which is said
// to be made up and is never along the beam: a beam along z is given another. Beams whose
// element type has an axis rule of its own (the result file's beams) keep it, with nothing
// made up.
TEST(FwtLayupReadBack, BeamsOfNoOrientationGetADefaultAcrossThem)
{
  TempDir dir;
  // Bars of no orientation vector, along z (up and down) and along x.
  const std::string bars =
      "BEGIN BULK\n"
      "GRID,1,,0.,0.,0.\nGRID,2,,0.,0.,3.\nGRID,3,,4.,0.,0.\nGRID,4,,0.,0.,-2.\n"
      "CBAR,1,1,1,2\nCBAR,2,1,1,3\nCBAR,3,1,1,4\n"
      "PBAR,1,1,1.,2.,3.,4.\nMAT1,1,2.1e5,,.3\n"
      "ENDDATA\n";
  // Beams of no section: the solver's default axis, the rule the reader gives them.
  const std::string beams =
      "*Node\n1, 0., 0., 0.\n2, 0., 0., 3.\n3, 4., 0., 0.\n4, 0., 0., -2.\n"
      "*Element, type=B31, elset=B\n1, 1, 2\n2, 1, 3\n3, 1, 4\n";
  const struct {
    const char* name;
    ModelFormat format;
    std::string path;
    int madeUp;        // beams whose orientation the deck makes up
    bool sameAsGiven;  // each beam's axis that of the model's rule
  } cases[] = {
      {"bars of no orientation", ModelFormat::kNastran, dir.Write("bars.bdf", bars), 3, false},
      {"beams of the solver's default", ModelFormat::kAbaqus, dir.Write("beams.inp", beams), 0,
       false},
      {"result file beams of their type's rule", ModelFormat::kAnsysResult,
       LyRealFile("ansys_rst/shell63_beam4.rst"), 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!std::filesystem::exists(c.path)) continue;
    ModelFile in(c.format, c.path);
    ASSERT_EQ(in.code, 0);
    const std::string out = dir.File("oriented.inp");
    std::vector<std::string> notices;
    ASSERT_EQ(LyWrite(in.model, kLyAbaqus, out, &notices), 0);
    EXPECT_EQ(LyFaults(kLyAbaqus, out), "");
    const std::string said = std::to_string(c.madeUp) + " beam orientation(s) made up";
    EXPECT_EQ(LyNotices(notices).find(said) != std::string::npos, c.madeUp > 0)
        << LyNotices(notices);
    if (c.madeUp == 0)
      EXPECT_EQ(LyNotices(notices).find("beam orientation"), std::string::npos)
          << LyNotices(notices);
    ModelFile back(ModelFormat::kAbaqus, out);
    ASSERT_EQ(back.code, 0);
    const std::map<int, std::vector<double>> axes = LyBeamAxes(back), given = LyBeamAxes(in);
    EXPECT_FALSE(axes.empty());
    vis_Connect* bc = back.Connect();
    for (const auto& [id, axis] : axes) {
      SCOPED_TRACE("beam " + std::to_string(id));
      int n = 0, nodes[8];
      vis_ConnectElemNode(bc, LyElemIndex(bc, id), &n, nodes);
      ASSERT_GE(n, 2);
      double x[6];
      vis_ConnectCoordsdv(bc, 2, nodes, x);
      const std::vector<double> along = {x[3] - x[0], x[4] - x[1], x[5] - x[2]};
      EXPECT_NEAR(LyDegrees(axis, along), 90.0, 0.01) << "the axis is not across the beam";
      if (c.sameAsGiven) EXPECT_LT(LyDegrees(axis, given.at(id)), 1.0);
      // The solver's default: (0, 0, -1) across the beam, (1, 0, 0) for a beam along z.
      if (c.format == ModelFormat::kAbaqus) {
        const bool alongZ =
            std::fabs(along[2]) >
            0.9 * std::sqrt(along[0] * along[0] + along[1] * along[1] + along[2] * along[2]);
        EXPECT_LT(
            LyDegrees(axis, alongZ ? std::vector<double>{1, 0, 0} : std::vector<double>{0, 0, -1}),
            1.0);
      }
    }
  }
}

// Chains of the shared real models: NASTRAN -> Abaqus -> NASTRAN and ANSYS -> Abaqus ->
// ANSYS. Between the first deck and the second, read back by the kit, every element keeps
// its plies (count, thicknesses, angles), its line section (area) and, a beam, its first
// section axis within a degree; every NASTRAN deck so written passes the strict check.
TEST(FwtLayupReadBack, SharedModelsKeepPliesSectionsAndAxesThroughAChain)
{
  TempDir dir;
  const struct {
    const char* file;
    LyWriter deck;
    bool strict;  // the second NASTRAN deck passes the strict check
  } models[] = {
      {"nastran_bdf/bar1.dat", kLyNastran, true},
      {"nastran_bdf/bar_static_large.bdf", kLyNastran, true},
      {"nastran_bdf/cquad4_pcomp.bdf", kLyNastran, true},
      {"nastran_bdf/static_elements.bdf", kLyNastran, true},
      // Its bars give no I1 (PBAR 61 to 63): beams of the model's own section values.
      {"nastran_bdf/ab4.dat", kLyNastran, false},
      {"ansys_cdb/TetBeam.cdb", kLyAnsys, false},
      {"ansys_cdb/mixed_missing_midside.cdb", kLyAnsys, false},
  };
  for (const auto& m : models) {
    SCOPED_TRACE(m.file);
    const std::string path = LyRealFile(m.file);
    if (!std::filesystem::exists(path)) continue;
    ModelFile source(m.deck.format, path);
    ASSERT_EQ(source.code, 0);
    const std::string first = dir.File(std::string("first.") + m.deck.ext);
    const std::string inp = dir.File("middle.inp");
    const std::string second = dir.File(std::string("second.") + m.deck.ext);
    ASSERT_EQ(LyWrite(source.model, m.deck, first), 0);
    ModelFile one(m.deck.format, first);
    ASSERT_EQ(one.code, 0);
    ASSERT_EQ(LyWrite(one.model, kLyAbaqus, inp), 0);
    ModelFile middle(ModelFormat::kAbaqus, inp);
    ASSERT_EQ(middle.code, 0);
    ASSERT_EQ(LyWrite(middle.model, m.deck, second), 0);
    if (m.strict) EXPECT_EQ(LyFaults(m.deck, second), "");
    ModelFile two(m.deck.format, second);
    ASSERT_EQ(two.code, 0);
    vis_Connect* c1 = one.Connect();
    vis_Connect* c2 = two.Connect();
    int n = 0;
    vis_ConnectNumber(c1, 4, &n);
    int plies = 0, sections = 0, axes = 0;
    std::string firstFault;
    auto fault = [&](int id, const std::string& what) {
      if (firstFault.empty()) firstFault = "element " + std::to_string(id) + ": " + what;
    };
    const std::map<int, std::vector<double>> axes1 = LyBeamAxes(one), axes2 = LyBeamAxes(two);
    for (int e1 = 1; e1 <= n; ++e1) {
      const int id = LyAssoc(c1, 10, e1);
      const int e2 = LyElemIndex(c2, id);
      if (e2 == 0) continue;  // what a deck leaves out is counted by its own tests
      const std::vector<LyPly> p1 = LyPlies(one, id), p2 = LyPlies(two, id);
      if (!p1.empty()) ++plies;
      if (p1.size() != p2.size()) {
        fault(id, std::to_string(p1.size()) + " plies, then " + std::to_string(p2.size()));
      } else {
        for (size_t k = 0; k < p1.size(); ++k)
          if (std::fabs(p1[k].t - p2[k].t) > 1e-6 * std::fabs(p1[k].t) ||
              std::fabs(p1[k].angle - p2[k].angle) > 1e-4)
            fault(id, "ply " + std::to_string(k + 1));
      }
      const int feature = LyAssoc(c1, 0, e1);
      if (feature == 4 || feature == 5) {
        auto* q1 = static_cast<vis_EProp*>(LyLookup(one.model, 2300, LyAssoc(c1, 2, e1)));
        auto* q2 = static_cast<vis_EProp*>(LyLookup(two.model, 2300, LyAssoc(c2, 2, e2)));
        const double a1 = LyPropValue(q1, 14, 0.0), a2 = LyPropValue(q2, 14, 0.0);
        ++sections;
        if (a1 > 0.0 && !(std::fabs(a1 - a2) <= 1e-5 * a1))
          fault(id, "area " + std::to_string(a1) + ", then " + std::to_string(a2));
      }
      const auto b1 = axes1.find(id), b2 = axes2.find(id);
      if (b1 != axes1.end() && b2 != axes2.end()) {
        ++axes;
        if (LyDegrees(b1->second, b2->second) > 1.0) fault(id, "beam axis turned");
      }
    }
    EXPECT_EQ(firstFault, "") << plies << " laminate(s), " << sections << " line section(s), "
                              << axes << " beam axis(es) compared";
  }
}

}  // namespace
