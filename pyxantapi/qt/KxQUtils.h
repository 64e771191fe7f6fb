#pragma once
// Small helpers of the Qt layer that dialogs and panels use over and over: numbers,
// vectors and colours in line edits, colour conversion, the selected rows of a list,
// dividing a splitter, placing a top-level window, asking for a password, and a blocker
// that keeps widgets' change handlers quiet while code sets their values.
//
// Numbers in line edits are read and written in the C locale whatever the user's locale
// is: a field holds "1.5", never "1,5".
#include <QList>
#include <QPointer>
#include <QSize>

#include "KxColor.h"   // byte colours by value
#include "KxVector.h"  // vectors by value

class KxIntArray;
class KxString;
class QColor;
class QLineEdit;
class QObject;
class QSplitter;
class QString;
class QTreeWidget;
class QWidget;

// Each returns `defaultValue` when the edit's text is empty or does not read.
float KxQGetFloat(QLineEdit* edit, float defaultValue);
double KxQGetDouble(QLineEdit* edit, double defaultValue);
int KxQGetInt(QLineEdit* edit, int defaultValue);
// Three numbers separated by commas (`commas`) or blanks; empty fields are skipped and
// fields past the third are ignored. A number outside a float's range does not read.
KxVector KxQGetVector(QLineEdit* edit, const KxVector& defaultValue, bool commas);
KxVectorD KxQGetVectorD(QLineEdit* edit, const KxVectorD& defaultValue, bool commas);
// Three whole numbers 0..255 separated by single blanks.
KxColor3ub KxQGetColor(QLineEdit* edit, const KxColor3ub& defaultValue);

// The edit is never laid out narrower than its text (a number cut on its left reads as
// another number), and an edit the user is not typing into shows its text from the start.
void KxQShowTextWhole(QLineEdit* edit);

// The text goes through setText, so the edit's own signals fire. A format is a printf-style
// format from code, with one floating-point conversion.
void KxQSetFloat(QLineEdit* edit, float value, const char16_t* format);
void KxQSetDouble(QLineEdit* edit, double value, const char16_t* format);
void KxQSetInt(QLineEdit* edit, int value);
void KxQSetColor(QLineEdit* edit, const KxColor3ub& color);
// Components joined by ",  " with `commas`, else by two blanks.
void KxQSetVector(QLineEdit* edit, const KxVector& value, const char16_t* format, bool commas);
void KxQSetVectorD(QLineEdit* edit, const KxVectorD& value, const char16_t* format, bool commas);

// The text forms behind the edits, for callers holding text.
bool KxQReadVectorText(const QString& text, bool commas, double out[3]);
bool KxQReadColorText(const QString& text, KxColor3ub* out);

KxColor3ub KxQToKxColor(const QColor& color);
QColor KxQToQColor(const KxColor3ub& color);

// The 0-based positions of the selected top-level items; child items are not visited.
bool KxQGetSelectedItems(KxIntArray& rows, QTreeWidget* view);
// Divides the first two parts of the splitter as first : second (equal or unusable ratios
// give halves); the others keep their sizes. Nothing for fewer than two parts. Also for a
// splitter that has no size yet: the division holds once it is laid out.
void KxQSetSplitterRatio(QSplitter* splitter, float first, float second);

// Points of a window for KxQPlaceWindow; horizontal and vertical bits combine, the centre
// bit serves both directions.
enum KxQPlacePoint {
  KxQPlaceCenter = 0x01,
  KxQPlaceLeft = 0x10,
  KxQPlaceRight = 0x20,
  KxQPlaceTop = 0x40,
  KxQPlaceBottom = 0x80,
};
// Moves the top-level `window` so that its `anchor` point lies on the `referencePoint` of
// `reference` (null: the application's main widget, else the desktop), kept on the
// desktop. Nothing for a null window or when either is not a top-level window.
void KxQPlaceWindow(QWidget* window, int referencePoint, QWidget* reference, int anchor);

// The room a top-level `window` has on its screen (that of its parent, else the primary
// one): the screen's free room less a window frame of common size, which a window manager
// adds outside.
QSize KxQRoomOnScreen(const QWidget* window);
// The size `wanted` for the top-level `window`, no larger than the free room of its screen
// (that of its parent, else the primary one) less a window frame of common size, which a
// window manager adds outside, and no smaller than what its layout needs.
QSize KxQSizeWithinScreen(const QWidget* window, QSize wanted);

// Whether the program runs on a display: false on Qt's platforms without windows
// ("offscreen", "minimal"), where no box can be clicked and no window shows.
bool KxQHasDisplay();

// Qt's one-line input dialog with hidden characters. True and the text in `*password` when
// confirmed; false, and `*password` unchanged, on cancel or for a null `password`.
bool KxQGetPassword(const KxString& caption, const KxString& label, KxString* password,
                    QWidget* parent);

// Blocks objects' signals for its lifetime. An object whose signals were blocked already is
// left alone, so it stays blocked afterwards; an object destroyed meanwhile is skipped.
class KxQSignalBlocker {
 public:
  KxQSignalBlocker() = default;
  explicit KxQSignalBlocker(QObject* object);
  explicit KxQSignalBlocker(const QList<QObject*>& objects);
  ~KxQSignalBlocker();
  KxQSignalBlocker(const KxQSignalBlocker&) = delete;
  KxQSignalBlocker& operator=(const KxQSignalBlocker&) = delete;

  void Block(QObject* object);
  void Unblock(QObject* object);
  void UnblockAll();

 private:
  QList<QPointer<QObject>> m_blocked;
};
