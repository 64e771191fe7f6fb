#include "KxPyxantAPIInstance.h"

#include <gtest/gtest.h>

#include <string>

#include "KxInfoHandler.h"
#include "KxString.h"

namespace {

class CountingHandler : public KxInfoHandler {
 public:
  explicit CountingHandler(int* deaths) : m_deaths(deaths) {}
  ~CountingHandler() override { ++*m_deaths; }

 private:
  int* m_deaths;
};

TEST(KxPyxantAPIInstance, CurrentInstanceRules) {
  KxAPIDeleteInstance();
  EXPECT_EQ(nullptr, KxAPIGetInstance());
  EXPECT_EQ(nullptr, KxAPIGetInfoHandler());
  KxAPIDeleteInstance();  // nothing to do

  {
    KxPyxantAPIInstance first(1);
    EXPECT_EQ(&first, KxAPIGetInstance());
    EXPECT_EQ(u"PyxantAPI", std::u16string(~first.GetAppName()));
    EXPECT_EQ(u"KxPyxantAPIInst", std::u16string(first.GetClassName()));
    {
      KxPyxantAPIInstance second(2);
      EXPECT_EQ(&second, KxAPIGetInstance());
    }
    // Destroying any instance leaves no current one.
    EXPECT_EQ(nullptr, KxAPIGetInstance());
  }

  KxAPISetUseGlobalInstance(false);
  {
    KxPyxantAPIInstance quiet(3);
    EXPECT_EQ(nullptr, KxAPIGetInstance());
  }
  KxAPISetUseGlobalInstance(true);
  EXPECT_TRUE(KxAPIGetUseGlobalInstance());

  EXPECT_FALSE(KxAPIGetUseTBB());
  KxAPISetUseTBB(true);
  EXPECT_TRUE(KxAPIGetUseTBB());
  KxAPISetUseTBB(false);
}

TEST(KxPyxantAPIInstance, InitAndInfoHandlerOwnership) {
  KxPyxantAPIInstance* inst = KxAPIInitPyxantAPI();
  ASSERT_NE(nullptr, inst);
  EXPECT_TRUE(inst->IsInitialised());
  EXPECT_EQ(1, inst->GetInstanceID());
  ASSERT_NE(nullptr, inst->GetInfoHandler());
  EXPECT_EQ(inst->GetInfoHandler(), KxAPIGetInfoHandler());
  KxAPISetAppName(KxString("PyxQuarn"));
  EXPECT_EQ(u"PyxQuarn", std::u16string(~KxAPIGetAppName()));

  int deaths = 0;
  CountingHandler* mine = new CountingHandler(&deaths);
  inst->SetInfoHandler(mine);
  EXPECT_EQ(mine, inst->GetInfoHandler());
  inst->SetInfoHandler(mine);  // the installed one again: nothing destroyed
  EXPECT_EQ(0, deaths);
  inst->SetInfoHandler(nullptr);
  EXPECT_EQ(1, deaths);
  ASSERT_NE(nullptr, inst->GetInfoHandler());

  inst->SetInfoHandler(new CountingHandler(&deaths));
  EXPECT_EQ(1, deaths);
  KxAPIDeleteInstance();
  EXPECT_EQ(2, deaths);
  EXPECT_EQ(nullptr, KxAPIGetInstance());
}

}  // namespace
