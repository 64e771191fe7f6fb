// Display attributes of one part as a frame set applies them: visibility, draw style,
// lines and labels, the material, texture mapping, fringes, contours, vectors, an item
// filter and an optional transformation. A frame set keeps one record per part index;
// cut planes, cut surfaces, iso-surfaces and iso-volumes hold one per item. Every value
// is also reachable by its property ID (16001-16116), which is how commands, property
// groups and the frame set's range operations read and write it.
//
// The record lives in the data layer because the database's part infos carry the
// attributes a model file stored. The frame set that adopts a record lives above; it
// hears about changed values through the one change reporter it registers here.
#ifndef KXFRAMESETPARTATTRIBUTES_H
#define KXFRAMESETPARTATTRIBUTES_H

#include "KxBoundingBox.h"  // the texture coordinate box is held by value
#include "KxObject.h"       // base class
#include "KxVector.h"       // the texture model scale is held by value

class KxDataImageEntry;
class KxFrameSet;
class KxFrameSetPartAttributes;
class KxIntArray;
class KxMaterial;
class KxMatrix4;
class KxPropertyGroupAPI;
class KxPropertyValue;
class KxString;

// Told the property ID of every value that a record of a frame set actually changed.
typedef void (*KxPartAttributeChangeReporter)(KxFrameSet* frameSet, int propertyID);
// The image of that name among the images of the frame set's data manager, null when
// there is none (no reference taken).
typedef KxDataImageEntry* (*KxPartAttributeImageFinder)(KxFrameSet* frameSet, const KxString& name);

// The default colour of an item index: entry index mod 16 of the table (entries 8-15
// repeat 0-7), entry 0 for a negative index.
void KxGetDefaultPartColor(int index, unsigned char rgb[3]);
// The library's default material of an item index on both sides: the default colour of
// the index as ambient and diffuse, grey 0.4 specular, the default emission, shininess
// 10, one-sided. Alphas stay as the record holds them.
void KxMaterialFromColorIndex(int index, KxMaterial& material);

struct KxPartDisplayAttribs {
  bool visible;
  int drawStyle;  // 0 surface, 1 lines, 2 points, 3 outline, 4 hidden lines, 5 hidden, 6 none
  bool displacements;
  bool transformations;
  bool smooth;
  bool mesh;
  bool drawNormals;
  bool referencedNodesOnly;
  int nodeLabelType;
  int elementLabelType;
  bool outlineMesh;
  bool outlineMeshPartColor;
  bool transparent;
  bool lighting;
  int pointSize;
  int lineWidth;
  int polygonLineWidth;
  int polygonPointSize;
  int polygonStipple;  // 99: none
  int lineStipple;     // 0: none
  int meshLineWidth;
  bool shrunkenElements;
  float shrinkFactor;
  bool shrunkenIncludeAll;
  bool expandElements;
  bool highlight;
  bool backfaceCulling;
  bool visualPriority;
  float minVisibleDistance;  // largest float: none
  float maxVisibleDistance;
  bool pixelSizeCulling;
  // Not properties: element-expansion scale, corner merge of numeric values, contour
  // labels.
  float expansionScale;
  bool mergeCorners;
  bool contourLabels;
  KxFrameSetPartAttributes* owner;
};

// Colours are floats 0..1; shininess 0..128 and alpha 0..255 are bytes.
struct KxPartMaterialAttribs {
  float ambient[2][3];  // [0] front, [1] back
  float diffuse[2][3];
  float specular[2][3];
  float emissive[2][3];
  unsigned char shininess[2];
  unsigned char alpha[2];
  bool differentBack;
  int changeCounter;  // moves with every stored change
  KxFrameSetPartAttributes* owner;

  // Copies every colour, shininess, alpha and the two-sided flag, then counts one change
  // (also when copying a record into itself).
  void CopyFrom(const KxPartMaterialAttribs& source);
  // The default material of an item index: its default colour as ambient and diffuse,
  // grey 0.4 specular, black emissive, shininess 10, alpha 127, one-sided.
  void SetDefault(int index);
  // The form the drawing code applies: the front colours with alpha front / 255 and the
  // front shininess; with a different back also the back ones.
  void GetMaterial(KxMaterial& out) const;
};

// The texture mapping values of a record. The image itself is a drawing resource: the
// draw context binds the texture through its own record, which holds the image.
struct KxPartTextureSettings {
  bool enabled;
  bool environmentMapping;
  bool decal;
  bool nearestFilter;
  int wrapMode;  // 10497 repeat (tiling), else clamping
  float tileFactor;
  int texturePlane;  // 0 XY, 1 XZ, 2 YZ, 3 auto, 4 nearest
  bool keepAspect;
  KxVector modelScale;
  bool autoModelScale;
  KxBoundingBox coordBox;
  bool autoCoordBox;
  float imageScale[2];
  int autoImageScale;
  KxFrameSetPartAttributes* owner;

  void CopyFrom(const KxPartTextureSettings& source);
  // Everything zero, the coordinate box reset.
  void Clear();
};

struct KxPartFringeAttribs {
  bool drawFringeColors;
  int fringesType;  // 0 result, 1 node average, 2 item colours, 3 auto, 4 none
  bool drawNumericValues;
  bool numericFringeColors;
  bool contourLines;
  int contourMappingType;
  bool contourColorByScalar;
  int contourLineWidth;
  unsigned char contourSingleColor[3];
  unsigned char allUndefinedColor[3];
  KxFrameSetPartAttributes* owner;
};

struct KxPartVectorAttribs {
  bool drawVectors;
  bool drawArrowHeads;
  bool nodeAverage;
  KxFrameSetPartAttributes* owner;
};

// An optional sorted list of item indices; without a list every item passes.
class KxPartItemFilter {
 public:
  KxPartItemFilter() = default;
  ~KxPartItemFilter();
  KxPartItemFilter(const KxPartItemFilter&) = delete;
  KxPartItemFilter& operator=(const KxPartItemFilter&) = delete;

  // A sorted copy replaces the list (null removes it; the list it holds is kept and
  // sorted again). False when the copy cannot be made (the old list stays).
  bool SetItems(const KxIntArray* items);
  const KxIntArray* GetItems() const { return m_pItems; }
  // True when a list exists and does not hold the index.
  bool IsItemExcluded(int index) const;
  // Deletes the list and forgets the owner.
  void Release();

  KxFrameSetPartAttributes* owner = nullptr;

 private:
  KxIntArray* m_pItems = nullptr;
};

class KxFrameSetPartAttributes : public KxObject {
 public:
  // Defaults of part index -1, no IDs, no matrix, no frame set.
  KxFrameSetPartAttributes();
  ~KxFrameSetPartAttributes() override;
  KxFrameSetPartAttributes(const KxFrameSetPartAttributes&) = delete;
  KxFrameSetPartAttributes& operator=(const KxFrameSetPartAttributes&) = delete;

  // Every value, the part IDs and the matrix included; not the frame set, the stipples or
  // the item filter. Reports nothing.
  virtual void CopyFrom(const KxFrameSetPartAttributes& other);
  // The defaults of a part index (its colour from the default table); the values that
  // change are reported. Part IDs, frame set and matrix stay.
  virtual void SetDefaults(int partIndex);

  void GetPartIDs(int* partID, int* modelID) const;
  void SetPartIDs(int partID, int modelID);
  int GetPartID() const { return m_iPartID; }
  int GetModelID() const { return m_iModelID; }

  void SetFrameSet(KxFrameSet* frameSet) { m_pFrameSet = frameSet; }
  KxFrameSet* GetFrameSet() const { return m_pFrameSet; }
  // Installed once by the frame-set layer.
  static void SetChangeReporter(KxPartAttributeChangeReporter reporter);
  // Tells the frame set, when there is one, that the property changed.
  void ReportChange(int propertyID) const;
  // Installed once by the frame-set layer: how a texture image name is looked up.
  static void SetImageFinder(KxPartAttributeImageFinder finder);

  // The texture image, shared with the image manager: the record holds a reference.
  // Setting another image reports 16106 and answers true; the same image changes nothing.
  bool SetTextureImage(KxDataImageEntry* image);
  KxDataImageEntry* GetTextureImage() const { return m_pTextureImage; }

  // A copy of the matrix, or null to remove it; reports 16004. False when the matrix
  // cannot be allocated (an allocation report; the record then holds none).
  bool SetTransformationMatrix(const KxMatrix4* matrix);
  // Copies the matrix and returns true; without one writes the identity, false.
  bool GetTransformationMatrix(KxMatrix4* matrix) const;
  const KxMatrix4* GetTransformationMatrixPtr() const { return m_pMatrix; }

  // ---- values by property ID
  // The current value of the property into the value (its ID set); false for an ID the
  // record does not serve (16056 and the IDs of other classes). 16106 is the texture
  // image's name, empty without an image; applying it looks the name up through the
  // frame set and is not handled when no image has that name.
  bool GetProperty(int id, KxPropertyValue* value) const;
  bool GetProperty(KxPropertyValue* value) const;
  // Applies one value; true when it changed the record (material values: true whenever
  // served). notHandled, when given, tells that the ID is not served here.
  bool SetProperty(const KxPropertyValue& value, bool* notHandled = nullptr);
  // Class 119, path (frame-set ID, owner kind, model ID, part ID) and the properties.
  bool GetPropertyGroup(KxPropertyGroupAPI* group, int frameSetID, int ownerKind) const;
  bool ApplyPropertyGroup(const KxPropertyGroupAPI& group);

  // ---- typed setters used everywhere; each returns whether the value changed and
  // reports the ID when it did.
  bool SetBool(int id, bool value);
  bool SetInt(int id, int value);
  bool SetFloat(int id, float value);
  bool SetColor(int id, const unsigned char rgb[3]);
  bool SetVector(int id, const KxVector& value);
  // A material colour (16025-16028, 16031-16034) from floats 0..1: a stored change counts
  // one material change and is reported; true whenever the ID is a material colour.
  bool SetMaterialColor(int id, const float rgb[3]);
  bool SetVisible(bool on) { return SetBool(16001, on); }
  bool IsVisible() const { return m_display.visible; }
  int GetDrawStyle() const { return m_display.drawStyle; }
  int GetFringesType() const { return m_fringe.fringesType; }
  bool GetDrawFringeColors() const { return m_fringe.drawFringeColors; }
  // Ambient and diffuse of one side (front or back) from floats 0..1; counts changes.
  bool SetPartColor(const float rgb[3], bool front);
  // Every material value from the record: the eight colours, both shininess values, the
  // two-sided flag, and each side's alpha as its ambient alpha times 255 (cut). Counts one
  // material change and reports 16056 once; true.
  bool SetMaterial(const KxMaterial& material);
  // The OpenGL wrap mode as it is (repeat 10497, clamp 10496, clamp to edge 33071);
  // reports 16104 when it changed and answers whether it did.
  bool SetTextureWrapMode(int mode);
  int GetTextureWrapMode() const { return m_texture.wrapMode; }
  // The front diffuse colour as floats 0..1.
  const float* GetFrontDiffuse() const { return m_material.diffuse[0]; }

  KxPartDisplayAttribs& Display() { return m_display; }
  const KxPartDisplayAttribs& Display() const { return m_display; }
  KxPartMaterialAttribs& Material() { return m_material; }
  const KxPartMaterialAttribs& Material() const { return m_material; }
  KxPartTextureSettings& Texture() { return m_texture; }
  const KxPartTextureSettings& Texture() const { return m_texture; }
  KxPartFringeAttribs& Fringe() { return m_fringe; }
  const KxPartFringeAttribs& Fringe() const { return m_fringe; }
  KxPartVectorAttribs& Vector() { return m_vector; }
  const KxPartVectorAttribs& Vector() const { return m_vector; }
  KxPartItemFilter& ItemFilter() { return m_itemFilter; }
  const KxPartItemFilter& ItemFilter() const { return m_itemFilter; }

 private:
  // The one setter behind SetProperty and the typed setters; rawValue is the .cpp's
  // record of the value in every form.
  bool SetRaw(int id, const void* rawValue, bool* notHandled);

  KxPartDisplayAttribs m_display;
  KxPartMaterialAttribs m_material;
  KxPartTextureSettings m_texture;
  KxPartFringeAttribs m_fringe;
  KxPartVectorAttribs m_vector;
  KxPartItemFilter m_itemFilter;
  int m_iPartID = -1;
  int m_iModelID = -1;
  KxMatrix4* m_pMatrix = nullptr;
  KxFrameSet* m_pFrameSet = nullptr;
  KxDataImageEntry* m_pTextureImage = nullptr;
};

// The attributes of a cut plane's display item: the part attributes and whether the
// plane's regular grid shows its lines, vectors and labels.
class KxCutPlanePartAttributes : public KxFrameSetPartAttributes {
 public:
  // Grid vectors on, lines and labels off, after the part defaults of index -1.
  KxCutPlanePartAttributes();
  // The part defaults, then the three grid switches.
  void SetDefaults(int partIndex) override;
  // The base copy, then the three grid switches. Reports nothing.
  virtual void CopyFrom(const KxCutPlanePartAttributes& other);
  using KxFrameSetPartAttributes::CopyFrom;

  bool showRegularGridLines = false;
  bool showRegularGridVectors = true;
  bool showRegularGridLabels = false;
};

#endif
