#pragma once
// The per-user settings store: an INI file of QSettings under the maker and product names
// ($XDG_CONFIG_HOME/Tarvolk/Pyxant Quarn.conf), keys in the group of the settings version
// ("10"). Readers never invent defaults: a key that is absent, or whose text does not
// read as the asked kind, leaves the caller's value and answers false.
#include <QSettings>

#include "KxString.h"

class QColor;

class MqSettings : public QSettings {
 public:
  // The search path "/Tarvolk/Pyxant Quarn/10/": maker, product and version group.
  explicit MqSettings(const KxString& searchPath);
  ~MqSettings() override;

  KxString GetSearchPath() const { return m_sSearchPath; }

  bool WriteBool(const KxString& key, bool value);
  bool ReadBool(const KxString& key, bool* value);
  bool WriteInt(const KxString& key, int value);
  bool ReadInt(const KxString& key, int* value);
  bool WriteFloat(const KxString& key, float value);
  bool ReadFloat(const KxString& key, float* value);
  bool WriteString(const KxString& key, KxString value);
  bool ReadString(const KxString& key, KxString& value);
  // "%d %d %d" red, green, blue. Reading needs three whole numbers 0-255.
  bool WriteColor(const KxString& key, const unsigned char rgb[3]);
  bool ReadColor(const KxString& key, unsigned char rgb[3]);
  // Red from bits 16-23, green 8-15, blue 0-7.
  bool WriteColorRGB(const KxString& key, unsigned int packed);
  bool ReadColorToQColor(const KxString& key, QColor& color);
  // 0, 1, or 255 for any other value.
  bool WriteTriState(const KxString& key, unsigned char value);
  // Sets 255 first; a stored 0 or 1 is copied, anything else stays 255. False when absent.
  bool ReadTriState(const KxString& key, unsigned char* value);
  bool RemoveEntry(const KxString& key);

  // While held, the entries written stay pending until sync() or the end of the object
  // instead of going to the file at the next turn of the event loop: a run that sets the
  // defaults at its start and stores the window at its end then writes the file once.
  // Releasing writes what is pending.
  void HoldWritesUntilEnd(bool hold);

 protected:
  bool event(QEvent* event) override;

 private:
  bool ReadText(const KxString& key, QString& text);
  bool Written();

  KxString m_sSearchPath;
  // -1 until the first write asks whether the file can be written, then 1 or 0.
  int m_iWritable = -1;
  bool m_bHoldWrites = false;
  bool m_bWriteHeld = false;
};
