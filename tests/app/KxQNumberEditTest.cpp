// The number fields of the property widgets: formatting, ranges, fix-up on Return, and
// which changes announce themselves.
#include <QDoubleValidator>
#include <QIntValidator>
#include <QLocale>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "KxQFloatEdit.h"
#include "KxQIntEdit.h"
#include "PropWidgetTestSupport.h"

namespace {

// Drives float and integer edit fields through their setters or through simulated typing and
// Return, then compares the text, the value read back or the validator's bounds. Typing adds to
// the text already there, so a test that wants a fresh entry clears the field first. The fields
// are locals of their tests. The default locale is process-wide, so the test that changes it also
// puts it back.
class NumberEditTest : public apptest::PropWidgetTest {};

const QDoubleValidator* FloatRange(const KxQFloatEdit& edit)
{
  // Null when the field has no validator or one of another type; the callers dereference the
  // result unchecked.
  return dynamic_cast<const QDoubleValidator*>(edit.validator());
}

TEST_F(NumberEditTest, FloatFieldsFormatRangeAndFixUp)
{
  const struct {
    bool useRange;
    float min, max, value;
    // Six significant digits, with an exponent for very small or large values: 123456789 shows as
    // 1.23457e+08.
    const char* shown;      // text after construction
    const char* typed;      // replaces the text, then Return; null: nothing typed
    const char* confirmed;  // text after Return
    double bottom, top;     // the validator's range
  } cases[] = {
      {false, 0, 0, 0.1234567f, "0.123457", nullptr, nullptr, -1e30, 1e30},
      {false, 0, 0, 1e-7f, "1e-07", nullptr, nullptr, -1e30, 1e30},
      {false, 0, 0, 123456789.0f, "1.23457e+08", nullptr, nullptr, -1e30, 1e30},
      {true, 0, 1, 0.5f, "0.5", "2", "1", 0, 1},
      {true, -1, 1, 0, "0", "-3", "-1", -1, 1},
      {true, 0, 1, 0, "0", "0.25", "0.25", 0, 1},
      {true, 0, 10, 0, "0", "1e5", "10", 0, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    KxQFloatEdit edit(Top(), c.useRange, c.min, c.max, c.value, 2);
    EXPECT_EQ(QString::fromLatin1(c.shown), edit.text());
    // Compared as floats because a bound that passed through a float, such as 1e30f, is not
    // exactly the double 1e30.
    EXPECT_FLOAT_EQ(float(c.bottom), float(FloatRange(edit)->bottom()));
    EXPECT_FLOAT_EQ(float(c.top), float(FloatRange(edit)->top()));
    EXPECT_EQ(20, edit.maximumHeight());
    if (!c.typed) continue;
    // Without this, typing "2" after "0.5" would give 0.52, which lies within 0..1 and needs no
    // fix-up.
    edit.clear();
    Type(&edit, c.typed);
    Return(&edit);
    EXPECT_EQ(QString::fromLatin1(c.confirmed), edit.text());
  }
}

TEST_F(NumberEditTest, FloatRangeFallsBackToTheFullRangeWhenEmptyOrInverted)
{
  // One field serves all cases, so 5..5 must replace the earlier 0..1 with the full range, not
  // keep it.
  KxQFloatEdit edit(Top(), true, 0, 1, 0, 2);
  const struct {
    float min, max;
    double bottom, top;
  } cases[] = {{5, 5, -1e30, 1e30}, {6, 5, -1e30, 1e30}, {2, 3, 2, 3}, {-4, -2, -4, -2}};
  for (const auto& c : cases) {
    edit.SetRange(c.min, c.max);
    EXPECT_FLOAT_EQ(float(c.bottom), float(FloatRange(edit)->bottom())) << c.min << " " << c.max;
    EXPECT_FLOAT_EQ(float(c.top), float(FloatRange(edit)->top())) << c.min << " " << c.max;
  }
}

TEST_F(NumberEditTest, IntegerFieldsRangeAndFixUp)
{
  KxQIntEdit free(Top(), false, 0, 0, 0);
  const auto* range = dynamic_cast<const QIntValidator*>(free.validator());
  EXPECT_EQ(-2147483646, range->bottom());
  EXPECT_EQ(2147483647, range->top());
  // validate() takes its text and position by non-const reference, hence the named variables.
  QString text = QStringLiteral("-2147483646");
  int position = 0;
  EXPECT_EQ(QValidator::Acceptable, range->validate(text, position));
  text = QStringLiteral("-2147483648");
  // Refused because it lies two below the bottom of -2147483646; either Invalid or Intermediate
  // will do.
  EXPECT_NE(QValidator::Acceptable, range->validate(text, position));
  EXPECT_EQ(20, free.maximumHeight());

  KxQIntEdit limited(Top(), true, 0, 10, 3);
  EXPECT_EQ(QStringLiteral("3"), limited.text());
  const struct {
    const char* typed;
    const char* confirmed;
    int value;
  } cases[] = {{"20", "10", 10}, {"7", "7", 7}};
  for (const auto& c : cases) {
    limited.clear();
    Type(&limited, c.typed);
    Return(&limited);
    EXPECT_EQ(QString::fromLatin1(c.confirmed), limited.text()) << c.typed;
    EXPECT_EQ(c.value, limited.GetValue()) << c.typed;
  }
  // setText() bypasses the validator, so this gets in where typing would not; text that is no
  // number reads as 0.
  limited.setText(QStringLiteral("x"));
  EXPECT_EQ(0, limited.GetValue());
}

TEST_F(NumberEditTest, SettersAreQuietAndEachTypedCharacterEmitsOnce)
{
  KxQFloatEdit real(Top(), false, 0, 0, 0, 2);
  KxQIntEdit whole(Top(), false, 0, 0, 0);
  QSignalSpy realSpy(&real, &KxQFloatEdit::signalFloatValueChanged);
  QSignalSpy wholeSpy(&whole, &KxQIntEdit::signalIntValueChanged);
  real.SetValue(2.5f);
  whole.SetValue(-17);
  EXPECT_EQ(QStringLiteral("2.5"), real.text());
  EXPECT_EQ(QStringLiteral("-17"), whole.text());
  EXPECT_EQ(0, realSpy.count());
  EXPECT_EQ(0, wholeSpy.count());
  // Appended to "2.5", this makes 2.55: one character, one signal.
  Type(&real, "5");
  Type(&whole, "3");
  EXPECT_EQ(1, realSpy.count());
  EXPECT_EQ(1, wholeSpy.count());
  // The tolerance is that of a double, so a value rounded to float on the way would fail.
  EXPECT_DOUBLE_EQ(2.55, real.GetValue());
  EXPECT_EQ(-173, whole.GetValue());

  // Clearing is quiet too, and leaves the signals unblocked even when they were blocked.
  real.blockSignals(true);
  real.ClearText();
  EXPECT_FALSE(real.signalsBlocked());
  EXPECT_TRUE(real.text().isEmpty());
  EXPECT_EQ(0.0, real.GetValue());
  // Signals were not blocked on this field, so its count staying at 1 shows that clearing itself
  // emits nothing.
  whole.ClearText();
  EXPECT_TRUE(whole.text().isEmpty());
  EXPECT_EQ(1, realSpy.count());
  EXPECT_EQ(1, wholeSpy.count());
}

TEST_F(NumberEditTest, AGermanLocaleReadsAndWritesTheSameNumbers)
{
  // A default-constructed QLocale takes the current default, kept here for the restore at the end.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  {
    // Built after the switch so that it starts under the German default, and destroyed before the
    // restore.
    KxQFloatEdit edit(Top(), true, -10, 10, 1.5f, 2);
    EXPECT_EQ(QStringLiteral("1.5"), edit.text());
    EXPECT_DOUBLE_EQ(1.5, edit.GetValue());
    edit.clear();
    Type(&edit, "2.25");
    EXPECT_EQ(QStringLiteral("2.25"), edit.text());
    EXPECT_DOUBLE_EQ(2.25, edit.GetValue());
    // A decimal comma is not a number here.
    edit.clear();
    // The comma is dropped as it is typed while both digits stay, hence 35 and not 3.5.
    Type(&edit, "3,5");
    EXPECT_EQ(QStringLiteral("35"), edit.text());
    KxQIntEdit whole(Top(), false, 0, 0, 0);
    whole.clear();
    Type(&whole, "12,345");
    EXPECT_EQ(12345, whole.GetValue());
  }
  // Reached even after a failed check because the test uses EXPECT only; an ASSERT would return
  // early and leave later tests in German.
  QLocale::setDefault(previous);
}

}  // namespace
