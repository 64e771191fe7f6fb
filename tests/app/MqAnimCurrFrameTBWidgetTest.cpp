// The animation toolbar's frame chooser: range, label and page step from the frame count,
// frames shown from 1 and sent from 0, and the number field left alone while typed in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <utility>

#include "AppTestSupport.h"
#include "KxQSliderIntEdit.h"
#include "MqAnimCurrFrameTBWidget.h"

namespace {

class MqAnimCurrFrameTBWidgetTest : public apptest::AppTest {};

TEST_F(MqAnimCurrFrameTBWidgetTest, FrameCountsGiveRangeLabelAndPageStep)
{
  MqAnimCurrFrameTBWidget widget(nullptr, "m_pAnimCurrFrameTBWidget");
  EXPECT_EQ("m_pAnimCurrFrameTBWidget", widget.objectName().toStdString());
  EXPECT_EQ(1, widget.GetSliderIntEdit()->GetSlider()->singleStep());
  struct Row {
    int frames;
    int last;
    int page;
    const char* label;
  };
  const Row rows[] = {{0, 1, 1, "of 1"},        {1, 1, 1, "of 1"},
                      {2, 2, 1, "of 2"},        {20, 20, 1, "of 20"},
                      {21, 21, 2, "of 21"},     {100, 100, 5, "of 100"},
                      {250, 250, 20, "of 250"}, {2001, 2001, 200, "of 2001"},
                      {-5, 1, 1, "of 1"}};
  for (const Row& row : rows) {
    widget.SetNumFrames(row.frames);
    EXPECT_EQ(std::make_pair(1, row.last), widget.GetSliderIntEdit()->GetRange()) << row.frames;
    EXPECT_EQ(row.page, widget.GetSliderIntEdit()->GetSlider()->pageStep()) << row.frames;
    EXPECT_EQ(row.label, widget.GetLabel()->text().toStdString());
  }
}

TEST_F(MqAnimCurrFrameTBWidgetTest, FramesAreShownFromOneAndSentFromZero)
{
  MqAnimCurrFrameTBWidget widget(nullptr, "frames");
  QSignalSpy changed(&widget, &MqAnimCurrFrameTBWidget::signalCurrFrameChangedByUser);
  widget.SetNumFrames(10);
  widget.SetCurrentFrame(3);
  EXPECT_EQ(4, widget.GetSliderIntEdit()->GetValue());
  EXPECT_EQ("4", widget.GetSliderIntEdit()->GetEdit()->text().toStdString());
  EXPECT_EQ(0, changed.count());  // setting is not a user change
  widget.GetSliderIntEdit()->GetSlider()->setValue(7);
  ASSERT_EQ(1, changed.count());
  EXPECT_EQ(6, changed.takeFirst().at(0).toInt());
  // A number typed and confirmed in the field is sent as it stands, even beyond the end.
  widget.GetSliderIntEdit()->GetEdit()->setText(QStringLiteral("10"));
  emit widget.GetSliderIntEdit()->GetEdit()->returnPressed();
  ASSERT_EQ(1, changed.count());
  EXPECT_EQ(9, changed.takeFirst().at(0).toInt());
}

TEST_F(MqAnimCurrFrameTBWidgetTest, TheFieldBeingTypedInIsNotRewritten)
{
  MqAnimCurrFrameTBWidget widget(nullptr, "frames");
  widget.SetNumFrames(10);
  widget.show();
  QApplication::setActiveWindow(&widget);
  QLineEdit* edit = widget.GetSliderIntEdit()->GetEdit();
  edit->setFocus();
  QApplication::processEvents();
  if (!edit->hasFocus()) GTEST_SKIP() << "the platform gives no keyboard focus";
  edit->setText(QStringLiteral("8"));
  widget.SetCurrentFrame(1);
  EXPECT_EQ(2, widget.GetSliderIntEdit()->GetValue());  // the slider moves
  EXPECT_EQ("8", edit->text().toStdString());
}

}  // namespace
