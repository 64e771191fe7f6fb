// The text widgets: vector and plane texts, flipping, picking, item types and ids, and
// that a mixed selection leaves them unchanged.
#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include "MqPWText.h"
#include "MqTextBrowser.h"
#include "PropWidgetTestSupport.h"

namespace {

// Checks how the text widgets turn values into text and back. Values go in through setters and are
// read from the inner line edits; texts written into those edits are then read through GetValue.
// Flip emits a value change, while Pick has its own signal carrying the kind of item to select and
// leaves its button down until SetPickButtonDown(false). Choosing another item type only marks the
// widget as changed. Showing values or the mixed state from code emits nothing.
class TextWidgetTest : public apptest::PropWidgetTest {};

TEST_F(TextWidgetTest, VectorTextsShowAndRead)
{
  auto* widget = Place(new MqPWVectorEdit(Top()));
  QLineEdit* edit = widget->findChild<QLineEdit*>();
  widget->SetValue(1, 0, -2.5f);
  EXPECT_EQ(QStringLiteral("1 0 -2.5"), edit->text());
  EXPECT_FALSE(widget->IsChanged());
  // A missing word or one that is no number reads as 0 without shifting the others, as "a 2 b"
  // shows. Anything after a third number makes z read 0: "1 2 3 4" gives 1 2 0, and "1,5 2 3" is
  // four words too, so it gives 1 5 0.
  const struct {
    const char* text;
    float x, y, z;
  } cases[] = {
      {"1 0 -2.5", 1, 0, -2.5f}, {"4", 4, 0, 0},       {"", 0, 0, 0},
      {"  3   5 7 ", 3, 5, 7},   {"a 2 b", 0, 2, 0},   {"1e2 -1E-1 .5", 100, -0.1f, 0.5f},
      {"1 2 3 4", 1, 2, 0},      {"1,5 2 3", 1, 5, 0},  // a comma separates words, never decimals
  };
  for (const auto& c : cases) {
    edit->setText(QString::fromLatin1(c.text));
    // No case expects -9, so a coordinate that GetValue leaves unwritten fails.
    float x = -9, y = -9, z = -9;
    widget->GetValue(x, y, z);
    EXPECT_FLOAT_EQ(c.x, x) << c.text;
    EXPECT_FLOAT_EQ(c.y, y) << c.text;
    EXPECT_FLOAT_EQ(c.z, z) << c.text;
  }
}

TEST_F(TextWidgetTest, FlipNegatesAndEmitsPickAsksForACoordinate)
{
  auto* widget = Place(new MqPWVectorEditPick(Top(), true));
  ASSERT_TRUE(widget->GetFlipButton());
  EXPECT_FALSE(widget->GetFlipButton()->icon().isNull());
  EXPECT_FALSE(widget->GetPickButton()->icon().isNull());
  EXPECT_TRUE(widget->GetPickButton()->isFlat());
  EXPECT_EQ(25, widget->GetPickButton()->maximumWidth());
  auto* grid = static_cast<QGridLayout*>(widget->layout());
  // Flip sits between the text and Pick. Without it, as in the plain widget further down, Pick
  // moves up to column 1 and leaves no gap.
  EXPECT_EQ(widget->GetFlipButton(), grid->itemAtPosition(0, 1)->widget());
  EXPECT_EQ(widget->GetPickButton(), grid->itemAtPosition(0, 2)->widget());

  widget->SetValue(1, -2, 3);
  QSignalSpy changed(widget, &MqPWBase::signalWidgetValueChanged);
  QSignalSpy pick(widget, &MqPWBase::signalWidgetPickButtonPressed);
  // Changes the sign of each number, so "1 -2 3" becomes "-1 2 -3". The click is a complete edit,
  // so it emits at once and does not wait for Return.
  widget->GetFlipButton()->click();
  EXPECT_EQ(1, changed.count());
  EXPECT_EQ(QStringLiteral("-1 2 -3"), widget->findChild<QLineEdit*>()->text());
  widget->GetPickButton()->click();
  ASSERT_EQ(1, pick.count());
  EXPECT_EQ(KX_SELECT_3D_COORDINATE, pick.at(0).at(1).value<KxSelectItemType>());
  // The button stays down after the click to show that a pick is under way; whoever handles the
  // signal has to lift it.
  EXPECT_TRUE(widget->GetPickButton()->isDown());
  widget->SetPickButtonDown(false);
  EXPECT_FALSE(widget->GetPickButton()->isDown());

  auto* plain = Place(new MqPWVectorEditPick(Top(), false));
  EXPECT_FALSE(plain->GetFlipButton());
  EXPECT_EQ(plain->GetPickButton(),
            static_cast<QGridLayout*>(plain->layout())->itemAtPosition(0, 1)->widget());
}

TEST_F(TextWidgetTest, PlaneShowsFourCoefficientsAndReadsEmptyAsZero)
{
  auto* plane = Place(new MqPWPlane(Top()));
  EXPECT_EQ(QStringLiteral("MqPWPlane"), plane->objectName());
  EXPECT_EQ(QStringLiteral("Plane"), plane->windowTitle());
  EXPECT_EQ(QStringLiteral("= 0"),
            plane->findChild<QLabel*>(QStringLiteral("m_pTextLabel0"))->text());
  plane->SetValue(1, -0.5f, 0, 12.25f);
  const char* names[4] = {"m_pLineEditA", "m_pLineEditB", "m_pLineEditC", "m_pLineEditD"};
  const char* shown[4] = {"1", "-0.5", "0", "12.25"};
  for (int i = 0; i < 4; i++)
    EXPECT_EQ(QString::fromLatin1(shown[i]),
              plane->findChild<QLineEdit*>(QString::fromLatin1(names[i]))->text());
  // B is empty and D holds no number, while C really is 0. The three read alike, and A keeps its
  // 1.
  plane->findChild<QLineEdit*>(QStringLiteral("m_pLineEditB"))->setText(QString());
  plane->findChild<QLineEdit*>(QStringLiteral("m_pLineEditD"))->setText(QStringLiteral("x"));
  // Left without values, so GetValue has to write each of the four, also for a field it cannot
  // read.
  float a, b, c, d;
  plane->GetValue(a, b, c, d);
  EXPECT_FLOAT_EQ(1, a);
  EXPECT_FLOAT_EQ(0, b);
  EXPECT_FLOAT_EQ(0, c);
  EXPECT_FLOAT_EQ(0, d);
}

TEST_F(TextWidgetTest, AMixedSelectionEmptiesTextsWithoutAChange)
{
  auto* vector = Place(new MqPWVectorEdit(Top()));
  auto* plane = Place(new MqPWPlane(Top()));
  auto* text = Place(new MqPWStringEdit(Top(), QStringLiteral("Name"), true));
  auto* items = Place(new MqPWItemSpec(Top(), true, true, true));
  vector->SetValue(1, 2, 3);
  plane->SetValue(1, 2, 3, 4);
  text->SetValue(QStringLiteral("part 1"));
  items->SetText(QStringLiteral("1-5"));
  // The type is spelled out because four different pointer types give no common one to deduce.
  for (MqPWBase* widget : std::initializer_list<MqPWBase*>{vector, plane, text, items}) {
    QSignalSpy spy(widget, &MqPWBase::signalWidgetValueChanged);
    widget->SetIndeterminate(true);
    EXPECT_TRUE(widget->IsIndeterminate());
    EXPECT_FALSE(widget->IsChanged()) << "Apply must not write zeros from the empty text";
    for (QLineEdit* edit : widget->findChildren<QLineEdit*>()) EXPECT_TRUE(edit->text().isEmpty());
    // Leaving the mixed state is covered by the same spy: neither this call nor the one that
    // emptied the fields may emit.
    widget->SetIndeterminate(false);
    EXPECT_FALSE(widget->IsIndeterminate());
    EXPECT_EQ(0, spy.count());
  }
  EXPECT_EQ(QStringLiteral("Name"), text->findChild<QLabel*>()->text());
}

TEST_F(TextWidgetTest, ItemTypesFollowTheDescriptionAndClearTheIdsQuietly)
{
  // The node button is there in each case, and the flags add the others: element alone gives two
  // buttons. The selection starts at 11 where coordinates are offered and at 1, the node type,
  // where they are not.
  const struct {
    bool coordinate, element, elementNode;
    int initial;
    int columns;  // of the item-type row
    int buttons;
  } cases[] = {
      {true, true, true, 11, 4, 4},
      {false, true, false, 1, 2, 2},
      {false, true, true, 1, 3, 3},
  };
  for (const auto& c : cases) {
    auto* widget = Place(new MqPWItemSpec(Top(), c.coordinate, c.element, c.elementNode));
    EXPECT_EQ(c.initial, widget->GetItemType());
    EXPECT_EQ(c.buttons, widget->findChildren<QRadioButton*>().size());
    auto* row = widget->findChild<QGridLayout*>(QStringLiteral("Item type radio group"));
    ASSERT_TRUE(row);
    EXPECT_EQ(c.columns, row->columnCount());
    delete widget;
  }
  // Nodes and elements: the element-node column stays empty.
  auto* widget = Place(new MqPWItemSpec(Top(), false, true, false));
  auto* row = widget->findChild<QGridLayout*>(QStringLiteral("Item type radio group"));
  EXPECT_FALSE(row->itemAtPosition(0, 2));

  widget->SetItemType(4);
  widget->SetText(QStringLiteral("12 14"));
  EXPECT_FALSE(widget->IsChanged());
  QSignalSpy changed(widget, &MqPWBase::signalWidgetValueChanged);
  QSignalSpy pick(widget, &MqPWBase::signalWidgetPickButtonPressed);
  // The ids 12 and 14 were meant for type 4 and would name other items under type 1, so the click
  // empties them.
  widget->GetItemTypeGroup()->button(1)->click();
  EXPECT_EQ(1, widget->GetItemType());
  EXPECT_TRUE(widget->GetText().isEmpty());
  EXPECT_TRUE(widget->IsChanged());
  EXPECT_EQ(0, changed.count()) << "applied only on Return or focus loss";
  widget->GetPickButton()->click();
  ASSERT_EQ(1, pick.count());
  // The pick asks for the type selected at that moment, which is 1 since the click above.
  EXPECT_EQ(KX_SELECT_NODE, pick.at(0).at(1).value<KxSelectItemType>());
  EXPECT_TRUE(widget->GetPickButton()->isDown());
  widget->SetPickButtonDown(false);
  EXPECT_FALSE(widget->GetPickButton()->isDown());
  // Setting the type from code clears the changed mark that the user's click had set.
  widget->SetItemType(4);
  EXPECT_FALSE(widget->IsChanged());
  EXPECT_EQ(4, widget->GetItemType());
}

TEST_F(TextWidgetTest, StringAndHtmlShowTheirTexts)
{
  auto* text = Place(new MqPWStringEdit(Top(), QStringLiteral("Title"), false));
  EXPECT_FALSE(text->findChild<QLabel*>());
  QSignalSpy spy(text, &MqPWBase::signalWidgetValueChanged);
  // Percent signs would be altered if the text were ever used as a format; it has to come back as
  // given.
  text->SetValue(QStringLiteral("%s %n"));
  EXPECT_EQ(QStringLiteral("%s %n"), text->GetValue());
  EXPECT_EQ(0, spy.count());
  auto* page = Place(new MqPWHtml(Top(), QString(), false));
  page->SetText(QStringLiteral("<b>Stress</b> 4.5"));
  auto* browser = page->findChild<MqTextBrowser*>(QStringLiteral("m_pTextBrowser"));
  ASSERT_TRUE(browser);
  // The browser reads the markup, so its plain text has no tags.
  EXPECT_EQ(QStringLiteral("Stress 4.5"), browser->toPlainText());
  // Only part of the text is compared, because a text browser may return markup of its own around
  // the words it was given.
  EXPECT_TRUE(page->GetText().contains(QStringLiteral("Stress")));
  page->SetIndeterminate(true);
  EXPECT_TRUE(browser->toPlainText().isEmpty());
}

}  // namespace
