#include "KxPyxantAPIInstance.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "KxCommandHandlerBase.h"
#include "KxInfoHandler.h"
#include "KxString.h"
#include "pyxantapi/FilesTestSupport.h"

namespace {

class CountingHandler : public KxInfoHandler {
 public:
  explicit CountingHandler(int* deaths) : m_deaths(deaths) {}
  ~CountingHandler() override { ++*m_deaths; }

 private:
  int* m_deaths;
};

TEST(KxPyxantAPIInstance, CurrentInstanceRules)
{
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

TEST(KxPyxantAPIInstance, InitAndInfoHandlerOwnership)
{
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

// Messages of the base output reach the library instance's info handler.
class CapturingInfoHandler : public KxInfoHandler {
 public:
  explicit CapturingInfoHandler(std::vector<std::pair<int, std::string>>* sink) : m_sink(sink) {}
  void Message(int kind, const KxString& text) override { m_sink->push_back({kind, ToUtf8(text)}); }

 private:
  std::vector<std::pair<int, std::string>>* m_sink;
};

class PlainHandler : public KxCommandHandlerBase {
 public:
  explicit PlainHandler(KxPyxantAPIInstance* instance) : KxCommandHandlerBase(instance) {}
  int ExecuteParsedCommand(const KxString&, KxCommandItem*, const KxString&) override
  {
    return 256;
  }
};

TEST(KxCommandHandlerBase, BaseOutputGoesToTheInstanceInfoHandler)
{
  std::vector<std::pair<int, std::string>> seen;
  KxPyxantAPIInstance instance(77);
  CapturingInfoHandler* info = new CapturingInfoHandler(&seen);
  instance.SetInfoHandler(info);  // the instance owns it
  PlainHandler h(&instance);
  EXPECT_EQ(h.ReportInfo(u"%d%%", 5), 256);
  EXPECT_EQ(h.ReportWarning(KxString(u"careful %s")), 256);
  h.OutputMessage(KxInfoHandler::kDetail, KxString(u"hidden"));
  info->SetDetail(true);
  h.OutputMessage(KxInfoHandler::kDetail, KxString(u"shown"));
  EXPECT_EQ(h.ExecuteCommand(KxString(u"anything")), 32);  // no table: nothing is known
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], std::make_pair(0, std::string("5%")));
  EXPECT_EQ(seen[1], std::make_pair(10, std::string("careful %s")));
  EXPECT_EQ(seen[2], std::make_pair(1, std::string("shown")));
  EXPECT_EQ(seen[3], std::make_pair(0, std::string("Unrecognized command: anything")));
}

}  // namespace
