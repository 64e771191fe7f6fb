#pragma once
// The OpenGL context every drawing call runs in, with the drawable it draws into, the
// properties of its pixel format, the driver's OpenGL version and its own extension
// table. Each thread has at most one current render context, tracked here: code that
// must call GL for another context saves KxGetCurrentRenderContext(), makes the other
// one current, and afterwards makes the saved one current again (or releases).
//
// Contexts are always compatibility-profile contexts: the drawing code relies on
// immediate mode, display lists and the fixed-function pipeline.
#include "KxError.h"
#include "KxObject.h"
#include "KxRenderTypes.h"
#include "KxString.h"

class KxOGLExtensions;
class KxStringArray;
typedef void* (*KxGetProcAddressFunc)(const char* name);  // as in KxOGLExtensions.h

class KxRenderContext : public KxObject, public KxErrorBase {
 public:
  KxRenderContext();
  ~KxRenderContext() override;
  KxRenderContext(const KxRenderContext&) = delete;
  KxRenderContext& operator=(const KxRenderContext&) = delete;

  // Whether the draw context holding this context deletes it with itself.
  virtual bool GetAutoDelete() const;
  virtual void SetAutoDelete(bool autoDelete);
  virtual bool IsValid() const = 0;
  virtual void Destroy() = 0;
  virtual bool MakeCurrent() = 0;
  virtual void ReleaseCurrent() = 0;
  virtual bool IsCurrent() const = 0;
  virtual void SwapBuffers(bool finish) = 0;
  virtual bool IsDoubleBuffered() const;
  virtual bool IsOffscreen() const;
  virtual bool IsStereo() const;
  virtual KxWindowHandle GetWindowHandle() const = 0;
  virtual KxDeviceContext GetDeviceContext() const = 0;
  virtual bool IsUsable() const = 0;

  // Texts of the context current on the calling thread: make this one current first.
  KxString GetGLVersionString() const;
  // The override when one is set (tests that need another vendor's code path), else
  // GL_VENDOR.
  KxString GetGLVendor() const;
  void SetGLVendorOverride(const KxString& vendor) { m_vendorOverride = vendor; }
  KxString GetGLRenderer() const;
  // Appends each word of the extension string (blanks, tabs or commas between words).
  void GetExtensionList(KxStringArray& list) const;

  // May be null when the table could not be allocated; every query then reads "absent".
  KxOGLExtensions* GetExtensions() const { return m_extensions; }
  void GetGLVersion(int* major, int* minor) const;
  bool IsVersionAtLeast(unsigned major, unsigned minor) const;

  // Run by every successful creation: reads the version and loads the extension table
  // while current (through `loader` when given), and leaves the context not current.
  // Failures here are silent.
  void InitAfterCreate(KxGetProcAddressFunc loader = nullptr);

 protected:
  bool m_autoDelete = true;
  bool m_doubleBuffered = false;
  bool m_bitmap = false;
  bool m_stereo = false;
  int m_majorVersion = 1;
  int m_minorVersion = 0;
  KxOGLExtensions* m_extensions = nullptr;
  KxString m_vendorOverride;

  // The per-thread current context, for the implementations.
  static void SetThreadCurrent(KxRenderContext* context);
};

// The calling thread's current render context, or null.
KxRenderContext* KxGetCurrentRenderContext();
// Releases the calling thread's current render context, if there is one.
void KxReleaseCurrentRenderContext();
