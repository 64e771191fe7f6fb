#pragma once
// The tensor glyphs of a view case: for one state, an ellipsoid at every n-th element of
// every part, its semi-axes the element's principal values and its orientation their
// directions, coloured by the fringe legend or in one colour. Glyphs outside the view or
// smaller than a few pixels are left out; near ones get more facets.
#include <vector>

#include "KxArray.h"
#include "KxVector.h"

class KxDataTensorResult;
class KxDrawContext;
class KxMatrix4;
class KxPartitionerPlanes;
class KxView;
class MqViewCase;

// One tensor result of one FEM model; owns the result (one reference).
class MqTensorResultEntry {
 public:
  // Takes over the caller's reference.
  MqTensorResultEntry(KxDataTensorResult* result, int femModelID);
  ~MqTensorResultEntry();
  MqTensorResultEntry(const MqTensorResultEntry&) = delete;
  MqTensorResultEntry& operator=(const MqTensorResultEntry&) = delete;

  KxDataTensorResult* GetResult() const { return m_pResult; }
  int GetFEMModelID() const { return m_iFEMModelID; }

 private:
  KxDataTensorResult* m_pResult;
  int m_iFEMModelID;
};

class MqTensorGlyphDisplay {
 public:
  MqTensorGlyphDisplay() = default;
  ~MqTensorGlyphDisplay();
  MqTensorGlyphDisplay(const MqTensorGlyphDisplay&) = delete;
  MqTensorGlyphDisplay& operator=(const MqTensorGlyphDisplay&) = delete;

  // Deletes every entry; the state becomes -1.
  void Clear();
  // The display owns the entry from now on. True.
  bool AddTensorResult(MqTensorResultEntry* entry);
  void SetStateID(int id) { m_iStateID = id; }
  int GetStateID() const { return m_iStateID; }
  int GetNumEntries() const { return int(m_apEntries.size()); }

  // Settings written by the tensor dialog before it fills the display. A stride below 1
  // counts as 1.
  int m_iStride = 10;
  float m_fScaleFactor = 0.01f;  // largest semi-axis as a part of the model's diagonal
  bool m_bSmooth = true;
  bool m_bColorByResult = true;
  unsigned char m_aubColor[3] = {0, 255, 255};

  // Draws the glyphs in a frame of the display's state; false when it drew nothing.
  bool Draw(KxDrawContext* context, KxView* view, MqViewCase* viewCase, int frameIndex);
  // The elements that get glyphs: 0, stride, 2 stride, ... below the count.
  void GetGlyphElements(int numElements, KxIntArray* elements) const;
  // The box of edges 2 s v about the centre is not wholly behind a plane of the frustum.
  static bool IsVisible(const KxPartitionerPlanes& planes, const KxVector& centre,
                        const KxVector& values, float scale);
  // Slices and stacks of a glyph of diameter d seen from distance g, where `pixelsAtOne`
  // is the pixel size of d at distance 1: 0 below 5 pixels, 20 above 500, 3 to 20
  // between; 3 for a glyph of no size.
  static int LevelOfDetail(float d, float g, float pixelsAtOne);
  int GetLevelOfDetail(const KxVector& centre, const KxVector& values, float scale,
                       KxDrawContext* context, KxView* view) const;
  void DrawGlyph(const KxVector& centre, const KxVector& values, const KxMatrix4& matrix,
                 float scale, int level) const;

 private:
  std::vector<MqTensorResultEntry*> m_apEntries;  // owned
  int m_iStateID = -1;
};
