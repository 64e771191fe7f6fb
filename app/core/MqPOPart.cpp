/*
 * Moves values between the property sheet of a part and the display attribute record that its
 * frame set keeps for that part. Applying and reading both sort a value by its ID, first as an
 * on/off row, then as a colour row, then in a switch, so a new kind of row has to be handled in
 * both directions. After a change, values marked for notification go through OnValueChanged, which
 * enables or disables the rows that depend on them, and an applied change also redraws the views.
 * Choosing to load a texture runs a file dialog or an installed chooser in the middle of applying
 * the image row. The chooser is the one piece of mutable state shared by all part sheets here.
 */
#include "MqPOPart.h"

#include <new>

#include "KxAPIPropertyIDs.h"
#include "KxDataImageManager.h"
#include "KxDataManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFile.h"
#include "KxFrame.h"
#include "KxFrameSetPartAttributes.h"
#include "KxMaterial.h"
#include "KxPart.h"
#include "KxPropertyValue.h"
#include "KxQRGBImage.h"
#include "KxViewManager.h"
#include "MqDataManager.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqObjectClassManager.h"
#include "MqPropInfo.h"
#include "MqUILink.h"
#include "MqViewCase.h"
#include "MqViewManager.h"

namespace {

// Shared by all parts, so replacing it affects the next texture load from whichever sheet asks.
MqPOPart::TextureFileChooser g_mqpopart_chooser = nullptr;

// Images of this kind belong to the program (the navigation cube's faces) and are never
// offered as part textures.
const char16_t kInternalImageTag[] = u"#INTERNAL_PYXQUARN#";

// Change rules of the rows: tested rows stop with "unchanged" when the setter reports no
// change; the others count as a change whatever the setter says.
struct PartFlagRow {
  // The ID of the value on the sheet.
  int id;
  // The library property that holds the flag.
  int libraryID;
  // True when the sheet's switch means the opposite of the library flag, as in row 60.
  bool negate;
};

// The on/off rows whose value is one library flag.
const PartFlagRow kPartFlagRows[] = {
    {50, KX_PB_PA_VISIBLE, false},
    {51, KX_PB_PA_MESH, false},
    {53, KX_PB_PA_CONTOUR_LINES, false},
    {54, KX_PB_PA_DRAW_NUMERIC_VALUES, false},
    {55, KX_PB_PA_DRAW_VECTORS, false},
    {56, KX_PB_PA_DRAW_VECTOR_ARROW_HEADS, false},
    {57, KX_PB_PA_DISPLACEMENTS, false},
    {58, KX_PB_PA_SHRUNKEN_ELEMENTS, false},
    {59, KX_PB_PA_OUTLINE_MESH, false},
    {60, KX_PB_PA_SHOW_REFERENCED_NODES_ONLY, true},
    {61, KX_PB_PA_DIFFERENT_FRONT_AND_BACK, false},
    {62, KX_PB_PA_SMOOTH, false},
    {63, KX_PB_PA_LIGHTING, false},
    {75, KX_PB_PA_TRANSPARENT, false},
    {86, KX_PB_PA_VISUAL_PRIORITY, false},
    // Texture switches: always a change.
    {80, KX_PB_PA_TX_ENABLE_TM, false},
    {81, KX_PB_PA_TX_ENVIRONMENTMAPPING, false},
    {82, KX_PB_PA_TX_TEXTURE_DECAL, false},
    {83, KX_PB_PA_TX_FILTER_NEAREST, false},
    {90, KX_PB_PA_TX_KEEP_TEXTURE_ASPECT, false},
    {91, KX_PB_PA_TX_AUTO_MODEL_SCALE, false},
    {93, KX_PB_PA_TX_AUTO_COORD_BOX, false},
    {96, KX_PB_PA_TX_AUTO_IMAGE_SCALE, false},
};

// Null means the ID is no on/off row, and the callers then go on to the colour rows and the
// switch.
const PartFlagRow* FindPartFlagRow(int id)
{
  for (const PartFlagRow& row : kPartFlagRows)
    if (row.id == id) return &row;
  return nullptr;
}

bool IsTextureRow(int id)
{
  // Rows 86 and 87 lie inside the range but are no texture settings. Excluding 86 makes it a
  // tested row: setting it to the value it already has ends as unchanged, while doing the same
  // with row 80 still notifies and redraws.
  return id >= 80 && id <= 98 && id != 86 && id != 87;
}

// The material colours of a colour row: the library colours it writes (the first is
// the one read back) and the rows whose widgets show the same colour.
struct PartColorRow {
  int id;
  // A 0 marks an unused slot. What a row shows is decided by PartColorReadID and not by the order
  // here: row 68 writes the ambient colour first but shows the diffuse one.
  int libraryIDs[2];
  // Sheet IDs to read again after the write, with 0 for none.
  int refresh[2];
};

// Row 68 sets front ambient and diffuse together, so 70 and 71 are read again after it; a change
// to either of those reads 68 again.
const PartColorRow kPartColorRows[] = {
    {68, {KX_PC_PA_AMBIENT_FRONT, KX_PC_PA_DIFFUSE_FRONT}, {70, 71}},
    {69, {KX_PC_PA_AMBIENT_BACK, KX_PC_PA_DIFFUSE_BACK}, {0, 0}},
    {70, {KX_PC_PA_AMBIENT_FRONT, 0}, {68, 0}},
    {71, {KX_PC_PA_DIFFUSE_FRONT, 0}, {68, 0}},
    {72, {KX_PC_PA_SPECULAR_FRONT, 0}, {0, 0}},
    {73, {KX_PC_PA_EMISSIVE_FRONT, 0}, {0, 0}},
};

const PartColorRow* FindPartColorRow(int id)
{
  for (const PartColorRow& row : kPartColorRows)
    if (row.id == id) return &row;
  return nullptr;
}

// The colour each row shows: the front diffuse for 68 and 71, the back diffuse for 69.
int PartColorReadID(int id)
{
  // The 0 returned for other IDs doubles as "not a colour row" in ReadValueFromAttributes, which
  // then falls through to its switch.
  switch (id) {
    case 68:
    case 71:
      return KX_PC_PA_DIFFUSE_FRONT;
    case 69:
      return KX_PC_PA_DIFFUSE_BACK;
    case 70:
      return KX_PC_PA_AMBIENT_FRONT;
    case 72:
      return KX_PC_PA_SPECULAR_FRONT;
    case 73:
      return KX_PC_PA_EMISSIVE_FRONT;
    default:
      return 0;
  }
}

const float* PartMaterialColor(const KxFrameSetPartAttributes& attributes, int libraryID)
{
  // Index 0 is the front side and 1 the back. The result points into the record itself, so it must
  // not outlive it. An ID without a case yields the back ambient colour.
  const KxPartMaterialAttribs& m = attributes.Material();
  switch (libraryID) {
    case KX_PC_PA_AMBIENT_FRONT:
      return m.ambient[0];
    case KX_PC_PA_DIFFUSE_FRONT:
      return m.diffuse[0];
    case KX_PC_PA_SPECULAR_FRONT:
      return m.specular[0];
    case KX_PC_PA_EMISSIVE_FRONT:
      return m.emissive[0];
    case KX_PC_PA_DIFFUSE_BACK:
      return m.diffuse[1];
    default:
      return m.ambient[1];
  }
}

// Rounded, so that a byte colour written and read back stays the same byte.
unsigned char PartColorByte(float component)
{
  // The cast truncates, hence the added half: byte 100 is stored as about 0.39216, scales to about
  // 100.5 and comes back as 100, where a product slightly under 100 would otherwise give 99.
  // Clamping comes before the cast because converting an out-of-range float to a byte is
  // undefined; 1.0 gives 255.5 and is held at 255.
  const float scaled = component * 255.0f + 0.5f;
  return static_cast<unsigned char>(scaled <= 0.0f ? 0.0f : scaled >= 255.0f ? 255.0f : scaled);
}

// Material presets 1..29: ambient, diffuse, specular (RGB), the alpha of the three, and
// the shininess.
struct PartMaterialPreset {
  float ambient[3], diffuse[3], specular[3];
  // One alpha serves ambient, diffuse and specular; emission does not use it.
  float alpha;
  unsigned char shininess;
};

// The position is the preset's number less one, so reordering entries changes what an already
// chosen number means. The size has to agree with the upper limit tested in ApplyMaterial.
const PartMaterialPreset kPartMaterialPresets[29] = {
    {{0.329412f, 0.223529f, 0.027451f},
     {0.780392f, 0.568627f, 0.113725f},
     {0.992157f, 0.941176f, 0.807843f},
     1.0f,
     28},
    {{0.2125f, 0.1275f, 0.054f},
     {0.714f, 0.4284f, 0.18144f},
     {0.393548f, 0.271906f, 0.166721f},
     1.0f,
     26},
    {{0.25f, 0.148f, 0.06475f},
     {0.4f, 0.2368f, 0.1036f},
     {0.774597f, 0.458561f, 0.200621f},
     1.0f,
     77},
    {{0.25f, 0.25f, 0.25f}, {0.4f, 0.4f, 0.4f}, {0.774597f, 0.774597f, 0.774597f}, 1.0f, 77},
    {{0.19125f, 0.0735f, 0.0225f},
     {0.7038f, 0.27048f, 0.0828f},
     {0.256777f, 0.137622f, 0.086014f},
     1.0f,
     13},
    {{0.2295f, 0.08825f, 0.0275f},
     {0.5508f, 0.2118f, 0.066f},
     {0.580594f, 0.223257f, 0.06957f},
     1.0f,
     51},
    {{0.24725f, 0.1995f, 0.0745f},
     {0.75164f, 0.60648f, 0.22648f},
     {0.628281f, 0.555802f, 0.366065f},
     1.0f,
     51},
    {{0.24725f, 0.2245f, 0.0645f},
     {0.34615f, 0.3143f, 0.0903f},
     {0.797357f, 0.723991f, 0.208006f},
     1.0f,
     83},
    {{0.105882f, 0.058824f, 0.113725f},
     {0.427451f, 0.470588f, 0.541176f},
     {0.333333f, 0.333333f, 0.521569f},
     1.0f,
     10},
    {{0.19225f, 0.19225f, 0.19225f},
     {0.50754f, 0.50754f, 0.50754f},
     {0.508273f, 0.508273f, 0.508273f},
     1.0f,
     51},
    {{0.23125f, 0.23125f, 0.23125f},
     {0.2775f, 0.2775f, 0.2775f},
     {0.773911f, 0.773911f, 0.773911f},
     1.0f,
     90},
    {{0.0215f, 0.1745f, 0.0215f},
     {0.07568f, 0.61424f, 0.07568f},
     {0.633f, 0.727811f, 0.633f},
     0.55f,
     77},
    {{0.135f, 0.2225f, 0.1575f},
     {0.54f, 0.89f, 0.63f},
     {0.316228f, 0.316228f, 0.316228f},
     0.95f,
     13},
    {{0.05375f, 0.05f, 0.06625f},
     {0.18275f, 0.17f, 0.22525f},
     {0.332741f, 0.328634f, 0.346435f},
     0.82f,
     38},
    {{0.25f, 0.20725f, 0.20725f},
     {1.0f, 0.829f, 0.829f},
     {0.296648f, 0.296648f, 0.296648f},
     0.92f,
     11},
    {{0.1745f, 0.01175f, 0.01175f},
     {0.61424f, 0.04136f, 0.04136f},
     {0.727811f, 0.626959f, 0.626959f},
     0.55f,
     77},
    {{0.1f, 0.18725f, 0.1745f},
     {0.396f, 0.74151f, 0.69102f},
     {0.297254f, 0.30829f, 0.306678f},
     0.8f,
     13},
    {{0.0f, 0.0f, 0.0f}, {0.01f, 0.01f, 0.01f}, {0.5f, 0.5f, 0.5f}, 1.0f, 32},
    {{0.0f, 0.1f, 0.06f},
     {0.0f, 0.509804f, 0.509804f},
     {0.501961f, 0.501961f, 0.501961f},
     1.0f,
     32},
    {{0.0f, 0.0f, 0.0f}, {0.1f, 0.35f, 0.1f}, {0.45f, 0.55f, 0.45f}, 1.0f, 32},
    {{0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}, {0.7f, 0.6f, 0.6f}, 1.0f, 32},
    {{0.0f, 0.0f, 0.0f}, {0.55f, 0.55f, 0.55f}, {0.7f, 0.7f, 0.7f}, 1.0f, 32},
    {{0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.6f, 0.6f, 0.5f}, 1.0f, 32},
    {{0.02f, 0.02f, 0.02f}, {0.01f, 0.01f, 0.01f}, {0.4f, 0.4f, 0.4f}, 1.0f, 10},
    {{0.0f, 0.05f, 0.05f}, {0.4f, 0.5f, 0.5f}, {0.04f, 0.7f, 0.7f}, 1.0f, 10},
    {{0.0f, 0.05f, 0.0f}, {0.4f, 0.5f, 0.4f}, {0.04f, 0.7f, 0.04f}, 1.0f, 10},
    {{0.05f, 0.0f, 0.0f}, {0.5f, 0.4f, 0.4f}, {0.7f, 0.04f, 0.04f}, 1.0f, 10},
    {{0.05f, 0.05f, 0.05f}, {0.5f, 0.5f, 0.5f}, {0.7f, 0.7f, 0.7f}, 1.0f, 10},
    {{0.05f, 0.05f, 0.0f}, {0.5f, 0.5f, 0.4f}, {0.7f, 0.7f, 0.04f}, 1.0f, 10},
};

void FillPresetMaterial(const PartMaterialPreset& preset, KxMaterial& material)
{
  // Pointers to the material's own arrays, in the order ambient, diffuse, specular, emission, let
  // one loop fill both sides alike. The indexes 0 to 3 below depend on that order.
  float* const sides[2][4] = {
      {material.frontAmbient, material.frontDiffuse, material.frontSpecular,
       material.frontEmission},
      {material.backAmbient, material.backDiffuse, material.backSpecular, material.backEmission}};
  for (auto& side : sides) {
    for (int k = 0; k < 3; k++) {
      side[0][k] = preset.ambient[k];
      side[1][k] = preset.diffuse[k];
      side[2][k] = preset.specular[k];
      // Presets give off no light of their own: emission is black, and its alpha is 1 even for a
      // translucent preset such as number 12 with 0.55.
      side[3][k] = 0.0f;
    }
    side[0][3] = side[1][3] = side[2][3] = preset.alpha;
    side[3][3] = 1.0f;
  }
  material.frontShininess = material.backShininess = preset.shininess;
  // Both sides have just received identical values.
  material.differentBack = false;
}

// Null when there is no data manager, so callers test the result before using it.
KxDataImageManager* PartImageManager()
{
  KxDataManager* data = MqGetDataManager();
  return data ? data->GetDataImageManager() : nullptr;
}

void RedrawPartCase(const KxFrameSet* frameSet)
{
  // Does nothing when there is no view manager, so attributes can be changed without any views.
  KxViewManager* views = MqGetViewManager();
  if (views && frameSet) views->RedrawViewsShowingFrameSet(frameSet->GetID(), false);
}

}  // namespace

MqPOPart::MqPOPart() : MqPropertiesObject(8)
{
  SetClassName("MqPOPart");
}

MqPOPart::~MqPOPart() = default;

MqPOPart::TextureFileChooser MqPOPart::SetTextureFileChooser(TextureFileChooser chooser)
{
  // Handing back the old chooser lets a caller install one for a while and then restore it.
  TextureFileChooser previous = g_mqpopart_chooser;
  g_mqpopart_chooser = chooser;
  return previous;
}

KxString MqPOPart::TexturePathForOpening(const KxString& name)
{
  KxString path = name;
  path.Replace(u'\\', u'/');
  return path;
}

// The record is searched for on each call because the object keeps no pointer to it. Only member b
// of the key is filled, with the object's ID; OnRename builds the same key.
KxFrameSetPartAttributes* MqPOPart::GetPartAttributes() const
{
  KxFrameSet* frameSet = GetFrameSet();
  if (!frameSet) return nullptr;
  KxIntQuad key;
  key.b = GetID();
  return frameSet->FindPartAttributes(key);
}

bool MqPOPart::ApplyValue(int index, int* errorFlags, int* updateFlags)
{
  int ignoredErrors = 0, ignoredUpdates = 0;
  if (!errorFlags) errorFlags = &ignoredErrors;
  if (!updateFlags) updateFlags = &ignoredUpdates;
  *errorFlags = 0;
  *updateFlags = 0;
  // GetPartAttributes returns null without a frame set, so the single test on attributes below
  // also covers this pointer.
  KxFrameSet* frameSet = GetFrameSet();
  KxFrameSetPartAttributes* attributes = GetPartAttributes();
  MqPropVal* value = index >= 0 && index < GetNumValues() ? GetValue(index) : nullptr;
  if (!attributes || !value) return false;
  const int id = value->GetID();
  // Unchanged counts as success: the caller gets true with the flag set, and both the notification
  // and the redraw at the end are skipped.
  const auto unchanged = [errorFlags]() {
    *errorFlags = MqPropVal::kUnchanged;
    return true;
  };
  if (const PartFlagRow* row = FindPartFlagRow(id)) {
    // For row 60 a ticked box stores false in the library flag, and ReadValueFromAttributes turns
    // it round again.
    const bool on = row->negate ? !value->GetBool() : value->GetBool();
    const bool changed = attributes->SetBool(row->libraryID, on);
    if (!changed && !IsTextureRow(id)) return unchanged();
    if (changed && id == 57) {
      // The cut planes' slider range follows the displayed model.
      MqObjectClass* objectClass = GetObjectClass();
      MqObjectClassManager* manager = objectClass ? objectClass->GetManager() : nullptr;
      if (manager) manager->ReadValue(32, 202);
    }
  } else if (const PartColorRow* row = FindPartColorRow(id)) {
    const KxColor3ub color = value->GetColor();
    // Library colours run from 0 to 1, so byte 128 becomes about 0.502. PartColorByte is the way
    // back.
    const float rgb[3] = {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f};
    for (int libraryID : row->libraryIDs)
      if (libraryID) attributes->SetMaterialColor(libraryID, rgb);
    *updateFlags |= 2;
    for (int other : row->refresh)
      if (other) RefreshValue(other);
  } else {
    switch (id) {
      case 52: {
        const bool on = value->GetBool();
        // The fringe type is worked out again only when the switch really moved. Switched on, it
        // is 1 if the case shows node-averaged results and otherwise 0; switched off, it is 2 if
        // the case shows set colours and otherwise 0.
        if (!attributes->SetBool(KX_PB_PA_DRAW_FRINGE_COLORS, on)) return unchanged();
        // A frame set that is not an MqViewCase gives null here, which leaves the type at 0.
        const MqViewCase* viewCase = dynamic_cast<const MqViewCase*>(frameSet);
        int type = 0;
        if (on && viewCase && viewCase->GetShowNodeAvgResults()) type = 1;
        if (!on && viewCase && viewCase->GetShowSetColors()) type = 2;
        attributes->SetInt(KX_PI_PA_FRINGES_TYPE, type);
        break;
      }
      case 64:
        // The setter's answer is not looked at, so applying the same style again still counts as a
        // change.
        attributes->SetInt(KX_PI_PA_DRAW_STYLE, value->GetInt());
        break;
      case 65:
      case 66:
        if (!attributes->SetInt(id == 65 ? KX_PI_PA_LINE_WIDTH : KX_PI_PA_POINT_SIZE,
                                value->GetInt()))
          return unchanged();
        break;
      case 74:
      case 76: {
        // The sheet has a single value for both sides, so front and back are written together.
        // Reading back takes the front one.
        const bool shininess = id == 74;
        attributes->SetInt(shininess ? KX_PI_PA_SHININESS_FRONT : KX_PI_PA_ALPHA_FRONT,
                           value->GetInt());
        attributes->SetInt(shininess ? KX_PI_PA_SHININESS_BACK : KX_PI_PA_ALPHA_BACK,
                           value->GetInt());
        break;
      }
      case 84:
        attributes->SetTextureWrapMode(value->GetInt());
        break;
      case 85:
        attributes->SetFloat(KX_PF_PA_TX_TILE_FACTOR, value->GetFloat());
        break;
      case 88: {
        auto* images = dynamic_cast<MqPropValDynamicEnum*>(value);
        if (!images) return false;
        // The "Load image..." item is a command, not an image. It is exchanged for the ID of the
        // loaded image, or for kNoTextureImage if nothing was loaded, in which case the part ends
        // up without a texture.
        int imageID = images->GetSelectedID();
        if (imageID == kLoadTextureImage) imageID = LoadTextureImage(images);
        KxDataImageManager* manager = PartImageManager();
        attributes->SetTextureImage(
            imageID == kNoTextureImage || !manager ? nullptr : manager->GetImageByID(imageID));
        // Moves the selection off the command item, so that the list names what the part now uses.
        images->Select(imageID);
        break;
      }
      case 89:
        attributes->SetInt(KX_PI_PA_TX_TEXTURE_PLANE, value->GetInt());
        break;
      case 92:
        attributes->SetVector(KX_PV_PA_TX_TEXTURE_MODEL_SCALE, value->GetVector());
        break;
      case 94:
      case 95: {
        // The box's corners have no setter of their own: the record is written and the
        // change reported as the box setter would.
        KxBoundingBox& box = attributes->Texture().coordBox;
        (id == 94 ? box.min : box.max) = value->GetVector();
        attributes->ReportChange(id == 94 ? KX_PV_PA_TX_TEXTURE_COORD_BOX_MIN
                                          : KX_PV_PA_TX_TEXTURE_COORD_BOX_MAX);
        break;
      }
      case 97:
      case 98:
        attributes->Texture().imageScale[id == 97 ? 0 : 1] = value->GetFloat();
        // The scale was written straight into the record, as with the box corners, so the change
        // has to be reported here.
        attributes->ReportChange(id == 97 ? KX_PF_PA_TX_TEXTURE_IMAGE_SCALE_I
                                          : KX_PF_PA_TX_TEXTURE_IMAGE_SCALE_J);
        break;
      case 99:
        ApplyMaterial(value->GetInt(), *attributes);
        break;
      // Row 87, the part report, can be read but not applied, so it ends here along with unknown
      // IDs.
      default:
        ReportError(u"Internal error applying properties.");
        *errorFlags = MqPropVal::kGeneralError;
        return false;
    }
  }
  // Comes after the record has been updated. The early returns above never reach it.
  MqPropInfo* info = value->GetPropInfo();
  if (info && info->m_bNotifyOnChange) OnValueChanged(value);
  RedrawPartCase(frameSet);
  return true;
}

void MqPOPart::ApplyMaterial(int preset, KxFrameSetPartAttributes& attributes)
{
  KxMaterial material;
  // Both presets start from the material of colour index 0. Preset 99 then makes it white, while 0
  // uses the colour now shown in row 68, which therefore has to be read before the rows are
  // refreshed.
  if (preset == 0 || preset == 99) {
    KxMaterialFromColorIndex(0, material);
    unsigned char rgb[3] = {255, 255, 255};
    if (preset == 0) {
      const MqPropVal* color = GetPropVal(68);
      const KxColor3ub c = color ? color->GetColor() : KxColor3ub();
      rgb[0] = c.r;
      rgb[1] = c.g;
      rgb[2] = c.b;
    }
    material.SetColor(rgb);
  } else if (preset >= 1 && preset <= 29) {
    // Preset 1 uses entry 0 and preset 29 entry 28. A number outside the handled ones leaves the
    // material as it was constructed.
    FillPresetMaterial(kPartMaterialPresets[preset - 1], material);
  }
  attributes.SetMaterial(material);
  // The whole material was replaced in the record, so these rows would still show the previous
  // one.
  for (int id : {68, 70, 71, 72, 73, 74}) RefreshValue(id);
}

bool MqPOPart::ReadValue(int index, int* flags)
{
  KxFrameSetPartAttributes* attributes = GetPartAttributes();
  if (!attributes) return false;
  return ReadValueFromAttributes(index, attributes, flags);
}

bool MqPOPart::ReadValueFromAttributes(int index, KxFrameSetPartAttributes* attributes, int* flags)
{
  int ignored = 0;
  if (!flags) flags = &ignored;
  MqPropVal* value = index >= 0 && index < GetNumValues() ? GetValue(index) : nullptr;
  // A bad index is reported as unchanged rather than as a failure, and this is decided before the
  // record is tested.
  if (!value) {
    *flags = MqPropVal::kUnchanged;
    return true;
  }
  *flags = 0;
  if (!attributes) return false;
  const int id = value->GetID();
  // Collects what the value's setter reports; the unchanged bit in it decides below whether
  // dependents are notified.
  int set = 0;
  const KxPartTextureSettings& texture = attributes->Texture();
  if (const PartFlagRow* row = FindPartFlagRow(id)) {
    // Two of the flags are taken directly from the record and the others through the property
    // query. If that query fails, the flag counts as false, which a negated row shows as true.
    KxPropertyValue read(row->libraryID);
    bool on = false;
    if (row->libraryID == KX_PB_PA_DIFFERENT_FRONT_AND_BACK)
      on = attributes->Material().differentBack;
    else if (row->libraryID == KX_PB_PA_TX_AUTO_IMAGE_SCALE)
      on = texture.autoImageScale != 0;
    else if (attributes->GetProperty(row->libraryID, &read))
      on = read.GetBool() != 0;
    value->SetBool(row->negate ? !on : on, &set);
  } else if (const int libraryID = PartColorReadID(id)) {
    const float* c = PartMaterialColor(*attributes, libraryID);
    value->SetColor(KxColor3ub(PartColorByte(c[0]), PartColorByte(c[1]), PartColorByte(c[2])),
                    &set);
  } else {
    switch (id) {
      case 52:
        value->SetBool(attributes->GetDrawFringeColors(), &set);
        break;
      case 64:
        value->SetInt(attributes->GetDrawStyle(), &set);
        break;
      case 65:
        value->SetInt(attributes->Display().lineWidth, &set);
        break;
      case 66:
        value->SetInt(attributes->Display().pointSize, &set);
        break;
      case 74:
        value->SetInt(attributes->Material().shininess[0], &set);
        break;
      case 76:
        value->SetInt(attributes->Material().alpha[0], &set);
        break;
      case 84:
        value->SetInt(texture.wrapMode, &set);
        break;
      case 85:
        value->SetFloat(texture.tileFactor, &set);
        break;
      // The report is made by the view case, so another kind of frame set makes this read fail.
      case 87: {
        const MqViewCase* viewCase = dynamic_cast<const MqViewCase*>(GetFrameSet());
        if (!viewCase) return false;
        int partID = -1, modelID = -1;
        attributes->GetPartIDs(&partID, &modelID);
        value->SetString(viewCase->MakePartReport(partID, modelID), &set);
        break;
      }
      case 88: {
        auto* images = dynamic_cast<MqPropValDynamicEnum*>(value);
        if (!images) return false;
        // Taken before the list is rebuilt, since filling it clears the items. The row counts as
        // unchanged when both the selected ID and the number of items are the same as before.
        const int before = images->GetSelectedID();
        const int items = images->GetNumItems();
        FillTextureImageItems(images);
        const KxDataImageEntry* image = attributes->GetTextureImage();
        const int selected = image ? image->GetID() : kNoTextureImage;
        images->Select(selected);
        if (before == selected && items == images->GetNumItems()) set = MqPropVal::kUnchanged;
        break;
      }
      case 89:
        value->SetInt(texture.texturePlane, &set);
        break;
      case 92:
        value->SetVector(texture.modelScale, &set);
        break;
      case 94:
        value->SetVector(texture.coordBox.min, &set);
        break;
      case 95:
        value->SetVector(texture.coordBox.max, &set);
        break;
      case 97:
      case 98:
        value->SetFloat(texture.imageScale[id == 97 ? 0 : 1], &set);
        break;
      case 99:
        // The preset is not kept in the record.
        value->SetInt(0, &set);
        break;
      // Unlike in ApplyValue, an unknown ID is no error here; the value simply stays as it is.
      default:
        set = MqPropVal::kUnchanged;
        break;
    }
  }
  if (set & MqPropVal::kUnchanged) {
    *flags = MqPropVal::kUnchanged;
  } else {
    // Changed values are announced from here, and ReadAllValues relies on that to avoid announcing
    // them a second time.
    MqPropInfo* info = value->GetPropInfo();
    if (info && info->m_bNotifyOnChange) OnValueChanged(value);
  }
  return true;
}

void MqPOPart::ReadAllValues()
{
  KxFrameSetPartAttributes* attributes = GetPartAttributes();
  if (!attributes) return;
  for (int i = 0; i < GetNumValues(); i++) {
    int flags = 0;
    ReadValueFromAttributes(i, attributes, &flags);
    MqPropVal* value = GetValue(i);
    MqPropInfo* info = value ? value->GetPropInfo() : nullptr;
    // Values that changed were already announced during the read. Announcing the unchanged ones as
    // well brings the enabled states into line even when the sheet already matched the record, for
    // instance on a first read.
    if ((flags & MqPropVal::kUnchanged) && info && info->m_bNotifyOnChange) OnValueChanged(value);
  }
}

void MqPOPart::OnValueChanged(MqPropVal* value)
{
  if (!value) return;
  // Rows that refine a texture setting need texturing itself to be on, whichever value caused this
  // call.
  const MqPropVal* texturing = GetPropVal(80);
  const bool textured = texturing && texturing->GetBool();
  const bool on = value->GetBool();
  switch (value->GetID()) {
    case 61:
      SetValueEnabled(69, on, false);
      break;
    case 75:
      SetValueEnabled(76, on, false);
      break;
    case 80:
      // Rows 85, 90, 92, 94, 95, 97 and 98 are absent because each also depends on one of the four
      // values handled next.
      for (int id : {81, 82, 83, 84, 88, 89, 91, 93, 96}) SetValueEnabled(id, on, false);
      // Runs the rules of these four again with the new texturing state. The recursion is one
      // level deep, since none of their cases calls back. With texturing off, every second-level
      // row ends up disabled.
      for (int id : {84, 91, 93, 96})
        if (MqPropVal* dependent = GetPropVal(id)) OnValueChanged(dependent);
      break;
    case 84:
      // The tile factor can be edited in just this one wrap mode.
      SetValueEnabled(85, textured && value->GetInt() == 10497, false);
      break;
    case 91:
      // Automatic scaling opens the keep-aspect switch and closes the manual scale; turning it off
      // does the reverse. Without texturing both are closed.
      SetValueEnabled(90, textured && on, false);
      SetValueEnabled(92, textured && !on, false);
      break;
    case 93:
      // The box corners are open for editing only while the box is not computed automatically.
      SetValueEnabled(94, textured && !on, false);
      SetValueEnabled(95, textured && !on, false);
      break;
    case 96:
      SetValueEnabled(97, textured && !on, false);
      SetValueEnabled(98, textured && !on, false);
      break;
    default:
      break;
  }
}

void MqPOPart::OnRename(int* updateFlags)
{
  KxFrameSet* frameSet = GetFrameSet();
  if (!frameSet) return;
  KxIntQuad key;
  key.b = GetID();
  // The position of the attribute record is used below as the position of the part in the first
  // frame, so both lists must run in the same order.
  const int index = frameSet->FindPartAttributesIndex(key);
  if (index < 0 || frameSet->GetNumFrames() < 1) return;
  const KxFrame* frame = frameSet->GetFrame(0);
  // The index comes from the attribute list, so it is checked against the frame's own part count.
  const KxPart* part = frame && index < frame->GetNumParts() ? frame->GetPart(index) : nullptr;
  const MqViewCase* viewCase = dynamic_cast<const MqViewCase*>(frameSet);
  KxDatabase* database = viewCase ? viewCase->GetDatabase() : nullptr;
  KxDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
  if (!part || !meta) return;
  // The metadata is keyed by the part's own pair of IDs, which is why the part is looked up
  // instead of using the object's ID.
  const KxIntQuad partID = part->GetPartID();
  KxDataFEMPartInfo* info = meta->FindFEMPartInfo(KxIntCoord2D(partID.a, partID.b));
  if (!info) return;
  info->m_sName = GetName();
  // Set only once the name has been stored; the early returns leave the caller's flags untouched.
  // This replaces earlier bits instead of adding to them.
  if (updateFlags) *updateFlags = 0x62;
  RedrawPartCase(frameSet);
}

void MqPOPart::FillTextureImageItems(MqPropValDynamicEnum* value)
{
  if (!value) return;
  // The list is rebuilt from scratch, so the selection has to be made again by the caller.
  value->ClearItems();
  value->AddItem(kNoTextureImage, KxString(u"None"), false);
  if (KxDataImageManager* images = PartImageManager()) {
    for (int i = 0; i < images->GetNumImages(); i++) {
      const KxDataImageEntry* image = images->GetImage(i);
      // A negative position means that the tag does not occur anywhere in the name.
      if (image && image->GetName().Find(kInternalImageTag) < 0)
        value->AddItem(image->GetID(), image->GetName(), false);
    }
  }
  value->AddItem(kLoadTextureImage, KxString(u"Load image..."), false);
}

int MqPOPart::LoadTextureImage(MqPropValDynamicEnum* value)
{
  const KxString filter = KxQGetImageOpenFilter();
  KxString path;
  // An installed chooser takes precedence over the dialog. With neither available the path stays
  // blank and the method returns kNoTextureImage.
  if (g_mqpopart_chooser) {
    path = g_mqpopart_chooser(filter);
  } else if (MqUILink* link = MqGetUILink()) {
    path = link->GetOpenFileName(filter, "slotLogoFilenameBrowse",
                                 KxString(u"Select file to use as a part texture"));
  }
  // Only a file that can be read is tried; a path never goes anywhere but the reader.
  if (path.IsBlank() || !KxFile::Access(~TexturePathForOpening(path), 0)) return kNoTextureImage;
  KxDataImageManager* images = PartImageManager();
  // One null test covers both a missing image manager and a failed allocation, because the
  // non-throwing new returns null.
  auto* image = images ? new (std::nothrow) KxQRGBImage : nullptr;
  if (!image) return kNoTextureImage;
  // This function holds a reference of its own while loading and adding, so each exit below must
  // release it exactly once.
  KxRefCountClass::AddRef(image);
  if (!image->Load(TexturePathForOpening(path))) {
    ReportLibraryError(image, u"Error loading texture image.");
    KxRefCountClass::Release(image);
    return kNoTextureImage;
  }
  // The name is the path as chosen, before its slashes are converted, and it must be set before
  // the image is added because the manager refuses a name it already has.
  image->SetName(path);
  if (images->AddImage(image) < 0) {
    ReportError(u"A texture with the given filename already exists.");
    KxRefCountClass::Release(image);
    return kNoTextureImage;
  }
  // Read while this function still holds its reference.
  const int id = image->GetID();
  KxRefCountClass::Release(image);  // the image manager holds it now
  // Puts the new image into the list before ApplyValue selects it by its ID.
  FillTextureImageItems(value);
  // The 8 is the number this class passes to its base constructor, and 88 is the texture-image
  // row.
  if (MqUILink* link = MqGetUILink()) link->RefreshObjectProperty(8, 88);
  return id;
}
