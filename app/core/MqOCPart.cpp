/*
 * Builds the property descriptions of model parts and brings the parts' texture images back into
 * step with the file names stored in their values. CreatePropInfos walks a constant table, creates
 * an info object of the right kind for each row and then adds choices and ranges according to the
 * property id. ReloadTextureImages works on the existing properties objects: it first loads images
 * that the shared image manager lacks, then refills each part's image list and restores its
 * choice. Property 88 links the two, since its row gets no items at creation and its list is
 * filled per value.
 */
#include "MqOCPart.h"

#include <new>

#include "KxDataImageManager.h"
#include "KxDataManager.h"
#include "KxError.h"
#include "KxFile.h"
#include "KxQRGBImage.h"
#include "MqDataManager.h"
#include "MqGlobals.h"
#include "MqPOPart.h"
#include "MqPropInfo.h"
#include "MqPropVal.h"

// The position in this array is not the stored value of a plane. CreatePropInfos pairs the
// keywords by position with its own list of labels and derives the values there, so both lists
// must keep the same order and length.
const char16_t* const MqOCPart::kPlaneKeywords[5] = {u"nearest", u"xy", u"xz", u"yz", u"auto"};

namespace {

// Bit flags, so a row may combine them; CreatePropInfos copies each bit to its own member of the
// info object.
enum PartRowFlags : int { kPartNotify = 1, kPartImmediate = 2, kPartReadOnly = 4 };

// One row of the part class's table; kind 0 is a separator of the group.
struct PartPropRow {
  int id;
  // Null for separators and for the information row, in which case the info's keyword is left as
  // constructed.
  const char16_t* keyword;
  // One of the MqPropInfo kinds, which selects the class to create. A kind used in a real row must
  // not be 0, or the row would be taken for a separator.
  int kind;
  int editor;
  const char* label;
  int group;
  int flags;
  const char* help;
};

using K = MqPropInfo;

// The ids tie the rows to code further down: 64, 65, 66, 84, 89 and 99 get their choices by id, 76
// and 85 get their own limits, and ReloadTextureImages looks up 88. Changing one of these ids here
// means changing it there as well. Infos and separators are added in table order, so moving a row
// also moves it relative to the separators of its group.
const PartPropRow kPartPropRows[] = {
    {50, u"visible", K::kBool, 2, "Visible", 0, 0, "Toggle visibility of the selected part."},
    {99, u"material", K::kEnum, 5, "Specify material:", 0, 0,
     "Select a material for the selected part."},
    {68, u"color", K::kColor, 15, "Color:", 0, 0, "Type in or select color for the selected part."},
    {64, u"drawstyle", K::kEnum, 5, "Draw style:", 0, 0,
     "Select draw style for the selected part."},
    {0, nullptr, 0, 0, nullptr, 0, 0, nullptr},
    {62, u"smooth", K::kBool, 2, "Smooth shading", 0, 0,
     "Toggle smooth shading of the selected part."},
    {51, u"mesh", K::kBool, 2, "Mesh", 0, 0, "Toggle mesh viewing of the selected part."},
    {58, u"shrunken", K::kBool, 2, "Shrunken mesh", 0, 0,
     "Toggle shrunken mesh viewing of the selected part."},
    {59, u"outlinemesh", K::kBool, 2, "Outline mesh", 0, 0,
     "Toggle outline mesh viewing of the selected part."},
    {0, nullptr, 0, 0, nullptr, 0, 0, nullptr},
    {75, u"transparent", K::kBool, 2, "Transparent", 0, kPartNotify,
     "Toggle transparency on the selected part. Set alpha value to adjust transparency."},
    {76, u"alpha", K::kInt, 6, "Alpha value", 0, 0, "Transparency: 0=Invisible, 255=Solid"},
    {0, nullptr, 0, 0, nullptr, 0, 0, nullptr},
    {52, u"filledcontours", K::kBool, 2, "Filled contours", 0, 0,
     "Specify if the part should show filled contours of the selected result, or if if should "
     "be drawn in its own color"},
    {53, u"contourlines", K::kBool, 2, "Contour lines", 0, 0,
     "Toggle contour lines on the selected part."},
    {55, u"vectors", K::kBool, 2, "Vectors", 0, 0, "Toggle vectors on the selected part."},
    {57, u"displacements", K::kBool, 2, "Displacements", 0, 0,
     "Toggle displacements of the selected part."},
    {54, u"numericvalues", K::kBool, 2, "Scalar numeric values", 1, 0,
     "Toggle scalar values at nodes (if available) on or off for selected part."},
    {86, u"visualpriority", K::kBool, 2, "Visual priority", 1, 0,
     "Toggle visual priority of the selected part."},
    {56, u"arrowheads", K::kBool, 2, "Show vector arrow heads", 1, 0,
     "Toggle vector arrow heads on the selected part."},
    {60, u"showallnodes", K::kBool, 2, "Show all nodes in part", 1, 0,
     "Toggle showing all nodes of the selected part."},
    {63, u"shading", K::kBool, 2, "Shading (lighting)", 1, 0,
     "Toggle shading (lighting) of the selected part."},
    {0, nullptr, 0, 0, nullptr, 1, 0, nullptr},
    {61, u"separatecolors", K::kBool, 2, "Separate front and back colors", 1, kPartNotify,
     "Display front and back of part with different colors. Not applicable if Filled contours "
     "is enabled for the part."},
    {69, u"backcolor", K::kColor, 15, "Back color:", 1, 0,
     "Type or select back color for the selected part."},
    {0, nullptr, 0, 0, nullptr, 1, 0, nullptr},
    {70, u"ambientcolor", K::kColor, 15, "Ambient color:", 1, 0,
     "Type or select ambient color for the selected part."},
    {71, u"diffusecolor", K::kColor, 15, "Diffuse color:", 1, 0,
     "Type or select diffuse color for the selected part."},
    {72, u"specularcolor", K::kColor, 15, "Specular color:", 1, 0,
     "Type or select specular color for the selected part."},
    {73, u"emissivecolor", K::kColor, 15, "Emissive color:", 1, 0,
     "Type or select emissive color for the selected part."},
    {74, u"shininess", K::kInt, 6, "Shininess:", 1, 0, "Shininess: Min: 0, Max: 128"},
    {0, nullptr, 0, 0, nullptr, 1, 0, nullptr},
    {65, u"linewidth", K::kEnum, 5, "Line width:", 1, 0,
     "Select line width for part, applicable for drawstyles Lines, Outline and Hidden lines."},
    {66, u"pointsize", K::kEnum, 5, "Point size:", 1, 0,
     "Select point size for part, applicable for drawstyle Points"},
    {80, u"textureenable", K::kBool, 2, "Enable texturing", 2, kPartNotify,
     "Toggle texturing of the selected part."},
    {88, u"textureimage", K::kDynamicEnum, 5, "Texture image:", 2, kPartImmediate,
     "Select the texture image of the selected part."},
    {89, u"textureplane", K::kEnum, 5, "Plane:", 2, 0,
     "Select the texture plane of the selected part."},
    {0, nullptr, 0, 0, nullptr, 2, 0, nullptr},
    {84, u"texturewrapmode", K::kEnum, 5, "Wrap mode:", 2, kPartNotify,
     "Select the texture wrap mode of the selected part."},
    {85, u"texturetilefactor", K::kFloat, 11, "Tile factor:", 2, 0,
     "Factor for tiling (a rough measure of how many tiles in each principal direction.) Will "
     "only have effect if texture wrap mode is Repeat (Tile)."},
    {0, nullptr, 0, 0, nullptr, 2, 0, nullptr},
    {81, u"textureenvironment", K::kBool, 2, "Environment mapping", 2, 0,
     "Toggle environment mapping of the selected part."},
    {82, u"texturedecal", K::kBool, 2, "Decal", 2, 0,
     "Enabled: Decal, Disabled: Modulate (part color shines through)."},
    {83, u"texturenearest", K::kBool, 2, "Filter nearest", 2, 0,
     "Enabled: Mag/min filter nearest, Disabled:\xa8Mag/min filter linear."},
    {0, nullptr, 0, 0, nullptr, 2, 0, nullptr},
    {91, u"textureautomodelscale", K::kBool, 2, "Auto model scale", 2, kPartNotify,
     "Compute model scale from part extend."},
    {90, u"texturekeepaspect", K::kBool, 2, "Keep aspect ratio", 2, 0,
     "Toggle keeping the aspect ratio of the texture of the selected part."},
    {92, u"texturemodelscale", K::kVector, 18, "Model scale:", 2, kPartImmediate,
     "Type the texture model scale of the selected part."},
    {93, u"textureautocoordbox", K::kBool, 2, "Auto coordinate box", 2, kPartNotify,
     "Use the part bounding box as a texture coordinate box."},
    {94, u"texturecoordboxmin", K::kVector, 18, "Coordinate box min:", 2, kPartImmediate,
     "Type the minimum corner of the texture coordinate box of the selected part."},
    {95, u"texturecoordboxmax", K::kVector, 18, "Coordinate box max:", 2, kPartImmediate,
     "Type the maximum corner of the texture coordinate box of the selected part."},
    {96, u"textureautoimagescale", K::kBool, 2, "Auto image scale", 2, kPartNotify,
     "Compute the image scale from the aspect ratio of the texture."},
    {97, u"textureimgscales", K::kFloat, 11, "Image scale S:", 2, 0,
     "Type the texture image scale S of the selected part."},
    {98, u"textureimgscalet", K::kFloat, 11, "Image scale T:", 2, 0,
     "Type the texture image scale T of the selected part."},
    {87, nullptr, K::kHtml, 22, "Information", 99, kPartReadOnly, nullptr},
};

// One choice of an enum property; the value is given explicitly and need not match the item's
// position in its list.
struct PartEnumItem {
  int value;
  const char16_t* keyword;
  const char* label;
};

// Standard White has value 99 but stands second, so a material must be looked up by value and not
// by index. This 99 is also unrelated to the property id 99 and the group id 99, which are
// separate sets of numbers.
const PartEnumItem kPartMaterials[] = {
    {0, u"matcolor", "Standard Color"},
    {99, u"matcolorwhite", "Standard White"},
    {1, u"matbrass", "Brass"},
    {2, u"matbronze", "Bronze"},
    {3, u"matpolishedbronze", "Polished Bronze"},
    {4, u"matchrome", "Chrome"},
    {5, u"matcopper", "Copper"},
    {6, u"matpolishedcopper", "Polished Copper"},
    {7, u"matgold", "Gold"},
    {8, u"matpolishedgold", "Polished Gold"},
    {9, u"matpewter", "Pewter"},
    {10, u"matsilver", "Silver"},
    {11, u"matpolishedsilver", "Polished Silver"},
    {12, u"matemerald", "Emerald"},
    {13, u"matjade", "Jade"},
    {14, u"matobsidian", "Obsidian"},
    {15, u"matpearl", "Pearl"},
    {16, u"matruby", "Ruby"},
    {17, u"matturquoise", "Turquoise"},
    {18, u"matblackplastic", "Black Plastic"},
    {19, u"matcyanplastic", "Cyan Plastic"},
    {20, u"matgreenplastic", "Green Plastic"},
    {21, u"matredplastic", "Red Plastic"},
    {22, u"matwhiteplastic", "White Plastic"},
    {23, u"matyellowplastic", "Yellow Plastic"},
    {24, u"matblackrubber", "Black Rubber"},
    {25, u"matcyanrubber", "Cyan Rubber"},
    {26, u"matgreenrubber", "Green Rubber"},
    {27, u"matredrubber", "Red Rubber"},
    {28, u"matwhiterubber", "White Rubber"},
    {29, u"matyellowrubber", "Yellow Rubber"},
};

// Value 5 has no item here: the list goes from 4 to 6, so the item at index 5 is Hidden outlines
// with value 6.
const PartEnumItem kPartDrawStyles[] = {
    {0, u"surface", "Surface"},         {1, u"lines", "Lines"},
    {2, u"points", "Points"},           {3, u"outline", "Outline"},
    {4, u"hiddenline", "Hidden lines"}, {6, u"hiddenoutline", "Hidden outlines"}};

const PartEnumItem kPartWrapModes[] = {{10497, u"repeat", "Repeat (Tile)"},
                                       {10496, u"clamp", "Clamp"},
                                       {33071, u"clamptoedge", "Clamp to edge"}};

// Returns null both for a kind not listed here and when memory runs out; the caller treats the two
// alike and gives up. A new kind in the table therefore needs a case here, or CreatePropInfos
// fails at that row.
MqPropInfo* NewPartPropInfo(int kind)
{
  switch (kind) {
    case K::kBool:
      return new (std::nothrow) MqPropInfoBool;
    case K::kEnum:
      return new (std::nothrow) MqPropInfoEnum;
    case K::kColor:
      return new (std::nothrow) MqPropInfoColor;
    case K::kInt:
      return new (std::nothrow) MqPropInfoInt;
    case K::kFloat:
      return new (std::nothrow) MqPropInfoFloat;
    case K::kVector:
      return new (std::nothrow) MqPropInfoVector;
    case K::kDynamicEnum:
      return new (std::nothrow) MqPropInfoDynamicEnum;
    case K::kHtml:
      return new (std::nothrow) MqPropInfoHtml;
    default:
      return nullptr;
  }
}

}  // namespace

MqOCPart::MqOCPart() : MqObjectClass(8)
{
  SetClassName("MqOCPart");
  TakeTypeIdentity();
  m_sTrContext = u"MqOCPart";
}

MqOCPart::~MqOCPart() = default;

// Returns false at the first group, separator or info that cannot be created or added. What was
// added before that point is not removed here.
bool MqOCPart::CreatePropInfos()
{
  m_sCommandPrefix = u"part";
  const struct {
    int id;
    const char* name;
    const char* comment;
  } groups[] = {{0, "Settings", "Title of Settings tab in part attributes"},
                {1, "Advanced", "Title of advanced tab in part attributes"},
                {2, "Texture", "Title of Texture tab in part attributes"},
                {99, "Info", "Title of info tab in part attributes"}};
  // The comment goes to Tr along with the name as context for translators. The ids are those used
  // in the group column of the table.
  for (const auto& group : groups)
    if (!AddPropGroup(group.id, Tr(KxString(group.name), KxString(group.comment)))) return false;
  for (const PartPropRow& row : kPartPropRows) {
    // Separators go straight into the list and have no info object, so none of the steps below
    // apply to them.
    if (row.kind == 0) {
      if (!m_apPropInfos.AddSeparator(row.group, -1)) return false;
      continue;
    }
    MqPropInfo* info = NewPartPropInfo(row.kind);
    if (!info) return false;
    info->m_iID = row.id;
    info->m_iEditorType = row.editor;
    info->m_sLabel = Tr(KxString(row.label));
    info->m_iGroupID = row.group;
    // Keyword and help may be null in the table, so both are tested before a string is made from
    // them.
    if (row.keyword) info->m_sKeyword = row.keyword;
    if (row.help) info->m_sHelpText = Tr(KxString(row.help));
    info->m_bNotifyOnChange = (row.flags & kPartNotify) != 0;
    info->m_bApplyImmediately = (row.flags & kPartImmediate) != 0;
    info->m_bReadOnly = (row.flags & kPartReadOnly) != 0;
    // The cast picks out infos that hold a fixed list of choices. The texture image row, 88,
    // matches none of the ids tested below and so gets no items here.
    if (auto* items = dynamic_cast<MqPropInfoEnum*>(info)) {
      const auto addAll = [&](const PartEnumItem* first, const PartEnumItem* last) {
        for (const PartEnumItem* item = first; item != last; item++)
          items->AddItem(Tr(KxString(item->label)), KxString(item->keyword), item->value);
      };
      if (row.id == 99) addAll(std::begin(kPartMaterials), std::end(kPartMaterials));
      if (row.id == 64) addAll(std::begin(kPartDrawStyles), std::end(kPartDrawStyles));
      if (row.id == 84) addAll(std::begin(kPartWrapModes), std::end(kPartWrapModes));
      // Line width and point size share one list of sizes, with the size itself as the item value.
      if (row.id == 65 || row.id == 66) {
        // Numbers are their own keyword and label, untranslated.
        for (int size : {1, 2, 3, 4, 5, 10, 20}) {
          // Line widths stop at 5, while point sizes go on to 10 and 20. The break relies on the
          // sizes being in ascending order.
          if (row.id == 65 && size > 5) break;
          const KxString text = KxString::Formatted(u"%d", size);
          items->AddItem(text, text, size);
        }
      }
      if (row.id == 89) {
        const char* const labels[5] = {"Nearest", "XY", "XZ", "YZ", "Auto"};
        // Nearest is listed first but has value 4, and the others move down by one: XY is 0, XZ is
        // 1, YZ is 2 and Auto is 3. Code reading the property must use these values and not the
        // list position.
        for (int k : {0, 1, 2, 3, 4})
          items->AddItem(Tr(KxString(labels[k])), KxString(kPlaneKeywords[k]), k == 0 ? 4 : k - 1);
      }
    }
    if (auto* ints = dynamic_cast<MqPropInfoInt*>(info)) {
      // Alpha, 76, runs from 0 to 255. Any other integer row gets 0 to 128, which suits shininess,
      // 74; a new integer property with another range needs its own case.
      const int top = row.id == 76 ? 255 : 128;
      ints->m_iMin = ints->m_iSpinMin = 0;
      ints->m_iMax = ints->m_iSpinMax = top;
    }
    if (auto* floats = dynamic_cast<MqPropInfoFloat*>(info)) {
      // The tile factor, 85, starts its slider just above zero, while the image scales 97 and 98
      // may slide down to 0. Only slider members are set here.
      floats->m_fSliderMin = row.id == 85 ? 0.0001f : 0.0f;
      floats->m_fSliderMax = 30.0f;
      floats->m_fSliderStep = 1.0f;
    }
    // The info is added only after its choices and ranges are complete.
    if (!AddPropInfo(info)) return false;
  }
  return true;
}

namespace {

// The texture file a part's value names; blank when it names none (no item selected and
// no pending name, as in a value that never held one).
KxString StoredTextureName(MqPropValDynamicEnum* value)
{
  // A selected id without a matching item is not enough to call the value blank, because a pending
  // name may still hold a file whose image is not loaded. With id -1 and pending name "a.png" the
  // name is kept; with a blank pending name the result is empty.
  if (value->FindItemIndex(value->GetSelectedID()) < 0 && value->GetPendingName().IsBlank())
    return KxString(u"");
  return value->GetItemName();
}

}  // namespace

// Works in two passes over the parts. The first tries to load each named image that the manager
// does not hold, and the second refills the lists and restores the choices. Keeping them apart
// means that no list is refilled before loading has been tried for every part. A part whose image
// fails to load does not stop the others.
void MqOCPart::ReloadTextureImages()
{
  KxDataManager* data = MqGetDataManager();
  KxDataImageManager* images = data ? data->GetDataImageManager() : nullptr;
  // Without a data manager or image manager this pass is skipped, but the second pass still runs.
  for (int i = 0; images && i < GetNumPropertiesObjects(); i++) {
    MqPropertiesObject* object = GetPropertiesObject(i);
    auto* value = object ? dynamic_cast<MqPropValDynamicEnum*>(object->GetPropVal(88)) : nullptr;
    if (!value) continue;
    const KxString name = StoredTextureName(value);
    // Nothing is loaded for a part without a texture, for the item None or for an image already
    // held. Parts that share a file therefore load it once, since the first one adds it under the
    // name the next one looks up.
    if (name.IsBlank() || name == KxString(u"None") || images->FindImage(name)) continue;
    auto* image = new (std::nothrow) KxQRGBImage;
    if (!image) continue;
    // This function holds its own reference while it loads the image and hands it over, and gives
    // it up at the end of the round.
    KxRefCountClass::AddRef(image);
    // Stored paths may carry '\' from other systems; the name stays the stored text,
    // because a later load finds the image by that name.
    const KxString path = MqPOPart::TexturePathForOpening(name);
    // A missing file is passed over in silence; one that is there but does not load (a
    // pipe or a folder, which is never opened, or a damaged image) is named with its cause.
    if (KxFile::Access(~path, 0)) {
      if (image->Load(path)) {
        // The name is set before the image is added, and it is the stored text, not the converted
        // path used for opening.
        image->SetName(name);
        images->AddImage(image);
      } else {
        KxError error;
        image->GetError(error);
        Warning(u"Texture image %s not loaded\n%s", ~name, ~error.GetText(false, -1));
      }
    }
    // Reached whether the file was missing, failed to load or was added, so the reference taken
    // above is dropped on each of these paths.
    KxRefCountClass::Release(image);
  }
  for (int i = 0; i < GetNumPropertiesObjects(); i++) {
    MqPropertiesObject* object = GetPropertiesObject(i);
    auto* value = object ? dynamic_cast<MqPropValDynamicEnum*>(object->GetPropVal(88)) : nullptr;
    if (!value) continue;
    // Read before the refill, because the name depends on the current selection and items, which
    // the refill is about to replace.
    const KxString name = StoredTextureName(value);
    MqPOPart::FillTextureImageItems(value);
    int flags = 0;
    // A blank name selects the entry for no texture. Any other name, None included, is matched
    // against the new items by FromText. When that fails, the name is kept with selection -1, so a
    // later call finds it through StoredTextureName and can try the file again.
    if (name.IsBlank())
      value->Select(MqPOPart::kNoTextureImage);
    else if (!value->FromText(name, &flags))
      // A name without a loaded image selects nothing and stays the value's text.
      value->SetSelection(-1, name);
  }
}
