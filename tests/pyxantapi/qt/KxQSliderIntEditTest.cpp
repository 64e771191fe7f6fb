// The slider edit's two children in step, and the colour well's dialog answers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "KxQColorWell.h"
#include "KxQSliderIntEdit.h"
#include "QtLayerTestSupport.h"

namespace {
// Drives a slider paired with a line edit, and a colour well, through key, mouse and focus events,
// and counts with signal spies how often each reports a change. Every slider test builds its own
// widget, sets the range and only then attaches the spy, so the counts cover just the steps under
// test. The colour test has to answer a modal dialog, so it queues the answer on a timer before
// the click that opens it.
class SliderEditTest : public qttest::QtTest {};
}  // namespace

TEST_F(SliderEditTest, TypingFollowsOnlyWhenAskedOtherwiseReturnTakesTheText)
{
  for (bool follow : {true, false}) {
    SCOPED_TRACE(follow ? "follow typing" : "on Return");
    QWidget top;
    KxQSliderIntEdit edit(&top, follow, 40, "slider");
    EXPECT_EQ(40, edit.GetEdit()->width());
    EXPECT_EQ(QStringLiteral("0"), edit.GetEdit()->text());
    edit.SetRange(0, 100);
    EXPECT_EQ(std::make_pair(0, 100), edit.GetRange());
    QSignalSpy spy(&edit, &KxQSliderIntEdit::signalValueChanged);
    // The edit starts with "0", which would otherwise stay in front of the typed digits. The spy
    // is already attached, so the count of 2 below also shows that an emptied text reports
    // nothing.
    edit.GetEdit()->clear();
    QTest::keyClicks(edit.GetEdit(), QStringLiteral("42"));
    if (follow) {
      // "4" then "42": each acceptable text moves the slider.
      ASSERT_EQ(2, spy.count());
      EXPECT_EQ(42, spy.last().at(0).toInt());
      EXPECT_EQ(42, edit.GetValue());
    } else {
      EXPECT_EQ(0, spy.count());
      EXPECT_EQ(0, edit.GetValue());
    }
    // When typing is followed the slider already stands at 42, yet Return must still signal once.
    // Clearing the spy keeps the earlier signals out of that count.
    spy.clear();
    QTest::keyClick(edit.GetEdit(), Qt::Key_Return);
    ASSERT_EQ(1, spy.count());
    EXPECT_EQ(42, spy.last().at(0).toInt());
    EXPECT_EQ(42, edit.GetValue());
    EXPECT_EQ(QStringLiteral("42"), edit.GetEdit()->text());
  }
}

TEST_F(SliderEditTest, OutOfRangeTypingWaitsAndReturnClampsTheSliderOnly)
{
  QWidget top;
  KxQSliderIntEdit edit(&top, true, -1);
  edit.SetRange(10, 50);
  QSignalSpy spy(&edit, &KxQSliderIntEdit::signalValueChanged);
  edit.GetEdit()->setText(QStringLiteral("5"));  // intermediate for 10..50
  EXPECT_EQ(0, spy.count());
  edit.GetEdit()->setText(QStringLiteral("30"));
  ASSERT_EQ(1, spy.count());
  EXPECT_EQ(30, edit.GetValue());
  // The slider goes from 30 to its maximum 50 while the edit shows 99, so the two children can
  // disagree after this call. The spy's count stays at 1 because SetValue itself emits nothing.
  edit.SetValue(99, false, false);  // the slider clamps, the edit does not
  EXPECT_EQ(50, edit.GetValue());
  EXPECT_EQ(QStringLiteral("99"), edit.GetEdit()->text());
  EXPECT_EQ(1, spy.count());
}

TEST_F(SliderEditTest, MovingTheSliderUpdatesTheEditAndSignalsOnce)
{
  QWidget top;
  KxQSliderIntEdit edit(&top, true, -1);
  edit.SetRange(0, 100);
  QSignalSpy spy(&edit, &KxQSliderIntEdit::signalValueChanged);
  // The text changes from "0" to "42" but this spy must stay at 0: the edit is written without its
  // own textChanged, which could otherwise feed the value back to the slider.
  QSignalSpy edited(edit.GetEdit(), &QLineEdit::textChanged);
  edit.GetSlider()->setValue(42);
  ASSERT_EQ(1, spy.count());
  EXPECT_EQ(42, spy.at(0).at(0).toInt());
  EXPECT_EQ(QStringLiteral("42"), edit.GetEdit()->text());
  EXPECT_EQ(0, edited.count());
}

TEST_F(SliderEditTest, SetValueSkipsTheChildWithFocus)
{
  QWidget top;
  KxQSliderIntEdit edit(&top, false, -1);
  edit.SetRange(0, 100);
  top.show();
  // A widget has focus only inside the active window, so the window is shown and activated before
  // setFocus.
  QApplication::setActiveWindow(&top);
  edit.GetEdit()->setFocus();
  ASSERT_TRUE(edit.GetEdit()->hasFocus());
  QSignalSpy spy(&edit, &KxQSliderIntEdit::signalValueChanged);
  edit.SetValue(7, true, true);
  EXPECT_EQ(7, edit.GetValue());
  EXPECT_EQ(QStringLiteral("0"), edit.GetEdit()->text());
  // Only the last argument differs from the call before: with false the edit is written although
  // it has focus, with true it kept "0" while the slider took 7.
  edit.SetValue(8, true, false);
  EXPECT_EQ(QStringLiteral("8"), edit.GetEdit()->text());
  EXPECT_EQ(0, spy.count());
}

TEST_F(SliderEditTest, ColourWellEmitsOnlyForANewColour)
{
  QWidget top;
  KxQColorWell well(&top, KxColor3ub(10, 20, 30), "well");
  EXPECT_TRUE(KxColor3ub(10, 20, 30) == well.GetColor());
  EXPECT_EQ(QFrame::Panel, well.frameShape());
  EXPECT_EQ(QFrame::Sunken, well.frameShadow());
  EXPECT_EQ(QSize(25, 15), well.minimumSize());
  QSignalSpy spy(&well, &KxQColorWell::signalColorChanged);
  // The rows run in order on one well, so each starts from the colour the previous one left. The
  // first two keep 10, 20, 30, and the third is then a real change.
  struct {
    bool accept;
    QColor chosen;
    int emitted;
    KxColor3ub after;
  } answers[] = {
      {false, QColor(200, 0, 0), 0, KxColor3ub(10, 20, 30)},
      {true, QColor(10, 20, 30), 0, KxColor3ub(10, 20, 30)},
      {true, QColor(200, 0, 0), 1, KxColor3ub(200, 0, 0)},
  };
  for (const auto& answer : answers) {
    spy.clear();
    QColor shown;
    // The click below does not return until the dialog closes, so the answer must be queued first;
    // the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      ASSERT_TRUE(dialog);
      // Read before the new colour is set, so it holds what the dialog opened with. It stays
      // invalid if the lambda never gets this far, which the last check of the loop would report.
      shown = dialog->currentColor();
      dialog->setCurrentColor(answer.chosen);
      if (answer.accept)
        dialog->accept();
      else
        dialog->reject();
    });
    QTest::mouseClick(&well, Qt::LeftButton);
    EXPECT_EQ(answer.emitted, spy.count());
    EXPECT_TRUE(answer.after == well.GetColor());
    EXPECT_TRUE(shown.isValid());
  }
}
