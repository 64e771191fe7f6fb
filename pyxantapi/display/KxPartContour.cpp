// The contour-line pass: the segments the part's contour lines hold, lifted toward the
// eye so that they win over the part's own polygons, in one colour or coloured by their
// level value, with letter labels (A for the first level, B for the next ...) a few
// times along every level.
#include <GL/gl.h>

#include <vector>

#include "KxColorLegend.h"
#include "KxColorLegendHandler.h"
#include "KxDataResults.h"
#include "KxDrawContext.h"
#include "KxFrameSetPartAttributes.h"
#include "KxPart.h"
#include "KxPartContourLines.h"
#include "KxPartDrawSettings.h"
#include "KxPartLines_p.h"
#include "KxString.h"

namespace {

// The level index of a value; values in no level count as level 0.
int kxpc_Level(const KxColorLegend& legend, float value)
{
  int index = 0;
  return legend.FindLevel(value, nullptr, &index) ? index : 0;
}

}  // namespace

void KxPart::DrawContourLines(KxDrawContext& dc, const KxViewSettings* settings)
{
  if (!m_pContourLines) return;
  const KxFrameSetPartAttributes& a = KxPartLinesAttributes(*this);
  int mapping = a.Fringe().contourMappingType;
  if (mapping == 2 || mapping == 3) mapping = m_pContourLines->GetResultMapping() == 3 ? 1 : 0;
  KxVectorArray& vertices = mapping == 1 ? m_pContourLines->GetElementNodeLineVertices()
                                         : m_pContourLines->GetNodeLineVertices();
  const KxFloatArray& values = mapping == 1 ? m_pContourLines->GetElementNodeLineValues()
                                            : m_pContourLines->GetNodeLineValues();
  const int numSegments = vertices.GetCount() / 2;
  if (numSegments <= 0) return;
  KxColorLegendHandler* handler = KxGetPartFrameSetValues(GetFrameSet()).legendHandler;
  const KxColorLegend* legend =
      handler ? handler->Find(0, m_pContourLines->GetResultID()) : nullptr;
  const KxPartDrawSettings options = KxGetPartDrawSettings(settings);

  const bool byScalar = a.Fringe().contourColorByScalar && legend;
  const bool textured = byScalar && legend->GetTexturedFringes();
  dc.SetLighting(false);
  if (textured) {
    dc.BindLegendTexture(true, legend->GetHandlerIndex());
    dc.SetModulateTexture(false);
  }
  dc.SetDepthFunc(GL_LEQUAL);
  dc.SetLineWidth(a.Fringe().contourLineWidth);
  glColor3ubv(a.Fringe().contourSingleColor);
  glPushMatrix();
  KxVector lift;
  dc.ComputeDepthOffset(options.meshFactor, &lift);
  glTranslatef(lift.x, lift.y, lift.z);

  const KxVector* v = vertices.GetData();
  // A segment without value (values shorter than the segments) shows undefined.
  auto color = [&](int s) {
    if (!byScalar) return;
    if (s >= values.GetCount()) {
      KxPartLinesEmitCode(legend, nullptr, 0, 0);
      return;
    }
    if (textured) {
      float ts = 0.0f, tt = 0.0f;
      legend->GetTexCoordOfValue(values[s], &ts, &tt);
      glTexCoord2f(ts, tt);
    } else {
      legend->ApplyValueColor(values[s], 255);
    }
  };
  if (!options.drawLinesOneAtATime) glBegin(GL_LINES);
  for (int s = 0; s < numSegments; s++) {
    if (options.drawLinesOneAtATime) glBegin(GL_LINES);
    color(s);
    KxPartLinesVertex(v[2 * s]);
    KxPartLinesVertex(v[2 * s + 1]);
    if (options.drawLinesOneAtATime) glEnd();
  }
  if (!options.drawLinesOneAtATime) glEnd();

  if (a.Display().contourLabels && legend && legend->GetNumLevels() > 0) {
    const int numValued = values.GetCount() < numSegments ? values.GetCount() : numSegments;
    std::vector<int> perLevel(size_t(legend->GetNumLevels()), 0);
    for (int s = 0; s < numValued; s++) perLevel[size_t(kxpc_Level(*legend, values[s]))]++;
    std::vector<int> seen(perLevel.size(), 0);
    const unsigned char black[3] = {0, 0, 0};
    for (int s = 0; s < numValued; s++) {
      const int level = kxpc_Level(*legend, values[s]);
      const int c = ++seen[size_t(level)];
      const int every = perLevel[size_t(level)] / 5;
      if (every != 0 && c % every != 0) continue;
      dc.QueueLabelAt(KxString::Formatted("%c", 'A' + level), v[2 * s], black);
    }
  }

  glPopMatrix();
  dc.SetDepthFunc(GL_LESS);
  if (textured) dc.SetTexturing(false);
}
