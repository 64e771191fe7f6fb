#pragma once
// The base of the property widgets: one small composite widget per value type that the
// properties panel places for one property description. It holds the description (one
// reference), whether the user edited the widget since a value was last shown (changed),
// and whether it shows that the selected objects' values differ (indeterminate).
//
// The panel shows a value with the class's set operation (changed is cleared), marks a
// mixed selection with SetIndeterminate, and reads the class's get operation after
// signalWidgetValueChanged; an edit sets changed and clears indeterminate. Text fields
// commit on Return and when the keyboard focus leaves them, each time only when changed.
#include <QWidget>

#include "KxSelection.h"  // the item type of a pick request

class MqPropInfo;
class QLineEdit;

class MqPWBase : public QWidget {
  Q_OBJECT
 public:
  explicit MqPWBase(QWidget* parent, const char* name = nullptr);
  ~MqPWBase() override;
  MqPWBase(const MqPWBase&) = delete;
  MqPWBase& operator=(const MqPWBase&) = delete;

  // Releases the held description, then holds the new one (null allowed).
  virtual void SetPropInfo(MqPropInfo* info);
  virtual void SetIndeterminate(bool indeterminate) = 0;
  // A field of several parts in a row may lay them out narrower, one under the other, where
  // its page has not the room for the row; a field of one part has one form.
  virtual void SetNarrow(bool narrow) { (void)narrow; }
  // Shows the pick button pressed or released; nothing for widgets without one.
  virtual void SetPickButtonDown(bool down);

  // The natural height, but width 1: the panel's grid decides the column width.
  QSize sizeHint() const override;

  MqPropInfo* GetPropInfo() const { return m_pPropInfo; }
  // The description's widget kind and property ID; 0 and -1 without a description.
  int GetKind() const;
  int GetPropID() const;
  bool HasPropID(int id) const;
  bool IsIndeterminate() const { return m_bIndeterminate; }
  bool IsChanged() const { return m_bChanged; }
  void SetChanged(bool changed) { m_bChanged = changed; }

  // KxSelectItemType travels through queued connections too; called once at start-up.
  static void RegisterMetaTypes();

 signals:
  void signalWidgetValueChanged(MqPWBase* widget);
  void signalWidgetPickButtonPressed(MqPWBase* widget, KxSelectItemType itemType);

 protected slots:
  // The text-field rule, which most widgets with line edits take as it is: a change of
  // the text marks the widget edited, Return commits when changed, and so does the loss
  // of the keyboard focus. The focus call comes after the edit itself has handled the
  // loss (so a validator's correction is already in its text).
  virtual void slotEditValueChanged();
  virtual void slotEditTextChanged(const QString& text);
  virtual void slotEditReturnPressed();
  virtual void slotEditLostFocus();

 protected:
  // Reports the edit's focus loss to slotEditLostFocus. A filter on the focus-out event,
  // not editingFinished, which also fires on Return and would commit twice.
  void WatchFocusLoss(QWidget* edit);
  bool eventFilter(QObject* watched, QEvent* event) override;
  // True while this widget or one of its inner controls has the keyboard focus.
  bool HasInnerFocus() const;
  // An edit of the user: changed set, indeterminate cleared.
  void MarkEdited();
  void EmitValueChanged() { emit signalWidgetValueChanged(this); }
  // The text-field rule for Return and focus loss: emits when changed.
  void CommitIfChanged();
  // Puts the text into the edit without its change signals.
  static void ShowTextQuietly(QLineEdit* edit, const QString& text);
  // A typed double as a float, held to the float range (NaN stays NaN).
  static float NarrowToFloat(double value);

  bool m_bChanged = false;
  MqPropInfo* m_pPropInfo = nullptr;
  bool m_bIndeterminate = false;
};

Q_DECLARE_METATYPE(KxSelectItemType)
