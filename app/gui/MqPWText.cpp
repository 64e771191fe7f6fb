/*
 * Builds small property editors around line fields: the setters format a value into text and the
 * getters parse it back on demand, so the text on screen is the state and no number is stored
 * beside it. User edits arrive through the fields' textChanged and returnPressed signals and the
 * focus watch, while program writes go through ShowTextQuietly and then clear m_bChanged. The
 * vector editor with buttons extends the grid its base constructor made. The plane and the item
 * editor hold several controls and commit only when focus has left all of them.
 */
#include "MqPWText.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "KxQString.h"
#include "KxQUtils.h"
#include "KxString.h"
#include "MqTextBrowser.h"

namespace {
// The two small icons of the text widgets, drawn here so that they scale with nothing
// and need no image files: a cross-hair for picking in a view, and two opposite arrows
// for flipping a vector.
QPixmap PickIcon()
{
  QPixmap pixmap(16, 16);
  // A new pixmap starts with undefined pixels, so it has to be cleared before anything is drawn on
  // it.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1.5));
  // The circle spans 3.5 to 12.5 and so centres on (8, 8). Each arm crosses its rim and stops 2.5
  // short of the centre, which leaves the target point open.
  painter.drawEllipse(QRectF(3.5, 3.5, 9.0, 9.0));
  painter.drawLine(QPointF(8.0, 0.5), QPointF(8.0, 5.5));
  painter.drawLine(QPointF(8.0, 10.5), QPointF(8.0, 15.5));
  painter.drawLine(QPointF(0.5, 8.0), QPointF(5.5, 8.0));
  painter.drawLine(QPointF(10.5, 8.0), QPointF(15.5, 8.0));
  return pixmap;
}

QPixmap FlipIcon()
{
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1.5));
  // The pen draws the shaft only as a line; the brush is what fills the two arrow heads.
  painter.setBrush(Qt::black);
  painter.drawLine(QPointF(2.0, 8.0), QPointF(14.0, 8.0));
  const QPointF left[3] = {QPointF(1.0, 8.0), QPointF(6.0, 4.0), QPointF(6.0, 12.0)};
  const QPointF right[3] = {QPointF(15.0, 8.0), QPointF(10.0, 4.0), QPointF(10.0, 12.0)};
  painter.drawPolygon(left, 3);
  painter.drawPolygon(right, 3);
  return pixmap;
}

QPushButton* IconButton(QWidget* owner, const QPixmap& icon)
{
  auto* button = new QPushButton(owner);
  button->setFlat(true);
  button->setIcon(QIcon(icon));
  button->setMaximumWidth(25);
  return button;
}

// The grid of the string and HTML widgets: the title above when wanted, then the control.
QGridLayout* TitledGrid(QWidget* owner, const QString& title, bool withTitle)
{
  // Constructing the layout with the owner installs it there at once, so the owner must not have a
  // layout yet. The title takes row 0, and callers put their control in row 1, or in row 0 when
  // there is no title.
  auto* grid = new QGridLayout(owner);
  grid->setContentsMargins(0, 0, 0, 0);
  if (withTitle) grid->addWidget(new QLabel(title, owner), 0, 0);
  return grid;
}

QString PlaneNumberText(float value)
{
  // The %g format keeps six significant digits: 0.5 shows as 0.5 and 1234567 as 1.23457e+06.
  // Reading the field back gives the rounded number.
  return KxQToQString(KxString::Formatted(u"%g", double(value)));
}
}  // namespace

// ---- MqPWStringEdit

MqPWStringEdit::MqPWStringEdit(QWidget* parent, const QString& title, bool withTitle,
                               const char* name)
    : MqPWBase(parent, name)
{
  QGridLayout* grid = TitledGrid(this, title, withTitle);
  m_pEdit = new QLineEdit(this);
  m_pEdit->setMinimumWidth(50);
  grid->addWidget(m_pEdit, withTitle ? 1 : 0, 0);
  connect(m_pEdit, &QLineEdit::textChanged, this, &MqPWStringEdit::slotEditTextChanged);
  connect(m_pEdit, &QLineEdit::returnPressed, this, &MqPWStringEdit::slotEditReturnPressed);
  WatchFocusLoss(m_pEdit);
}

MqPWStringEdit::~MqPWStringEdit() = default;

void MqPWStringEdit::SetValue(const QString& text)
{
  // The flag is cleared after the text is written, so the new text counts as the committed state
  // and an edit still pending is dropped.
  ShowTextQuietly(m_pEdit, text);
  m_bChanged = false;
}

QString MqPWStringEdit::GetValue() const
{
  return m_pEdit->text();
}

void MqPWStringEdit::SetIndeterminate(bool indeterminate)
{
  m_bIndeterminate = indeterminate;
  // Only switching the state on touches the field. Switching it off changes the flag alone, and
  // the text stays empty until SetValue is called.
  if (indeterminate) ShowTextQuietly(m_pEdit, QString());
}

// ---- MqPWHtml

MqPWHtml::MqPWHtml(QWidget* parent, const QString& title, bool withTitle, const char* name)
    : MqPWBase(parent, name)
{
  QGridLayout* grid = TitledGrid(this, title, withTitle);
  m_pTextBrowser = new MqTextBrowser(this, "m_pTextBrowser");
  m_pTextBrowser->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // The tiny minimum lets the surrounding panel shrink the browser freely, while the expanding
  // policy makes it take whatever room is left.
  m_pTextBrowser->setMinimumSize(1, 1);
  grid->addWidget(m_pTextBrowser, withTitle ? 1 : 0, 0);
}

MqPWHtml::~MqPWHtml() = default;

void MqPWHtml::SetText(const QString& text)
{
  m_pTextBrowser->setHtml(text);
  m_bChanged = false;
}

QString MqPWHtml::GetText() const
{
  // This is markup generated from the current document, so don't expect the exact string that was
  // given to SetText.
  return m_pTextBrowser->toHtml();
}

void MqPWHtml::SetIndeterminate(bool indeterminate)
{
  m_bIndeterminate = indeterminate;
  if (indeterminate) m_pTextBrowser->clear();
}

// ---- MqPWVectorEdit

MqPWVectorEdit::MqPWVectorEdit(QWidget* parent, const char* name) : MqPWBase(parent, name)
{
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  m_pEdit = new QLineEdit(this);
  // The field sits in column 0 of row 0; MqPWVectorEditPick adds its buttons in the columns to the
  // right.
  grid->addWidget(m_pEdit, 0, 0);
  connect(m_pEdit, &QLineEdit::textChanged, this, &MqPWVectorEdit::slotEditValueChanged);
  connect(m_pEdit, &QLineEdit::returnPressed, this, &MqPWVectorEdit::slotEditReturnPressed);
  WatchFocusLoss(m_pEdit);
}

MqPWVectorEdit::~MqPWVectorEdit() = default;

void MqPWVectorEdit::SetValue(float x, float y, float z)
{
  ShowTextQuietly(m_pEdit,
                  KxQToQString(KxString::Formatted(u"%g %g %g", double(x), double(y), double(z))));
  m_bChanged = false;
}

void MqPWVectorEdit::GetValue(float& x, float& y, float& z) const
{
  KxString text = KxQToKxString(m_pEdit->text());
  // The order of the three reads matters, as each goes on from where the one before stopped. "1 2
  // 3" gives 1, 2 and 3; "1 2" leaves nothing for z, which becomes 0.
  x = text.GetFirstWord().ToFloat(0.0f);
  y = text.GetNextWord().ToFloat(0.0f);
  z = text.GetRemaining().ToFloat(0.0f);
}

void MqPWVectorEdit::SetIndeterminate(bool indeterminate)
{
  m_bIndeterminate = indeterminate;
  if (indeterminate) ShowTextQuietly(m_pEdit, QString());
}

// ---- MqPWVectorEditPick

MqPWVectorEditPick::MqPWVectorEditPick(QWidget* parent, bool withFlip, const char* name)
    : MqPWVectorEdit(parent, name)
{
  // The cast relies on the base constructor having installed a QGridLayout. Another layout type
  // there would break this line without a compile error.
  auto* grid = static_cast<QGridLayout*>(layout());
  int column = 1;
  // Without the flip button the pick button takes column 1 and m_pFlipButton stays null, so users
  // of GetFlipButton must check it. With it, flip takes column 1 and pick column 2.
  if (withFlip) {
    m_pFlipButton = IconButton(this, FlipIcon());
    m_pFlipButton->setToolTip(tr("Flip the vector"));
    grid->addWidget(m_pFlipButton, 0, column++);
    connect(m_pFlipButton, &QPushButton::clicked, this,
            &MqPWVectorEditPick::slotFlipVectorButtonClicked);
  }
  m_pPickButton = IconButton(this, PickIcon());
  m_pPickButton->setToolTip(tr("Pick in a view"));
  grid->addWidget(m_pPickButton, 0, column);
  connect(m_pPickButton, &QPushButton::clicked, this, &MqPWVectorEditPick::slotButtonClicked);
}

MqPWVectorEditPick::~MqPWVectorEditPick() = default;

void MqPWVectorEditPick::SetPickButtonDown(bool down)
{
  m_pPickButton->setDown(down);
}

void MqPWVectorEditPick::slotButtonClicked()
{
  // Qt raises a button before it emits clicked, so it is pressed again here to look held during
  // the pick. SetPickButtonDown(false) releases it.
  m_pPickButton->setDown(true);
  emit signalWidgetPickButtonPressed(this, KX_SELECT_3D_COORDINATE);
}

void MqPWVectorEditPick::slotFlipVectorButtonClicked()
{
  float x, y, z;
  GetValue(x, y, z);
  // The text makes a round trip through numbers: "1 -2 3" becomes "-1 2 -3", and a word that does
  // not read counts as 0. SetValue writes quietly and clears the changed flag, so the new value
  // has to be announced explicitly afterwards.
  SetValue(-x, -y, -z);
  EmitValueChanged();
}

// ---- MqPWPlane

MqPWPlane::MqPWPlane(QWidget* parent, const char* name)
    : MqPWBase(parent, name ? name : "MqPWPlane")
{
  setWindowTitle(tr("Plane"));
  auto* grid = new QGridLayout(this);
  grid->setObjectName(QStringLiteral("KxQPlaneLayout"));
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(2);
  static const char* const kEditNames[4] = {"m_pLineEditA", "m_pLineEditB", "m_pLineEditC",
                                            "m_pLineEditD"};
  static const char* const kLabelNames[4] = {"m_pTextLabelX", "m_pTextLabelY", "m_pTextLabelZ",
                                             "m_pTextLabel0"};
  static const char* const kLabelTexts[4] = {"X +", "Y +", "Z +", "= 0"};
  for (int i = 0; i < 4; i++) {
    m_apEdit[i] = new QLineEdit(this);
    m_apEdit[i]->setObjectName(QString::fromLatin1(kEditNames[i]));
    auto* label = new QLabel(QString::fromLatin1(kLabelTexts[i]), this);
    label->setObjectName(QString::fromLatin1(kLabelNames[i]));
    // Two terms stand on each row, every field followed by its label. For i = 3 the field goes to
    // row 1, column 2 and its label to column 3, so the rows read "A X + B Y +" and "C Z + D = 0".
    grid->addWidget(m_apEdit[i], i / 2, (i % 2) * 2);
    grid->addWidget(label, i / 2, (i % 2) * 2 + 1);
    connect(m_apEdit[i], &QLineEdit::textChanged, this, &MqPWPlane::slotEditTextChanged);
    connect(m_apEdit[i], &QLineEdit::returnPressed, this, &MqPWPlane::slotEditReturnPressed);
    WatchFocusLoss(m_apEdit[i]);
  }
}

MqPWPlane::~MqPWPlane() = default;

void MqPWPlane::SetValue(float a, float b, float c, float d)
{
  const float values[4] = {a, b, c, d};
  for (int i = 0; i < 4; i++) ShowTextQuietly(m_apEdit[i], PlaneNumberText(values[i]));
  m_bChanged = false;
}

void MqPWPlane::GetValue(float& a, float& b, float& c, float& d) const
{
  // The order a, b, c, d must match the field order used in the constructor and in SetValue.
  float* values[4] = {&a, &b, &c, &d};
  for (int i = 0; i < 4; i++) *values[i] = KxQGetFloat(m_apEdit[i], 0.0f);
}

void MqPWPlane::SetIndeterminate(bool indeterminate)
{
  m_bIndeterminate = indeterminate;
  if (!indeterminate) return;
  for (QLineEdit* edit : m_apEdit) ShowTextQuietly(edit, QString());
}

void MqPWPlane::slotEditLostFocus()
{
  // Moving from one coefficient to the next keeps focus inside, so a half-typed plane is not
  // applied; the four are committed together once focus has left.
  if (!HasInnerFocus()) CommitIfChanged();
}

// ---- MqPWItemSpec

MqPWItemSpec::MqPWItemSpec(QWidget* parent, bool allowCoordinate, bool allowElement,
                           bool allowElementNode, const char* name)
    : MqPWBase(parent, name)
{
  auto* grid = new QGridLayout(this);
  grid->setObjectName(QStringLiteral("Grid layout"));
  grid->setContentsMargins(0, 0, 0, 0);
  auto* types = new QGridLayout;
  types->setObjectName(QStringLiteral("Item type radio group"));
  types->setContentsMargins(0, 0, 0, 0);
  types->setSpacing(0);
  // The type buttons span both columns, above the id field in column 0 and the pick button in
  // column 1.
  grid->addLayout(types, 0, 0, 1, 2);
  m_pItemTypeGroup = new QButtonGroup(this);
  struct TypeButton {
    const char* text;
    int id;
    bool allowed;
  };
  // "Node" is permitted in every case, so the group is never empty and the default chosen below
  // has a button.
  const TypeButton buttons[4] = {{"Node", KX_SELECT_NODE, true},
                                 {"Element", KX_SELECT_ELEMENT, allowElement},
                                 {"Elt Node", KX_SELECT_ELEMENT_NODE, allowElementNode},
                                 {"Coord", KX_SELECT_3D_COORDINATE, allowCoordinate}};
  for (int column = 0; column < 4; column++) {
    // A type that is not allowed leaves its column empty, as the column follows the table index
    // and not the number of buttons made.
    if (!buttons[column].allowed) continue;
    auto* button = new QRadioButton(tr(buttons[column].text), this);
    types->addWidget(button, 0, column);
    // The selection constant serves as the button id, which lets checkedId give the item type
    // without a lookup.
    m_pItemTypeGroup->addButton(button, buttons[column].id);
  }
  m_pEdit = new QLineEdit(this);
  grid->addWidget(m_pEdit, 1, 0);
  m_pPickButton = IconButton(this, PickIcon());
  m_pPickButton->setToolTip(tr("Pick in a view"));
  grid->addWidget(m_pPickButton, 1, 1);
  // The default is checked before toggled is connected, so construction does not run
  // slotItemTypeChanged and mark the widget as edited.
  m_pItemTypeGroup->button(allowCoordinate ? KX_SELECT_3D_COORDINATE : KX_SELECT_NODE)
      ->setChecked(true);
  // One change of type toggles two buttons, one off and one on, so the slot runs twice. It must
  // therefore stay harmless when repeated.
  for (QAbstractButton* button : m_pItemTypeGroup->buttons())
    connect(button, &QAbstractButton::toggled, this, &MqPWItemSpec::slotItemTypeChanged);
  connect(m_pEdit, &QLineEdit::textChanged, this, &MqPWItemSpec::slotEditTextChanged);
  connect(m_pEdit, &QLineEdit::returnPressed, this, &MqPWItemSpec::slotEditReturnPressed);
  // Focus leaving the widget from any of its controls commits a typed text; otherwise a
  // text typed before tabbing to a button would never be applied.
  WatchFocusLoss(m_pEdit);
  WatchFocusLoss(m_pPickButton);
  for (QAbstractButton* button : m_pItemTypeGroup->buttons()) WatchFocusLoss(button);
  connect(m_pPickButton, &QPushButton::clicked, this, &MqPWItemSpec::slotButtonClicked);
}

MqPWItemSpec::~MqPWItemSpec() = default;

void MqPWItemSpec::SetItemType(int itemType)
{
  // Checking a different button runs slotItemTypeChanged, which empties the ids, so call SetText
  // after SetItemType and not before. The flag is cleared last because that slot also marks an
  // edit. A type without a button leaves the choice as it was.
  if (QAbstractButton* button = m_pItemTypeGroup->button(itemType)) button->setChecked(true);
  m_bChanged = false;
}

int MqPWItemSpec::GetItemType() const
{
  return m_pItemTypeGroup->checkedId();
}

void MqPWItemSpec::SetText(const QString& text)
{
  ShowTextQuietly(m_pEdit, text);
  m_bChanged = false;
}

QString MqPWItemSpec::GetText() const
{
  return m_pEdit->text();
}

void MqPWItemSpec::SetIndeterminate(bool indeterminate)
{
  m_bIndeterminate = indeterminate;
  if (indeterminate) ShowTextQuietly(m_pEdit, QString());
}

void MqPWItemSpec::SetPickButtonDown(bool down)
{
  m_pPickButton->setDown(down);
}

void MqPWItemSpec::slotEditLostFocus()
{
  if (!HasInnerFocus()) CommitIfChanged();
}

void MqPWItemSpec::slotItemTypeChanged()
{
  // The ids of one item type mean nothing for another; the change waits for Return or
  // the focus leaving the widget.
  ShowTextQuietly(m_pEdit, QString());
  // The ids were emptied quietly, which does not count as an edit, so the change is marked by
  // hand.
  MarkEdited();
}

void MqPWItemSpec::slotButtonClicked()
{
  m_pPickButton->setDown(true);
  // The receiver gets the item type checked at this moment and so knows what kind of item to pick.
  emit signalWidgetPickButtonPressed(this, static_cast<KxSelectItemType>(GetItemType()));
}
