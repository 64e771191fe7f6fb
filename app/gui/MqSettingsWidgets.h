#pragma once
// Settings read into dialog widgets and written back from them. A reader that does not
// find its key, or finds a value the widget cannot show, leaves the widget as it is and
// answers false.
class KxQColorWell;
class KxString;
class MqSettings;
class QAbstractButton;
class QComboBox;
class QLineEdit;

bool MqReadSettingColorWell(MqSettings& settings, const KxString& key, KxQColorWell* well);
bool MqWriteSettingColorWell(MqSettings& settings, const KxString& key, const KxQColorWell* well);
bool MqReadSettingCheck(MqSettings& settings, const KxString& key, QAbstractButton* button);
// The stored number minus `offset` becomes the current index when it names an item.
bool MqReadSettingComboIndex(MqSettings& settings, const KxString& key, QComboBox* combo,
                             int offset = 0);
// A stored number above 0 goes into the field; others leave it as it is.
bool MqReadSettingPositiveInt(MqSettings& settings, const KxString& key, QLineEdit* edit);
// The field's integer, or -1 when it holds none.
bool MqWriteSettingLineEditInt(MqSettings& settings, const KxString& key, QLineEdit* edit);
// The stored number checks the button of that index (an exclusive group's id).
bool MqReadSettingButtonIndex(MqSettings& settings, const KxString& key,
                              QAbstractButton* const* buttons, int count);
// The index of the first checked button, -1 when none is.
bool MqWriteSettingButtonIndex(MqSettings& settings, const KxString& key,
                               QAbstractButton* const* buttons, int count);
