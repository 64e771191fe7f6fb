// Damaged CGNS files, HDF5 and ADF, through the kit's CGNS open: the input's first byte
// picks the file, the rest damages it.
//   0   the rest of the input is the file itself;
//   1-4 a file written here by the CGNS library (HDF5 and ADF, each with and without
//       flow solutions), 5-7 the shared real files (when the collection is there), damaged
//       by edits of five bytes each: a 24-bit offset (little-endian, taken modulo the
//       file's size), an operation (even: exclusive-or with the value, odd below 0x80: the
//       byte set to the value, from 0x80: the file cut there) and the value.
// The file is opened through the kit's CGNS library, every dataset read and the library
// closed: the open must end in the kit's codes whatever the CGNS and HDF5 libraries make
// of the bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CgnsFuzzWriter.h"
#include "FuzzFile.h"
#include "vdm/vdm_CGNSVLib.h"

namespace {

// The structure writer's input for the files written here: two zones of either kind with
// coordinates, sections, interfaces and, in the first, solutions and boundary conditions.
const uint8_t kCgdPlain[] = {0, 1, 3, 2, 0, 4, 4, 3, 0, 1,  2,  3,  9, 2, 17, 5, 6,
                             1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0,  0};
const uint8_t kCgdFlow[] = {0, 1, 3, 1, 1, 5, 4, 3, 2, 0, 1, 2, 3, 2, 1, 1, 2, 1,
                            1, 4, 4, 2, 7, 1, 3, 2, 1, 5, 6, 7, 8, 1, 2, 1, 1, 0,
                            1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 1, 3, 5, 7, 9, 1, 0};

std::string CgdWritten(int which)
{
  const bool adf = which == 2 || which == 4;
  const bool flow = which >= 3;
  static std::string written[5];
  std::string& path = written[which];
  if (!path.empty()) return path;
  path = fuzz::ScratchFile("cgnsbase") + std::to_string(which) + ".cgns";
  std::vector<uint8_t> bytes(flow ? std::begin(kCgdFlow) : std::begin(kCgdPlain),
                             flow ? std::end(kCgdFlow) : std::end(kCgdPlain));
  // The writer's first byte picks the file type: odd is ADF.
  bytes[0] = adf ? 1 : 0;
  cgnsfuzz::CgnsFuzzBytes in{bytes.data(), bytes.size()};
  cgnsfuzz::CgnsFuzzWrite(in, path);
  return path;
}

std::string CgdReal(int which)
{
  static const char* const kFiles[3] = {"cgnslib_vers-3000.cgns", "sqnz_s.adf.cgns",
                                        "cgnslib_vers-4400.cgns"};
  const char* root = std::getenv("PX_REAL_DATA");
  return std::string(root && *root ? root : "/work/shared/data/real") + "/cgns/" +
         kFiles[which - 5];
}

std::string CgdBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0 || size > (1u << 20)) return 0;
  const int which = data[0] % 8;
  std::string file;
  if (which == 0) {
    file.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  } else {
    static std::string bases[8];
    if (bases[which].empty())
      bases[which] = CgdBytes(which <= 4 ? CgdWritten(which) : CgdReal(which));
    file = bases[which];
    if (file.empty()) return 0;
    for (size_t at = 1; at + 5 <= size && !file.empty(); at += 5) {
      const size_t offset =
          (size_t(data[at]) | size_t(data[at + 1]) << 8 | size_t(data[at + 2]) << 16) % file.size();
      const uint8_t op = data[at + 3], value = data[at + 4];
      if (op >= 0x80)
        file.resize(offset);
      else if (op & 1)
        file[offset] = char(value);
      else
        file[offset] = char(uint8_t(file[offset]) ^ value);
    }
  }
  const std::string path = fuzz::ScratchFile("cgnsdamaged") + ".cgns";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
  }
  vdm_CGNSVLib* lib = vdm_CGNSVLibBegin();
  if (!lib) return 0;
  vdm_CGNSVLibOpen(lib, 0, path.c_str(), 26);
  if (vdm_CGNSVLibError(lib) == 0) cgnsfuzz::CgnsFuzzReadAll(lib, 0);
  vdm_CGNSVLibClose(lib);
  vdm_CGNSVLibError(lib);
  vdm_CGNSVLibEnd(lib);
  std::remove(path.c_str());
  return 0;
}
