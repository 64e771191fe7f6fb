// GL resources held per view by the draw context: display lists and textures per frame
// set, context objects of features and vertex buffers of parts, including what happens
// to them when the render context goes away.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "KxContextObject.h"
#include "KxDisplayListArray.h"
#include "KxBitmapFont.h"
#include "KxDrawContext.h"
#include "KxFlipbookAnimation.h"
#include "KxLabelDrawer.h"
#include "KxOGLExtensions.h"
#include "KxShaderProgram.h"
#include "KxSideBySideStereo.h"
#include "KxVBO.h"
#include "pyxantapi/GLTestSupport.h"

namespace {

const int kResourceViewSize = 64;

// A context that can be told to refuse MakeCurrent, as a lost window would.
class RefusingContext : public KxRenderContextWin {
 public:
  // While `refuse` is set the base class is not called at all, so whatever context was current
  // before stays current.
  bool MakeCurrent() override { return !refuse && KxRenderContextWin::MakeCurrent(); }
  bool refuse = false;
};

// Gives each test a 64 x 64 context that is current and attached to a draw context. Tests may set
// `refuse` or detach the context; TearDown copes with both.
class KxDrawContextResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_rc.Create(kResourceViewSize, kResourceViewSize, 24, 24));
    // The context is a member of the fixture, so no other object may delete it. This is set before
    // the draw context gets to see it.
    m_rc.SetAutoDelete(false);
    ASSERT_TRUE(m_rc.MakeCurrent());
    m_dc.SetRenderContext(&m_rc);
    ASSERT_TRUE(m_dc.MakeCurrent());
  }
  void TearDown() override
  {
    // Refusing has to end first: detaching releases GL objects, and that needs a context that can
    // be made current.
    m_rc.refuse = false;
    m_dc.SetRenderContext(nullptr);
  }
  bool IsBuffer(unsigned name) { return m_rc.GetExtensions()->glIsBufferARB(name) == GL_TRUE; }
  // Asks GL for the size instead of trusting the KxVBO's own record. The start value of -1 matches
  // no real size, so a query that writes nothing fails the comparison. The target is left unbound,
  // and the context must be current.
  GLint BufferSize(const KxVBO& vbo)
  {
    KxOGLExtensions* gl = m_rc.GetExtensions();
    GLint size = -1;
    gl->glBindBufferARB(vbo.GetTarget(), vbo.GetName());
    gl->glGetBufferParameterivARB(vbo.GetTarget(), GL_BUFFER_SIZE_ARB, &size);
    gl->glBindBufferARB(vbo.GetTarget(), 0);
    return size;
  }

  // Declared before the draw context because members are destroyed in reverse order: m_dc goes
  // first, while the render context still exists.
  RefusingContext m_rc;
  KxDrawContext m_dc;
};

// ---------------------------------------------------------------------------------------
// Owned objects

TEST(KxDrawContextOwned, FontsAndOwnedObjects)
{
  // No render context is attached here: fonts and helper objects already exist after construction.
  // The table must have at least KX_NUM_DRAW_CONTEXT_FONTS rows, or the loop reads past its end.
  KxDrawContext dc;
  const struct {
    int size, style;
  } fonts[] = {{8, 0},
               {8, KX_BITMAP_FONT_ITALIC},
               {10, 0},
               {10, KX_BITMAP_FONT_BOLD},
               {10, KX_BITMAP_FONT_VERTICAL},
               {12, KX_BITMAP_FONT_BOLD},
               {12, KX_BITMAP_FONT_BOLD | KX_BITMAP_FONT_ITALIC},
               {8, 0},
               {8, 0},
               {8, 0}};
  for (int i = 0; i < KX_NUM_DRAW_CONTEXT_FONTS; i++) {
    SCOPED_TRACE(i);
    ASSERT_NE(dc.GetBitmapFont(i), nullptr);
    EXPECT_EQ(dc.GetBitmapFont(i)->GetPointSize(), fonts[i].size);
    EXPECT_EQ(dc.GetBitmapFont(i)->GetStyle(), fonts[i].style);
  }
  EXPECT_EQ(dc.GetBitmapFont(10), dc.GetBitmapFont(0));  // an index from a stored style
  EXPECT_NE(dc.GetLabelDrawer(), nullptr);
  EXPECT_NE(dc.GetShaderPrograms(), nullptr);
  EXPECT_NE(dc.GetFlipbookAnimation(), nullptr);
  EXPECT_NE(dc.GetSideBySideStereo(), nullptr);
  EXPECT_EQ(dc.GetModelSize(), 1.0f);
  EXPECT_TRUE(dc.IsInvalid());
}

// Whatever allocation fails while a draw context is built, the rest of its life (attach,
// draw state, release, destruction) copes with the missing pieces.
TEST(KxDrawContextOwned, FailedAllocationsLeaveNullPointersThatAreChecked)
{
  RefusingContext rc;
  ASSERT_TRUE(rc.Create(8, 8, 24, 24));
  rc.SetAutoDelete(false);
  const bool debug = KxIsDebugMode();
  KxSetDebugMode(false);
  int missing = 0;
  // Each round makes the n-th allocation fail, so the failure moves step by step through the
  // constructor. 400 is only an upper limit; the loop normally ends at the break below.
  for (int n = 1; n <= 400; n++) {
    KxSetAllocationFailure(n);
    KxDrawContext* dc = new KxDrawContext;
    // Setting 0 switches the failure off again before anything else runs. A result of 0 means the
    // failure did strike during construction.
    const bool struck = KxSetAllocationFailure(0) == 0;
    if (!dc->GetLabelDrawer() || !dc->GetShaderPrograms() || !dc->GetFlipbookAnimation() ||
        !dc->GetSideBySideStereo())
      missing++;
    for (int i = 0; i < KX_NUM_DRAW_CONTEXT_FONTS; i++)
      if (!dc->GetBitmapFont(i)) missing++;
    // The draw context is taken through a whole life with the pieces it has. It is attached a
    // second time after the release so that the destructor also runs with a context attached.
    dc->SetRenderContext(&rc);
    ASSERT_TRUE(dc->MakeCurrent());
    dc->ResetState();
    dc->AddFrameSetDisplayLists(1);
    EXPECT_EQ(dc->ReleaseRenderContext(), &rc);
    dc->SetRenderContext(&rc);
    delete dc;
    if (!struck) break;  // the constructor made fewer allocations than n
  }
  KxSetDebugMode(debug);
  // Without this the loop could pass although no failure ever left a null pointer behind.
  EXPECT_GT(missing, 0);
}

TEST_F(KxDrawContextResourcesTest, FlipbookAndStereoNeedFrameBufferObjects)
{
  KxFlipbookAnimation* flipbook = m_dc.GetFlipbookAnimation();
  KxSideBySideStereo* stereo = m_dc.GetSideBySideStereo();
  ASSERT_TRUE(flipbook && stereo);
  EXPECT_TRUE(flipbook->SetEnabled(&m_rc, true));
  EXPECT_TRUE(stereo->SetActive(&m_rc, true));
  EXPECT_FALSE(KxFlipbookAnimation::CanUse(nullptr));

  // Without frame-buffer objects neither can be switched on; releasing the context
  // switches both off.
  RefusingContext plain;
  ASSERT_TRUE(plain.Create(8, 8, 24, 24));
  plain.SetAutoDelete(false);
  // Clearing the extension table makes this context look like one whose driver offers no
  // frame-buffer objects.
  plain.GetExtensions()->Reset();
  EXPECT_FALSE(flipbook->SetEnabled(&plain, true));
  EXPECT_FALSE(stereo->SetActive(&plain, true));
  // The refused call for the other context leaves the flipbook switched on as it was.
  EXPECT_TRUE(flipbook->IsEnabled());
  // SetRenderContext hands back the context it replaces. Detaching that one is what switches
  // flipbook and stereo off.
  EXPECT_EQ(m_dc.SetRenderContext(&plain), &m_rc);
  EXPECT_FALSE(flipbook->IsEnabled());
  EXPECT_FALSE(stereo->IsActive());
  EXPECT_TRUE(m_dc.GetShaderPrograms()->DisbandAll(&plain));
  // `plain` is a local and is destroyed at the end of this body, before TearDown runs, so it must
  // be detached here.
  m_dc.SetRenderContext(nullptr);
}

// ---------------------------------------------------------------------------------------
// Display-list arrays

TEST_F(KxDrawContextResourcesTest, DisplayListArrayEntries)
{
  KxDisplayListArray lists;
  EXPECT_TRUE(lists.UsesDisplayLists());
  ASSERT_TRUE(lists.SetNumLists(3));
  ASSERT_TRUE(lists.GenerateAll());
  EXPECT_NE(lists.GetName(0), 0u);
  EXPECT_EQ(lists.GetName(1), lists.GetName(0) + 1);  // one consecutive block
  EXPECT_EQ(lists.GetName(2), lists.GetName(0) + 2);
  // A stamp of -1 marks an entry that has not been stamped yet; DeleteAll below brings entry 1
  // back from 42 to -1.
  EXPECT_EQ(lists.GetStamp(1), -1);
  EXPECT_TRUE(lists.IsList(0));
  EXPECT_FALSE(lists.IsTexture(0));
  lists.SetStamp(1, 42);

  // The same count keeps names and stamps.
  const unsigned first = lists.GetName(0);
  ASSERT_TRUE(lists.SetNumLists(3));
  EXPECT_EQ(lists.GetName(0), first);
  EXPECT_EQ(lists.GetStamp(1), 42);

  // AddList returns the index of the new entry and leaves the others alone. The entry has no GL
  // name until Generate is called for it, so the names need not form one block any more.
  EXPECT_EQ(lists.AddList(), 3);
  EXPECT_EQ(lists.GetNumLists(), 4);
  EXPECT_EQ(lists.GetName(3), 0u);
  EXPECT_EQ(lists.GetName(0), first);
  const unsigned generated = lists.Generate(3);
  EXPECT_NE(generated, 0u);
  EXPECT_EQ(generated, lists.GetName(3));
  EXPECT_TRUE(lists.IsList(3));

  lists.Delete(3);
  EXPECT_FALSE(glIsList(lists.GetName(3)));
  lists.DeleteAll();
  EXPECT_TRUE(lists.AreAllFree());
  EXPECT_FALSE(glIsList(first));
  EXPECT_EQ(lists.GetStamp(1), -1);

  // With a count of 0 there is no array, and GenerateAll succeeds with nothing to do. A negative
  // count is refused and the array stays empty.
  EXPECT_TRUE(lists.SetNumLists(0));
  EXPECT_EQ(lists.GetNumLists(), 0);
  EXPECT_EQ(lists.GetNames(), nullptr);
  EXPECT_TRUE(lists.GenerateAll());  // nothing to do
  EXPECT_FALSE(lists.SetNumLists(-1));
  EXPECT_EQ(lists.GetNumLists(), 0);
}

TEST_F(KxDrawContextResourcesTest, TextureArrayDeletesTheWholeArray)
{
  KxDisplayListArray textures;
  textures.SetUseDisplayLists(false);
  ASSERT_TRUE(textures.SetNumLists(3));
  textures.Generate(0);
  textures.Generate(2);  // entry 1 stays without a name
  // The names are copied because DeleteAll clears the entries, and GL has to be asked about them
  // afterwards.
  const unsigned a = textures.GetName(0), b = textures.GetName(2);
  textures.Use(0);  // a texture name becomes a texture once bound
  textures.Use(2);
  EXPECT_TRUE(textures.IsTexture(0));
  EXPECT_FALSE(textures.IsTexture(1));
  textures.DeleteAll();
  EXPECT_FALSE(glIsTexture(a));
  EXPECT_FALSE(glIsTexture(b));
  EXPECT_TRUE(textures.AreAllFree());
  // Entry 1 still has the name 0 when the whole array is deleted. GL ignores 0 when deleting
  // textures, so the gap causes no error and does not stop entry 2 from being deleted.
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(KxDrawContextResourcesTest, DisplayListArrayAllocationFailures)
{
  KxDisplayListArray lists;
  ASSERT_TRUE(lists.SetNumLists(2));
  // The 7 is put in by hand, without a GL list behind it, just to recognise the entry after the
  // failed call.
  lists.SetName(0, 7);
  KxSetAllocationFailure(1);
  EXPECT_EQ(lists.AddList(), -1);
  EXPECT_EQ(lists.GetNumLists(), 2);
  EXPECT_EQ(lists.GetName(0), 7u);  // the old entries stay
  // The failure is armed again, as the one before was used up by AddList. The two calls fail
  // differently: AddList keeps the old entries, while SetNumLists ends up with none.
  KxSetAllocationFailure(1);
  EXPECT_FALSE(lists.SetNumLists(5));
  EXPECT_EQ(lists.GetNumLists(), 0);
  // Switched off at the end so that an armed failure cannot strike in a later test.
  KxSetAllocationFailure(0);
}

TEST_F(KxDrawContextResourcesTest, FrameSetDisplayListSets)
{
  EXPECT_EQ(m_dc.GetCurrentFrameSetDisplayLists(), nullptr);
  EXPECT_FALSE(m_dc.SelectFrameSetDisplayLists(5));
  ASSERT_TRUE(m_dc.AddFrameSetDisplayLists(5));
  // An ID can be added only once; the second attempt fails and the count stays at 1.
  EXPECT_FALSE(m_dc.AddFrameSetDisplayLists(5));
  EXPECT_EQ(m_dc.GetNumFrameSetDisplayLists(), 1);
  ASSERT_TRUE(m_dc.AddFrameSetDisplayLists(9));

  KxFrameSetDisplayLists* nine = m_dc.FindFrameSetDisplayLists(9);
  ASSERT_NE(nine, nullptr);
  EXPECT_EQ(nine->GetFrameSetID(), 9);
  EXPECT_TRUE(nine->GetMaterialLists().UsesDisplayLists());
  EXPECT_FALSE(nine->GetLegendTextures().UsesDisplayLists());
  EXPECT_FALSE(nine->GetImageTextures().UsesDisplayLists());
  EXPECT_EQ(m_dc.FindFrameSetDisplayLists(6), nullptr);

  // Selecting the current set keeps the bound texture; another set forgets it.
  EXPECT_EQ(m_dc.GetCurrentFrameSetDisplayLists()->GetFrameSetID(), 5);
  m_dc.SetBoundTexture(3, false);
  EXPECT_TRUE(m_dc.SelectFrameSetDisplayLists(5));
  EXPECT_FALSE(m_dc.IsBoundTextureDifferent(3, false));
  // The flag belongs to the remembered texture: the same name with the other flag counts as a
  // different texture.
  EXPECT_TRUE(m_dc.IsBoundTextureDifferent(3, true));
  EXPECT_TRUE(m_dc.SelectFrameSetDisplayLists(9));
  EXPECT_EQ(m_dc.GetCurrentFrameSetDisplayLists(), nine);
  EXPECT_TRUE(m_dc.IsBoundTextureDifferent(3, false));
  m_dc.SetBoundTexture(3, false);
  // Selecting an unknown set fails and keeps set 9 current, but the bound texture is forgotten
  // even so, which only leads to another bind.
  EXPECT_FALSE(m_dc.SelectFrameSetDisplayLists(6));
  EXPECT_TRUE(m_dc.IsBoundTextureDifferent(3, false));
  EXPECT_EQ(m_dc.GetCurrentFrameSetDisplayLists(), nine);

  KxSetAllocationFailure(1);
  EXPECT_FALSE(m_dc.AddFrameSetDisplayLists(11));
  KxSetAllocationFailure(0);
  EXPECT_EQ(m_dc.GetNumFrameSetDisplayLists(), 2);
}

// The names of one frame set's materials, generated in the draw context's context.
std::vector<unsigned> MakeLists(KxDrawContext& dc, int frameSetID)
{
  // These are EXPECT checks because the ASSERT macros return without a value and cannot be used in
  // a function that returns one.
  EXPECT_TRUE(dc.AddFrameSetDisplayLists(frameSetID));
  KxDisplayListArray& lists = dc.FindFrameSetDisplayLists(frameSetID)->GetMaterialLists();
  EXPECT_TRUE(lists.SetNumLists(2));
  EXPECT_TRUE(lists.GenerateAll());
  // Each name gets an empty compiled list, so glIsList answers true for it until the name is
  // deleted.
  for (int i = 0; i < 2; i++) {
    glNewList(lists.GetName(i), GL_COMPILE);
    glEndList();
  }
  return {lists.GetName(0), lists.GetName(1)};
}

TEST_F(KxDrawContextResourcesTest, ReleasingTheContextDeletesTheLists)
{
  const std::vector<unsigned> names = MakeLists(m_dc, 1);
  // The draw context has lists of its own besides those of the frame sets, and the release has to
  // delete both kinds.
  ASSERT_TRUE(m_dc.GetDisplayLists().SetNumLists(1));
  ASSERT_TRUE(m_dc.GetDisplayLists().GenerateAll());
  const unsigned own = m_dc.GetDisplayLists().GetName(0);
  glNewList(own, GL_COMPILE);
  glEndList();

  EXPECT_EQ(m_dc.ReleaseRenderContext(), &m_rc);
  EXPECT_EQ(m_dc.GetNumFrameSetDisplayLists(), 0);
  EXPECT_EQ(m_dc.GetCurrentFrameSetDisplayLists(), nullptr);
  // glIsList asks whichever context is current, so the context is made current again before the
  // names are checked.
  ASSERT_TRUE(m_rc.MakeCurrent());
  EXPECT_FALSE(glIsList(names[0]));
  EXPECT_FALSE(glIsList(names[1]));
  EXPECT_FALSE(glIsList(own));
}

TEST_F(KxDrawContextResourcesTest, AContextThatCannotBeMadeCurrentLosesTheSetsButNoGLNames)
{
  const std::vector<unsigned> names = MakeLists(m_dc, 1);
  // The frame set object goes to the draw context, the buffer set to the part. Neither pointer is
  // used after the release below, which is why the buffer name is copied out first.
  KxFrameSetCtxObj* buffers = new KxFrameSetCtxObj(1);
  ASSERT_TRUE(m_dc.AddFrameSetCtxObj(buffers));
  ASSERT_TRUE(buffers->SetNumParts(&m_rc, 1));
  KxVBOSet* set = new KxVBOSet;
  ASSERT_TRUE(buffers->GetPart(0)->AddSet(set));
  ASSERT_TRUE(set->Allocate(&m_rc, 3, 1, GL_STATIC_DRAW));
  const unsigned buffer = set->GetMainBuffer().GetName();

  // From here the context refuses, as if its window were gone. The release must still drop its own
  // records, but it may not delete GL names, because the calls would go to whatever context is
  // current.
  m_rc.refuse = true;
  EXPECT_EQ(m_dc.ReleaseRenderContext(), &m_rc);
  EXPECT_EQ(m_dc.GetNumFrameSetDisplayLists(), 0);
  EXPECT_EQ(m_dc.GetNumFrameSetCtxObjs(), 0);
  m_rc.refuse = false;
  ASSERT_TRUE(m_rc.MakeCurrent());
  // The names are still alive, which shows that no delete call was made while the context refused.
  EXPECT_TRUE(glIsList(names[0]));
  EXPECT_TRUE(glIsList(names[1]));
  EXPECT_TRUE(IsBuffer(buffer));
}

// ---------------------------------------------------------------------------------------
// Context objects

struct Counts {
  int released = 0, attached = 0, deleted = 0;
};

// Reports its calls and its destruction through counters of the test. The Counts must outlive the
// object, since the destructor still writes to them.
class CountingObject : public KxContextObject {
 public:
  CountingObject(int kind, int subKind, Counts* counts)
      : KxContextObject(kind, "counting"), m_subKind(subKind), m_counts(counts)
  {}
  ~CountingObject() override { m_counts->deleted++; }
  void ReleaseGL(KxRenderContext* rc) override
  {
    // Releasing GL names is only correct with their own context current, so the caller has to see
    // to that before calling this.
    EXPECT_TRUE(rc->IsCurrent());
    m_counts->released++;
  }
  void AttachGL(KxRenderContext*) override { m_counts->attached++; }
  int GetSubKind() const override { return m_subKind; }

 private:
  int m_subKind;
  Counts* m_counts;
};

TEST_F(KxDrawContextResourcesTest, ContextObjectsByKindAndSubKind)
{
  Counts counts;
  CountingObject* first = new CountingObject(7, 1, &counts);
  CountingObject* second = new CountingObject(7, 2, &counts);
  ASSERT_TRUE(m_dc.AddContextObject(new CountingObject(3, 0, &counts)));
  ASSERT_TRUE(m_dc.AddContextObject(first));
  ASSERT_TRUE(m_dc.AddContextObject(second));
  EXPECT_FALSE(m_dc.AddContextObject(nullptr));
  EXPECT_EQ(m_dc.GetNumContextObjects(), 3);

  // A sub-kind of -1 matches any, and the first match in the order of adding wins. A search
  // without a match returns -1 as the index.
  EXPECT_EQ(m_dc.GetContextObject(7, -1), first);
  EXPECT_EQ(m_dc.GetContextObject(7, 2), second);
  EXPECT_EQ(m_dc.FindContextObject(7, 3), -1);
  EXPECT_EQ(m_dc.FindContextObject(8, -1), -1);
  EXPECT_EQ(m_dc.GetContextObjectAt(1), first);
  EXPECT_EQ(first->GetKind(), 7);
  EXPECT_EQ(first->GetName(), KxString("counting"));

  // Removing without deleting hands the object back.
  m_dc.RemoveContextObject(1, false);
  // The object taken out is not deleted, so the test has to do it. The entries behind it move up,
  // and the search for kind 7 now finds `second`.
  EXPECT_EQ(counts.deleted, 0);
  EXPECT_EQ(m_dc.GetContextObject(7, -1), second);
  delete first;
  m_dc.RemoveContextObject(0, true);
  // One deletion is the test's own of `first`, the other is the kind 3 object at index 0.
  EXPECT_EQ(counts.deleted, 2);
  EXPECT_EQ(m_dc.GetNumContextObjects(), 1);
  // The last object counts into `counts`, which ends with this body, before the fixture
  // releases and deletes what the draw context still holds.
  m_dc.RemoveContextObject(0, true);
  EXPECT_EQ(counts.deleted, 3);
}

TEST(KxDrawContextObjects, ReleaseAndAttachHooks)
{
  RefusingContext rc, other;
  ASSERT_TRUE(rc.Create(8, 8, 24, 24));
  ASSERT_TRUE(other.Create(8, 8, 24, 24));
  rc.SetAutoDelete(false);
  other.SetAutoDelete(false);
  // Declared outside the block because the draw context deletes its objects at the end of the
  // block, and their destructors count here.
  Counts counts;
  {
    KxDrawContext dc;
    ASSERT_TRUE(dc.AddContextObject(new CountingObject(1, 0, &counts)));
    ASSERT_TRUE(dc.AddContextObject(new CountingObject(2, 0, &counts)));
    dc.SetRenderContext(&rc);
    EXPECT_EQ(counts.attached, 2);
    // Replacing the context releases for the old one and attaches to the new one.
    EXPECT_EQ(dc.SetRenderContext(&other), &rc);
    // Two objects are released once for the old context, and attached twice each, 4 in all. The
    // objects themselves stay in the draw context throughout.
    EXPECT_EQ(counts.released, 2);
    EXPECT_EQ(counts.attached, 4);
    EXPECT_EQ(dc.GetNumContextObjects(), 2);
    // A context that cannot be made current gets no release calls: another context's
    // names would be hit.
    other.refuse = true;
    EXPECT_EQ(dc.ReleaseRenderContext(), &other);
    EXPECT_EQ(counts.released, 2);
    // Losing the render context does not delete the objects; that happens only when the draw
    // context is destroyed, as the count after the block shows.
    EXPECT_EQ(counts.deleted, 0);
  }
  EXPECT_EQ(counts.deleted, 2);
}

// ---------------------------------------------------------------------------------------
// Vertex buffers

TEST_F(KxDrawContextResourcesTest, BufferBasics)
{
  KxVBO vbo;
  // A size of 0 is refused even with a good context, and a good size is refused without one.
  EXPECT_FALSE(vbo.SetData(&m_rc, 0, nullptr, GL_STATIC_DRAW));
  EXPECT_EQ(vbo.GetSize(), 0u);
  EXPECT_TRUE(vbo.Release(nullptr));  // nothing to delete, no context needed
  EXPECT_FALSE(vbo.SetData(nullptr, 16, nullptr, GL_STATIC_DRAW));

  const float data[4] = {1, 2, 3, 4};
  ASSERT_TRUE(vbo.SetData(&m_rc, sizeof data, data, GL_STATIC_DRAW));
  EXPECT_TRUE(vbo.HasData());
  EXPECT_EQ(BufferSize(vbo), GLint(sizeof data));
  EXPECT_TRUE(vbo.Bind(&m_rc));
  EXPECT_TRUE(vbo.Unbind(&m_rc));
  float* mapped = static_cast<float*>(vbo.Map(&m_rc));
  ASSERT_NE(mapped, nullptr);
  EXPECT_TRUE(vbo.IsMapped());
  EXPECT_EQ(vbo.Map(&m_rc), nullptr);  // mapped once only
  // New data cannot be given while the buffer is mapped. GL would end the mapping, and the pointer
  // handed out would no longer be valid.
  EXPECT_FALSE(vbo.SetData(&m_rc, 8, nullptr, GL_STATIC_DRAW));
  mapped[0] = 5;
  EXPECT_TRUE(vbo.Unmap(&m_rc));
  // The second Unmap fails because nothing is mapped any more.
  EXPECT_FALSE(vbo.Unmap(&m_rc));
  EXPECT_TRUE(KxVBO::UnbindAll(&m_rc));
  const unsigned name = vbo.GetName();
  EXPECT_TRUE(vbo.Release(&m_rc));
  EXPECT_FALSE(IsBuffer(name));
  EXPECT_EQ(vbo.GetName(), 0u);
}

TEST_F(KxDrawContextResourcesTest, SetLayoutsAndSizes)
{
  KxVBOSet separate;
  // The three flags are interleaved, normals and texture coordinates. This layout has two buffers,
  // positions and normals, each of 3 vertices * 2 primitives * 12 bytes = 72 bytes.
  ASSERT_TRUE(separate.SetLayout(&m_rc, false, true, false));
  ASSERT_TRUE(separate.Allocate(&m_rc, 3, 2, GL_STATIC_DRAW));
  EXPECT_EQ(BufferSize(separate.GetMainBuffer()), 72);
  ASSERT_NE(separate.GetNormalBuffer(), nullptr);
  EXPECT_EQ(BufferSize(*separate.GetNormalBuffer()), 72);
  EXPECT_EQ(separate.GetTexCoordBuffer(), nullptr);
  float *positions, *normals, *texcoords;
  EXPECT_FALSE(separate.MapSeparate(&m_rc, &positions, &normals, &texcoords));  // no texcoords
  // This succeeds right after the refused call. As a buffer can be mapped only once, that call
  // cannot have left positions or normals mapped.
  ASSERT_TRUE(separate.MapSeparate(&m_rc, &positions, &normals, nullptr));
  EXPECT_NE(positions, nullptr);
  EXPECT_NE(normals, nullptr);
  EXPECT_TRUE(separate.Unmap(&m_rc));
  EXPECT_FALSE(
      separate.MapInterleaved(&m_rc, &positions, nullptr, nullptr, nullptr, nullptr, nullptr));

  // The draw count runs from 0 up to the 2 primitives allocated. 0 is accepted, but the set then
  // does not count as valid and Draw returns false.
  EXPECT_FALSE(separate.SetDrawCount(3));
  EXPECT_TRUE(separate.SetDrawCount(0));
  EXPECT_FALSE(separate.IsValid());
  EXPECT_FALSE(separate.Draw(&m_rc));
  EXPECT_TRUE(separate.SetDrawCount(2));
  EXPECT_TRUE(separate.IsValid());
  // Five vertices per primitive and zero primitives are both refused, and the set ends with a
  // capacity of 0 although it was usable before.
  EXPECT_FALSE(separate.Allocate(&m_rc, 5, 2, GL_STATIC_DRAW));
  EXPECT_FALSE(separate.Allocate(&m_rc, 3, 0, GL_STATIC_DRAW));
  EXPECT_EQ(separate.GetCapacity(), 0);
  // 9.6 GB of positions do not wrap round into a small buffer that would be overrun.
  EXPECT_FALSE(separate.Allocate(&m_rc, 4, 200000000, GL_STATIC_DRAW));
  EXPECT_EQ(separate.GetCapacity(), 0);

  // Interleaved with normals and texture coordinates: 32 bytes a vertex.
  KxVBOSet interleaved;
  ASSERT_TRUE(interleaved.SetLayout(&m_rc, true, true, true));
  ASSERT_TRUE(interleaved.Allocate(&m_rc, 4, 3, GL_STATIC_DRAW));
  EXPECT_EQ(BufferSize(interleaved.GetMainBuffer()), 4 * 3 * 32);
  // The gaps are counted in floats and give what lies between the end of one item and the start of
  // the next of its kind: 5 for positions, 5 for normals and 6 for texture coordinates in this
  // layout.
  int positionGap, normalGap, texcoordGap;
  ASSERT_TRUE(interleaved.MapInterleaved(&m_rc, &positions, &positionGap, &normals, &normalGap,
                                         &texcoords, &texcoordGap));
  EXPECT_EQ(reinterpret_cast<char*>(normals) - reinterpret_cast<char*>(positions), 12);
  EXPECT_EQ(reinterpret_cast<char*>(texcoords) - reinterpret_cast<char*>(positions), 24);
  // Each kind repeats every 8 floats: the item plus the gap.
  EXPECT_EQ(3 + positionGap, 8);
  EXPECT_EQ(3 + normalGap, 8);
  EXPECT_EQ(2 + texcoordGap, 8);
  EXPECT_TRUE(interleaved.Unmap(&m_rc));

  KxVBOSet texturedOnly;
  ASSERT_TRUE(texturedOnly.SetLayout(&m_rc, true, false, true));
  ASSERT_TRUE(texturedOnly.Allocate(&m_rc, 2, 1, GL_STATIC_DRAW));
  // A vertex is 12 bytes of position and 8 of texture coordinates. Without normals the texture
  // coordinates follow the position directly, at float 3 and not 6.
  EXPECT_EQ(BufferSize(texturedOnly.GetMainBuffer()), 2 * 20);
  ASSERT_TRUE(texturedOnly.MapInterleaved(&m_rc, &positions, &positionGap, nullptr, nullptr,
                                          &texcoords, &texcoordGap));
  EXPECT_EQ(texcoords - positions, 3);
  EXPECT_EQ(3 + positionGap, 5);
  EXPECT_EQ(2 + texcoordGap, 5);
  EXPECT_TRUE(texturedOnly.Unmap(&m_rc));

  // One vertex per primitive is valid, but points are not drawn.
  KxVBOSet points;
  ASSERT_TRUE(points.SetLayout(&m_rc, false, false, false));
  ASSERT_TRUE(points.Allocate(&m_rc, 1, 4, GL_STATIC_DRAW));
  EXPECT_TRUE(points.IsValid());
  EXPECT_FALSE(points.Draw(&m_rc));

  // The sets are released here while the context is current, since deleting their GL buffers needs
  // it.
  for (KxVBOSet* set : {&separate, &interleaved, &texturedOnly, &points})
    EXPECT_TRUE(set->Release(&m_rc));
}

// Triangles drawn from buffers give the pixels of the same triangles in immediate mode.
TEST_F(KxDrawContextResourcesTest, BufferDrawingMatchesImmediateMode)
{
  glViewport(0, 0, kResourceViewSize, kResourceViewSize);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // One unit is one pixel, so the vertex coordinates below can be read as window positions.
  glOrtho(0, kResourceViewSize, 0, kResourceViewSize, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  // Dithering could alter colours by pixel position, and the images are compared byte for byte.
  glDisable(GL_DITHER);
  // With lighting on, the colours depend on the normals, so wrong or misplaced normals change the
  // image. The normals below are not of unit length, hence GL_NORMALIZE.
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_NORMALIZE);

  const float triangles[] = {2, 3, 0, 40, 5, 0, 20, 50, 0, 30, 30, 0, 62, 20, 0, 50, 61, 0};
  const float normalsOf[] = {0, 0, 1, 0.5f, 0, 1, 0, 0.5f, 1, 0, 0, 1, -0.5f, 0, 1, 0, -0.5f, 1};
  // Clears, draws and reads the whole view back as RGBA. A row is 64 * 4 = 256 bytes, which needs
  // no padding under GL's default pack alignment.
  auto render = [&](const std::function<void()>& draw) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    draw();
    glFinish();
    std::vector<uint8_t> pixels;
    pixels.resize(kResourceViewSize * kResourceViewSize * 4);
    glReadPixels(0, 0, kResourceViewSize, kResourceViewSize, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    return pixels;
  };
  const std::vector<uint8_t> immediate = render([&] {
    glBegin(GL_TRIANGLES);
    for (int v = 0; v < 6; v++) {
      glNormal3fv(normalsOf + 3 * v);
      glVertex3fv(triangles + 3 * v);
    }
    glEnd();
  });

  KxVBOSet separate;
  ASSERT_TRUE(separate.SetLayout(&m_rc, false, true, false));
  ASSERT_TRUE(separate.Allocate(&m_rc, 3, 2, GL_DYNAMIC_DRAW));
  float *positions, *normals;
  ASSERT_TRUE(separate.MapSeparate(&m_rc, &positions, &normals, nullptr));
  // The mapped buffers hold 3 * 2 vertices of 3 floats, exactly the 18 floats of each array, so
  // the whole arrays can be copied.
  std::memcpy(positions, triangles, sizeof triangles);
  std::memcpy(normals, normalsOf, sizeof normalsOf);
  ASSERT_TRUE(separate.Unmap(&m_rc));
  const std::vector<uint8_t> fromBuffers = render([&] { EXPECT_TRUE(separate.Draw(&m_rc)); });
  // Compared inside EXPECT_TRUE, so a failure does not try to print the 16384 bytes of each image.
  EXPECT_TRUE(fromBuffers == immediate);

  // The same through one interleaved buffer filled by the gaps it reports.
  KxVBOSet interleaved;
  ASSERT_TRUE(interleaved.SetLayout(&m_rc, true, true, false));
  ASSERT_TRUE(interleaved.Allocate(&m_rc, 3, 2, GL_DYNAMIC_DRAW));
  int positionGap, normalGap;
  ASSERT_TRUE(interleaved.MapInterleaved(&m_rc, &positions, &positionGap, &normals, &normalGap,
                                         nullptr, nullptr));
  for (int v = 0; v < 6; v++)
    for (int k = 0; k < 3; k++) {
      // The step from one vertex to the next is the item plus its gap, here 3 + 3 = 6 floats, so
      // vertex 1 goes to positions[6] to positions[8]. Using the reported gap keeps the loop right
      // for other layouts.
      positions[v * (3 + positionGap) + k] = triangles[3 * v + k];
      normals[v * (3 + normalGap) + k] = normalsOf[3 * v + k];
    }
  ASSERT_TRUE(interleaved.Unmap(&m_rc));
  const std::vector<uint8_t> fromInterleaved =
      render([&] { EXPECT_TRUE(interleaved.DrawInterleaved(&m_rc)); });
  EXPECT_TRUE(fromInterleaved == immediate);

  // Only the first primitive when the draw count says so.
  ASSERT_TRUE(separate.SetDrawCount(1));
  const std::vector<uint8_t> firstOnly = render([&] { separate.Draw(&m_rc); });
  EXPECT_FALSE(firstOnly == immediate);
  // The point (52, 40) lies inside the second triangle and outside the first. It must show the
  // black clear colour; alpha is left out of the sum because it is cleared to 1.
  const uint8_t* inSecond = pxtest::GLTestContext::Pixel(firstOnly, kResourceViewSize, 52, 40);
  EXPECT_EQ(inSecond[0] + inSecond[1] + inSecond[2], 0);

  separate.Release(&m_rc);
  interleaved.Release(&m_rc);
}

TEST_F(KxDrawContextResourcesTest, ShrinkingThePartsFreesOnlyTheRemovedOnes)
{
  KxFrameSetCtxObj* frameSet = new KxFrameSetCtxObj(4);
  // A new object has no frame and no content yet, and both are marked by -1.
  EXPECT_EQ(frameSet->GetFrameIndex(), -1);
  EXPECT_EQ(frameSet->GetContentStamp(), -1);
  EXPECT_FALSE(frameSet->IsInUse());
  ASSERT_TRUE(m_dc.AddFrameSetCtxObj(frameSet));
  EXPECT_FALSE(m_dc.AddFrameSetCtxObj(nullptr));
  EXPECT_EQ(m_dc.FindFrameSetCtxObj(4), frameSet);
  EXPECT_EQ(m_dc.FindFrameSetCtxObj(5), nullptr);

  EXPECT_FALSE(frameSet->SetNumParts(&m_rc, -1));
  EXPECT_FALSE(frameSet->SetNumParts(nullptr, 3));
  ASSERT_TRUE(frameSet->SetNumParts(&m_rc, 3));
  std::vector<unsigned> names;
  for (int p = 0; p < 3; p++) {
    EXPECT_EQ(frameSet->GetPart(p)->GetState(), KX_VBO_STATE_BUILD);
    for (int s = 0; s < 2; s++) {
      KxVBOSet* set = new KxVBOSet;
      ASSERT_TRUE(frameSet->GetPart(p)->AddSet(set));
      ASSERT_TRUE(set->Allocate(&m_rc, 3, 4, GL_STATIC_DRAW));
      // Names are stored part by part: part p, set s is names[2 * p + s]. Indices 0 and 1 belong
      // to part 0, and 2 to 5 to the parts removed below.
      names.push_back(set->GetMainBuffer().GetName());
    }
  }
  // Marking the parts as built makes it visible later that the surviving part kept its state and
  // that a newly added one starts over.
  frameSet->SetAllStates(KX_VBO_STATE_BUILT);
  EXPECT_FALSE(frameSet->GetPart(0)->AddSet(nullptr));

  ASSERT_TRUE(frameSet->SetNumParts(&m_rc, 1));
  EXPECT_EQ(frameSet->GetNumParts(), 1);
  EXPECT_TRUE(IsBuffer(names[0]));
  EXPECT_TRUE(IsBuffer(names[1]));
  for (size_t i = 2; i < names.size(); i++) EXPECT_FALSE(IsBuffer(names[i])) << i;
  EXPECT_EQ(frameSet->GetPart(0)->GetState(), KX_VBO_STATE_BUILT);

  // Releasing a run of sets takes the last first and keeps the others.
  frameSet->GetPart(0)->ReleaseSets(&m_rc, 1, -1);
  // The arguments 1 and -1 stand for everything from set 1 to the end, so just set 0 is left.
  EXPECT_EQ(frameSet->GetPart(0)->GetNumSets(), 1);
  EXPECT_TRUE(IsBuffer(names[0]));
  EXPECT_FALSE(IsBuffer(names[1]));

  // Growing again needs the context current.
  KxReleaseCurrentRenderContext();
  // Nothing is current now, so growing is refused. After MakeCurrent the same call works, and the
  // new part starts in the build state.
  EXPECT_FALSE(frameSet->SetNumParts(&m_rc, 2));
  ASSERT_TRUE(m_rc.MakeCurrent());
  ASSERT_TRUE(frameSet->SetNumParts(&m_rc, 2));
  EXPECT_EQ(frameSet->GetPart(1)->GetState(), KX_VBO_STATE_BUILD);

  // This also removes the frame set object from the draw context, so `frameSet` is not used after
  // it.
  m_dc.ReleaseFrameSetCtxObjs(&m_rc);
  EXPECT_EQ(m_dc.GetNumFrameSetCtxObjs(), 0);
  EXPECT_FALSE(IsBuffer(names[0]));
}

TEST_F(KxDrawContextResourcesTest, WithoutBufferSupportEveryOperationFails)
{
  // These buffers are made while support is still there, so that the operations below are refused
  // for want of support and not for want of a buffer.
  KxVBO named;
  ASSERT_TRUE(named.SetData(&m_rc, 12, nullptr, GL_STATIC_DRAW));
  KxVBOSet set;
  ASSERT_TRUE(set.SetLayout(&m_rc, false, true, true));
  ASSERT_TRUE(set.Allocate(&m_rc, 3, 1, GL_STATIC_DRAW));

  // Empties the table of extension functions. The buffers made above still exist in GL, but
  // nothing can reach them through it.
  m_rc.GetExtensions()->Reset();
  KxVBO vbo;
  EXPECT_FALSE(vbo.Create(&m_rc));
  EXPECT_FALSE(vbo.SetData(&m_rc, 12, nullptr, GL_STATIC_DRAW));
  EXPECT_FALSE(vbo.Allocate(&m_rc, 12, GL_STATIC_DRAW));
  EXPECT_FALSE(named.Bind(&m_rc));
  EXPECT_FALSE(named.Unbind(&m_rc));
  EXPECT_FALSE(KxVBO::UnbindAll(&m_rc));
  EXPECT_EQ(named.Map(&m_rc), nullptr);
  // The failed release must keep the name. If it were forgotten here, the buffer could not be
  // freed after support returns.
  EXPECT_FALSE(named.Release(&m_rc));
  EXPECT_FALSE(set.Allocate(&m_rc, 3, 1, GL_STATIC_DRAW));
  float* positions = nullptr;
  EXPECT_FALSE(set.MapSeparate(&m_rc, &positions, nullptr, nullptr));
  EXPECT_FALSE(set.Draw(&m_rc));
  EXPECT_FALSE(set.DrawInterleaved(&m_rc));
  EXPECT_FALSE(set.Release(&m_rc));

  // Back with support, the buffers can still be freed.
  m_rc.GetExtensions()->Load();
  EXPECT_TRUE(named.Release(&m_rc));
  // The set still knows its buffers, even though an Allocate and a Release failed on it in
  // between.
  EXPECT_TRUE(set.Release(&m_rc));
}

}  // namespace
