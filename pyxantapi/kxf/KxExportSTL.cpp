/*
 * Builds the whole text STL of a frame's parts in one memory string and passes it to an atomic
 * file write only when at least one facet came out, so the earlier exits leave the target path
 * untouched. The VRML texture switch is separate process-wide state that the export does not read.
 */
#include "KxExportSTL.h"

#include <atomic>
#include <string>

#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrame.h"
#include "KxFrameSetPartAttributes.h"
#include "KxPart.h"
#include "KxPartSTL.h"
#include "KxOUtils.h"
#include "KxUtf8_p.h"
#include "platform/FileSystem.h"

namespace {

std::atomic<bool> g_vrmlUseTextures{true};

}  // namespace

void KxSetVrmlUseTextures(bool on)
{
  g_vrmlUseTextures = on;
}

bool KxGetVrmlUseTextures()
{
  return g_vrmlUseTextures;
}

bool KxExportSTL(KxDatabase* database, KxFrame* frame, const KxString& fileName, bool visibleOnly,
                 KxSTLFacetRule rule, KxString* why)
{
  if (!database || !frame || fileName.IsEmpty()) return false;
  KxDatabaseMetaData* meta = database->GetMetaData();
  std::string out;
  long long facets = 0;
  for (int i = 0; i < frame->GetNumParts(); i++) {
    KxPart* part = frame->GetPart(i);
    if (!part) continue;
    const KxFrameSetPartAttributes* attributes = part->GetAttributes();
    // A part without attributes counts as visible, so it is written even with `visibleOnly`.
    if (visibleOnly && attributes && !attributes->IsVisible()) continue;
    // The lookup needs both geometry and part ID. Without metadata, a match or a name in it, part
    // 7 becomes "Part0007".
    const KxDataFEMPartInfo* info =
        meta ? meta->FindFEMPartInfo(KxIntCoord2D(part->GetFEMGeometryID(), part->GetFEMPartID()))
             : nullptr;
    std::string name = info && !info->m_sName.IsEmpty()
                           ? KxUtf8(info->m_sName)
                           : KxUtf8(KxString::Formatted(u"Part%04d", part->GetFEMPartID()));
    // A name is one word of the "solid" line: line breaks would end it.
    for (char& c : name)
      if (c == '\n' || c == '\r') c = ' ';
    // `facets` adds up over the parts, so one part without facets does not stop the export.
    if (!KxAppendPartSTL(out, *part, name, rule, &facets)) return false;
  }
  // A file of empty solids holds nothing of what was asked: nothing is written.
  if (facets == 0) {
    if (why) *why = KxString(u"The shown parts have no surface facet to write.");
    return false;
  }
  std::string message;
  if (platform::WriteFileAtomic(KxUtf8(fileName), out, &message)) return true;
  if (why) *why = KxStringFromUTF8(message.c_str(), static_cast<int>(message.size()));
  return false;
}
