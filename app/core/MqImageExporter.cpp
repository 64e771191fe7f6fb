/*
 * Renders one view, or the views of the window joined into one picture, and works out the sizes
 * for both. For a joined picture the requested size is shared out over four grid positions (0 and
 * 1 on top, 2 and 3 below), each view is rendered into its own part, and the parts are copied onto
 * a canvas laid out by the viewport configuration. Views that are hidden or empty become grey
 * parts, so that the layout keeps its shape.
 */
#include "MqImageExporter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include <QImage>

#include "KxBackground.h"
#include "KxQViewImage.h"
#include "KxRGBImage.h"
#include "KxString.h"
#include "KxViewSettings.h"
#include "MqGlobals.h"
#include "MqUILinkWindow.h"
#include "MqView.h"

namespace {
// x rounded half away from zero.
int RoundHalfAway(double x)
{
  // The sign is handled apart because floor(x + 0.5) alone would turn -2.5 into -2; this way 2.5
  // gives 3 and -2.5 gives -3.
  return int(x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5));
}

int CurrentLayout()
{
  MqUILinkWindow* window = MqGetUILinkWindow();
  return window ? window->GetViewportConfiguration() : 0;
}

void ViewsByPosition(MqView* views[4])
{
  std::vector<MqView*> grid;
  MqUILinkWindow* window = MqGetUILinkWindow();
  if (window && window->HasMainWindow()) window->GetViewsByPosition(grid, true);
  // The index is the grid position, so an unused position stays as a null entry instead of moving
  // the later views up.
  for (int i = 0; i < 4; i++) views[i] = i < int(grid.size()) ? grid[size_t(i)] : nullptr;
}

// Copies `source` into `target` with its lower left corner at (x, y) in library
// coordinates (rows bottom-up); parts outside are cut off.
void Blit(KxRGBImage& target, const KxRGBImage& source, int x, int y)
{
  const int tw = target.GetSize().first, th = target.GetSize().second;
  const int sw = source.GetSize().first, sh = source.GetSize().second;
  const int tb = target.GetBytesPerPixel(), sb = source.GetBytesPerPixel();
  for (int row = 0; row < sh; row++) {
    // Row 0 is the lowest row in both images, so `y` is simply added.
    const int ty = y + row;
    if (ty < 0 || ty >= th) continue;
    for (int col = 0; col < sw; col++) {
      const int tx = x + col;
      if (tx < 0 || tx >= tw) continue;
      // The offset is computed in size_t, as the byte count of a large picture can exceed an int.
      // Rows are taken to follow one another without padding.
      const unsigned char* s =
          source.GetData() + (size_t(row) * size_t(sw) + size_t(col)) * size_t(sb);
      unsigned char* t = target.GetData() + (size_t(ty) * size_t(tw) + size_t(tx)) * size_t(tb);
      // Three bytes are copied whatever the pixel sizes, so both images need at least three per
      // pixel; a fourth byte in the target keeps its value.
      std::memcpy(t, s, 3);
    }
  }
}

int Width(const KxRGBImage& image)
{
  return image.GetSize().first;
}

int Height(const KxRGBImage& image)
{
  return image.GetSize().second;
}
}  // namespace

MqImageExporter::~MqImageExporter() = default;

// On false `size` is left untouched, since it is written after the last check.
bool MqImageExporter::GetExportSize(bool allViews, int size[2])
{
  if (!allViews) {
    MqView* view = MqGetActiveView();
    if (!view) return false;
    view->GetWindowSize(&size[0], &size[1]);
    return true;
  }
  std::vector<MqView*> list;
  MqUILinkWindow* window = MqGetUILinkWindow();
  if (!window || !window->HasMainWindow()) return false;
  // This list is numbered by running view, not by the grid positions that RenderAllViews uses: in
  // layout 2 the lower view is entry 1 here but position 2 there.
  window->GetViewsByPosition(list, false);
  const int layout = CurrentLayout();
  const int needed = window->GetNumViewports();
  if (needed == 0 || int(list.size()) < needed) return false;
  int w[4] = {0, 0, 0, 0}, h[4] = {0, 0, 0, 0};
  for (int i = 0; i < needed; i++) {
    if (!list[size_t(i)]) return false;
    list[size_t(i)]->GetWindowSize(&w[i], &h[i]);
  }
  switch (layout) {
    case 1:
      size[0] = w[0], size[1] = h[0];
      break;
    case 2:
      size[0] = w[0], size[1] = h[0] + h[1];
      break;
    case 3:
      size[0] = w[0] + w[1], size[1] = h[0];
      break;
    case 4:
      // One view above two. With 800x300, 400x200 and 390x210 the result is max(800, 790) = 800 by
      // 300 + 210 = 510.
      size[0] = std::max(w[0], w[1] + w[2]), size[1] = h[0] + std::max(h[1], h[2]);
      break;
    case 5:
      size[0] = std::max(w[2], w[0] + w[1]), size[1] = h[2] + std::max(h[0], h[1]);
      break;
    case 6:
      size[0] = w[0] + w[1], size[1] = std::max(h[0], h[1] + h[2]);
      break;
    case 7:
      // Entries 0 and 2 share the left column and entry 1 fills the right one.
      size[0] = std::max(w[0], w[2]) + w[1], size[1] = std::max(h[1], h[0] + h[2]);
      break;
    case 8:
      // The rows are measured independently here, whereas the default case lines up columns.
      // Widths 300 and 500 over 400 and 400 give 800 here but 400 + 500 = 900 there.
      size[0] = std::max(w[0] + w[1], w[2] + w[3]);
      size[1] = std::max(h[0], h[1]) + std::max(h[2], h[3]);
      break;
    default:
      size[0] = std::max(w[0], w[2]) + std::max(w[1], w[3]);
      size[1] = std::max(h[0] + h[2], h[1] + h[3]);
      break;
  }
  return true;
}

// Scales the window sizes so that the wider row and the taller column fill the total. A position
// beside or below a present view gets the remainder instead of its own rounded share, so the parts
// add up to the total exactly. Positions without a view can receive a size too; it has no meaning.
bool MqImageExporter::ComputeViewSizes(const int sizes[4][2], const bool present[4],
                                       const int total[2], int out[4][2])
{
  double w[4], h[4];
  for (int i = 0; i < 4; i++) {
    w[i] = present[i] ? sizes[i][0] : 0;
    h[i] = present[i] ? sizes[i][1] : 0;
  }
  const double rowWidth = std::max(w[0] + w[1], w[2] + w[3]);
  const double columnHeight = std::max(h[0] + h[2], h[1] + h[3]);
  // An empty layout has no share to scale: every size stays 0.
  const double t = rowWidth > 0 ? total[0] / rowWidth : 0.0;
  const double u = columnHeight > 0 ? total[1] / columnHeight : 0.0;
  const int W = total[0], H = total[1];
  out[0][0] = RoundHalfAway(w[0] * t);
  out[0][1] = RoundHalfAway(h[0] * u);
  // Two views 512 wide in a total of 1025 each scale to 512.5. Rounding both would give 513 + 513
  // = 1026; the remainder gives 513 + 512.
  out[1][0] = present[0] ? W - out[0][0] : RoundHalfAway(w[1] * t);
  out[1][1] = RoundHalfAway(h[1] * u);
  out[2][0] = RoundHalfAway(w[2] * t);
  out[2][1] = present[0] ? H - out[0][1] : RoundHalfAway(h[2] * u);
  // The right edge is reached from the lower left view if there is one. Otherwise view 0 spans the
  // full height, as in layout 6, and this view starts where view 0 ends.
  out[3][0] = present[2] ? W - out[2][0] : present[0] ? W - out[0][0] : RoundHalfAway(w[3] * t);
  out[3][1] = present[1] ? H - out[1][1] : RoundHalfAway(h[3] * u);
  return true;
}

bool MqImageExporter::ComputeViewSizes(MqView* const views[4], const int total[2], int out[4][2])
{
  int sizes[4][2] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
  bool present[4];
  for (int i = 0; i < 4; i++) {
    present[i] = views[i] != nullptr;
    if (views[i]) views[i]->GetWindowSize(&sizes[i][0], &sizes[i][1]);
  }
  return ComputeViewSizes(sizes, present, total, out);
}

namespace {
// Draws a shown view with content through `render` with the colours set for this one
// picture, then has its widget redrawn with its own.
template <typename Render>
bool RenderShownView(MqView* view, const int* size, const unsigned char* textColor,
                     const unsigned char* background, Render render)
{
  // No error text is set on this path, so a caller that needs a message has to test the view
  // beforehand.
  if (!view || !view->IsWidgetVisible() || !view->HasContent()) return false;
  bool ok;
  {
    // The inner scope ends the framing and the colour options before the widget update below;
    // without it the widget would be asked to redraw while they are still in force.
    KxQViewRenderOptions options(view);
    options.SetColors(background, nullptr, textColor);
    // Without a size the framing takes the window's own; `render` still gets the null size from
    // its caller.
    int width = 0, height = 0;
    if (size)
      width = size[0], height = size[1];
    else
      view->GetWindowSize(&width, &height);
    MqPictureFraming framing(view, width, height);
    ok = render();
  }
  MqUILinkWindow* window = MqGetUILinkWindow();
  if (window && view->GetWidget()) window->UpdateWidget(view->GetWidget());
  return ok;
}
}  // namespace

bool MqImageExporter::RenderView(KxRGBImage* image, MqView* view, const int* size,
                                 const unsigned char* textColor, const unsigned char* background,
                                 KxString* error)
{
  return RenderShownView(view, size, textColor, background,
                         [&] { return KxQRenderViewImage(image, view, size, error, false); });
}

bool MqImageExporter::RenderView(QImage& image, MqView* view, const int* size,
                                 const unsigned char* textColor, const unsigned char* background,
                                 KxString* error)
{
  return RenderShownView(view, size, textColor, background,
                         [&] { return KxQRenderViewImage(image, view, size, error); });
}

bool MqImageExporter::RenderViewOrGrey(KxRGBImage* image, MqView* view, const int size[2],
                                       KxString* error)
{
  // The same test as in RenderShownView, made first so that a hidden or empty view gives a grey
  // picture instead of a failure. The grey path reads `size`, which must not be null.
  if (view && view->IsWidgetVisible() && view->HasContent())
    return RenderView(image, view, size, nullptr, nullptr, error);
  if (!image->Alloc(size[0], size[1], false)) {
    if (error) *error = KxString(u"Error allocating image");
    return false;
  }
  image->Fill(128, 128, 128);
  return true;
}

// Returns -1 on failure, otherwise the number of views handled, grey ones included; 0 means that
// no position holds a view.
int MqImageExporter::RenderAllViews(KxRGBImage* image, const int* size,
                                    const unsigned char* textColor, const unsigned char* background,
                                    KxString* error)
{
  // The order of the tests matters: the elements of `size` are read after the null test has
  // passed.
  const char16_t* problem = nullptr;
  if (!image)
    problem = u"Invalid image: None provided!";
  else if (!size)
    problem = u"Invalid image size: None provided!";
  else if (size[0] == INT_MAX || size[1] == INT_MAX)
    problem = u"Invalid image size: Undefined!";
  else if (size[0] == 0 && size[1] == 0)
    problem = u"Invalid image size: Is zero!";
  if (problem) {
    if (error) *error = problem;
    return -1;
  }
  MqView* views[4];
  ViewsByPosition(views);
  int sizes[4][2];
  ComputeViewSizes(views, size, sizes);
  KxRGBImage parts[4];
  int handled = 0;
  for (int i = 0; i < 4; i++) {
    if (!views[i]) continue;
    if (views[i]->IsWidgetVisible() && views[i]->HasContent()) {
      // The view's message goes into its own string because it is appended to what `error` already
      // holds.
      KxString viewError;
      if (!RenderView(&parts[i], views[i], sizes[i], textColor, background, &viewError)) {
        if (error) *error += viewError;
        return -1;
      }
    } else {
      // A part without an area is not allocated, as a zero size is no shortage of memory; the copy
      // loop at the end takes only parts with a width.
      if (sizes[i][0] > 0 && sizes[i][1] > 0 && !parts[i].Alloc(sizes[i][0], sizes[i][1], false)) {
        if (error) *error += u"Out of memory";
        return -1;
      }
      parts[i].Fill(128, 128, 128);
    }
    handled++;
  }
  const int layout = CurrentLayout();
  // On this return the target image has not been touched, even if parts were rendered.
  if (handled == 0 || layout < 1 || layout > 9) return handled;
  // The canvas of the join: column widths and row heights of the grid positions.
  const int leftWidth = std::max(Width(parts[0]), Width(parts[2]));
  const int topHeight = std::max(Height(parts[0]), Height(parts[1]));
  int canvasW = 0, canvasH = 0;
  // Offsets count from the top because the layouts are described from there; the copy loop
  // converts them to bottom-up rows.
  int x[4] = {0, 0, 0, 0}, yTop[4] = {0, 0, 0, 0};  // y counted from the top
  switch (layout) {
    case 1:
      canvasW = Width(parts[0]), canvasH = Height(parts[0]);
      break;
    case 2:
      canvasW = std::max(Width(parts[0]), Width(parts[2]));
      canvasH = Height(parts[0]) + Height(parts[2]);
      yTop[2] = Height(parts[0]);
      break;
    case 3:
      canvasW = Width(parts[0]) + Width(parts[1]);
      canvasH = std::max(Height(parts[0]), Height(parts[1]));
      x[1] = Width(parts[0]);
      break;
    case 4:
      // Positions 0, 2 and 3 are in use here; position 1 is the unused one.
      canvasW = std::max(Width(parts[0]), Width(parts[2]) + Width(parts[3]));
      canvasH = Height(parts[0]) + std::max(Height(parts[2]), Height(parts[3]));
      yTop[2] = yTop[3] = Height(parts[0]);
      x[3] = Width(parts[2]);
      break;
    case 5:
      canvasW = std::max(Width(parts[0]) + Width(parts[1]), Width(parts[2]));
      canvasH = topHeight + Height(parts[2]);
      x[1] = Width(parts[0]);
      yTop[2] = topHeight;
      break;
    case 6:
      // View 0 takes the full height on the left, with position 1 above position 3 on the right.
      canvasW = Width(parts[0]) + std::max(Width(parts[1]), Width(parts[3]));
      canvasH = std::max(Height(parts[0]), Height(parts[1]) + Height(parts[3]));
      x[1] = x[3] = Width(parts[0]);
      yTop[3] = Height(parts[1]);
      break;
    case 7:
      canvasW = leftWidth + Width(parts[1]);
      canvasH = std::max(Height(parts[0]) + Height(parts[2]), Height(parts[1]));
      x[1] = leftWidth;
      yTop[2] = Height(parts[0]);
      break;
    case 8:
      canvasW = std::max(Width(parts[0]) + Width(parts[1]), Width(parts[2]) + Width(parts[3]));
      canvasH = topHeight + std::max(Height(parts[2]), Height(parts[3]));
      x[1] = Width(parts[0]);
      // The lower row is divided at its own first view, so the vertical border need not meet the
      // upper one; the default case puts both right-hand views at the common left width.
      x[3] = Width(parts[2]);
      yTop[2] = yTop[3] = topHeight;
      break;
    default:
      canvasW = leftWidth + std::max(Width(parts[1]), Width(parts[3]));
      canvasH = std::max(Height(parts[0]) + Height(parts[2]), Height(parts[1]) + Height(parts[3]));
      x[1] = x[3] = leftWidth;
      yTop[2] = Height(parts[0]);
      yTop[3] = Height(parts[1]);
      break;
  }
  if (!image->Alloc(canvasW, canvasH, false)) {
    if (error) *error += u"Out of memory";
    return -1;
  }
  // Black remains where the parts do not cover the canvas: parts 400 and 380 wide, one above the
  // other, leave a strip of 20 beside the narrower one.
  image->Fill(0, 0, 0);
  for (int i = 0; i < 4; i++)
    if (views[i] && Width(parts[i]) > 0)
      Blit(*image, parts[i], x[i], canvasH - yTop[i] - Height(parts[i]));
  return handled;
}
