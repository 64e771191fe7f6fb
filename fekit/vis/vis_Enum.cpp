/*
 * Constant tables turn a code and a member number into a display name, and for codes 2 and 24 text
 * back into a member number. The place of an array in kTables is its code and the place of a
 * string in its array is its member number, so reordering either changes what callers' numbers
 * mean. The count, name and text lookups all read the same tables, which never change, so they
 * need no setup and no order of calls. Code 19 counts its members from 1, and code 20 ignores the
 * member number.
 */
#include "vis/vis_Enum.h"

#include "vsy/vsy_Str.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kColor[] = {
    "Black", "MagentaRed",  "Magenta", "BlueMagenta", "Blue", "CyanBlue", "Cyan",      "GreenCyan",
    "Green", "YellowGreen", "Yellow",  "Orange",      "Red",  "DarkGray", "LightGray", "White"};
// Two codes, 1 and 9, share this array, so an edit here changes both.
const char* const kPosition[] = {"Right",       "Left",     "Bottom",     "Top",    "Center",
                                 "BottomRight", "TopRight", "BottomLeft", "TopLeft"};
const char* const kSwitch[] = {"Off", "On"};
const char* const kAxis[] = {"X", "Y", "Z"};
const char* const kLineStyle[] = {"Solid", "Dashdash", "Dotdot", "Dotdash", "Cylinder"};
const char* const kEntity[] = {
    "None",   "Node",     "Edge",   "Face",     "Element",           "Point",    "Line", "Surface",
    "Volume", "CoordSys", "DofTag", "Equation", "Integration Point", "Particle", "Mode", "Panel"};
const char* const kMarker[] = {"Triangle", "Square",      "Diamond",    "Hourglass", "Cross",
                               "Circle",   "Dot",         "Point",      "Dash",      "Sphere",
                               "Cube",     "Tetrahedron", "Octahedron", "Point2",    "Point4"};
const char* const kFormat[] = {"EFormat", "FFormat", "IFormat", "GFormat", "XFormat"};
const char* const kScale[] = {"Log", "Linear", "Round", "Cover"};
const char* const kCursor[] = {"Default",     "Watch",    "Hand", "Crosshair",
                               "Translation", "Rotation", "Zoom"};
// Runs parallel to kFeature: one member number gives the long text here under code 11 and the
// short one there under code 18. Both need the same order and length.
const char* const kFeatureDesc[] = {"Undefined element", "Solid element",
                                    "Shell element",     "Membrane element",
                                    "Beam element",      "Truss element",
                                    "Infinite element",  "Gap element",
                                    "Joint element",     "Spring and dashpot element",
                                    "Rigid element",     "Constraint element",
                                    "Plot element",      "Concentrated mass",
                                    "Interface element", "Superelement"};
// The member number is the count of tenths: member 3 is ".3" and member 10 is "1.".
const char* const kTenths[] = {"0.", ".1", ".2", ".3", ".4", ".5", ".6", ".7", ".8", ".9", "1."};
const char* const kShape[] = {"Point",       "Line",      "Triangle",    "Quadrilateral",
                              "Tetrahedron", "Pyramid",   "Pentahedron", "Hexahedron",
                              "Polygon",     "Polyhedron"};
// The text is one more than the member number: member 0 is "1" and member 9 is "10".
const char* const kOneToTen[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
// The steps are uneven, so the text cannot be computed from the member number: member 3 is "4" but
// member 4 is "6".
const char* const kSizeStep[] = {"1", "2", "3", "4", "6", "8"};
// As the only entry, "On" is member 0 here, whereas in kSwitch it is member 1.
const char* const kOn[] = {"On"};
const char* const kOff[] = {"Off"};
const char* const kFeature[] = {"Undef", "Solid",   "Shell", "Mem",     "Beam",  "Truss",
                                "Infin", "Gap",     "Joint", "ConElas", "Rigid", "MPC",
                                "Plot",  "ConMass", "Inter", "Super"};
// Degrees of freedom are numbered from 1.
const char* const kDof[] = {"",     "Tx",   "Ty",   "Tz", "Rx", "Ry", "Rz",   "Temp",
                            "Volt", "Warp", "Pres", "Vx", "Vy", "Vz", "Elem", "LagM"};
const char* const kVersion[] = {"4.4.4"};
const char* const kYesNo[] = {"No", "Yes"};
const char* const kContinuum[] = {"solid", "fluid"};
const char* const kBoundary[] = {"none",
                                 "contact",
                                 "interior",
                                 "wall",
                                 "inlet",
                                 "outlet",
                                 "surf",
                                 "symmetry",
                                 "periodic-shadow",
                                 "pressure-farfield",
                                 "velocity-inlet",
                                 "periodic",
                                 "fan",
                                 "massflow-inlet",
                                 "interface",
                                 "parent",
                                 "outflow",
                                 "axis",
                                 "user-defined",
                                 "degenerate-line",
                                 "dirichlet",
                                 "farfield",
                                 "neumann",
                                 "general",
                                 "inflow-subsonic",
                                 "outflow-subsonic",
                                 "inflow-supersonic",
                                 "outflow-supersonic",
                                 "tunnel-inflow",
                                 "symmetry-polar",
                                 "tunnel-outflow",
                                 "wall-viscous",
                                 "wall-viscous-heatflux",
                                 "wall-viscous-isothermal",
                                 "wall-inviscid",
                                 "degenerate-point",
                                 "extrapolate",
                                 "surf-environment",
                                 "stagnation",
                                 "pressure",
                                 "baffle",
                                 "free-stream",
                                 "gasket",
                                 "cohesive"};
// Searched by prefix from the front, so order decides between names that begin alike. "miscid"
// must stay ahead of "miscid1" to "miscid8": the text "miscid" then finds member 15, and "miscid1"
// finds 16.
const char* const kAssoc[] = {
    "featype",  "matlid",   "propid",   "partid",   "csysid",  "colorid", "iblank",      "spcflags",
    "exttype",  "crefid",   "userid",   "featech",  "feaspec", "cmatid",  "cmatflag",    "miscid",
    "miscid1",  "miscid2",  "miscid3",  "miscid4",  "miscid5", "miscid6", "miscid7",     "miscid8",
    "qualflag", "featwod",  "endatopo", "endbtopo", "endacon", "endbcon", "orientindex", "extnamea",
    "extnameb", "geovert",  "geoedge",  "geoface",  "geobody", "intern0", "intern1",     "intern2",
    "intern3",  "pinflags", "domain",   "seid",     "symmid"};
// Parallel to kEntity, member by member. Every entry is four characters wide, the shorter ones
// padded with a blank that is part of the returned name.
const char* const kEntityAbbrev[] = {"None", "Node", "Edge", "Face", "Elem", "Pnt ",
                                     "Line", "Surf", "Vol ", "CSys", "DoF ", "Equ ",
                                     "IntP", "Part", "Mode", "Panl"};

struct Table {
  const char* const* names;
  int num;
};

// Taking the array by reference keeps its length in the type, so num follows when a name is added.
// A plain pointer parameter would lose the length.
template <int N>
constexpr Table T(const char* const (&a)[N])
{
  return {a, N};
}

// The index is the code, so new tables belong at the end, together with the bound 26 and the limit
// 25 tested in vis_EnumNum and vis_EnumName. Two rows carry counts written by hand: kDof has 16
// slots but 15 names, since its slot 0 is not counted.
const Table kTables[26] = {
    T(kColor),   T(kPosition),    T(kSwitch),    T(kAxis),     T(kLineStyle), T(kEntity),
    T(kMarker),  T(kFormat),      T(kScale),     T(kPosition), T(kCursor),    T(kFeatureDesc),
    T(kTenths),  T(kShape),       T(kOneToTen),  T(kSizeStep), T(kOn),        T(kOff),
    T(kFeature), {kDof, 15},      {kVersion, 1}, T(kYesNo),    T(kContinuum), T(kBoundary),
    T(kAssoc),   T(kEntityAbbrev)};

}  // namespace

extern "C" {

// An unknown code counts 0 members. For code 19 the result 15 is also the last member number, so a
// caller must loop from 1 to 15 there and not from 0 to 14.
void vis_EnumNum(int code, int* num)
{
  *num = code >= 0 && code <= 25 ? kTables[code].num : 0;
}

// The returned pointer refers to a constant string that lives as long as the program; the caller
// must not free or change it. An unknown code or member gives null.
const char* vis_EnumName(int code, int member)
{
  if (code < 0 || code > 25) return nullptr;
  // This comes before the range check, so any member number, even a negative one, gets the version
  // text.
  if (code == 20) return kVersion[0];
  // The degree-of-freedom names start at member 1; slot 0 of their table is
  // a placeholder, not a name.
  const int first = code == 19 ? 1 : 0;
  // Code 21 has two names and allows members 0 to 1; code 19 has fifteen and allows 1 to 15, which
  // is why its last member is the count itself.
  const int last = code == 19 ? kTables[code].num : kTables[code].num - 1;
  if (member < first || member > last) return nullptr;
  return kTables[code].names[member];
}

// Names are tried first, then leading digits. In code 2, "O" fits both names and gives 0 because
// "Off" comes first, while "On" gives 1. Without a match the value stays VIS_ENUM_NOVALUE.
void vis_EnumValue(int code, const char* text, int* value)
{
  *value = VIS_ENUM_NOVALUE;
  // Other codes return before text is read; for these two it must be a terminated string, not
  // null.
  if (code != 2 && code != 24) return;
  const int len = static_cast<int>(std::strlen(text));
  // Empty text is a prefix of every name and would match member 0, so it skips the search. It has
  // no leading digit either and ends with no value.
  if (len > 0) {
    const Table& t = kTables[code];
    for (int i = 0; i < t.num; ++i) {
      // Text must be a prefix of the name: the terminator of a longer text
      // never matches a name character.
      if (std::strlen(t.names[i]) >= static_cast<size_t>(len) &&
          vsy_StrCaseNEqual(t.names[i], text, len)) {
        *value = i;
        return;
      }
    }
  }
  // Signs and leading blanks are not accepted, so a negative number gives no value.
  if (text[0] >= '0' && text[0] <= '9') {
    // The leading digits; a number beyond the int range matches nothing.
    errno = 0;
    // Parsing stops at the first non-digit, so "12abc" gives 12. The number is not checked against
    // the table: "7" gives 7 even for code 2, which has two members.
    const long v = std::strtol(text, nullptr, 10);
    // Both tests are needed: errno reports a number too large for long, and the comparison catches
    // one that fits a 64-bit long but not an int.
    if (errno == 0 && v <= 2147483647L) *value = static_cast<int>(v);
  }
}

}  // extern "C"
