// What the view case draws over its frames besides the library's overlays: the distance
// and angle measurements between selected items and the dimension label with its scale
// bar; and the time of a state read from its name for the plot markers.
#include <GL/gl.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "KxBitmapFont.h"
#include "KxDataInterface.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDisplayNodes.h"
#include "KxDisplaySceneItems.h"
#include "KxDisplayIsoVolume.h"
#include "KxDrawContext.h"
#include "KxPlot.h"
#include "KxPlotAxis.h"
#include "KxPyxantAPIInstance.h"
#include "MqGlobals.h"
#include "KxIFSTraverser.h"
#include "KxSurfacePath.h"
#include "MqObjectClass.h"
#include "MqViewCaseOCManager.h"
#include "MqPOCurve.h"
#include "MqPOPlot.h"
#include "MqPlotWindow.h"
#include "MqPlotManager.h"
#include "MqPropVal.h"
#include "MqProject.h"
#include "KxPartResults.h"
#include "KxFrame.h"
#include "KxLabelDrawer.h"
#include "KxMatrix4.h"
#include "KxNavigationHandler.h"
#include "KxNodeInfo.h"
#include "KxNodes.h"
#include "KxPartIFS.h"
#include "KxPartScalarResult.h"
#include "KxDataResults.h"
#include "KxPart.h"
#include "KxSelection.h"
#include "KxSelectionManager.h"
#include "KxShapes.h"
#include "KxView.h"
#include "KxViewSettings.h"
#include "MqUILinkWindow.h"
#include "MqView.h"
#include "MqViewCase.h"

namespace {

// The point drawn for a selected item (where the item is shown) and the point measured
// (its undeformed place); false when the item's part or node is missing.
bool MeasurePoints(const MqViewCase& viewCase, const KxFrame& frame, const KxSelectItem& item,
                   int type, KxVector* drawn, KxVector* measured)
{
  // Type 11, the 3D coordinate in the reports' word table, has no node behind it, so the picked
  // point serves as both the drawn and the measured point. This comes before the part lookup, so
  // the point does not need a valid part index.
  if (type == 11) {
    *drawn = *measured = item.intersectPoint;
    return item.intersectPoint.x <= 2.99e38f;
  }
  // The item's part index is applied to the frame being drawn, not to the frame the item was
  // picked in, so a measurement follows the model from frame to frame. That is also why the index
  // is checked against this frame's own part count.
  const KxPart* part = item.part.iIdx >= 0 && item.part.iIdx < frame.GetNumParts()
                           ? frame.GetPart(item.part.iIdx)
                           : nullptr;
  if (!part) return false;
  if (type == 1 || type == 5) {
    // Two lookups of the same node: the call with true gives the place where the node is shown,
    // the one with false its undeformed place. Both must succeed, otherwise the item gives no
    // point at all.
    KxNodeInfo shown, own;
    if (!part->GetNodePosition(item.node.iIdx, shown, true) ||
        !part->GetNodePosition(item.node.iIdx, own, false))
      return false;
    *drawn = shown.coordinate;
    *measured = own.coordinate;
    // A node keeps its part's own placement in the measurement.
    if (type == 1 && part->GetTransformationMatrix())
      measured->Transform(*part->GetTransformationMatrix());
    return true;
  }
  // Types 2 and 4 (polygon and element) have no separate undeformed point here: the one position
  // found is used for drawing and measuring alike. The remaining types, such as edges, faces and
  // whole parts, cannot be measured.
  if (type != 2 && type != 4) return false;
  KxPartItem scratch;
  if (!item.GetPosition(&viewCase, scratch, type, drawn)) return false;
  *measured = *drawn;
  return true;
}

// A frame's state record, or null.
const KxDataStateInfo* StateOfFrame(const KxDatabase* database, const KxFrame* frame)
{
  const KxDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
  // Null metadata or a null frame ends the loop before its first pass and falls through to the
  // null return. Null entries in the state list are stepped over, and the first record with the
  // frame's state ID is taken.
  for (int i = 0; meta && frame && i < meta->m_apStateInfo.GetSize(); i++)
    if (meta->m_apStateInfo[i] && meta->m_apStateInfo[i]->m_iID == frame->GetStateID())
      return meta->m_apStateInfo[i];
  return nullptr;
}

}  // namespace

// Takes the selected items in consecutive groups, two for a distance and three for an angle, and
// draws each complete group. With five items in distance mode the pairs are (0,1) and (2,3); the
// fifth item waits for a partner. The result is true once the mode and objects are in place, even
// if no group was complete.
bool MqViewCase::DrawMeasurements(KxDrawContext* context, int frameIndex)
{
  MqUILinkWindow* window = MqGetUILinkWindow();
  const int mode = window ? window->GetMeasureMode() : 0;
  KxSelectionManager* selection = GetSelectionManager();
  KxFrame* frame = frameIndex >= 0 && frameIndex < GetNumFrames() ? GetFrame(frameIndex) : nullptr;
  if (!context || !selection || !frame || (mode != kMqMeasureDistance && mode != kMqMeasureAngle))
    return false;
  KxVector offset;
  // The offset is added to the drawn points only, further down. The measured points stay without
  // it, so it cannot change the distance that is printed.
  context->ComputeDepthOffset(1.0f, &offset);
  const int type = selection->GetSelectionType();
  const int group = mode == kMqMeasureDistance ? 2 : 3;
  for (int first = 0; first + group <= selection->GetNumItems(); first += group) {
    KxVector drawn[3], measured[3];
    bool valid = true;
    for (int k = 0; k < group && valid; k++) {
      const KxSelectItem* item = selection->GetItem(first + k);
      // The first item without a point ends the inner loop and the whole group is skipped. The
      // next group still starts at its fixed place, so a bad item 1 loses the pair (0,1) but does
      // not turn the others into (2,3) shifted by one.
      valid = item && MeasurePoints(*this, *frame, *item, type, &drawn[k], &measured[k]);
    }
    if (!valid) continue;
    if (group == 2) {
      // A copy of the member style, because the text belongs to this one pair and must not stay
      // behind in m_distanceStyle for the next one.
      KxDistanceDrawStyle style = m_distanceStyle;
      // The number comes from the measured points while the line below runs between the drawn
      // ones. Two nodes 10 apart in the undeformed model but shown 12 apart get a line of length
      // 12 with the text for 10.
      style.text = FormatValue((measured[1] - measured[0]).Length());
      KxDrawDistanceMeasure(context, drawn[0] + offset, drawn[1] + offset, style);
    } else {
      KxDrawAngleMeasure(context, drawn[0] + offset, drawn[1] + offset, drawn[2] + offset,
                         m_angleStyle);
    }
  }
  return true;
}

// Draws the label first and the scale bar after it, since the bar is placed to the left of the
// label's corner. When the label does not fit the window or its corner cannot be unprojected, the
// function returns false and the bar is left out too.
bool MqViewCase::DrawDimensions(KxDrawContext* context, KxView* view)
{
  KxNavigationHandler* navigation = view ? view->GetNavigationHandler() : nullptr;
  KxLabelDrawer* labels = context ? context->GetLabelDrawer() : nullptr;
  if (!navigation || !labels) return false;
  const KxRect& frustum = view->GetFrustum();
  float width = frustum.x1 - frustum.x0, height = frustum.y1 - frustum.y0;
  const float zoom = navigation->GetZoomFactor();
  // The visible size is the frustum's size divided by the zoom: a frustum from -2 to 2 is 4 wide,
  // and at zoom 2 the label says 2. A zoom near zero, or a negative one, leaves the frustum's size
  // as it is instead of dividing by it.
  if (zoom >= 1e-30f) {
    width /= zoom;
    height /= zoom;
  }
  const KxIntCoord2D window = context->GetWindowSize();
  const int W = window.first, H = window.second;
  KxLabel label(KxString::Formatted(u"Width: %g\nHeight: %g", double(width), double(height)));
  // The label lies on the screen: nothing in the scene hides it.
  KxLabelStyle style = label.GetStyle();
  style.alwaysShow = true;
  label.SetStyle(style);
  // The box is measured after the style is set and before the position is known, because the
  // position is derived from it. In an 800 by 600 window a box of 120 by 40 puts the corner at
  // (679, 559).
  const KxVector2D box = labels->GetBoxSize(label);
  const int w = int(box.x), h = int(box.y);
  // The label sits in the lower right corner; the scale bar to its left.
  const int corner[2] = {W - w - 1, H - h - 1};
  KxVector position;
  // A negative corner means the label is larger than the window in that direction. The label is
  // positioned by a point in space, so the pixel corner has to be turned into one first.
  if (corner[0] < 0 || corner[1] < 0 || !context->UnprojectPoint(corner, 0.0, &position))
    return false;
  label.SetPosition(position);
  // The label is queued, drawn and removed again within this call. Without the removal the drawer
  // would still hold it on the next redraw and draw it beside the new one.
  labels->AddLabel(label);
  labels->DrawLabels();
  labels->RemoveAllLabels();

  // The bar stands for a rounded length near a tenth of the visible width. The next line turns it
  // into pixels: a length of 5 in a width of 50 across 1000 pixels gives 5 / 50 * 1000 = 100. A
  // width near zero gives a bar of no length instead of a division by zero.
  const float length = NiceNumber(width * 0.999999f / 10.0f);
  const float d = std::fabs(width) < 1e-30f ? 0.0f : length / width * float(W);
  const float x = float(corner[0]) - 10.0f, y = float(H) - 10.0f;
  // Each channel of the bar's colour is the complement of the background's centre colour, scaled
  // to 0..1. White (255) gives 0, and a dark 30 gives 225 / 255, about 0.88, so the bar changes
  // with the background.
  const unsigned char* background = view->GetViewSettings().GetBackground().GetCenterColor();
  const float inverse[3] = {float(255 - background[0]) / 255.0f,
                            float(255 - background[1]) / 255.0f,
                            float(255 - background[2]) / 255.0f};
  // With an identity modelview matrix and the pixel projection, the coordinates below are window
  // pixels. The saved matrix must be popped at the end, or the drawing that follows would lose its
  // view.
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  context->PushPixelProjection();
  // Depth test and depth writes are both off, so the scene cannot hide the bar and the bar leaves
  // no trace in the depth buffer for what is drawn later.
  context->SetDepthTest(false);
  context->SetDepthMask(false);
  context->SetLighting(false);
  context->SetLineWidth(1);
  context->SetLineSmooth(false);
  context->SetColor3f(inverse);
  // The bar runs from x to the left by d, with a small upright tick at each end from 2 pixels on
  // one side of the line to 3 on the other.
  KxDrawLine(x, y, x - d, y);
  KxDrawLine(x, y - 2.0f, x, y + 3.0f);
  KxDrawLine(x - d, y - 2.0f, x - d, y + 3.0f);
  const KxString value = KxString::Formatted(u"%g", double(length));
  // Without the font the bar is still drawn, just without its number. The text is centred on the
  // bar: with x = 669, d = 100 and a text 30 wide it starts at 669 - 50 - 15 = 604.
  if (KxBitmapFont* font = context->GetBitmapFont(0)) {
    const KxIntSize2D size = font->GetTextSize(value);
    context->SetCurrentFont(0);
    context->DrawText2D(x - d / 2.0f - float(size.width) / 2.0f, y - float(size.height) - 5.0f,
                        value);
  }
  context->SetDepthTest(true);
  context->SetDepthMask(true);
  context->PopProjection();
  // glPopMatrix works on whichever matrix stack is current, so the modelview stack is selected
  // explicitly after the projection was changed back.
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  return true;
}

// FLT_MAX means that the name gives no time, and callers test for it with the 2.99e38 limit. It is
// returned for every interface type other than 1009, for a frame without a state record and for a
// blank state name.
float MqViewCase::GetStateTimeFromName(const KxFrame* frame, const KxString& axisTitle) const
{
  const KxDatabase* database = GetDatabase();
  if (!database || !database->GetInterface() ||
      database->GetInterface()->GetInterfaceType() != 1009)
    return FLT_MAX;
  const KxDataStateInfo* state = StateOfFrame(database, frame);
  if (!state || state->m_sName.IsBlank()) return FLT_MAX;
  return StateTimeFromName(state->m_sName, axisTitle);
}

KxString MqViewCase::GetDevedPartSensorText() const
{
  // Only that reader names sensors for parts, and it is not part of the program yet.
  return KxString(u"");
}

float MqViewCase::StateTimeFromName(const KxString& stateName, const KxString& axisTitle)
{
  // The axis title decides which field is read, regardless of case. A title that holds both words
  // counts as pilot, and one with neither gives FLT_MAX without looking at the state name.
  const KxString title = axisTitle.ToLower().Trimmed();
  const bool pilot = title.Contains(KxString(u"pilot"));
  if (!pilot && !title.Contains(KxString(u"step"))) return FLT_MAX;
  // "…, pilot: 1.5, step: 12 of 40": the field after the first colon of the second (pilot)
  // or third (step) comma-separated field.
  const int wanted = pilot ? 1 : 2;
  int start = 0;
  // Steps over one comma for pilot and two for step, leaving start just behind the last one. For
  // "Run, pilot: 1.5, step: 12 of 40" pilot reads the field " pilot: 1.5" and step the field "
  // step: 12 of 40". Too few commas make start negative.
  for (int i = 0; i < wanted && start >= 0; i++) {
    start = stateName.Find(u',', start);
    if (start >= 0) start++;
  }
  // The two kinds differ when the field is missing or holds no number. Pilot answers 0, which
  // callers take as a real time, while step answers FLT_MAX and lets them fall back to the state's
  // own time.
  if (start < 0) return pilot ? 0.0f : FLT_MAX;
  const int end = stateName.Find(u',', start);
  const KxString field = stateName.Mid(start, end < 0 ? -1 : end - start);
  const int colon = field.Find(u':');
  // A field without a colon is read as a whole. For step the text is then cut at the first blank,
  // so "12 of 40" leaves "12"; this relies on the trimming, because a leading blank would cut it
  // to nothing.
  KxString value = (colon >= 0 ? field.Mid(colon + 1) : field).Trimmed();
  if (!pilot) {
    const int blank = value.Find(u' ');
    if (blank >= 0) value = value.Left(blank);
  }
  const float number = value.ExtractFloat(0);
  if (number > 2.99e38f) return pilot ? 0.0f : FLT_MAX;
  return number;
}

bool MqViewCase::ComputeCutPlaneStatistics(const KxDisplayCutPlane* cutPlane, float* integral,
                                           float* area, float* average, int* polygons, int* nodes)
{
  *integral = *area = *average = 0.0f;
  *polygons = *nodes = 0;
  // The sums are kept in double and narrowed at the end, since adding many small polygon areas in
  // float would lose digits. A null cut plane skips the loop, leaves all results at zero and still
  // returns true.
  double sumIntegral = 0.0, sumArea = 0.0, sumValues = 0.0;
  // One flag for the whole plane, not per part: a single polygon corner without a defined value
  // makes the integral undefined, because a sum with a gap would look like a valid total. The area
  // is still summed to the end.
  bool integralDefined = true;
  long long numValues = 0;
  for (int p = 0; cutPlane && p < cutPlane->GetNumParts(); p++) {
    const KxPart* part = cutPlane->GetPart(p);
    if (!part) continue;
    *polygons += part->GetNumPolygons();
    const KxDisplayNodes* display = part->GetDisplayNodes();
    *nodes += display ? display->GetNumNodes() : 0;
    const KxDataPartScalarResult* scalar =
        KxPartScalarResult::GetDataResult(part->GetScalarResult());
    const int count = scalar && scalar->GetValues() ? scalar->GetNumResults() : 0;
    for (int i = 0; i < count; i++) {
      const float value = scalar->GetValue(i);
      if (value <= 2.99e38f) sumValues += value;
    }
    numValues += count;
    const KxPartIFS* ifs = part->GetPartIFS();
    const KxVectorArray* coordinates = display ? display->GetCoordinates() : nullptr;
    if (!ifs || !coordinates) continue;
    const KxNormals* normals = display->GetPolygonNormals();
    for (int i = 0; i < ifs->GetNumPolygons(); i++) {
      const int n = ifs->GetPolygonNodeCount(i);
      const int* polygon = ifs->GetPolygonNodes(i);
      if (n <= 2 || !polygon) continue;
      // The normal from the packed bytes: b / 127 when non-negative, b / 128 otherwise.
      KxVector normal(0.0f, 0.0f, 1.0f);
      if (normals && i < normals->GetNumNormals() && normals->GetData()) {
        const signed char* b = normals->GetData() + 3 * i;
        // The two divisors put both ends of the byte range on exactly one: 127 / 127 = 1 and -128
        // / 128 = -1. Without packed normals the z axis set above stands in.
        const auto unpack = [](signed char c) { return c >= 0 ? c / 127.0f : c / 128.0f; };
        normal = KxVector(unpack(b[0]), unpack(b[1]), unpack(b[2]));
      }
      // Half the sum of the cross products of successive corners, taken along the normal, is the
      // area of a flat polygon. The unit square in the xy plane gives z parts 0, 1, 1 and 0, so
      // 0.5 * 2 = 1. The absolute value makes the winding direction irrelevant.
      KxVector cross(0.0f, 0.0f, 0.0f);
      bool inside = true;
      for (int k = 0; k < n && inside; k++) {
        const int a = polygon[k], c = polygon[(k + 1) % n];
        // A corner index outside the coordinates drops the whole polygon from area and integral,
        // since a partial ring would give a wrong area.
        inside = a >= 0 && c >= 0 && a < coordinates->GetCount() && c < coordinates->GetCount();
        if (inside) cross += (*coordinates)[a].Cross((*coordinates)[c]);
      }
      if (!inside) continue;
      const double polygonArea = 0.5 * std::fabs(double(cross.Dot(normal)));
      sumArea += polygonArea;
      if (!scalar || !integralDefined) continue;
      double mean = 0.0;
      for (int k = 0; k < n && integralDefined; k++) {
        const float value = polygon[k] < count ? scalar->GetValue(polygon[k]) : FLT_MAX;
        if (value > 2.99e38f)
          integralDefined = false;
        else
          mean += value;
      }
      // The integral adds the mean corner value times the area: corners 1, 2, 3 and 6 on an area
      // of 2 add 3 * 2 = 6.
      if (integralDefined) sumIntegral += mean / n * polygonArea;
    }
  }
  *area = float(sumArea);
  *integral = integralDefined ? float(sumIntegral) : FLT_MAX;
  *average = numValues > 0 ? float(sumValues / double(numValues)) : 0.0f;
  return true;
}

namespace {

// The display part p of scene item i of the kind (1 iso-surface, 2 cut plane, 4
// iso-volume) in the frame; null for any other kind or a missing item.
const KxPart* SceneItemPart(const KxFrame* frame, int kind, int i, int p)
{
  // The item and part indices come from a selection, so the item index is checked against the
  // frame's current count for its kind before it is used.
  if (!frame || i < 0) return nullptr;
  if (kind == KX_PART_OWNER_CUT_PLANE) {
    const KxDisplayCutPlane* item =
        i < frame->GetNumDisplayCutPlanes() ? frame->GetDisplayCutPlane(i) : nullptr;
    return item ? item->GetPart(p) : nullptr;
  }
  if (kind == KX_PART_OWNER_ISO_SURFACE) {
    const KxDisplayIsoSurface* item =
        i < frame->GetNumDisplayIsoSurfaces() ? frame->GetDisplayIsoSurface(i) : nullptr;
    return item ? item->GetPart(p) : nullptr;
  }
  if (kind == KX_PART_OWNER_ISO_VOLUME) {
    const KxDisplayIsoVolume* item =
        i < frame->GetNumDisplayIsoVolumes() ? frame->GetDisplayIsoVolume(i) : nullptr;
    return item && p >= 0 && p < item->GetNumParts() ? item->GetPart(p) : nullptr;
  }
  return nullptr;
}

}  // namespace

// Returns false only when the item's display part cannot be found, and then leaves both outputs
// untouched, so callers set them to undefined beforehand. On true an output can still be
// undefined, for instance when the part has no results or the polygon index no longer fits.
bool MqViewCase::InterpolateAtPick(const KxSelectItem& item, float* scalar, KxVector* vector) const
{
  const int frameIndex = item.frame.iIdx;
  const KxFrame* frame =
      frameIndex >= 0 && frameIndex < GetNumFrames() ? GetFrame(frameIndex) : nullptr;
  const KxPart* part =
      SceneItemPart(frame, item.ubPartType, item.partTypeItem.iIdx, item.part.iIdx);
  if (!part) return false;
  *scalar = FLT_MAX;
  *vector = KxVector(FLT_MAX, FLT_MAX, FLT_MAX);
  const KxDisplayNodes* display = part->GetDisplayNodes();
  const KxVectorArray* coordinates = display ? display->GetCoordinates() : nullptr;
  const KxPartIFS* ifs = part->GetPartIFS();
  const int polygon = item.iPolygonIdx;
  if (!coordinates || !ifs || polygon < 0 || polygon >= ifs->GetNumPolygons()) return true;
  const KxDataPartScalarResult* scalars =
      KxPartScalarResult::GetDataResult(part->GetScalarResult());
  // Mapping 1 is a value per node, the form that can be interpolated between corners. Any other
  // mapping leaves values null here; mapping 6, a value per polygon, is read directly at the end.
  const KxFloatArray* values =
      scalars && scalars->GetResultMapping() == 1 ? scalars->GetValues() : nullptr;
  const KxVectorArray* vectors = part->GetNumVectorResults() > 0
                                     ? KxPartVectorResult::GetVectors(part->GetVectorResult(0))
                                     : nullptr;
  const int n = ifs->GetPolygonNodeCount(polygon);
  const int* nodes = ifs->GetPolygonNodes(polygon);
  // The arrays hold 16 corners; of a larger polygon the first 16 usable ones take part. They are
  // filled by m and not by k, so that position, number and direction stay matched when a corner is
  // skipped.
  KxVector where[16], directions[16];
  float numbers[16];
  int order[16];
  int m = 0;
  for (int k = 0; nodes && k < n && m < 16; k++) {
    const int node = nodes[k];
    // A corner must have an entry in every array in use. One that lacks its vector is therefore
    // also left out of the scalar's interpolation.
    if (node < 0 || node >= coordinates->GetCount() || (values && node >= values->GetCount()) ||
        (vectors && node >= vectors->GetCount()))
      continue;
    where[m] = (*coordinates)[node];
    numbers[m] = values ? (*values)[node] : 0.0f;
    directions[m] = vectors ? (*vectors)[node] : KxVector(0.0f, 0.0f, 0.0f);
    order[m] = m;
    m++;
  }
  // A kind without data is passed as null for input and output alike, which leaves its result
  // undefined as set above.
  if (m > 0 && (values || vectors))
    KxInverseDistanceInterpolate(where, order, m, values ? numbers : nullptr,
                                 vectors ? directions : nullptr, 1, item.intersectPoint,
                                 values ? scalar : nullptr, vectors ? vector : nullptr);
  // A result per polygon gives the polygon's own value.
  if (scalars && scalars->GetResultMapping() == 6 && polygon < scalars->GetNumResults())
    *scalar = scalars->GetValue(polygon);
  return true;
}

KxString MqViewCase::GetIsoCutLabelText(const KxSelectItem& item, KxDrawContext* context) const
{
  KxString number(u"%g"), vectorFormat(u"%g %g %g");
  if (context) {
    context->GetNumberFormat(&number);
    context->GetVectorFormat(&vectorFormat);
  }
  const KxVector& at = item.intersectPoint;
  // The context's formats are used as format strings themselves: the vector format has to take
  // three doubles and the number format one. The position line is always present, and the scalar
  // and vector lines follow only when their values are defined.
  KxString text = Translate("Pos:", "Iso/cut label text") + u" " +
                  KxString::Formatted(~vectorFormat, double(at.x), double(at.y), double(at.z));
  float scalar = FLT_MAX;
  KxVector vector(FLT_MAX, FLT_MAX, FLT_MAX);
  if (!InterpolateAtPick(item, &scalar, &vector)) return text;
  if (scalar <= 2.99e38f)
    text += KxString::Formatted(u"\n%s: %s", ~Translate("Scalar"),
                                ~KxString::Formatted(~number, double(scalar)));
  if (vector.x <= 2.99e38f && vector.y <= 2.99e38f && vector.z <= 2.99e38f)
    text += KxString::Formatted(
        u"\n%s: %s", ~Translate("Vector"),
        ~KxString::Formatted(~vectorFormat, double(vector.x), double(vector.y), double(vector.z)));
  return text;
}

bool MqViewCase::DrawIsoCutLabels(KxDrawContext* context, int frameIndex)
{
  KxSelectionManager* selection = GetSelectionManager();
  if (!context || !selection || selection->GetNumItems() == 0) return false;
  KxVector offset;
  context->ComputeDepthOffset(1.0f, &offset);
  for (int i = 0; i < selection->GetNumItems(); i++) {
    const KxSelectItem* item = selection->GetItem(i);
    // Just the items picked in this frame on an iso-surface, cut plane or iso-volume get a label;
    // items on the model itself are passed over.
    if (!item || item->frame.iIdx != frameIndex ||
        (item->ubPartType != KX_PART_OWNER_ISO_SURFACE &&
         item->ubPartType != KX_PART_OWNER_CUT_PLANE &&
         item->ubPartType != KX_PART_OWNER_ISO_VOLUME))
      continue;
    context->QueueLabelAt(GetIsoCutLabelText(*item, context), item->intersectPoint + offset,
                          nullptr);
  }
  context->DrawQueuedLabels();
  return true;
}

bool MqViewCase::UpdatePlotMarkers(int frameIndex)
{
  MqProject* project = MqGetProject();
  const KxFrame* frame =
      frameIndex >= 0 && frameIndex < GetNumFrames() ? GetFrame(frameIndex) : nullptr;
  if (!project || !project->GetPlotManager() || !frame) return false;
  // The frame's time: its state's reference value when that is a time.
  const KxDataStateInfo* state = StateOfFrame(GetDatabase(), frame);
  const float time = state && state->m_refType == 0 ? state->m_fReferenceValue : FLT_MAX;
  // A plot window's marker line follows what its first curve's X axis stands for, else the
  // state's time (an undefined value leaves the marker).
  MqPlotManager* windows = project->GetPlotManager();
  for (int i = 0; i < windows->GetNumPlots(); i++) {
    MqPlotWindow* window = windows->GetWindowAt(i);
    if (!window) continue;
    const MqPOPlot* object = windows->GetPlotObject(window->GetID(), false);
    const MqPOCurve* first = object && object->GetNumCurves() > 0 ? object->GetCurve(0) : nullptr;
    // The order of choice is the time read from the state's name for the curve's X axis, then the
    // state's own time. The window is handed the value even when both are undefined, unlike the
    // view plots below, which are skipped in that case.
    float x = time;
    if (first) {
      KxString xTitle, yTitle;
      first->GetAxisTitles(xTitle, yTitle);
      x = GetStateTimeFromName(frame, xTitle);
      if (x > 2.99e38f) x = time;
    }
    window->SetXMarkerValue(x);
  }
  // The plots drawn in the views follow the state's time, or the time its name carries for
  // their X axis.
  KxPlotManager* plots = KxAPIGetPlotManager();
  for (int i = 0; plots && i < plots->GetNumPlots(); i++) {
    KxPlot* plot = plots->GetPlot(i);
    if (!plot) continue;
    float x = GetStateTimeFromName(frame, plot->GetXAxis().GetTitle());
    if (x > 2.99e38f) x = time;
    if (x > 2.99e38f) continue;
    float oldX = 0.0f, y = 0.0f;
    // The marker's position is set as a pair, so the current y is read first and written back;
    // only x moves.
    plot->GetMarkerPosition(&oldX, &y);
    plot->SetMarkerPosition(x, y);
  }
  return true;
}

bool MqViewCase::DrawLengthPlotPaths(KxDrawContext* context, int frameIndex)
{
  MqProject* project = MqGetProject();
  MqPlotManager* windows = project ? project->GetPlotManager() : nullptr;
  const KxFrame* frame =
      frameIndex >= 0 && frameIndex < GetNumFrames() ? GetFrame(frameIndex) : nullptr;
  // This return comes before any drawing state is changed. From here on the matrix push and its
  // pop at the end must stay paired, which is why a missing frame just empties the loop instead of
  // returning.
  if (!windows || !context) return false;
  KxVector offset;
  context->ComputeDepthOffset(1.0f, &offset);
  context->SetLighting(false);
  context->SetLineWidth(1);
  context->SetPointSize(5);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // The depth offset goes into the modelview matrix, so lines and points below can be given in
  // plain model coordinates and still all be shifted alike.
  glTranslatef(offset.x, offset.y, offset.z);
  for (int i = 0; frame && i < windows->GetNumPlots(); i++) {
    const MqPlotWindow* window = windows->GetWindowAt(i);
    const MqPOPlot* plot = window ? windows->GetPlotObject(window->GetID(), false) : nullptr;
    for (int c = 0; plot && c < plot->GetNumCurves(); c++) {
      const MqPOCurve* curve = plot->GetCurve(c);
      const KxSurfacePath* path = curve ? curve->GetSurfacePath() : nullptr;
      // A path is drawn when its curve is of kind 8, belongs to this view case, has this frame's
      // state as its first state and has at least two points to join.
      if (!path || curve->GetKind() != 8 || curve->GetViewCaseID() != GetID() ||
          curve->GetStateIDs().GetCount() == 0 || curve->GetStateIDs()[0] != frame->GetStateID() ||
          path->GetPathPoints().GetCount() < 2)
        continue;
      // The way points: where each segment starts, and where the last one ends.
      std::vector<KxVector> marks;
      // Three segments give four marks: the starts of segments 0, 1 and 2 and the end of segment
      // 2. Inner ends are not added, as the next segment's start marks the same way point.
      for (int s = 0; s < path->GetNumSegments(); s++) {
        const KxVectorArray& points = path->GetSegment(s)->GetPoints().GetPoints();
        if (points.GetCount() == 0) continue;
        marks.push_back(points[0]);
        if (s + 1 == path->GetNumSegments()) marks.push_back(points[points.GetCount() - 1]);
      }
      const MqPropVal* color = curve->GetPropVal(365);
      const KxColor3ub rgb = color ? color->GetColor() : KxColor3ub();
      const unsigned char line[3] = {rgb.r, rgb.g, rgb.b};
      context->SetColor(line);
      const KxVectorArray& polyline = path->GetPathPoints();
      glBegin(GL_LINE_STRIP);
      for (int k = 0; k < polyline.GetCount(); k++)
        glVertex3f(polyline[k].x, polyline[k].y, polyline[k].z);
      glEnd();
      // Starts at 1, because the first way point gets a white dot of its own after the loop, which
      // shows where the path begins.
      for (size_t k = 1; k < marks.size(); k++) {
        const float at[3] = {marks[k].x, marks[k].y, marks[k].z};
        KxDrawPoint(at);
      }
      if (!marks.empty()) {
        const unsigned char white[3] = {255, 255, 255};
        const float at[3] = {marks[0].x, marks[0].y, marks[0].z};
        context->SetColor(white);
        KxDrawPoint(at);
      }
    }
  }
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  context->SetLineWidth(1);
  context->SetPointSize(1);
  context->DrawQueuedLabels();
  return true;
}

namespace {

// A pick that hit nothing returns true and changes no property, so a miss is not reported as a
// failure. With a hit, an unknown property (0) or a missing object class gives false, and
// otherwise the point counts as stored when ApplyPickedItem returns more than 255.
bool StoreAnnotationPoint(MqViewCase& viewCase, const KxPickResult* pick, int propertyID)
{
  const KxPickItem* item = pick ? pick->GetFirstItem() : nullptr;
  if (!item) return true;
  MqObjectClass* annotations =
      viewCase.GetOCManager() ? viewCase.GetOCManager()->GetClass(128) : nullptr;
  if (!annotations || propertyID == 0) return false;
  // Cut planes and iso items are no model geometry: their hit is a point in space.
  return annotations->ApplyPickedItem(propertyID, KX_SELECT_NODE, *item, item->ubPartType != 0,
                                      &viewCase) > 255;
}

}  // namespace

bool MqViewCase::SetDistanceAnnotationPoint(const KxPickResult* pick, int mode)
{
  // Mode 7 sets property 307, and every other mode sets 308; no mode is refused here, unlike in
  // the angle version, which maps modes 9, 10 and 11 to 318, 319 and 320 and turns the rest into
  // 0.
  return StoreAnnotationPoint(*this, pick, mode == 7 ? 307 : 308);
}

bool MqViewCase::SetAngleAnnotationPoint(const KxPickResult* pick, int mode)
{
  return StoreAnnotationPoint(*this, pick,
                              mode == 9    ? 318
                              : mode == 10 ? 319
                              : mode == 11 ? 320
                                           : 0);
}
