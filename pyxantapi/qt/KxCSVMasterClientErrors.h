#pragma once
// The error names of the visualization server's client, indexed by its error code, and
// the error text it reports: the code's name, ": " and the message.
#include "KxString.h"

enum KxCSVMasterClientError : int {
  KXCSVMC_SOCKET_ERROR = 0,
  KXCSVMC_COMMAND_SEND_ERROR = 1,
  KXCSVMC_UNKNOWN_PACKET = 2,
  KXCSVMC_CLIENT_ID_ERROR = 3,
  KXCSVMC_CSVMS_ERROR = 4,
  KXCSVMC_NO_CONNECTION = 5,
  KXCSVMC_NUM_ERRORS = 6
};

// Empty for a code outside the table.
KxString KxCSVMasterClientErrorName(int code);
KxString KxCSVMasterClientErrorText(int code, const KxString& message);
