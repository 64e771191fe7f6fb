/*
 * Turns client error codes into names and report texts through one fixed table.
 */
#include "KxCSVMasterClientErrors.h"

namespace {
// The order must follow the enum, because the code is the index.
const char16_t* const kCSVMasterClientErrorNames[KXCSVMC_NUM_ERRORS] = {
    u"KXCSVMC_SOCKET_ERROR",    u"KXCSVMC_COMMAND_SEND_ERROR", u"KXCSVMC_UNKNOWN_PACKET",
    u"KXCSVMC_CLIENT_ID_ERROR", u"KXCSVMC_CSVMS_ERROR",        u"KXCSVMC_NO_CONNECTION"};
}  // namespace

KxString KxCSVMasterClientErrorName(int code)
{
  return code >= 0 && code < KXCSVMC_NUM_ERRORS ? KxString(kCSVMasterClientErrorNames[code])
                                                : KxString();
}

KxString KxCSVMasterClientErrorText(int code, const KxString& message)
{
  // Code 9 has no name, so the message "x" becomes ": x".
  return KxCSVMasterClientErrorName(code) + u": " + message;
}
