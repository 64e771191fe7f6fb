/*
 * Saves the child groups of a property group to a compact file and rebuilds them from it. Writing
 * collects the whole image in memory before the file is opened; reading loads the whole file, then
 * ReadBytes decodes it through a bounds-checked reader, one SnapshotReadGroup call per record.
 * Both sides depend on the same field order, so a change to one needs the same change in the
 * other. Two further functions strip chosen children and properties from a group in memory.
 */
#include "KxPropertyGroupSnapshot.h"

#include <vector>

#include "KxAPIPropertyIDs.h"
#include "KxArray.h"
#include "KxFile.h"
#include "KxLittleEndianReader_p.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"
#include "KxString.h"

namespace {

// Appends the lowest byte first whatever the machine's byte order: 258 (0x102) becomes 2, 1, 0, 0.
// The unsigned cast keeps the sign out of the shifts.
void SnapshotPut(std::vector<unsigned char>& out, int value)
{
  const unsigned v = static_cast<unsigned>(value);
  for (int i = 0; i < 4; i++) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// Decodes one record at the reader's position. A failure after AddCreateGroup leaves the partly
// filled group in the target.
bool SnapshotReadGroup(KxLittleEndianReader& in, bool oldForm, KxPropertyGroupAPI& target)
{
  int classID = 0, id = 0, pathLength = 0, values = 0;
  if (!in.Int(classID) || !in.Int(id) || !in.Count(pathLength, 4)) return false;
  KxIntArray path;
  for (int i = 0; i < pathLength; i++) {
    int entry = 0;
    // Cannot fail: Count has already made sure that pathLength entries of 4 bytes are left.
    in.Int(entry);
    if (!path.Add(entry)) return false;
  }
  // 12 bytes are the id, type and length that each value has even when its data is empty.
  if (!in.Count(values, 12)) return false;
  // Made with ID 0 and then given the file's value: a negative one would make the target
  // pick the next free ID above the highest, which a file can put at the int limit.
  KxPropertyGroupAPI* group = target.AddCreateGroup(0, classID);
  if (!group) return false;
  group->SetClass(classID);
  group->SetID(id);
  group->SetObjectIDs(path);
  for (int v = 0; v < values; v++) {
    int valueID = 0, type = 0, length = 0;
    if (!in.Int(valueID) || !in.Int(type) || !in.Int(length)) return false;
    // Taken before the type is looked at, so a skipped value still moves the reader on to the next
    // one. A negative length gives null here.
    const unsigned char* bytes = in.Bytes(length);
    if (!bytes) return false;
    // Object references and raw values are never written; bytes from a file must not
    // become an object pointer.
    if (type == KX_PT_OBJECT || type == KX_PT_RAW) continue;
    KxPropertyValue* value = group->AddCreateProperty(valueID, false);
    if (!value) return false;
    if (oldForm && type == KX_PT_STRING) {
      // The older form's bytes are widened one by one to UTF-16 units, up to the first zero byte
      // or the given length, whichever comes first.
      KxString text(u"");
      if (length > 0) {
        if (!text.SetCapacity(length + 1)) return false;
        char16_t* buffer = text.GetBuffer();
        int n = 0;
        while (n < length && bytes[n]) {
          buffer[n] = bytes[n];
          n++;
        }
        buffer[n] = 0;
        text.ReleaseBuffer();
      }
      if (!value->SetString(text)) return false;
    } else if (!value->SetRaw(bytes, length, type)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool KxPropertyGroupSnapshot::Write(const KxString& fileName, const KxPropertyGroupAPI& source)
{
  const int groups = source.GetNumSubGroups();
  if (groups <= 0) return false;
  std::vector<unsigned char> out;
  SnapshotPut(out, kMagic);
  SnapshotPut(out, groups);
  for (int g = 0; g < groups; g++) {
    const KxPropertyGroup* group = source.GetSubGroup(g);
    const KxPropertyGroupAPI* api = source.GetGroup(g);
    SnapshotPut(out, group->GetClass());
    SnapshotPut(out, group->GetID());
    const int pathLength = api ? api->GetNumObjectIDs() : 0;
    SnapshotPut(out, pathLength);
    for (int i = 0; i < pathLength; i++) SnapshotPut(out, api->GetObjectIDs().Get(i));
    // The count stands in front of the values, so this pass must skip the same types as the
    // writing pass below; otherwise a reader would lose its place.
    int written = 0;
    for (int v = 0; v < group->GetNumProperties(); v++) {
      const int type = group->GetPropertyByIndex(v)->GetType();
      if (type != KX_PT_OBJECT && type != KX_PT_RAW) written++;
    }
    SnapshotPut(out, written);
    for (int v = 0; v < group->GetNumProperties(); v++) {
      const KxPropertyValue* value = group->GetPropertyByIndex(v);
      if (value->GetType() == KX_PT_OBJECT || value->GetType() == KX_PT_RAW) continue;
      int length = 0;
      const unsigned char* bytes = value->GetRaw(&length);
      SnapshotPut(out, value->GetID());
      SnapshotPut(out, value->GetType());
      SnapshotPut(out, length);
      if (length > 0) out.insert(out.end(), bytes, bytes + length);
    }
  }
  // A new file, which takes the place of one at the name only when whole.
  KxFile file;
  if (!file.OpenReplacing(fileName, KxFile::WRITE | KxFile::CREATE)) return false;
  const bool written =
      file.Write(out.data(), 1, static_cast<int>(out.size())) == static_cast<int>(out.size());
  const bool flushed = file.Flush();
  // Close comes first in the condition, so the file is closed even when writing or flushing
  // failed.
  return file.Close() && written && flushed;
}

bool KxPropertyGroupSnapshot::Read(const KxString& fileName, KxPropertyGroupAPI& target)
{
  // The target is emptied before the file is opened, so an unreadable file also leaves it without
  // children.
  target.RemoveAllSubGroups();
  target.RemoveAllProperties();
  target.SetID(1);
  target.SetClass(100);
  KxFile file;
  if (!file.Open(fileName, KxFile::READ)) return false;
  const long long size = file.GetFileSize();
  if (size < 0 || size > 0x7fffffffLL) return false;
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  if (size > 0 && file.Read(bytes.data(), 1, static_cast<int>(size)) != static_cast<int>(size))
    return false;
  file.Close();
  return ReadBytes(bytes.data(), bytes.size(), target);
}

bool KxPropertyGroupSnapshot::ReadBytes(const unsigned char* data, size_t size,
                                        KxPropertyGroupAPI& target)
{
  target.RemoveAllSubGroups();
  target.RemoveAllProperties();
  target.SetID(1);
  target.SetClass(100);
  KxLittleEndianReader in(data, size);
  int magic = 0, groups = 0;
  if (!in.Int(magic) || (magic != kMagic && magic != kMagicOld)) return false;
  // A group record takes at least 16 bytes.
  if (!in.Count(groups, 16)) return false;
  for (int g = 0; g < groups; g++)
    if (!SnapshotReadGroup(in, magic == kMagicOld, target)) return false;
  return true;
}

bool KxPropertyGroupSnapshot::RemoveVolatileGroups(KxPropertyGroupAPI& group)
{
  bool removed = false;
  // Counts down, because a removal shifts the indexes of the children after it.
  for (int i = group.GetNumSubGroups() - 1; i >= 0; i--)
    if (group.GetSubGroup(i)->GetClass() == 121) {
      group.RemoveSubGroupAt(i);
      removed = true;
    }
  for (int i = group.GetNumSubGroups() - 1; i >= 0; i--) {
    const KxPropertyGroupAPI* child = group.GetGroup(i);
    if (child && child->GetClass() == 119 && child->GetObjectID(1) == 3) group.RemoveSubGroupAt(i);
  }
  return removed;
}

bool KxPropertyGroupSnapshot::RemoveSetVisibility(KxPropertyGroupAPI& group)
{
  for (int i = 0; i < group.GetNumSubGroups(); i++) {
    KxPropertyGroup* child = group.GetSubGroup(i);
    if (child->GetClass() != 114) continue;
    // Both calls are made before the results are combined; a direct || would skip the second once
    // the first had removed something.
    const bool a = child->RemoveProperties(KX_PI_FG_VISIBLE_SET_IDS);
    const bool b = child->RemoveProperties(KX_PI_FG_SET_MODE);
    return a || b;
  }
  return false;
}
