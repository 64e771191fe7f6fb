// Unit systems: accepted codes, factors derived from the unit tables,
// temperature offsets, refusals and the listing.
#include "vis/vis_Units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "KitTestSupport.h"

namespace vis_units_test {

using kittest::ErrorRecorder;
using kittest::Report;

// Owns one vis_Units for a scope. Copying is deleted because two owners would pass the same
// pointer to vis_UnitsEnd twice; the conversion operator lets a U stand directly as the argument
// of the vis_Units calls.
struct U {
  vis_Units* p = vis_UnitsBegin();
  U() = default;
  U(const U&) = delete;
  U& operator=(const U&) = delete;
  ~U() { vis_UnitsEnd(p); }
  operator vis_Units*() const { return p; }
};

// One quantity type with the codes that both vis_UnitsSetBase and vis_UnitsSetConv must take for
// it.
struct QuantityCodes {
  int type;
  std::vector<int> accepted;
};

// Codes 202 and 403 are left out because the setters refuse them, and type 5 has no row because it
// only reads the offset belonging to type 4. RefusalsChangeNothing covers these cases.
const std::vector<QuantityCodes> kAccepted = {
    {1, {1, 2, 3, 4, 8, 9, 11}}, {2, {101, 102, 103, 104, 105, 106, 107, 108, 109}},
    {3, {201, 203, 204}},        {4, {301, 302, 303, 304, 305}},
    {6, {401, 402, 404}},        {7, {501, 502}}};

// Converting a base value into the conversion unit, as callers apply it.
double Convert(vis_Units* u, int type, double v)
{
  // The offset is counted in degrees of the base unit, so it is added before the factor is
  // applied: 212 Fahrenheit to Celsius is 5/9 * (212 - 32) = 100. For types other than 4 it stays
  // 0.
  double f = 0, off = 0;
  vis_UnitsGetFactor(u, type, &f);
  if (type == 4) vis_UnitsGetFactor(u, 5, &off);
  return f * (v + off);
}

// For every pair of accepted codes, converting there and back is the
// identity; converting into SI agrees with the SI factors of the tables.
TEST(vis_Units, RoundTripsForEveryPairOfUnits)
{
  for (const QuantityCodes& q : kAccepted) {
    for (int b : q.accepted) {
      for (int c : q.accepted) {
        SCOPED_TRACE(testing::Message() << "type " << q.type << " " << b << " -> " << c);
        U there, back;
        vis_UnitsSetBase(there, q.type, b);
        vis_UnitsSetConv(there, q.type, c);
        // Must follow both setters: until it runs, the factor is still the 1 that vis_UnitsSetBase
        // left.
        vis_UnitsComputeFactors(there);
        vis_UnitsSetBase(back, q.type, c);
        vis_UnitsSetConv(back, q.type, b);
        vis_UnitsComputeFactors(back);
        const double v = 37.5;
        const double w = Convert(back, q.type, Convert(there, q.type, v));
        EXPECT_NEAR(w, v, 1e-9 * std::fabs(v));
        // SI value of v in b equals SI value of its conversion in c.
        double sib = 0, sic = 0, ob = 0, oc = 0;
        // Checks the factor against a second route, so that two wrong factors which merely cancel
        // in the round trip still fail. For inch to millimeter, 37.5 * 0.0254 and 952.5 * 0.001
        // both give 0.9525.
        vis_UnitsGetSIFactor(there, q.type, b, &sib);
        vis_UnitsGetSIFactor(there, q.type, c, &sic);
        if (q.type == 4) {
          // Type 5 with a temperature code yields the shift to absolute zero in that unit's own
          // degrees, 273.15 for Celsius. Without it the two sides would differ for scales with
          // different zero points.
          vis_UnitsGetSIFactor(there, 5, b, &ob);
          vis_UnitsGetSIFactor(there, 5, c, &oc);
        }
        EXPECT_NEAR(sib * (v + ob), sic * (Convert(there, q.type, v) + oc), 1e-9 * (1 + sib * v));
        EXPECT_EQ(vis_UnitsError(there), 0);
      }
    }
  }
}

TEST(vis_Units, FactorsAndOffsets)
{
  U u;
  for (int type : {1, 2, 3, 4, 6, 7}) {
    double f = 0;
    vis_UnitsGetFactor(u, type, &f);
    EXPECT_EQ(f, 1.0) << type;
  }
  // Starts at -1 so that reading 0 proves the getter wrote it.
  double off = -1;
  vis_UnitsGetFactor(u, 5, &off);
  EXPECT_EQ(off, 0.0);

  // Setting the conversion unit alone leaves the factor stale.
  vis_UnitsSetBase(u, 1, 3);
  vis_UnitsSetConv(u, 1, 1);
  double f = 0;
  vis_UnitsGetFactor(u, 1, &f);
  EXPECT_EQ(f, 1.0);
  // Millimeter to meter is the quotient of the SI factors, 0.001 / 1.
  vis_UnitsComputeFactors(u);
  vis_UnitsGetFactor(u, 1, &f);
  EXPECT_DOUBLE_EQ(f, 0.001);

  struct Case {
    int base, conv;
    double factor, offset;
  };
  // Traced through f * (v + off): 25 Celsius becomes 25 + 273.15 = 298.15 in code 301, and 491.67
  // in code 303 becomes 32 Fahrenheit. The first row is the one that changes both factor and
  // offset.
  const Case temps[] = {{304, 302, 5.0 / 9.0, -32.0},
                        {302, 301, 1.0, 273.15},
                        {301, 302, 1.0, -273.15},
                        {303, 304, 1.0, -459.67}};
  for (const Case& c : temps) {
    vis_UnitsSetBase(u, 4, c.base);
    vis_UnitsSetConv(u, 4, c.conv);
    vis_UnitsComputeFactors(u);
    vis_UnitsGetFactor(u, 4, &f);
    vis_UnitsGetFactor(u, 5, &off);
    EXPECT_NEAR(f, c.factor, 1e-12) << c.base << " " << c.conv;
    EXPECT_NEAR(off, c.offset, 1e-9) << c.base << " " << c.conv;
  }
  // A new base resets the quantity to identity, offset included.
  vis_UnitsSetBase(u, 4, 302);
  // The last row above left an offset of -459.67 and no vis_UnitsComputeFactors call comes
  // between, so the reset must come from vis_UnitsSetBase itself.
  vis_UnitsGetFactor(u, 4, &f);
  vis_UnitsGetFactor(u, 5, &off);
  EXPECT_EQ(f, 1.0);
  EXPECT_EQ(off, 0.0);
  double si = 0;
  vis_UnitsGetBaseSIFactor(u, 5, &si);
  EXPECT_EQ(si, 273.15);
  // The SI getter knows code 202 although the setters refuse it as a base or conversion unit.
  vis_UnitsGetSIFactor(u, 3, 202, &si);
  EXPECT_EQ(si, 60.0);
}

TEST(vis_Units, NamesByCode)
{
  U u;
  struct Case {
    int type, code;
    const char* name;
  };
  const Case cases[] = {{1, 1, "Meter"},
                        {1, 6, "Angstrom"},
                        {1, 11, "User"},
                        {1, 12, ""},
                        {1, 0, ""},
                        {2, 106, "Blob"},
                        {2, 108, "KiloGramFMM"},
                        {3, 202, "Minute"},
                        {4, 304, "Fahrenheit"},
                        {6, 403, "Cycle"},
                        {6, 405, ""},
                        {7, 501, "Coulomb"},
                        {7, 1, ""}};
  for (const Case& c : cases) {
    // Filled beforehand with text that no row expects, so a call that leaves the buffer alone
    // fails the comparison.
    char name[40] = "x";
    vis_UnitsGetConvName(u, c.type, c.code, name);
    EXPECT_STREQ(name, c.name) << c.type << " " << c.code;
  }
  // A code from another quantity, such as length code 1 asked under type 7, is no error here; an
  // unknown type is, as the next test shows.
  EXPECT_EQ(vis_UnitsError(u), 0);
}

TEST(vis_Units, RefusalsChangeNothing)
{
  ErrorRecorder rec;
  U u;
  // The lambdas capture nothing, so they convert to plain function pointers. Each makes one bad
  // request, and its report names the argument at fault: "type=" for the quantity, "value=" for
  // the code.
  struct Case {
    void (*call)(vis_Units*);
    Report report;
  };
  const Case cases[] = {
      {[](vis_Units* p) { vis_UnitsSetBase(p, 3, 202); }, {"vis_UnitsSetBase", 2, "value= 202"}},
      {[](vis_Units* p) { vis_UnitsSetConv(p, 6, 403); }, {"vis_UnitsSetConv", 2, "value= 403"}},
      {[](vis_Units* p) { vis_UnitsSetBase(p, 1, -1); }, {"vis_UnitsSetBase", 2, "value= -1"}},
      {[](vis_Units* p) { vis_UnitsSetBase(p, 1, 0); }, {"vis_UnitsSetBase", 2, "value= 0"}},
      {[](vis_Units* p) { vis_UnitsSetBase(p, 5, 301); }, {"vis_UnitsSetBase", 2, "type= 5"}},
      {[](vis_Units* p) {
         int c = 0;
         vis_UnitsGetConv(p, 8, &c);
       },
       {"vis_UnitsGetConv", 2, "type= 8"}},
      {[](vis_Units* p) {
         char n[40];
         // The expected report carries the name vis_UnitsGetConv, not that of the function called
         // here.
         vis_UnitsGetConvName(p, 5, 301, n);
       },
       {"vis_UnitsGetConv", 2, "type= 5"}},
      {[](vis_Units* p) { vis_UnitsSetFactor(p, 0, 2.0); }, {"vis_UnitsSetFactor", 2, "type= 0"}},
      {[](vis_Units* p) {
         double f;
         vis_UnitsGetSIFactor(p, 1, 12, &f);
       },
       {"vis_UnitsGetSIFactor", 2, "value= 12"}},
      {[](vis_Units* p) {
         double f;
         // Type 5 is valid for this getter, unlike for the setters, so it is the code 306 that
         // gets refused.
         vis_UnitsGetSIFactor(p, 5, 306, &f);
       },
       {"vis_UnitsGetSIFactor", 2, "value= 306"}},
      {[](vis_Units* p) {
         double f;
         vis_UnitsGetSIFactor(p, 2, 100, &f);
       },
       {"vis_UnitsGetSIFactor", 2, "value= 100"}},
  };
  // The listing holds the codes, factors and offset, so comparing its text before and after covers
  // the whole printed state at once.
  const std::string before =
      kittest::printed([](void* q) { vis_UnitsPrint(static_cast<vis_Units*>(q)); }, u.p);
  for (const Case& c : cases) {
    // Without clearing, a call that reported nothing could pass on the report of an earlier row.
    rec.Clear();
    c.call(u);
    EXPECT_EQ(rec.Last(), c.report);
    EXPECT_EQ(vis_UnitsError(u), 2);
  }
  EXPECT_EQ(kittest::printed([](void* q) { vis_UnitsPrint(static_cast<vis_Units*>(q)); }, u.p),
            before);
}

TEST(vis_Units, CopyAndListing)
{
  U u, v;
  vis_UnitsSetBase(u, 1, 8);
  vis_UnitsSetConv(u, 1, 3);
  vis_UnitsSetBase(u, 4, 304);
  vis_UnitsSetConv(u, 4, 302);
  vis_UnitsComputeFactors(u);
  // Destination first, source second. No factors are computed on v, so the ones it prints came
  // with the copy: 0.0254 / 0.001 = 25.4 for length, 5/9 and -32 for temperature.
  vis_UnitsCopy(v, u);
  const std::string text =
      kittest::printed([](void* q) { vis_UnitsPrint(static_cast<vis_Units*>(q)); }, v.p);
  EXPECT_EQ(text,
            "\n Units Object:\n"
            " deflength  = 8, Inch\n"
            " defmass    = 101, Kilogram\n"
            " deftime    = 201, Second\n"
            " deftemp    = 304, Fahrenheit\n"
            " defangle   = 401, Radian\n"
            " defcharge  = 501, Coulomb\n\n"
            " setlength  = 3, Millimeter\n"
            " setmass    = 101, Kilogram\n"
            " settime    = 201, Second\n"
            " settemp    = 302, Celsius\n"
            " setangle   = 401, Radian\n"
            " setcharge  = 501, Coulomb\n\n"
            " faclength  = 2.540000e+01\n"
            " facmass    = 1.000000e+00\n"
            " factime    = 1.000000e+00\n"
            " factemp    = 5.555556e-01\n"
            " offtemp    = -3.200000e+01\n"
            " facangle   = 1.000000e+00\n"
            " faccharge  = 1.000000e+00\n");
}

}  // namespace vis_units_test
