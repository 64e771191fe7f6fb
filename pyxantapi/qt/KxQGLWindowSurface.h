#pragma once
// The library's window surfaces over Qt: one QOpenGLContext per native window, made
// current and swapped only when the library asks. The window handle the library passes
// around is the widget's own QWindow; its surface type must allow GL before the native
// window exists (KxQPrepareGLWindow). Where the platform gives no OpenGL (Qt's
// offscreen platform) making a surface fails cleanly.
class QWidget;

// Installs the factory into the library; called once by the Qt application base.
void KxQInstallWindowSurfaceFactory();
// Makes `widget` a native window with an OpenGL surface of the format the library asks
// for, before Qt creates the native window: native window, no system background.
// stereo asks for a stereo format.
void KxQPrepareGLWindow(QWidget* widget, bool stereo);
