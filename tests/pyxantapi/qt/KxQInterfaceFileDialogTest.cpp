// The "Open As" file dialog over a directory of test interfaces, and the number validators.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "KxDataInterface.h"
#include "KxPyxantAPIInstance.h"
#include "KxQInterfaceFileDialog.h"
#include "KxQString.h"
#include "KxQValidators.h"
#include "QtLayerTestSupport.h"

namespace {
// An interface that only describes its files.
class DescribedInterface : public KxDataInterface {
 public:
  DescribedInterface(int type, const char* description, const char* patterns)
      : KxDataInterface(type, nullptr), m_description(description), m_patterns(patterns)
  {}
  KxFileTypeInfo GetFileFilter() override
  {
    // The description and patterns given here are what the combo box and the filter text are built
    // from.
    return KxFileTypeInfo(KxString("T"), m_description, m_patterns);
  }
  // The remaining overrides refuse or return null, which is enough because the dialog tests use an
  // interface for its type and file description, not to read a file.
  bool IsKnownDatabaseType(const KxStringArray&) override { return false; }
  KxDataInterface* CreateInterface(KxPyxantAPIInstance*) override { return nullptr; }
  bool Open(const KxStringArray&, KxProgress*) override { return false; }
  bool GetMetaData(KxDatabaseMetaData*, KxProgress*) override { return false; }

 private:
  KxString m_description;
  KxString m_patterns;
};

class FileDialogTest : public qttest::QtTest {
 protected:
  void SetUp() override
  {
    QtTest::SetUp();
    // The API instance has to exist before its interface directory is asked for.
    ASSERT_TRUE(qttest::App()->InitAPIInstance());
    KxDataInterfaceDirectory* directory = KxAPIGetDataInterfaceDirectory();
    ASSERT_TRUE(directory);
    // Starting from an empty directory makes the combo count of 5 (Auto plus four) and the exact
    // filter text hold.
    directory->RemoveAll();
    // Registration order: the library's own formats first, then solver readers.
    directory->AddInterface(new DescribedInterface(1, "KxF File", "*.kxf"));
    directory->AddInterface(new DescribedInterface(2, "KxFx (KxF 2.x) File", "*.kxfx;*.kxfz"));
    directory->AddInterface(new DescribedInterface(1001, "Abc Solver Results", "*.abc"));
    directory->AddInterface(new DescribedInterface(1002, "Zed Output", "*.zed;*.ZED"));
  }
  void TearDown() override
  {
    // Teardown runs in the reverse order of SetUp: the instance goes before the base fixture is
    // torn down.
    qttest::App()->DeleteAPIInstance();
    QtTest::TearDown();
  }

  // Answers the next modal file dialog: `fill` prepares it, then it is accepted or rejected.
  static void Answer(std::function<void(KxQInterfaceFileDialog*)> fill, bool accept)
  {
    // The zero timer fires once an event loop runs, here the modal loop of the dialog. Answer()
    // must therefore be called before the blocking call that opens it.
    QTimer::singleShot(0, [fill, accept] {
      auto* dialog = qobject_cast<KxQInterfaceFileDialog*>(QApplication::activeModalWidget());
      ASSERT_TRUE(dialog);
      fill(dialog);
      // QFileDialog declares accept() protected, so it is invoked by name. The direct connection
      // runs it at once, so the visibility check below sees its outcome; when accept is false,
      // that same check does the rejecting.
      if (accept) QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
      // A dialog that refused the choice must not hang the test.
      if (dialog->isVisible()) dialog->reject();
    });
  }
};
}  // namespace

TEST_F(FileDialogTest, TheRowListsAutoThenDescriptionsSortedWithTheirIDs)
{
  KxQInterfaceFileDialog dialog(nullptr, "open");
  QComboBox* combo = dialog.GetInterfaceCombo();
  ASSERT_EQ(5, combo->count());
  const char* texts[] = {"Auto", "Abc Solver Results", "KxF File", "KxFx (KxF 2.x) File",
                         "Zed Output"};
  // The ids travel with the sorted texts: "Abc Solver Results" was registered third but stands in
  // row 1 and still gives 1001. Auto gives 0.
  const int ids[] = {0, 1001, 1, 2, 1002};
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(QString::fromLatin1(texts[i]), combo->itemText(i));
    // GetSelectedInterfaceType() reports the current row, so the row is set first.
    combo->setCurrentIndex(i);
    EXPECT_EQ(ids[i], dialog.GetSelectedInterfaceType());
  }
  auto* label = dialog.findChild<QLabel*>();
  bool found = false;
  // The dialog may hold other labels, so the right one is found by its text; its buddy must be the
  // combo box for the Alt+A shortcut to lead there.
  for (QLabel* l : dialog.findChildren<QLabel*>())
    if (l->text() == QStringLiteral("Open &As: ")) found = l->buddy() == combo;
  EXPECT_TRUE(label && found);
  // The dialog is never shown, so isVisible() would be false; isVisibleTo() tells whether the box
  // would appear along with it.
  EXPECT_TRUE(combo->isVisibleTo(&dialog));
}

TEST_F(FileDialogTest, FilterNamesEveryInterfaceInRegistrationOrder)
{
  // Unlike the combo box, the filter is not sorted. Entries are joined by ";;", and the semicolons
  // within a pattern list become spaces, the form Qt expects: "*.kxfx;*.kxfz" turns into "*.kxfx
  // *.kxfz".
  EXPECT_EQ(QStringLiteral("All Files (*.*);;KxF File (*.kxf);;KxFx (KxF 2.x) File (*.kxfx "
                           "*.kxfz);;Abc Solver Results (*.abc);;Zed Output (*.zed *.ZED)"),
            KxQToQString(KxQInterfaceFileDialog::GetInterfaceFileFilter()));
}

TEST_F(FileDialogTest, OpenFileNameGivesTheFileAndTheChosenType)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("model.kxf"));
  QFile file(path);
  // The file has to exist because the dialog runs in ExistingFile mode. It stays empty, since just
  // its name and the chosen type are checked.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const KxString filter = KxQInterfaceFileDialog::GetInterfaceFileFilter();

  struct {
    // Row 2 is "KxF File" with type 1 and row 0 is Auto with type 0. Row 4 is rejected, so type
    // keeps its preset -5 instead of becoming 1002.
    int comboIndex;
    bool accept;
    bool result;
    int type;
  } answers[] = {{2, true, true, 1}, {0, true, true, 0}, {4, false, false, -5}};
  for (const auto& a : answers) {
    SCOPED_TRACE(a.comboIndex);
    QString title;
    bool existingOnly = false;
    // The lambda captures locals by reference, which holds because GetOpenFileName() does not
    // return before the dialog has been answered, while they are still alive.
    Answer(
        [&](KxQInterfaceFileDialog* dialog) {
          title = dialog->windowTitle();
          existingOnly = dialog->fileMode() == QFileDialog::ExistingFile;
          dialog->GetInterfaceCombo()->setCurrentIndex(a.comboIndex);
          dialog->selectFile(path);
        },
        a.accept);
    // Preset values show whether a rejected dialog leaves both outputs alone.
    KxString name("untouched");
    int type = -5;
    EXPECT_EQ(a.result, KxQInterfaceFileDialog::GetOpenFileName(
                            &name, &type, filter, KxQToKxString(folder.path()),
                            KxString("Open Analysis File"), nullptr));
    EXPECT_EQ(QStringLiteral("Open Analysis File"), title);
    EXPECT_TRUE(existingOnly);
    EXPECT_EQ(a.type, type);
    EXPECT_EQ(a.result ? QDir::cleanPath(path) : QStringLiteral("untouched"), KxQToQString(name));
  }
}

TEST(ValidatorTest, FixupsClampToTheRange)
{
  // Numbers outside the range move to the nearer bound (25 to 10, -3 to 1) and text without a
  // number becomes the bottom. Where bottom is not below top, as in 10..10 or 10..1, the text
  // stays as typed.
  struct {
    int bottom, top;
    const char* text;
    const char* fixed;
  } ints[] = {
      {1, 10, "25", "10"}, {1, 10, "-3", "1"},   {1, 10, "abc", "1"},
      {1, 10, "7", "7"},   {10, 10, "25", "25"}, {10, 1, "25", "25"},  // degenerate ranges
  };
  for (const auto& c : ints) {
    SCOPED_TRACE(c.text);
    KxQIntValidator validator(c.bottom, c.top);
    QString text = QString::fromLatin1(c.text);
    validator.fixup(text);
    EXPECT_EQ(QString::fromLatin1(c.fixed), text);
  }
  // A value equal to the top is rewritten in the bound's short form, "1.000" to "1", while "0.5"
  // inside the range stays. The 0.7f row expects "0.7", not the longer digits a float shows once
  // widened to double.
  struct {
    float bottom, top;
    const char* text;
    const char* fixed;
  } doubles[] = {
      {0, 1, "1.5", "1"},         {0, 1, "1", "1"},     {0, 1, "1.000", "1"},
      {0, 1, "-0.2", "0"},        {0, 1, "0.5", "0.5"}, {0, 1, "abc", "0"},
      {0.1f, 0.7f, "0.9", "0.7"}, {1, 1, "5", "5"},     {2, 1, "5", "5"},
  };
  for (const auto& c : doubles) {
    SCOPED_TRACE(c.text);
    KxQDoubleValidator validator(c.bottom, c.top, 3);
    EXPECT_EQ(42, validator.decimals());
    QString text = QString::fromLatin1(c.text);
    validator.fixup(text);
    EXPECT_EQ(QString::fromLatin1(c.fixed), text);
  }
  // Bounds beyond a float's range, and the setter keeping the decimals.
  KxQDoubleValidator wide;
  // Qt's own setRange() takes doubles and the decimals; SetRange() below takes just the two bounds
  // and must keep the 4 set here.
  wide.setRange(-1e300, 1e300, 4);
  QString text = QStringLiteral("12");
  wide.fixup(text);
  EXPECT_EQ(QStringLiteral("12"), text);
  wide.SetRange(-2, 3);
  EXPECT_EQ(4, wide.decimals());
  EXPECT_EQ(-2.0, wide.bottom());
  EXPECT_EQ(3.0, wide.top());
  text = QStringLiteral("9");
  wide.fixup(text);
  EXPECT_EQ(QStringLiteral("3"), text);
}

TEST(ValidatorTest, NoZeroAcceptsNoZero)
{
  KxQNoZeroIntValidator validator;
  // Zero lies inside this range, so a plain integer validator would accept it.
  validator.setRange(-10, 10);
  // Zero is judged by value, so "00" and " 0 " are Intermediate like "0": the user may still type
  // on. "abc" is Intermediate too, where QIntValidator alone says Invalid. 500 is Invalid because
  // neither 500 nor -500 fits in -10..10.
  struct {
    const char* text;
    QValidator::State state;
  } cases[] = {{"", QValidator::Intermediate},    {"0", QValidator::Intermediate},
               {" 0 ", QValidator::Intermediate}, {"abc", QValidator::Intermediate},
               {"-", QValidator::Intermediate},   {"00", QValidator::Intermediate},
               {"5", QValidator::Acceptable},     {"-7", QValidator::Acceptable},
               {"500", QValidator::Invalid}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    QString text = QString::fromLatin1(c.text);
    int position = 0;
    EXPECT_EQ(c.state, validator.validate(text, position));
  }
}
