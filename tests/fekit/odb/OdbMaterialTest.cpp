// The output database's materials as kit materials with their temperature curves, and
// datum systems as kit coordinate systems, seen through the kit's own objects.
#include "OdbPropsTest.h"
#include "fekit/KitTestSupport.h"
#include "vdm/vdmodbMat_p.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_MProp.h"
#include "vis/vis_TCurve.h"
#include "vsy/vsy_Dictionary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using odbapi::MaterialInfo;
using odbapi::MaterialTable;
using odbtest::OdbBuilder;
using odbtest::OdbProps;
using odbtest::OdbPropsAt;
using odbtest::OdbPropsList;
using MatRows = std::vector<std::vector<double>>;

// Takes rows by value and moves them into the table, so a case can pass a braced list. With
// dependent set, the column after a row's values is its temperature. Without it that column is
// ignored, so rows {1000, 0.25, 20} and {900, 0.2, 100} give only the plain values 1000 and 0.25.
MaterialTable MatTable(const char* type, bool dependent, MatRows rows)
{
  return MaterialTable{type, dependent, std::move(rows)};
}

// "point: values; ..." of a curve.
std::string MatCurveText(vis_TCurve* c)
{
  // nval is the number of values at a point and sizes the buffer below, so the inquiry has to come
  // before the loop. It is 1 for a modulus and 21 for a full stiffness matrix.
  int type = -1, nval = 0, n = 0;
  vis_TCurveInq(c, &type, &nval);
  vis_TCurveNumPoints(c, &n);
  std::string s = "curve(type " + std::to_string(type) + ", " + std::to_string(nval) + ")";
  for (int k = 1; k <= n; ++k) {
    double t = 0.0;
    std::vector<double> f(static_cast<size_t>(nval));
    // Point numbers start at 1. Each call asks for one point, so &k serves as a list of length
    // one.
    vis_TCurveIndepdv(c, 1, &k, &t);
    vis_TCurveDepdv(c, 1, &k, f.data());
    s += (k == 1 ? " " : "; ") + OdbPropsList(&t, 1) + ": " + OdbPropsList(f.data(), nval);
  }
  return s;
}

// Material type and every value set, in the kit's type order; a curve by its id and
// points.
std::string MatText(vdm_ABALib* p, vis_MProp* m)
{
  // types receives the type number of each value set on the material, and num says how many
  // entries count. The array has room for 64.
  int mtype = -1, num = 0, types[64] = {0};
  vis_MPropInq(m, &mtype);
  vis_MPropValueTypes(m, &num, types);
  std::string s = "type " + std::to_string(mtype);
  for (int i = 0; i < num; ++i) {
    int flag = 0, length = 0, datatype = 0;
    vis_MPropValueFlag(m, types[i], &flag);
    vis_MPropGetParams(m, types[i], &length, &datatype);
    s += " | " + std::to_string(types[i]) + ": ";
    // Flag 2 marks a value held as the id of a temperature curve, which is looked up in the
    // library's curve table. With another flag the numbers sit in the material itself, and length
    // says how many to read.
    if (flag == 2) {
      int id = 0;
      vis_MPropValueId(m, types[i], &id);
      s += "id " + std::to_string(id) + " " +
           MatCurveText(OdbPropsAt<vis_TCurve>(p->odbf.tcurves, id));
    } else {
      std::vector<double> v(static_cast<size_t>(length));
      // Reading in double precision makes the stored precision visible: 210000.3 kept as a float
      // prints as 210000.297, while a curve point given as 0.3 prints as 0.3.
      vis_MPropValueDouble(m, types[i], v.data());
      s += OdbPropsList(v.data(), length);
    }
  }
  return s;
}

using OdbMaterialCase = odbtest::OdbPropsCase<MaterialInfo>;

TEST_F(OdbProps, MaterialsTakeTheirTypeLayoutAndCurvesFromTheirBehaviours)
{
  // Terms 1 to 21 carry their own position as value, so the expected text shows directly where
  // each went. The kit's fifth row is the source's sixth (16 17 18 19, then its diagonal 21). Its
  // sixth row is the source's fifth (11 12 13 14, then the shared term 20 and the diagonal 15).
  std::vector<double> aniso(22);
  for (int k = 0; k < 21; ++k) aniso[static_cast<size_t>(k)] = k + 1;
  aniso[21] = 20.0;  // the temperature follows the 21 terms
  std::vector<double> aniso2 = aniso;
  for (double& v : aniso2) v *= 2.0;
  // The loop above doubled the temperature too, from 20 to 40, so it is set again after it.
  aniso2[21] = 100.0;
  // Each input lists elastic, conductivity, density and specific heat tables in that order. For E
  // = 1000 and nu = 0.25 the stiffness has the off-diagonal term 250 / (1.25 * 0.5) = 400, the
  // shear modulus 1000 / 2.5 = 400 and the diagonal 400 + 2 * 400 = 1200. Shear terms given as 12,
  // 13, 23 come out as 12, 23, 13, so 7, 8, 9 reads 7, 9, 8.
  const OdbMaterialCase cases[] = {
      {"density only", {"M", {}, {}, MatTable("", false, {{7850}}), {}}, "type 0 | 0: 7850"},
      {"isotropic, one row with the temperature flag: plain values in single precision",
       {"M", MatTable("ISOTROPIC", true, {{210000.3, 0.3, 20}}), {}, {}, {}},
       "type 0 | 1: 210000.297 | 2: 0.300000012"},
      {"isotropic, two rows without the flag: the first row",
       {"M", MatTable("ISOTROPIC", false, {{1000, 0.25, 20}, {900, 0.2, 100}}), {}, {}, {}},
       "type 0 | 1: 1000 | 2: 0.25"},
      {"isotropic at three temperatures: a curve each for E and nu, abscissae from column 2",
       {"M",
        MatTable("ISOTROPIC", true, {{1000, 0.25, 20}, {900, 0.3, 100}, {800, 0.35, 200}}),
        {},
        {},
        {}},
       "type 0 | 1: id 1 curve(type 0, 1) 20: 1000; 100: 900; 200: 800 | 2: id 2 curve(type 0, 1) "
       "20: 0.25; 100: 0.3; 200: 0.35"},
      {"isotropic elastic, anisotropic conductivity: the isotropic stiffness and six terms",
       {"M",
        MatTable("ISOTROPIC", false, {{1000, 0.25}}),
        MatTable("ANISOTROPIC", false, {{1, 2, 3, 4, 5, 6}}),
        {},
        {}},
       "type 3 | 11: 1200 400 1200 400 400 1200 0 0 0 400 0 0 0 0 400 0 0 0 0 0 400 | 26: 1 2 3 4 "
       "5 6"},
      {"orthotropic elastic, isotropic conductivity: (k, 0, k, 0, 0, k)",
       {"M",
        MatTable("ORTHOTROPIC", false, {{1, 2, 3, 4, 5, 6, 7, 8, 9}}),
        MatTable("ISOTROPIC", false, {{5}}),
        {},
        {}},
       "type 3 | 11: 1 2 3 4 5 6 0 0 0 7 0 0 0 0 9 0 0 0 0 0 8 | 26: 5 0 5 0 0 5"},
      {"isotropic elastic, orthotropic conductivity: moduli, ratios and shear moduli",
       {"M",
        MatTable("ISOTROPIC", false, {{1000, 0.25}}),
        MatTable("ORTHOTROPIC", false, {{1, 2, 3}}),
        {},
        {}},
       "type 2 | 7: 1000 1000 1000 | 8: 0.25 0.25 0.25 | 9: 400 400 400 | 25: 1 2 3"},
      {"isotropic conductivity of a type 2 material: (k, k, k)",
       {"M",
        MatTable("LAMINA", false, {{10, 20, 0.3, 4, 5, 6}}),
        MatTable("ISOTROPIC", false, {{7}}),
        {},
        {}},
       "type 2 | 7: 10 20 0 | 8: 0.3 0 0 | 9: 4 6 5 | 25: 7 7 7"},
      {"engineering constants: the kit's 12, 23, 13 order",
       {"M",
        MatTable("ENGINEERING_CONSTANTS", false, {{1, 2, 3, 0.1, 0.2, 0.3, 7, 8, 9}}),
        {},
        {},
        {}},
       "type 2 | 7: 1 2 3 | 8: 0.1 0.3 0.2 | 9: 7 9 8"},
      {"engineering constants with an anisotropic conductivity: no matrix",
       {"M",
        MatTable("ENGINEERING_CONSTANTS", false, {{1, 2, 3, 0.1, 0.2, 0.3, 7, 8, 9}}),
        MatTable("ANISOTROPIC", false, {{1, 0, 1, 0, 0, 1}}),
        {},
        {}},
       "type 3 | 7: 1 2 3 | 8: 0.1 0.3 0.2 | 9: 7 9 8 | 26: 1 0 1 0 0 1"},
      {"anisotropic: the 23 row from columns 15-20, the temperature in column 21",
       {"M", MatTable("ANISOTROPIC", true, {aniso, aniso2}), {}, {}, {}},
       "type 3 | 11: id 1 curve(type 0, 21) 20: 1 2 3 4 5 6 7 8 9 10 16 17 18 19 21 11 12 13 14 20 "
       "15; "
       "100: 2 4 6 8 10 12 14 16 18 20 32 34 36 38 42 22 24 26 28 40 30"},
      {"orthotropic conductivity of a type 3 material: on the matrix's diagonal",
       {"M",
        MatTable("ORTHOTROPIC", false, {{1, 2, 3, 4, 5, 6, 7, 8, 9}}),
        MatTable("ORTHOTROPIC", false, {{4, 5, 6}}),
        {},
        {}},
       "type 3 | 11: 1 2 3 4 5 6 0 0 0 7 0 0 0 0 9 0 0 0 0 0 8 | 26: 4 0 5 0 0 6"},
      {"orthotropic conductivity at two temperatures: three values a point",
       {"M", {}, MatTable("ORTHOTROPIC", true, {{1, 2, 3, 20}, {4, 5, 6, 100}}), {}, {}},
       "type 2 | 25: id 1 curve(type 0, 3) 20: 1 2 3; 100: 4 5 6"},
      {"isotropic conductivity of a type 0 material in single precision, specific heat curve",
       {"M",
        {},
        MatTable("ISOTROPIC", false, {{0.1}}),
        {},
        MatTable("", true, {{450, 20}, {500, 300}})},
       "type 0 | 19: 0.100000001 | 20: id 1 curve(type 0, 1) 20: 450; 300: 500"},
      {"a short row is passed over, the next full one taken",
       {"M", MatTable("ISOTROPIC", false, {{1000}, {900, 0.2}}), {}, MatTable("", false, {{}}), {}},
       "type 0 | 1: 900 | 2: 0.200000003"},
      {"a curve only from the rows that hold their temperature",
       {"M",
        MatTable("ISOTROPIC", true, {{1000, 0.25, 20}, {950, 0.26}, {900, 0.3, 100}}),
        {},
        {},
        {}},
       "type 0 | 1: id 1 curve(type 0, 1) 20: 1000; 100: 900 | 2: id 2 curve(type 0, 1) 20: 0.25; "
       "100: 0.3"},
      {"one row with its temperature among short ones: plain values",
       {"M", MatTable("ISOTROPIC", true, {{1000, 0.25, 20}, {900}}), {}, {}, {}},
       "type 0 | 1: 1000 | 2: 0.25"},
      {"a modulus beyond the single-precision range is infinite",
       {"M", MatTable("ISOTROPIC", false, {{1e300, 0.3}}), {}, {}, {}},
       "type 0 | 1: inf | 2: 0.300000012"},
      {"an elastic type without a layout keeps type 0 and sets nothing",
       {"M", MatTable("TRACTION", false, {{1, 2, 3}}), {}, {}, {}},
       "type 0"},
  };
  // Each case opens its own database, so material and curve ids start at 1 again and the expected
  // texts can name them.
  for (const OdbMaterialCase& c : cases) {
    vdm_ABALib* p = Open(OdbBuilder().Material(c.input), c.what);
    // Stops the test when the material is missing, because the next line looks up material 1 and
    // reads it.
    ASSERT_EQ(p->odbf.nummprop, 1) << c.what;
    EXPECT_EQ(MatText(p, OdbPropsAt<vis_MProp>(p->odbf.mprops, 1)), c.expected) << c.what;
  }
}

TEST_F(OdbProps, MaterialsAreNumberedInOrderAndFoundByName)
{
  // Ten characters more than the 80 that the kit's material keeps of a name.
  const std::string longName(90, 'L');
  vdm_ABALib* none = Open(OdbBuilder(), "none.odb");
  EXPECT_EQ(none->odbf.nummprop, 0);
  EXPECT_EQ(none->odbf.numtcurve, 0);
  // Starts at a value the call cannot return, so a count of 0 proves that the table exists and is
  // empty.
  int count = -1;
  vsy_HashTableCount(none->odbf.mprops, &count);
  EXPECT_EQ(count, 0);

  // Two rows with temperatures make one density curve for each material that uses the table. STEEL
  // and the long name so get curves 1 and 2, and ALU, which has no tables, adds none but still
  // takes material id 3.
  const MaterialTable dependent = MatTable("", true, {{1, 20}, {2, 100}});
  vdm_ABALib* p = Open(OdbBuilder()
                           .Material({"STEEL", {}, {}, dependent, {}})
                           .Material({longName, {}, {}, dependent, {}})
                           .Material({"ALU", {}, {}, {}, {}}));
  ASSERT_EQ(p->odbf.nummprop, 3);
  // Curve ids follow the order of creation over all materials.
  EXPECT_EQ(p->odbf.numtcurve, 2);
  const char* names[3] = {"STEEL", longName.c_str(), "ALU"};
  for (int id = 1; id <= 3; ++id) {
    vis_MProp* m = OdbPropsAt<vis_MProp>(p->odbf.mprops, id);
    ASSERT_NE(m, nullptr);
    int mid = 0;
    char name[96] = {0};
    vis_MPropGetId(m, &mid);
    vis_MPropGetName(m, name);
    EXPECT_EQ(mid, id);
    // The stored name is cut to 80 characters, which changes only the long one. The dictionary is
    // then asked with the full name of 90 and must still lead to the same material.
    EXPECT_EQ(std::string(name), std::string(names[id - 1]).substr(0, 80));
    void* found = nullptr;
    vsy_DictionaryLookup(p->odbf.mpropdict, names[id - 1], &found);
    EXPECT_EQ(found, m) << names[id - 1];
  }
  int id = 0;
  // Value type 0 is the density. STEEL took curve 1, so the second material must refer to curve 2,
  // and the curve found under that key must carry the same id itself.
  vis_MPropValueId(OdbPropsAt<vis_MProp>(p->odbf.mprops, 2), 0, &id);
  EXPECT_EQ(id, 2);
  vis_TCurve* c = OdbPropsAt<vis_TCurve>(p->odbf.tcurves, 2);
  vis_TCurveGetId(c, &id);
  EXPECT_EQ(id, 2);
}

// One datum system with its turn and the kit system expected from it. The axis counts from 0 for x
// to 2 for z, the angle is in degrees, and x, y, z are the datum's axes before the turn.
struct OdbCsysCase {
  const char* what;
  int type, axis;
  float angle;
  odbapi::Vec3 x, y, z;
  int kitType;     // the kit system's type
  float triad[9];  // rows x, y, z
};

TEST_F(OdbProps, DatumSystemsTurnAboutTheirOwnAxis)
{
  const odbapi::Vec3 ex{1, 0, 0}, ey{0, 1, 0}, ez{0, 0, 1};
  // Both the sine and the cosine of 45 degrees.
  const float h = std::sqrt(0.5f);
  // The rows of the result are R times the rows of the datum's triad, so the turn mixes the
  // triad's own axes. For 45 degrees about x with the rows ey, ez, ex, the first row stays ey, the
  // second is h * ez - h * ex = (-h, 0, h), and the third is h * ez + h * ex = (h, 0, h).
  const OdbCsysCase cases[] = {
      {"angle 0: the datum's own triad", 1, 2, 0.0f, ey, ez, ex, 1, {0, 1, 0, 0, 0, 1, 1, 0, 0}},
      {"90 degrees about z: R A", 1, 2, 90.0f, ex, ey, ez, 1, {0, -1, 0, 1, 0, 0, 0, 0, 1}},
      {"45 degrees about x of a turned triad",
       2,
       0,
       45.0f,
       ey,
       ez,
       ex,
       2,
       {0, 1, 0, -h, 0, h, h, 0, h}},
      {"an axis number beyond z turns nothing",
       3,
       5,
       30.0f,
       ex,
       ey,
       ez,
       3,
       {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"a type the kit has not keeps the kit's first type, unreported",
       7,
       1,
       0.0f,
       ex,
       ey,
       ez,
       1,
       {1, 0, 0, 0, 1, 0, 0, 0, 1}},
  };
  vdm_ABALib* p = Open(OdbBuilder());
  // Created after the open, so it records only what the conversions below report.
  kittest::ErrorRecorder reports;
  int id = 0;
  for (const OdbCsysCase& c : cases) {
    odbapi::DatumCsys datum{"D", c.type, {1, 2, 3}, c.x, c.y, c.z};
    vdm_odbDatumCoordSys(p, datum, c.axis, c.angle);
    // One library takes all the systems, so the id grows by one with each case. The macro
    // evaluates its argument once, which makes the increment inside it sound.
    ASSERT_EQ(p->odbf.csysid, ++id) << c.what;
    vis_CoordSys* cs = OdbPropsAt<vis_CoordSys>(p->odbf.csys, id);
    ASSERT_NE(cs, nullptr) << c.what;
    int type = -1, own = 0;
    vis_CoordSysInq(cs, &type);
    vis_CoordSysGetId(cs, &own);
    EXPECT_EQ(type, c.kitType) << c.what;
    EXPECT_EQ(own, id) << c.what;
    float origin[3], triad[9];
    vis_CoordSysGetOriginTriad(cs, origin, triad);
    EXPECT_EQ(origin[0], 1.0f) << c.what;
    EXPECT_EQ(origin[2], 3.0f) << c.what;
    // The turn goes through sine and cosine in floating point, so a term such as the cosine of 90
    // degrees need not be exactly 0.
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(triad[k], c.triad[k], 1e-6) << c.what << " term " << k;
  }
  // Covers the type 7 case as well: falling back to the kit's first type raises no report.
  EXPECT_EQ(reports.Count(), 0u);
}

}  // namespace
