/*
 * Holds the drawing attributes of one part and serves them both as plain records and as properties
 * addressed by number. A single lookup turns a property ID into a storage kind and a field
 * pointer; the getter reads through that pair, and the typed setters funnel into one routine that
 * writes through it. Writes compare old with new to decide what to report through a process-wide
 * callback, and material writes also step a change counter. Property groups are built from the
 * getter and applied through the setter, except for the texture box corners and image scales,
 * which are handled apart. The record owns its matrix and item list and holds one counted
 * reference to its texture image.
 */
#include "KxFrameSetPartAttributes.h"

#include <cfloat>
#include <cstring>
#include <new>

#include "KxAPIPropertyIDs.h"
#include "KxArray.h"
#include "KxColor.h"
#include "KxDataImageEntry.h"
#include "KxMaterial.h"
#include "KxMath.h"
#include "KxMatrix4.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"

namespace {

// The lookup takes the index modulo 8, so that constant and the row count here have to change
// together.
const unsigned char kxfspa_defaultColors[8][3] = {{255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                                  {0, 0, 255},   {255, 0, 255}, {0, 255, 255},
                                                  {255, 128, 0}, {64, 128, 255}};

const int kxfspa_glRepeat = 0x2901;  // GL_REPEAT
const int kxfspa_glClamp = 0x2900;   // GL_CLAMP

// Both callbacks are shared by all records in the process, and setting one replaces the previous
// one. While the reporter is null, changes go unreported; while the finder is null, a texture
// image cannot be set by name.
KxPartAttributeChangeReporter g_kxfspa_reporter = nullptr;
KxPartAttributeImageFinder g_kxfspa_imageFinder = nullptr;

// How a property is stored in the record.
enum KxfspaKind {
  kxfspa_None,
  kxfspa_Bool,
  kxfspa_Int,
  kxfspa_Float,
  kxfspa_FloatTolerant,  // compared with the foundation's tolerant equality
  kxfspa_TileFactor,     // tolerant, and only values above 0 are stored
  kxfspa_MaterialColor,  // three floats 0..1, exchanged as bytes; counts a material change
  kxfspa_MaterialByte,   // shininess and alpha; counts a material change
  kxfspa_MaterialBool,   // the two-sided flag; counts a material change
  kxfspa_ByteColor,      // three bytes
  kxfspa_Vector,
  kxfspa_Wrap,     // bool on the outside, GL_REPEAT or GL_CLAMP inside
  kxfspa_IntBool,  // an int used as bool
  kxfspa_BoxMin,   // the texture coordinate box corners: property groups only
  kxfspa_BoxMax,
  kxfspa_ImageScale0,  // the two image scales: property groups only
  kxfspa_ImageScale1
};

// The kind fixes the type that field is cast to. A pair whose kind doesn't match the real field
// type would make the reader and the writer touch memory of the wrong type.
struct KxfspaSlot {
  KxfspaKind kind;
  void* field;
};

}  // namespace

// Negative indices share the first entry and larger ones wrap: -1 gives 255, 0, 0, and 9 gives
// entry 1, which is 0, 255, 0.
void KxGetDefaultPartColor(int index, unsigned char rgb[3])
{
  const unsigned char* c = kxfspa_defaultColors[index < 0 ? 0 : index % 8];
  rgb[0] = c[0];
  rgb[1] = c[1];
  rgb[2] = c[2];
}

// Writes both sides alike. The fourth component of ambient, diffuse and specular is left as the
// caller had it, while emission is taken over with all four from the front of the default
// material. Index 6 (255, 128, 0) gives an ambient and diffuse of 1.0, about 0.502, and 0.
void KxMaterialFromColorIndex(int index, KxMaterial& material)
{
  // The table repeats after eight entries, so the sixteen-entry rule is the same lookup.
  unsigned char rgb[3];
  KxGetDefaultPartColor(index, rgb);
  const KxMaterial& standard = KxGetDefaultMaterial();
  float* const ambient[2] = {material.frontAmbient, material.backAmbient};
  float* const diffuse[2] = {material.frontDiffuse, material.backDiffuse};
  float* const specular[2] = {material.frontSpecular, material.backSpecular};
  float* const emission[2] = {material.frontEmission, material.backEmission};
  for (int side = 0; side < 2; side++) {
    for (int k = 0; k < 3; k++) {
      ambient[side][k] = diffuse[side][k] = rgb[k] / 255.0f;
      specular[side][k] = 0.4f;
    }
    for (int k = 0; k < 4; k++) emission[side][k] = standard.frontEmission[k];
  }
  material.frontShininess = material.backShininess = 10;
  material.differentBack = false;
}

// ---------------------------------------------------------------- sub-records

void KxPartMaterialAttribs::CopyFrom(const KxPartMaterialAttribs& source)
{
  // The arrays must not be passed to memcpy when source and target are the same, because
  // overlapping copies are undefined.
  if (&source != this) {
    std::memcpy(ambient, source.ambient, sizeof ambient);
    std::memcpy(diffuse, source.diffuse, sizeof diffuse);
    std::memcpy(specular, source.specular, sizeof specular);
    std::memcpy(emissive, source.emissive, sizeof emissive);
    std::memcpy(shininess, source.shininess, sizeof shininess);
    std::memcpy(alpha, source.alpha, sizeof alpha);
    differentBack = source.differentBack;
  }
  // The counter belongs to this object: it steps instead of taking the source's value, and it
  // steps even for a self-copy, so whoever compares counters sees a change after each call.
  changeCounter++;
}

// Fills side 0 and leaves the values of side 1 alone. With differentBack false, GetMaterial does
// not read side 1, so leftovers there have no effect until the flag is set again.
void KxPartMaterialAttribs::SetDefault(int index)
{
  unsigned char rgb[3];
  KxGetDefaultPartColor(index, rgb);
  for (int k = 0; k < 3; k++) {
    ambient[0][k] = diffuse[0][k] = rgb[k] / 255.0f;
    specular[0][k] = 0.4f;
    emissive[0][k] = 0.0f;
  }
  shininess[0] = 10;
  alpha[0] = 127;
  differentBack = false;
  changeCounter++;
}

// With differentBack false the back members of out are not written, so the caller has to ignore
// them or fill them beforehand.
void KxPartMaterialAttribs::GetMaterial(KxMaterial& out) const
{
  int sides = differentBack ? 2 : 1;
  for (int side = 0; side < sides; side++) {
    // One stored byte becomes the fourth component of all four colours of that side. The default
    // of 127 gives about 0.498.
    float a = alpha[side] / 255.0f;
    float* targets[4] = {
        side ? out.backAmbient : out.frontAmbient, side ? out.backDiffuse : out.frontDiffuse,
        side ? out.backSpecular : out.frontSpecular, side ? out.backEmission : out.frontEmission};
    const float* sources[4] = {ambient[side], diffuse[side], specular[side], emissive[side]};
    for (int c = 0; c < 4; c++) {
      for (int k = 0; k < 3; k++) targets[c][k] = sources[c][k];
      targets[c][3] = a;
    }
    (side ? out.backShininess : out.frontShininess) = shininess[side];
  }
  out.differentBack = differentBack;
}

void KxPartTextureSettings::CopyFrom(const KxPartTextureSettings& source)
{
  // The whole-object assignment below also overwrites the owner pointer, which has to keep
  // pointing to the record that contains these settings.
  KxFrameSetPartAttributes* keep = owner;
  *this = source;
  owner = keep;
}

void KxPartTextureSettings::Clear()
{
  KxFrameSetPartAttributes* keep = owner;
  // The box is reset, saved across the memset and put back, because its reset state need not be
  // all zero bytes. The owner is carried over in the same way.
  coordBox.Reset();
  KxBoundingBox box = coordBox;
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  coordBox = box;
  owner = keep;
}

KxPartItemFilter::~KxPartItemFilter()
{
  delete m_pItems;
}

// Takes a sorted private copy, so the caller keeps its own list. A null argument removes the
// filter; an empty list is stored as a list and is not the same as no filter. If the copy fails,
// the earlier list stays in force.
bool KxPartItemFilter::SetItems(const KxIntArray* items)
{
  if (!items) {
    delete m_pItems;
    m_pItems = nullptr;
    return true;
  }
  // Handing back the filter's own list must not go through the copy and delete below. Sorting in
  // place is enough, for instance after the caller has edited it. Null was dealt with above, so
  // m_pItems is valid here.
  if (items == m_pItems) {
    m_pItems->Sort();
    return true;
  }
  KxIntArray* copy = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxIntArray(*items);
  // The count is compared because the object itself can be allocated while its elements are not; a
  // shorter copy would silently filter out further items.
  if (!copy || copy->GetCount() != items->GetCount()) {
    delete copy;
    return KxReportAllocError("KxPartItemFilter::SetItems()", __FILE__, __LINE__);
  }
  if (copy->GetCount() > 0) copy->Sort();
  delete m_pItems;
  m_pItems = copy;
  return true;
}

// The list names the items to keep: an index that is not found is excluded, and without a list
// nothing is. FindSorted relies on the order that SetItems establishes, so a list changed in place
// has to be sorted again.
bool KxPartItemFilter::IsItemExcluded(int index) const
{
  return m_pItems && m_pItems->FindSorted(index) < 0;
}

// Nulling the pointer matters because the destructor deletes m_pItems as well.
void KxPartItemFilter::Release()
{
  delete m_pItems;
  m_pItems = nullptr;
  owner = nullptr;
}

// ---------------------------------------------------------------- the record

KxFrameSetPartAttributes::KxFrameSetPartAttributes()
{
  SetClassName("KxFrameSetPartAttributes");
  // The setters called by SetDefaults compare against the old field values, so the fields need
  // defined contents first. Owners are set after the clearing, which would otherwise wipe them.
  std::memset(static_cast<void*>(&m_display), 0, sizeof m_display);
  std::memset(static_cast<void*>(&m_material), 0, sizeof m_material);
  std::memset(static_cast<void*>(&m_fringe), 0, sizeof m_fringe);
  std::memset(static_cast<void*>(&m_vector), 0, sizeof m_vector);
  m_texture.Clear();
  m_display.owner = m_material.owner = m_texture.owner = m_fringe.owner = m_vector.owner = this;
  m_itemFilter.owner = this;
  // SetDefaults does not touch this field, so a later reset keeps whatever value it has by then.
  m_display.expansionScale = 1.0f;
  // An index of -1 is treated as 0 by the colour lookup, so a new record starts with the first
  // default colour.
  SetDefaults(-1);
}

KxFrameSetPartAttributes::~KxFrameSetPartAttributes()
{
  delete m_pMatrix;
  KxRefCountClass::Release(m_pTextureImage);
  m_pTextureImage = nullptr;
  m_itemFilter.Release();
  m_display.owner = m_material.owner = m_texture.owner = m_fringe.owner = m_vector.owner = nullptr;
}

void KxFrameSetPartAttributes::SetChangeReporter(KxPartAttributeChangeReporter reporter)
{
  g_kxfspa_reporter = reporter;
}

// Setters call this after storing the value, so the callback can already read the new state. It
// runs synchronously: during SetDefaults or ApplyPropertyGroup it sees a record that is only
// partly updated. A record without a frame set stays silent.
void KxFrameSetPartAttributes::ReportChange(int propertyID) const
{
  if (m_pFrameSet && g_kxfspa_reporter) g_kxfspa_reporter(m_pFrameSet, propertyID);
}

void KxFrameSetPartAttributes::SetImageFinder(KxPartAttributeImageFinder finder)
{
  g_kxfspa_imageFinder = finder;
}

// Returns true if the image was replaced. The early exit for the same image leaves its reference
// count alone and avoids a needless report.
bool KxFrameSetPartAttributes::SetTextureImage(KxDataImageEntry* image)
{
  if (image == m_pTextureImage) return false;
  // The new reference is taken before the old one is dropped, so that releasing the old image
  // cannot destroy something the new one still depends on.
  KxRefCountClass::AddRef(image);
  KxRefCountClass::Release(m_pTextureImage);
  m_pTextureImage = image;
  ReportChange(KX_PS_PA_TX_TEXTURE_IMAGE_NAME);
  return true;
}

void KxFrameSetPartAttributes::GetPartIDs(int* partID, int* modelID) const
{
  if (partID) *partID = m_iPartID;
  if (modelID) *modelID = m_iModelID;
}

void KxFrameSetPartAttributes::SetPartIDs(int partID, int modelID)
{
  m_iPartID = partID;
  m_iModelID = modelID;
}

// Copies the part and model IDs, the attribute groups, the image reference and the matrix. The
// item filter and the frame set pointer stay those of this record. No change is reported, so
// callers that need a notification have to send it themselves.
void KxFrameSetPartAttributes::CopyFrom(const KxFrameSetPartAttributes& other)
{
  if (&other == this) {
    // Copying a record onto itself must stop here, since the code below would delete the matrix
    // before reading it. The counter still steps, as it does in a real copy.
    m_material.changeCounter++;
    return;
  }
  m_iPartID = other.m_iPartID;
  m_iModelID = other.m_iModelID;
  // The two stipple settings survive the copy: they are saved, overwritten with the rest of the
  // group and then restored.
  int polygonStipple = m_display.polygonStipple;
  int lineStipple = m_display.lineStipple;
  m_display = other.m_display;
  m_display.polygonStipple = polygonStipple;
  m_display.lineStipple = lineStipple;
  m_display.owner = this;
  m_material.CopyFrom(other.m_material);
  m_texture.CopyFrom(other.m_texture);
  // Both records may hold the same image. Adding the reference first keeps the count above zero
  // while the old one is released.
  KxRefCountClass::AddRef(other.m_pTextureImage);
  KxRefCountClass::Release(m_pTextureImage);
  m_pTextureImage = other.m_pTextureImage;
  m_fringe = other.m_fringe;
  m_fringe.owner = this;
  m_vector = other.m_vector;
  m_vector.owner = this;
  delete m_pMatrix;
  m_pMatrix = nullptr;
  // If the allocation fails, the error is reported and the record is left without a matrix; the
  // rest of the copy stays in place.
  if (other.m_pMatrix) {
    m_pMatrix = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxMatrix4(*other.m_pMatrix);
    if (!m_pMatrix) KxReportAllocError("KxFrameSetPartAttributes::CopyFrom()", __FILE__, __LINE__);
  }
}

// Goes through the setters, so values that already match cause no report. The matrix, the part
// IDs, the expansion scale, the vector node average and the back side of the material are not
// reset.
void KxFrameSetPartAttributes::SetDefaults(int partIndex)
{
  unsigned char rgb[3];
  KxGetDefaultPartColor(partIndex, rgb);
  float color[3] = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f};
  const float grey[3] = {0.4f, 0.4f, 0.4f};
  const float black[3] = {0.0f, 0.0f, 0.0f};
  SetMaterialColor(KX_PC_PA_AMBIENT_FRONT, color);
  SetMaterialColor(KX_PC_PA_DIFFUSE_FRONT, color);
  SetMaterialColor(KX_PC_PA_SPECULAR_FRONT, grey);
  SetMaterialColor(KX_PC_PA_EMISSIVE_FRONT, black);
  SetInt(KX_PI_PA_SHININESS_FRONT, 10);
  SetInt(KX_PI_PA_ALPHA_FRONT, 127);
  SetBool(KX_PB_PA_DIFFERENT_FRONT_AND_BACK, false);

  const struct {
    int id;
    int value;
  } ints[] = {{KX_PB_PA_VISIBLE, 1},
              {KX_PI_PA_DRAW_STYLE, 0},
              {KX_PB_PA_DISPLACEMENTS, 0},
              {KX_PB_PA_TRANSFORMATIONS, 1},
              {KX_PB_PA_SMOOTH, 0},
              {KX_PB_PA_MESH, 0},
              {KX_PB_PA_DRAW_NORMALS, 0},
              {KX_PB_PA_SHOW_REFERENCED_NODES_ONLY, 1},
              {KX_PI_PA_NODE_LABEL_TYPE, 0},
              {KX_PI_PA_ELEMENT_LABEL_TYPE, 0},
              {KX_PB_PA_OUTLINE_MESH, 0},
              {KX_PB_PA_OUTLINE_MESH_PART_COLOR, 1},
              {KX_PB_PA_TRANSPARENT, 0},
              {KX_PB_PA_LIGHTING, 1},
              {KX_PI_PA_POINT_SIZE, 1},
              {KX_PI_PA_LINE_WIDTH, 1},
              {KX_PI_PA_POLYGON_LINE_WIDTH, 1},
              {KX_PI_PA_POLYGON_POINT_SIZE, 1},
              {KX_PI_PA_POLYGON_STIPPLE, 99},
              {KX_PI_PA_LINE_STIPPLE, 0},
              {KX_PI_PA_MESH_LINE_WIDTH, 1},
              {KX_PB_PA_SHRUNKEN_ELEMENTS, 0},
              {KX_PB_PA_SHRUNKEN_INCLUDE_ALL, 0},
              {KX_PB_PA_EXPAND_ELEMENTS, 1},
              {KX_PB_PA_HIGHLIGH, 0},
              {KX_PB_PA_BACKFACE_CULLING, 0},
              {KX_PB_PA_VISUAL_PRIORITY, 0},
              {KX_PB_PA_PIXEL_SIZE_CULLING, 1},
              {KX_PB_PA_TX_ENABLE_TM, 0},
              {KX_PB_PA_TX_ENVIRONMENTMAPPING, 0},
              {KX_PB_PA_TX_TEXTURE_DECAL, 1},
              {KX_PB_PA_TX_FILTER_NEAREST, 0},
              {KX_PB_PA_TX_TEXTURE_TILE, 1},
              {KX_PI_PA_TX_TEXTURE_PLANE, 4},
              {KX_PB_PA_TX_KEEP_TEXTURE_ASPECT, 0},
              {KX_PB_PA_TX_AUTO_MODEL_SCALE, 1},
              {KX_PB_PA_TX_AUTO_COORD_BOX, 1},
              {KX_PB_PA_TX_AUTO_IMAGE_SCALE, 1},
              {KX_PB_PA_DRAW_FRINGE_COLORS, 0},
              {KX_PI_PA_FRINGES_TYPE, 3},
              {KX_PB_PA_DRAW_NUMERIC_VALUES, 0},
              {KX_PB_PA_NUMERIC_FRINGE_COLORS, 0},
              {KX_PB_PA_CONTOUR_LINES, 0},
              {KX_PI_PA_CONTOUR_MAPPING_TYPE, 3},
              {KX_PB_PA_CONTOUR_COLOR_BY_SCALAR, 0},
              {KX_PI_PA_CONTOUR_LINE_WIDTH, 1},
              {KX_PB_PA_DRAW_VECTORS, 0},
              {KX_PB_PA_DRAW_VECTOR_ARROW_HEADS, 1}};
  // Bools and ints share one table because SetInt fills both forms and the slot's kind picks one.
  // The tile entry with value 1, for example, is stored as GL_REPEAT, while the plane entry with
  // value 4 is stored as 4.
  for (const auto& entry : ints) SetInt(entry.id, entry.value);
  SetFloat(KX_PF_PA_SHRINK_FACTOR, 0.3f);
  SetFloat(KX_PF_PA_MIN_VISIBLE_DISTANCE, FLT_MAX);
  SetFloat(KX_PF_PA_MAX_VISIBLE_DISTANCE, FLT_MAX);
  SetFloat(KX_PF_PA_TX_TILE_FACTOR, 4.0f);
  SetVector(KX_PV_PA_TX_TEXTURE_MODEL_SCALE, KxVector(1.0f, 1.0f, 1.0f));
  const unsigned char white[3] = {255, 255, 255};
  const unsigned char undefinedGrey[3] = {150, 150, 150};
  SetColor(KX_PC_PA_CONTOUR_SINGLE_COLOR, white);
  SetColor(KX_PC_PA_ALL_UNDEFINED_COLOR, undefinedGrey);
  // The box and the image scales are not properties of their own: set directly.
  KxBoundingBox unit(0, 0, 0, 1, 1, 1);
  if (m_texture.coordBox != unit) {
    m_texture.coordBox = unit;
    ReportChange(KX_PV_PA_TX_TEXTURE_COORD_BOX_MIN);
    ReportChange(KX_PV_PA_TX_TEXTURE_COORD_BOX_MAX);
  }
  if (m_texture.imageScale[0] != 1.0f || m_texture.imageScale[1] != 1.0f) {
    m_texture.imageScale[0] = m_texture.imageScale[1] = 1.0f;
    ReportChange(KX_PF_PA_TX_TEXTURE_IMAGE_SCALE_I);
    ReportChange(KX_PF_PA_TX_TEXTURE_IMAGE_SCALE_J);
  }
  SetTextureImage(nullptr);
  m_itemFilter.SetItems(nullptr);
}

// Stores a copy, or drops the matrix on null. The flag that switches transformations on is left
// alone, although the change is reported under the same ID. The report is sent even if the new
// matrix equals the old one.
bool KxFrameSetPartAttributes::SetTransformationMatrix(const KxMatrix4* matrix)
{
  if (!matrix) {
    delete m_pMatrix;
    m_pMatrix = nullptr;
  } else {
    // An existing matrix object is reused, so an allocation can fail only when there was none; in
    // that case the record still has none and no change is reported.
    if (!m_pMatrix) m_pMatrix = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxMatrix4();
    if (!m_pMatrix)
      return KxReportAllocError("KxFrameSetPartAttributes::SetTransformationMatrix()", __FILE__,
                                __LINE__);
    *m_pMatrix = *matrix;
  }
  ReportChange(KX_PB_PA_TRANSFORMATIONS);
  return true;
}

// Passing null just asks whether a matrix is stored. Otherwise the output is written either way: a
// false result comes with the identity, which can be used directly.
bool KxFrameSetPartAttributes::GetTransformationMatrix(KxMatrix4* matrix) const
{
  if (!matrix) return m_pMatrix != nullptr;
  if (m_pMatrix) {
    *matrix = *m_pMatrix;
    return true;
  }
  matrix->SetIdentity();
  return false;
}

// ---------------------------------------------------------------- properties

namespace {

// Maps an ID to the field inside r, so the result is valid only as long as r is. The image name
// and the part colour have no slot here and are handled by the callers before the lookup or
// outside it. A new property needs a case here, an entry in kxfspa_groupOrder to travel in groups,
// and a line in SetDefaults if it has a default.
KxfspaSlot kxfspa_Locate(KxFrameSetPartAttributes& r, int id)
{
  KxPartDisplayAttribs& d = r.Display();
  KxPartMaterialAttribs& m = r.Material();
  KxPartTextureSettings& t = r.Texture();
  KxPartFringeAttribs& f = r.Fringe();
  KxPartVectorAttribs& v = r.Vector();
  switch (id) {
    case KX_PB_PA_VISIBLE:
      return {kxfspa_Bool, &d.visible};
    case KX_PI_PA_DRAW_STYLE:
      return {kxfspa_Int, &d.drawStyle};
    case KX_PB_PA_DISPLACEMENTS:
      return {kxfspa_Bool, &d.displacements};
    case KX_PB_PA_TRANSFORMATIONS:
      return {kxfspa_Bool, &d.transformations};
    case KX_PB_PA_SMOOTH:
      return {kxfspa_Bool, &d.smooth};
    case KX_PB_PA_MESH:
      return {kxfspa_Bool, &d.mesh};
    case KX_PB_PA_DRAW_NORMALS:
      return {kxfspa_Bool, &d.drawNormals};
    case KX_PB_PA_SHOW_REFERENCED_NODES_ONLY:
      return {kxfspa_Bool, &d.referencedNodesOnly};
    case KX_PI_PA_NODE_LABEL_TYPE:
      return {kxfspa_Int, &d.nodeLabelType};
    case KX_PI_PA_ELEMENT_LABEL_TYPE:
      return {kxfspa_Int, &d.elementLabelType};
    case KX_PB_PA_OUTLINE_MESH:
      return {kxfspa_Bool, &d.outlineMesh};
    case KX_PB_PA_OUTLINE_MESH_PART_COLOR:
      return {kxfspa_Bool, &d.outlineMeshPartColor};
    case KX_PB_PA_TRANSPARENT:
      return {kxfspa_Bool, &d.transparent};
    case KX_PB_PA_LIGHTING:
      return {kxfspa_Bool, &d.lighting};
    case KX_PI_PA_POINT_SIZE:
      return {kxfspa_Int, &d.pointSize};
    case KX_PI_PA_LINE_WIDTH:
      return {kxfspa_Int, &d.lineWidth};
    case KX_PI_PA_POLYGON_LINE_WIDTH:
      return {kxfspa_Int, &d.polygonLineWidth};
    case KX_PI_PA_POLYGON_POINT_SIZE:
      return {kxfspa_Int, &d.polygonPointSize};
    case KX_PI_PA_POLYGON_STIPPLE:
      return {kxfspa_Int, &d.polygonStipple};
    case KX_PI_PA_LINE_STIPPLE:
      return {kxfspa_Int, &d.lineStipple};
    case KX_PI_PA_MESH_LINE_WIDTH:
      return {kxfspa_Int, &d.meshLineWidth};
    case KX_PB_PA_SHRUNKEN_ELEMENTS:
      return {kxfspa_Bool, &d.shrunkenElements};
    case KX_PF_PA_SHRINK_FACTOR:
      return {kxfspa_Float, &d.shrinkFactor};
    case KX_PB_PA_SHRUNKEN_INCLUDE_ALL:
      return {kxfspa_Bool, &d.shrunkenIncludeAll};
    case KX_PB_PA_EXPAND_ELEMENTS:
      return {kxfspa_Bool, &d.expandElements};
    case KX_PB_PA_HIGHLIGH:
      return {kxfspa_Bool, &d.highlight};
    case KX_PB_PA_BACKFACE_CULLING:
      return {kxfspa_Bool, &d.backfaceCulling};
    case KX_PB_PA_VISUAL_PRIORITY:
      return {kxfspa_Bool, &d.visualPriority};
    case KX_PF_PA_MIN_VISIBLE_DISTANCE:
      return {kxfspa_FloatTolerant, &d.minVisibleDistance};
    case KX_PF_PA_MAX_VISIBLE_DISTANCE:
      return {kxfspa_FloatTolerant, &d.maxVisibleDistance};
    case KX_PB_PA_PIXEL_SIZE_CULLING:
      return {kxfspa_Bool, &d.pixelSizeCulling};
    case KX_PC_PA_AMBIENT_FRONT:
      return {kxfspa_MaterialColor, m.ambient[0]};
    case KX_PC_PA_DIFFUSE_FRONT:
      return {kxfspa_MaterialColor, m.diffuse[0]};
    case KX_PC_PA_SPECULAR_FRONT:
      return {kxfspa_MaterialColor, m.specular[0]};
    case KX_PC_PA_EMISSIVE_FRONT:
      return {kxfspa_MaterialColor, m.emissive[0]};
    case KX_PC_PA_AMBIENT_BACK:
      return {kxfspa_MaterialColor, m.ambient[1]};
    case KX_PC_PA_DIFFUSE_BACK:
      return {kxfspa_MaterialColor, m.diffuse[1]};
    case KX_PC_PA_SPECULAR_BACK:
      return {kxfspa_MaterialColor, m.specular[1]};
    case KX_PC_PA_EMISSIVE_BACK:
      return {kxfspa_MaterialColor, m.emissive[1]};
    case KX_PI_PA_SHININESS_FRONT:
      return {kxfspa_MaterialByte, &m.shininess[0]};
    case KX_PI_PA_ALPHA_FRONT:
      return {kxfspa_MaterialByte, &m.alpha[0]};
    case KX_PI_PA_SHININESS_BACK:
      return {kxfspa_MaterialByte, &m.shininess[1]};
    case KX_PI_PA_ALPHA_BACK:
      return {kxfspa_MaterialByte, &m.alpha[1]};
    case KX_PB_PA_DIFFERENT_FRONT_AND_BACK:
      return {kxfspa_MaterialBool, &m.differentBack};
    case KX_PB_PA_DRAW_FRINGE_COLORS:
      return {kxfspa_Bool, &f.drawFringeColors};
    case KX_PI_PA_FRINGES_TYPE:
      return {kxfspa_Int, &f.fringesType};
    case KX_PB_PA_DRAW_NUMERIC_VALUES:
      return {kxfspa_Bool, &f.drawNumericValues};
    case KX_PB_PA_NUMERIC_FRINGE_COLORS:
      return {kxfspa_Bool, &f.numericFringeColors};
    case KX_PB_PA_CONTOUR_LINES:
      return {kxfspa_Bool, &f.contourLines};
    case KX_PI_PA_CONTOUR_MAPPING_TYPE:
      return {kxfspa_Int, &f.contourMappingType};
    case KX_PB_PA_CONTOUR_COLOR_BY_SCALAR:
      return {kxfspa_Bool, &f.contourColorByScalar};
    case KX_PI_PA_CONTOUR_LINE_WIDTH:
      return {kxfspa_Int, &f.contourLineWidth};
    case KX_PC_PA_CONTOUR_SINGLE_COLOR:
      return {kxfspa_ByteColor, f.contourSingleColor};
    case KX_PC_PA_ALL_UNDEFINED_COLOR:
      return {kxfspa_ByteColor, f.allUndefinedColor};
    case KX_PB_PA_DRAW_VECTORS:
      return {kxfspa_Bool, &v.drawVectors};
    case KX_PB_PA_DRAW_VECTOR_ARROW_HEADS:
      return {kxfspa_Bool, &v.drawArrowHeads};
    case KX_PB_PA_VECTORS_NODE_AVERAGE:
      return {kxfspa_Bool, &v.nodeAverage};
    case KX_PB_PA_TX_ENABLE_TM:
      return {kxfspa_Bool, &t.enabled};
    case KX_PB_PA_TX_ENVIRONMENTMAPPING:
      return {kxfspa_Bool, &t.environmentMapping};
    case KX_PB_PA_TX_TEXTURE_DECAL:
      return {kxfspa_Bool, &t.decal};
    case KX_PB_PA_TX_FILTER_NEAREST:
      return {kxfspa_Bool, &t.nearestFilter};
    case KX_PB_PA_TX_TEXTURE_TILE:
      return {kxfspa_Wrap, &t.wrapMode};
    case KX_PF_PA_TX_TILE_FACTOR:
      return {kxfspa_TileFactor, &t.tileFactor};
    case KX_PI_PA_TX_TEXTURE_PLANE:
      return {kxfspa_Int, &t.texturePlane};
    case KX_PB_PA_TX_KEEP_TEXTURE_ASPECT:
      return {kxfspa_Bool, &t.keepAspect};
    case KX_PV_PA_TX_TEXTURE_MODEL_SCALE:
      return {kxfspa_Vector, &t.modelScale};
    case KX_PB_PA_TX_AUTO_MODEL_SCALE:
      return {kxfspa_Bool, &t.autoModelScale};
    // Both corner cases point to the whole box; the kind tells the reader which corner to take.
    // The setter refuses both kinds.
    case KX_PV_PA_TX_TEXTURE_COORD_BOX_MIN:
      return {kxfspa_BoxMin, &t.coordBox};
    case KX_PV_PA_TX_TEXTURE_COORD_BOX_MAX:
      return {kxfspa_BoxMax, &t.coordBox};
    case KX_PB_PA_TX_AUTO_COORD_BOX:
      return {kxfspa_Bool, &t.autoCoordBox};
    case KX_PF_PA_TX_TEXTURE_IMAGE_SCALE_I:
      return {kxfspa_ImageScale0, &t.imageScale[0]};
    case KX_PF_PA_TX_TEXTURE_IMAGE_SCALE_J:
      return {kxfspa_ImageScale1, &t.imageScale[1]};
    case KX_PB_PA_TX_AUTO_IMAGE_SCALE:
      // This field is an int, so the plain bool kind would read and write just a part of it.
      return {kxfspa_IntBool, &t.autoImageScale};
    default:
      return {kxfspa_None, nullptr};
  }
}

// Clamps instead of letting the conversion wrap: 300 becomes 255 and not 44, and -5 becomes 0.
unsigned char kxfspa_Byte(int value)
{
  return static_cast<unsigned char>(value < 0 ? 0 : value > 255 ? 255 : value);
}

}  // namespace

// Returns false for a null target, an unknown ID or a value that could not be stored. The part
// colour is write-only through properties, so asking for it also gives false.
bool KxFrameSetPartAttributes::GetProperty(int id, KxPropertyValue* value) const
{
  if (!value) return false;
  if (id == KX_PS_PA_TX_TEXTURE_IMAGE_NAME) {
    // A record without an image answers with an empty name instead of failing.
    if (!value->SetString(m_pTextureImage ? m_pTextureImage->GetName() : KxString())) return false;
    value->SetID(id);
    return value->GetType() != KX_PT_UNDEFINED;
  }
  // The lookup takes a non-const record because the setter shares it. The cast is sound as long as
  // this method does nothing but read through the slot.
  KxfspaSlot slot = kxfspa_Locate(const_cast<KxFrameSetPartAttributes&>(*this), id);
  switch (slot.kind) {
    case kxfspa_Bool:
    case kxfspa_MaterialBool:
      value->SetBool(*static_cast<bool*>(slot.field));
      break;
    case kxfspa_Int:
      value->SetInt(*static_cast<int*>(slot.field));
      break;
    case kxfspa_IntBool:
      value->SetBool(*static_cast<int*>(slot.field) != 0);
      break;
    case kxfspa_Float:
    case kxfspa_FloatTolerant:
    case kxfspa_TileFactor:
    case kxfspa_ImageScale0:
    case kxfspa_ImageScale1:
      value->SetFloat(*static_cast<float*>(slot.field));
      break;
    case kxfspa_MaterialByte:
      value->SetInt(*static_cast<unsigned char*>(slot.field));
      break;
    case kxfspa_MaterialColor: {
      const float* c = static_cast<float*>(slot.field);
      // The cast truncates: a stored 0.4 gives 102.
      value->SetColor3ub(KxColor3ub(static_cast<unsigned char>(c[0] * 255.0f),
                                    static_cast<unsigned char>(c[1] * 255.0f),
                                    static_cast<unsigned char>(c[2] * 255.0f)));
      break;
    }
    case kxfspa_ByteColor: {
      const unsigned char* c = static_cast<unsigned char*>(slot.field);
      value->SetColor3ub(KxColor3ub(c[0], c[1], c[2]));
      break;
    }
    case kxfspa_Vector:
      value->SetVector(*static_cast<KxVector*>(slot.field));
      break;
    case kxfspa_Wrap:
      // Modes other than GL_REPEAT, including ones stored by SetTextureWrapMode, read as false.
      value->SetBool(*static_cast<int*>(slot.field) == kxfspa_glRepeat);
      break;
    case kxfspa_BoxMin:
      value->SetVector(static_cast<KxBoundingBox*>(slot.field)->min);
      break;
    case kxfspa_BoxMax:
      value->SetVector(static_cast<KxBoundingBox*>(slot.field)->max);
      break;
    case kxfspa_None:
      return false;
  }
  value->SetID(id);
  // A value whose bytes could not be stored is left without a type.
  return value->GetType() != KX_PT_UNDEFINED;
}

// The ID already set in the value selects the property, and the same object receives the answer.
bool KxFrameSetPartAttributes::GetProperty(KxPropertyValue* value) const
{
  return value && GetProperty(value->GetID(), value);
}

namespace {

// One value in every form a slot may take, so that the typed setters need no property
// value (whose buffer could fail to allocate).
struct KxfspaRaw {
  bool b = false;
  int i = 0;
  float f = 0.0f;
  unsigned char rgb[3] = {0, 0, 0};
  KxVector v;
};

KxfspaRaw kxfspa_FromValue(const KxPropertyValue& value)
{
  KxfspaRaw raw;
  raw.b = value.GetBool() != 0;
  raw.i = value.GetInt();
  raw.f = value.GetFloat();
  KxColor3ub c = value.GetColor3ub();
  raw.rgb[0] = c.r;
  raw.rgb[1] = c.g;
  raw.rgb[2] = c.b;
  raw.v = value.GetVector();
  return raw;
}

}  // namespace

// A false result has several meanings. With notHandled true the ID is not settable here or the
// image was not found; with notHandled false the value had no type or brought no change.
bool KxFrameSetPartAttributes::SetProperty(const KxPropertyValue& value, bool* notHandled)
{
  if (notHandled) *notHandled = false;
  // A value without a type (its bytes could not be stored) would read as zero.
  if (value.GetType() == KX_PT_UNDEFINED) return false;
  int id = value.GetID();
  if (id == KX_PS_PA_TX_TEXTURE_IMAGE_NAME) {
    const bool named = value.GetType() == KX_PT_STRING;
    // A name can be resolved only with a frame set, a finder and a value of string type. If one is
    // missing, or the finder returns null, the current image is kept and the caller is told the
    // property was not handled.
    KxDataImageEntry* image = m_pFrameSet && g_kxfspa_imageFinder && named
                                  ? g_kxfspa_imageFinder(m_pFrameSet, value.GetString())
                                  : nullptr;
    if (!image) {
      if (notHandled) *notHandled = true;
      return false;
    }
    return SetTextureImage(image);
  }
  // Read only what the slot's kind needs: a typed read of another kind may not fit the
  // bytes the value holds.
  KxfspaSlot slot = kxfspa_Locate(*this, id);
  KxfspaRaw raw;
  switch (slot.kind) {
    case kxfspa_Bool:
    case kxfspa_IntBool:
    case kxfspa_Wrap:
    case kxfspa_MaterialBool:
      raw.b = value.GetBool() != 0;
      break;
    case kxfspa_Int:
    case kxfspa_MaterialByte:
      raw.i = value.GetInt();
      break;
    case kxfspa_Float:
    case kxfspa_FloatTolerant:
    case kxfspa_TileFactor:
      raw.f = value.GetFloat();
      break;
    case kxfspa_Vector:
      raw.v = value.GetVector();
      break;
    // The colours end up here, and so does the part colour, which has no slot but needs raw.rgb in
    // SetRaw.
    default:
      raw = kxfspa_FromValue(value);
      break;
  }
  return SetRaw(id, &raw, notHandled);
}

// rawValue must point to a KxfspaRaw, a type local to this source, which is why the parameter is a
// void pointer. For most kinds the result says whether the value changed, but the part colour, the
// material colours and the material bytes return true even when nothing did.
bool KxFrameSetPartAttributes::SetRaw(int id, const void* rawValue, bool* notHandled)
{
  const KxfspaRaw& raw = *static_cast<const KxfspaRaw*>(rawValue);
  if (notHandled) *notHandled = false;
  // Has to come before the lookup, which knows no slot for this ID. It always sets the front side.
  if (id == KX_PC_PA_PART_COLOR) {
    const float rgb[3] = {raw.rgb[0] / 255.0f, raw.rgb[1] / 255.0f, raw.rgb[2] / 255.0f};
    SetPartColor(rgb, true);
    return true;
  }
  KxfspaSlot slot = kxfspa_Locate(*this, id);
  bool changed = false;
  switch (slot.kind) {
    case kxfspa_Bool: {
      bool* field = static_cast<bool*>(slot.field);
      changed = *field != raw.b;
      *field = raw.b;
      break;
    }
    case kxfspa_Int: {
      int* field = static_cast<int*>(slot.field);
      changed = *field != raw.i;
      *field = raw.i;
      break;
    }
    case kxfspa_IntBool: {
      int* field = static_cast<int*>(slot.field);
      // Compares truth values, then normalises: a field holding 5 that is set to true becomes 1
      // without counting as a change.
      changed = (*field != 0) != raw.b;
      *field = raw.b ? 1 : 0;
      break;
    }
    case kxfspa_Float:
    case kxfspa_FloatTolerant: {
      float* field = static_cast<float*>(slot.field);
      // The tolerant kinds keep the old value when the new one is nearly equal. Since the
      // comparison is with the stored value, a series of tiny steps is taken over once their sum
      // exceeds the tolerance.
      changed = slot.kind == kxfspa_Float ? *field != raw.f : !KxFloatEqual(*field, raw.f);
      if (changed) *field = raw.f;
      break;
    }
    case kxfspa_TileFactor: {
      float* field = static_cast<float*>(slot.field);
      changed = !KxFloatEqual(*field, raw.f);
      // A factor of 0 or below would tile without end; it is refused but still counts.
      if (changed && raw.f > 0.0f) *field = raw.f;
      break;
    }
    case kxfspa_Wrap: {
      int* field = static_cast<int*>(slot.field);
      int v = raw.b ? kxfspa_glRepeat : kxfspa_glClamp;
      // After Clear the field is 0, which is neither of the two modes, so the first write counts
      // as a change even when it is false.
      changed = *field != v;
      *field = v;
      break;
    }
    case kxfspa_Vector: {
      KxVector* field = static_cast<KxVector*>(slot.field);
      changed = !(*field == raw.v);
      *field = raw.v;
      break;
    }
    case kxfspa_ByteColor: {
      unsigned char* field = static_cast<unsigned char*>(slot.field);
      changed = std::memcmp(field, raw.rgb, 3) != 0;
      std::memcpy(field, raw.rgb, 3);
      break;
    }
    case kxfspa_MaterialColor: {
      const float rgb[3] = {raw.rgb[0] / 255.0f, raw.rgb[1] / 255.0f, raw.rgb[2] / 255.0f};
      SetMaterialColor(id, rgb);
      return true;
    }
    case kxfspa_MaterialByte: {
      unsigned char* field = static_cast<unsigned char*>(slot.field);
      unsigned char v = kxfspa_Byte(raw.i);
      // The comparison uses the clamped value: setting 300 on a field that holds 255 neither steps
      // the counter nor sends a report.
      if (*field != v) {
        *field = v;
        m_material.changeCounter++;
        ReportChange(id);
      }
      return true;
    }
    case kxfspa_MaterialBool: {
      // Unlike the other material kinds, this one returns false when the flag already has the
      // value.
      if (m_material.differentBack == raw.b) return false;
      m_material.differentBack = raw.b;
      m_material.changeCounter++;
      ReportChange(id);
      return true;
    }
    // Box corners and image scales do have slots, but they are refused here like unknown IDs;
    // ApplyPropertyGroup and SetDefaults write them directly.
    case kxfspa_None:
    case kxfspa_BoxMin:
    case kxfspa_BoxMax:
    case kxfspa_ImageScale0:
    case kxfspa_ImageScale1:
      if (notHandled) *notHandled = true;
      return false;
  }
  if (changed) ReportChange(id);
  return changed;
}

// Also fills the int form, so an ID with an int slot receives 1 or 0.
bool KxFrameSetPartAttributes::SetBool(int id, bool value)
{
  KxfspaRaw raw;
  raw.b = value;
  raw.i = value ? 1 : 0;
  return SetRaw(id, &raw, nullptr);
}

bool KxFrameSetPartAttributes::SetInt(int id, int value)
{
  // Int-valued bools take the int as a bool.
  KxfspaRaw raw;
  raw.i = value;
  raw.b = value != 0;
  return SetRaw(id, &raw, nullptr);
}

// Sets the float form alone. For an ID of another kind the remaining zero members would be
// written, for example false into a bool, so the ID has to name a float property. The same holds
// for SetColor and SetVector with their own forms.
bool KxFrameSetPartAttributes::SetFloat(int id, float value)
{
  KxfspaRaw raw;
  raw.f = value;
  return SetRaw(id, &raw, nullptr);
}

bool KxFrameSetPartAttributes::SetColor(int id, const unsigned char rgb[3])
{
  KxfspaRaw raw;
  std::memcpy(raw.rgb, rgb, 3);
  return SetRaw(id, &raw, nullptr);
}

bool KxFrameSetPartAttributes::SetVector(int id, const KxVector& value)
{
  KxfspaRaw raw;
  raw.v = value;
  return SetRaw(id, &raw, nullptr);
}

// Takes floats where SetColor takes bytes, so nothing is rounded. False means the ID is not a
// material colour; an unchanged colour still returns true, but neither steps the counter nor
// reports.
bool KxFrameSetPartAttributes::SetMaterialColor(int id, const float rgb[3])
{
  KxfspaSlot slot = kxfspa_Locate(*this, id);
  if (slot.kind != kxfspa_MaterialColor) return false;
  float* field = static_cast<float*>(slot.field);
  if (field[0] != rgb[0] || field[1] != rgb[1] || field[2] != rgb[2]) {
    field[0] = rgb[0];
    field[1] = rgb[1];
    field[2] = rgb[2];
    m_material.changeCounter++;
    ReportChange(id);
  }
  return true;
}

// The part colour is ambient and diffuse together. They are set one after the other, so one call
// can step the counter twice and send two reports, each under its own ID.
bool KxFrameSetPartAttributes::SetPartColor(const float rgb[3], bool front)
{
  SetMaterialColor(front ? KX_PC_PA_AMBIENT_FRONT : KX_PC_PA_AMBIENT_BACK, rgb);
  SetMaterialColor(front ? KX_PC_PA_DIFFUSE_FRONT : KX_PC_PA_DIFFUSE_BACK, rgb);
  return true;
}

// Both sides are stored whatever differentBack says. There is no comparison with the old values:
// each call steps the counter once and sends a single report under the part colour ID, not one per
// field.
bool KxFrameSetPartAttributes::SetMaterial(const KxMaterial& material)
{
  const float* const sources[2][4] = {
      {material.frontAmbient, material.frontDiffuse, material.frontSpecular,
       material.frontEmission},
      {material.backAmbient, material.backDiffuse, material.backSpecular, material.backEmission}};
  for (int side = 0; side < 2; side++) {
    float* const targets[4] = {m_material.ambient[side], m_material.diffuse[side],
                               m_material.specular[side], m_material.emissive[side]};
    for (int c = 0; c < 4; c++)
      for (int k = 0; k < 3; k++) targets[c][k] = sources[side][c][k];
    // Alphas outside 0..1 would wrap around in the byte.
    const float alpha = sources[side][0][3] < 0.0f   ? 0.0f
                        : sources[side][0][3] > 1.0f ? 1.0f
                                                     : sources[side][0][3];
    // The side's alpha comes from the fourth ambient component; those of the other three colours
    // are ignored. The cast truncates, so 0.5 gives 127.5 and is stored as 127.
    m_material.alpha[side] = static_cast<unsigned char>(alpha * 255.0f);
  }
  m_material.shininess[0] = material.frontShininess;
  m_material.shininess[1] = material.backShininess;
  m_material.differentBack = material.differentBack;
  m_material.changeCounter++;
  ReportChange(KX_PC_PA_PART_COLOR);
  return true;
}

// Stores the mode number itself, whereas the tile property can choose only between repeat and
// clamp. The change is reported under the tile property, since both share one field.
bool KxFrameSetPartAttributes::SetTextureWrapMode(int mode)
{
  if (m_texture.wrapMode == mode) return false;
  m_texture.wrapMode = mode;
  ReportChange(KX_PB_PA_TX_TEXTURE_TILE);
  return true;
}

// ---------------------------------------------------------------- property groups

namespace {

// The order in which a group of class 119 carries the properties.
const int kxfspa_groupOrder[] = {
    16001, 16002, 16003, 16004, 16005, 16006, 16007, 16008, 16009, 16010, 16011, 16012,
    16013, 16014, 16015, 16016, 16017, 16018, 16019, 16020, 16021, 16022, 16023, 16024,
    16050, 16051, 16025, 16026, 16027, 16028, 16029, 16030, 16031, 16032, 16033, 16034,
    16035, 16036, 16037, 16038, 16039, 16040, 16041, 16042, 16043, 16044, 16045, 16046,
    16047, 16048, 16049, 16052, 16100, 16101, 16102, 16103, 16104, 16105, 16106, 16107,
    16108, 16109, 16110, 16111, 16112, 16113, 16114, 16115, 16116};

}  // namespace

// The four object IDs identify the part: frame set, owner kind, model and part, in that order. An
// ID from the order table that GetProperty cannot answer is skipped, so the group may hold fewer
// entries than the table, and the result is still true.
bool KxFrameSetPartAttributes::GetPropertyGroup(KxPropertyGroupAPI* group, int frameSetID,
                                                int ownerKind) const
{
  if (!group) return false;
  group->SetClass(KX_CT_PART_ATTRIBUTES);
  group->SetObjectID(0, frameSetID);
  group->SetObjectID(1, ownerKind);
  group->SetObjectID(2, m_iModelID);
  group->SetObjectID(3, m_iPartID);
  for (int id : kxfspa_groupOrder) {
    // The value is built anew for each ID, so nothing carries over from the previous property.
    KxPropertyValue value(id);
    if (!GetProperty(id, &value)) continue;
    // The type that GetProperty gave the value selects the group setter. Int-backed flags such as
    // the wrap mode therefore travel as bools.
    switch (value.GetType()) {
      case KX_PT_BOOL:
        group->SetBool(id, value.GetBool() != 0, true);
        break;
      case KX_PT_INT:
        group->SetInt(id, value.GetInt(), true);
        break;
      case KX_PT_FLOAT:
        group->SetFloat(id, value.GetFloat(), true);
        break;
      case KX_PT_COLOR:
        group->SetColor3ub(id, value.GetColor3ub(), true);
        break;
      case KX_PT_VECTOR:
        group->SetVector(id, value.GetVector(), true);
        break;
      case KX_PT_STRING:
        group->SetString(id, value.GetString(), true);
        break;
      default:
        break;
    }
  }
  return true;
}

// Applies the properties in the order of the group, so for overlapping ones such as the part
// colour and the front ambient colour the later one wins. Individual refusals are ignored and the
// result is always true.
bool KxFrameSetPartAttributes::ApplyPropertyGroup(const KxPropertyGroupAPI& group)
{
  for (int i = 0; i < group.GetNumProperties(); i++)
    if (const KxPropertyValue* value = group.GetPropertyByIndex(i)) SetProperty(*value);
  // SetProperty refuses the box corners, so they are fetched from the group here. The current
  // corners serve as defaults, and a group that carries just one of them leaves the other
  // unchanged.
  KxBoundingBox box = m_texture.coordBox;
  box.min = group.GetVector(KX_PV_PA_TX_TEXTURE_COORD_BOX_MIN, box.min);
  box.max = group.GetVector(KX_PV_PA_TX_TEXTURE_COORD_BOX_MAX, box.max);
  // Both corners are written before either is reported, so the callback does not meet a
  // half-updated box. Both IDs are reported even if one corner stayed the same.
  if (box != m_texture.coordBox) {
    m_texture.coordBox = box;
    ReportChange(KX_PV_PA_TX_TEXTURE_COORD_BOX_MIN);
    ReportChange(KX_PV_PA_TX_TEXTURE_COORD_BOX_MAX);
  }
  // The image scales follow the same pattern as the box: a missing one falls back to its current
  // value, and a change in either reports both.
  float si = group.GetFloat(KX_PF_PA_TX_TEXTURE_IMAGE_SCALE_I, m_texture.imageScale[0]);
  float sj = group.GetFloat(KX_PF_PA_TX_TEXTURE_IMAGE_SCALE_J, m_texture.imageScale[1]);
  if (si != m_texture.imageScale[0] || sj != m_texture.imageScale[1]) {
    m_texture.imageScale[0] = si;
    m_texture.imageScale[1] = sj;
    ReportChange(KX_PF_PA_TX_TEXTURE_IMAGE_SCALE_I);
    ReportChange(KX_PF_PA_TX_TEXTURE_IMAGE_SCALE_J);
  }
  return true;
}
