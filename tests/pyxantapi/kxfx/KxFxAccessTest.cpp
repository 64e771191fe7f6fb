/*
 * Exercises KxFxAccess on in-memory archives: a test writes an archive, closes it, reopens it and
 * checks what can be read, edited or verified. MakeArchive supplies the usual starting archive,
 * and SaveSeed can keep a copy of one for fuzzing. Open is called with 2 where an archive is
 * created, 0 where it is edited and 1 where it is only read. Signatures are brought up to date
 * when an archive is closed, so the key and the digital signature flag have to be set before
 * Close. The last test checks KxODigitalSignature without an archive.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "KxArray.h"
#include "KxFxTestSupport.h"
#include "KxKxFxProperties.h"
#include "KxODigitalSignature.h"
#include "KxOKxFxAccess.h"
#include "KxPropertyGroupAPI.h"
#include "KxRGBImage.h"
#include "KxTimer.h"

namespace {

// Writes the archive a test case works on, closing it so that it is final.
void MakeArchive(KxFxMemFile& mem, const KxString& key = KxString(u""), bool digital = false)
{
  // A failed ASSERT returns from this helper only: the failure is recorded, but the calling test
  // carries on with whatever mem holds by then.
  KxFxAccess access;
  ASSERT_TRUE(access.Open(mem.file, 2));
  access.SetExpressSignatureKey(key);
  access.SetCreateDigitalSignature(digital);
  ASSERT_TRUE(KxFxWriteSmallArchive(access));
  ASSERT_TRUE(access.Close());
}

// The tests write their archives as seeds of the zip archive fuzz target when
// PX_WRITE_FUZZ_SEEDS names a folder: an option byte (1 sets the password "pw", 2 builds
// the hash index), then the archive.
void SaveSeed(const KxFxMemFile& mem, const char* name, char options = 2)
{
  // With the variable unset or empty nothing is written. The count constructor std::string(1,
  // options) yields exactly one byte even for options 0, so the archive always starts at offset 1
  // of the seed.
  const char* folder = std::getenv("PX_WRITE_FUZZ_SEEDS");
  if (folder && *folder)
    WriteBytes(std::string(folder) + "/" + name + ".zip", std::string(1, options) + mem.Bytes());
}

// The rows run in order on one open archive and build on each other: database 7, added by one row,
// is the database the later case document names, and the vendor ID, database count and streamed
// text are checked again after the archive is reopened. Moving or removing a row can therefore
// break others.
TEST(KxFxAccess, MainDocumentOperations)
{
  KxFxMemFile mem;
  MakeArchive(mem);
  SaveSeed(mem, "small", 0);
  KxFxAccess access;
  ASSERT_TRUE(access.Open(mem.file, 0));

  // A code of 0 means run must return true and leave no error. Any other value means run must
  // return false and leave exactly that code.
  struct Row {
    const char* what;
    std::function<bool(KxFxAccess&)> run;
    int code;  // recorded afterwards
  } rows[] = {
      {"file information",
       [](KxFxAccess& a) {
         // The vendor text starts as something else, so the comparison passes only if
         // GetVendorName really fills it.
         KxString app, vendor(u"unchanged");
         KxTime time;
         return a.GetVendorAppName(&app) && app == u"PyxQuarn" && a.GetVendorName(&vendor) &&
                vendor == u"Vendor" && a.GetVendorID() == 17 && a.SetVendorID(4711) &&
                a.GetVendorID() == 4711 && a.GetExportDate(&time) && time.year == 2026 &&
                time.month == 12 && time.day == 18 && time.hour == 4 && time.second == 6;
       },
       0},
      {"file details",
       [](KxFxAccess& a) {
         // Each flag starts as the opposite of what is expected, so a flag the call leaves
         // untouched fails the row.
         bool compressed = false, signedFile = true, password = true, dat = false;
         return a.GetFileDetails(&compressed, &signedFile, &password, &dat) && compressed &&
                !signedFile && !password && dat;
       },
       0},
      {"database and case entries",
       [](KxFxAccess& a) {
         KxFxDatabaseEntry db;
         KxFxCaseEntry c;
         // Set beforehand because the two lookups differ for the same case: after GetCaseByID the
         // flag is still true, after GetCase by index it is false. The order within the && chain
         // matters, as GetCase clears the flag. The lookup of the absent ID 9 returns false
         // without raising an error, unlike the index rows that follow.
         c.FullDatabase = true;
         KxStringArray names;
         a.GetCaseNames(&names);
         return a.GetNumDatabases() == 1 && a.GetNumCases() == 1 && a.GetDatabase(0, &db) &&
                db.ID == 1 && db.Folder == u"Database001" &&
                db.XmlFile == u"Database001\\Database.xml" && db.Name == u"Model 1" &&
                a.GetCaseByID(1, &c) && c.DatabaseID == 1 && c.XmlFile == u"Case001\\Case.xml" &&
                c.FullDatabase && a.GetCase(0, &c) && !c.FullDatabase && names.GetCount() == 1 &&
                names[0] == u"Case 1" && !a.GetDatabaseByID(9, &db) && !a.HasError();
       },
       0},
      {"database index -1", [](KxFxAccess& a) { return a.GetDatabase(-1, nullptr); },
       KX_ERR_INVALID_XML},
      {"case index past the end", [](KxFxAccess& a) { return a.GetCase(1, nullptr); },
       KX_ERR_INVALID_XML},
      {"second database registered",
       [](KxFxAccess& a) {
         // Registering a document files it under a folder made from its ID padded to three digits,
         // so 7 gives Database007. The member is then found although the path is spelled with a
         // forward slash.
         KxXmlDocument doc;
         KxFxMakeDatabaseDocument(doc, 7);
         KxFxDatabaseEntry db;
         return a.AddDatabase(&doc, false) && a.GetNumDatabases() == 2 &&
                a.GetDatabaseByID(7, &db) && db.Folder == u"Database007" &&
                a.FindFile(Kx("Database007/Database.xml")) >= 0;
       },
       0},
      {"database registered twice",
       [](KxFxAccess& a) {
         // ID 1 is already taken by the database of the small archive.
         KxXmlDocument doc;
         KxFxMakeDatabaseDocument(doc, 1);
         return a.AddDatabase(&doc, false);
       },
       KX_ERR_FILE_WRITE},
      {"case document of the wrong kind",
       [](KxFxAccess& a) {
         KxXmlDocument doc;
         KxFxMakeDatabaseDocument(doc, 3);
         return a.AddCase(&doc, false);
       },
       KX_ERR_INVALID_XML},
      {"case without FullDatabase lists False",
       [](KxFxAccess& a) {
         // The main document is read back to see the attributes as text. The new case is the last
         // child of Cases, because AddCase appends it, and a false flag is written out as "False"
         // rather than left off.
         KxXmlDocument doc;
         KxFxMakeCaseDocument(doc, 2, 7, false);
         KxXmlDocument main;
         if (!a.AddCase(&doc, false) || !a.ReadMainDocument(&main)) return false;
         const TiXmlElement* last =
             main.RootElement()->FirstChildElement("Cases")->LastChild()->ToElement();
         return std::string(last->Attribute("FullDatabase")) == "False" &&
                std::string(last->Attribute("DatabaseID")) == "7";
       },
       0},
      {"viewport configuration",
       [](KxFxAccess& a) {
         // Slots 1 and 3 are not assigned here, and slot 1 must come back as -1 instead of 0 or a
         // stale value. Superimposed cases keep their order: 2 then 3 are added, so index 1 holds
         // 3.
         KxFxViewportConfiguration in;
         in.VPCID = 4;
         in.AssignedCase[0] = 1;
         in.AssignedCase[2] = 2;
         in.Superimposed[0].Add(2);
         in.Superimposed[0].Add(3);
         KxFxViewportConfiguration out;
         return a.SetViewportConfiguration(in) && a.GetViewportConfiguration(&out) &&
                out.VPCID == 4 && out.AssignedCase[0] == 1 && out.AssignedCase[1] == -1 &&
                out.AssignedCase[2] == 2 && out.Superimposed[0].GetCount() == 2 &&
                out.Superimposed[0][1] == 3 && out.Superimposed[2].GetCount() == 0;
       },
       0},
      {"viewport configuration removed",
       [](KxFxAccess& a) {
         // Storing a default configuration deletes the one from the previous row. Reading then
         // returns false, but having none is not an error.
         KxFxViewportConfiguration none, out;
         return a.SetViewportConfiguration(none) && !a.GetViewportConfiguration(&out) &&
                !a.HasError();
       },
       0},
      {"viewport configuration ID 10",
       [](KxFxAccess& a) {
         KxFxViewportConfiguration bad;
         bad.VPCID = 10;
         return a.SetViewportConfiguration(bad);
       },
       KX_ERR_INCONSISTENT_DATA},
      {"assigned case also superimposed",
       [](KxFxAccess& a) {
         // The clash is within a single viewport: case 5 is both assigned to and superimposed on
         // index 3.
         KxFxViewportConfiguration bad;
         bad.VPCID = 1;
         bad.AssignedCase[3] = 5;
         bad.Superimposed[3].Add(5);
         return a.SetViewportConfiguration(bad);
       },
       KX_ERR_INCONSISTENT_DATA},
      {"custom items",
       [](KxFxAccess& a) {
         KxStringArray names;
         if (!a.SetCustomConfigurationItem(Kx("Layout"), Kx("two")) ||
             !a.SetCustomConfigurationItem(Kx("Theme"), Kx("dark")) ||
             a.GetCustomConfigurationItemNames(&names) != 2 ||
             a.GetCustomConfigurationItem(Kx("Theme")) != u"dark")
           return false;
         // Setting an empty value removes the item, so the count drops from 2 to 1 and only Layout
         // is left. Reading the removed item gives empty text.
         return a.SetCustomConfigurationItem(Kx("Theme"), KxString(u"")) &&
                a.GetCustomConfigurationItemNames(&names) == 1 && names[0] == u"Layout" &&
                a.GetCustomConfigurationItem(Kx("Theme")).IsEmpty();
       },
       0},
      {"custom item name with a blank",
       [](KxFxAccess& a) { return a.SetCustomConfigurationItem(Kx("My Item"), Kx("x")); },
       KX_ERR_NO_DATA},
      {"streamed member",
       [](KxFxAccess& a) {
         // The two WriteNewFile calls append to one member, giving 7 + 2 = 9 bytes. After
         // CloseNewFile another member can be written, here an empty one, and the streamed one is
         // found regardless of letter case and slash direction.
         KxString text;
         return a.OpenNewFile(Kx("Database001\\Nodes\\Nodes0002.txt")) &&
                a.WriteNewFile(Kx("1 2 3 \n")) && a.WriteNewFile(Kx("4\n")) && a.CloseNewFile() &&
                a.WriteDataString(Kx("probe"), Kx("")) &&
                a.FindFile(Kx("database001/nodes/nodes0002.TXT")) >= 0;
       },
       0},
      {"case without snapshot",
       [](KxFxAccess& a) {
         // Case 1 exists but has no snapshot, which is reported as false without an error. Asking
         // for a case that is not there does raise one, as the next test shows.
         KxRGBImage image;
         return !a.GetCaseSnapshot(1, &image) && !a.HasError();
       },
       0},
  };
  for (auto& row : rows) {
    // Keeps the error of a row that is meant to fail from being counted against the next one.
    access.ClearError();
    const bool ok = row.run(access);
    EXPECT_EQ(ok, row.code == 0) << row.what;
    EXPECT_EQ(access.GetErrorCode(true), row.code) << row.what;
  }
  ASSERT_TRUE(access.Close());
  // What was edited is in the archive.
  ASSERT_TRUE(access.Open(mem.file, 1));
  // One database from the small archive plus ID 7; the refused duplicate has left nothing behind.
  EXPECT_EQ(access.GetNumDatabases(), 2);
  EXPECT_EQ(access.GetVendorID(), 4711);
  KxUbyteArray streamed;
  ASSERT_TRUE(access.ReadData(Kx("Database001\\Nodes\\Nodes0002.txt"), &streamed));
  // Built from pointer and length, so extra or missing bytes at the end show up as well.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(streamed.GetData()),
                        static_cast<size_t>(streamed.GetCount())),
            "1 2 3 \n4\n");
}

// Writes a snapshot and a property tree in the first half, then reads both from the reopened
// archive in the second.
TEST(KxFxAccess, SnapshotsAndPropertiesRoundTrip)
{
  KxFxMemFile mem;
  {
    KxFxAccess access;
    ASSERT_TRUE(access.Open(mem.file, 2));
    KxXmlDocument main, caseDoc;
    KxFxMakeMainDocument(main);
    KxFxMakeCaseDocument(caseDoc, 3, 1, true);
    KxRGBImage image;
    ASSERT_TRUE(image.Alloc(8, 4, true));
    // Only the right half, x from 4 to 7, is painted red. JPEG is lossy, so the pixel read back at
    // (7, 3) is required to exceed 200 rather than equal 250.
    for (int x = 4; x < 8; ++x)
      for (int y = 0; y < 4; ++y) image.SetPixel(x, y, 250, 10, 10);
    // The snapshot is the archive's first member.
    ASSERT_TRUE(access.WriteImage(Kx("Case003\\Snapshot.jpeg"), image));
    ASSERT_TRUE(access.WriteMainDocument(main));
    ASSERT_TRUE(access.AddCase(&caseDoc, false));
    KxPropertyGroupAPI* group = new KxPropertyGroupAPI;
    KxRefPtr<KxPropertyGroupAPI> hold(group);
    KxPropertyGroupAPI* child = group->AddCreateGroup(5, 106);
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(child->SetNumObjectIDs(2));
    child->SetObjectID(0, 11);
    child->SetObjectID(1, -3);
    ASSERT_TRUE(child->SetInt(15901, 42, false));
    // The angle brackets and ampersand would break the XML member if they were not escaped on
    // writing and restored on reading.
    ASSERT_TRUE(child->SetString(50001, Kx("text with <markup> & more"), false));
    ASSERT_NE(group->AddCreateGroup(6, 501), nullptr);
    ASSERT_TRUE(access.WriteDataProperties(Kx("Case003\\Properties.xml"), *group, false));
    // The member exists by now, so the same call that has just succeeded must fail and not
    // overwrite it.
    EXPECT_FALSE(access.WriteDataProperties(Kx("Case003\\Properties.xml"), *group, false));
    EXPECT_EQ(access.GetErrorCode(true), KX_ERR_FILE_WRITE);
    ASSERT_TRUE(access.Close());
  }
  SaveSeed(mem, "snapshot_properties");
  KxFxAccess access;
  ASSERT_TRUE(access.Open(mem.file, 1));
  KxRGBImage back;
  ASSERT_TRUE(access.GetCaseSnapshot(3, &back));
  EXPECT_EQ(back.GetSize(), KxIntPair(8, 4));
  EXPECT_GT(back.GetPixel(7, 3).r, 200);
  EXPECT_FALSE(access.GetCaseSnapshot(4, &back));
  EXPECT_NE(access.GetErrorCode(true), 0);

  KxPropertyGroupAPI* root = new KxPropertyGroupAPI;
  KxRefPtr<KxPropertyGroupAPI> hold(root);
  root->SetInt(15902, 1, false);  // emptied by the read
  ASSERT_TRUE(access.ReadDataProperties(Kx("case003/properties.xml"), root));
  EXPECT_EQ(root->GetClass(), 100);
  EXPECT_EQ(root->GetID(), 1);
  EXPECT_EQ(root->GetNumProperties(), 0);
  ASSERT_EQ(root->GetNumSubGroups(), 2);
  // Subgroups come back in the order they were created: ID 5 first, then the one of class 501.
  const KxPropertyGroupAPI* child = root->GetGroup(0);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->GetID(), 5);
  EXPECT_EQ(child->GetClass(), 106);
  ASSERT_EQ(child->GetNumObjectIDs(), 2);
  EXPECT_EQ(child->GetObjectID(1), -3);
  EXPECT_EQ(child->GetInt(15901, 0), 42);
  EXPECT_TRUE(child->GetString(50001, KxString(u"")) == u"text with <markup> & more");
  EXPECT_EQ(root->GetGroup(1)->GetClass(), 501);
  EXPECT_FALSE(access.ReadDataProperties(Kx("Case003\\None.xml"), root));
  EXPECT_EQ(access.GetErrorCode(true), KX_ERR_FILE_READ);
}

// Which member changes alter which check, and when checks are made, kept or emptied.
TEST(KxFxAccess, IntegrityChecks)
{
  // The two signatures taken from this archive are the reference for the rest of the test. That
  // works because MakeArchive with the same key gives the same signatures each time.
  const KxString key(u"writer key");
  KxFxMemFile signedMem;
  MakeArchive(signedMem, key, true);
  SaveSeed(signedMem, "signed");
  KxString express, digital;
  {
    KxFxAccess a;
    ASSERT_TRUE(a.Open(signedMem.file, 1));
    a.SetExpressSignatureKey(key);
    ASSERT_TRUE(a.GetExpressSignature(&express));
    ASSERT_TRUE(a.GetDigitalSignature(&digital));
    EXPECT_EQ(express.GetLength(), 32);
    EXPECT_EQ(digital.GetLength(), 32);
    EXPECT_TRUE(express == express.ToUpper());
    EXPECT_TRUE(a.VerifyExpressSignature());
    EXPECT_TRUE(a.VerifyDigitalSignature());
    // The express signature depends on the key set on the object, so the same untouched archive
    // fails under another key.
    a.SetExpressSignatureKey(Kx("another key"));
    EXPECT_FALSE(a.VerifyExpressSignature());
    bool signedFile = false;
    // Details that are not wanted may be passed as null.
    ASSERT_TRUE(a.GetFileDetails(nullptr, &signedFile, nullptr, nullptr));
    EXPECT_TRUE(signedFile);
  }

  // Pairs an edit with the signatures it must alter. In these rows the express signature reacts to
  // the block document but not to data members or their names, the digital one reacts to every
  // edit inside a folder, and neither reacts to the main document or a member at the root.
  struct Change {
    const char* what;
    std::function<bool(KxFxAccess&)> edit;
    bool expressChanges, digitalChanges;
  } changes[] = {
      {"a byte of a data member",
       [](KxFxAccess& a) {
         KxFloatArray v;
         // The comma expression changes one value and then yields the result of the write. It is
         // reached only if the read succeeded, so v[3] is not touched on an unread array.
         return a.ReadFloatData(Kx("Database001\\Nodes\\Nodes0001.dat"), &v) &&
                (v[3] = 99.0f, a.WriteDataFloat(Kx("Database001\\Nodes\\Nodes0001.dat"), v));
       },
       false, true},
      {"a block document",
       [](KxFxAccess& a) {
         KxXmlDocument d;
         KxXmlElement::AddElement(&d, Kx("Nodes"), 2, KxString());
         return a.WriteXmlFile(Kx("Database001\\Nodes\\Nodes0001.xml"), d, true);
       },
       true, true},
      {"a renamed data member",
       [](KxFxAccess& a) {
         return a.Rename(Kx("Database001\\Nodes\\Nodes0001.dat"), Kx("Database001\\Nodes\\N.dat"));
       },
       false, true},
      {"the main document",
       [](KxFxAccess& a) { return a.SetCustomConfigurationItem(Kx("X"), Kx("1")); }, false, false},
      {"a member at the root",
       [](KxFxAccess& a) { return a.WriteDataString(Kx("CaseInfo.bin"), Kx("x")); }, false, false},
      {"a case member",
       [](KxFxAccess& a) { return a.WriteDataString(Kx("Case001\\Snapshot.jpeg"), Kx("x")); },
       false, true},
  };
  for (const Change& change : changes) {
    // A fresh archive for each edit, so that a difference from the reference comes from that edit
    // alone.
    KxFxMemFile mem;
    MakeArchive(mem, key, true);
    // Declared after mem and so destroyed before it: the destructor closes the archive and still
    // needs the file.
    KxFxAccess a;
    ASSERT_TRUE(a.Open(mem.file, 0));
    a.SetExpressSignatureKey(key);
    ASSERT_TRUE(change.edit(a)) << change.what;
    KxString e2, d2;
    ASSERT_TRUE(a.CreateExpressSignature(&e2));
    ASSERT_TRUE(a.CreateDigitalSignature(&d2));
    EXPECT_EQ(e2 != express, change.expressChanges) << change.what;
    EXPECT_EQ(d2 != digital, change.digitalChanges) << change.what;
    // Closing re-signs: both verify again.
    a.SetCreateDigitalSignature(true);
    ASSERT_TRUE(a.Close());
    ASSERT_TRUE(a.Open(mem.file, 1));
    a.SetExpressSignatureKey(key);
    EXPECT_TRUE(a.VerifyExpressSignature()) << change.what;
    EXPECT_TRUE(a.VerifyDigitalSignature()) << change.what;
    a.Close();
  }

  // Lower-case digits are not the stored form.
  {
    KxFxMemFile mem;
    MakeArchive(mem, key, true);
    KxFxAccess a;
    ASSERT_TRUE(a.Open(mem.file, 0));
    KxString lower;
    ASSERT_TRUE(a.GetDigitalSignature(&lower));
    // The value is the right one except for letter case, so verification must compare the text
    // exactly.
    ASSERT_TRUE(a.StoreDigitalSignature(lower.ToLower()));
    EXPECT_FALSE(a.VerifyDigitalSignature());
  }
  // Changed without re-signing: both checks are emptied; unchanged: both stay.
  for (bool change : {true, false}) {
    KxFxMemFile mem;
    MakeArchive(mem, key, true);
    KxFxAccess a;
    // Neither the key nor the digital flag is set on this object, so Close has no means of signing
    // the changed members again.
    ASSERT_TRUE(a.Open(mem.file, 0));
    if (change) ASSERT_TRUE(a.WriteDataString(Kx("Database001\\extra.txt"), Kx("x")));
    ASSERT_TRUE(a.Close());
    ASSERT_TRUE(a.Open(mem.file, 1));
    KxString e2, d2;
    ASSERT_TRUE(a.GetExpressSignature(&e2));
    ASSERT_TRUE(a.GetDigitalSignature(&d2));
    // The loop variable doubles as the expected result: true demands empty signatures, false
    // demands that they survive.
    EXPECT_EQ(e2.IsEmpty(), change);
    EXPECT_EQ(d2.IsEmpty(), change);
  }
  // Neither key nor flag: empty elements, read as empty text.
  {
    KxFxMemFile mem;
    MakeArchive(mem);
    KxFxAccess a;
    ASSERT_TRUE(a.Open(mem.file, 1));
    // Starts non-empty to prove that the call succeeds and overwrites it with empty text.
    KxString d2(u"x");
    ASSERT_TRUE(a.GetDigitalSignature(&d2));
    EXPECT_TRUE(d2.IsEmpty());
  }
  // An encrypted archive is signed over its plain members and keeps its password.
  {
    KxFxMemFile mem;
    {
      KxFxAccess a;
      ASSERT_TRUE(a.Open(mem.file, 2));
      ASSERT_TRUE(a.SetPassword(Kx("pw")));
      a.SetExpressSignatureKey(key);
      ASSERT_TRUE(KxFxWriteSmallArchive(a));
    }  // the destructor closes and signs
    SaveSeed(mem, "encrypted", 1);
    KxFxAccess a;
    ASSERT_TRUE(a.Open(mem.file, 1));
    // Asked before the password is given, so encryption can be detected without it.
    EXPECT_TRUE(a.IsEncrypted());
    ASSERT_TRUE(a.SetPassword(Kx("pw")));
    a.SetExpressSignatureKey(key);
    EXPECT_TRUE(a.VerifyExpressSignature());
    KxString e2;
    ASSERT_TRUE(a.GetExpressSignature(&e2));
    // Equal to the signature of the unencrypted archive with the same key and content, so the
    // password has no influence on it.
    EXPECT_TRUE(e2 == express);
  }
}

// Each row feeds the same characters to two objects, once as text and once as bytes, and both must
// give the same 32 characters. All rows must differ from each other, so data, key and mode each
// count: a keyed digest with an empty key is not the unkeyed one.
TEST(KxODigitalSignature, KeyedAndUnkeyedDigests)
{
  struct Row {
    bool keyed;
    const char* key;
    const char* data;
  } rows[] = {{false, "", "abc"},
              {false, "", "abd"},
              {true, "k1", "abc"},
              {true, "k2", "abc"},
              {true, "", "abc"}};
  KxStringArray seen;
  for (const Row& row : rows) {
    KxODigitalSignature a(row.keyed), b(row.keyed);
    ASSERT_TRUE(a.SetKey(Kx(row.key)));
    ASSERT_TRUE(b.SetKey(Kx(row.key)));
    a.AddText(Kx(row.data));
    b.AddData(row.data, std::strlen(row.data));
    const KxString sa = a.GetSignature();
    EXPECT_EQ(sa.GetLength(), 32);
    EXPECT_TRUE(sa == b.GetSignature());
    // Find gives a negative result when the text is not in the list, meaning no earlier row
    // produced this digest.
    EXPECT_LT(seen.Find(sa), 0) << row.key << " " << row.data;
    seen.Add(sa);
  }
  KxODigitalSignature started(true);
  // Once data has been added the key is fixed, so SetKey must refuse.
  started.AddData("x", 1);
  EXPECT_FALSE(started.SetKey(Kx("late")));
  EXPECT_EQ(std::strlen(KxODigitalSignature::GetConstant()), 47u);
}

}  // namespace
