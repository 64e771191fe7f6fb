// What the frame set leaves in GL: the material list of every part record, and the state
// around the draw hooks.
#include <gtest/gtest.h>

#include "KxAPIPropertyIDs.h"
#include "KxDisplayListArray.h"
#include "KxFrameSet.h"
#include "KxFrameSetPartAttributes.h"
#include "pyxantapi/DrawContextTestSupport.h"

namespace {

// A hook that reads the colour it was handed and moves the matrix without restoring it.
class KxfsdMessyFrameSet : public KxFrameSet {
 public:
  bool PreDrawFrame(KxDrawContext*, KxView*, int, bool) override
  {
    glGetFloatv(GL_CURRENT_COLOR, colorSeen);
    glTranslatef(5.0f, 0.0f, 0.0f);
    return true;
  }
  float colorSeen[4] = {0, 0, 0, 0};

 protected:
  ~KxfsdMessyFrameSet() override = default;
};

class KxFrameSetDraw : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_fixture.Attach(64, 64)); }
  // The front diffuse colour a list leaves in GL.
  void DiffuseOfList(unsigned int list, float* rgba)
  {
    glCallList(list);
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, rgba);
  }
  pxtest::DrawContextFixture m_fixture;
};

}  // namespace

TEST_F(KxFrameSetDraw, MaterialListsFollowTheRecords)
{
  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create());
  ASSERT_TRUE(fs->SetNumPartAttributes(2));
  fs->GetPartAttributes(1)->SetDefaults(1);  // green
  KxDisplayListArray lists;
  ASSERT_TRUE(fs->UpdatePartDisplayLists(&m_fixture.DC(), &lists, false));
  ASSERT_EQ(2, lists.GetNumLists());
  float rgba[4];
  DiffuseOfList(lists.GetName(1), rgba);
  EXPECT_FLOAT_EQ(1.0f, rgba[1]);
  EXPECT_NEAR(127.0f / 255.0f, rgba[3], 1e-6f);

  // Only a record whose material changed is compiled again.
  const float blue[3] = {0, 0, 1};
  fs->GetPartAttributes(1)->SetPartColor(blue, true);
  int stamp0 = lists.GetStamp(0);
  ASSERT_TRUE(fs->UpdatePartDisplayLists(&m_fixture.DC(), &lists, false));
  EXPECT_EQ(stamp0, lists.GetStamp(0));
  EXPECT_EQ(fs->GetPartAttributes(1)->Material().changeCounter, lists.GetStamp(1));
  DiffuseOfList(lists.GetName(1), rgba);
  EXPECT_FLOAT_EQ(1.0f, rgba[2]);

  // Another record count rebuilds every list.
  ASSERT_TRUE(fs->SetNumPartAttributes(3));
  ASSERT_TRUE(fs->UpdatePartDisplayLists(&m_fixture.DC(), &lists, false));
  ASSERT_EQ(3, lists.GetNumLists());
  DiffuseOfList(lists.GetName(1), rgba);
  EXPECT_FLOAT_EQ(1.0f, rgba[2]);
  DiffuseOfList(lists.GetName(0), rgba);
  EXPECT_FLOAT_EQ(1.0f, rgba[0]);
  lists.DeleteAll();
}

TEST_F(KxFrameSetDraw, HooksSeeWhiteAndLeaveTheMatrixAsFound)
{
  KxRefPtr<KxfsdMessyFrameSet> fs(new KxfsdMessyFrameSet);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor3f(0.2f, 0.3f, 0.4f);
  ASSERT_TRUE(fs->CallDrawHooks(true, &m_fixture.DC(), nullptr, 0, true));
  EXPECT_FLOAT_EQ(1.0f, fs->colorSeen[0]);
  EXPECT_FLOAT_EQ(1.0f, fs->colorSeen[2]);
  float matrix[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
  EXPECT_FLOAT_EQ(0.0f, matrix[12]);
}
