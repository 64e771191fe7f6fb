// The part's surface drawn from vertex buffers kept by the draw context, per frame set
// and part index, and the array filling they are built from.
#include <GL/gl.h>

#include "KxColorLegend.h"
#include "KxDisplayNodes.h"
#include "KxDrawContext.h"
#include "KxFrameSetPartAttributes.h"
#include "KxNodes.h"
#include "KxOGLExtensions.h"
#include "KxPart.h"
#include "KxPartDrawSettings.h"
#include "KxPartIFS.h"
#include "KxRenderContext.h"
#include "KxVBO.h"
#include "KxVector.h"

#ifndef GL_STATIC_DRAW
// GL headers that stop at version 1.1 do not define this name.
#define GL_STATIC_DRAW 0x88E4
#endif

namespace {

// The float the immediate-mode walks hand GL for a packed normal component, so that a
// buffered surface shows the same pixels: a byte sent with glNormal3bv becomes
// (2b + 1) / 255 under the compatibility profile's conversion of signed integers, and a
// float is sent as b / 127.
float kxpsb_Unpack(signed char b, bool byteNormals)
{
  // In the byte form 127 gives 255 / 255 = 1, -128 gives -1 and 0 gives 1 / 255, not 0. In the
  // float form 0 stays 0 and 127 gives 1.
  return byteNormals ? (2.0f * float(b) + 1.0f) * (1.0f / 255.0f) : b / 127.0f;
}

// Writes the vertices of polygons first..last; texture coordinates only when asked.
bool kxpsb_Fill(const KxPart& part, int first, int last, unsigned char mask,
                const KxColorLegend* legend, float* positions, int positionGap, float* normals,
                int normalGap, bool nodeNormals, bool byteNormals, float* texCoords,
                int texCoordGap, int* written)
{
  // Set first, so that a failure part-way reports 0 polygons even though some vertices have been
  // written.
  if (written) *written = 0;
  const KxPartIFS* ifs = part.GetPartIFS();
  const KxDisplayNodes* nodes = part.GetCurrentDisplayNodes(nullptr);
  if (!ifs || !nodes || !nodes->GetCoordinates() || !nodes->GetPolygonNormals() ||
      !nodes->GetNodeNormals() || !ifs->GetConnects())
    return false;
  const int size = ifs->GetConstNumPolygonNodes();
  // The buffers hold one kind of primitive, so the face set must consist of triangles only or
  // quads only.
  if (size != 3 && size != 4) return false;
  const unsigned short* indices = nullptr;
  int mapping = 99, numIndices = 0, type = 0;
  if (texCoords) {
    indices = part.GetFringeColorIndices(&type, &mapping, &numIndices);
    if (!indices || !legend) return false;
  }
  // The same grouping as in the KxpsEmitter constructor; the two must agree for buffered and
  // immediate drawing to colour alike.
  const bool perPolygon = type == 2 || mapping == 2 || mapping == 4 || mapping == 6;
  const KxVectorArray& coords = *nodes->GetCoordinates();
  const KxNormals* polygonNormals = nodes->GetPolygonNormals();
  const KxNormals* vertexNormals = nodes->GetNodeNormals();
  const KxIntArray& connects = *ifs->GetConnects();
  const KxUbyteArray& flags = part.GetPolygonFlags();
  const bool testFlags = part.GetPolygonFlagsUnion() != 0;
  const int numPolygons = ifs->GetNumPolygons();
  int count = 0;
  for (int p = first; p <= last && p < numPolygons; p++) {
    // Polygons with a flag in the mask are left out and the output closes up over them. The plain
    // surface passes 9 and the fringes 11, so a polygon flagged 2 is drawn plain but not as
    // fringe. Polygons past the end of the flag array are drawn.
    if (testFlags && p < flags.GetCount() && (flags[p] & mask) != 0) continue;
    const int start = ifs->GetPolygonStart(p);
    for (int j = 0; j < size; j++) {
      const int node = connects[start + j];
      if (node < 0 || node >= coords.GetCount()) return false;
      positions[0] = coords[node].x;
      positions[1] = coords[node].y;
      positions[2] = coords[node].z;
      // Gaps are counted in floats and come on top of the component count: a gap of 5 gives a
      // stride of 8 floats for interleaved data.
      positions += 3 + positionGap;
      const KxNormals* source = polygonNormals;
      int item = p;
      // The same preference as KxpsEmitter::VertexNormal: the node's normal if it is defined,
      // otherwise the polygon's.
      if (nodeNormals && node < vertexNormals->GetNumNormals() &&
          !vertexNormals->IsUndefined(node)) {
        source = vertexNormals;
        item = node;
      }
      if (item < source->GetNumNormals()) {
        const signed char* n = source->GetData() + 3 * item;
        for (int c = 0; c < 3; c++) normals[c] = kxpsb_Unpack(n[c], byteNormals);
      } else {
        // Each vertex must fill its slot, or the normals would fall out of step with the
        // positions. A unit vector along z stands in when there is no normal.
        normals[0] = normals[1] = 0.0f;
        normals[2] = 1.0f;
      }
      normals += 3 + normalGap;
      if (texCoords) {
        // For polygon 10 starting at 40, corner 2 reads entry 10 per polygon, the node's own index
        // for mapping 1, and entry 42 per corner.
        const int at = perPolygon ? p : mapping == 1 ? node : start + j;
        // Past the end of an index array left from an older face set: undefined.
        const unsigned short code = at >= 0 && at < numIndices ? indices[at] : 0;
        legend->GetCodeTexCoord(code, &texCoords[0], &texCoords[1]);
        texCoords += 2 + texCoordGap;
      }
    }
    count++;
  }
  // The count is in polygons, not vertices, and excludes the skipped ones.
  if (written) *written = count;
  return true;
}

// The part's record in the draw context, or null when buffers are not offered.
KxPartCtxObj* kxpsb_Record(KxDrawContext& dc, const KxPart& part)
{
  // The record is found by frame set ID and then by part index, which is checked against the
  // record's size because the set may hold fewer parts.
  const KxPartFrameSetValues values = KxGetPartFrameSetValues(part.GetFrameSet());
  KxFrameSetCtxObj* set = dc.FindFrameSetCtxObj(values.frameSetID);
  if (!set || !set->IsInUse() || part.GetIndex() < 0 || part.GetIndex() >= set->GetNumParts())
    return nullptr;
  KxPartCtxObj* record = set->GetPart(part.GetIndex());
  // A record in state 2 or above is not offered, so the caller returns false without trying the
  // buffers.
  return record && record->GetState() < 2 ? record : nullptr;
}

// Builds (or draws the built) buffers of the record. fill writes one chunk.
template <class Fill>
bool kxpsb_Draw(KxDrawContext& dc, const KxPart& part, KxPartCtxObj* record, bool texcoords,
                int maxVertices, bool byteNormals, Fill fill)
{
  KxRenderContext* rc = dc.GetRenderContext();
  if (!rc || !KxOGLExtensions::IsVBOSupported(rc->GetExtensions())) {
    record->SetState(KX_VBO_STATE_UNSUPPORTED);
    return false;
  }
  const int size = part.GetPartIFS()->GetConstNumPolygonNodes();
  // This also has to come before the division by size below.
  if (size != 3 && size != 4) {
    record->SetState(KX_VBO_STATE_UNSUITABLE);
    return false;
  }
  // Buffers filled with the other normal form are filled again.
  if (record->GetState() == KX_VBO_STATE_BUILT && record->GetByteNormals() == byteNormals)
    return record->Draw(rc);
  const int numPolygons = part.GetPartIFS()->GetNumPolygons();
  // Whole polygons per buffer, and at least one even if the limit is smaller than a polygon. A
  // limit of 1000 vertices gives 333 triangles, so 800 triangles are split into 0-332, 333-665 and
  // 666-799.
  const int chunk = maxVertices / size > 0 ? maxVertices / size : 1;
  int used = 0;
  bool ok = true;
  for (int first = 0; ok && first < numPolygons; first += chunk, used++) {
    const int last = first + chunk - 1 < numPolygons ? first + chunk - 1 : numPolygons - 1;
    // A rebuild refills the sets the record already has and adds new ones only when they run out.
    KxVBOSet* set = used < record->GetNumSets() ? record->GetSet(used) : nullptr;
    if (!set) {
      set = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxVBOSet;
      if (!set || !record->AddSet(set)) {
        // A set the record did not accept still belongs to this function. Deleting null does
        // nothing, so the failed allocation needs no separate case.
        delete set;
        ok = false;
        break;
      }
    }
    float* positions = nullptr;
    float* normals = nullptr;
    float* coords = nullptr;
    int written = 0;
    // Each step runs only if the one before succeeded. Space is reserved for every polygon of the
    // chunk, since the skipped ones become known only while filling.
    ok = set->SetLayout(rc, false, true, texcoords) &&
         set->Allocate(rc, size, last - first + 1, GL_STATIC_DRAW) &&
         set->MapSeparate(rc, &positions, &normals, texcoords ? &coords : nullptr);
    if (ok) ok = fill(first, last, positions, normals, coords, &written);
    // Unmap stands before ok so that it is called even after a failed fill; in the other order the
    // buffer would stay mapped.
    if (positions) ok = set->Unmap(rc) && ok;
    // Limits drawing to the polygons actually written, which may be fewer than were allocated.
    if (ok) ok = set->SetDrawCount(written);
  }
  if (!ok) {
    // One failed chunk discards all of them, so the surface is never drawn with pieces missing.
    record->ReleaseAll(rc);
    record->SetState(KX_VBO_STATE_FAILED);
    return false;
  }
  // If the earlier build needed more sets, those from index used onwards hold old polygons and
  // must not be drawn.
  if (used < record->GetNumSets()) record->ReleaseSets(rc, used, -1);
  // Reuse is decided by this state and the normal form alone. A change of coordinates, flags or
  // colours therefore shows only once the state is no longer "built".
  record->SetState(KX_VBO_STATE_BUILT);
  record->SetByteNormals(byteNormals);
  return record->Draw(rc);
}

}  // namespace

bool KxPart::FillSurfaceArrays(int first, int last, float* positions, int positionGap,
                               float* normals, int normalGap, bool nodeNormals, int* written)
{
  // An empty range is no error: it writes nothing and succeeds as long as the part has a face set.
  if (last < first) {
    if (written) *written = 0;
    return GetPartIFS() != nullptr;
  }
  // Normals are always written in the float form here, whatever the view's setting for the
  // buffers.
  return kxpsb_Fill(*this, first, last, 9, nullptr, positions, positionGap, normals, normalGap,
                    nodeNormals, false, nullptr, 0, written);
}

bool KxPart::FillFringeSurfaceArrays(int first, int last, const KxColorLegend* legend,
                                     float* positions, int positionGap, float* normals,
                                     int normalGap, bool nodeNormals, float* texCoords,
                                     int texCoordGap, int* written)
{
  if (last < first) {
    if (written) *written = 0;
    return GetPartIFS() != nullptr;
  }
  return kxpsb_Fill(*this, first, last, 11, legend, positions, positionGap, normals, normalGap,
                    nodeNormals, false, texCoords, texCoordGap, written);
}

// Needs textured fringes because the buffers carry texture coordinates and no colours. False means
// the caller has to draw the surface another way.
bool KxPart::DrawFringeSurfaceBuffers(KxDrawContext& dc, const KxColorLegend* legend,
                                      const KxViewSettings* settings)
{
  if (m_ubOwnerType != KX_PART_OWNER_FRAME || !legend || !legend->GetTexturedFringes() ||
      !m_pPartIFS)
    return false;
  KxPartCtxObj* record = kxpsb_Record(dc, *this);
  if (!record) return false;
  const KxFrameSetPartAttributes* attributes = GetAttributes();
  const bool smooth = attributes && attributes->Display().smooth;
  const KxPartDrawSettings view = KxGetPartDrawSettings(settings);
  return kxpsb_Draw(dc, *this, record, true, view.maxVerticesPerBuffer, view.byteNormals,
                    [&](int first, int last, float* p, float* n, float* t, int* written) {
                      // Zero gaps, since MapSeparate hands out separate position, normal and
                      // texture coordinate arrays.
                      return kxpsb_Fill(*this, first, last, 11, legend, p, 0, n, 0, smooth,
                                        view.byteNormals, t, 0, written);
                    });
}

bool KxPart::DrawSurfaceBuffers(KxDrawContext& dc, const KxViewSettings* settings, int lod)
{
  // The buffers are filled from the full polygon list, so any other level of detail is turned
  // down.
  if (m_ubOwnerType != KX_PART_OWNER_FRAME || lod != 0 || !m_pPartIFS) return false;
  KxPartCtxObj* record = kxpsb_Record(dc, *this);
  if (!record) return false;
  const KxFrameSetPartAttributes* attributes = GetAttributes();
  // These buffers hold no texture coordinates, so a part with a texture cannot be drawn from them.
  if (attributes && attributes->Texture().enabled) {
    record->SetState(KX_VBO_STATE_UNSUITABLE);
    return false;
  }
  const bool smooth = attributes && attributes->Display().smooth;
  const KxPartDrawSettings view = KxGetPartDrawSettings(settings);
  return kxpsb_Draw(dc, *this, record, false, view.maxVerticesPerBuffer, view.byteNormals,
                    [&](int first, int last, float* p, float* n, float*, int* written) {
                      return kxpsb_Fill(*this, first, last, 9, nullptr, p, 0, n, 0, smooth,
                                        view.byteNormals, nullptr, 0, written);
                    });
}
