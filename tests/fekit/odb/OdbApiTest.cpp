// The output-database interface's registry: the provider of a build without the database
// library, and the loading of adapter plugins.
#include "OdbTestAdapter.h"
#include "vdm/odbapi/odbapi.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using odbtest::Thrown;

// Puts back the provider a test found, whatever the test installed.
class OdbRegistry : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = odbapi::install(std::make_unique<odbapi::NullProvider>()); }
  void TearDown() override { odbapi::install(std::move(saved_)); }

 private:
  std::unique_ptr<odbapi::Provider> saved_;
};

TEST_F(OdbRegistry, NullProviderRefusesEveryDatabaseWithItsReason)
{
  odbapi::NullProvider bare;
  odbapi::NullProvider why("libpyx_odb_vendor.so: cannot open shared object file");
  const std::string whyText =
      "ODB API not available: libpyx_odb_vendor.so: cannot open shared object file";
  struct Case {
    const char* what;
    std::function<void(odbapi::Provider&)> call;
  };
  const Case cases[] = {
      {"open", [](odbapi::Provider& p) { p.open("x.odb", true); }},
      {"create", [](odbapi::Provider& p) { p.create("job", "title", "description", "new.odb"); }},
      {"upgrade", [](odbapi::Provider& p) { p.upgrade("old.odb", "new.odb"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Thrown([&] { c.call(bare); }), "ODB API not available");
    EXPECT_EQ(Thrown([&] { c.call(why); }), whyText);
  }
  EXPECT_FALSE(why.isUpgradeRequired("x.odb"));
  EXPECT_FALSE(why.available());
  // The registry starts from such a provider.
  EXPECT_FALSE(odbapi::provider().available());
}

TEST_F(OdbRegistry, PluginWithTheEntryPointIsInstalled)
{
  std::string reason = "untouched";
  ASSERT_TRUE(odbapi::loadPlugin(PX_ODB_TEST_PLUGIN, &reason));
  EXPECT_EQ(reason, "untouched");
  EXPECT_TRUE(odbapi::provider().available());
  EXPECT_EQ(Thrown([] { odbapi::provider().open("a.odb", true); }),
            "test plugin: Cannot open file a.odb");
  // An exception of the plugin's making is caught here as the interface's one error type.
  EXPECT_TRUE(odbapi::provider().isUpgradeRequired("a.odb"));
}

TEST_F(OdbRegistry, FailedLoadsKeepTheProviderAndSayWhy)
{
  struct Case {
    const char* what;
    std::string path;
    std::string reasonHas;
  };
  const Case cases[] = {
      {"no entry point", PX_ODB_TEST_PLUGIN_NOENTRY, "no entry pyx_odb_create_provider"},
      {"missing file", "/no/such/folder/libpyx_odb_vendor.so",
       "/no/such/folder/libpyx_odb_vendor.so"},
      {"not a shared library", PX_SOURCE_DIR + std::string("/README.md"), "README.md"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    odbapi::Provider* before = &odbapi::provider();
    std::string reason;
    EXPECT_FALSE(odbapi::loadPlugin(c.path, &reason));
    EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << reason;
    EXPECT_EQ(&odbapi::provider(), before);
  }
}

}  // namespace
