// The output database's sets in the library: element and node sets of instances and the
// root assembly, section assignments choosing or making element properties, beam and
// material orientations, coordinate systems of datum systems, surfaces as face and edge
// sets, analytic surfaces, the model declaration and the closing declarations.
#include "OdbLibraryFixture.h"
#include "OdbTestAdapter.h"
#include "fekit/DeclaredDatasets.h"
#include "fekit/KitTestSupport.h"
#include "vdm/vdmodbSets_p.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_LibFrame.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_ASurf.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_UProp.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_HashTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using odbapi::AnalyticSurface;
using odbtest::OdbBuilder;
using odbtest::OdbTestAdapter;
using SectKind = odbapi::SectionInfo::Kind;

// The origin differs on each axis and is never zero, so a lost or swapped coordinate shows at
// once. The axes are the unit axes, so the effect of a turn can be read straight from the
// resulting triad.
odbapi::DatumCsys SetsDatumOf(const char* name)
{
  odbapi::DatumCsys d;
  d.name = name;
  d.type = 1;
  d.origin = {1, 2, 3};
  d.xAxis = {1, 0, 0};
  d.yAxis = {0, 1, 0};
  d.zAxis = {0, 0, 1};
  return d;
}

// Other fields keep their defaults, and the caller fills in what its case needs, as SetsFixture
// does with the material of Section-SOLID.
odbapi::SectionInfo SetsSection(SectKind kind, const char* name)
{
  odbapi::SectionInfo s;
  s.kind = kind;
  s.name = name;
  return s;
}

// The profile gives six points and three segments: START is point 1, the line ends at point 2, the
// circle adds its end and centre as 3 and 4, and the parabola adds 5 and 6. The same profile
// serves the different types, so their points and segments can be compared with one set of
// numbers.
AnalyticSurface SetsAnalyticOf(const char* name, const char* type)
{
  AnalyticSurface a;
  a.name = name;
  a.type = type;
  a.filletRadius = 0.25;
  a.segments = {{"LINE", {{9, 9}}},  // before START: passed over
                {"START", {{0, 0}}},
                {"LINE", {{1, 0}}},
                {"CIRCLE", {{2, 1}, {1, 1}}},
                {"PARABOLA", {{3, 1}, {4, 2}}},
                {"LINE", {}}};  // no point: passed over
  // The first row is the origin and the second a point. The ruled surface takes the third as a
  // direction from the origin: 1, 1, 1 plus 0, 0, 5 gives the point 1, 1, 6 expected later.
  a.localCoordData = {{1, 1, 1}, {1, 3, 2}, {0, 0, 5}};
  return a;
}

// Two instances and the root assembly. PART-A: a hexahedron, a tetrahedron, a wedge, a
// shell and a beam (elements 1..5, global 1..5); PART-B: two hexahedra (global 6, 7).
OdbBuilder SetsFixture()
{
  OdbBuilder b;
  odbapi::MaterialInfo steel;
  steel.name = "STEEL";
  // A row holds modulus, ratio and temperature. Having two temperatures turns both values into
  // curves, which is why two curves are expected from this single material.
  steel.elastic = odbapi::MaterialTable{"ISOTROPIC", true, {{200e3, 0.3, 20}, {180e3, 0.3, 400}}};
  b.Material(steel);
  // The first eight characters, "Section-", are cut off for the property's name, leaving SOLID.
  // This is the only section defined here, so the assignments of Section-SHELL and Section-BEAM
  // find no property and have one made for them.
  odbapi::SectionInfo solid = SetsSection(SectKind::HomogeneousSolid, "Section-SOLID");
  solid.material = "STEEL";
  b.Section(solid);
  // CS-1 shares its name with a node set of PART-A and so ends up on that set's nodes. CSYS-M
  // matches no node set and is reached only through the material orientation that names it.
  b.DatumCsys(SetsDatumOf("CSYS-M")).DatumCsys(SetsDatumOf("CS-1"));
  b.Instance("PART-A");
  // Global node numbers run on through the instances: these are 1 to 8 and the nodes of PART-B are
  // 9 to 16, so label 2 of PART-B is global node 10.
  for (int l = 1; l <= 8; ++l) b.Node(l, float(l), float(l % 2), float(l / 4));
  b.Element(1, "C3D8", {1, 2, 3, 4, 5, 6, 7, 8});
  b.Element(2, "C3D4", {1, 2, 3, 5});
  b.Element(3, "C3D6", {1, 2, 3, 5, 6, 7});
  b.Element(4, "S4", {1, 2, 3, 4});
  b.Element(5, "B31", {1, 2});
  b.ElementSet("SOLIDS", {{"", {1, 2, 3}}});
  // The last argument marks the set as internal, which is expected back as the user value
  // Internal=1, ahead of the section's value.
  b.ElementSet("SHELL", {{"", {4}}}, true);
  b.ElementSet("BEAMS", {{"", {5, 99}}});  // 99 names nothing
  b.NodeSet("CS-1", {{"", {1, 2, 77}}});
  b.Assignment("SOLIDS", "Section-SOLID");
  b.Assignment("SHELL", "Section-SHELL");
  // No element set LOOSE exists, so the labels travel with the assignment and the set PART-A_LOOSE
  // has to be made from them. It is expected without the text that the database's own sets carry.
  b.Assignment("LOOSE", "Section-BEAM", {{"", {5}}});
  b.BeamOrientation("BEAMS", {0, 0, 1});
  b.BeamOrientation("SOLIDS", {1, 0, 0}, 1);  // another method: not a vector
  b.MaterialOrientation("SOLIDS", "CSYS-M", 2, 90.0);
  // This follows a valid orientation of the same set, so it also checks that an unknown system
  // does not undo what was assigned: elements 1 to 3 must keep system 1.
  b.MaterialOrientation("SOLIDS", "NO-SUCH-CSYS", 2, 0.0);
  b.Instance("PART-B");
  for (int l = 1; l <= 8; ++l) b.Node(l, float(l), 1, 2);
  b.Element(1, "C3D8", {1, 2, 3, 4, 5, 6, 7, 8});
  b.Element(2, "C3D8", {1, 2, 3, 4, 5, 6, 7, 8});
  b.ElementSet("ALL", {{"", {1, 2}}});
  // Elements and codes pair up by position. Codes 12 and 14 are sides 2 and 4 of the first
  // hexahedron, which are kit faces 2 and 6. Code 999 lies in none of the known ranges, so its
  // pair is dropped although element 2 exists.
  b.Surface("TOP", {{"", {1, 1, 2}}}, {{"", {12, 14, 999}}});
  // Code 16 is side 6, kit face 5, and is appended to the pairs of the first TOP. The joint set
  // therefore has elements 6, 6, 7 with faces 2, 6, 5.
  b.Surface("TOP", {{"", {2}}}, {{"", {16}}});  // the same full name: one set
  b.AnalyticSurface(SetsAnalyticOf("RIGID", "SEGMENTS"));
  b.AnalyticSurface(SetsAnalyticOf("DRUM", "CYLINDER"));
  b.AnalyticSurface(SetsAnalyticOf("BOWL", "REVOLUTION"));
  b.AnalyticSurface(SetsAnalyticOf("ODD", "SPLINE"));
  b.Root();
  // Labels are local to the instance they are listed under: label 2 of PART-B is global element 7,
  // so the set holds 1, 2 and 7. The 7 in the name is a separate matter and only competes for
  // setmax, where the 12 of the node set wins.
  b.ElementSet("qozElemSet7", {{"PART-A", {1, 2}}, {"PART-B", {2}}, {"NOWHERE", {1}}});
  b.NodeSet("qozNodeSet12", {{"PART-B", {1, 8}}});
  b.NodeSet("qozNodeSet", {{"PART-B", {2}}});
  // On PART-A, 13 on the tetrahedron becomes face 4, 14 on the wedge face 5 and 11 on the shell
  // face 1. Code 101 is edge 1 of the shell, 7 is no code at all, and 1001 on the beam is an edge.
  // On PART-B, 15 on the hexahedron becomes face 4. One surface thus splits into a face set and an
  // edge set.
  b.Surface("SKIN", {{"PART-A", {2, 3, 4, 4, 4, 5}}, {"PART-B", {1}}},
            {{"PART-A", {13, 14, 11, 101, 7, 1001}}, {"PART-B", {15}}});
  // This gives global element 7 the property of Section-SOLID, which elements 1 and 2 already have
  // through SOLIDS. Element 6 is in no assigned set and must stay without a property.
  b.Assignment("qozElemSet7", "Section-SOLID");
  return b;
}

class OdbSets : public odbtest::OdbLibraries {
 protected:
  // The order of the last two arguments differs from OpenDatabase, which takes the path before the
  // status.
  vdm_ABALib* Open(const OdbBuilder& b, int status = 3, const std::string& path = "sets.odb")
  {
    return OpenDatabase(b, path, status);
  }
};

// Sets are keyed from 1. A table not yet created and a number without an entry both give null, so
// callers can assert on the result instead of checking the table first.
vis_IdTran* SetAt(vsy_HashTable* table, int n)
{
  void* data = nullptr;
  if (table) vsy_HashTableLookup(table, n, &data);
  return static_cast<vis_IdTran*>(data);
}

// The buffer holds 80 characters and the terminator, which matches the length that long names are
// cut to.
std::string SetName(vis_IdTran* t)
{
  char name[81] = "";
  vis_IdTranGetName(t, name);
  return name;
}

// Positions within a set count from 1 up to and including n. The ids are returned in stored order,
// unsorted, so a comparison also checks the order in which a set was filled.
std::vector<int> SetIds(vis_IdTran* t)
{
  int n = 0;
  vis_IdTranInq(t, &n);
  std::vector<int> out;
  for (int i = 1; i <= n; ++i) {
    int id = 0;
    vis_IdTranGetId(t, i, &id);
    out.push_back(id);
  }
  return out;
}

// Entry i belongs to entry i of SetIds: for a face or edge set, the face or side number on that
// element. The two lists have to be compared in the same order.
std::vector<int> SetEnts(vis_IdTran* t)
{
  int n = 0;
  vis_IdTranInq(t, &n);
  std::vector<int> out;
  for (int i = 1; i <= n; ++i) {
    int e = 0;
    vis_IdTranGetEnt(t, i, &e);
    out.push_back(e);
  }
  return out;
}

// The set's user pointer is read as a C string, which holds only for sets whose pointer the
// library filled with text. A null pointer is reported as "(none)" so that it differs from an
// empty text.
std::string SetText(vis_IdTran* t)
{
  void* ptr = nullptr;
  vis_IdTranGetPtr(t, &ptr);
  return ptr ? static_cast<const char*>(ptr) : "(none)";
}

// The user values of a set as "name=value" texts in order.
std::vector<std::string> SetUValues(vis_IdTran* t)
{
  // A set without user values has no property object at all, and the empty list returned for it
  // compares equal to the empty lists in the expected tables.
  vis_UProp* u = nullptr;
  vis_IdTranGetUProp(t, &u);
  std::vector<std::string> out;
  if (!u) return out;
  int num = 0;
  vis_UPropGetNum(u, &num);
  for (int id = 1; id <= num; ++id) {
    char name[64] = "";
    int dims = 0, type = 0;
    vis_UPropGetType(u, id, name, &dims, &type);
    // Type 1 is read as an integer and any other type as a string. Reading through the matching
    // call matters because the two write into different kinds of buffer.
    if (type == 1) {
      int v = 0;
      vis_UPropValueInteger(u, id, &v);
      out.push_back(std::string(name) + "=" + std::to_string(v));
    } else {
      char text[128] = "";
      vis_UPropValueString(u, id, text);
      out.push_back(std::string(name) + "=" + text);
    }
  }
  return out;
}

// The result starts at 0, which the expected tables use for an element without an association of
// that type.
int ElemAssocOf(vdm_ABALib* p, int type, int e)
{
  int v = 0;
  vis_ConnectElemAssoc(p->connect, type, 1, &e, &v);
  return v;
}

int NodeAssocOf(vdm_ABALib* p, int type, int n)
{
  int v = 0;
  vis_ConnectNodeAssoc(p->connect, type, 1, &n, &v);
  return v;
}

// This is the untyped form of SetAt, for tables that hold properties, systems, surfaces or element
// data. The caller must cast to the type that the table really stores, since nothing here can
// check it.
void* Obj(vsy_HashTable* table, int n)
{
  void* data = nullptr;
  if (table) vsy_HashTableLookup(table, n, &data);
  return data;
}

std::vector<double> Point(vis_ASurf* s, int id)
{
  double x[3] = {0, 0, 0};
  vis_ASurfGetPointdv(s, id, x);
  return {x[0], x[1], x[2]};
}

// The type comes first, then up to three point numbers. The indices start at zero, so a line,
// which has only two points, reads as 1, 1, 2, 0.
std::vector<int> Segment(vis_ASurf* s, int id)
{
  int type = 0, ix[3] = {0, 0, 0};
  vis_ASurfGetSegment(s, id, &type, ix);
  return {type, ix[0], ix[1], ix[2]};
}

using Vd = std::vector<double>;
using Vi = std::vector<int>;
using Vs = std::vector<std::string>;

TEST_F(OdbSets, ModelOpenGivesSetsPropertiesOrientationsSurfacesAndTheirDatasets)
{
  ErrorRecorder errors;
  vdm_ABALib* p = Open(SetsFixture());
  // A recorded message and the library's error code are separate signals, so both are checked. The
  // assertions end the test here, before counts and tables of a failed open are read.
  ASSERT_EQ(errors.Count(), 0u) << errors.Last();
  ASSERT_EQ(vdm_ABALibError(p), 0);
  EXPECT_EQ(p->frame.phase, 2);
  const vdm_odbFields& o = p->odbf;
  EXPECT_EQ(o.setmax, 12);  // qozElemSet7 and qozNodeSet12; "qozNodeSet" has no number
  EXPECT_EQ(o.hasmatorient, 1);
  EXPECT_EQ(p->dofcount, 6);

  // Element sets in name order: ids are global element numbers; labels that name nothing
  // (99, the unknown instance's 1) are passed over; a region of no element set is made.
  struct Set {
    const char* name;
    Vi ids;
    const char* text;
    Vs uvalues;
  };
  // Capitals sort before small letters, so the root assembly's set comes last. The number in the
  // text is the owner's index from zero, 0 for PART-A, 1 for PART-B and 2 for the root assembly,
  // followed by the set's own name without the instance prefix.
  const Set elemsets[] = {
      {"PART-A_BEAMS", {5}, "0 BEAMS", {}},
      {"PART-A_LOOSE", {5}, "(none)", {"Section=Section-BEAM", "Section=Section-BEAM"}},
      {"PART-A_SHELL", {4}, "0 SHELL", {"Internal=1", "Section=Section-SHELL"}},
      {"PART-A_SOLIDS", {1, 2, 3}, "0 SOLIDS", {"Section=Section-SOLID"}},
      {"PART-B_ALL", {6, 7}, "1 ALL", {}},
      {"qozElemSet7", {1, 2, 7}, "2 qozElemSet7", {"Section=Section-SOLID"}},
  };
  ASSERT_EQ(p->numelemsets, 6);
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(elemsets[k].name);
    vis_IdTran* t = SetAt(p->elemsets, k + 1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(SetName(t), elemsets[k].name);
    EXPECT_EQ(SetIds(t), elemsets[k].ids);
    EXPECT_EQ(SetText(t), elemsets[k].text);
    EXPECT_EQ(SetUValues(t), elemsets[k].uvalues);
  }
  // A name sorts before a longer one that begins with it, so qozNodeSet precedes qozNodeSet12. Its
  // single node is 10, label 2 of PART-B after the eight nodes of PART-A.
  const Set nodesets[] = {
      {"PART-A_CS-1", {1, 2}, "0 CS-1", {}},
      {"qozNodeSet", {10}, "2 qozNodeSet", {}},
      {"qozNodeSet12", {9, 16}, "2 qozNodeSet12", {}},
  };
  ASSERT_EQ(p->numnodesets, 3);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(nodesets[k].name);
    vis_IdTran* t = SetAt(p->nodesets, k + 1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(SetName(t), nodesets[k].name);
    EXPECT_EQ(SetIds(t), nodesets[k].ids);
    EXPECT_EQ(SetText(t), nodesets[k].text);
  }

  // Properties: the section's own (1), and one made per assignment whose section has
  // none, named after the set, of the class of its first element.
  ASSERT_EQ(o.numeprop, 3);
  struct Prop {
    int id, eclass;
    const char* name;
  };
  // The class is 1 for the solid section, 2 for the property made from the shell element and 4 for
  // the one made from the beam. The ids follow the order of creation, with the defined section
  // first.
  const Prop props[] = {{1, 1, "SOLID"}, {2, 2, "PART-A_SHELL"}, {3, 4, "PART-A_LOOSE"}};
  for (const Prop& want : props) {
    SCOPED_TRACE(want.name);
    auto* prop = static_cast<vis_EProp*>(Obj(o.eprops, want.id));
    ASSERT_NE(prop, nullptr);
    int eclass = 0, id = 0;
    char name[81] = "", part[81] = "";
    vis_EPropInq(prop, &eclass);
    vis_EPropGetId(prop, &id);
    vis_EPropGetName(prop, name);
    // Part names are looked up by property id because part and property share one number; the
    // element table below expects associations 2 and 3 to be equal for the same reason.
    vis_ConnectPartName(p->connect, want.id, part);
    EXPECT_EQ(eclass, want.eclass);
    EXPECT_EQ(id, want.id);
    EXPECT_STREQ(name, want.name);
    EXPECT_STREQ(part, want.name);
  }
  // Per element: property and part, beam orientation, material system and its flag.
  struct Elem {
    int g, prop, beam, csys, flag;
  };
  // Elements 1 to 3 have the solid property and the turned system. Element 7 shares the property
  // but not the system, because the material orientation names only PART-A's SOLIDS. Element 6 is
  // untouched and must read zero throughout.
  const Elem elems[] = {{1, 1, 0, 1, 1},  {2, 1, 0, 1, 1}, {3, 1, 0, 1, 1}, {4, 2, -3, 0, 0},
                        {5, 3, -4, 0, 0}, {6, 0, 0, 0, 0}, {7, 1, 0, 0, 0}};
  for (const Elem& e : elems) {
    SCOPED_TRACE(e.g);
    EXPECT_EQ(ElemAssocOf(p, 2, e.g), e.prop);
    EXPECT_EQ(ElemAssocOf(p, 3, e.g), e.prop);
    EXPECT_EQ(ElemAssocOf(p, 4, e.g), e.beam);
    EXPECT_EQ(ElemAssocOf(p, 13, e.g), e.csys);
    EXPECT_EQ(ElemAssocOf(p, 14, e.g), e.flag);
  }
  // Element 5 is the only label of BEAMS that exists, so it carries the given vector. Element 1
  // belongs to SOLIDS, whose beam orientation used another method, and must therefore have no
  // entry in this object.
  auto* beams = static_cast<vis_ElemDat*>(Obj(o.elemdat, 28));
  ASSERT_NE(beams, nullptr);
  double v[3] = {0, 0, 0};
  vis_ElemDatDatadv(beams, 5, 0, v);
  EXPECT_EQ(Vd(v, v + 3), (Vd{0, 0, 1}));
  int has = -1;
  vis_ElemDatExist(beams, 1, 0, &has);
  EXPECT_EQ(has, 0);

  // Systems: the material orientation's (turned 90 degrees about z), then the datum
  // named like PART-A's node set, on that set's nodes.
  ASSERT_EQ(o.csysid, 2);
  // The nine values are the three axes one after another, so axes[0] to axes[2] are the first
  // axis.
  float origin[3], axes[9];
  vis_CoordSysGetOriginTriad(static_cast<vis_CoordSys*>(Obj(o.csys, 1)), origin, axes);
  EXPECT_NEAR(axes[0], 0.0f, 1e-6f);
  // A quarter turn about z puts the first axis along y. The absolute value accepts either sense of
  // rotation, while the origin must stay that of the datum.
  EXPECT_NEAR(std::fabs(axes[1]), 1.0f, 1e-6f);
  EXPECT_EQ(origin[2], 3.0f);
  for (int n : {1, 2}) EXPECT_EQ(NodeAssocOf(p, 4, n), 2) << n;
  // Node 3 is in PART-A but outside the set. Node 9 has label 1 in PART-B, so it would be caught
  // here if labels were applied without regard to their instance.
  for (int n : {3, 9}) EXPECT_EQ(NodeAssocOf(p, 4, n), 0) << n;

  // Surfaces: face sets with kit face numbers, edge sets with sides; the two surfaces
  // of one full name are one set; the empty edge set of PART-B_TOP is gone.
  struct Side {
    const char* name;
    int child;
    Vi ids, ents;
  };
  // Child 3 stands for faces and 2 for edges. An edge set takes the surface's name with EDGE added
  // and is numbered right after the face set, and the numbers stay without gaps when an empty set
  // is dropped.
  const Side sides[] = {{"ASSEMBLY_SKIN", 3, {2, 3, 4, 6}, {4, 5, 1, 4}},
                        {"ASSEMBLY_SKIN EDGE", 2, {4, 5}, {1, 1}},
                        {"PART-B_TOP", 3, {6, 6, 7}, {2, 6, 5}}};
  ASSERT_EQ(o.numsidesets, 3);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(sides[k].name);
    vis_IdTran* t = SetAt(o.sidesets, k + 1);
    ASSERT_NE(t, nullptr);
    int parent = 0, child = 0;
    vis_IdTranGetEntType(t, &parent, &child);
    EXPECT_EQ(SetName(t), sides[k].name);
    EXPECT_EQ(parent, 4);
    EXPECT_EQ(child, sides[k].child);
    EXPECT_EQ(SetIds(t), sides[k].ids);
    EXPECT_EQ(SetEnts(t), sides[k].ents);
  }

  // Analytic surfaces: one of each kind, the unknown type skipped.
  ASSERT_EQ(o.numasurf, 3);
  const char* names[] = {"PART-B_RIGID", "PART-B_DRUM", "PART-B_BOWL"};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(names[k]);
    auto* a = static_cast<vis_ASurf*>(Obj(o.asurfs, k + 1));
    ASSERT_NE(a, nullptr);
    int type = 0, npts = 0, nseg = 0;
    char name[81] = "";
    double fillet = 0;
    vis_ASurfInq(a, &type);
    vis_ASurfGetName(a, name);
    vis_ASurfGetFilletd(a, &fillet);
    vis_ASurfNumPoints(a, &npts);
    vis_ASurfNumSegments(a, &nseg);
    // The types are numbered 1 to 3 in the order SEGMENTS, CYLINDER, REVOLUTION, which is also the
    // order in which the fixture adds them; ODD came last and takes no number.
    EXPECT_EQ(type, k + 1);
    EXPECT_STREQ(name, names[k]);
    EXPECT_EQ(fillet, 0.25);
    ASSERT_EQ(npts, 6);
    ASSERT_EQ(nseg, 3);
    EXPECT_EQ(Point(a, 1), (Vd{0, 0, 0}));
    // Profile points are plane, so the third coordinate is filled with zero.
    EXPECT_EQ(Point(a, 6), (Vd{4, 2, 0}));
    EXPECT_EQ(Segment(a, 1), (Vi{1, 1, 2, 0}));
    EXPECT_EQ(Segment(a, 2), (Vi{2, 2, 3, 4}));  // start, end, centre
    EXPECT_EQ(Segment(a, 3), (Vi{3, 3, 5, 6}));  // from the circle's end
    void* named = nullptr;
    // The dictionary must return the very object held in the numbered table, not a second one of
    // the same name.
    vsy_DictionaryLookup(o.asurfdict, names[k], &named);
    EXPECT_EQ(named, a);
  }
  double ra[3], rb[3], rc[3];
  vis_ASurfGetSegmentRuledv(static_cast<vis_ASurf*>(Obj(o.asurfs, 2)), ra, rb, rc);
  EXPECT_EQ(Vd(ra, ra + 3), (Vd{1, 1, 1}));
  EXPECT_EQ(Vd(rb, rb + 3), (Vd{1, 3, 2}));
  EXPECT_EQ(Vd(rc, rc + 3), (Vd{1, 1, 6}));
  vis_ASurfGetSegmentRevdv(static_cast<vis_ASurf*>(Obj(o.asurfs, 3)), ra, rb, rc);
  EXPECT_EQ(Vd(ra, ra + 3), (Vd{1, 1, 1}));
  // With o = 1, 1, 1 and a = 1, 3, 2 the difference is 0, 2, 1. Its cross product with the x axis
  // is 0, 1, -2, and adding o gives 1, 2, -1.
  EXPECT_EQ(Vd(rb, rb + 3), (Vd{1, 2, -1}));  // o + (a - o) x e_x
  EXPECT_EQ(Vd(rc, rc + 3), (Vd{1, 3, 2}));

  // The table of contents: the model with its associations, the sets, side sets, and the
  // closing declarations of systems, materials, properties, curves and analytic surfaces.
  const Vs golden = {"GLOB.T",
                     "GLOB.FLAG.T",
                     "GLOB.INT.T",
                     "GLOB.HOL.T",
                     "PARAMETER.INT.T",
                     "PARAMETER.HOL.T",
                     "X.N",
                     "NID.N",
                     "ELEM.NODE.EL",
                     "ELEM.SIZE.E",
                     "ELEM.SHAP.E",
                     "ELEM.MIJK.E",
                     "ELEM.TYPE.E",
                     "ELEM.TYPE.EXT.E",
                     "ELEM.TYPE.HOL.E",
                     "ELEM.SPEC.E",
                     "EID.E",
                     "MID.E",
                     "PID.E",
                     "ERS.CID.E",
                     "ERS.VEC.E",
                     "EMT.CID.E",
                     "EMT.FLAG.E",
                     "PARTID.E",
                     "PARTNAME.ID.T",
                     "PARTNAME.T",
                     "SET.ELEM.T:1",
                     "SET.ELEM.T:2",
                     "SET.ELEM.T:3",
                     "SET.ELEM.T:4",
                     "SET.ELEM.T:5",
                     "SET.ELEM.T:6",
                     "SET.NODE.T:1",
                     "SET.NODE.T:2",
                     "SET.NODE.T:3",
                     "SET.ELEM.FACE.T:1",
                     "SET.ELEM.EDGE.T:2",
                     "SET.ELEM.FACE.T:3",
                     "CSYS.T",
                     "CSYS.TYPE.T",
                     "CSYS.ID.T",
                     "MATL.FLAG.T",
                     "MATL.INT.T",
                     "MATL.T",
                     "MATL.TYPE.T",
                     "MATL.ID.T",
                     "MATL.NAME.T",
                     "PROP.FLAG.T",
                     "PROP.INT.T",
                     "PROP.T",
                     "PROP.HOL.T",
                     "PROP.TYPE.T",
                     "PROP.ID.T",
                     "PROP.NAME.T",
                     "FUNC.T",
                     "FUNC.INT.T",
                     "FUNC.TYPE.T",
                     "FUNC.ID.T"};
  Vs want = golden;
  // The datasets are declared surface by surface, six for one number before the next begins. The
  // whole list is compared, so a change in the order of declaration fails the test just as a lost
  // name does.
  for (const char* k : {"1", "2", "3"})
    for (const char* d : {"NAME", "TYPE", "PNTS", "SEGS", "SEGTYPE", "DBL"})
      want.push_back(std::string("ASURF.") + d + ".T:" + k);
  EXPECT_EQ(kittest::DatasetNames(p->library), want);
  EXPECT_EQ(p->numds, int(want.size()));
  // The material with its temperature curves (modulus and ratio), declared above.
  EXPECT_EQ(o.nummprop, 1);
  EXPECT_EQ(o.numtcurve, 2);
}

// Face codes of the database to side numbers and kinds, and sides to the kit's faces.
TEST(OdbSetsFaces, FaceCodesGiveSidesAndKindsAndSidesGiveKitFaces)
{
  struct Code {
    int code, shape, planekind, side, kind;  // kind 9: left as it was
  };
  // Codes 11 to 16 give sides 1 to 6, as faces on a solid but as edges under the plane flag or on
  // shape 1. Codes 101 to 104 are edges 1 to 4. Codes 1001 to 1003 give side 1, a face on shapes 2
  // and 3 and an edge on shapes 1 and 7. The neighbours of these ranges are refused.
  const Code codes[] = {{11, 7, 0, 1, 3},   {16, 7, 0, 6, 3},   {12, 3, 1, 2, 2},
                        {13, 1, 0, 3, 2},   {101, 3, 0, 1, 2},  {104, 7, 0, 4, 2},
                        {1001, 2, 0, 1, 3}, {1003, 3, 0, 1, 3}, {1002, 7, 0, 1, 2},
                        {1002, 1, 0, 1, 2}, {10, 7, 0, 0, 9},   {17, 7, 0, 0, 9},
                        {100, 3, 0, 0, 9},  {105, 3, 0, 0, 9},  {1000, 3, 0, 0, 9},
                        {1004, 3, 0, 0, 9}, {0, 7, 0, 0, 9},    {-11, 7, 0, 0, 9}};
  for (const Code& c : codes) {
    // The start values are ones the function would not produce: a refused code has to overwrite
    // side with 0 and leave kind at 9.
    int side = -1, kind = 9;
    vdm_odbFaceNumber(c.code, c.shape, c.planekind, &side, &kind);
    EXPECT_EQ(side, c.side) << c.code << " on shape " << c.shape;
    EXPECT_EQ(kind, c.kind) << c.code << " on shape " << c.shape;
  }
  struct Shape {
    int shape;
    Vi faces;  // sides 0..7
  };
  // Flat shapes keep their side numbers and the solids reorder theirs: side 3 of shape 4 is face
  // 4, shape 6 swaps 4 and 5, and sides 4, 5, 6 of shape 7 become 6, 4, 5. Zero means no face, for
  // sides past the shape's last one and for shapes without faces here.
  const Shape shapes[] = {{0, {0, 0, 0, 0, 0, 0, 0, 0}}, {1, {0, 0, 0, 0, 0, 0, 0, 0}},
                          {2, {0, 1, 2, 3, 0, 0, 0, 0}}, {3, {0, 1, 2, 3, 4, 0, 0, 0}},
                          {4, {0, 1, 2, 4, 3, 0, 0, 0}}, {5, {0, 0, 0, 0, 0, 0, 0, 0}},
                          {6, {0, 1, 2, 3, 5, 4, 0, 0}}, {7, {0, 1, 2, 3, 6, 4, 5, 0}},
                          {8, {0, 0, 0, 0, 0, 0, 0, 0}}, {9, {0, 0, 0, 0, 0, 0, 0, 0}}};
  for (const Shape& sh : shapes) {
    Vi got;
    for (int side = 0; side <= 7; ++side) got.push_back(vdm_odbKitFace(sh.shape, side));
    EXPECT_EQ(got, sh.faces) << "shape " << sh.shape;
  }
}

// What is left open or unsafe in the rules: short section names, long names, labels and
// instances naming nothing, a plane model's surfaces, angles beyond the float range.
TEST_F(OdbSets, EdgeCasesOfNamesLabelsAndOrientations)
{
  const std::string longInst(90, 'I');
  const std::string cut = (longInst + "_SURF").substr(0, 80);
  struct Case {
    const char* what;
    OdbBuilder db;
    std::function<void(vdm_ABALib*)> check;
  };
  // The builder is returned with the instance still current, so sets and assignments that a case
  // adds belong to it until Root is called. There are no sections or sets yet, so the counts in
  // the checks come from the case alone.
  auto base = [](const std::string& inst) {
    OdbBuilder b;
    b.DatumCsys(SetsDatumOf("CS"));
    b.Instance(inst);
    for (int l = 1; l <= 4; ++l) b.Node(l, float(l), 0, 0);
    b.Element(1, "S4", {1, 2, 3, 4});
    b.Element(2, "S4", {1, 2, 3, 4});
    return b;
  };
  std::vector<Case> cases;
  {
    // A section name of eight characters or fewer keys the empty name: an assignment of
    // another short name finds the property of the first.
    OdbBuilder b = base("P");
    b.Section(SetsSection(SectKind::HomogeneousShell, "SHORT"));
    b.ElementSet("E", {{"", {1}}}).Assignment("E", "TINY");
    cases.push_back({"short section names share the empty key", b, [](vdm_ABALib* p) {
                       // One property rather than two shows that TINY found the one made for
                       // SHORT. Element 2 is outside the set and stays without any.
                       EXPECT_EQ(p->odbf.numeprop, 1);
                       EXPECT_EQ(ElemAssocOf(p, 2, 1), 1);
                       EXPECT_EQ(ElemAssocOf(p, 2, 2), 0);
                     }});
  }
  {
    OdbBuilder b = base(longInst);
    // Only labels 1 and 2 exist. The others lie past the last label, at zero and below it, so both
    // ends of the lookup are tried.
    b.ElementSet("E", {{"", {1, 2, 3, 0, -5}}});
    b.AnalyticSurface(SetsAnalyticOf("SURF", "SEGMENTS"));
    cases.push_back({"long names are cut to 80 characters; unknown labels passed over", b,
                     [cut, longInst](vdm_ABALib* p) {
                       ASSERT_EQ(p->odbf.numasurf, 1);
                       char name[81] = "";
                       vis_ASurfGetName(static_cast<vis_ASurf*>(Obj(p->odbf.asurfs, 1)), name);
                       EXPECT_EQ(std::string(name), cut);
                       void* named = nullptr;
                       vsy_DictionaryLookup(p->odbf.asurfdict, cut.c_str(), &named);
                       EXPECT_NE(named, nullptr);
                       vis_IdTran* t = SetAt(p->elemsets, 1);
                       EXPECT_EQ(SetName(t), (longInst + "_E").substr(0, 80));
                       EXPECT_EQ(SetIds(t), (Vi{1, 2}));
                       EXPECT_EQ(SetText(t), "0 E");
                     }});
  }
  {
    OdbBuilder b = base("P");
    b.ElementSet("E", {{"", {1}}});
    b.Assignment("", "Section-X");                   // a region without a name
    // The unknown label is dropped before the element class is taken, so the property is made from
    // element 2, the first label that exists.
    b.Assignment("R", "Section-X", {{"", {7, 2}}});  // 7 names nothing
    b.BeamOrientation("NONE", {1, 0, 0});
    b.MaterialOrientation("NONE", "CS", 0, 1e300);  // no such set: nothing changes
    b.MaterialOrientation("E", "CS", 0, 1e300);     // beyond the float range: no turn
    b.Root().NodeSet("qozNodeSet99999999999", {{"P", {1}}});
    cases.push_back({"regions, orientations and patterns that name nothing", b, [](vdm_ABALib* p) {
                       // These are the sets of E and R; the region without a name makes none.
                       EXPECT_EQ(p->numelemsets, 2);
                       EXPECT_EQ(p->odbf.setmax, 0);  // the number overflows an int
                       EXPECT_EQ(ElemAssocOf(p, 2, 2), 1);
                       EXPECT_EQ(ElemAssocOf(p, 2, 1), 0);
                       // A beam orientation for an unknown set must not even create the object
                       // that holds the vectors.
                       EXPECT_EQ(Obj(p->odbf.elemdat, 28), nullptr);
                       // The orientation of the unknown set still uses up system number 1, though
                       // no element refers to it, so the system of set E is number 2.
                       ASSERT_EQ(p->odbf.csysid, 2);
                       EXPECT_EQ(ElemAssocOf(p, 13, 1), 2);
                       float origin[3], axes[9];
                       vis_CoordSysGetOriginTriad(static_cast<vis_CoordSys*>(Obj(p->odbf.csys, 2)),
                                                  origin, axes);
                       EXPECT_EQ(Vd(axes, axes + 3), (Vd{1, 0, 0}));
                       EXPECT_EQ(Vd(axes + 3, axes + 6), (Vd{0, 1, 0}));
                     }});
  }
  {
    OdbBuilder b;
    b.Instance("P");
    for (int l = 1; l <= 4; ++l) b.Node(l, float(l), 0, 0);
    b.Element(1, "CPS4", {1, 2, 3, 4});
    // Code 12 is side 2 and becomes an edge because the model is plane, while 1001 remains face 1.
    // The third pair names element 5, which does not exist, so the edge set has one entry and not
    // two.
    b.Surface("S", {{"", {1, 1, 5}}}, {{"", {12, 1001, 12}}});
    cases.push_back({"a plane model's side codes are edges; whole-element faces stay faces", b,
                     [](vdm_ABALib* p) {
                       ASSERT_EQ(p->odbf.numsidesets, 2);
                       EXPECT_EQ(SetName(SetAt(p->odbf.sidesets, 1)), "P_S");
                       EXPECT_EQ(SetEnts(SetAt(p->odbf.sidesets, 1)), (Vi{1}));
                       EXPECT_EQ(SetName(SetAt(p->odbf.sidesets, 2)), "P_S EDGE");
                       EXPECT_EQ(SetEnts(SetAt(p->odbf.sidesets, 2)), (Vi{2}));
                     }});
  }
  int k = 0;
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    ErrorRecorder errors;
    // A separate path for each case keeps its database from replacing that of an earlier one in
    // the adapter.
    vdm_ABALib* p = Open(c.db, 3, "edge" + std::to_string(k++) + ".odb");
    ASSERT_EQ(errors.Count(), 0u) << errors.Last();
    ASSERT_EQ(vdm_ABALibError(p), 0);
    c.check(p);
  }
}

// Each progress text of the pass stops the open there without an error code, with the
// sets built so far unnumbered; closing frees them (the leak checker watches), and an
// open after it builds everything again.
TEST_F(OdbSets, InterruptionsStopAtEachStepAndTheReleaseFreesWhatWasBuilt)
{
  struct Stop {
    const char* at;
    int elemsets, nodesets, sidesets, asurfs;
  };
  // A row gives the counts at the moment its step is announced, so a step's own result first shows
  // in the row after it. Coordinate systems has no column, and the row for Surface sets therefore
  // repeats the numbers before it. The last text matches no step and lets the open finish.
  const Stop stops[] = {{"Sections", 0, 0, 0, 0},     {"Element sets", 0, 0, 0, 0},
                        {"Node sets", 6, 0, 0, 0},    {"Coordinate systems", 6, 3, 0, 0},
                        {"Surface sets", 6, 3, 0, 0}, {"Analytic surfaces", 6, 3, 3, 0},
                        {"(none)", 6, 3, 3, 3}};
  int k = 0;
  for (const Stop& s : stops) {
    SCOPED_TRACE(s.at);
    ErrorRecorder errors;
    const std::string path = "stop" + std::to_string(k++) + ".odb";
    // The steps of Open are written out here because the interrupting function has to be set
    // between creating the library and opening the database.
    adapter->Add(path, SetsFixture());
    vdm_ABALib* p = Lib(3);
    odbtest::Interrupter stop{s.at, {}};
    vdm_ABALibSetFunction(p, 2, odbtest::InterruptAt, &stop);
    vdm_ABALibOpen(p, 0, path.c_str(), 8);
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    EXPECT_EQ(vdm_ABALibError(p), 0);
    EXPECT_EQ(p->numelemsets, s.elemsets);
    EXPECT_EQ(p->numnodesets, s.nodesets);
    EXPECT_EQ(p->odbf.numsidesets, s.sidesets);
    EXPECT_EQ(p->odbf.numasurf, s.asurfs);
    const bool complete = std::string(s.at) == "(none)";
    // Phase 2 is reached only by a completed open; an interrupted one stays at 1 while its error
    // code is still 0.
    EXPECT_EQ(p->frame.phase, complete ? 2 : 1);
    if (complete) {
      const Vs order = {"Sections",           "Element sets", "Node sets",
                        "Coordinate systems", "Surface sets", "Analytic surfaces"};
      // The open reports other texts before this pass, so the comparison starts at the first step
      // found. The length is asserted before the range is formed, as the iterator would otherwise
      // run past the end.
      auto from = std::find(stop.seen.begin(), stop.seen.end(), "Sections");
      ASSERT_GE(stop.seen.end() - from, std::ptrdiff_t(order.size()));
      EXPECT_EQ(Vs(from, from + std::ptrdiff_t(order.size())), order);
      // Closing clears counts and tables but leaves the library object itself in use: the same p
      // is opened again below and must reach the same counts as the first time.
      vdm_ABALibClose(p);
      EXPECT_EQ(p->numelemsets, 0);
      EXPECT_EQ(p->odbf.elemsetdict, nullptr);
      EXPECT_EQ(p->odbf.sidesets, nullptr);
      // The interrupter is taken off first, so the second open runs without it and adds nothing to
      // the texts seen.
      vdm_ABALibSetFunction(p, 2, nullptr, nullptr);
      vdm_ABALibOpen(p, 0, path.c_str(), 8);
      EXPECT_EQ(vdm_ABALibError(p), 0);
      EXPECT_EQ(p->numelemsets, 6);
      EXPECT_EQ(p->odbf.numsidesets, 3);
    }
  }
}

}  // namespace
