// Display bodies moved rigidly in a displacement buffer: with one reference node by its
// translation and rotation vector, with three by the triads of the reference nodes, a body
// whose reference nodes fall on one line left as read while the others move, and nodes
// placed through an index table. The expected displacements are those of the rigid
// motion each case applies: a rotation about z through the first reference node and a
// translation, u(X) = (Q - I)(X - X1) + t.
#include "OdbLibraryFixture.h"
#include "fekit/KitTestSupport.h"
#include "vdm/vdmodbBody_p.h"
#include "vdm/vdmodbMesh_p.h"
#include "vis/vis_IdTran.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using odbtest::OdbBuilder;

using BodyVec = std::array<double, 3>;

// Four nodes labelled 1-4 at the points given, one tetrahedron.
void BodyInstance(OdbBuilder& b, const std::string& name, const std::vector<BodyVec>& x)
{
  b.Instance(name);
  for (int i = 0; i < 4; ++i)
    b.Node(i + 1, float(x[std::size_t(i)][0]), float(x[std::size_t(i)][1]),
           float(x[std::size_t(i)][2]));
  b.Element(1, "C3D4", {1, 2, 3, 4});
}

const std::vector<BodyVec> kBodyOneRef = {{{1, 1, 0}}, {{2, 1, 0}}, {{1, 2, 0}}, {{1, 1, 3}}};
const std::vector<BodyVec> kBodyTriad = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}, {{1, 1, 1}}};

// BODY-1 follows reference node 1; BODY-C and BODY-3 follow nodes 1, 2 and 3; FREE is
// no display body.
OdbBuilder BodyFixture()
{
  OdbBuilder b;
  BodyInstance(b, "BODY-1", kBodyOneRef);
  BodyInstance(b, "BODY-C", kBodyTriad);
  BodyInstance(b, "BODY-3", kBodyTriad);
  BodyInstance(b, "FREE", kBodyTriad);
  b.DisplayBody("BODY-1", {{1, "BODY-1"}});
  b.DisplayBody("BODY-C", {{1, "BODY-C"}, {2, "BODY-C"}, {3, "BODY-C"}});
  b.DisplayBody("BODY-3", {{1, "BODY-3"}, {2, "BODY-3"}, {3, "BODY-3"}});
  return b;
}

// A rotation about z through the first reference node, then a translation.
struct BodyMotion {
  double angle;
  BodyVec t;
};

BodyVec BodyRigid(const BodyMotion& m, const BodyVec& x, const BodyVec& x1)
{
  const double c = std::cos(m.angle), s = std::sin(m.angle);
  const double dx = x[0] - x1[0], dy = x[1] - x1[1];
  return {c * dx - s * dy - dx + m.t[0], s * dx + c * dy - dy + m.t[1], m.t[2]};
}

class OdbBody : public odbtest::OdbLibraries {
 protected:
  static int Node(vdm_ABALib* p, const std::string& instance, int label)
  {
    return vdm_odbGlobalNode(p, vdm_odbInstanceOf(p, instance), label);
  }
  // What the database would have read: a value of its own in every word.
  static std::vector<double> Noise(int numnp, int stride)
  {
    std::vector<double> v(std::size_t(numnp * stride));
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = 1000.0 + double(i);
    return v;
  }
  static void Put(std::vector<double>* v, int stride, int g, const BodyVec& u)
  {
    for (int j = 0; j < 3; ++j) (*v)[std::size_t((g - 1) * stride + j)] = u[std::size_t(j)];
  }
  // Runs the motion on v in the library's precision and hands back the result.
  static std::vector<double> Move(vdm_ABALib* p, bool dbl, const std::vector<double>& v, int stride,
                                  vis_IdTran* index = nullptr)
  {
    p->frame.ierr = 0;
    if (dbl) {
      std::vector<double> d = v;
      vdm_odbMoveDisplayBodies(p, stride, index, int64_t(d.size()), d.data());
      return d;
    }
    std::vector<float> f(v.begin(), v.end());
    vdm_odbMoveDisplayBodies(p, stride, index, int64_t(f.size()), f.data());
    return std::vector<double>(f.begin(), f.end());
  }
};

TEST_F(OdbBody, BodiesFollowTheirReferenceNodes)
{
  const double quarter = std::acos(0.0);
  struct Case {
    const char* what;
    int stride;
    BodyMotion one, three;  // BODY-1 and BODY-3
    bool colinear;          // BODY-C's reference nodes fall on one line, else it is shifted
  };
  const std::vector<Case> cases = {
      {"translation only, without rotation values", 3, {0, {{1, 2, 3}}}, {0, {{-1, 0, 2}}}, false},
      {"translation only, rotation values zero", 6, {0, {{1, 2, 3}}}, {0, {{-1, 0, 2}}}, false},
      {"rotating about the reference node", 6, {quarter, {{1, 0, 0}}}, {0, {{0, 0, 0}}}, false},
      {"three moving reference nodes", 6, {0, {{0, 0, 0}}}, {quarter, {{1, 2, 3}}}, false},
      {"three reference nodes turned half round",
       3,
       {0, {{0, 0, 0}}},
       {2 * quarter, {{0, 1, 0}}},
       false},
      {"colinear reference nodes of one body, the others moved",
       6,
       {quarter, {{1, 0, 0}}},
       {quarter, {{1, 2, 3}}},
       true},
  };
  for (int dbl = 0; dbl < 2; ++dbl) {
    vdm_ABALib* p =
        OpenDatabase(BodyFixture(), "body" + std::to_string(dbl) + ".odb", 1, dbl ? 0x2 : 0);
    ASSERT_EQ(p->frame.ierr, 0);
    for (const Case& t : cases) {
      SCOPED_TRACE(std::string(t.what) + (dbl ? ", double buffer" : ", float buffer"));
      const int s = t.stride;
      std::vector<double> v = Noise(p->odbf.numnp, s);
      // BODY-1: its reference node's translation and rotation vector.
      const int r1 = Node(p, "BODY-1", 1);
      Put(&v, s, r1, t.one.t);
      if (s >= 6)
        for (int j = 3; j < 6; ++j) v[std::size_t((r1 - 1) * s + j)] = j == 5 ? t.one.angle : 0.0;
      // BODY-3: its reference nodes displaced by the rigid motion.
      for (int label = 1; label <= 3; ++label)
        Put(&v, s, Node(p, "BODY-3", label),
            BodyRigid(t.three, kBodyTriad[std::size_t(label - 1)], kBodyTriad[0]));
      // BODY-C: shifted, or its third node moved onto the line of the first two.
      const BodyVec shift = {{0.5, 0.5, 0.5}};
      for (int label = 1; label <= 3; ++label)
        Put(&v, s, Node(p, "BODY-C", label),
            t.colinear ? (label == 3 ? BodyVec{{2, -1, 0}} : BodyVec{{0, 0, 0}}) : shift);
      ErrorRecorder errors;
      const std::vector<double> got = Move(p, dbl != 0, v, s);

      auto expectBody = [&](const std::string& name, const std::vector<BodyVec>& x,
                            const BodyMotion& m) {
        for (int label = 1; label <= 4; ++label) {
          const int g = Node(p, name, label);
          const BodyVec want = BodyRigid(m, x[std::size_t(label - 1)], x[0]);
          for (int j = 0; j < s; ++j)
            EXPECT_NEAR(got[std::size_t((g - 1) * s + j)], j < 3 ? want[std::size_t(j)] : 0.0, 1e-5)
                << name << " node " << label << " word " << j;
        }
      };
      auto expectAsRead = [&](const std::string& name) {
        for (int label = 1; label <= 4; ++label) {
          const int g = Node(p, name, label);
          for (int j = 0; j < s; ++j) {
            const std::size_t at = std::size_t((g - 1) * s + j);
            EXPECT_EQ(got[at], v[at]) << name << " node " << label << " word " << j;
          }
        }
      };
      expectBody("BODY-1", kBodyOneRef, t.one);
      expectBody("BODY-3", kBodyTriad, t.three);
      expectAsRead("FREE");
      if (t.colinear) {
        expectAsRead("BODY-C");
        EXPECT_EQ(p->frame.ierr, 7);
        ASSERT_EQ(errors.Count(), 1u);
        EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_ABALibReadDataset", 7,
                                                  "Colinear reference nodes detected"}));
      } else {
        expectBody("BODY-C", kBodyTriad, {0, shift});
        EXPECT_EQ(p->frame.ierr, 0);
        EXPECT_EQ(errors.Count(), 0u);
      }
    }
  }
}

TEST_F(OdbBody, ReferenceNodesOnOneLineBeforeTheMotionLeaveTheBodyAsRead)
{
  OdbBuilder b;
  BodyInstance(b, "LINE", {{{0, 0, 0}}, {{1, 0, 0}}, {{2, 0, 0}}, {{0, 1, 0}}});
  b.DisplayBody("LINE", {{1, "LINE"}, {2, "LINE"}, {3, "LINE"}});
  vdm_ABALib* p = OpenDatabase(b, "line.odb");
  ASSERT_EQ(p->frame.ierr, 0);
  std::vector<double> v = Noise(p->odbf.numnp, 3);
  // Displaced off the line: the displaced triad exists, the undeformed one does not.
  Put(&v, 3, Node(p, "LINE", 3), {{0, 1, 0}});
  ErrorRecorder errors;
  EXPECT_EQ(Move(p, false, v, 3), v);
  EXPECT_EQ(p->frame.ierr, 7);
  EXPECT_EQ(errors.Count(), 1u);
}

TEST_F(OdbBody, NodesArePlacedThroughTheIndexAndNodesOutsideItAreNotWritten)
{
  vdm_ABALib* p = OpenDatabase(BodyFixture(), "index.odb");
  // The dataset holds BODY-1's nodes 4, 1 and 2 only, in that order; its node 3 has no
  // place in the buffer, which ends with the last indexed node.
  const int g[4] = {Node(p, "BODY-1", 1), Node(p, "BODY-1", 2), Node(p, "BODY-1", 3),
                    Node(p, "BODY-1", 4)};
  vis_IdTran* index = vis_IdTranBegin();
  vis_IdTranDef(index, 3);
  vis_IdTranSetId(index, 1, g[3]);
  vis_IdTranSetId(index, 2, g[0]);
  vis_IdTranSetId(index, 3, g[1]);
  const int s = 6;
  std::vector<double> v(3 * s, 5.0);
  // The reference node sits at the second place: a quarter turn about z, then (1, 0, 0).
  const double quarter = std::acos(0.0);
  for (int j = 0; j < 6; ++j) v[std::size_t(s + j)] = j == 0 ? 1.0 : j == 5 ? quarter : 0.0;
  const std::vector<double> got = Move(p, false, v, s, index);
  const BodyMotion m = {quarter, {{1, 0, 0}}};
  const int label[3] = {4, 1, 2};
  for (int c = 0; c < 3; ++c) {
    const BodyVec want = BodyRigid(m, kBodyOneRef[std::size_t(label[c] - 1)], kBodyOneRef[0]);
    for (int j = 0; j < s; ++j)
      EXPECT_NEAR(got[std::size_t(c * s + j)], j < 3 ? want[std::size_t(j)] : 0.0, 1e-5)
          << "place " << c + 1 << " word " << j;
  }
  EXPECT_EQ(p->frame.ierr, 0);
  vis_IdTranEnd(index);
}

TEST_F(OdbBody, ABodyWhoseReferenceNodeHasNoValuesIsLeftAsRead)
{
  vdm_ABALib* p = OpenDatabase(BodyFixture(), "short.odb");
  // A buffer that ends before BODY-1's reference node: nothing is read or written past it.
  const int r1 = Node(p, "BODY-1", 1);
  ASSERT_EQ(r1, 1);
  std::vector<double> v = {1, 2};
  EXPECT_EQ(Move(p, false, v, 3), v);
  vis_IdTran* index = vis_IdTranBegin();
  vis_IdTranDef(index, 1);
  vis_IdTranSetId(index, 1, Node(p, "BODY-1", 2));
  std::vector<double> w = {1, 2, 3};
  EXPECT_EQ(Move(p, false, w, 3, index), w);
  vis_IdTranEnd(index);
}

}  // namespace
