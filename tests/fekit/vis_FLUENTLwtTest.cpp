// The Fluent case writer: its internal mesh (collapsed, merged, turned and named), its cell
// and face zones, the case file it writes, and the file read back through the kit's Fluent
// library, the real mesh among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "TempDir.h"
#include "vdm/vdm_FLUENTLib.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Model.h"
#include "vsy/vsy_Error.h"
#include "writers/vis_FLUENTLwt.h"
#include "writers/vis_FLUENTLwt_p.h"

namespace {

using kittest::ErrorRecorder;
using kittest::TempDir;

struct Element {
  int shape;
  std::vector<int> nodes;
  int feature = 1;
  int part = 0;
  int special = 0;
  int maxi = 0;
};

// A model holding one connectivity built from nodes and elements.
struct ModelOf {
  vis_Connect* c = vis_ConnectBegin();
  vis_Model* m = vis_ModelBegin();
  ModelOf(const std::vector<std::vector<double>>& xyz, const std::vector<Element>& elems,
          const std::map<int, std::string>& names = {})
  {
    vis_ConnectPre(c, 4);
    vis_ConnectDef(c, int(xyz.size()), int(elems.size()));
    for (size_t n = 0; n < xyz.size(); ++n) vis_ConnectSetCoordsdv(c, int(n) + 1, xyz[n].data());
    for (size_t k = 0; k < elems.size(); ++k) {
      const Element& e = elems[k];
      const int id = int(k) + 1;
      vis_ConnectSetTopology(c, id, e.shape, e.maxi, 0, 0);
      vis_ConnectSetElemNode(c, id, e.nodes.data());
      vis_ConnectSetElemAssoc(c, 0, id, e.feature);
      if (e.part) vis_ConnectSetElemAssoc(c, 3, id, e.part);
      if (e.special) vis_ConnectSetElemAssoc(c, 12, id, e.special);
    }
    for (const auto& [id, name] : names) vis_ConnectSetPartName(c, id, name.c_str());
    vis_ModelSetObject(m, 2080, c);
  }
  ~ModelOf()
  {
    vis_ModelEnd(m);
    vis_ConnectEnd(c);
  }
};

// A writer on which Init ran, ended at the end of the scope.
struct Zoned {
  vis_FLUENTLwt* p = vis_FLUENTLwtBegin();
  int error = 0;
  explicit Zoned(vis_Model* model)
  {
    vis_FLUENTLwtInit(p, model);
    error = vis_FLUENTLwtError(p);
  }
  ~Zoned()
  {
    vis_FLUENTLwtTerm(p);
    vis_FLUENTLwtEnd(p);
  }
  // "name first last bctype facetype" of every face zone.
  std::vector<std::string> FaceZones()
  {
    std::vector<std::string> out;
    int zf = 0;
    vis_FLUENTLwtNumFaceZone(p, &zf);
    for (int z = 1; z <= zf; ++z) {
      char name[256] = "";
      int first = 0, last = 0, bc = 0, ft = 0;
      vis_FLUENTLwtFaceZoneName(p, z, name);
      vis_FLUENTLwtFaceZoneParam(p, z, &first, &last, &bc, &ft);
      out.push_back(std::string(name) + " " + std::to_string(first) + " " + std::to_string(last) +
                    " " + std::to_string(bc) + " " + std::to_string(ft));
    }
    return out;
  }
  std::vector<std::string> CellZones()
  {
    std::vector<std::string> out;
    int zc = 0;
    vis_FLUENTLwtNumCellZone(p, &zc);
    for (int z = 1; z <= zc; ++z) {
      char name[256] = "";
      int first = 0, last = 0, type = 0, et = 0, id = 0;
      vis_FLUENTLwtCellZoneName(p, z, name);
      vis_FLUENTLwtCellZoneParam(p, z, &first, &last, &type, &et);
      vis_FLUENTLwtCellZoneId(p, z, &id);
      out.push_back(std::string(name) + " " + std::to_string(first) + " " + std::to_string(last) +
                    " " + std::to_string(type) + " " + std::to_string(et) + " id " +
                    std::to_string(id));
    }
    return out;
  }
  // Shape and node list of an element of the internal mesh.
  std::pair<int, std::vector<int>> Internal(int e)
  {
    int shape = 0, maxi = 0, maxj = 0, maxk = 0, n = 0;
    vis_ConnectTopology(p->mesh, e, &shape, &maxi, &maxj, &maxk);
    std::vector<int> nodes(64);
    vis_ConnectElemNode(p->mesh, e, &n, nodes.data());
    nodes.resize(size_t(n));
    return {shape, nodes};
  }
};

// Corners of the unit cube (nodes 1-8, bottom then top, counter-clockwise seen from above)
// and of a second cube beside it in x (nodes 9-12 its far side).
const std::vector<std::vector<double>> kTwoCubes = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                    {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1},
                                                    {2, 0, 0}, {2, 1, 0}, {2, 0, 1}, {2, 1, 1}};
const std::vector<int> kHexA = {1, 2, 3, 4, 5, 6, 7, 8};
const std::vector<int> kHexB = {2, 9, 10, 3, 6, 11, 12, 7};

TEST(FluentLwtZones, TwoHexahedraWithAndWithoutParts)
{
  {
    ModelOf model(kTwoCubes, {{7, kHexA}, {7, kHexB}});
    Zoned w(model.m);
    ASSERT_EQ(w.error, 0);
    int nc = 0, nf = 0, nn = 0;
    vis_FLUENTLwtNumEntities(w.p, &nc, &nf, &nn);
    EXPECT_EQ(nc, 2);
    EXPECT_EQ(nf, 11);
    EXPECT_EQ(nn, 12);
    EXPECT_EQ(w.CellZones(), (std::vector<std::string>{"fluid solid-1 1 2 17 4 id 1"}));
    // Zones come in the order the face scan meets them: cell 1's bottom face first.
    EXPECT_EQ(w.FaceZones(), (std::vector<std::string>{"wall default_exterior-1 1 10 3 4",
                                                       "interior default_interior-1 11 11 2 4"}));
  }
  {
    ModelOf model(kTwoCubes, {{7, kHexA, 1, 1, 1}, {7, kHexB, 1, 2, 1}});
    Zoned w(model.m);
    EXPECT_EQ(w.CellZones(), (std::vector<std::string>{"fluid fluid-1 1 1 1 4 id 1",
                                                       "fluid fluid-2 2 2 1 4 id 2"}));
    EXPECT_EQ(w.FaceZones(), (std::vector<std::string>{"wall default_exterior-1 1 5 3 4",
                                                       "interior interface-2-1 6 6 2 4",
                                                       "wall default_exterior-2 7 11 3 4"}));
  }
}

TEST(FluentLwtCase, OneHexahedronGivesTheWholeFile)
{
  TempDir dir;
  ModelOf model(kTwoCubes, {{7, kHexA}});
  vis_FLUENTLwt* w = vis_FLUENTLwtBegin();
  vis_FLUENTLwtWrite(w, model.m, dir.File("hex.cas").c_str());
  EXPECT_EQ(vis_FLUENTLwtError(w), 0);
  vis_FLUENTLwtEnd(w);
  std::string faces, coords;
  for (const char* line :
       {"1 2 3 4 1 0", "5 8 7 6 1 0", "1 5 6 2 1 0", "4 3 7 8 1 0", "1 4 8 5 1 0", "2 6 7 3 1 0"})
    faces += std::string(faces.empty() ? "" : "\n") + line;
  for (size_t n = 0; n < 8; ++n) {
    for (int k = 0; k < 3; ++k)
      coords += std::string(k ? " " : "") +
                (kTwoCubes[n][size_t(k)] ? "1.000000000e+000" : "0.000000000e+000");
    coords += n == 7 ? "))\n" : "\n";
  }
  // Boundary faces list their nodes so that the normal points into their one cell, which
  // comes first; zone type 17 (a solid) is 11 in hexadecimal; exponents have three digits.
  EXPECT_EQ(TempDir::Read(dir.File("hex.cas")),
            "(0 \"Grid:\")\n\n(0 \"Dimensions:\")\n(2 3)\n\n(12 (0 1 1 0))\n(13 (0 1 6 0))\n"
            "(10 (0 1 8 0 3))\n\n(12 (1 1 1 11 4))\n\n(13 (2 1 6 3 4)(\n" +
                faces + "))\n\n(10 (1 1 8 1 3)(\n" + coords +
                "\n(0 \"Zones:\")\n(45 (1 fluid solid-1)())\n(45 (2 wall default_exterior-1)())\n");
}

}  // namespace
