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
};

struct KxPartFrameSetValues {
  int frameSetID = -1;
  int partHighlightMode = 0;  // 0 none, 1 box, 2 and 3 also fade the other parts
  bool showUndeformed = false;
  bool complementMesh = false;
  unsigned char undeformedColor[3] = {255, 255, 255};
  // The selection's marking switch: highlighted polygons and elements set flag 4.
  bool markHighlightedPolygons = true;
  KxColorLegendHandler* legendHandler = nullptr;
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
