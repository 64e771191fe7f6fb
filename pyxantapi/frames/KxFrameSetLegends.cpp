// The colour legends of a frame set: lookup by kind and result, the part legend built
// from the part attributes, where automatically placed legends go in a view (stacked
// down the left and right window edges), their drawing, and the per-context display
// lists or textures of legend images and of the data manager's images.
#include <GL/gl.h>
#include <GL/glu.h>

#include "KxBitmapFont.h"
#include "KxColorLegend.h"
#include "KxColorLegendHandler.h"
#include "KxDataImageManager.h"
#include "KxDataManager.h"
#include "KxDisplayListArray.h"
#include "KxDrawContext.h"
#include "KxFrameDrawPass.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetManager.h"
#include "KxFrameSetPartAttributes.h"
#include "KxRGBImage.h"
#include "KxString.h"

namespace {

// Pixels of the legend layout.
const double kKxfslGap = 25.0;
// Gap between a legend bar and the left or right window edge.
const double kKxfslSideMargin = 15.0;
// A layout whose bars would be lower than this is refused, so the legend is not drawn at all.
const double kKxfslMinHeight = 20.0;
const double kKxfslBelowAxisCross = 20.0;
const double kKxfslBesideCube = 10.0;

}  // namespace

// The id is read and written: kind 0 asked with -1,-1 is answered for the generator's current
// fringe result, and the caller gets that result's ID back. Without a handler the answer is null,
// but the id may have been replaced already.
KxColorLegend* KxFrameSet::GetColorLegend(int kind, KxResultID& id) const
{
  if (kind == 0 && id.first == -1 && id.second == -1 && m_pFrameGenerator)
    id = m_pFrameGenerator->GetFringeResultID();
  return m_pColorLegendHandler ? m_pColorLegendHandler->Find(kind, id) : nullptr;
}

// For callers that need no resolved ID back: the copy takes the replacement and is dropped.
KxColorLegend* KxFrameSet::GetColorLegend(int kind, const KxResultID& id) const
{
  KxResultID copy = id;
  return GetColorLegend(kind, copy);
}

// Level i of the legend stands for part-attribute record i, so the records must be up to date
// before this runs. The legend is created on the first call and refilled on later ones.
bool KxFrameSet::UpdatePartLegend()
{
  if (!m_pFrameGenerator || !m_pFrameGenerator->GetDatabase()) return false;
  KxColorLegend* legend = GetColorLegend(KxColorLegend::TYPE_PARTS, KxResultID());
  if (!legend) {
    legend = CreateColorLegend();
    if (!legend) return SetAllocError(KX_LOC("KxFrameSet::UpdatePartLegend()"));
    legend->SetLegendType(KxColorLegend::TYPE_PARTS);
    if (m_pColorLegendHandler->Add(legend) < 0) {
      // A handler that refused the legend does not own it, so it is deleted here.
      delete legend;
      return SetAllocError(KX_LOC("KxFrameSet::UpdatePartLegend()"));
    }
    // Description and initial settings are given only to a legend just created; a later update
    // leaves them alone.
    legend->SetDescription(KxString(u"Parts"));
    InitColorLegend(legend);
  }
  legend->SetLevelMode(KxColorLegend::MODE_LEVELS);
  const int n = m_apPartAttributes.GetSize();
  if (!legend->SetNumLevels(n, true))
    return SetAllocError(KX_LOC("KxFrameSet::UpdatePartLegend()"));
  for (int i = 0; i < n; i++) {
    const KxFrameSetPartAttributes* record = m_apPartAttributes.GetAt(i);
    if (!record) continue;
    KxString name = GetPartName(i);
    // A part without a name in the metadata is labelled by its IDs, as "Part 2,15" for part 15 of
    // model 2.
    if (name.IsEmpty())
      name = KxString::Formatted(u"Part %d,%d", record->GetModelID(), record->GetPartID());
    const float* diffuse = record->GetFrontDiffuse();
    unsigned char rgb[3];
    // A file's part colour may lie outside 0..1 (or be no number): the byte is clamped.
    for (int k = 0; k < 3; k++) {
      const float c = diffuse[k];
      // The negated comparison also catches a NaN, which becomes 0. The product is cut, not
      // rounded: 0.5 gives 127.
      rgb[k] = !(c > 0.0f) ? 0 : (c >= 1.0f ? 255 : static_cast<unsigned char>(c * 255.0f));
    }
    legend->SetLevel(i, record->GetPartID(), name, rgb);
    legend->GetLevel(i).SetColor(rgb, 255);
  }
  return true;
}

// Rows count from the top, y from the bottom window edge. Three legends, a minimum of 1 row, both
// sides in use, an 800 x 600 window and margins of 50 give 2 rows: h = (500 - 25) / 2 = 237.5 and
// w = 23.75. Legend 0 stands at y = 237.5 + 50 + 25 = 312.5, legend 2 below it at y = 50, and
// legend 1 on the right at x = 761.25.
bool KxFrameSet::ComputeLegendLayout(KxDrawContext* context, int index, int count, float* position,
                                     float* size, bool* left, KxView* view)
{
  const bool leftOnly = m_attributes.m_bLegendsLeftSideOnly;
  const int minRows = m_attributes.m_iMinNumLegendRows;
  // Rows and margins may come from stored files: the arithmetic runs in double so that
  // no count or margin can overflow it; a layout that does not fit is refused.
  const double rowsPerSide = leftOnly ? double(count) : double((count + 1) / 2);
  const double rows = rowsPerSide > double(minRows) ? rowsPerSide : double(minRows);
  bool onLeft = true;
  double row = 0.0;
  if (leftOnly) {
    row = index;
  } else if (minRows > 1) {
    // With a minimum above 1 the left side fills first: 6 legends and a minimum of 4 put 0 to 3 on
    // the left and 4 and 5 on the right.
    onLeft = double(index) < rows;
    row = onLeft ? double(index) : double(index) - rows;
  } else {
    // Otherwise the sides alternate: 0 left, 1 right, 2 left in the second row.
    onLeft = index % 2 == 0;
    row = double(index / 2);
  }
  // The side is reported even when the layout is refused below. The rows test also keeps the
  // division by rows from meeting zero.
  if (left) *left = onLeft;
  if (rows < 1.0 || !context) return false;

  // Read from the view itself: a frame set that no manager holds is drawn in views too.
  const KxLegendViewMargins margins = KxGetLegendViewMargins(view);
  double top = m_fLegendTopMargin;
  double bottom = m_fLegendBottomMargin;
  if (margins.fixedAxisCross) bottom = double(margins.fixedAxisHeight) + kKxfslBelowAxisCross;
  // Corners are 0 top left, 1 top right, 2 bottom left and 3 bottom right; only a cube on this
  // legend's side moves its margin. This comes after the axis cross, so a cube in the bottom
  // corner replaces that margin.
  if (margins.cubeVisible) {
    const double beside =
        double(margins.cubeOffsetY) + double(margins.cubeHeight) + kKxfslBesideCube;
    const int topCorner = onLeft ? 0 : 1;
    const int bottomCorner = onLeft ? 2 : 3;
    if (margins.cubeCorner == topCorner) top = beside;
    if (margins.cubeCorner == bottomCorner) bottom = beside;
  }
  const KxIntCoord2D window = context->GetWindowSize();
  double available = double(window.second) - top - bottom;
  // The title only shortens the available height and leaves bottom as it is, so the space is freed
  // at the top. The height is measured on a fixed text, not on the title shown.
  if (margins.titleShown) {
    if (KxBitmapFont* font = context->GetBitmapFont(5))
      available -= double(font->GetTextHeight(KxString(u"ViewTitle")));
  }
  const double h = (available - (rows - 1.0) * kKxfslGap) / rows;
  // A tenth of the height, held between 12 and 25: h = 100 gives 12, h = 300 gives 25.
  double w = h / 10.0;
  w = w < 12.0 ? 12.0 : (w > 25.0 ? 25.0 : w);
  const double k = rows - row - 1.0;
  // Written as a negation so that a NaN height is refused too.
  if (!(h >= kKxfslMinHeight) || !(h < 1e9)) return false;
  if (position) {
    position[0] = float(onLeft ? kKxfslSideMargin : double(window.first) - kKxfslSideMargin - w);
    position[1] = float(k * h + bottom + k * kKxfslGap);
  }
  if (size) {
    size[0] = float(w);
    size[1] = float(h);
  }
  return true;
}

bool KxFrameSet::DrawColorLegend(KxDrawContext* context, KxColorLegend* legend, int index,
                                 int count, const unsigned char* textColor,
                                 KxScalarSettings* settings, KxView* view)
{
  if (!legend) return false;
  if (!legend->GetAutoPlacement())
    return legend->Draw(context, settings, textColor, legend->GetTextRightSide());
  float position[2], size[2];
  bool left = true;
  if (!ComputeLegendLayout(context, index, count, position, size, &left, view)) return false;
  // A legend on the left edge writes its texts to its right, and the other way round.
  return legend->DrawAt(context, position, size, settings, textColor, left);
}

// List or texture i belongs to legend i, and its stamp is the image change count at the last
// upload, so unchanged images are skipped. The result is true even when the lists could not be
// made.
bool KxFrameSet::UpdateLegendDisplayLists(KxDrawContext* context, KxDisplayListArray* lists,
                                          bool force)
{
  if (!lists || !m_pColorLegendHandler) return true;
  const int n = m_pColorLegendHandler->GetNumLegends();
  if (lists->GetNumLists() != n) {
    lists->DeleteAll();
    if (!lists->SetNumLists(n) || (n > 0 && !lists->GenerateAll())) return true;
    // Newly generated names hold no image yet, so every legend must be uploaded whatever its stamp
    // says.
    force = true;
  }
  for (int i = 0; i < n; i++) {
    KxColorLegend* legend = m_pColorLegendHandler->GetLegend(i);
    if (!legend || legend->GetNumLevelColors() <= 0 || !legend->GetImage()) continue;
    const int counter = legend->GetImageChangeCount();
    if (!force && lists->GetStamp(i) == counter) continue;
    if (lists->UsesDisplayLists()) {
      glNewList(lists->GetName(i), GL_COMPILE);
      legend->UploadTexture(context);
      glEndList();
    } else {
      glBindTexture(GL_TEXTURE_2D, lists->GetName(i));
      legend->UploadTexture(context);
    }
    lists->SetStamp(i, counter);
    if (context) context->ResetState();
  }
  return true;
}

// Works like the legend lists, but the manager's change count is compared as well: images
// exchanged for others at an equal number still renew every list.
bool KxFrameSet::UpdateImageDisplayLists(KxDrawContext* context, KxDisplayListArray* lists,
                                         bool force)
{
  KxDataManager* data = GetDataManager();
  KxDataImageManager* images = data ? data->GetDataImageManager() : nullptr;
  if (!lists || !images) return true;
  const int n = images->GetNumImages();
  if (lists->GetNumLists() != n || lists->GetOwnerStamp() != images->GetChangeCount()) {
    lists->DeleteAll();
    if (!lists->SetNumLists(n) || (n > 0 && !lists->GenerateAll())) return true;
    force = true;
  }
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  bool renewed = false;
  for (int i = 0; i < n; i++) {
    const KxRGBImage* image = KxRGBImageOf(images->GetImage(i));
    if (!image || !image->GetData()) continue;
    const int components = image->GetBytesPerPixel();
    // Only these two pixel sizes have a GL format in the upload below.
    if (components != 3 && components != 4) continue;
    if (!force && lists->GetStamp(i) == image->GetChangeCount()) continue;
    if (lists->UsesDisplayLists())
      glNewList(lists->GetName(i), GL_COMPILE);
    else
      glBindTexture(GL_TEXTURE_2D, lists->GetName(i));
    // Rows are read without padding: 5 RGB pixels take 15 bytes, while an alignment of 4 would
    // step 16 and skew the picture. GL runs this call at once even while a list is being compiled,
    // which is why the old value has to be put back after the loop.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gluBuild2DMipmaps(GL_TEXTURE_2D, components, image->GetSize().first, image->GetSize().second,
                      components == 4 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, image->GetData());
    if (lists->UsesDisplayLists()) glEndList();
    lists->SetStamp(i, image->GetChangeCount());
    renewed = true;
    if (context) context->ResetState();
  }
  if (renewed) glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  // Recorded last; without it the next call would delete and rebuild every list.
  lists->SetOwnerStamp(images->GetChangeCount());
  return true;
}
