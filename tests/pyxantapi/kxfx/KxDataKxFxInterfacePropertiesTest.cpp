// File information and case properties of the KxFx reader: stored groups made usable,
// with their images in the data manager's image table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KxDataImageManager.h"
#include "KxDataManager.h"
#include "KxFxArchiveTestSupport.h"
#include "KxFxTestSupport.h"
#include "KxNodes.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxOKxFxInterface.h"
#include "KxPartIFS.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"
#include "KxPyxantAPIInstance.h"
#include "KxRGBImage.h"
#include "KxTimer.h"

namespace kxfxproptest {

using kxfxarchive::ErrText;

// The image is a single row: red is the same in every pixel and blue counts the columns, so
// PropImage(50, 3) gives (50,0,0), (50,0,1), (50,0,2). Giving each image its own red value keeps
// the pixels distinct, which the sharing and renaming checks depend on.
KxRefPtr<KxRGBImage> PropImage(unsigned char red, int width = 2)
{
  KxRefPtr<KxRGBImage> image(new KxRGBImage);
  std::vector<unsigned char> rgb;
  for (int i = 0; i < width; ++i) rgb.insert(rgb.end(), {red, 0, static_cast<unsigned char>(i)});
  EXPECT_TRUE(image->SetRGBData(rgb.data(), width, 1));
  return image;
}

// The path becomes the group's object IDs in order, so index 2 of {0, 1, 5, 41} is 5. Without a
// path the group gets an empty ID list.
KxPropertyGroupAPI* PropGroup(KxPropertyGroupAPI& root, int id, int classID,
                              std::vector<int> path = {})
{
  KxPropertyGroupAPI* group = root.AddCreateGroup(id, classID);
  EXPECT_TRUE(group);
  KxIntArray ids;
  for (int v : path) ids.Add(v);
  group->SetObjectIDs(ids);
  return group;
}

// PropertyCases fills this by position and leaves trailing fields at their defaults, so reordering
// the fields or inserting one changes what its braces mean.
struct CasePlan {
  int id;
  // Fills the properties of the case; none: the case stores no Properties member.
  std::function<void(KxPropertyGroupAPI&)> properties;
  bool logo = false;
  // False removes the attribute from the case document. Case 5 lacks both attribute and member,
  // while case 6 keeps the attribute but has no member behind it.
  bool withPropertiesAttribute = true;
  // A name other than "Case" makes the writer store a second Case.xml with that root element.
  const char* root = "Case";
};

// Database 1: three nodes and one triangle (face set 1). Images: the texture
// "Tex\wood.raw", the cube face "Tex\NavCube_PosX.raw" and the logo "Case001\Logo.raw".
void WritePropertiesArchive(KxZipMemFile* file, const std::vector<CasePlan>& cases)
{
  KxFxAccess access;
  ASSERT_TRUE(KxFxStartArchive(access, file));
  {
    // The database is built on access, so this scope ends it and its blocks before the images and
    // cases are added and access is closed.
    KxFxDatabase db(&access);
    ASSERT_TRUE(db.Create(Kx("Model"), 1, Kx("model.src")));
    KxRefPtr<KxFxNodeBlock> nodes(new KxFxNodeBlock(&db, 1));
    KxVectorArray positions;
    // The comparisons convert to 0 or 1, giving the nodes (0,0,0), (1,0,0) and (0,1,0).
    for (int i = 0; i < 3; ++i) positions.Add(KxVector(i == 1, i == 2, 0));
    ASSERT_TRUE(nodes->SetNodes(positions, nullptr));
    ASSERT_TRUE(nodes->WriteBlock());
    KxRefPtr<KxFxIndexedFaceSetBlock> faces(new KxFxIndexedFaceSetBlock(&db, 1));
    faces->SetNodeBlockID(1);
    ASSERT_TRUE(faces->Allocate(1, 3, false));
    const int triangle[] = {0, 1, 2};
    ASSERT_TRUE(faces->AddPolygon(triangle, 3, -1));
    ASSERT_TRUE(faces->WriteBlock());
    ASSERT_TRUE(db.WriteTOC());
  }
  ASSERT_TRUE(access.WriteImage(Kx("Tex\\wood.raw"), *PropImage(200)));
  ASSERT_TRUE(access.WriteImage(Kx("Tex\\NavCube_PosX.raw"), *PropImage(50, 3)));
  ASSERT_TRUE(access.WriteImage(Kx("Case001\\Logo.raw"), *PropImage(9, 1)));
  for (const CasePlan& plan : cases) {
    KxXmlDocument caseDoc;
    KxFxMakeCaseDocument(caseDoc, plan.id, 1, false);
    if (!plan.withPropertiesAttribute) caseDoc.RootElement()->RemoveAttribute("Properties");
    if (plan.logo) {
      TiXmlElement logo("Logo");
      logo.SetAttribute("ImageFilename", "Case001\\Logo.raw");
      logo.SetAttribute("Position", "3");
      caseDoc.RootElement()->InsertEndChild(logo);
    }
    ASSERT_TRUE(access.AddCase(&caseDoc, false));
    // The number is padded to three digits, so case 1 gets "Case001", the folder of the logo
    // member. Case 2 names that same member in its Logo element, which is why both cases can share
    // one logo image.
    const KxString folder = KxString::Formatted("Case%.3d", plan.id);
    // Wrapping in std::string compares the characters; comparing the two const char pointers would
    // compare addresses.
    if (std::string(plan.root) != "Case") {
      KxXmlDocument wrong;
      KxXmlElement::AddElement(&wrong, Kx(plan.root), plan.id, KxString(KX_KXFX_NAMESPACE));
      // Written after AddCase, so the case stays listed under its ID while its Case.xml has the
      // wrong root. Case 4 expects 1251 from this.
      ASSERT_TRUE(access.WriteXmlFile(folder + Kx("\\Case.xml"), wrong, true));
    }
    if (plan.properties) {
      KxRefPtr<KxPropertyGroupAPI> root(new KxPropertyGroupAPI);
      plan.properties(*root);
      ASSERT_TRUE(access.WriteDataProperties(folder + Kx("\\Properties.xml"), *root, false))
          << ErrText(access);
    }
  }
  ASSERT_TRUE(access.Close());
}

void PartTexture(KxPropertyGroupAPI& root, int id, const char* member)
{
  // The third ID, 5, stands in the place of the model ID and differs from 1 on purpose: the reader
  // has to replace it.
  PropGroup(root, id, 119, {0, 1, 5, 40 + id})->SetString(16106, Kx(member), true);
}

// Cases 1 and 2 are readable; 3 to 8 each make GetCaseProperties return false for a different
// reason. The tests address them by ID and rely on the exact group IDs and classes.
std::vector<CasePlan> PropertyCases()
{
  return {
      {1,
       [](KxPropertyGroupAPI& root) {
         PartTexture(root, 1, "Tex\\wood.raw");
         PropGroup(root, 2, 114)->SetInt(12003, 7, true);
         KxPropertyGroupAPI* cut = PropGroup(root, 5, 121, {0, 4});
         // Stored as plain block IDs: 18007 names face set 1 and 18008 node block 1. After
         // reading, the same properties hold a KxPartIFS and a KxNodes object.
         cut->SetInt(18007, 1, true);
         cut->SetInt(18008, 1, true);
         KxPropertyGroupAPI* cube = PropGroup(root, 6, 127);
         cube->SetString(23021, Kx("Tex\\NavCube_PosX.raw"), true);
         cube->SetString(23022, Kx(""), true);
         cube->SetInt(23023, 4, true);
         // Stored as false, so the true read back later shows that applying the logo switched it
         // on.
         PropGroup(root, 3, 101)->SetBool(1401, false, true);
       },
       true},
      {2,
       [](KxPropertyGroupAPI& root) {
         PartTexture(root, 8, "Tex\\wood.raw");
         // IDs 8 and 9 are taken and no group of class 101 is stored, so the view settings created
         // for the logo get ID 10.
         PropGroup(root, 9, 127)->SetString(23021, Kx("Tex\\NavCube_PosX.raw"), true);
       },
       true},
      {3,
       [](KxPropertyGroupAPI& root) {
         KxPropertyGroupAPI* cut = PropGroup(root, 1, 121, {0, 6});
         // The archive has only face set 1, so ID 9 cannot be resolved. The 6 in the path is the
         // surface number quoted in the error text.
         cut->SetInt(18007, 9, true);
         cut->SetInt(18008, 1, true);
       }},
      {4, [](KxPropertyGroupAPI& root) { PropGroup(root, 1, 114); }, false, true, "Kase"},
      {5, nullptr, false, false},
      {6, nullptr},
      {7, [](KxPropertyGroupAPI& root) { PartTexture(root, 1, "Tex\\missing.raw"); }},
      {8,
       [](KxPropertyGroupAPI& root) {
         PropGroup(root, 1, 127)->SetString(23026, Kx("Tex\\gone.raw"), true);
       }},
  };
}

// Members are destroyed in reverse order, so the reader goes first, while the memory file and the
// instance it was given still exist. Keep the reader declared last.
struct PropsOpened {
  KxPyxantAPIInstance instance{1};
  KxFxMemFile mem;
  std::unique_ptr<KxDataKxFxInterface> reader;
  explicit PropsOpened(const std::vector<CasePlan>& cases)
  {
    instance.Init();
    WritePropertiesArchive(mem.file, cases);
    // A fatal assertion in WritePropertiesArchive only returns from that function, so the
    // constructor has to check for it. The reader then stays null.
    if (::testing::Test::HasFatalFailure()) return;
    const char* seeds = std::getenv("PX_WRITE_FUZZ_SEEDS");
    if (seeds && *seeds) WriteBytes(std::string(seeds) + "/properties.kxfx", mem.Bytes());
    reader.reset(new KxDataKxFxInterface(&instance));
    EXPECT_TRUE(reader->Open(mem.file, 1)) << ErrText(*reader);
  }
  KxDataImageManager& images() { return *instance.GetDataManager()->GetDataImageManager(); }
  int Code() { return reader->GetErrorCode(true); }
};

// Returns the first match in index order, or null. Empty group slots are skipped.
KxPropertyGroupAPI* FindClass(KxPropertyGroupAPI& root, int classID)
{
  for (int g = 0; g < root.GetNumSubGroups(); g++)
    if (root.GetGroup(g) && root.GetGroup(g)->GetClass() == classID) return root.GetGroup(g);
  return nullptr;
}

}  // namespace kxfxproptest

using namespace kxfxproptest;

// The first case: model IDs set to 1, the texture and cube face in the image table, the
// cut surface with its geometry, the logo with its defaults on the stored view settings.
TEST(KxDataKxFxInterfaceProperties, StoredGroupsAreMadeUsable)
{
  PropsOpened s(PropertyCases());
  KxRefPtr<KxPropertyGroupAPI> root(new KxPropertyGroupAPI);
  ASSERT_TRUE(s.reader->GetProperties(root.get())) << ErrText(*s.reader);
  EXPECT_EQ(root->GetClass(), 100);
  // Five groups were stored and five come back: the logo goes into the existing group of class 101
  // and adds no sixth.
  ASSERT_EQ(root->GetNumSubGroups(), 5);

  KxPropertyGroupAPI* part = FindClass(*root, 119);
  ASSERT_TRUE(part);
  EXPECT_EQ(part->GetObjectID(2), 1);
  EXPECT_EQ(ToUtf8(part->GetString(16106, Kx(""))), "Tex\\wood.raw");
  KxRGBImage* wood = KxRGBImageOf(s.images().FindImage(Kx("Tex\\wood.raw")));
  ASSERT_TRUE(wood);
  EXPECT_EQ(wood->GetPixel(0, 0), KxColor3ub(200, 0, 0));
  EXPECT_EQ(FindClass(*root, 114)->GetInt(12003, -1), 1);

  KxPropertyGroupAPI* cut = FindClass(*root, 121);
  // The cast gives null both for a missing object and for one of another type, so the assertion
  // below covers both.
  auto* ifs = dynamic_cast<KxPartIFS*>(cut->FindProperty(18007)->GetObject());
  ASSERT_TRUE(ifs);
  EXPECT_EQ(ifs->GetNumPolygons(), 1);
  auto* nodes = dynamic_cast<KxNodes*>(cut->FindProperty(18008)->GetObject());
  ASSERT_TRUE(nodes);
  EXPECT_EQ(nodes->GetNumNodes(), 3);

  KxPropertyGroupAPI* cube = FindClass(*root, 127);
  // Cube faces are entered as case ID, underscore and file name without the folder, so equal
  // members of two cases do not collide. Textures keep their full member name.
  KxRGBImage* face = KxRGBImageOf(s.images().FindImage(Kx("1_NavCube_PosX.raw")));
  ASSERT_TRUE(face);
  EXPECT_EQ(cube->FindProperty(23021)->GetObject(), face);
  // A blank name and a value that is no text become empty references.
  EXPECT_EQ(cube->FindProperty(23022)->GetObject(), nullptr);
  EXPECT_NE(cube->FindProperty(23022)->GetType(), KX_PT_STRING);
  EXPECT_NE(cube->FindProperty(23023)->GetType(), KX_PT_STRING);

  KxPropertyGroupAPI* view = FindClass(*root, 101);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->GetID(), 3);
  EXPECT_TRUE(view->GetBool(1401, false));
  // The logo is entered under its member name with a leading bar.
  KxRGBImage* logo = KxRGBImageOf(s.images().FindImage(Kx("|Case001\\Logo.raw")));
  ASSERT_TRUE(logo);
  EXPECT_EQ(view->FindProperty(1402)->GetObject(), logo);
  // This 3 comes from the Position attribute. The four values after it are absent from the Logo
  // element, so they are the reader's defaults.
  EXPECT_EQ(view->GetInt(1403, -1), 3);
  EXPECT_EQ(view->GetFloat(1404, -1), 1.0f);
  EXPECT_EQ(view->GetFloat(1405, -1), 1.0f);
  EXPECT_EQ(view->GetInt(1406, -1), 5);
  EXPECT_EQ(view->GetInt(1407, -1), 5);
  EXPECT_EQ(s.images().GetNumImages(), 3);

  // The second case shares the texture and the logo, but its cube face is its own; its
  // logo lands in a new view-settings group with the next free ID.
  KxRefPtr<KxPropertyGroupAPI> second(new KxPropertyGroupAPI);
  ASSERT_TRUE(s.reader->GetCaseProperties(second.get(), 2)) << ErrText(*s.reader);
  // Only the cube face of case 2 is new: 3 + 1 = 4.
  EXPECT_EQ(s.images().GetNumImages(), 4);
  EXPECT_TRUE(s.images().FindImage(Kx("2_NavCube_PosX.raw")));
  KxPropertyGroupAPI* added = FindClass(*second, 101);
  ASSERT_TRUE(added);
  EXPECT_EQ(added->GetID(), 10);
  EXPECT_EQ(added->FindProperty(1402)->GetObject(), logo);
}

// A texture member whose name the image table already gives to other pixels is added
// under the next free name, and the group names it so.
TEST(KxDataKxFxInterfaceProperties, TexturesAreSharedOrRenamed)
{
  PropsOpened s(PropertyCases());
  // Red 1 against the stored 200: same name and size, different pixels.
  KxRefPtr<KxRGBImage> other = PropImage(1);
  other->SetName(Kx("Tex\\wood.raw"));
  ASSERT_GE(s.images().AddImage(other.get()), 0);
  KxRefPtr<KxPropertyGroupAPI> root(new KxPropertyGroupAPI);
  ASSERT_TRUE(s.reader->GetCaseProperties(root.get(), 2)) << ErrText(*s.reader);
  EXPECT_EQ(ToUtf8(FindClass(*root, 119)->GetString(16106, Kx(""))), "Tex\\wood.raw_2");
  ASSERT_TRUE(s.images().FindImage(Kx("Tex\\wood.raw_2")));
  // Read again, the member's name still holds other pixels: the next free name.
  const int count = s.images().GetNumImages();
  KxRefPtr<KxPropertyGroupAPI> again(new KxPropertyGroupAPI);
  ASSERT_TRUE(s.reader->GetCaseProperties(again.get(), 2));
  EXPECT_EQ(ToUtf8(FindClass(*again, 119)->GetString(16106, Kx(""))), "Tex\\wood.raw_3");
  // Only the texture is added again; the cube face and logo of the second read reuse their
  // entries. The texture does not reuse "_2", although that entry came from the same member.
  EXPECT_EQ(s.images().GetNumImages(), count + 1);
}

TEST(KxDataKxFxInterfaceProperties, CasesWithoutUsableProperties)
{
  PropsOpened s(PropertyCases());
  struct Case {
    int caseID, code;
    const char* text;
  };
  // Cases 5 and 6 return false with code 0, because having no properties is not an error. Case 99
  // is not in the archive at all.
  for (const Case& c : {
           Case{3, 1210, "Cannot find IFS block 9 for cut surface 6. (case ID 3) (DB ID 1)"},
           Case{4, 1251, "Invalid Case.xml file (case ID 4)"},
           Case{5, 0, ""},
           Case{6, 0, ""},
           Case{7, 1105, "Unable to load textures for case properties (case ID 7)"},
           Case{8, 1105, "Unable to read texture image"},
           Case{99, 1004, "No case with ID 99"},
       }) {
    SCOPED_TRACE(c.caseID);
    KxRefPtr<KxPropertyGroupAPI> root(new KxPropertyGroupAPI);
    EXPECT_FALSE(s.reader->GetCaseProperties(root.get(), c.caseID));
    // A substring search, since the reader may put further text around the expected message.
    EXPECT_NE(ErrText(*s.reader).find(c.text), std::string::npos) << ErrText(*s.reader);
    EXPECT_EQ(s.Code(), c.code);
  }
}

// An archive without cases has no properties, and nothing is recorded.
TEST(KxDataKxFxInterfaceProperties, FileInformationAndNoCases)
{
  // With no cases, the writer still stores the database and the three images.
  PropsOpened s({});
  KxRefPtr<KxPropertyGroupAPI> root(new KxPropertyGroupAPI);
  EXPECT_FALSE(s.reader->GetProperties(root.get()));
  EXPECT_EQ(s.Code(), 0);
  KxString text;
  ASSERT_TRUE(s.reader->GetVendorAppName(&text));
  // WritePropertiesArchive sets no vendor data, so these expected values have to match what the
  // shared archive helpers write.
  EXPECT_EQ(ToUtf8(text), "PyxQuarn");
  ASSERT_TRUE(s.reader->GetVendorName(&text));
  EXPECT_EQ(ToUtf8(text), "Vendor");
  EXPECT_EQ(s.reader->GetVendorID(), 17);
  KxTime date;
  EXPECT_TRUE(s.reader->GetExportDate(&date));
  KxRGBImage snapshot;
  EXPECT_FALSE(s.reader->GetCaseSnapshot(1, &snapshot));
  EXPECT_NE(ErrText(*s.reader).find("(C ID 1)"), std::string::npos) << ErrText(*s.reader);
  s.Code();
  KxStringArray names;
  EXPECT_EQ(s.reader->GetCustomConfigurationItemNames(&names), 0);
}
