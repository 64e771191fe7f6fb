/*
 * Checks that KxFxDatabase stores model data in an in-memory archive and gets it back unchanged,
 * apart from the rounding of its text form. Data passes through a KxFxMemFile, a KxFxAccess opened
 * on it and a database object built on that access. Create comes before the block and table of
 * contents writes, because it registers the database and fixes the folder its members go into. The
 * tests cover numeric arrays in binary and text, rejected input, and the XML that ties blocks to
 * their data files.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "KxArray.h"
#include "KxFxTestSupport.h"
#include "KxMath.h"
#include "KxOKxFxDatabase.h"
#include "KxVector.h"

namespace {

// Data members in both forms, written and read back, under a locale with a decimal comma.
TEST(KxFxDatabase, DataMembersRoundTripInBinaryAndText)
{
  // Null when the system lacks this locale. The test then runs under the current one, and the
  // expected strings stay the same because member text must use a decimal point either way.
  const char* locale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  KxIntArray ints;
  KxFloatArray floats, tensors;
  KxVectorArray vectors;
  for (int i = 0; i < 7; ++i) {
    ints.Add(i * 1000 - 3);
    // Near 1e6 a float moves in steps of 0.0625, so multiples of 0.125 are held exactly and any
    // loss seen later comes from the text form.
    floats.Add(i == 3 ? KX_FLOAT_UNDEFINED : i * 0.125f - 1e6f);
    // Negating the integer i gives plain 0 for the first vector, so its text is "0 0 0" and not "0
    // -0 0".
    vectors.Add(KxVector(i * 1.5f, i == 5 ? KX_FLOAT_UNDEFINED : -i, 1e-7f * i));
    for (int k = 0; k < 6; ++k) tensors.Add(k + i * 0.5f);
  }
  // Each pass builds a fresh archive, so binary and text members never mix.
  for (bool text : {false, true}) {
    SCOPED_TRACE(text ? "text" : "binary");
    KxFxMemFile mem;
    KxFxAccess access;
    ASSERT_TRUE(KxFxStartArchive(access, mem.file));
    KxFxDatabase db(&access);
    db.SetTextData(text);
    ASSERT_TRUE(db.Create(Kx("Model"), 2, Kx("model.src")));
    EXPECT_TRUE(db.GetFolder() == u"Database002");
    ASSERT_TRUE(db.WriteDataInt(Kx("Nodes\\Nodes0001-IDs"), ints, 3));
    ASSERT_TRUE(db.WriteDataFloat(Kx("Nodes\\Nodes0001-F"), floats));
    ASSERT_TRUE(db.WriteDataVector(Kx("Nodes\\Nodes0001"), vectors));
    ASSERT_TRUE(db.WriteDataTensor(Kx("Nodes\\Nodes0001-T"), tensors));
    // Writers take the member name without an extension, while readers need it, and it depends on
    // the form chosen by SetTextData.
    const KxString ext = db.GetDataExtension();
    if (text) {
      // Three values go on a line. Full lines keep a trailing space and the short last one has
      // none.
      EXPECT_EQ(KxFxMemberText(access, "Database002\\Nodes\\Nodes0001-IDs.txt"),
                "-3 997 1997 \n2997 3997 4997 \n5997\n");
      const std::string f = KxFxMemberText(access, "Database002\\Nodes\\Nodes0001-F.txt");
      // A match at position 0 means the text starts with this prefix. Six significant digits turn
      // -999999.875 into -1e+06.
      EXPECT_EQ(f.rfind("-1e+06\n-1e+06\n-1e+06\nUNDEF\n-1e+06\n", 0), 0u) << f;
      const std::string v = KxFxMemberText(access, "Database002\\Nodes\\Nodes0001.txt");
      EXPECT_EQ(v.substr(0, 19), "0 0 0\n1.5 -1 1e-07\n") << v;
      EXPECT_NE(v.find("\nUNDEF\n"), std::string::npos) << v;
    }
    KxIntArray i2;
    KxFloatArray f2, t2;
    KxVectorArray v2;
    ASSERT_TRUE(db.ReadDataInt(Kx("Nodes\\Nodes0001-IDs") + ext, &i2, 7));
    ASSERT_TRUE(db.ReadDataFloat(Kx("Nodes\\Nodes0001-F") + ext, &f2, 7));
    ASSERT_TRUE(db.ReadDataVector(Kx("Nodes\\Nodes0001") + ext, &v2, 7));
    // The count is in tensors of six components, so 7 stands for 42 floats.
    ASSERT_TRUE(db.ReadDataTensor(Kx("Nodes\\Nodes0001-T") + ext, &t2, 7));
    EXPECT_EQ(i2, ints);
    ASSERT_EQ(f2.GetCount(), 7);
    EXPECT_EQ(f2[3], KX_FLOAT_UNDEFINED);
    // In text, -999999.25 becomes -999999, which is 0.25 or four float steps away, just inside
    // what EXPECT_FLOAT_EQ accepts.
    EXPECT_FLOAT_EQ(f2[6], floats[6]);
    ASSERT_EQ(v2.GetCount(), 7);
    // In text one undefined component makes the whole vector undefined.
    EXPECT_EQ(v2[5].x, text ? KX_FLOAT_UNDEFINED : vectors[5].x);
    EXPECT_EQ(v2[5].y, KX_FLOAT_UNDEFINED);
    EXPECT_FLOAT_EQ(v2[6].z, vectors[6].z);
    EXPECT_EQ(t2, tensors);
    // A stated count that does not match is refused.
    EXPECT_FALSE(db.ReadDataInt(Kx("Nodes\\Nodes0001-IDs") + ext, &i2, 8));
    EXPECT_EQ(db.GetErrorCode(true), KX_ERR_INVALID_BLOCK_XML);
    EXPECT_FALSE(db.ReadDataTensor(Kx("Nodes\\Nodes0001-T") + ext, &t2, 6));
    EXPECT_EQ(db.GetErrorCode(true), KX_ERR_INVALID_BLOCK_XML);
    EXPECT_FALSE(db.ReadDataFloat(Kx("Nodes\\None") + ext, &f2, -1));
    EXPECT_EQ(db.GetErrorCode(true), KX_ERR_FILE_READ);
  }
  if (locale) std::setlocale(LC_NUMERIC, "C");
}

TEST(KxFxDatabase, MalformedTextMembersAndBadArguments)
{
  KxFxMemFile mem;
  KxFxAccess access;
  ASSERT_TRUE(access.Open(mem.file, 2));
  KxFxDatabase db(&access);
  // Each row breaks one rule: a letter among integers, a word among floats, two components for a
  // vector, seven values where tensors need multiples of six, and a decimal comma.
  struct Row {
    const char* text;
    int kind;  // 0 int, 1 float, 2 vector, 3 tensor
  } rows[] = {
      {"1 2 x\n", 0}, {"1.5\nabc\n", 1}, {"1 2\n", 2}, {"1 2 3 4 5 6 7\n", 3}, {"1,5\n", 1}};
  for (const Row& row : rows) {
    // Every row rewrites the same member, so each read must see the latest content.
    ASSERT_TRUE(access.WriteDataRaw(Kx("bad.txt"), row.text,
                                    static_cast<long long>(std::strlen(row.text)), true));
    KxIntArray ints;
    KxFloatArray floats;
    KxVectorArray vectors;
    const bool ok = row.kind == 0   ? db.ReadDataInt(Kx("bad.txt"), &ints, -1)
                    : row.kind == 1 ? db.ReadDataFloat(Kx("bad.txt"), &floats, -1)
                    : row.kind == 2 ? db.ReadDataVector(Kx("bad.txt"), &vectors, -1)
                                    : db.ReadDataTensor(Kx("bad.txt"), &floats, -1);
    EXPECT_FALSE(ok) << row.text;
    EXPECT_EQ(db.GetErrorCode(true), KX_ERR_INVALID_BLOCK_XML) << row.text;
  }
  KxIntArray ints;
  EXPECT_FALSE(db.WriteDataInt(Kx("x"), ints, 21));
  EXPECT_EQ(db.GetErrorCode(true), KX_ERR_ILLEGAL_PARAMS);
}

TEST(KxFxDatabase, RegistrationTableOfContentsAndFileElements)
{
  KxFxMemFile mem;
  {
    KxFxAccess access;
    ASSERT_TRUE(KxFxStartArchive(access, mem.file));
    KxFxDatabase db(&access);
    // There is no registered database to list before Create, so this must fail.
    EXPECT_FALSE(db.WriteTOC());
    ASSERT_TRUE(db.Create(Kx("Model"), 1234, Kx("src")));
    // The ID alone decides the clash: a second object on the same access is refused even though
    // its model name differs.
    KxFxDatabase again(&access);
    EXPECT_FALSE(again.Create(Kx("Other"), 1234, Kx("src")));
    EXPECT_EQ(again.GetErrorCode(true), KX_ERR_INCONSISTENT_DATA);
    // The second pass writes the same block with a count of 6 in place of 5, so the later checks
    // can tell which version survived.
    for (int pass = 0; pass < 2; ++pass) {
      KxXmlDocument block;
      TiXmlElement* root =
          KxXmlElement::AddElement(&block, Kx("Nodes"), 12, KxString(KX_KXFX_NAMESPACE));
      ASSERT_TRUE(db.AddFile(root, Kx("Nodes\\Nodes0012"), 5 + pass, Kx("Nodes\\Nodes0012-IDs")));
      ASSERT_TRUE(db.AddFileInfo(root, Kx("Directions"), Kx("Nodes\\Nodes0012-D"), 3));
      ASSERT_TRUE(db.WriteBlock(Kx("Nodes"), 12, Kx("Nodes\\Nodes0012.xml"), block));
    }
    ASSERT_TRUE(db.WriteTOC());
    // Closing completes the archive before the same memory file is opened again for reading.
    ASSERT_TRUE(access.Close());
  }
  KxFxAccess access;
  ASSERT_TRUE(access.Open(mem.file, 1));
  KxFxDatabaseEntry entry;
  ASSERT_TRUE(access.GetDatabaseByID(1234, &entry));
  EXPECT_TRUE(entry.Folder == u"Database1234");
  KxXmlDocument toc;
  ASSERT_TRUE(access.ReadXmlFile(Kx("Database1234\\Database-TOC.xml"), &toc));
  const TiXmlElement* root = toc.RootElement();
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->Attribute("DatabaseID"), "1234");
  int entries = 0;
  for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) ++entries;
  EXPECT_EQ(entries, 1);  // the block written twice is listed once
  EXPECT_STREQ(root->FirstChildElement("Nodes")->Attribute("File"), "Nodes\\Nodes0012.xml");

  KxFxDatabase db(&access);
  KxXmlDocument block;
  EXPECT_FALSE(db.ReadBlockXml(Kx("Nodes\\Nodes0012.xml"), &block));  // no folder known yet
  db.ClearError();
  // The access object takes the full path including the folder, so it can read the block that the
  // database object could not locate.
  ASSERT_TRUE(access.ReadXmlFile(Kx("Database1234\\Nodes\\Nodes0012.xml"), &block));
  KxString name, ids;
  int count = 0;
  ASSERT_TRUE(KxFxDatabase::GetFileInfo(block.RootElement(), &name, &count, &ids));
  // AddFile was given the bare name. The stored one carries .dat because this database was left in
  // its default binary form.
  EXPECT_TRUE(name == u"Nodes\\Nodes0012.dat");
  EXPECT_TRUE(ids == u"Nodes\\Nodes0012-IDs.dat");
  EXPECT_EQ(count, 6);
  ASSERT_TRUE(KxFxDatabase::GetNamedFileInfo(block.RootElement(), Kx("Directions"), &name, &count));
  EXPECT_EQ(count, 3);
  EXPECT_FALSE(KxFxDatabase::GetNamedFileInfo(block.RootElement(), Kx("None"), &name, &count));

  // Codes 19 and -1 lie just outside the named range and must give the fallback name, not read
  // past a table.
  struct TypeRow {
    int code;
    const char* name;
  } types[] = {{0, "Nodes"},         {3, "Geometry"},       {13, "PerElementProperties"},
               {18, "GeometryInfo"}, {19, "INVALID_BLOCK"}, {-1, "INVALID_BLOCK"}};
  for (const TypeRow& t : types) EXPECT_TRUE(KxFxDatabase::GetBlockTypeName(t.code) == t.name);
  EXPECT_EQ(KxFxDatabase::GetBlockType(Kx("TransformationResults")), 15);
  // Lookup by name is case-sensitive, and an unknown name gives 999999.
  EXPECT_EQ(KxFxDatabase::GetBlockType(Kx("nodes")), 999999);
}

}  // namespace
