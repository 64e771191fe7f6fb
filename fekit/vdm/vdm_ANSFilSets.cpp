// Components of ANSYS input (CM from the selection, CMBLOCK from listed
// numbers) and the node and element selections NSEL and ESEL.
#include "vdm/vdm_ANSFil.h"
#include "vdm/vdm_ANSFil_p.h"
#include "vdm/vdm_ANSSelect.h"

#include "vdm/vdm_LibFrame_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_HashTable_p.h"
#include "vsy/vsy_Error.h"

#include <cstdio>
#include <cstring>

bool vdm_ANSFilFitGroup(vdm_ANSFil* lib, vis_Group* group, int count, int enttype)
{
  int n = 0, parent = 0, child = 0;
  vis_GroupInq(group, &n, &parent, &child);
  if (n == count && parent == enttype) return true;
  vis_Group* keep = vis_GroupBegin();
  if (!keep) {
    vdm_ANSFilNoMemory(lib);
    return false;
  }
  vis_GroupDef(keep, n > 0 ? n : 1, enttype, 0);
  if (n > 0 && parent == enttype) vis_GroupBoolean(keep, 1, group);
  vis_GroupDef(group, count, enttype, 0);
  vis_GroupInitIter(keep);
  for (;;) {
    int index = 0, value = 0;
    vis_GroupNextIter(keep, &index, &value);
    if (index == 0) break;
    if (index <= count) vis_GroupSetIndex(group, index, 1);
  }
  const bool ok = !vis_GroupError(keep) && !vis_GroupError(group);
  vis_GroupEnd(keep);
  if (!ok) vdm_ANSFilNoMemory(lib);
  return ok;
}

namespace {

int AnsSetsCount(vdm_ANSFil* lib, int enttype)
{
  return enttype == 1 ? lib->nodeCount : lib->elementCount;
}

// A component block whose lines give another number of items than its header: refused
// naming the block, its line and the line where the two part.
void AnsSetsBlockCount(vdm_ANSFil* lib, const char* name, int start, int count, int items, int line)
{
  char text[2 * VDM_ANSCARD_FIELDTEXT];
  if (items > count)
    std::snprintf(text, sizeof text,
                  "The CMBLOCK %s of line %d holds more than the %d items its header gives "
                  "(line %d)",
                  name, start, count, line);
  else
    std::snprintf(text, sizeof text,
                  "The CMBLOCK %s of line %d ends at line %d after %d items where its header "
                  "gives %d",
                  name, start, line, items, count);
  vdm_LibFrameFail(&lib->frame, "vdm_ANSFil_ReadInput", SYS_ERROR_FORMAT, text);
}

// The line just read holds a format line begun, "(8i1", and is the deck's last: a deck cut
// there, which the check of the deck's last line names.
bool AnsSetsCutFormat(vdm_ANSFil* lib)
{
  char image[VDM_ANSCARD_IMAGE];
  vdm_ANSCardImage(lib->cards, image);
  const char* t = image + std::strspn(image, " ");
  if (*t != '(' || std::strchr(t, ')')) return false;
  const vdm_ANSFilMark mark = vdm_ANSFilTellMark(lib);
  vdm_ANSCardSetReadMode(lib->cards, 1);
  int status = 0;
  vdm_ANSCardRead(lib->cards, &status);
  vdm_ANSFilSeekMark(lib, mark);
  return status == 4;
}

}  // namespace

namespace {

// The component of the kind under name, made (empty, numbered next) when
// absent and make is set.
vis_IdTran* AnsSetsComponent(vdm_ANSFil* lib, bool nodes, const char* name, bool make)
{
  vsy_Dictionary* byName = nodes ? lib->nodeComponentsByName : lib->elemComponentsByName;
  void* data = nullptr;
  vsy_DictionaryLookup(byName, name, &data);
  if (data || !make) return static_cast<vis_IdTran*>(data);
  vis_IdTran* comp = vis_IdTranBegin();
  if (!comp) {
    vdm_ANSFilNoMemory(lib);
    return nullptr;
  }
  vis_IdTranSetName(comp, name);
  int& count = nodes ? lib->nodeComponentCount : lib->elemComponentCount;
  vsy_HashTable* table = nodes ? lib->nodeComponents : lib->elemComponents;
  if (!vsy_hashtable::Enter(table, count + 1, comp)) {
    vis_IdTranEnd(comp);
    vdm_ANSFilNoMemory(lib);
    return nullptr;
  }
  ++count;
  vsy_DictionaryInsert(byName, name, comp);
  if (vsy_DictionaryError(byName)) {
    vdm_ANSFilNoMemory(lib);
    return nullptr;
  }
  return comp;
}

}  // namespace

extern "C" {

void vdm_ANSFilComponent(vdm_ANSFil* lib)
{
  char name[VDM_ANSCARD_FIELDTEXT], kind[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardRawText(lib->cards, 1, name);
  vdm_ANSCardText(lib->cards, 2, kind);
  const bool nodes = std::strncmp(kind, "NODE", 4) == 0;
  const int enttype = nodes ? 1 : 4;
  vis_Group* sel = nodes ? lib->nodeSelection : lib->elemSelection;
  if (!vdm_ANSFilFitGroup(lib, sel, AnsSetsCount(lib, enttype), enttype)) return;
  vis_IdTran* comp = AnsSetsComponent(lib, nodes, name, true);
  if (!comp) return;
  vis_IdTranGroup(comp, sel);
  vis_IdTranSetName(comp, name);
  if (vis_IdTranError(comp)) vdm_ANSFilNoMemory(lib);
}

void vdm_ANSFilComponentBlock(vdm_ANSFil* lib)
{
  vdm_ANSCard* cards = lib->cards;
  char name[VDM_ANSCARD_FIELDTEXT], kind[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(cards, 1, name);
  vdm_ANSCardText(cards, 2, kind);
  const int count = vdm_ANSFilFieldInt(lib, 3);
  const bool nodes = std::strncmp(kind, "NODE", 4) == 0;
  const int enttype = nodes ? 1 : 4;
  vis_IdTran* ids = nodes ? lib->nodeIds : lib->elementIds;
  vis_IdTran* comp = AnsSetsComponent(lib, nodes, name, true);
  if (!comp) return;
  vis_IdTranClear(comp);
  vis_IdTranDef(comp, 0);
  vdm_ANSFilMark mark = vdm_ANSFilTellMark(lib);
  int header = 0;
  vdm_ANSCardLineNumber(cards, 1, &header);
  vdm_ANSCardSetReadMode(cards, 3);
  int status = 0;
  vdm_ANSCardRead(cards, &status);
  int ncol = 0;
  int types[VDM_ANSCARD_MAXFORMAT], widths[VDM_ANSCARD_MAXFORMAT];
  if (status == 3) vdm_ANSCardGetFormat(cards, &ncol, types, widths);
  const bool format = status == 3 && ncol >= 1 && ncol <= VDM_ANSCARD_MAXFIXED;
  vdm_ANSCardSetReadMode(cards, 1);
  if (!format && status == 4 && count > 0) {
    // The file ends after the block's header: its items are cut off.
    int line = 0;
    vdm_ANSCardLineNumber(cards, 1, &line);
    char text[2 * VDM_ANSCARD_FIELDTEXT];
    std::snprintf(text, sizeof text,
                  "The file ends at line %d inside the CMBLOCK %s of line %d, before its format "
                  "line",
                  line, name, line);
    vdm_LibFrameFail(&lib->frame, "vdm_ANSFil_ReadInput", SYS_ERROR_FORMAT, text);
    return;
  }
  if (!format && count > 0 && !AnsSetsCutFormat(lib)) {
    // Items without their format line cannot be read: the component would be lost (or
    // taken from another block's lines) without a word.
    int line = 0;
    vdm_ANSCardLineNumber(cards, 1, &line);
    char text[2 * VDM_ANSCARD_FIELDTEXT];
    std::snprintf(text, sizeof text,
                  "The CMBLOCK %s of line %d has no format line: line %d is none", name, header,
                  line);
    vdm_LibFrameFail(&lib->frame, "vdm_ANSFil_ReadInput", SYS_ERROR_FORMAT, text);
    return;
  }
  if (!format) {
    // An empty block without a format line, or a deck cut inside it: the line is read
    // again as a command.
    if (count > 0) vdm_ANSFilBadLine(lib, -6);
    vdm_ANSFilSeekMark(lib, mark);
    return;
  }
  const int total = AnsSetsCount(lib, enttype);
  vis_Group* group = vis_GroupBegin();
  if (!group) return vdm_ANSFilNoMemory(lib);
  vis_GroupDef(group, total > 0 ? total : 1, enttype, 0);
  vdm_ANSCardSetFormat(cards, ncol, types, widths);
  vdm_ANSCardSetReadMode(cards, 2);
  int start = 0;
  vdm_ANSCardLineNumber(cards, 1, &start);
  --start;  // the header's line, before the format line
  int taken = 0, line = start;
  long long from = 0;  // the range start, 0 when none
  // The items are the given columns of the data lines; the block's lines end at the first
  // line that is no data. A count they contradict would make another component.
  for (;;) {
    mark = vdm_ANSFilTellMark(lib);
    vdm_ANSCardRead(cards, &status);
    vdm_ANSCardLineNumber(cards, 1, &line);
    const int items = status == 2 ? vdm_ANSCardGivenColumns(cards, ncol) : 0;
    if (items == 0) {
      if (status != 4) vdm_ANSFilSeekMark(lib, mark);
      break;
    }
    if (taken + items > count) {
      AnsSetsBlockCount(lib, name, start, count, taken + items, line);
      break;
    }
    for (int c = 0; c < items; ++c, ++taken) {
      const int item = vdm_ANSFilFieldInt(lib, c);
      if (item > 0) {
        vdm_ANSSelectRange(group, ids, total, item, item, 1);
        from = item;
      } else {
        if (from > 0) vdm_ANSSelectRange(group, ids, total, from + 1, -(long long)item, 1);
        from = 0;
      }
    }
  }
  if (taken < count && !lib->frame.ierr) AnsSetsBlockCount(lib, name, start, count, taken, line);
  if (lib->frame.ierr) {
    vdm_ANSCardSetReadMode(cards, 1);
    vis_GroupEnd(group);
    return;
  }
  vdm_ANSCardSetReadMode(cards, 1);
  vis_IdTranGroup(comp, group);
  vis_IdTranSetName(comp, name);
  if (vis_GroupError(group) || vis_IdTranError(comp)) vdm_ANSFilNoMemory(lib);
  vis_GroupEnd(group);
}

void vdm_ANSFilSelect(vdm_ANSFil* lib, vis_Group* group, vis_IdTran* ids, int enttype)
{
  const int total = AnsSetsCount(lib, enttype);
  // A selection of entities that do not exist yet: from a mesh that commands the reader
  // does not run would have built, or out of place.
  if (total == 0 && lib->meshBuiltBy[0]) {
    char name[VDM_ANSFIL_PATH];
    vdm_ANSCardFileName(lib->cards, name);
    int line = 0;
    vdm_ANSCardLineNumber(lib->cards, 1, &line);
    char message[VDM_ANSFIL_PATH + 2 * VDM_ANSFIL_KEYWORD + 128];
    std::snprintf(message, sizeof message,
                  "the mesh is built by commands this reader does not run (%s at line %d): "
                  "%s at line %d has nothing to select, filename= %s",
                  lib->meshBuiltBy, lib->meshBuiltByLine, lib->keyword, line, name);
    vdm_LibFrameFail(&lib->frame, "vdm_ANSFilOpen", SYS_ERROR_OPERATION, message);
    return;
  }
  if (total == 0) {
    vdm_ANSFilKeywordError(lib, 4);
    return;
  }
  char type[VDM_ANSCARD_FIELDTEXT], item[VDM_ANSCARD_FIELDTEXT], comp[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 1, type);
  vdm_ANSCardText(lib->cards, 2, item);
  vdm_ANSSelectCmd cmd{};
  cmd.type = type;
  cmd.item = item;
  cmd.first = vdm_ANSFilFieldInt(lib, 4);
  comp[0] = '\0';
  if (cmd.first == 0) vdm_ANSCardText(lib->cards, 4, comp);
  cmd.comp = comp;
  cmd.last = vdm_ANSFilFieldInt(lib, 5);
  cmd.step = vdm_ANSFilFieldInt(lib, 6);
  if (!vdm_ANSFilFitGroup(lib, group, total, enttype)) return;
  auto find = [](void* data, int nodes, const char* name) {
    return AnsSetsComponent(static_cast<vdm_ANSFil*>(data), nodes != 0, name, false);
  };
  switch (vdm_ANSSelectApply(&cmd, group, ids, total, enttype, lib->frame.connect, find, lib)) {
    case VDM_ANSSELECT_BADTYPE:
      std::snprintf(lib->badParameter, sizeof lib->badParameter, "%s", type);
      vdm_ANSFilKeywordError(lib, 2);
      break;
    case VDM_ANSSELECT_BADITEM:
      std::snprintf(lib->badParameter, sizeof lib->badParameter, "%s", item);
      vdm_ANSFilBadLine(lib, -8);
      break;
    case VDM_ANSSELECT_NOCOMP:
      std::snprintf(lib->badParameter, sizeof lib->badParameter, "%s", comp);
      vdm_ANSFilBadLine(lib, -9);
      break;
    case VDM_ANSSELECT_MEMORY:
      vdm_ANSFilNoMemory(lib);
      break;
    default:
      break;
  }
}

}  // extern "C"
