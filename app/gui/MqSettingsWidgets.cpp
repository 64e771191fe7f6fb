#include "MqSettingsWidgets.h"

#include <QAbstractButton>
#include <QComboBox>

#include "KxQColorWell.h"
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
  const long long index = static_cast<long long>(value) - offset;
  if (index < 0 || index >= combo->count()) return false;
  combo->setCurrentIndex(static_cast<int>(index));
  return true;
}
