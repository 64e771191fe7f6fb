// "result sample": result values on a regular grid of points, written as text.
#include <cfloat>

#include "KxQString.h"
#include "KxASCIIFile.h"
#include "KxBoundingBox.h"
#include "KxCommandHandlerBase.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxFrame.h"
#include "KxPart.h"
#include "KxPartScalarResult.h"
#include "KxTimer.h"
#include "KxVector.h"
#include "MqCMResult.h"
#include "MqRefusal.h"
#include "MqView.h"
#include "MqViewCase.h"

namespace {

// The part's scalar at a point of element e: per node interpolated over the element's
// nodes (at most 16), per element the element's value; FLT_MAX otherwise.
float SampleValue(const KxPart& part, int e, const KxVector& point)
{
  // Each link from the part to its elements, result and coordinates may be null, so the chain is
  // followed step by step and judged in one test below.
  const KxDataFEMPart* fem = part.GetFEMPart();
  const KxDataFEMElements* elements = fem ? fem->GetElements() : nullptr;
  const KxDataPartScalarResult* scalar = KxPartScalarResult::GetDataResult(part.GetScalarResult());
  const KxDisplayNodes* nodes = part.GetDisplayNodes();
  const KxVectorArray* coordinates = nodes ? nodes->GetCoordinates() : nullptr;
  // The bounds test on e also covers the -1 that Sample starts its element index with.
  if (!elements || !scalar || !scalar->GetValues() || !coordinates || e < 0 ||
      e >= elements->GetNumElements())
    return FLT_MAX;
  // Here the element index reads the result directly and the point plays no part: two points in
  // one element get the same value. An element past the end of the results counts as undefined.
  if (scalar->GetResultMapping() == 2)
    return e < scalar->GetNumResults() ? scalar->GetValue(e) : FLT_MAX;
  if (scalar->GetResultMapping() != 1) return FLT_MAX;
  const int count = elements->GetNumElementNodes(e);
  const int* connects = elements->GetElementNodes(e);
  KxVector where[16];
  float values[16];
  int order[16];
  int m = 0;
  // The limit is on usable nodes, not on visited ones: skipped nodes take no slot, so an element
  // of 20 nodes with 4 skipped still fills just 16 places.
  for (int k = 0; k < count && m < 16; k++) {
    const int node = connects[k];
    // A node index must fit both arrays, since the coordinates and the results can differ in
    // length.
    if (node < 0 || node >= coordinates->GetCount() || node >= scalar->GetNumResults()) continue;
    const float value = scalar->GetValue(node);
    // An undefined node is left out, as one such huge number would swamp the weighted mean of its
    // neighbours.
    if (value > 2.99e38f) continue;
    where[m] = (*coordinates)[node];
    values[m] = value;
    // The kept nodes are packed from 0, so the index list is simply 0 to m - 1.
    order[m] = m;
    m++;
  }
  if (m == 0) return FLT_MAX;
  // Preset to undefined, so a point for which no value is written ends as "N/A".
  float out = FLT_MAX;
  KxInverseDistanceInterpolate(where, order, m, values, nullptr, 1, point, &out, nullptr);
  return out;
}

}  // namespace

int MqCMResult::Sample(const KxString& fileName, int nx, int ny, int nz, int partIndex)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100086);
  if (!IsProjectLoaded()) return 17;
  MqView* view = GetActiveView(true);
  if (!view) return 16;
  MqViewCase* viewCase = view->GetViewCase();
  if (!viewCase) return 16;
  KxFrame* frame = view->GetCurrentFrame();
  if (!frame) return ReportError(u"No frame");

  KxBoundingBox box(0, 0, 0, 0, 0, 0);
  if (partIndex < 0)
    viewCase->GetBoundingBox(&box, 0, false, true, false);
  else if (partIndex < frame->GetNumParts() && frame->GetPart(partIndex))
    frame->GetPart(partIndex)->GetBoundingBox(box, 0, false, true);
  // Done once before the loop, not for each point.
  viewCase->CreateSearchTrees();

  // Asked before the file is opened; a blank text means there is no objection.
  if (const KxString why = MqWriteRefusal(fileName); !why.IsBlank())
    return ReportError(u"Cannot create file \"%s\": %s", ~fileName, ~why);
  KxASCIIFile file;
  // A new file, which takes the place of one at the name only when whole.
  if (!file.OpenReplacing(fileName, KxFile::WRITE | KxFile::CREATE | KxFile::TEXT))
    return ReportError(u"Cannot create file \"%s\": %s", ~fileName, ~MqWriteFailure(file));
  // The points include both ends of the box, so nx points make nx - 1 steps: a width of 10 with nx
  // = 5 gives 2.5 and points at 0, 2.5, 5, 7.5 and 10. A count of 1 gives step 0, which avoids
  // dividing by zero and puts the point at the minimum.
  const float dx = nx >= 2 ? (box.max.x - box.min.x) / float(nx - 1) : 0.0f;
  const float dy = ny >= 2 ? (box.max.y - box.min.y) / float(ny - 1) : 0.0f;
  const float dz = nz >= 2 ? (box.max.z - box.min.z) / float(nz - 1) : 0.0f;
  KxTimer timer(true, true);
  bool written = true;
  for (int k = 0; k < nz; k++) {
    for (int j = 0; j < ny; j++) {
      for (int i = 0; i < nx; i++) {
        // Computed from the indices, not by adding up steps, so rounding errors don't grow along a
        // row.
        const KxVector point(box.min.x + float(i) * dx, box.min.y + float(j) * dy,
                             box.min.z + float(k) * dz);
        // Reset for each point, so a miss can't reuse the part or element of the point before.
        int part = -1, element = -1, face = -1;
        float value = FLT_MAX;
        if (frame->FindPartAtPoint(point, &part, &element, &face, nullptr, 0.0f, true) &&
            frame->GetPart(part))
          value = SampleValue(*frame->GetPart(part), element, point);
        // FLT_MAX is about 3.4e38 and so lies above this limit, which is the one SampleValue uses.
        // In both branches `written` stands last, so the write is still tried after a failure and
        // one failure is remembered to the end.
        if (value > 2.99e38f)
          written = file.WriteForm(u"%g\t%g\t%g\tN/A\n", double(point.x), double(point.y),
                                   double(point.z)) &&
                    written;
        else
          written = file.WriteForm(u"%g\t%g\t%g\t%g\n", double(point.x), double(point.y),
                                   double(point.z), double(value)) &&
                    written;
      }
    }
  }
  // A full disk or a lost file shows at the flush and the close: the export then failed.
  written = file.Flush() && written;
  // A failed write left its error on the file: the close then keeps nothing of it.
  if (!file.Close() || !written)
    return ReportError(u"Cannot write file \"%s\": %s", ~fileName, ~MqWriteFailure(file));
  // Widened before multiplying: 2000 points each way make 8e9, too many for 32 bits. A negative
  // count gives 0, as its loop doesn't run.
  const long long points = (long long)(nx > 0 ? nx : 0) * (ny > 0 ? ny : 0) * (nz > 0 ? nz : 0);
  ReportInfo(u"%I64d results sampled in %d ms", points, int(timer.GetElapsed()));
  return ReportInfo(u"Result values sampled and written to file: \"%s\"", ~WrittenPath(fileName));
}
