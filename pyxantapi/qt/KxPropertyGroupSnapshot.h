// A small binary file holding the child groups of one property group (class, ID, object
// path and raw values), for keeping and comparing snapshots of a view's properties.
// Layout, every integer int32 little-endian: magic 0x4F1F7B77 (0x4F1F7B6E: the older form,
// read only, whose text values hold single-byte characters), group count, then per group
// its class, ID, path length and path, value count and per value its id, type, byte count
// and bytes. Values of types 9 (object) and 10 (raw) are not written.
#pragma once
#include <cstddef>

class KxPropertyGroupAPI;
class KxString;

class KxPropertyGroupSnapshot {
 public:
  enum : int { kMagic = 0x4F1F7B77, kMagicOld = 0x4F1F7B6E };

  // False when the group has no child groups (nothing is written) or the file cannot be
  // written completely.
  static bool Write(const KxString& fileName, const KxPropertyGroupAPI& source);
  // Empties the target (ID 1, class 100), then adds a child per group record. False when
  // the file cannot be read, the magic is neither form, a count or length is negative or
  // runs past the data, or an allocation fails; the groups read so far stay.
  static bool Read(const KxString& fileName, KxPropertyGroupAPI& target);
  static bool ReadBytes(const unsigned char* data, size_t size, KxPropertyGroupAPI& target);
  // Removes the children of class 121, then those of class 119 whose path entry 1 is 3;
  // true when a group of class 121 was removed.
  static bool RemoveVolatileGroups(KxPropertyGroupAPI& group);
  // In the first child of class 114 removes the visible set IDs and the set mode; true
  // when either was there, false without such a child.
  static bool RemoveSetVisibility(KxPropertyGroupAPI& group);
};
