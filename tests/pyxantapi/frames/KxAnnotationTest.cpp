// Annotations: the texts of notes and distances (number format, anchor kinds, show
// flags, true deformation of node pairs), the clamps and defaults of angles, which
// setters mark the frame set, the magenta line in pixels, the hit tests, and the
// primitive annotation's culling, label and pick. Frames answer item queries from tables
// except where a real displaced part is needed.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pyxantapi/DrawContextTestSupport.h"
#include "pyxantapi/display/PartTestSupport.h"
#include "KxAnnotation.h"
#include "KxAnnotationManager.h"
#include "KxDataResults.h"
#include "KxFrame.h"
#include "KxFrameSet.h"
#include "KxFrameSetManager.h"
#include "KxLabelDrawer.h"
#include "KxPart.h"
#include "KxPartResults.h"
#include "KxPrimitive.h"
#include "KxSelection.h"
#include "PrimitiveTestSupport.h"

namespace kxannt {

// State 1, model 1, geometry 1, part 7.
const KxIntQuad kKey(1, 1, 1, 7);

// A frame whose item queries come from a table keyed by kind and item index.
class TableFrame : public KxFrame {
 public:
  // A table row answers both position and value queries. With hasValue false the position still
  // resolves but the value query fails, which is how the tests reach "N/A" on an anchor that
  // exists. The interpolated flag comes back through the averaged output of GetItemValue.
  struct Entry {
    int kind;
    int item;
    KxVector position;
    bool hasValue;
    float value;
    bool interpolated;
  };
  // Only the kind and the item index are compared once the id passes IsValidFor; the part key and
  // sub item of the id play no part in the match. The first matching row wins, and the pointer
  // holds only until entries is changed.
  const Entry* Find(int kind, const KxPartItemID& id) const
  {
    if (!id.IsValidFor(kind)) return nullptr;
    for (const Entry& e : entries)
      if (e.kind == kind && e.item == id.item) return &e;
    return nullptr;
  }
  // The point argument is ignored, so a stored anchor point can't leak into a table answer. On a
  // miss *out is left as the caller had it and only the return value tells.
  bool GetItemCoordinates(int kind, const KxPartItemID& id, const KxVector*, KxVector* out) override
  {
    const Entry* e = Find(kind, id);
    if (e) *out = e->position;
    return e != nullptr;
  }
  bool GetItemPosition(int kind, const KxPartItemID& id, const KxVector* point,
                       KxVector* out) override
  {
    return GetItemCoordinates(kind, id, point, out);
  }
  // Both outputs are written only on success. A missing row and a row without a value look the
  // same to the caller.
  bool GetItemValue(int kind, const KxPartItemID& id, float* value, bool* averaged) override
  {
    const Entry* e = Find(kind, id);
    if (!e || !e->hasValue) return false;
    *value = e->value;
    *averaged = e->interpolated;
    return true;
  }
  std::vector<Entry> entries;
};

// The test view: camera at the origin, the test's draw context, and a number format that
// the test chooses (none: the view layer offers nothing).
class Link : public pxtest::PrimitiveTestLink {
 public:
  explicit Link(KxDrawContext* dc) : pxtest::PrimitiveTestLink(dc) {}
  const KxString* GetValueFormat(KxViewManager* manager) const override
  {
    return manager && hasFormat ? &format : nullptr;
  }
  bool hasFormat = false;
  KxString format;
};

// Reaches a non-null view manager, which only the test link reads.
class DisplayLink : public KxFrameSetDisplayLink {
 public:
  KxDataManager* GetDataManager() override { return nullptr; }
  KxInfoHandler* GetInfoHandler() override { return nullptr; }
  // The address of m_tag serves as a token that is compared with null and nothing more. There is
  // no KxViewManager behind it, so code that calls into it would read a plain int as an object.
  KxViewManager* GetViewManager() override { return reinterpret_cast<KxViewManager*>(&m_tag); }
  void ValidateCurrentFrames(int) override {}
  bool GetTwoSidedLighting(KxView*) override { return false; }

 private:
  int m_tag = 0;
};

// The key is kKey for every anchor made here, so a test that needs another state has to change the
// key afterwards. Item 0 is the default because the fixture's table holds only rows with item 0.
KxAnchorPoint MakeAnchor(int kind, int item = 0, unsigned char subItem = 255,
                         const KxVector& point = KxVector(0, 0, 0))
{
  KxAnchorPoint a;
  a.SetKind(kind);
  a.SetItem(KxPartItem(kKey, item, subItem));
  a.SetPoint(point);
  return a;
}

// Kind 11 resolves to the stored point whatever the frame shows, so tests can place annotations at
// exact coordinates without adding table rows. Item -1 matches no row.
KxAnchorPoint FixedAnchor(float x, float y, float z)
{
  return MakeAnchor(11, -1, 255, KxVector(x, y, z));
}

std::string Str(const KxString& s)
{
  return parttest::Text(s);
}

class KxAnnotationFixture : public ::testing::Test {
 protected:
  // The drawing context must exist before the view and the link that use it, and the view link
  // must be set before anything is drawn. The frame set then gets its parent and the frame its
  // frame set, which connects the frame to the display link.
  void SetUp() override
  {
    ASSERT_TRUE(m_gl.Attach(64, 64));
    ASSERT_TRUE(pxtest::SetUpPrimitiveView(m_gl.DC(), 64, 0.1f, 1000.0f, 0.1f));
    m_link.reset(new Link(&m_gl.DC()));
    KxSetPrimitiveViewLink(m_link.get());
    m_frameSets.SetDisplayLink(&m_displayLink);
    m_frameSet = KxRefPtr<KxFrameSet>(KxFrameSet::Create(4));
    ASSERT_TRUE(m_frameSet.get());
    // The parent is set by hand instead of by adding the frame set to the manager. It gives the
    // frame set a way to m_displayLink, and TearDown has to undo it by hand too.
    m_frameSet->m_pParent = &m_frameSets;
    m_frame.SetFrameSet(m_frameSet.get());
    m_frame.SetStateID(1);
    // Kinds 1 and 2 carry values, the first marked as interpolated and the second not, while kinds
    // 4, 5 and 9 have positions only. Several expected texts and positions below are read straight
    // off these rows.
    m_frame.entries = {{1, 0, KxVector(1, 2, 3), true, 2.5f, true},
                       {2, 0, KxVector(4, 5, 6), true, 7.0f, false},
                       {4, 0, KxVector(1.5f, 2, 3), false, 0, false},
                       {5, 0, KxVector(0, 0, 1), false, 0, false},
                       {9, 0, KxVector(0, 0, 0), false, 0, false}};
    m_gl.DC().ClearQueuedLabels();
  }
  void TearDown() override
  {
    // The link is global and m_link dies with the fixture just after this, so it has to be cleared
    // here or it would point at a destroyed object.
    KxSetPrimitiveViewLink(nullptr);
    m_frameSet->m_pParent = nullptr;
  }

  KxDrawContext* DC() { return &m_gl.DC(); }
  // Only an address to pass along: no KxView exists behind it, and code that used its members
  // would read past an int.
  KxView* View() { return reinterpret_cast<KxView*>(&m_viewToken); }
  int NumLabels() { return DC()->GetLabelDrawer()->GetNumLabels(); }
  const KxLabel* Label(int i) { return DC()->GetLabelDrawer()->GetLabel(i); }
  // A ray from the origin in the direction, through the test view.
  KxRaySpecification Ray(float dx, float dy, float dz, bool withView = true)
  {
    KxRaySpecification ray;
    ray.rayPoint = KxVector(0, 0, 0);
    // The direction is not normalised. At depth 10 the ray (0.05, 0, -1) is therefore at x = 0.5,
    // which makes the hit and miss cases easy to work out.
    ray.rayVect = KxVector(dx, dy, dz);
    ray.view = withView ? View() : nullptr;
    return ray;
  }

  // Members are destroyed from the bottom up, so the frame goes before the frame set it refers to,
  // the frame set before its manager, and the drawing context last. Keep this order when adding
  // members.
  pxtest::DrawContextFixture m_gl;
  std::unique_ptr<Link> m_link;
  DisplayLink m_displayLink;
  KxFrameSetManager m_frameSets{nullptr};
  KxRefPtr<KxFrameSet> m_frameSet;
  TableFrame m_frame;
  int m_viewToken = 0;
};

// Type 0 gives the typed text, type 1 the anchor's position with a prefix that depends on the
// anchor kind, and type 3 the value there. Types 2 and 7 give "N/A" even on kind 1, which has both
// a position and a value.
TEST_F(KxAnnotationFixture, NoteTextsByNoteTypeAndAnchorKind)
{
  const struct {
    int noteType;
    int anchorKind;
    const char* format;  // the view manager's, null for none
    const char* expected;
  } cases[] = {
      {0, 1, nullptr, "typed text"},
      {1, 4, nullptr, "Elt. centroid: 1.5 2 3"},
      {1, 5, nullptr, "Node coord: 0 0 1"},
      {1, 1, nullptr, "1 2 3"},
      {1, 1, "%.2f", "1.00 2.00 3.00"},
      // A format that is not a single number falls back to %g.
      {1, 1, "%s", "1 2 3"},
      {3, 11, nullptr, "N/A"},
      {3, 1, nullptr, "2.5 (interpolated)"},
      {3, 1, "%.1f", "2.5 (interpolated)"},
      {3, 2, nullptr, "7"},
      {3, 9, nullptr, "N/A"},  // the part has no value
      {2, 1, nullptr, "N/A"},
      {7, 1, nullptr, "N/A"},
  };
  for (const auto& c : cases) {
    // The link is set anew for each row, as a format left from the row before would change the
    // next text. The format is applied to each coordinate separately: "%.2f" turns 1 2 3 into
    // "1.00 2.00 3.00".
    m_link->hasFormat = c.format != nullptr;
    m_link->format = c.format ? KxString(c.format) : KxString();
    KxAnnotationNote note;
    note.SetText("typed text");
    note.SetNoteType(c.noteType);
    // Kind 5 is the one row that needs a sub item, here 1; the others keep 255.
    note.SetAnchor(MakeAnchor(c.anchorKind, 0, c.anchorKind == 5 ? 1 : 255));
    EXPECT_EQ(c.expected, Str(note.GetDisplayText(&m_frame)))
        << "note type " << c.noteType << ", anchor " << c.anchorKind;
  }
}

// One label is queued in every case. An anchor that can't be resolved shows up as an undefined
// label position, not as a missing label, so code reading the queue must check for it.
TEST_F(KxAnnotationFixture, NoteQueuesItsTextAtTheAnchorEvenWhenItDoesNotResolve)
{
  // This point differs from every position in the table, so the expected result tells whether the
  // stored point or the frame's answer was used.
  const KxVector stored(-1, -2, -3);
  const struct {
    int kind;
    int state;  // the state the anchor was taken in (key c)
    bool defined;
    KxVector at;
  } cases[] = {
      {0, 1, false, KxVector()},       {1, 1, true, KxVector(1, 2, 3)},
      {2, 1, true, KxVector(4, 5, 6)}, {9, 1, true, KxVector(0, 0, 0)},
      {11, 0, true, stored},           {12, 0, true, stored},
      {13, 1, true, stored},           {13, 0, false, KxVector()},  // the frame shows state 1
  };
  KxLabelStyle style;
  style.font = 3;
  for (const auto& c : cases) {
    KxAnnotationNote note;
    note.SetText("n");
    note.SetLabelStyle(style);
    KxAnchorPoint anchor = MakeAnchor(c.kind, 0, 255, stored);
    // Replaces the state that MakeAnchor took from kKey. Kinds 11 and 12 resolve with state 0
    // although the frame shows state 1, while kind 13 resolves only when the two agree.
    anchor.GetItem().key.c = c.state;
    note.SetAnchor(anchor);
    // Labels pile up in the drawer across draws, so without this the count of one would fail from
    // the second case on.
    DC()->ClearQueuedLabels();
    note.Draw(DC(), View(), &m_frame);
    ASSERT_EQ(1, NumLabels()) << c.kind;
    EXPECT_EQ("n", Str(Label(0)->GetText()));
    EXPECT_EQ(3, Label(0)->GetStyle().font);
    const KxVector& p = Label(0)->GetPosition();
    EXPECT_EQ(!c.defined, p.IsUndefined()) << c.kind << " in state " << c.state;
    if (c.defined) EXPECT_TRUE(p == c.at) << c.kind;
  }
}

// From (0, 0, -10) to (-3, 4, -10) the components are shown without sign as 3, 4 and 0, and the
// distance is the root of 9 + 16, which is 5. With both flags off GetDistanceText is empty, yet
// Draw still labels the distance. The prefix and postfix are added by Draw alone.
TEST_F(KxAnnotationFixture, DistanceTextsForTheShowFlags)
{
  const struct {
    bool distance, components;
    const char* text;
    const char* label;  // as queued by the drawing, with prefix "d=" and postfix " mm"
  } cases[] = {
      {true, true, "5 <x: 3, y: 4, z: 0>", "d=5 <x: 3, y: 4, z: 0> mm"},
      {true, false, "5", "d=5 mm"},
      {false, true, "<x: 3, y: 4, z: 0>", "d=<x: 3, y: 4, z: 0> mm"},
      {false, false, "", "d=5 mm"},
  };
  for (const auto& c : cases) {
    KxAnnotationDistance d;
    d.SetStartAnchor(FixedAnchor(0, 0, -10));
    d.SetEndAnchor(FixedAnchor(-3, 4, -10));
    d.SetShowDistance(c.distance);
    d.SetShowComponents(c.components);
    d.SetPrefix("d=");
    d.SetPostfix(" mm");
    EXPECT_EQ(c.text, Str(d.GetDistanceText(&m_frame, KxVector(0, 0, -10), KxVector(-3, 4, -10))));
    DC()->ClearQueuedLabels();
    d.Draw(DC(), View(), &m_frame);
    ASSERT_EQ(1, NumLabels());
    EXPECT_EQ(c.label, Str(Label(0)->GetText()));
  }
  KxAnnotationDistance d;
  KxVector undefined;
  undefined.SetUndefined();
  // An undefined end point gives an empty text, though a new distance shows both the length and
  // the components, as the next expectation relies on.
  EXPECT_EQ("", Str(d.GetDistanceText(&m_frame, KxVector(0, 0, 0), undefined)));
  m_link->hasFormat = true;
  m_link->format = "%.1f";
  EXPECT_EQ("5.0 <x: 3.0, y: 4.0, z: 0.0>",
            Str(d.GetDistanceText(&m_frame, KxVector(0, 0, 0), KxVector(3, -4, 0))));
}

// Node 0 of a real part is drawn 10 units along x under a displacement scale of 10: the
// distance is measured at scale 1, while the drawn measurement joins the drawn nodes.
TEST_F(KxAnnotationFixture, NodePairsAreMeasuredAtTrueDeformation)
{
  parttest::OwnerLinkStub owner;
  // The owner link is global. The earlier one is kept so that it can be put back once the local
  // stub is no longer needed.
  KxPartOwnerLink* previous = KxGetPartOwnerLink();
  KxSetPartOwnerLink(&owner);
  owner.attributes.Display().displacements = true;
  parttest::TwoHexPart t = parttest::MakeTwoHexPart();
  KxRefPtr<KxNodes> moved(new KxNodes);
  // The displaced coordinates go into a copy, so the part's own nodes stay as they were and both
  // sets can be told apart.
  ASSERT_TRUE(moved->Copy(*t.nodes));
  (*moved->GetCoordinates())[0] = KxVector(10, 0, 0);
  KxRefPtr<KxDisplayNodes> display(new KxDisplayNodes);
  display->SetNodes(moved.get());
  KxRefPtr<KxDataPartDisplacements> data(new KxDataPartDisplacements);
  // The true position comes from dividing the drawn displacement by this factor: node 0 is drawn
  // 10 units out, so it truly moved 10 / 10 = 1.
  data->SetScaleFactor(10.0f);
  KxRefPtr<KxPartDisplacements> displacements(new KxPartDisplacements);
  displacements->SetDisplayNodes(display.get());
  displacements->SetDataDisplacements(data.get());
  t.part->SetDisplacements(displacements.get());
  // The anchors carry kKey, so the part must have the same ID for the frame to find it, and the
  // frame must show state 1.
  t.part->SetPartID(kKey);
  KxFrame frame;
  frame.SetStateID(1);
  // release() gives up the test's hold on the part, and the frame takes it over; t.part must not
  // be used after this.
  ASSERT_GE(frame.AddPart(t.part.release()), 0);

  KxAnnotationDistance d;
  d.SetStartAnchor(MakeAnchor(1, 0));  // drawn (10, 0, 0), truly (1, 0, 0)
  d.SetEndAnchor(MakeAnchor(1, 3));    // (0, 1, 0), not displaced
  d.SetShowDistance(false);
  d.Draw(DC(), View(), &frame);
  ASSERT_EQ(1, NumLabels());
  EXPECT_EQ("<x: 1, y: 1, z: 0>", Str(Label(0)->GetText()));
  // The label sits midway between the drawn nodes (10, 0, 0) and (0, 1, 0), which is (5, 0.5, 0).
  // Between the true positions x would be 0.5 instead, so this separates the two measures.
  EXPECT_FLOAT_EQ(5.0f, Label(0)->GetPosition().x);
  EXPECT_FLOAT_EQ(0.5f, Label(0)->GetPosition().y);
  KxSetPartOwnerLink(previous);
}

// The arc position is held to 0 to 100 and the line width to 1 to 5, so 150 is stored as 100, 9 as
// 5 and -4 as 1. One width setter fills both the leg and the arc width of the style.
TEST_F(KxAnnotationFixture, AngleClampsAndDefaults)
{
  KxAnnotationAngle angle;
  EXPECT_FALSE(angle.GetShowInDegrees());
  EXPECT_FLOAT_EQ(33.33f, angle.GetArcPosition());
  EXPECT_TRUE(angle.GetStyle().drawLabel);
  EXPECT_EQ(1, angle.GetLineWidth());
  const struct {
    float arc;
    float storedArc;
    int width;
    int storedWidth;
  } cases[] = {{150, 100, 0, 1}, {-3, 0, 9, 5}, {50, 50, 3, 3}, {100, 100, -4, 1}};
  for (const auto& c : cases) {
    angle.SetArcPosition(c.arc);
    angle.SetLineWidth(c.width);
    EXPECT_FLOAT_EQ(c.storedArc, angle.GetArcPosition()) << c.arc;
    EXPECT_EQ(c.storedWidth, angle.GetStyle().lineWidth) << c.width;
    EXPECT_EQ(c.storedWidth, angle.GetStyle().arcLineWidth) << c.width;
  }
  // Only the distance keeps its label's always-show flag in step with force display.
  angle.SetForceDisplay(true);
  EXPECT_FALSE(angle.GetLabelStyle().alwaysShow);
  KxAnnotationDistance distance;
  EXPECT_TRUE(distance.GetStyle().drawLabel);
  distance.SetForceDisplay(true);
  EXPECT_TRUE(distance.GetLabelStyle().alwaysShow);
  distance.SetForceDisplay(false);
  EXPECT_FALSE(distance.GetLabelStyle().alwaysShow);
}

TEST_F(KxAnnotationFixture, SettersMarkTheFrameSetExceptTheDocumentedOnes)
{
  // The annotations must belong to the frame set's manager, since it is the frame set's change
  // stamp that the cases watch.
  KxAnnotationManager* manager = m_frameSet->GetAnnotationManager();
  ASSERT_TRUE(manager);
  // These are not deleted here: once added they are left to the manager, and the raw pointers
  // serve only to call the setters.
  auto* note = new KxAnnotationNote;
  auto* distance = new KxAnnotationDistance;
  auto* line = new KxAnnotationLine;
  auto* angle = new KxAnnotationAngle;
  auto* prim = new KxAnnotationPrim;
  for (KxAnnotation* a : std::vector<KxAnnotation*>{note, distance, line, angle, prim})
    ASSERT_GE(manager->Add(a), 0);
  const unsigned char rgb[3] = {1, 2, 3};
  const KxAnchorPoint anchor = FixedAnchor(1, 2, 3);
  const struct {
    const char* name;
    std::function<void()> set;
    bool touches;
  } cases[] = {
      {"SetID", [&] { note->SetID(40); }, true},
      {"SetName", [&] { note->SetName("a"); }, true},
      {"SetCategoryID", [&] { note->SetCategoryID(2); }, true},
      {"SetVisible", [&] { note->SetVisible(false); }, true},
      {"SetComment", [&] { note->SetComment("c"); }, true},
      {"SetHyperlinks", [&] { note->SetHyperlinks(KxStringArray()); }, true},
      {"SetCreationTime", [&] { note->SetCreationTime("t"); }, true},
      {"SetLabelStyle", [&] { note->SetLabelStyle(KxLabelStyle()); }, true},
      {"Note::SetAnchor", [&] { note->SetAnchor(anchor); }, true},
      {"Note::SetNoteType", [&] { note->SetNoteType(1); }, true},
      {"Note::SetText", [&] { note->SetText("x"); }, true},
      {"Distance::SetEndAnchor", [&] { distance->SetEndAnchor(anchor); }, true},
      {"Distance::SetShowComponents", [&] { distance->SetShowComponents(false); }, true},
      {"Distance::SetForceDisplay", [&] { distance->SetForceDisplay(true); }, true},
      {"Distance::SetLineColor", [&] { distance->SetLineColor(rgb); }, true},
      {"Distance::SetPostfix", [&] { distance->SetPostfix("p"); }, true},
      {"Line::SetStartAnchor", [&] { line->SetStartAnchor(anchor); }, true},
      {"Line::SetText", [&] { line->SetText("l"); }, true},
      {"Angle::SetCenterAnchor", [&] { angle->SetCenterAnchor(anchor); }, true},
      {"Angle::SetArcPosition", [&] { angle->SetArcPosition(10); }, true},
      {"Angle::SetArcColor", [&] { angle->SetArcColor(rgb); }, true},
      {"Prim::SetAnchor", [&] { prim->SetAnchor(anchor); }, true},
      {"Prim::SetVisibilityDistance", [&] { prim->SetVisibilityDistance(3); }, true},
      {"Prim::SetPrimitive", [&] { prim->SetPrimitive(new KxPrimSphere); }, true},
      {"Touch", [&] { note->Touch(); }, true},
      {"AddHyperlink", [&] { note->AddHyperlink("h"); }, false},
      {"SetManager", [&] { note->SetManager(manager); }, false},
      {"Line::SetLineWidth", [&] { line->SetLineWidth(4); }, false},
  };
  for (const auto& c : cases) {
    // The stamp is read again before each setter, so every case is judged alone. Only a difference
    // counts, not its size, so a setter may mark the frame set more than once.
    const unsigned int before = m_frameSet->GetChangeStamp();
    c.set();
    EXPECT_EQ(c.touches, m_frameSet->GetChangeStamp() != before) << c.name;
  }
}

// The label style and the current GL colour are both set to green tones first. If either reached
// the line, its pixels would be counted as other and the test would fail.
TEST_F(KxAnnotationFixture, LineIsMagentaWhateverItsLabelStyle)
{
  KxAnnotationLine line;
  line.SetStartAnchor(FixedAnchor(-1, 0, -5));
  line.SetEndAnchor(FixedAnchor(1, 0, -5));
  line.SetText("line");
  KxLabelStyle style;
  style.textColor[0] = 0.0f;
  style.textColor[1] = 1.0f;
  style.markerColor[1] = 1.0f;
  line.SetLabelStyle(style);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glColor3f(0, 1, 0);
  line.Draw(DC(), View(), &m_frame);
  glFinish();
  // Rows 29 to 34 hold the line whatever the rasteriser's rounding.
  unsigned char row[64 * 6 * 3];
  // With alignment 1 the rows follow each other without padding, so pixel x starts at byte 3 * x.
  // A row here is 64 * 3 = 192 bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 29, 64, 6, GL_RGB, GL_UNSIGNED_BYTE, row);
  int magenta = 0, other = 0;
  for (int x = 0; x < 64 * 6; x++) {
    const unsigned char* p = row + 3 * x;
    // The match is exact, so a blended or lit line would land in other. Black background pixels
    // count as neither.
    if (p[0] == 255 && p[1] == 0 && p[2] == 255)
      magenta++;
    else if (p[0] || p[1] || p[2])
      other++;
  }
  EXPECT_GT(magenta, 5);
  EXPECT_EQ(0, other);
  ASSERT_EQ(1, NumLabels());
  EXPECT_EQ("line", Str(Label(0)->GetText()));
  // The label goes to the middle of the segment: x runs from -1 to 1, so it is at 0. It is only
  // queued, which is why no text pixels disturb the counts above.
  EXPECT_FLOAT_EQ(0.0f, Label(0)->GetPosition().x);
}

// All targets lie at z = -10, so a ray's x there is ten times its x direction: 0.05 gives 0.5,
// inside the segment, and 0.2 gives 2, past the end at 1. The leg case gives (-0.5, 2.5), exactly
// the middle of the leg from (-1, 0) to (0, 5), and must still miss.
TEST_F(KxAnnotationFixture, HitTestsOfNotesAndSegments)
{
  KxAnnotationNote note;
  note.SetAnchor(FixedAnchor(0, 0, -10));
  KxAnnotationDistance distance;
  KxAnnotationLine line;
  KxAnnotationAngle angle;
  distance.SetStartAnchor(FixedAnchor(-1, 0, -10));
  distance.SetEndAnchor(FixedAnchor(1, 0, -10));
  line.SetStartAnchor(FixedAnchor(-1, 0, -10));
  line.SetEndAnchor(FixedAnchor(1, 0, -10));
  // The angle's legs run up to the centre; only the start-end segment is hit.
  angle.SetStartAnchor(FixedAnchor(-1, 0, -10));
  angle.SetCenterAnchor(FixedAnchor(0, 5, -10));
  angle.SetEndAnchor(FixedAnchor(1, 0, -10));
  const struct {
    const char* name;
    KxAnnotation* annotation;
    KxVector direction;
    bool withView;
    bool hit;
  } cases[] = {
      {"note", &note, KxVector(0, 0, -1), true, true},
      {"note beside", &note, KxVector(0.1f, 0, -1), true, false},
      {"note without view", &note, KxVector(0, 0, -1), false, false},
      {"distance", &distance, KxVector(0.05f, 0, -1), true, true},
      {"distance beyond its end", &distance, KxVector(0.2f, 0, -1), true, false},
      {"distance without view", &distance, KxVector(0, 0, -1), false, false},
      {"line", &line, KxVector(-0.05f, 0, -1), true, true},
      {"angle on start-end", &angle, KxVector(0, 0, -1), true, true},
      {"angle on a leg", &angle, KxVector(-0.05f, 0.25f, -1), true, false},
  };
  for (const auto& c : cases) {
    // Starting from 5 shows that Pick writes -1 itself, on a hit and on a miss alike.
    int item = 5;
    KxVector point;
    float distanceAlong = 0;
    const KxRaySpecification ray = Ray(c.direction.x, c.direction.y, c.direction.z, c.withView);
    EXPECT_EQ(c.hit,
              c.annotation->Pick(KxVector(0, 0, 0), &m_frame, ray, &item, &point, &distanceAlong))
        << c.name;
    EXPECT_EQ(-1, item) << c.name;
    if (c.hit) {
      EXPECT_NEAR(-10.0f, point.z, 0.3f) << c.name;
      EXPECT_NEAR(10.0f, distanceAlong, 0.3f) << c.name;
    } else {
      // A miss also writes its outputs: an undefined point and a distance of 1e30, larger than any
      // real hit in these cases.
      EXPECT_TRUE(point.IsUndefined()) << c.name;
      EXPECT_EQ(1e30f, distanceAlong) << c.name;
    }
  }
}

TEST_F(KxAnnotationFixture, PrimitiveAnnotationCullsDrawsItsLabelTowardsTheViewerAndPicks)
{
  KxAnnotationPrim prim;
  prim.SetName("ball");
  KxLabelStyle own;
  own.font = 5;
  prim.SetLabelStyle(own);
  // The sphere is handed to the annotation by SetPrimitive and is not deleted here.
  auto* sphere = new KxPrimSphere;
  sphere->SetRadius(1.0f);
  prim.SetPrimitive(sphere);
  prim.SetAnchor(FixedAnchor(0, 0, -20));
  const KxVector eye(0, 0, 0);
  const KxVector at(0, 0, -20);
  // The pixel rule: a 2-unit box covers one pixel far beyond 20 units.
  EXPECT_FALSE(prim.IsCulled(DC(), eye, at));
  const struct {
    bool culling;
    float limit;
    bool culled;
  } cases[] = {{true, 10, true}, {true, 30, false}, {false, 10, false}, {true, 20, false}};
  // The anchor is 20 units from the eye. It is culled only when culling is on and the distance
  // exceeds the limit, so a limit of 10 culls and one of exactly 20 does not. The last row must
  // leave the annotation visible, because the label and pick checks below use its state.
  for (const auto& c : cases) {
    prim.SetDistanceCulling(c.culling);
    prim.SetVisibilityDistance(c.limit);
    EXPECT_EQ(c.culled, prim.IsCulled(DC(), eye, at)) << c.culling << " " << c.limit;
    DC()->ClearQueuedLabels();
    prim.Draw(DC(), View(), &m_frame);
    EXPECT_EQ(c.culled ? 0 : 1, NumLabels());
  }
  // This is the label queued by the last case. Its text is the annotation's name, and its z is -20
  // + 2 = -18.
  ASSERT_EQ(1, NumLabels());
  EXPECT_EQ("ball", Str(Label(0)->GetText()));
  // The view looks down -z: the label sits the box's largest side (2) nearer the eye,
  // in the default style whatever the annotation's.
  EXPECT_NEAR(-18.0f, Label(0)->GetPosition().z, 1e-4f);
  EXPECT_EQ(KxLabelStyle().font, Label(0)->GetStyle().font);

  int item = 0;
  KxVector point;
  float distance = 0;
  ASSERT_TRUE(prim.Pick(eye, &m_frame, Ray(0, 0, -1), &item, &point, &distance));
  EXPECT_EQ(-1, item);
  // The ray meets the near side of the sphere at -20 + 1 = -19, not its centre. The second ray is
  // 4 units off the axis at depth 20 and passes a sphere of radius 1 by far.
  EXPECT_NEAR(-19.0f, point.z, 0.05f);
  EXPECT_NEAR(19.0f, distance, 0.05f);
  EXPECT_FALSE(prim.Pick(eye, &m_frame, Ray(0.2f, 0, -1), &item, &point, &distance));
  // An annotation without a primitive has nothing to hit, and Pick must return false instead of
  // failing on the missing primitive.
  KxAnnotationPrim empty;
  EXPECT_FALSE(empty.Pick(eye, &m_frame, Ray(0, 0, -1), &item, &point, &distance));
}

}  // namespace kxannt
