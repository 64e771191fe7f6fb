// Finite elements drawn one by one in immediate mode, from the element-type table: used
// for shrunken elements, element outlines, beam cross-sections and picked polygons.
// Vertex colours are colour codes of a legend: glColor, or texture coordinates when the
// legend draws fringes as a texture.
#ifndef KXELEMENTDRAW_H
#define KXELEMENTDRAW_H

class KxColorLegend;
class KxDrawContext;
class KxVector;

// Which value of an element's value array colours a vertex.
enum KxElementColorMode : int {
  KX_ELEMENT_COLOR_NODE = 1,          // by node, through the node-index map
  KX_ELEMENT_COLOR_ELEMENT = 2,       // entry 0 everywhere
  KX_ELEMENT_COLOR_ELEMENT_NODE = 3,  // by element-local node number
  KX_ELEMENT_COLOR_FACE = 4,          // by element face; undefined without one
  KX_ELEMENT_COLOR_FACE_NODE = 5,     // by element-face node, faces in table order
  KX_ELEMENT_COLOR_NONE = 99,         // the current colour
};

// A code the legend does not hold shows as code 0, the undefined colour.
void KxApplyColorIndex(const KxColorLegend* legend, unsigned short code, unsigned char alpha);

// `count` nodes of `nodes` (indices into `coordinates`). Colours with a legend: codes[i]
// by position, else codes[node i].
void KxDrawPolygon(const KxVector* coordinates, const int* nodes, int count, bool normal,
                   const unsigned short* codes, const KxColorLegend* legend, bool codesByPosition,
                   bool filled);

// One element of `type`; nodeMap[k] is the coordinate index of local node k. Faces, or
// edges when `faces` is false. `codes` holds the colour codes the mode reads.
void KxDrawElement(KxDrawContext* dc, const KxVector* coordinates, const int* nodeMap, int type,
                   bool normal, bool faces, int colorMode, const unsigned short* codes,
                   const KxColorLegend* legend);

// A beam segment between two four-corner cross-sections p[0..3] and p[4..7].
void KxDrawBeamSegment(const KxVector* corners, const KxColorLegend* legend,
                       unsigned short startCode, unsigned short endCode);

#endif
