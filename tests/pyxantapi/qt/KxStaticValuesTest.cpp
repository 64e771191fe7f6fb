// Values the library holds from before main: the undefined constants of the common
// header and the visualization server client's error names.
#include <gtest/gtest.h>

#include <cfloat>

#include "KxCSVMasterClientErrors.h"
#include "KxIntPair.h"
#include "KxMatrix4.h"

TEST(StaticValues, UndefinedConstantsAndClientErrorNames)
{
  EXPECT_EQ(-1, KX_INTCOORD2D_UNDEFINED.first);
  EXPECT_EQ(-1, KX_INTCOORD2D_UNDEFINED.second);
  EXPECT_TRUE(KX_MATRIX4_UNDEFINED.IsUndefined());
  KxMatrix4 undefined = KX_MATRIX4_UNDEFINED;
  for (int c = 0; c < 4; c++)
    for (int r = 0; r < 4; r++) EXPECT_EQ(FLT_MAX, undefined[c][r]) << c << "," << r;
  const char* const names[] = {"KXCSVMC_SOCKET_ERROR",   "KXCSVMC_COMMAND_SEND_ERROR",
                               "KXCSVMC_UNKNOWN_PACKET", "KXCSVMC_CLIENT_ID_ERROR",
                               "KXCSVMC_CSVMS_ERROR",    "KXCSVMC_NO_CONNECTION"};
  for (int code = 0; code < 6; code++)
    EXPECT_EQ(KxString(names[code]), KxCSVMasterClientErrorName(code));
  EXPECT_TRUE(KxCSVMasterClientErrorName(6).IsEmpty());
  EXPECT_TRUE(KxCSVMasterClientErrorName(-1).IsEmpty());
  EXPECT_EQ(KxString(u"KXCSVMC_NO_CONNECTION: server gone"),
            KxCSVMasterClientErrorText(KXCSVMC_NO_CONNECTION, KxString(u"server gone")));
}
