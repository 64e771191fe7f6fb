#pragma once
// Little-endian field stores shared by the image file writers and the bitmap sections,
// whose headers are written byte by byte so that the host's byte order never shows.

inline void KxPutLE16(unsigned char* p, unsigned int v)
{
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

inline void KxPutLE32(unsigned char* p, unsigned long long v)
{
  for (int i = 0; i < 4; i++) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
