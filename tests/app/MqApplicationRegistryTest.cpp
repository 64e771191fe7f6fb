// The application's data interfaces: the directory after start-up in the order files are
// offered to the readers, registering again from scratch, a refused reader stopping the
// rest, the readers whose reading is not built, and the open-file filter they make.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "KxArray.h"
#include "KxDataFEMInterface.h"
#include "KxDataInterface.h"
#include "KxErrorCodes.h"
#include "KxFEMReader.h"
#include "KxFrame.h"
#include "KxIFSReader.h"
#include "KxDataIFSInterface.h"
#include "KxPart.h"
#include "MqCGNSReader.h"
#include "MqDataManager.h"
#include "MqReaderRegistration.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"

namespace {

using apptest::AppTest;
using apptest::Kx;
using apptest::Utf8;

class ApplicationRegistryTest : public AppTest {
 protected:
  static KxDataInterfaceDirectory* Directory()
  {
    return App()->GetDataManager()->GetInterfaceDirectory();
  }
  static std::vector<int> Types(const KxDataInterfaceDirectory* directory)
  {
    std::vector<int> types;
    for (int i = 0; i < directory->GetNumInterfaces(); i++)
      types.push_back(directory->GetInterface(i)->GetInterfaceType());
    return types;
  }
};

const std::vector<int> kTableOrder = {1,    2,    1001, 1002, 1012, 1013, 1003, 1019,
                                      1004, 1006, 1011, 1014, 1015, 1007, 1016, 1008,
                                      1020, 1009, 1021, 101,  102,  104,  103,  107};
const int kNumSolverReaders = 17;

TEST_F(ApplicationRegistryTest, TheDirectoryFollowsTheTableAndRegisteringAgainGivesTheSame)
{
  EXPECT_EQ(kTableOrder, Types(Directory()));
  ASSERT_TRUE(App()->RegisterInterfaces());
  EXPECT_EQ(kTableOrder, Types(Directory()));
  for (int i = 2; i < Directory()->GetNumInterfaces(); i++)
    EXPECT_EQ(i < 2 + kNumSolverReaders, MqApplication::IsReaderInterfaceType(unsigned(
                                             Directory()->GetInterface(i)->GetInterfaceType())));
}

TEST_F(ApplicationRegistryTest, AReaderNotYetBuiltDescribesItselfAndOpensNothing)
{
  struct Row {
    int type;
    const char* description;
    const char* filter;
  };
  // Every reader has its library now; a row goes here while its library is not built.
  const std::vector<Row> rows = {};
  KxStringArray names;
  names.Add(Kx("/tmp/model.op2"));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    auto* fem = dynamic_cast<KxDataFEMInterface*>(Directory()->FindInterface(row.type));
    ASSERT_NE(nullptr, fem);
    KxFileTypeInfo info = fem->GetFileFilter();
    EXPECT_EQ(row.description, Utf8(info.GetDescription()));
    EXPECT_EQ(row.filter, Utf8(info.GetFilter()));
    KxFEMReader* reader = fem->GetFEMReader()->CreateInstance();
    ASSERT_NE(nullptr, reader);
    EXPECT_FALSE(reader->IsKnownDatabaseType(names));
    // A binary test records the failed open on the reader asked; the opening is asked of
    // a fresh one.
    reader->ClearError();
    EXPECT_FALSE(reader->Init(names, nullptr));
    EXPECT_EQ(KX_ERR_NOT_IMPLEMENTED, reader->GetErrorCode());
    delete reader;
  }
  // The readers that have their library describe themselves and try the file, which is
  // not there.
  const Row built[] = {
      {1013, "CGNS File", ""},
      {1002, "ABAQUS Binary Result File", ""},
      {1004, "IDEAS Universal File", ""},
      {1019, "Femap File", ""},
      {1006, "NASTRAN Bulk Data File", ""},
      {1001, "NASTRAN OUTPUT2", ""},
      {1021, "NASTRAN XDB", ""},
      {1015, "ANSYS CDB File", ""},
      {1003, "ANSYS Binary Result File", ""},
      {1014, "ABAQUS Input File", ""},
      {1016, "MARC Post File", ""},
      {1011, "FLUENT Mesh File", ""},
      // Without the ODB API's libraries it fails before the file is tried.
      {1012, "ABAQUS ODB File", ""},
  };
  for (const Row& row : built) {
    SCOPED_TRACE(row.type);
    auto* fem = dynamic_cast<KxDataFEMInterface*>(Directory()->FindInterface(row.type));
    ASSERT_NE(nullptr, fem);
    EXPECT_EQ(row.description, Utf8(fem->GetFileFilter().GetDescription()));
    KxFEMReader* reader = fem->GetFEMReader()->CreateInstance();
    ASSERT_NE(nullptr, reader);
    EXPECT_FALSE(reader->Init(names, nullptr));
    EXPECT_NE(KX_ERR_NOT_IMPLEMENTED, reader->GetErrorCode());
    delete reader;
  }
  // No reader claims the file, so the data manager finds no format for it.
  EXPECT_EQ(0, Directory()->GetInterfaceType(names));
}

TEST_F(ApplicationRegistryTest, ARefusedReaderStopsTheRestAndKeepsTheOnesBefore)
{
  KxDataInterfaceDirectory directory(nullptr);
  ASSERT_TRUE(directory.AddInterface(new KxDataFEMInterface(new MqCGNSReader, 1013, nullptr)));
  EXPECT_FALSE(MqRegisterDirectReaders(&directory, nullptr));
  EXPECT_EQ((std::vector<int>{1013, 1001, 1002, 1012}), Types(&directory));
  EXPECT_EQ(17, MqGetNumDirectReaderRows());
  EXPECT_EQ(1009, MqGetDirectReaderType(15));
  EXPECT_EQ(1021, MqGetDirectReaderType(16));
  EXPECT_EQ(0, MqGetDirectReaderType(17));
}

TEST_F(ApplicationRegistryTest, TheFileFilterOfTheRegisteredInterfaces)
{
  ASSERT_TRUE(App()->BuildFileFilter());
  const std::string expected =
      "All Supported Files (*.kxf *.kxfx *.op2 *.fil *.odb *.cgns *.rst *.rth *.rfl *.neu "
      "*.unv *.univ *.uff *.dat *.bdf *.cas *.dat *.msh *.inp *.cdb d3plot  *.ptf *.t16 *.t19 "
      "*.vtu "
      "*.pvd "
      "*.fg3 *.fg2 *.fr3 *.may *.in3 *.th3 *.don *.xdb *.asc *.geo *.g *.byu *.wrl *.vrml *.stl "
      "*.sla "
      "*.gdf)"
      ";;KxF File (*.kxf);;KxFx (KxF 2.x) File (*.kxfx);;NASTRAN OUTPUT2 (*.op2)"
      ";;ABAQUS Binary Result File (*.fil);;ABAQUS ODB File (*.odb);;CGNS File (*.cgns)"
      ";;ANSYS Binary Result File (*.rst *.rth *.rfl);;Femap File (*.neu)"
      ";;IDEAS Universal File (*.unv *.univ *.uff);;NASTRAN Bulk Data File (*.dat *.bdf)"
      ";;FLUENT Mesh File (*.cas *.dat *.msh);;ABAQUS Input File (*.inp);;ANSYS CDB File (*.cdb)"
      ";;LS-DYNA state database (d3plot  *.ptf);;MARC Post File (*.t16 *.t19)"
      ";;Radioss ModAnim File (*.*);;VTU/PVD File (*.vtu *.pvd)"
      ";;Transvalor File (*.fg3 *.fg2 *.fr3 *.may *.in3 *.th3 *.don);;NASTRAN XDB (*.xdb)"
      ";;3D Studio ASCII File (*.asc);;MOVIE.BYU Geometry File (*.geo *.g *.byu);;VRML File (*.wrl "
      "*.vrml)"
      ";;STL File (*.stl *.sla);;GDF File (*.gdf);;All Files (*.*)";
  EXPECT_EQ(expected, Utf8(App()->GetFileFilter()));
}

// The surface formats come last and are no solver readers: a binary STL tetrahedron
// written here opens through "database add" and its four faces are drawn in the case.
TEST_F(ApplicationRegistryTest, ASurfaceFileOpensThroughDatabaseAddAndIsShown)
{
  struct Row {
    int type;
    const char* description;
  } rows[] = {{101, "3D Studio ASCII File"},
              {102, "MOVIE.BYU Geometry File"},
              {104, "VRML File"},
              {103, "STL File"},
              {107, "GDF File"}};
  for (const Row& row : rows) {
    auto* surface = dynamic_cast<KxDataIFSInterface*>(Directory()->FindInterface(row.type));
    ASSERT_NE(nullptr, surface) << row.type;
    EXPECT_EQ(row.description, Utf8(surface->GetFileFilter().GetDescription()));
    EXPECT_EQ(row.type, surface->GetIFSReader()->GetSurfaceType());
  }

  apptest::ScratchFolder folder;
  const float corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const int faces[4][3] = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}};
  std::string bytes(80, ' ');
  const unsigned char count[4] = {4, 0, 0, 0};
  bytes.append(reinterpret_cast<const char*>(count), 4);
  for (const auto& face : faces) {
    bytes.append(12, '\0');
    for (int corner : face) bytes.append(reinterpret_cast<const char*>(corners[corner]), 12);
    bytes.append(2, '\0');
  }
  std::ofstream(folder.File("tetra.stl"), std::ios::binary) << bytes;

  std::string err;
  ASSERT_EQ(256, Run("project new"));
  ASSERT_EQ(256, Run("database add " + folder.File("tetra.stl"), nullptr, &err)) << err;
  ASSERT_EQ(256, Run("case activeselect"));
  ASSERT_EQ(256, Run("case database tetra.stl", nullptr, &err)) << err;
  MqViewCase* shown = App()->GetFrameSetManager()->GetCaseByID(1);
  ASSERT_NE(nullptr, shown);
  ASSERT_GT(shown->GetNumFrames(), 0);
  KxFrame* frame = shown->GetFrame(0);
  ASSERT_NE(nullptr, frame);
  ASSERT_EQ(1, frame->GetNumParts());
  EXPECT_EQ(4, frame->GetPart(0)->GetNumNodes());  // the corners are merged
  EXPECT_EQ(4, frame->GetPart(0)->GetNumPolygons());

  // A cut binary file is no STL file: nothing opens it.
  std::ofstream(folder.File("cut.stl"), std::ios::binary) << bytes.substr(0, 120);
  EXPECT_NE(256, Run("database add " + folder.File("cut.stl"), nullptr, &err));
  App()->CloseProject();
}

}  // namespace
