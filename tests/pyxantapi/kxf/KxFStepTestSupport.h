#pragma once
// Helpers of the step and result block tests: files written in each encoding through
// the parser, and a parsed reader over them.
#include <functional>
#include <memory>
#include <string>

#include "KxFTestSupport.h"
#include "KxOKxFBlocksResults.h"
#include "KxOKxFBlocksSteps.h"

namespace kxfsteptest {

enum class Encoding { Text, Binary, Compressed };

inline const char* EncodingName(Encoding e)
{
  return e == Encoding::Text ? "text" : (e == Encoding::Binary ? "binary" : "compressed");
}

const Encoding kAllEncodings[] = {Encoding::Text, Encoding::Binary, Encoding::Compressed};

// Writes a file whose blocks `build` writes through the parser it is given.
inline bool WriteModel(const std::string& path, Encoding e,
                       const std::function<bool(KxFParser&)>& build, std::string* error = nullptr)
{
  KxFParser parser(nullptr, KxString(u""));
  parser.SetOutputFileName(TempFolder::ToKx(path));
  if (!parser.CreateOutputFile(e != Encoding::Text, e == Encoding::Compressed ? 1 : 0))
    return false;
  const bool ok = build(parser) && parser.CloseFile();
  if (error) *error = kxftest::ErrorText(parser);
  return ok;
}

// A parsed file; blocks are looked up by type and ID and read on demand.
struct Reader {
  explicit Reader(const std::string& path, KxPyxantAPIInstance* instance = nullptr)
      : parser(instance, TempFolder::ToKx(path))
  {
    parsed = parser.ParseFile(nullptr);
  }
  template <class T>
  T* Read(int type, int id)
  {
    auto* block = static_cast<T*>(parser.GetBlock(type, id));
    return block && block->ReadBlock() ? block : nullptr;
  }
  KxFParser parser;
  bool parsed = false;
};

// A text file of one block body after the header line.
inline std::string TextFile(const std::string& body)
{
  return "*KxF-1.00\n" + body + "\n";
}

}  // namespace kxfsteptest
