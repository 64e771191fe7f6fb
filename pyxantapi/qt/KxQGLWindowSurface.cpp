#include "KxQGLWindowSurface.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "KxQString.h"
#include "KxWindowSurface.h"

namespace {

QSurfaceFormat kxqgl_Format(int depthBits, bool doubleBuffer, bool stereo)
{
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  // The drawing code relies on immediate mode and display lists.
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setRedBufferSize(8);
  format.setGreenBufferSize(8);
  format.setBlueBufferSize(8);
  format.setAlphaBufferSize(8);
  format.setDepthBufferSize(depthBits);
  format.setSwapBehavior(doubleBuffer ? QSurfaceFormat::DoubleBuffer
                                      : QSurfaceFormat::SingleBuffer);
  format.setStereo(stereo);
  return format;
}

class KxQGLWindowSurface : public KxWindowSurface {
 public:
  KxQGLWindowSurface(QWindow* window, QOpenGLContext* context)
      : m_window(window), m_context(context)
  {}
  ~KxQGLWindowSurface() override
  {
    if (QOpenGLContext::currentContext() == m_context.get()) m_context->doneCurrent();
  }

  bool MakeCurrent() override
  {
    // Qt needs the native window; a context cannot be bound to a window that is gone.
    if (!m_window || !m_window->handle()) return false;
    if (!m_context->makeCurrent(m_window)) return false;
    if (!m_rendererKnown) {
      const auto* text =
          reinterpret_cast<const char*>(m_context->functions()->glGetString(GL_RENDERER));
      const QByteArray renderer = text ? QByteArray(text) : QByteArray();
      m_software = renderer.contains("llvmpipe") || renderer.contains("softpipe") ||
                   renderer.contains("swrast");
      m_rendererKnown = true;
    }
    return true;
  }
  void DoneCurrent() override { m_context->doneCurrent(); }
  void SwapBuffers() override
  {
    // Qt leaves a swap on a window that is not shown undefined.
    if (m_window && m_window->isExposed()) m_context->swapBuffers(m_window);
  }
  bool GetSize(int* width, int* height) const override
  {
    if (!m_window) return false;
    const qreal ratio = m_window->devicePixelRatio();
    if (width) *width = int(m_window->width() * ratio);
    if (height) *height = int(m_window->height() * ratio);
    return true;
  }
  bool IsDoubleBuffered() const override
  {
    return m_context->format().swapBehavior() != QSurfaceFormat::SingleBuffer;
  }
  bool IsStereo() const override { return m_context->format().stereo(); }
  int GetDepthBits() const override { return m_context->format().depthBufferSize(); }
  int GetColorBits() const override
  {
    const QSurfaceFormat format = m_context->format();
    return format.redBufferSize() + format.greenBufferSize() + format.blueBufferSize() +
           format.alphaBufferSize();
  }
  bool IsSoftware() const override { return m_software; }
  void* GetProcAddress(const char* name) override
  {
    return reinterpret_cast<void*>(m_context->getProcAddress(name));
  }

 private:
  QPointer<QWindow> m_window;
  std::unique_ptr<QOpenGLContext> m_context;
  bool m_rendererKnown = false;
  bool m_software = false;
};

KxWindowSurface* kxqgl_CreateSurface(KxWindowHandle handle, const KxWindowSurfaceRequest& request,
                                     KxString* error)
{
  auto* window = static_cast<QWindow*>(handle);
  if (!window->supportsOpenGL()) {
    if (error) *error = KxString("The window has no OpenGL surface.");
    return nullptr;
  }
  // Mesa reads this when its driver loads: it counts only before the first context.
  if (request.software) qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
  auto context = std::make_unique<QOpenGLContext>();
  context->setFormat(kxqgl_Format(request.depthBits, request.doubleBuffer, request.stereo));
  if (!context->create()) {
    if (error) *error = KxString("The display offers no OpenGL context.");
    return nullptr;
  }
  // The widget has made its native window before asking (winId()).
  if (!window->handle()) {
    if (error) *error = KxString("The native window cannot be created.");
    return nullptr;
  }
  return new KxQGLWindowSurface(window, context.release());
}

}  // namespace

void KxQInstallWindowSurfaceFactory()
{
  KxSetWindowSurfaceFactory(kxqgl_CreateSurface);
}

void KxQPrepareGLWindow(QWidget* widget, bool stereo)
{
  widget->setAttribute(Qt::WA_NativeWindow);
  widget->setAttribute(Qt::WA_NoSystemBackground);
  // Setting the native-window attribute makes the widget's QWindow (not yet its native
  // window), so the surface type and format still reach the native window's creation.
  QWindow* window = widget->windowHandle();
  if (!window) return;
  // A GL surface that Qt's backing store may still flush to: without a view the widget
  // paints its grey hint through Qt.
  window->setSurfaceType(QSurface::RasterGLSurface);
  window->setFormat(kxqgl_Format(24, true, stereo));
}
