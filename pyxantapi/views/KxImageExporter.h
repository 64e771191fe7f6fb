#pragma once
// Draws a view off-screen at a size of its own and hands the pixels out as an image, an
// image file or a clipboard bitmap. While a view is attached the exporter lends it a
// render context of its own, on a memory bitmap (the default) or on a p-buffer; the
// view's own context, window size and flip-book state come back on detach. Captions
// above and below the picture are drawn into the memory bitmap only.
//
// GUI thread only. The exporter changes the thread's current render context and does not
// restore the previous one.
#include <functional>
#include <vector>

#include "KxError.h"
#include "KxObject.h"
#include "KxString.h"

class KxDIBSection;
class KxExportBuffer;
class KxRGBImage;
class KxRenderContext;
class KxRenderContextWin;
class KxView;

// Puts a bitmap on the clipboard: receives the packed DIB (header, colour entries, bits)
// and answers whether the clipboard took it. The GUI layer installs one.
typedef std::function<bool(const std::vector<unsigned char>& packedDIB)> KxClipboardImageHandler;

// Installs the handler (an empty one removes it) and returns the one it replaces.
KxClipboardImageHandler KxSetClipboardImageHandler(KxClipboardImageHandler handler);

class KxImageExporter : public KxObject, public KxErrorBase {
 public:
  // Caption alignments; any value other than these two is left.
  enum : int { ALIGN_CENTER = 0, ALIGN_LEFT = 1, ALIGN_RIGHT = 2 };

  // Caption size 12 points at 656 pixels, both captions centred.
  KxImageExporter();
  ~KxImageExporter() override;
  KxImageExporter(const KxImageExporter&) = delete;
  KxImageExporter& operator=(const KxImageExporter&) = delete;

  // Detaches a view attached before. A null view answers false with nothing recorded;
  // a target that cannot be made records 1905 and leaves the view untouched.
  bool AttachView(KxView* view);
  // False when no view is attached.
  bool DetachView();
  // 1005 for a width or height <= 0 (the size stays). Switches use-view-size off; a new
  // size re-attaches an attached view, which rebuilds the target.
  bool SetImageSize(int width, int height);
  bool SetUseViewSize(bool use);
  bool GetUseViewSize() const { return m_useViewSize; }
  void GetImageSize(int* width, int* height) const;
  KxView* GetView() const { return m_view; }
  // Chooses the target at the next AttachView; change it only while no view is attached.
  void SetUsePBuffer(bool use);
  bool GetUsePBuffer() const;

  // Draws the view, adds the captions and copies the pixels into `image` when given.
  bool Render(KxRGBImage* image);
  bool CopyToImage(KxRGBImage* image);
  // Writes the image file of `format` (the KxRGBImage file types); with `image` the
  // pixels also stay there. The path is used as given.
  bool SaveImage(int format, const KxString& fileName, bool renderFirst, KxRGBImage* image);
  // Hands the packed DIB of the picture to the clipboard handler; false without one.
  bool CopyToClipboard(bool renderFirst);

  void SetHeaderText(const KxString& text, int alignment);
  void SetFooterText(const KxString& text, int alignment);
  KxString GetHeaderText(int* alignment) const;
  KxString GetFooterText(int* alignment) const;
  // Caption font size in points at an image width of 656 pixels; it scales with the width.
  void SetCaptionSize(int size) { m_captionSize = size; }
  int GetCaptionSize() const { return m_captionSize; }

  // The buffer's section in memory-bitmap mode; null in p-buffer mode.
  KxDIBSection* GetDIBSection();
  int GetImageFormat() const { return m_imageFormat; }
  const KxString& GetFileName() const { return m_fileName; }
  // The off-screen context (it keeps the details of its own failures); null when none.
  KxRenderContextWin* GetOffscreenRC() const { return m_offscreen; }

  // Replaces the off-screen context with one for the current mode and size.
  bool CreateOffscreenRC();
  // False when there is no off-screen context. An attached view is detached first, since
  // it draws through that context.
  bool ReleaseOffscreenRC();

 protected:
  // Writes a single line of text over the top or bottom of the memory bitmap.
  void DrawCaption(bool bottom, const KxString& text, int alignment);
  // Reads the drawn picture into the section (memory-bitmap mode).
  bool ReadBitmap();

 private:
  bool CreateBitmapTarget();
  bool CreatePBufferTarget();
  bool UsesBitmap() const;

  KxView* m_view = nullptr;
  int m_width = 0;
  int m_height = 0;
  bool m_useViewSize = true;
  KxRenderContextWin* m_offscreen = nullptr;
  KxRenderContext* m_savedContext = nullptr;
  int m_savedWidth = 0;
  int m_savedHeight = 0;
  bool m_savedFlipbook = false;
  int m_captionSize = 12;
  KxString m_headerText;
  KxString m_footerText;
  int m_headerAlignment = ALIGN_CENTER;
  int m_footerAlignment = ALIGN_CENTER;
  KxExportBuffer* m_buffer = nullptr;
  int m_imageFormat = 0;
  KxString m_fileName;
};
