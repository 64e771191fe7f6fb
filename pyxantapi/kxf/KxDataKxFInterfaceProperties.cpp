// The settings a KxF file stores for views and display (its *PROPERTIES groups), handed
// to the application as children of one property group, and the file's textures, put
// into the data manager's image table once per open file.
#include <new>

#include "KxDataImageManager.h"
#include "KxDataKxFInterface.h"
#include "KxDataManager.h"
#include "KxNodes.h"
#include "KxOKxFBlocksGeometry.h"
#include "KxOKxFBlocksText.h"
#include "KxOKxFParser.h"
#include "KxPartIFS.h"
#include "KxPropertyGroupAPI.h"
#include "KxPyxantAPIInstance.h"
#include "KxRGBImage.h"

namespace kxfdiprop {

// Block type numbers for the parser's lookups, not property IDs.
const int kNodes = 0, kIFS = 5, kTextures = 19, kProperties = 29;
// Property classes whose stored groups are adjusted on reading.
const int kClassProperties = 100, kClassFrameSet = 114, kClassPartPath = 119,
          kClassCutSurface = 121;
// Property IDs inside a stored group. The two cut surface entries first hold block IDs and later,
// under the same IDs, the objects.
const int kFrameSetFEMModelIDs = 12003, kCutSurfaceIFS = 18007, kCutSurfaceNodes = 18008;

}  // namespace kxfdiprop

bool KxDataKxFInterface::LoadTexturesIntoImageManager()
{
  const KxString location = KX_LOC("KxDataKxFInterface::LoadTexturesIntoImageManager()");
  // The flag is set only after the whole loop has run. If an allocation fails midway, a later call
  // starts again, and the name check below passes over the images already added.
  if (m_bTexturesLoaded) return true;
  if (!m_pParser) return SetError(location, KX_ERR_ILLEGAL_PARAMS, KxString());
  KxDataManager* dataManager =
      GetAPIInstance() ? GetAPIInstance()->GetDataManager() : KxAPIGetDataManager();
  KxDataImageManager* images = dataManager ? dataManager->GetDataImageManager() : nullptr;
  for (int b = 0; images && b < m_pParser->GetNumBlocks(kxfdiprop::kTextures); b++) {
    auto* block =
        static_cast<KxFTextureBlock*>(m_pParser->GetBlockByIndex(kxfdiprop::kTextures, b));
    // The category is tested first, so textures of another category are not read at all. An
    // unreadable texture is passed over and does not fail the load.
    if (block->m_iCategory != 0 || !block->ReadBlock()) continue;
    // Images are matched by name: one already in the table stays, and a second texture with the
    // same name is ignored.
    if (!block->GetTextureData() || images->FindImage(block->m_sName)) continue;
    KxRGBImage* image = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxRGBImage;
    if (!image) return SetAllocError(location);
    // Holds the new image for this pass, so it is released when SetRGBData() refuses the data and
    // the loop moves on.
    KxRefPtr<KxRGBImage> hold(image);
    if (!image->SetRGBData(block->GetTextureData(), block->m_iWidth, block->m_iHeight)) continue;
    image->SetName(block->m_sName);
    images->AddImage(image);
  }
  m_bTexturesLoaded = true;
  return true;
}

// Returns false without recording an error when the file has no property blocks, so false alone
// does not mean a failure. Textures are loaded before any group is handed out.
bool KxDataKxFInterface::GetProperties(KxPropertyGroup* properties)
{
  const KxString location = KX_LOC("KxDataInterface::GetProperties");
  if (!properties || !LoadTexturesIntoImageManager()) return false;
  const int count = m_pParser->GetNumBlocks(kxfdiprop::kProperties);
  if (count == 0) return false;
  properties->SetID(1);
  // The API kind of group has its own SetClass() and AddGroup(), so the cast result selects the
  // calls both here and at the end of the loop.
  auto* api = dynamic_cast<KxPropertyGroupAPI*>(properties);
  if (api)
    api->SetClass(kxfdiprop::kClassProperties);
  else
    properties->SetClass(kxfdiprop::kClassProperties);
  for (int b = 0; b < count; b++) {
    auto* block =
        static_cast<KxFPropertiesBlock*>(m_pParser->GetBlockByIndex(kxfdiprop::kProperties, b));
    // A damaged property block costs only its own group; its error is cleared and the rest are
    // still delivered. A cut surface that cannot be resolved, by contrast, ends the whole call,
    // and groups added before it remain in the target.
    if (!block->ReadBlock()) {
      block->ClearError();
      continue;
    }
    KxPropertyGroupAPI* group = block->GetPropertyGroup();
    if (!group) continue;
    switch (group->GetClass()) {
      case kxfdiprop::kClassPartPath:
        group->SetObjectID(2, 1);
        break;
      case kxfdiprop::kClassFrameSet:
        group->SetInt(kxfdiprop::kFrameSetFEMModelIDs, 1, true);
        break;
      case kxfdiprop::kClassCutSurface:
        if (!ResolveCutSurface(*group)) return false;
        break;
      default:
        break;
    }
    if (!(api ? api->AddGroup(group) : properties->AddSubGroup(group)))
      return SetAllocError(location);
  }
  return true;
}

// A stored cut surface names its face set and node blocks by ID; the group gets the
// face set and nodes themselves in their place.
bool KxDataKxFInterface::ResolveCutSurface(KxPropertyGroupAPI& group)
{
  const KxString location = KX_LOC("KxDataInterface::GetProperties");
  const int ifsID = group.GetInt(kxfdiprop::kCutSurfaceIFS, -1);
  const int nodesID = group.GetInt(kxfdiprop::kCutSurfaceNodes, -1);
  // Used only in the error texts, to tell the user which cut surface is affected.
  const int cutSurface = group.GetObjectID(1);
  // Both blocks are looked up before either is read, so a dangling reference is reported without
  // reading the other block's data.
  auto* ifsBlock =
      static_cast<KxFIndexedFaceSetBlock*>(m_pParser->GetBlock(kxfdiprop::kIFS, ifsID));
  if (!ifsBlock)
    return SetError(location, KX_ERR_KXF, u"Not able to read IFS block %d for cut surface %d",
                    ifsID, cutSurface);
  auto* nodeBlock = static_cast<KxFNodeBlock*>(m_pParser->GetBlock(kxfdiprop::kNodes, nodesID));
  if (!nodeBlock)
    return SetError(location, KX_ERR_KXF, u"Not able to read Nodes block %d for cut surface %d",
                    nodesID, cutSurface);
  if (!ifsBlock->ReadBlock())
    return SetErrorFrom(location, *ifsBlock, KX_ERR_FILE_READ, KxString());
  if (!nodeBlock->ReadBlock())
    return SetErrorFrom(location, *nodeBlock, KX_ERR_FILE_READ, KxString());
  KxNodes* nodes = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxNodes;
  if (!nodes) return SetAllocError(location);
  // From here on the early returns release the nodes through this holder.
  KxRefPtr<KxNodes> holdNodes(nodes);
  if (!nodes->SetCoordinates(nodeBlock->GetNodes())) return SetAllocError(location);
  KxPartIFS* ifs = ifsBlock->GetIFS();
  if (!ifs) return SetErrorFrom(location, *ifsBlock, u"Error creating IFS for cut surface");
  KxRefPtr<KxPartIFS> holdIFS(ifs);
  // Stores the objects under the property IDs that held the block IDs, which is why both IDs had
  // to be fetched at the top.
  if (!group.SetObject(kxfdiprop::kCutSurfaceIFS, ifs, true) ||
      !group.SetObject(kxfdiprop::kCutSurfaceNodes, nodes, true))
    return SetAllocError(location);
  return true;
}
