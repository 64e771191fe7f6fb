/*
 * Checks the common base object, its reference-counted subclass, the heap wrappers and the error
 * reports. Small subclasses set a class name or count destructions, so that effects hidden inside
 * the base classes become visible. A counted object starts at zero references and is deleted by
 * the Release that leaves none, whether or not anyone ever added one. The report test captures
 * standard output and switches the global debug mode, which it restores at the end.
 */
#include "KxObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

namespace {

// Returns a copy, because it is also called on temporaries that are gone once the expression ends.
std::u16string Name(const KxObject& o)
{
  return std::u16string(o.GetClassName());
}

class Named : public KxObject {
 public:
  explicit Named(const char* name) { SetClassName(name); }
};

// Counts destructions so that the release policy can be observed.
class CountedObject : public KxRefCountClass {
 public:
  explicit CountedObject(int* deaths) : m_deaths(deaths) { SetClassName("Counted"); }

 protected:
  // Protected, so that a test cannot delete the object directly or put it on the stack; it has to
  // go through Release.
  ~CountedObject() override { ++*m_deaths; }

 private:
  // Belongs to the test and must outlive the object, since the destructor writes through it.
  int* m_deaths;
};

TEST(KxObject, ClassNamesAreCutTo15Units)
{
  struct Case {
    const char* name;
    const char16_t* stored;
  };
  // Fifteen units fit whole; the 20 letters of "KxColorLegendHandler" lose the last five.
  const Case cases[] = {
      {"KxFrameSet", u"KxFrameSet"},
      {"ExactlyFifteen1", u"ExactlyFifteen1"},
      {"KxColorLegendHandler", u"KxColorLegendHa"},
      {"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(std::u16string(c.stored), Name(Named(c.name))) << c.name;
  EXPECT_EQ(u"*KxObject", Name(KxObject()));
  int deaths = 0;
  KxRefCountClass* rc = new CountedObject(&deaths);
  // The count is still zero, so this single Release already destroys the object.
  KxRefCountClass::Release(rc);
  EXPECT_EQ(1, deaths);
}

TEST(KxObject, LivenessWord)
{
  // The test owns these bytes, so they can still be inspected after the destructor has run. The
  // alignment is required for placing the object there.
  alignas(KxObject) unsigned char storage[sizeof(KxObject)];
  KxObject* o = new (storage) KxObject();
  EXPECT_EQ(12345678, o->GetLivenessWord());
  o->~KxObject();
  // The storage of a destroyed object now holds the other marker (and the first no more).
  bool dead = false, alive = false;
  // Tries each int-aligned offset, so the test does not depend on where the word lies in the
  // object. Copying with memcpy avoids reading the bytes through a pointer of the wrong type.
  for (size_t i = 0; i + sizeof(int) <= sizeof(storage); i += alignof(int)) {
    int word;
    std::memcpy(&word, storage + i, sizeof word);
    dead = dead || word == 87654321;
    alive = alive || word == 12345678;
  }
  EXPECT_TRUE(dead);
  EXPECT_FALSE(alive);
}

TEST(KxRefCountClass, CountingAndRelease)
{
  // Null is accepted by these static functions and counts as zero references.
  EXPECT_EQ(0, KxRefCountClass::AddRef(nullptr));
  EXPECT_EQ(0, KxRefCountClass::Release(nullptr));
  EXPECT_EQ(0, KxRefCountClass::GetRefCount(nullptr));

  int deaths = 0;
  CountedObject* c = new CountedObject(&deaths);
  EXPECT_EQ(0, KxRefCountClass::GetRefCount(c));
  EXPECT_FALSE(c->IsUpToDate());
  c->SetUpToDate(true);
  EXPECT_TRUE(c->IsUpToDate());
  // AddRef returns the count from before the call and Release the count after it: two adds give 0
  // and 1, two releases 1 and 0.
  EXPECT_EQ(0, KxRefCountClass::AddRef(c));
  EXPECT_EQ(1, KxRefCountClass::AddRef(c));
  EXPECT_EQ(1, KxRefCountClass::Release(c));
  EXPECT_EQ(0, deaths);
  EXPECT_EQ(0, KxRefCountClass::Release(c));
  EXPECT_EQ(1, deaths);

  // Releasing an object nobody added deletes it at once.
  KxRefCountClass::Release(new CountedObject(&deaths));
  EXPECT_EQ(2, deaths);

  // The scoped holder releases on every path out.
  CountedObject* held = new CountedObject(&deaths);
  {
    // The holder takes a reference on a raw pointer, and its copy takes another, hence 2. Both go
    // at the end of the block and the object with them.
    KxRefPtr<CountedObject> p(held);
    KxRefPtr<CountedObject> q = p;
    EXPECT_EQ(2, KxRefCountClass::GetRefCount(held));
  }
  EXPECT_EQ(3, deaths);
}

TEST(KxObject, HeapWrappers)
{
  // A request for zero bytes gives null, where the standard functions leave the result to the
  // implementation.
  EXPECT_EQ(nullptr, KxMalloc(0));
  EXPECT_EQ(nullptr, KxCalloc(0, 4));
  EXPECT_EQ(nullptr, KxCalloc(4, 0));
  int* p = static_cast<int*>(KxCalloc(4, sizeof(int)));
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(0, p[3]);
  p = static_cast<int*>(KxRealloc(p, 8 * sizeof(int)));
  ASSERT_NE(nullptr, p);
  KxFree(p);
}

TEST(KxObject, DebugAndAllocReports)
{
  bool debug = KxIsDebugMode();
  KxSetDebugMode(true);
  ::testing::internal::CaptureStdout();
  // Returns false so that a failing function can report and return in one statement. The narrow
  // format takes UTF-16 text for %s.
  EXPECT_FALSE(KxReportDebugError("KxDataFEMPart::GetNode()", "KxDataFEMPart", 77, "node %d of %s",
                                  5, u"part"));
  std::string out = ::testing::internal::GetCapturedStdout();
  // Compared in full, so the rule of 79 dashes and the blank lines are part of the expected
  // layout.
  EXPECT_EQ("\n" + std::string(79, '-') +
                "\n!!!DEBUG ERROR  message : \nnode 5 of part\n  Function:   "
                "KxDataFEMPart::GetNode()\n  File:       KxDataFEMPart\n  Line:       77\n\n\n",
            out);

  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(KxReportAllocError("KxOArray::SetSize()", "KxOArray.h", 12));
  out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(std::string::npos, out.find("!!!ALLOC ERROR  message : \nMemory allocation error.\n"
                                        "  Function:   KxOArray::SetSize()\n"));

  KxSetDebugMode(false);
  ::testing::internal::CaptureStdout();
  // With debug mode off nothing is printed, but the result is still false, so callers behave the
  // same in both modes.
  EXPECT_FALSE(KxReportDebugError("f()", "file", 1, "quiet"));
  EXPECT_EQ("", ::testing::internal::GetCapturedStdout());
  KxSetDebugMode(debug);
}

}  // namespace
