// Property groups: values and lists, child groups, copying, and the XML "Property"
// elements they are stored as.
#include "KxPropertyGroup.h"

#include "KxAPIProperties.h"
#include "KxArray.h"
#include "KxColor.h"
#include "KxIntPair.h"
#include "KxIntPairArray.h"
#include "KxMatrix4.h"
#include "KxVector.h"
#include "KxXmlDocument.h"
#include "KxXmlElement.h"
#include "pyxantapi/PropertyTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Owns one reference to a group for the test's scope.
KxRefPtr<KxPropertyGroup> NewGroup(int id = -1, int classID = -1)
{
  return KxRefPtr<KxPropertyGroup>(new KxPropertyGroup(id, classID));
}

// The identifier must be one that KxAPIProperties defines, because the result is used without a
// check.
int IdOf(const char* identifier)
{
  return KxAPIProperties::GetInstance()->FindDefinition(KxString(identifier))->GetID();
}

}  // namespace

// The last argument of a setter selects between overwriting an existing value with the same ID
// (true) and adding another one (false). Several values under one ID are how the group stores a
// list.
TEST(KxPropertyGroup, SettersGettersAndDefaults)
{
  KxRefPtr<KxPropertyGroup> g = NewGroup(3, 101);
  EXPECT_EQ(3, g->GetID());
  EXPECT_EQ(101, g->GetClass());
  EXPECT_TRUE(g->SetInt(1, 5, true));
  EXPECT_TRUE(g->SetInt(1, 6, true));  // reuse overwrites
  EXPECT_EQ(1, g->CountProperties(1));
  EXPECT_EQ(6, g->GetInt(1, -1));
  EXPECT_TRUE(g->SetInt(1, 7, false));  // without reuse a list grows
  EXPECT_EQ(2, g->CountProperties(1));
  EXPECT_EQ(1, g->FindPropertyIndex(1, 1));
  EXPECT_EQ(-1, g->FindPropertyIndex(1, 2));

  EXPECT_EQ(-9, g->GetInt(99, -9));  // no such value
  // This creates an entry with no type and no bytes. Getters fall back to the caller's default for
  // it, just as for an ID that is absent.
  ASSERT_NE(nullptr, g->AddCreateProperty(2, true));
  EXPECT_EQ(-9, g->GetInt(2, -9));  // created, never set: too few bytes
  EXPECT_TRUE(Narrow(g->GetString(2, KxString("dflt"))) == "dflt");

  g->SetColor(4, KxColor(1.0f, 0.5f, 0.0f), true);
  const KxColor3ub c = g->GetColor3ub(4, KxColor3ub());
  EXPECT_EQ(255, c.r);
  // 0.5 * 255 is 127.5, and the conversion to a byte truncates instead of rounding.
  EXPECT_EQ(127, c.g);
  EXPECT_EQ(0, c.b);

  // A 20-byte string overwritten by an int stays 20 bytes long.
  g->SetString(5, KxString("123456789"), true);
  g->SetInt(5, 8, true);
  // Nine characters and a terminator at two bytes each make the 20. GetInt reads only the leading
  // bytes, so the longer storage does not disturb the value.
  EXPECT_EQ(20, g->FindProperty(5)->GetNumBytes());
  EXPECT_EQ(8, g->GetInt(5, 0));

  // Removes both values stored under ID 1, which is why the second call finds nothing and returns
  // false.
  EXPECT_TRUE(g->RemoveProperties(1));
  EXPECT_FALSE(g->RemoveProperties(1));
  // Index 0 is now the value with ID 2, since the earlier ones are gone. The color and the former
  // string remain.
  g->RemovePropertyAt(0);
  EXPECT_EQ(2, g->GetNumProperties());
  g->RemoveAllProperties();
  EXPECT_EQ(0, g->GetNumProperties());
}

// A list is written as one property per element, all under the same ID, and is read back in that
// order.
TEST(KxPropertyGroup, ListSettersAndGetters)
{
  KxRefPtr<KxPropertyGroup> g = NewGroup();
  KxIntArray ints;
  ints.Add(4);
  ints.Add(5);
  EXPECT_TRUE(g->SetIntArray(12002, &ints));
  // A null list is refused and leaves the stored elements alone, as the read below shows.
  EXPECT_FALSE(g->SetIntArray(12002, nullptr));
  KxIntArray back;
  // A leftover element proves that the getter empties its target before filling it.
  back.Add(99);
  EXPECT_TRUE(g->GetIntArray(12002, &back));
  ASSERT_EQ(2, back.GetCount());
  EXPECT_EQ(4, back[0]);
  EXPECT_EQ(5, back[1]);

  KxIntPairArray pairs;
  pairs.Add(KxIntCoord2D(1, 2));
  pairs.Add(KxIntCoord2D(3, 4));
  EXPECT_TRUE(g->SetIntCoord2DArray(12010, &pairs));
  KxIntPairArray pairsBack;
  EXPECT_TRUE(g->GetIntCoord2DArray(12010, &pairsBack));
  EXPECT_EQ(pairs, pairsBack);

  // A value of another type stops the list read.
  g->SetFloat(12002, 1.0f, false);
  // The read fails at the float that was appended as a third value, but the two ints in front of
  // it stay in the target. A caller must check the result and not just the count.
  EXPECT_FALSE(g->GetIntArray(12002, &back));
  EXPECT_EQ(2, back.GetCount());
  EXPECT_TRUE(g->GetIntArray(777, &back));  // no such value: empty and true
  EXPECT_EQ(0, back.GetCount());

  KxStringArray texts;
  texts.Add(KxString("a"));
  texts.Add(KxString(""));
  EXPECT_TRUE(g->SetStringArray(1001, &texts));
  // An empty string is still an element of the list.
  EXPECT_EQ(2, g->CountProperties(1001));
}

TEST(KxPropertyGroup, ChildGroups)
{
  KxRefPtr<KxPropertyGroup> g = NewGroup();
  EXPECT_EQ(0, g->GetNextFreeSubGroupID());
  KxPropertyGroup* a = g->AddCreateGroup(3, 110);
  // Unlike the API group, the plain group does not replace an ID of -1 with a free one.
  KxPropertyGroup* b = g->AddCreateGroup(-1, 111);
  KxPropertyGroup* c = g->AddCreateGroup(1, 110);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(a));
  // One more than the highest ID, 3. Had the second child been numbered it would have taken 4, and
  // this would be 5.
  EXPECT_EQ(4, g->GetNextFreeSubGroupID());
  // With -1 for the ID only the class has to match, and the first such child wins.
  EXPECT_EQ(a, g->FindSubGroup(-1, 110));
  EXPECT_EQ(c, g->FindSubGroup(1, -1));
  EXPECT_EQ(2, g->FindSubGroupIndex(-1, 110, 1));
  EXPECT_EQ(nullptr, g->FindSubGroup(5, -1));

  KxPropertyGroupIPArray legends;
  EXPECT_TRUE(g->GetSubGroups(&legends, 110));
  ASSERT_EQ(2, legends.GetSize());
  EXPECT_EQ(2, KxRefCountClass::GetRefCount(a));  // the target holds its own reference
  // Emptying the array gives its references back, which leaves the parent as the only owner.
  legends.RemoveAll();
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(a));

  // Removes both children of class 110. The parent held the last reference to them, so a and c
  // must not be used after this.
  EXPECT_TRUE(g->RemoveSubGroups(-1, 110));
  EXPECT_FALSE(g->RemoveSubGroups(-1, 110));
  EXPECT_EQ(1, g->GetNumSubGroups());
  g->RemoveSubGroupAt(0);
  EXPECT_EQ(0, g->GetNumSubGroups());
}

// Child groups are duplicated at each level, while an object value is shared: the copy points to
// the same object and takes one more reference. The counter shows that the object is deleted once,
// after both groups have let it go.
TEST(KxPropertyGroup, CopyIsDeepAndTakesItsOwnReferences)
{
  int deleted = 0;
  KxRefPtr<KxPropertyGroup> source = NewGroup(8, 119);
  source->SetObject(16001, new Counted(&deleted), true);
  source->SetString(1001, KxString("title"), true);
  KxPropertyGroup* child = source->AddCreateGroup(2, 111);
  child->SetInt(9507, 4, true);
  child->AddCreateGroup(0, 111)->SetFloat(9503, 0.5f, true);
  {
    KxRefPtr<KxPropertyGroup> copy = NewGroup();
    // A value that the source does not have, to show that copying replaces the old content instead
    // of merging into it.
    copy->SetInt(1, 1, true);
    ASSERT_TRUE(copy->CopyFrom(*source));
    EXPECT_EQ(8, copy->GetID());
    EXPECT_EQ(119, copy->GetClass());
    EXPECT_EQ(nullptr, copy->FindProperty(1));
    EXPECT_EQ("title", Narrow(copy->GetString(1001, KxString())));
    KxPropertyGroup* copiedChild = copy->FindSubGroup(2, 111);
    ASSERT_NE(nullptr, copiedChild);
    EXPECT_NE(child, copiedChild);
    EXPECT_EQ(4, copiedChild->GetInt(9507, 0));
    EXPECT_EQ(0.5f, copiedChild->FindSubGroup(0, 111)->GetFloat(9503, 0.0f));
    EXPECT_EQ(source->FindProperty(16001)->GetObject(), copy->FindProperty(16001)->GetObject());
    // A group copied from its own child keeps the child alive while it copies.
    ASSERT_TRUE(copy->CopyFrom(*copiedChild));
    EXPECT_EQ(4, copy->GetInt(9507, 0));
    // The copy now has the content of its former child, so its one subgroup is the former
    // grandchild.
    EXPECT_EQ(1, copy->GetNumSubGroups());
  }
  // The copy has gone by now, but the source still holds its reference to the object.
  EXPECT_EQ(0, deleted);
  // Assigning an empty pointer drops the last reference to the source group, which in turn
  // releases the object.
  source = KxRefPtr<KxPropertyGroup>();
  EXPECT_EQ(1, deleted);  // released twice in all, deleted once
}

// Every value type, lists and user IDs, written as "Property" elements, saved, loaded
// into an empty group and compared value by value.
TEST(KxPropertyGroup, XmlRoundTripOfEveryValueType)
{
  // Declared before the group, which releases the counted object when it goes.
  int deleted = 0;
  KxRefPtr<KxPropertyGroup> g = NewGroup(1, 101);
  KxMatrix4 m;
  // Steps of 0.25 from -1 to 2.75 are exact both in binary and in the text form, so an element can
  // later be compared for equality.
  for (int i = 0; i < 16; ++i) m.m[i] = 0.25f * static_cast<float>(i) - 1.0f;
  // Mixes characters that XML must escape with accented and Chinese ones, to test both the
  // escaping and the encoding of the file.
  g->SetString(IdOf("KX_PS_VS_VIEW_TITLE"), KxString(u"Caf\u00e9 <\"&> \u4e2d"), true);
  g->SetBool(IdOf("KX_PB_VS_SHOW_TITLE"), true, true);
  g->SetBool(IdOf("KX_PB_VS_AUTO_CLIP"), false, true);
  g->SetFloat(IdOf("KX_PF_VS_CLIP_FRONT"), 0.01f, true);
  g->SetInt(IdOf("KX_PI_VS_STATE_INFO_TYPE"), -4, true);
  g->SetVector(IdOf("KX_PV_VS_MODEL_SCALE_FACTORS"), KxVector(1.5f, -2.0f, 1e-3f), true);
  g->SetMatrix(IdOf("KX_PM_NS_NAVIGATION_MATRIX"), m, true);
  g->SetColor3ub(IdOf("KX_PC_VS_DS_MESH_COLOR"), KxColor3ub(1, 128, 255), true);
  g->SetIntCoord2D(IdOf("KX_PR_FG_FRINGE_RESULT_ID"), KxIntCoord2D(17, 2), true);
  g->SetColorA(IdOf("KX_PT_KX_BACKGROUND_COLOR"), KxColorA(1.0f, 0.5f, 0.25f, 0.75f), true);
  g->SetPartItem(IdOf("KX_PA_AN_NOTE_ANC_PART_ITEM"), KxPartItem(KxIntQuad(3, 4, 1, 2), 5, 6),
                 true);
  KxIntArray states;
  states.Add(10);
  states.Add(20);
  // Becomes two elements with the same ID in the file.
  g->SetIntArray(IdOf("KX_PI_FG_STATE_IDS"), &states);
  g->SetString(IdOf("KX_PS_CL_DESCRIPTION"), KxString(""), true);
  // User IDs carry their own type.
  g->SetFloat(15900, 2.5f, true);
  g->SetString(16000, KxString("a:b"), true);
  g->SetVector(50000, KxVector(1, 2, 3), true);
  g->SetBool(2000000000, true, true);
  // Objects, raw bytes and unset values have text forms but do not come back as such.
  g->SetObject(IdOf("KX_PG_VS_LO_LOGO_IMAGE"), new Counted(&deleted), true);
  g->AddCreateProperty(50010, true)->SetRaw("abcde", 5, KX_PT_RAW);
  // Gets an ID but no value, to check that an unset entry still takes its place in the file.
  g->AddCreateProperty(50011, true);

  KxXmlDocument doc;
  KxXmlElement* root = KxXmlElement::AddElement(&doc, KxString("Group"), 1, KxString(""));
  ASSERT_TRUE(KxXmlElement::WritePropertyGroup(root, g.get()));
  const KxString file("PropertyGroupRoundTrip.xml");
  // The file goes into the working directory and is removed on the last line of the test, so a
  // failed ASSERT in between leaves it there.
  ASSERT_TRUE(doc.SaveFile(file));

  KxXmlDocument loaded(false);
  ASSERT_TRUE(loaded.LoadFile(file));
  KxRefPtr<KxPropertyGroup> back = NewGroup();
  ASSERT_TRUE(KxXmlElement::ReadPropertyGroup(
      KxXmlElement::FirstChildElement(&loaded, KxString("Group")), back.get()));
  // The loop pairs values by index, so the counts must agree first. Objects, raw bytes and unset
  // values keep their places too, though the first two return with another type.
  ASSERT_EQ(g->GetNumProperties(), back->GetNumProperties());
  for (int i = 0; i < g->GetNumProperties(); ++i) {
    const KxPropertyValue* a = g->GetPropertyByIndex(i);
    const KxPropertyValue* b = back->GetPropertyByIndex(i);
    SCOPED_TRACE("value " + std::to_string(a->GetID()) + " " + Narrow(a->ToString()));
    EXPECT_EQ(a->GetID(), b->GetID());
    if (a->GetType() == KX_PT_OBJECT) {
      // The file holds only the word Object for such a value, and that word is read back as a
      // string.
      EXPECT_EQ(KX_PT_STRING, b->GetType());
      EXPECT_EQ("Object", Narrow(b->GetString()));
      continue;
    }
    if (a->GetType() == KX_PT_RAW) {
      // The raw entry is created again under its ID, but its bytes cannot be restored from text,
      // so it stays without a type.
      EXPECT_EQ(KX_PT_UNDEFINED, b->GetType());
      continue;
    }
    EXPECT_EQ(a->GetType(), b->GetType());
    EXPECT_EQ(Narrow(a->ToString()), Narrow(b->ToString()));
    // Types made of floats are left out of the exact comparison because their text form may round
    // the last digits. For them the equal texts checked above have to do.
    if (a->GetType() != KX_PT_FLOAT && a->GetType() != KX_PT_VECTOR &&
        a->GetType() != KX_PT_MATRIX && a->GetType() != KX_PT_COLOR_ALPHA) {
      EXPECT_EQ(*a, *b);
    }
  }
  // The numbers come back as the same floats where the text form holds them exactly.
  EXPECT_EQ(KxVector(1.5f, -2.0f, 1e-3f),
            back->GetVector(IdOf("KX_PV_VS_MODEL_SCALE_FACTORS"), KxVector()));
  EXPECT_EQ(m.m[5], back->GetMatrix(IdOf("KX_PM_NS_NAVIGATION_MATRIX"), KxMatrix4()).m[5]);
  EXPECT_EQ(0.75f, back->FindProperty(IdOf("KX_PT_KX_BACKGROUND_COLOR"))->GetColorA().a);
  EXPECT_EQ(2, back->CountProperties(IdOf("KX_PI_FG_STATE_IDS")));

  // The file names known properties by identifier and user IDs by number.
  const TiXmlElement* first = KxXmlElement::FirstChildElement(
      KxXmlElement::FirstChildElement(&loaded), KxString("Property"));
  ASSERT_NE(nullptr, first);
  // Elements are written in the order of the values in the group, and the title was set first.
  EXPECT_STREQ("KX_PS_VS_VIEW_TITLE", first->Attribute("ID"));
  bool sawUser = false;
  for (const TiXmlElement* e = first; e; e = e->NextSiblingElement("Property")) {
    // Made into a string because Attribute returns a character pointer, and comparing that with a
    // literal would compare addresses.
    if (std::string(e->Attribute("ID")) == "15900") {
      // A user ID has no definition to give its type, so the value carries a type code before the
      // colon: 2 for a float, then the number.
      EXPECT_STREQ("2:2.5", e->Attribute("Value"));
      sawUser = true;
    }
  }
  // Without this the test would pass even if the element were absent and the check in the loop
  // never ran.
  EXPECT_TRUE(sawUser);
  std::remove("PropertyGroupRoundTrip.xml");
}

// An element is skipped, without failing the read, if its tag is not Property, its ID is missing
// or its ID is not accepted. For the numeric IDs, 15899 is refused while 15900 is taken. A value
// that cannot be parsed does not cause a skip: the property is still added, with a fallback value.
TEST(KxPropertyGroup, XmlReadingSkipsUnknownIDsAndAppends)
{
  const char* text =
      "<G>"
      "<Property ID=\"15899\" Value=\"1:5\"/>"
      "<Property ID=\"15900\" Value=\"1:42\"/>"
      "<Property ID=\"50001\" Value=\"letters\"/>"
      "<Property ID=\"16000\" Value=\"x:y\"/>"
      "<Property ID=\"KX_PB_VS_SHOW_TITLE\" Value=\"\"/>"
      "<Property ID=\"KX_PB_VS_SHOW_TITLE\" Value=\"nope\"/>"
      "<Property ID=\"KX_NOT_A_PROPERTY\" Value=\"1\"/>"
      "<Property ID=\"MRITPXIVFFMXRFDJDV\xe5\x8c\x83\" Value=\"1\"/>"
      "<Other ID=\"15901\" Value=\"1:1\"/>"
      "<Property Value=\"1:1\"/>"
      "<Property ID=\"KX_PG_VS_LO_LOGO_IMAGE\" Value=\"Object\"/>"
      "</G>";
  TiXmlDocument doc;
  doc.Parse(text);
  ASSERT_FALSE(doc.Error());
  KxRefPtr<KxPropertyGroup> g = NewGroup();
  g->SetInt(7, 7, true);  // reading appends; the group is not emptied
  ASSERT_TRUE(KxXmlElement::ReadPropertyGroup(doc.FirstChildElement(), g.get()));
  // One value was there before and six of the eleven elements are accepted. The checks below index
  // into the group, so they rely on this count.
  ASSERT_EQ(7, g->GetNumProperties());
  EXPECT_EQ(7, g->GetPropertyByIndex(0)->GetID());
  const KxPropertyValue* v = g->GetPropertyByIndex(1);
  EXPECT_EQ(15900, v->GetID());
  EXPECT_EQ(KX_PT_INT, v->GetType());
  // The code 1 before the colon selects an int, and the rest is its text.
  EXPECT_EQ(42, v->GetInt());
  v = g->GetPropertyByIndex(2);
  EXPECT_EQ(50001, v->GetID());
  EXPECT_EQ(KX_PT_STRING, v->GetType());  // no colon: the default code, empty text
  EXPECT_EQ("", Narrow(v->GetString()));
  v = g->GetPropertyByIndex(3);
  EXPECT_EQ(16000, v->GetID());
  EXPECT_EQ(KX_PT_STRING, v->GetType());  // a non-numeric code also means a string
  EXPECT_EQ("y", Narrow(v->GetString()));
  v = g->GetPropertyByIndex(4);
  EXPECT_EQ(1002, v->GetID());
  // A blank text stores 255 instead of 1. It still reads as true, so code should test for nonzero
  // and not compare with 1.
  EXPECT_EQ(255, v->GetBool());  // blank boolean
  EXPECT_EQ("TRUE", Narrow(v->ToString()));
  // The second element with this ID was added as a value of its own and did not overwrite the
  // blank one. Its text is not a word for true, so it gives 0.
  EXPECT_EQ(0, g->GetPropertyByIndex(5)->GetBool());
  v = g->GetPropertyByIndex(6);
  EXPECT_EQ(1402, v->GetID());
  EXPECT_EQ(KX_PT_STRING, v->GetType());  // never an object from a file
}
