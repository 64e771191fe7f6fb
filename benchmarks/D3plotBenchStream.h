#pragma once
// Large d3plot files for the benchmarks, written in pieces: a word stream that converts
// and appends a million words at a time, so that no word list of the whole file exists,
// and the geometry of a cube of n x n x n cells (nodes, one hexahedron and one shell per
// cell, materials 1 and 2) as the d3plot benchmarks of both readers use it.
#include <cstdio>
#include <string>
#include <vector>

#include "../tests/common/D3plotFixtureWriter.h"
#include "platform/FileSystem.h"

namespace d3bench {

class WordStream {
 public:
  WordStream(FILE* file, int format, bool swap) : m_file(file), m_format(format), m_swap(swap) {}
  ~WordStream() { Flush(); }
  WordStream(const WordStream&) = delete;
  WordStream& operator=(const WordStream&) = delete;
  void Put(const d3fixture::Word& w)
  {
    m_words.push_back(w);
    if (m_words.size() >= (1u << 20)) Flush();
  }
  void Flush()
  {
    const std::string bytes = d3fixture::Bytes(m_words, m_format, m_swap);
    std::fwrite(bytes.data(), 1, bytes.size(), m_file);
    m_words.clear();
  }

 private:
  FILE* m_file;
  int m_format;
  bool m_swap;
  std::vector<d3fixture::Word> m_words;
};

// The control words of the cube: element lists of the right length without nodes.
inline d3fixture::Model CubeModel(int n)
{
  d3fixture::Model m;
  m.numnp = (n + 1) * (n + 1) * (n + 1);
  m.solids.resize(size_t(n) * n * n);
  m.shells.resize(size_t(n) * n * n);
  return m;
}

// A file of the benchmarks in a folder of this run's own temporary folder, which goes with
// everything in it when the program ends: the walk's sparse file alone spans 8.6 GB, and a
// shared machine's temporary place must not keep such files between runs.
inline std::string FilePath(const std::string& folder, const std::string& name)
{
  const std::string dir = platform::PrivateTempDir() + folder + "/";
  platform::MakeDirectory(dir);
  return dir + name;
}

// The cube's control words as a current solver writes them (dimension word 4).
inline d3fixture::Model CurrentCubeModel(int n)
{
  d3fixture::Model m = CubeModel(n);
  m.ndim = 4;
  return m;
}

// Nodes, hexahedra and shells of the cube, after its header.
inline void PutCubeGeometry(WordStream& stream, int n)
{
  auto at = [&](int i, int j, int k) { return (k * (n + 1) + j) * (n + 1) + i + 1; };
  for (int k = 0; k <= n; k++)
    for (int j = 0; j <= n; j++)
      for (int i = 0; i <= n; i++)
        for (int c : {i, j, k}) stream.Put(d3fixture::F(c));
  for (int k = 0; k < n; k++)
    for (int j = 0; j < n; j++)
      for (int i = 0; i < n; i++)
        for (int v :
             {at(i, j, k), at(i + 1, j, k), at(i + 1, j + 1, k), at(i, j + 1, k), at(i, j, k + 1),
              at(i + 1, j, k + 1), at(i + 1, j + 1, k + 1), at(i, j + 1, k + 1), 1})
          stream.Put(d3fixture::I(v));
  for (int k = 0; k < n; k++)
    for (int j = 0; j < n; j++)
      for (int i = 0; i < n; i++)
        for (int v : {at(i, j, k), at(i + 1, j, k), at(i + 1, j + 1, k), at(i, j + 1, k), 2})
          stream.Put(d3fixture::I(v));
}

}  // namespace d3bench
