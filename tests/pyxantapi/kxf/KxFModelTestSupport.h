#pragma once
// Helpers of the model and text block tests: files written through the parser in each
// encoding, a parsed reader, and hand-made binary blocks.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "KxFTestSupport.h"
#include "KxOKxFBlocksGeometry.h"
#include "KxOKxFBlocksText.h"

namespace kxfmodeltest {

using kxftest::ErrorText;

enum class Enc { Text, Binary, Compressed };

inline const char* EncName(Enc e)
{
  return e == Enc::Text ? "text" : (e == Enc::Binary ? "binary" : "compressed");
}

const Enc kEncodings[] = {Enc::Text, Enc::Binary, Enc::Compressed};
const Enc kBinaryEncodings[] = {Enc::Binary, Enc::Compressed};

// Writes a file whose blocks `build` writes; false (with the parser's error) on failure.
inline bool Write(const std::string& path, Enc e, const std::function<bool(KxFParser&)>& build,
                  std::string* error = nullptr)
{
  KxFParser parser(nullptr, KxString(u""));
  parser.SetOutputFileName(TempFolder::ToKx(path));
  if (!parser.CreateOutputFile(e != Enc::Text, e == Enc::Compressed ? 1 : 0)) return false;
  const bool ok = build(parser) && parser.CloseFile();
  if (error) *error = ErrorText(parser);
  return ok;
}

// A parsed file (the parser's checks skipped unless asked for).
struct Parsed {
  explicit Parsed(const std::string& path, bool checks = false,
                  KxPyxantAPIInstance* instance = nullptr)
      : parser(instance, TempFolder::ToKx(path))
  {
    // With checks on the parse also checks every block's references.
    parser.SetSkipChecks(!checks);
    ok = parser.ParseFile(nullptr);
  }
  template <class T>
  T* Get(int type, int id)
  {
    return dynamic_cast<T*>(parser.GetBlock(type, id));
  }
  template <class T>
  T* Read(int type, int id)
  {
    T* block = Get<T>(type, id);
    return block && block->ReadBlock() ? block : nullptr;
  }
  KxFParser parser;
  bool ok = false;
};

// Text file from a body of blocks.
inline std::string Text(const std::string& body)
{
  return "*KxF-1.00\n" + body + "\n";
}

// A binary block: code, ID, the header record's words (its size first), the data
// section and the end marker, in an uncompressed file of this machine's byte order.
inline std::string BinaryBlock(int type, int id, const std::string& header, const std::string& data)
{
  return kxftest::Ints({type + 1001, id}) + header + data + kxftest::I32(-999);
}

// The int32 at a byte offset of a file's bytes.
inline int32_t Int32At(const std::string& bytes, size_t offset)
{
  int32_t v = 0;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

inline std::string C80(const std::string& text)
{
  std::string s = text;
  s.resize(80, '\0');
  return s;
}

}  // namespace kxfmodeltest
