// The object-properties panel over the menu model: pages per class type, banners by
// sub-type, the object list's texts, mixed values, applying edits (auto, Apply, Return) in
// order with the first failure stopping them, reading errors, the pick handshake, the help
// anchor and a class that outlives its project while shown.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QDialog>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTest>

#include <memory>
#include <string>

#include "KxArray.h"
#include "KxColor.h"
#include "MqObjectClass.h"
#include "MqPWBase.h"
#include "MqPWBrowse.h"
#include "MqPropInfo.h"
#include "MqPropVal.h"
#include "MqPropertiesObject.h"
#include "MqPropertiesWidget.h"
#include "MqViewCaseOCManager.h"
#include "MqViewManager.h"
#include "ModalAnswerSupport.h"
#include "ObjectBrowserFixture.h"

namespace {

// The panel stands alone, without the notifications of the running program, so a test has to call
// UpdatePanel after each change it wants shown. Class types used here are 8 for parts, 16 for
// sets, 32 for cut planes and 128 for annotations.
class PropertiesPanelTest : public apptest::ObjectBrowserTest {
 protected:
  void SetUp() override
  {
    ObjectBrowserTest::SetUp();
    // A fatal failure in the base SetUp does not stop this function, and the panel should not be
    // built on a half-made project.
    if (HasFatalFailure()) return;
    m_panel = std::make_unique<MqPropertiesWidget>(nullptr, "Objectproperties");
    m_panel->resize(320, 700);
  }
  void TearDown() override
  {
    // The panel holds a counted reference to the class it shows, so it goes before the base
    // fixture clears up.
    m_panel.reset();
    ObjectBrowserTest::TearDown();
  }
  MqObjectClass* Parts() const { return m_case->GetOCManager()->GetClass(8); }
  // The widget of the property; null when the pages hold none.
  MqPWBase* Widget(int propertyID) const { return m_panel->GetWidgets().FindByPropID(propertyID); }
  std::string ComboText() const { return m_panel->GetCombo()->currentText().toStdString(); }
  // Runs the line and refreshes the panel as the notifications would.
  int RunAndUpdate(const std::string& line)
  {
    // The panel reads the model when it is updated, so the line has to run first. The code is
    // returned unchecked; the tests expect 256 for a line that succeeded.
    const int code = Run(line);
    m_panel->UpdatePanel();
    return code;
  }
  // Edits the int field as a user would, without committing it.
  static void TypeInto(MqPWBase* widget, const char* text)
  {
    auto* edit = widget->findChild<QLineEdit*>();
    // ASSERT leaves only this helper, so a caller that passes a widget without a line edit
    // continues with nothing typed.
    ASSERT_TRUE(edit);
    edit->setFocus();
    // With everything selected the keys replace the old text: typing 40 over 128 gives 40, not
    // 12840.
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromLatin1(text));
  }
  int IntValue(int index, int propertyID) const
  {
    // This reads the stored value of the object, not the text in the widget, which is how the
    // tests tell a typed edit from an applied one.
    return Parts()->GetPropertiesObject(index)->GetPropVal(propertyID)->GetInt();
  }

  std::unique_ptr<MqPropertiesWidget> m_panel;
};

TEST_F(PropertiesPanelTest, PagesArePerClassType)
{
  m_panel->UpdatePanel();
  EXPECT_EQ(nullptr, m_panel->GetObjectClass());
  EXPECT_EQ("- none -", ComboText());
  EXPECT_TRUE(m_panel->GetTabWidget()->isHidden());

  ASSERT_EQ(256, RunAndUpdate("part select left"));
  EXPECT_EQ(Parts(), m_panel->GetObjectClass());
  // The build count shows when pages are rebuilt: it stays 1 while the class type is the same and
  // grows on a change of type or after the pages were removed.
  EXPECT_EQ(1, m_panel->GetBuildCount());
  ASSERT_EQ(Parts()->GetNumPropGroups(), m_panel->GetTabWidget()->count());
  EXPECT_EQ(Parts()->GetNumPropGroups(), m_panel->GetNumBanners());
  EXPECT_FALSE(m_panel->GetTabWidget()->isHidden());
  // Every description with a widget kind has its widget; the rest (separators) none.
  for (int i = 0; i < Parts()->GetNumPropInfos(); i++) {
    const MqPropInfo* info = Parts()->GetPropInfo(i);
    const bool known = info->m_iEditorType >= 1 && info->m_iEditorType <= 22;
    EXPECT_EQ(known, m_panel->GetWidgets().GetAt(i) != nullptr) << i;
  }
  EXPECT_TRUE(m_panel->GetLabel(Parts()->FindPropInfoIndex(68)));   // "Color:"
  EXPECT_FALSE(m_panel->GetLabel(Parts()->FindPropInfoIndex(50)));  // the check box's own

  // A second part keeps the pages; a cut plane rebuilds them.
  ASSERT_EQ(256, RunAndUpdate("part addselect middle"));
  EXPECT_EQ(1, m_panel->GetBuildCount());
  ASSERT_EQ(256, RunAndUpdate("cutplane new Cut"));  // the new plane is selected
  EXPECT_EQ(m_case->GetOCManager()->GetClass(32), m_panel->GetObjectClass());
  EXPECT_EQ(2, m_panel->GetBuildCount());
  EXPECT_EQ(m_case->GetOCManager()->GetClass(32)->GetNumPropGroups(),
            m_panel->GetTabWidget()->count());
  EXPECT_EQ("Cut: Cut", ComboText());

  // Without a selection the pages go; the same type later gets them built again.
  ASSERT_EQ(256, RunAndUpdate("cutplane unselect all"));
  EXPECT_EQ(nullptr, m_panel->GetObjectClass());
  EXPECT_EQ(0, m_panel->GetTabWidget()->count());
  ASSERT_EQ(256, Run("cutplane select Cut"));
  m_panel->UpdatePanel();
  EXPECT_EQ(3, m_panel->GetBuildCount());
  EXPECT_EQ(m_case->GetOCManager()->GetClass(32)->GetNumPropGroups(),
            m_panel->GetTabWidget()->count());
}

TEST_F(PropertiesPanelTest, ComboSummarisesTheSelection)
{
  struct Case {
    const char* line;
    const char* text;
  };
  const Case cases[] = {
      {"part select left", "Part: left"},
      {"part addselect right", "Part:- multiple - "},
      {"part select all", "Part:- all - "},
      // A renamed object shows its new name: the list is not kept past a change.
      {"part select right", "Part: right"},
      {"part rename Outer", "Part: Outer"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(256, RunAndUpdate(c.line)) << c.line;
    EXPECT_EQ(c.text, ComboText()) << c.line;
    // Only the summary texts contain a dash followed by a space, as in "Part:- all - "; for these
    // the combo has to be editable, for a single object not.
    EXPECT_EQ(std::string(c.text).find("- ") != std::string::npos,
              m_panel->GetCombo()->isEditable())
        << c.line;
  }
  ASSERT_EQ(256, RunAndUpdate("part select all"));
  // The shown class first, then a separator entry and the other classes' objects.
  const MqObjectTypeAndIDPtrArray& entries = m_panel->GetObjectEntries();
  // The three parts take entries 0 to 2 and the separator entry 3, so the other classes start at
  // 4.
  ASSERT_GT(entries.GetSize(), 4);
  EXPECT_EQ(8, entries.GetAt(0)->m_iObjectType);
  EXPECT_EQ(0, entries.GetAt(3)->m_iObjectType);
  EXPECT_EQ(1001, entries.GetAt(3)->m_iObjectID);
  bool setListed = false;
  for (int i = 4; i < entries.GetSize(); i++) {
    EXPECT_NE(8, entries.GetAt(i)->m_iObjectType) << i;
    setListed = setListed || m_panel->GetCombo()->itemText(i) == QLatin1String("Set: Low");
  }
  EXPECT_TRUE(setListed);

  // Activating "---" only refills the list; activating the set selects it.
  m_panel->slotComboBoxItemActivated(3);
  EXPECT_EQ(3, Parts()->GetNumSelected());
  for (int i = 4; i < entries.GetSize(); i++)
    if (m_panel->GetCombo()->itemText(i) == QLatin1String("Set: Low")) {
      m_panel->slotComboBoxItemActivated(i);
      // The walk ends here because activating an entry changes the selection, and the list and its
      // indexes may no longer be the same.
      break;
    }
  EXPECT_EQ(0, Parts()->GetNumSelected());
  EXPECT_TRUE(m_case->GetOCManager()->GetClass(16)->GetPropertiesObject(0)->IsSelected());
}

TEST_F(PropertiesPanelTest, BannersAndRowsFollowTheSubTypes)
{
  ASSERT_EQ(256, Run("annotation new First, note"));
  ASSERT_EQ(256, Run("annotation new Second, distance"));
  MqObjectClass* notes = m_case->GetOCManager()->GetClass(128);
  ASSERT_EQ(256, RunAndUpdate("annotation select First"));
  for (int k = 0; k < m_panel->GetNumBanners(); k++)
    EXPECT_EQ("Annotations: Note", m_panel->GetBanner(k)->GetText().toStdString()) << k;
  // A row for notes but not distances.
  int noteOnly = -1;
  for (int i = 0; i < notes->GetNumPropInfos() && noteOnly < 0; i++) {
    const int mask = notes->GetPropInfo(i)->m_iSubTypeMask;
    // Bit 1 of the mask stands for notes and bit 2 for distances. A mask of 5 would qualify, 3
    // would not, and a mask of -1 has both bits. The slot must also hold a widget, as the checks
    // below dereference it.
    if (mask != -1 && (mask & 1) && !(mask & 2) && m_panel->GetWidgets().GetAt(i)) noteOnly = i;
  }
  ASSERT_GE(noteOnly, 0);
  EXPECT_FALSE(m_panel->GetWidgets().GetAt(noteOnly)->isHidden());
  ASSERT_EQ(256, RunAndUpdate("annotation addselect Second"));
  EXPECT_EQ("Annotations: multiple", m_panel->GetBanner(0)->GetText().toStdString());
  // The row suits the note but not the distance, and one selected object it does not suit is
  // enough to hide it.
  EXPECT_TRUE(m_panel->GetWidgets().GetAt(noteOnly)->isHidden());
  if (QLabel* label = m_panel->GetLabel(noteOnly)) EXPECT_TRUE(label->isHidden());
  ASSERT_EQ(256, RunAndUpdate("annotation select Second"));
  EXPECT_EQ("Annotations: Distance", m_panel->GetBanner(0)->GetText().toStdString());
  EXPECT_EQ(1, m_panel->GetBuildCount());
}

TEST_F(PropertiesPanelTest, DifferingValuesAreMixedAndSlidersDisabled)
{
  ASSERT_EQ(256, Run("part select left"));
  ASSERT_EQ(256, Run("part color 12 34 56"));
  ASSERT_FALSE(Parts()->GetPropertiesObject(0)->GetPropVal(68)->GetColor() ==
               Parts()->GetPropertiesObject(1)->GetPropVal(68)->GetColor());
  // No command sets the tile factor without a texture: the values themselves differ, all
  // of them available.
  int flags = 0;
  // Enabling all three values first leaves the difference between them as the only reason for the
  // slider to be disabled.
  for (int i = 0; i < 3; i++) Parts()->GetPropertiesObject(i)->GetPropVal(85)->SetEnabled(true);
  Parts()->GetPropertiesObject(0)->GetPropVal(85)->SetFloat(3, &flags);
  ASSERT_EQ(256, RunAndUpdate("part select all"));
  EXPECT_TRUE(Widget(68)->IsIndeterminate());
  EXPECT_TRUE(Widget(68)->isEnabled());
  MqPWBase* slider = Widget(85);
  ASSERT_TRUE(slider);
  // Both properties are mixed, but they are treated differently: the colour can still be edited,
  // while the slider and its label are disabled.
  EXPECT_FALSE(slider->isEnabled());
  EXPECT_FALSE(m_panel->GetLabel(Parts()->FindPropInfoIndex(85))->isEnabled());
  // Equal values show plainly.
  ASSERT_EQ(256, Run("part color 0 0 255"));
  for (int i = 0; i < 3; i++) Parts()->GetPropertiesObject(i)->GetPropVal(85)->SetFloat(2, &flags);
  m_panel->UpdatePanel();
  EXPECT_FALSE(Widget(68)->IsIndeterminate());
  EXPECT_TRUE(slider->isEnabled());
  EXPECT_EQ(KxColor3ub(0, 0, 255), static_cast<MqPWColor*>(Widget(68))->GetValue());
}

TEST_F(PropertiesPanelTest, EditsApplyInOrderAndStopAtTheFirstFailure)
{
  const std::string log = m_folder.File("edits.jxc");
  ASSERT_EQ(256, Run("part select left"));
  ASSERT_EQ(256, RunAndUpdate("part transparent on"));  // alpha is editable with it
  // Auto apply is switched off before typing; otherwise each edit would run at once and the order
  // of the Apply walk could not be seen.
  m_panel->GetAutoApplyCheck()->setChecked(false);
  EXPECT_FALSE(m_panel->IsAutoApply());
  // The log is opened after the preparation, so it holds only the commands that Apply runs.
  ASSERT_EQ(256, Run("log " + log));
  // Shininess before alpha in the list, and mesh past a separator row.
  TypeInto(Widget(74), "40");
  Widget(51)->findChild<QCheckBox*>()->click();
  TypeInto(Widget(76), "128");
  EXPECT_EQ(0, Parts()->GetPropertiesObject(0)->GetPropVal(51)->GetBool() ? 1 : 0);
  // The edits were made as shininess, mesh, alpha, but the walk follows the property list, so the
  // log must show mesh, alpha, shininess.
  m_panel->GetApplyButton()->click();
  Handler()->CloseLogFile();
  EXPECT_TRUE(Parts()->GetPropertiesObject(0)->GetPropVal(51)->GetBool());
  EXPECT_EQ(40, IntValue(0, 74));
  EXPECT_EQ(128, IntValue(0, 76));
  const std::string text = apptest::ReadLog(log);
  const size_t mesh = text.find("part mesh");
  const size_t alpha = text.find("part alpha");
  const size_t shininess = text.find("part shininess");
  ASSERT_NE(std::string::npos, mesh) << text;
  ASSERT_NE(std::string::npos, alpha) << text;
  ASSERT_NE(std::string::npos, shininess) << text;
  EXPECT_LT(mesh, alpha);
  EXPECT_LT(alpha, shininess);

  // An out-of-range alpha is reported and stops the walk: the shininess after it stays.
  TypeInto(Widget(76), "999");
  TypeInto(Widget(74), "50");
  std::string err;
  ::testing::internal::CaptureStderr();
  m_panel->slotApplyBtnClicked();
  err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, err.find("Error setting value: Parameter value is out of range"))
      << err;
  // Alpha comes before shininess, so the refused 999 leaves 128 stored and the walk does not reach
  // the valid 50; 40 stays.
  EXPECT_EQ(128, IntValue(0, 76));
  EXPECT_EQ(40, IntValue(0, 74));
  // The failed row shows the stored value again; Return applies what is left.
  EXPECT_FALSE(Widget(76)->IsChanged());
  // The failed alpha edit was dropped, so it cannot stop this second walk, and the shininess edit,
  // still pending, goes through.
  QTest::keyClick(m_panel.get(), Qt::Key_Return);
  EXPECT_EQ(50, IntValue(0, 74));
}

TEST_F(PropertiesPanelTest, AutoApplyRunsEachEditAtOnce)
{
  ASSERT_EQ(256, RunAndUpdate("part select all"));
  Widget(51)->findChild<QCheckBox*>()->click();
  for (int i = 0; i < 3; i++)
    EXPECT_TRUE(Parts()->GetPropertiesObject(i)->GetPropVal(51)->GetBool());
  // Switching auto apply back on applies what was edited meanwhile.
  m_panel->GetAutoApplyCheck()->setChecked(false);
  TypeInto(Widget(74), "12");
  // The edit is still pending; without this check the loop below could not show that switching
  // auto apply on caused the change.
  EXPECT_NE(12, IntValue(2, 74));
  m_panel->GetAutoApplyCheck()->setChecked(true);
  for (int i = 0; i < 3; i++) EXPECT_EQ(12, IntValue(i, 74)) << i;
}

TEST_F(PropertiesPanelTest, ReadingReportsWhatCannotBeRead)
{
  ASSERT_EQ(256, RunAndUpdate("part select left"));
  struct Case {
    MqPWBase* widget;
    bool indeterminate;
    const char* message;
  };
  MqPWBase* shininess = Widget(74);
  const Case cases[] = {
      {nullptr, false, "Severe error (property widget)"},
      {shininess, true, "Severe error (property widget)"},
  };
  for (const Case& c : cases) {
    if (c.widget) c.widget->SetIndeterminate(c.indeterminate);
    ::testing::internal::CaptureStderr();
    // The returned value belongs to the caller; the unique_ptr releases it, and null means that
    // the reading was reported as an error.
    std::unique_ptr<MqPropVal> value(m_panel->ReadWidgetValue(c.widget));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(nullptr, value.get());
    EXPECT_NE(std::string::npos, err.find(c.message)) << err;
  }
  shininess->SetIndeterminate(false);
  std::unique_ptr<MqPropVal> value(m_panel->ReadWidgetValue(shininess));
  ASSERT_TRUE(value);
  EXPECT_EQ(74, value->GetID());
}

TEST_F(PropertiesPanelTest, PickButtonStartsAPickAndIsReleasedAfterIt)
{
  ASSERT_EQ(256, RunAndUpdate("cutplane new Cut"));
  MqObjectClass* planes = m_case->GetOCManager()->GetClass(32);
  // The plane's point is picked in the views.
  MqPWBase* point = nullptr;
  for (int i = 0; i < m_panel->GetWidgets().GetSize() && !point; i++) {
    // Slots without a widget are null and have to be skipped; the loop ends at the first match.
    MqPWBase* widget = m_panel->GetWidgets().GetAt(i);
    if (widget && widget->GetKind() == MqPropInfo::kEditorVectorEditPick) point = widget;
  }
  ASSERT_TRUE(point);
  auto* button = point->findChild<QPushButton*>();
  ASSERT_TRUE(button);
  MqViewManager* views = MqGetViewManager();
  ASSERT_TRUE(views);
  // The slot is called directly, and the view manager then has to know both the class and the
  // property that wait for the point.
  m_panel->slotPropWidgetPickButtonPressed(point, KxSelectItemType(1));
  EXPECT_EQ(planes, views->GetPickTarget());
  EXPECT_EQ(point->GetPropID(), views->GetPickPropertyID());
  m_panel->SetPickButtonDown(point->GetPropID(), true);
  EXPECT_TRUE(button->isChecked() || button->isDown());
  views->CancelInteraction();
  m_panel->SetPickButtonDown(point->GetPropID(), false);
  EXPECT_FALSE(button->isChecked() || button->isDown());
}

TEST_F(PropertiesPanelTest, AResultChosenInTheBrowserIsAppliedAsACommand)
{
  ASSERT_EQ(256, RunAndUpdate("cutplane new Cut"));
  auto* fringe = qobject_cast<MqPWResultIDBrowse*>(Widget(214));
  ASSERT_TRUE(fringe);
  auto* browse = fringe->findChild<QPushButton*>();
  ASSERT_TRUE(browse);
  const std::string log = m_folder.File("browse.jxc");
  ASSERT_EQ(256, Run("log " + log));
  // The click opens a modal dialog and returns only when it is closed, so the answer has to be
  // arranged beforehand: the first function works on the dialog, the second opens it.
  ASSERT_TRUE(apptest::AnswerModal(
      [](QWidget* window) {
        auto* dialog = qobject_cast<QDialog*>(window);
        auto* list = window->findChild<QTreeWidget*>(QStringLiteral("m_pListView"));
        ASSERT_TRUE(dialog && list);
        const QList<QTreeWidgetItem*> found =
            list->findItems(QStringLiteral("Temperature"), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        list->setCurrentItem(found.first());
        dialog->accept();
      },
      [&]() { browse->click(); }));
  Handler()->CloseLogFile();
  const std::string text = apptest::ReadLog(log);
  EXPECT_NE(std::string::npos, text.find("cutplane fringe \"Temperature\"")) << text;
}

TEST_F(PropertiesPanelTest, HelpAnchorNamesTheRowUnderTheMouse)
{
  ASSERT_EQ(256, RunAndUpdate("part select left"));
  m_panel->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_panel.get()));
  // A point 50 pixels left of and above the panel lies over no row, which must give an empty
  // anchor.
  QCursor::setPos(m_panel->mapToGlobal(QPoint(-50, -50)));
  EXPECT_EQ("", m_panel->GetHelpAnchor().toStdString());
  QLabel* color = m_panel->GetLabel(Parts()->FindPropInfoIndex(68));
  ASSERT_TRUE(color && color->isVisible());
  QCursor::setPos(color->mapToGlobal(color->rect().center()));
  // Some platforms ignore a request to move the pointer; the test is then skipped, as it would
  // check the wrong place.
  if (QCursor::pos() != color->mapToGlobal(color->rect().center()))
    GTEST_SKIP() << "the platform does not move the pointer";
  // The anchor is made from the class type, 8, and the word for the property, as used in "part
  // color".
  EXPECT_EQ("objectclass_8.html#color", m_panel->GetHelpAnchor().toStdString());
}

TEST_F(PropertiesPanelTest, AShownClassOutlivesItsProject)
{
  ASSERT_EQ(256, RunAndUpdate("part select all"));
  MqObjectClass* shown = m_panel->GetObjectClass();
  ASSERT_TRUE(shown);
  // At least two references are needed, the project's and the panel's; with fewer, closing the
  // project would free the class the panel still shows.
  EXPECT_GE(KxRefCountClass::GetRefCount(shown), 2);
  // The project goes without telling the panel; the counted reference keeps the class.
  App()->CloseProject();
  EXPECT_EQ(shown, m_panel->GetObjectClass());
  // Between closing and the next update the panel still shows a class without a project, so
  // refreshing a row must cope with that; UpdatePanel then drops the class.
  m_panel->RefreshWidgetByPropID(68, true);
  m_panel->UpdatePanel();
  EXPECT_EQ(nullptr, m_panel->GetObjectClass());
  EXPECT_EQ("- none -", ComboText());
  EXPECT_EQ(0, m_panel->GetTabWidget()->count());
}

}  // namespace
