// The case folder's images and the rewriting of the case properties for the archive:
// preview image, logo, navigation-cube faces, part textures, and the property values
// that only make sense in the running program (images, geometry IDs, display settings).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>
#include <string>

#include "KxAPIPropertyIDs.h"
#include "KxColorLegend.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDataImageManager.h"
#include "KxDataManager.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetPartAttributes.h"
#include "KxImageExporter.h"
#include "KxNavigationCube.h"
#include "KxOKxFxAccess.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxOKxFxExport.h"
#include "KxPart.h"
#include "KxPropertyGroupAPI.h"
#include "KxRGBImage.h"
#include "KxVectorSettings.h"
#include "KxView.h"
#include "KxXmlElement.h"

namespace {

// Draw style number that PropsIsOutline compares with when a part's nodes are mapped to polygon
// nodes.
const int kPropsOutlineStyle = 3;

// The image an object-valued property holds, or null.
KxRGBImage* PropsImage(const KxPropertyValue* value)
{
  // The cast gives null both for a property without an object and for an object of another class,
  // so callers need one test only.
  return value ? dynamic_cast<KxRGBImage*>(value->GetObject()) : nullptr;
}

// A part that is null or has no attributes counts as not being outlined.
bool PropsIsOutline(const KxPart* part)
{
  const KxFrameSetPartAttributes* attributes = part ? part->GetAttributes() : nullptr;
  return attributes && attributes->GetDrawStyle() == kPropsOutlineStyle;
}

}  // namespace

// Builds the archive path from the bare image name. For ID 12, name "C:\maps\wood.old.png" and
// folder "Case1", the result is "Case1\Textures\IMG_12_wood.old.jpg", or ".raw" with raw textures.
// The ID keeps images with equal file names apart. ExportPartTextures writes under this path and
// ModifyProperiesForExport stores it in the properties, so both must pass the same ID, name and
// folder.
KxString KxFxExport::GetTextureMemberName(int imageID, const KxString& imageName,
                                          const KxString& caseFolder) const
{
  std::u16string base(~imageName);
  // Both kinds of slash are accepted. The folder goes first, so a dot in a folder name cannot be
  // mistaken for the start of the extension.
  const size_t slash = base.find_last_of(u"\\/");
  if (slash != std::u16string::npos) base = base.substr(slash + 1);
  // Cuts at the last dot alone: "wood.old.png" becomes "wood.old". A name without a dot is kept
  // whole.
  const size_t dot = base.find_last_of(u'.');
  if (dot != std::u16string::npos) base = base.substr(0, dot);
  base.erase(std::remove(base.begin(), base.end(), u'"'), base.end());
  return caseFolder + u"\\Textures\\" + KxString::Formatted("IMG_%d_", imageID) +
         KxString(base.c_str()) + (m_options.m_bRawTextures ? u".raw" : u".jpg");
}

// Renders the view off screen into an image and stores it under the given member name. The
// overlays are switched in the live view itself, so the method has to put them back before it
// returns.
bool KxFxExport::WriteSnapshot(KxView* view, const KxString& memberName)
{
  const KxString loc = KX_LOC("KxFxExport::WriteSnapshot()");
  if (!view) return SetError(loc, KX_ERR_NO_DATA, KxString(u""));
  if (!m_pArchive) return false;
  KxImageExporter exporter;
  exporter.SetUsePBuffer(true);
  exporter.SetImageSize(m_options.m_iSnapshotWidth, m_options.m_iSnapshotHeight);
  KxNavigationCube* cube = view->GetNavigationCube();
  // A reference into the view's settings, not a copy: SetShow changes what the view displays.
  KxInfoBox& infoBox = view->GetViewSettings().GetInfoBox();
  // Both states are read before anything is hidden, since they are needed to restore the view.
  const bool cubeShown = cube && cube->GetEnabled();
  const bool infoShown = infoBox.GetShow();
  if (m_options.m_bSnapshotHideOverlays) {
    if (cube) cube->SetEnabled(false);
    infoBox.SetShow(false);
  }
  KxRGBImage image;
  const bool rendered = exporter.AttachView(view) && exporter.Render(&image);
  exporter.DetachView();
  // Restored ahead of the test for a failed rendering, so the error return leaves the overlays as
  // they were too. If nothing was hidden, this writes back the same values.
  if (cube) cube->SetEnabled(cubeShown);
  infoBox.SetShow(infoShown);
  if (!rendered)
    return SetErrorFrom(loc, exporter, KX_ERR_KXF_EXPORT, "Error rendering snapshot image");
  if (!m_pArchive->WriteImage(memberName, image))
    return SetErrorFrom(loc, *m_pArchive, KX_ERR_KXF_EXPORT,
                        "Error writing the snapshot image to the KxFx file.");
  return true;
}

// Works in two steps: collect the IDs of the texture images used by the part attributes of all
// frame sets in the view, then write each image once. Images that no part uses are not written.
bool KxFxExport::ExportPartTextures(KxView* view, const KxString& caseFolder)
{
  const KxString loc = KX_LOC("KxFxExport::ExportPartTextures()");
  if (!view || !m_pArchive) return false;
  KxIntArray ids;
  KxDataImageManager* images = nullptr;
  for (int f = 0; f < view->GetNumFrameSets(); ++f) {
    KxFrameSet* frameSet = view->GetFrameSet(f);
    if (!frameSet) continue;
    KxDataManager* manager = frameSet->GetDataManager();
    if (manager && !images) images = manager->GetDataImageManager();
    for (int i = 0; i < frameSet->GetNumPartAttributes(); ++i) {
      const KxFrameSetPartAttributes* attributes = frameSet->GetPartAttributes(i);
      const KxDataImageEntry* image = attributes ? attributes->GetTextureImage() : nullptr;
      // Several parts often share a texture. Find gives a negative result for an ID not yet in the
      // list, so each ID is added once.
      if (image && ids.Find(image->GetID()) < 0) ids.Add(image->GetID());
    }
  }
  // Sorted so that the images go into the archive in order of ID, whatever the order of frame sets
  // and parts.
  std::sort(ids.GetData(), ids.GetData() + ids.GetCount());
  // Without an image manager the loop does not run and the method succeeds. An ID whose entry is
  // not an RGB image is skipped in the same way.
  for (int i = 0; i < ids.GetCount() && images; ++i) {
    KxRGBImage* image = dynamic_cast<KxRGBImage*>(images->GetImageByID(ids[i]));
    if (!image) continue;
    const KxString member = GetTextureMemberName(ids[i], image->GetName(), caseFolder);
    if (!m_pArchive->WriteImage(member, *image))
      return SetErrorFrom(
          loc, *m_pArchive, KX_ERR_KXF_EXPORT,
          KxString(u"Error writing texture: \"") + member + u"\" to the KxFx file.");
  }
  return true;
}

// Replaces an image held by a property with the archive path of that image, because the object
// itself has no meaning outside the running program.
bool KxFxExport::ExportRGBImageProperty(KxPropertyValue* value, const KxString& caseFolder,
                                        const KxString& fileName)
{
  const KxString loc = KX_LOC("KxFxExport::ExportRGBImageProperty()");
  if (!value || !m_pArchive) return false;
  const KxRGBImage* image = PropsImage(value);
  if (!image) {
    // A property without an image becomes an empty string, which counts as success.
    value->SetString(KxString(u""));
    return true;
  }
  const KxString member = caseFolder + u"\\Textures\\" + fileName;
  if (!m_pArchive->WriteImage(member, *image))
    return SetErrorFrom(loc, *m_pArchive, KX_ERR_KXF_EXPORT,
                        "Error writing the image to the KxFx file.");
  // Set after the write, so a failed write leaves the property with its image.
  value->SetString(member);
  return true;
}

// Translates what an annotation is attached to into the numbering of the exported model. The
// geometry key changes in every case; node and element numbers change only for the polygon model,
// where they are replaced by polygon node and polygon numbers. The two property IDs name the
// anchor's type and its item. An annotation without the item property is left alone and counts as
// success.
bool KxFxExport::RemapAnnotationAnchor(KxFrameSet* frameSet, KxPropertyGroupAPI* group,
                                       const KxFxGeometryIDMap& map, int typeProperty,
                                       int itemProperty)
{
  KxPropertyValue* itemValue = group->FindProperty(itemProperty);
  if (!itemValue) return true;
  KxPartItem item = itemValue->GetPartItem();
  int anchorType = group->GetInt(typeProperty, 0);
  if (m_options.m_bPolygonModel) {
    const KxPart* part = nullptr;
    // Stops at the first frame that contains the part. If no frame does, the item number stays as
    // it is and just the key is translated below.
    for (int f = 0; f < frameSet->GetNumFrames() && !part; ++f) {
      const KxFrame* frame = frameSet->GetFrame(f);
      if (frame) part = frame->FindPart(item);
    }
    if (part) {
      // Type 1 holds a node number directly. Type 5 holds an element and, in subItem, the position
      // of a node within it, which has to be resolved to a node number first.
      if (anchorType == 1 || anchorType == 5) {
        int node = item.item;
        const KxDataFEMElements* elements =
            part->GetFEMPart() ? part->GetFEMPart()->GetElements() : nullptr;
        bool mapNode = anchorType == 1;
        if (anchorType == 5 && elements && item.item >= 0 &&
            item.item < elements->GetNumElements() &&
            item.subItem < elements->GetNumElementNodes(item.item)) {
          // If element 7 has the nodes 40, 41, 57, 58 and subItem is 2, node becomes 57. An
          // element outside the part's range leaves mapNode false, and the anchor keeps its type
          // and item.
          node = elements->GetElementNodes(item.item)[item.subItem];
          mapNode = true;
        }
        if (mapNode) {
          KxIntArray nodeMap;
          if (!part->GetPartNodeToPolygonNodeMapping(nodeMap, PropsIsOutline(part))) return false;
          // Continuing with node 57: if nodeMap[57] is 12, the anchor's item becomes 12. A node
          // outside the map gives -1.
          item.item = node >= 0 && node < nodeMap.GetCount() ? nodeMap[node] : -1;
          if (anchorType == 5) {
            // The item is now a plain node number, so the type must change along with it;
            // otherwise 12 would be read as an element.
            anchorType = 1;
            group->SetInt(typeProperty, 1, true);
          }
        }
      } else if (anchorType == 4) {
        // The list is indexed by polygon and holds element numbers, so the lookup runs backwards.
        // With 3, 3, 5, 8 in the list, element 5 becomes polygon 2 and element 3 becomes 0, its
        // first polygon. An element not in the list gives a negative number.
        KxIntArray polygons;
        if (!part->GetPolygonToElementMapping(polygons, true, false)) return false;
        item.item = polygons.Find(item.item);
      }
    }
  }
  // Has to follow the part lookup above, which needs the key as the frames know it.
  item.key.a = map.Find(item.key.a);
  item.key.d = 1;
  itemValue->SetPartItem(item);
  return true;
}

// Rewrites the collected property groups in place, in two passes: the first adapts values by group
// class, the second removes groups that the archive does not take. It can also write the logo, add
// its element to caseElement and write the cube's face images. A negative firstPlotBlockID means
// that there are no plot blocks to refer to.
bool KxFxExport::ModifyProperiesForExport(KxPropertyGroupAPI* groups, KxView* view,
                                          KxFrameSet* frameSet, TiXmlElement* caseElement,
                                          const KxString& caseFolder, const KxFxGeometryIDMap& map,
                                          int firstPlotBlockID)
{
  const KxString loc = KX_LOC("KxFxExport::ModifyProperiesForExport()");
  if (!groups || !view || !frameSet) return false;
  KxDataManager* manager = frameSet->GetDataManager();
  KxDataImageManager* images = manager ? manager->GetDataImageManager() : nullptr;
  const bool transformations = HasPartTransformations(frameSet);
  int plotBlockID = firstPlotBlockID;
  for (int g = 0; g < groups->GetNumSubGroups(); ++g) {
    KxPropertyGroupAPI* group = groups->GetGroup(g);
    if (!group) continue;
    switch (group->GetClass()) {
      case KX_CT_FRAME_GENERATOR_SETTINGS: {
        KxIntArray one;
        one.Add(1);
        KxIntArray existing;
        // Evaluated before the group is changed. A group that already lists transformation results
        // keeps its list; the single ID 1 is put in only where the list is empty and the frame set
        // has part transformations.
        const bool hadTransformations =
            group->GetIntArray(KX_PI_FG_TRANSFORMATION_RESULT_IDS, &existing) &&
            existing.GetCount() > 0;
        group->RemoveProperties(KX_PI_FG_FEM_MODEL_IDS);
        group->SetIntArray(KX_PI_FG_FEM_MODEL_IDS, &one);
        if (m_options.m_bPolygonModel) {
          group->SetInt(KX_PI_FG_SET_MODE, 0, true);
          group->RemoveProperties(KX_PI_FG_VISIBLE_SET_IDS);
        }
        if (!hadTransformations && transformations) {
          group->RemoveProperties(KX_PI_FG_TRANSFORMATION_RESULT_IDS);
          group->SetIntArray(KX_PI_FG_TRANSFORMATION_RESULT_IDS, &one);
        }
        break;
      }
      case KX_CT_PART_ATTRIBUTES: {
        // The same ID 1 that the model list of the frame generator group is set to.
        if (group->GetNumObjectIDs() > 2) group->SetObjectID(2, 1);
        KxPropertyValue* texture = group->FindProperty(KX_PS_PA_TX_TEXTURE_IMAGE_NAME);
        KxDataImageEntry* image =
            texture && images ? images->FindImage(texture->GetString()) : nullptr;
        // Turns the image name into the path under which ExportPartTextures stores the image. A
        // name unknown to the image manager is left unchanged.
        if (image)
          texture->SetString(GetTextureMemberName(image->GetID(), image->GetName(), caseFolder));
        break;
      }
      case KX_CT_SCALAR_SETTINGS:
        if (m_options.m_bPolygonModel) group->SetBool(KX_PB_SA_AUTO_FULL_RANGE, false, true);
        break;
      case KX_CT_COLOR_LEGEND_SETTINGS:
        // Object ID 1 being 0 marks the legends handled here, which fits the 0 passed to
        // GetColorLegend for the level groups below. Their range becomes 0 to 1, in line with
        // values stored relative to the legend.
        if (m_options.m_bRelativeValues && group->GetObjectID(1) == 0) {
          group->SetFloat(KX_PF_CL_RANGE_MIN, 0.0f, true);
          group->SetFloat(KX_PF_CL_RANGE_MAX, 1.0f, true);
        }
        break;
      case KX_CT_COLOR_LEGEND_LEVEL:
        if (m_options.m_bRelativeValues && group->GetObjectID(1) == 0) {
          const KxResultID result(group->GetObjectID(2), group->GetObjectID(3));
          const KxColorLegend* legend = frameSet->GetColorLegend(0, result);
          // Leaves the switch, so a level without a legend keeps its absolute limits.
          if (!legend) break;
          const KxFloatRange range = legend->GetRange();
          const float span = range.max - range.min;
          // Maps a value into the legend range: with a range of 10 to 50, a level from 20 to 30
          // becomes 0.25 to 0.5 with size 0.25. If the range has practically no width, both limits
          // become FLT_MAX instead of being divided by zero, and the size comes out as 0.
          auto relative = [&](float v) {
            return std::fabs(span) < 1e-30f ? FLT_MAX : (v - range.min) / span;
          };
          const float lo = relative(group->GetFloat(KX_PF_LL_RANGE_MIN, range.min));
          const float hi = relative(group->GetFloat(KX_PF_LL_RANGE_MAX, range.max));
          group->SetFloat(KX_PF_LL_RANGE_MIN, lo, true);
          group->SetFloat(KX_PF_LL_RANGE_MAX, hi, true);
          group->SetFloat(KX_PF_LL_SIZE, hi - lo, true);
        }
        break;
      case KX_CT_VECTOR_SETTINGS: {
        const KxResultID result(group->GetObjectID(1), group->GetObjectID(2));
        const KxVectorSettings* settings = frameSet->GetVectorSettings(result);
        // Stays 0 without relative values, when nothing below may be scaled by it.
        const float largest =
            m_options.m_bRelativeValues ? LargestVectorLength(frameSet, result) : 0;
        if (group->GetBool(KX_PB_VA_AUTO_SCALE, false)) {
          // Automatic scaling is replaced by the factor in force now, so that the exported case
          // does not depend on working it out again.
          group->SetBool(KX_PB_VA_AUTO_SCALE, false, true);
          if (settings) {
            float factor = settings->GetAutoScale() ? settings->GetAutoScaleFactor()
                                                    : settings->GetVectorScaleFactor();
            // Dividing the vectors by the largest length and multiplying the factor by it cancel
            // out. With a largest length of 20 and a factor of 0.5, a vector of length 8 is drawn
            // 4 long; as 0.4 with a factor of 10 it is still 4.
            if (m_options.m_bRelativeValues) factor *= largest;
            group->SetFloat(KX_PF_VA_VECTOR_SCALE_FACTOR, factor, true);
          }
        } else if (m_options.m_bRelativeValues && settings) {
          group->SetFloat(KX_PF_VA_VECTOR_SCALE_FACTOR,
                          group->GetFloat(KX_PF_VA_VECTOR_SCALE_FACTOR, 1.0f) * largest, true);
        }
        // The limits are lengths and so are divided like the vectors: 5 becomes 0.25 for a largest
        // length of 20. The lower bound prevents a division by zero when the vectors vanish.
        if (m_options.m_bRelativeValues && largest >= 1e-30f) {
          for (int id : {KX_PF_VA_CLAMP_RANGE_MIN, KX_PF_VA_CLAMP_RANGE_MAX,
                         KX_PF_VA_VISIBLE_RANGE_MIN, KX_PF_VA_VISIBLE_RANGE_MAX}) {
            KxPropertyValue* v = group->FindProperty(id);
            if (v) v->SetFloat(v->GetFloat() / largest);
          }
        }
        break;
      }
      case KX_CT_ANIMATION_CONTROL:
        // The setting is touched only if there is something to animate, that is, more than one
        // frame.
        if (view->GetAnimationControl()->GetNumAnimationFrames() > 1)
          group->SetBool(KX_PB_AC_ANIMATION_RUNNING, m_options.m_bStartAnimation, true);
        break;
      case KX_CT_VIEW_SETTINGS: {
        const KxRGBImage* logo = PropsImage(group->FindProperty(KX_PG_VS_LO_LOGO_IMAGE));
        // The logo is written if it is switched on and there is a case element to describe it. Its
        // placement goes into the element's attributes, as the properties themselves are removed
        // below.
        if (logo && group->GetBool(KX_PB_VS_LO_LOGO_SHOW, false) && caseElement) {
          const KxString member = caseFolder + u"\\Logo.jpeg";
          if (!m_pArchive->WriteImage(member, *logo))
            return SetErrorFrom(loc, *m_pArchive, KX_ERR_KXF_EXPORT,
                                "Error writing the view logo to the KxFx file.");
          KxXmlElement* e = KxXmlElement::AddElement(caseElement, KxString("Logo"), -1, KxString());
          if (!e) return SetAllocError(loc);
          e->SetAttribute(KxString("ImageFilename"), member);
          e->SetAttribute(KxString("Position"), group->GetInt(KX_PI_VS_LO_LOGO_POSITION, 0));
          e->SetAttribute(KxString("ScaleX"), group->GetFloat(KX_PF_VS_LO_LOGO_XSCALE, 1.0f));
          e->SetAttribute(KxString("ScaleY"), group->GetFloat(KX_PF_VS_LO_LOGO_YSCALE, 1.0f));
          e->SetAttribute(KxString("OffsetX"), group->GetInt(KX_PI_VS_LO_LOGO_XOFFSET, 0));
          e->SetAttribute(KxString("OffsetY"), group->GetInt(KX_PI_VS_LO_LOGO_YOFFSET, 0));
        }
        // Comes last because the image and the placement are read from these properties. The loop
        // removes each ID from the first constant to the last, so it relies on the logo properties
        // being numbered in one run between them.
        for (int id = KX_PB_VS_LO_LOGO_SHOW; id <= KX_PI_VS_LO_LOGO_YOFFSET; ++id)
          group->RemoveProperties(id);
        break;
      }
      case KX_CT_NAVIGATION_CUBE: {
        static const char* const kFaces[] = {"NavCube_PosX.jpg", "NavCube_NegX.jpg",
                                             "NavCube_PosY.jpg", "NavCube_NegY.jpg",
                                             "NavCube_PosZ.jpg", "NavCube_NegZ.jpg"};
        // The six image properties must have consecutive IDs in the order of kFaces: k = 3 is
        // paired with "NavCube_NegY.jpg".
        for (int k = 0; k < 6; ++k) {
          KxPropertyValue* value = group->FindProperty(KX_PG_NC_POS_X_IMAGE + k);
          if (value && !ExportRGBImageProperty(value, caseFolder, KxString(kFaces[k])))
            return false;
        }
        break;
      }
      case KX_CT_ANNOTATION: {
        // Each table holds pairs of property IDs, the anchor type followed by the anchor item,
        // with one pair per anchor point.
        static const int kNote[] = {20015, 20016};
        static const int kDistance[] = {20030, 20031, 20033, 20034};
        static const int kLine[] = {20063, 20064, 20066, 20067};
        static const int kAngle[] = {20090, 20091, 20093, 20094, 20096, 20097};
        const int kind = group->GetObjectID(2);
        const int* pairs = kind == 1   ? kNote
                           : kind == 2 ? kDistance
                           : kind == 3 ? kLine
                           : kind == 5 ? kAngle
                                       : nullptr;
        // Number of pairs to take from the chosen table. Kind 5 has three, and k = 2 reads 20096
        // and 20097. Other kinds get a count of 0, so the null table is not read.
        const int count = kind == 1 ? 1 : kind == 2 || kind == 3 ? 2 : kind == 5 ? 3 : 0;
        for (int k = 0; k < count; ++k)
          RemapAnnotationAnchor(frameSet, group, map, pairs[2 * k], pairs[2 * k + 1]);
        break;
      }
      case KX_CT_EMBEDDED_2D_PLOT_CURVE:
        // Curves are numbered in the order of their groups: starting from 7, the third curve gets
        // block 10 only if four were met, and 9 as the third. The plot blocks must have been given
        // IDs in that same order.
        if (m_options.m_bExport2DPlots && plotBlockID >= 0) {
          group->SetInt(KX_PI_EC_2DPLOT_BLOCK_ID, plotBlockID, true);
          group->SetInt(KX_PI_EC_2DPLOT_VARIABLE_IDX_X, 0, true);
          group->SetInt(KX_PI_EC_2DPLOT_VARIABLE_IDX_Y, 1, true);
          ++plotBlockID;
        }
        break;
      default:
        break;
    }
  }
  // Runs backwards, because removing a group shifts the ones after it, and those have been dealt
  // with already.
  for (int g = groups->GetNumSubGroups() - 1; g >= 0; --g) {
    const KxPropertyGroupAPI* group = groups->GetGroup(g);
    if (!group) continue;
    const int type = group->GetClass();
    const bool plot = type == KX_CT_EMBEDDED_2D_PLOT || type == KX_CT_EMBEDDED_2D_PLOT_CURVE;
    if ((plot && !m_options.m_bExport2DPlots) ||
        (type == KX_CT_COLOR_LEGEND_LEVEL && group->GetObjectID(1) == 2))
      groups->RemoveSubGroupAt(g);
  }
  return true;
}

// Replaces the properties of a case already in the archive with those of the view, keeping its
// stored model. The geometry IDs are read from the stored database, the groups are adapted with
// them, and then the properties, the snapshot, the case document and the textures are written. A
// negative frameSetIndex selects the view's current frame set.
bool KxFxExport::UpdateCaseProperties(int caseID, KxView* view, int frameSetIndex)
{
  const KxString loc = KX_LOC("KxFxExport::UpdateCaseProperties(");
  if (!m_pArchive || !view) return false;
  KxFxCaseEntry entry;
  if (!m_pArchive->GetCaseByID(caseID, &entry))
    return SetErrorFrom(loc, *m_pArchive, KX_ERR_INCONSISTENT_DATA,
                        "Case with the given ID not found");
  KxFrameSet* frameSet =
      frameSetIndex < 0 ? view->GetCurrentFrameSet() : view->GetFrameSet(frameSetIndex);
  if (!frameSet) return SetError(loc, KX_ERR_INCONSISTENT_DATA, "No frameset to export");
  KxRefPtr<KxPropertyGroupAPI> groups(new (std::nothrow) KxPropertyGroupAPI);
  if (!groups) return SetAllocError(loc);
  if (!CollectGroups(view, frameSet, groups.get(), loc)) return false;
  KxFxGeometryIDMap map;
  {
    // Opened just to fill the map, and closed at the end of this scope before the case document is
    // read.
    KxFxDatabase database(m_pArchive.get());
    KxFxDatabaseEntry databaseEntry;
    if (!m_pArchive->GetDatabaseByID(entry.DatabaseID, &databaseEntry))
      return SetErrorFrom(loc, *m_pArchive, KX_ERR_INCONSISTENT_DATA, "Cannot read database info");
    if (!database.Parse(databaseEntry.XmlFile))
      return SetErrorFrom(loc, database, KX_ERR_INCONSISTENT_DATA, "Error parsing the database");
    KxFxGeometryBlock* geometry =
        dynamic_cast<KxFxGeometryBlock*>(database.GetBlock(KX_FX_BLOCK_GEOMETRY, 1));
    if (!geometry) return SetError(loc, KX_ERR_INCONSISTENT_DATA, "Could not find geometry info");
    if (!geometry->ReadBlock())
      return SetErrorFrom(loc, *geometry, KX_ERR_FILE_READ, "Error reading geometry block");
    for (int s = 0; s < geometry->GetNumStates(); ++s) {
      const KxFxGeometryState* state = geometry->GetState(s);
      // Links the API geometry IDs kept with each stored state to that state's geometry ID, which
      // RemapAnnotationAnchor looks up.
      if (state) map.Add(state->m_aAPIGeometryIDs, state->m_iGeometryID);
    }
  }
  KxXmlDocument document;
  if (!m_pArchive->ReadXmlFile(entry.XmlFile, &document))
    return SetErrorFrom(loc, *m_pArchive, KX_ERR_INVALID_BLOCK_XML, u"(C ID %d)", caseID);
  TiXmlElement* root = document.RootElement();
  if (!root || root->ValueStr() != "Case")
    return SetError(loc, KX_ERR_INVALID_BLOCK_XML, u"Invalid Case.xml file (C ID %d)", caseID);
  // The logo is stored anew: an earlier one's element goes rather than standing twice.
  while (TiXmlElement* old = root->FirstChildElement("Logo")) root->RemoveChild(old);
  // Needs the finished ID map and the case root, to which it may add the new logo element. The -1
  // keeps the plot block references of the curves unchanged.
  ModifyProperiesForExport(groups.get(), view, frameSet, root, entry.Folder, map, -1);
  if (!m_pArchive->WriteDataProperties(entry.Folder + u"\\Properties.xml", *groups, true))
    return SetErrorFrom(loc, *m_pArchive, KX_ERR_FILE_WRITE,
                        u"Cannot write the case properties (C ID %d)", caseID);
  if (m_options.m_bSnapshot) {
    if (!WriteSnapshot(view, entry.Folder + u"\\Snapshot.jpeg")) return false;
    // The element is added just once, so updating a case again replaces the image without listing
    // it twice. It holds the bare file name, while the archive member carries the case folder as
    // well.
    if (!root->FirstChildElement("Snapshot"))
      KxXmlElement::AddTextElement(root, KxString("Snapshot"), KxString("Snapshot.jpeg"));
  }
  // Written after the logo and snapshot steps, since both may add elements to the document.
  if (!m_pArchive->WriteXmlFile(entry.XmlFile, document, true))
    return SetErrorFrom(loc, *m_pArchive, KX_ERR_FILE_WRITE,
                        u"Cannot write the case document (C ID %d)", caseID);
  return ExportPartTextures(view, entry.Folder);
}
