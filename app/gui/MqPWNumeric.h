#pragma once
// The property widgets for numbers: integers typed or spun, floats typed, a float that
// can be switched off, a float chosen with a slider (alone or beside its field) and a
// min/max pair.
#include "KxRange.h"  // the slider's range by value
#include "MqPWBase.h"

class KxQFloatEdit;
class KxQIntEdit;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;

class MqPWIntEdit : public MqPWBase {
  Q_OBJECT
 public:
  explicit MqPWIntEdit(QWidget* parent, const char* name = nullptr);
  ~MqPWIntEdit() override;

  void SetValue(int value);
  int GetValue() const;
  // True empties the field.
  void SetIndeterminate(bool indeterminate) override;

 private:
  KxQIntEdit* m_pEdit;
};

class MqPWIntSpin : public MqPWBase {
  Q_OBJECT
 public:
  MqPWIntSpin(QWidget* parent, int minimum, int maximum, int step, const char* name = nullptr);
  ~MqPWIntSpin() override;

  // Leaves a pending changed flag as it is.
  void SetValue(int value);
  int GetValue() const;
  void SetIndeterminate(bool indeterminate) override;

 protected slots:
  void slotSpinValueChanged(int value);

 private:
  QSpinBox* m_pSpin;
};

class MqPWFloatEdit : public MqPWBase {
  Q_OBJECT
 public:
  explicit MqPWFloatEdit(QWidget* parent, const char* name = nullptr);
  ~MqPWFloatEdit() override;

  void SetValue(float value);
  double GetValue() const;
  // True empties the field.
  void SetIndeterminate(bool indeterminate) override;

 private:
  KxQFloatEdit* m_pEdit;
};

// A check box that switches the number on or off, and the number's field (enabled while
// the box is on).
class MqPWFloatCheck : public MqPWBase {
  Q_OBJECT
 public:
  MqPWFloatCheck(QWidget* parent, const QString& text, const char* name = nullptr);
  ~MqPWFloatCheck() override;

  void SetValue(float value);
  void SetChecked(bool on);
  double GetValue() const;
  bool IsChecked() const;
  void SetIndeterminate(bool indeterminate) override;

 protected slots:
  // Emits at once, the number untouched.
  void slotCheckStateChanged(int state);

 private:
  QCheckBox* m_pCheckBox;
  KxQFloatEdit* m_pEdit;
};

// "+" (asks for the step), "<", the slider, ">". The slider's positions 0 .. 100000 map
// linearly onto the range.
class MqPWFloatSlider : public MqPWBase {
  Q_OBJECT
 public:
  static const int kPositions = 100000;

  explicit MqPWFloatSlider(QWidget* parent, const char* name = nullptr);
  ~MqPWFloatSlider() override;

  void SetValue(float value);
  float GetValue() const { return m_fValue; }
  // A new range (a above b counts as b .. b) takes the default step: a fiftieth of the
  // range, or the description's slider step when it gives one.
  void SetRange(float a, float b);
  const KxFloatRange& GetRange() const { return m_range; }
  float GetStep() const { return m_fStep; }
  void SetIndeterminate(bool indeterminate) override;

  int ValueToPosition(float value) const;
  float PositionToValue(int position) const;
  QSlider* GetSlider() const { return m_pSlider; }

 protected slots:
  void slotSliderValueChanged(int position);
  void slotAddSmallStepLeft();
  void slotAddSmallStepRight();
  void slotSetStepSize();

 private:
  void ApplyStep();
  void MoveSlider();
  void AddStep(float step);

  QSlider* m_pSlider;
  float m_fValue;
  KxFloatRange m_range;
  float m_fStep = 0.0f;
};

class MqPWFloatEditSlider : public MqPWBase {
  Q_OBJECT
 public:
  // With `useRange` the field's validator follows the slider's range.
  MqPWFloatEditSlider(QWidget* parent, bool useRange, const char* name = nullptr);
  ~MqPWFloatEditSlider() override;

  // Also hands the description to the inner slider for its default step.
  void SetPropInfo(MqPropInfo* info) override;
  void SetValue(float value);
  double GetValue() const;
  void SetRange(float a, float b);
  // True empties the field.
  void SetIndeterminate(bool indeterminate) override;
  MqPWFloatSlider* GetSliderWidget() const { return m_pSlider; }

 protected slots:
  void slotEditReturnPressed() override;
  void slotEditLostFocus() override;
  void slotSliderWidgetValueChanged(MqPWBase* widget);

 private:
  void CommitEdit();

  MqPWFloatSlider* m_pSlider;
  KxQFloatEdit* m_pEdit;
  bool m_bUseRange;
};

// "min:" field "max:" field; focus moving between the two fields commits nothing.
class MqPWFloatRange : public MqPWBase {
  Q_OBJECT
 public:
  explicit MqPWFloatRange(QWidget* parent, const char* name = nullptr);
  ~MqPWFloatRange() override;

  void SetValue(float minimum, float maximum);
  // An empty field leaves its bound as the reset range has it (min 1e30, max -1e30).
  KxFloatRange GetValue() const;
  // True empties both fields.
  void SetIndeterminate(bool indeterminate) override;
  // Narrow, the maximum stands under the minimum.
  void SetNarrow(bool narrow) override;

 protected slots:
  void slotEditLostFocus() override;

 private:
  QLineEdit* m_pMin;
  QLineEdit* m_pMax;
  QGridLayout* m_pGrid;
  QLabel* m_pMaxLabel;
};
