/*
 * Checks the error records of the library: how a record is filled, replaced, chained and copied,
 * and which text comes out of it. In most tests a Holder takes an error through SetError,
 * PushError or SetErrorFrom, GetError copies the record into a KxError, and the test follows
 * GetCause from the newest error to the oldest. The debug switch, the reporting switch and the
 * allocation flag belong to the whole process, so the fixture quiets the library before a test and
 * puts the switches back after it. The code table is compared with the text list it is generated
 * from. A last test runs very long chains on a small stack to show that copying does not recurse.
 */
#include "KxError.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KxErrorCodeRows_p.h"
#include "KxObject.h"
#include "KxAPISwitches.h"
#include "pyxantapi/TextTestSupport.h"
#include "common/SmallStack.h"

namespace {

// Builds the location text that SetLocation takes apart again: a percent sign, then file, function
// and line, each on its own line. The doubled percent sign in the format yields one, so Loc("a",
// "f()", 1) starts with "%a". Without that sign the whole text would be read as a file name.
KxString Loc(const char* file, const char* function, int line)
{
  return KxString::Formatted("%%%hs\n%hs\n%d", file, function, line);
}

// Keeps the library's report switches as they were, and quiet unless a test wants output.
class KxErrorTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // Both switches are read before debug mode is turned off; in the other order TearDown would
    // restore the quiet state instead of the one found.
    m_debug = KxIsDebugMode();
    m_reporting = KxError::IsReporting();
    KxSetDebugMode(false);
  }
  void TearDown() override
  {
    KxSetDebugMode(m_debug);
    KxError::SetReporting(m_reporting);
    // A flag left set by one test would otherwise be seen by the next one.
    KxError::ClearAllocErrorFlag();
  }

 private:
  bool m_debug = true;
  bool m_reporting = true;
};

// Passes the overwrite choice on to KxErrorBase. With the default, the first error stays until it
// is cleared; with true, a later SetError replaces it.
class Holder : public KxErrorBase {
 public:
  explicit Holder(bool overwrite = false) : KxErrorBase(overwrite) {}
};

TEST_F(KxErrorTest, CodeTextTable)
{
  struct Case {
    int code;
    const char16_t* text;
  };
  // Besides real rows, the list probes numbers without one: below and just above 0, inside the
  // gaps (1008, 1800, 1803, 2000) and 89999, the last number before the user range. From 90000 on,
  // a code reads as user defined instead of unknown.
  const Case cases[] = {
      {0, u"No error."},
      {1001, u"General error"},
      {1002, u"Allocation failed"},
      {1007, u"Inconsistent data"},
      {1104, u"File open error"},
      {1114, u"Mandatory keyword is missing"},
      {1203, u"Error in header. *KxF not found on first line"},
      {1211, u"Illegal or no vender code specified. Could not export with the KxFEx library"},
      {1214, u"Illegal ID Specified."},
      {1257, u"Missing data"},
      {1302, u"Unable to auto-detect interface type"},
      {1506, u"No element result found or specified"},
      {1808, u"File not open"},
      {1907, u"X server does not support the GLX extension"},
      {2002, u"Method not implemented"},
      {-1, u"Unknown error"},
      {1, u"Unknown error"},
      {1008, u"Unknown error"},
      {1800, u"Unknown error"},
      {1803, u"Unknown error"},
      {2000, u"Unknown error"},
      {89999, u"Unknown error"},
      {90000, u"User defined error"},
      {123456, u"User defined error"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::u16string(c.text), U16(KxError::GetErrorCodeText(c.code))) << c.code;

  // Answers "other" for any code but 90001. Had the library asked it about 1800, that text would
  // show up in place of "Unknown error", so the handler is seen to serve the user range and not
  // the gaps.
  struct Texts : KxUserErrorTextHandler {
    const char16_t* GetErrorText(int code) override { return code == 90001 ? u"mine" : u"other"; }
  } handler;
  KxError::SetUserErrorTextHandler(&handler);
  EXPECT_EQ(u"mine", U16(KxError::GetErrorCodeText(90001)));
  EXPECT_EQ(u"Unknown error", U16(KxError::GetErrorCodeText(1800)));
  // The handler is a local object registered by address, so it must be taken out before the test
  // ends. The next check shows that the standard text is back.
  KxError::SetUserErrorTextHandler(nullptr);
  EXPECT_EQ(u"User defined error", U16(KxError::GetErrorCodeText(90001)));
}

// The compiled rows against tools/error_codes.txt, the source they are generated from: a
// row lost or a text changed by hand in the generated file shows here.
TEST_F(KxErrorTest, CodeTableMatchesTheCodeList)
{
  struct Row {
    int code;
    std::string name;
    std::string text;
  };
  std::vector<Row> source;
  std::ifstream in(std::string(PX_SOURCE_DIR) + "/tools/error_codes.txt");
  std::string line;
  while (std::getline(in, line)) {
    // Blank lines and lines starting with # are no rows. Any other line must begin with a number,
    // since std::stoi throws if it finds none.
    if (line.empty() || line[0] == '#') continue;
    std::stringstream fields(line);
    std::string code, name, text;
    std::getline(fields, code, '\t');
    std::getline(fields, name, '\t');
    // The first two fields end at a tab; the text takes the rest of the line.
    std::getline(fields, text);
    source.push_back({std::stoi(code), name, text});
  }
  // A file that cannot be opened leaves the list empty, because the first getline fails. This
  // check then stops the test with a readable reason.
  ASSERT_GE(source.size(), 75u) << "tools/error_codes.txt not found or incomplete";
  // The loop below indexes both tables with the same number, so unequal lengths must end the test
  // here.
  ASSERT_EQ(static_cast<int>(source.size()), kxNumErrorCodeTexts);
  for (int i = 0; i < kxNumErrorCodeTexts; ++i) {
    SCOPED_TRACE(source[i].name);
    EXPECT_EQ(source[i].code, kxErrorCodeTexts[i].code);
    // Widens byte by byte, which gives the right text just for ASCII.
    const std::u16string text(source[i].text.begin(), source[i].text.end());  // ASCII
    EXPECT_EQ(text, kxErrorCodeTexts[i].text);
    EXPECT_EQ(text, U16(KxError::GetErrorCodeText(source[i].code)));
    // Every gap below a code reads as unknown, so the halving lookup finds only real rows.
    if (i > 0 && source[i].code - 1 != source[i - 1].code) {
      // Reached when the previous row is not the direct neighbour, so code - 1 lies in a gap. This
      // relies on the list being in ascending order.
      EXPECT_EQ(u"Unknown error", U16(KxError::GetErrorCodeText(source[i].code - 1)));
    }
  }
  // The names the library itself relies on keep their numbers.
  EXPECT_EQ(1001, KX_ERR_GENERAL);
  EXPECT_EQ(1002, KX_ERR_ALLOC);
  EXPECT_EQ(90000, KX_ERR_USER_FIRST);
}

TEST_F(KxErrorTest, LocationParsing)
{
  struct Case {
    KxString location;
    const char16_t* file;
    const char16_t* function;
    int line;
  };
  // A text that starts with a percent sign is split at its line ends; a line number that is not a
  // number reads as 0. Without the sign, the whole text is the file, the function is UNKNOWN and
  // the line -1. Blank text gives UNKNOWN twice. "%only" does count as a location, so its absent
  // function is empty, not UNKNOWN, and its line is 0.
  const Case cases[] = {
      {Loc("KxFile.cpp", "KxFile::Open()", 12), u"KxFile.cpp", u"KxFile::Open()", 12},
      {KxString("%a.cpp\nf()\nxyz"), u"a.cpp", u"f()", 0},
      {KxString("plain text"), u"plain text", u"UNKNOWN", -1},
      {KxString(""), u"UNKNOWN", u"UNKNOWN", -1},
      {KxString(" \t\r\n"), u"UNKNOWN", u"UNKNOWN", -1},
      {KxString(), u"UNKNOWN", u"UNKNOWN", -1},
      {KxString("%only"), u"only", u"", 0},
  };
  for (const Case& c : cases) {
    KxError e;
    e.SetLocation(c.location);
    EXPECT_EQ(std::u16string(c.file), U16(e.GetFileName()));
    EXPECT_EQ(std::u16string(c.function), U16(e.GetFunctionName()));
    EXPECT_EQ(c.line, e.GetLine());
  }

  // KX_LOC keeps only the file name of the source path.
  KxError e;
  // KX_LOC is expected to record the line it stands on, so the SetLocation call must stay directly
  // below this one; a line put between them breaks the check.
  int line = __LINE__ + 1;
  e.SetLocation(KX_LOC("Test::Body()"));
  EXPECT_EQ(u"KxErrorTest.cpp", U16(e.GetFileName()));
  EXPECT_EQ(u"Test::Body()", U16(e.GetFunctionName()));
  EXPECT_EQ(line, e.GetLine());
}

TEST_F(KxErrorTest, OverwriteRule)
{
  Holder keep;
  // SetError answers false although it did record the error, so a failing method can return its
  // result directly.
  EXPECT_FALSE(keep.SetError(Loc("a", "f()", 1), KX_ERR_FILE_OPEN, "first"));
  // Refused, because the first error has not been cleared: the code stays KX_ERR_FILE_OPEN.
  EXPECT_FALSE(keep.SetError(Loc("a", "f()", 2), KX_ERR_FILE_READ, "second"));
  EXPECT_EQ(KX_ERR_FILE_OPEN, keep.GetErrorCode());
  // Clearing lifts the refusal, so the third error is recorded.
  keep.ClearError();
  EXPECT_FALSE(keep.HasError());
  keep.SetError(Loc("a", "f()", 3), KX_ERR_FILE_READ, "third");
  EXPECT_EQ(KX_ERR_FILE_READ, keep.GetErrorCode());

  Holder replace(true);
  replace.SetError(Loc("a", "f()", 1), KX_ERR_FILE_OPEN, "first");
  replace.SetError(Loc("a", "f()", 2), KX_ERR_FILE_READ, "second");
  // The argument true clears the record after its code has been read, which is why no error is
  // left on the next line.
  EXPECT_EQ(KX_ERR_FILE_READ, replace.GetErrorCode(true));
  EXPECT_FALSE(replace.HasError());
}

TEST_F(KxErrorTest, PushBuildsChainsAndTexts)
{
  Holder h;
  // The narrow format takes a wide string for %s; the message becomes "cannot open m.kxf".
  h.SetError(Loc("KxFile.cpp", "KxFile::Open()", 10), KX_ERR_FILE_OPEN, "cannot open %s", u"m.kxf");
  // Unlike SetError, a push is not refused by an error already held: the new error goes on top and
  // the earlier one becomes its cause.
  h.PushError(Loc("KxDatabase.cpp", "KxDatabase::Open()", 20), KX_ERR_INTERFACE,
              KxString("interface"));
  KxError e;
  ASSERT_TRUE(h.GetError(e));
  EXPECT_EQ(KX_ERR_INTERFACE, e.GetCode());
  ASSERT_NE(nullptr, e.GetCause());
  EXPECT_EQ(KX_ERR_FILE_OPEN, e.GetCause()->GetCode());

  // The second argument is the number of causes to follow: 0 shows the top error alone, -1 the
  // whole chain. Links are parted by a line of dashes.
  EXPECT_EQ(u"Interface error\ninterface", U16(e.GetText(false, 0)));
  EXPECT_EQ(u"Interface error\ninterface\n------------\nFile open error\ncannot open m.kxf",
            U16(e.GetText(false, -1)));
  EXPECT_EQ(
      u"Interface error\ninterface\n  -Function name: KxDatabase::Open()\n  -File name: "
      u"KxDatabase.cpp\n  -Line number: 20\n------------\nFile open error\ncannot open m.kxf\n"
      u"  -Function name: KxFile::Open()\n  -File name: KxFile.cpp\n  -Line number: 10",
      U16(e.GetText(true, -1)));

  KxString root;
  KxError::GetRootText(&e, root, false);
  EXPECT_EQ(u"File open error\ncannot open m.kxf", U16(root));
  // A null error empties the result, so the root text from the call before does not survive.
  KxError::GetRootText(nullptr, root, true);
  EXPECT_TRUE(root.IsEmpty());
}

TEST_F(KxErrorTest, TextWithLocationsOverACause)
{
  KxError cause;
  // With an empty message the text has no message line: the locations follow the code's text
  // directly.
  cause.Set(Loc("m.cpp", "A::B()", 7), KX_ERR_ALLOC, u"");
  KxError e;
  e.Set(Loc("f.cpp", "C::D()", 9), KX_ERR_FILE_OPEN, u"msg");
  e.SetCauseCopy(cause);
  EXPECT_EQ(
      u"File open error\nmsg\n  -Function name: C::D()\n  -File name: f.cpp\n  -Line number: 9\n"
      u"------------\nAllocation failed\n  -Function name: A::B()\n  -File name: m.cpp\n"
      u"  -Line number: 7",
      U16(e.GetText(true, -1)));
  // A copy is deep: clearing the original keeps the copy's chain.
  KxError copy(e);
  e.Clear();
  ASSERT_NE(nullptr, copy.GetCause());
  EXPECT_EQ(KX_ERR_ALLOC, copy.GetCause()->GetCode());
  EXPECT_EQ(nullptr, e.GetCause());
  // Clear also resets the location, and -1 is the line number of a record without one.
  EXPECT_EQ(-1, e.GetLine());
}

TEST_F(KxErrorTest, PushWithoutCode)
{
  // With nothing recorded before, there is no code to take over, so the general one is used.
  Holder fresh;
  fresh.PushError(Loc("a", "f()", 1), "no code");
  EXPECT_EQ(KX_ERR_GENERAL, fresh.GetErrorCode());

  // A cleared record counts as no error: its old code is not taken over and it does not become a
  // cause.
  Holder cleared;
  cleared.SetError(Loc("a", "f()", 1), KX_ERR_FILE_OPEN, "x");
  cleared.ClearError();
  cleared.PushError(Loc("a", "f()", 2), KxString("again"));
  KxError e;
  cleared.GetError(e);
  EXPECT_EQ(KX_ERR_GENERAL, e.GetCode());
  EXPECT_EQ(nullptr, e.GetCause());

  // An error still held lends its code to a push without one, so KX_ERR_FILE_READ appears again
  // with the new message.
  Holder keeps;
  keeps.SetError(Loc("a", "f()", 1), KX_ERR_FILE_READ, "x");
  keeps.PushError(Loc("a", "f()", 2), u"more %d", 2);
  keeps.GetError(e);
  EXPECT_EQ(KX_ERR_FILE_READ, e.GetCode());
  EXPECT_EQ(u"more 2", U16(e.GetMessage()));
}

TEST_F(KxErrorTest, SetErrorFromMovesTheCause)
{
  // A holder that never had an error gives nothing to wrap, so the call records nothing and its
  // message is dropped.
  Holder never;
  Holder self;
  EXPECT_FALSE(self.SetErrorFrom(Loc("a", "f()", 1), never, "wrapped"));
  EXPECT_FALSE(self.HasError());
  EXPECT_EQ(KX_ERR_NONE, self.GetErrorCode());

  Holder file;
  file.SetError(Loc("KxFile.cpp", "KxFile::Read()", 5), KX_ERR_FILE_READ, "short block");
  Holder db;
  EXPECT_FALSE(
      db.SetErrorFrom(Loc("KxDb.cpp", "KxDb::Open()", 6), file, KX_ERR_INTERFACE, "open failed"));
  // The record was moved, not copied: the other holder is empty afterwards and can take a new
  // error, as it does further down.
  EXPECT_FALSE(file.HasError());
  KxError e;
  db.GetError(e);
  EXPECT_EQ(KX_ERR_INTERFACE, e.GetCode());
  ASSERT_NE(nullptr, e.GetCause());
  EXPECT_EQ(KX_ERR_FILE_READ, e.GetCause()->GetCode());
  EXPECT_EQ(u"short block", U16(e.GetCause()->GetMessage()));

  // Without a code, the other object's code is taken.
  file.SetError(Loc("KxFile.cpp", "KxFile::Read()", 5), KX_ERR_FILE_POSITION, "seek");
  Holder db2;
  db2.SetErrorFrom(Loc("b", "g()", 2), file, KxString("wrapped"));
  EXPECT_EQ(KX_ERR_FILE_POSITION, db2.GetErrorCode());

  // With the overwrite rule in force, the kept first error still gets the new cause.
  Holder first;
  first.SetError(Loc("a", "f()", 1), KX_ERR_NO_DATA, "first");
  file.SetError(Loc("KxFile.cpp", "KxFile::Read()", 5), KX_ERR_FILE_READ, "late");
  // The code and message of this call are dropped, since "first" is still held, but "late" is
  // moved beneath it.
  first.SetErrorFrom(Loc("a", "f()", 2), file, KX_ERR_INTERFACE, "ignored");
  first.GetError(e);
  EXPECT_EQ(KX_ERR_NO_DATA, e.GetCode());
  ASSERT_NE(nullptr, e.GetCause());
  EXPECT_EQ(u"late", U16(e.GetCause()->GetMessage()));

  // A cleared record on the other side adds no "No error." cause.
  Holder clearedOther;
  clearedOther.SetError(Loc("a", "f()", 1), KX_ERR_FILE_OPEN, "x");
  clearedOther.ClearError();
  Holder target;
  target.SetErrorFrom(Loc("a", "f()", 2), clearedOther, KX_ERR_INTERFACE, "y");
  // e still carries a cause from the step before, so the null below also shows that GetError
  // replaces the whole record.
  target.GetError(e);
  EXPECT_EQ(nullptr, e.GetCause());
}

TEST_F(KxErrorTest, MessagesWithPercentSignsStayUnchanged)
{
  // A KxString message is taken as it stands, while a character literal is a format. Formatting
  // this text would read arguments that were not passed, so each of the four ways below must leave
  // it unchanged.
  KxString pct("100% done %d %s");
  Holder a(true);
  a.SetError(Loc("a", "f()", 1), KX_ERR_GENERAL, pct);
  a.PushError(Loc("a", "f()", 2), KX_ERR_ALLOC, "%s", ~pct);
  a.PushError(Loc("a", "f()", 3), KX_ERR_MISSING_PARAMS, u"%s", ~pct);
  a.PushError(Loc("a", "f()", 4), pct);
  KxError e;
  a.GetError(e);
  for (const KxError* p = &e; p; p = p->GetCause())
    EXPECT_EQ(u"100% done %d %s", U16(p->GetMessage())) << p->GetCode();
  // Shown as they stand, also when the texts go out as a report.
  EXPECT_NE(std::u16string::npos, U16(e.GetText(true, -1)).find(u"100% done %d %s\n  -Function"));
}

TEST_F(KxErrorTest, EmptyMessageAndMissingError)
{
  KxError e;
  e.Set(Loc("a", "f()", 1), KX_ERR_NO_DATA, u"");
  EXPECT_EQ(u"No data", U16(e.GetText()));
  // A message of blanks is treated like an empty one.
  e.Set(Loc("a", "f()", 1), KX_ERR_NO_DATA, u" \t");
  EXPECT_EQ(u"No data", U16(e.GetText()));

  Holder none;
  KxError out;
  // Filled beforehand to show that GetError resets its output, code and line included, when the
  // holder has no error.
  out.Set(Loc("a", "f()", 1), KX_ERR_FILE_OPEN, u"stale");
  EXPECT_FALSE(none.GetError(out));
  EXPECT_EQ(KX_ERR_NONE, out.GetCode());
  EXPECT_EQ(-1, out.GetLine());
  EXPECT_FALSE(KxError::IsError(nullptr));
  EXPECT_FALSE(KxError::IsError(&out));

  Holder alloc;
  alloc.SetAllocError(Loc("a", "f()", 1));
  alloc.GetError(out);
  EXPECT_EQ(KX_ERR_ALLOC, out.GetCode());
  EXPECT_EQ(u"Allocation failed", U16(out.GetText()));
}

TEST_F(KxErrorTest, RecordedErrorsAreReportedWhileDebugIsOn)
{
  KxSetDebugMode(true);
  KxError::SetReporting(true);
  Holder h;
  ::testing::internal::CaptureStdout();
  h.SetError(Loc("f.cpp", "C::D()", 9), KX_ERR_FILE_OPEN, "msg");
  std::string out = ::testing::internal::GetCapturedStdout();
  // The report is an empty line, 79 dashes, the heading, the full text with its location, and two
  // empty lines at the end.
  EXPECT_EQ("\n" + std::string(79, '-') +
                "\n!!!ERROR  message : \nFile open error\nmsg\n  -Function name: C::D()\n"
                "  -File name: f.cpp\n  -Line number: 9\n\n\n",
            out);

  // Reporting is still on here, so debug mode alone decides that nothing is printed. The error is
  // recorded all the same.
  KxSetDebugMode(false);
  Holder quiet;
  ::testing::internal::CaptureStdout();
  quiet.SetError(Loc("f.cpp", "C::D()", 9), KX_ERR_FILE_OPEN, "msg");
  EXPECT_EQ("", ::testing::internal::GetCapturedStdout());
  EXPECT_EQ(KX_ERR_FILE_OPEN, quiet.GetErrorCode());
}

TEST_F(KxErrorTest, AllocationFailureFlag)
{
  KxError::ClearAllocErrorFlag();
  EXPECT_FALSE(KxError::CheckAllocErrorFlag(false));
  KxError::SetAllocErrorFlag(1);
  // With false the flag is just read; with true it is read and cleared, so the third check finds
  // it gone.
  EXPECT_TRUE(KxError::CheckAllocErrorFlag(false));
  EXPECT_TRUE(KxError::CheckAllocErrorFlag(true));
  EXPECT_FALSE(KxError::CheckAllocErrorFlag(false));

  KxError::SetReporting(false);
  // Turning reporting off does not keep the failure from being noted: the call answers false and
  // sets the flag.
  EXPECT_FALSE(KxReportAllocError("KxOArray::SetSize()", "KxOArray.h", 42));
  EXPECT_TRUE(KxError::CheckAllocErrorFlag(true));

  // The flag counts only while the global-instance switch is on.
  KxError::SetAllocErrorFlag(1);
  KxAPISetUseGlobalInstance(false);
  EXPECT_FALSE(KxError::CheckAllocErrorFlag(true));
  // The fixture does not restore this switch, so it must be turned on again here. The flag set
  // before does not come back with it.
  KxAPISetUseGlobalInstance(true);
  EXPECT_FALSE(KxError::CheckAllocErrorFlag(false));
}

TEST_F(KxErrorTest, HoldersCopyTheirRecordsDeeply)
{
  Holder a;
  a.SetError(Loc("a", "f()", 1), KX_ERR_FILE_OPEN, "x");
  Holder b(a);
  a.ClearError();
  EXPECT_EQ(KX_ERR_FILE_OPEN, b.GetErrorCode());
  Holder c;
  c = b;
  b.ClearError();
  EXPECT_EQ(KX_ERR_FILE_OPEN, c.GetErrorCode());
}

// Counts the record itself and its causes; null gives 0.
int Links(const KxError* e)
{
  int n = 0;
  for (; e; e = e->GetCause()) ++n;
  return n;
}

// Follows the chain to the oldest error. The record must not be null.
const KxError* Root(const KxError* e)
{
  while (e->GetCause()) e = e->GetCause();
  return e;
}

// Long chains: a push costs the same at any depth, and copies (record, assignment, cause
// copy, holder) go link by link, neither recursing nor copying the chain again per link.
// Quadratic pushing would take minutes here, recursive copying overflow the small stack.
TEST_F(KxErrorTest, LongChainsArePushedAndCopiedLinkByLink)
{
  const int kLinks = 5000;
  const KxString where = Loc("f.cpp", "F()", 1);
  const KxString none(u"");
  Holder h;
  h.SetError(where, 1, KxString("link 0"));
  // The codes run through 1 to 7. The last pass has i = 4999, and 4999 % 7 is 1, so the link just
  // below "top" has code 2.
  for (int i = 1; i < kLinks; ++i) h.PushError(where, 1 + i % 7, none);
  h.PushError(Loc("g.cpp", "G()", 2), KX_ERR_FILE_OPEN, KxString("top"));
  const KxError* record = h.GetErrorRecord();
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(kLinks + 1, Links(record));
  EXPECT_EQ(u"link 0", U16(Root(record)->GetMessage()));
  EXPECT_EQ(1 + (kLinks - 1) % 7, record->GetCause()->GetCode());

  // The results are kept outside the lambda so that the checks can run after it, on the normal
  // stack.
  int copied = 0, assigned = 0, caused = 0, held = 0, reassigned = 0;
  bool rootsKept = false;
  // The copies are destroyed inside the lambda as well, so freeing a chain must also manage
  // without deep recursion.
  stacktest::OnSmallStack([&] {
    KxError copy(*record);
    KxError assignment;
    assignment = copy;
    KxError cause;
    cause.SetCauseCopy(*record);
    Holder holder(h);
    copied = Links(&copy);
    assigned = Links(&assignment);
    caused = Links(&cause);
    held = Links(holder.GetErrorRecord());
    rootsKept = Root(&copy)->GetMessage() == KxString("link 0") &&
                Root(&assignment)->GetMessage() == KxString("link 0");
    // Copying a record onto a link of its own chain keeps the links it copies.
    assignment = *assignment.GetCause()->GetCause();
    reassigned = Links(&assignment);
  });
  EXPECT_EQ(kLinks + 1, copied);
  EXPECT_EQ(kLinks + 1, assigned);
  // One more than the others: the copied chain of 5001 links hangs below a record of its own.
  EXPECT_EQ(kLinks + 2, caused);
  EXPECT_EQ(kLinks + 1, held);
  // Starting two links further down leaves 5001 - 2 = 4999.
  EXPECT_EQ(kLinks - 1, reassigned);
  EXPECT_TRUE(rootsKept);
  // One cause is followed, so the text stops at the link with code 2, which has no message and
  // shows its code's text alone.
  EXPECT_EQ(u"File open error\ntop\n------------\n" +
                U16(KxError::GetErrorCodeText(1 + (kLinks - 1) % 7)),
            U16(record->GetText(false, 1)));
}

}  // namespace
