// The settings of a displayed case as a workspace or archive hands them over: a tree of
// property groups whose classes, object-ID paths and values come from a file. Applying
// any such tree to a frame set must fail cleanly or succeed, never crash; what was
// applied must then be writable again.
//
// Input: records of one group each: a class selector, a path length with its entries,
// and a few values (property ID selector, type, value bytes).
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "KxFrameSet.h"
#include "KxIntPair.h"
#include "KxObject.h"
#include "KxPropertyGroupAPI.h"
#include "KxColor.h"
#include "KxVector.h"

namespace {

const int kxfcs_Classes[] = {107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117,
                             118, 119, 120, 121, 123, 124, 129, 130, 600, -1};
// Property IDs of the classes above: frame-set attributes, legend levels, set attributes,
// the generator, part attributes, iso-volumes, annotations, scalar and vector settings,
// clip planes, cut planes, iso-surfaces, mirroring, cut surfaces. The legend's own settings are
// left out: a legend may ask for up to 100000 levels, and writing and reapplying a tree
// of such legends takes seconds per input without reaching anything new here.
const int kxfcs_IDBases[] = {6001,  9501, 9501, 11001, 12002, 16001, 16100, 24001,
                             20001, 7001, 8001, 10001, 13001, 14001, 17001, 18001};
const int kxfcs_NumIDBases = sizeof(kxfcs_IDBases) / sizeof(kxfcs_IDBases[0]);

int kxfcs_PathEntry(fuzz::Input& in)
{
  switch (in.Pick(6)) {
    case 0:
      return 2147483647;  // illegal context
    case 1:
      return 2147483646;  // unset placeholder
    case 2:
      return -1;
    case 3:
      return in.Int32();
    default:
      return in.Pick(8);
  }
}

void kxfcs_AddValue(fuzz::Input& in, KxPropertyGroupAPI* group)
{
  const int id = kxfcs_IDBases[in.Pick(kxfcs_NumIDBases)] + in.Pick(120);
  switch (in.Pick(8)) {
    case 0:
      group->SetInt(id, in.Int32(), false);
      break;
    case 1:
      group->SetFloat(id, static_cast<float>(in.Double()), false);
      break;
    case 2:
      group->SetBool(id, in.Byte() & 1, false);
      break;
    case 3:
      group->SetString(id, fuzz::Text(in.Bytes(in.Pick(24))), false);
      break;
    case 4:
      group->SetIntCoord2D(id, KxIntCoord2D(in.Int32() % 50, in.Int32() % 50), false);
      break;
    case 5:
      group->SetVector(id, KxVector(in.Int32() % 100, in.Int32() % 100, in.Int32() % 100), false);
      break;
    case 6:
      group->SetPartItem(
          id, KxPartItem(in.Int32(), in.Int32(), in.Int32(), in.Int32(), in.Int32(), in.Byte()),
          false);
      break;
    default:
      group->SetColor3ub(id, KxColor3ub(in.Byte(), in.Byte(), in.Byte()), false);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::Input in(data, size);
  KxRefPtr<KxPropertyGroupAPI> parent(new KxPropertyGroupAPI);
  for (int g = 0; g < 48 && !in.Empty(); ++g) {
    int classID = kxfcs_Classes[in.Pick(21)];
    if (classID < 0) classID = in.Int32();
    KxPropertyGroupAPI* group = parent->AddCreateGroup(-1, classID);
    if (!group) break;
    KxIntArray path;
    const int length = in.Pick(7);
    for (int i = 0; i < length; ++i) path.Add(kxfcs_PathEntry(in));
    group->SetObjectIDs(path);
    const int values = in.Pick(8);
    for (int v = 0; v < values; ++v) kxfcs_AddValue(in, group);
  }
  KxFrameSet* frameSet = KxFrameSet::Create(3);
  if (!frameSet) return 0;
  KxRefCountClass::AddRef(frameSet);
  frameSet->ApplyAllPropertyGroups(parent.get());
  // Whatever was applied is written again and applied to a second frame set.
  KxRefPtr<KxPropertyGroupAPI> written(new KxPropertyGroupAPI);
  fuzz::Check(frameSet->GetAllPropertyGroups(written.get()), "applied settings are written");
  KxFrameSet* again = KxFrameSet::Create(3);
  if (again) {
    KxRefCountClass::AddRef(again);
    again->ApplyAllPropertyGroups(written.get());
    KxRefCountClass::Release(again);
  }
  KxRefCountClass::Release(frameSet);
  return 0;
}
