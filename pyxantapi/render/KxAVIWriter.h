#pragma once
// A RIFF AVI movie of uncompressed device-independent bitmaps: one video stream, frames
// at a fixed rate, 8 bits (the GIF writer's 3-3-2 palette with its dithering), 16 bits
// (5-5-5) or 24 bits per pixel, rows bottom-up and padded to four bytes, with an index.
// The headers are written with the first frame's place held and completed on Close, so
// frames are streamed to the file as they come, converted a block of rows at a time so
// that what is written is still in the cache.
#include <cstdint>
#include <vector>

#include "KxError.h"
#include "KxString.h"

class KxFile;

class KxAVIWriter : public KxErrorBase {
 public:
  KxAVIWriter();
  ~KxAVIWriter();
  KxAVIWriter(const KxAVIWriter&) = delete;
  KxAVIWriter& operator=(const KxAVIWriter&) = delete;

  // False (1004) for a side outside 1..32768, frames per second below 1 or bits other
  // than 8, 16 and 24; 1005 for a frame above 1 GB; 1102 when the file cannot be created.
  bool Open(const KxString& fileName, int width, int height, int framesPerSecond, int bitsPerPixel);
  // Pixels bottom-up, 3 bytes R, G, B, of the size given to Open. False with 1106 on a
  // write error, 1005 when the file would outgrow the 32-bit sizes of RIFF.
  bool AddFrame(const unsigned char* pixels);
  // Writes the index and the final sizes; false (1106 / 1108) when that fails.
  bool Close();
  // Closes without completing and removes the file.
  void Discard();
  int GetNumFrames() const { return m_frames; }
  // The bytes of one frame in the file.
  uint32_t GetFrameBytes() const { return m_frameBytes; }

 private:
  bool WriteHeaders();
  // Rows [first, first + count) of the picture, bottom-up, in the file's pixel format.
  void ConvertRows(const unsigned char* pixels, int first, int count, unsigned char* out);

  KxFile* m_file;
  KxString m_fileName;
  int m_width = 0, m_height = 0, m_fps = 0, m_bits = 0;
  uint32_t m_rowBytes = 0, m_frameBytes = 0;
  int m_frames = 0;
  uint64_t m_moviBytes = 0;            // bytes of the frame chunks written so far
  std::vector<unsigned char> m_block;  // converted rows waiting to be written
  int m_blockRows = 1;
};
