#pragma once
// The object-properties panel: the properties of the objects selected in one object class,
// one tab page per property group of the class with one property widget per description.
// The panel holds no property data: it shows the selected objects' values and hands edits
// to the class as property commands, so they are logged as if typed. The pages are built
// per class type: a selection within the same type only refreshes values, row visibility,
// banners and the object list.
#include <QWidget>
#include <vector>

#include "KxObject.h"          // the shown class is held by a counted reference
#include "KxOTemplateArray.h"  // the id arrays
#include "KxSelection.h"       // the item type of a pick request
#include "KxString.h"

class MqBannerLabel;
class MqObjectClass;
class MqObjectClassManager;
class MqPWBase;
class MqPropInfo;
class MqPropVal;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QStringListModel;
class QTabWidget;

// One entry of the object list: an object of a class (type 0 for the separator), with
// the name of the plot that owns it for curves.
struct MqObjectTypeAndID {
  MqObjectTypeAndID(int id, const KxString& name, int type)
      : m_iObjectType(type), m_iObjectID(id), m_sName(name)
  {}
  int m_iObjectType;
  int m_iObjectID;
  KxString m_sName;
  KxString m_sParentName = u"";
};

// The entries are owned.
class MqObjectTypeAndIDPtrArray : public KxAEX<MqObjectTypeAndID*, KxANRC<MqObjectTypeAndID*>,
                                               KxADP*, KxANP<MqObjectTypeAndID*, KxADP*>> {};

// The property widgets by description index (null where none); not owned, the pages own
// them.
class MqWidgetBaseIDPtrArray
    : public KxAEX<MqPWBase*, KxAND<MqPWBase*>, KxADP*, KxANP<MqPWBase*, KxADP*>> {
 public:
  // The first index (among `indices` when given, else all) whose widget serves the
  // property; -1 when none does.
  int FindIndexByPropID(int propertyID, const KxIntArray* indices = nullptr) const;
  MqPWBase* FindByPropID(int propertyID, const KxIntArray* indices = nullptr) const;
};

// The share of the main window's width that a page of the docked panel may widen the dock to.
constexpr double kMqPropertiesPageShare = 0.3;
// The share it may widen the dock to for the tab row, so that every page's name shows whole.
constexpr double kMqPropertiesTabRowShare = 0.4;

// One scrollable page: a big widget that follows the viewport's width. The shown page is
// never narrower than what the big widget's rows need beside the vertical scroll bar, up to
// its share of the main window; beyond that it scrolls sideways, so that no row is cut at
// the viewport's right edge.
class MqScrolledWidgetView : public QWidget {
  Q_OBJECT
 public:
  MqScrolledWidgetView(QWidget* parent, const char* name);
  ~MqScrolledWidgetView() override;
  QWidget* GetBigWidget() const { return m_pBigWidget; }
  QScrollArea* GetScrollArea() const { return m_pScrollArea; }
  // The page's least width from the rows it shows now, none while hidden (also done on
  // every layout of the page). A page whose rows need more than its share of the window
  // shows them narrow: each label on a row of its own above its field, and fields of
  // several parts one part under the other.
  void FollowBigWidgetsWidth();
  // The page's rows, top to bottom: a field with its label beside it (or above it when
  // narrow), or without a label across the page's width.
  void AddRow(QWidget* label, QWidget* field);
  // After the last row: a stretch below the rows, so that they keep to the top.
  void EndRows(bool stretch);
  bool IsNarrow() const { return m_bNarrow; }
  // The least width of the shown page whatever its rows need (the tab row's).
  void SetLeastWidth(int width) { m_iLeastWidth = width; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QScrollArea* m_pScrollArea;
  QWidget* m_pBigWidget;
  struct Row {
    QWidget* label;
    QWidget* field;
  };
  void LayRows(bool narrow);
  std::vector<Row> m_aRows;
  bool m_bStretch = false;
  bool m_bNarrow = false;
  // The width the rows need side by side, measured when last shown so.
  int m_iWideWidth = 0;
  int m_iLeastWidth = 0;
};

// The bold line at the top of a page: the class and the selection's sub-type.
class MqBannerLabel : public QWidget {
  Q_OBJECT
 public:
  MqBannerLabel(QWidget* parent, const char* name = nullptr);
  ~MqBannerLabel() override;
  void SetText(const QString& text);
  QString GetText() const;
  // Width 1: the page decides the width.
  QSize sizeHint() const override;

 private:
  QLabel* m_pLabel;
};

class MqPropertiesWidget : public QWidget {
  Q_OBJECT
 public:
  MqPropertiesWidget(QWidget* parent, const char* name);
  ~MqPropertiesWidget() override;

  // Follows the class with a selection of the current manager: pages are rebuilt when its
  // type differs from the pages' type; values, rows, banners and the object list are
  // refreshed. Without such a class the panel shows no pages and "- none -".
  void UpdatePanel();
  // The widget of the property shows the selection's value again (with `setValue`) and its
  // mixed and enabled state.
  void RefreshWidgetByPropID(int propertyID, bool setValue);
  MqObjectClass* GetObjectClass() const { return m_pClass.get(); }
  void ShowPropertyPage(int index);
  int GetCurrentPropertyPage() const;
  void SetPickButtonDown(int propertyID, bool down);
  // The pages' least widths again (the shown page's rows, capped by the window's width),
  // and the dock's own width back where the page no longer needs more.
  void FollowPageWidths();
  // The values of the live page (group 99) read again from the library, when it is the
  // current page.
  void RefreshLiveGroup();
  void FillObjectCombo();
  // "objectclass_%d.html#%s" for the row under the mouse; empty over no row.
  QString GetHelpAnchor() const;
  // The manager of the workspace's page: the project's for its workspace and plots pages,
  // else the active case's; null without.
  static MqObjectClassManager* GetCurrentClassManager();
  static const char* GetHelpPage() { return "object_properties.html"; }
  int GetSyncCount() const { return m_iSyncCount; }

  // The pieces, for the panel's callers and tests.
  QComboBox* GetCombo() const { return m_pCombo; }
  QTabWidget* GetTabWidget() const { return m_pTabWidget; }
  QCheckBox* GetAutoApplyCheck() const { return m_pCheckAutoApply; }
  QPushButton* GetApplyButton() const { return m_pBtnApply; }
  QPushButton* GetSelectAllButton() const { return m_pBtnSelAll; }
  QPushButton* GetSelectMultipleButton() const { return m_pBtnSelMultiple; }
  const MqWidgetBaseIDPtrArray& GetWidgets() const { return m_apWidgets; }
  QLabel* GetLabel(int index) const;
  MqBannerLabel* GetBanner(int index) const;
  int GetNumBanners() const { return int(m_apBanners.size()); }
  const MqObjectTypeAndIDPtrArray& GetObjectEntries() const { return m_apObjectEntries; }
  bool IsAutoApply() const { return m_bAutoApply; }
  // How often pages were built, for the callers that watch rebuilds.
  int GetBuildCount() const { return m_iBuildCount; }

  // The widget's state as a new value of its description (caller owns); null, reported
  // through the user-interface link, when it cannot be read.
  MqPropVal* ReadWidgetValue(MqPWBase* widget);
  // Changed, visible, enabled widgets are applied in index order; stops at the first
  // that fails.
  void ApplyPendingEdits();

 public slots:
  void slotCurrentTabChanged(int index);
  void slotComboBoxItemActivated(int index);
  void slotComboBoxItemHilighted(int index);
  void slotSelectMultipleObjectsDlg();
  void slotSelectAllObjects();
  void slotAutoApplyCheckChanged(int state);
  void slotApplyBtnClicked();
  void slotPropWidgetValueChanged(MqPWBase* widget);
  void slotPropWidgetPickButtonPressed(MqPWBase* widget, KxSelectItemType itemType);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Holds a reference on the class (null allowed); the stored type stays.
  void SetObjectClass(MqObjectClass* objectClass);
  void BuildWidgets();
  void ClearWidgets();
  // The widget of the description (null for an unknown kind); `needsLabel` tells whether
  // it goes beside a label of its own.
  MqPWBase* CreatePropWidget(MqPropInfo* info, QWidget* parent, bool* needsLabel);
  void UpdateWidget(int index, bool setValue);
  void UpdateWidgetVisibility();
  void SetBannerTexts(const QString& text);
  void ShowControls(bool show);
  void SetRowEnabled(int index, bool enabled);
  void GiveBackDockWidth();

  KxRefPtr<MqObjectClass> m_pClass;
  int m_iClassType = 0;
  int m_iSubTypeMask = 0;
  QComboBox* m_pCombo = nullptr;
  QStringListModel* m_pComboModel = nullptr;
  MqObjectTypeAndIDPtrArray m_apObjectEntries;
  QPushButton* m_pBtnSelMultiple = nullptr;
  QPushButton* m_pBtnSelAll = nullptr;
  QTabWidget* m_pTabWidget = nullptr;
  std::vector<MqBannerLabel*> m_apBanners;
  MqWidgetBaseIDPtrArray m_apWidgets;
  std::vector<QLabel*> m_apLabels;
  bool m_bAutoApply = true;
  QCheckBox* m_pCheckAutoApply = nullptr;
  QPushButton* m_pBtnApply = nullptr;
  int m_iSyncCount = 0;
  int m_iBuildCount = 0;
  // The dock's width when the page did not force it; 0 before one is known.
  int m_iDockWidth = 0;
};
