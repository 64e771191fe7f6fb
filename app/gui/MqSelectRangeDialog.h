#pragma once
// Asks for a sub-range From..To of the range Minimum..Maximum: the caller sets the
// caption, the group title, the limits and the first range, runs the dialog and reads From
// and To back when it was accepted. OK stays disabled while the typed range is not a
// proper part of the limits. The four values live in the line edits as text.
#include "KxString.h"
#include "MqSelectRangeDialog_base.h"  // base class

class MqSelectRangeDialog : public MqSelectRangeDialog_base {
  Q_OBJECT
 public:
  // The group is titled "Select Region"; the limits and the range are 0 and 100.
  explicit MqSelectRangeDialog(QWidget* parent = nullptr, const char* name = nullptr,
                               bool modal = false, Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqSelectRangeDialog() override;

  void SetTitle(const KxString& title);
  // Each writes the number with six decimals into its field, then validates.
  void SetMin(float value);
  void SetMax(float value);
  void SetFrom(float value);
  void SetTo(float value);
  // The field's text as a float; `ok` (may be null) receives whether it parses.
  float GetMin(bool* ok) const;
  float GetMax(bool* ok) const;
  float GetFrom(bool* ok) const;
  float GetTo(bool* ok) const;

 protected slots:
  // OK is enabled only for parsing fields with minimum <= from < to <= maximum, from and
  // to not equal within the library's float tolerance.
  void slotValidateFromTo();
  void slotValidateFromTo(const QString& text);
  void slotCancelBtn();
  void slotOkBtn();
};
