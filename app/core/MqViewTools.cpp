// The view's seed box and locators, and the overlay items under the mouse.
#include <cfloat>
#include <cstdio>

#include "KxAnimationControl.h"
#include "KxAxisCross.h"
#include "KxBitmapFont.h"
#include "KxColorLegend.h"
#include "KxColorLegendHandler.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDrawContext.h"
#include "KxErrorCodes.h"
#include "KxFrame.h"
#include "KxFrameSet.h"
#include "KxInfoBox.h"
#include "KxLocators.h"
#include "KxOrientedBox.h"
#include "KxViewRelativeSize.h"
#include "KxViewSettings.h"
#include "MqPOParticleTrace.h"
#include "MqView.h"

// ---------------------------------------------------------------------------------------
// Seed box

bool MqView::SetSeedBoxParams(const MqParticleTraceBoxParams& params, bool force)
{
  // Equal parameters change nothing and give false; with force the points are marked stale and a
  // shown locator is synchronized all the same.
  if (!force && params == m_seedBox) return false;
  m_seedBox = params;
  SeedBoxChanged(true);
  return true;
}

// Common follow-up of a seed box change. The points are only marked stale here and computed when
// GetSeedPoints or DrawLocators next needs them, so several setter calls in a row cost one
// computation. A hidden locator is left behind; SetShowBoxLocator catches it up.
void MqView::SeedBoxChanged(bool moveBox)
{
  m_bSeedPointsDirty = true;
  if (moveBox && m_bShowBoxLocator) SyncBoxLocator();
}

void MqView::SetParticleTraceBoxSize(float x, float y, float z)
{
  m_seedBox.m_fSizeX = x;
  m_seedBox.m_fSizeY = y;
  m_seedBox.m_fSizeZ = z;
  SeedBoxChanged(true);
}

void MqView::SetParticleTraceBoxSizeX(float size)
{
  SetSeedField(&MqParticleTraceBoxParams::m_fSizeX, size, true);
}

void MqView::SetParticleTraceBoxSizeY(float size)
{
  SetSeedField(&MqParticleTraceBoxParams::m_fSizeY, size, true);
}

void MqView::SetParticleTraceBoxSizeZ(float size)
{
  SetSeedField(&MqParticleTraceBoxParams::m_fSizeZ, size, true);
}

bool MqView::GetParticleTraceBoxSize(float* x, float* y, float* z) const
{
  // All three pointers are required: one null gives false and leaves the other targets unwritten.
  if (!x || !y || !z) return false;
  *x = m_seedBox.m_fSizeX;
  *y = m_seedBox.m_fSizeY;
  *z = m_seedBox.m_fSizeZ;
  return true;
}

void MqView::SetParticleTraceBoxNumParticles(int x, int y, int z)
{
  // Counts are stored unchecked; ComputeSeedPoints judges the total they give. They do not alter
  // the shape of the box, hence the false that leaves the locator where it is.
  m_seedBox.m_iNumParticlesX = x;
  m_seedBox.m_iNumParticlesY = y;
  m_seedBox.m_iNumParticlesZ = z;
  SeedBoxChanged(false);
}

void MqView::SetParticleTraceBoxNumParticlesX(int count)
{
  SetSeedField(&MqParticleTraceBoxParams::m_iNumParticlesX, count, false);
}

void MqView::SetParticleTraceBoxNumParticlesY(int count)
{
  SetSeedField(&MqParticleTraceBoxParams::m_iNumParticlesY, count, false);
}

void MqView::SetParticleTraceBoxNumParticlesZ(int count)
{
  SetSeedField(&MqParticleTraceBoxParams::m_iNumParticlesZ, count, false);
}

bool MqView::GetParticleTraceBoxNumParticles(int* x, int* y, int* z) const
{
  if (!x || !y || !z) return false;
  *x = m_seedBox.m_iNumParticlesX;
  *y = m_seedBox.m_iNumParticlesY;
  *z = m_seedBox.m_iNumParticlesZ;
  return true;
}

void MqView::SetParticleTraceBoxAxes(const KxVector& x, const KxVector& y, const KxVector& z)
{
  // The axes are stored at the length they are passed in. ComputeSeedPoints normalizes them in its
  // own box, so edge lengths come from the sizes alone.
  m_seedBox.m_vOrientationX = x;
  m_seedBox.m_vOrientationY = y;
  m_seedBox.m_vOrientationZ = z;
  SeedBoxChanged(true);
}

void MqView::SetParticleTraceBoxAxisX(const KxVector& axis)
{
  SetSeedField(&MqParticleTraceBoxParams::m_vOrientationX, axis, true);
}

void MqView::SetParticleTraceBoxAxisY(const KxVector& axis)
{
  SetSeedField(&MqParticleTraceBoxParams::m_vOrientationY, axis, true);
}

void MqView::SetParticleTraceBoxAxisZ(const KxVector& axis)
{
  SetSeedField(&MqParticleTraceBoxParams::m_vOrientationZ, axis, true);
}

bool MqView::GetParticleTraceBoxAxes(KxVector* x, KxVector* y, KxVector* z) const
{
  if (!x || !y || !z) return false;
  *x = m_seedBox.m_vOrientationX;
  *y = m_seedBox.m_vOrientationY;
  *z = m_seedBox.m_vOrientationZ;
  return true;
}

void MqView::SetParticleTraceBoxCenter(const KxVector& center)
{
  SetSeedField(&MqParticleTraceBoxParams::m_vCenter, center, true);
}

void MqView::SetParticleTraceBoxOnEdge(bool on)
{
  SetSeedField(&MqParticleTraceBoxParams::m_bParticlesOnEdge, on, false);
}

const KxVectorArray& MqView::GetSeedPoints()
{
  // The reference is to the member array, which the next computation refills. After a failure the
  // array is empty and still marked stale, so the next call tries again.
  if (m_bSeedPointsDirty) ComputeSeedPoints();
  return m_aSeedPoints;
}

bool MqView::ComputeSeedPoints()
{
  const MqParticleTraceBoxParams& seed = m_seedBox;
  const int counts[3] = {seed.m_iNumParticlesX, seed.m_iNumParticlesY, seed.m_iNumParticlesZ};
  KxOrientedBox box;
  const long long total = seed.GetNumSeeds();
  // Without a locator, its box or a positive count there is nothing to place. The array is emptied
  // so that no points of an earlier box remain, and the stale flag stays set for a later attempt.
  if (!m_pBoxLocator || total <= 0 || !m_pBoxLocator->GetBox(&box)) {
    m_aSeedPoints.Free();
    return false;
  }
  // The counts come from commands and workspace files: a box asking for more seeds than a
  // particle trace object takes is refused before anything is allocated.
  if (total > MqPOParticleTrace::kMaxBoxSeeds) {
    m_aSeedPoints.Free();
    return SetError(KX_LOC("MqView::ComputeSeedPoints()"), KX_ERR_PARAM_RANGE,
                    u"Too many seed points (%lld, at most %lld)", total,
                    MqPOParticleTrace::kMaxBoxSeeds);
  }
  // The locator's box placed on the seed box gives the corner C0 and the three edges.
  box.SetCenter(seed.m_vCenter.x, seed.m_vCenter.y, seed.m_vCenter.z);
  // Normalizing has to follow SetAxes: the edges below multiply axis by length, so an axis of
  // length 2 would double its edge. Only this local box is changed, not the locator.
  box.SetAxes(seed.m_vOrientationX, seed.m_vOrientationY, seed.m_vOrientationZ);
  box.NormalizeAxes();
  box.SetHalfExtents(seed.m_fSizeX * 0.5f, seed.m_fSizeY * 0.5f, seed.m_fSizeZ * 0.5f);
  KxVector corner = box.GetCenter();
  KxVector edges[3];
  for (int a = 0; a < 3; a++) {
    // Half extents double back to the full edge, and half of each edge is taken off the centre.
    // Size 6 around 0 gives half extent 3, edge 6 and corner -3.
    edges[a] = box.GetAxes()[a] * (2.0f * box.GetHalfExtents()[a]);
    corner = corner - edges[a] * 0.5f;
  }
  // Along each axis the offset of index i is base + i * step: a single seed sits in the
  // middle; on the edges the grid spans the box, otherwise the seeds sit in the cell
  // centres.
  KxVector steps[3];
  KxVector origin = corner;
  for (int a = 0; a < 3; a++) {
    const int c = counts[a];
    // The single seed is handled first because c - 1 would make the edge division divide by zero.
    // With an edge of 6 and 4 seeds the step is 6/3 = 2 on the edges, otherwise 6/4 = 1.5.
    steps[a] =
        c == 1 ? edges[a] * 0.5f : edges[a] * (1.0f / float(seed.m_bParticlesOnEdge ? c - 1 : c));
    // A single seed starts half an edge in, cell centres half a step in. From corner -3 the 4
    // seeds stand at -3, -1, 1, 3 on the edges or at -2.25, -0.75, 0.75, 2.25 in the cells; a
    // single one stands at 0.
    if (c == 1)
      origin = origin + steps[a];
    else if (!seed.m_bParticlesOnEdge)
      origin = origin + steps[a] * 0.5f;
  }
  if (m_aSeedPoints.GetCount() != int(total) && !m_aSeedPoints.Resize(int(total), -1, true)) {
    m_aSeedPoints.Free();
    return SetError(KX_LOC("MqView::ComputeSeedPoints()"), KX_ERR_ALLOC,
                    u"Cannot store %lld seed points", total);
  }
  KxVector* out = m_aSeedPoints.GetData();
  // Z runs fastest and X slowest, so seed (i, j, k) has index (i * countY + j) * countZ + k. With
  // counts 2, 3, 4 the seed (1, 2, 3) gets (1 * 3 + 2) * 4 + 3 = 23, the last of 24.
  for (int i = 0; i < counts[0]; i++) {
    const KxVector pi = origin + steps[0] * float(i);
    for (int j = 0; j < counts[1]; j++) {
      const KxVector pij = pi + steps[1] * float(j);
      for (int k = 0; k < counts[2]; k++) out[k] = pij + steps[2] * float(k);
      out += counts[2];
    }
  }
  // Cleared only after the last point is written; the failing returns above leave it set.
  m_bSeedPointsDirty = false;
  return true;
}

// ---------------------------------------------------------------------------------------
// Locators

void MqView::SetShowPlaneLocator(bool show)
{
  if (m_bShowPlaneLocator == show) return;
  m_bShowPlaneLocator = show;
  Redraw(false);
}

void MqView::SetShowBoxLocator(bool show)
{
  // Synchronized before the test for no change, so asking to show a locator that is already shown
  // puts it back on the seed box.
  if (show) SyncBoxLocator();
  if (m_bShowBoxLocator == show) return;
  m_bShowBoxLocator = show;
  Redraw(false);
}

void MqView::SetBoxLocatorActive(bool active)
{
  if (!m_pBoxLocator) return;
  m_pBoxLocator->SetShowCorners(active);
  m_pBoxLocator->SetShowCenterAxes(active);
  Redraw(false);
}

bool MqView::IsBoxLocatorModified() const
{
  if (!m_pBoxLocator) return false;
  // Starting from a copy of the seed box makes the counts and the edge flag compare equal, so only
  // centre, axes and sizes can differ. The fields read here must match those SyncBoxLocator
  // writes, or a locator just synchronized could count as modified.
  MqParticleTraceBoxParams now = m_seedBox;
  now.m_vCenter = m_pBoxLocator->GetCenter();
  now.m_vOrientationX = m_pBoxLocator->GetAxisX();
  now.m_vOrientationY = m_pBoxLocator->GetAxisY();
  now.m_vOrientationZ = m_pBoxLocator->GetAxisZ();
  now.m_fSizeX = m_pBoxLocator->GetSizeX();
  now.m_fSizeY = m_pBoxLocator->GetSizeY();
  now.m_fSizeZ = m_pBoxLocator->GetSizeZ();
  return now != m_seedBox;
}

void MqView::ResetBoxLocatorStyle(bool keep)
{
  if (keep || !m_pBoxLocator) return;
  m_pBoxLocator->SetFillColor(KxColorA(0.0f, 0.0f, 1.0f, 0.125f));
  m_pBoxLocator->SetOutlineColor(KxColorA(0.0f, 0.0f, 1.0f, 1.0f));
  m_pBoxLocator->SetCornerColor(KxVector(0.75f, 0.75f, 0.75f));
  m_pBoxLocator->SetSelectedCornerColor(KxVector(1.0f, 1.0f, 0.0f));
  m_pBoxLocator->SetShowCorners(true);
  m_pBoxLocator->SetShowCenterAxes(true);
}

void MqView::SyncBoxLocator()
{
  if (!m_pBoxLocator) return;
  m_pBoxLocator->SetCenter(m_seedBox.m_vCenter);
  m_pBoxLocator->SetAxisX(m_seedBox.m_vOrientationX);
  m_pBoxLocator->SetAxisY(m_seedBox.m_vOrientationY);
  m_pBoxLocator->SetAxisZ(m_seedBox.m_vOrientationZ);
  m_pBoxLocator->SetSizeX(m_seedBox.m_fSizeX);
  m_pBoxLocator->SetSizeY(m_seedBox.m_fSizeY);
  m_pBoxLocator->SetSizeZ(m_seedBox.m_fSizeZ);
  Redraw(false);
}

void MqView::DrawLocators(KxDrawContext* drawContext)
{
  if (!drawContext) return;
  if (m_pPlaneLocator && m_bShowPlaneLocator)
    m_pPlaneLocator->DrawPlane(drawContext, this, FLT_MAX);
  if (!m_pBoxLocator || !m_bShowBoxLocator) return;
  // Stale points are computed at drawing time. A failure skips only the markers; the box itself is
  // still drawn below.
  if (!m_bSeedPointsDirty || ComputeSeedPoints()) {
    drawContext->SetLighting(true);
    drawContext->SetColorMaterial(true);
    const unsigned char red[3] = {255, 0, 0};
    drawContext->SetColor(red);
    for (int i = 0; i < m_aSeedPoints.GetCount(); i++)
      KxDrawMarkerSphere(drawContext, m_aSeedPoints[i], 0.002f, 10, true);
  }
  m_pBoxLocator->Draw(drawContext, this);
}

// ---------------------------------------------------------------------------------------
// Overlay hit tests (GL window coordinates: y up from the bottom edge)

bool MqView::MeasureText(int font, const KxString& text, int* width, int* height) const
{
  // The height is that of a capital A, so it depends on the font and not on the letters in the
  // text. Either output may be null; without a draw context or font neither is written.
  KxDrawContext* drawContext = GetDrawContext();
  KxBitmapFont* bitmap = drawContext ? drawContext->GetBitmapFont(font) : nullptr;
  if (!bitmap) return false;
  if (width) *width = bitmap->GetTextWidth(text);
  if (height) *height = bitmap->GetTextHeight(KxString(u"A"));
  return true;
}

bool MqView::HitTestInfoBox(int x, int y)
{
  KxInfoBox& box = GetViewSettings().GetInfoBox();
  return box.GetShow() && box.HitTest(x, y, GetDrawContext());
}

KxColorLegend* MqView::HitTestLegend(int x, int y)
{
  KxFrameSet* frameSet = GetCurrentFrameSet();
  KxDrawContext* context = GetDrawContext();
  if (!frameSet || !context || !GetViewSettings().GetShowLegend()) return nullptr;
  // The legends stand where drawing puts them: the current case's first in the column
  // that the superimposed cases' legends share.
  KxColorLegendArray legends;
  frameSet->GetVisibleColorLegends(&legends);
  // Superimposed cases count towards the total given to the layout, but their legends are not
  // tested. With 2 own legends and 3 others the total is 5 and indexes 0 and 1 are tried.
  int total = legends.GetSize();
  for (int i = 0; i < GetNumSuperimposedFrameSets(); i++) {
    KxColorLegendArray others;
    if (KxFrameSet* other = GetSuperimposedFrameSet(i)) other->GetVisibleColorLegends(&others);
    total += others.GetSize();
  }
  auto inside = [x, y](const float* position, const float* size) {
    return float(x) >= position[0] && float(x) <= position[0] + size[0] &&
           float(y) >= position[1] && float(y) <= position[1] + size[1];
  };
  for (int i = 0; i < legends.GetSize(); i++) {
    KxColorLegend* legend = legends.GetAt(i);
    if (!legend) continue;
    float position[2], size[2];
    bool left = true;
    if (legend->GetAutoPlacement()) {
      // A failed layout has to skip the legend, since position and size have no initial values to
      // test against.
      if (!frameSet->ComputeLegendLayout(context, i, total, position, size, &left, this)) continue;
    } else {
      position[0] = legend->GetDrawPosition()[0];
      position[1] = legend->GetDrawPosition()[1];
      size[0] = legend->GetDrawSize()[0];
      size[1] = legend->GetDrawSize()[1];
    }
    if (inside(position, size)) return legend;
  }
  // Legends that keep their own place are drawn whether listed or not.
  if (KxColorLegendHandler* handler = frameSet->GetColorLegendHandler())
    for (int i = 0; i < handler->GetNumLegends(); i++) {
      KxColorLegend* legend = handler->GetLegend(i);
      if (!legend || GetDisplayMode(legend) == 2 || legend->GetAutoPlacement()) continue;
      if (inside(legend->GetDrawPosition(), legend->GetDrawSize())) return legend;
    }
  return nullptr;
}

bool MqView::HitTestAxisCross(int x, int y) const
{
  const KxAxisCross& cross = GetViewSettings().GetAxisCross();
  int w = 0, h = 0;
  GetWindowSize(&w, &h);
  KxFixedAxisLayout layout;
  if (!cross.GetShowFixed() || !cross.GetFixedLayout(w, h, &layout)) return false;
  // The cross is drawn centred on its anchor.
  const int sx = cross.GetFixedSize()[0], sy = cross.GetFixedSize()[1];
  // Widened to 64 bits so that an anchor near the int limits cannot overflow. The ranges are half
  // open: size 80 on anchor 50 covers 10 to 89.
  const long long left = (long long)layout.anchor[0] - sx / 2;
  const long long bottom = (long long)layout.anchor[1] - sy / 2;
  return x >= left && x < left + sx && y >= bottom && y < bottom + sy;
}

bool MqView::HitTestTitle(int x, int y) const
{
  const KxViewSettings& settings = GetViewSettings();
  const KxString title = GetName();
  const KxString description = GetDescription();
  const bool showTitle = settings.GetShowTitle() && !title.IsBlank();
  const bool showDescription = settings.GetShowDescription() && !description.IsBlank();
  if (!showTitle && !showDescription) return false;
  int width = 0, height = 0;
  for (int i = 0; i < 2; i++) {
    if (!(i == 0 ? showTitle : showDescription)) continue;
    int tw = 0, th = 0;
    if (!MeasureText(5, i == 0 ? title : description, &tw, &th)) return false;
    if (tw > width) width = tw;
    height += th;
  }
  int w = 0, h = 0;
  GetWindowSize(&w, &h);
  // In a window 600 high, text 20 high is hit on rows 570 to 589, which leaves 10 above it;
  // columns run from 15 to width + 14.
  return x > 14 && x < width + 15 && y >= h - height - 10 && y < h - 10;
}

namespace {
// The state the current frame shows, or null.
const KxDataStateInfo* MqCurrentStateInfo(const KxView& view)
{
  KxFrameSet* frameSet = view.GetCurrentFrameSet();
  KxFrame* frame = view.GetCurrentFrame();
  KxDatabase* database = frameSet ? frameSet->GetDatabase() : nullptr;
  KxDataState* state = database && frame ? database->GetState(frame->GetStateID()) : nullptr;
  return state ? state->GetStateInfo() : nullptr;
}
}  // namespace

bool MqView::HitTestStateInfo(int x, int y)
{
  const KxViewSettings& settings = GetViewSettings();
  const KxDataStateInfo* state = MqCurrentStateInfo(*this);
  if (!settings.GetShowStateInfo() || !state) return false;
  const int type = settings.GetStateInfoType();
  const bool nameBlank = state->GetName().IsBlank();
  KxStringArray lines;
  // Type 1 gives the name, or the reference value when the name is blank; 2 gives the value, 3 the
  // name, 4 both. A value above 2.99e38 adds no line, and without lines nothing is hit.
  if ((type == 1 || type == 3 || type == 4) && !nameBlank) lines.Add(state->GetName());
  if ((type == 2 || type == 4 || (type == 1 && nameBlank)) &&
      !(state->m_fReferenceValue > 2.99e38f))
    lines.Add(KxString::Formatted(u"%s: %g  ", ~state->GetReferenceTypeName(),
                                  double(state->m_fReferenceValue)));
  if (lines.GetCount() == 0) return false;
  int width = 0, height = 0;
  for (int i = 0; i < lines.GetCount(); i++) {
    int tw = 0, th = 0;
    if (!MeasureText(2, lines[i], &tw, &th)) return false;
    if (tw > width) width = tw;
    // Two pixels separate the lines: two of height 12 make 12 + 2 + 12 = 26, hit on rows 10 to 35.
    height += th + (i > 0 ? 2 : 0);
  }
  const int left = settings.GetAxisCross().GetShowFixed() ? 70 : 15;
  return x >= left && x < width + left && y > 9 && y < height + 10;
}

bool MqView::HitTestFrameNumber(int x, int y)
{
  const KxViewSettings& settings = GetViewSettings();
  KxAnimationControl* animation = GetAnimationControl();
  const int count = animation->GetNumAnimationFrames();
  const int index = animation->GetCurrentAnimationFrameIndex();
  if (!settings.GetShowFrameNumber() || !GetCurrentFrame() || count < 2 || index < 0) return false;
  const KxString text = KxString::Formatted(u"Frame: %d/%d", index + 1, count);
  int width = 0, height = 0, digit = 0;
  if (!MeasureText(2, text, &width, &height) || !MeasureText(2, KxString(u"0"), &digit, nullptr))
    return false;
  const int digits = int(KxString::Formatted(u"%d", count).GetLength());
  // The area is wider than the text by one zero's width per digit of the count: three widths for a
  // count of 120.
  width += digits * digit;
  const int left = settings.GetAxisCross().GetShowFixed() ? 70 : 15;
  int bottom = 10;
  // Leaves room for one line of state text below: height 12 gives 12 + 2 + 10 = 24, so rows 24 to
  // 35.
  if (settings.GetShowStateInfo()) bottom = height + 2 + 10;
  return x >= left && x < left + width && y >= bottom && y < bottom + height;
}

int MqView::HitTestOverlay(int x, int y, void** item)
{
  // Cleared first, so the title, state info, frame number and no-hit results leave null. The other
  // results set it to the item itself, whose type follows from the returned code.
  if (item) *item = nullptr;
  if (!GetCurrentFrame()) return kHitNone;
  int w = 0, h = 0;
  GetWindowSize(&w, &h);
  // Mouse rows count down from the top, the tests count up from the bottom: at height 600, row 0
  // becomes 599 and row 599 becomes 0.
  const int glY = h - y - 1;
  // The order of the tests is the priority where items overlap: the first hit wins, and a legend
  // is found last.
  if (HitTestInfoBox(x, glY)) {
    if (item) *item = &GetViewSettings().GetInfoBox();
    return kHitInfoBox;
  }
  if (HitTestAxisCross(x, glY)) {
    if (item) *item = &GetViewSettings().GetAxisCross();
    return kHitAxisCross;
  }
  if (HitTestTitle(x, glY)) return kHitTitle;
  if (HitTestStateInfo(x, glY)) return kHitStateInfo;
  if (HitTestFrameNumber(x, glY)) return kHitFrameNumber;
  if (KxColorLegend* legend = HitTestLegend(x, glY)) {
    if (item) *item = legend;
    return kHitLegend;
  }
  return kHitNone;
}
