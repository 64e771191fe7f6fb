// The bulk-data writer's property and material cards.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "MemHooksSupport.h"
#include "NasDeckCrossRef.h"
#include "NasFwtTestSupport.h"
#include "vis/vis_Connect.h"
#include "vis/vis_EProp.h"
#include "vis/vis_MProp.h"
#include "vsy/vsy_HashTable.h"
#include "writers/vis_NASFwt.h"

namespace {

using nasfwttest::Block;
using nasfwttest::Mesh;
using nasfwttest::SetReals;
using nasfwttest::Spaces;

// A mesh of two nodes with one bar named CBAR of property 1 when `bar`, and
// the property and material tables the test fills.
struct PropDeck : Mesh {
  // With `bar` false the deck starts without any element, so the writer sees a property that no
  // element card names unless the test adds one itself.
  explicit PropDeck(bool bar = false) : Mesh(2, bar ? 1 : 0)
  {
    if (!bar) return;
    Elem(1, 1, 0, 0, {1, 2}, 4, 1, 1);
    // The name is packed four characters to an int, the first in the lowest byte: 0x43 is C and
    // 0x52 is R. The second word holds characters five to eight, here none.
    const int words[2] = {0x52414243, 0};  // "CBAR"
    // The two words go in under association types 31 and 32. They make the writer put this element
    // out as a CBAR; the same element without them becomes a CBEAM, and its property card follows
    // suit.
    vis_ConnectSetElemAssoc(c, 31, 1, words[0]);
    vis_ConnectSetElemAssoc(c, 32, 1, words[1]);
  }
};

// Every case builds a fresh deck and compares the whole property block, so a line too many fails
// as surely as a wrong one. The cards use fields eight characters wide, and the blanks in the
// expected lines count.
TEST(NASFwtProp, PropertyCards)
{
  struct Case {
    const char* name;
    bool bar;
    // Runs on the finished deck just before the write, and may add elements as well as properties,
    // since some cards depend on the element that uses the property.
    std::function<void(PropDeck&)> make;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"solid",
       false,
       [](PropDeck& d) { vis_EPropSetValuei(d.Prop(1, 1), 0, 10); },
       {"PSOLID         1      10"}},
      {"solid with a material system",
       false,
       [](PropDeck& d) {
         vis_EProp* p = d.Prop(1, 1);
         vis_EPropSetValuei(p, 0, 10);
         // Integer 5 holds the material system. The stored -3 comes out as -1 in the field after
         // the material; without the value, as in the case above, that field is left off.
         vis_EPropSetValuei(p, 5, -3);
       },
       {"PSOLID         1      10      -1"}},
      {"solid of a plane-stress model",
       false,
       [](PropDeck& d) {
         d.Elem(1, 3, 0, 0, {1, 2, 2, 1}, 1, 1, 1);
         // Association 25 at 2 marks the element as plane stress, which turns the card of a type 1
         // property from PSOLID into PPLANE. The mesh has only two nodes, so the quad repeats
         // them.
         vis_ConnectSetElemAssoc(d.c, 25, 1, 2);
         // No thickness is set, so the PPLANE gets a made-up 1.; the next case sets real 7 and
         // sees its own .1 instead.
         vis_EPropSetValuei(d.Prop(1, 1), 0, 10);
       },
       {"PPLANE         1      10      1."}},
      {"solid of a plane-stress model, its thickness given",
       false,
       [](PropDeck& d) {
         d.Elem(1, 3, 0, 0, {1, 2, 2, 1}, 1, 1, 1);
         vis_ConnectSetElemAssoc(d.c, 25, 1, 2);
         vis_EProp* p = d.Prop(1, 1);
         vis_EPropSetValuei(p, 0, 10);
         vis_EPropSetValued(p, 7, 0.1);
       },
       {"PPLANE         1      10      .1"}},
      {"shell with material and thickness only",
       false,
       [](PropDeck& d) {
         vis_EProp* p = d.Prop(1, 2);
         vis_EPropSetValuei(p, 0, 10);
         // Real 7 is the thickness. In the expected line `10.8333333` is two full fields side by
         // side: the transverse shear material 10, then the shear factor .8333333 (5/6). The
         // bending material is 10 as well, with a bending ratio of 1.
         SetReals(p, 7, {0.5});
       },
       {"PSHELL         1      10      .5      10     1.       10.8333333     0. "}},
      {"shell without thickness or material",
       false,
       [](PropDeck& d) { d.Prop(1, 2); },
       {"PSHELL         1       1      0.       1     1.        1.8333333     0. "}},
      {"membrane",
       false,
       [](PropDeck& d) {
         vis_EProp* p = d.Prop(1, 3);
         vis_EPropSetValuei(p, 0, 10);
         SetReals(p, 7, {2.0});
         // Real 11 is the nonstructural mass, the last field. The 32 blanks before it are four
         // empty fields, the bending and shear materials with their factors, which is what makes
         // this PSHELL a pure membrane.
         SetReals(p, 11, {0.25});
       },
       {"PSHELL         1      10      2." + Spaces(32) + "    .25 "}},
      {"rod",
       false,
       [](PropDeck& d) {
         vis_EProp* p = d.Prop(1, 5);
         vis_EPropSetValuei(p, 0, 10);
         // Real 14 is the area. The 16 blanks after it are two empty fields, the torsion constant
         // and its stress coefficient.
         SetReals(p, 14, {3.0});
       },
       {"PROD           1      10     3. " + Spaces(16) + "     0. "}},
      {"convection",
       false,
       [](PropDeck& d) {
         vis_EProp* p = d.Prop(1, 14);
         vis_EPropSetValuei(p, 0, 10);
         SetReals(p, 63, {1.25});
       },
       {"PCONV          1      10       0    1.25"}},
      {"gap",
       false,
       [](PropDeck& d) { SetReals(d.Prop(1, 7), 36, {1e6}); },
       {"PGAP           1     0.      0.  1.0E+6      0.      0.      0.      0. "}},
      // MU2 is the kinetic coefficient; without one the static coefficient of
      // the second direction stands there.
      {"gap with static and kinetic friction",
       false,
       [](PropDeck& d) {
         vis_EProp* p = d.Prop(1, 7);
         // Both static coefficients are .75, so the .5 expected in the last field can only have
         // come from real 41, the kinetic one.
         for (int type : {39, 40}) SetReals(p, type, {0.75});
         SetReals(p, 41, {0.5});
       },
       {"PGAP           1     0.      0.      0.      0.      0.     .75      .5 "}},
      {"gap with static friction only",
       false,
       [](PropDeck& d) {
         vis_EProp* p = d.Prop(1, 7);
         // The two directions differ here so that a swap would show: real 39 gives MU1 (.75), and
         // real 40 takes the place of the absent MU2 (.25).
         SetReals(p, 39, {0.75});
         SetReals(p, 40, {0.25});
       },
       {"PGAP           1     0.      0.      0.      0.      0.     .75     .25 "}},
      // A spring between scalar points, or one whose stiffness was on its own card, has no
      // component in its property: the PELAS is written all the same, the spring naming it.
      {"spring without its component",
       false,
       [](PropDeck& d) {
         d.Elem(1, 1, 0, 0, {1, 2}, 9, 1, 1);
         SetReals(d.Prop(1, 9), 47, {5.0});
       },
       {"PELAS          1     5.      0.      0. "}},
      {"spring",
       false,
       [](PropDeck& d) {
         d.Elem(1, 1, 0, 0, {1, 2}, 9, 1, 1);
         vis_EProp* p = d.Prop(1, 9);
         // Integer 49 is the component. It does not appear on the PELAS, so the expected line is
         // the same as in the case without it.
         vis_EPropSetValuei(p, 49, 1);
         SetReals(p, 47, {5.0});
       },
       {"PELAS          1     5.      0.      0. "}},
      {"bush with damping and one recovery factor",
       false,
       [](PropDeck& d) {
         d.Elem(1, 1, 0, 0, {1, 2}, 9, 1, 1);
         // Association 12 at 3 makes the type 9 element a bush; without it the same property type
         // gives a PELAS, as in the spring cases.
         vis_ConnectSetElemAssoc(d.c, 12, 1, 3);
         vis_EProp* p = d.Prop(1, 9);
         SetReals(p, 74, {1, 2, 3});
         // Only the third rotational damping is given, yet the B line carries all six fields, the
         // 4 in the last. The translational damping in front of it is filled with zeros.
         SetReals(p, 77, {0, 0, 4});
         // One factor is enough to bring out the RCV line: .5 lands in the third field and the
         // three that were not given are written as 1.
         SetReals(p, 79, {0.5});
       },
       {"PBUSH          1   K         1.      2.      3.      0.      0.      0. ",
        "                   B         0.      0.      0.      0.      0.      4. ",
        "                   RCV       1.      1.      .5      1. "}},
      {"bush with unit recovery factors",
       false,
       [](PropDeck& d) {
         d.Elem(1, 1, 0, 0, {1, 2}, 9, 1, 1);
         vis_ConnectSetElemAssoc(d.c, 12, 1, 3);
         // A factor of 1 is what RCV means by default, so the line is left out, and so is the B
         // line without damping. The K line stays even though all its stiffnesses are zero.
         SetReals(d.Prop(1, 9), 78, {1.0});
       },
       {"PBUSH          1   K         0.      0.      0.      0.      0.      0. "}},
      {"rigid link: nothing, not even its name",
       false,
       [](PropDeck& d) { vis_EPropSetName(d.Prop(1, 10), "link"); },
       {}},
      {"names of the property and its part, kept on their lines",
       false,
       [](PropDeck& d) {
         // Line breaks become blanks and double quotes become apostrophes. A raw break in the
         // second name would put ENDDATA on a line of its own, which ends a bulk-data deck, and a
         // raw quote would close the quoted name early.
         vis_ConnectSetPartName(d.c, 1, "Part\n\"A\"");
         vis_EProp* p = d.Prop(1, 16);
         vis_EPropSetName(p, "steel\nENDDATA");
       },
       {"$HMNAME COMP                   1\"Part 'A'\"",
        "$HMNAME PROP                   1\"steel ENDDATA\"", "$*  Property: steel ENDDATA"}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    PropDeck d(t.bar);
    t.make(d);
    EXPECT_EQ(Block(d.Write(), "$          Element properties"), t.lines);
  }
}

// The element decides between PBARL and PBEAML, the section type and angle choose the standard
// form, and the stored dimensions are rearranged into the order and meaning that form uses. Where
// no form fits, the block is expected to be empty.
TEST(NASFwtProp, BeamSections)
{
  struct Case {
    const char* name;
    bool bar;
    int section;
    // Takes part in the choice of form: section 4 has one at 90 degrees but none at 45, while
    // section 11 gives the same T1 at 0 and at -90.
    double angle;
    // Up to twenty values for end A, then up to twenty for end B. With end A alone the card has
    // one station; with end B it goes on with YES and 1., followed by the second set.
    std::vector<double> dims;
    std::vector<std::string> lines;
  };
  // Section 4 stores two flange widths, the height, two flange thicknesses and the web. I1 wants
  // differences: 10 - 2 = 8 for the flange beyond the web, web 2, 20 - 1 - 1 = 18 between the
  // flanges, height 20. With widths 10 and 12 that form cannot hold the section, so it becomes an
  // I: height 20, widths 12 and 10, web 2, thicknesses 1 and 1.
  const Case cases[] = {
      {"I1 of a bar",
       true,
       4,
       90,
       {10, 10, 20, 1, 1, 2},
       {"PBARL          1       7              I1", "             8.      2.     18.     20. "}},
      {"I when the flanges differ",
       false,
       4,
       90,
       {10, 12, 20, 1, 1, 2},
       {"PBEAML         1       7               I",
        "            20.     12.     10.      2.      1.      1. "}},
      {"T1 at 0 degrees",
       false,
       11,
       0,
       {4, 3, 1, 2},
       {"PBEAML         1       7              T1", "             4.      2.      1.      2. "}},
      {"T1 at -90 degrees",
       false,
       11,
       -90,
       {4, 3, 1, 2},
       {"PBEAML         1       7              T1", "             4.      2.      1.      2. "}},
      {"DBOX over three lines",
       false,
       18,
       90,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       {"PBEAML         1       7            DBOX",
        "             3.      3.      1.      8.      9.     10.      5.      4. ",
        "             7.      6. "}},
      // Dimensions at their largest count: those past the section's own are
      // not read.
      {"DBOX with all forty dimensions given",
       false,
       18,
       90,
       {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
        99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99},
       // (The last twenty are end B's, a station of its own.)
       {"PBEAML         1       7            DBOX",
        "             3.      3.      1.      8.      9.     10.      5.      4. ",
        "             7.      6.         YES          1.    198.     99.     99. ",
        "            99.     99.     99.     99.     99.     99.     99.         "}},
      {"a section type without a standard form: no line", false, 7, 0, {1, 2}, {}},
      {"a section type outside the table: no line", true, 99, 0, {1, 2}, {}},
      {"a section of the table at an angle it has no row for: no line", false, 4, 45, {1, 2}, {}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    PropDeck d(t.bar);
    vis_EProp* p = d.Prop(1, 4);
    vis_EPropSetValuei(p, 0, 7);
    vis_EPropSetValuei(p, 81, t.section);
    SetReals(p, 104, {t.angle});
    // DBOX adds the first two dimensions into its overall width: 1 + 2 = 3 at end A, and 99 + 99 =
    // 198 at end B in the case with forty values. The 99s in places 11 to 20 must not show up at
    // end A.
    SetReals(p, 82, t.dims);
    EXPECT_EQ(Block(d.Write(), "$          Element properties"), t.lines);
  }
}

// The same property data goes out as PBAR when a CBAR uses it and as PBEAM otherwise. PBAR has
// room for one set of section values, so it takes those of end A; PBEAM carries both ends.
TEST(NASFwtProp, BarAndBeamByTheirElementCard)
{
  auto make = [](PropDeck& d, bool offsets) {
    vis_EProp* p = d.Prop(1, 4);
    vis_EPropSetValuei(p, 0, 7);
    // Each pair is end A, then end B: areas 2 and 3, and below them inertias 4 and 5. PBAR shows
    // only 2. and 4., while PBEAM repeats the station at 1.0 with 3. and 5.
    SetReals(p, 14, {2.0, 3.0});
    SetReals(p, 16, {4.0, 5.0});
    // Offsets of the neutral axis at the two ends. They appear only on the last line of the PBEAM,
    // with the sign turned: 1 and 2 become -1. and -2.
    SetReals(p, 21, {1.0, 2.0});
    if (offsets) {
      // Stress recovery points. The PBAR takes the first two values, 1 and 2, and writes its
      // remaining recovery fields as zeros.
      SetReals(p, 30, {1, 2, 3, 4});
      // A single shear factor: .5 is written, the second one stays blank, and the product of
      // inertia after them is 0.
      SetReals(p, 19, {0.5});
    }
  };
  {
    PropDeck d(true);
    make(d, false);
    EXPECT_EQ(Block(d.Write(), "$          Element properties"),
              (std::vector<std::string>{
                  "PBAR           1       7     2.      4.      0.      0.      0. "}));
  }
  {
    PropDeck d(true);
    make(d, true);
    EXPECT_EQ(Block(d.Write(), "$          Element properties"),
              (std::vector<std::string>{
                  "PBAR           1       7     2.      4.      0.      0.      0. ",
                  "             1.      2.      0.      0.      0.      0.      0.      0. ",
                  "             .5              0. "}));
  }
  {
    // A product of inertia without shear factors: the factors stay empty fields, which
    // the card asks for when I12 is not zero.
    PropDeck d(true);
    make(d, false);
    // `make` added just one property, so `back()` is the one it filled. Real 17 is the product of
    // inertia, which sits on the third line of the PBAR; the second line is therefore written too,
    // all zeros, because continuation lines are read by position.
    SetReals(d.props.back(), 17, {0.25});
    EXPECT_EQ(Block(d.Write(), "$          Element properties"),
              (std::vector<std::string>{
                  "PBAR           1       7     2.      4.      0.      0.      0. ",
                  "             0.      0.      0.      0.      0.      0.      0.      0. ",
                  "                            .25 "}));
  }
  {
    // No element written for it: the beam form.
    PropDeck d(false);
    make(d, false);
    // Eight fields of zero, the stress recovery line that the PBEAM has at each of its two
    // stations.
    const std::string zeros8 = "     0.      0.      0.      0.      0.      0.      0.      0. ";
    EXPECT_EQ(
        Block(d.Write(), "$          Element properties"),
        (std::vector<std::string>{
            "PBEAM          1       7     2.      4.      0.      0.      0.      0. ",
            Spaces(8) + zeros8,
            "            YES     1.0      3.      5.      0.      0.      0.      0. ",
            Spaces(8) + zeros8, Spaces(8) + "     0.      0. " + Spaces(32) + "     0.      0. ",
            Spaces(40) + "    -1.      0.     -2.      0. "}));
  }
}

// An isotropic material is written for its own sake, but an orthotropic or anisotropic one gets
// its card from the properties that name it. One write covers all the kinds, and the checks then
// pick single cards out of the material block.
TEST(NASFwtProp, MaterialCardsByTheirUse)
{
  PropDeck d;
  // Material 1 isotropic, written whether used or not; 2 orthotropic used by a
  // shell; 3 orthotropic used by a solid only; 4 anisotropic, used by two
  // shells and last by a solid; 5 anisotropic used by nobody; 6 anisotropic
  // conductor used by a beam.
  vis_MProp* iso = d.Material(1, 0);
  vis_MPropSetName(iso, "steel");
  vis_MPropSetValued(iso, 1, 2.1e5);
  vis_MPropSetValued(iso, 2, 0.3);
  vis_MPropSetValued(iso, 0, 7.85e-9);
  // Real 19 is the conductivity. It makes the writer add a MAT4 beside the MAT1 under the same id,
  // and the density is repeated there.
  vis_MPropSetValued(iso, 19, 50.0);
  vis_MPropSetValued(iso, 21, 0.0);
  vis_MProp* ortho = d.Material(2, 2);
  SetReals(ortho, 7, {1e5, 2e5, 3e5});
  SetReals(ortho, 8, {0.3, 0.2, 0.1});
  // The shear moduli are stored in the order 12, 23, 31, while MAT8 wants 12, 1Z, 2Z. So 10, 20,
  // 30 must come out as 10, 30, 20.
  SetReals(ortho, 9, {10, 20, 30});
  SetReals(d.Material(3, 2), 7, {1, 2, 3});
  std::vector<double> g(21);
  // Each value equals its place in the array, counted from 1, so a number on the card tells which
  // entry was read. The symmetric matrix is packed by columns of its upper triangle: entry (i, j)
  // is at j(j-1)/2 + i, which gives 16 for G16.
  for (int k = 0; k < 21; ++k) g[static_cast<size_t>(k)] = k + 1;
  SetReals(d.Material(4, 3), 11, g);
  SetReals(d.Material(5, 3), 11, g);
  vis_MProp* conductor = d.Material(6, 3);
  // The conductivities are packed the same way as the stiffness, so MAT5, which goes row by row,
  // shows 1, 2, 4, 3, 5, 6.
  SetReals(conductor, 26, {1, 2, 3, 4, 5, 6});
  vis_EPropSetValuei(d.Prop(1, 2), 0, 2);
  vis_EPropSetValuei(d.Prop(2, 1), 0, 3);
  vis_EPropSetValuei(d.Prop(3, 2), 0, 4);
  vis_EPropSetValuei(d.Prop(4, 2), 0, 4);
  // The two shells above come first, so a choice made from the first use would give material 4 a
  // MAT2. The checks below ask for MAT9 and no MAT2.
  vis_EPropSetValuei(d.Prop(5, 1), 0, 4);
  vis_EProp* beam = d.Prop(6, 4);
  vis_EPropSetValuei(beam, 0, 6);
  // Section 7 has no standard form, so the beam itself gets no card (see BeamSections). Its
  // material still counts as used, and the MAT5 is expected.
  vis_EPropSetValuei(beam, 81, 7);
  const std::vector<std::string> lines = Block(d.Write(), "$          Material properties");
  // Collects one wide-field card: the line whose first 24 characters are the name and the id, then
  // the lines starting with `*` that follow it. The result is empty when the block has no such
  // card, which is what the checks for absence rely on.
  auto card = [&](const std::string& name, int mid) {
    char head[40];
    std::snprintf(head, sizeof head, "%-8s%16d", name.c_str(), mid);
    std::vector<std::string> out;
    bool in = false;
    for (const auto& l : lines) {
      if (in && l[0] != '*') break;
      if (l.compare(0, 24, head) == 0) in = true;
      if (in) out.push_back(l);
    }
    return out;
  };
  EXPECT_EQ(card("MAT1*", 1),
            (std::vector<std::string>{"MAT1*                  1 2.10000000E+005                 "
                                      "3.00000000E-001",
                                      "*        7.85000000E-009 0.00000000E+000 0.00000000E+000"}));
  EXPECT_EQ(card("MAT4*", 1), (std::vector<std::string>{"MAT4*                  1             50." +
                                                            Spaces(16) + "         7.85E-9",
                                                        "*                     0."}));
  EXPECT_EQ(card("MAT8*", 2),
            (std::vector<std::string>{
                "MAT8*                  2 1.00000000E+005 2.00000000E+005 3.00000000E-001",
                "*        1.00000000E+001 3.00000000E+001 2.00000000E+001 0.00000000E+000",
                "*        0.00000000E+000 0.00000000E+000 0.00000000E+000                "}));
  EXPECT_TRUE(card("MAT8*", 3).empty());
  const std::vector<std::string> mat9 = card("MAT9*", 4);
  // An assertion that stops the test, since the next checks index into the lines and would read
  // past the end of a shorter card.
  ASSERT_EQ(mat9.size(), 8u);
  // G11 G12 G13 = values 1, 2, 4; G14 G15 G16 G22 = 7, 11, 16, 3.
  EXPECT_EQ(mat9[0], "MAT9*                  4 1.00000000E+000 2.00000000E+000 4.00000000E+000");
  EXPECT_EQ(mat9[1], "*        7.00000000E+000 1.10000000E+001 1.60000000E+001 3.00000000E+000");
  EXPECT_TRUE(card("MAT2*", 4).empty());
  EXPECT_TRUE(card("MAT9*", 5).empty());
  EXPECT_EQ(card("MAT5*", 6),
            (std::vector<std::string>{"MAT5*                  6 1.00000000E+000 2.00000000E+000 "
                                      "4.00000000E+000",
                                      "*        3.00000000E+000 5.00000000E+000 6.00000000E+000 "
                                      "0.00000000E+000",
                                      "*        0.00000000E+000"}));
  EXPECT_EQ(lines[0], "$HMNAME MAT                    1\"steel\"");
  EXPECT_EQ(lines[1], "$*  Material: steel");
}

// The first line of each card of a section (continuation lines left out).
std::vector<std::string> CardHeads(const std::vector<std::string>& lines)
{
  std::vector<std::string> out;
  // Continuations start with a blank on small-field cards and with `*` on wide ones. Lines
  // starting with `$` are kept, so the remarks about made-up cards are compared too.
  for (const std::string& l : lines)
    if (!l.empty() && l[0] != ' ' && l[0] != '*') out.push_back(l);
  return out;
}

// The property id each element card of a deck names, by card name and element id.
std::map<std::string, int> PidsByElement(const std::string& deck)
{
  std::map<std::string, int> out;
  // Counting the card name as field 1, field 2 is the element id and field 3 the property id. A
  // shell with id 1 and property 1 gives the entry `CQUAD4 1` with value 1.
  for (const kittest::NasCard& c : kittest::NasCards(deck))
    if (c.name[0] == 'C')
      out[c.name + " " + std::to_string(kittest::NasInt(c, 2))] = kittest::NasInt(c, 3);
  return out;
}

TEST(NASFwtProp, ElementsWithoutAPropertyNameNeutralCards)
{
  // Elements of every kind whose card names a property, with property id 0 or 7 that no
  // table holds, beside a shell of property 9 that the model holds (material 4). The
  // plane-stress element keeps its kind on a plane card of its own, of a thickness made up.
  Mesh m(8, 10);
  const std::vector<int> quad = {1, 2, 3, 4}, hexa = {1, 2, 3, 4, 5, 6, 7, 8};
  // The sixth argument is the property type, numbered as in `Prop`, and the seventh the property
  // id, here 0 for none. The type is all the writer has to go on when it picks the card kind to
  // make up.
  m.Elem(1, 3, 0, 0, quad, 2, 0, 1);
  m.Elem(2, 7, 0, 0, hexa, 1, 0, 2);
  m.Elem(3, 3, 0, 0, quad, 1, 0, 3);
  vis_ConnectSetElemAssoc(m.c, 25, 3, 2);
  m.Elem(4, 1, 0, 0, {1, 2}, 4, 7, 4);
  const int cbar[2] = {0x52414243, 0};  // "CBAR"
  vis_ConnectSetElemAssoc(m.c, 31, 4, cbar[0]);
  vis_ConnectSetElemAssoc(m.c, 32, 4, cbar[1]);
  // Names property 7 like the bar before it, but without the CBAR name it becomes a CBEAM. One id
  // cannot serve both a PBAR and a PBEAM, so this element has to move to another.
  m.Elem(5, 1, 0, 0, {2, 3}, 4, 7, 5);
  m.Elem(6, 1, 0, 0, {3, 4}, 4, 0, 6);
  // Association 12 at 1 turns this type 4 element into a CROD, which needs a PROD of its own.
  vis_ConnectSetElemAssoc(m.c, 12, 6, 1);
  m.Elem(7, 1, 0, 0, {4, 5}, 9, 0, 7);
  m.Elem(8, 1, 0, 0, {5, 6}, 9, 0, 8);
  vis_ConnectSetElemAssoc(m.c, 12, 8, 3);
  m.Elem(9, 1, 0, 0, {6, 7}, 7, 0, 9);
  m.Elem(10, 2, 0, 0, {1, 2, 3}, 2, 9, 10);
  // The one property the model does hold. Its card must come out with its own material and
  // thickness, ahead of the made-up ones, and its id 9 must not be given away.
  vis_EProp* shell = m.Prop(9, 2);
  vis_EPropSetValuei(shell, 0, 4);
  SetReals(shell, 7, {0.5});
  vis_MPropSetValued(m.Material(4, 0), 1, 2.0e5);
  kittest::ErrorRecorder errors;
  const std::string deck = m.Write();
  // Making up cards is reported but does not count as a failure, so the error code stays 0.
  EXPECT_EQ(m.error, 0);
  EXPECT_EQ(kittest::NasCrossRefFaults(deck), "");
  // Id 7 stays with the first card kind that names it; property id 0 and the second kind
  // of 7 get the smallest ids no property or element of the model takes (0, 7 and 9 taken).
  EXPECT_EQ(PidsByElement(deck), (std::map<std::string, int>{{"CQUAD4 1", 1},
                                                             {"CHEXA 2", 2},
                                                             {"CPLSTS4 3", 3},
                                                             {"CBAR 4", 7},
                                                             {"CBEAM 5", 4},
                                                             {"CROD 6", 5},
                                                             {"CELAS1 7", 6},
                                                             {"CBUSH 8", 8},
                                                             {"CGAP 9", 10},
                                                             {"CTRIA3 10", 9}}));
  const std::vector<std::string> props = Block(deck, "$          Element properties");
  EXPECT_EQ(CardHeads(props),
            (std::vector<std::string>{
                "PSHELL         9       4      .5       4     1.        4.8333333     0. ",
                "$ made up (no value of the model: unit sections, a shell 1.0 thick, the elements'",
                "$ material or a neutral one) for elements the model gives no property",
                "PSHELL         1       1      1.       1     1.        1.8333333     0. ",
                "PSOLID         2       1", "PPLANE         3       1      1.",
                "PBAR           7       1     1.      1.      1.      1.      0. ",
                "PBEAM          4       1     1.      1.      1.      0.      1.      0. ",
                "PROD           5       1     1.      1.              0. ",
                "PELAS          6     0.      0.      0. ",
                "PBUSH          8   K         0.      0.      0.      0.      0.      0. ",
                "PGAP          10     0.      0.      0.      0.      0.      0.      0. "}));
  EXPECT_EQ(CardHeads(Block(deck, "$          Material properties")),
            (std::vector<std::string>{
                "MAT1*                  4 2.00000000E+005                 0.00000000E+000",
                "$ made up (modulus or conductivity 1.0, no value of the model) for properties",
                "$ naming a material the model does not hold, or none",
                "MAT1*                  1 1.00000000E+000                 0.00000000E+000"}));
  // The counts follow from the mesh: orientations for elements 4 and 5 (the rod needs none), one
  // property card for each of the nine kinds, and a single material 1 shared by those that name a
  // material.
  EXPECT_EQ(errors.All(),
            (std::vector<kittest::Report>{
                {"vis_NASFwtWriteModel", 0,
                 "2 beam orientation(s) made up with neutral values, n1 (0, 0, -1), or (1, 0, 0) "
                 "for beams along z, for beams the model gives no orientation: first id= 4"},
                {"vis_NASFwtWriteModel", 0,
                 "9 property card(s) made up with neutral values, for elements the model gives "
                 "no property: first id= 1"},
                {"vis_NASFwtWriteModel", 0,
                 "1 material card(s) made up with neutral values, for properties naming a "
                 "material the model does not hold, or none: first id= 1"},
                {"vis_NASFwtWriteModel", 0,
                 "1 shell thickness(es) made up with neutral values, 1.0 for plane-stress "
                 "elements whose property gives no thickness: first id= 3"}}));
}

TEST(NASFwtProp, MaterialsThePropertiesNameAreWritten)
{
  // Material 3 (named by a solid and a convection property), 4 (by a convection property)
  // and 8 (a shell's second material) are not in the model; 6 is.
  PropDeck d;
  vis_EPropSetValuei(d.Prop(1, 1), 0, 3);
  vis_EPropSetValuei(d.Prop(2, 14), 0, 4);
  vis_EProp* shell = d.Prop(3, 2);
  vis_EPropSetValuei(shell, 0, 6);
  // Integer 1 is the shell's second material, a reference of its own that must lead to a card even
  // though the first material, 6, is held.
  vis_EPropSetValuei(shell, 1, 8);
  // Material 3 is now named by a solid and by a convection property, so it needs both a MAT1 and a
  // MAT4. That is why the report speaks of 4 cards for 3 missing materials.
  vis_EPropSetValuei(d.Prop(4, 14), 0, 3);
  vis_MPropSetValued(d.Material(6, 0), 1, 7.0e4);
  kittest::ErrorRecorder errors;
  const std::string deck = d.Write();
  EXPECT_EQ(kittest::NasCrossRefFaults(deck), "");
  EXPECT_EQ(Block(deck, "$          Material properties"),
            (std::vector<std::string>{
                "MAT1*                  6 7.00000000E+004                 0.00000000E+000",
                "*        0.00000000E+000 0.00000000E+000 0.00000000E+000",
                "$ made up (modulus or conductivity 1.0, no value of the model) for properties",
                "$ naming a material the model does not hold, or none",
                "MAT1*                  3 1.00000000E+000                 0.00000000E+000",
                "*        0.00000000E+000 0.00000000E+000 0.00000000E+000",
                "MAT4*                  3" + Spaces(14) + "1." + Spaces(32),
                "MAT4*                  4" + Spaces(14) + "1." + Spaces(32),
                "MAT1*                  8 1.00000000E+000                 0.00000000E+000",
                "*        0.00000000E+000 0.00000000E+000 0.00000000E+000"}));
  EXPECT_EQ(errors.All(),
            (std::vector<kittest::Report>{
                {"vis_NASFwtWriteModel", 0,
                 "4 material card(s) made up with neutral values, for properties "
                 "naming a material the model does not hold, or none: first id= 3"}}));

  // A deck whose properties and materials the model holds is written as it was: nothing
  // added, nothing said but the axis made up for its beam of no orientation.
  PropDeck held(true);
  vis_EPropSetValuei(held.Prop(1, 4), 0, 7);
  vis_MPropSetValued(held.Material(7, 0), 1, 1.0);
  // Drops the reports of the first deck, so that the last check sees only those of this write.
  errors.Clear();
  const std::string whole = held.Write();
  EXPECT_EQ(kittest::NasCrossRefFaults(whole), "");
  EXPECT_EQ(whole.find("$ written"), std::string::npos);
  EXPECT_EQ(errors.All(), (std::vector<kittest::Report>{
                              {"vis_NASFwtWriteModel", 0,
                               "1 beam orientation(s) made up with neutral values, n1 (0, 0, -1), "
                               "or (1, 0, 0) for beams along z, for beams the model gives no "
                               "orientation: first id= 1"}}));
}

TEST(NASFwtProp, AnAddedCardThatCannotBeMadeLeavesNoDeck)
{
  // Each allocation of the write failing in turn: the deck holds together, or the write
  // fails and leaves no file (the added property's object is among them).
  Mesh m(4, 1);
  // Property id 0 makes the writer add a property and a material of its own, which brings the
  // allocations for those into the run.
  m.Elem(1, 3, 0, 0, {1, 2, 3, 4}, 2, 0, 1);
  const std::string path = m.dir.File("k.bdf");
  vis_NASFwt* w = vis_NASFwtBegin();
  // A first write without failures counts the allocations, which sets how far the loop below has
  // to go. The hooks live in their own scope, so that only the write is counted.
  long calls = 0;
  {
    kittest::CountingHooks hooks;
    vis_NASFwtWriteModel(w, m.model, path.c_str());
    calls = kittest::g_hooks.calls;
  }
  EXPECT_EQ(vis_NASFwtError(w), 0);
  int failed = 0;
  // The same writer is used for every round, so each write must also get over the failure of the
  // one before it.
  for (long k = 1; k <= calls; ++k) {
    kittest::ErrorRecorder errors;
    // Removes the file of the previous round; otherwise the check that no file exists could be
    // answered by an old deck.
    std::remove(path.c_str());
    {
      kittest::CountingHooks hooks(k);
      vis_NASFwtWriteModel(w, m.model, path.c_str());
    }
    const int code = vis_NASFwtError(w);
    // The write may get by without the allocation that failed. It then has to leave a complete
    // deck, whose references all resolve.
    if (code == 0) {
      EXPECT_EQ(kittest::NasCrossRefFaults(kittest::TempDir::Read(path)), "") << k;
      continue;
    }
    ++failed;
    EXPECT_EQ(code, SYS_ERROR_MEMORY) << k;
    EXPECT_FALSE(std::filesystem::exists(path)) << k;
  }
  // Keeps the loop from passing for nothing: at least one of the failed allocations must have
  // reached the writer as a memory error.
  EXPECT_GT(failed, 0);
  vis_NASFwtEnd(w);
}

}  // namespace
