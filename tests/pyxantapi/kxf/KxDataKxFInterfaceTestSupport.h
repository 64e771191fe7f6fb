#pragma once
// Helpers of the KxF data interface tests: a file written through the block classes in
// each of the six encodings a reader meets (text with LF and CRLF line ends, UTF-16 text,
// binary, compressed binary and byte-swapped binary), and an interface opened on it.
#include <functional>
#include <string>

#include "KxDataKxFInterface.h"
#include "KxFStepTestSupport.h"
#include "KxOKxFBlocksGeometry.h"

namespace kxfditest {

enum class Form { TextLF, TextCRLF, Utf16, Binary, Compressed, Swapped };

inline const char* FormName(Form f)
{
  switch (f) {
    case Form::TextLF:
      return "text LF";
    case Form::TextCRLF:
      return "text CRLF";
    case Form::Utf16:
      return "UTF-16";
    case Form::Binary:
      return "binary";
    case Form::Compressed:
      return "compressed";
    default:
      return "byte-swapped";
  }
}

const Form kAllForms[] = {Form::TextLF, Form::Binary,     Form::TextCRLF,
                          Form::Utf16,  Form::Compressed, Form::Swapped};

// Writes the blocks `build` writes in one of the six forms. The byte-swapped form swaps
// every 4-byte word of a binary file, so its blocks must hold only words (names empty).
inline bool WriteForm(const std::string& path, Form form,
                      const std::function<bool(KxFParser&)>& build, std::string* error = nullptr)
{
  using kxfsteptest::Encoding;
  const bool text = form == Form::TextLF || form == Form::TextCRLF || form == Form::Utf16;
  const Encoding e =
      text ? Encoding::Text : (form == Form::Compressed ? Encoding::Compressed : Encoding::Binary);
  if (!kxfsteptest::WriteModel(path, e, build, error)) return false;
  if (form == Form::TextLF || form == Form::Binary || form == Form::Compressed) return true;
  const std::string bytes = ReadBytes(path);
  std::string out;
  if (form == Form::Swapped) {
    if (bytes.size() % 4 != 0) return false;
    out = bytes;
    for (size_t i = 0; i < out.size(); i += 4) {
      std::swap(out[i], out[i + 3]);
      std::swap(out[i + 1], out[i + 2]);
    }
  } else {
    std::string crlf;
    for (char c : bytes) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    if (form == Form::TextCRLF) {
      out = crlf;
    } else {
      std::u16string units;
      for (char c : crlf) units += static_cast<char16_t>(static_cast<unsigned char>(c));
      out = kxftest::Utf16(units);
    }
  }
  return WriteBytes(path, out);
}

// An interface opened on a file; `opened` tells whether Open succeeded.
struct Opened {
  explicit Opened(const std::string& path) : kxf(nullptr)
  {
    KxStringArray names;
    names.Add(TempFolder::ToKx(path));
    opened = kxf.Open(names, nullptr);
  }
  KxDataKxFInterface kxf;
  bool opened = false;
};

// A geometry step of the given number over face set and element blocks.
inline KxFGeometryStep* GeometryStep(int number, std::initializer_list<int> faceSets,
                                     std::initializer_list<int> elementBlocks)
{
  auto* step = new KxFGeometryStep;
  step->m_iStepNumber = number;
  step->m_iState = number;
  for (int id : faceSets) step->m_aIFSIDs.Add(id);
  for (int id : elementBlocks) step->m_aElementBlockIDs.Add(id);
  return step;
}

inline KxFResultStep* ResultStep(int number, std::initializer_list<int> resultBlocks,
                                 const char16_t* name = u"", float time = 0.0f)
{
  auto* step = new KxFResultStep;
  step->m_iStepNumber = number;
  step->m_iState = number;
  step->m_sName = KxString(name);
  step->m_fTime = time;
  for (int id : resultBlocks) step->m_aResultIDs.Add(id);
  return step;
}

// Nodes 0..n-1 at (i, 2i, 3i), with IDs 1000 + i when asked.
inline bool WriteLineNodes(KxFParser& p, int id, int n, bool withIDs)
{
  KxFNodeBlock nodes(&p, id);
  if (!nodes.Allocate(n, withIDs)) return false;
  for (int i = 0; i < n; i++)
    if (!nodes.AddNode(KxVector(i, 2.0f * i, 3.0f * i), withIDs ? 1000 + i : -1)) return false;
  return nodes.WriteBlock();
}

}  // namespace kxfditest
