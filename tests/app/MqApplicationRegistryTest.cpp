// The application's data interfaces: the directory after start-up in the order files are
// offered to the readers, registering again from scratch, a refused reader stopping the
// rest, the readers whose reading is not built, and the open-file filter they make.
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "KxArray.h"
#include "KxDataFEMInterface.h"
#include "KxDataInterface.h"
#include "KxErrorCodes.h"
#include "KxFEMReader.h"
#include "MqCGNSReader.h"
#include "MqDataManager.h"
#include "MqReaderRegistration.h"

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

const std::vector<int> kTableOrder = {1,    2,    1001, 1002, 1012, 1013, 1003, 1019, 1004,
                                      1006, 1011, 1014, 1015, 1007, 1016, 1008, 1020, 1009};

TEST_F(ApplicationRegistryTest, TheDirectoryFollowsTheTableAndRegisteringAgainGivesTheSame)
{
  EXPECT_EQ(kTableOrder, Types(Directory()));
  ASSERT_TRUE(App()->RegisterInterfaces());
  EXPECT_EQ(kTableOrder, Types(Directory()));
  for (int i = 2; i < Directory()->GetNumInterfaces(); i++)
    EXPECT_TRUE(MqApplication::IsReaderInterfaceType(
        unsigned(Directory()->GetInterface(i)->GetInterfaceType())));
}

TEST_F(ApplicationRegistryTest, AReaderNotYetBuiltDescribesItselfAndOpensNothing)
{
  struct Row {
    int type;
    const char* description;
    const char* filter;
  };
  const Row rows[] = {
      {1001, "NASTRAN OUTPUT2", "*.op2"},
      {1002, "ABAQUS Binary Result File", "*.fil"},
      {1012, "ABAQUS ODB File", "*.odb"},
      {1013, "CGNS File", "*.cgns"},
      {1003, "ANSYS Binary Result File", "*.rst;*.rth;*.rfl"},
      {1019, "Femap File", "*.neu"},
      {1004, "IDEAS Universal File", "*.unv;*.univ"},
      {1006, "NASTRAN Bulk Data File", "*.dat;*.bdf"},
      {1011, "FLUENT Mesh File", "*.cas;*.dat"},
      {1014, "ABAQUS Input File", "*.inp"},
      {1015, "ANSYS CDB File", "*.cdb"},
  };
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
    EXPECT_FALSE(reader->HasError());
    EXPECT_FALSE(reader->Init(names, nullptr));
    EXPECT_EQ(KX_ERR_NOT_IMPLEMENTED, reader->GetErrorCode());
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
  EXPECT_EQ(16, MqGetNumDirectReaderRows());
  EXPECT_EQ(1009, MqGetDirectReaderType(15));
  EXPECT_EQ(0, MqGetDirectReaderType(16));
}

TEST_F(ApplicationRegistryTest, TheFileFilterOfTheRegisteredInterfaces)
{
  ASSERT_TRUE(App()->BuildFileFilter());
  const std::string expected =
      "All Supported Files (*.kxf *.kxfx *.op2 *.fil *.odb *.cgns *.rst *.rth *.rfl *.neu "
      "*.unv *.univ *.dat *.bdf *.cas *.dat *.inp *.cdb d3plot  *.ptf *.t16 *.t19 *.vtu *.pvd "
      "*.fg3 *.fg2 *.fr3 *.may *.in3 *.th3 *.don)"
      ";;KxF File (*.kxf);;KxFx (KxF 2.x) File (*.kxfx);;NASTRAN OUTPUT2 (*.op2)"
      ";;ABAQUS Binary Result File (*.fil);;ABAQUS ODB File (*.odb);;CGNS File (*.cgns)"
      ";;ANSYS Binary Result File (*.rst *.rth *.rfl);;Femap File (*.neu)"
      ";;IDEAS Universal File (*.unv *.univ);;NASTRAN Bulk Data File (*.dat *.bdf)"
      ";;FLUENT Mesh File (*.cas *.dat);;ABAQUS Input File (*.inp);;ANSYS CDB File (*.cdb)"
      ";;LS-DYNA state database (d3plot  *.ptf);;MARC Post File (*.t16 *.t19)"
      ";;Radioss ModAnim File (*.*);;VTU/PVD File (*.vtu *.pvd)"
      ";;Transvalor File (*.fg3 *.fg2 *.fr3 *.may *.in3 *.th3 *.don);;All Files (*.*)";
  EXPECT_EQ(expected, Utf8(App()->GetFileFilter()));
}

}  // namespace
