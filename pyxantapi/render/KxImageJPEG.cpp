#include "KxImageJPEG.h"

#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jerror.h>
#include <jpeglib.h>

#include "KxByteStream.h"
#include "KxFile.h"
#include "KxRGBImage.h"
#include "KxTrace.h"

// The codec's error exit must not return: it leaves through a long jump to the call that
// started the work, which destroys the codec there. Between setjmp and the codec calls
// no object with a destructor is created, so the jump skips nothing that needs cleaning
// up; everything the codec allocates lives in its own pools and goes with it.

namespace {

const unsigned int kBufferSize = 4096;

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// The codec's own texts are formatted and dropped: the caller only learns false.
void OutputMessage(j_common_ptr cinfo)
{
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
}

void ErrorExit(j_common_ptr cinfo)
{
  (*cinfo->err->output_message)(cinfo);
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void SetupErrors(ErrorManager& errors)
{
  jpeg_std_error(&errors.pub);
  errors.pub.error_exit = ErrorExit;
  errors.pub.output_message = OutputMessage;
}

struct SourceManager {
  jpeg_source_mgr pub;
  const KxStreamFunctions* functions;
  void* handle;
  JOCTET* buffer;
  bool startOfFile;
};

void InitSource(j_decompress_ptr cinfo)
{
  reinterpret_cast<SourceManager*>(cinfo->src)->startOfFile = true;
}

boolean FillInputBuffer(j_decompress_ptr cinfo)
{
  SourceManager* src = reinterpret_cast<SourceManager*>(cinfo->src);
  size_t got = src->functions->read(src->buffer, 1, kBufferSize, src->handle);
  if (got == 0) {
    if (src->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    // Data that ends early is finished with an end-of-image marker, so what was read
    // still makes a picture.
    WARNMS(cinfo, JWRN_JPEG_EOF);
    src->buffer[0] = 0xFF;
    src->buffer[1] = JPEG_EOI;
    got = 2;
  }
  src->pub.next_input_byte = src->buffer;
  src->pub.bytes_in_buffer = got;
  src->startOfFile = false;
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count)
{
  if (count <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  while (count > static_cast<long>(src->bytes_in_buffer)) {
    count -= static_cast<long>(src->bytes_in_buffer);
    FillInputBuffer(cinfo);
  }
  src->next_input_byte += count;
  src->bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr) {}

struct DestinationManager {
  jpeg_destination_mgr pub;
  const KxStreamFunctions* functions;
  void* handle;
  JOCTET* buffer;
};

void InitDestination(j_compress_ptr cinfo)
{
  DestinationManager* dest = reinterpret_cast<DestinationManager*>(cinfo->dest);
  dest->buffer = static_cast<JOCTET*>(
      (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, kBufferSize));
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = kBufferSize;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo)
{
  DestinationManager* dest = reinterpret_cast<DestinationManager*>(cinfo->dest);
  if (dest->functions->write(dest->buffer, 1, kBufferSize, dest->handle) != kBufferSize)
    ERREXIT(cinfo, JERR_FILE_WRITE);
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = kBufferSize;
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo)
{
  DestinationManager* dest = reinterpret_cast<DestinationManager*>(cinfo->dest);
  const unsigned int left = kBufferSize - static_cast<unsigned int>(dest->pub.free_in_buffer);
  if (left > 0 && dest->functions->write(dest->buffer, 1, left, dest->handle) != left)
    ERREXIT(cinfo, JERR_FILE_WRITE);
}

// Rows handed to the codec per call.
const int kRowsPerCall = 16;

// The largest picture decoded, in pixels; settable.
std::atomic<long long> g_maxJPEGPixels{KxJPEGDefaultMaxPixels};

// Huffman coding spends at least one bit on every MCU of a scan, and an MCU covers at
// most 32 x 32 pixels: a stream of n bytes cannot hold more than n x 8 x 1024 pixels.
// (The flattest real pictures come to about 170 pixels a byte.) Arithmetic coding has no
// such floor, so only the pixel limit bounds it.
const long long kMaxPixelsPerHuffmanByte = 8 * 1024;

// The bytes from the stream's position to its end; -1 when the stream cannot tell.
long long RemainingBytes(const KxStreamFunctions& functions, void* handle)
{
  if (!functions.seek || !functions.tell) return -1;
  const int start = functions.tell(handle);
  if (start < 0) return -1;
  // The end may lie beyond what tell can answer (a file above 2 GB): the position goes
  // back to the start whatever the answer.
  const int end = functions.seek(handle, 0, 2) == 0 ? functions.tell(handle) : -1;
  if (functions.seek(handle, start, 0) != 0 || end < start) return -1;
  return static_cast<long long>(end) - start;
}

// Whether the frame the header announced may be decoded: within the pixel limit, and
// for Huffman coding no more than the stream's bytes can hold. Checked before the codec
// or the image allocates anything for the picture.
bool FrameFitsStream(const jpeg_decompress_struct& cinfo, long long streamBytes)
{
  const long long pixels = static_cast<long long>(cinfo.image_width) * cinfo.image_height;
  if (pixels > g_maxJPEGPixels.load(std::memory_order_relaxed)) return false;
  if (streamBytes < 0 || cinfo.arith_code) return true;
  return pixels / kMaxPixelsPerHuffmanByte <= streamBytes;
}

}  // namespace

void KxJPEGSetMaxPixels(long long pixels)
{
  g_maxJPEGPixels.store(pixels < 0 ? 0 : pixels, std::memory_order_relaxed);
}

long long KxJPEGGetMaxPixels()
{
  return g_maxJPEGPixels.load(std::memory_order_relaxed);
}

bool KxJPEGRead(const KxStreamFunctions& functions, void* handle, KxRGBImage* image)
{
  if (!handle || !image) return false;
  const long long streamBytes = RemainingBytes(functions, handle);
  jpeg_decompress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);  // so a failed create leaves nothing to free
  ErrorManager errors;
  SetupErrors(errors);
  cinfo.err = &errors.pub;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  j_common_ptr common = reinterpret_cast<j_common_ptr>(&cinfo);
  SourceManager* src = static_cast<SourceManager*>(
      (*cinfo.mem->alloc_small)(common, JPOOL_PERMANENT, sizeof(SourceManager)));
  src->functions = &functions;
  src->handle = handle;
  src->buffer =
      static_cast<JOCTET*>((*cinfo.mem->alloc_small)(common, JPOOL_PERMANENT, kBufferSize));
  src->startOfFile = true;
  src->pub.init_source = InitSource;
  src->pub.fill_input_buffer = FillInputBuffer;
  src->pub.skip_input_data = SkipInputData;
  src->pub.resync_to_restart = jpeg_resync_to_restart;
  src->pub.term_source = TermSource;
  src->pub.bytes_in_buffer = 0;
  src->pub.next_input_byte = nullptr;
  cinfo.src = &src->pub;
  jpeg_save_markers(&cinfo, JPEG_COM, 0xFFFF);
  for (int m = 0; m < 16; m++) jpeg_save_markers(&cinfo, JPEG_APP0 + m, 0xFFFF);
  jpeg_read_header(&cinfo, TRUE);
  // A cut stream is completed with an end marker, so a header alone would make the
  // codec fill every pixel it claims: a few hundred bytes could ask for gigabytes.
  if (!FrameFitsStream(cinfo, streamBytes)) {
    KxTraceMessage("JPEG image too large for its data.");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  cinfo.scale_num = 1;
  cinfo.scale_denom = 1;
  // The component count is known before decoding starts; asking now spares a large
  // progressive picture from being decoded only to be refused.
  jpeg_calc_output_dimensions(&cinfo);
  const int bytesPerPixel = image->GetBytesPerPixel();
  if (cinfo.output_components != 3 || bytesPerPixel < 3) {
    if (cinfo.output_components != 3) KxTraceMessage("Input JPEG image is not 24 bit.");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_start_decompress(&cinfo);
  const int width = static_cast<int>(cinfo.output_width);
  const int height = static_cast<int>(cinfo.output_height);
  if (!image->Alloc(width, height, true) || !image->GetData()) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  unsigned char* pixels = image->GetData();
  const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
  // 3-byte images take the scanlines in place, top row into the last image row; wider
  // pixels go through a row buffer of the codec's own.
  JSAMPARRAY spare = nullptr;
  if (bytesPerPixel != 3)
    spare = (*cinfo.mem->alloc_sarray)(common, JPOOL_IMAGE, static_cast<JDIMENSION>(width) * 3,
                                       kRowsPerCall);
  JSAMPROW rows[kRowsPerCall];
  while (cinfo.output_scanline < cinfo.output_height) {
    const int first = static_cast<int>(cinfo.output_scanline);
    int count = height - first < kRowsPerCall ? height - first : kRowsPerCall;
    for (int k = 0; k < count; k++)
      rows[k] = spare ? spare[k] : pixels + rowBytes * static_cast<size_t>(height - 1 - first - k);
    count = static_cast<int>(jpeg_read_scanlines(&cinfo, rows, static_cast<JDIMENSION>(count)));
    if (spare)
      for (int k = 0; k < count; k++) {
        unsigned char* t = pixels + rowBytes * static_cast<size_t>(height - 1 - first - k);
        const unsigned char* s = spare[k];
        for (int x = 0; x < width; x++, s += 3, t += bytesPerPixel) {
          t[0] = s[0];
          t[1] = s[1];
          t[2] = s[2];
          t[3] = 255;
        }
      }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  image->Touch();
  return true;
}

bool KxJPEGWrite(const KxStreamFunctions& functions, const KxRGBImage* image, void* handle)
{
  if (!image || !image->GetData() || !handle) return false;
  const int width = image->GetSize().first, height = image->GetSize().second;
  const int bytesPerPixel = image->GetBytesPerPixel();
  if (width <= 0 || height <= 0 || bytesPerPixel < 3) return false;
  const unsigned char* pixels = image->GetData();
  const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
  jpeg_compress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  ErrorManager errors;
  SetupErrors(errors);
  cinfo.err = &errors.pub;
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  j_common_ptr common = reinterpret_cast<j_common_ptr>(&cinfo);
  DestinationManager* dest = static_cast<DestinationManager*>(
      (*cinfo.mem->alloc_small)(common, JPOOL_PERMANENT, sizeof(DestinationManager)));
  dest->functions = &functions;
  dest->handle = handle;
  dest->buffer = nullptr;
  dest->pub.init_destination = InitDestination;
  dest->pub.empty_output_buffer = EmptyOutputBuffer;
  dest->pub.term_destination = TermDestination;
  cinfo.dest = &dest->pub;
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 100, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  // The stream starts with the top row, the image's last; the codec only reads the rows
  // it is given, so 3-byte rows go to it in place.
  JSAMPARRAY spare = nullptr;
  if (bytesPerPixel != 3)
    spare = (*cinfo.mem->alloc_sarray)(common, JPOOL_IMAGE, static_cast<JDIMENSION>(width) * 3,
                                       kRowsPerCall);
  JSAMPROW rows[kRowsPerCall];
  while (cinfo.next_scanline < cinfo.image_height) {
    const int first = static_cast<int>(cinfo.next_scanline);
    const int count = height - first < kRowsPerCall ? height - first : kRowsPerCall;
    for (int k = 0; k < count; k++) {
      const unsigned char* s = pixels + rowBytes * static_cast<size_t>(height - 1 - first - k);
      if (!spare) {
        rows[k] = const_cast<JSAMPROW>(s);
        continue;
      }
      unsigned char* t = spare[k];
      for (int x = 0; x < width; x++, s += bytesPerPixel, t += 3) {
        t[0] = s[0];
        t[1] = s[1];
        t[2] = s[2];
      }
      rows[k] = spare[k];
    }
    jpeg_write_scanlines(&cinfo, rows, static_cast<JDIMENSION>(count));
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

bool KxJPEGLoadFile(KxRGBImage* image, const KxString& fileName)
{
  KxFile file;
  if (!file.Open(fileName, KxFile::READ)) {
    KxTraceMessage("Could not open input file!");
    return false;
  }
  KxStreamFunctions functions;
  KxInitFileStreamFunctions(functions);
  const bool ok = KxJPEGRead(functions, file.GetFileHandle(), image);
  file.Close();
  return ok;
}

bool KxJPEGSaveFile(const KxRGBImage* image, const KxString& fileName)
{
  KxFile file;
  if (!file.OpenReplacing(fileName, KxFile::WRITE)) {
    KxTraceMessage("Could not open output file!");
    return false;
  }
  KxStreamFunctions functions;
  KxInitFileStreamFunctions(functions);
  // The last bytes leave the stream's buffer only at the close: a failure there is a
  // failed save. The picture takes the place of a file at the name only when whole.
  if (!KxJPEGWrite(functions, image, file.GetFileHandle())) {
    file.Discard();
    return false;
  }
  return file.Close();
}

bool KxJPEGDecodeFromMemory(KxRGBImage* image, const unsigned char* bytes, int length)
{
  if (!bytes || length <= 0) return false;
  void* stream = KxCreateMemoryStream(bytes, length);
  if (!stream) return false;
  KxStreamFunctions functions;
  KxInitMemoryStreamFunctions(functions);
  const bool ok = KxJPEGRead(functions, stream, image);
  KxFreeMemoryStream(stream);
  return ok;
}

unsigned char* KxJPEGEncodeToMemory(const KxRGBImage* image, int* length)
{
  if (length) *length = 0;
  void* stream = KxCreateMemoryStream(nullptr, 0);
  if (!stream) return nullptr;
  KxStreamFunctions functions;
  KxInitMemoryStreamFunctions(functions);
  unsigned char* result = nullptr;
  const unsigned char* bytes = nullptr;
  int size = 0;
  // A failed encoding leaves a partial stream behind: it is not handed out as a picture.
  if (KxJPEGWrite(functions, image, stream) && KxGetMemoryStreamBuffer(stream, &bytes, &size) &&
      size > 0) {
    result = new (std::nothrow) unsigned char[static_cast<size_t>(size)];
    if (result) {
      std::memcpy(result, bytes, static_cast<size_t>(size));
      if (length) *length = size;
    }
  }
  KxFreeMemoryStream(stream);
  return result;
}
