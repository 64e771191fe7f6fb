// Typed property values: byte layouts, the storage rule, text forms and object
// references.
#include "KxPropertyValue.h"

#include "KxColor.h"
#include "KxIntPair.h"
#include "KxMatrix4.h"
#include "KxObject.h"
#include "KxVector.h"
#include "pyxantapi/PropertyTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

TEST(KxPropertyValue, TextFormsOfEveryType)
{
  KxMatrix4 m;  // the identity
  m.m[12] = 2.5f;
  const struct {
    const char* name;
    std::function<bool(KxPropertyValue&)> set;
    int type;
    int bytes;
    const char* text;
  } cases[] = {
      {"int", [](KxPropertyValue& v) { return v.SetInt(-42); }, 1, 4, "-42"},
      {"float", [](KxPropertyValue& v) { return v.SetFloat(0.1f); }, 2, 4, "0.1"},
      {"bool", [](KxPropertyValue& v) { return v.SetBool(true); }, 3, 1, "TRUE"},
      {"vector", [](KxPropertyValue& v) { return v.SetVector(KxVector(1, -2, 0.5f)); }, 4, 12,
       "1.000000e+000 -2.000000e+000 5.000000e-001"},
      {"matrix", [&](KxPropertyValue& v) { return v.SetMatrix(m); }, 5, 64,
       "1.000000e+000 0.000000e+000 0.000000e+000 0.000000e+000 0.000000e+000 1.000000e+000 "
       "0.000000e+000 0.000000e+000 0.000000e+000 0.000000e+000 1.000000e+000 0.000000e+000 "
       "2.500000e+000 0.000000e+000 0.000000e+000 1.000000e+000 "},
      {"string", [](KxPropertyValue& v) { return v.SetString(KxString(u"Gr\u00fc\u00dfe")); }, 6,
       12,
       "Gr\xfc\xdf"
       "e"},
      {"color", [](KxPropertyValue& v) { return v.SetColor3ub(KxColor3ub(255, 0, 7)); }, 7, 3,
       "255 0 7"},
      {"result id", [](KxPropertyValue& v) { return v.SetIntCoord2D(KxIntCoord2D(3, -1)); }, 8, 8,
       "3 -1"},
      {"object", [](KxPropertyValue& v) { return v.SetObject(nullptr); }, 9, 8, "Object"},
      {"raw", [](KxPropertyValue& v) { return v.SetRaw("abcde", 5, 10); }, 10, 5, "Raw: 5 bytes"},
      {"color alpha", [](KxPropertyValue& v) { return v.SetColorA(KxColorA(1, 0.5f, 0.25f, 1)); },
       11, 16, "1.000000 0.500000  0.250000 1.000000"},
      {"part item",
       [](KxPropertyValue& v) { return v.SetPartItem(KxPartItem(KxIntQuad(3, 4, 2, 1), 5, 6)); },
       12, 24, "1 2 3 4 5 6"},
      {"unknown code", [](KxPropertyValue& v) { return v.SetRaw(nullptr, 0, 42); }, 42, 0,
       "Unknown datatype"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KxPropertyValue v(7);
    EXPECT_EQ(0, v.GetType());
    EXPECT_EQ("Undefined", Narrow(v.ToString()));
    ASSERT_TRUE(c.set(v));
    EXPECT_EQ(c.type, v.GetType());
    EXPECT_EQ(c.bytes, v.GetNumBytes());
    EXPECT_EQ(c.text, Narrow(v.ToString()));
  }
}

TEST(KxPropertyValue, ReadingTextsByTypeCode)
{
  const struct {
    int type;
    const char* text;
    int storedType;
    const char* readBack;
  } cases[] = {
      {1, "12abc", 1, "12"},
      {1, "x", 1, "0"},
      {2, "2.5", 2, "2.5"},
      {3, "yes", 3, "TRUE"},
      {3, "False", 3, "FALSE"},
      {3, "maybe", 3, "FALSE"},  // a word with another first letter
      {3, "  ", 3, "TRUE"},      // blank: byte 255
      {4, "1 2 3", 4, "1.000000e+000 2.000000e+000 3.000000e+000"},
      {4, "1  3", 4, "1.000000e+000 0.000000e+000 3.000000e+000"},  // two spaces: empty field
      {7, "300 20", 7, "44 20 0"},
      {8, "5 6", 8, "5 6"},
      {8, "5", 8, "5 -1"},
      {9, "123", 1, "123"},  // objects never come back from text
      {9, "1a2b", 6, "1a2b"},
      {11, "1 0.5   0.25 1", 11, "1.000000 0.500000  0.250000 1.000000"},
      {12, "1 2 3 4 5 6", 12, "1 2 3 4 5 6"},
      {12, "1 2 3 4 5 300", 12, "1 2 3 4 5 44"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " '" + c.text + "'");
    KxPropertyValue v(1);
    EXPECT_TRUE(v.FromString(KxString(c.text), c.type));
    EXPECT_EQ(c.storedType, v.GetType());
    EXPECT_EQ(c.readBack, Narrow(v.ToString()));
  }

  KxPropertyValue v(1);
  ASSERT_TRUE(v.FromString(KxString("1 2 3 4 5 6"), 12));
  const KxPartItem p = v.GetPartItem();
  EXPECT_EQ(2, p.key.a);
  EXPECT_EQ(1, p.key.b);
  EXPECT_EQ(3, p.key.c);
  EXPECT_EQ(4, p.key.d);
  EXPECT_EQ(5, p.item);
  EXPECT_EQ(6, p.subItem);

  KxPropertyValue blank(1);
  ASSERT_TRUE(blank.FromString(KxString(""), 3));
  EXPECT_EQ(255, blank.GetBool());

  KxPropertyValue untouched(1);
  untouched.SetInt(5);
  EXPECT_TRUE(untouched.FromString(KxString("9"), 0));   // type 0 stores nothing
  EXPECT_TRUE(untouched.FromString(KxString("9"), 10));  // raw cannot come from text
  EXPECT_EQ(5, untouched.GetInt());
  EXPECT_FALSE(untouched.FromString(KxString("9"), 13));
  EXPECT_FALSE(untouched.FromString(KxString("9"), -1));
}

TEST(KxPropertyValue, StorageRuleKeepsTrailingBytes)
{
  KxPropertyValue v(3);
  ASSERT_TRUE(v.SetString(KxString("123456789")));  // 20 bytes
  ASSERT_TRUE(v.SetInt(17));
  EXPECT_EQ(1, v.GetType());
  EXPECT_EQ(20, v.GetNumBytes());
  EXPECT_EQ(17, v.GetInt());
  KxPropertyValue fresh(3);
  fresh.SetInt(17);
  EXPECT_NE(fresh, v);  // the stale bytes take part
  KxPropertyValue copy(0);
  copy = v;
  EXPECT_EQ(v, copy);

  // An empty text sets the count exactly, whatever stood there before.
  ASSERT_TRUE(v.SetString(KxString("")));
  EXPECT_EQ(2, v.GetNumBytes());
  EXPECT_EQ("", Narrow(v.GetString()));
  ASSERT_TRUE(v.SetString(KxString()));
  EXPECT_EQ(2, v.GetNumBytes());

  // A text read never runs past the stored bytes, terminator or not.
  KxPropertyValue raw(1);
  ASSERT_TRUE(raw.SetRaw(u"abc", 6, 6));
  EXPECT_EQ("abc", Narrow(raw.GetString()));
  KxPropertyValue none(1);
  EXPECT_EQ("", Narrow(none.GetString()));
  EXPECT_EQ(0, none.GetInt());
}

// Only an object reference gives a pointer: values whose bytes would fill one (a matrix,
// a vector, text read back from a file as type 9) give null.
TEST(KxPropertyValue, OnlyObjectValuesGiveAnObject)
{
  KxMatrix4 m;
  m.SetIdentity();
  std::vector<std::function<bool(KxPropertyValue&)>> setters = {
      [](KxPropertyValue& v) { return v.SetString(KxString("0123456789abcdef")); },
      [&](KxPropertyValue& v) { return v.SetMatrix(m); },
      [](KxPropertyValue& v) { return v.SetVector(KxVector(1e30f, 2, 3)); },
      [](KxPropertyValue& v) { return v.FromString(KxString("deadbeefdeadbeef"), KX_PT_OBJECT); },
      [](KxPropertyValue& v) { return v.SetRaw("\x01\x02\x03\x04\x05\x06\x07\x08", 8, KX_PT_RAW); },
  };
  for (size_t i = 0; i < setters.size(); ++i) {
    KxPropertyValue v(1);
    ASSERT_TRUE(setters[i](v)) << i;
    ASSERT_GE(v.GetNumBytes(), 8) << i;
    EXPECT_EQ(nullptr, v.GetObject()) << i;
  }
}

TEST(KxPropertyValue, ObjectReferencesAreTakenAndReleased)
{
  int deleted = 0;
  Counted* object = new Counted(&deleted);
  KxRefCountClass::AddRef(object);  // the test's own reference
  {
    KxPropertyValue a(1);
    ASSERT_TRUE(a.SetObject(object));
    EXPECT_EQ(2, KxRefCountClass::GetRefCount(object));
    ASSERT_TRUE(a.SetObject(object));  // the same object: no second reference
    EXPECT_EQ(2, KxRefCountClass::GetRefCount(object));
    EXPECT_EQ(object, a.GetObject());
    KxPropertyValue b(2);
    b = a;
    EXPECT_EQ(3, KxRefCountClass::GetRefCount(object));
    KxPropertyValue& same = b;  // self-assignment through a reference, as a caller might
    b = same;
    EXPECT_EQ(3, KxRefCountClass::GetRefCount(object));
    ASSERT_TRUE(b.SetInt(4));  // storing another value lets the object go
    EXPECT_EQ(2, KxRefCountClass::GetRefCount(object));
    EXPECT_EQ("Object", Narrow(a.ToString()));  // never an address
  }
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(object));
  EXPECT_EQ(0, deleted);
  KxRefCountClass::Release(object);
  EXPECT_EQ(1, deleted);

  // A value that holds the last reference deletes the object when it lets it go.
  int deleted2 = 0;
  KxPropertyValue* v = new KxPropertyValue(1);
  v->SetObject(new Counted(&deleted2));
  delete v;
  EXPECT_EQ(1, deleted2);
}
