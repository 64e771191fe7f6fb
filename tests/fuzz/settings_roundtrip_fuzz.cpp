// The settings store: whatever keys and values are set, saving and loading gives them
// back unchanged; and any file content loads without harm and then round-trips too.
//
// Input: one pair per line, key and value split at the first tab; the byte 0x01 stands
// for a line feed inside a key or value. The whole input is also loaded as a file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "platform/Settings.h"

namespace {

using Values = std::map<std::string, std::string>;

// A store whose file lies in the scratch folder. The folder comes from the environment
// only while the store is made, so nothing else in the process sees the change.
platform::SettingsStore MakeStore()
{
  static const std::string home = fuzz::ScratchPath("settings");
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  platform::SettingsStore store("fuzz", "roundtrip");
  if (old)
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  return store;
}

// Saves the values and reads them back through a second store.
Values SaveAndLoad(const Values& values)
{
  platform::SettingsStore out = MakeStore();
  const Values previous = out.Values();  // the file of the last input
  for (const auto& kv : previous) out.Remove(kv.first);
  for (const auto& kv : values) out.SetString(kv.first, kv.second);
  fuzz::Check(out.Save(), "the store saves");
  platform::SettingsStore in = MakeStore();
  return in.Values();
}

std::string Unfold(std::string s)
{
  for (char& c : s)
    if (c == '\x01') c = '\n';
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string raw(reinterpret_cast<const char*>(data), size);

  Values set;
  fuzz::Input in(data, size);
  for (int pairs = 0; pairs < 64 && !in.Empty(); ++pairs) {
    const std::string line = in.Line();
    const size_t tab = line.find('\t');
    set[Unfold(line.substr(0, tab))] = tab == std::string::npos ? "" : Unfold(line.substr(tab + 1));
  }
  fuzz::Check(SaveAndLoad(set) == set, "load(save(x)) == x");

  // The input as a settings file someone wrote by hand.
  platform::SettingsStore file = MakeStore();
  fuzz::Check(fuzz::WriteScratch(file.Path(), raw), "the scratch file is written");
  file.Load();
  const Values loaded = file.Values();
  fuzz::Check(SaveAndLoad(loaded) == loaded, "a loaded file round-trips");
  return 0;
}
