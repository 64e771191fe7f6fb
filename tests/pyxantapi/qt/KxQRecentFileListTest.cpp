// Recent-file lists in the settings and in a menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSpinBox>
#include <climits>
#include <string>

#include "KxFile.h"
#include "KxQPopupMenu.h"
#include "KxQRecentFileList.h"
#include "KxQSettings.h"
#include "KxQString.h"
#include "QtLayerTestSupport.h"

namespace {
class RecentFileTest : public qttest::QtTest {
 protected:
  static std::string Texts(QMenu& menu)
  {
    std::string out;
    for (QAction* a : menu.actions()) out += (out.empty() ? "" : "|") + a->text().toStdString();
    return out;
  }
  // Files in the current folder show by their bare names.
  static KxString InCurrentFolder(const char* name)
  {
    KxString folder;
    KxFile::GetCurrentDirectory(folder);
    return folder + u"/" + KxString(name);
  }
};

const KxString kSection("/Tarvolk/Pyxant Quarn/10/RecentTest");
}  // namespace

TEST_F(RecentFileTest, LoadPutsTheFirstKeyInFrontAndSaveWritesNewestFirst)
{
  for (int n = 1; n <= 10; n++)
    KxQSettings::RemoveEntry(KxQToQString(kSection) + QStringLiteral("/MRUFile%1").arg(n));
  KxQSettings::WriteEntry(QStringLiteral("/Tarvolk/Pyxant Quarn/10/RecentTest/MRUFile1"),
                          QStringLiteral("/data/A.kxf"));
  KxQSettings::WriteEntry(QStringLiteral("/Tarvolk/Pyxant Quarn/10/RecentTest/MRUFile2"),
                          QStringLiteral("/data/B.kxf"));
  KxQSettings::WriteEntry(QStringLiteral("/Tarvolk/Pyxant Quarn/10/RecentTest/MRUFile4"),
                          QStringLiteral("/data/a.KXF"));  // the same file as A, ignoring case
  KxQRecentFileList list(4, 40);
  list.Load(kSection);
  ASSERT_EQ(2, list.GetCount());
  EXPECT_EQ(QStringLiteral("/data/A.kxf"), KxQToQString(list.GetFileName(0)));
  EXPECT_EQ(QStringLiteral("/data/B.kxf"), KxQToQString(list.GetFileName(1)));

  list.AddFile(KxString("/data/C.kxf"));
  list.Save(kSection);
  const char* want[] = {"/data/C.kxf", "/data/A.kxf", "/data/B.kxf", "/data/a.KXF"};
  for (int n = 1; n <= 4; n++)  // key 4 lies beyond the count and keeps its old entry
    EXPECT_EQ(QString::fromLatin1(want[n - 1]),
              KxQSettings::ReadEntry(KxQToQString(kSection) + QStringLiteral("/MRUFile%1").arg(n),
                                     QString()));
}

TEST_F(RecentFileTest, MenuItemsCarryMnemonicsUpToTenAndActivateByID)
{
  KxQRecentFileList list(4, 40);
  list.SetMaxCount(12);
  for (int i = 12; i >= 1; i--)
    list.AddFile(InCurrentFolder(("f" + std::to_string(i) + ".kxf").c_str()));
  KxQPopupMenu menu;
  menu.addAction(QStringLiteral("Open"));
  menu.addAction(QStringLiteral("Exit"));
  QSpinBox receiver;
  receiver.setRange(INT_MIN, INT_MAX);
  EXPECT_EQ(0, list.InsertIntoMenu(&menu, &receiver, SLOT(setValue(int))));
  EXPECT_EQ(
      "Open|Exit|&1 f1.kxf|&2 f2.kxf|&3 f3.kxf|&4 f4.kxf|&5 f5.kxf|&6 f6.kxf|&7 f7.kxf|"
      "&8 f8.kxf|&9 f9.kxf|1&0 f10.kxf|f11.kxf|f12.kxf",
      Texts(menu));
  ASSERT_EQ(12, list.GetMenuItemIDs().GetCount());

  menu.actions()[7]->trigger();  // "&6 f6.kxf"
  EXPECT_EQ(5, list.FindMenuItem(receiver.value()));
  EXPECT_EQ(-1, list.FindMenuItem(12345));
}

TEST_F(RecentFileTest, InsertingAgainReplacesTheItemsInPlace)
{
  KxQRecentFileList list(4, 40);
  list.AddFile(InCurrentFolder("b.kxf"));
  list.AddFile(InCurrentFolder("a.kxf"));
  KxQPopupMenu menu;
  menu.addAction(QStringLiteral("Open"));
  menu.addAction(QStringLiteral("Exit"));
  list.InsertIntoMenu(&menu, nullptr, nullptr);
  // Move the items between the two fixed entries, as a menu built around them would be.
  QAction* exit = menu.actions()[1];
  menu.removeAction(exit);
  menu.addAction(exit);
  EXPECT_EQ("Open|&1 a.kxf|&2 b.kxf|Exit", Texts(menu));
  list.AddFile(InCurrentFolder("c.kxf"));
  EXPECT_EQ(0, list.InsertIntoMenu(&menu, nullptr, nullptr));
  EXPECT_EQ("Open|&1 c.kxf|&2 a.kxf|&3 b.kxf|Exit", Texts(menu));
  EXPECT_EQ(1, list.RemoveFromMenu(&menu, KxQRecentFileList::kNoPlaceholder));
  EXPECT_EQ("Open|Exit", Texts(menu));
  // Nothing of the list left in the menu: insert at the end.
  EXPECT_EQ(2, list.RemoveFromMenu(&menu, KxQRecentFileList::kNoPlaceholder));
}

TEST_F(RecentFileTest, PlaceholderForAnEmptyList)
{
  KxQRecentFileList list(4, 40);
  KxQPopupMenu menu;
  menu.addAction(QStringLiteral("Open"));
  EXPECT_EQ(0, list.InsertIntoMenu(&menu, nullptr, nullptr));
  EXPECT_EQ("Open", Texts(menu));  // no placeholder ID: nothing added

  KxQMenuItems items(&menu);
  const int placeholder = items.insertItem(QStringLiteral("(recent)"), 77, 0);
  list.SetPlaceholderID(placeholder);
  EXPECT_EQ(0, list.InsertIntoMenu(&menu, nullptr, nullptr));
  EXPECT_EQ("Recent File|Open", Texts(menu));
  EXPECT_FALSE(menu.actions()[0]->isEnabled());

  list.AddFile(InCurrentFolder("x.kxf"));
  EXPECT_EQ(0, list.InsertIntoMenu(&menu, nullptr, nullptr));
  EXPECT_EQ("&1 x.kxf|Open", Texts(menu));

  // A placeholder ID that the menu does not hold, and no items: nothing is inserted.
  KxQRecentFileList other(4, 40);
  other.AddFile(InCurrentFolder("y.kxf"));
  other.SetPlaceholderID(999);
  EXPECT_EQ(-1, other.InsertIntoMenu(&menu, nullptr, nullptr));
  EXPECT_EQ("&1 x.kxf|Open", Texts(menu));
}
