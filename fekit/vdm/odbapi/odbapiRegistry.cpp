// The provider registry, the plugin loader and the provider of a build without the
// database library.
#include "vdm/odbapi/odbapi.h"

#include <dlfcn.h>

namespace odbapi {
namespace {

constexpr const char* kNotAvailable = "ODB API not available";

std::unique_ptr<Provider>& Installed()
{
  // Made on first use, never at static initialisation.
  static std::unique_ptr<Provider> installed;
  // This test runs on each call, not just the first, so provider() can dereference the slot
  // without a check. install() empties the slot by moving from it, and the next call refills it
  // here.
  if (!installed) installed = std::make_unique<NullProvider>();
  return installed;
}

}  // namespace

// The text is built once and thrown unchanged by open, create and upgrade. The reason "no file"
// gives "ODB API not available: no file"; an empty reason gives the bare phrase.
NullProvider::NullProvider(std::string reason)
    : text_(reason.empty() ? std::string(kNotAvailable)
                           : std::string(kNotAvailable) + ": " + reason)
{}

std::unique_ptr<Database> NullProvider::open(const std::string&, bool)
{
  throw Error(text_);
}

std::unique_ptr<Database> NullProvider::create(const std::string&, const std::string&,
                                               const std::string&, const std::string&)
{
  throw Error(text_);
}

void NullProvider::upgrade(const std::string&, const std::string&)
{
  throw Error(text_);
}

Provider& provider()
{
  return *Installed();
}

// Hands the previous provider back, so the caller can keep or restore it; a caller that ignores
// the result destroys it, as loadPlugin does. A null p installs a NullProvider, so the slot is not
// left empty.
std::unique_ptr<Provider> install(std::unique_ptr<Provider> p)
{
  std::unique_ptr<Provider> old = std::move(Installed());
  Installed() = p ? std::move(p) : std::make_unique<NullProvider>();
  return old;
}

bool loadPlugin(const std::string& path, std::string* reason)
{
  auto fail = [&](std::string why) {
    if (reason) *reason = std::move(why);
    return false;
  };
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    return fail(why ? why : path + ": cannot be loaded");
  }
  // Clears any error text still pending, so that a later dlerror() cannot report a stale one. The
  // lookup itself is judged by the null symbol.
  dlerror();
  void* sym = dlsym(handle, "pyx_odb_create_provider");
  if (!sym) {
    dlclose(handle);
    return fail(path + ": no entry pyx_odb_create_provider");
  }
  auto create = reinterpret_cast<pyx_odb_create_provider_fn>(sym);
  Provider* made = nullptr;
  try {
    made = create();
  } catch (const std::exception& e) {
    made = nullptr;
    dlclose(handle);
    return fail(path + ": pyx_odb_create_provider failed: " + e.what());
  } catch (...) {
    dlclose(handle);
    return fail(path + ": pyx_odb_create_provider failed");
  }
  if (!made) {
    dlclose(handle);
    return fail(path + ": pyx_odb_create_provider gave no provider");
  }
  // The handle stays open: the provider's code lives in it.
  install(std::unique_ptr<Provider>(made));
  return true;
}

}  // namespace odbapi
