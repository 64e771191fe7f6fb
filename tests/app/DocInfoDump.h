#pragma once
// A documentation record as indented text, one "[name] [description] [text]" line per
// record, for comparison with the golden dumps in tests/data/app.
#include <string>

#include "MqDocInfo.h"

namespace apptest {

inline void DumpDocInfo(const MqDocInfo& info, int depth, std::string& out)
{
  out += std::string(size_t(depth) * 2, ' ') + "[" + info.GetName().toStdString() + "] [" +
         info.GetDescription().toStdString() + "] [" + info.GetText().toStdString() + "]\n";
  for (int i = 0; i < info.GetNumInfos(); i++) DumpDocInfo(info.GetInfo(i), depth + 1, out);
}

}  // namespace apptest
