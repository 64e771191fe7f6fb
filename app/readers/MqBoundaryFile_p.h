// The file step the boundary writers share: a new or emptied text file that receives the
// writer's texts in order.
#ifndef MQBOUNDARYFILE_P_H
#define MQBOUNDARYFILE_P_H

#include <functional>        // the text makers
#include <initializer_list>  // the makers in file order

class KxString;

// Opens the file (created or emptied) first, then makes every text; when one cannot be
// made the file is closed and stays empty. False for a file that cannot be opened, a text
// that cannot be made, or a write or close that fails; `why`, when given, then says why
// the file could not be written (empty for a text that could not be made).
bool MqWriteBoundaryFile(const KxString& fileName,
                         std::initializer_list<std::function<bool(KxString*)>> makers,
                         KxString* why = nullptr);

#endif
