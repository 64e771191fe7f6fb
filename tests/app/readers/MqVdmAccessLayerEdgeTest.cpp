// The access layer over a library that a test scripts: the paths and types an open and
// an append pass on, what the kit's messages make of them, the id maps, the typed
// dataset reads with their refusals, and the names of result quantities and sections.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "KxArray.h"
#include "MqVdmAccessLayer.h"
#include "VdmResultInfo.h"
#include "VdmResultSection.h"
#include "fekit/KitExchangeLibrary.h"
#include "fekit/TempDir.h"
#include "fekit/WholeModelFixture.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_Library.h"
#include "vsy/vsy_Error.h"

namespace {

// What the scripted library is asked and what it answers.
struct VdmScript {
  // The paths, types and offsets are written by the scripted functions; the messages and fill are
  // set by a test. An empty message means that the call reports no error.
  std::string openedPath;
  int openedType = 0;
  std::string openMessage;
  std::string appendedPath;
  int appendedType = 0;
  std::string appendMessage;
  // Holds mode, a, b and c in that order after a call. It stays empty when the layer never shifts
  // ids, which is how a test tells the two apart.
  std::vector<int> idOffset;
  // Datasets the library holds once open.
  std::function<void(kittest::KitTestLibrary*, vdm_DataFun*)> fill;
};

// The kit takes plain function pointers, which cannot carry a capture, so the scripted functions
// reach the current test's script through this pointer. They use it unchecked: they may run only
// between the fixture's constructor and the end of its destructor.
VdmScript* g_vdmScript = nullptr;

// Records what the layer asked for, then opens the in-memory library with the script's datasets.
// The layer under test sees an ordinary open, followed by a kit error if the script has one.
void VdmScriptOpen(void* obj, int domain, const char* path, int libtype)
{
  g_vdmScript->openedPath = path;
  g_vdmScript->openedType = libtype;
  // The fill hook is shared state, so it is set for this one open and cleared right after. Left in
  // place, it would also fill a library that a test opens without this function.
  kittest::KitOpenFill() = g_vdmScript->fill;
  kittest::KitFilledOpen(obj, domain, path, libtype);
  kittest::KitOpenFill() = nullptr;
  // Reported after the open has done its work, so the layer has to judge the outcome by the
  // message, not by whether datasets are there.
  if (!g_vdmScript->openMessage.empty())
    vsy_ErrorReport("VdmScriptOpen", SYS_ERROR_FILE, g_vdmScript->openMessage.c_str());
}

// Nothing is really appended: the function notes the arguments and may report an error, which is
// all the layer's side of an append needs.
void VdmScriptAppend(void*, const char* path, int libtype)
{
  g_vdmScript->appendedPath = path;
  g_vdmScript->appendedType = libtype;
  if (!g_vdmScript->appendMessage.empty())
    vsy_ErrorReport("VdmScriptAppend", SYS_ERROR_FILE, g_vdmScript->appendMessage.c_str());
}

void VdmScriptIdOffset(void*, int mode, int a, int b, int c)
{
  g_vdmScript->idOffset = {mode, a, b, c};
}

class VdmScripted : public ::testing::Test {
 protected:
  // Binds the layer to the test library first and then puts the three scripted functions in its
  // table, so that theirs are the entries in place when the layer calls.
  VdmScripted()
  {
    g_vdmScript = &script;
    vdm_DataFun* df = layer.GetDataFun();
    kittest::KitTestLibraryDataFun(lib, df);
    vdm_DataFunSetFnOpen(df, VdmScriptOpen);
    vdm_DataFunSetFnAppend(df, VdmScriptAppend);
    vdm_DataFunSetFnSetIdOffset(df, VdmScriptIdOffset);
  }
  // The body runs before the members are destroyed, so the layer is closed here while its library
  // still exists. Without the explicit close, the layer's own destructor would run after the
  // library had ended.
  ~VdmScripted() override
  {
    layer.Close();
    kittest::KitTestLibraryEnd(lib);
    g_vdmScript = nullptr;
  }
  // Gives an empty text when nothing is recorded, so that an expectation fails with a readable
  // difference instead of dereferencing null.
  KxString Message() const
  {
    const KxError* e = layer.GetErrorRecord();
    return e ? e->GetMessage() : KxString(u"");
  }
  int Code() const
  {
    const KxError* e = layer.GetErrorRecord();
    return e ? e->GetCode() : 0;
  }

  // Declared before the layer, and so destroyed after it.
  VdmScript script;
  MqVdmAccessLayer layer;
  kittest::KitTestLibrary* lib = kittest::KitTestLibraryBegin();
};

TEST_F(VdmScripted, OpenPassesThePathThatTheLibraryTypeNames)
{
  struct Case {
    const char16_t* path;
    int type;
    const char* opened;
  };
  // For type 40 the backslashes become slashes and the last name is replaced by
  // system/controlDict; with no folder, only that relative path remains. Type 10 keeps its path
  // and only changes encoding: U+00E9 becomes the bytes C3 A9 and U+4E2D becomes E4 B8 AD.
  const Case cases[] = {
      {u"C:\\case\\run.foam", 40, "C:/case/system/controlDict"},
      {u"/data/case/run.foam", 40, "/data/case/system/controlDict"},
      {u"run.foam", 40, "system/controlDict"},
      // Paths reach the kit as UTF-8.
      {u"/data/r\u00e9sultat/m\u4e2d.op2", 10, "/data/r\xc3\xa9sultat/m\xe4\xb8\xad.op2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opened);
    // One layer serves all the cases, so each must close what it opened before the next open; an
    // assertion stops the test here because the later checks mean nothing on a failed open.
    ASSERT_TRUE(layer.Open(c.type, KxString(c.path)));
    EXPECT_EQ(script.openedPath, c.opened);
    EXPECT_EQ(script.openedType, c.type);
    EXPECT_TRUE(layer.IsOpen());
    EXPECT_TRUE(layer.Close());
    EXPECT_FALSE(layer.IsOpen());
  }
  // Closing a closed layer does nothing more.
  EXPECT_TRUE(layer.Close());
  // Neither the opens nor the extra close may leave a record, since a later caller would take it
  // for its own failure.
  EXPECT_FALSE(layer.HasError());
}

TEST_F(VdmScripted, KitMessagesOfAnOpen)
{
  // The fields opens and code are separate because a refused open need not record an error: the
  // text is compared only where a code is expected.
  struct Case {
    const char* message;
    bool opens;
    int code;
    const char16_t* text;
  };
  // The first message is no failure at all. The second refuses the open but records nothing, so a
  // caller has to look at the return value and not just at the error code.
  const Case cases[] = {
      {"Zero Length DATASET", true, 0, u""},
      {"OdbError: The database is from a previous release of Abaqus. Upgrade it.", false, 0, u""},
      // Compared in lower case, kept as written (names in it keep their case), and a
      // percent sign is text.
      {"Cannot open File= %s at 100%", false, KX_ERR_FILE_OPEN, u"Cannot open File= %s at 100%"},
      // The kit's text is UTF-8: a folder beyond ASCII reaches the refusal unchanged.
      {"filename= /data/Pr\xc3\xbc"
       "fstand_\xce\xb4/m.cgns\nNot readable",
       false, KX_ERR_FILE_OPEN, u"filename= /data/Pr\u00fcfstand_\u03b4/m.cgns\nNot readable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A layer of its own for each case, because the first recorded error stays and would hide the
    // next one. The scripted open still writes to the fixture's script, which the global pointer
    // names.
    MqVdmAccessLayer fresh;
    kittest::KitTestLibrary* own = kittest::KitTestLibraryBegin();
    kittest::KitTestLibraryDataFun(own, fresh.GetDataFun());
    vdm_DataFunSetFnOpen(fresh.GetDataFun(), VdmScriptOpen);
    script.openMessage = c.message;
    EXPECT_EQ(fresh.Open(10, u"/data/m.op2"), c.opens);
    EXPECT_EQ(fresh.IsOpen(), c.opens);
    EXPECT_EQ(fresh.GetErrorCode(), c.code);
    // Guarded by the code, as there may be no record to dereference in the cases without one.
    if (c.code) EXPECT_EQ(fresh.GetErrorRecord()->GetMessage(), KxString(c.text));
    // A failed open took the message (a model load after an open may leave its own).
    if (!c.opens) EXPECT_FALSE(MqVdmAccessLayer::TakeKitErrorMessage(nullptr));
    // Closed before its library ends, in the same order as in the fixture's destructor.
    fresh.Close();
    kittest::KitTestLibraryEnd(own);
  }
}

// The lines a kit error is followed by (where in the file, the card) add to it: the
// error stays the cause, where the last line alone once stood for it.
TEST(VdmKitMessages, FollowUpLinesAddToTheErrorTheyFollow)
{
  // The pending message belongs to no layer: it is reached through static functions, so an earlier
  // test in the same process may have left one. Passing null drops it.
  MqVdmAccessLayer::TakeKitErrorMessage(nullptr);
  // A named function with a nonzero code begins an error. The next two calls have a null or empty
  // name and code 0, which marks them as follow-up lines, joined with a line break.
  MqVdmAccessLayer::KitErrorHandler("vdm_ANSFilOpen", 1, "Undefined element connection");
  MqVdmAccessLayer::KitErrorHandler(nullptr, 0, "filename:m.cdb, line:6");
  MqVdmAccessLayer::KitErrorHandler("", 0, "card image:E,1,2,3,9");
  KxString message;
  ASSERT_TRUE(MqVdmAccessLayer::TakeKitErrorMessage(&message));
  EXPECT_EQ(
      message,
      KxString(u"Undefined element connection\nfilename:m.cdb, line:6\ncard image:E,1,2,3,9"));
  // A new error starts a message of its own.
  MqVdmAccessLayer::KitErrorHandler("vdm_ANSFilOpen", 1, "first");
  // Without a take in between, the second error replaces the first instead of being joined to it.
  MqVdmAccessLayer::KitErrorHandler("vdm_ANSFilOpen", 6, "second");
  ASSERT_TRUE(MqVdmAccessLayer::TakeKitErrorMessage(&message));
  EXPECT_EQ(message, KxString(u"second"));
}

// A message that an unchecked kit call left behind, here or in another database, does
// not fail a healthy open or append.
TEST_F(VdmScripted, AStaleMessageFailsNothing)
{
  // Raised before the open and again before the append, since each of the two has to discard what
  // is pending before it listens to its own kit call.
  MqVdmAccessLayer::KitErrorHandler("elsewhere", 8, "stale message");
  ASSERT_TRUE(layer.Open(10, u"/data/m.op2"));
  MqVdmAccessLayer::KitErrorHandler("elsewhere", 8, "stale message");
  EXPECT_TRUE(layer.Append(1003, u"/data/n.rst"));
  EXPECT_FALSE(layer.HasError());
  KxString taken;
  // Discarding is limited to those two operations: a message raised on its own can still be taken,
  // once. The second take finds nothing.
  MqVdmAccessLayer::KitErrorHandler("elsewhere", 8, "last one");
  EXPECT_TRUE(MqVdmAccessLayer::TakeKitErrorMessage(&taken));
  EXPECT_EQ(taken, KxString(u"last one"));
  EXPECT_FALSE(MqVdmAccessLayer::TakeKitErrorMessage(&taken));
}

TEST_F(VdmScripted, AppendMapsReaderIdsAndShiftsIds)
{
  script.fill = [](kittest::KitTestLibrary*, vdm_DataFun* df) {
    // The number after the colon is what counts: the highest one among datasets with a DataType is
    // 4, so appended ids start at 4 + 1 = 5. Were X.N:9 counted as well, the offset would be 10.
    int idst = kittest::KitLibPut(df, "D.N:4", 3, 1, 2, std::vector<float>{1, 2, 3});
    vdm_DataFunSetAttribute(df, idst, "DataType", 0, 3, "Vector");
    // Without "DataType" a dataset's ids do not count.
    kittest::KitLibPut(df, "X.N:9", 3, 1, 2, std::vector<float>{1, 2, 3});
  };
  ASSERT_TRUE(layer.Open(10, u"/data/m.op2"));
  struct Case {
    int reader, type;
    std::vector<int> offset;
  };
  // Readers 1001 and 1013 shift ids by the same 5 but differ in the third value, 1 against 0. The
  // other readers expect an empty list, meaning that the offset function is not called.
  const Case cases[] = {
      {1001, 10, {1, 5, 1, 0}}, {1013, 26, {1, 5, 0, 0}}, {1002, 9, {}}, {1003, 16, {}},
      {1004, 14, {}},           {1011, 21, {}},           {1012, 8, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reader);
    // Cleared for each case; otherwise a reader that sets no offset would be compared with the
    // list of the one before.
    script.idOffset.clear();
    EXPECT_TRUE(layer.Append(c.reader, u"/data/next file"));
    EXPECT_EQ(script.appendedPath, "/data/next file");
    EXPECT_EQ(script.appendedType, c.type);
    EXPECT_EQ(script.idOffset, c.offset);
  }
  EXPECT_FALSE(layer.HasError());
  // Nothing is appended to a closed layer.
  MqVdmAccessLayer closed;
  // This layer was never bound to a library or opened. The append must return before it reaches
  // the kit, and record the open error code.
  EXPECT_FALSE(closed.Append(1001, u"/data/x"));
  EXPECT_EQ(closed.GetErrorCode(), KX_ERR_FILE_OPEN);
  // Reset so that the 0 checked after the call proves that the unknown reader number 1005 was
  // refused before the library was asked.
  script.appendedType = 0;
  EXPECT_FALSE(layer.Append(1005, u"/data/x"));
  EXPECT_EQ(script.appendedType, 0);
  EXPECT_EQ(Code(), KX_ERR_FILE_OPEN);
  EXPECT_EQ(Message(), KxString(u"Unknown interface type"));
  // The kit's message as it stands; the open file stays open.
  MqVdmAccessLayer other;
  // The fixture's layer already holds the error of reader 1005, and the first error stays, so the
  // kit's own message needs a second layer. Only its append is scripted; its open is the test
  // library's.
  kittest::KitTestLibrary* own = kittest::KitTestLibraryBegin();
  kittest::KitTestLibraryDataFun(own, other.GetDataFun());
  vdm_DataFunSetFnAppend(other.GetDataFun(), VdmScriptAppend);
  ASSERT_TRUE(other.Open(10, u"/data/m.op2"));
  script.appendMessage = "Bad File X";
  EXPECT_FALSE(other.Append(1002, u"/data/y"));
  EXPECT_EQ(other.GetErrorRecord()->GetMessage(), KxString(u"Bad File X"));
  EXPECT_TRUE(other.IsOpen());
  other.Close();
  kittest::KitTestLibraryEnd(own);
}

// The tests' mesh with element ids 7, 7, 9, 9 and two parts, one of them named.
void VdmSaveMesh(kittest::KitTestLibrary* lib, vdm_DataFun* df)
{
  // Elements 1 and 2 get id 7 and part 1, elements 3 and 4 get id 9 and part 7. Part 7 is left
  // without a name on purpose.
  vis_Connect* c = kittest::WholeModelMesh();
  const int ids[4] = {7, 7, 9, 9};
  for (int e = 1; e <= 4; ++e) {
    vis_ConnectSetElemAssoc(c, 10, e, ids[e - 1]);
    vis_ConnectSetElemAssoc(c, 3, e, e <= 2 ? 1 : 7);
  }
  vis_ConnectSetPartName(c, 1, "block");
  kittest::KitSaveMesh(lib, df, c, 18, 4);
}

TEST_F(VdmScripted, TheFirstIndexOfAUserIdCounts)
{
  script.fill = VdmSaveMesh;
  ASSERT_TRUE(layer.Open(55, u"mem.lib"));
  // Indices are 1-based: id 7 is held by elements 1 and 2 and gives 1, id 9 gives 3, and an id
  // that no element holds gives -1.
  EXPECT_EQ(layer.GetElementIndex(7), 1);
  EXPECT_EQ(layer.GetElementIndex(9), 3);
  EXPECT_EQ(layer.GetElementIndex(8), -1);
  EXPECT_EQ(layer.GetPartName(1), KxString(u"block"));
  // A part without a name is called by its number. Part 3, which no element belongs to, gets such
  // a name too, and no error is recorded for it.
  EXPECT_EQ(layer.GetPartName(7), KxString(u"Part 7"));
  EXPECT_EQ(layer.GetPartName(3), KxString(u"Part 3"));
  EXPECT_EQ(layer.GetElementNumNodes(2), 4);
  EXPECT_FALSE(layer.HasError());
}

// The id lookup behind those maps, in both its forms: ids numbered closely (looked up
// directly) and scattered ones (a sorted list), with repeated ids, ids missing between
// and beyond the held ones, and the ends of the int range, whose span must not wrap.
TEST(VdmIdIndex, EachIdFindsItsFirstIndexInBothForms)
{
  // Find answers 1-based with 0 for a missing id, unlike GetElementIndex, which answers -1.
  struct Case {
    const char* what;
    std::vector<int> ids;
    std::vector<std::pair<int, int>> finds;  // id, index (0: none)
  };
  // In the first case id 7 stands at positions 1 and 3 and must give 1, while 6 and 11 lie just
  // outside the held range. In the fourth case INT_MAX - INT_MIN is 4294967295, which an int
  // cannot hold, so the span has to be computed in a wider type.
  const Case cases[] = {
      {"close ids", {7, 8, 7, 10, 9}, {{7, 1}, {8, 2}, {9, 5}, {10, 4}, {6, 0}, {11, 0}}},
      {"negative and zero ids", {-3, 0, -3, 2}, {{-3, 1}, {0, 2}, {2, 4}, {-1, 0}, {-4, 0}}},
      {"scattered ids",
       {1000000, 5, 1000000, -2000000, 5},
       {{1000000, 1}, {5, 2}, {-2000000, 4}, {6, 0}, {0, 0}, {2000000, 0}}},
      {"ends of the int range",
       {INT_MAX, INT_MIN, INT_MAX, 0},
       {{INT_MAX, 1}, {INT_MIN, 2}, {0, 4}, {INT_MAX - 1, 0}, {INT_MIN + 1, 0}}},
      {"no ids", {}, {{0, 0}, {1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MqVdmIdIndex index;
    // An index is built once beforehand, so that the test sees a second Build replace the ids
    // rather than add to them.
    const int earlier[] = {999};
    index.Build(earlier, 1);
    // For the case without ids the pointer may be null and the count is 0; Build has to accept
    // both.
    index.Build(c.ids.data(), int(c.ids.size()));
    EXPECT_EQ(index.Find(999), 0);  // what the earlier build held is gone
    for (const auto& [id, expected] : c.finds) EXPECT_EQ(index.Find(id), expected) << id;
    // After Clear every lookup gives 0, also for ids that were found a moment ago.
    index.Clear();
    for (const auto& [id, expected] : c.finds) EXPECT_EQ(index.Find(id), 0) << id;
  }
}

// A library without a model opens, with empty id maps and nothing recorded, so that the
// first real failure is the one a reader reports.
TEST_F(VdmScripted, AFileWithoutAModelOpens)
{
  // The script has no fill here, so the library opens without a single dataset.
  ASSERT_TRUE(layer.Open(55, u"mem.lib"));
  EXPECT_EQ(layer.GetElementIndex(1), -1);
  EXPECT_EQ(layer.GetPartName(1), KxString(u"Part 1"));
  KxIntArray nodes;
  // Refused by the return value alone; the check after it shows that no error is recorded.
  EXPECT_FALSE(layer.GetElementNodes(0, nodes));
  EXPECT_FALSE(layer.HasError());
}

TEST_F(VdmScripted, TypedReadsAndTheirRefusals)
{
  script.fill = [](kittest::KitTestLibrary* lib, vdm_DataFun* df) {
    kittest::KitLibPut(df, "S.N:1", 6, 1, 2, std::vector<float>{1, 2, 3, 4, 5, 6});
    kittest::KitLibPut(df, "D.E:1", 6, 1, 2, std::vector<float>{6, 5, 4, 3, 2, 1});
    // Three values stored as 1 by 3. Their count would make one vector, but the shape does not,
    // and the vector read further down must refuse it while a float read would do.
    kittest::KitLibPut(df, "D.N:1", 1, 3, 2, std::vector<float>{7, 8, 9});
    kittest::KitLibPut(df, "T.N:1", 1, 2, 4, std::vector<double>{1.5, -2.25});
    kittest::KitLibPut(df, "IDS.T", 1, 2, 4, std::vector<double>{7.0, 8.0});
    int idst = kittest::KitLibPut(df, "A.N:1", 1, 1, 2, std::vector<float>{0});
    // The two values lie on either side of the limit below which a float attribute reads as zero:
    // 1e-20 becomes 0, while -1e-15 is kept with its sign.
    const float tiny = 1e-20f, small = -1e-15f;
    vdm_DataFunSetAttribute(df, idst, "Tiny", 1, 2, &tiny);
    vdm_DataFunSetAttribute(df, idst, "Small", 1, 2, &small);
    vdm_DataFunSetAttribute(df, idst, "Text", 0, 3, "Abc");
    // A header that claims more values than an array counts: nothing is read.
    vdm_Dataset* big = vdm_DatasetBegin();
    // The length is 4294967299, whose low 32 bits are 3. Cut to an int it looks like a small,
    // plausible dataset, so a read has to check the full length before it allocates.
    vdm_DatasetDef(big, "BIG.N", (int64_t(1) << 32) + 3, 1, 3, 1);
    vdm_LibraryAddDataset(lib->dir, big);
  };
  ASSERT_TRUE(layer.Open(55, u"mem.lib"));
  KxFloatArray floats;
  ASSERT_TRUE(layer.ReadArrayDataset(u"S.N:1", floats));
  EXPECT_EQ(floats.GetCount(), 6);
  EXPECT_EQ(floats[5], 6.0f);
  ASSERT_TRUE(layer.ReadArrayDataset(u"D.E:1", floats));
  EXPECT_EQ(floats[0], 6.0f);
  // Doubles arrive converted to the array's type.
  ASSERT_TRUE(layer.ReadArrayDataset(u"T.N:1", floats));
  EXPECT_EQ(std::vector<float>(floats.GetData(), floats.GetData() + 2),
            (std::vector<float>{1.5f, -2.25f}));
  KxIntArray ints;
  ASSERT_TRUE(layer.ReadArrayDataset(u"IDS.T", ints));
  EXPECT_EQ(std::vector<int>(ints.GetData(), ints.GetData() + 2), (std::vector<int>{7, 8}));
  // Starts at 1 so that the 0 expected next can only come from the call.
  float f = 1;
  ASSERT_TRUE(layer.GetAttributeFloat(u"A.N:1", u"Tiny", &f));
  EXPECT_EQ(f, 0.0f);
  ASSERT_TRUE(layer.GetAttributeFloat(u"A.N:1", u"Small", &f));
  EXPECT_EQ(f, -1e-15f);
  EXPECT_FALSE(layer.GetAttributeFloat(u"A.N:1", u"Text", &f));
  int type = 0;
  // The buffer is handed to the caller, who frees it with delete[]. A missing attribute and a
  // missing dataset both give null.
  char* value = layer.GetAttributeValue(u"A.N:1", u"Text", &type);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(type, 3);
  EXPECT_STREQ(value, "Abc");
  delete[] value;
  EXPECT_EQ(layer.GetAttributeValue(u"A.N:1", u"None", &type), nullptr);
  EXPECT_EQ(layer.GetAttributeValue(u"NONE", u"Text", &type), nullptr);
  EXPECT_EQ(layer.GetDatasetLength(u"BIG.N"), 3);
  EXPECT_EQ(layer.ReadDatasetValues(u"BIG.N"), nullptr);
  EXPECT_FALSE(layer.HasError());

  // Each refusal records 1105 with its text (the first recorded error stays, so each
  // case uses a layer of its own over the same library).
  struct Refusal {
    const char16_t* name;
    int form;  // 0 integer, 1 float, 2 vector
    const char16_t* text;
  };
  // The texts differ by form: the integer read ends without a full stop, the float and vector
  // reads with one. Readers pass these texts on, so the difference is pinned.
  const Refusal refusals[] = {
      {u"D.N:1", 2, u"Error reading dataset Name=D.N:1."},
      {u"NONE.N", 0, u"Error reading dataset Name=NONE.N"},
      {u"NONE.N", 1, u"Error reading dataset Name=NONE.N."},
      {u"BIG.N", 0, u"Error reading dataset Name=BIG.N"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.form);
    // All the cases run on the same layer; without clearing, the first refusal would be the one
    // found in every later case.
    layer.ClearError();
    KxVectorArray vectors;
    // The type of the array picks the overload, and with it the conversion and the wording of the
    // refusal.
    const bool read = r.form == 0   ? layer.ReadArrayDataset(r.name, ints)
                      : r.form == 1 ? layer.ReadArrayDataset(r.name, floats)
                                    : layer.ReadArrayDataset(r.name, vectors);
    EXPECT_FALSE(read);
    EXPECT_EQ(Code(), KX_ERR_FILE_READ);
    EXPECT_EQ(Message(), KxString(r.text));
  }
}

TEST_F(VdmScripted, ResultsWithoutDataAreRefusedClearly)
{
  // A state's positions without the model's coordinates to take them against, and a
  // displacement, which needs none.
  script.fill = [](kittest::KitTestLibrary* lib, vdm_DataFun* df) {
    // The library claims a node but has no X.N dataset, so positions of a state have nothing to be
    // subtracted from.
    lib->numnode = 1;
    for (const char* name : {"X.N:1", "D.N:1"}) {
      int idst = kittest::KitLibPut(df, name, 3, 1, 2, std::vector<float>{1, 2, 3});
      vdm_DataFunSetAttribute(df, idst, "DataType", 0, 3, "Vector");
    }
  };
  ASSERT_TRUE(layer.Open(55, u"mem.lib"));
  VdmResultInfo info;
  info.sDatasetName = u"X.N:1";
  info.sContent = u"Displacement";
  info.ieResType = 3;
  // With this set, a displacement read from X.N:1 needs the model's X.N. The refusal therefore
  // names X.N, the dataset that is missing, not the one that was asked for.
  layer.SetDisplacementFromCoordinates(true);
  KxFloatArray values;
  EXPECT_FALSE(layer.ReadResult(-1, info, nullptr, values, nullptr, nullptr, false, false));
  EXPECT_EQ(Message(), KxString(u"Error reading dataset Name=X.N."));
  layer.ClearError();
  for (const bool fromCoordinates : {false, true}) {
    layer.SetDisplacementFromCoordinates(fromCoordinates);
    // Crosses the flag with the dataset: positions with the flag off and a displacement with it
    // on. Both must come back as stored, 1, 2, 3, so the flag matters for positions only.
    info.sDatasetName = fromCoordinates ? u"D.N:1" : u"X.N:1";
    ASSERT_TRUE(layer.ReadResult(-1, info, nullptr, values, nullptr, nullptr, false, false))
        << fromCoordinates;
    EXPECT_EQ(std::vector<float>(values.GetData(), values.GetData() + 3),
              (std::vector<float>{1, 2, 3}));
  }
}

TEST(VdmNames, ResultQuantitiesByCode)
{
  struct Case {
    int code;
    const char16_t* name;
  };
  // A code without a quantity gives an empty name, as do -1 and 184, which lie outside the table.
  // Code 28 is different: its name is the word Unknown, and it counts as named.
  const Case cases[] = {{0, u"Position"},
                        {1, u"Displacement"},
                        {28, u"Unknown"},
                        {35, u"Stress"},
                        {17, u""},
                        {155, u""},
                        {161, u"Force"},
                        {183, u"Force"},
                        {184, u""},
                        {-1, u""},
                        {75, u"Pressure 2st Time Derivative"}};
  for (const Case& c : cases)
    EXPECT_EQ(MqVdmAccessLayer::GetResultNameByCode(c.code), KxString(c.name)) << c.code;
  int named = 0;
  // Runs over codes 0 to 183 and pins the number of named ones at 154, leaving 30 empty. A name
  // added or lost anywhere in the table shows up here, even if no case above lists it.
  for (int code = 0; code < 184; ++code)
    if (!MqVdmAccessLayer::GetResultNameByCode(code).IsEmpty()) ++named;
  EXPECT_EQ(named, 154);
}

TEST(VdmNames, SectionPositions)
{
  struct Case {
    int kind;
    std::vector<const char16_t*> names;  // positions 0, 1, ...
  };
  // The names repeat with the positions of one layer: kind 3 has three, so position 4 is Mid
  // again, and kind 11 has five, so position 5 is back at Bot.
  const Case cases[] = {
      {1, {u"Mid", u"Mid"}},
      {2, {u"Bot", u"Top", u"Bot"}},
      {3, {u"Bot", u"Mid", u"Top", u"Bot", u"Mid", u"Top"}},
      {5, {u"Bot", u"Mid"}},
      {9, {u"Bot", u"Mid"}},
      {6, {u"Mid", u"Top"}},
      {10, {u"Mid", u"Top"}},
      {7, {u"Bot", u"Bot"}},
      {8, {u"Top"}},
      {11,
       {u"Bot", u"Bot-Mid", u"Mid", u"Mid-Top", u"Top", u"Bot", u"Bot-Mid", u"Mid", u"Mid-Top",
        u"Top"}},
      {4, {u"Unknown Section"}},
      {0, {u"Unknown Section"}},
  };
  for (const Case& c : cases)
    for (size_t a = 0; a < c.names.size(); ++a)
      EXPECT_EQ(MqVdmAccessLayer::GetSectionName(int(a), c.kind), KxString(c.names[a]))
          << c.kind << " " << a;
  // A negative position has no name even for a known kind.
  EXPECT_EQ(MqVdmAccessLayer::GetSectionName(-1, 3), KxString(u"Unknown Section"));
  // Runs one past the known kinds at both ends. Kinds 9 and 10 have position names like 5 and 6,
  // yet do not count as layered.
  for (int kind = -1; kind <= 12; ++kind) {
    const bool layered = kind == 1 || kind == 2 || kind == 3 || kind == 5 || kind == 6 ||
                         kind == 7 || kind == 8 || kind == 11;
    EXPECT_EQ(MqVdmAccessLayer::IsLayeredSectionKind(kind), layered) << kind;
  }
  int kind = 0, layers = 0;
  // An entry packs the kind into the top 8 bits and the layer count into the lower 24.
  MqVdmAccessLayer::SplitSectionEntry((3 << 24) | 10, &kind, &layers);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(layers, 10);
  // The top byte is signed: 0xFF is kind -1, not 255, and must not spill into the count of 2.
  MqVdmAccessLayer::SplitSectionEntry(int(0xFF000002u), &kind, &layers);
  EXPECT_EQ(kind, -1);
  EXPECT_EQ(layers, 2);
}

TEST(VdmNames, DatasetEntityKinds)
{
  struct Case {
    const char16_t* name;
    int kind;
  };
  // The kind comes from the part between the last dot and the first colon after it: S.EL:1:2 gives
  // EL and 3, HIST.D.N:1 gives N and 1. In A.N.B:1 that part is B, so the N before it does not
  // help, and the answer is -99.
  const Case cases[] = {
      {u"D.N:3", 1}, {u"S.E:1", 2},  {u"ELEM.NODE.EL", 3}, {u"S.EL:1:2", 3},  {u"S.EIP:1", -99},
      {u"X.N", 1},   {u"NAME", -99}, {u":1", -99},         {u"A.N.B:1", -99}, {u"HIST.D.N:1", 1}};
  for (const Case& c : cases)
    EXPECT_EQ(MqVdmAccessLayer::GetDatasetEntityKind(c.name), c.kind)
        << KxString(c.name).ShortChar();
}

TEST(VdmRecords, SectionRecordsAndResultText)
{
  VdmResultSectionInfo a;
  a.iKind = 3;
  a.iNumLayers = 2;
  a.iLayer = 1;
  a.iID = 7001;
  a.iLinkDataset = 7;
  a.aiLayerValues.Add(5);
  a.aiLayerValues.Add(9);
  VdmResultSectionInfo b(a);
  EXPECT_EQ(b.GetNumLayerValues(), 2);
  EXPECT_EQ(b.GetLayerValues()[1], 9);
  // Changed in the copy only; a shared array would show the 4 in the first record as well.
  b.aiLayerValues[1] = 4;
  EXPECT_EQ(a.aiLayerValues[1], 9);  // a full copy
  // Ordered by link dataset, then layer, then kind.
  b.iKind = 1;
  EXPECT_TRUE(b < a);
  // b still has the smaller kind, so this holds only if the layer is compared before the kind. The
  // next step does the same for the link dataset against the layer.
  b.iLayer = 2;
  EXPECT_TRUE(a < b);
  b.iLinkDataset = 6;
  EXPECT_TRUE(b < a);
  // Counts and kind go back to 0, but layer, ID and link dataset go to -1, because 0 is a valid
  // layer index.
  b.Reset();
  EXPECT_EQ(b.iKind, 0);
  EXPECT_EQ(b.iNumLayers, 0);
  EXPECT_EQ(b.GetLayer(), -1);
  EXPECT_EQ(b.iID, -1);
  EXPECT_EQ(b.iLinkDataset, -1);
  EXPECT_EQ(b.GetNumLayerValues(), 0);

  VdmResultSectionSet set(12);
  EXPECT_EQ(set.GetLinkDataset(), 12);
  set.apSectionLayers.Add(new VdmResultSectionInfo(a));
  EXPECT_EQ(set.FindSectionLayer(7001), set.apSectionLayers[0]);
  EXPECT_EQ(set.FindSectionLayer(7002), nullptr);
  // The set now holds a section layer but no element record; GetSection looks at the latter and
  // gives null.
  EXPECT_EQ(set.GetSection(0), nullptr);

  VdmResultInfo info;
  info.VdmID = 4;
  info.sDatasetName = u"S.E:1";
  info.sContent = u"Stress";
  info.sUnit = u"Pa";
  info.ieResMapping = 2;
  info.ieResType = 4;
  info.ieRefType = 1;
  info.fRefValue = 0.5f;
  info.iResultID = 3;
  info.iStateID = 1000;
  // The whole text is compared, so the uneven padding, the blank before each line break and the
  // six decimals of the float are all part of what is pinned.
  EXPECT_EQ(info.ToText(),
            KxString(u"VdmID          : 4 \nsDatasetName   : S.E:1 \nsContent   : Stress \n"
                     u"sUnit   : Pa \nieResMapping   : 2 \nieResType      : 4 \n"
                     u"ieRefType      : 1 \nfRefValue      : 0.500000 \n"
                     u"iResultID      : 3 \niStateID       : 1000 \n"));
  info.AddAttribute(u"Reader ID", u"3");
  // A name added twice keeps giving its first value.
  info.AddAttribute(u"Reader ID", u"4");
  EXPECT_EQ(info.GetAttribute(u"Reader ID"), KxString(u"3"));
  EXPECT_EQ(info.GetAttribute(u"Other"), KxString(u""));
}

}  // namespace

namespace {

TEST(VdmOpenFile, OpensByTheWholePath)
{
  kittest::TempDir dir;
  // The name is written as UTF-8 bytes and opened below as UTF-16 text, so the open works only if
  // the conversion keeps the accented letter.
  const std::string path = dir.Write("r\xc3\xa9sultat.op2", "OP2");
  FILE* f = MqVdmOpenFile(KxString(dir.Path().c_str()) + u"/r\u00e9sultat.op2", u"rb");
  ASSERT_NE(f, nullptr);
  // Four zeroed bytes for three read, which leaves the terminator that the string comparison
  // needs.
  char head[4] = "";
  EXPECT_EQ(std::fread(head, 1, 3, f), 3u);
  EXPECT_STREQ(head, "OP2");
  std::fclose(f);
  EXPECT_EQ(MqVdmOpenFile(KxString(dir.Path().c_str()) + u"/missing.op2", u"rb"), nullptr);
  // The file exists, so the null comes from the empty mode alone.
  EXPECT_EQ(MqVdmOpenFile(KxString(path.c_str()), u""), nullptr);
}

}  // namespace

namespace {

// Builds a record in one expression for the tables below. The default layer of -1 is the value a
// reset record has, meaning that no layer is chosen.
VdmResultSectionInfo VdmSection(int kind, int layers, std::vector<int> values = {}, int layer = -1)
{
  VdmResultSectionInfo r;
  r.iKind = kind;
  r.iNumLayers = layers;
  r.iLayer = layer;
  for (int v : values) r.aiLayerValues.Add(v);
  return r;
}

TEST(VdmRecords, SectionLabelsAndWhereTheyApply)
{
  struct Case {
    VdmResultSectionInfo record;
    int k;
    const char16_t* label;
  };
  // The element's own number wins where there is one: kind 0 at position 1 reads 9 from {5, 9},
  // and 2, counted from 1, without the list. The layered kinds do not share one rule for the
  // number: position 1 of kind 2 is already layer 2, while for kind 3 position 4 is, being in the
  // second run of three.
  const Case cases[] = {
      {VdmSection(0, 2, {5, 9}), 1, u"Section 9"},
      {VdmSection(0, 2), 1, u"Section 2"},
      {VdmSection(4, 3), 0, u"Int. Pnt. 1"},
      {VdmSection(9, 3), 2, u"Unknown Section 3"},
      {VdmSection(12, 3), 0, u"Unknown Section 1"},
      {VdmSection(-1, 3), 1, u"Unknown Section 2"},
      {VdmSection(2, 2), 1, u"Layer 2 Shell Top"},
      {VdmSection(2, 4, {3, 4}), 3, u"Layer 4 Shell Top"},
      {VdmSection(3, 6), 4, u"Layer 2 Shell Mid"},
      {VdmSection(11, 5), 3, u"Layer 4 Shell Mid-Top"},
      {VdmSection(7, 1, {12}), 0, u"Layer 12 Shell Bot"},
      // A position beyond the element's own layer numbers counts from 1.
      {VdmSection(8, 2, {6}), 1, u"Layer 2 Shell Top"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.record.GetLabel(c.k), KxString(c.label)) << KxString(c.label).ShortChar();
  EXPECT_EQ(VdmSection(5, 2).GetLayerNumber(3, 5), 2);
  // With 4 as the second argument there is no layer number, and the answer is -1 rather than a
  // guess from the position.
  EXPECT_EQ(VdmSection(5, 2).GetLayerNumber(3, 4), -1);

  struct Applies {
    VdmResultSectionInfo layer, element;
    bool applies;
  };
  // The layer index is 0-based and is held against the element's layer count: 1 fits into 3
  // layers, 2 does not fit into 2. The kinds need not be equal, but both must be layered or both
  // not.
  const Applies applies[] = {
      {VdmSection(2, 2, {}, 1), VdmSection(3, 3), true},   // both layered
      {VdmSection(2, 2, {}, 2), VdmSection(3, 2), false},  // the element has two layers
      {VdmSection(2, 2, {}, 0), VdmSection(0, 1), false},  // layered against plain
      {VdmSection(0, 1, {}, 0), VdmSection(4, 2), true},   // neither layered
      {VdmSection(4, 2, {}, 0), VdmSection(1, 1), false},
  };
  for (const Applies& a : applies)
    EXPECT_EQ(a.layer.AppliesTo(a.element), a.applies)
        << a.layer.iKind << " " << a.layer.iLayer << " " << a.element.iKind;

  VdmResultSectionSet set(12);
  for (int r = 0; r < 3; ++r)
    set.apSectionLayers.Add(new VdmResultSectionInfo(VdmSection(3, 3, {}, r)));
  for (int r = 0; r < 3; ++r) set.apSectionLayers[r]->iID = 12000 + r;
  KxIntArray ids;
  // A leftover entry, which shows that GetSectionIDs replaces the array's content instead of
  // adding to it.
  ids.Add(99);
  set.GetSectionIDs(ids);
  EXPECT_EQ(std::vector<int>(ids.GetData(), ids.GetData() + ids.GetCount()),
            (std::vector<int>{12000, 12001, 12002}));
  set.Clear();
  // An emptied set must empty the array as well; otherwise the caller would go on with the three
  // ids of the earlier call.
  set.GetSectionIDs(ids);
  EXPECT_EQ(ids.GetCount(), 0);
}

}  // namespace
