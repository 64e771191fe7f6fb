#pragma once
// Settings read into dialog widgets and written back from them. A reader that does not
// find its key, or finds a value the widget cannot show, leaves the widget as it is and
// answers false.
class KxQColorWell;
class KxString;
class MqSettings;
class QAbstractButton;
class QComboBox;

bool MqReadSettingColorWell(MqSettings& settings, const KxString& key, KxQColorWell* well);
bool MqWriteSettingColorWell(MqSettings& settings, const KxString& key, const KxQColorWell* well);
bool MqReadSettingCheck(MqSettings& settings, const KxString& key, QAbstractButton* button);
// The stored number minus `offset` becomes the current index when it names an item.
bool MqReadSettingComboIndex(MqSettings& settings, const KxString& key, QComboBox* combo,
                             int offset = 0);
