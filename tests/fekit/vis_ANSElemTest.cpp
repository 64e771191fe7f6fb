/*
 * Checks the functions that translate between ANSYS element types and the kit's own shapes, with
 * GoogleTest. Thin wrappers preset the outputs, make one query and hand back a value that a table
 * of expected answers can be compared with. The tests follow the path of an element: its type
 * number gives a topology, shape and type give a form, the form gives the node order, and that
 * order drives the mapping of nodes, values, midside masks and faces. The last tests go the other
 * way and choose a type and its KEYOPTs from a description. Tests share only constant tables, so
 * they can run in any order.
 */
#include "writers/vis_ANSElem.h"

#include "vis/vis_EProp.h"
#include "vis/vis_Shape.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The fields start at -9, a value no expected topology holds, so an output the library forgets to
// write shows up as a mismatch instead of passing by luck.
struct AnsTopo {
  int shape = -9, maxi = -9, maxj = -9, maxk = -9, nodes = -9, flag = -9;
  bool operator==(const AnsTopo& o) const
  {
    return shape == o.shape && maxi == o.maxi && maxj == o.maxj && maxk == o.maxk &&
           nodes == o.nodes && flag == o.flag;
  }
};

// GoogleTest prints a failed comparison through this operator. It has to stay in the namespace of
// AnsTopo to be found; otherwise the failure shows raw bytes.
std::ostream& operator<<(std::ostream& os, const AnsTopo& t)
{
  return os << "shape " << t.shape << " maxi " << t.maxi << " maxj " << t.maxj << " maxk " << t.maxk
            << " nodes " << t.nodes << " flag " << t.flag;
}

// A KEYOPT array indexed by the option number itself, so k[3] is KEYOPT(3) and k[0] belongs to no
// option. Options that are not named stay 0.
struct AnsKeys {
  int k[VIS_ANSELEM_KEYOPTS] = {};
  AnsKeys() = default;
  // In the case tables a braced pair is option then value, not two array entries: {2, 1} means
  // KEYOPT(2) = 1, and {4, 1, 5, 1} means KEYOPT(4) = 1 with KEYOPT(5) = 1. The option is used as
  // an index unchecked, so it must lie below VIS_ANSELEM_KEYOPTS.
  AnsKeys(int option, int value) { k[option] = value; }
  AnsKeys(int o1, int v1, int o2, int v2)
  {
    k[o1] = v1;
    k[o2] = v2;
  }
};

// Code 0 asks for the topology of the type itself after its KEYOPT rules; the positive codes in
// the tests below override it with a generic shape.
AnsTopo TopologyOf(int type, const AnsKeys& keys, int code = 0)
{
  AnsTopo t;
  vis_ANSElemTypeTopology(type, keys.k, code, &t.shape, &t.maxi, &t.maxj, &t.maxk, &t.nodes,
                          &t.flag);
  return t;
}

std::string NameOf(int type)
{
  // The buffer starts with text so that a call which writes nothing cannot pass for the empty name
  // expected outside the catalogue. A name may take 15 characters plus its terminator.
  char name[16] = "garbage";
  vis_ANSElemTypeName(type, name);
  return name;
}

// One of the queries of a type and its KEYOPT array.
int AskType(void (*query)(int, const int*, int*), int type, const AnsKeys& keys)
{
  // The four queries wrapped below have the same signature, which is why one function pointer
  // serves them all.
  int v = -9;
  query(type, keys.k, &v);
  return v;
}

int Feature(int type, const AnsKeys& keys = {})
{
  return AskType(vis_ANSElemTypeFeature, type, keys);
}
int Sub(int type, const AnsKeys& keys = {})
{
  return AskType(vis_ANSElemTypeSubFeature, type, keys);
}
int Planar(int type, const AnsKeys& keys = {})
{
  return AskType(vis_ANSElemTypePlanar, type, keys);
}
int System(int type, const AnsKeys& keys = {})
{
  return AskType(vis_ANSElemTypeSystem, type, keys);
}

std::string Dof(int type)
{
  // The five flags become one string so that a row can spell them as "01000". An output left at -1
  // would turn into '/', the character before '0', and fail the comparison. The encoding needs
  // flags of one digit.
  int f[5] = {-1, -1, -1, -1, -1};
  vis_ANSElemTypeDof(type, &f[0], &f[1], &f[2], &f[3], &f[4]);
  std::string s;
  for (int v : f) s += char('0' + v);
  return s;
}

// The named rows as the catalogue lists them.
const char* const kAnsNamedRows =
    "1 LINK1, 2 PLANE2, 3 BEAM3, 4 BEAM4, 5 SOLID5, 7 COMBIN7, 8 LINK8, 9 INFIN9, 10 LINK10, 11 "
    "LINK11, 12 CONTAC12, 13 PLANE13, 14 COMBIN14, 15 FLUID15, 16 PIPE16, 17 PIPE17, 18 PIPE18, "
    "19 SURF19, 20 PIPE20, 21 MASS21, 22 SURF22, 23 BEAM23, 24 BEAM24, 25 PLANE25, 26 CONTAC26, "
    "27 MATRIX27, 28 SHELL28, 29 FLUID29, 30 FLUID30, 31 LINK31, 32 LINK32, 33 LINK33, 34 LINK34, "
    "35 PLANE35, 36 SOURC36, 37 COMBIN37, 38 FLUID38, 39 COMBIN39, 40 COMBIN40, 41 SHELL41, 42 "
    "PLANE42, 43 SHELL43, 44 BEAM44, 45 SOLID45, 46 SOLID46, 47 INFIN47, 48 CONTAC48, 49 "
    "CONTAC49, 50 MATRIX50, 51 SHELL51, 52 CONTAC52, 53 PLANE53, 54 BEAM54, 55 PLANE55, 56 "
    "HYPER56, 57 SHELL57, 58 HYPER58, 59 PIPE59, 60 PIPE60, 61 SHELL61, 62 SOLID62, 63 SHELL63, "
    "64 SOLID64, 65 SOLID65, 66 FLUID66, 67 PLANE67, 68 LINK68, 69 SOLID69, 70 SOLID70, 71 "
    "MASS71, 72 SOLID72, 73 SOLID73, 74 HYPER74, 75 PLANE75, 77 PLANE77, 78 PLANE78, 79 FLUID79, "
    "80 FLUID80, 81 FLUID81, 82 PLANE82, 83 PLANE83, 84 HYPER84, 86 HYPER86, 87 SOLID87, 88 "
    "VISCO88, 89 VISCO89, 90 SOLID90, 91 SHELL91, 92 SOLID92, 93 SHELL93, 94 CIRCU94, 95 SOLID95, "
    "96 SOLID96, 97 SOLID97, 98 SOLID98, 99 SHELL99, 100 USER100, 106 VISCO106, 107 VISCO107, 108 "
    "VISCO108, 109 TRANS109, 110 INFIN110, 111 INFIN111, 115 INTER115, 116 FLUID116, 117 "
    "SOLID117, 118 HF118, 119 HF119, 120 HF120, 121 PLANE121, 122 SOLID122, 123 SOLID123, 124 "
    "CIRCU124, 125 CIRCU125, 126 TRANS126, 127 SOLID127, 128 SOLID128, 129 FLUID129, 130 "
    "FLUID130, 131 SHELL131, 132 SHELL132, 136 FLUID136, 138 FLUID138, 139 FLUID139, 141 "
    "FLUID141, 142 FLUID142, 143 SHELL143, 144 ROM144, 145 PLANE145, 146 PLANE146, 147 SOLID147, "
    "148 SOLID148, 150 SHELL150, 151 SURF151, 152 SURF152, 153 SURF153, 154 SURF154, 156 "
    "SURF156, 157 SHELL157, 158 HYPER158, 160 LINK160, 161 BEAM161, 162 PLANE162, 163 SHELL163, "
    "164 SOLID164, 165 COMBI165, 166 MASS166, 167 LINK167, 168 SOLID168, 169 TARGE169, 170 "
    "TARGE170, 171 CONTA171, 172 CONTA172, 173 CONTA173, 174 CONTA174, 175 CONTA175, 176 "
    "CONTA176, 177 CONTA177, 178 CONTA178, 179 PRETS179, 180 LINK180, 181 SHELL181, 182 "
    "PLANE182, 183 PLANE183, 184 MPC184, 185 SOLID185, 186 SOLID186, 187 SOLID187, 188 BEAM188, "
    "189 BEAM189, 190 SOLSH190, 191 SOLID191, 192 INTER192, 193 INTER193, 194 INTER194, 195 "
    "INTER195, 200 MESH200, 201 FOLLW201, 202 INTER202, 203 INTER203, 204 INTER204, 205 "
    "INTER205, 208 SHELL208, 209 SHELL209, 210 FLUID220, 211 FLUID221, 212 CPT212, 213 CPT213, "
    "214 COMBI214, 215 CPT215, 216 CPT216, 217 CPT217, 220 FLUID220, 221 FLUID221, 223 PLANE223, "
    "226 SOLID226, 227 SOLID227, 230 PLANE230, 231 SOLID231, 232 SOLID232, 233 PLANE233, 236 "
    "SOLID236, 237 SOLID237, 238 PLANE238, 239 SOLID239, 240 SOLID240, 251 SURF251, 252 SURF252, "
    "272 PLANE272, 273 PLANE273, 278 SOLID278, 279 SOLID279, 281 SHELL281, 282 SHELL282, 285 "
    "SOLID285, 288 PIPE288, 289 PIPE289, 290 ELBOW290, 291 SOLID291";

// The expected names are parsed from the list above and compared number by number, so a row that
// is missing, shifted or misspelt in the library is reported with its type number.
TEST(AnsElemCatalogue, EveryRowHasItsNameAndTheGapsOneBlank)
{
  int max = 0;
  vis_ANSElemTypeMax(&max);
  EXPECT_EQ(max, 300);
  // Slot 0 is unused so that the type number is the index. Numbers the list leaves out, such as 6
  // or 76, keep the one blank that the library must answer for a gap.
  std::vector<std::string> names(301, " ");
  std::istringstream in(kAnsNamedRows);
  std::string item;
  int named = 0;
  while (std::getline(in, item, ',')) {
    std::istringstream row(item);
    int n = 0;
    std::string name;
    // Extraction with >> skips the blank after each comma, so " 210 FLUID220" gives 210 and
    // "FLUID220". Number and name need not agree, as this row shows.
    row >> n >> name;
    names[size_t(n)] = name;
    ++named;
  }
  // Guards the list itself: a lost comma would merge two rows, and the second would silently be
  // treated as a gap.
  EXPECT_EQ(named, 219);
  for (int t = 1; t <= 300; ++t) {
    EXPECT_EQ(NameOf(t), names[size_t(t)]) << "type " << t;
    if (names[size_t(t)] == " ") {
      // A gap inside the catalogue answers six zeros, while a number outside it answers a point
      // with one node, {0, 1, 0, 0, 1, 0}. Code that tells the two apart relies on this
      // difference.
      EXPECT_EQ(TopologyOf(t, {}), (AnsTopo{0, 0, 0, 0, 0, 0})) << "type " << t;
      EXPECT_EQ(Feature(t), 0);
      EXPECT_EQ(Dof(t), "00000");
      continue;
    }
    // A named row's node count is its topology's, and fits the kit's lists.
    const AnsTopo topo = TopologyOf(t, {});
    // A row can have no shape at all, such as MATRIX50 with shape -1, and then there is no node
    // count to ask the kit for.
    if (topo.shape >= 0) {
      int n = 0;
      vis_ShapeNumNode(topo.shape, topo.maxi, topo.maxj, topo.maxk, &n);
      EXPECT_EQ(n, topo.nodes) << "type " << t << " " << names[size_t(t)];
    }
    EXPECT_LE(topo.nodes, VIS_ANSELEM_MAXNODE);
    // USER100 is the one named row allowed to have feature 0. For the other named rows a 0 would
    // make them look like gaps.
    EXPECT_GE(Feature(t), t == 100 ? 0 : 1) << "type " << t;
  }
}

// The comparison is case sensitive and covers the full length: the prefix "SOLID18" and the longer
// "SOLID1855" both miss SOLID185. FLUID220 stands at 210 and 220 and FLUID221 at 211 and 221; the
// lower number wins, so going from number to name and back does not return 220.
TEST(AnsElemCatalogue, FindComparesExactNames)
{
  struct Case {
    const char* name;
    int type;
  } cases[] = {{"SOLID185", 185}, {"solid185", 0},   {"", 0},
               {"SOLID18", 0},    {"LINK1", 1},      {"ELBOW290", 290},
               {"FLUID220", 210}, {"FLUID221", 211}, {"SOLID1855", 0}};
  for (const Case& c : cases) {
    int type = -1;
    vis_ANSElemTypeFind(c.name, &type);
    EXPECT_EQ(type, c.type) << c.name;
  }
  // A null name is answered with 0, like an unknown one, and the output is still written.
  int type = -1;
  vis_ANSElemTypeFind(nullptr, &type);
  EXPECT_EQ(type, 0);
}

// The rows whose columns are spelled out, as (type, name, shape, order, nodes,
// feature, sub, planar column as its KEYOPT(3) = 0 answer, dof, system).
struct AnsRowCase {
  int type;
  const char* name;
  // The order column is what the topology returns as maxi: 2 for linear rows, 3 for rows with
  // midside nodes, 1 for points and 0 for MATRIX50, which has no shape.
  int shape, order, nodes, feature, sub, planar;
  const char* dof;
  int sys;
};

TEST(AnsElemCatalogue, SpelledOutRowsHoldTheirColumns)
{
  // The DOF column shows 2 for kinds a row does not mark.
  const AnsRowCase rows[] = {
      {1, "LINK1", 1, 2, 2, 5, 0, 1, "10000", -9},
      {2, "PLANE2", 2, 3, 6, 1, 0, 2, "10000", 0},
      {3, "BEAM3", 1, 2, 2, 4, 0, 1, "10000", -9},
      {9, "INFIN9", 1, 2, 2, 6, 0, 1, "00000", 0},
      {12, "CONTAC12", 1, 2, 2, 7, 0, 1, "10000", 0},
      {13, "PLANE13", 3, 2, 4, 1, 0, 1, "11110", 0},
      {14, "COMBIN14", 1, 2, 2, 9, 1, 0, "10000", -9},
      {21, "MASS21", 0, 1, 1, 13, 0, 0, "10000", 0},
      {29, "FLUID29", 3, 2, 4, 1, 0, 1, "00001", 0},
      {33, "LINK33", 1, 2, 2, 5, 0, 0, "01000", -9},
      {48, "CONTAC48", 1, 2, 2, 14, 1, 1, "10000", -9},
      {49, "CONTAC49", 3, 2, 4, 14, 1, 0, "10000", -9},
      {50, "MATRIX50", -1, 0, 0, 15, 0, 0, "00000", 0},
      {52, "CONTAC52", 1, 2, 2, 7, 0, 0, "10000", -9},
      {56, "HYPER56", 3, 2, 4, 1, 0, 1, "10000", 0},
      {70, "SOLID70", 7, 2, 8, 1, 0, 0, "01000", 0},
      {71, "MASS71", 0, 1, 1, 13, 0, 0, "01000", 0},
      {75, "PLANE75", 3, 2, 4, 1, 0, 4, "01000", 0},
      {77, "PLANE77", 3, 3, 8, 1, 0, 1, "01000", 0},
      {87, "SOLID87", 4, 3, 10, 1, 0, 0, "01000", 0},
      {90, "SOLID90", 7, 3, 20, 1, 0, 0, "01000", 0},
      {131, "SHELL131", 3, 2, 4, 2, 0, 0, "01000", -17},
      {132, "SHELL132", 3, 3, 8, 2, 0, 0, "01000", -17},
      {151, "SURF151", 1, 3, 3, 14, 6, 1, "01000", -9},
      {152, "SURF152", 3, 3, 8, 14, 6, 0, "01000", -9},
      {153, "SURF153", 1, 3, 3, 14, 6, 2, "10000", -9},
      {154, "SURF154", 3, 3, 8, 14, 6, 0, "10000", -9},
      {180, "LINK180", 1, 2, 2, 5, 0, 0, "10000", -9},
      {181, "SHELL181", 3, 2, 4, 2, 0, 0, "10000", -17},
      {182, "PLANE182", 3, 2, 4, 1, 0, 2, "10000", 0},
      {183, "PLANE183", 3, 3, 8, 1, 0, 2, "10000", 0},
      {185, "SOLID185", 7, 2, 8, 1, 0, 0, "10000", 0},
      {186, "SOLID186", 7, 3, 20, 1, 0, 0, "10000", 0},
      {187, "SOLID187", 4, 3, 10, 1, 0, 0, "10000", 0},
      {291, "SOLID291", 4, 3, 10, 1, 0, 0, "01000", 0},
      {188, "BEAM188", 1, 2, 2, 4, 0, 0, "10000", -9},
      {189, "BEAM189", 1, 3, 3, 4, 0, 0, "10000", -9},
      {193, "INTER193", 3, 3, 6, 14, 42, 0, "10000", 0},
      {194, "INTER194", 7, 3, 16, 14, 42, 0, "10000", 0},
      {203, "INTER203", 3, 3, 6, 14, 43, 0, "10000", 0},
      {204, "INTER204", 7, 3, 16, 14, 43, 0, "10000", 0},
      {208, "SHELL208", 1, 2, 2, 2, 0, 3, "10000", -9},
      {209, "SHELL209", 1, 3, 3, 2, 0, 3, "10000", -9},
      {281, "SHELL281", 3, 3, 8, 2, 0, 0, "10000", -17},
  };
  for (const AnsRowCase& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(NameOf(r.type), r.name);
    const AnsTopo t = TopologyOf(r.type, {});
    EXPECT_EQ(t.shape, r.shape);
    EXPECT_EQ(t.maxi, r.order);
    EXPECT_EQ(t.nodes, r.nodes);
    // Four rows in the table need a second size. Types 193 and 203 are 3 by 2 quadrilaterals,
    // hence 6 nodes; types 194 and 204 have two planes of 8 nodes, hence maxk 2 and 16 nodes.
    EXPECT_EQ(t.maxj, r.type == 193 || r.type == 203 ? 2 : 0);
    EXPECT_EQ(t.maxk, r.type == 194 || r.type == 204 ? 2 : 0);
    EXPECT_EQ(Feature(r.type), r.feature);
    EXPECT_EQ(Sub(r.type), r.sub);
    EXPECT_EQ(Planar(r.type), r.planar);
    EXPECT_EQ(Dof(r.type), r.dof);
    EXPECT_EQ(System(r.type), r.sys);
    int skip = -1;
    vis_ANSElemTypeSkip(r.type, &skip);
    // Among these rows only the two contact types 48 and 49 carry the skip mark, so a change that
    // marks another one fails here.
    EXPECT_EQ(skip, r.type == 48 || r.type == 49 ? 1 : 0);
  }
}

// The code is applied first, then the KEYOPT rules of the type. An unknown code such as -4 falls
// back to the topology of the type, so SOLID185 still answers its 8-node brick.
TEST(AnsElemCatalogue, TopologyCodesAndKeyoptRules)
{
  struct Case {
    int type;
    AnsKeys keys;
    int code;
    // The last field is the extra node flag, and that node is not counted in nodes: type 152 with
    // KEYOPT(4) = 1 and KEYOPT(5) = 1 expects 4 nodes and flag 1. Type 156 has the extra node
    // unless KEYOPT(4) is 2.
    AnsTopo want;
  } cases[] = {
      // Generic codes, whatever the type.
      {185, {}, 1, {1, 2, 0, 0, 2, 0}},
      {185, {}, 2, {1, 3, 0, 0, 3, 0}},
      {185, {}, 6, {2, 2, 0, 0, 3, 0}},
      {185, {}, 7, {3, 2, 0, 0, 4, 0}},
      {185, {}, 8, {2, 3, 0, 0, 6, 0}},
      {185, {}, 9, {3, 3, 0, 0, 8, 0}},
      {185, {}, 3, {0, 1, 0, 0, 1, 0}},
      {194, {}, 5, {0, 1, 0, 0, 1, 0}},
      {185, {}, -4, {7, 2, 0, 0, 8, 0}},
      // KEYOPT rules; the rules apply after a generic code too.
      {110, {2, 1}, 0, {3, 3, 0, 0, 8, 0}},
      {110, {2, 2}, 0, {3, 2, 0, 0, 4, 0}},
      {136, {2, 1}, 0, {3, 3, 0, 0, 8, 0}},
      {111, {2, 1}, 0, {7, 3, 0, 0, 20, 0}},
      {139, {2, 1}, 0, {1, 32, 0, 0, 32, 0}},
      // The extra node of a radiation or convection surface is KEYOPT(5) = 1.
      {151, {}, 0, {1, 3, 0, 0, 3, 0}},
      {151, {4, 1, 5, 1}, 0, {1, 2, 0, 0, 2, 1}},
      {152, {}, 0, {3, 3, 0, 0, 8, 0}},
      {152, {4, 1}, 0, {3, 2, 0, 0, 4, 0}},
      {152, {4, 1, 5, 1}, 0, {3, 2, 0, 0, 4, 1}},
      {152, {5, 1}, 0, {3, 3, 0, 0, 8, 1}},
      {153, {4, 1}, 0, {1, 2, 0, 0, 2, 0}},
      {154, {}, 0, {3, 3, 0, 0, 8, 0}},
      {154, {4, 1}, 7, {3, 2, 0, 0, 4, 0}},
      {156, {}, 0, {1, 3, 0, 0, 3, 1}},
      {156, {4, 1}, 0, {1, 2, 0, 0, 2, 1}},
      {156, {4, 2}, 0, {1, 3, 0, 0, 3, 0}},
      {183, {1, 1}, 0, {2, 3, 0, 0, 6, 0}},
      {213, {1, 1}, 0, {2, 3, 0, 0, 6, 0}},
      {183, {1, 2}, 0, {3, 3, 0, 0, 8, 0}},
      {272, {2, 3}, 0, {7, 2, 0, 3, 12, 0}},
      {273, {2, 4}, 0, {7, 3, 0, 4, 32, 0}},
      // Node counts past the kit's 32-node lists, and no planes at all.
      {272, {2, 9}, 0, {0, 1, 0, 0, 1, 0}},
      {273, {2, 5}, 0, {0, 1, 0, 0, 1, 0}},
      {273, {2, 2000000000}, 0, {0, 1, 0, 0, 1, 0}},
      {272, {}, 0, {0, 1, 0, 0, 1, 0}},
      // Outside the catalogue: the empty point.
      {0, {}, 0, {0, 1, 0, 0, 1, 0}},
      {301, {2, 1}, 0, {0, 1, 0, 0, 1, 0}},
      {-7, {}, 0, {0, 1, 0, 0, 1, 0}},
  };
  // Types 272 and 273 multiply a plane's nodes by KEYOPT(2): 4 x 3 = 12 and 8 x 4 = 32 still fit,
  // while 4 x 9 = 36 and 8 x 5 = 40 fall back to a point. With 2000000000 planes the product
  // exceeds a 32-bit int; a wrapped product would be negative and slip under a limit of 32, so the
  // limit has to hold before any overflow.
  for (const Case& c : cases)
    EXPECT_EQ(TopologyOf(c.type, c.keys, c.code), c.want)
        << "type " << c.type << " code " << c.code;
  // A NULL KEYOPT array reads as zeros.
  AnsTopo t;
  // Called directly because TopologyOf always passes the array inside AnsKeys, which is never
  // null.
  vis_ANSElemTypeTopology(151, nullptr, 0, &t.shape, &t.maxi, &t.maxj, &t.maxk, &t.nodes, &t.flag);
  EXPECT_EQ(t, (AnsTopo{1, 3, 0, 0, 3, 0}));
}

TEST(AnsElemCatalogue, FeaturePlanarAndSystemRules)
{
  // KEYOPT(1) = 1 turns the two shell types from feature 2 into 3. Value 2 does not, and type 63
  // ignores the option, so the rule belongs to particular types and not to shells in general.
  EXPECT_EQ(Feature(181, {1, 1}), 3);
  EXPECT_EQ(Feature(281, {1, 1}), 3);
  EXPECT_EQ(Feature(281, {1, 2}), 2);
  EXPECT_EQ(Feature(63, {1, 1}), 2);

  // For COMBIN14 a non-zero KEYOPT(2) overrides KEYOPT(3): KEYOPT(3) = 1 alone gives 8, but
  // together with KEYOPT(2) = 1 the answer is 0.
  struct SubCase {
    AnsKeys keys;
    int sub;
  } subs[] = {{{}, 1},           {{3, 2}, 1},       {{3, 1}, 8}, {{3, 4}, 0},
              {{2, 1, 3, 1}, 0}, {{2, 8, 3, 2}, 0}, {{2, 9}, 0}};
  for (const SubCase& c : subs) EXPECT_EQ(Sub(14, c.keys), c.sub);
  // The KEYOPT(2) rule above must not leak to other types: a surface row keeps its 6.
  EXPECT_EQ(Sub(154, {2, 1}), 6);

  // By rule: KEYOPT(3) 0 ... 6 on a row of each rule.
  struct PlanarCase {
    int type;
    // Indexed by the value of KEYOPT(3). For type 182 the value 1 gives 3, 2 gives 1, and 4 gives
    // 0. The same value can mean different things by rule: 3 gives 2 for type 182 and 0 for type
    // 56.
    int want[7];
  } planars[] = {
      {182, {2, 3, 1, 2, 0, 1, 0}},  // -1
      {56, {1, 3, 1, 0, 0, 0, 0}},   // -2
      {13, {1, 3, 2, 0, 0, 0, 0}},   // -3
      {77, {1, 3, 0, 0, 0, 0, 0}},   // -4
      {208, {3, 3, 3, 3, 3, 3, 3}},  // a kind of its own
      {185, {0, 0, 0, 0, 0, 0, 0}},
  };
  for (const PlanarCase& c : planars)
    for (int k3 = 0; k3 < 7; ++k3)
      EXPECT_EQ(Planar(c.type, {3, k3}), c.want[k3]) << "type " << c.type << " KEYOPT(3) " << k3;
  // A negative KEYOPT(3) answers 0 like any value without a meaning, so it must not be used as an
  // index.
  EXPECT_EQ(Planar(182, {3, -1}), 0);

  struct SysCase {
    // The number of the KEYOPT that switches the system for this type; it is 1, 4 or 6 depending
    // on the row.
    int type, option;
  } systems[] = {{13, 4}, {25, 1}, {42, 1}, {45, 4}, {53, 4}, {55, 4}, {64, 6},
                 {70, 4}, {74, 4}, {83, 1}, {84, 4}, {86, 4}, {122, 4}};
  for (const SysCase& c : systems) {
    EXPECT_EQ(System(c.type), 0) << c.type;
    EXPECT_EQ(System(c.type, {c.option, 1}), -9) << c.type;
    // Only the value 1 switches the answer to -9; the test is not for non-zero.
    EXPECT_EQ(System(c.type, {c.option, 2}), 0) << c.type;
    // Sets an option other than the type's own to 1 and expects no effect. Rows governed by
    // KEYOPT(1) use 2 here, since 1 would be the real switch.
    EXPECT_EQ(System(c.type, {c.option == 1 ? 2 : 1, 1}), 0) << c.type;
  }
  // Neither type has a system rule, so KEYOPT(4) = 1 leaves their columns as they are, -17 and 0.
  EXPECT_EQ(System(181, {4, 1}), -17);
  EXPECT_EQ(System(185, {4, 1}), 0);
}

TEST(AnsElemCatalogue, NumbersOutsideTheCatalogueAnswerTheEmptyRow)
{
  // The last value is the smallest int, written as a subtraction because 2147483648 does not fit
  // an int literal. Together with 0, -1 and 301 it checks that a number is range checked on both
  // sides before it selects a row.
  for (int type : {0, -1, 301, 100000, -2147483647 - 1}) {
    SCOPED_TRACE(type);
    // Empty here, while a gap between 1 and 300 gives one blank.
    EXPECT_EQ(NameOf(type), "");
    EXPECT_EQ(Feature(type, {1, 1}), 0);
    EXPECT_EQ(Sub(type), 0);
    EXPECT_EQ(Planar(type, {3, 1}), 0);
    EXPECT_EQ(System(type, {4, 1}), 0);
    EXPECT_EQ(Dof(type), "00000");
    int skip = -1, form = -1, ansys = 2, kind = -1, kit = -1;
    vis_ANSElemTypeSkip(type, &skip);
    EXPECT_EQ(skip, 0);
    vis_ANSElemFormFind(4, 2, 0, 0, type, &form);
    EXPECT_EQ(form, 4);  // the empty row's point shape is not a tetrahedron's
    // With no type to go by, both outputs become 0, the answer for no such face, instead of
    // keeping their -1.
    vis_ANSElemFaceMap(0, type, 0, &ansys, &kind, &kit);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(kit, 0);
  }
}

// ---- Forms ----

struct ElemFormCase {
  int form;
  int shape, maxi, maxj, maxk;
  // The shape the element is written as, and the number of positions in the ANSYS node list. The
  // count can exceed the kit's node count because collapsed corners are repeated.
  int target, count;
  // order[i] is the kit node that stands at ANSYS position i, both counted from 0. In form 2 the
  // entries {0, 1, 2, 2} write a triangle as a quadrilateral whose last corner is doubled.
  std::vector<int> order;
};

const std::vector<ElemFormCase>& AnsForms()
{
  // Fields follow ElemFormCase. Forms 2 to 9 and 11 collapse a shape into one with more corners,
  // repeating nodes; form 4 puts the third tetrahedron corner at two positions and the apex at
  // four. Forms 1, 10 and 12 repeat nothing and only reorder: form 1 moves the midside node of a
  // line from the middle to the end.
  static const std::vector<ElemFormCase> forms = {
      {1, 1, 3, 0, 0, 1, 3, {0, 2, 1}},
      {2, 2, 2, 0, 0, 3, 4, {0, 1, 2, 2}},
      {3, 2, 3, 0, 0, 3, 8, {0, 1, 2, 2, 3, 4, 2, 5}},
      {4, 4, 2, 0, 0, 7, 8, {0, 1, 2, 2, 3, 3, 3, 3}},
      {5, 4, 3, 0, 0, 7, 20, {0, 1, 2, 2, 3, 3, 3, 3, 4, 5, 2, 6, 3, 3, 3, 3, 7, 8, 9, 9}},
      {6, 5, 2, 0, 0, 7, 8, {0, 1, 2, 3, 4, 4, 4, 4}},
      {7, 5, 3, 0, 0, 7, 20, {0, 1, 2, 3, 4, 4, 4, 4, 5, 6, 7, 8, 4, 4, 4, 4, 9, 10, 11, 12}},
      {8, 6, 2, 0, 0, 7, 8, {0, 1, 2, 2, 3, 4, 5, 5}},
      {9, 6, 3, 0, 0, 7, 20, {0, 1, 2, 2, 3, 4, 5, 5, 6, 7, 2, 8, 9, 10, 5, 11, 12, 13, 14, 14}},
      {10, 3, 3, 2, 0, 3, 6, {0, 2, 5, 3, 1, 4}},
      {11, 6, 3, 0, 2, 7, 16, {0, 1, 2, 2, 6, 7, 8, 8, 3, 4, 5, 5, 9, 10, 11, 11}},
      {12, 7, 3, 0, 2, 7, 16, {0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 13, 14, 15}},
  };
  return forms;
}

TEST(AnsElemForms, EveryFormHasItsTopologyTargetAndOrder)
{
  for (const ElemFormCase& f : AnsForms()) {
    SCOPED_TRACE(f.form);
    int shape, maxi, maxj, maxk, target, nodes, n;
    int order[VIS_ANSELEM_MAXNODE];
    vis_ANSElemFormTopology(f.form, &shape, &maxi, &maxj, &maxk);
    EXPECT_EQ(std::vector<int>({shape, maxi, maxj, maxk}),
              std::vector<int>({f.shape, f.maxi, f.maxj, f.maxk}));
    vis_ANSElemFormTarget(f.form, &target, &nodes);
    EXPECT_EQ(target, f.target);
    EXPECT_EQ(nodes, f.count);
    vis_ANSElemFormOrder(f.form, &n, order);
    EXPECT_EQ(std::vector<int>(order, order + n), f.order);
    // Every kit node of the form stands somewhere in the ANSYS list.
    int kitNodes = 0;
    vis_ShapeNumNode(f.shape, f.maxi, f.maxj, f.maxk, &kitNodes);
    // Form 4 fills 8 positions from 4 distinct nodes. If a kit node were missing from the list,
    // mapping back from ANSYS could not restore it.
    EXPECT_EQ(std::set<int>(f.order.begin(), f.order.end()).size(), size_t(kitNodes));
  }
  // A form outside 1 to 12 still gets a usable order, the identity over 32 entries. The caller's
  // array therefore needs 32 places even when no form applies.
  int n = 0, order[VIS_ANSELEM_MAXNODE];
  for (int form : {0, 13, -1}) {
    vis_ANSElemFormOrder(form, &n, order);
    ASSERT_EQ(n, 32);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(order[i], i);
    int shape, maxi, maxj, maxk, target, nodes;
    vis_ANSElemFormTopology(form, &shape, &maxi, &maxj, &maxk);
    // Shape -1 and a target of 0 nodes are how an unknown form is recognised, since its order
    // alone looks valid.
    EXPECT_EQ(shape, -1);
    vis_ANSElemFormTarget(form, &target, &nodes);
    EXPECT_EQ(nodes, 0);
  }
}

// The answer 0 has two causes: the shape is the type's own and needs no reordering, as a linear
// brick for 185, or no form exists, as for shape 8. The same brick with two planes gives 0 for
// type 194, whose own shape it is, but form 12 for type 193.
TEST(AnsElemForms, FindTakesTheTypesOwnShapeFirst)
{
  struct Case {
    int shape, maxi, maxj, maxk, type, form;
  } cases[] = {
      {4, 2, 0, 0, 185, 4}, {7, 2, 0, 0, 185, 0},  {6, 2, 0, 0, 187, 8},  {4, 3, 0, 0, 187, 0},
      {4, 3, 0, 0, 186, 5}, {5, 3, 0, 0, 186, 7},  {6, 3, 0, 0, 186, 9},  {5, 2, 0, 0, 185, 6},
      {2, 2, 0, 0, 182, 2}, {2, 3, 0, 0, 183, 3},  {3, 3, 2, 0, 194, 10}, {6, 3, 0, 2, 194, 11},
      {7, 3, 0, 2, 194, 0}, {7, 3, 0, 2, 193, 12}, {1, 3, 0, 0, 185, 1},  {1, 3, 0, 0, 189, 0},
      {6, 3, 0, 1, 186, 0}, {8, 2, 0, 0, 185, 0},
  };
  for (const Case& c : cases) {
    int form = -1;
    vis_ANSElemFormFind(c.shape, c.maxi, c.maxj, c.maxk, c.type, &form);
    EXPECT_EQ(form, c.form) << "shape " << c.shape << " maxi " << c.maxi << " type " << c.type;
  }
}

TEST(AnsElemForms, KitToAnsysAndBackGivesTheKitListBack)
{
  for (const ElemFormCase& f : AnsForms()) {
    SCOPED_TRACE(f.form);
    int kitNodes = 0;
    vis_ShapeNumNode(f.shape, f.maxi, f.maxj, f.maxk, &kitNodes);
    int kit[VIS_ANSELEM_MAXNODE], ansys[VIS_ANSELEM_MAXNODE] = {}, back[VIS_ANSELEM_MAXNODE] = {};
    // The node numbers are distinct and never 0, so a swapped node or one left at the initial 0
    // cannot go unnoticed.
    for (int i = 0; i < kitNodes; ++i) kit[i] = 100 + i;
    int n = 0;
    // The first argument is the direction: 1 fills the ANSYS list from the kit list, 0 the
    // reverse. The parameter order stays ANSYS first, kit second, so the roles of source and
    // destination change with the flag. With a form, n is an output: form 2 turns 100 101 102 into
    // 100 101 102 102 and sets n to 4.
    vis_ANSElemMapNodes(1, f.form, &n, ansys, kit);
    ASSERT_EQ(n, f.count);
    for (int i = 0; i < n; ++i) EXPECT_EQ(ansys[i], 100 + f.order[size_t(i)]);
    vis_ANSElemMapNodes(0, f.form, &n, ansys, back);
    EXPECT_EQ(std::vector<int>(back, back + kitNodes), std::vector<int>(kit, kit + kitNodes));

    // Two values per node, in floats and doubles.
    float kf[2 * VIS_ANSELEM_MAXNODE], af[2 * VIS_ANSELEM_MAXNODE] = {},
                                              bf[2 * VIS_ANSELEM_MAXNODE] = {};
    double kd[2 * VIS_ANSELEM_MAXNODE], ad[2 * VIS_ANSELEM_MAXNODE] = {},
                                               bd[2 * VIS_ANSELEM_MAXNODE] = {};
    // Halves and quarters of this size are exact in binary, so the round trip may be compared with
    // EXPECT_EQ and any difference is a real one.
    for (int i = 0; i < 2 * kitNodes; ++i) kf[i] = float(i) + 0.5f, kd[i] = double(i) - 0.25;
    vis_ANSElemMapFloats(1, f.form, &n, 2, af, kf);
    vis_ANSElemMapFloats(0, f.form, &n, 2, af, bf);
    vis_ANSElemMapDoubles(1, f.form, &n, 2, ad, kd);
    vis_ANSElemMapDoubles(0, f.form, &n, 2, ad, bd);
    // Checks the second value of the last ANSYS node, which is wrong if the stride is applied to
    // one side only. For form 2 that is af[7], taken from kit node 2, so kf[5] = 5.5.
    EXPECT_EQ(af[2 * (n - 1) + 1], kf[2 * f.order.back() + 1]);
    for (int i = 0; i < 2 * kitNodes; ++i) {
      EXPECT_EQ(bf[i], kf[i]);
      EXPECT_EQ(bd[i], kd[i]);
    }
  }
}

TEST(AnsElemForms, MappingWithoutAFormCopiesAndTheFirstRepeatWins)
{
  // The edge case: a b c d through form 4.
  int kit[4] = {11, 12, 13, 14}, ansys[32] = {}, n = 0;
  vis_ANSElemMapNodes(1, 4, &n, ansys, kit);
  EXPECT_EQ(std::vector<int>(ansys, ansys + n), std::vector<int>({11, 12, 13, 13, 14, 14, 14, 14}));

  // A tetrahedron written with the apex at its collapsed edge's midside
  // position (as one real archive has it) keeps its corner.
  int tet[20] = {1, 2, 3, 3, 4, 4, 4, 4, 5, 6, 4, 7, 4, 4, 4, 4, 8, 9, 10, 10};
  int back[10] = {};
  // Position 10 should repeat kit node 2, whose value is 3, but holds 4. Position 2 has already
  // supplied the 3, so it stays; if the last repeat won, the third corner would come back as 4.
  vis_ANSElemMapNodes(0, 5, &n, tet, back);
  EXPECT_EQ(std::vector<int>(back, back + 10), std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

  int src[5] = {1, 2, 3, 4, 5}, dst[5] = {};
  // Without a form there is no table to give the count, so n must be set before the call.
  n = 5;
  vis_ANSElemMapNodes(1, 0, &n, dst, src);
  EXPECT_EQ(std::vector<int>(dst, dst + 5), std::vector<int>(src, src + 5));
  int again[5] = {};
  n = 5;
  vis_ANSElemMapNodes(0, 77, &n, src, again);  // a form outside the table copies
  EXPECT_EQ(std::vector<int>(again, again + 5), std::vector<int>(src, src + 5));
  // A count past the kit's lists copies 32; a negative one nothing.
  std::vector<int> big(64, 7), out(64, 0);
  n = 64;
  vis_ANSElemMapNodes(1, 0, &n, out.data(), big.data());
  // The clipped count is reported back through n, so a caller can see that fewer entries were
  // copied than it asked for.
  EXPECT_EQ(n, 32);
  EXPECT_EQ(out[31], 7);
  EXPECT_EQ(out[32], 0);
  n = -3;
  vis_ANSElemMapNodes(1, 0, &n, out.data(), big.data());
  EXPECT_EQ(n, 0);
}

TEST(AnsElemForms, GatherLeavesOutAbsentAndRepeatedNodes)
{
  // Without a form: a quadratic quadrilateral whose midside positions 5 and 7
  // are absent (bits 17 and 19), one float per node.
  float ansys[8] = {1, 2, 3, 4, 5, 6, 7, 8}, kit[8] = {};
  // The second argument is the number of corners, and an absent position p has bit 16 + p -
  // corners: with 4 corners, positions 5 and 7 give bits 17 and 19. Present values close up, so
  // the 7 moves to slot 5 and the last two slots are not written.
  vis_ANSElemGatherFloats(0, 4, (1 << 17) | (1 << 19), 8, 1, ansys, kit);
  EXPECT_EQ(std::vector<float>(kit, kit + 8), std::vector<float>({1, 2, 3, 4, 5, 7, 0, 0}));

  // Form 3 (quadratic triangle as an 8-node quadrilateral), two floats per
  // node: the first of the repeated positions 2, 3, 6 wins.
  float a2[16], k2[12] = {};
  for (int i = 0; i < 16; ++i) a2[i] = float(i);
  // Kit node 3 stands at ANSYS position 4, so its pair is 8 and 9; node 5 stands at position 7,
  // hence 14 and 15.
  vis_ANSElemGatherFloats(3, 3, 0, 8, 2, a2, k2);
  EXPECT_EQ(std::vector<float>(k2, k2 + 12),
            std::vector<float>({0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 14, 15}));

  // Form 3 with the triangle's second midside (kit position 4) absent.
  float k3[12] = {};
  // The mask counts kit positions, not ANSYS ones: with 3 corners, kit position 4 has bit 16 + 4 -
  // 3 = 17. The value 5 at ANSYS position 5 is dropped, and the next node's 7 takes its place.
  vis_ANSElemGatherFloats(3, 3, 1 << 17, 8, 1, a2, k3);
  EXPECT_EQ(std::vector<float>(k3, k3 + 5), std::vector<float>({0, 1, 2, 4, 7}));

  // Bits past 31 are never read: a far position is simply present.
  float a4[32], k4[32] = {};
  for (int i = 0; i < 32; ++i) a4[i] = float(i);
  // With one corner, position 16 has bit 31 and position 17 would need bit 32. Shifting an int
  // that far is undefined in C++, so the range must be checked before the bit is read.
  vis_ANSElemGatherFloats(0, 1, -1, 32, 1, a4, k4);
  // Positions 1 ... 16 are absent (bits 16 ... 31), 17 ... 31 move down.
  EXPECT_EQ(k4[0], 0.0f);
  EXPECT_EQ(k4[1], 17.0f);
  EXPECT_EQ(k4[15], 31.0f);
  EXPECT_EQ(k4[16], 0.0f);
}

TEST(AnsElemForms, NodeCheckAndMidsideMaskTidyListsFromFiles)
{
  // SOLID186 with all twelve midside entries 0 becomes a linear brick.
  int nodes[20] = {1, 2, 3, 4, 5, 6, 7, 8};
  int maxi = 3, count = 20;
  // Order and count have to change together: maxi 2 with 20 nodes, or maxi 3 with 8, would no
  // longer describe one element.
  vis_ANSElemNodeCheck(7, 20, nodes, &maxi, &count);
  EXPECT_EQ(maxi, 2);
  EXPECT_EQ(count, 8);
  // Only corners given.
  maxi = 3, count = 4;
  // Four entries for a quadratic tetrahedron cover just its corners, so the order is lowered to
  // match the list.
  vis_ANSElemNodeCheck(4, 4, nodes, &maxi, &count);
  EXPECT_EQ(maxi, 2);
  EXPECT_EQ(count, 4);
  // One midside present: nothing changes; nor for a linear element.
  nodes[9] = 10;
  maxi = 3, count = 20;
  vis_ANSElemNodeCheck(7, 20, nodes, &maxi, &count);
  EXPECT_EQ(maxi, 3);
  EXPECT_EQ(count, 20);
  // A linear element is left as it is even when its count is not the 8 of a brick.
  maxi = 2, count = 7;
  vis_ANSElemNodeCheck(7, 20, nodes, &maxi, &count);
  EXPECT_EQ(maxi, 2);
  EXPECT_EQ(count, 7);
  // A point: the non-zero entries to the front, maxi their number.
  int point[5] = {0, 9, 0, 8, 0};
  maxi = 1;
  // For a point maxi counts nodes instead of giving an order. The surviving entries keep their
  // sequence, 9 before 8.
  vis_ANSElemNodeCheck(0, 5, point, &maxi, &count);
  EXPECT_EQ(maxi, 2);
  EXPECT_EQ(point[0], 9);
  EXPECT_EQ(point[1], 8);

  // The edge case: quadrilateral 1 2 3 4 5 0 7 0.
  int quad[8] = {1, 2, 3, 4, 5, 0, 7, 0};
  int maxj = 0;
  count = 8, maxi = 3;
  // Builds the mask that the gather function reads, with the same bit rule, and returns it in
  // maxj. The nodes are closed up in place, but count stays 8 and maxi 3: they describe the full
  // quadrilateral, and the mask tells which of its nodes are missing.
  vis_ANSElemMidsideMask(3, &count, &maxi, &maxj, quad);
  EXPECT_EQ(maxj, (1 << 17) | (1 << 19));
  EXPECT_EQ(std::vector<int>(quad, quad + 6), std::vector<int>({1, 2, 3, 4, 5, 7}));
  EXPECT_EQ(count, 8);
  EXPECT_EQ(maxi, 3);
  // All midside nodes absent: linear; none absent: unchanged.
  int tri[6] = {1, 2, 3, 0, 0, 0};
  count = 6, maxi = 3, maxj = 0;
  // A linear element needs no mask, so maxj stays 0 although three nodes were absent.
  vis_ANSElemMidsideMask(2, &count, &maxi, &maxj, tri);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(maxi, 2);
  EXPECT_EQ(maxj, 0);
  int full[6] = {1, 2, 3, 4, 5, 6};
  count = 6, maxi = 3, maxj = 0;
  vis_ANSElemMidsideMask(2, &count, &maxi, &maxj, full);
  EXPECT_EQ(std::vector<int>({count, maxi, maxj}), std::vector<int>({6, 3, 0}));
  // A long list from a file: zeros past bit 31 set no bit and nothing is
  // read past 32 entries.
  std::vector<int> longList(40, 0);
  longList[0] = 1, longList[1] = 2, longList[20] = 21;
  count = 40, maxi = 3, maxj = 0;
  // A line has 2 corners, so position 2 has bit 16 and position 17 bit 31. The node at position 20
  // is still moved down to slot 2, behind the corners, though the absent positions just before it
  // have no bit.
  vis_ANSElemMidsideMask(1, &count, &maxi, &maxj, longList.data());
  EXPECT_EQ(longList[2], 21);
  // Bit 31 makes the int negative, so the mask is compared as unsigned.
  EXPECT_EQ(unsigned(maxj), 0xFFFF0000u);  // positions 2 ... 17; 18 ... 31 have no bit
}

// ---- Faces ----

TEST(AnsElemFaces, AnsysFacesToKitEdgesAndFaces)
{
  // Kind 2 is a kit edge and kind 3 a kit face; numbers count from 1 and 0 means no counterpart.
  // With form 2, ANSYS face 3 runs between the two copies of the doubled corner, so it has no kit
  // edge, and face 4 becomes edge 3. When a face is missing the kind is still set, so kit is the
  // value to test.
  struct Case {
    int type, form, ansys, kind, kit;
  } cases[] = {
      // Planar rows: ANSYS faces are kit edges.
      {182, 0, 1, 2, 1},
      {182, 0, 4, 2, 4},
      {182, 2, 3, 2, 0},
      {182, 2, 4, 2, 3},
      {2, 0, 3, 2, 3},
      {2, 0, 4, 2, 0},
      {3, 0, 2, 2, 1},
      {182, 0, 5, 2, 0},
      // Solids, with and without a form.
      {185, 0, 1, 3, 1},
      {185, 0, 2, 3, 3},
      {185, 0, 3, 3, 6},
      {185, 0, 6, 3, 2},
      {187, 0, 3, 3, 4},
      {187, 0, 4, 3, 3},
      {185, 4, 4, 3, 0},
      {185, 4, 5, 3, 3},
      {185, 6, 5, 3, 5},
      {185, 8, 2, 3, 3},
      {185, 8, 6, 3, 2},
      {185, 0, 7, 3, 0},
      {185, 0, 0, 3, 0},
      // Surface effect types: the element itself.
      {154, 0, 4, 3, 1},
      {153, 0, 1, 2, 1},
      {151, 0, 2, 2, 1},
      // Beams (faces 1-3 edges) and shells (faces 3 and up edges).
      {188, 0, 2, 2, 1},
      {188, 0, 4, 3, 0},
      {181, 0, 1, 3, 1},
      {181, 0, 2, 3, 1},
      {181, 0, 3, 2, 1},
      {181, 0, 6, 2, 4},
      {281, 10, 5, 2, 3},
  };
  for (const Case& c : cases) {
    // The same parameters serve both directions of the call, so they are passed by pointer and
    // need writable copies of the constant case.
    int ansys = c.ansys, kind = -1, kit = -1;
    vis_ANSElemFaceMap(0, c.type, c.form, &ansys, &kind, &kit);
    EXPECT_EQ(kind, c.kind) << "type " << c.type << " form " << c.form << " face " << c.ansys;
    EXPECT_EQ(kit, c.kit) << "type " << c.type << " form " << c.form << " face " << c.ansys;
  }
}

TEST(AnsElemFaces, KitFacesToAnsysFaces)
{
  // The reverse of the previous table: kind and kit go in, and the ANSYS number comes out. The
  // numbering is not the same on both sides: kit face 2 of a brick is ANSYS face 6, and kit face 6
  // is ANSYS face 3. A face number out of range gives 0.
  struct Case {
    int type, form, kind, kit, ansys;
  } cases[] = {
      {185, 0, 3, 1, 1}, {185, 0, 3, 2, 6}, {185, 0, 3, 6, 3}, {185, 0, 3, 7, 0},
      {187, 0, 3, 3, 4}, {187, 0, 3, 4, 3}, {185, 4, 3, 3, 5}, {185, 4, 3, 4, 3},
      {185, 6, 3, 5, 5}, {185, 8, 3, 2, 6}, {182, 0, 2, 3, 3}, {182, 2, 2, 3, 4},
      {183, 0, 2, 4, 4}, {188, 0, 2, 1, 1}, {185, 0, 3, 0, 0}, {2, 0, 3, 3, 4},
  };
  for (const Case& c : cases) {
    int ansys = -1, kind = c.kind, kit = c.kit;
    vis_ANSElemFaceMap(1, c.type, c.form, &ansys, &kind, &kit);
    EXPECT_EQ(ansys, c.ansys) << "type " << c.type << " form " << c.form << " kit " << c.kit;
  }
}

TEST(AnsElemFaces, FaceNodePermutationsAndValues)
{
  struct Case {
    int type, form, kind, face;
    // perm[i] is the place in the kit's face list of the i-th ANSYS face node. {2, 0} on a
    // quadratic edge takes its two ends, skips the midside at 1 and reverses the direction. {2, 0,
    // 1, 1} writes a triangular face as a quadrilateral with a doubled corner. An empty list means
    // there is no such face.
    std::vector<int> perm;
  } cases[] = {
      {185, 0, 2, 1, {1, 0}},       {186, 0, 2, 1, {2, 0}},
      {185, 5, 2, 1, {2, 0}},       {182, 0, 3, 1, {0, 1, 2, 3}},
      {182, 2, 3, 1, {0, 1, 2, 2}}, {183, 3, 3, 1, {0, 1, 2, 2, 3, 4, 2, 5}},
      {187, 0, 3, 1, {1, 2, 0}},    {187, 0, 3, 4, {0, 1, 2}},
      {185, 4, 3, 1, {2, 0, 1, 1}}, {185, 4, 3, 2, {0, 1, 2, 2}},
      {185, 6, 3, 1, {3, 0, 1, 2}}, {185, 6, 3, 5, {0, 1, 2, 2}},
      {185, 8, 3, 1, {2, 0, 1, 1}}, {185, 8, 3, 4, {3, 0, 1, 2}},
      {185, 0, 3, 1, {3, 0, 1, 2}}, {185, 0, 3, 6, {0, 1, 2, 3}},
      {185, 0, 3, 7, {}},           {187, 0, 3, 5, {}},
      {185, 8, 3, 6, {}},           {188, 0, 3, 1, {}},
  };
  for (const Case& c : cases) {
    int n = -1, perm[VIS_ANSELEM_MAXNODE];
    vis_ANSElemFaceNodes(c.type, c.form, c.kind, c.face, &n, perm);
    // A negative n would make an invalid range for the vector, so it is read as an empty list and
    // fails only where nodes are expected.
    EXPECT_EQ(std::vector<int>(perm, perm + (n > 0 ? n : 0)), c.perm)
        << "type " << c.type << " form " << c.form << " kind " << c.kind << " face " << c.face;
  }
  // Two values per node of a hexahedron's first face, there and back.
  double kit[8] = {1, 10, 2, 20, 3, 30, 4, 40}, ansys[8] = {}, back[8] = {};
  // Face 1 of the brick has the order {3, 0, 1, 2}, so the fourth kit pair, 4 and 40, comes first
  // on the ANSYS side. Both values of a node move together.
  vis_ANSElemFaceDoubles(1, 185, 0, 3, 1, 2, ansys, kit);
  EXPECT_EQ(std::vector<double>(ansys, ansys + 8),
            std::vector<double>({4, 40, 1, 10, 2, 20, 3, 30}));
  vis_ANSElemFaceDoubles(0, 185, 0, 3, 1, 2, ansys, back);
  EXPECT_EQ(std::vector<double>(back, back + 8), std::vector<double>(kit, kit + 8));
  // A face outside the tables copies nothing.
  double untouched[2] = {5, 6};
  vis_ANSElemFaceDoubles(1, 185, 0, 3, 9, 1, untouched, kit);
  EXPECT_EQ(untouched[0], 5);
}

// ---- Element type choice ----

struct AnsChoice {
  // What the caller knows about an element. The fields after these are the expected answer, where
  // an empty name with type 0 means that no type fits.
  int physics, feature, sub, planar, shape, maxi;
  const char* name;
  int type;
  std::vector<int> keyopt;  // KEYOPT(1) ... KEYOPT(4)
};

TEST(AnsElemChoose, EveryRowOfTheTable)
{
  // The KEYOPTs undo the catalogue's rules: planar 1 for PLANE182 sets KEYOPT(3) = 2, the value
  // for which the planar query answers 1, and a linear SURF153 sets KEYOPT(4) = 1, which drops its
  // midside node. Feature 3 with physics 1 sets KEYOPT(1) = 1 even when no type is found, so
  // success has to be read from the type and not from the options.
  const AnsChoice cases[] = {
      {1, 1, 0, 3, 3, 3, "PLANE183", 183, {0, 0, 1, 0}},
      {1, 1, 0, 1, 2, 2, "PLANE182", 182, {0, 0, 2, 0}},
      {1, 1, 0, 2, 3, 2, "PLANE182", 182, {0, 0, 0, 0}},
      {1, 1, 0, 0, 7, 2, "SOLID185", 185, {0, 0, 0, 0}},
      {1, 1, 0, 0, 4, 2, "SOLID185", 185, {0, 0, 0, 0}},
      {1, 1, 0, 0, 4, 3, "SOLID187", 187, {0, 0, 0, 0}},
      {1, 1, 0, 0, 6, 3, "SOLID186", 186, {0, 0, 0, 0}},
      {2, 1, 0, 3, 2, 2, "PLANE75", 75, {0, 0, 1, 0}},
      {2, 1, 0, 1, 3, 3, "PLANE77", 77, {0, 0, 0, 0}},
      {2, 1, 0, 0, 5, 2, "SOLID70", 70, {0, 0, 0, 0}},
      {2, 1, 0, 0, 4, 3, "SOLID87", 87, {0, 0, 0, 0}},
      {2, 1, 0, 0, 7, 3, "SOLID90", 90, {0, 0, 0, 0}},
      {1, 2, 0, 0, 3, 2, "SHELL181", 181, {0, 0, 0, 0}},
      {1, 3, 0, 0, 2, 3, "SHELL281", 281, {1, 0, 0, 0}},
      {1, 2, 0, 3, 1, 2, "SHELL208", 208, {0, 0, 0, 0}},
      {1, 3, 0, 3, 1, 3, "SHELL209", 209, {1, 0, 0, 0}},
      {1, 3, 0, 1, 1, 2, "", 0, {1, 0, 0, 0}},
      {2, 2, 0, 0, 3, 2, "SHELL131", 131, {0, 0, 0, 0}},
      {2, 3, 0, 0, 3, 3, "SHELL132", 132, {0, 0, 0, 0}},
      {2, 2, 0, 1, 3, 2, "", 0, {0, 0, 0, 0}},
      {1, 4, 0, 0, 1, 2, "BEAM188", 188, {0, 0, 0, 0}},
      {1, 4, 0, 0, 1, 3, "BEAM189", 189, {0, 0, 0, 0}},
      {1, 4, 0, 2, 1, 2, "BEAM3", 3, {0, 0, 0, 0}},
      {1, 4, 0, 2, 1, 3, "", 0, {0, 0, 0, 0}},
      {1, 4, 0, 1, 1, 2, "", 0, {0, 0, 0, 0}},
      {2, 4, 0, 0, 1, 2, "LINK33", 33, {0, 0, 0, 0}},
      {2, 5, 0, 0, 1, 2, "LINK33", 33, {0, 0, 0, 0}},
      {2, 5, 0, 0, 1, 3, "", 0, {0, 0, 0, 0}},
      {1, 5, 0, 0, 1, 2, "LINK180", 180, {0, 0, 0, 0}},
      {1, 5, 0, 3, 1, 2, "", 0, {0, 0, 0, 0}},
      {2, 7, 0, 1, 1, 2, "CONTAC12", 12, {0, 0, 1, 0}},
      {1, 7, 0, 0, 1, 2, "CONTAC52", 52, {0, 0, 1, 0}},
      {1, 9, 1, 1, 1, 2, "COMBIN14", 14, {0, 0, 2, 0}},
      {1, 9, 1, 0, 1, 2, "COMBIN14", 14, {0, 0, 0, 0}},
      {2, 9, 8, 0, 1, 2, "COMBIN14", 14, {0, 0, 1, 0}},
      {1, 9, 5, 0, 1, 2, "COMBIN14", 14, {0, 0, 0, 0}},
      {1, 9, 0, 0, 1, 2, "COMBIN14", 14, {0, 0, 0, 0}},
      {1, 13, 0, 0, 0, 1, "MASS21", 21, {0, 0, 2, 0}},
      {2, 13, 0, 0, 0, 1, "MASS71", 71, {0, 0, 0, 0}},
      {1, 14, 6, 3, 1, 2, "SURF153", 153, {0, 0, 1, 1}},
      {1, 14, 6, 0, 3, 3, "SURF154", 154, {0, 0, 0, 0}},
      {2, 14, 6, 1, 1, 3, "SURF151", 151, {0, 0, 0, 0}},
      {2, 14, 6, 0, 2, 2, "SURF152", 152, {0, 0, 0, 1}},
      {1, 14, 1, 0, 3, 2, "", 0, {0, 0, 0, 0}},
      {1, 6, 0, 0, 3, 2, "", 0, {0, 0, 0, 0}},
      {3, 1, 0, 0, 7, 2, "", 0, {0, 0, 0, 0}},
      {0, 0, 0, 0, 0, 0, "", 0, {0, 0, 0, 0}},
  };
  for (const AnsChoice& c : cases) {
    char name[16] = "garbage";
    int type = -1, keyopt[VIS_ANSELEM_KEYOPTS];
    // Prefilled with 99 because the call must write the whole array, zeros included, also when it
    // finds no type.
    for (int& k : keyopt) k = 99;
    vis_ANSElemTypeChoose(c.physics, c.feature, c.sub, c.planar, c.shape, c.maxi, nullptr, name,
                          &type, keyopt);
    SCOPED_TRACE(std::string("expecting ") + c.name + " feature " + std::to_string(c.feature));
    EXPECT_EQ(std::string(name), c.name);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(std::vector<int>(keyopt + 1, keyopt + 5), c.keyopt);
    // Index 0 is no KEYOPT but must be cleared as well, like the options that these choices do not
    // use.
    for (int k : {0, 5, 6, 7, 8, 9, 10, 11, 12}) EXPECT_EQ(keyopt[k], 0);
  }
}

TEST(AnsElemChoose, SpringAndMassPropertiesSetTheirKeyopts)
{
  vis_EProp* p = vis_EPropBegin();
  ASSERT_NE(p, nullptr);
  // Returns the type with KEYOPT(2) and KEYOPT(3), the two options that the properties decide.
  // Feature 13 is asked for as a point, the others as a line.
  auto choose = [&](int feature, int sub, vis_EProp* prop) {
    char name[16];
    int type = 0, keyopt[VIS_ANSELEM_KEYOPTS];
    vis_ANSElemTypeChoose(1, feature, sub, 0, feature == 13 ? 0 : 1, 2, prop, name, &type, keyopt);
    return std::vector<int>({type, keyopt[2], keyopt[3]});
  };
  vis_EPropDef(p, 1);
  // A spring whose two degrees of freedom agree takes them as KEYOPT(2).
  vis_EPropSetValuei(p, 49, 3);
  vis_EPropSetValuei(p, 50, 3);
  // A property that failed to set would look like a wrong choice below, so errors are ruled out
  // first.
  ASSERT_EQ(vis_EPropError(p), 0);
  EXPECT_EQ(choose(9, 0, p), std::vector<int>({14, 3, 0}));
  vis_EPropSetValuei(p, 50, 4);
  // With 3 and 4 the two ends disagree; a single KEYOPT(2) cannot express that, so it stays 0, as
  // it does without any properties.
  EXPECT_EQ(choose(9, 0, p), std::vector<int>({14, 0, 0}));
  EXPECT_EQ(choose(9, 0, nullptr), std::vector<int>({14, 0, 0}));

  // Equal masses and no rotary inertia: KEYOPT(3) = 2.
  const double equal[3] = {2.0, 2.0, 2.0}, unequal[3] = {2.0, 2.0, 3.0};
  vis_EPropSetValuedv(p, 51, equal);
  // Equal masses give the same KEYOPT(3) = 2 that the table above expects for a mass without
  // properties.
  EXPECT_EQ(choose(13, 0, p), std::vector<int>({21, 0, 2}));
  vis_EPropSetValuedv(p, 51, unequal);
  EXPECT_EQ(choose(13, 0, p), std::vector<int>({21, 0, 0}));
  // The masses are made equal again so that the rotary inertia set next is the only reason left
  // for KEYOPT(3) to be 0.
  vis_EPropSetValuedv(p, 51, equal);
  const double inertia[6] = {1, 1, 1, 0, 0, 0};
  vis_EPropSetValuedv(p, 53, inertia);
  ASSERT_EQ(vis_EPropError(p), 0);
  EXPECT_EQ(choose(13, 0, p), std::vector<int>({21, 0, 0}));
  vis_EPropEnd(p);
}

}  // namespace
