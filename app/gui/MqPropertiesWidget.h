#pragma once
// The object-properties pane: the property sheet of the current object class of the active
// case or of the project. Notifications ask it to follow the current class and to refresh
// single property widgets.
#include <QWidget>

class MqObjectClass;

class MqPropertiesWidget : public QWidget {
  Q_OBJECT
 public:
  MqPropertiesWidget(QWidget* parent, const char* name);
  ~MqPropertiesWidget() override;

  // Follows the class with a selection in the active case's classes, else in the
  // project's; none when neither has one.
  void SyncWithCurrentClass();
  MqObjectClass* GetCurrentClass() const { return m_pClass; }
  // The sheet holds no property widgets yet: these change nothing.
  void RefreshPropWidgetByID(int propertyID, bool reload);
  void SetPickButtonOn(int propertyID, bool on);
  void ShowPage(int index);
  int GetCurrentPage() const { return m_iPage; }
  int GetSyncCount() const { return m_iSyncCount; }
  static const char* GetHelpPage() { return "object_properties.html"; }

 private:
  MqObjectClass* m_pClass = nullptr;  // not owned
  int m_iPage = 0;
  int m_iSyncCount = 0;
};
