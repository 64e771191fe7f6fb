// Object classes: unique names, names and "##" indices, and selection across classes.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "KxArray.h"
#include "MqObjectClass.h"
#include "MqPropertiesObject.h"
#include "MqViewCaseOCManager.h"

using apptest::Kx;
using apptest::Utf8;

namespace {
MqPropertiesObject* AddNamed(MqObjectClass& c, int id, const char* name)
{
  MqPropertiesObject* o = c.AddCreatePropertiesObject(id, nullptr);
  o->SetName(Kx(name));
  return o;
}
}  // namespace

TEST(MqObjectClass, MakeUniqueNameNumbersFromTwo)
{
  MqObjectClass parts(8);
  EXPECT_EQ("wheel", Utf8(parts.MakeUniqueName(Kx("wheel"))));
  AddNamed(parts, -1, "wheel");
  AddNamed(parts, -1, "wheel (2)");
  AddNamed(parts, -1, "Wheel (3)");
  EXPECT_EQ("wheel (3)", Utf8(parts.MakeUniqueName(Kx("wheel"))));
  EXPECT_EQ(3, parts.GetFreeID());
  EXPECT_EQ(1, parts.FindPropertiesObjectIndexByName(Kx("wheel (2)"), 0));
  EXPECT_EQ(-1, parts.FindPropertiesObjectIndexByName(Kx("wheel"), 1));
}

TEST(MqObjectClass, SplitNamesAndIndices)
{
  KxStringArray texts;
  for (const char* t : {"##2", "##0", "##-1", "##", "wheel", "##2", "##10", "##x"})
    texts.Add(Kx(t));
  std::vector<int> indices;
  KxStringArray names;
  MqObjectClass::SplitNamesAndIndices(texts, indices, names);
  EXPECT_EQ((std::vector<int>{1, 9}), indices);
  ASSERT_EQ(5, names.GetCount());
  EXPECT_EQ("##0", Utf8(names[0]));
  EXPECT_EQ("##-1", Utf8(names[1]));
  EXPECT_EQ("##", Utf8(names[2]));
  EXPECT_EQ("wheel", Utf8(names[3]));
  EXPECT_EQ("##x", Utf8(names[4]));
}

TEST(MqObjectClass, SyncKeepsNamesAndSelectionOfStayingIDs)
{
  MqObjectClass cases(512);
  AddNamed(cases, 1, "one")->SetSelected(true);
  AddNamed(cases, 2, "two");
  KxIntArray ids;
  ids.Add(3);
  ids.Add(1);
  ASSERT_TRUE(cases.SyncWithObjectIDArray(ids));
  ASSERT_EQ(2, cases.GetNumPropertiesObjects());
  EXPECT_EQ(3, cases.GetPropertiesObject(0)->GetID());
  EXPECT_EQ("one", Utf8(cases.GetPropertiesObject(1)->GetName()));
  EXPECT_TRUE(cases.GetPropertiesObject(1)->IsSelected());
}

TEST(MqObjectClass, SelectionIsExclusiveAcrossTheClassesOfAManager)
{
  MqViewCaseOCManager manager(nullptr);
  ASSERT_TRUE(manager.CreateClasses());
  MqObjectClass* parts = manager.GetClass(8);
  MqObjectClass* sets = manager.GetClass(16);
  ASSERT_TRUE(parts && sets);
  AddNamed(*parts, 1, "wheel");
  AddNamed(*parts, 2, "axle");
  AddNamed(*sets, 1, "left");
  EXPECT_EQ(16, sets->SelectObject(0, true, false, false));
  EXPECT_EQ(8 | 16, parts->SelectObjects({0, 1}, true, false, false));
  EXPECT_EQ(0, sets->GetNumSelected());
  EXPECT_EQ(2, parts->GetNumSelected());
  EXPECT_EQ(8, parts->SelectObject(1, true, false, false));  // the other one goes
  EXPECT_EQ(1, parts->GetNumSelected());
  EXPECT_EQ(0, parts->SelectObject(1, true, false, false));
}
