#pragma once
// The GIF87a writer. Every file carries one fixed palette, a 3-3-2 colour cube (index
// r + 8 g + 64 b for red and green levels 0..7 and blue levels 0..3); pixels are
// brightened by a gamma of 2/3 and mapped into the cube by 4 x 4 ordered dithering, then
// LZW-compressed. Each call keeps its own encoder state, so calls may run on several
// threads at once.
#include <cstdint>

#include "KxIntPair.h"
#include "KxString.h"

class KxFile;

// Pixels bottom-up, 3 bytes R, G, B. False for a side outside 1..65535 (the header holds
// 16 bits), when the file cannot be created ("Cannot create file: %s" as a debug-error
// report), on a stream error (the file stays partial) or when closing fails ("Cannot
// close file: %s").
bool KxImageSaveRGBDataToGIF(const unsigned char* pixels, const KxIntPair& size,
                             const KxString& fileName);

// The palette entry of an index, and the index a pixel gets at column x of picture row y
// (rows counted from the top). Both are what the writer uses.
void KxGIFPaletteEntry(int index, unsigned char rgb[3]);
int KxGIFDitherIndex(unsigned char r, unsigned char g, unsigned char b, int x, int y);
// The gamma table's value of a channel byte.
int KxGIFGamma(unsigned char v);

// An animated GIF89a file: the same palette and dithering, each frame a whole picture
// with its delay and an optional transparent palette index, and a looping extension.
class KxAnimGIFWriter {
 public:
  KxAnimGIFWriter();
  ~KxAnimGIFWriter();
  KxAnimGIFWriter(const KxAnimGIFWriter&) = delete;
  KxAnimGIFWriter& operator=(const KxAnimGIFWriter&) = delete;

  // `loops` 0 repeats for ever. False for a side or loop count outside 16 bits or when
  // the file cannot be created.
  bool Open(const KxString& fileName, int width, int height, int loops);
  // Pixels bottom-up, 3 bytes R, G, B, of the size given to Open; `transparentIndex`
  // below 0 for none.
  bool AddFrame(const unsigned char* pixels, int delayCentiseconds, int transparentIndex);
  // Writes the trailer and puts the movie in place of the file that stood at the name;
  // false when that or closing fails, and nothing is left of the movie.
  bool Close();
  // Leaves the movie unfinished: nothing of it is kept.
  void Discard();
  // Why the file could not be made or written, naming it and the cause; empty when
  // nothing failed.
  KxString GetFailure();
  int GetNumFrames() const { return m_frames; }

 private:
  KxFile* m_file;
  KxString m_fileName;
  int m_width = 0, m_height = 0, m_frames = 0;
};
