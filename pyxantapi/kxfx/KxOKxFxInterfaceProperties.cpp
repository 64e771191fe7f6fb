// What a KxFx archive carries besides its databases: the file information and
// configurations of the main document, the case snapshots, and the properties of each
// case (the view and frame-set settings it was exported with), with the blocks and
// images they name made into live objects: cut-surface geometry, part and
// navigation-cube textures and the view logo, the images shared through the data
// manager's image table.
#include <cstring>
#include <new>

#include "KxDataImageManager.h"
#include "KxDataManager.h"
#include "KxFile.h"
#include "KxKxFxProperties.h"
#include "KxNodes.h"
#include "KxOKxFxAccess.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxOKxFxInterface.h"
#include "KxPartIFS.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"
#include "KxPyxantAPIInstance.h"
#include "KxRGBImage.h"
#include "KxXmlDocument.h"
#include "KxXmlElement.h"

namespace kxfxprops {

// Property classes and properties the reader treats specially.
const int kClassViewSettings = 101, kClassFrameGenerator = 114, kClassPartAttributes = 119,
          kClassCutSurface = 121, kClassNavigationCube = 127;
// The navigation cube holds six images under consecutive IDs, so only the first is named here;
// GetCaseProperties() walks 23021 to 23026.
const int kFemModelIDs = 12003, kTextureImageName = 16106, kCutSurfaceIFS = 18007,
          kCutSurfaceNodes = 18008, kNavigationCubeFirstImage = 23021;
// ApplyLogo() writes all seven of these into the view-settings group. Their values come from the
// case's Logo element, not from the stored properties document.
const int kLogoShow = 1401, kLogoImage = 1402, kLogoPosition = 1403, kLogoXScale = 1404,
          kLogoYScale = 1405, kLogoXOffset = 1406, kLogoYOffset = 1407;

// Tells LoadTexturesIntoImageManager() whether two images of the same name can be shared. Two
// images without data count as equal, while a missing buffer behind a non-zero size counts as
// different.
bool SamePixels(const KxRGBImage& a, const KxRGBImage& b)
{
  if (a.GetSize() != b.GetSize() || a.GetBytesPerPixel() != b.GetBytesPerPixel()) return false;
  // The byte counts are compared as well as the dimensions, since memcmp reads the same length
  // from both buffers and would run past the shorter one if they differed.
  const long long size = a.GetDataSize();
  if (size != b.GetDataSize()) return false;
  if (size <= 0) return true;
  return a.GetData() && b.GetData() &&
         std::memcmp(a.GetData(), b.GetData(), static_cast<size_t>(size)) == 0;
}

}  // namespace kxfxprops

// ------------------------------------------------------------------ file information

bool KxDataKxFxInterface::GetVendorAppName(KxString* name)
{
  // With no archive open the simple getters return their empty result and record no error, unlike
  // GetCaseProperties(), which reports KX_ERR_FILE_NOT_OPEN.
  if (!m_pAccess) return false;
  const bool ok = m_pAccess->GetVendorAppName(name);
  // The error is copied whatever the result was, so a plain false without an error stays
  // distinguishable from a failed read.
  if (m_pAccess->HasError())
    SetErrorFrom(KX_LOC("KxDataKxFxInterface::GetVendorAppName()"), *m_pAccess, u"");
  return ok;
}

// Returns -1 both when no archive is open and when the access object yields no ID. Only a -1 that
// comes with an access error is recorded as an error here.
int KxDataKxFxInterface::GetVendorID()
{
  if (!m_pAccess) return -1;
  const int id = m_pAccess->GetVendorID();
  if (id == -1 && m_pAccess->HasError())
    SetErrorFrom(KX_LOC("KxDataKxFxInterface::GetVendorID()"), *m_pAccess, u"");
  return id;
}

bool KxDataKxFxInterface::GetVendorName(KxString* name)
{
  if (!m_pAccess) return false;
  const bool ok = m_pAccess->GetVendorName(name);
  if (m_pAccess->HasError())
    SetErrorFrom(KX_LOC("KxDataKxFxInterface::GetVendorName()"), *m_pAccess, u"");
  return ok;
}

bool KxDataKxFxInterface::GetExportDate(KxTime* time)
{
  if (!m_pAccess) return false;
  const bool ok = m_pAccess->GetExportDate(time);
  if (m_pAccess->HasError())
    SetErrorFrom(KX_LOC("KxDataKxFxInterface::GetExportDate()"), *m_pAccess, u"");
  return ok;
}

// Adds the case ID to the recorded error, because the access object's own error is passed on once
// for whichever case was asked for. A false without an error means that no snapshot was delivered
// but nothing was reported as failing.
bool KxDataKxFxInterface::GetCaseSnapshot(int caseID, KxRGBImage* image)
{
  if (!m_pAccess) return false;
  const bool ok = m_pAccess->GetCaseSnapshot(caseID, image);
  if (m_pAccess->HasError())
    SetErrorFrom(KX_LOC("KxDataKxFxInterface::GetCaseSnapshot()"), *m_pAccess, u"(C ID %d)",
                 caseID);
  return ok;
}

bool KxDataKxFxInterface::GetViewportConfiguration(KxFxViewportConfiguration* configuration)
{
  if (!m_pAccess) return false;
  // Unlike the getters above, every false from the access object is turned into an error here,
  // without asking HasError() first.
  if (m_pAccess->GetViewportConfiguration(configuration)) return true;
  return SetErrorFrom(KX_LOC("KxDataKxFxInterface::GetViewportConfiguration()"), *m_pAccess, u"");
}

int KxDataKxFxInterface::GetCustomConfigurationItemNames(KxStringArray* names)
{
  if (!m_pAccess) return 0;
  const int count = m_pAccess->GetCustomConfigurationItemNames(names);
  // A count of 0 is also a valid answer, so it becomes an error only if the access object reports
  // one.
  if (count == 0 && m_pAccess->HasError())
    SetErrorFrom(KX_LOC("KxDataKxFxInterface::GetCustomConfigurationItemNames()"), *m_pAccess, u"");
  return count;
}

KxString KxDataKxFxInterface::GetCustomConfigurationItem(const KxString& name)
{
  if (!m_pAccess) return KxString(u"");
  const KxString item = m_pAccess->GetCustomConfigurationItem(name);
  // An empty string can be a legitimate value, so HasError() decides whether it stands for a
  // failure.
  if (item.IsEmpty() && m_pAccess->HasError())
    SetErrorFrom(KX_LOC("KxDataKxFxInterface::GetCustomConfigurationItem()"), *m_pAccess, u"");
  return item;
}

// ------------------------------------------------------------------ case properties

KxDataImageManager* KxDataKxFxInterface::GetImageManager() const
{
  // The data manager of this object's own API instance takes precedence, and the global one is
  // used only without an instance. Either may be null, so callers must check the result before
  // they look up or add images.
  KxDataManager* manager =
      GetAPIInstance() ? GetAPIInstance()->GetDataManager() : KxAPIGetDataManager();
  return manager ? manager->GetDataImageManager() : nullptr;
}

// Reads the properties of the first listed case only; other cases are reached by ID through
// GetCaseProperties(). False with no error recorded means there was nothing to read.
bool KxDataKxFxInterface::GetProperties(KxPropertyGroup* properties)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetProperties()");
  // The cast rejects a null argument as well as a group of another implementation, since
  // dynamic_cast of a null pointer gives null.
  auto* root = dynamic_cast<KxPropertyGroupAPI*>(properties);
  if (!root) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
  if (!m_pAccess) return false;
  if (m_pAccess->GetNumCases() < 1) {
    // An archive without cases has no properties; only a failed read is an error.
    if (m_pAccess->HasError()) SetErrorFrom(loc, *m_pAccess, u"");
    return false;
  }
  KxFxCaseEntry entry;
  if (!m_pAccess->GetCase(0, &entry)) return SetErrorFrom(loc, *m_pAccess, u"");
  return GetCaseProperties(root, entry.ID);
}

// Works in a fixed order: find the case, parse its Case.xml, read the properties document into
// root, load the part textures, resolve each group's references, then apply the logo. A failure
// after the read leaves root partly filled. False without an error means that the case stores no
// properties.
bool KxDataKxFxInterface::GetCaseProperties(KxPropertyGroupAPI* root, int caseID)
{
  using namespace kxfxprops;
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetCaseProperties()");
  if (!root) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
  if (!m_pAccess) return SetError(loc, KX_ERR_FILE_NOT_OPEN, u"");
  KxFxCaseEntry entry;
  if (!m_pAccess->GetCaseByID(caseID, &entry)) {
    // A case the main document does not list is the caller's mistake, not the archive's.
    if (!m_pAccess->HasError())
      return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"No case with ID %d", caseID);
    return SetErrorFrom(loc, *m_pAccess, u"");
  }
  KxXmlDocument caseDocument;
  if (!m_pAccess->ReadXmlFile(entry.XmlFile, &caseDocument))
    return SetErrorFrom(loc, *m_pAccess, u"Cannot read Case.xml file for case ID %d.", caseID);
  // The root element must be named Case before its attributes are used, so a well-formed XML file
  // of another kind is refused rather than read as a case without properties.
  const TiXmlElement* caseElement = caseDocument.RootElement();
  if (!caseElement || KxString(caseElement->Value()) != KxString(u"Case"))
    return SetError(loc, KX_ERR_INVALID_BLOCK_XML, u"Invalid Case.xml file (case ID %d)", caseID);
  // The Properties attribute is relative to the case's folder. With folder Case1 and attribute
  // Properties.xml, the member looked up is Case1\Properties.xml.
  const KxString member = entry.Folder + KxString(u"\\") +
                          KxXmlElement::GetAttribute(caseElement, KxString(u"Properties"), u"");
  // A case without stored properties: nothing to apply, and no error.
  if (m_pAccess->FindFile(member) < 0) {
    // Clears whatever the lookup may have left in the access object, so that a later HasError()
    // check does not report this normal outcome as a failure.
    m_pAccess->ClearError();
    return false;
  }
  KxXmlDocument properties;
  if (!m_pAccess->ReadXmlFile(member, &properties))
    return SetErrorFrom(loc, *m_pAccess, u"Cannot read Properties.xml file for case ID %d", caseID);
  // Groups a faulty document leaves out are missing; the ones read are applied.
  KxKxFxProperties reader;
  reader.ReadXml(&properties, root);
  // Has to follow ReadXml(), because it finds the textures by walking the groups that the reader
  // has just put into root.
  if (!LoadTexturesIntoImageManager(root))
    return PushError(loc, u"Unable to load textures for case properties (case ID %d)", caseID);
  const TiXmlElement* logo = caseElement->FirstChildElement("Logo");
  // Remembered during the loop for ApplyLogo(). If there are several view-settings groups, the
  // last one gets the logo; if there are none, it stays null and ApplyLogo() creates one.
  KxPropertyGroupAPI* viewSettings = nullptr;
  for (int g = 0; g < root->GetNumSubGroups(); g++) {
    KxPropertyGroupAPI* group = root->GetGroup(g);
    if (!group) continue;
    switch (group->GetClass()) {
      case kClassPartAttributes:
        group->SetObjectID(2, 1);
        break;
      case kClassFrameGenerator:
        // Overwrites whatever model ID the archive stored with 1.
        group->SetInt(kFemModelIDs, 1, true);
        break;
      case kClassCutSurface:
        if (!ResolveCutSurface(*group, caseID)) return false;
        break;
      case kClassNavigationCube:
        // Covers IDs 23021 to 23026. A cube that lacks some of these properties is fine, since
        // ImportRGBImageProperty() accepts a null value as nothing to do.
        for (int id = kNavigationCubeFirstImage; id < kNavigationCubeFirstImage + 6; id++)
          if (!ImportRGBImageProperty(caseID, group->FindProperty(id))) return false;
        break;
      case kClassViewSettings:
        viewSettings = group;
        break;
      default:
        break;
    }
  }
  // Done after the loop, once all groups have been seen, because ApplyLogo() may add a group to
  // root. Without a Logo element the view settings stay as they were read.
  if (logo && !ApplyLogo(*root, viewSettings, *logo)) return false;
  return true;
}

// A stored cut surface names its face-set and node blocks by ID; the group gets the face
// set and nodes themselves in their place.
bool KxDataKxFxInterface::ResolveCutSurface(KxPropertyGroupAPI& group, int caseID)
{
  using namespace kxfxprops;
  // Errors are reported under the name of the calling method, GetCaseProperties().
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetCaseProperties()");
  if (!m_pDatabase) return SetError(loc, KX_ERR_FILE_NOT_OPEN, u"");
  const int dbID = m_pDatabase->GetID();
  // Both block IDs must be read before the SetObject() calls at the end, which put objects under
  // these same two property IDs. The fallback of -1 goes into the block lookup like any other ID,
  // and a failed lookup is reported with it.
  const int ifsID = group.GetInt(kCutSurfaceIFS, -1);
  const int nodesID = group.GetInt(kCutSurfaceNodes, -1);
  const int cutSurface = group.GetObjectID(1);
  // The static_cast relies on GetBlock() being asked for exactly this block type; the type
  // constant and the cast must be changed together.
  auto* faces = static_cast<KxFxIndexedFaceSetBlock*>(
      m_pDatabase->GetBlock(KX_FX_BLOCK_INDEXED_FACE_SET, ifsID));
  if (!faces)
    return SetError(loc, KX_ERR_KXF_BLOCK_NOT_FOUND,
                    u"Cannot find IFS block %d for cut surface %d. (case ID %d) (DB ID %d)", ifsID,
                    cutSurface, caseID, dbID);
  auto* nodeBlock = static_cast<KxFxNodeBlock*>(m_pDatabase->GetBlock(KX_FX_BLOCK_NODES, nodesID));
  if (!nodeBlock)
    return SetError(loc, KX_ERR_KXF_BLOCK_NOT_FOUND,
                    u"Cannot find nodes block %d for cut surface %d. (case ID %d) (DB ID %d)",
                    nodesID, cutSurface, caseID, dbID);
  // Finding a block does not load it: both must be read before GetNodes() and GetIFS() are used
  // below.
  if (!faces->ReadBlock()) return SetErrorFrom(loc, *faces, u"(DB ID %d)", dbID);
  if (!nodeBlock->ReadBlock()) return SetErrorFrom(loc, *nodeBlock, u"(DB ID %d)", dbID);
  KxNodes* nodes = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxNodes;
  if (!nodes) return SetError(loc, KX_ERR_ALLOC, u"");
  // Held from here on, so that the early returns below do not leak the nodes.
  KxRefPtr<KxNodes> holdNodes(nodes);
  if (!nodes->SetCoordinates(nodeBlock->GetNodes())) return SetError(loc, KX_ERR_ALLOC, u"");
  KxPartIFS* ifs = faces->GetIFS();
  if (!ifs)
    return SetErrorFrom(loc, *faces,
                        u"Error creating IFS for cut surface %d. (case ID %d) (DB ID %d)",
                        cutSurface, caseID, dbID);
  KxRefPtr<KxPartIFS> holdIFS(ifs);
  // Replaces the two integer IDs with the objects. If the second call fails, the face set is
  // already in place, and the whole read of the case fails with it.
  if (!group.SetObject(kCutSurfaceIFS, ifs, true) ||
      !group.SetObject(kCutSurfaceNodes, nodes, true))
    return SetError(loc, KX_ERR_ALLOC, u"");
  return true;
}

// Writes the case's logo into the view settings, creating that group if viewSettings is null. The
// image goes through the image table, so applying the same logo again reuses the stored image.
bool KxDataKxFxInterface::ApplyLogo(KxPropertyGroupAPI& root, KxPropertyGroupAPI* viewSettings,
                                    const TiXmlElement& logo)
{
  using namespace kxfxprops;
  const KxString loc = KX_LOC("KxDataKxFxInterface::GetCaseProperties()");
  KxRefPtr<KxPropertyGroupAPI> created;
  if (!viewSettings) {
    // The new group takes the highest subgroup ID plus one, so it cannot collide: IDs 0, 3 and 1
    // give 4, and a root without subgroups gives 0.
    int next = 0;
    for (int g = 0; g < root.GetNumSubGroups(); g++)
      if (root.GetSubGroup(g) && root.GetSubGroup(g)->GetID() + 1 > next)
        next = root.GetSubGroup(g)->GetID() + 1;
    created = KxRefPtr<KxPropertyGroupAPI>(
        KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxPropertyGroupAPI);
    if (!created) return SetError(loc, KX_ERR_ALLOC, u"");
    created->SetClass(kClassViewSettings);
    created->SetID(next);
    if (!root.AddGroup(created.get())) return SetError(loc, KX_ERR_ALLOC, u"");
    viewSettings = created.get();
  }
  const KxString member = KxXmlElement::GetAttribute(&logo, KxString(u"ImageFilename"), u"");
  // The archive's file name is part of the image name, which keeps logos from different archives
  // apart even if their member names match: a.kxfx with logo.png gives a.kxfx|logo.png.
  const KxString name = m_pAccess->GetFileName() + KxString(u"|") + member;
  KxDataImageManager* images = GetImageManager();
  if (!images) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"No image manager for the view logo");
  KxDataImageEntry* image = images->FindImage(name);
  // A name already in the table is taken as the same logo, without rereading the file or comparing
  // pixels.
  if (!image) {
    KxRefPtr<KxRGBImage> read(KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxRGBImage);
    if (!read) return SetError(loc, KX_ERR_ALLOC, u"");
    if (!m_pAccess->ReadImage(member, read.get()))
      return SetErrorFrom(loc, *m_pAccess, u"Unable to read texture image");
    // The name must be set before AddImage(), as later calls find the image by it.
    read->SetName(name);
    if (images->AddImage(read.get()) < 0) return SetError(loc, KX_ERR_ALLOC, u"");
    image = read.get();
  }
  // The chain stops at the first setter that fails, leaving the earlier settings applied.
  // Attributes missing from the element fall back to position 2, scale 1.0 in both directions and
  // an offset of 5 in both.
  if (!viewSettings->SetBool(kLogoShow, true, true) ||
      !viewSettings->SetObject(kLogoImage, KxRGBImageOf(image), true) ||
      !viewSettings->SetInt(kLogoPosition,
                            KxXmlElement::GetAttribute(&logo, KxString(u"Position"), 2), true) ||
      !viewSettings->SetFloat(kLogoXScale,
                              KxXmlElement::GetAttribute(&logo, KxString(u"ScaleX"), 1.0f), true) ||
      !viewSettings->SetFloat(kLogoYScale,
                              KxXmlElement::GetAttribute(&logo, KxString(u"ScaleY"), 1.0f), true) ||
      !viewSettings->SetInt(kLogoXOffset,
                            KxXmlElement::GetAttribute(&logo, KxString(u"OffsetX"), 5), true) ||
      !viewSettings->SetInt(kLogoYOffset,
                            KxXmlElement::GetAttribute(&logo, KxString(u"OffsetY"), 5), true))
    return SetError(loc, KX_ERR_ALLOC, u"");
  return true;
}

// Puts the texture of each part-attributes group into the image table under its member name. The
// group keeps referring to it by name, so the string property must always match the name in the
// table.
bool KxDataKxFxInterface::LoadTexturesIntoImageManager(KxPropertyGroupAPI* root)
{
  using namespace kxfxprops;
  const KxString loc = KX_LOC("KxDataKxFxInterface::LoadTexturesIntoImageManager()");
  if (!root || !m_pAccess) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
  for (int g = 0; g < root->GetNumSubGroups(); g++) {
    KxPropertyGroupAPI* group = root->GetGroup(g);
    if (!group || group->GetClass() != kClassPartAttributes) continue;
    const KxPropertyValue* value = group->FindProperty(kTextureImageName);
    if (!value || value->GetType() != KX_PT_STRING) continue;
    const KxString member = value->GetString();
    // A part without a texture name has no texture, which is not an error.
    if (member.IsBlank()) continue;
    KxDataImageManager* images = GetImageManager();
    if (!images) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"No image manager for the textures");
    KxRefPtr<KxRGBImage> image(KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxRGBImage);
    if (!image) return SetError(loc, KX_ERR_ALLOC, u"");
    // Read even if the table already has this name, because the pixels are needed to tell a shared
    // picture from a different one.
    if (!m_pAccess->ReadImage(member, image.get()))
      return SetErrorFrom(loc, *m_pAccess, u"Error reading texture '%s' for part ID %d", ~member,
                          group->GetObjectID(3));
    image->SetName(member);
    // Member names carry no archive name, so another archive may already have stored a different
    // picture under the same name.
    KxDataImageEntry* stored = images->FindImage(member);
    if (stored) {
      const KxRGBImage* held = KxRGBImageOf(stored);
      // The same picture under the same name is shared.
      if (held && SamePixels(*held, *image)) continue;
      // Same name but different pixels: the new image gets a unique name, and the group's property
      // is changed to it. Without that change the part would show the picture already in the
      // table.
      const KxString renamed = images->GetUniqueImageName(member);
      image->SetName(renamed);
      if (!group->SetString(kTextureImageName, renamed, true))
        return SetError(loc, KX_ERR_ALLOC, u"");
    }
    // Reached by images with a new name and by renamed ones; shared pictures have left through the
    // continue above.
    if (images->AddImage(image.get()) < 0) return SetError(loc, KX_ERR_ALLOC, u"");
  }
  return true;
}

// Turns a property that names an archive member into one that holds the image object itself. The
// string is replaced, so the member name has to be copied out before the object is set.
bool KxDataKxFxInterface::ImportRGBImageProperty(int caseID, KxPropertyValue* value)
{
  const KxString loc = KX_LOC("KxDataKxFxInterface::ImportRGBImageProperty()");
  if (!value) return true;
  if (value->GetType() != KX_PT_STRING || value->GetString().IsBlank()) {
    // A blank name, or a value that is not a string, ends as a null object, so that no leftover
    // text stays where an image object is expected.
    value->SetObject(nullptr);
    return true;
  }
  const KxString member = value->GetString();
  // The case ID keeps equally named files of different cases apart: case 2 with file name top.png
  // gives 2_top.png.
  const KxString name = KxString::Formatted(u"%d_%s", caseID, ~KxFile::GetFileName(member, true));
  KxDataImageManager* images = GetImageManager();
  if (!images) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"No image manager for the image");
  if (KxDataImageEntry* stored = images->FindImage(name)) {
    if (!value->SetObject(KxRGBImageOf(stored))) return SetError(loc, KX_ERR_ALLOC, u"");
    return true;
  }
  // Checked only now, since an image already in the table can be used without touching the
  // archive.
  if (!m_pAccess) return SetError(loc, KX_ERR_FILE_NOT_OPEN, u"");
  KxRefPtr<KxRGBImage> image(KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxRGBImage);
  if (!image) return SetError(loc, KX_ERR_ALLOC, u"");
  if (!m_pAccess->ReadImage(member, image.get()))
    return SetErrorFrom(loc, *m_pAccess, u"Unable to read texture image");
  image->SetName(name);
  // The image enters the table first, and the property is set only if that succeeded. If setting
  // the property fails, the image stays in the table.
  if (images->AddImage(image.get()) < 0 || !value->SetObject(image.get()))
    return SetError(loc, KX_ERR_ALLOC, u"");
  return true;
}
