// Particle-trace settings as a workspace hands them over (trace definitions, display
// attributes, integration methods), and trace points as a file or server delivers them.
// Applying any such groups must fail cleanly or succeed, never crash, and what was applied
// must be writable and applicable again; stored points of any lengths must leave a trace
// whose arrays all match its points.
//
// Input: a byte choosing the share of groups and points, then records of one group each
// (class selector, path entries, values), then arrays of points with their lengths.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "KxArray.h"
#include "KxColor.h"
#include "KxDisplayParticleTrace.h"
#include "KxFrameSet.h"
#include "KxIntPair.h"
#include "KxObject.h"
#include "KxParticleTraceManager.h"
#include "KxPropertyGroupAPI.h"
#include "KxVector.h"

namespace {

const int kxfptg_Classes[] = {117, 118, 124};
// The trace definition's, the attributes' and the methods' property IDs start here.
const int kxfptg_IDBases[] = {15001, 15501, 15751};
const int kxfptg_IDSpans[] = {16, 46, 10};

int kxfptg_PathEntry(fuzz::Input& in)
{
  switch (in.Pick(5)) {
    case 0:
      return 2147483647;
    case 1:
      return -1;
    case 2:
      return in.Int32();
    default:
      return in.Pick(6);
  }
}

void kxfptg_AddValue(fuzz::Input& in, KxPropertyGroupAPI* group)
{
  const int base = in.Pick(3);
  const int id = kxfptg_IDBases[base] + in.Pick(kxfptg_IDSpans[base]);
  switch (in.Pick(7)) {
    case 0:
      group->SetInt(id, in.Pick(2) ? in.Int32() : in.Pick(4), true);
      break;
    case 1:
      group->SetFloat(id, static_cast<float>(in.Double()), true);
      break;
    case 2:
      group->SetBool(id, in.Byte() & 1, true);
      break;
    case 3:
      group->SetString(id, fuzz::Text(in.Bytes(in.Pick(16))), true);
      break;
    case 4:
      group->SetIntCoord2D(id, KxIntCoord2D(in.Int32() % 8, in.Int32() % 8), true);
      break;
    case 5:
      group->SetVector(id, KxVector(in.Int32() % 100, in.Int32() % 100, in.Int32() % 100), true);
      break;
    default:
      group->SetColor3ub(id, KxColor3ub(in.Byte(), in.Byte(), in.Byte()), true);
      break;
  }
}

void kxfptg_Groups(fuzz::Input& in, int count)
{
  KxRefPtr<KxPropertyGroupAPI> parent(new KxPropertyGroupAPI);
  for (int g = 0; g < count && !in.Empty(); ++g) {
    KxPropertyGroupAPI* group = parent->AddCreateGroup(-1, kxfptg_Classes[in.Pick(3)]);
    if (!group) break;
    KxIntArray path;
    const int length = in.Pick(4);
    for (int i = 0; i < length; ++i) path.Add(kxfptg_PathEntry(in));
    group->SetObjectIDs(path);
    const int values = in.Pick(10);
    for (int v = 0; v < values; ++v) kxfptg_AddValue(in, group);
  }
  KxRefPtr<KxFrameSet> frameSet(KxFrameSet::Create(3));
  if (!frameSet.get()) return;
  frameSet->ApplyAllPropertyGroups(parent.get());
  KxRefPtr<KxPropertyGroupAPI> written(new KxPropertyGroupAPI);
  fuzz::Check(frameSet->GetAllPropertyGroups(written.get()), "applied settings are written");
  KxRefPtr<KxFrameSet> again(KxFrameSet::Create(3));
  if (again.get())
    fuzz::Check(again->ApplyAllPropertyGroups(written.get()), "written settings apply again");
}

void kxfptg_Points(fuzz::Input& in)
{
  KxDisplayParticleTrace trace;
  for (int round = 0; round < 3 && !in.Empty(); ++round) {
    KxVectorArray positions, vectors;
    KxFloatArray times, scalars;
    const int n = in.Pick(12);
    for (int i = 0; i < n; ++i) positions.Add(KxVector(in.Pick(50), in.Pick(50), 0));
    const int nt = n + in.Pick(3) - 1, ns = n + in.Pick(3) - 1, nv = n + in.Pick(3) - 1;
    for (int i = 0; i < nt; ++i) times.Add(static_cast<float>(in.Int32() % 1000) * 0.1f);
    for (int i = 0; i < ns; ++i) scalars.Add(static_cast<float>(in.Int32() % 1000));
    for (int i = 0; i < nv; ++i) vectors.Add(KxVector(in.Pick(9), in.Pick(9), in.Pick(9)));
    const int present = in.Byte();
    trace.Set(&positions, present & 1 ? &times : nullptr, present & 2 ? &scalars : nullptr,
              present & 4 ? &vectors : nullptr);
    const int points = trace.GetNumPoints();
    const KxFloatArray* t = trace.GetTimeArray();
    const KxFloatArray* s = trace.GetMapScalarArray();
    const KxVectorArray* v = trace.GetMapVectorArray();
    fuzz::Check(!t || t->GetCount() == points, "times match the points");
    fuzz::Check(!s || s->GetCount() == points, "scalars match the points");
    fuzz::Check(!v || v->GetCount() == points, "vectors match the points");
    const int at = trace.FindPointAtTime(static_cast<float>(in.Pick(100)));
    fuzz::Check(at >= -1 && at < points, "a found point exists");
    trace.AddPoint(KxVector(1, 1, 1));
    trace.Compact();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::Input in(data, size);
  const int groups = in.Pick(24);
  kxfptg_Groups(in, groups);
  kxfptg_Points(in);
  return 0;
}
