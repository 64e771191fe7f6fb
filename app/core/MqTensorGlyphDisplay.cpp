/*
 * Draws a tensor result as ellipsoids, one at the centre of each chosen element: a unit sphere
 * stretched by the three principal values and turned by the element's matrix. Draw first derives
 * one scale from the entries' value ranges and the model's size, then walks the visible parts,
 * where each glyph passes a stride, a frustum test, a colour choice and a level of detail before
 * it reaches OpenGL. The entries are owned here and belong to one state; a frame of another state
 * draws nothing.
 */
#include "MqTensorGlyphDisplay.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cfloat>
#include <cmath>

#include "KxBoundingBox.h"
#include "KxColorLegend.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDataTensorResult.h"
#include "KxDisplayNodes.h"
#include "KxDrawContext.h"
#include "KxFrame.h"
#include "KxFrameSetPartAttributes.h"
#include "KxMatrix4.h"
#include "KxNavigationHandler.h"
#include "KxPart.h"
#include "KxPartScalarResult.h"
#include "KxPartitioner.h"
#include "KxView.h"
#include "MqViewCase.h"

namespace {

// The element's centre (mean of its nodes) and its scalar for the legend (its own value
// per element, else the mean of its defined node values); false without nodes.
bool GlyphCentre(const KxDataFEMElements& elements, const KxVectorArray& coordinates, int e,
                 KxVector* centre)
{
  const int count = elements.GetNumElementNodes(e);
  const int* nodes = elements.GetElementNodes(e);
  KxVector sum(0.0f, 0.0f, 0.0f);
  int n = 0;
  for (int k = 0; k < count; k++) {
    // Node indices outside the coordinates are left out and the mean is taken over the rest, so n
    // may be below the element's node count.
    if (nodes[k] < 0 || nodes[k] >= coordinates.GetCount()) continue;
    sum += coordinates[nodes[k]];
    n++;
  }
  if (n == 0) return false;
  *centre = sum * (1.0f / float(n));
  return true;
}

float GlyphScalar(const KxDataFEMElements& elements, const KxDataPartScalarResult& scalar, int e)
{
  if (scalar.GetResultMapping() == 2)
    return e < scalar.GetNumResults() ? scalar.GetValue(e) : FLT_MAX;
  const int count = elements.GetNumElementNodes(e);
  const int* nodes = elements.GetElementNodes(e);
  double sum = 0.0;
  int n = 0;
  for (int k = 0; k < count; k++) {
    if (nodes[k] < 0 || nodes[k] >= scalar.GetNumResults()) continue;
    const float value = scalar.GetValue(nodes[k]);
    // Values this large mark an undefined node. Nodes of 10, 20 and FLT_MAX give 15; with no
    // defined node the answer is FLT_MAX, itself above this limit.
    if (value > 2.99e38f) continue;
    sum += value;
    n++;
  }
  return n > 0 ? float(sum / n) : FLT_MAX;
}

}  // namespace

// No reference is added here while the destructor releases one, so the caller hands its own
// reference over to the entry.
MqTensorResultEntry::MqTensorResultEntry(KxDataTensorResult* result, int femModelID)
    : m_pResult(result), m_iFEMModelID(femModelID)
{}

MqTensorResultEntry::~MqTensorResultEntry()
{
  KxRefCountClass::Release(m_pResult);
}

MqTensorGlyphDisplay::~MqTensorGlyphDisplay()
{
  Clear();
}

void MqTensorGlyphDisplay::Clear()
{
  // The entries are raw pointers owned by this display. The state goes back to -1 with them, so it
  // has to be set again along with new entries.
  for (MqTensorResultEntry* entry : m_apEntries) delete entry;
  m_apEntries.clear();
  m_iStateID = -1;
}

bool MqTensorGlyphDisplay::AddTensorResult(MqTensorResultEntry* entry)
{
  // Takes ownership of the entry, which must come from new and not be added twice, since Clear
  // deletes each pointer held. A null is ignored and still answers true.
  if (entry) m_apEntries.push_back(entry);
  return true;
}

void MqTensorGlyphDisplay::GetGlyphElements(int numElements, KxIntArray* elements) const
{
  elements->Free();
  // A stride below 1 would never leave the first element.
  const int stride = m_iStride < 1 ? 1 : m_iStride;
  // Ten elements with a stride of 4 give 0, 4 and 8. The wide counter keeps the last addition of a
  // large stride from overflowing an int.
  for (long long e = 0; e < numElements; e += stride) elements->Add(int(e));
}

bool MqTensorGlyphDisplay::IsVisible(const KxPartitionerPlanes& planes, const KxVector& centre,
                                     const KxVector& values, float scale)
{
  // The test uses a sphere around the glyph with a generous radius: values 3, 0, 4 at scale 1 give
  // 10, while the longest half axis is 4. A glyph that reaches into the view is therefore not
  // dropped.
  const KxVector size(2.0f * scale * values.x, 2.0f * scale * values.y, 2.0f * scale * values.z);
  const float r = size.Length();
  for (int i = 0; i < planes.GetNumPlanes(); i++) {
    const KxPlane& plane = planes.GetPlane(i).GetPlane();
    // Dividing by the normal's length makes the distance comparable with r; a plane without a
    // usable normal is skipped.
    const float length = std::sqrt(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
    if (length < 1e-30f) continue;
    const float distance =
        (plane.a * centre.x + plane.b * centre.y + plane.c * centre.z + plane.d) / length;
    // The normals point into the view, so a negative distance lies outside. The glyph goes when it
    // is wholly beyond a single plane.
    if (distance < 0.0f && -distance > r) return false;
  }
  return true;
}

int MqTensorGlyphDisplay::LevelOfDetail(float d, float g, float pixelsAtOne)
{
  // The level is the number of slices and stacks of the sphere, and 0 means not drawn. A glyph
  // without size gets the coarsest drawn level.
  if (std::fabs(d) < 1e-30f) return 3;
  // The distances at which the glyph covers 5 and 500 pixels.
  const float far = pixelsAtOne / 5.0f;
  const float near = pixelsAtOne / 500.0f;
  if (g > far) return 0;
  if (g < near) return 20;
  if (far - near < 1e-30f) return 20;
  // Falls linearly from 20 at the near distance to 3 at the far one. With 1000 pixels at distance
  // one, near is 2 and far 200; a glyph at 101 gets 0.5 * 17 + 3 = 11.5, cut to 11.
  return int((1.0f - (g - near) / (far - near)) * 17.0f + 3.0f);
}

int MqTensorGlyphDisplay::GetLevelOfDetail(const KxVector& centre, const KxVector& values,
                                           float scale, KxDrawContext* context, KxView* view) const
{
  // The longest diameter of the ellipsoid; principal values may be negative, hence the absolute
  // values.
  const float d = 2.0f * scale *
                  std::max(std::fabs(values.x), std::max(std::fabs(values.y), std::fabs(values.z)));
  if (std::fabs(d) < 1e-30f) return 3;
  KxNavigationHandler* navigation = view ? view->GetNavigationHandler() : nullptr;
  KxVector eye, reference, up;
  // Without a camera there is no distance to judge by, so the glyph is still drawn, at the
  // coarsest level.
  if (!context || !navigation || !navigation->GetCamera(&eye, &reference, &up)) return 3;
  return LevelOfDetail(d, (centre - eye).Length(), context->GetSizeInPixels(d, 1.0f));
}

void MqTensorGlyphDisplay::DrawGlyph(const KxVector& centre, const KxVector& values,
                                     const KxMatrix4& matrix, float scale, int level) const
{
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // OpenGL applies the last call to the vertices first: the sphere is stretched along its own
  // axes, then turned by the matrix, then moved to the centre. Another order would shear the glyph
  // or displace it.
  glTranslatef(centre.x, centre.y, centre.z);
  float columns[16];
  matrix.Get(columns);
  glMultMatrixf(columns);
  // A negative value would mirror the sphere and reverse its faces, so -3 gives the same half axis
  // as 3.
  glScalef(std::fabs(values.x) * scale, std::fabs(values.y) * scale, std::fabs(values.z) * scale);
  // If no quadric can be made the glyph is left out, but the matrix is popped all the same, which
  // keeps the stack balanced.
  if (GLUquadric* quadric = gluNewQuadric()) {
    gluQuadricOrientation(quadric, GLU_OUTSIDE);
    gluQuadricNormals(quadric, m_bSmooth ? GLU_SMOOTH : GLU_FLAT);
    gluSphere(quadric, 1.0, level, level);
    gluDeleteQuadric(quadric);
  }
  glPopMatrix();
}

bool MqTensorGlyphDisplay::Draw(KxDrawContext* context, KxView* view, MqViewCase* viewCase,
                                int frameIndex)
{
  KxFrame* frame = viewCase && frameIndex >= 0 && frameIndex < viewCase->GetNumFrames()
                       ? viewCase->GetFrame(frameIndex)
                       : nullptr;
  if (!context || !frame || frame->GetStateID() != m_iStateID || m_apEntries.empty()) return false;
  context->SetLighting(true);
  // The scaling in DrawGlyph also changes the length of the normals; OpenGL must bring them back
  // to unit length for the lighting to be right.
  glEnable(GL_NORMALIZE);
  context->SetSmoothShading(m_bSmooth);
  context->SetColorMaterial(true);
  KxPartitionerPlanes planes;
  context->GetFrustumPlanes(&planes, false);

  // The largest principal value of all entries gets the scale factor times the diagonal.
  KxFloatRange range;
  // Hidden parts count here as well, so hiding one does not change this maximum.
  for (const MqTensorResultEntry* entry : m_apEntries) {
    const KxDataTensorResult* result = entry->GetResult();
    for (int j = 0; result && j < result->GetNumPartResults(); j++) {
      const KxDataPartTensorResult* part = result->GetPartResult(j);
      for (int k = 0; part && k < 3; k++) {
        KxFloatRangeID values;
        part->GetPrincipalValueRange(values, k);
        // A range with min above max is empty and must not widen the total.
        if (values.min <= values.max) range.Merge(KxFloatRange(values.min, values.max));
      }
    }
  }
  // The larger magnitude counts: a range from -300 to 120 gives 300.
  const float m =
      range.min <= range.max ? std::max(std::fabs(range.min), std::fabs(range.max)) : 0.0f;
  KxBoundingBox box;
  float diagonal = 0.0f;
  if (frameIndex >= 0 && viewCase->GetBoundingBox(&box, 0, false, true, false))
    diagonal = (box.max - box.min).Length();
  // A factor of 0.05, a diagonal of 200 and m = 300 give 0.0333, so the largest half axis is 300 *
  // 0.0333 = 10, which is 0.05 * 200. Without a diagonal or values the scale is 0, which also
  // avoids dividing by zero.
  const float scale = diagonal == 0.0f || m == 0.0f ? 0.0f : m_fScaleFactor / (m / diagonal);

  KxIntArray elements;
  for (const MqTensorResultEntry* entry : m_apEntries) {
    const KxDataTensorResult* result = entry->GetResult();
    // Result parts and frame parts are matched by index, so the loop ends with the shorter of the
    // two.
    for (int j = 0; result && j < result->GetNumPartResults() && j < frame->GetNumParts(); j++) {
      const KxFrameSetPartAttributes* attributes = viewCase->GetPartAttributes(j);
      const KxPart* part = frame->GetPart(j);
      const KxDataPartTensorResult* tensors = result->GetPartResult(j);
      if (!attributes || !attributes->IsVisible() || !part || !tensors) continue;
      const KxDataFEMPart* fem = part->GetFEMPart();
      const KxDataFEMElements* femElements = fem ? fem->GetElements() : nullptr;
      const KxDisplayNodes* nodes = part->GetDisplayNodes();
      const KxVectorArray* coordinates = nodes ? nodes->GetCoordinates() : nullptr;
      if (!femElements || !coordinates) continue;
      const KxVectorArray& values = tensors->GetPrincipalValues();
      const KxMatrix4Array& matrices = tensors->GetMatrices();
      const KxDataPartScalarResult* scalar =
          KxPartScalarResult::GetDataResult(part->GetScalarResult());
      const KxColorLegend* legend =
          scalar && part->GetScalarResult()
              ? viewCase->GetColorLegend(0, part->GetScalarResult()->GetResultID())
              : nullptr;
      // If the values or the legend are lacking, the part falls back to the fixed colour, set once
      // before its elements.
      const bool byResult = m_bColorByResult && scalar && scalar->GetValues() && legend;
      if (!byResult) {
        const float rgb[3] = {m_aubColor[0] / 255.0f, m_aubColor[1] / 255.0f,
                              m_aubColor[2] / 255.0f};
        context->SetColor3f(rgb);
      }
      GetGlyphElements(femElements->GetNumElements(), &elements);
      for (int i = 0; i < elements.GetCount(); i++) {
        const int e = elements[i];
        KxVector centre;
        // The tensor arrays are indexed by element and may be shorter than the element list;
        // undefined tensors and elements without usable nodes are passed over too.
        if (e >= values.GetCount() || e >= matrices.GetCount() || values[e].IsUndefined() ||
            !GlyphCentre(*femElements, *coordinates, e, &centre))
          continue;
        if (!IsVisible(planes, centre, values[e], scale)) continue;
        if (byResult) {
          unsigned char rgb[3];
          // An element without a defined scalar reaches the legend as FLT_MAX.
          legend->GetCodeColor(legend->GetColorCode(GlyphScalar(*femElements, *scalar, e)), rgb);
          const float color[3] = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f};
          context->SetColor3f(color);
        }
        const int level = GetLevelOfDetail(centre, values[e], scale, context, view);
        // Level 0 means the glyph would cover fewer than 5 pixels.
        if (level > 0) DrawGlyph(centre, values[e], matrices[e], scale, level);
      }
    }
  }
  glDisable(GL_NORMALIZE);
  return true;
}
