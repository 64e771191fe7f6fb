// The annotation manager: IDs, names, counts and removal filters, the frame set's stamp
// on list changes, the draw pass and pick over stand-in annotations, and the property
// groups of class 123 written and applied (round trip of all four kinds, repeated
// application, the primitive annotation left out, refused groups), also through the
// frame set's own group walk.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pyxantapi/DrawContextTestSupport.h"
#include "KxAPIPropertyIDs.h"
#include "KxAnnotationManager.h"
#include "KxArray.h"
#include "KxError.h"
#include "KxFrameSet.h"
#include "KxPrimitive.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"
#include "KxSelection.h"
#include "PrimitiveTestSupport.h"

namespace kxannmt {

// An annotation of kind 1 or 2 whose hit distance, frustum answer and draw calls the
// test sets and counts; its destructor counts too.
class StandIn : public KxAnnotationNote {
 public:
  // The kind given here is what GetType returns, so one class passes for kind 1 or 2 in the kind
  // filters. The counter behind deleted belongs to the test and must outlive the annotation; with
  // null, destruction goes uncounted.
  StandIn(int kind, int* deleted = nullptr) : m_kind(kind), m_deleted(deleted) {}
  ~StandIn() override
  {
    if (m_deleted) ++*m_deleted;
  }
  int GetType() const override { return m_kind; }
  void Draw(KxDrawContext*, KxView*, KxFrame*) override { draws++; }
  // Without planes the answer is true whatever inFrustum says, so a test can have an annotation
  // culled only if the caller passes planes.
  bool IsInFrustum(const KxVector&, const KxVector&, const KxPartitionerPlanes* planes,
                   KxView*) const override
  {
    return planes == nullptr || inFrustum;
  }
  // The outputs are reset before the hit test, so a miss does not leave values of an earlier call
  // behind. A hit then fills the point and the distance but not the item, which is why the pick
  // test expects item -1 even for a hit.
  bool Pick(const KxVector&, KxFrame*, const KxRaySpecification&, int* item, KxVector* point,
            float* distance) override
  {
    ResetPick(item, point, distance);
    if (hitAt < 0) return false;
    *point = KxVector(0, 0, -hitAt);
    *distance = hitAt;
    return true;
  }
  float hitAt = -1.0f;
  bool inFrustum = true;
  int draws = 0;

 private:
  int m_kind;
  int* m_deleted;
};

// Narrows each UTF-16 unit to one char up to the terminating zero. That is exact for the ASCII
// texts used here; other characters would lose their upper byte.
std::string Str(const KxString& s)
{
  std::string out;
  for (const char16_t* c = ~s; *c; c++) out += char(*c);
  return out;
}

// The three coordinates differ, so swapped components show up: x = 1.5 gives (1.5, 2.5, 3.5). Kind
// 5 gets the local index 2 and the other kinds 255, so a sub-item lost on the way is noticed as
// well.
KxAnchorPoint Anchor(int kind, int item, float x)
{
  KxAnchorPoint a;
  a.SetKind(kind);
  a.SetItem(KxPartItem(KxIntQuad(1, 2, 3, 4), item, kind == 5 ? 2 : 255));
  a.SetPoint(KxVector(x, x + 1, x + 2));
  return a;
}

// Coordinates are compared for exact equality, not within a tolerance, since an anchor has to come
// through a property group unchanged. The text in what tells apart the several anchors of one
// annotation in a failure report.
void ExpectSameAnchor(const KxAnchorPoint& a, const KxAnchorPoint& b, const char* what)
{
  EXPECT_EQ(a.GetKind(), b.GetKind()) << what;
  EXPECT_TRUE(a.GetItem().key == b.GetItem().key) << what;
  EXPECT_EQ(a.GetItem().item, b.GetItem().item) << what;
  EXPECT_EQ(a.GetItem().subItem, b.GetItem().subItem) << what;
  EXPECT_EQ(a.GetPoint().x, b.GetPoint().x) << what;
  EXPECT_EQ(a.GetPoint().z, b.GetPoint().z) << what;
}

void ExpectSameColor(const unsigned char* a, const unsigned char* b, const char* what)
{
  EXPECT_EQ(a[0], b[0]) << what;
  EXPECT_EQ(a[1], b[1]) << what;
  EXPECT_EQ(a[2], b[2]) << what;
}

// Holds two independent frame sets, 4 and 9. The first is filled and writes groups, the second
// starts empty and receives them. The managers are fetched through their frame sets, so the
// references held here must last as long as a manager is used.
class KxAnnotationManagerFixture : public ::testing::Test {
 protected:
  void SetUp() override
  {
    m_frameSet = KxRefPtr<KxFrameSet>(KxFrameSet::Create(4));
    m_other = KxRefPtr<KxFrameSet>(KxFrameSet::Create(9));
    ASSERT_TRUE(m_frameSet.get() && m_other.get());
    ASSERT_TRUE(Manager() && Other());
  }
  KxAnnotationManager* Manager() { return m_frameSet->GetAnnotationManager(); }
  KxAnnotationManager* Other() { return m_other->GetAnnotationManager(); }
  // Annotations of the kinds with the IDs, in order.
  void Fill(std::initializer_list<std::pair<int, int>> kindsAndIDs)
  {
    // The manager owns an annotation once Add has taken it. An ID of -1 leaves the choice of the
    // ID to Add. A failed assertion leaves just this helper, and the calling test carries on.
    for (const auto& k : kindsAndIDs) {
      auto* a = new StandIn(k.first);
      a->SetID(k.second);
      ASSERT_GE(Manager()->Add(a), 0);
    }
  }
  std::vector<int> IDs()
  {
    std::vector<int> ids;
    for (int i = 0; i < Manager()->GetNumAnnotations(); i++)
      ids.push_back(Manager()->GetAnnotation(i)->GetID());
    return ids;
  }
  StandIn* At(int index) { return static_cast<StandIn*>(Manager()->GetAnnotation(index)); }
  // The groups the manager writes, in a fresh parent.
  KxRefPtr<KxPropertyGroupAPI> Written(KxAnnotationManager* manager, bool* ok = nullptr)
  {
    KxRefPtr<KxPropertyGroupAPI> parent(new KxPropertyGroupAPI);
    // The 4 is the ID of m_frameSet and becomes the first entry of each group's object path. The
    // caller's reference to the parent keeps the groups alive, so pointers from GetGroup must not
    // outlast it.
    const bool written = manager->GetPropertyGroups(parent.get(), 4);
    if (ok) *ok = written;
    return parent;
  }

  KxRefPtr<KxFrameSet> m_frameSet;
  KxRefPtr<KxFrameSet> m_other;
};

TEST_F(KxAnnotationManagerFixture, NextFreeIDFillsGapsFirst)
{
  // The result is the smallest ID from 0 up that is not taken, whatever the list order: {0, 1, 3}
  // gives 2, {5, 6} gives 0 and {2, 0, 1} gives 3.
  const struct {
    std::vector<int> ids;
    int next;
  } cases[] = {{{0, 1, 3}, 2}, {{5, 6}, 0}, {{0, 1}, 2}, {{}, 0}, {{2, 0, 1}, 3}};
  for (const auto& c : cases) {
    Manager()->RemoveAll();
    for (int id : c.ids) Fill({{1, id}});
    EXPECT_EQ(c.next, Manager()->GetNextFreeID()) << c.ids.size();
  }
  // Add gives a negative ID the next free one and keeps a preset one.
  auto* fresh = new StandIn(1);
  // The last case left the IDs 2, 0 and 1 in the list. The new annotation therefore lands at index
  // 3 and also gets ID 3; the two numbers agree by this setup, not by a rule.
  EXPECT_EQ(-1, fresh->GetID());
  EXPECT_EQ(3, Manager()->Add(fresh));
  EXPECT_EQ(3, fresh->GetID());
  EXPECT_EQ(Manager(), fresh->GetManager());
  EXPECT_EQ(fresh, Manager()->FindByID(3));
  EXPECT_EQ(nullptr, Manager()->FindByID(7));
}

TEST_F(KxAnnotationManagerFixture, UniqueNamesInBothStyles)
{
  // The list is still empty, so the plain name is free and comes back as it is. The second
  // argument asks for a number even then, starting at 1, and the third puts the number in
  // parentheses.
  EXPECT_EQ("Note", Str(Manager()->MakeUniqueName("Note", false, false)));
  EXPECT_EQ("Note (1)", Str(Manager()->MakeUniqueName("Note", true, true)));
  Fill({{1, -1}});
  At(0)->SetName("Note");
  // Once the plain name is taken the numbering starts at 2, and a taken "Note 2" moves it on to 3.
  EXPECT_EQ("Note 2", Str(Manager()->MakeUniqueName("Note", false, false)));
  EXPECT_EQ("Note (2)", Str(Manager()->MakeUniqueName("Note", false, true)));
  Fill({{1, -1}});
  At(1)->SetName("Note 2");
  EXPECT_EQ("Note 3", Str(Manager()->MakeUniqueName("Note", false, false)));
  EXPECT_EQ(1, Manager()->FindIndexByName("Note 2"));
  EXPECT_EQ(-1, Manager()->FindIndexByName("note 2"));  // names compare case-sensitively
}

TEST_F(KxAnnotationManagerFixture, CountsAndRemovalFiltersKeepTheOrderOfTheRest)
{
  // Kind 1 has the IDs 0, 2 and 5, kind 2 has 1, 3 and 4. Category 7 goes to one annotation of
  // each kind, so a count with both filters differs from the counts with either one.
  Fill({{1, 0}, {2, 1}, {1, 2}, {2, 3}, {2, 4}, {1, 5}});
  At(0)->SetCategoryID(7);
  At(3)->SetCategoryID(7);
  // A kind of -1 or 0 and a category of -1 do not filter. With both filters set an annotation has
  // to match both: kind 2 in category 7 leaves just the one at index 3.
  const struct {
    int kind, category, count;
  } counts[] = {{-1, -1, 6}, {0, -1, 6}, {2, -1, 3}, {1, -1, 3}, {-1, 7, 2}, {2, 7, 1}, {3, -1, 0}};
  for (const auto& c : counts)
    EXPECT_EQ(c.count, Manager()->GetCount(c.kind, c.category)) << c.kind << " " << c.category;

  // Takes out the IDs 1, 3 and 4, and with 3 one of the two members of category 7.
  Manager()->RemoveAll(2, -1);
  EXPECT_EQ((std::vector<int>{0, 2, 5}), IDs());
  Fill({{2, 6}, {2, 7}});
  // The 7 is a category here, not an ID: the annotation with ID 0 goes, while the one just added
  // with ID 7 stays.
  Manager()->RemoveAll(-1, 7);
  EXPECT_EQ((std::vector<int>{2, 5, 6, 7}), IDs());
  EXPECT_FALSE(Manager()->RemoveByID(9));
  EXPECT_TRUE(Manager()->RemoveByID(5));
  KxIntArray ids;
  // The IDs are neither in list order nor all present. The unknown 9 is passed over and does not
  // stop the removal of 2 after it.
  ids.Add(7);
  ids.Add(9);
  ids.Add(2);
  Manager()->RemoveByIDs(ids);
  EXPECT_EQ((std::vector<int>{6}), IDs());
  Fill({{1, 10}, {1, 11}});
  // Goes by index, not by ID: the list is 6, 10, 11, so 10 is removed. RemoveFrom(1) below then
  // cuts the list from index 1 to its end, and a start beyond the end is refused.
  Manager()->RemoveAt(1);
  EXPECT_EQ((std::vector<int>{6, 11}), IDs());
  EXPECT_TRUE(Manager()->RemoveFrom(1));
  EXPECT_EQ((std::vector<int>{6}), IDs());
  EXPECT_FALSE(Manager()->RemoveFrom(5));
}

TEST_F(KxAnnotationManagerFixture, SetAtReplacesAndDeletesTheOldAnnotation)
{
  int deleted = 0;
  auto* first = new StandIn(1, &deleted);
  ASSERT_EQ(0, Manager()->Add(first));
  // Putting an annotation into the slot it already holds must not delete it, or the list would
  // keep a dangling pointer.
  ASSERT_TRUE(Manager()->SetAt(0, first));
  EXPECT_EQ(0, deleted);
  auto* second = new StandIn(2, &deleted);
  ASSERT_TRUE(Manager()->SetAt(0, second));
  EXPECT_EQ(1, deleted);
  EXPECT_EQ(Manager(), second->GetManager());
  EXPECT_EQ(second, Manager()->GetAnnotation(0));
  auto* outside = new StandIn(2, &deleted);
  // A refused SetAt does not take ownership, so the test deletes this one itself. That makes two
  // deletions, and RemoveAll adds the third for the annotation still in the list.
  EXPECT_FALSE(Manager()->SetAt(3, outside));
  delete outside;
  Manager()->RemoveAll();
  EXPECT_EQ(3, deleted);
}

TEST_F(KxAnnotationManagerFixture, EveryListChangeMarksTheFrameSet)
{
  // The cases run in order on one list and depend on each other. After Add the IDs are 0 to 4; the
  // removals leave 1 and 4, SetAt replaces the first of these, RemoveFrom drops 4, and the removal
  // by kind empties the list. The last RemoveAll thus meets an empty list and still has to change
  // the stamp.
  Fill({{1, 0}, {2, 1}, {1, 2}, {1, 3}});
  KxIntArray ids;
  ids.Add(3);
  const struct {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"Add", [&] { Manager()->Add(new StandIn(1)); }},
      {"RemoveByID", [&] { Manager()->RemoveByID(2); }},
      {"RemoveByIDs", [&] { Manager()->RemoveByIDs(ids); }},
      {"RemoveAt", [&] { Manager()->RemoveAt(0); }},
      {"SetAt", [&] { Manager()->SetAt(0, new StandIn(2)); }},
      {"RemoveFrom", [&] { Manager()->RemoveFrom(1); }},
      {"RemoveAll by kind", [&] { Manager()->RemoveAll(2, -1); }},
      {"RemoveAll", [&] { Manager()->RemoveAll(); }},
  };
  for (const auto& c : cases) {
    // The stamp is read again before each change, so a case cannot pass on the change of the one
    // before it. Just a difference is required, not a particular step.
    const unsigned int before = m_frameSet->GetChangeStamp();
    c.change();
    EXPECT_NE(before, m_frameSet->GetChangeStamp()) << c.name;
  }
  EXPECT_EQ(0, Manager()->GetNumAnnotations());
}

TEST_F(KxAnnotationManagerFixture, PickTakesTheNearestBelowTheLargestDistanceEarliestOnTies)
{
  // Kinds and distances by index: 1 at 5, 2 at 3, 1 at 3, 2 at 2, and 1 without a hit. The miss
  // comes last, so its reset outputs must not replace the result of the winner found earlier.
  Fill({{1, 0}, {2, 1}, {1, 2}, {2, 3}, {1, 4}});
  const float hits[] = {5.0f, 3.0f, 3.0f, 2.0f, -1.0f};
  for (int i = 0; i < 5; i++) At(i)->hitAt = hits[i];
  At(3)->SetCategoryID(8);
  const struct {
    float largest;
    int kind, category, index;
    float distance;
  } cases[] = {
      {100, -1, -1, 3, 2},     // the nearest
      {100, 1, -1, 2, 3},      // notes only: index 2 at 3
      {100, 2, 0, 1, 3},       // distances of category 0: index 1
      {2, -1, -1, -1, 1e30f},  // a hit at the largest distance does not count
      {5, 1, -1, 2, 3},        // index 0 at 5 is not below 5
      {100, 5, -1, -1, 1e30f},
  };
  KxRaySpecification ray;
  for (const auto& c : cases) {
    // Starts at a value other than -1, so the check below proves that Pick wrote it, also when
    // nothing is hit.
    int item = 3;
    KxVector point;
    float distance = 0;
    EXPECT_EQ(c.index, Manager()->Pick(KxVector(), nullptr, ray, c.largest, c.kind, c.category,
                                       &item, &point, &distance))
        << c.largest << " " << c.kind << " " << c.category;
    EXPECT_EQ(c.distance, distance);
    EXPECT_EQ(-1, item);
  }
  // Ties: index 1 and 2 both at 3 once the nearest is hidden; the earlier wins.
  At(3)->SetVisible(false);
  int item = 0;
  KxVector point;
  float distance = 0;
  EXPECT_EQ(1, Manager()->Pick(KxVector(), nullptr, ray, 100, -1, -1, &item, &point, &distance));
  EXPECT_FLOAT_EQ(-3.0f, point.z);
}

TEST_F(KxAnnotationManagerFixture, DrawPassSkipsHiddenAndCulledAnnotations)
{
  pxtest::DrawContextFixture gl;
  ASSERT_TRUE(gl.Attach(32, 32));
  ASSERT_TRUE(pxtest::SetUpPrimitiveView(gl.DC(), 32, 0.1f, 100.0f, 0.1f));
  Manager()->Draw(&gl.DC(), nullptr, nullptr);  // empty: nothing to do
  Fill({{1, 0}, {2, 1}, {1, 2}});
  At(1)->SetVisible(false);
  At(2)->inFrustum = false;
  Manager()->Draw(&gl.DC(), nullptr, nullptr);
  EXPECT_EQ(1, At(0)->draws);
  EXPECT_EQ(0, At(1)->draws);
  EXPECT_EQ(0, At(2)->draws);
}

// Every kind with every field away from its default.
class KxAnnotationGroupsFixture : public KxAnnotationManagerFixture {
 protected:
  void SetUp() override
  {
    // The base set-up has to come first, because it creates the frame set whose manager takes the
    // annotations below.
    KxAnnotationManagerFixture::SetUp();
    const unsigned char c1[3] = {10, 20, 30}, c2[3] = {40, 50, 60}, c3[3] = {70, 80, 90},
                        c4[3] = {1, 2, 3}, c5[3] = {4, 5, 6};
    KxLabelStyle style;
    style.font = 3;
    style.drawBackground = false;
    style.textColor[0] = 0.5f;        // 127 as a byte, back as 127/255
    style.backgroundColor[1] = 1.7f;  // out of range: 255
    style.borderColor[2] = -0.25f;    // out of range: 0
    // Survives the way through a byte: 0.2 * 255 is 51, and 51 / 255 is 0.2 again, unlike the 0.5
    // above.
    style.markerColor[0] = 0.2f;
    style.alwaysShow = true;
    KxStringArray links;
    links.Add(KxString("http://a"));
    links.Add(KxString("file://b"));

    note = new KxAnnotationNote;
    note->SetAnchor(Anchor(4, 8, 1.5f));
    note->SetNoteType(3);
    note->SetText("note text");
    distance = new KxAnnotationDistance;
    distance->SetStartAnchor(Anchor(1, 2, 2.5f));
    distance->SetEndAnchor(Anchor(11, -1, -4.0f));
    distance->SetShowDistance(false);
    distance->SetShowComponents(false);
    distance->SetDrawLine(false);
    distance->SetDrawMarkers(false);
    distance->SetLineColor(c1);
    distance->SetStartPointColor(c2);
    distance->SetEndPointColor(c3);
    distance->SetPrefix("pre");
    distance->SetPostfix("post");
    line = new KxAnnotationLine;
    line->SetText("line text");
    line->SetStartAnchor(Anchor(9, 0, 7.0f));
    line->SetEndAnchor(Anchor(12, -1, 8.0f));
    line->SetLineWidth(6);
    angle = new KxAnnotationAngle;
    angle->SetStartAnchor(Anchor(5, 3, 1.0f));
    angle->SetCenterAnchor(Anchor(2, 4, 2.0f));
    angle->SetEndAnchor(Anchor(13, -1, 3.0f));
    angle->SetShowInDegrees(true);
    angle->SetDrawLine(false);
    angle->SetDrawArc(false);
    angle->SetDrawMarkers(false);
    angle->SetForceDisplay(true);
    // One call sets the width of both the line and the arc; the rebuilt angle is checked for 4 in
    // both.
    angle->SetLineWidth(4);
    angle->SetArcPosition(61.5f);
    angle->SetLineColor(c1);
    angle->SetArcColor(c2);
    angle->SetStartPointColor(c3);
    angle->SetCenterPointColor(c4);
    angle->SetEndPointColor(c5);
    angle->SetPrefix("<");
    angle->SetPostfix(">");
    int i = 0;
    // The order fixes the numbers the tests rely on: note, distance, line and angle get the
    // indices 0 to 3, the IDs 20 to 23 and the categories 10 to 13. Visibility alternates, so the
    // distance and the angle are hidden.
    for (KxAnnotation* a : std::vector<KxAnnotation*>{note, distance, line, angle}) {
      a->SetName(KxString::Formatted("name %d", i));
      a->SetCategoryID(10 + i);
      a->SetVisible(i % 2 == 0);
      a->SetComment(KxString::Formatted("comment %d", i));
      a->SetHyperlinks(links);
      a->SetCreationTime("2026-12-17T23:00:00");
      a->SetLabelStyle(style);
      // Set before Add, which keeps an ID that is not negative; otherwise the four would be
      // numbered from 0.
      a->SetID(20 + i);
      ASSERT_GE(Manager()->Add(a), 0);
      i++;
    }
    // Force display on with a label style that does not always show: the group holds
    // 20013 false and 20040 true.
    distance->SetForceDisplay(true);
    style.alwaysShow = false;
    distance->SetLabelStyle(style);
  }

  // These point at annotations that the manager owns from Add on. A test that replaces or removes
  // one must not use its pointer afterwards.
  KxAnnotationNote* note = nullptr;
  KxAnnotationDistance* distance = nullptr;
  KxAnnotationLine* line = nullptr;
  KxAnnotationAngle* angle = nullptr;
};

TEST_F(KxAnnotationGroupsFixture, GroupsRebuildEveryKindInAnotherFrameSet)
{
  bool ok = false;
  KxRefPtr<KxPropertyGroupAPI> parent = Written(Manager(), &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(4, parent->GetNumSubGroups());
  // Kind 4, the primitive annotation, is missing here because it has no group form.
  const int kinds[] = {1, 2, 3, 5};
  for (int k = 0; k < 4; k++) {
    const KxPropertyGroupAPI* g = parent->GetGroup(k);
    ASSERT_TRUE(g);
    EXPECT_EQ(KX_CT_ANNOTATION, g->GetClass());
    // The object path is frame set, annotation ID and kind, for example {4, 21, 2} for the
    // distance.
    EXPECT_EQ(4, g->GetObjectID(0));
    EXPECT_EQ(20 + k, g->GetObjectID(1));
    EXPECT_EQ(kinds[k], g->GetObjectID(2));
  }
  // The common values in their order, one value per hyperlink, then the note's own.
  std::vector<int> order;
  const KxPropertyGroupAPI* first = parent->GetGroup(0);
  for (int i = 0; i < first->GetNumProperties(); i++)
    order.push_back(first->GetPropertyByIndex(i)->GetID());
  EXPECT_EQ((std::vector<int>{20001, 20002, 20003, 20010, 20011, 20011, 20012, 20004, 20005, 20006,
                              20007, 20008, 20009, 20013, 20015, 20016, 20017, 20018, 20019}),
            order);
  // Packs one channel of three properties into one colour: red of the text (0.5 * 255 = 127.5, cut
  // to 127), green of the background (1.7 limited to 255) and blue of the border (-0.25 limited to
  // 0).
  EXPECT_EQ(KxColor3ub(127, 255, 0),
            KxColor3ub(first->GetColor3ub(KX_PC_AN_LABEL_TEXT_COLOR, KxColor3ub()).r,
                       first->GetColor3ub(KX_PC_AN_LABEL_BACKGROUND_COLOR, KxColor3ub()).g,
                       first->GetColor3ub(KX_PC_AN_LABEL_BORDER_COLOR, KxColor3ub()).b));

  // The first path entry names frame set 4, yet the manager of frame set 9 accepts the groups.
  // Applying them in written order to an empty list gives both managers the same indices, on which
  // the comparison below relies.
  for (int k = 0; k < 4; k++) ASSERT_TRUE(Other()->ApplyPropertyGroup(*parent->GetGroup(k)));
  ASSERT_EQ(4, Other()->GetNumAnnotations());
  for (int k = 0; k < 4; k++) {
    const KxAnnotation* a = Manager()->GetAnnotation(k);
    const KxAnnotation* b = Other()->GetAnnotation(k);
    // Has to stop the test on a difference, since the casts further down trust the type at each
    // index.
    ASSERT_EQ(a->GetType(), b->GetType());
    EXPECT_EQ(a->GetID(), b->GetID());
    EXPECT_EQ(Str(a->GetName()), Str(b->GetName()));
    EXPECT_EQ(a->GetCategoryID(), b->GetCategoryID());
    EXPECT_EQ(a->IsVisible(), b->IsVisible());
    EXPECT_EQ(Str(a->GetComment()), Str(b->GetComment()));
    EXPECT_EQ(Str(a->GetCreationTime()), Str(b->GetCreationTime()));
    ASSERT_EQ(2, b->GetHyperlinks().GetCount());
    EXPECT_EQ("file://b", Str(b->GetHyperlinks()[1]));
    const KxLabelStyle& s = b->GetLabelStyle();
    EXPECT_EQ(3, s.font);
    EXPECT_FALSE(s.drawBackground);
    // Compared with the rounded value, about 0.498, not with the 0.5 that was set.
    EXPECT_FLOAT_EQ(127.0f / 255.0f, s.textColor[0]);
    EXPECT_FLOAT_EQ(1.0f, s.backgroundColor[1]);
    EXPECT_FLOAT_EQ(0.0f, s.borderColor[2]);
    EXPECT_FLOAT_EQ(51.0f / 255.0f, s.markerColor[0]);
    // The group carries three colour bytes without alpha, so a rebuilt colour has to come out
    // opaque.
    EXPECT_FLOAT_EQ(1.0f, s.textColor[3]);
    // The distance, k = 1, is the one whose style was given without alwaysShow; it is checked on
    // its own below.
    if (k != 1) EXPECT_TRUE(s.alwaysShow);
  }
  const auto* n = static_cast<const KxAnnotationNote*>(Other()->GetAnnotation(0));
  ExpectSameAnchor(note->GetAnchor(), n->GetAnchor(), "note anchor");
  EXPECT_EQ(3, n->GetNoteType());
  EXPECT_EQ("note text", Str(n->GetText()));

  const auto* d = static_cast<const KxAnnotationDistance*>(Other()->GetAnnotation(1));
  ExpectSameAnchor(distance->GetStartAnchor(), d->GetStartAnchor(), "distance start");
  ExpectSameAnchor(distance->GetEndAnchor(), d->GetEndAnchor(), "distance end");
  EXPECT_FALSE(d->GetShowDistance());
  EXPECT_FALSE(d->GetShowComponents());
  EXPECT_FALSE(d->GetDrawLine());
  EXPECT_FALSE(d->GetDrawMarkers());
  EXPECT_TRUE(d->GetForceDisplay());
  EXPECT_TRUE(d->GetLabelStyle().alwaysShow);  // 20040 comes after 20013
  ExpectSameColor(distance->GetLineColor(), d->GetLineColor(), "distance line");
  ExpectSameColor(distance->GetStartPointColor(), d->GetStartPointColor(), "distance start");
  ExpectSameColor(distance->GetEndPointColor(), d->GetEndPointColor(), "distance end");
  EXPECT_EQ("pre", Str(d->GetPrefix()));
  EXPECT_EQ("post", Str(d->GetPostfix()));

  const auto* l = static_cast<const KxAnnotationLine*>(Other()->GetAnnotation(2));
  EXPECT_EQ("line text", Str(l->GetText()));
  EXPECT_EQ(6, l->GetLineWidth());
  ExpectSameAnchor(line->GetStartAnchor(), l->GetStartAnchor(), "line start");
  ExpectSameAnchor(line->GetEndAnchor(), l->GetEndAnchor(), "line end");

  const auto* g = static_cast<const KxAnnotationAngle*>(Other()->GetAnnotation(3));
  ExpectSameAnchor(angle->GetStartAnchor(), g->GetStartAnchor(), "angle start");
  ExpectSameAnchor(angle->GetCenterAnchor(), g->GetCenterAnchor(), "angle centre");
  ExpectSameAnchor(angle->GetEndAnchor(), g->GetEndAnchor(), "angle end");
  EXPECT_TRUE(g->GetShowInDegrees());
  EXPECT_FALSE(g->GetDrawLine());
  EXPECT_FALSE(g->GetDrawArc());
  EXPECT_FALSE(g->GetDrawMarkers());
  EXPECT_TRUE(g->GetForceDisplay());
  EXPECT_EQ(4, g->GetStyle().lineWidth);
  EXPECT_EQ(4, g->GetStyle().arcLineWidth);
  EXPECT_FLOAT_EQ(61.5f, g->GetArcPosition());
  ExpectSameColor(angle->GetLineColor(), g->GetLineColor(), "angle line");
  ExpectSameColor(angle->GetArcColor(), g->GetArcColor(), "angle arc");
  ExpectSameColor(angle->GetStartPointColor(), g->GetStartPointColor(), "angle start");
  ExpectSameColor(angle->GetCenterPointColor(), g->GetCenterPointColor(), "angle centre");
  ExpectSameColor(angle->GetEndPointColor(), g->GetEndPointColor(), "angle end");
  EXPECT_EQ("<", Str(g->GetPrefix()));
  EXPECT_EQ(">", Str(g->GetPostfix()));
}

TEST_F(KxAnnotationGroupsFixture, ApplyingOneGroupTwiceKeepsOneAnnotationWithHyperlinksTwice)
{
  KxRefPtr<KxPropertyGroupAPI> parent = Written(Manager());
  // Group 2 is the line with ID 22. The reference stays valid because parent is held to the end of
  // the test.
  const KxPropertyGroupAPI& group = *parent->GetGroup(2);
  const unsigned int before = m_other->GetChangeStamp();
  ASSERT_TRUE(Other()->ApplyPropertyGroup(group));
  EXPECT_NE(before, m_other->GetChangeStamp());
  // The second application finds ID 22 and updates that annotation instead of adding one. Single
  // values are overwritten, but hyperlinks are appended, so 2 + 2 gives 4.
  ASSERT_TRUE(Other()->ApplyPropertyGroup(group));
  ASSERT_EQ(1, Other()->GetNumAnnotations());
  EXPECT_EQ(22, Other()->GetAnnotation(0)->GetID());
  EXPECT_EQ(4, Other()->GetAnnotation(0)->GetHyperlinks().GetCount());
  // Applied onto the writer itself the annotation stays where it is.
  ASSERT_TRUE(Manager()->ApplyPropertyGroup(group));
  EXPECT_EQ(4, Manager()->GetNumAnnotations());
  // The same object must still be at index 2: an update does not swap in a new annotation, so
  // pointers held elsewhere remain usable.
  EXPECT_EQ(line, Manager()->GetAnnotation(2));
}

// A primitive annotation has no group form: it is left out and the others are written.
TEST_F(KxAnnotationGroupsFixture, PrimitiveAnnotationsAreLeftOutOfTheGroups)
{
  auto* prim = new KxAnnotationPrim;
  prim->SetPrimitive(new KxPrimSphere);
  // This deletes the distance, so its fixture pointer is dangling from here on.
  ASSERT_TRUE(Manager()->SetAt(1, prim));  // in place of the distance
  ASSERT_GE(Manager()->Add(new KxAnnotationLine), 0);
  bool ok = false;
  KxRefPtr<KxPropertyGroupAPI> parent = Written(Manager(), &ok);
  EXPECT_TRUE(ok);
  ASSERT_EQ(4, parent->GetNumSubGroups());
  // Five annotations give four groups. After the gap the indices no longer match: group 1 comes
  // from annotation 2, and the line added last is group 3.
  const int kinds[] = {1, 3, 5, 3};
  for (int k = 0; k < 4; k++) EXPECT_EQ(kinds[k], parent->GetGroup(k)->GetObjectID(2));
}

TEST_F(KxAnnotationGroupsFixture, GroupsOfUnknownKindsOrShortPathsChangeNothing)
{
  KxRefPtr<KxPropertyGroupAPI> parent = Written(Manager());
  const struct {
    const char* what;
    std::vector<int> path;
  } cases[] = {
      {"prim kind", {4, 30, 4}}, {"unknown kind", {4, 30, 7}},
      {"kind 0", {4, 30, 0}},    {"existing ID, unknown kind", {4, 20, 9}},
      {"two entries", {4, 30}},  {"empty path", {}},
  };
  for (const auto& c : cases) {
    KxRefPtr<KxPropertyGroupAPI> group(new KxPropertyGroupAPI);
    // Starts from a complete, valid note group and replaces just the path, so a refusal can come
    // from nothing but the path.
    ASSERT_TRUE(group->CopyFrom(*parent->GetGroup(0)));
    KxIntArray path;
    for (int e : c.path) path.Add(e);
    group->SetObjectIDs(path);
    const unsigned int before = m_frameSet->GetChangeStamp();
    EXPECT_FALSE(Manager()->ApplyPropertyGroup(*group)) << c.what;
    EXPECT_EQ(4, Manager()->GetNumAnnotations()) << c.what;
    EXPECT_EQ(before, m_frameSet->GetChangeStamp()) << c.what;
    // The note has ID 20, which one of the cases names. Had that group been applied in part, its
    // two hyperlinks would have been appended and the count would be 4.
    EXPECT_EQ(2, note->GetHyperlinks().GetCount()) << c.what;
  }
}

// The frame set writes the annotations with its other settings and hands class 123 back
// to the manager; a refused group stops the walk with an interface error.
TEST_F(KxAnnotationGroupsFixture, FrameSetWritesAndAppliesAnnotationGroups)
{
  KxRefPtr<KxPropertyGroupAPI> all(new KxPropertyGroupAPI);
  ASSERT_TRUE(m_frameSet->GetAllPropertyGroups(all.get()));
  int annotations = 0;
  // The frame set writes groups of other classes too, so the annotations are counted by class and
  // not by the total.
  for (int k = 0; k < all->GetNumSubGroups(); k++)
    if (all->GetGroup(k)->GetClass() == KX_CT_ANNOTATION) annotations++;
  EXPECT_EQ(4, annotations);
  ASSERT_TRUE(m_other->ApplyAllPropertyGroups(all.get()));
  EXPECT_EQ(4, Other()->GetNumAnnotations());

  KxRefPtr<KxPropertyGroupAPI> bad(new KxPropertyGroupAPI);
  KxPropertyGroupAPI* group = bad->AddCreateGroup(-1, KX_CT_ANNOTATION);
  ASSERT_TRUE(group);
  KxIntArray path;
  // The frame set entry matches m_other, but the path ends after the annotation ID. Without a kind
  // the manager has to refuse the group.
  path.Add(9);
  path.Add(1);
  group->SetObjectIDs(path);
  // The failure is intended, so its report is muted for this one call. The check in between does
  // not end the test when it fails, so reporting is turned on again either way, and the error code
  // is recorded even while muted.
  KxError::SetReporting(false);
  EXPECT_FALSE(m_other->ApplyAllPropertyGroups(bad.get()));
  KxError::SetReporting(true);
  EXPECT_EQ(KX_ERR_INTERFACE, m_other->GetErrorCode(true));
}

}  // namespace kxannmt
