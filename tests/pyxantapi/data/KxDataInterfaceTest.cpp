// The data-interface framework: the prototype directory, the defaults of the interface
// base, the request records, and the data manager that creates databases through it.
#include "KxDataInterface.h"

#include <gtest/gtest.h>

#include "KxDataFEMGeometry.h"
#include "KxDataFEMPart.h"
#include "KxDataManager.h"
#include "KxDatabase.h"
#include "KxNodes.h"
#include "KxObject.h"

namespace kxdatainterfacetest {

// Accepts files whose name ends in its suffix; opening fails when told to.
class SuffixInterface : public KxDataInterface {
 public:
  SuffixInterface(int type, const char16_t* suffix, bool openFails = false)
      : KxDataInterface(type, nullptr), m_suffix(suffix), m_openFails(openFails)
  {}
  KxFileTypeInfo GetFileFilter() override
  {
    // A suffix of ".odb" gives the description "Suffix .odb" and the filter "*.odb"; the directory
    // test compares these texts exactly.
    return KxFileTypeInfo(KxString(u"S"), KxString(u"Suffix ") + m_suffix,
                          KxString(u"*") + m_suffix);
  }
  bool IsKnownDatabaseType(const KxStringArray& files) override
  {
    // Only the first name decides, so the list must hold at least one.
    const KxString& name = files[0];
    // The length test comes first so that Right is not asked for more characters than the name
    // has: "xb" is shorter than ".odb" and drops out here.
    return name.GetLength() >= m_suffix.GetLength() && name.Right(m_suffix.GetLength()) == m_suffix;
  }
  KxDataInterface* CreateInterface(KxPyxantAPIInstance*) override
  {
    // Type, suffix and failure flag go along, so the new interface behaves like its prototype. The
    // caller owns the result.
    SuffixInterface* created = new SuffixInterface(GetInterfaceType(), ~m_suffix, m_openFails);
    // Settings held by the base class are not constructor arguments and need this separate step.
    created->CopySettings(*this);
    return created;
  }
  bool Open(const KxStringArray&, KxProgress*) override
  {
    if (m_openFails)
      return SetError(KX_LOC("SuffixInterface::Open()"), KX_ERR_FILE_NOT_FOUND, "gone");
    // IsOpen reports this state, and the inherited Close resets it.
    SetOpen();
    return true;
  }
  bool GetMetaData(KxDatabaseMetaData*, KxProgress*) override { return true; }

 private:
  KxString m_suffix;
  bool m_openFails;
};

KxStringArray Files(const char16_t* name)
{
  KxStringArray files;
  files.Add(KxString(name));
  return files;
}

TEST(KxDataInterfaceDirectoryTest, RegistrationDetectionAndCreation)
{
  KxDataInterfaceDirectory directory(nullptr);
  // Type 0 means that no prototype accepts the file.
  EXPECT_EQ(0, directory.GetInterfaceType(Files(u"a.odb")));
  EXPECT_EQ(nullptr, directory.CreateInterface(0));
  EXPECT_FALSE(directory.RemoveInterface(7));

  ASSERT_TRUE(directory.AddInterface(new SuffixInterface(1001, u".odb")));
  ASSERT_TRUE(directory.AddInterface(new SuffixInterface(1002, u"b")));
  // A second prototype of a registered type stays with the caller.
  SuffixInterface refused(1001, u".x");
  // The refused prototype lives on the stack, so a directory that kept it and later deleted it in
  // RemoveAll would corrupt memory.
  EXPECT_FALSE(directory.AddInterface(&refused));
  EXPECT_FALSE(directory.AddInterface(nullptr));
  EXPECT_EQ(2, directory.GetNumInterfaces());

  // Both accept "b.odb": the one registered first wins.
  EXPECT_EQ(1001, directory.GetInterfaceType(Files(u"b.odb")));
  // "xb" fails the first prototype and falls through to the second, whose suffix is just "b".
  EXPECT_EQ(1002, directory.GetInterfaceType(Files(u"xb")));
  EXPECT_EQ(0, directory.GetInterfaceType(Files(u"x.dat")));

  KxDataInterface* created = directory.CreateInterface(1002);
  ASSERT_NE(nullptr, created);
  EXPECT_EQ(1002, created->GetInterfaceType());
  EXPECT_FALSE(created->IsOpen());
  // Created interfaces are independent of the directory, so the test has to delete this one
  // itself.
  delete created;

  KxStringArray descriptions, filters;
  // An entry present beforehand shows that the directory appends: 1 + 2 gives 3 descriptions, with
  // ".odb" at index 1. The filter list starts empty and ends with 2.
  descriptions.Add(KxString(u"kept"));
  directory.GetFileTypeDescriptions(&descriptions);
  directory.GetFileTypeFilters(&filters);
  ASSERT_EQ(3, descriptions.GetCount());
  EXPECT_TRUE(descriptions[1] == KxString(u"Suffix .odb"));
  ASSERT_EQ(2, filters.GetCount());
  EXPECT_TRUE(filters[1] == KxString(u"*b"));

  EXPECT_TRUE(directory.RemoveInterface(1001));
  EXPECT_EQ(nullptr, directory.FindInterface(1001));
  EXPECT_TRUE(directory.RemoveAll());
  EXPECT_TRUE(directory.RemoveAll());
  EXPECT_EQ(0, directory.GetNumInterfaces());
}

KxDataInterface* CreateBuiltIn(KxPyxantAPIInstance*)
{
  return new SuffixInterface(1, u".kxf");
}

TEST(KxDataInterfaceDirectoryTest, BuiltInInterfaceComesFromItsLayer)
{
  KxDataInterfaceDirectory directory(nullptr);
  EXPECT_FALSE(directory.AddInterfaceFactory(2));
  // Without the layer that holds it, creation fails as an allocation failure.
  KxDataInterfaceDirectory::SetBuiltInCreator(nullptr);
  EXPECT_FALSE(directory.AddInterfaceFactory(1));
  // The creator is static, shared by every directory in the process, including the one inside the
  // manager below.
  KxDataInterfaceDirectory::SetBuiltInCreator(CreateBuiltIn);
  EXPECT_TRUE(directory.AddInterfaceFactory(1));
  EXPECT_FALSE(directory.AddInterfaceFactory(1));  // type 1 is taken
  EXPECT_EQ(1, directory.GetNumInterfaces());
  {
    // The inner block ends the manager's life while the creator is still installed.
    KxDataManager manager(nullptr);  // registers type 1 itself now
    EXPECT_EQ(1, manager.DetectInterfaceType(KxString(u"m.kxf")));
  }
  // Left in place, the creator would make the managers of later tests register type 1 as well.
  KxDataInterfaceDirectory::SetBuiltInCreator(nullptr);
}

TEST(KxDataInterfaceTest, BaseAnswersOfAnInterfaceThatOverridesOnlyThePureSlots)
{
  SuffixInterface bare(5, u".s");
  EXPECT_FALSE(bare.IsOpen());
  EXPECT_TRUE(bare.GetComputeNodeAverage());
  EXPECT_FALSE(bare.GetForceReload());
  EXPECT_EQ(0, bare.GetNum2DPlots());
  EXPECT_EQ(-1, bare.Get2DPlotIndex(3));
  EXPECT_TRUE(bare.Get2DPlotName(0).IsEmpty());
  KxFEMGeometrySpec geometrySpec;
  KxFEMResultSpec resultSpec;
  KxFEMSetSpec setSpec;
  KxFEMQuerySpec querySpec;
  EXPECT_FALSE(bare.GetGeometry(geometrySpec, nullptr, nullptr));
  EXPECT_FALSE(bare.GetSet(setSpec, nullptr, nullptr));
  EXPECT_FALSE(bare.GetScalar(resultSpec, nullptr, nullptr));
  EXPECT_FALSE(bare.GetVector(resultSpec, nullptr, nullptr));
  EXPECT_FALSE(bare.GetDisplacement(resultSpec, nullptr, nullptr));
  EXPECT_FALSE(bare.GetVisibility(resultSpec, nullptr, nullptr));
  EXPECT_FALSE(bare.GetTensor(resultSpec, nullptr, nullptr));
  EXPECT_FALSE(bare.GetElementResult(resultSpec, nullptr, nullptr));
  EXPECT_FALSE(bare.GetTransformations(resultSpec, nullptr, nullptr));
  EXPECT_FALSE(bare.Query(querySpec, nullptr, nullptr));
  EXPECT_FALSE(bare.GetPlotValues(0, 0, 0, nullptr, nullptr));
  // The refused requests above are plain false answers; none of them leaves an error behind.
  EXPECT_FALSE(bare.HasError());
  EXPECT_TRUE(bare.Open(Files(u"a.s"), nullptr));
  EXPECT_TRUE(bare.IsOpen());
  EXPECT_TRUE(bare.Close());
  EXPECT_FALSE(bare.IsOpen());
}

TEST(KxFEMRequestTest, GeometryAndResultRequestsCopyDeeplyAndCountReferences)
{
  KxFEMGeometrySpec spec;
  // Two values, 3 and 4, serve as both part IDs and set IDs.
  KxIntArray parts(3, 4);
  spec.SetPartIDs(&parts);
  spec.SetSetIDs(&parts);
  spec.SetElementFilterMode(2);
  KxFEMGeometrySpec copy(spec);
  // Clearing the source after the copy shows that the copy holds arrays of its own.
  spec.SetPartIDs(nullptr);
  EXPECT_EQ(nullptr, spec.GetPartIDs());
  ASSERT_NE(nullptr, copy.GetPartIDs());
  EXPECT_EQ(2, copy.GetPartIDs()->GetCount());
  EXPECT_NE(copy.GetSetIDs(), spec.GetSetIDs());
  EXPECT_EQ(2, copy.GetElementFilterMode());

  KxDataFEMGeometry* geometry = new KxDataFEMGeometry;
  // The test's own reference keeps the geometry alive once the requests in the block are gone.
  KxRefCountClass::AddRef(geometry);
  {
    KxFEMResultSpec a;
    a.SetGeometry(geometry);
    // Setting the same geometry again must neither add a second reference nor drop the one held.
    a.SetGeometry(geometry);
    KxFEMResultSpec b(a);
    KxFEMResultSpec c;
    c = b;
    // One reference from the test and one each from a, b and c make 4.
    EXPECT_EQ(4, KxRefCountClass::GetRefCount(geometry));
    EXPECT_EQ(1, c.GetFifth());
    KxFEMSetSpec sets;
    sets.AddGeometry(geometry);
    // The ID changes after the geometry was added, so FindGeometry has to compare current IDs, not
    // ones noted by AddGeometry.
    geometry->SetID(7);
    EXPECT_EQ(geometry, sets.FindGeometry(7));
    EXPECT_EQ(nullptr, sets.FindGeometry(8));
  }
  // All requests have given their references back; the release below drops the last one and
  // destroys the geometry.
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(geometry));
  KxRefCountClass::Release(geometry);
}

TEST(KxFEMRequestTest, QueryItemsByIDBecomeIndicesAndBadPartIndicesStayUnresolved)
{
  KxFEMQuerySpec query;
  // Each pair is (index, ID), with -1 for unknown: this asks for the item with ID 12 in the part
  // with ID 5, both indices still open.
  KxFEMQueryItem item(KxIntPair(-1, 5), KxIntPair(-1, 12));
  query.SetItem(item);
  EXPECT_FALSE(query.ConvertItemIDsToIndices());  // no geometry
  EXPECT_EQ(-1, query.GetItem(0).GetPart().first);

  KxDataFEMGeometry* geometry = new KxDataFEMGeometry;
  KxDataFEMPart* part = new KxDataFEMPart;
  part->SetID(5);
  KxNodes* nodes = new KxNodes(true, false);
  nodes->AddNode(KxVector(0, 0, 0), 10);
  // Node ID 12 sits at index 1, which is the item index expected after conversion; part ID 5
  // becomes index 0.
  nodes->AddNode(KxVector(1, 0, 0), 12);
  part->SetNodes(nodes);
  geometry->AddPart(part);
  query.SetGeometry(geometry);
  // With kind 1 the item IDs are looked up among the nodes of the part.
  query.SetItemKind(1);
  KxFEMQueryItemArray items;
  items.Add(item);
  // A part index beyond the geometry (a stale selection) and an item of kind 99 are
  // left as they are.
  items.Add(KxFEMQueryItem(KxIntPair(3, -1), KxIntPair(-1, 12)));
  items.Add(KxFEMQueryItem(KxIntPair(-7, -1), KxIntPair(-1, 12)));
  query.SetItems(items);
  // Conversion succeeds although two of the three items stay unresolved, so a caller has to check
  // each index for -1.
  ASSERT_TRUE(query.ConvertItemIDsToIndices());
  EXPECT_EQ(0, query.GetItem(0).GetPart().first);
  EXPECT_EQ(1, query.GetItem(0).GetItem().first);
  EXPECT_EQ(3, query.GetItem(1).GetPart().first);
  EXPECT_EQ(-1, query.GetItem(1).GetItem().first);
  EXPECT_EQ(-1, query.GetItem(2).GetItem().first);
  query.SetItemKind(99);
  // The original item is set again because the stored one already carries index 1, which would
  // hide whether kind 99 converts anything.
  query.SetItem(item);
  ASSERT_TRUE(query.ConvertItemIDsToIndices());
  EXPECT_EQ(-1, query.GetItem(0).GetItem().first);
  KxFEMQuerySpec copy(query);
  EXPECT_EQ(geometry, copy.GetGeometry());
  // Only the two queries hold references, so the geometry goes away with them and the test
  // releases nothing.
  EXPECT_EQ(2, KxRefCountClass::GetRefCount(geometry));
}

// ---- data manager

class KxDataManagerTest : public ::testing::Test {
 protected:
  KxDataManagerTest() : manager(nullptr)
  {
    // These tests provoke errors on purpose. Reporting is a process-wide switch, so the destructor
    // turns it back on for other tests.
    KxError::SetReporting(false);
    manager.GetInterfaceDirectory()->AddInterface(new SuffixInterface(1001, u".odb"));
    manager.GetInterfaceDirectory()->AddInterface(new SuffixInterface(1002, u".bad", true));
  }
  ~KxDataManagerTest() override { KxError::SetReporting(true); }
  KxDataManager manager;
};

TEST_F(KxDataManagerTest, NamesAreUniqueAndIDsCountUp)
{
  // Both slash styles are cut off, so all three paths yield "f.odb", and each repeat gets the next
  // number in brackets.
  const char16_t* paths[] = {u"/runs/a/f.odb", u"C:\\runs\\b\\f.odb", u"f.odb"};
  const char16_t* names[] = {u"f.odb", u"f.odb (2)", u"f.odb (3)"};
  for (int i = 0; i < 3; i++) {
    KxDatabase* database = manager.OpenDatabase(0, KxString(paths[i]), nullptr);
    ASSERT_NE(nullptr, database);
    EXPECT_TRUE(database->GetName() == KxString(names[i]));
    EXPECT_EQ(i + 1, database->GetID());
    EXPECT_EQ(&manager, database->GetDataManager());
    EXPECT_TRUE(database->IsOpen());
  }
  // The directory part goes and so do all quotes, those around the path as well as those inside
  // the name.
  EXPECT_TRUE(manager.MakeDatabaseName(KxString(u"\"/q/x \"y\".odb\"")) == KxString(u"x y.odb"));
  // After deleting ID 2 the next automatic ID is last + 1.
  EXPECT_TRUE(manager.DeleteDatabase(2));
  EXPECT_FALSE(manager.DeleteDatabase(2));
  EXPECT_EQ(4, manager.AddCreateDatabase(KxString(u"g.odb"), -1, 0)->GetID());
}

TEST_F(KxDataManagerTest, ATakenNextIDFallsBackToTheLowestFreeOne)
{
  // An ID of -1 asks for an automatic one, and type 0 leaves the interface to detection.
  ASSERT_EQ(1, manager.AddCreateDatabase(KxString(u"a.odb"), -1, 0)->GetID());
  ASSERT_NE(nullptr, manager.AddCreateDatabase(KxString(u"b.odb"), 0, 0));
  ASSERT_NE(nullptr, manager.AddCreateDatabase(KxString(u"c.odb"), 2, 0));
  ASSERT_TRUE(manager.DeleteDatabase(1));
  // {0, 2}, last assigned 1: 2 is taken, 1 is the lowest free ID below the count.
  EXPECT_EQ(1, manager.AddCreateDatabase(KxString(u"d.odb"), -1, 0)->GetID());
  // An explicit ID is taken as it is, even when another database has it.
  EXPECT_EQ(2, manager.AddCreateDatabase(KxString(u"e.odb"), 2, 0)->GetID());
  // The explicit IDs 0 and 2 never moved this counter; only automatic assignment does.
  EXPECT_EQ(1, manager.GetLastAssignedID());
  EXPECT_EQ(4, manager.GetNumDatabases());
  EXPECT_FALSE(manager.GetDatabaseAt(0)->IsOpen());  // added, not opened
}

TEST_F(KxDataManagerTest, FailuresCreateNothing)
{
  KxStringArray none;
  EXPECT_EQ(nullptr, manager.AddCreateDatabase(none, -1, 0));
  EXPECT_EQ(KX_ERR_INTERFACE_DETECT, manager.GetErrorCode(true));
  EXPECT_EQ(nullptr, manager.AddCreateDatabase(KxString(u"x.unknown"), -1, 0));
  EXPECT_EQ(KX_ERR_INTERFACE_DETECT, manager.GetErrorCode(true));
  // A given type skips detection, so the unregistered 4711 fails at creation even though ".odb"
  // would have been recognised.
  EXPECT_EQ(nullptr, manager.AddCreateDatabase(KxString(u"x.odb"), -1, 4711));
  EXPECT_EQ(KX_ERR_INTERFACE_CREATE, manager.GetErrorCode(true));
  // A failed open deletes the database again and keeps its error as the cause.
  EXPECT_EQ(nullptr, manager.OpenDatabase(0, KxString(u"x.bad"), nullptr));
  EXPECT_EQ(0, manager.GetNumDatabases());
  const KxError* error = manager.GetErrorRecord();
  ASSERT_NE(nullptr, error);
  EXPECT_EQ(KX_ERR_FILE_NOT_FOUND, error->GetCode());
  // The database that failed is already deleted, so its error has to outlive it as the cause.
  ASSERT_NE(nullptr, error->GetCause());
  EXPECT_EQ(KX_ERR_FILE_NOT_FOUND, error->GetCause()->GetCode());
}

TEST_F(KxDataManagerTest, DatabaseOpenDetectsItsOwnInterface)
{
  KxDatabase database;
  // A database without an interface finds one through its manager's directory, so the manager must
  // be set before Open.
  database.SetDataManager(&manager);
  database.SetFileName(KxString(u"z.unknown"));
  EXPECT_FALSE(database.Open(nullptr));
  EXPECT_EQ(KX_ERR_INTERFACE_DETECT, database.GetErrorCode(true));
  EXPECT_EQ(nullptr, database.GetInterface());
  EXPECT_FALSE(database.OpenFileOnDisk());
  // The detection error was read with GetErrorCode(true) above, and the refused OpenFileOnDisk
  // adds none.
  EXPECT_FALSE(database.HasError());
  database.SetFileName(KxString(u"z.odb"));
  // The earlier failure left no interface, so the new file name is detected afresh.
  ASSERT_TRUE(database.Open(nullptr));
  KxDataInterface* held = database.GetInterface();
  database.SetInterface(held);  // the same pointer deletes nothing
  EXPECT_EQ(held, database.GetInterface());
  database.Close();
  EXPECT_FALSE(database.IsOpen());
}

}  // namespace kxdatainterfacetest
