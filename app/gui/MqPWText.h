#pragma once
// The property widgets edited as text: a string, read-only rich text, a vector "x y z"
// (also flipped, or picked in a view), a plane equation A X + B Y + C Z + D = 0, and an
// item type with item ids (also picked). A mixed selection empties the texts without a
// change, so that nothing is written from them.
#include "MqPWBase.h"

class MqTextBrowser;
class QButtonGroup;
class QLineEdit;
class QPushButton;

class MqPWStringEdit : public MqPWBase {
  Q_OBJECT
 public:
  // With `withTitle` the title stands above the field.
  MqPWStringEdit(QWidget* parent, const QString& title, bool withTitle, const char* name = nullptr);
  ~MqPWStringEdit() override;

  void SetValue(const QString& text);
  QString GetValue() const;
  void SetIndeterminate(bool indeterminate) override;

 private:
  QLineEdit* m_pEdit;
};

class MqPWHtml : public MqPWBase {
  Q_OBJECT
 public:
  MqPWHtml(QWidget* parent, const QString& title, bool withTitle, const char* name = nullptr);
  ~MqPWHtml() override;

  void SetText(const QString& text);
  QString GetText() const;
  void SetIndeterminate(bool indeterminate) override;

 private:
  MqTextBrowser* m_pTextBrowser;
};

class MqPWVectorEdit : public MqPWBase {
  Q_OBJECT
 public:
  explicit MqPWVectorEdit(QWidget* parent, const char* name = nullptr);
  ~MqPWVectorEdit() override;

  void SetValue(float x, float y, float z);
  // The first word, the next and the rest; each 0 when it does not read.
  void GetValue(float& x, float& y, float& z) const;
  void SetIndeterminate(bool indeterminate) override;

 protected:
  QLineEdit* m_pEdit;
};

// The vector with a flip button (when the description asks for one) and a pick button.
class MqPWVectorEditPick : public MqPWVectorEdit {
  Q_OBJECT
 public:
  MqPWVectorEditPick(QWidget* parent, bool withFlip, const char* name = nullptr);
  ~MqPWVectorEditPick() override;

  void SetPickButtonDown(bool down) override;
  QPushButton* GetPickButton() const { return m_pPickButton; }
  QPushButton* GetFlipButton() const { return m_pFlipButton; }

 protected slots:
  void slotButtonClicked();
  void slotFlipVectorButtonClicked();

 private:
  QPushButton* m_pFlipButton = nullptr;
  QPushButton* m_pPickButton;
};

class MqPWPlane : public MqPWBase {
  Q_OBJECT
 public:
  explicit MqPWPlane(QWidget* parent, const char* name = nullptr);
  ~MqPWPlane() override;

  void SetValue(float a, float b, float c, float d);
  // Each coefficient 0 when its text is not a number.
  void GetValue(float& a, float& b, float& c, float& d) const;
  void SetIndeterminate(bool indeterminate) override;

 protected slots:
  void slotEditLostFocus() override;

 private:
  QLineEdit* m_apEdit[4];
};

// Item-type buttons ("Node", and as the description allows "Element", "Elt Node",
// "Coord"), the item ids as text, and a pick button. Changing the type empties the ids.
class MqPWItemSpec : public MqPWBase {
  Q_OBJECT
 public:
  MqPWItemSpec(QWidget* parent, bool allowCoordinate, bool allowElement, bool allowElementNode,
               const char* name = nullptr);
  ~MqPWItemSpec() override;

  void SetItemType(int itemType);
  int GetItemType() const;
  void SetText(const QString& text);
  QString GetText() const;
  void SetIndeterminate(bool indeterminate) override;
  void SetPickButtonDown(bool down) override;
  QButtonGroup* GetItemTypeGroup() const { return m_pItemTypeGroup; }
  QPushButton* GetPickButton() const { return m_pPickButton; }

 protected slots:
  void slotEditLostFocus() override;
  void slotItemTypeChanged();
  void slotButtonClicked();

 private:
  QButtonGroup* m_pItemTypeGroup;
  QLineEdit* m_pEdit;
  QPushButton* m_pPickButton;
};
