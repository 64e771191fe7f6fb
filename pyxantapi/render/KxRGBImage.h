#pragma once
// The library's raster image: width x height pixels of 3 bytes (R, G, B) or, in
// KxRGBAImage, 4 bytes (R, G, B, A). Rows run from the bottom row up, the order OpenGL
// reads and writes pixels in, with no padding between rows. Shared by reference count.
#include <cstddef>
#include <memory>

#include "KxColor.h"
#include "KxDataImageEntry.h"
#include "KxError.h"
#include "KxIntPair.h"
#include "KxObject.h"
#include "KxString.h"

class KxDIBSection;

// An entry of the data image manager: ID, name, table index and size are its own.
class KxRGBImage : public KxDataImageEntry, public KxErrorBase {
 public:
  // Image file type codes shared by GetFileType, Load and Save. 900..999 belong to the
  // GUI layer's subclass.
  enum : int {
    FILE_NONE = 0,
    FILE_PPM = 1,
    FILE_SGI = 2,
    FILE_TIFF = 3,
    FILE_BMP = 4,
    FILE_GIF = 5,
    FILE_EPS = 6,
  };

  KxRGBImage();
  // Copies identifier, name, origin and bytes per pixel, then the pixels; the copy's
  // change counter starts at 0.
  KxRGBImage(const KxRGBImage& other);
  // Bytes per pixel are not copied: pixels follow only when both sides already agree.
  KxRGBImage& operator=(const KxRGBImage& other);
  ~KxRGBImage() override;
  bool operator==(const KxRGBImage& other) const;
  bool operator!=(const KxRGBImage& other) const { return !(*this == other); }

  // Slots 3..5. GetFileType detects BMP, then SGI. Load reads BMP (loaded type 4) and SGI
  // (the loaded type stays 0, and the SGI reader records nothing on the image); other
  // types record 1805, a path that is no regular file 1104. Save writes every type; a 4-byte image saves its colours.
  virtual int GetFileType(const KxString& fileName);
  virtual bool Load(const KxString& fileName, int type = FILE_NONE, int* loadedType = nullptr);
  virtual bool Save(int type, const KxString& fileName);

  static int GetID(const KxRGBImage* image) { return image ? image->m_id : -1; }
  int GetID() const override { return m_id; }
  void SetID(int id) override { m_id = id; }
  const KxString& GetName() const override { return m_name; }
  void SetName(const KxString& name) override { m_name = name; }
  int GetOrigin() const { return m_origin; }
  void SetOrigin(int origin) { m_origin = origin; }
  const KxIntPair& GetSize() const override { return m_size; }
  int GetBytesPerPixel() const { return m_bytesPerPixel; }
  // width x height x bytes per pixel as a 64-bit product.
  long long GetDataSize() const;
  unsigned char* GetData() { return m_data; }
  const unsigned char* GetData() const { return m_data; }
  int GetChangeCount() const { return m_changeCount; }
  void SetChangeCount(int count) { m_changeCount = count; }
  void Touch() { m_changeCount++; }
  int GetListIndex() const override { return m_listIndex; }
  void SetListIndex(int index) override { m_listIndex = index; }

  // No bounds checks: x in 0..width-1, y in 0..height-1.
  KxColor3ub GetPixel(int x, int y) const;
  void SetPixel(int x, int y, unsigned char r, unsigned char g, unsigned char b);
  void SetAlpha(int x, int y, unsigned char alpha);
  unsigned char GetAlpha(int x, int y) const;
  void Fill(unsigned char r, unsigned char g, unsigned char b);

  bool Alloc(int width, int height, bool clear);
  void Free();
  bool SetRGBData(const unsigned char* data, int width, int height);
  bool SetRGBAData(const unsigned char* data, int width, int height);
  void SetBytesPerPixel(int bytesPerPixel);

  bool FlipVertical();
  bool FlipHorizontal();
  bool Rotate90Deg();
  bool Rotate180Deg();
  bool Rotate270Deg();
  bool Scale(int newWidth, int newHeight);

  bool Set(const KxRGBImage* source, const KxIntPair* position = nullptr,
           const KxIntPair* size = nullptr);
  bool Set(const KxDIBSection* section, const KxIntPair* position = nullptr,
           const KxIntPair* size = nullptr);
  bool Insert(const KxRGBImage* source, const KxIntPair& position);
  bool Append(const KxRGBImage* other, bool horizontal, int gap, unsigned char r, unsigned char g,
              unsigned char b);

  // Reads the current OpenGL context's colour buffer (front or back) into this image:
  // RGB for 3-byte images, RGBA for 4-byte ones.
  bool CaptureFramebuffer(const KxIntPair& origin, const KxIntPair& size, bool front);
  // gluBuild2DMipmaps on the texture the caller has bound; the caller sets
  // GL_UNPACK_ALIGNMENT to 1 first.
  static bool BuildMipmaps(const KxRGBImage* image);

  // The largest pixel buffer the image makes, in bytes; larger sizes fail with 1002.
  static const long long kMaxDataSize = 0x7FFFFFFFLL;

 protected:
  explicit KxRGBImage(int bytesPerPixel);
  // False, with 1104 naming what the path is, when it names a pipe, a device or a folder,
  // or a file without read permission: the open of a pipe waits for a writer, so no load
  // looks inside one.
  bool CheckRegularFile(const KxString& fileName, const char* where);

 private:
  // Moves a freshly built buffer in place of the pixels, with the given size.
  void Adopt(unsigned char* data, int width, int height);
  // Releases the pixels (size (0, 0)) and bumps the counter.
  void DropPixels();
  // The pixels taken out of the image as DropPixels would release them, kept so that
  // a Set of the same byte count can refill them instead of faulting in a new buffer.
  struct Spare {
    std::unique_ptr<unsigned char[]> data;
    long long bytes = 0;
  };
  Spare TakePixels();
  // Alloc, reusing the spare buffer when it has the byte count needed.
  bool AllocFrom(Spare& spare, int width, int height, bool clear);
  bool Remap(const char* function, bool swapSides, int mode);

  int m_id = -1;
  KxString m_name;
  int m_origin = 99;
  KxIntPair m_size{0, 0};
  unsigned char* m_data = nullptr;
  int m_bytesPerPixel = 3;
  int m_changeCount = 0;
  int m_listIndex = -1;
};

// The raster image behind an entry of the data image manager; null for another kind.
inline KxRGBImage* KxRGBImageOf(KxDataImageEntry* entry)
{
  return dynamic_cast<KxRGBImage*>(entry);
}

class KxRGBAImage : public KxRGBImage {
 public:
  KxRGBAImage();
  KxRGBAImage(const KxRGBAImage& other) = default;
  KxRGBAImage& operator=(const KxRGBAImage& other) = default;
};

// Allocates `bytes` bytes for pixel work, or null when the count is negative, above
// KxRGBImage::kMaxDataSize or cannot be had. Freed with delete[].
unsigned char* KxAllocImageBytes(long long bytes);
