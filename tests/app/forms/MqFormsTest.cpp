// The application's Designer forms, one table over all of them: each builds and names
// itself after its class, its widget tree (classes, names, texts, accelerators, states,
// layouts, button ids, focus order) equals the golden text, languageChange() restores texts
// and placeholder lists, placeholder slots warn, Return presses the default button, and the
// form's own connections accept or reject.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMetaEnum>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QSpinBox>
#include <QSplitter>
#include <QRadioButton>
#include <QCheckBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTranslator>
#include <QTreeWidget>

#include <cstring>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../AppTestSupport.h"
#include "MqAnimExportDialog_base.h"
#include "MqAnimSetupCutplane_base.h"
#include "MqAnimSetupModeShape_base.h"
#include "MqAnimSetupParticleTrace_base.h"
#include "MqAnimSetup_base.h"
#include "MqCSVMasterServerConnection_base.h"
#include "MqCustomLegendsDialog_base.h"
#include "MqFindItemDialog_base.h"
#include "MqHTMLExportDialog_base.h"
#include "MqImageExportDialog_base.h"

namespace {

// What clicking a button does to the form's result.
enum class FormClick { kNothing, kAccepted, kRejected };

// One row of the table that drives every MqFormsTest: each test reads the fields it needs as its
// expected values, so a row describes a form completely. Adding a form takes a row here, the
// include of its header and a golden text of the same name.
struct FormCase {
  // Used four ways: as the expected object name, as the expected class name, as the golden file's
  // base name and as the suffix of the test name. The last use allows only letters, digits and
  // underscores.
  const char* name;
  // A plain function pointer lets forms of unrelated constructors share one table. The dialog it
  // returns has no parent, so the caller must delete it.
  QDialog* (*make)(const char* objectName);
  // A lower bound, not an exact size: a form may come out larger where its fonts or texts need
  // more room.
  QSize design;
  // Lists and combo boxes that languageChange() puts back to the form's own items.
  std::vector<const char*> resetWidgets;
  // Full signatures such as "slotApply()", in the order the form declares them, because
  // PlaceholderSlotsWarn compares them as an ordered list with the form's meta-object.
  std::vector<const char*> placeholderSlots;
  const char* defaultButton;  // nullptr: none
  // Object names of push buttons with the effect of one click on a newly made form. kNothing means
  // that neither accepted() nor rejected() may be emitted.
  std::vector<std::pair<const char*, FormClick>> buttons;
};

// Each instantiation has the same signature whatever the form class, so its address fits
// FormCase::make. The class must have a constructor taking a parent and an object name.
template <class Form>
QDialog* MakeFormOf(const char* objectName)
{
  return new Form(nullptr, objectName);
}

// GoogleTest finds this operator when it prints the parameter of a test, and shows the form's name
// instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const FormCase& c)
{
  return out << c.name;
}

// A default button listed here may still be disabled in the new form, as m_pBtnFindElement is; the
// tests that press buttons enable them first.
const FormCase kForms[] = {
    {"MqAnimExportDialog_base",
     MakeFormOf<MqAnimExportDialog_base>,
     {396, 429},
     {},
     {},
     nullptr,
     {{"m_pOkBtn", FormClick::kNothing}, {"m_pCancelBtn", FormClick::kNothing}}},
    {"MqAnimSetup_base",
     MakeFormOf<MqAnimSetup_base>,
     {422, 466},
     {"m_pListViewStates", "m_pListViewCompatibleViews"},
     {"slotApply()"},
     "m_pOkButton",
     {{"m_pOkButton", FormClick::kAccepted}, {"m_pCancelButton", FormClick::kRejected}}},
    {"MqAnimSetupCutplane_base",
     MakeFormOf<MqAnimSetupCutplane_base>,
     {373, 147},
     {},
     {},
     "m_pOkButton",
     {{"m_pOkButton", FormClick::kNothing}, {"m_pCancelButton", FormClick::kRejected}}},
    {"MqAnimSetupModeShape_base",
     MakeFormOf<MqAnimSetupModeShape_base>,
     {345, 445},
     {"m_pListViewCompatibleViews"},
     {"slotApply()"},
     "m_pOkButton",
     {{"m_pOkButton", FormClick::kAccepted}, {"m_pCancelButton", FormClick::kRejected}}},
    {"MqAnimSetupParticleTrace_base",
     MakeFormOf<MqAnimSetupParticleTrace_base>,
     {280, 294},
     {"m_pListViewCompatibleViews"},
     {"slotApply()"},
     "m_pOkButton",
     {{"m_pOkButton", FormClick::kAccepted}, {"m_pCancelButton", FormClick::kRejected}}},
    {"MqCSVMasterServerConnection_base",
     MakeFormOf<MqCSVMasterServerConnection_base>,
     {499, 578},
     {"m_pCSVModeComboBox"},
     {},
     "m_pButtonConnect",
     {{"m_pButtonConnect", FormClick::kNothing}, {"m_pButtonCancel", FormClick::kRejected}}},
    {"MqCustomLegendsDialog_base",
     MakeFormOf<MqCustomLegendsDialog_base>,
     {586, 345},
     {"m_pListViewLegends", "m_pListViewLevels"},
     {},
     "m_pBtnApply",
     {{"m_pBtnApply", FormClick::kNothing}, {"m_pBtnClose", FormClick::kNothing}}},
    {"MqFindItemDialog_base",
     MakeFormOf<MqFindItemDialog_base>,
     {319, 131},
     {},
     {},
     "m_pBtnFindElement",
     {{"m_pBtnClose", FormClick::kNothing}}},
    {"MqHTMLExportDialog_base",
     MakeFormOf<MqHTMLExportDialog_base>,
     {391, 412},
     {},
     {},
     "m_pBtnExport",
     {{"m_pBtnExport", FormClick::kNothing}, {"m_pBtnClose", FormClick::kRejected}}},
    {"MqImageExportDialog_base",
     MakeFormOf<MqImageExportDialog_base>,
     {389, 346},
     {},
     {},
     nullptr,
     {{"m_pExportBtn", FormClick::kNothing}, {"m_pCancelBtn", FormClick::kNothing}}},
};

// Objects the toolkit makes inside its widgets (spin-box editors, scroll bars, tab bars).
bool FormIsInternal(const QObject* object)
{
  // An unnamed widget counts as the toolkit's and drops out of the dump, so a widget of a form has
  // to have an object name to be compared at all.
  return object->objectName().isEmpty() || object->objectName().startsWith(QLatin1String("qt_"));
}

// A widget of the form itself: named, and not inside one of the toolkit's inner widgets but
// a tab widget's page stack.
bool FormOwnWidget(const QWidget* w, const QWidget* form)
{
  // The check has to look at every ancestor up to the form: a named widget can still sit inside a
  // toolkit widget. The page stack of a tab widget is itself internal by its "qt_" name, yet the
  // pages in it belong to the form, hence the exception in the loop.
  if (FormIsInternal(w)) return false;
  for (const QWidget* up = w->parentWidget(); up && up != form; up = up->parentWidget()) {
    if (FormIsInternal(up) && !qobject_cast<const QStackedWidget*>(up)) return false;
  }
  return true;
}

// Writes the enumerator's name, for example "Expanding" for QSizePolicy::Expanding, so that golden
// texts stay readable. The enum must be known to Qt's meta-object system; a value without a key,
// such as a combination, is written as its number.
template <class Enum>
std::string FormEnumKey(Enum value)
{
  const char* key = QMetaEnum::fromType<Enum>().valueToKey(int(value));
  return key ? key : std::to_string(int(value));
}

std::string FormQuoted(const QString& text)
{
  return "\"" + text.toStdString() + "\"";
}

std::string FormSizeText(const QSize& size)
{
  return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

std::string FormItemName(QLayoutItem* item)
{
  if (QWidget* w = item->widget()) return w->objectName().toStdString();
  // A spacer has no object name, so its size hint and its two policies stand for it in the dump.
  if (QSpacerItem* s = item->spacerItem()) {
    const QSizePolicy policy = s->sizePolicy();
    return "spacer " + FormSizeText(s->sizeHint()) + " " + FormEnumKey(policy.horizontalPolicy()) +
           "x" + FormEnumKey(policy.verticalPolicy());
  }
  return {};
}

// Writes one line for the layout and then its items in index order, going down into nested layouts
// with two more spaces of indentation. `place` is the cell the layout has in an outer grid, and is
// empty for the top layout of a widget.
void FormDumpLayout(QLayout* layout, const std::string& indent, const std::string& place,
                    std::string& out)
{
  int left = 0, top = 0, right = 0, bottom = 0;
  layout->getContentsMargins(&left, &top, &right, &bottom);
  out += indent + place + "layout " + layout->metaObject()->className() + " " +
         layout->objectName().toStdString() + " margins " + std::to_string(left) + "," +
         std::to_string(top) + "," + std::to_string(right) + "," + std::to_string(bottom) +
         " spacing " + std::to_string(layout->spacing());
  if (layout->alignment() & Qt::AlignTop) out += " top";
  out += "\n";
  QGridLayout* grid = qobject_cast<QGridLayout*>(layout);
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    std::string cell;
    if (grid) {
      int row = 0, column = 0, rows = 0, columns = 0;
      grid->getItemPosition(i, &row, &column, &rows, &columns);
      cell = "[" + std::to_string(row) + "," + std::to_string(column);
      // The span is written only when it is not a single cell: an item at row 2, column 0 reads
      // "[2,0] ", and "[2,0 1x2] " when it covers two columns.
      if (rows != 1 || columns != 1)
        cell += " " + std::to_string(rows) + "x" + std::to_string(columns);
      cell += "] ";
    }
    if (QLayout* inner = item->layout())
      FormDumpLayout(inner, indent + "  ", cell, out);
    else
      out += indent + "  " + cell + FormItemName(item) + "\n";
  }
}

// The size policy a widget of the class has when nobody sets one.
QSizePolicy FormDefaultPolicy(const QWidget* w)
{
  // Kept for the whole run, so each class is built once. The key is the exact class name; a class
  // without a branch below, such as a form itself, is measured against a plain QWidget.
  static std::map<std::string, QSizePolicy> known;
  const std::string name = w->metaObject()->className();
  auto found = known.find(name);
  if (found != known.end()) return found->second;
  std::unique_ptr<QWidget> fresh;
  if (name == "QLabel")
    fresh.reset(new QLabel);
  else if (name == "QPushButton")
    fresh.reset(new QPushButton);
  else if (name == "QCheckBox")
    fresh.reset(new QCheckBox);
  else if (name == "QRadioButton")
    fresh.reset(new QRadioButton);
  else if (name == "QLineEdit")
    fresh.reset(new QLineEdit);
  else if (name == "QSpinBox")
    fresh.reset(new QSpinBox);
  else if (name == "QComboBox")
    fresh.reset(new QComboBox);
  else if (name == "QTreeWidget")
    fresh.reset(new QTreeWidget);
  else if (name == "QFrame")
    fresh.reset(new QFrame);
  else if (name == "QGroupBox")
    fresh.reset(new QGroupBox);
  else if (name == "QStackedWidget")
    fresh.reset(new QStackedWidget);
  else if (name == "QTabWidget")
    fresh.reset(new QTabWidget);
  else if (name == "QProgressBar")
    fresh.reset(new QProgressBar);
  else if (name == "QTextEdit")
    fresh.reset(new QTextEdit);
  else if (name == "QSplitter")
    fresh.reset(new QSplitter);
  else
    fresh.reset(new QWidget);
  // The policy is copied into the map before `fresh` goes out of scope and deletes the sample
  // widget.
  return known.emplace(name, fresh->sizePolicy()).first->second;
}

// Builds the line from independent tests, so one widget can match several: a QPushButton gets its
// text from the button block and its default marks from the next. Most marks appear only for a
// state that departs from the usual one. The order and spelling of the pieces are part of every
// golden text, so changing either means renewing all of them.
std::string FormWidgetLine(QWidget* w)
{
  std::string line =
      std::string(w->metaObject()->className()) + " " + w->objectName().toStdString();
  if (auto* box = qobject_cast<QGroupBox*>(w)) line += " title=" + FormQuoted(box->title());
  if (auto* label = qobject_cast<QLabel*>(w)) {
    line += " text=" + FormQuoted(label->text());
    if (label->buddy()) line += " buddy=" + label->buddy()->objectName().toStdString();
    if (label->alignment() & Qt::AlignHCenter) line += " centred";
  }
  if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    line += " text=" + FormQuoted(button->text());
    if (!button->shortcut().isEmpty()) line += " key=" + FormQuoted(button->shortcut().toString());
    if (button->isChecked()) line += " checked";
  }
  if (auto* push = qobject_cast<QPushButton*>(w)) {
    if (push->isDefault()) line += " default";
    // Push buttons inside a dialog are auto-default unless told otherwise, so the departure is
    // what gets written.
    if (!push->autoDefault()) line += " no-auto-default";
    if (push->isFlat()) line += " flat";
  }
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    if (!edit->text().isEmpty()) line += " text=" + FormQuoted(edit->text());
  }
  if (auto* text = qobject_cast<QTextEdit*>(w)) {
    if (!text->toPlainText().isEmpty()) line += " text=" + FormQuoted(text->toPlainText());
  }
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    line += " items=[";
    for (int i = 0; i < combo->count(); ++i)
      line += (i ? "," : "") + FormQuoted(combo->itemText(i));
    line += "]";
    if (combo->isEditable()) line += " editable";
    // 10 is the number of visible rows a QComboBox starts with.
    if (combo->maxVisibleItems() != 10)
      line += " visible=" + std::to_string(combo->maxVisibleItems());
  }
  if (auto* spin = qobject_cast<QSpinBox*>(w))
    line += " range=" + std::to_string(spin->minimum()) + ".." + std::to_string(spin->maximum());
  if (auto* bar = qobject_cast<QProgressBar*>(w)) {
    line += " range=" + std::to_string(bar->minimum()) + ".." + std::to_string(bar->maximum()) +
            " value=" + std::to_string(bar->value());
    if (!bar->isTextVisible()) line += " no-text";
  }
  if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
    line += " headers=[";
    for (int i = 0; i < tree->columnCount(); ++i)
      line += (i ? "," : "") + FormQuoted(tree->headerItem()->text(i));
    line += "] items=[";
    // Rows are written by their first column and at top level only, which is enough to tell
    // restored placeholder rows from refilled ones.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
      line += (i ? "," : "") + FormQuoted(tree->topLevelItem(i)->text(0));
    line += "] selection=" + FormEnumKey(tree->selectionMode());
  }
  if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
    line += " tabs=[";
    for (int i = 0; i < tabs->count(); ++i) line += (i ? "," : "") + FormQuoted(tabs->tabText(i));
    line += "]";
  }
  if (auto* stack = qobject_cast<QStackedWidget*>(w)) {
    line += " pages=[";
    for (int i = 0; i < stack->count(); ++i)
      line += (i ? "," : "") + stack->widget(i)->objectName().toStdString();
    line += "] current=" + std::to_string(stack->currentIndex());
  }
  if (auto* splitter = qobject_cast<QSplitter*>(w)) {
    line += " panes=[";
    for (int i = 0; i < splitter->count(); ++i)
      line += (i ? "," : "") + splitter->widget(i)->objectName().toStdString();
    line += "] " + FormEnumKey(splitter->orientation());
  }
  const QString className = QString::fromLatin1(w->metaObject()->className());
  // The class name is compared exactly because trees, text edits, stacks and splitters derive from
  // QFrame too and would pass a cast. Labels are let in separately; they are QFrames as well,
  // which makes the static cast below valid.
  if (className == QLatin1String("QFrame") || qobject_cast<QLabel*>(w)) {
    auto* frame = static_cast<QFrame*>(w);
    if (frame->frameShape() != QFrame::NoFrame)
      line +=
          " frame=" + FormEnumKey(frame->frameShape()) + "/" + FormEnumKey(frame->frameShadow());
  }
  const QSizePolicy policy = w->sizePolicy();
  // Only a policy that differs from the class's own is written. A QLineEdit starts as Expanding by
  // Fixed, so one set to Preferred by Fixed adds " policy=PreferredxFixed", and an untouched one
  // adds nothing.
  const QSizePolicy usual = FormDefaultPolicy(w);
  if (policy.horizontalPolicy() != usual.horizontalPolicy() ||
      policy.verticalPolicy() != usual.verticalPolicy() ||
      policy.horizontalStretch() != usual.horizontalStretch())
    line += " policy=" + FormEnumKey(policy.horizontalPolicy()) + "x" +
            FormEnumKey(policy.verticalPolicy());
  if (w->minimumSize() != QSize(0, 0)) line += " min=" + FormSizeText(w->minimumSize());
  if (w->maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX))
    line += " max=" + FormSizeText(w->maximumSize());
  if (w->focusPolicy() == Qt::ClickFocus) line += " click-focus";
  if (!w->toolTip().isEmpty()) line += " tip=" + FormQuoted(w->toolTip());
  if (!w->isEnabled()) line += " disabled";
  return line;
}

// Walks the tree from parent to children, writing a widget's line, then its layout, then its child
// widgets one step further in. Siblings follow the order of children(), so creating widgets in
// another order changes the dump.
void FormDumpWidget(QWidget* w, const std::string& indent, std::string& out)
{
  // Stays at the incoming indentation for an internal page stack, which writes no line itself; the
  // pages of a tab widget therefore appear one step below the tab widget.
  std::string inner = indent;
  if (!FormIsInternal(w)) {
    out += indent + FormWidgetLine(w) + "\n";
    if (w->layout()) FormDumpLayout(w->layout(), indent + "  ", std::string(), out);
    inner += "  ";
  }
  // Of the toolkit's inner widgets only a tab widget's page stack holds widgets of the form.
  if (FormIsInternal(w) && w != w->window() && !qobject_cast<QStackedWidget*>(w)) return;
  for (QObject* child : w->children()) {
    if (child->isWidgetType()) FormDumpWidget(static_cast<QWidget*>(child), inner, out);
  }
}

// Joins four parts: the caption, the widget tree, the button groups and the tab order. Equal dumps
// are what the tests take as an equal form, so a property that is to be guarded has to be written
// somewhere in here.
std::string DumpForm(QDialog* form)
{
  std::string out;
  out += "caption " + FormQuoted(form->windowTitle()) +
         (form->isSizeGripEnabled() ? " size-grip" : "") + "\n";
  FormDumpWidget(form, "", out);
  // Button groups are plain objects rather than widgets, so the walk above passes them by. The ids
  // matter because checkedId() reports them.
  for (QButtonGroup* group : form->findChildren<QButtonGroup*>()) {
    out += "buttons " + group->objectName().toStdString() +
           (group->exclusive() ? " exclusive" : " free");
    for (QAbstractButton* button : group->buttons())
      out += " " + std::to_string(group->id(button)) + "=" + button->objectName().toStdString();
    out += "\n";
  }
  out += "focus";
  // The focus chain is a ring, so the walk ends when it is back at the form. It also passes
  // through the toolkit's inner widgets and through widgets that take focus by click alone; both
  // are left out of the tab order.
  for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
    if (FormOwnWidget(w, form) && (w->focusPolicy() & Qt::TabFocus))
      out += " " + w->objectName().toStdString();
  }
  return out + "\n";
}

std::string FormGolden(const char* form)
{
  QFile file(QString::fromUtf8(PX_SOURCE_DIR) + QStringLiteral("/tests/data/app/forms/") +
             QString::fromUtf8(form) + QStringLiteral(".txt"));
  // A real dump starts with "caption ", so this text can never equal one: a form without a golden
  // file fails its test and still leaves its dump to start from.
  if (!file.open(QIODevice::ReadOnly)) return "(no golden file)";
  return file.readAll().toStdString();
}

// Compares with the golden text; a differing dump is left next to the test for review.
void ExpectFormGolden(const char* form, const std::string& dump)
{
  const std::string expected = FormGolden(form);
  // EXPECT rather than ASSERT, because the function has to go on after a mismatch to write the
  // dump.
  EXPECT_EQ(expected, dump) << form;
  if (expected != dump) {
    // A relative name, so the file lands in the working directory of the run, for example as
    // MqAnimSetup_base.actual.
    QFile copy(QString::fromUtf8(form) + QStringLiteral(".actual"));
    if (copy.open(QIODevice::WriteOnly)) copy.write(dump.c_str());
  }
}

// Qt's message handler is a bare function without a context argument, so the list it fills has to
// be reached through a global. It points at a local vector of PlaceholderSlotsWarn and must be
// null again before that vector goes away.
std::vector<std::string>* g_formWarnings = nullptr;

// Messages of other kinds are dropped and nothing is passed on to the previous handler, so it
// should stay installed only around the calls being watched.
void CollectFormWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
  if (type == QtWarningMsg && g_formWarnings) g_formWarnings->push_back(message.toStdString());
}

// Prefixes every text of the forms' contexts, so that a retranslated form shows it.
class FormsTranslator : public QTranslator {
 public:
  QString translate(const char* context, const char* source, const char*, int) const override
  {
    // A null string tells Qt that this translator has no entry, and the source text is used. That
    // keeps texts outside the forms unchanged, and empty texts do not turn into a bare "xx:".
    if (!QByteArray(context).endsWith("_base") || !*source) return QString();
    return QStringLiteral("xx:") + QString::fromUtf8(source);
  }
  // A QTranslator that has loaded no file calls itself empty, and installTranslator() then sends
  // no LanguageChange event; the forms would never be retranslated.
  bool isEmpty() const override { return false; }
};

class MqFormsTest : public apptest::AppTest, public ::testing::WithParamInterface<FormCase> {
 protected:
  // Without a name the form is expected to name itself after its class.
  std::unique_ptr<QDialog> Make(const char* objectName = nullptr) const
  {
    return std::unique_ptr<QDialog>(GetParam().make(objectName));
  }
};

TEST_P(MqFormsTest, BuildsItsTreeNamedAfterItsClass)
{
  const FormCase& c = GetParam();
  std::unique_ptr<QDialog> form = Make();
  EXPECT_EQ(c.name, form->objectName().toStdString());
  // Equal only if the form class carries its own Q_OBJECT; otherwise the meta-object would be that
  // of its base class.
  EXPECT_EQ(c.name, std::string(form->metaObject()->className()));
  EXPECT_FALSE(form->isModal());
  ExpectFormGolden(c.name, DumpForm(form.get()));
  // The design size, enlarged where the contents need more.
  EXPECT_GE(form->width(), c.design.width());
  EXPECT_GE(form->height(), c.design.height());
  EXPECT_GE(form->width(), form->minimumSizeHint().width());
  EXPECT_GE(form->height(), form->minimumSizeHint().height());
  // A form that outgrew its design in both directions must be exactly as large as its contents ask
  // for. With a design of 396x429, a form of 400x450 has to equal its minimum size hint, while
  // 396x450 is skipped because its width still comes from the design.
  if (form->width() > c.design.width() && form->height() > c.design.height()) {
    EXPECT_EQ(form->minimumSizeHint(), form->size());
  }

  std::unique_ptr<QDialog> named(c.make("someDialog"));
  EXPECT_EQ("someDialog", named->objectName().toStdString());
}

TEST_P(MqFormsTest, LanguageChangeRestoresTextsAndPlaceholderLists)
{
  const FormCase& c = GetParam();
  std::unique_ptr<QDialog> form = Make();
  const std::string built = DumpForm(form.get());
  // What a dialog class would have done to the form: other texts, refilled lists.
  form->setWindowTitle(QStringLiteral("changed"));
  // The name prefix keeps the change to the form's member buttons and leaves alone those the
  // toolkit makes inside its widgets.
  for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
    if (button->objectName().startsWith(QLatin1String("m_p")))
      button->setText(QStringLiteral("changed"));
  }
  for (QLabel* label : form->findChildren<QLabel*>()) label->setText(QStringLiteral("changed"));
  for (QGroupBox* box : form->findChildren<QGroupBox*>()) box->setTitle(QStringLiteral("changed"));
  for (const char* name : c.resetWidgets) {
    QWidget* w = form->findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(nullptr, w) << name;
    if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
      // Five rows replace the placeholders, so a languageChange() that appended its items without
      // clearing the list first would show up as extra rows.
      tree->clear();
      for (int i = 0; i < 5; ++i) new QTreeWidgetItem(tree, QStringList{QStringLiteral("row")});
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      combo->addItem(QStringLiteral("more"));
    }
  }
  // The second round starts from a restored form and shows that repeated calls do not pile up
  // items.
  for (int round = 0; round < 2; ++round) {
    // Called by name through the meta-object, which works whatever access level the slot has.
    ASSERT_TRUE(QMetaObject::invokeMethod(form.get(), "languageChange"));
    EXPECT_EQ(built, DumpForm(form.get())) << c.name << " after languageChange() " << round + 1;
  }
}

TEST_P(MqFormsTest, InstalledTranslatorRetranslatesTheForm)
{
  const FormCase& c = GetParam();
  std::unique_ptr<QDialog> form = Make();
  const QString caption = form->windowTitle();
  FormsTranslator translator;
  QCoreApplication::installTranslator(&translator);
  // The application posts the event to its windows instead of sending it, and no event loop runs
  // here, so it has to be delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
  EXPECT_EQ(QStringLiteral("xx:") + caption, form->windowTitle()) << c.name;
  for (const char* name : c.resetWidgets) {
    // Null for a combo box in the list, which has no header to look at.
    auto* tree = form->findChild<QTreeWidget*>(QString::fromLatin1(name));
    if (tree) {
      EXPECT_TRUE(tree->headerItem()->text(0).startsWith(QLatin1String("xx:"))) << name;
    }
  }
  QCoreApplication::removeTranslator(&translator);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
  EXPECT_EQ(caption, form->windowTitle()) << c.name;
}

TEST_P(MqFormsTest, PlaceholderSlotsWarn)
{
  const FormCase& c = GetParam();
  std::unique_ptr<QDialog> form = Make();
  std::vector<std::string> warnings;
  g_formWarnings = &warnings;
  const QtMessageHandler previous = qInstallMessageHandler(CollectFormWarning);
  for (const char* slot : c.placeholderSlots) {
    // invokeMethod() wants the bare name: the range up to the parenthesis turns "slotApply()" into
    // "slotApply".
    const std::string method(slot, std::strchr(slot, '('));
    EXPECT_TRUE(QMetaObject::invokeMethod(form.get(), method.c_str())) << slot;
  }
  // The earlier handler is back before the checks, so their own messages are not swallowed.
  qInstallMessageHandler(previous);
  g_formWarnings = nullptr;
  std::vector<std::string> expected;
  for (const char* slot : c.placeholderSlots)
    expected.push_back(std::string(c.name) + "::" + slot + ": Not implemented yet");
  EXPECT_EQ(expected, warnings);
  // The form declares exactly these slots besides languageChange().
  const QMetaObject* meta = form->metaObject();
  std::vector<std::string> declared;
  // Starting at methodOffset() leaves out the slots inherited from QDialog.
  for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
    if (meta->method(i).methodType() == QMetaMethod::Slot)
      declared.push_back(meta->method(i).methodSignature().toStdString());
  }
  // languageChange() stands first, so a form has to declare it ahead of its placeholder slots.
  std::vector<std::string> ownSlots{"languageChange()"};
  for (const char* slot : c.placeholderSlots) ownSlots.push_back(slot);
  EXPECT_EQ(ownSlots, declared);
}

TEST_P(MqFormsTest, ReturnPressesTheDefaultButton)
{
  const FormCase& c = GetParam();
  std::unique_ptr<QDialog> form = Make();
  std::vector<QPushButton*> defaults;
  // Collected before show(), so that only a button the form itself marks as default is counted.
  for (QPushButton* button : form->findChildren<QPushButton*>()) {
    if (button->isDefault()) defaults.push_back(button);
  }
  if (!c.defaultButton) {
    EXPECT_TRUE(defaults.empty()) << c.name;
    return;
  }
  ASSERT_EQ(1u, defaults.size()) << c.name;
  QPushButton* button = defaults.front();
  EXPECT_EQ(c.defaultButton, button->objectName().toStdString());
  // Return does nothing on a disabled default button, and the find dialog starts with its own
  // disabled.
  button->setEnabled(true);
  QSignalSpy clicked(button, &QPushButton::clicked);
  // A dialog looks for its default button among the visible ones, so the form has to be shown
  // before the key arrives.
  form->show();
  // The key goes to the dialog, not to the button, so that the dialog's own handling of Return is
  // what gets tested.
  QTest::keyClick(form.get(), Qt::Key_Return);
  EXPECT_EQ(1, clicked.count()) << c.name;
  form->hide();
}

TEST_P(MqFormsTest, OwnConnectionsAcceptOrReject)
{
  const FormCase& c = GetParam();
  for (const auto& entry : c.buttons) {
    // A new form for each button, so that no click is judged on a dialog an earlier one has
    // already closed.
    std::unique_ptr<QDialog> form = Make();
    auto* button = form->findChild<QPushButton*>(QString::fromLatin1(entry.first));
    ASSERT_NE(nullptr, button) << entry.first;
    // click() has no effect on a disabled button, and a missing connection could then not be told
    // from a disabled state.
    button->setEnabled(true);
    QSignalSpy accepted(form.get(), &QDialog::accepted);
    QSignalSpy rejected(form.get(), &QDialog::rejected);
    button->click();
    EXPECT_EQ(entry.second == FormClick::kAccepted ? 1 : 0, accepted.count()) << entry.first;
    EXPECT_EQ(entry.second == FormClick::kRejected ? 1 : 0, rejected.count()) << entry.first;
  }
}

// Names each run after its form instead of its index, as in
// AllForms/MqFormsTest.PlaceholderSlotsWarn/MqAnimSetup_base, so a filter keeps working when rows
// are added or moved.
INSTANTIATE_TEST_SUITE_P(AllForms, MqFormsTest, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<FormCase>& info) {
                           return std::string(info.param.name);
                         });

using MqFormsEdgeTest = apptest::AppTest;

// Ranges the forms set themselves hold their maxima; the rest wait for the dialog class.
TEST_F(MqFormsEdgeTest, SpinBoxMaximaHold)
{
  // setValue() clamps to the range, so a value beyond the limit reads back as the limit: 70000
  // becomes 65535, the highest port number, and -1 becomes 0. A spin box with no range set would
  // stop at 99.
  MqCSVMasterServerConnection_base server;
  server.m_pPortInputSpinBox->setValue(70000);
  EXPECT_EQ(65535, server.m_pPortInputSpinBox->value());
  server.m_pPortInputSpinBox->setValue(-1);
  EXPECT_EQ(0, server.m_pPortInputSpinBox->value());
  MqAnimSetupModeShape_base mode;
  // One above the limit is enough to pin the maximum at exactly 10000.
  mode.m_pStepsSpinBox->setValue(10001);
  EXPECT_EQ(10000, mode.m_pStepsSpinBox->value());
  MqAnimSetupParticleTrace_base trace;
  trace.m_pStepsSpinBox->setValue(10001);
  EXPECT_EQ(10000, trace.m_pStepsSpinBox->value());
  MqImageExportDialog_base image;
  image.m_pWidthSpinBox->setValue(5000);
  image.m_pHeightSpinBox->setValue(5000);
  EXPECT_EQ(4096, image.m_pWidthSpinBox->value());
  EXPECT_EQ(4096, image.m_pHeightSpinBox->value());
}

TEST_F(MqFormsEdgeTest, StatesTheDialogClassesStartFrom)
{
  MqFindItemDialog_base find;
  EXPECT_TRUE(find.m_pRadioID->isChecked());
  // Both find buttons start disabled, so a dialog class has to enable them itself.
  EXPECT_FALSE(find.m_pBtnFindNode->isEnabled());
  EXPECT_FALSE(find.m_pBtnFindElement->isEnabled());
  EXPECT_EQ(0, find.m_pBGIDIndexButtons->checkedId());
  // A disabled default button is not pressed by Return.
  QSignalSpy clicked(find.m_pBtnFindElement, &QPushButton::clicked);
  find.show();
  QTest::keyClick(&find, Qt::Key_Return);
  EXPECT_EQ(0, clicked.count());
  find.hide();

  // The memory estimate is shown, never typed.
  MqAnimSetup_base setup;
  EXPECT_FALSE(setup.m_pEstMemUsageEdit->isEnabled());

  MqAnimExportDialog_base movie;
  EXPECT_EQ(0, movie.m_pViewportButtons->checkedId());
  // The click moves the group from id 0 to id 1, which ties each radio button to the number that
  // checkedId() hands to the dialog class.
  movie.m_pAllViewportsRadioBtn->click();
  EXPECT_EQ(1, movie.m_pViewportButtons->checkedId());
  EXPECT_EQ(movie.m_pGifSettingsPage, movie.m_pAnimTypeWidgetStack->widget(1));

  MqImageExportDialog_base image;
  EXPECT_TRUE(image.m_pActiveViewportRadioBtn->isChecked());
  EXPECT_TRUE(image.m_pUseDefaultColorsCheckBox->isChecked());

  MqCSVMasterServerConnection_base server;
  // languageChange() writes the form's own host over the one entered, so a dialog class that wants
  // to keep its user's entry has to put it back afterwards. The mode list is filled anew rather
  // than extended and still has two items.
  server.m_pHostInputLineEdit->setText(QStringLiteral("cluster.example"));
  QMetaObject::invokeMethod(&server, "languageChange");
  EXPECT_EQ(QStringLiteral("127.0.0.1"), server.m_pHostInputLineEdit->text());
  EXPECT_EQ(2, server.m_pCSVModeComboBox->count());
}

// A dialog class that overrides languageChange() is retranslated through its own slot.
class CountingFindDialog : public MqFindItemDialog_base {
 public:
  // Counts only calls that reach the override. While the base constructor runs, a virtual call
  // still goes to the base class, so building the dialog leaves this at 0.
  int m_iChanges = 0;

 protected:
  void languageChange() override
  {
    // The base call sets the form's texts again; without it the title would stay in the old
    // language although the event arrived.
    MqFindItemDialog_base::languageChange();
    ++m_iChanges;
  }
};

TEST_F(MqFormsEdgeTest, LanguageChangeReachesTheDialogClass)
{
  CountingFindDialog dialog;
  EXPECT_EQ(0, dialog.m_iChanges);  // the form's constructor ran its own
  FormsTranslator translator;
  QCoreApplication::installTranslator(&translator);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
  EXPECT_EQ(1, dialog.m_iChanges);
  // The text is still looked up in the context of the form class, whose name ends in "_base", so
  // the translator answers for the derived dialog as well.
  EXPECT_EQ(QStringLiteral("xx:Find Node or Element"), dialog.windowTitle());
  // Removing a translator posts a LanguageChange too, which brings the count to 2 and the source
  // text back.
  QCoreApplication::removeTranslator(&translator);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
  EXPECT_EQ(2, dialog.m_iChanges);
  EXPECT_EQ(QStringLiteral("Find Node or Element"), dialog.windowTitle());
}

}  // namespace
