#include "vis_STLFwt.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "vis/vis_Connect.h"
#include "vis/vis_Model.h"
#include "vis/vis_Shape.h"
#include "vis_FwtContract.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

struct vis_STLFwt {
  vis_fwt::Status status;
  int filetype;
};

struct vis_OBJFwt {
  vis_fwt::Status status;
};

using vis_fwt::Print;

namespace {

// Twice the area of triangle a b c, in double precision from the single-precision corners:
// zero exactly when two corners lie at one position or the three on one line.
double DoubleArea(const float* a, const float* b, const float* c)
{
  const double e1[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
  const double e2[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
  const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                       e1[0] * e2[1] - e1[1] * e2[0]};
  return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

bool SamePosition(const float* a, const float* b)
{
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// The facets of a surface element as corner positions: one for a triangle, two for a
// quadrilateral split along its shorter diagonal (equal ones give (0, 1, 3), (1, 2, 3)),
// none for a polygon. Both keep the element's orientation. A quadrilateral with two
// neighbouring corners on one node, or at one position, is the triangle of its other
// corners. A facet of zero area (corners at one position or on one line) is left out: it
// has no normal, and a mesh reader takes it for a hole in the surface.
int Facets(int shape, const int* nodes, const float (*c)[3], int facets[2][3])
{
  int m = 0;
  if (shape == 2) {
    facets[0][0] = 0, facets[0][1] = 1, facets[0][2] = 2;
    m = 1;
  } else if (shape == 3) {
    for (int k = 0; k < 4 && m == 0; k++) {
      if (nodes[k] != nodes[(k + 1) % 4] && !SamePosition(c[k], c[(k + 1) % 4])) continue;
      // Corner k repeats the next one: the triangle of the three after it.
      for (int j = 0; j < 3; j++) facets[0][j] = (k + 1 + j) % 4;
      m = 1;
    }
    auto length = [&](int a, int b) {
      double s = 0;
      for (int k = 0; k < 3; k++) {
        const float d = c[a][k] - c[b][k];
        s += double(d) * double(d);
      }
      return float(std::sqrt(s));
    };
    if (m == 0 && length(1, 3) > length(0, 2)) {
      const int split[2][3] = {{0, 1, 2}, {0, 2, 3}};
      std::memcpy(facets, split, sizeof split);
      m = 2;
    } else if (m == 0) {
      const int split[2][3] = {{0, 1, 3}, {1, 2, 3}};
      std::memcpy(facets, split, sizeof split);
      m = 2;
    }
  }
  int kept = 0;
  for (int f = 0; f < m; f++) {
    if (DoubleArea(c[facets[f][0]], c[facets[f][1]], c[facets[f][2]]) == 0) continue;
    if (kept != f) std::memcpy(facets[kept], facets[f], sizeof facets[f]);
    kept++;
  }
  return kept;
}

// The unit normal of facet a b c, in single precision; zero when the corners are on a line.
void Normal(const float* a, const float* b, const float* c, float* n)
{
  const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  n[0] = e1[1] * e2[2] - e1[2] * e2[1];
  n[1] = e1[2] * e2[0] - e1[0] * e2[2];
  n[2] = e1[0] * e2[1] - e1[1] * e2[0];
  const double length = std::sqrt(double(n[0]) * n[0] + double(n[1]) * n[1] + double(n[2]) * n[2]);
  if (length == 0) return;
  const double scale = 1.0 / length;
  for (int k = 0; k < 3; k++) n[k] = float(n[k] * scale);
}

// Calls visit(a, b, c, normal) for every facet of every surface, in order; returns the
// number of facets.
template <class Visit>
int EachFacet(vis_Connect* connect, const std::vector<vis_fwt::Surface>& surfaces, Visit visit)
{
  int count = 0;
  for (const vis_fwt::Surface& s : surfaces) {
    if (s.shape != 2 && s.shape != 3) continue;
    const int shape = s.shape;
    const int* nodes = s.nodes;
    float corners[4][3];
    const int numCorners = shape == 3 ? 4 : 3;
    vis_ConnectCoords(connect, numCorners, nodes, &corners[0][0]);
    int facets[2][3];
    const int m = Facets(shape, nodes, corners, facets);
    for (int f = 0; f < m; f++) {
      float normal[3];
      const float* a = corners[facets[f][0]];
      const float* b = corners[facets[f][1]];
      const float* c = corners[facets[f][2]];
      Normal(a, b, c, normal);
      visit(a, b, c, normal);
    }
    count += m;
  }
  return count;
}

// The positions of a face's boundary nodes in order around it: a linear face's nodes as
// stored; a parabolic triangle or quadrilateral (corners, then the midside node of each
// edge from corner k to k + 1, then a centre node) as corner, midside, corner ..., leaving
// out a midside node that is absent (flagged in maxj and so missing from the list, or 0)
// and a centre node.
int BoundaryOrder(int shape, int maxi, int maxj, int n, const int* nodes, int* order)
{
  const int corners = shape == 2 ? 3 : shape == 3 ? 4 : 0;
  int full = 0, map[32] = {};
  if (maxi == 3 && corners != 0) vis_ShapeNodeMap(shape, maxi, maxj, 0, &full, map);
  // map: the position in the list of each node of the whole face, 0 where it is absent.
  int present = 0;
  for (int k = 0; k < full && k < 32; k++) present += map[k] > 0;
  bool known = full >= 2 * corners && full <= 32 && present == n;
  for (int k = 0; known && k < corners; k++) known = map[k] > 0;
  if (corners == 0 || !known) {
    for (int k = 0; k < n; k++) order[k] = k;
    return n;
  }
  int m = 0;
  for (int k = 0; k < corners; k++) {
    order[m++] = map[k] - 1;
    const int mid = map[corners + k] - 1;
    if (mid >= 0 && nodes[mid] > 0) order[m++] = mid;
  }
  return m;
}

// n values little-endian on every host (the bytes of each value low first) at out.
unsigned char* PutFloats(unsigned char* out, const float* v, int n)
{
  for (int i = 0; i < n; i++) {
    uint32_t bits;
    std::memcpy(&bits, &v[i], 4);
    for (int k = 0; k < 4; k++) *out++ = uint8_t(bits >> (8 * k));
  }
  return out;
}

// The number of facets EachFacet gives, without their normals.
uint32_t CountFacets(vis_Connect* connect, const std::vector<vis_fwt::Surface>& surfaces)
{
  uint32_t count = 0;
  for (const vis_fwt::Surface& s : surfaces) {
    if (s.shape != 2 && s.shape != 3) continue;
    float corners[4][3];
    vis_ConnectCoords(connect, s.shape == 3 ? 4 : 3, s.nodes, &corners[0][0]);
    int facets[2][3];
    count += uint32_t(Facets(s.shape, s.nodes, corners, facets));
  }
  return count;
}

// The model's connectivity (object 2080), NULL when it has none.
vis_Connect* ModelConnect(vis_Model* model)
{
  void* obj = nullptr;
  if (model) vis_ModelGetObject(model, 2080, &obj);
  return static_cast<vis_Connect*>(obj);
}

// The surfaces of the model's mesh into surfaces. A facet file of nothing is no file: false
// when the mesh has none (or, with facets, none of nonzero area), the write refused naming
// why before anything is opened. A model without a mesh goes on to the opening, which
// names what it lacks.
bool Gather(vis_Model* model, bool facets, vis_fwt::Status* status, const char* entry,
            std::vector<vis_fwt::Surface>* surfaces)
{
  vis_Connect* c = ModelConnect(model);
  if (!c) return true;
  int numelems = 0;
  vis_ConnectNumber(c, SYS_ELEM, &numelems);
  *surfaces = vis_fwt::Surfaces(c, numelems);
  const char* why = surfaces->empty() ? "the mesh has no surface element nor solid face"
                    : facets && CountFacets(c, *surfaces) == 0
                        ? "every facet of the mesh has zero area"
                        : nullptr;
  if (!why) return true;
  vsy_record::report(status, entry, SYS_ERROR_OPERATION,
                     (std::string("Nothing to write: ") + why).c_str());
  return false;
}

}  // namespace

int vis_STLFwtFacets(int shape, const int* nodes, const float (*corners)[3], int facets[2][3])
{
  return Facets(shape, nodes, corners, facets);
}

vis_STLFwt* vis_STLFwtBegin(void)
{
  return vis_fwt::BeginWriter(vis_STLFwtConstruct);
}

void vis_STLFwtConstruct(vis_STLFwt* p)
{
  if (!p) return vsy_ErrorReport("STLFwt", SYS_ERROR_MEMORY, "Creation Failure");
  p->status.ierr = 0;
  p->filetype = 11;
}

void vis_STLFwtDestruct(vis_STLFwt* p)
{
  p->status.ierr = 0;
}

void vis_STLFwtEnd(vis_STLFwt* p)
{
  vis_fwt::EndWriter(p, vis_STLFwtDestruct);
}

int vis_STLFwtError(vis_STLFwt* p)
{
  return vsy_record::takeError(&p->status);
}

void vis_STLFwtSetParami(vis_STLFwt* p, int filetype)
{
  // Any other value would leave WriteModel writing an empty file.
  if (filetype != 11 && filetype != 12)
    return vsy_record::reportInt(&p->status, "vis_STLFwtSetParami", SYS_ERROR_ENUM, "type= %d",
                                 filetype);
  p->filetype = filetype;
}

void vis_STLFwtWriteModel(vis_STLFwt* p, vis_Model* model, const char* path)
{
  static const char* const entry = "vis_STLFwtWriteModel";
  std::vector<vis_fwt::Surface> surfaces;
  if (!Gather(model, true, &p->status, entry, &surfaces)) return;
  vis_fwt::Opening o;
  if (!vis_fwt::Open(model, path, "wb", entry, &p->status, &o)) return;
  FILE* f = o.file;
  if (o.connect && p->filetype == 11) {
    std::fputs("solid ascii\n", f);
    EachFacet(o.connect, surfaces,
              [f](const float* a, const float* b, const float* c, const float* n) {
                Print(f,
                      " facet normal %f %f %f\n  outer loop\n   vertex %e %e %e\n"
                      "   vertex %e %e %e\n   vertex %e %e %e\n  endloop\n endfacet\n",
                      n[0], n[1], n[2], a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]);
              });
    std::fputs("endsolid\n", f);
  } else if (o.connect && p->filetype == 12) {
    const uint32_t count = CountFacets(o.connect, surfaces);
    unsigned char header[84] = {};
    for (int k = 0; k < 4; k++) header[80 + k] = uint8_t(count >> (8 * k));
    std::fwrite(header, 1, sizeof header, f);
    // Facets of 50 bytes (normal, corners, a zero attribute) go out a block at a time.
    unsigned char block[50 * 1024];
    size_t used = 0;
    EachFacet(o.connect, surfaces,
              [&](const float* a, const float* b, const float* c, const float* normal) {
                unsigned char* r = block + used;
                for (const float* v : {normal, a, b, c}) r = PutFloats(r, v, 3);
                r[0] = r[1] = 0;
                used += 50;
                if (used == sizeof block) {
                  std::fwrite(block, 1, used, f);
                  used = 0;
                }
              });
    std::fwrite(block, 1, used, f);
  }
  vis_fwt::Close(f, path, "vis_STLFwtWriteModel", &p->status);
}

vis_OBJFwt* vis_OBJFwtBegin(void)
{
  return vis_fwt::BeginWriter(vis_OBJFwtConstruct);
}

void vis_OBJFwtConstruct(vis_OBJFwt* p)
{
  if (!p) return vsy_ErrorReport("OBJFwt", SYS_ERROR_MEMORY, "Creation Failure");
  p->status.ierr = 0;
}

void vis_OBJFwtDestruct(vis_OBJFwt* p)
{
  p->status.ierr = 0;
}

void vis_OBJFwtEnd(vis_OBJFwt* p)
{
  vis_fwt::EndWriter(p, vis_OBJFwtDestruct);
}

int vis_OBJFwtError(vis_OBJFwt* p)
{
  return vsy_record::takeError(&p->status);
}

void vis_OBJFwtWriteModel(vis_OBJFwt* p, vis_Model* model, const char* path)
{
  static const char* const entry = "vis_OBJFwtWriteModel";
  std::vector<vis_fwt::Surface> surfaces;
  if (!Gather(model, false, &p->status, entry, &surfaces)) return;
  vis_fwt::Opening o;
  if (!vis_fwt::Open(model, path, "wb", entry, &p->status, &o)) return;
  FILE* f = o.file;
  vis_Connect* connect = o.connect;
  if (connect && !surfaces.empty()) {
    std::fputs("# vertices\n", f);
    for (int i = 1; i <= o.numnodes; i++) {
      float xyz[3];
      vis_ConnectCoords(connect, 1, &i, xyz);
      Print(f, "v %e %e %e\n", xyz[0], xyz[1], xyz[2]);
    }
    for (int i = 1; i <= o.numnodes; i++) {
      int misc = 0, vertex = 0;
      vis_ConnectNodeAssoc(connect, 17, 1, &i, &misc);
      vis_ConnectNodeAssoc(connect, 33, 1, &i, &vertex);
      if (misc || vertex) Print(f, "p %d\n", i);
    }
    std::fputs("# faces\n", f);
    int normals = 0;
    for (const vis_fwt::Surface& s : surfaces) {
      const int e = s.elem, shape = s.shape, maxi = s.maxi, maxj = s.maxj, n = s.n;
      const int* nodes = s.nodes;
      if (!s.solid && shape == 2 && maxi <= 2) {
        for (int j = 1; j <= 3; j++) {
          int misc = 0, edge = 0;
          vis_ConnectElemEntAssoc(connect, 16, 2, e, j, &misc);
          vis_ConnectElemEntAssoc(connect, 34, 2, e, j, &edge);
          if (misc || edge) Print(f, "l %d %d\n", nodes[(j - 1) % 3], nodes[j % 3]);
        }
      }
      // Stored normals: one "vn" per node in stored order, the face's vertices refer to
      // them in the same order (parabolic elements too).
      int stored = 0;
      if (!s.solid) vis_ConnectHasElemNorm(connect, e, 1, &stored);
      if (stored) {
        float v[3 * 32];
        vis_ConnectElemNorm(connect, e, 1, v);
        for (int k = 0; k < n; k++) Print(f, "vn %f %f %f\n", v[3 * k], v[3 * k + 1], v[3 * k + 2]);
      }
      // The face's nodes in boundary order, each midside node between its corners; a
      // parabolic face stores its corners first, and a centre node bounds nothing.
      int order[32];
      const int m = BoundaryOrder(shape, maxi, maxj, n, nodes, order);
      std::fputc('f', f);
      for (int k = 0; k < m; k++) {
        if (stored)
          Print(f, " %d//%d", nodes[order[k]], normals + order[k] + 1);
        else
          Print(f, " %d", nodes[order[k]]);
      }
      normals += stored ? n : 0;
      std::fputc('\n', f);
    }
  }
  vis_fwt::Close(f, path, "vis_OBJFwtWriteModel", &p->status);
}
