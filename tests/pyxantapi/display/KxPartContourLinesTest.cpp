// Contour segments of a face set and the two line sets of a part's contour lines.
#include "KxPartContourLines.h"

#include <gtest/gtest.h>

#include <vector>

#include "KxColorLegend.h"
#include "KxDataResults.h"
#include "KxMath.h"
#include "KxPartIFS.h"
#include "KxScalarSettings.h"
#include "pyxantapi/display/PartTestSupport.h"

namespace {

// A face set of the given polygons over the points; values per polygon node.
struct KxpcltSurface {
  KxRefPtr<KxPartIFS> ifs{new KxPartIFS};
  KxVectorArray points;
  KxFloatArray values;
};

KxpcltSurface kxpclt_Surface(const std::vector<std::vector<int>>& polygons,
                             const std::vector<KxVector>& points, const std::vector<float>& values)
{
  KxpcltSurface s;
  int connects = 0;
  for (const std::vector<int>& p : polygons) connects += int(p.size());
  EXPECT_TRUE(s.ifs->Allocate(int(polygons.size()), connects, true, 0, false, false, false));
  for (size_t i = 0; i < polygons.size(); i++)
    EXPECT_TRUE(s.ifs->AddPolygon(polygons[i].data(), int(polygons[i].size()), int(i)));
  for (const KxVector& p : points) s.points.Add(p);
  for (float v : values) s.values.Add(v);
  return s;
}

// One contour level, at 1.
void kxpclt_OneLevel(KxColorLegend& legend, KxScalarSettings& settings)
{
  legend.SetRange(KxFloatRange(1, 2), false);
  settings.SetNumContourLevels(1);
}

const float kU = 3.4e38f;  // no value

TEST(KxScalarSettingsContours, SegmentsPerTriangleAndLevel)
{
  const std::vector<KxVector> square = {KxVector(0, 0, 0), KxVector(2, 0, 0), KxVector(2, 2, 0),
                                        KxVector(0, 2, 0)};
  struct Case {
    const char* what;
    std::vector<std::vector<int>> polygons;
    std::vector<float> values;
    unsigned char flag;  // on every polygon, tested against mask 8
    std::vector<KxVector> expected;
  };
  const Case cases[] = {
      // Level 1 runs through vertex 1 and the middle of the edge from vertex 2 to 0.
      {"through a vertex", {{0, 1, 2}}, {0, 1, 2}, 0, {KxVector(2, 0, 0), KxVector(1, 1, 0)}},
      // The level is reached only at vertex 2: the half-open crossing test gives nothing.
      {"top only at one vertex", {{0, 1, 2}}, {0, 0.5f, 1}, 0, {}},
      // A quadrilateral is split along 0-2: level 1 crosses both triangles.
      {"quadrilateral as two triangles",
       {{0, 1, 2, 3}},
       {0, 2, 2, 0},
       0,
       {KxVector(1, 0, 0), KxVector(1, 1, 0), KxVector(1, 1, 0), KxVector(1, 2, 0)}},
      {"lines give nothing", {{0, 1}}, {0, 3}, 0, {}},
      {"masked polygons give nothing", {{0, 1, 2}}, {0, 1, 2}, 8, {}},
      // A vertex without any value makes its triangles give no segment at all.
      {"vertex without value", {{0, 1, 2}}, {0, kU, 2}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KxpcltSurface s = kxpclt_Surface(c.polygons, square, c.values);
    KxColorLegend legend;
    KxScalarSettings settings;
    kxpclt_OneLevel(legend, settings);
    std::vector<unsigned char> flags(c.polygons.size(), c.flag);
    KxVectorArray vertices;
    KxFloatArray levels;
    ASSERT_TRUE(settings.ComputeContourLineSegments(legend, *s.ifs, s.points, s.values, vertices,
                                                    levels, flags.data(), 8));
    ASSERT_EQ(int(c.expected.size()), vertices.GetCount());
    EXPECT_EQ(vertices.GetCount() / 2, levels.GetCount());
    for (int i = 0; i < vertices.GetCount(); i++) {
      EXPECT_TRUE(KxFloatEqual(c.expected[size_t(i)].x, vertices[i].x)) << i;
      EXPECT_TRUE(KxFloatEqual(c.expected[size_t(i)].y, vertices[i].y)) << i;
    }
  }
}

TEST(KxScalarSettingsContours, LevelCountFromSettingsOrLegend)
{
  KxpcltSurface s = kxpclt_Surface(
      {{0, 1, 2}}, {KxVector(0, 0, 0), KxVector(1, 0, 0), KxVector(0, 1, 0)}, {0, 10, 10});
  KxColorLegend legend;
  legend.SetRange(KxFloatRange(0, 10), false);
  KxScalarSettings settings;
  KxVectorArray vertices;
  KxFloatArray levels;

  // Negative count with an interpolated legend: no level, false, nothing out.
  settings.SetNumContourLevels(-1);
  vertices.Add(KxVector());
  EXPECT_FALSE(settings.ComputeContourLineSegments(legend, *s.ifs, s.points, s.values, vertices,
                                                   levels, nullptr, 0));
  EXPECT_EQ(0, vertices.GetCount());

  // Three given levels 0..2, 2..6, 6..10: two candidate contours, at 2 and at 6, each
  // coloured 1 % below the top of its level.
  legend.SetLevelMode(KxColorLegend::MODE_LEVELS);
  ASSERT_TRUE(legend.SetNumLevels(3, false));
  legend.GetLevel(0).SetRange(0, 2);
  legend.GetLevel(1).SetRange(2, 6);
  legend.GetLevel(2).SetRange(6, 10);
  ASSERT_TRUE(settings.ComputeContourLineSegments(legend, *s.ifs, s.points, s.values, vertices,
                                                  levels, nullptr, 0));
  ASSERT_EQ(2, levels.GetCount());
  EXPECT_FLOAT_EQ(0.0f + 0.99f * 2.0f, levels[0]);
  EXPECT_FLOAT_EQ(2.0f + 0.99f * 4.0f, levels[1]);
  EXPECT_FLOAT_EQ(0.2f, vertices[0].x);
  EXPECT_FLOAT_EQ(0.6f, vertices[2].x);

  // An empty face set is no error and leaves the outputs alone.
  KxRefPtr<KxPartIFS> empty(new KxPartIFS);
  EXPECT_TRUE(settings.ComputeContourLineSegments(legend, *empty, s.points, s.values, vertices,
                                                  levels, nullptr, 0));
  EXPECT_EQ(2, levels.GetCount());
}

TEST(KxPartContourLines, NodeAndElementNodeLineSets)
{
  parttest::TwoHexPart hex = parttest::MakeTwoHexPart();
  // Node values rise with height 0, 1, 2; element-node values of the lower hexahedron
  // are 0 at the bottom and 2 (not 1) at its top.
  KxRefPtr<KxDataPartScalarResult> data(new KxDataPartScalarResult);
  data->SetResultMapping(3);
  KxFloatArray* nodeValues = new KxFloatArray;
  for (int i = 0; i < 12; i++) nodeValues->Add(float(i / 4));
  data->SetNodeAverageValues(nodeValues);
  for (int e = 0; e < 2; e++)
    for (int k = 0; k < 8; k++)
      ASSERT_TRUE(data->AddValue(e == 0 ? float(k / 4) * 2.0f : 1.0f + float(k / 4)));
  KxRefPtr<KxPartContourLines> lines(new KxPartContourLines);
  lines->SetDataResult(data.get());
  KxColorLegend legend;
  legend.SetRange(KxFloatRange(0, 3), false);
  KxScalarSettings settings;
  settings.SetNumContourLevels(3);  // levels 0, 1, 2
  ASSERT_TRUE(lines->ComputeContourLines(settings, legend, *hex.ifs, *hex.nodes->GetCoordinates(),
                                         hex.elements.get(), nullptr, 0));
  // Node values: every side face crosses level 1 at z = 1 and level 0 at its bottom.
  EXPECT_GT(lines->GetNumNodeLineSegments(), 0);
  EXPECT_GT(lines->GetNumElementNodeLineSegments(), 0);
  // With element-node values the lower side faces cross level 1 at z = 0.5.
  bool halfway = false;
  const KxVectorArray& elementLines = lines->GetElementNodeLineVertices();
  for (int i = 0; i < elementLines.GetCount(); i++)
    if (KxFloatEqual(elementLines[i].z, 0.5f)) halfway = true;
  EXPECT_TRUE(halfway);
  for (int i = 0; i < lines->GetNodeLineVertices().GetCount(); i++)
    EXPECT_FALSE(KxFloatEqual(lines->GetNodeLineVertices()[i].z, 0.5f));

  KxPartContourLines* copy = lines->Clone();
  ASSERT_NE(nullptr, copy);
  KxRefCountClass::AddRef(copy);
  EXPECT_EQ(lines->GetNumElementNodeLineSegments(), copy->GetNumElementNodeLineSegments());
  EXPECT_EQ(data.get(), copy->GetDataResult());
  EXPECT_EQ(-1, copy->GetIFSSerialNumber());
  KxRefCountClass::Release(copy);

  // Five vertices make two whole segments.
  lines->GetNodeLineVertices().Add(KxVector());
  EXPECT_EQ(lines->GetNodeLineVertices().GetCount() / 2, lines->GetNumNodeLineSegments());

  KxRefPtr<KxPartContourLines> bare(new KxPartContourLines);
  EXPECT_FALSE(bare->ComputeContourLines(settings, legend, *hex.ifs, *hex.nodes->GetCoordinates(),
                                         hex.elements.get(), nullptr, 0));
}

}  // namespace
