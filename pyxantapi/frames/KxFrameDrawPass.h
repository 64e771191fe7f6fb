#pragma once
// What drawing a frame carries from step to step, and what it reads of the view it draws
// in. The view, its settings and the view manager live in a layer above this one: the view
// layer registers the one link (KxSetFrameViewLink) that answers for them. Without a link
// a frame draws with the defaults below and is never aborted.
class KxView;
class KxViewManager;
class KxViewSettings;

// Handed to the view manager's abort query: whether the pass may be aborted, and two
// slots the query may use between calls (null at the start of a pass). It also names the
// view manager to ask, so that the sorted pass can ask without the whole record.
struct KxFrameAbortState {
  KxViewManager* viewManager = nullptr;
  int abortable = 0;
  void* first = nullptr;
  void* second = nullptr;
};

// Built on the stack by KxFrame::Draw and handed to the item drawing, DrawParts and the
// frame set's particle-trace drawing.
struct KxFrameDrawPass {
  // The caller's draw request, passed through unread: the animation frame when the frame
  // set draws.
  const void* request = nullptr;
  KxViewManager* viewManager = nullptr;
  KxView* view = nullptr;
  const KxViewSettings* viewSettings = nullptr;
  bool navigating = false;
  bool abortable = false;
  // The query may keep state in it between calls of one pass.
  mutable KxFrameAbortState abortState;
};
typedef KxFrameDrawPass KxFrameDrawState;

// One polygon of the sorted transparency pass.
struct KxSortedPolygon {
  int part;
  int polygon;
};

// The view's values a frame set and its frames read while drawing.
struct KxFrameViewValues {
  const KxViewSettings* settings = nullptr;
  KxViewManager* viewManager = nullptr;
  bool navigating = false;
  // The view's animation control.
  bool animationRunning = false;
  int animationTotalFrames = 0;
  int animationCurrentFrame = 0;
  // Render settings: cached part buffers, dithering, depth test.
  bool useCachedBuffers = false;
  bool dithering = true;
  bool useZBuffer = true;
  // Draw settings.
  bool showLegend = true;
  unsigned char textColor[3] = {255, 255, 255};
};

// The parts of a view beside which automatically placed legends stack.
struct KxLegendViewMargins {
  bool fixedAxisCross = false;  // the fixed axis cross is shown
  int fixedAxisHeight = 0;      // its height in pixels
  bool cubeVisible = false;     // the navigation cube is shown
  int cubeCorner = 0;           // 0 top left, 1 top right, 2 bottom left, 3 bottom right
  int cubeOffsetY = 0;          // the cube's anchor offset in y
  int cubeHeight = 0;           // the cube's viewport height
  bool titleShown = false;      // the view shows a non-empty title
};

class KxFrameViewLink {
 public:
  virtual ~KxFrameViewLink();
  virtual void GetViewValues(KxView* view, KxFrameViewValues* out) const = 0;
  // The view manager's abort query; true stops the drawing.
  virtual bool QueryAbort(KxViewManager* manager, KxFrameAbortState* state) const = 0;
  // What of the view takes room from the legends along the window edges. The base
  // reports nothing.
  virtual void GetLegendViewMargins(KxView* view, KxLegendViewMargins* out) const;
};

// Not owned; null detaches.
void KxSetFrameViewLink(KxFrameViewLink* link);
KxFrameViewLink* KxGetFrameViewLink();
// Through the link; the defaults without link or view.
KxFrameViewValues KxGetFrameViewValues(KxView* view);
// False without link.
bool KxQueryFrameAbort(KxViewManager* manager, KxFrameAbortState* state);
// Through the link, read from the view itself whatever holds the frame set; nothing
// taken without link or view.
KxLegendViewMargins KxGetLegendViewMargins(KxView* view);
