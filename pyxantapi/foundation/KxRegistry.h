#pragma once
// KxRegistry: typed values under a key path in the per-user settings store, the place
// where the program keeps what it remembers between runs. A key is a path below the root
// ("Software\Maker\Product", either separator); the value name "" is the key's default
// value. Values are stored as text; numbers and colours are written in the forms "%d",
// "%g" and "%d, %d, %d" and parsed back.
#include <string>  // store keys

#include "KxString.h"

namespace platform {
class SettingsStore;
}

class KxRegistry {
 public:
  // The store is not owned; with a null store every operation fails.
  KxRegistry(platform::SettingsStore* root, const KxString& path);
  virtual ~KxRegistry();

  void SetPath(const KxString& path) { m_sPath = path; }

  // Each write is saved to the store's file at once; false when the store is missing,
  // no key results, or the file cannot be written.
  bool SetString(const KxString& subKey, const KxString& valueName, const KxString& text);
  bool SetInt(const KxString& subKey, const KxString& valueName, int value);
  bool SetFloat(const KxString& subKey, const KxString& valueName, float value);
  bool SetColor(const KxString& subKey, const KxString& valueName, const unsigned char* rgb);

  // False (and `text` unchanged) when the value does not exist.
  bool GetString(const KxString& subKey, const KxString& valueName, KxString& text);
  KxString GetString(const KxString& subKey, const KxString& valueName, const KxString& defaultText,
                     bool* found);
  int GetInt(const KxString& subKey, const KxString& valueName, int defaultValue, bool* found);
  float GetFloat(const KxString& subKey, const KxString& valueName, float defaultValue,
                 bool* found);
  // "r, g, b"; a missing or unreadable component counts as 0. A blank value gives the
  // default.
  void GetColor(unsigned char* rgb, const KxString& subKey, const KxString& valueName,
                const unsigned char* defaultRgb, bool* found);

 private:
  // The store key of a value; empty when there is none.
  std::string MakeKey(const KxString& subKey, const KxString& valueName) const;

  platform::SettingsStore* m_pRoot;
  KxString m_sPath;
};
