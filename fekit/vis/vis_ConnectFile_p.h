#pragma once
// Kit-internal: what the mesh file readers and writers of vis_Connect share.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vsy/vsy_Mem.h"

namespace vis_connectfile {

// A growable array through the kit's allocation hooks. Push and Reserve
// answer false when memory runs out (the contents stay as they were).
template <typename T>
class Buf {
 public:
  Buf() = default;
  Buf(const Buf&) = delete;
  Buf& operator=(const Buf&) = delete;
  ~Buf() { vsy_Free(m_data); }

  bool Reserve(size_t n)
  {
    if (n <= m_cap) return true;
    size_t cap = m_cap < 64 ? 64 : m_cap;
    while (cap < n) cap += cap / 2;
    if (cap > SIZE_MAX / sizeof(T)) return false;
    T* d = static_cast<T*>(vsy_Realloc(m_data, cap * sizeof(T)));
    if (!d) return false;
    m_data = d;
    m_cap = cap;
    return true;
  }
  bool Push(const T& v)
  {
    if (m_size == m_cap && !Reserve(m_size + 1)) return false;
    m_data[m_size++] = v;
    return true;
  }
  bool Resize(size_t n)
  {
    if (!Reserve(n)) return false;
    if (n > m_size) std::memset(static_cast<void*>(m_data + m_size), 0, (n - m_size) * sizeof(T));
    m_size = n;
    return true;
  }
  // Resize for entries the caller writes at once: nothing is zeroed.
  bool Extend(size_t n)
  {
    if (!Reserve(n)) return false;
    m_size = n;
    return true;
  }
  void Clear() { m_size = 0; }
  // Exchanges the contents of the two arrays.
  void Swap(Buf* o)
  {
    T* d = m_data;
    const size_t n = m_size, c = m_cap;
    m_data = o->m_data, m_size = o->m_size, m_cap = o->m_cap;
    o->m_data = d, o->m_size = n, o->m_cap = c;
  }
  // Takes the first n reserved entries as they are (n within the capacity).
  void SetSize(size_t n) { m_size = n <= m_cap ? n : m_cap; }
  T* Data() { return m_data; }
  const T* Data() const { return m_data; }
  size_t Size() const { return m_size; }
  T& operator[](size_t i) { return m_data[i]; }
  const T& operator[](size_t i) const { return m_data[i]; }

 private:
  T* m_data = nullptr;
  size_t m_size = 0;
  size_t m_cap = 0;
};

// path followed by ext, NUL-terminated; false when memory runs out. File
// names are as long as the caller makes them.
inline bool JoinName(const char* path, const char* ext, Buf<char>* out)
{
  const size_t a = std::strlen(path), b = std::strlen(ext);
  if (!out->Resize(a + b + 1)) return false;
  std::memcpy(out->Data(), path, a);
  std::memcpy(out->Data() + a, ext, b + 1);
  return true;
}

// Bytes of the window the native reader takes a file through; tests and
// fuzzing make it small so that records and numbers run across its end.
size_t& ReadWindow();

}  // namespace vis_connectfile
