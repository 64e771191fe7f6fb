// Line-edit values, colours, selected rows, splitter ratios, window placement, the password
// prompt and the signal blocker.
#include <gtest/gtest.h>

#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <cmath>

#include "KxArray.h"
#include "KxQString.h"
#include "KxQUtils.h"
#include "QtLayerTestSupport.h"

namespace {
// Checks helpers that carry numbers, vectors, colours and passwords between Qt widgets and the
// library's types, and others that arrange splitters and windows or block signals. Most tests walk
// a table of cases, with a trace that names the failing row. The reading helpers take a default,
// and a text that does not read gives back that default whole. Two tests change state shared by
// the program, namely the default locale and the main widget.
class UtilsTest : public qttest::QtTest {};

// None of the readable cases contains these values, so a returned default cannot be mistaken for a
// parsed number.
const KxVectorD kDefault(-7, -8, -9);

// When reads is false the three numbers are not looked at and kDefault is expected instead. The
// commas flag selects the separator passed to the readers.
struct VectorCase {
  const char* text;
  bool commas;
  bool reads;
  double x, y, z;
};
}  // namespace

TEST_F(UtilsTest, VectorFieldsReadThreeNumbersOrGiveTheDefault)
{
  // A German locale must not change how numbers read.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const VectorCase cases[] = {
      {"1.5,  2,  3", true, true, 1.5, 2, 3},
      {"1.5 2 3", false, true, 1.5, 2, 3},
      {"  1e2   -2.25    3  ", false, true, 100, -2.25, 3},
      {"1,,2,3,99", true, true, 1, 2, 3},  // empty fields skipped, extra ignored
      {"1, 2 3", true, false, 0, 0, 0},    // "2 3" is one field, not a number
      {"1,5 2 3", false, false, 0, 0, 0},  // a decimal comma is not a number
      {"1.5,  2", true, false, 0, 0, 0},   // too few fields
      {"1 x 3", false, false, 0, 0, 0},    // a field that is not a number
      {"", false, false, 0, 0, 0},
  };
  QLineEdit edit;
  for (const VectorCase& c : cases) {
    SCOPED_TRACE(c.text);
    edit.setText(QString::fromLatin1(c.text));
    const KxVectorD d = KxQGetVectorD(&edit, kDefault, c.commas);
    const KxVector f = KxQGetVector(&edit, KxVector(kDefault), c.commas);
    // A single bad field discards the good ones too: "1 x 3" gives -7, -8, -9 and not 1, -8, 3.
    const KxVectorD want = c.reads ? KxVectorD(c.x, c.y, c.z) : kDefault;
    EXPECT_EQ(want.x, d.x);
    EXPECT_EQ(want.y, d.y);
    EXPECT_EQ(want.z, d.z);
    EXPECT_EQ(float(want.x), f.x);
    EXPECT_EQ(float(want.z), f.z);
  }
  // A double beyond a float's range reads as a double only.
  edit.setText(QStringLiteral("1 1e300 2"));
  // 1e300 fits a double but lies far above a float's largest value of about 3.4e38, so the float
  // reader falls back to its default.
  EXPECT_EQ(1e300, KxQGetVectorD(&edit, kDefault, false).y);
  EXPECT_EQ(-8.0f, KxQGetVector(&edit, KxVector(kDefault), false).y);
  // The default locale is global to the program. The checks above do not return early on failure,
  // so this restore is still reached.
  QLocale::setDefault(saved);
}

TEST_F(UtilsTest, WrittenFieldsReadBackAndFireTheEditsSignals)
{
  QLineEdit edit;
  QSignalSpy changed(&edit, &QLineEdit::textChanged);
  for (bool commas : {true, false}) {
    // These values are exact in a float and fit the six significant digits of %g, so they read
    // back equal. 1e6 is the smallest power of ten that %g writes with an exponent, which brings
    // the exponent's form into the test.
    KxQSetVector(&edit, KxVector(1.25f, -2.5f, 1e6f), u"%g", commas);
    // The library's formatter writes three exponent digits.
    EXPECT_EQ(commas ? "1.25,  -2.5,  1e+006" : "1.25  -2.5  1e+006", edit.text().toStdString());
    const KxVector v = KxQGetVector(&edit, KxVector(), commas);
    EXPECT_EQ(1.25f, v.x);
    EXPECT_EQ(-2.5f, v.y);
    EXPECT_EQ(1e6f, v.z);
  }
  KxQSetVectorD(&edit, KxVectorD(0.1, 0.2, 0.3), u"%.3f", false);
  EXPECT_EQ(QStringLiteral("0.100  0.200  0.300"), edit.text());
  EXPECT_EQ(0.2, KxQGetVectorD(&edit, KxVectorD(), false).y);

  KxQSetDouble(&edit, 2.5, u"%.2f");
  EXPECT_EQ(QStringLiteral("2.50"), edit.text());
  EXPECT_EQ(2.5, KxQGetDouble(&edit, 0));
  KxQSetFloat(&edit, 0.125f, u"%g");
  EXPECT_EQ(0.125f, KxQGetFloat(&edit, 0));
  KxQSetInt(&edit, -42);
  EXPECT_EQ(-42, KxQGetInt(&edit, 0));
  // Two vector writes in the loop, then one each for the double vector, double, float and int make
  // 6. textChanged fires only when the text differs, so every write here must produce a new text.
  EXPECT_EQ(6, changed.count());

  // Each text is read as int and as float, with 9 marking the default. "1.5" is no int but a
  // float, "1e40" is too large for a float, and "99999999999" overflows an int yet reads as a
  // float near 1e11.
  struct {
    const char* text;
    int i;
    float f;
  } scalars[] = {{"", 9, 9.0f},    {"abc", 9, 9.0f},  {"12abc", 9, 9.0f},       {" 12 ", 12, 12.0f},
                 {"1.5", 9, 1.5f}, {"1e40", 9, 9.0f}, {"99999999999", 9, 1e11f}};
  for (const auto& c : scalars) {
    SCOPED_TRACE(c.text);
    edit.setText(QString::fromLatin1(c.text));
    EXPECT_EQ(c.i, KxQGetInt(&edit, 9));
    EXPECT_EQ(c.f, KxQGetFloat(&edit, 9.0f));
  }
}

TEST_F(UtilsTest, ColourFieldsAndConversions)
{
  const KxColor3ub def(1, 2, 3);
  // Channels outside 0..255 are not clamped: 256 or -1 makes the whole field give the default. A
  // fourth number is ignored, while fewer than three do not read.
  struct {
    const char* text;
    KxColor3ub want;
  } cases[] = {{"255 128 0", KxColor3ub(255, 128, 0)},
               {"0 0 0 77", KxColor3ub(0, 0, 0)},
               {"255 128", def},
               {"255  128 0", def},  // single blanks only: an empty field does not read
               {"256 0 0", def},
               {"-1 0 0", def},
               {"a b c", def}};
  QLineEdit edit;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    edit.setText(QString::fromLatin1(c.text));
    EXPECT_TRUE(c.want == KxQGetColor(&edit, def));
  }
  KxQSetColor(&edit, KxColor3ub(10, 200, 255));
  EXPECT_EQ(QStringLiteral("10 200 255"), edit.text());

  const QColor q = KxQToQColor(KxColor3ub(10, 200, 255));
  EXPECT_EQ(QColor(10, 200, 255), q);
  EXPECT_TRUE(KxColor3ub(10, 200, 255) == KxQToKxColor(q));
}

TEST_F(UtilsTest, SelectedItemsAreTopLevelPositions)
{
  QTreeWidget tree;
  // Multi-selection lets the selections made below stand side by side.
  tree.setSelectionMode(QAbstractItemView::MultiSelection);
  for (int i = 0; i < 5; i++) new QTreeWidgetItem(&tree, QStringList(QString::number(i)));
  auto* child = new QTreeWidgetItem(tree.topLevelItem(0), QStringList(QStringLiteral("child")));
  tree.topLevelItem(1)->setSelected(true);
  tree.topLevelItem(3)->setSelected(true);
  // The child is row 0 of its parent. It must not be reported as position 0, so the expected
  // result stays at the two top-level rows 1 and 3.
  child->setSelected(true);
  KxIntArray rows(99);
  EXPECT_TRUE(KxQGetSelectedItems(rows, &tree));
  ASSERT_EQ(2, rows.GetCount());
  EXPECT_EQ(1, rows[0]);
  EXPECT_EQ(3, rows[1]);
}

TEST_F(UtilsTest, SplitterRatios)
{
  // The first part gets its share of the two parts' sum and the second the rest: 4 to 6 over 1000
  // gives 400 and 600, and 1 to 1 over 301 gives 150 and 151. A third part keeps its size. For -1
  // to 3 over 200 the share would be -100, so the first part is held at 0 and the second takes
  // 200.
  struct {
    float first, second;
    QList<int> before, after;
  } cases[] = {
      {4, 6, {500, 500}, {400, 600}},         {1, 1, {301, 0}, {150, 151}},
      {1, 2, {100, 200, 50}, {100, 200, 50}}, {0, 0, {10, 290}, {150, 150}},
      {-1, 1, {100, 100}, {100, 100}},  // sum 0: halves
      {-5, 1, {100, 100}, {100, 100}},  // a negative sum: halves
      {-1, 3, {100, 100}, {0, 200}},    // a negative part: pinned to the end
      {NAN, 1, {100, 100}, {100, 100}},       {INFINITY, 1, {100, 100}, {100, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " : " << c.second);
    // Without handles and at the parts' total width, Qt keeps the sizes as set.
    QSplitter splitter;
    splitter.setHandleWidth(0);
    int total = 0;
    for (int size : c.before) {
      splitter.addWidget(new QWidget);
      total += size;
    }
    splitter.resize(total, 100);
    splitter.setSizes(c.before);
    // The expected sizes hold only if Qt accepted the starting ones unchanged, so the test stops
    // here if it adjusted them.
    ASSERT_EQ(c.before, splitter.sizes());
    KxQSetSplitterRatio(&splitter, c.first, c.second);
    EXPECT_EQ(c.after, splitter.sizes());
  }
  // A splitter not laid out yet keeps the ratio for its first layout.
  QSplitter fresh;
  fresh.setHandleWidth(0);
  fresh.addWidget(new QWidget);
  fresh.addWidget(new QWidget);
  // The ratio is given before there is a width to divide. Once the splitter is 400 wide, 1 to 3
  // must come out as 100 and 300.
  KxQSetSplitterRatio(&fresh, 1, 3);
  fresh.resize(400, 100);
  fresh.show();
  QCoreApplication::processEvents();
  EXPECT_EQ((QList<int>{100, 300}), fresh.sizes());
  QSplitter single;
  single.addWidget(new QWidget);
  KxQSetSplitterRatio(&single, 1, 2);  // fewer than two parts: nothing
  KxQSetSplitterRatio(nullptr, 1, 2);
  EXPECT_EQ(1, single.sizes().size());
}

TEST_F(UtilsTest, WindowsArePlacedOnAReferenceAndKeptOnTheDesktop)
{
  const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
  // The cases below assume room for the reference and the window; on a smaller desktop the push
  // back onto the screen could change the expected positions.
  ASSERT_GE(desktop.width(), 600);
  QWidget reference;
  // QRect's right and bottom are the last pixels inside, that is x + width - 1, so the odd sizes
  // leave even spans of 200 and 100 with whole-number centres.
  reference.setGeometry(100, 100, 201, 101);  // right 300, bottom 200
  QWidget window;
  window.resize(51, 21);  // w' 50, h' 20
  // The window's anchor point is laid on the reference's point. In these cases 0x10 and 0x20 pick
  // the left and right edge, 0x40 and 0x80 the top and bottom, and 0x01 the centre. For the third
  // row the reference's top right is 300, 100, and taking off the window's spans 50 and 20 gives
  // 250, 80.
  struct {
    int referencePoint, anchor;
    QPoint at;
  } cases[] = {
      {0x01, 0x01, {175, 140}},                // centres
      {0x80 | 0x10, 0x40 | 0x10, {100, 200}},  // below, left edges aligned
      {0x40 | 0x20, 0x80 | 0x20, {250, 80}},   // above, right edges aligned
      {0x80, 0x40, {0, 200}},                  // no horizontal point: x = 0
      {0x10 | 0x40, 0x20 | 0x80, {50, 80}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.referencePoint << "/" << c.anchor);
    // No case expects 3, 3, so a call that moved nothing cannot pass.
    window.move(3, 3);
    KxQPlaceWindow(&window, c.referencePoint, &reference, c.anchor);
    EXPECT_EQ(c.at, window.pos());
  }
  // Pushed back onto the desktop at the right and bottom, and never negative.
  reference.setGeometry(desktop.right() - 10, desktop.bottom() - 10, 10, 10);
  // The reference's right edge is desktop.right() - 1, so the window would reach 49 pixels past
  // the desktop. It is moved back until its last column and row are the desktop's.
  KxQPlaceWindow(&window, 0x20 | 0x80, &reference, 0x10 | 0x40);
  EXPECT_EQ(QPoint(desktop.right() - 50, desktop.bottom() - 20), window.pos());
  reference.setGeometry(0, 0, 10, 10);
  // The window's bottom right corner on 0, 0 would put its origin at -50, -20; both coordinates
  // are raised to 0.
  KxQPlaceWindow(&window, 0x10 | 0x40, &reference, 0x20 | 0x80);
  EXPECT_EQ(QPoint(0, 0), window.pos());

  // Null reference: the main widget; without one (or when it is the window) the desktop.
  qttest::App()->SetMainWidget(&reference);
  reference.setGeometry(200, 200, 101, 101);
  KxQPlaceWindow(&window, 0x10 | 0x40, nullptr, 0x10 | 0x40);
  EXPECT_EQ(QPoint(200, 200), window.pos());
  // The window is now its own main widget and cannot serve as reference, so it is centred on the
  // desktop. The 25 and 10 below are half its spans of 50 and 20.
  qttest::App()->SetMainWidget(&window);
  KxQPlaceWindow(&window, 0x01, nullptr, 0x01);
  EXPECT_EQ(QPoint(desktop.left() + (desktop.width() - 1) / 2 - 25,
                   desktop.top() + (desktop.height() - 1) / 2 - 10),
            window.pos());

  // A child window, a child reference or a null window: nothing moves.
  QWidget child(&reference);
  window.move(5, 5);
  KxQPlaceWindow(&window, 0x01, &child, 0x01);
  KxQPlaceWindow(&child, 0x01, &reference, 0x01);
  KxQPlaceWindow(nullptr, 0x01, &reference, 0x01);
  EXPECT_EQ(QPoint(5, 5), window.pos());
  EXPECT_EQ(QPoint(0, 0), child.pos());
}

TEST_F(UtilsTest, PasswordPromptHidesTheTextAndKeepsTheOutputOnCancel)
{
  // With no place for the result the call must fail without opening a dialog; nothing is queued
  // here to close one.
  EXPECT_FALSE(KxQGetPassword(KxString("Archive"), KxString("Password:"), nullptr, nullptr));
  for (bool accept : {true, false}) {
    QLineEdit::EchoMode mode = QLineEdit::Normal;
    QString label;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      ASSERT_TRUE(dialog);
      mode = dialog->textEchoMode();
      label = dialog->labelText();
      // The text is entered in both runs, so the cancelled one shows that it is dropped and the
      // caller's string keeps its old value.
      dialog->setTextValue(QStringLiteral("s3cret pass"));
      if (accept)
        dialog->accept();
      else
        dialog->reject();
    });
    KxString password("old");
    EXPECT_EQ(accept,
              KxQGetPassword(KxString("Archive"), KxString("Password:"), &password, nullptr));
    EXPECT_EQ(QLineEdit::Password, mode);
    EXPECT_EQ(QStringLiteral("Password:"), label);
    EXPECT_EQ(accept ? QStringLiteral("s3cret pass") : QStringLiteral("old"),
              KxQToQString(password));
  }
}

TEST_F(UtilsTest, BlockerLeavesForeignBlocksAndSurvivesDeletedObjects)
{
  QLineEdit mine, foreign;
  auto* doomed = new QLineEdit;
  // Blocked before the blocker exists, so the blocker has to remember which objects it blocked
  // itself and leave this one alone.
  foreign.blockSignals(true);
  {
    KxQSignalBlocker blocker(QList<QObject*>{&mine, &foreign, doomed});
    EXPECT_TRUE(mine.signalsBlocked());
    // The blocker still lists this object, and neither the calls below nor its destructor may
    // touch it any more.
    delete doomed;
    blocker.Unblock(&foreign);  // not its block
    EXPECT_TRUE(foreign.signalsBlocked());
    blocker.Unblock(&mine);
    EXPECT_FALSE(mine.signalsBlocked());
    // Blocking again after an Unblock leaves the edit blocked at the end of the scope, so the
    // check that follows shows the destructor releasing it.
    blocker.Block(&mine);
  }
  EXPECT_FALSE(mine.signalsBlocked());
  EXPECT_TRUE(foreign.signalsBlocked());
}
