// The one line a refused open shows: the file and the cause the error chain holds.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "KxError.h"
#include "KxErrorCodes.h"
#include "MqRefusal.h"

namespace {

// A chain from the outermost link in: code and message of each.
KxError RefusalChain(const std::vector<std::pair<int, std::string>>& links)
{
  KxError outer;
  for (auto link = links.rbegin(); link != links.rend(); ++link) {
    KxError next;
    next.SetCode(link->first);
    next.SetMessage(KxString(link->second.c_str()));
    if (link != links.rbegin()) next.SetCauseCopy(outer);
    outer.Copy(next);
  }
  return outer;
}

TEST(MqOpenRefusal, TheCauseIsTheInnermostThatSaysOne)
{
  apptest::ScratchFolder folder;
  const std::string file = folder.File("big.kxfx");
  ASSERT_TRUE(apptest::WriteText(file, "PK"));
  const std::string member = "Reading 'Database001\\Database.xml' of '" + file + "'";
  const struct {
    const char* name;
    std::vector<std::pair<int, std::string>> links;
    std::string cause;
  } cases[] = {
      // As the archive road records a member that memory cannot hold: the cause is the
      // allocation, with the member, not the member alone.
      {"out of memory",
       {{KX_ERR_FILE_OPEN, ""},
        {KX_ERR_ALLOC, "Database Xml file not found"},
        {KX_ERR_ALLOC, member}},
       "Allocation failed: " + member},
      {"out of memory, nothing said",
       {{KX_ERR_FILE_OPEN, ""}, {KX_ERR_ALLOC, ""}},
       "Allocation failed"},
      {"a reader's own words",
       {{KX_ERR_FILE_OPEN, ""}, {KX_ERR_FILE_READ, "bad header"}},
       "bad header"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ("Cannot open " + file + ": " + c.cause,
              apptest::Utf8(MqOpenRefusal(KxString(file.c_str()), RefusalChain(c.links))))
        << c.name;
  }
}

}  // namespace
