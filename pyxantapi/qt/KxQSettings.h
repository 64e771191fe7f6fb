#pragma once
// The library's settings entries under absolute keys "/<maker>/<product>/<entry path>", on
// the per-user store of that maker and product (the INI file of QSettings' native format,
// the one the application's settings object uses): "/Tarvolk/Pyxant Quarn/10/Foo" is the
// entry "Foo" of the group "10" there.
//
// A key must begin with "/", name a maker, a product and an entry, and hold no "=", carriage
// return or line feed; any other key is refused: a write then warns
// "QSettings::writeEntry: Invalid key: '<key>'" through Qt's message handler and stores
// nothing, a read gives the default. Booleans are stored as the integers 1 and 0, so
// that they read back as integers; integer reads take "true" and "false" as 1 and 0.
#include <QString>

class KxQSettings {
 public:
  static bool IsValidKey(const QString& key);
  // The maker, product and entry path of a valid key; false for an invalid one.
  static bool SplitKey(const QString& key, QString* maker, QString* product, QString* entry);

  static bool WriteEntry(const QString& key, int value);
  static bool WriteEntry(const QString& key, bool value);
  static bool WriteEntry(const QString& key, const QString& value);
  // The default when the entry is absent or not a whole number; `found` tells which.
  static int ReadNumEntry(const QString& key, int defaultValue, bool* found = nullptr);
  static QString ReadEntry(const QString& key, const QString& defaultValue, bool* found = nullptr);
  static bool RemoveEntry(const QString& key);
};
