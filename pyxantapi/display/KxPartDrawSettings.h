// The values of the view and of the frame set that a part's drawing passes read. The
// view settings and the frame set belong to layers above this one; the layer that
// knows them registers the one link (KxSetPartDrawLink) that fills these records.
// Without a link the defaults below are used.
#ifndef KXPARTDRAWSETTINGS_H
#define KXPARTDRAWSETTINGS_H

class KxColorLegendHandler;
class KxFrameSet;
class KxViewSettings;

struct KxPartDrawSettings {
  int viewDrawStyle = 7;  // 7: each part its own
  int moveAsMode = 0;     // 0 normal, 1 box, 2 points, 3 lines, 4 outline
  bool usePartLOD = false;
  float meshFactor = 1.0f;
  float visualPriorityFactor = 1.0f;
  float vectorAndLabelFactor = 1.0f;
  bool smoothLines = false;
  unsigned char meshColor[3] = {255, 255, 255};
  unsigned char outlineMeshColor[3] = {255, 255, 255};
  unsigned char textColor[3] = {255, 255, 255};
  bool polygonOffset = true;
  bool byteNormals = false;
  bool drawLinesOneAtATime = false;
  bool useVBO = false;
  int maxVerticesPerBuffer = 60000;
  // Read by the frame's drawing: culling and level-of-detail switches, the transparency
  // mode and whether hidden-line parts hide the parts drawn after them.
  bool viewFrustumCulling = false;
  bool distanceCulling = false;
  bool partPixelSizeCulling = false;
  bool fastTransparency = false;
  bool hiddenLineObscure = false;
};

struct KxPartFrameSetValues {
  int frameSetID = -1;
  int partHighlightMode = 0;  // 0 none, 1 box, 2 and 3 also fade the other parts
  bool showUndeformed = false;
  bool complementMesh = false;
  unsigned char undeformedColor[3] = {255, 255, 255};
  // The selection's marking switch: highlighted polygons and elements set flag 4.
  bool markHighlightedPolygons = true;
  // Vector arrows are drawn without depth test.
  bool vectorsOnTop = false;
  KxColorLegendHandler* legendHandler = nullptr;
  // The label budget of a frame, shared among its parts (negative: no labels).
  int maxLabelsToDraw = 233;
  int maxLabelsToSort = 1000;
  // The selection's highlight drawing and labels: label kind 0 none, 1 item ID, 2 node
  // IDs, 3 user property (number 0..2), 4 ID and scalar value; selection type 1 node,
  // 2 polygon, 4 element, 5 element node, 11 3D coordinate.
  bool selectionHighlight = true;
  int selectionLineWidth = 2;
  int selectionLabelKind = 0;
  int selectionUserProperty = 0;
  const char16_t* selectionLabelPrefix = nullptr;  // the selection's text; null: none
  int selectionType = 1;
};

class KxPartDrawLink {
 public:
  virtual ~KxPartDrawLink();
  virtual void GetDrawSettings(const KxViewSettings* settings, KxPartDrawSettings* out) const = 0;
  virtual void GetFrameSetValues(const KxFrameSet* frameSet, KxPartFrameSetValues* out) const = 0;
};
// Not owned; null detaches.
void KxSetPartDrawLink(KxPartDrawLink* link);
KxPartDrawLink* KxGetPartDrawLink();

// The records through the link; the defaults without link (or without settings / frame
// set).
KxPartDrawSettings KxGetPartDrawSettings(const KxViewSettings* settings);
KxPartFrameSetValues KxGetPartFrameSetValues(const KxFrameSet* frameSet);

#endif
