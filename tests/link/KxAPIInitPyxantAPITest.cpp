// A program that links the library as the project does and names only the instance and
// the data manager: the built-in file interface must be there all the same, since the
// initialisation registers it by a call that a static link keeps.
#include <gtest/gtest.h>

#include "KxDataManager.h"
#include "KxDatabase.h"
#include "KxError.h"
#include "KxPyxantAPIInstance.h"
#include "pyxantapi/FilesTestSupport.h"

TEST(KxAPIInitPyxantAPI, DataManagerOpensTheBuiltInFormat)
{
  KxSetDebugMode(false);
  TempFolder dir;
  const std::string path = dir.File("model.kxf");
  ASSERT_TRUE(WriteBytes(path,
                         "*KxF-1.00\n*NODES 1\n0 0 0\n1 0 0\n1 1 0\n*INDEXEDFACESET 1\n%NODES #1\n"
                         "1 2 -3\n*PYXANTGEOMETRY 1\n%STEP 1\n%INDEXEDFACESET\n1\n"));
  KxPyxantAPIInstance* instance = KxAPIInitPyxantAPI();
  ASSERT_NE(nullptr, instance);
  KxDataManager* manager = instance->GetDataManager();
  ASSERT_NE(nullptr, manager);
  EXPECT_EQ(1, manager->DetectInterfaceType(dir.KxFile("model.kxf")));
  KxDatabase* database = manager->OpenDatabase(0, dir.KxFile("model.kxf"), nullptr);
  KxError error;
  manager->GetError(error, false);
  KxString text = error.GetText(false, -1);
  EXPECT_NE(nullptr, database) << error.GetCode() << " " << text.ShortChar();
  EXPECT_EQ(0, error.GetCode());
  delete instance;
}
