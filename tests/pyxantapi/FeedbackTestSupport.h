#pragma once
// GL feedback mode for tests of immediate-mode drawing: what a drawing function sends,
// after transformation, as points, line segments, polygons and bitmaps with their window
// positions, colours and texture coordinates. Needs a current context.
#include <GL/gl.h>

#include <functional>
#include <vector>

namespace pxtest {

struct FeedbackVertex {
  float x = 0, y = 0, z = 0;
  float rgba[4] = {0, 0, 0, 0};
  float st[4] = {0, 0, 0, 0};
};

struct FeedbackPrimitive {
  enum Kind { POINT, LINE, POLYGON, BITMAP, PIXELS } kind = POINT;
  std::vector<FeedbackVertex> vertices;
};

struct FeedbackRecord {
  std::vector<FeedbackPrimitive> primitives;
  int Count(FeedbackPrimitive::Kind kind) const
  {
    int n = 0;
    for (const FeedbackPrimitive& p : primitives) n += p.kind == kind ? 1 : 0;
    return n;
  }
  // Polygons as triangles: a polygon of n vertices counts n - 2.
  int Triangles() const
  {
    int n = 0;
    for (const FeedbackPrimitive& p : primitives)
      if (p.kind == FeedbackPrimitive::POLYGON) n += int(p.vertices.size()) - 2;
    return n;
  }
  std::vector<FeedbackVertex> Vertices(FeedbackPrimitive::Kind kind) const
  {
    std::vector<FeedbackVertex> out;
    for (const FeedbackPrimitive& p : primitives)
      if (p.kind == kind) out.insert(out.end(), p.vertices.begin(), p.vertices.end());
    return out;
  }
};

// Runs `draw` in feedback mode with colour and texture coordinates (GL_4D_COLOR_TEXTURE).
inline FeedbackRecord RecordFeedback(const std::function<void()>& draw, size_t capacity = 1 << 20)
{
  std::vector<GLfloat> buffer(capacity);
  glFeedbackBuffer(GLsizei(buffer.size()), GL_4D_COLOR_TEXTURE, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  const GLint used = glRenderMode(GL_RENDER);
  FeedbackRecord record;
  if (used < 0) return record;
  size_t i = 0;
  const size_t end = size_t(used);
  auto vertex = [&] {
    FeedbackVertex v;
    v.x = buffer[i];
    v.y = buffer[i + 1];
    v.z = buffer[i + 2];
    for (int k = 0; k < 4; k++) v.rgba[k] = buffer[i + 4 + k];
    for (int k = 0; k < 4; k++) v.st[k] = buffer[i + 8 + k];
    i += 12;
    return v;
  };
  while (i < end) {
    const GLint token = GLint(buffer[i++]);
    FeedbackPrimitive p;
    switch (token) {
      case GL_POINT_TOKEN:
        p.kind = FeedbackPrimitive::POINT;
        p.vertices.push_back(vertex());
        break;
      case GL_LINE_TOKEN:
      case GL_LINE_RESET_TOKEN:
        p.kind = FeedbackPrimitive::LINE;
        p.vertices.push_back(vertex());
        p.vertices.push_back(vertex());
        break;
      case GL_POLYGON_TOKEN: {
        p.kind = FeedbackPrimitive::POLYGON;
        const int n = int(buffer[i++]);
        for (int k = 0; k < n; k++) p.vertices.push_back(vertex());
        break;
      }
      case GL_BITMAP_TOKEN:
        p.kind = FeedbackPrimitive::BITMAP;
        p.vertices.push_back(vertex());
        break;
      case GL_DRAW_PIXEL_TOKEN:
      case GL_COPY_PIXEL_TOKEN:
        p.kind = FeedbackPrimitive::PIXELS;
        p.vertices.push_back(vertex());
        break;
      case GL_PASS_THROUGH_TOKEN:
        i++;
        continue;
      default:
        return record;  // not a token: stop rather than misread
    }
    record.primitives.push_back(p);
  }
  return record;
}

}  // namespace pxtest
