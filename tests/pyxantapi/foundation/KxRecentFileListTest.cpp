#include "KxRecentFileList.h"

#include <gtest/gtest.h>

#include "KxArray.h"
#include "pyxantapi/FilesTestSupport.h"

namespace {

std::string Names(const KxRecentFileList& list)
{
  std::string out;
  for (int i = 0; i < list.GetCount(); ++i) out += ToUtf8(list.GetFileName(i)) + ";";
  return out;
}

TEST(KxRecentFileList, MostRecentFirstWithoutDuplicates)
{
  KxRecentFileList list(4, 40);
  for (const char16_t* f : {u"/d/a.kxf", u"/d/b.kxf", u"/d/c.kxf", u"/d/A.KXF"})
    list.AddFile(KxString(f));
  EXPECT_EQ(Names(list), "/d/A.KXF;/d/c.kxf;/d/b.kxf;");  // same file, new letter case
  EXPECT_EQ(list.GetID(0), 2147483647);
  list.AddFile(KxString(u"/d/e.kxf"));
  list.AddFile(KxString(u"/d/f.kxf"));
  EXPECT_EQ(Names(list), "/d/f.kxf;/d/e.kxf;/d/A.KXF;/d/c.kxf;");
  list.SetMaxCount(2);
  EXPECT_EQ(Names(list), "/d/f.kxf;/d/e.kxf;");
  list.RemoveFile(KxString(u"/D/F.kxf"));
  EXPECT_EQ(Names(list), "/d/e.kxf;");
  EXPECT_EQ(ToUtf8(list.GetMostRecentFile()), "/d/e.kxf");
  EXPECT_EQ(ToUtf8(list.GetMostRecentFolder(true)), "/d/");
  EXPECT_EQ(ToUtf8(list.GetMostRecentFolder(false)), "/d");
  list.RemoveFile(0);
  EXPECT_TRUE(list.GetMostRecentFile().IsEmpty());
  EXPECT_TRUE(list.GetMostRecentFolder(true).IsEmpty());
}

TEST(KxRecentFileList, DisplayNamesAndFileChecks)
{
  TempFolder dir;
  ASSERT_TRUE(WriteBytes(dir.File("here.kxf"), "x"));
  KxRecentFileList list(8, 30);
  KxStringArray names;
  names.Add(KxString(u"old"));
  EXPECT_EQ(list.GetDisplayNames(names, KxString(u"")), 0);
  EXPECT_EQ(names.GetCount(), 0);

  list.AddFile(KxString(u"/Program Files/Solver/Results/Run12/model.dat"));
  list.AddFile(dir.KxFile("gone.kxf"));
  list.AddFile(dir.KxFile("here.kxf"));
  EXPECT_EQ(list.GetDisplayNames(names, TempFolder::ToKx(dir.Path())), 3);
  EXPECT_EQ(ToUtf8(names[0]), "here.kxf");
  EXPECT_EQ(ToUtf8(names[2]), "/Program Files/.../model.dat");

  EXPECT_TRUE(list.CheckFile(0, true));
  EXPECT_FALSE(list.CheckFile(1, false));
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_FALSE(list.CheckFile(1, true));
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_FALSE(list.CheckFile(5, true));
  EXPECT_FALSE(list.CheckFile(-1, true));
  EXPECT_EQ(list.GetCount(), 2);
}

}  // namespace
