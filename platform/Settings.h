#pragma once
// Per-user settings store: an INI file $XDG_CONFIG_HOME/<maker>/<product>.conf
// (default ~/.config), the file layout the GUI toolkit's own settings use.
// Keys are "group/name"; a key without '/' lies in the general section.
// Any key and value comes back from the file exactly as it was set: values
// are backslash-escaped (quoted when blanks would be trimmed), group and key
// names percent-escaped where the file syntax would misread them.
// Saving writes a temporary file and renames it, so a crash never leaves half a file.
#include <map>
#include <string>

namespace platform {

class SettingsStore {
 public:
  SettingsStore(const std::string& maker, const std::string& product);
  // Path of the backing file.
  const std::string& Path() const { return m_path; }

  // Re-reads the file; a missing file is an empty store (true), an unreadable one false.
  bool Load();
  // Writes all values; false (old file intact) on any failure.
  bool Save() const;

  bool Contains(const std::string& key) const;
  bool Remove(const std::string& key);  // key, or every key below "group/"

  std::string GetString(const std::string& key, const std::string& def = std::string()) const;
  // A number outside the int range gives the default, with a warning on the console.
  int GetInt(const std::string& key, int def = 0) const;
  double GetDouble(const std::string& key, double def = 0.0) const;
  bool GetBool(const std::string& key, bool def = false) const;

  void SetString(const std::string& key, const std::string& value);
  void SetInt(const std::string& key, int value);
  void SetDouble(const std::string& key, double value);
  void SetBool(const std::string& key, bool value);

  const std::map<std::string, std::string>& Values() const { return m_values; }

 private:
  std::string m_path;
  std::map<std::string, std::string> m_values;
};

}  // namespace platform
