/*
 * Builds each file as one string in memory and then writes it to disk. WriteVtu walks the pieces
 * of a Grid and hands every array to WriteArray, which places the values inside the array's
 * element or adds them to a string that all pieces share. In the second case the element keeps
 * only the offset, so the order of the calls fixes the offsets and the shared string goes out
 * once, after the last piece. HexBlock supplies ready data, and WriteCollection joins it with
 * WriteVtu and WritePvd into files on disk.
 */
#pragma once
// Writes small VTK XML unstructured-grid files and collection files for the reader tests,
// the kxdbdump fixtures and the fuzz seeds: every encoding the reader takes (inline
// ASCII, inline base64, appended raw, appended base64), both byte orders, both size
// header widths, plain or in zlib blocks, and polyhedron cells given by their faces.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "../../FileBytes.h"

namespace vtufixture {

enum class Encoding { kAscii, kBase64, kAppendedRaw, kAppendedBase64 };

// Values are flat, with the components of one tuple side by side, so their number must be a
// multiple of `components`. The type name decides both the byte width and the text format.
struct DataArray {
  std::string name;
  std::string type = "Float32";
  int components = 1;
  std::vector<double> values;
};

struct Piece {
  std::vector<double> points;  // x, y, z per point
  // Each offset is the end of its cell in `connectivity`, not its start: two hexahedra give 8, 16.
  // There is one offset and one type per cell, and the cell count written to the file is the size
  // of `offsets`.
  std::vector<long long> connectivity, offsets, types;
  // Written as the "faces" and "faceoffsets" arrays when not empty.
  std::vector<long long> faces, faceOffsets;
  std::vector<DataArray> pointData, cellData;
};

struct Grid {
  std::vector<Piece> pieces;
  Encoding encoding = Encoding::kAscii;
  bool bigEndian = false;
  bool header64 = false;
  // Only declares a compressor. Whether blocks are really compressed depends on zlibBlock alone,
  // so a compressed file needs both set.
  std::string compressor;  // written as the attribute when not empty
  // With the zlib compressor: binary arrays in zlib blocks of this many bytes, the size
  // header encoded apart from the blocks in base64, as the solvers' writers do.
  int zlibBlock = 0;
};

// Every name not listed counts as 4 bytes, which covers Float32, Int32 and UInt32.
inline int TypeSize(const std::string& type)
{
  if (type == "Int8" || type == "UInt8") return 1;
  if (type == "Int16" || type == "UInt16") return 2;
  if (type == "Int64" || type == "UInt64" || type == "Float64") return 8;
  return 4;
}

// Takes the value in the order of a little-endian host and reverses it for big-endian files. With
// a size smaller than the object only the low bytes go out: 258 as two bytes is 02 01, or 01 02 in
// big-endian order.
inline void PutBytes(std::string& out, const void* p, int size, bool bigEndian)
{
  const unsigned char* b = static_cast<const unsigned char*>(p);
  for (int i = 0; i < size; i++) out += char(b[bigEndian ? size - 1 - i : i]);
}

inline void PutValue(std::string& out, const std::string& type, double v, bool bigEndian)
{
  if (type == "Float32") {
    const float f = float(v);
    PutBytes(out, &f, 4, bigEndian);
  } else if (type == "Float64") {
    PutBytes(out, &v, 8, bigEndian);
  } else {
    // Fractions are cut toward zero, and narrower types keep the low bytes: 300 as UInt8 becomes
    // 44. The value must fit in a long long.
    const long long i = (long long)v;
    PutBytes(out, &i, TypeSize(type), bigEndian);  // little-endian host: low bytes first
  }
}

inline std::string Base64(const std::string& bytes)
{
  static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
    // The casts through uint8_t keep bytes above 127 from spreading their sign into the other
    // bits. A short last group is filled with zero bits and padded: the single byte 1 gives
    // "AQ==". Empty input gives an empty string.
    uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
    if (n > 1) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    if (n > 2) v |= uint32_t(uint8_t(bytes[i + 2]));
    out += table[(v >> 18) & 63];
    out += table[(v >> 12) & 63];
    out += n > 1 ? table[(v >> 6) & 63] : '=';
    out += n > 2 ? table[v & 63] : '=';
  }
  return out;
}

// Nine significant digits bring a Float32 back exactly, but may round a Float64: a third becomes
// 0.333333333. Tests that compare ASCII Float64 values need a tolerance.
inline std::string FormatNumber(double v, const std::string& type)
{
  char buffer[64];
  if (type == "Float32" || type == "Float64")
    std::snprintf(buffer, sizeof buffer, "%.9g", v);
  else
    std::snprintf(buffer, sizeof buffer, "%lld", (long long)v);
  return buffer;
}

// Writes one array element; appended payloads go to `appended`.
inline void WriteArray(std::string& out, std::string& appended, const Grid& grid,
                       const std::string& name, const std::string& type, int components,
                       const std::vector<double>& values, const std::string& indent)
{
  out += indent + "<DataArray type=\"" + type + "\" Name=\"" + name + "\"";
  if (components != 1) out += " NumberOfComponents=\"" + std::to_string(components) + "\"";
  std::string payload;
  const bool base64 =
      grid.encoding == Encoding::kBase64 || grid.encoding == Encoding::kAppendedBase64;
  // ASCII arrays skip all of this, so byte order, header width and block size do not affect their
  // values.
  if (grid.encoding != Encoding::kAscii) {
    std::string data;
    for (double v : values) PutValue(data, type, v, grid.bigEndian);
    const int hs = grid.header64 ? 8 : 4;
    if (grid.zlibBlock > 0) {
      const size_t block = size_t(grid.zlibBlock);
      // The block count is rounded up, and `last` is the size of a partial last block, or 0 when
      // the data fills its blocks. With blocks of 100 bytes, 250 bytes give 3 and 50, while 200
      // bytes give 2 and 0.
      const unsigned long long count = (data.size() + block - 1) / block;
      const unsigned long long last = data.size() % block;
      std::string header, blocks;
      // PutBytes may read eight bytes, so the size is first copied into a type that has them
      // whatever the width of size_t.
      const unsigned long long whole = block;
      PutBytes(header, &count, hs, grid.bigEndian);
      PutBytes(header, &whole, hs, grid.bigEndian);
      PutBytes(header, &last, hs, grid.bigEndian);
      for (size_t at = 0; at < data.size(); at += block) {
        const size_t n = data.size() - at < block ? data.size() - at : block;
        std::string z(compressBound(uLong(n)), '\0');
        // Goes in as the room in the buffer and comes back as the compressed length, which the
        // header records and substr cuts to.
        uLongf size = uLongf(z.size());
        compress2(reinterpret_cast<Bytef*>(&z[0]), &size,
                  reinterpret_cast<const Bytef*>(data.data() + at), uLong(n), 6);
        const unsigned long long c = size;
        PutBytes(header, &c, hs, grid.bigEndian);
        blocks += z.substr(0, size);
      }
      // The header is padded on its own so that a reader can decode it before it knows the block
      // lengths. Two blocks with 4-byte words make a 20-byte header, which is 28 characters ending
      // in one '='.
      payload = base64 ? Base64(header) + Base64(blocks) : header + blocks;
    } else {
      // Without blocks the header is a single byte count that leaves itself out, and it is encoded
      // together with the data: three Float32 values give the count 12 and 16 bytes in one base64
      // run.
      const unsigned long long n = data.size();
      PutBytes(payload, &n, hs, grid.bigEndian);
      payload += data;
      if (base64) payload = Base64(payload);
    }
  }
  switch (grid.encoding) {
    case Encoding::kAscii: {
      out += " format=\"ascii\">\n" + indent + "  ";
      for (size_t i = 0; i < values.size(); i++)
        out += (i ? " " : "") + FormatNumber(values[i], type);
      out += "\n" + indent + "</DataArray>\n";
      break;
    }
    case Encoding::kBase64:
      out += " format=\"binary\">\n" + indent + "  " + payload + "\n" + indent + "</DataArray>\n";
      break;
    case Encoding::kAppendedRaw:
    case Encoding::kAppendedBase64:
      // The offset must be taken before the payload is added. It counts characters as stored, so
      // for base64 it counts encoded text, not decoded bytes.
      out += " format=\"appended\" offset=\"" + std::to_string(appended.size()) + "\"/>\n";
      appended += payload;
      break;
  }
}

inline std::string WriteVtu(const Grid& grid)
{
  std::string out = "<?xml version=\"1.0\"?>\n<VTKFile type=\"UnstructuredGrid\" version=\"1.0\"";
  out += grid.bigEndian ? " byte_order=\"BigEndian\"" : " byte_order=\"LittleEndian\"";
  out += grid.header64 ? " header_type=\"UInt64\"" : " header_type=\"UInt32\"";
  if (!grid.compressor.empty()) out += " compressor=\"" + grid.compressor + "\"";
  out += ">\n  <UnstructuredGrid>\n";
  std::string appended;
  for (const Piece& piece : grid.pieces) {
    out += "    <Piece NumberOfPoints=\"" + std::to_string(piece.points.size() / 3) +
           "\" NumberOfCells=\"" + std::to_string(piece.offsets.size()) + "\">\n";
    for (int section = 0; section < 2; section++) {
      const std::vector<DataArray>& list = section == 0 ? piece.pointData : piece.cellData;
      if (list.empty()) continue;
      out += section == 0 ? "      <PointData>\n" : "      <CellData>\n";
      for (const DataArray& a : list)
        WriteArray(out, appended, grid, a.name, a.type, a.components, a.values, "        ");
      out += section == 0 ? "      </PointData>\n" : "      </CellData>\n";
    }
    out += "      <Points>\n";
    // Coordinates are rounded to Float32 here, though Piece holds them as doubles.
    WriteArray(out, appended, grid, "Points", "Float32", 3, piece.points, "        ");
    out += "      </Points>\n      <Cells>\n";
    // WriteArray takes doubles, so ids stay exact only up to 2^53.
    auto asDouble = [](const std::vector<long long>& v) {
      return std::vector<double>(v.begin(), v.end());
    };
    WriteArray(out, appended, grid, "connectivity", "Int64", 1, asDouble(piece.connectivity),
               "        ");
    WriteArray(out, appended, grid, "offsets", "Int64", 1, asDouble(piece.offsets), "        ");
    WriteArray(out, appended, grid, "types", "UInt8", 1, asDouble(piece.types), "        ");
    // `faces` alone decides: face offsets without faces are left out.
    if (!piece.faces.empty()) {
      WriteArray(out, appended, grid, "faces", "Int64", 1, asDouble(piece.faces), "        ");
      WriteArray(out, appended, grid, "faceoffsets", "Int64", 1, asDouble(piece.faceOffsets),
                 "        ");
    }
    out += "      </Cells>\n    </Piece>\n";
  }
  out += "  </UnstructuredGrid>\n";
  if (grid.encoding == Encoding::kAppendedRaw || grid.encoding == Encoding::kAppendedBase64) {
    // The underscore marks the start of the data, and offset 0 is the character right after it.
    out += std::string("  <AppendedData encoding=\"") +
           (grid.encoding == Encoding::kAppendedRaw ? "raw" : "base64") + "\">\n   _";
    out += appended + "\n  </AppendedData>\n";
  }
  out += "</VTKFile>\n";
  return out;
}

// A cleared flag leaves its attribute out of the file, and the value beside it is then ignored.
struct DataSet {
  double timestep = 0;
  bool hasTimestep = true;
  int part = 0;
  bool hasPart = true;
  std::string file;
};

inline std::string WritePvd(const std::vector<DataSet>& sets)
{
  std::string out =
      "<?xml version=\"1.0\"?>\n<VTKFile type=\"Collection\" version=\"0.1\">\n  <Collection>\n";
  for (const DataSet& s : sets) {
    out += "    <DataSet";
    if (s.hasTimestep) out += " timestep=\"" + FormatNumber(s.timestep, "Float64") + "\"";
    if (s.hasPart) out += " part=\"" + std::to_string(s.part) + "\"";
    out += " file=\"" + s.file + "\"/>\n";
  }
  out += "  </Collection>\n</VTKFile>\n";
  return out;
}

// A block of nx x ny x nz unit hexahedra starting at `origin` along x, with the point
// scalar "Temperature" (x + 10 y + 100 z + shift), the point vector "Velocity" (x, y,
// shift), the cell scalar "Pressure" (cell index + shift) and the 6-component cell
// result "Stress" (component c of cell i: i + c / 10 + shift).
inline Piece HexBlock(int nx, int ny, int nz, double origin, double shift)
{
  Piece p;
  // Point index with x running fastest, then y, then z. It must match the order of the loops that
  // add the points: with nx = 2 and ny = 1, at(1, 1, 1) is (1 * 2 + 1) * 3 + 1 = 10.
  auto at = [&](int i, int j, int k) { return (long long)((k * (ny + 1) + j) * (nx + 1) + i); };
  DataArray t{"Temperature", "Float64", 1, {}}, v{"Velocity", "Float32", 3, {}};
  for (int k = 0; k <= nz; k++)
    for (int j = 0; j <= ny; j++)
      for (int i = 0; i <= nx; i++) {
        p.points.insert(p.points.end(), {origin + i, double(j), double(k)});
        t.values.push_back(origin + i + 10.0 * j + 100.0 * k + shift);
        v.values.insert(v.values.end(), {origin + i, double(j), shift});
      }
  DataArray pressure{"Pressure", "Float32", 1, {}}, stress{"Stress", "Float32", 6, {}};
  long long cell = 0;
  for (int k = 0; k < nz; k++)
    for (int j = 0; j < ny; j++)
      for (int i = 0; i < nx; i++, cell++) {
        // VTK's corner order for a hexahedron: around the lower face, then around the upper face
        // from the same corner.
        p.connectivity.insert(
            p.connectivity.end(),
            {at(i, j, k), at(i + 1, j, k), at(i + 1, j + 1, k), at(i, j + 1, k), at(i, j, k + 1),
             at(i + 1, j, k + 1), at(i + 1, j + 1, k + 1), at(i, j + 1, k + 1)});
        p.offsets.push_back((long long)p.connectivity.size());
        p.types.push_back(12);
        pressure.values.push_back(double(cell) + shift);
        // Dividing by 10.0 keeps the fraction: component 3 of cell 2 with shift 1 is 3.3.
        for (int c = 0; c < 6; c++) stress.values.push_back(double(cell) + c / 10.0 + shift);
      }
  // The arrays are copied, so this has to follow the loops that fill them.
  p.pointData = {t, v};
  p.cellData = {pressure, stress};
  return p;
}

// The length is passed on because appended raw data can contain zero bytes.
inline bool WriteText(const std::string& path, const std::string& text)
{
  return testfiles::WriteBytes(path, text.data(), text.size());
}

// The two-part collection of the fixtures: parts 1 and 2 over `steps` timesteps
// (0, 0.5, 1, ...), part 1 written inline ASCII, part 2 alternately inline base64 and
// appended raw; files "<stem>_<part>_<step>.vtu" beside "<stem>.pvd" in `folder`.
inline bool WriteCollection(const std::string& folder, const std::string& stem, int steps)
{
  std::vector<DataSet> sets;
  for (int s = 0; s < steps; s++)
    for (int part = 1; part <= 2; part++) {
      Grid grid;
      // Part 1 has two cells from x = 0 to 2 and part 2 has one from 2 to 3, so they touch at x =
      // 2 but each has its own points there. The step is the shift, so shifted results grow by 1
      // per step.
      grid.pieces.push_back(HexBlock(part == 1 ? 2 : 1, 1, 1, part == 1 ? 0.0 : 2.0, s));
      grid.encoding =
          part == 1 ? Encoding::kAscii : (s % 2 == 0 ? Encoding::kBase64 : Encoding::kAppendedRaw);
      const std::string name = stem + "_" + std::to_string(part) + "_" + std::to_string(s) + ".vtu";
      // The first failed write ends the run: files already written stay, and the collection file,
      // written last, is not reached.
      if (!WriteText(folder + "/" + name, WriteVtu(grid))) return false;
      sets.push_back({0.5 * s, true, part, true, name});
    }
  return WriteText(folder + "/" + stem + ".pvd", WritePvd(sets));
}

}  // namespace vtufixture
