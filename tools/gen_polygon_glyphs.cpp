// Writes the built-in polygon glyph table: the printable ASCII characters '!' to '~' as
// filled triangles, from a TrueType font's outlines (FreeType) triangulated by the GLU
// tessellator. Five glyphs have a fixed design instead (see FixedGlyph). The result is
// checked in (pyxantapi/render/KxPolygonGlyphs.cpp), so the build needs neither the font
// nor this program's run.
//
//   gen_polygon_glyphs /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf > KxPolygonGlyphs.cpp
//
// Glyph units: 'M' stands from 0 to 0.71582 and the deepest descender reaches -0.210449
// (heights above the baseline and depths below it are scaled to those two marks); x is
// scaled like the heights and starts at 0 at the glyph's leftmost point, so a glyph's
// advance is its own width.
#include <GL/glu.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const double kMHeight = 0.71582;
const double kDescent = 0.210449;
const int kFirst = 33, kLast = 126;
const int kCurveSteps = 4;  // line pieces per curve segment

struct Point {
  double x, y;
};

// Outline contours flattened to polygons, in font units.
struct Flattener {
  std::vector<std::vector<Point>> contours;
  Point last{0, 0};
  void Add(double x, double y)
  {
    contours.back().push_back({x, y});
    last = {x, y};
  }
};

int MoveTo(const FT_Vector* to, void* user)
{
  Flattener* f = static_cast<Flattener*>(user);
  f->contours.emplace_back();
  f->Add(to->x, to->y);
  return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
  static_cast<Flattener*>(user)->Add(to->x, to->y);
  return 0;
}

int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user)
{
  Flattener* f = static_cast<Flattener*>(user);
  const Point p0 = f->last;
  for (int i = 1; i <= kCurveSteps; i++) {
    const double t = double(i) / kCurveSteps, u = 1 - t;
    f->Add(u * u * p0.x + 2 * u * t * c->x + t * t * to->x,
           u * u * p0.y + 2 * u * t * c->y + t * t * to->y);
  }
  return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
  Flattener* f = static_cast<Flattener*>(user);
  const Point p0 = f->last;
  for (int i = 1; i <= kCurveSteps; i++) {
    const double t = double(i) / kCurveSteps, u = 1 - t;
    f->Add(u * u * u * p0.x + 3 * u * u * t * c1->x + 3 * u * t * t * c2->x + t * t * t * to->x,
           u * u * u * p0.y + 3 * u * u * t * c1->y + 3 * u * t * t * c2->y + t * t * t * to->y);
  }
  return 0;
}

// The tessellator's output: triangles only (an edge-flag callback forbids fans and strips).
struct Triangulation {
  std::vector<double> vertices;  // x, y per vertex, three vertices a triangle
  std::vector<double*> extra;    // vertices the tessellator created at crossings
  bool failed = false;
};

void TessVertex(void* data, void* user)
{
  const double* p = static_cast<const double*>(data);
  Triangulation* t = static_cast<Triangulation*>(user);
  t->vertices.push_back(p[0]);
  t->vertices.push_back(p[1]);
}

void TessEdgeFlag(GLboolean, void*) {}
void TessBegin(GLenum, void*) {}
void TessEnd(void*) {}
void TessError(GLenum, void* user)
{
  static_cast<Triangulation*>(user)->failed = true;
}
void TessCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* user)
{
  Triangulation* t = static_cast<Triangulation*>(user);
  double* p = new double[3]{coords[0], coords[1], coords[2]};
  t->extra.push_back(p);
  *out = p;
}

struct Glyph {
  std::vector<float> triangles;  // 9 floats a triangle
  float width = 0, low = 0, high = 0;
};

// Fixed designs are laid out on a grid of 1e-4 glyph units, so that their extents come
// out exactly as designed.
float Snap(double v)
{
  return float(std::round(v * 1e4) / 1e4);
}

void AddTriangle(Glyph& g, Point a, Point b, Point c)
{
  for (const Point& p : {a, b, c})
    g.triangles.insert(g.triangles.end(), {Snap(p.x), Snap(p.y), 0.0f});
}

// A convex polygon, its points counter-clockwise, as a fan of triangles.
void AddFan(Glyph& g, const std::vector<Point>& points)
{
  for (size_t i = 1; i + 1 < points.size(); i++)
    AddTriangle(g, points[0], points[i], points[i + 1]);
}

void AddRectangle(Glyph& g, double x0, double y0, double x1, double y1)
{
  AddFan(g, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// A band between two ellipses about (cx, cy) from angle `from` to `to` (degrees,
// counter-clockwise) in `segments` equal steps: two triangles a step.
void AddRing(Glyph& g, double cx, double cy, double outerX, double outerY, double innerX,
             double innerY, double from, double to, int segments)
{
  const double kDegree = 3.14159265358979323846 / 180.0;
  auto at = [&](double rx, double ry, int k) {
    const double a = (from + (to - from) * k / segments) * kDegree;
    return Point{cx + rx * std::cos(a), cy + ry * std::sin(a)};
  };
  for (int k = 0; k < segments; k++) {
    const Point o0 = at(outerX, outerY, k), o1 = at(outerX, outerY, k + 1);
    const Point i0 = at(innerX, innerY, k), i1 = at(innerX, innerY, k + 1);
    AddTriangle(g, o0, o1, i1);
    AddTriangle(g, o0, i1, i0);
  }
}

// Five glyphs keep one design whatever font the rest comes from, since layouts and
// their tests measure text by them: the exclamation mark, hyphen, full stop, capital O
// and commercial at, with their triangle counts and extents. False for the others.
bool FixedGlyph(int code, Glyph& g)
{
  switch (code) {
    case '!':
      // A stroke narrowing downwards and a square dot.
      AddFan(g, {{0.0835, 0.1777},
                 {0.1089, 0.5571},
                 {0.1089, 0.7158},
                 {0, 0.7158},
                 {0, 0.5571},
                 {0.0269, 0.1777}});
      AddRectangle(g, 0.0039, 0, 0.105, 0.1001);
      break;
    case '-':
      AddRectangle(g, 0, 0.2148, 0.27, 0.3032);
      break;
    case '.':
      AddRectangle(g, 0, 0, 0.1001, 0.1001);
      break;
    case 'O': {
      // Ten steps: the outer band touches x 0 and 0.6846 at 0 and 180 degrees, and its
      // flat top and bottom (72 to 108 and 252 to 288 degrees) lie at -0.0122 and 0.7285.
      const double ry = 0.37035 / std::sin(72.0 * 3.14159265358979323846 / 180.0);
      AddRing(g, 0.3423, 0.35815, 0.3423, ry, 0.2553, ry - 0.087, 0, 360, 10);
      break;
    }
    case '@':
      // The open outer band (0 to 300 degrees reaches x 0.9248, 0.729, x 0 and -0.2104),
      // the bowl, its stem and the tail joining the stem to the band.
      AddRing(g, 0.4624, 0.2593, 0.4624, 0.4697, 0.3874, 0.3947, 0, 300, 20);
      AddRing(g, 0.45, 0.27, 0.17, 0.2, 0.1, 0.13, 0, 360, 9);
      AddRectangle(g, 0.62, 0.07, 0.69, 0.47);
      AddTriangle(g, {0.69, 0.07}, {0.9248, 0.2593}, {0.8498, 0.2593});
      break;
    default:
      return false;
  }
  return true;
}

// Extents from the triangles: x from 0 to the rightmost point, y from lowest to highest.
void SetExtents(Glyph& g)
{
  g.low = 1e30f;
  g.high = -1e30f;
  for (size_t i = 0; i + 1 < g.triangles.size(); i += 3) {
    g.width = std::fmax(g.width, g.triangles[i]);
    g.low = std::fmin(g.low, g.triangles[i + 1]);
    g.high = std::fmax(g.high, g.triangles[i + 1]);
  }
  if (g.triangles.empty()) g.low = g.high = 0;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf(
        "Writes the built-in polygon glyph table from a TrueType font's outlines to standard "
        "output.\nusage: gen_polygon_glyphs <font.ttf>\n");
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <font.ttf>\n", argv[0]);
    return 2;
  }
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], 0, &face)) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  auto load = [&](int code) {
    return FT_Load_Char(face, FT_ULong(code), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0;
  };
  // The two marks: the top of 'M' and the deepest descender of 'g', 'j', 'y'.
  FT_BBox box;
  if (!load('M')) return 1;
  FT_Outline_Get_CBox(&face->glyph->outline, &box);
  const double above = kMHeight / double(box.yMax);
  double deepest = 0;
  for (int code : {'g', 'j', 'y'}) {
    if (!load(code)) return 1;
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    deepest = std::fmin(deepest, double(box.yMin));
  }
  const double below = deepest < 0 ? kDescent / -deepest : above;

  std::vector<Glyph> glyphs(kLast - kFirst + 1);
  FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
  for (int code = kFirst; code <= kLast; code++) {
    Glyph& g = glyphs[size_t(code - kFirst)];
    if (FixedGlyph(code, g)) {
      SetExtents(g);
      continue;
    }
    if (!load(code)) continue;
    Flattener flat;
    FT_Outline_Decompose(&face->glyph->outline, &funcs, &flat);
    double minX = 1e30;
    for (const auto& c : flat.contours)
      for (const Point& p : c) minX = std::fmin(minX, p.x);
    std::vector<std::vector<double>> points;  // x, y, z per point, kept alive for GLU
    for (const auto& c : flat.contours) {
      std::vector<double> xyz;
      for (const Point& p : c) {
        xyz.push_back((p.x - minX) * above);
        xyz.push_back(p.y >= 0 ? p.y * above : p.y * below);
        xyz.push_back(0);
      }
      points.push_back(xyz);
    }
    Triangulation tri;
    GLUtesselator* tess = gluNewTess();
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<void (*)()>(TessBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<void (*)()>(TessVertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<void (*)()>(TessEnd));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<void (*)()>(TessEdgeFlag));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<void (*)()>(TessError));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<void (*)()>(TessCombine));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess, 0, 0, 1);
    gluTessBeginPolygon(tess, &tri);
    for (auto& xyz : points) {
      // A closed contour repeats its first point at the end: the tessellator needs it once.
      size_t n = xyz.size() / 3;
      if (n > 1 && xyz[0] == xyz[3 * (n - 1)] && xyz[1] == xyz[3 * (n - 1) + 1]) n--;
      gluTessBeginContour(tess);
      for (size_t i = 0; i < n; i++) gluTessVertex(tess, &xyz[3 * i], &xyz[3 * i]);
      gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    for (double* p : tri.extra) delete[] p;
    if (tri.failed) {
      std::fprintf(stderr, "tessellation failed for %d\n", code);
      return 1;
    }
    for (size_t i = 0; i + 1 < tri.vertices.size(); i += 2)
      g.triangles.insert(g.triangles.end(),
                         {float(tri.vertices[i]), float(tri.vertices[i + 1]), 0.0f});
    SetExtents(g);
  }

  std::printf(
      "// Generated by tools/gen_polygon_glyphs.cpp from the DejaVu Sans outlines; do not edit.\n"
      "// The built-in polygon glyphs: '!' to '~' as triangles (9 floats each: three\n"
      "// vertices x, y, z) in glyph units; '!', '-', '.', 'O' and '@' of a fixed design.\n"
      "#include \"KxPolygonGlyphs.h\"\n\n"
      "namespace {\n\n");
  for (int code = kFirst; code <= kLast; code++) {
    const Glyph& g = glyphs[size_t(code - kFirst)];
    if (g.triangles.empty()) continue;
    std::printf("const float kGlyph%d[] = {", code);
    for (size_t i = 0; i < g.triangles.size(); i++)
      std::printf("%s%.6g", i == 0 ? "\n    " : (i % 9 == 0 ? ",\n    " : ", "),
                  double(g.triangles[i]));
    std::printf("};\n");
  }
  std::printf(
      "\nstruct KxPolygonGlyphRow {\n  const float* vertices;\n  int triangles;\n"
      "  float width, low, high;\n};\n\nconst KxPolygonGlyphRow kGlyphRows[] = {\n");
  for (int code = kFirst; code <= kLast; code++) {
    const Glyph& g = glyphs[size_t(code - kFirst)];
    if (g.triangles.empty())
      std::printf("    {nullptr, 0, 0, 0, 0},\n");
    else
      std::printf("    {kGlyph%d, %d, %.6g, %.6g, %.6g},\n", code, int(g.triangles.size() / 9),
                  double(g.width), double(g.low), double(g.high));
  }
  std::printf(
      "};\n\n}  // namespace\n\n"
      "bool KxPolygonFontGetGlyph(int character, int* triangleCount, const float** triangles,\n"
      "                           float* xRange, float* yRange, float* zRange)\n{\n"
      "  if (character < %d || character > %d) return false;\n"
      "  const KxPolygonGlyphRow& row = kGlyphRows[character - %d];\n"
      "  if (triangleCount) *triangleCount = row.triangles;\n"
      "  if (triangles) *triangles = row.vertices;\n"
      "  if (xRange) {\n    xRange[0] = 0.0f;\n    xRange[1] = row.width;\n  }\n"
      "  if (yRange) {\n    yRange[0] = row.low;\n    yRange[1] = row.high;\n  }\n"
      "  if (zRange) zRange[0] = zRange[1] = 0.0f;\n"
      "  return true;\n}\n\n"
      "void KxPolygonFontGetCharRange(int* first, int* last)\n{\n"
      "  if (first) *first = %d;\n  if (last) *last = %d;\n}\n",
      kFirst, kLast, kFirst, kFirst, kLast);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return 0;
}
