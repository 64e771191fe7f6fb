/*
 * Moves single values between the settings store and dialog widgets, one function per kind of
 * widget and direction. Readers check a stored value before they touch the widget, so a dialog
 * keeps its defaults when they return false.
 */
#include "MqSettingsWidgets.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include "KxQColorWell.h"
#include "KxQUtils.h"
#include "KxString.h"
#include "MqSettings.h"

bool MqReadSettingColorWell(MqSettings& settings, const KxString& key, KxQColorWell* well)
{
  unsigned char rgb[3];
  if (!settings.ReadColor(key, rgb)) return false;
  well->SetColor(KxColor3ub(rgb[0], rgb[1], rgb[2]));
  return true;
}

bool MqWriteSettingColorWell(MqSettings& settings, const KxString& key, const KxQColorWell* well)
{
  const KxColor3ub color = well->GetColor();
  const unsigned char rgb[3] = {color.r, color.g, color.b};
  return settings.WriteColor(key, rgb);
}

bool MqReadSettingCheck(MqSettings& settings, const KxString& key, QAbstractButton* button)
{
  bool on = false;
  if (!settings.ReadBool(key, &on)) return false;
  button->setChecked(on);
  return true;
}

bool MqReadSettingComboIndex(MqSettings& settings, const KxString& key, QComboBox* combo,
                             int offset)
{
  int value = 0;
  if (!settings.ReadInt(key, &value)) return false;
  // Subtracted in 64 bits, so that an extreme stored number cannot overflow int. With offset 1 a
  // stored 3 becomes index 2, which needs at least three items.
  const long long index = static_cast<long long>(value) - offset;
  if (index < 0 || index >= combo->count()) return false;
  combo->setCurrentIndex(static_cast<int>(index));
  return true;
}

bool MqReadSettingPositiveInt(MqSettings& settings, const KxString& key, QLineEdit* edit)
{
  int value = 0;
  if (!settings.ReadInt(key, &value) || value <= 0) return false;
  KxQSetInt(edit, value);
  return true;
}

bool MqWriteSettingLineEditInt(MqSettings& settings, const KxString& key, QLineEdit* edit)
{
  // The -1 written for a field without a number is refused by MqReadSettingPositiveInt later on.
  return settings.WriteInt(key, KxQGetInt(edit, -1));
}

bool MqReadSettingButtonIndex(MqSettings& settings, const KxString& key,
                              QAbstractButton* const* buttons, int count)
{
  int value = 0;
  // The range is checked before the array is indexed; this also turns down the -1 that
  // MqWriteSettingButtonIndex stores when no button is checked.
  if (!settings.ReadInt(key, &value) || value < 0 || value >= count) return false;
  buttons[value]->setChecked(true);
  return true;
}

bool MqWriteSettingButtonIndex(MqSettings& settings, const KxString& key,
                               QAbstractButton* const* buttons, int count)
{
  int checked = -1;
  for (int i = 0; i < count && checked < 0; i++)
    if (buttons[i]->isChecked()) checked = i;
  return settings.WriteInt(key, checked);
}
