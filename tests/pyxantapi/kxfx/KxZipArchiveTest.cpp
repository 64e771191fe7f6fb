/*
 * Checks a zip archive class by writing members, reading them back in the same session and again
 * after closing and reopening, and by provoking refusals whose error codes are then compared. Many
 * tests keep the archive in a memory file, which outlives Close and so carries the bytes from one
 * session to the next; others use a temporary folder, so that Python and 7-Zip can open the same
 * file. Errors are read from the archive object's record, and a test that expects a failure
 * fetches or clears it before the next step. The memory test forks children, because an
 * address-space limit would otherwise bind the whole test program.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "KxArray.h"
#include "KxFxTestSupport.h"
#include "KxOZipArchive.h"
#include "KxRGBImage.h"
#include "KxVector.h"
#include "KxXmlDocument.h"
#include "KxXmlElement.h"
#include "pyxantapi/FilesTestSupport.h"

// The address sanitizer reserves terabytes of shadow memory up front, so an address-space
// limit cannot measure the program's own allocations there; its failing allocations end
// the process rather than throw.
#if defined(__SANITIZE_ADDRESS__)
#define PX_ZIP_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// This check is nested instead of joined to the condition above, because a preprocessor without
// __has_feature cannot parse a condition that calls it.
#define PX_ZIP_TEST_SANITIZED 1
#endif
#endif

namespace {

// Gives the text of the record that GetErrorRecord returns, as UTF-8, or an empty string when
// there is none. The record stays in place, so a caller can still fetch the error code afterwards.
std::string ErrorText(KxErrorBase& object)
{
  const KxError* e = object.GetErrorRecord();
  return e ? ToUtf8(e->GetText(false)) : std::string();
}

// Every typed member form, written and read back within the session and after reopening.
TEST(KxZipArchive, TypedMembersRoundTripInSessionAndAfterReopening)
{
  KxFxMemFile mem;
  KxZipArchive zip;
  // The second argument is the open mode: 2 creates an archive, 0 opens an existing one for
  // reading and writing, 1 opens an existing one read-only.
  ASSERT_TRUE(zip.Open(mem.file, 2));
  KxIntArray ints;
  KxFloatArray floats;
  KxUbyteArray bytes;
  KxVectorArray vectors;
  KxVectorDArray vectorsD;
  for (int i = 0; i < 50; ++i) {
    // The integers grow to 49 * 1000003 - 7 = 49000140, so more than the low bytes of an item must
    // survive. The byte values wrap: i = 37 gives 259, stored as 3.
    ints.Add(i * 1000003 - 7);
    floats.Add(i * 0.25f - 3.0f);
    bytes.Add(static_cast<unsigned char>(i * 7));
    vectors.Add(KxVector(i, -i, 0.5f * i));
    vectorsD.Add(KxVectorD(i * 1e-9, -i * 1e12, 1.0 / (i + 1)));
  }
  // The dash, U+2013, does not fit in one byte, so this string comes back intact only if the
  // encoding used for writing and reading can hold it.
  const KxString text(u"Gr\u00fc\u00dfe \u2013 ok");
  ASSERT_TRUE(zip.WriteDataInt(Kx("D\\ints.dat"), ints));
  ASSERT_TRUE(zip.WriteDataFloat(Kx("D\\floats.dat"), floats));
  ASSERT_TRUE(zip.WriteData(Kx("D\\bytes.dat"), bytes));
  ASSERT_TRUE(zip.WriteDataVector(Kx("D\\vectors.dat"), vectors));
  ASSERT_TRUE(zip.WriteDataVectorD(Kx("D\\vectorsD.dat"), vectorsD));
  ASSERT_TRUE(zip.WriteDataString(Kx("D\\text.txt"), text));
  ASSERT_TRUE(zip.WriteDataString(Kx("D\\empty.txt"), KxString(u"")));

  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "same session" : "reopened");
    KxIntArray i2;
    KxFloatArray f2;
    KxUbyteArray b2;
    KxVectorArray v2;
    KxVectorDArray d2;
    // e2 starts non-empty, so the check for an empty string below proves that the read assigned
    // it.
    KxString t2, e2(u"x");
    // The name differs from the written one in case and in separator, and still has to find the
    // member.
    EXPECT_TRUE(zip.ReadIntData(Kx("d/INTS.dat"), &i2));
    EXPECT_TRUE(zip.ReadFloatData(Kx("D\\floats.dat"), &f2));
    EXPECT_TRUE(zip.ReadData(Kx("D\\bytes.dat"), &b2));
    EXPECT_TRUE(zip.ReadVector(Kx("D\\vectors.dat"), &v2));
    EXPECT_TRUE(zip.ReadVector(Kx("D\\vectorsD.dat"), &d2));
    EXPECT_TRUE(zip.ReadDataString(Kx("D\\text.txt"), &t2));
    EXPECT_TRUE(zip.ReadDataString(Kx("D\\empty.txt"), &e2));
    EXPECT_EQ(i2, ints);
    EXPECT_EQ(f2, floats);
    EXPECT_EQ(b2, bytes);
    // The count is asserted first because memcmp would otherwise run past a shorter array. An item
    // is three floats, 12 bytes, here and three doubles, 24 bytes, below; comparing bytes demands
    // the identical bit pattern.
    ASSERT_EQ(v2.GetCount(), 50);
    EXPECT_EQ(std::memcmp(v2.GetData(), vectors.GetData(), 50 * 12), 0);
    ASSERT_EQ(d2.GetCount(), 50);
    EXPECT_EQ(std::memcmp(d2.GetData(), vectorsD.GetData(), 50 * 24), 0);
    EXPECT_TRUE(t2 == text);
    EXPECT_TRUE(e2.IsEmpty());
    EXPECT_FALSE(zip.HasError()) << ErrorText(zip);
    // The first pass ends by closing the writing session, so the second reads what was really
    // stored in the memory file, this time in read-only mode.
    if (pass == 0) {
      ASSERT_TRUE(zip.Close());
      ASSERT_TRUE(zip.Open(mem.file, 1));
    }
  }
  // The empty string is one zero byte.
  long long size = -1;
  // ReadDataRaw hands over an array that the caller must release with delete[]. The size comes
  // back through the pointer, and its start value of -1 would show if it were left unset.
  delete[] zip.ReadDataRaw(Kx("D\\empty.txt"), &size);
  EXPECT_EQ(size, 1);
  EXPECT_FALSE(zip.HasError());
}

// The count is the member size divided by the item size, rounded down; an empty member
// empties the destination, a shorter member leaves the slots behind it.
TEST(KxZipArchive, ItemCountsFollowTheMemberSize)
{
  KxFxMemFile mem;
  KxZipArchive zip;
  ASSERT_TRUE(zip.Open(mem.file, 2));
  const unsigned char raw[25] = {0, 0, 128, 63, 0, 0, 0, 64, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // The sizes are chosen to leave a remainder: 10 bytes hold two 4-byte items with 2 bytes over,
  // and 25 bytes hold two 12-byte vectors with 1 byte over.
  ASSERT_TRUE(zip.WriteDataRaw(Kx("ten.dat"), raw, 10, false));
  ASSERT_TRUE(zip.WriteDataRaw(Kx("twentyfive.dat"), raw, 25, false));
  // A null pointer is accepted for the data when the size is 0.
  ASSERT_TRUE(zip.WriteDataRaw(Kx("zero.dat"), nullptr, 0, false));
  ASSERT_TRUE(zip.Close());
  ASSERT_TRUE(zip.Open(mem.file, 0));
  KxFloatArray floats;
  ASSERT_TRUE(zip.ReadFloatData(Kx("ten.dat"), &floats));
  ASSERT_EQ(floats.GetCount(), 2);
  EXPECT_EQ(floats[0], 1.0f);
  EXPECT_EQ(floats[1], 2.0f);
  KxVectorArray vectors;
  ASSERT_TRUE(zip.ReadVector(Kx("twentyfive.dat"), &vectors));
  EXPECT_EQ(vectors.GetCount(), 2);
  KxIntArray ints;
  // The destination starts with nine items, 100 to 108. Reading ten.dat overwrites slots 0 and 1
  // only, so the count stays 9, ints[2] is still 102 and ints[8] still 108.
  for (int i = 0; i < 9; ++i) ints.Add(100 + i);
  ASSERT_TRUE(zip.ReadIntData(Kx("ten.dat"), &ints));
  ASSERT_EQ(ints.GetCount(), 9);
  EXPECT_EQ(ints[2], 108 - 6);
  EXPECT_EQ(ints[8], 108);
  ASSERT_TRUE(zip.ReadIntData(Kx("zero.dat"), &ints));
  EXPECT_EQ(ints.GetCount(), 0);
}

// Runs the same lookups twice, first through the plain directory and then through the hash index,
// since both must give the same answers. The expected index is the position in writing order:
// KxF.xml is 0 and Database.xml is 1. A name that is not found gives -1 without recording an
// error.
TEST(KxZipArchive, LookupIgnoresCaseAndSeparatorsAndReportsOnlyRealErrors)
{
  KxFxMemFile mem;
  KxZipArchive zip;
  ASSERT_TRUE(zip.Open(mem.file, 2));
  ASSERT_TRUE(zip.WriteDataString(Kx("KxF.xml"), Kx("<KxF/>")));
  ASSERT_TRUE(zip.WriteDataString(Kx("Database001\\Database.xml"), Kx("<Database/>")));
  ASSERT_TRUE(zip.Close());
  for (bool hashed : {false, true}) {
    SCOPED_TRACE(hashed ? "hash index" : "directory");
    ASSERT_TRUE(zip.Open(mem.file, 1));
    // The table is built after Open in this pass, so the lookups that follow run with the index
    // present.
    if (hashed) ASSERT_TRUE(zip.BuildHashTable());
    struct Row {
      const char* name;
      int index;
    } rows[] = {{"Database001/Database.xml", 1},
                {"DATABASE001\\database.xml", 1},
                {"kxf.XML", 0},
                {"Database001\\Missing.xml", -1},
                {"Database001", -1}};
    // The last row asks for a folder that is only the first part of a member's path. It is no
    // member itself, so it has to miss like an unknown name.
    for (const Row& row : rows) {
      EXPECT_EQ(zip.FindFile(Kx(row.name)), row.index) << row.name;
      EXPECT_FALSE(zip.HasError()) << row.name;
    }
    // A miss does not poison the next typed read.
    KxString text;
    EXPECT_TRUE(zip.ReadDataString(Kx("database001/database.XML"), &text));
    EXPECT_TRUE(text == u"<Database/>");
    if (!hashed) {
      // A blank name returns -1 just as a miss does; only the recorded error tells the two apart.
      EXPECT_EQ(zip.FindFile(Kx("  ")), -1);
      EXPECT_EQ(zip.GetErrorCode(true), KX_ERR_NO_FILENAME);
    }
    ASSERT_TRUE(zip.Close());
  }
  // The same holds once the archive is closed: the result is -1 again, but now with an error,
  // although the member exists in the file.
  EXPECT_EQ(zip.FindFile(Kx("KxF.xml")), -1);
  EXPECT_EQ(zip.GetErrorCode(true), KX_ERR_FILE_OPEN);
}

// A failed read leaves its error; the next read of a member that is there still works.
TEST(KxZipArchive, TypedReadersFailOnlyOnTheirOwnRead)
{
  KxFxMemFile mem;
  KxZipArchive zip;
  ASSERT_TRUE(zip.Open(mem.file, 2));
  KxIntArray ints;
  ints.Add(5);
  ASSERT_TRUE(zip.WriteDataInt(Kx("a.dat"), ints));
  KxIntArray out;
  EXPECT_FALSE(zip.ReadIntData(Kx("missing.dat"), &out));
  EXPECT_EQ(zip.GetErrorCode(), KX_ERR_FILE_READ);
  // Nothing clears the error of the missing member before this read. A reader that judged success
  // by the presence of any error would fail here, so its result must depend on its own read alone.
  EXPECT_TRUE(zip.ReadIntData(Kx("a.dat"), &out));
  EXPECT_EQ(out.GetCount(), 1);
  // A null destination is refused even though the member exists.
  EXPECT_FALSE(zip.ReadIntData(Kx("a.dat"), nullptr));
}

// Writing a name again replaces the member; delete, rename and streamed members work on
// members of this session and of the archive as it was.
TEST(KxZipArchive, ReplaceDeleteRenameAndListings)
{
  KxFxMemFile mem;
  {
    // The inner scope ends this object before another opens the same memory file, so the changes
    // below meet members that come from an earlier session.
    KxZipArchive zip;
    ASSERT_TRUE(zip.Open(mem.file, 2));
    // Every member contains its own name as text. After a rename the content therefore still shows
    // where the member came from: c.jpg must hold the path of b.jpg.
    for (const char* name :
         {"KxF.xml", "Case001\\Case.xml", "Case001\\Textures\\a.jpg", "Case001\\Textures\\b.jpg",
          "Database001\\Nodes\\Nodes0001.xml", "Database001\\Database.xml", "old.bin"})
      ASSERT_TRUE(zip.WriteDataString(Kx(name), Kx(name)));
    ASSERT_TRUE(zip.Close());
  }
  KxZipArchive zip;
  ASSERT_TRUE(zip.Open(mem.file, 0));
  // The replacement also brings its own spelling of the name: the root listing below expects
  // OLD.BIN, while lookups under old.bin still succeed.
  ASSERT_TRUE(zip.WriteDataString(Kx("OLD.BIN"), Kx("new")));  // replaces old.bin
  ASSERT_TRUE(zip.WriteDataString(Kx("fresh.bin"), Kx("1")));
  ASSERT_TRUE(zip.WriteDataString(Kx("fresh.bin"), Kx("2")));  // replaces a member of this session
  ASSERT_TRUE(zip.Rename(Kx("case001/textures/b.jpg"), Kx("Case001\\Textures\\c.jpg")));
  ASSERT_TRUE(zip.Rename(Kx("fresh.bin"), Kx("Database001\\fresh.bin")));
  ASSERT_TRUE(zip.Delete(Kx("Case001\\Textures\\a.jpg")));
  // Deleting a name that is no longer there answers false without recording an error, which the
  // next line checks.
  EXPECT_FALSE(zip.Delete(Kx("Case001\\Textures\\a.jpg")));
  EXPECT_FALSE(zip.HasError());
  // The target differs from the existing Database001\fresh.bin in case and separator, yet it
  // counts as taken, because names that lookup cannot tell apart must not coexist.
  EXPECT_FALSE(zip.Rename(Kx("KxF.xml"), Kx("database001/FRESH.bin")));  // name taken
  zip.ClearError();
  ASSERT_TRUE(zip.WriteDataRaw(Kx("Database001\\Nodes\\Nodes0001.txt"), "1\n2\n", 4, false));
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "same session" : "reopened");
    KxString text;
    EXPECT_TRUE(zip.ReadDataString(Kx("old.bin"), &text));
    EXPECT_TRUE(text == u"new");
    EXPECT_TRUE(zip.ReadDataString(Kx("Database001\\fresh.bin"), &text));
    EXPECT_TRUE(text == u"2");
    EXPECT_TRUE(zip.ReadDataString(Kx("Case001\\Textures\\c.jpg"), &text));
    EXPECT_TRUE(text == u"Case001\\Textures\\b.jpg");
    EXPECT_EQ(zip.FindFile(Kx("Case001\\Textures\\a.jpg")), -1);
    EXPECT_EQ(zip.FindFile(Kx("fresh.bin")), -1);
    // Seven members at the start; replacing old.bin keeps 7, fresh.bin makes 8 and its second
    // write changes nothing, the renames keep 8, deleting a.jpg leaves 7, and Nodes0001.txt makes
    // 8 again.
    EXPECT_EQ(zip.GetNumFiles(), 8);

    // Listing rules to keep: with an empty folder name, a non-recursive file listing also takes
    // files one folder down, such as Case001\Case.xml, but not Case001\Textures\c.jpg. With a
    // named folder it takes just the files directly inside. A recursive folder listing of a named
    // folder includes that folder itself; the non-recursive one gives only its direct subfolders.
    // Paths come back with backslashes.
    struct Listing {
      const char* folder;
      bool recursive;
      bool folders;
      const char* expected;
    } rows[] = {
        {"", false, false,
         "KxF.xml|Case001\\Case.xml|Database001\\Database.xml|OLD.BIN|Database001\\fresh.bin"},
        {"Case001", false, false, "Case001\\Case.xml"},
        {"Case001", true, false, "Case001\\Case.xml|Case001\\Textures\\c.jpg"},
        {"Database001", true, true, "Database001|Database001\\Nodes"},
        {"", false, true, "Case001|Database001"},
        {"", true, true, "Case001|Case001\\Textures|Database001|Database001\\Nodes"},
        {"Database001", false, true, "Database001\\Nodes"},
    };
    for (const Listing& row : rows) {
      KxStringArray names;
      ASSERT_TRUE(row.folders ? zip.FindFolders(Kx(row.folder), row.recursive, &names)
                              : zip.FindFiles(Kx(row.folder), row.recursive, &names));
      KxStringArray expected;
      expected.Split(Kx(row.expected), Kx("|"));
      if (!row.folders) {
        // Files come in member order; compare as sets.
        names.Sort(false);
        expected.Sort(false);
      }
      // Folder rows reach this comparison unsorted, so for them the order of the result is checked
      // as well as its content.
      EXPECT_EQ(ToUtf8(names.Join(Kx("|"))), ToUtf8(expected.Join(Kx("|"))))
          << row.folder << (row.recursive ? " recursive" : "") << (row.folders ? " folders" : "");
    }
    if (pass == 0) {
      ASSERT_TRUE(zip.Close());
      ASSERT_TRUE(zip.Open(mem.file, 1));
    }
  }
}

TEST(KxZipArchive, OpenModesAndWriteRefusals)
{
  TempFolder folder;
  const KxString path = folder.KxFile("made.zip");
  KxZipArchive zip;
  // These refusals have to run before the archive is created in mode 2 below: modes 0 and 1 both
  // need an existing file.
  EXPECT_FALSE(zip.Open(path, 0));
  EXPECT_EQ(zip.GetErrorCode(true), KX_ERR_FILE_NOT_FOUND);
  EXPECT_FALSE(zip.Open(path, 1));
  EXPECT_EQ(zip.GetErrorCode(true), KX_ERR_FILE_NOT_FOUND);
  EXPECT_FALSE(zip.Open(KxString(u" "), 2));
  EXPECT_EQ(zip.GetErrorCode(true), KX_ERR_NO_FILENAME);
  // A mode other than 0, 1 and 2 is refused with an open error, not treated as one of the known
  // ones.
  EXPECT_FALSE(zip.Open(path, 3));
  EXPECT_EQ(zip.GetErrorCode(true), KX_ERR_FILE_OPEN);
  ASSERT_TRUE(zip.Open(path, 2));
  // An object that already has an archive open refuses another Open. The running session is not
  // lost by this, since Close still succeeds afterwards.
  EXPECT_FALSE(zip.Open(path, 2));
  EXPECT_EQ(zip.GetErrorCode(true), KX_ERR_FILE_OPEN);
  ASSERT_TRUE(zip.Close());
  // An archive without members is still a file: the empty zip directory.
  EXPECT_EQ(ReadBytes(folder.File("made.zip")).size(), 22u);
  ASSERT_TRUE(zip.Open(path, 0));
  KxXmlDocument doc;
  KxXmlElement::AddElement(&doc, Kx("Root"), 1, KxString());
  ASSERT_TRUE(zip.WriteXmlFile(Kx("a.xml"), doc, false));
  KxXmlDocument other;
  KxXmlElement::AddElement(&other, Kx("Other"), 2, KxString());
  // Unlike the data writers, which replace a member of the same name, WriteXmlFile called with
  // false refuses a name that exists, ignoring case. The first document must survive, which the
  // root name read back later confirms.
  EXPECT_FALSE(zip.WriteXmlFile(Kx("A.XML"), other, false));
  EXPECT_EQ(zip.GetErrorCode(true), KX_ERR_FILE_CREATE);
  ASSERT_TRUE(zip.Close());
  ASSERT_TRUE(zip.Open(path, 1));
  KxXmlDocument back;
  ASSERT_TRUE(zip.ReadXmlFile(Kx("a.xml"), &back));
  EXPECT_STREQ(back.RootElement()->Value(), "Root");
  KxIntArray ints;
  KxRGBImage image;
  ASSERT_TRUE(image.Alloc(2, 2, true));
  // Each writing call is wrapped in a function so that one loop can run them all against the same
  // read-only session. The lambdas capture by reference, so the archive, document, array and image
  // must outlive the loop, as they do here.
  struct Refusal {
    const char* what;
    std::function<bool()> run;
  } refusals[] = {
      {"raw", [&] { return zip.WriteDataRaw(Kx("b.bin"), "x", 1, false); }},
      {"int", [&] { return zip.WriteDataInt(Kx("b.bin"), ints); }},
      {"xml", [&] { return zip.WriteXmlFile(Kx("b.xml"), doc, true); }},
      {"image", [&] { return zip.WriteImage(Kx("b.raw"), image); }},
      {"delete", [&] { return zip.Delete(Kx("a.xml")); }},
      {"rename", [&] { return zip.Rename(Kx("a.xml"), Kx("c.xml")); }},
  };
  for (const Refusal& r : refusals) {
    EXPECT_FALSE(r.run()) << r.what;
    // The refusal is the first error recorded (writers push their own on top).
    const KxError* e = zip.GetErrorRecord();
    while (e && e->GetCause()) e = e->GetCause();
    EXPECT_EQ(e ? e->GetCode() : 0, KX_ERR_FILE_READ_ONLY) << r.what;
    // The record is cleared after each row; otherwise the walk to the first cause could end at an
    // error left by an earlier call.
    zip.ClearError();
  }
  // The refused delete must not have removed a.xml, nor may a refused write have added anything.
  EXPECT_EQ(zip.GetNumFiles(), 1);
}

// The member name decides the format: names ending in .raw, in any case, keep the exact pixels,
// while b.jpeg and the name without an ending go through JPEG. The first kind is therefore
// compared for equality, the second only by size and one approximate pixel.
TEST(KxZipArchive, ImagesAsRawAndJpeg)
{
  KxFxMemFile mem;
  KxZipArchive zip;
  ASSERT_TRUE(zip.Open(mem.file, 2));
  KxRGBImage image;
  ASSERT_TRUE(image.Alloc(5, 3, true));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) image.SetPixel(x, y, x * 50, y * 100, 77);
  KxRGBAImage rgba;
  ASSERT_TRUE(rgba.Alloc(5, 3, true));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) rgba.SetPixel(x, y, x * 50, y * 100, 77);
  ASSERT_TRUE(zip.WriteImage(Kx("a.RAW"), image));
  // Written from an RGBA image but read back below into an RGB one, which must equal the picture
  // without alpha.
  ASSERT_TRUE(zip.WriteImage(Kx("rgba.raw"), rgba));
  ASSERT_TRUE(zip.WriteImage(Kx("b.jpeg"), image));
  ASSERT_TRUE(zip.WriteImage(Kx("c"), image));
  // The length is given explicitly because the literal contains zero bytes, at which a count of
  // the C string would stop.
  ASSERT_TRUE(zip.WriteDataRaw(Kx("short.raw"), "\x05\0\0\0\x05\0\0\0abc", 11, false));
  ASSERT_TRUE(zip.Close());
  ASSERT_TRUE(zip.Open(mem.file, 1));
  for (const char* name : {"a.RAW", "rgba.raw"}) {
    KxRGBImage back;
    ASSERT_TRUE(zip.ReadImage(Kx(name), &back)) << name;
    EXPECT_TRUE(back == image) << name;
  }
  for (const char* name : {"b.jpeg", "c"}) {
    KxRGBImage back;
    ASSERT_TRUE(zip.ReadImage(Kx(name), &back)) << name;
    EXPECT_EQ(back.GetSize(), KxIntPair(5, 3));
    // The red value at x = 4 was set to 4 * 50 = 200; the margin of 30 allows for the loss in JPEG
    // compression.
    EXPECT_NEAR(back.GetPixel(4, 2).r, 200, 30) << name;
  }
  // The raw layout's stated size must fit the bytes behind it; raw bytes are no JPEG.
  KxRGBImage back;
  EXPECT_FALSE(zip.ReadImage(Kx("short.raw"), &back));
  EXPECT_EQ(zip.GetErrorCode(true), KX_ERR_FILE_READ);
  EXPECT_FALSE(zip.ReadImage(Kx("a.raw.jpg"), &back));
  EXPECT_EQ(zip.GetErrorCode(true), KX_ERR_FILE_READ);
  ASSERT_TRUE(zip.Close());
}

// Extraction refuses members above the cap and members that yield more bytes than their
// header states.
TEST(KxZipArchive, ExtractionIsBoundedByTheCapAndTheStatedSize)
{
  KxFxMemFile mem;
  KxZipArchive zip;
  ASSERT_TRUE(zip.Open(mem.file, 2));
  zip.SetCompressionParameters(0, 7, 65536);  // stored: the header sizes are easy to forge
  const std::string payload(1000, 'x');
  ASSERT_TRUE(zip.WriteDataRaw(Kx("big.dat"), payload.data(), 1000, false));
  ASSERT_TRUE(zip.Close());
  ASSERT_TRUE(zip.Open(mem.file, 1));
  // The two caps bracket the member of 1000 bytes: 999 refuses it and 1000 lets it through, so the
  // limit is inclusive. A refusal by the cap leaves the archive open, and the second read needs no
  // new Open.
  zip.SetMaxMemberSize(999);
  KxUbyteArray bytes;
  EXPECT_FALSE(zip.ReadData(Kx("big.dat"), &bytes));
  EXPECT_EQ(zip.GetErrorCode(true), KX_ERR_FILE_READ);
  EXPECT_FALSE(zip.IsClosed());
  zip.SetMaxMemberSize(1000);
  EXPECT_TRUE(zip.ReadData(Kx("big.dat"), &bytes));
  ASSERT_TRUE(zip.Close());

  // State 100 bytes in both headers of a 1000-byte stored member.
  std::string forged = mem.Bytes();
  int patched = 0;
  // Looks for the signatures of the local and the central header at every offset. The payload
  // consists of x only and cannot imitate one, so exactly two places match; both must be changed
  // for the headers to agree on the forged size.
  for (size_t at = 0; at + 4 < forged.size(); ++at) {
    const bool local = forged.compare(at, 4, "PK\x03\x04") == 0;
    const bool central = forged.compare(at, 4, "PK\x01\x02") == 0;
    if (!local && !central) continue;
    // The uncompressed size lies 22 bytes into a local header and 24 bytes into a central one, low
    // byte first. 1000 is stored as 0xE8 0x03 0 0, so writing 100 and 0 over the two low bytes
    // turns it into 100. The compressed size keeps saying 1000.
    const size_t field = at + (local ? 22 : 24);
    forged[field] = 100;
    forged[field + 1] = 0;
    ++patched;
  }
  ASSERT_EQ(patched, 2);
  mem.file->Attach(reinterpret_cast<const unsigned char*>(forged.data()),
                   static_cast<long long>(forged.size()));
  ASSERT_TRUE(zip.Open(mem.file, 1));
  long long size = 0;
  unsigned char* raw = zip.ReadDataRaw(Kx("big.dat"), &size);
  EXPECT_EQ(raw, nullptr);
  // Deleting null does nothing; the call matters when the expectation above fails and an array was
  // returned after all.
  delete[] raw;
  EXPECT_EQ(zip.GetErrorCode(true), KX_ERR_FILE_READ);
}

// Writes one member under a password and reopens the archive with the right password, a wrong one
// and none. Only the right one may give the data back, and neither the stored bytes nor the error
// text may reveal a password.
TEST(KxZipArchive, PasswordProtectedMembers)
{
  KxFxMemFile mem;
  KxZipArchive zip;
  ASSERT_TRUE(zip.Open(mem.file, 2));
  // The password is set before the member is written, since it is the write that has to be
  // protected by it.
  ASSERT_TRUE(zip.SetPassword(Kx("s3cret-pass")));
  KxFloatArray floats;
  floats.Add(1.5f);
  ASSERT_TRUE(zip.WriteDataFloat(Kx("a.dat"), floats));
  KxFloatArray back;
  EXPECT_TRUE(zip.ReadFloatData(Kx("a.dat"), &back));  // from this session's copy
  ASSERT_TRUE(zip.Close());
  EXPECT_EQ(mem.Bytes().find("s3cret"), std::string::npos);

  struct Case {
    const char* password;
    bool reads;
  } cases[] = {{"s3cret-pass", true}, {"wrong-pass", false}, {nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password ? c.password : "no password");
    // The archive is opened anew for each case because a failed decryption closes it.
    ASSERT_TRUE(zip.Open(mem.file, 1));
    EXPECT_TRUE(zip.IsEncrypted());
    if (c.password) ASSERT_TRUE(zip.SetPassword(Kx(c.password)));
    // Emptied so that a value left by an earlier successful read cannot pass for a new one.
    back.Free();
    EXPECT_EQ(zip.ReadFloatData(Kx("a.dat"), &back), c.reads);
    if (c.reads) {
      ASSERT_EQ(back.GetCount(), 1);
      EXPECT_EQ(back[0], 1.5f);
    } else {
      // In contrast to a refusal by the size cap, a read that fails for the password ends with the
      // archive closed. Code that wants to try another password has to open it again first.
      EXPECT_TRUE(zip.IsClosed());
      const std::string text = ErrorText(zip);
      EXPECT_NE(text.find("Error returned from file access library : "), std::string::npos) << text;
      EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
      if (c.password) EXPECT_EQ(text.find(c.password), std::string::npos) << text;
      EXPECT_EQ(zip.GetErrorCode(true), KX_ERR_FILE_READ);
    }
    // The result is not checked, because in the failing cases the archive is already closed here.
    zip.Close();
  }
}

// Archives are exchanged with other zip tools: Python's zipfile reads ours and writes
// archives we read, 7-Zip checks our encryption and encrypts archives we read.
TEST(KxZipArchive, PythonZipfileReadsAndWritesArchivesWeExchange)
{
  if (!KxFxHaveCommand("python3 -c 'import zipfile'")) GTEST_SKIP() << "python3 is missing";
  TempFolder folder;
  {
    // The scope ends the writing session before Python opens the file, so the zip directory is
    // complete on disk by then.
    KxZipArchive zip;
    ASSERT_TRUE(zip.Open(folder.KxFile("ours.zip"), 2));
    KxFloatArray floats;
    floats.Add(1.0f);
    floats.Add(-2.5f);
    ASSERT_TRUE(zip.WriteDataFloat(Kx("Database001\\Nodes\\Nodes0001.dat"), floats));
    KxXmlDocument doc;
    TiXmlElement* root = KxXmlElement::AddElement(&doc, Kx("KxF"), -1, KxString());
    KxXmlElement::AddTextElement(root, Kx("Cases"), KxString(u""));
    ASSERT_TRUE(zip.WriteXmlFile(Kx("KxF.xml"), doc, false));
    ASSERT_TRUE(zip.Close());
  }
  // The script takes our archive, a folder to extract into and the path of the archive it writes.
  // A failed assert makes Python exit with an error, which fails the test and prints the output.
  // The names are expected with forward slashes although they were written with backslashes, and
  // the empty text element must appear as a self-closing tag.
  const std::string check = R"(
import struct, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
names = z.namelist()
assert sorted(names) == ['Database001/Nodes/Nodes0001.dat', 'KxF.xml'], names
assert z.testzip() is None
data = z.read('Database001/Nodes/Nodes0001.dat')
assert z.getinfo('Database001/Nodes/Nodes0001.dat').file_size == 8
assert struct.unpack('<2f', data) == (1.0, -2.5), data
xml = z.read('KxF.xml').decode('utf-8')
assert xml.startswith('<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>\n<KxF>\n\t<Cases />'), repr(xml)
z.extractall(sys.argv[2])
w = zipfile.ZipFile(sys.argv[3], 'w', zipfile.ZIP_DEFLATED)
w.writestr('Case001/Textures/Image.jpg', b'abc' * 1000)
w.writestr('KxF.xml', '<KxF/>')
w.writestr('empty.bin', b'')
w.close()
)";
  ASSERT_TRUE(WriteBytes(folder.File("check.py"), check));
  std::string out;
  ASSERT_TRUE(RunCommand("python3 " + folder.File("check.py") + " " + folder.File("ours.zip") +
                             " " + folder.File("out") + " " + folder.File("theirs.zip"),
                         &out))
      << out;
  // The file must sit in nested folders after extraction, which happens only if the stored
  // separators are understood as such. Its 8 bytes are the two floats.
  EXPECT_EQ(ReadBytes(folder.File("out/Database001/Nodes/Nodes0001.dat")).size(), 8u);

  KxZipArchive zip;
  ASSERT_TRUE(zip.Open(folder.KxFile("theirs.zip"), 1));
  KxUbyteArray bytes;
  ASSERT_TRUE(zip.ReadData(Kx("case001\\TEXTURES\\image.JPG"), &bytes));
  EXPECT_EQ(bytes.GetCount(), 3000);
  // The array still holds the 3000 bytes of the previous member, so this also checks that an empty
  // member clears it.
  ASSERT_TRUE(zip.ReadData(Kx("empty.bin"), &bytes));
  EXPECT_EQ(bytes.GetCount(), 0);
  EXPECT_TRUE(KxFxAccess::IsKxFxFile(folder.KxFile("theirs.zip")));
}

TEST(KxZipArchive, SevenZipChecksOurEncryptionAndEncryptsArchivesWeRead)
{
  if (!KxFxHaveCommand("7zz i")) GTEST_SKIP() << "7zz is missing (tools/setup.sh installs 7zip)";
  TempFolder folder;
  {
    KxZipArchive zip;
    ASSERT_TRUE(zip.Open(folder.KxFile("ours.zip"), 2));
    ASSERT_TRUE(zip.SetPassword(Kx("pw-4711")));
    ASSERT_TRUE(zip.WriteDataString(Kx("Case001\\Case.xml"), Kx("<Case/>")));
    ASSERT_TRUE(zip.Close());
  }
  std::string out;
  EXPECT_TRUE(RunCommand("7zz t -ppw-4711 " + folder.File("ours.zip"), &out)) << out;
  // The wrong password has to fail, otherwise the success above would also be possible for an
  // archive that is not encrypted.
  EXPECT_FALSE(RunCommand("7zz t -pnope " + folder.File("ours.zip"), &out)) << out;

  ASSERT_TRUE(WriteBytes(folder.File("plain.txt"), std::string(5000, 'q')));
  // Changing into the folder first makes 7-Zip store the file as plain.txt, the name that is
  // looked up below, without any leading path.
  ASSERT_TRUE(RunCommand(
      "cd " + folder.Path() + " && 7zz a -tzip -mem=AES256 -pother-pw theirs.zip plain.txt", &out))
      << out;
  KxZipArchive zip;
  ASSERT_TRUE(zip.Open(folder.KxFile("theirs.zip"), 1));
  // The encryption is recognised from the archive alone, before a password is set.
  EXPECT_TRUE(zip.IsEncrypted());
  ASSERT_TRUE(zip.SetPassword(Kx("other-pw")));
  KxUbyteArray bytes;
  ASSERT_TRUE(zip.ReadData(Kx("PLAIN.TXT"), &bytes)) << ErrorText(zip);
  EXPECT_EQ(bytes.GetCount(), 5000);
  EXPECT_EQ(bytes[4999], 'q');
}

TEST(KxZipMemFile, DataAndDiskFiles)
{
  TempFolder folder;
  KxFxMemFile mem;
  KxUbyteArray bytes;
  // With 300 items the byte values wrap after 255, so the last one is 299 - 256 = 43.
  for (int i = 0; i < 300; ++i) bytes.Add(static_cast<unsigned char>(i));
  ASSERT_TRUE(mem.file->SetData(bytes));
  ASSERT_TRUE(mem.file->SaveToFile(folder.KxFile("m.bin")));
  KxFxMemFile other;
  ASSERT_TRUE(other.file->LoadFromFile(folder.KxFile("m.bin")));
  KxUbyteArray back;
  ASSERT_TRUE(other.file->GetData(back));
  EXPECT_EQ(back, bytes);
  // A file that cannot be read leaves the content.
  EXPECT_TRUE(other.file->LoadFromFile(folder.KxFile("none.bin")));
  EXPECT_EQ(other.file->GetLength(), 300);
}

#ifndef PX_ZIP_TEST_SANITIZED
// Runs `body` in a child process whose address space may grow by `room` bytes beyond what
// it holds at the start; answers the child's exit status (92: an exception escaped), 128 +
// the signal that ended it.
int ZipRunWithRoom(size_t room, const std::function<int()>& body)
{
  // Flushed before the fork so that the child does not inherit pending output and write it a
  // second time.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    unsigned long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    // Setup failures end with 90 and 91, apart from the small codes the body returns, so a failing
    // test shows which side went wrong.
    if (!statm || std::fscanf(statm, "%lu", &pages) != 1) _exit(90);
    std::fclose(statm);
    // The first number in statm is the size of the address space in pages. With 50000 pages of
    // 4096 bytes and 100 MiB of room, the limit is 204800000 + 104857600 = 309657600 bytes. It is
    // set in the child only; the parent stays unlimited.
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + rlim_t(room);
    const rlimit bound = {limit, limit};
    if (setrlimit(RLIMIT_AS, &bound) != 0) _exit(91);
    // An exception must not unwind into the test in the child's copy of it.
    try {
      // _exit ends the child without running exit handlers, which belong to the test program in
      // the parent. Objects local to the body are already destroyed when it returns.
      _exit(body());
    } catch (...) {
      _exit(92);
    }
  }
  int status = 0;
  // -1 means that the fork or the wait failed. A child ended by an abort, signal 6, gives 134,
  // which differs from the 0 the test expects.
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
#endif

// An XML member is parsed from the one buffer it was read into: with room for a single
// copy of a 64 MiB member (of blanks, which build almost nothing) it opens. Where the
// parse or the read itself cannot get the memory, the read is refused as an allocation
// failure naming the member and the archive, never an abort.
TEST(KxZipArchive, XmlMembersAreHeldOnceAndRunningOutOfMemoryIsARefusal)
{
#ifdef PX_ZIP_TEST_SANITIZED
  GTEST_SKIP() << "an address-space limit cannot be measured under the address sanitizer";
#else
  TempFolder dir;
  const std::string path = dir.File("big.jxp");
  const size_t kMember = size_t(64) << 20;
  {
    KxZipArchive zip;
    ASSERT_TRUE(zip.Open(TempFolder::ToKx(path), 2));
    // Both members are built and written in the parent before any limit applies, so the copies
    // made here do not count against the room given to a child.
    for (const char* name : {"blanks.xml", "words.xml"}) {
      std::string text = "<Project>" + std::string(kMember, name[0] == 'b' ? ' ' : 'x');
      text += "</Project>";
      ASSERT_TRUE(zip.WriteDataRaw(Kx(name), text.data(), (long long)text.size(), false));
    }
    ASSERT_TRUE(zip.Close());
  }
  // 0 when the read went as expected; 2 when it failed where it should not have, 3 when it
  // gave no allocation failure, 4 when the message does not name the member and the file.
  const auto read = [&](const char* member, bool opens) {
    KxZipArchive zip;
    if (!zip.Open(TempFolder::ToKx(path), 1)) return 1;
    KxXmlDocument document;
    const bool ok = zip.ReadXmlFile(Kx(member), &document);
    if (opens) return ok && document.RootElement() ? 0 : 2;
    // The text is taken before the code is fetched with true, so the message is still there to be
    // searched.
    const std::string text = ErrorText(zip);
    if (ok || zip.GetErrorCode(true) != KX_ERR_ALLOC) return 3;
    return text.find("Allocation failed") != std::string::npos &&
                   text.find(member) != std::string::npos && text.find(path) != std::string::npos
               ? 0
               : 4;
  };
  // 100 MiB holds one copy of the 64 MiB member and leaves about 36 MiB, too little for a second
  // copy. Raising it to 128 MiB or more would let a parser that duplicates the buffer pass
  // unnoticed.
  const size_t kRoom = size_t(100) << 20;
  EXPECT_EQ(0, ZipRunWithRoom(kRoom, [&] { return read("blanks.xml", true); }));
  // The text of 64 MiB grows past what is left beside the buffer while it is parsed.
  EXPECT_EQ(0, ZipRunWithRoom(kRoom, [&] { return read("words.xml", false); }));
  // No room for the buffer itself.
  EXPECT_EQ(0, ZipRunWithRoom(kRoom / 4, [&] { return read("blanks.xml", false); }));
#endif
}

}  // namespace
