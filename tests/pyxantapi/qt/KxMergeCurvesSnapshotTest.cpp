// Merging curves onto one x axis, and the property-group snapshot file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "KxAPIPropertyIDs.h"
#include "KxArray.h"
#include "KxMergeCurves.h"
#include "KxObject.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyGroupSnapshot.h"
#include "KxPropertyValue.h"
#include "KxVector.h"
#include "pyxantapi/FilesTestSupport.h"
#include "pyxantapi/PropertyGroupTestSupport.h"

namespace {

// The largest finite float marks a row in which a curve has no value. Being finite it equals
// itself, so whole columns can be compared with EXPECT_EQ, which a NaN would defeat.
constexpr float kHole = 3.4028235e38f;

// Keeps the points of one table case together with the input list that refers to them. The list is
// given the addresses of the vector's elements, so the vector gets its final size before the first
// address is taken and must not grow afterwards.
struct CurveSet {
  std::vector<KxVectorArray> curves;
  KxMergeCurveInputs inputs;
  explicit CurveSet(const std::vector<std::vector<std::pair<float, float>>>& points)
      : curves(points.size())
  {
    for (size_t j = 0; j < points.size(); j++) {
      for (const auto& p : points[j]) curves[j].Add(KxVector(p.first, p.second, 0.0f));
      inputs.Add(&curves[j]);
    }
  }
};

std::vector<float> Values(const KxFloatArray& a)
{
  return std::vector<float>(a.GetData(), a.GetData() + a.GetCount());
}

}  // namespace

// Runs each table case through the merge and compares the common axis and one column per input
// curve. A column has as many rows as the axis, with kHole where its curve has no point and none
// was interpolated.
TEST(KxMergeCurves, Table)
{
  struct Case {
    const char* what;
    std::vector<std::vector<std::pair<float, float>>> curves;
    bool interpolate;
    std::vector<float> x;
    std::vector<std::vector<float>> y;
  };
  // With interpolation, the first curve's gap at x = 1 lies between (0, 10) and (2, 30) and
  // becomes 10 + 20 / 2 = 20; the second curve has nothing to the left of x = 1, so its row 0
  // stays a hole. In the tolerance case 1.0 and 1.000005 share one row. In the 1e30 case the later
  // point (5, 3) is dropped too, because the curve ends at the huge x.
  const Case cases[] = {
      {"shared axis",
       {{{0, 1}, {1, 2}, {2, 3}}, {{0, 5}, {1, 6}, {2, 7}}},
       false,
       {0, 1, 2},
       {{1, 2, 3}, {5, 6, 7}}},
      {"holes",
       {{{0, 10}, {2, 30}}, {{1, 4}, {2, 8}}},
       false,
       {0, 1, 2},
       {{10, kHole, 30}, {kHole, 4, 8}}},
      {"holes filled inside, not before the first value",
       {{{0, 10}, {2, 30}}, {{1, 4}, {2, 8}}},
       true,
       {0, 1, 2},
       {{10, 20, 30}, {kHole, 4, 8}}},
      {"tolerant rows take the smaller x",
       {{{1.0f, 1}}, {{1.000005f, 2}}},
       false,
       {1.0f},
       {{1}, {2}}},
      {"one curve", {{{0, 1}, {3, 2}}}, true, {0, 3}, {{1, 2}}},
      {"x of 1e30 stops the curve",
       {{{0, 1}, {1e30f, 2}, {5, 3}}, {{1, 7}}},
       false,
       {0, 1},
       {{1, kHole}, {kHole, 7}}},
      {"ties go to the lower curve",
       {{{2, 1}}, {{2, 3}, {4, 5}}},
       false,
       {2, 4},
       {{1, kHole}, {3, 5}}},
  };
  for (const Case& c : cases) {
    CurveSet set(c.curves);
    KxFloatArray x;
    KxMergeCurveColumns y;
    ASSERT_TRUE(KxMergeCurves(set.inputs, x, y, c.interpolate)) << c.what;
    // The comparison is exact, so the tolerance case passes only if the row keeps the smaller x
    // itself and not a mean of the two.
    EXPECT_EQ(Values(x), c.x) << c.what;
    // The column count has to be fatal, since the loop below indexes y by the expected count.
    ASSERT_EQ(y.GetSize(), static_cast<int>(c.y.size())) << c.what;
    for (size_t j = 0; j < c.y.size(); j++)
      EXPECT_EQ(Values(*y[int(j)]), c.y[j]) << c.what << " " << j;
  }
  // An empty input list is a failure and not an empty result.
  KxMergeCurveInputs none;
  KxFloatArray x;
  KxMergeCurveColumns y;
  EXPECT_FALSE(KxMergeCurves(none, x, y, false));
}

// Writes a small tree, reads it into a second group and compares the two, then feeds the reader
// damaged copies of the same bytes.
TEST(KxPropertyGroupSnapshot, RoundTripAndRefusals)
{
  TempFolder folder;
  const KxString file = folder.KxFile("snap.bin");
  KxRefPtr<KxPropertyGroupAPI> source = PgNewGroup();
  EXPECT_FALSE(KxPropertyGroupSnapshot::Write(file, *source));  // no child groups
  // A refused write must not leave a file behind.
  EXPECT_FALSE(std::filesystem::exists(folder.File("snap.bin")));

  KxPropertyGroupAPI* a = source->AddCreateGroup(7, 114);
  ASSERT_TRUE(a);
  a->SetNumObjectIDs(3);
  a->SetObjectID(0, 1);
  a->SetObjectID(1, 3);
  a->SetObjectID(2, 5);
  a->SetInt(5, 42, false);
  a->SetString(6, KxString(u"text \u00e9"), false);
  a->SetFloat(12004, 2.5f, false);
  a->SetBool(12017, true, false);
  const unsigned char raw[3] = {1, 2, 3};
  a->AddCreateProperty(9, false)->SetRaw(raw, 3, KX_PT_RAW);  // left out
  KxPropertyGroupAPI* b = source->AddCreateGroup(2, 121);
  ASSERT_TRUE(b);
  ASSERT_TRUE(KxPropertyGroupSnapshot::Write(file, *source));

  KxRefPtr<KxPropertyGroupAPI> target = PgNewGroup();
  // This property is there to be lost: the count of 0 after reading shows that the target's old
  // content is replaced, not merged.
  target->SetInt(1, 1, false);
  ASSERT_TRUE(KxPropertyGroupSnapshot::Read(file, *target));
  EXPECT_EQ(target->GetID(), 1);
  EXPECT_EQ(target->GetClass(), 100);
  EXPECT_EQ(target->GetNumProperties(), 0);
  ASSERT_EQ(target->GetNumSubGroups(), 2);
  const KxPropertyGroupAPI* back = target->GetGroup(0);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetID(), 7);
  // The raw property was not written, so it has to leave the source too before the two groups can
  // compare equal.
  a->RemoveProperties(9);
  EXPECT_EQ(PgDiff(*a, *back), "");
  EXPECT_EQ(target->GetSubGroup(1)->GetClass(), 121);

  // The result tells whether anything was removed, so a second call on the same tree gives false.
  EXPECT_TRUE(KxPropertyGroupSnapshot::RemoveSetVisibility(*target));
  EXPECT_FALSE(KxPropertyGroupSnapshot::RemoveSetVisibility(*target));
  EXPECT_TRUE(KxPropertyGroupSnapshot::RemoveVolatileGroups(*target));
  EXPECT_EQ(target->GetNumSubGroups(), 1);

  // Another magic: refused after the target was emptied. Truncated copies: refused, what
  // was read before stays.
  const std::string bytes = ReadBytes(folder.File("snap.bin"));
  std::string wrong = bytes;
  // Only the first byte changes and the rest stays intact, so the refusal can come from nothing
  // but the leading number.
  wrong[0] = 0x78;
  WriteBytes(folder.File("wrong.bin"), wrong);
  EXPECT_FALSE(KxPropertyGroupSnapshot::Read(folder.KxFile("wrong.bin"), *target));
  EXPECT_EQ(target->GetNumSubGroups(), 0);
  // Cuts at 0, 3, 6 and so on, always below the full size, so empty input is covered and the
  // complete file is never tried. Each cut gets a new group, so nothing carries over from the one
  // before.
  for (size_t cut = 0; cut < bytes.size(); cut += 3) {
    KxRefPtr<KxPropertyGroupAPI> partial = PgNewGroup();
    EXPECT_FALSE(KxPropertyGroupSnapshot::ReadBytes(
        reinterpret_cast<const unsigned char*>(bytes.data()), cut, *partial))
        << cut;
  }
  EXPECT_FALSE(KxPropertyGroupSnapshot::Read(folder.KxFile("missing.bin"), *target));
}

TEST(KxPropertyGroupSnapshot, OlderFormTexts)
{
  std::string bytes;
  // Appends the four bytes of an int in the machine's own order, as every number in this hand-made
  // file is stored.
  auto put = [&bytes](int v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
  put(0x4F1F7B6E);
  put(1);    // groups
  put(119);  // class
  put(4);    // ID
  put(0);    // path
  put(2);    // values
  put(30);   // text of single-byte characters
  // A value is its ID, its type, its length in bytes and then the bytes themselves: 5 for the
  // text, 4 for the int.
  put(KX_PT_STRING);
  put(5);
  bytes += "Hello";
  put(31);
  put(KX_PT_INT);
  put(4);
  put(77);
  // An object reference in a file is passed over: its bytes never become a pointer.
  put(32);
  put(KX_PT_OBJECT);
  put(8);
  bytes += std::string(8, '\x41');
  // Five ints come before the count of values, so it starts at byte 5 x 4 = 20. A field added to
  // the header above would move it. The bytes are written lowest first.
  std::memcpy(&bytes[20], "\x03\0\0\0", 4);  // three values now
  KxRefPtr<KxPropertyGroupAPI> target = PgNewGroup();
  ASSERT_TRUE(KxPropertyGroupSnapshot::ReadBytes(
      reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), *target));
  ASSERT_EQ(target->GetNumSubGroups(), 1);
  const KxPropertyGroup* group = target->GetSubGroup(0);
  // The fallback "-" would show up here if the text were missing; the single-byte characters come
  // back as UTF-16.
  EXPECT_EQ(std::u16string(~group->GetString(30, KxString(u"-"))), u"Hello");
  EXPECT_EQ(group->GetInt(31, 0), 77);
  EXPECT_EQ(group->FindProperty(32), nullptr);
}
