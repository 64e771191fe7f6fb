/*
 * Carries values between line edits and the library's numbers, vectors and colours, and does small
 * jobs on lists, splitters and windows. Reading takes the edit's text through a parser and falls
 * back to the caller's default when that refuses it; writing formats the value and ends in
 * SetEditText. The functions keep no state between calls. KxQSignalBlocker does: it lists the
 * objects it blocked itself and releases just those.
 */
#include "KxQUtils.h"

#include <QColor>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QScreen>
#include <QSplitter>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTreeWidget>
#include <QWidget>
#include <cfloat>
#include <cmath>

#include "KxArray.h"
#include "KxQApplication.h"
#include "KxQString.h"
#include "KxString.h"

namespace {
// A null edit reads as empty text, which no parser here accepts, so the getters return their
// default for it too.
QString EditText(QLineEdit* edit)
{
  return edit ? edit->text() : QString();
}

void SetEditText(QLineEdit* edit, const KxString& text)
{
  if (edit) edit->setText(KxQToQString(text));
}

KxString FormatNumber(const char16_t* format, double value)
{
  return KxString::Formatted(format, value);
}

bool FitsFloat(double value)
{
  return std::isfinite(value) && std::fabs(value) <= double(FLT_MAX);
}
}  // namespace

bool KxQReadVectorText(const QString& text, bool commas, double out[3])
{
  const QStringList parts =
      text.split(commas ? QLatin1Char(',') : QLatin1Char(' '), Qt::SkipEmptyParts);
  if (parts.size() < 3) return false;
  // Collected here first, so that `out` is untouched when a later field fails, as with "1,x,3".
  double values[3];
  for (int i = 0; i < 3; i++) {
    bool ok = false;
    values[i] = parts[i].toDouble(&ok);
    if (!ok) return false;
  }
  for (int i = 0; i < 3; i++) out[i] = values[i];
  return true;
}

bool KxQReadColorText(const QString& text, KxColor3ub* out)
{
  // Empty fields are kept here, unlike in the vector reader: "10  20 30" with two blanks has an
  // empty second field and does not read. Fields past the third are ignored.
  const QStringList parts = text.split(QLatin1Char(' '));
  if (parts.size() < 3) return false;
  int values[3];
  for (int i = 0; i < 3; i++) {
    bool ok = false;
    values[i] = parts[i].toInt(&ok, 10);
    // A component beyond a byte is an error, not a colour of the byte's remainder.
    if (!ok || values[i] < 0 || values[i] > 255) return false;
  }
  *out = KxColor3ub(static_cast<unsigned char>(values[0]), static_cast<unsigned char>(values[1]),
                    static_cast<unsigned char>(values[2]));
  return true;
}

float KxQGetFloat(QLineEdit* edit, float defaultValue)
{
  bool ok = false;
  const float value = EditText(edit).toFloat(&ok);
  return ok ? value : defaultValue;
}

double KxQGetDouble(QLineEdit* edit, double defaultValue)
{
  bool ok = false;
  const double value = EditText(edit).toDouble(&ok);
  return ok ? value : defaultValue;
}

int KxQGetInt(QLineEdit* edit, int defaultValue)
{
  // `ok` also turns false for a fraction or an overflow, so "1.5" and "3000000000" give the
  // default rather than a rounded or wrapped number.
  bool ok = false;
  const int value = EditText(edit).toInt(&ok, 10);
  return ok ? value : defaultValue;
}

KxVector KxQGetVector(QLineEdit* edit, const KxVector& defaultValue, bool commas)
{
  double v[3];
  if (!KxQReadVectorText(EditText(edit), commas, v)) return defaultValue;
  if (!FitsFloat(v[0]) || !FitsFloat(v[1]) || !FitsFloat(v[2])) return defaultValue;
  return KxVector(float(v[0]), float(v[1]), float(v[2]));
}

KxVectorD KxQGetVectorD(QLineEdit* edit, const KxVectorD& defaultValue, bool commas)
{
  double v[3];
  if (!KxQReadVectorText(EditText(edit), commas, v)) return defaultValue;
  return KxVectorD(v[0], v[1], v[2]);
}

KxColor3ub KxQGetColor(QLineEdit* edit, const KxColor3ub& defaultValue)
{
  KxColor3ub color;
  return KxQReadColorText(EditText(edit), &color) ? color : defaultValue;
}

// The edit must not be null. Call this again after the text changes, since the width is worked out
// from the current text.
void KxQShowTextWhole(QLineEdit* edit)
{
  // The width the edit's own size hint gives a text of this length: the text, the edit's
  // inner margins and its frame.
  const QMargins margins = edit->textMargins();
  const int textWidth = edit->fontMetrics().horizontalAdvance(edit->text()) + 2 * 2 +
                        margins.left() + margins.right() + 1;
  QStyleOptionFrame option;
  option.initFrom(edit);
  option.rect = edit->rect();
  option.lineWidth = edit->hasFrame()
                         ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                         : 0;
  const QSize needed = edit->style()->sizeFromContents(
      QStyle::CT_LineEdit, &option, QSize(textWidth, edit->fontMetrics().height()), edit);
  // The minimum follows the text both ways, so a shorter text lowers it again; the comparison
  // spares the layout a pass when nothing has changed.
  if (edit->minimumWidth() != needed.width()) edit->setMinimumWidth(needed.width());
  if (!edit->hasFocus()) edit->setCursorPosition(0);
}

void KxQSetFloat(QLineEdit* edit, float value, const char16_t* format)
{
  SetEditText(edit, FormatNumber(format, double(value)));
}

void KxQSetDouble(QLineEdit* edit, double value, const char16_t* format)
{
  SetEditText(edit, FormatNumber(format, value));
}

void KxQSetInt(QLineEdit* edit, int value)
{
  SetEditText(edit, KxString::Formatted(u"%d", value));
}

void KxQSetColor(QLineEdit* edit, const KxColor3ub& color)
{
  SetEditText(edit, KxString::Formatted(u"%d %d %d", int(color.r), int(color.g), int(color.b)));
}

void KxQSetVectorD(QLineEdit* edit, const KxVectorD& value, const char16_t* format, bool commas)
{
  const KxString separator(commas ? u",  " : u"  ");
  SetEditText(edit, FormatNumber(format, value.x) + separator + FormatNumber(format, value.y) +
                        separator + FormatNumber(format, value.z));
}

void KxQSetVector(QLineEdit* edit, const KxVector& value, const char16_t* format, bool commas)
{
  KxQSetVectorD(edit, KxVectorD(value), format, commas);
}

// The alpha value is dropped; KxQToQColor gives an opaque colour back.
KxColor3ub KxQToKxColor(const QColor& color)
{
  return KxColor3ub(static_cast<unsigned char>(color.red()),
                    static_cast<unsigned char>(color.green()),
                    static_cast<unsigned char>(color.blue()));
}

QColor KxQToQColor(const KxColor3ub& color)
{
  return QColor(color.r, color.g, color.b);
}

bool KxQGetSelectedItems(KxIntArray& rows, QTreeWidget* view)
{
  // Emptied before the null check, so a null view gives no rows instead of the caller's old ones.
  // The result is true in either case.
  rows.Free();
  if (!view) return true;
  for (int i = 0; i < view->topLevelItemCount(); i++)
    if (view->topLevelItem(i)->isSelected()) rows.Add(i);
  return true;
}

void KxQSetSplitterRatio(QSplitter* splitter, float first, float second)
{
  if (!splitter) return;
  QList<int> sizes = splitter->sizes();
  if (sizes.size() < 2) return;
  // Ratios of 1 : 3 on parts of 200 and 200 give f = 0.25 and sizes of 100 and 300. Equal values,
  // 0 : 0 among them, skip the division and keep one half; -1 : 3 gives -0.5, which is raised to 0
  // below.
  double f = 0.5;
  if (first != second && double(first) + double(second) > 0.0)
    f = double(first) / (double(first) + double(second));
  // A negative or endless part would put the divider outside the splitter.
  if (std::isnan(f)) f = 0.5;
  f = f < 0.0 ? 0.0 : (f > 1.0 ? 1.0 : f);
  long long s = static_cast<long long>(sizes[0]) + sizes[1];
  // A splitter not laid out yet has no sizes: the ratio is asked of a nominal width, which
  // the splitter scales to its real one, instead of collapsing both parts to nothing.
  if (s <= 0) s = 1000;
  // Rounded down, with the remainder going to the second part so that the total is kept: 401 in
  // halves becomes 200 and 201.
  const long long a = static_cast<long long>(double(s) * f);
  sizes[0] = int(a);
  sizes[1] = int(s - a);
  splitter->setSizes(sizes);
}

QSize KxQRoomOnScreen(const QWidget* window)
{
  const QWidget* placed = window && window->parentWidget() ? window->parentWidget() : window;
  const QScreen* screen =
      placed && placed->screen() ? placed->screen() : QGuiApplication::primaryScreen();
  // Without a screen there is nothing to limit the window, so Qt's largest widget size is
  // returned.
  if (!screen) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  const QSize frame(16, 40);
  return screen->availableGeometry().size() - frame;
}

QSize KxQSizeWithinScreen(const QWidget* window, QSize wanted)
{
  if (!window) return wanted;
  // The minimum is applied last and wins: a window whose layout needs a height of 1100 gets it
  // even where the screen has room for 1040.
  return wanted.boundedTo(KxQRoomOnScreen(window)).expandedTo(window->minimumSizeHint());
}

void KxQPlaceWindow(QWidget* window, int referencePoint, QWidget* reference, int anchor)
{
  if (!window) return;
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect desktop = screen ? screen->virtualGeometry() : QRect();
  QRect ref;
  if (!reference) {
    // The main widget cannot serve as its own reference; when it is the window being placed, the
    // desktop is used.
    auto* app = qobject_cast<KxQApplication*>(QCoreApplication::instance());
    QWidget* main = app ? app->GetMainWidget() : nullptr;
    if (main && main != window) reference = main;
  }
  if (reference) {
    if (!reference->isWindow()) return;
    ref = reference->frameGeometry();
  } else {
    ref = desktop;
  }
  if (!window->isWindow()) return;
  // QRect::right() is left + width - 1, so the extents are one less than the size too.
  // Right-aligning a window 200 wide to a reference spanning 0 to 999 gives 999 - 199 = 800, and
  // its last column falls on 999.
  const int w = window->width() - 1;
  const int h = window->height() - 1;

  // Works out one axis: first the point on the reference, then the window's near edge from the
  // anchor. Centring a width of 200 (extent 199) on 0 to 999 gives 499 - 99 = 400. The low bit
  // goes before the high one and both before the centre, so KxQPlaceCenter may be combined with an
  // edge of the other axis. An axis with no matching bit gives 0.
  auto place = [](int low, int high, int refBits, int anchorBits, int lowBit, int highBit,
                  int extent) {
    int point;
    if (refBits & lowBit)
      point = low;
    else if (refBits & highBit)
      point = high;
    else if (refBits & KxQPlaceCenter)
      point = low + (high - low) / 2;
    else
      return 0;
    if (anchorBits & lowBit) return point;
    if (anchorBits & highBit) return point - extent;
    if (anchorBits & KxQPlaceCenter) return point - extent / 2;
    return 0;
  };
  int x = place(ref.left(), ref.right(), referencePoint, anchor, KxQPlaceLeft, KxQPlaceRight, w);
  int y = place(ref.top(), ref.bottom(), referencePoint, anchor, KxQPlaceTop, KxQPlaceBottom, h);
  // The far edges are corrected before the near ones, so a window larger than the desktop keeps
  // its top left corner in view: 1200 wide on a desktop ending at 999 gives -200 here and 0 below.
  if (x + w > desktop.right()) x = desktop.right() - w;
  if (y + h > desktop.bottom()) y = desktop.bottom() - h;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  window->move(x, y);
}

bool KxQGetPassword(const KxString& caption, const KxString& label, KxString* password,
                    QWidget* parent)
{
  if (!password) return false;
  bool ok = false;
  const QString text = QInputDialog::getText(parent, KxQToQString(caption), KxQToQString(label),
                                             QLineEdit::Password, QString(), &ok);
  // Confirming an empty field is an answer, not a cancel. A null QString would become a null
  // KxString, so it is replaced by an empty one first.
  if (!ok) return false;
  *password = KxQToKxString(text.isNull() ? QString(QLatin1String("")) : text);
  return true;
}

KxQSignalBlocker::KxQSignalBlocker(QObject* object)
{
  Block(object);
}

KxQSignalBlocker::KxQSignalBlocker(const QList<QObject*>& objects)
{
  for (QObject* object : objects) Block(object);
}

KxQSignalBlocker::~KxQSignalBlocker()
{
  UnblockAll();
}

void KxQSignalBlocker::Block(QObject* object)
{
  // With nested blockers on one object only the outer one lists it, so the end of the inner one
  // does not release it early. For the same reason an object given twice is listed once.
  if (!object || object->signalsBlocked()) return;
  object->blockSignals(true);
  m_blocked.append(QPointer<QObject>(object));
}

void KxQSignalBlocker::Unblock(QObject* object)
{
  // An object that is not in the list was blocked by someone else, or not at all, and is left as
  // it is.
  for (int i = 0; i < m_blocked.size(); i++) {
    if (m_blocked[i] == object) {
      m_blocked.removeAt(i);
      // A null argument matches an entry whose object has been destroyed; that entry is just
      // removed.
      if (object) object->blockSignals(false);
      return;
    }
  }
}

void KxQSignalBlocker::UnblockAll()
{
  for (const QPointer<QObject>& object : m_blocked)
    if (object) object->blockSignals(false);
  // With the list empty, the destructor has nothing left to release after an explicit call, and a
  // block set by other code in between stays.
  m_blocked.clear();
}

bool KxQHasDisplay()
{
  // Ask only once the application object exists: before that the platform name is empty and the
  // answer would be true.
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}
