#pragma once
// Helpers of the frame-drawing tests: stand-ins for the view layer (the values the frame
// reads of a view and an abort query that answers true from a chosen call on), parts
// that log what they were asked to draw, and frames of such parts over an off-screen
// draw context with an orthographic projection of the square -10..10 (eye at the origin,
// looking along -z).
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <string>
#include <vector>

#include "KxDisplayNodes.h"
#include "KxDrawContext.h"
#include "KxFrame.h"
#include "KxFrameDrawPass.h"
#include "KxFrameSet.h"
#include "KxFrameSetPartAttributes.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartDrawSettings.h"
#include "KxPartIFS.h"
#include "KxRect.h"
#include "pyxantapi/DrawContextTestSupport.h"

namespace fdtest {

const int kSize = 64;

class Links : public KxFrameViewLink, public KxPartDrawLink {
 public:
  Links() : m_previousView(KxGetFrameViewLink()), m_previousDraw(KxGetPartDrawLink())
  {
    KxSetFrameViewLink(this);
    KxSetPartDrawLink(this);
  }
  ~Links() override
  {
    KxSetFrameViewLink(m_previousView);
    KxSetPartDrawLink(m_previousDraw);
  }
  Links(const Links&) = delete;
  Links& operator=(const Links&) = delete;

  void GetViewValues(KxView*, KxFrameViewValues* out) const override
  {
    *out = values;
    out->settings = Settings();
  }
  bool QueryAbort(KxViewManager*, KxFrameAbortState* state) const override
  {
    queries++;
    if (state) lastAbortable = state->abortable;
    return abortAt > 0 && queries >= abortAt;
  }
  void GetDrawSettings(const KxViewSettings*, KxPartDrawSettings* out) const override
  {
    *out = draw;
  }
  void GetFrameSetValues(const KxFrameSet*, KxPartFrameSetValues*) const override {}

  // A stand-in for the view: only its address is passed around.
  KxView* View() { return reinterpret_cast<KxView*>(&m_viewTag); }
  const KxViewSettings* Settings() const
  {
    return reinterpret_cast<const KxViewSettings*>(&m_settingsTag);
  }

  KxFrameViewValues values;
  KxPartDrawSettings draw;
  int abortAt = 0;  // 0: never
  mutable int queries = 0;
  mutable int lastAbortable = -1;

 private:
  KxFrameViewLink* m_previousView;
  KxPartDrawLink* m_previousDraw;
  int m_viewTag = 0;
  int m_settingsTag = 0;
};

typedef std::vector<std::string> Log;

// A part of quadrilaterals (x0..x1, y0..y1) at the depths given, all of one square, or
// of one-node polygons at the points given. Draw and DrawSortedPolygons are logged as
// "name" (plus "@lod", "-" without surfaces, "~" navigating) and "name[p,q]"; with a
// colour the part fills its first quadrilateral in it.
class LogPart : public KxPart {
 public:
  LogPart(Log* log, const std::string& name) : KxPart(KX_PART_OWNER_FRAME), m_log(log), m_name(name)
  {}
  void Draw(KxDrawContext& dc, const KxViewSettings*, bool navigating, bool surfaces,
            int lod) override
  {
    std::string entry = m_name;
    if (lod) entry += "@" + std::to_string(lod);
    if (!surfaces) entry += "-";
    if (navigating) entry += "~";
    m_log->push_back(entry);
    GLint face = 0;
    glGetIntegerv(GL_FRONT_FACE, &face);
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    frontFaces.push_back(int(face));
    translations.push_back(m[12]);
    xScales.push_back(m[0]);
    if (fill && GetDisplayNodes()) {
      dc.SetLighting(false);
      glColor3ub(color[0], color[1], color[2]);
      const KxVectorArray& c = *GetDisplayNodes()->GetCoordinates();
      glBegin(GL_QUADS);
      for (int i = 0; i < 4; i++) glVertex3f(c[i].x, c[i].y, c[i].z);
      glEnd();
    }
  }
  void DrawSortedPolygons(KxDrawContext&, const KxViewSettings*,
                          const KxIntArray& polygons) override
  {
    std::string entry = m_name + "[";
    for (int i = 0; i < polygons.GetCount(); i++)
      entry += (i ? "," : "") + std::to_string(polygons[i]);
    m_log->push_back(entry + "]");
  }

  bool fill = false;
  unsigned char color[3] = {255, 0, 0};
  std::vector<int> frontFaces;
  std::vector<float> translations;
  std::vector<float> xScales;

 private:
  Log* m_log;
  std::string m_name;
};

// Quadrilaterals over the square at each depth z (one polygon per depth).
inline void SetSquares(KxPart& part, float x0, float y0, float x1, float y1,
                       const std::vector<float>& depths)
{
  KxRefPtr<KxNodes> nodes(new KxNodes);
  nodes->SetNumNodes(int(depths.size()) * 4);
  KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
  EXPECT_TRUE(ifs->CreatePolygonStartArray());
  EXPECT_TRUE(ifs->CreatePolygonNodeCountArray());
  for (size_t q = 0; q < depths.size(); q++) {
    const float xy[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    int quad[4];
    for (int i = 0; i < 4; i++) {
      quad[i] = int(q) * 4 + i;
      (*nodes->GetCoordinates())[quad[i]] = KxVector(xy[i][0], xy[i][1], depths[q]);
    }
    EXPECT_TRUE(ifs->AddPolygon(quad, 4, int(q)));
  }
  ifs->UpdateConstNumPolygonNodes();
  KxRefPtr<KxDisplayNodes> display(new KxDisplayNodes);
  display->SetNodes(nodes.get());
  part.SetPartIFS(ifs.get());
  part.SetDisplayNodes(display.get());
  part.UpdateBoundingBoxes(true, true, false);
}

// One-node polygons at the points.
inline void SetPoints(KxPart& part, const std::vector<KxVector>& points)
{
  KxRefPtr<KxNodes> nodes(new KxNodes);
  nodes->SetNumNodes(int(points.size()));
  KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
  EXPECT_TRUE(ifs->CreatePolygonStartArray());
  EXPECT_TRUE(ifs->CreatePolygonNodeCountArray());
  for (size_t i = 0; i < points.size(); i++) {
    (*nodes->GetCoordinates())[int(i)] = points[i];
    const int node = int(i);
    EXPECT_TRUE(ifs->AddPolygon(&node, 1, node));
  }
  KxRefPtr<KxDisplayNodes> display(new KxDisplayNodes);
  display->SetNodes(nodes.get());
  part.SetPartIFS(ifs.get());
  part.SetDisplayNodes(display.get());
  part.UpdateBoundingBoxes(true, true, false);
}

// A frame set with one frame of logging parts and one attribute record per part, drawn on
// a 64 x 64 context.
class Scene {
 public:
  bool Attach()
  {
    if (!m_gl.Attach(kSize, kSize)) return false;
    KxDrawContext& dc = m_gl.DC();
    dc.SetViewport(0, 0, kSize, kSize, 1);
    dc.SetProjection(1.0f, 1000.0f, false, KxRect(-10, -10, 10, 10), 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    dc.CaptureMatrices();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
  }
  // Appends a part; its index.
  LogPart* AddPart(const std::string& name)
  {
    LogPart* part = new LogPart(&log, name);
    const int index = frame->GetNumParts();
    EXPECT_TRUE(frame->SetNumParts(index + 1));
    frame->SetPart(index, part);
    EXPECT_TRUE(fs->SetNumPartAttributes(index + 1));
    return part;
  }
  KxFrameSetPartAttributes& Attributes(int index) { return *fs->GetPartAttributes(index); }
  bool Draw(bool abortable = false)
  {
    log.clear();
    return frame->Draw(&m_gl.DC(), links.View(), nullptr, abortable);
  }
  std::string Joined() const
  {
    std::string s;
    for (const std::string& e : log) s += (s.empty() ? "" : " ") + e;
    return s;
  }
  KxDrawContext& DC() { return m_gl.DC(); }
  std::vector<uint8_t> Read() { return m_gl.GL().ReadPixels(); }
  // Pixel of model point (x, y) under the projection.
  static const uint8_t* At(const std::vector<uint8_t>& rgba, float x, float y)
  {
    return pxtest::GLTestContext::Pixel(rgba, kSize, int((x + 10.0f) / 20.0f * kSize),
                                        int((y + 10.0f) / 20.0f * kSize));
  }

  Links links;
  Log log;
  KxRefPtr<KxFrameSet> fs{KxFrameSet::Create()};
  KxFrame* frame = nullptr;

  Scene()
  {
    frame = new KxFrame();
    fs->AddFrame(frame);
  }

 private:
  pxtest::DrawContextFixture m_gl;
};

inline int ModelViewDepth()
{
  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  return int(depth);
}

}  // namespace fdtest
