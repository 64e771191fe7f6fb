// The output database's sections as kit element properties naming their parts, and the
// beam profiles as the kit's beam shapes, seen through the kit's own objects; and the
// whole road through an open, with what an interruption by the database leaves.
#include "OdbPropsTest.h"
#include "fekit/KitTestSupport.h"
#include "vdm/vdmodbMat_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_EProp.h"
#include "vsy/vsy_Dictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using odbapi::ProfileInfo;
using odbapi::SectionInfo;
using odbapi::SectionLayer;
using odbtest::OdbBuilder;
using odbtest::OdbProps;
using odbtest::OdbPropsAt;
using odbtest::OdbPropsList;
using odbtest::OdbPropsNum;
using SectKind = SectionInfo::Kind;
using ProfileKind = ProfileInfo::Kind;

// Every value set on a property, in the kit's type order; the 40 beam dimensions as
// "position=value" of the positions that are not 0.
std::string PropValuesText(vis_EProp* e)
{
  // An empty property leaves num at 0 and the result is the empty string, which is what the case
  // of a profile class without a kit shape expects. The types array holds 256 codes.
  int num = 0, types[256] = {0};
  vis_EPropValueTypes(e, &num, types);
  std::string s;
  for (int i = 0; i < num; ++i) {
    int columns = 0, locations = 0, datatype = 0;
    vis_EPropValueParams(e, types[i], &columns, &locations, &datatype);
    // The kit describes each value as a table, and its full size must be allocated before the
    // value calls below write into the vector. A shell thickness, for instance, prints four
    // numbers under 7.
    const int n = columns * locations;
    s += (i ? " | " : "") + std::to_string(types[i]) + ":";
    // The datatype decides which value call fits: 1 is read as integers, anything else as doubles.
    if (datatype == 1) {
      std::vector<int> v(static_cast<size_t>(n));
      vis_EPropValueInteger(e, types[i], v.data());
      for (int x : v) s += " " + std::to_string(x);
      continue;
    }
    std::vector<double> v(static_cast<size_t>(n));
    vis_EPropValueDouble(e, types[i], v.data());
    // Type 82 is sparse, so its entries carry their positions. The second end repeats the first
    // from position 20: a 0.1 by 0.2 rectangle reads "0=0.1 1=0.2 20=0.1 21=0.2". A dimension of 0
    // does not appear, so in this text it looks the same as one never set.
    if (types[i] != 82) {
      s += " " + OdbPropsList(v.data(), n);
      continue;
    }
    for (int k = 0; k < n; ++k)
      if (v[static_cast<size_t>(k)] != 0.0)
        s += " " + std::to_string(k) + "=" + OdbPropsNum(v[static_cast<size_t>(k)]);
  }
  return s;
}

// Class, name, the name of the part of its id, then the values.
std::string PropText(vdm_ABALib* p, vis_EProp* e)
{
  // The property's own name and the part name are fetched separately because they can differ: a
  // composite has an empty name while its part is called PLY. The part is looked up by the
  // property's id, so the text also shows that the id ties the two together.
  int eclass = -1, id = 0;
  char name[96] = {0}, part[96] = {0};
  vis_EPropInq(e, &eclass);
  vis_EPropGetId(e, &id);
  vis_EPropGetName(e, name);
  vis_ConnectPartName(p->connect, id, part);
  return "class " + std::to_string(eclass) + " '" + name + "' part '" + part + "' | " +
         PropValuesText(e);
}

// Fields not set here keep the defaults of SectionInfo. The default material STEEL is the first
// one the tests add, so it reads back as id 1.
SectionInfo SectOf(SectKind kind, std::string name, std::string material = "STEEL")
{
  SectionInfo s;
  s.kind = kind;
  s.name = std::move(name);
  s.material = std::move(material);
  return s;
}

// The thickness is stored whatever the type says. That lets the cases show that the type decides:
// "UNIFORM" yields the entry 7, while another or an empty type yields none.
SectionInfo SectShell(double thickness, int points, std::string thicknessType)
{
  SectionInfo s = SectOf(SectKind::HomogeneousShell, "Section-SHELL");
  s.thickness = thickness;
  s.numIntPts = points;
  s.thicknessType = std::move(thicknessType);
  return s;
}

// The section keeps the material STEEL from SectOf, yet the expected texts of composites have no
// entry 0. Their materials come from the layers, under 99.
SectionInfo SectComposite(SectKind kind, bool symmetric, std::vector<SectionLayer> layup)
{
  SectionInfo s = SectOf(kind, "Section-PLY");
  s.symmetric = symmetric;
  s.layup = std::move(layup);
  return s;
}

// The profile is given by name and has to match one added to the builder; the cases use
// "NOPROFILE" for one that is not found. Each inner vector holds the coordinates of one output
// point.
SectionInfo SectBeam(std::string profile, std::vector<std::vector<double>> points)
{
  SectionInfo s = SectOf(SectKind::Beam, "Section-BEAM");
  s.profile = std::move(profile);
  s.outputPoints = std::move(points);
  return s;
}

using OdbSectionCase = odbtest::OdbPropsCase<SectionInfo>;

// Each case opens a database of its own holding one section, so the property is always number 1.
// STEEL is added before ALU, which gives them the ids 1 and 2 seen in the expected texts.
TEST_F(OdbProps, SectionsBecomeElementPropertiesNamingTheirParts)
{
  // The thickness type stays at its default here, and the thickness is still expected. A shell
  // without a type, in contrast, gets none.
  SectionInfo membrane = SectOf(SectKind::Membrane, "Section-MEM");
  membrane.thickness = 0.5;
  // A layer gives material, thickness, angle and number of points. Thickness, angle and points
  // differ in every layer, so a mirrored stack shows its order: thicknesses 1 2 3 become 1 2 3 3 2
  // 1, and materials 1 2 1 become 1 2 1 1 2 1.
  const std::vector<SectionLayer> three = {
      {"STEEL", 1.0, 0.0, 3}, {"ALU", 2.0, 45.0, 5}, {"STEEL", 3.0, 90.0, 7}};
  const OdbSectionCase cases[] = {
      {"a twelve-character name gives its last four characters",
       SectOf(SectKind::HomogeneousSolid, "Section-ABCD"), "class 1 'ABCD' part 'ABCD' | 0: 1"},
      {"a name of eight characters gives the empty name",
       SectOf(SectKind::HomogeneousSolid, "Section-"), "class 1 '' part '' | 0: 1"},
      {"a name of fewer characters gives the empty name too",
       SectOf(SectKind::HomogeneousSolid, "SOLID"), "class 1 '' part '' | 0: 1"},
      {"a material not in the database sets no material id",
       SectOf(SectKind::HomogeneousSolid, "Section-X", "NONE"), "class 1 'X' part 'X' | "},
      {"membrane thickness at every location", membrane,
       "class 3 'MEM' part 'MEM' | 0: 1 | 7: 0.5 0.5 0.5 0.5"},
      {"a uniform shell", SectShell(0.25, 5, "UNIFORM"),
       "class 2 'SHELL' part 'SHELL' | 0: 1 | 7: 0.25 0.25 0.25 0.25 | 89: 0 | 96: 1 | 100: 5"},
      {"a shell of another thickness type has no thickness",
       SectShell(0.25, 5, "NODAL ANALYTICAL FIELD"),
       "class 2 'SHELL' part 'SHELL' | 0: 1 | 89: 0 | 96: 1 | 100: 5"},
      {"a shell without a thickness type has none either", SectShell(0.25, 3, ""),
       "class 2 'SHELL' part 'SHELL' | 0: 1 | 89: 0 | 96: 1 | 100: 3"},
      {"a symmetric composite shell of three layers stacks its mirror image",
       SectComposite(SectKind::CompositeShell, true, three),
       "class 2 '' part 'PLY' | 89: 2 | 96: 6 | 97: 1 2 3 3 2 1 | 98: 0 45 90 90 45 0 | "
       "99: 1 2 1 1 2 1 | 100: 3 5 7 7 5 3"},
      {"a layer material missing from the materials is 0, an angle not given is 0",
       SectComposite(SectKind::CompositeShell, false,
                     {{"STEEL", 1.0, 30.0, 3}, {"GLASS", 2.0, {}, 5}}),
       "class 2 '' part 'PLY' | 89: 2 | 96: 2 | 97: 1 2 | 98: 30 0 | 99: 1 0 | 100: 3 5"},
      {"a composite solid is never mirrored", SectComposite(SectKind::CompositeSolid, true, three),
       "class 1 '' part 'PLY' | 89: 2 | 96: 3 | 97: 1 2 3 | 98: 0 45 90 | 99: 1 2 1 | 100: 3 5 7"},
      {"a composite without layers", SectComposite(SectKind::CompositeShell, true, {}),
       "class 2 '' part 'PLY' | 89: 2 | 96: 0"},
      {"a beam whose profile is missing: name, material and output points at both ends",
       SectBeam("NOPROFILE", {{1, 2}, {3, 4}}),
       "class 4 'BEAM' part 'BEAM' | 0: 1 | 30: 1 2 1 2 | 31: 3 4 3 4"},
      {"five output points give four; one of a single coordinate is passed over",
       SectBeam("NOPROFILE", {{1, 2}, {3}, {5, 6}, {7, 8}, {9, 10}}),
       "class 4 'BEAM' part 'BEAM' | 0: 1 | 30: 1 2 1 2 | 32: 5 6 5 6 | 33: 7 8 7 8"},
      {"a beam with its profile", SectBeam("RECT", {}),
       "class 4 'BEAM' part 'BEAM' | 0: 1 | 81: 8 | 82: 0=0.1 1=0.2 20=0.1 21=0.2"},
  };
  for (const OdbSectionCase& c : cases) {
    vdm_ABALib* p = Open(OdbBuilder()
                             .Material({"STEEL", {}, {}, {}, {}})
                             .Material({"ALU", {}, {}, {}, {}})
                             .Profile({ProfileKind::Rectangular, "RECT", {0.1, 0.2}, {}})
                             .Section(c.input),
                         c.what);
    // The count is asserted before property 1 is fetched, so a section that was not converted ends
    // the test here instead of reaching PropText.
    ASSERT_EQ(p->odbf.numeprop, 1) << c.what;
    EXPECT_EQ(PropText(p, OdbPropsAt<vis_EProp>(p->odbf.eprops, 1)), c.expected) << c.what;
  }
}

TEST_F(OdbProps, SectionsAreNumberedInOrderAndFoundByTheirStoredName)
{
  // The first eight characters are dropped from the name, leaving 90 of the 98. That is longer
  // than the 80 a part name keeps, so the two lookups below need different strings.
  const std::string longName = "Section-" + std::string(90, 'N');
  vdm_ABALib* p = Open(OdbBuilder()
                           .Section(SectOf(SectKind::HomogeneousSolid, "Section-A"))
                           .Section(SectOf(SectKind::Beam, longName))
                           .Section(SectComposite(SectKind::CompositeShell, false, {})));
  ASSERT_EQ(p->odbf.numeprop, 3);
  const std::string stored[3] = {"A", longName.substr(8), "PLY"};
  for (int id = 1; id <= 3; ++id) {
    vis_EProp* e = OdbPropsAt<vis_EProp>(p->odbf.eprops, id);
    ASSERT_NE(e, nullptr);
    int own = 0;
    vis_EPropGetId(e, &own);
    EXPECT_EQ(own, id);
    void* found = nullptr;
    // The dictionary is asked with the full stored name, all 90 characters of the long one, and
    // must hand back the very object in the list, not an equal one.
    vsy_DictionaryLookup(p->odbf.epropdict, stored[id - 1].c_str(), &found);
    EXPECT_EQ(found, e) << id;
    char part[96] = {0};
    vis_ConnectPartName(p->connect, id, part);
    // The part name is cut at 80 characters, which fits the buffer of 96 with its terminator.
    EXPECT_EQ(std::string(part), stored[id - 1].substr(0, 80)) << id;
  }
}

using OdbProfileCase = odbtest::OdbPropsCase<ProfileInfo>;

// The conversion is called directly on a fresh property, so the texts hold neither material nor
// output points. For an arbitrary profile the first row is the start point and each later row ends
// a segment. A skipped row joins its neighbours: (0,0), (1,0) without thickness, (1,1) gives the
// one segment 0 0 1 1, written once per end.
TEST_F(OdbProps, BeamProfilesTakeTheKitsShapes)
{
  // A third box value of 1 spreads the fourth over all walls and ignores the rest; with 0 the
  // thicknesses 1 2 3 4 are written as 4 2 3 1. The offset under 23 is half the height less l:
  // 10/2 - 1 = 4 for the I, 10/2 - 2 = 3 for the T, and no entry when it is 0. The generalized
  // constants 3 and 4 change places, and the sixth is not written.
  const OdbProfileCase cases[] = {
      {"box of uniform thickness",
       {ProfileKind::Box, "P", {10, 20, 1, 0.5, 7, 8, 9}, {}},
       "81: 2 | 82: 0=10 1=20 2=0.5 3=0.5 4=0.5 5=0.5 20=10 21=20 22=0.5 23=0.5 24=0.5 25=0.5"},
      {"box of four thicknesses",
       {ProfileKind::Box, "P", {10, 20, 0, 1, 2, 3, 4}, {}},
       "81: 2 | 82: 0=10 1=20 2=4 3=2 4=3 5=1 20=10 21=20 22=4 23=2 24=3 25=1"},
      {"I of both flanges, offset h/2 - l",
       {ProfileKind::I, "P", {1, 10, 4, 6, 0.5, 0.6, 0.7}, {}},
       "23: 4 4 | 81: 4 | 82: 0=4 1=6 2=10 3=0.5 4=0.6 5=0.7 20=4 21=6 22=10 23=0.5 24=0.6 25=0.7"},
      {"I without a bottom flange is a T",
       {ProfileKind::I, "P", {1, 10, 0, 6, 0, 0.6, 0.7}, {}},
       "23: 4 4 | 81: 11 | 82: 0=6 1=10 2=0.6 3=0.7 20=6 21=10 22=0.6 23=0.7"},
      {"I without a top flange is a T turned over",
       {ProfileKind::I, "P", {1, 10, 4, 0, 0.5, 0, 0.7}, {}},
       "23: 4 4 | 81: 11 | 82: 0=4 1=10 2=0.5 3=0.7 20=4 21=10 22=0.5 23=0.7 | 104: 180"},
      {"I whose l is h/2 has no offset",
       {ProfileKind::I, "P", {5, 10, 4, 6, 0.5, 0.6, 0.7}, {}},
       "81: 4 | 82: 0=4 1=6 2=10 3=0.5 4=0.6 5=0.7 20=4 21=6 22=10 23=0.5 24=0.6 25=0.7"},
      {"T with offset",
       {ProfileKind::T, "P", {8, 10, 2, 1, 0.5}, {}},
       "23: 3 3 | 81: 11 | 82: 0=8 1=10 2=1 3=0.5 20=8 21=10 22=1 23=0.5"},
      {"circular", {ProfileKind::Circular, "P", {3}, {}}, "81: 5 | 82: 0=3 20=3"},
      {"pipe: nothing beyond radius and wall",
       {ProfileKind::Pipe, "P", {3, 0.25}, {}},
       "81: 6 | 82: 0=3 1=0.25 20=3 21=0.25"},
      {"rectangular", {ProfileKind::Rectangular, "P", {1, 2}, {}}, "81: 8 | 82: 0=1 1=2 20=1 21=2"},
      {"trapezoidal: a, c, b",
       {ProfileKind::Trapezoidal, "P", {1, 2, 3, 4}, {}},
       "81: 9 | 82: 0=1 1=3 2=2 20=1 21=3 22=2"},
      {"hexagonal",
       {ProfileKind::Hexagonal, "P", {2, 0.1}, {}},
       "81: 10 | 82: 0=2 1=0.1 20=2 21=0.1"},
      {"L",
       {ProfileKind::L, "P", {5, 6, 0.5, 0.6}, {}},
       "81: 3 | 82: 0=5 1=6 2=0.5 3=0.6 20=5 21=6 22=0.5 23=0.6"},
      {"generalized: the section constants",
       {ProfileKind::Generalized, "P", {1, 2, 3, 4, 5, 6, 7}, {}},
       "14: 1 1 | 15: 2 2 | 16: 4 4 | 17: 3 3 | 18: 5 5 | 25: 7 7 | 81: 0"},
      {"arbitrary of four rows: three segments",
       {ProfileKind::Arbitrary, "P", {}, {{0, 0}, {1, 0, 0.1}, {1, 1, 0.2}, {0, 1, 0.3}}},
       "81: 23 | 118: 3 | 119: 0.1 0.2 0.3 0.1 0.2 0.3 | 120: 0 0 1 0 1 1 0 1 0 0 1 0 1 1 0 1"},
      {"arbitrary: a row without its thickness is passed over",
       {ProfileKind::Arbitrary, "P", {}, {{0, 0}, {1, 0}, {1, 1, 0.2}}},
       "81: 23 | 118: 1 | 119: 0.2 0.2 | 120: 0 0 1 1 0 0 1 1"},
      {"arbitrary without a start point",
       {ProfileKind::Arbitrary, "P", {}, {{0}}},
       "81: 23 | 118: 0"},
      {"a class without a kit shape writes nothing",
       {ProfileKind::Elliptical, "P", {2, 1}, {}},
       ""},
      {"dimensions the view leaves out read 0",
       {ProfileKind::Pipe, "P", {3}, {}},
       "81: 6 | 82: 0=3 20=3"},
  };
  // One empty database serves all cases, since the profile is passed in and not looked up by name.
  vdm_ABALib* p = Open(OdbBuilder());
  for (const OdbProfileCase& c : cases) {
    vis_EProp* e = vis_EPropBegin();
    // Class 4 is the one beam sections receive, as the expected texts of the section test show.
    vis_EPropDef(e, 4);
    vdm_odbBeamProfile(p, e, c.input);
    EXPECT_EQ(PropValuesText(e), c.expected) << c.what;
    // The kit must have accepted each value, and the property must also be free of errors when
    // nothing was written.
    EXPECT_EQ(vis_EPropError(e), 0) << c.what;
    // This property was begun by the test and is not in the library's list, so the test has to end
    // it.
    vis_EPropEnd(e);
  }
}

// A section stores its material as an id, which must exist by the time the section is converted; a
// material that is not found leaves the entry out. Hence materials come first.
TEST_F(OdbProps, OpenConvertsMaterialsBeforeSectionsAndReleasesThemAtClose)
{
  const OdbBuilder db = OdbBuilder()
                            .Material({"STEEL", {}, {}, {}, {}})
                            .Material({"ALU", {}, {}, {}, {}})
                            .Profile({ProfileKind::Circular, "ROUND", {2}, {}})
                            .Section(SectOf(SectKind::HomogeneousSolid, "Section-SOLID", "ALU"))
                            .Section(SectBeam("ROUND", {}))
                            .Section(SectShell(1.0, 5, "UNIFORM"));
  vdm_ABALib* p = Open(db);
  EXPECT_EQ(p->frame.open, 8);
  EXPECT_EQ(p->frame.phase, 2);
  EXPECT_EQ(p->odbf.nummprop, 2);
  EXPECT_EQ(p->odbf.numeprop, 3);
  EXPECT_NE(p->odbf.gridfun, nullptr);
  // The solid names ALU, the second material. Id 2 therefore proves a real lookup, where the
  // default STEEL would give 1.
  int mid = 0;
  vis_EPropValueInteger(OdbPropsAt<vis_EProp>(p->odbf.eprops, 1), 0, &mid);
  EXPECT_EQ(mid, 2);
  // Starting at -1 keeps an unread value apart from shape 0, which a generalized profile has. The
  // expected 5 is the circular shape of ROUND.
  int shape = -1;
  vis_EPropValueInteger(OdbPropsAt<vis_EProp>(p->odbf.eprops, 2), 81, &shape);
  EXPECT_EQ(shape, 5);

  // Closing empties the library's lists but p itself stays usable: its fields are read below and
  // it is opened again.
  vdm_ABALibClose(p);
  EXPECT_EQ(p->odbf.mprops, nullptr);
  EXPECT_EQ(p->odbf.eprops, nullptr);
  EXPECT_EQ(p->odbf.mpropdict, nullptr);
  EXPECT_EQ(p->odbf.gridfun, nullptr);
  EXPECT_EQ(p->odbf.numeprop + p->odbf.nummprop + p->odbf.numtcurve + p->odbf.csysid, 0);
  // A second open of the same library numbers from 1 again.
  vdm_ABALibOpen(p, 0, "props.odb", 8);
  // The counts match the first open; anything carried over would raise them, for example to 4 and
  // 6.
  EXPECT_EQ(p->odbf.nummprop, 2);
  EXPECT_EQ(p->odbf.numeprop, 3);
}

// The three failures strike at successive stages of the open. With the second profile call
// failing, two sections are counted: the second was entered before its profile was asked for, and
// the third is never reached.
TEST_F(OdbProps, AThrowOfTheDatabaseKeepsWhatWasMadeAndReportsItsText)
{
  struct Case {
    const char* member;
    int nth;
    int materials, sections;
  };
  const Case cases[] = {
      {"Database::materials", 1, 0, 0},
      {"Database::sections", 1, 2, 0},
      {"Database::profile", 2, 2, 2},
  };
  for (const Case& c : cases) {
    // The framework runs these two once per test, not per case, so the loop renews the fixture
    // itself. The failure has to be set after SetUp and before Open, whose calls it counts.
    OdbProps::TearDown();
    OdbProps::SetUp();
    adapter->FailCall(c.member, c.nth, "database went away");
    // The recorder must exist before the open to catch its report, and it lasts for one case.
    kittest::ErrorRecorder reports;
    vdm_ABALib* p = Open(OdbBuilder()
                             .Material({"STEEL", {}, {}, {}, {}})
                             .Material({"ALU", {}, {}, {}, {}})
                             .Profile({ProfileKind::Circular, "ROUND", {2}, {}})
                             .Section(SectBeam("ROUND", {}))
                             .Section(SectBeam("ROUND", {}))
                             .Section(SectBeam("ROUND", {})),
                         c.member);
    // The text given to FailCall has to arrive unchanged in the report made under the name
    // vdm_odbOpen.
    EXPECT_EQ(reports.Last(), (kittest::Report{"vdm_odbOpen", 6, "database went away"}))
        << c.member;
    // The library stays open with what was made; its close ends all of it.
    EXPECT_EQ(p->frame.open, 8) << c.member;
    EXPECT_EQ(p->odbf.nummprop, c.materials) << c.member;
    EXPECT_EQ(p->odbf.numeprop, c.sections) << c.member;
    // The close must also cope with an open that stopped halfway, including the section whose
    // profile never came.
    vdm_ABALibClose(p);
    EXPECT_EQ(p->odbf.eprops, nullptr) << c.member;
  }
}

}  // namespace
