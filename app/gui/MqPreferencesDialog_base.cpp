#include "MqPreferencesDialog_base.h"

#include <QEvent>
#include <QMoveEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

// The reset picture lives in a resource file of the application library; a static
// library keeps it only when someone names it.
static void InitPreferencesResources()
{
  Q_INIT_RESOURCE(MqPreferencesDialog);
}

MqPreferencesDialog_base::MqPreferencesDialog_base(QWidget* parent, const char* name, bool modal,
                                                   Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
  InitPreferencesResources();
  if (name) setObjectName(QString::fromLatin1(name));
  setModal(modal);
  setupUi(this);
  // The whole form's size, asked before its groups move into the scroll area (whose own
  // hint is a small fixed one).
  QSize whole = QSize(721, 650).expandedTo(minimumSizeHint());
  ScrollPagesAboveButtons();
  whole = whole.expandedTo(ContentSize());
  resize(FittedToScreen(whole));
}

// The groups of the form stand in a scroll area above the row of buttons: on a screen
// lower than the form, the groups scroll and OK and Cancel stay in reach.
void MqPreferencesDialog_base::ScrollPagesAboveButtons()
{
  auto* form = qobject_cast<QGridLayout*>(layout());
  QLayout* buttons = findChild<QLayout*>(QStringLiteral("layout9"));
  if (!form || !buttons) return;
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("m_pPreferencesPage"));
  auto* pageGrid = new QGridLayout(page);
  pageGrid->setSpacing(form->spacing());
  pageGrid->setContentsMargins(0, 0, 0, 0);
  // The page never narrows below what its groups need: the scroll area scrolls instead.
  pageGrid->setSizeConstraint(QLayout::SetMinimumSize);
  for (int i = form->count() - 1; i >= 0; i--) {
    int row = 0, column = 0, rows = 1, columns = 1;
    form->getItemPosition(i, &row, &column, &rows, &columns);
    QLayoutItem* item = form->takeAt(i);
    if (item->layout() == buttons) continue;  // put back below the scroll area
    if (QWidget* widget = item->widget()) {
      pageGrid->addWidget(widget, row, column, rows, columns);
      delete item;
    } else if (QLayout* inner = item->layout()) {
      inner->setParent(nullptr);
      pageGrid->addLayout(inner, row, column, rows, columns);
    } else {
      pageGrid->addItem(item, row, column, rows, columns);
    }
  }
  const QMargins margins = form->contentsMargins();
  delete form;
  buttons->setParent(nullptr);
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("m_pPreferencesScrollArea"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(page);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(margins);
  outer->setSpacing(6);
  outer->addWidget(scroll, 1);
  outer->addLayout(buttons);
}

// The groups' own size with the vertical scroll bar beside them and the buttons below, so
// that no column is cut where the screen has room.
QSize MqPreferencesDialog_base::ContentSize() const
{
  auto* scroll = findChild<QScrollArea*>(QStringLiteral("m_pPreferencesScrollArea"));
  if (!scroll || !scroll->widget() || !layout()) return QSize();
  const QMargins margins = layout()->contentsMargins();
  const int bar = scroll->verticalScrollBar()->sizeHint().width();
  const QSize page = scroll->widget()->sizeHint();
  QLayout* buttons = findChild<QLayout*>(QStringLiteral("layout9"));
  const int below = (buttons ? buttons->sizeHint().height() : 40) + layout()->spacing();
  return QSize(page.width() + bar + margins.left() + margins.right(),
               page.height() + margins.top() + margins.bottom() + below);
}

// The frame a window manager adds outside the dialog (title bar and border): known only once
// the manager has framed the shown dialog. Until then, and where no manager frames it, a
// frame of common size is allowed for, so that the framed dialog still fits.
QSize MqPreferencesDialog_base::FrameAllowance() const
{
  const QSize frame = frameGeometry().size() - geometry().size();
  if (!isVisible() || (frame.width() <= 0 && frame.height() <= 0)) return QSize(16, 40);
  return frame;
}

// The size asked for, within the free room of the dialog's screen less its window frame.
QSize MqPreferencesDialog_base::FittedToScreen(QSize wanted) const
{
  const QScreen* place = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!place) return wanted;
  return wanted.boundedTo(place->availableGeometry().size() - FrameAllowance());
}

// The dialog, frame included, within the free room of its screen: smaller where it is too
// large, moved where it stands out.
void MqPreferencesDialog_base::KeepOnScreen()
{
  const QScreen* place = screen();
  if (!place) return;
  const QSize fitted = FittedToScreen(size());
  if (fitted != size()) resize(fitted);
  const QRect room = place->availableGeometry();
  // Until the manager has framed the dialog, the frame it will add is allowed for: a
  // title bar above, a border of half the allowance's width around. The dialog is placed
  // by where its frame will stand, whatever order the manager's framing and its placing
  // reach the program in.
  const QRect frame = frameGeometry();
  const bool framed = frame.size() != geometry().size();
  const QSize allowance = FrameAllowance();
  const int border = allowance.width() / 2;
  const QRect expected =
      framed ? frame : geometry().adjusted(-border, border - allowance.height(), border, border);
  QRect outer = expected;
  if (outer.bottom() > room.bottom()) outer.moveBottom(room.bottom());
  if (outer.right() > room.right()) outer.moveRight(room.right());
  if (outer.top() < room.top()) outer.moveTop(room.top());
  if (outer.left() < room.left()) outer.moveLeft(room.left());
  // move() places the frame's corner where the window is framed, the window's own corner
  // where it is not yet.
  if (outer.topLeft() != expected.topLeft())
    move(framed ? outer.topLeft() : outer.topLeft() + (geometry().topLeft() - expected.topLeft()));
}

void MqPreferencesDialog_base::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  // Shown, the groups have their style's sizes.
  resize(FittedToScreen(size().expandedTo(ContentSize())));
  KeepOnScreen();
}

// A window manager frames the dialog after it is shown, and places it: the frame it adds
// is known from then on, and the dialog is fitted again with it.
void MqPreferencesDialog_base::moveEvent(QMoveEvent* event)
{
  QDialog::moveEvent(event);
  if (!isVisible() || m_bKeepingOnScreen) return;
  const QScreen* place = screen();
  if (!place || place->availableGeometry().contains(frameGeometry())) return;
  m_bKeepingOnScreen = true;
  KeepOnScreen();
  m_bKeepingOnScreen = false;
}

MqPreferencesDialog_base::~MqPreferencesDialog_base() = default;

void MqPreferencesDialog_base::languageChange()
{
  retranslateUi(this);
}

void MqPreferencesDialog_base::changeEvent(QEvent* event)
{
  if (event->type() == QEvent::LanguageChange) languageChange();
  QDialog::changeEvent(event);
}
