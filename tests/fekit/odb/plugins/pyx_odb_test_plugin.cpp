// An adapter plugin for the loader's tests: it exports the entry point and gives a
// provider that names itself in every refusal, so a test can tell it is the one installed.
#include "vdm/odbapi/odbapi.h"

namespace {

class PluginProvider : public odbapi::Provider {
 public:
  bool available() const override { return true; }
  void initialize() override {}
  void finalize() override {}
  std::unique_ptr<odbapi::Database> open(const std::string& path, bool) override
  {
    throw odbapi::Error("test plugin: Cannot open file " + path);
  }
  std::unique_ptr<odbapi::Database> create(const std::string&, const std::string&,
                                           const std::string&, const std::string& path) override
  {
    throw odbapi::Error("test plugin: cannot create " + path);
  }
  bool isUpgradeRequired(const std::string&) override { return true; }
  void upgrade(const std::string&, const std::string&) override {}
};

}  // namespace

extern "C" __attribute__((visibility("default"))) odbapi::Provider* pyx_odb_create_provider()
{
  return new PluginProvider();
}
