// Shared by the part's surface passes: how a vertex gets its colour and its normal.
#ifndef KXPARTSURFACE_P_H
#define KXPARTSURFACE_P_H

class KxColorLegend;
class KxNormals;
class KxPart;

class KxpsEmitter {
 public:
  // The part's fringe colour indices and their layout; without a legend no colour is
  // sent.
  KxpsEmitter(const KxPart& part, const KxColorLegend* legend, bool byteNormals,
              unsigned char alpha);
  // Plain drawing: no colours, only normals.
  explicit KxpsEmitter(bool byteNormals) : m_byteNormals(byteNormals) {}

  bool HasColors() const { return m_legend != nullptr; }
  bool PerPolygon() const { return m_legend && m_perPolygon; }
  // The layout names the item: a node (1) or a connectivity position (3, 5, 7).
  bool PerNode() const { return m_legend && m_perNode; }
  bool PerPolygonNode() const { return m_legend && m_perPolygonNode; }
  // The colour of an item; an item the index array does not reach is undefined.
  void Color(int item) const;
  void Normal(const KxNormals* normals, int i) const;
  // The node's normal, or the polygon's when the node has none.
  void VertexNormal(const KxNormals* nodeNormals, int node, const KxNormals* polygonNormals,
                    int polygon) const;

 private:
  const KxColorLegend* m_legend = nullptr;
  const unsigned short* m_indices = nullptr;
  int m_numIndices = 0;
  int m_mapping = 99;
  bool m_perPolygon = false;
  bool m_perNode = false;
  bool m_perPolygonNode = false;
  bool m_textured = false;
  bool m_byteNormals = false;
  unsigned char m_alpha = 255;
};

// The draw style while the view is navigated with a move-as mode: 1 (box) draws
// nothing (7), 2 points, 3 lines, 4 outline; 0 keeps the style.
int KxPartNavigationStyle(int moveAsMode, int style);

#endif
