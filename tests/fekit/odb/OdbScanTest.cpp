// The results scan of an output database: steps, frames and field outputs become result
// datasets with their catalogue entries. The fixture's table of contents is checked
// against a golden text (PX_WRITE_GOLDEN=1 rewrites it); the rules behind it are checked
// case by case below.
#include "OdbLibraryFixture.h"
#include "OdbTestAdapter.h"
#include "fekit/DatasetAttrSupport.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_ABALocator.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdmodbMesh_p.h"
#include "vdm/vdmodbScan_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Group.h"
#include "vis/vis_SProp.h"
#include "vsy/vsy_List.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using odbtest::OdbBuilder;

const std::vector<int> kScanPartNodes = {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 21, 22};
const std::vector<int> kScanHexNodes = {1, 2, 3, 4, 5, 6, 7, 8};
const std::vector<int> kScanShellNodes = {11, 12, 13, 14};

// A quaternion x, y, z, w turning by angle radians about z, n times over.
std::vector<double> ScanTurnZ(double angle, int n = 1)
{
  std::vector<double> out;
  for (int i = 0; i < n; ++i)
    out.insert(out.end(), {0.0, 0.0, std::sin(angle / 2), std::cos(angle / 2)});
  return out;
}

// Two instances. PART-1: a unit hexahedron (element 1, nodes 1..8, the global system
// its own), a square shell with two section points (element 2, nodes 11..14), a beam with
// two (element 3, nodes 21, 22) and a tetrahedron on corners of the hexahedron (element
// 4). BODY: one mass node shown by a display body.
OdbBuilder ScanModel()
{
  OdbBuilder b;
  b.Instance("PART-1");
  const float cube[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                            {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  for (int i = 0; i < 8; ++i) b.Node(i + 1, cube[i][0], cube[i][1], cube[i][2]);
  b.Node(11, 2, 0, 0).Node(12, 3, 0, 0).Node(13, 3, 1, 0).Node(14, 2, 1, 0);
  b.Node(21, 5, 0, 0).Node(22, 6, 0, 0);
  b.Category("SOLID", {});
  b.Category("SHELL", {"bottom", "top"});
  b.Category("BEAM", {"p1", "p2"});
  b.Element(1, "C3D8", {1, 2, 3, 4, 5, 6, 7, 8}, "SOLID");
  b.Element(2, "S4R", {11, 12, 13, 14}, "SHELL");
  b.Element(3, "B31", {21, 22}, "BEAM");
  b.Element(4, "C3D4", {1, 2, 4, 5}, "SOLID");
  b.Instance("BODY").Node(1, 9, 9, 9).Element(1, "MASS", {1}, "SOLID");
  b.DisplayBody("BODY", {{1, "BODY"}});
  return b;
}

// A nodal output over every node of both instances.
void ScanNodal(OdbBuilder& b, const char* name, int type, int width, bool complex = false)
{
  b.Field(name, type, {}, complex)
      .Block(1, "PART-1", kScanPartNodes, width)
      .Block(1, "BODY", {1}, width);
}

// A face output: face 4 of the hexahedron and edge 1 of the shell.
void ScanFaces(OdbBuilder& b, bool complex)
{
  b.Field("PDLOAD", 2, {}, complex)
      .Block(5, "PART-1", {1}, 1)
      .BlockFaces({14})
      .Block(5, "PART-1", {2}, 1)
      .BlockFaces({101});
}

// The database of the table of contents: a static step (an increment-0 frame and two
// frames), a frequency step, a steady-state dynamics step with complex outputs, a
// random-response step and a buckling step.
OdbBuilder ScanDatabase()
{
  OdbBuilder b = ScanModel();
  b.Step("Load", "*STATIC", 0).StepProps("Static load", true, 0.0);
  b.Frame(0, 0.0, "Increment 0: Step Time = 0.0");
  ScanNodal(b, "U", 3, 3);
  b.Frame(1, 0.5, "Increment 1: Step Time = 0.5");
  ScanNodal(b, "U", 3, 3);
  ScanNodal(b, "UR", 3, 3);
  b.Field("UR3", 2, {}).Block(1, "PART-1", kScanShellNodes, 1);
  b.Field("RFL11", 2, {}).Block(1, "PART-1", kScanHexNodes, 1);
  // Stress at the hexahedron's integration points and at the shell's two section points,
  // whose local systems are turned against the shell's own.
  b.Field("S", 7, {}).FieldDescription("Stress components");
  b.Block(3, "PART-1", {1, 1, 1, 1}, 6).BlockLabels({1, 1, 1, 1}, {}, 1);
  for (int sp = 1; sp <= 2; ++sp)
    b.Block(3, "PART-1", {2, 2, 2, 2}, 6)
        .BlockLabels({2, 2, 2, 2}, {}, 1)
        .BlockSectionPoint(sp, sp == 1 ? "bottom" : "top")
        .BlockLocalSystems(ScanTurnZ(0.4, 4));
  b.Field("S_OUTPUT", 7, {}).Block(4, "PART-1", {1, 4}, 6);
  // Local systems within the tolerance of the hexahedron's own, and beyond it.
  b.Field("LE", 7, {}).Block(4, "PART-1", {1}, 6).BlockLocalSystems(ScanTurnZ(0.001));
  b.Field("E", 7, {}).Block(4, "PART-1", {1}, 6).BlockLocalSystems(ScanTurnZ(0.5));
  // Element-nodal strain of the hexahedron in systems turned against its own.
  b.Field("EE", 7, {})
      .Block(2, "PART-1", kScanHexNodes, 6)
      .BlockLabels(std::vector<int>(8, 1), kScanHexNodes, 1)
      .BlockLocalSystems(ScanTurnZ(0.3, 8));
  b.Field("SF", 5, {}).Block(4, "PART-1", {2}, 3).Block(4, "PART-1", {3}, 2);
  b.Field("SM", 5, {}).Block(4, "PART-1", {2}, 3).Block(4, "PART-1", {3}, 2);
  b.Field("CPRESS", 2, {}).Block(1, "PART-1", kScanShellNodes, 1);
  b.Field("CSHEAR1", 2, {}).Block(1, "PART-1", kScanShellNodes, 1);
  b.Field("COPEN", 2, {}).Block(1, "PART-1", kScanShellNodes, 1);
  b.Field("STATUS", 2, {}).Block(8, "PART-1", {1, 2, 3, 4}, 1);
  b.Field("IVOL", 2, {}).Block(3, "PART-1", {1, 1, 1, 1}, 1).BlockLabels({1, 1, 1, 1}, {}, 1);
  b.Field("SDV1", 2, {}).Block(4, "PART-1", {4}, 1);
  b.Field("MY OUT.A:B", 2, {}).Block(4, "PART-1", {1, 4}, 1);
  b.Field("Extrap. S", 7, {}).Block(2, "PART-1", {4, 4, 4, 4}, 6);
  b.Field("MISES", 2, {});
  for (int sp = 1; sp <= 2; ++sp)
    b.Block(4, "PART-1", {2}, 1)
        .BlockSectionPoint(sp)
        .Block(4, "PART-1", {3}, 1)
        .BlockSectionPoint(sp);
  b.Field("BADTYPE", 4, {}).Block(1, "PART-1", kScanPartNodes, 1);
  b.Frame(2, 1.0, "Increment 2: Step Time = 1.0");
  ScanNodal(b, "U", 3, 3);
  b.Field("S_OUTPUT", 7, {}).Block(4, "PART-1", {1, 4}, 6);
  b.Field("CPRESS", 2, {}).Block(1, "PART-1", kScanShellNodes, 1);

  b.Step("Modes", "*FREQUENCY", 1);
  b.Frame(1, 12.5, "Mode 1: Value = 6168.5 Freq = 12.5");
  ScanNodal(b, "U", 3, 3);
  b.Frame(2, 20.0, "Mode 2: Value = 15791 Freq = 20.0");
  ScanNodal(b, "U", 3, 3);

  b.Step("Sweep", "*STEADY STATE DYNAMICS", 2).StepProps("", false, 1.0);
  b.Frame(1, 0.0, "Frequency 5").FrameFrequency(5.0);
  ScanNodal(b, "U", 3, 3, true);
  b.Field("S", 7, {}, true).Block(4, "PART-1", {1}, 6);
  ScanFaces(b, true);

  b.Step("Noise", "*RANDOM RESPONSE", 2);
  b.Frame(1, 0.0, "Frequency 7").FrameFrequency(7.0);
  ScanNodal(b, "U", 3, 3);
  b.Field("S", 7, {}).Block(4, "PART-1", {1}, 6);
  ScanFaces(b, false);

  b.Step("Buckle", "*BUCKLE", 1);
  b.Frame(1, 1.0, "Mode 1: EigenValue = 12.5");
  ScanNodal(b, "U", 3, 3);
  return b;
}

std::string ScanName(vdm_Dataset* ds)
{
  char name[256];
  vdm_DatasetGetName(ds, name);
  return name;
}

vdm_ABALocator* ScanLocatorOf(vdm_Dataset* ds)
{
  void* ptr = nullptr;
  vdm_DatasetGetPtr(ds, &ptr);
  return static_cast<vdm_ABALocator*>(ptr);
}

// The locator's nine values, mode, range, group and components.
std::string ScanLocatorText(vdm_ABALocator* loc)
{
  int v1 = 0, v3 = 0, v4 = 0, v5 = 0, v6 = 0, v7 = 0, v8 = 0, v9 = 0, mode = 0;
  int64_t v2 = 0;
  vdm_ABALocatorInq(loc, &v1, &v2, &v3, &v4, &v5, &v6, &v7, &v8, &v9);
  vdm_ABALocatorGetMode(loc, &mode);
  int range[2] = {0, 0};
  vdm_ABALocatorGetRange(loc, range);
  vis_Group* group = nullptr;
  vdm_ABALocatorGetGroup(loc, &group);
  std::ostringstream out;
  out << "  loc " << v1 << " " << v2 << " " << v3 << " " << v4 << " " << v5 << " " << v6 << " "
      << v7 << " " << v8 << " " << v9 << " mode " << mode << " range " << range[0] << ","
      << range[1] << " group " << (group ? 1 : 0) << "\n";
  int n = 0;
  vdm_ABALocatorGetNumComp(loc, &n);
  for (int i = 1; i <= n; ++i) {
    char name[256];
    int a = 0, b = 0, c = 0;
    vdm_ABALocatorGetComp(loc, i, name, &a, &b, &c);
    out << "  comp " << name << " " << a << " " << b << " " << c << "\n";
  }
  return out.str();
}

// The datasets from index first on: name and size, and for result datasets their
// attributes and catalogue entry.
std::string ScanToc(vdm_ABALib* p, int first)
{
  int n = 0;
  vdm_LibraryGetNumDatasets(p->library, &n);
  std::ostringstream out;
  for (int i = first; i < n; ++i) {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(p->library, i, &ds);
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, storage = 0;
    char name[256];
    vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &storage);
    out << "[" << i - first << "] " << name << " " << lrec << "/" << nrow << "/" << ncol << "/"
        << storage << "\n";
    vdm_ABALocator* loc = ScanLocatorOf(ds);
    if (!loc) continue;
    for (const auto& a : kittest::AttributeList(ds))
      out << "  " << a.first << "=" << a.second << "\n";
    out << ScanLocatorText(loc);
  }
  return out.str();
}

class OdbScan : public odbtest::OdbLibraries {
 protected:
  // The library's dataset count of the model alone.
  int ModelCount(const OdbBuilder& b)
  {
    vdm_ABALib* m = OpenDatabase(b, "model" + std::to_string(libs.size()) + ".odb", 3);
    int n = 0;
    vdm_LibraryGetNumDatasets(m->library, &n);
    return n;
  }
  // The database b opened with flags; its result datasets by name.
  vdm_ABALib* Scan(const OdbBuilder& b, int flags = 0)
  {
    return OpenDatabase(b, "scan" + std::to_string(libs.size()) + ".odb", 1, flags);
  }
  static vdm_Dataset* Find(vdm_ABALib* p, const std::string& name)
  {
    int n = 0;
    vdm_LibraryGetNumDatasets(p->library, &n);
    for (int i = 0; i < n; ++i) {
      vdm_Dataset* ds = nullptr;
      vdm_LibraryGetDataset(p->library, i, &ds);
      if (ScanName(ds) == name) return ds;
    }
    return nullptr;
  }
  // The names of the datasets with a catalogue entry.
  static std::vector<std::string> Results(vdm_ABALib* p)
  {
    std::vector<std::string> out;
    int n = 0;
    vdm_LibraryGetNumDatasets(p->library, &n);
    for (int i = 0; i < n; ++i) {
      vdm_Dataset* ds = nullptr;
      vdm_LibraryGetDataset(p->library, i, &ds);
      if (ScanLocatorOf(ds)) out.push_back(ScanName(ds));
    }
    return out;
  }
};

std::string ScanAttr(vdm_Dataset* ds, const std::string& name)
{
  for (const auto& a : kittest::AttributeList(ds))
    if (a.first == name) return a.second;
  return "(none)";
}

TEST_F(OdbScan, TableOfContentsOfTheFixtureUnderEachFlag)
{
  const OdbBuilder b = ScanDatabase();
  const int first = ModelCount(b);
  std::string toc;
  for (int flags : {0, 0x2000, 0x2, 0x100, 0x1000, 0x100000, 0x800}) {
    char head[64];
    std::snprintf(head, sizeof head, "== flags 0x%x\n", unsigned(flags));
    vdm_ABALib* p = Scan(b, flags);
    ASSERT_EQ(vdm_ABALibError(p), 0) << head;
    EXPECT_EQ(p->frame.phase, 3);
    toc += head + ScanToc(p, first);
  }
  const std::string golden = std::string(PX_SOURCE_DIR) + "/tests/fekit/odb/OdbScanToc.golden";
  if (std::getenv("PX_WRITE_GOLDEN")) std::ofstream(golden, std::ios::binary) << toc;
  std::ifstream in(golden, std::ios::binary);
  std::ostringstream want;
  want << in.rdbuf();
  EXPECT_EQ(toc, want.str());
}

// The model with one step of one frame, its outputs built by fill.
OdbBuilder ScanOneFrame(const std::string& procedure, int domain, int increment,
                        const std::string& description,
                        const std::function<void(OdbBuilder&)>& fill)
{
  OdbBuilder b = ScanModel();
  b.Step("Step-1", procedure, domain).Frame(increment, 0.25, description);
  fill(b);
  return b;
}

std::vector<std::string> ScanComps(vdm_Dataset* ds)
{
  std::vector<std::string> out;
  vdm_ABALocator* loc = ds ? ScanLocatorOf(ds) : nullptr;
  int n = 0;
  if (loc) vdm_ABALocatorGetNumComp(loc, &n);
  for (int i = 1; i <= n; ++i) {
    char name[256];
    int a = 0, b = 0, c = 0;
    vdm_ABALocatorGetComp(loc, i, name, &a, &b, &c);
    out.push_back(std::string(name) + "/" + std::to_string(a));
  }
  return out;
}

int ScanRow(vdm_Dataset* ds)
{
  int v1 = 0, v3 = 0, v4 = 0, v5 = 0, v6 = -1, v7 = 0, v8 = 0, v9 = 0;
  int64_t v2 = 0;
  if (ds && ScanLocatorOf(ds))
    vdm_ABALocatorInq(ScanLocatorOf(ds), &v1, &v2, &v3, &v4, &v5, &v6, &v7, &v8, &v9);
  return v6;
}

using Vs = std::vector<std::string>;

TEST_F(OdbScan, OutputsOfOneFrameBecomeTheDatasetsTheirNamesAndPositionsAskFor)
{
  struct Case {
    const char* what;
    std::string procedure;
    int domain, increment, flags;
    std::string description;
    std::function<void(OdbBuilder&)> fill;
    Vs results;  // the result datasets, in definition order ("*": the check looks)
    std::function<void(vdm_ABALib*)> check;
  };
  const auto frame = [](vdm_ABALib* p, const std::string& name) { return Find(p, name); };
  const std::vector<Case> cases = {
      {"U and UR share one dataset, UR3 enters at component 6",
       "*STATIC",
       0,
       1,
       0,
       "",
       [](OdbBuilder& b) {
         ScanNodal(b, "U", 3, 3);
         ScanNodal(b, "UR", 3, 3);
         ScanNodal(b, "UR3", 2, 1);
       },
       {"D.N:1"},
       [&](vdm_ABALib* p) {
         EXPECT_EQ(ScanComps(frame(p, "D.N:1")), (Vs{"U/1", "UR/4", "UR3/6"}));
       }},
      {"S_OUTPUT is filtered stress",
       "*STATIC",
       0,
       1,
       0,
       "",
       [](OdbBuilder& b) { b.Field("S_OUTPUT", 7, {}).Block(4, "PART-1", {1}, 6); },
       {"S.[Filtered].E:1"},
       [&](vdm_ABALib* p) { EXPECT_EQ(ScanRow(frame(p, "S.[Filtered].E:1")), 2); }},
      {"RFL11 takes its own row, not RFL",
       "*STATIC",
       0,
       1,
       0,
       "",
       [](OdbBuilder& b) { ScanNodal(b, "RFL11", 2, 1); },
       {"R_HEAT_FLOW.N:1"},
       [&](vdm_ABALib* p) { EXPECT_EQ(ScanRow(frame(p, "R_HEAT_FLOW.N:1")), 87); }},
      {"an increment-0 frame defines nothing",
       "*STATIC",
       0,
       0,
       0,
       "",
       [](OdbBuilder& b) { ScanNodal(b, "U", 3, 3); },
       {},
       nullptr},
      {"an increment-0 frame with flag 0x2000",
       "*STATIC",
       0,
       0,
       0x2000,
       "",
       [](OdbBuilder& b) { ScanNodal(b, "U", 3, 3); },
       {"D.N:1"},
       nullptr},
      {"random response: node and face datasets, no element datasets",
       "*RANDOM RESPONSE",
       2,
       1,
       0,
       "",
       [](OdbBuilder& b) {
         ScanNodal(b, "U", 3, 3);
         b.Field("S", 7, {}).Block(4, "PART-1", {1}, 6);
         ScanFaces(b, false);
       },
       {"D.N:1", "PRES.[APPLIED].EF:1", "PRES.[APPLIED].EE:1"},
       nullptr},
      {"a complex output: real and imaginary datasets",
       "*FREQUENCY",
       1,
       1,
       0,
       "",
       [](OdbBuilder& b) {
         ScanNodal(b, "U", 3, 3, true);
         b.Field("S", 7, {}, true).Block(4, "PART-1", {1}, 6);
       },
       {"D.N:1", "D.I.N:1", "S.E:1", "S.I.E:1"},
       [&](vdm_ABALib* p) {
         EXPECT_EQ(ScanAttr(frame(p, "D.I.N:1"), "Complex"), "Imaginary");
         int mode = 0;
         vdm_ABALocatorGetMode(ScanLocatorOf(frame(p, "S.I.E:1")), &mode);
         EXPECT_EQ(mode, 1);
       }},
      {"a complex output interleaved with flag 0x100000",
       "*FREQUENCY",
       1,
       1,
       0x100000,
       "",
       [](OdbBuilder& b) { ScanNodal(b, "U", 3, 3, true); },
       {"D.N:1"},
       [&](vdm_ABALib* p) { EXPECT_EQ(ScanAttr(frame(p, "D.N:1"), "Complex"), "RealImaginary"); }},
      {"a buckling frame's eigenvalue",
       "*BUCKLE",
       1,
       1,
       0,
       "Mode 1: EigenValue =   12.5",
       [](OdbBuilder& b) { ScanNodal(b, "U", 3, 3); },
       {"D.N:1"},
       [&](vdm_ABALib* p) {
         EXPECT_EQ(ScanAttr(frame(p, "D.N:1"), "LoadFactor"), "12.500000");
         EXPECT_FLOAT_EQ(p->odbf.eigenvalue, 12.5f);
       }},
      {"EigenValue without an equals sign gives 0",
       "*BUCKLE",
       1,
       1,
       0,
       "EigenValue 12.5",
       [](OdbBuilder& b) { ScanNodal(b, "U", 3, 3); },
       {"D.N:1"},
       [&](vdm_ABALib* p) { EXPECT_EQ(ScanAttr(frame(p, "D.N:1"), "LoadFactor"), "0.000000"); }},
      {"outputs of data type 4, of no known position, or named Extrap. define nothing",
       "*STATIC",
       0,
       1,
       0,
       "",
       [](OdbBuilder& b) {
         ScanNodal(b, "BADTYPE", 4, 1);
         b.Field("ODD", 2, {}).Block(6, "PART-1", {1}, 1);
         b.Field("Avg. Extrap. S", 7, {}).Block(4, "PART-1", {1}, 6);
         ScanNodal(b, "Extrap. U", 3, 3);
       },
       {},
       nullptr},
      {"a time beyond the float range is kept as the largest float",
       "*STATIC",
       0,
       1,
       0,
       "",
       [](OdbBuilder& b) {
         b.Edit().steps.clear();
         b.Step("Step-1", "*STATIC").StepProps("", false, 1e300).Frame(1, -1e300, "");
         ScanNodal(b, "U", 3, 3);
       },
       {"D.N:1"},
       [&](vdm_ABALib* p) {
         EXPECT_EQ(p->odbf.steptime, FLT_MAX);
         EXPECT_EQ(p->odbf.frametime, -FLT_MAX);
       }},
      {"a steady-state sweep: frequency values, no element datasets",
       "*STEADY STATE DYNAMICS",
       2,
       1,
       0,
       "",
       [](OdbBuilder& b) {
         b.FrameFrequency(3.5);
         ScanNodal(b, "U", 3, 3, true);
         b.Field("S", 7, {}, true).Block(4, "PART-1", {1}, 6);
       },
       {"D.N:1", "D.I.N:1"},
       [&](vdm_ABALib* p) { EXPECT_EQ(ScanAttr(frame(p, "D.N:1"), "Frequency"), "3.500000"); }},
      {"element systems are asked for where the model has them and the output agrees",
       "*STATIC",
       0,
       1,
       0,
       "",
       [](OdbBuilder& b) {
         b.Field("S", 7, {}).Block(4, "PART-1", {2}, 6);
         b.Field("E", 7, {}).Block(4, "PART-1", {1}, 6).BlockLocalSystems(ScanTurnZ(0.5));
         b.Field("SDV2", 2, {}).Block(4, "PART-1", {2}, 1);
       },
       {"S.E:1", "E.E:1", "ROT_ANG.E:1", "SDV.[SDV2].E:1"},
       [&](vdm_ABALib* p) {
         EXPECT_EQ(ScanAttr(frame(p, "S.E:1"), "Link.Cid"), "ERS.CID.E");
         EXPECT_EQ(ScanAttr(frame(p, "E.E:1"), "Link.Cid"), "(none)");
         EXPECT_EQ(ScanAttr(frame(p, "E.E:1"), "Link.RotAng"), "ROT_ANG.E:1");
         EXPECT_EQ(ScanAttr(frame(p, "SDV.[SDV2].E:1"), "Link.Cid"), "(none)");
       }},
      {"outputs over every node or element have no index link; over part of them they do",
       "*STATIC",
       0,
       1,
       0,
       "",
       [](OdbBuilder& b) {
         b.Field("SDV3", 2, {}).Block(4, "PART-1", {1, 2, 3, 4}, 1).Block(4, "BODY", {1}, 1);
         b.Field("SDV4", 2, {}).Block(4, "PART-1", {1, 2, 3, 4}, 1);
         ScanNodal(b, "NT11", 2, 1);
         b.Field("NT12", 2, {}).Block(1, "PART-1", kScanPartNodes, 1);
       },
       {"SDV.[SDV3].E:1", "SDV.[SDV4].E:1", "TEMP.N:1", "TEMP.[NT12].N:1"},
       [&](vdm_ABALib* p) {
         EXPECT_EQ(ScanAttr(frame(p, "SDV.[SDV3].E:1"), "Link.Index"), "(none)");
         EXPECT_NE(ScanAttr(frame(p, "SDV.[SDV4].E:1"), "Link.Index"), "(none)");
         EXPECT_EQ(ScanAttr(frame(p, "TEMP.N:1"), "Link.Index"), "(none)");
         EXPECT_NE(ScanAttr(frame(p, "TEMP.[NT12].N:1"), "Link.Index"), "(none)");
         int64_t lrec = 0;
         vdm_DatasetGetLRec(frame(p, "SDV.[SDV3].E:1"), &lrec);
         EXPECT_EQ(lrec, 5);
         vdm_DatasetGetLRec(frame(p, "SDV.[SDV4].E:1"), &lrec);
         EXPECT_EQ(lrec, 4);
       }},
      {"a partial output at the largest section-point number is linked to its elements",
       "*STATIC",
       0,
       1,
       0,
       "",
       [](OdbBuilder& b) {
         b.Field("SDV5", 2, {}).Block(4, "PART-1", {4}, 1).BlockSectionPoint((1 << 24) - 1);
       },
       {"SDV.[SDV5].E:1"},
       [&](vdm_ABALib* p) {
         EXPECT_NE(ScanAttr(frame(p, "SDV.[SDV5].E:1"), "Link.Index"), "(none)");
       }},
      {"two outputs whose names meet in one dataset name stay two datasets",
       "*STATIC",
       0,
       1,
       0,
       "",
       [](OdbBuilder& b) {
         b.Field("ABCDEFGHIJKLMNOP", 2, {}).Block(4, "PART-1", {1}, 1);
         b.Field("ABCDEFGHIJKLMXYZ", 2, {}).Block(4, "PART-1", {1}, 1);
       },
       {"*"},
       [&](vdm_ABALib* p) {
         const Vs got = Results(p);
         ASSERT_EQ(got.size(), 2u);
         EXPECT_EQ(got[0], "UNKNOWN.[ABCDEFGHIJKLM].E:1");
         EXPECT_EQ(got[1].rfind("UNKNOWN.[ABCDEFGHIJKLM].E:1:", 0), 0u) << got[1];
         EXPECT_EQ(ScanComps(frame(p, got[1])), (Vs{"ABCDEFGHIJKLMXYZ/1"}));
       }},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    const OdbBuilder b = ScanOneFrame(t.procedure, t.domain, t.increment, t.description, t.fill);
    vdm_ABALib* p = Scan(b, t.flags);
    ASSERT_EQ(vdm_ABALibError(p), 0);
    if (t.results != Vs{"*"}) EXPECT_EQ(Results(p), t.results);
    if (t.check) t.check(p);
  }
}

TEST_F(OdbScan, StepPropertiesAndCodesComeFromTheProcedureText)
{
  struct Case {
    const char* procedure;
    int sclass, anal, soltype, iglv, ieig;
  };
  // The codes of a procedure no rule knows stay those of the step before (1, 1 here).
  const Case cases[] = {
      {"*STATIC", 1, 1, 1, 0, 0},
      {"*STATIC, RIKS", 1, 1, 1, 0, 0},
      {"*DYNAMIC", 4, 1, 4, 3, 0},
      {"*DYNAMIC, EXPLICIT", 4, 1, 4, 3, 0},
      {"*STEADY STATE DYNAMICS", 1, 1, 6, 2, 0},
      {"*MODAL DYNAMIC", 6, 1, 4, 3, 0},
      {"*FREQUENCY", 2, 1, 2, 2, 2},
      {"*COMPLEX FREQUENCY", 2, 1, 2, 2, 2},
      {"*BUCKLE", 3, 1, 3, 1, 1},
      {"*HEAT TRANSFER, STEADY STATE", 1, 2, 1, 0, 0},
      {"*HEAT TRANSFER", 1, 2, 4, 3, 0},
      {"*MASS DIFFUSION", 1, 7, 4, 3, 0},
      {"*COUPLED TEMPERATURE-DISPLACEMENT", 1, 1, 4, 3, 0},
      {"*COUPLED THERMAL-ELECTRICAL, STEADY STATE", 1, 3, 1, 0, 0},
      {"*SUBSTRUCTURE GENERATE", 5, 1, 5, 0, 0},
      {"*RANDOM RESPONSE", 1, 1, 2, 2, 2},
      {"*VISCO", 1, 1, 1, 0, 0},
      {"*GEOSTATIC", 1, 1, 1, 0, 0},
      {"*SOILS", 1, 1, 1, 0, 0},
      {"*UNKNOWN PROCEDURE", 1, 1, 1, 0, 0},
      {"", 1, 1, 1, 0, 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.procedure);
    EXPECT_EQ(vdm_odbStepClass(t.procedure), t.sclass);
    int anal = 1, soltype = 1, iglv = -1, ieig = -1;
    vdm_odbStepCodes(t.procedure, &anal, &soltype, &iglv, &ieig);
    EXPECT_EQ(anal, t.anal);
    EXPECT_EQ(soltype, t.soltype);
    EXPECT_EQ(iglv, t.iglv);
    EXPECT_EQ(ieig, t.ieig);
  }
  // A procedure without a rule keeps the codes of the step before.
  int anal = 7, soltype = 4, iglv = 0, ieig = 0;
  vdm_odbStepCodes("*SOILS", &anal, &soltype, &iglv, &ieig);
  EXPECT_EQ(anal, 7);
  EXPECT_EQ(soltype, 4);
  EXPECT_EQ(iglv, 3);
}

TEST_F(OdbScan, StepPropertiesLargeDisplacementsAndDisplayBodies)
{
  OdbBuilder b = ScanModel();
  b.Step("A", "*STATIC").StepProps("first", true, 0.0).Frame(1, 1.0, "");
  ScanNodal(b, "NT11", 2, 1);
  b.Step("B", "*FREQUENCY", 1).Frame(1, 3.0, "");
  b.Step("C", "*STATIC").Frame(1, 1.0, "");
  vdm_ABALib* p = Scan(b);
  ASSERT_EQ(vdm_ABALibError(p), 0);
  EXPECT_EQ(p->odbf.numsteps, 3);
  const int classes[] = {1, 2, 1}, nlgeom[] = {1, 0, 0};
  for (int i = 1; i <= 3; ++i) {
    void* data = nullptr;
    vsy_ListGet(p->odbf.stepprops, i, &data);
    ASSERT_NE(data, nullptr) << i;
    auto* sp = static_cast<vis_SProp*>(data);
    int sclass = 0, value = -1;
    vis_SPropInq(sp, &sclass);
    vis_SPropValueInteger(sp, 16, &value);
    EXPECT_EQ(sclass, classes[i - 1]) << i;
    EXPECT_EQ(value, nlgeom[i - 1]) << i;
  }
  EXPECT_NE(Find(p, "SOLN.T"), nullptr);
  // nlgeom makes displacements large; a scalar nodal output moves no display body.
  EXPECT_EQ(p->odbf.largedisp, 1);
  const int body = p->odbf.inst[1]->firstnode;
  int assoc = -1;
  vis_ConnectNodeAssoc(p->connect, 37, 1, &body, &assoc);
  EXPECT_EQ(assoc, 0);

  // Increments above 1 make them large too; displacements move the display body's nodes
  // and no node of the other instance.
  OdbBuilder c = ScanModel();
  c.Step("A", "*STATIC").Frame(1, 0.5, "").Frame(2, 1.0, "");
  ScanNodal(c, "U", 3, 3);
  vdm_ABALib* q = Scan(c);
  ASSERT_EQ(vdm_ABALibError(q), 0);
  EXPECT_EQ(q->odbf.largedisp, 1);
  const int qbody = q->odbf.inst[1]->firstnode, other = 1;
  vis_ConnectNodeAssoc(q->connect, 37, 1, &qbody, &assoc);
  EXPECT_EQ(assoc, 1);
  vis_ConnectNodeAssoc(q->connect, 37, 1, &other, &assoc);
  EXPECT_EQ(assoc, 0);

  OdbBuilder d = ScanModel();
  d.Step("A", "*STATIC").Frame(1, 1.0, "");
  ScanNodal(d, "U", 3, 3);
  vdm_ABALib* r = Scan(d);
  EXPECT_EQ(r->odbf.largedisp, 0);
}

// An interruption at a step, a frame or an output leaves the model and no result dataset,
// sets no code, and the release ends the catalogue that was not handed over.
TEST_F(OdbScan, InterruptionsLeaveTheModelAndNoResultDataset)
{
  const OdbBuilder b = ScanDatabase();
  const int model = ModelCount(b);
  struct Stop {
    const char* at;
    bool complete;
  };
  const Stop stops[] = {
      {"Load", false},  {"Increment 1: Step Time = 0.5", false}, {"S", false},    {"PDLOAD", false},
      {"Modes", false}, {"Mode 1: EigenValue = 12.5", false},    {"(none)", true}};
  int k = 0;
  for (const Stop& s : stops) {
    SCOPED_TRACE(s.at);
    const std::string path = "stop" + std::to_string(k++) + ".odb";
    adapter->Add(path, b);
    vdm_ABALib* p = Lib();
    odbtest::Interrupter stop{s.at, {}};
    vdm_ABALibSetFunction(p, 2, odbtest::InterruptAt, &stop);
    vdm_ABALibOpen(p, 0, path.c_str(), 8);
    EXPECT_EQ(vdm_ABALibError(p), 0);
    EXPECT_EQ(p->frame.open, 8);
    EXPECT_EQ(p->frame.phase, 3);
    EXPECT_EQ(Results(p).empty(), !s.complete);
    if (!s.complete) {
      // Nothing declared after the model but what the frames scanned before linked to.
      int n = 0;
      vdm_LibraryGetNumDatasets(p->library, &n);
      for (int i = model; i < n; ++i) {
        vdm_Dataset* ds = nullptr;
        vdm_LibraryGetDataset(p->library, i, &ds);
        const std::string name = ScanName(ds);
        EXPECT_TRUE(name.rfind("INDX.", 0) == 0 || name.rfind("ELEM.SECT.", 0) == 0) << name;
      }
      EXPECT_EQ(Find(p, "SOLN.T"), nullptr);
    }
    vdm_ABALibClose(p);
    EXPECT_EQ(p->odbf.dslist, nullptr);
    EXPECT_EQ(p->odbf.stepprops, nullptr);
  }
}

// The outputs a frame of the template tests holds: nodal, partial, at section points, in
// turned local systems, at element nodes and on faces.
void ScanTemplateOutputs(OdbBuilder& b, bool complex)
{
  ScanNodal(b, "U", 3, 3, complex);
  b.Field("UR3", 2, {}, complex).Block(1, "PART-1", kScanShellNodes, 1);
  b.Field("E", 7, {}, complex).Block(4, "PART-1", {1}, 6).BlockLocalSystems(ScanTurnZ(0.5));
  b.Field("EE", 7, {}, complex)
      .Block(2, "PART-1", kScanHexNodes, 6)
      .BlockLabels(std::vector<int>(8, 1), kScanHexNodes, 1)
      .BlockLocalSystems(ScanTurnZ(0.3, 8));
  b.Field("MISES", 2, {}, complex);
  for (int sp = 1; sp <= 2; ++sp) b.Block(4, "PART-1", {2}, 1).BlockSectionPoint(sp);
  b.Field("SDV1", 2, {}, complex).Block(4, "PART-1", {4}, 1);
  ScanFaces(b, complex);
}

// A static step of four frames, a frequency step of three and a steady-state step of
// three, every frame of a step with the same outputs; extra: the last frame of each step
// holds one output more.
OdbBuilder ScanTemplateDatabase(bool extra)
{
  OdbBuilder b = ScanModel();
  struct StepDef {
    const char* name;
    const char* procedure;
    int domain, frames;
    bool complex;
  };
  const StepDef steps[] = {{"Load", "*STATIC", 0, 4, false},
                           {"Modes", "*FREQUENCY", 1, 3, false},
                           {"Sweep", "*STEADY STATE DYNAMICS", 2, 3, true}};
  for (const StepDef& st : steps) {
    b.Step(st.name, st.procedure, st.domain).StepProps(st.name, false, 2.0);
    for (int k = 0; k < st.frames; ++k) {
      b.Frame(k + 1, 0.25 * (k + 1), "Frame " + std::to_string(k)).FrameFrequency(10.0 + k);
      ScanTemplateOutputs(b, st.complex);
      if (extra && k == st.frames - 1) ScanNodal(b, "NT11", 2, 1);
    }
  }
  return b;
}

// With flag 0x80000 the frames after the second of a step are copied from it: the same
// table of contents as a scan of every frame, frame by frame, with each later frame's
// ids, times and titles; an output only a copied frame holds is not seen.
TEST_F(OdbScan, LaterFramesCopyTheSecondFrameOfTheirStep)
{
  const OdbBuilder same = ScanTemplateDatabase(false);
  const int first = ModelCount(same);
  vdm_ABALib* scanned = Scan(same);
  vdm_ABALib* copied = Scan(same, 0x80000);
  ASSERT_EQ(vdm_ABALibError(scanned), 0);
  ASSERT_EQ(vdm_ABALibError(copied), 0);
  const std::string toc = ScanToc(scanned, first);
  EXPECT_EQ(ScanToc(copied, first), toc);
  // The copies are there: the fourth frame of the static step, its rotation-angle pair,
  // the frequencies of the third mode (its frame value) and of the sweep's third frame (its
  // frequency) and the imaginary part of that frame.
  EXPECT_EQ(ScanAttr(Find(copied, "E.E:1:3"), "Link.RotAng"), "ROT_ANG.E:4");
  EXPECT_NE(Find(copied, "ROT_ANG.E:4"), nullptr);
  EXPECT_EQ(ScanAttr(Find(copied, "D.N:2:2"), "Frequency"), "0.750000");
  EXPECT_EQ(ScanAttr(Find(copied, "D.N:3:2"), "Frequency"), "12.000000");
  EXPECT_EQ(ScanAttr(Find(copied, "D.N:2:2"), "Time"), "2.000000");
  EXPECT_EQ(ScanAttr(Find(copied, "D.N:1:3"), "Sublabel"), "Frame 3");
  EXPECT_EQ(ScanAttr(Find(copied, "D.N:1:3"), "StepTime"), "1.000000");
  EXPECT_NE(Find(copied, "D.I.N:3:2"), nullptr);
  EXPECT_NE(Find(copied, "PRES.[APPLIED].EF:3:2"), nullptr);

  const OdbBuilder extra = ScanTemplateDatabase(true);
  vdm_ABALib* all = Scan(extra);
  vdm_ABALib* templated = Scan(extra, 0x80000);
  EXPECT_NE(Find(all, "TEMP.N:1:3"), nullptr);
  EXPECT_EQ(Find(templated, "TEMP.N:1:3"), nullptr);
  EXPECT_EQ(ScanToc(templated, first), toc);

  // Two frames copy nothing: the second is the template, scanned.
  OdbBuilder two = ScanModel();
  two.Step("Load", "*STATIC").Frame(1, 0.5, "a");
  ScanNodal(two, "U", 3, 3);
  two.Frame(2, 1.0, "b");
  ScanNodal(two, "U", 3, 3);
  ScanNodal(two, "NT11", 2, 1);
  vdm_ABALib* pair = Scan(two, 0x80000);
  EXPECT_EQ(Results(pair), (Vs{"D.N:1", "D.N:1:1", "TEMP.N:1:1"}));
  EXPECT_EQ(pair->odbf.frametpl, nullptr);
  EXPECT_EQ(pair->odbf.frametplstate, 0);
}

}  // namespace
