#pragma once
// The "export" commands: images and universal files of the current view.
#include "MqCommandModule.h"  // base class

class KxFrame;
class KxFrameSet;
class KxDatabaseMetaData;
class KxPart;
class MqView;

class MqCMExport : public MqCommandModule {
 public:
  MqCMExport();
  ~MqCMExport() override;

  // `size` (width, height), `textColor` and `background` (red, green, blue) may be null.
  int SaveImage(const KxString& fileName, const KxString& format, const int* size,
                const unsigned char* textColor, const unsigned char* background);
  int SaveAllImages(const KxString& fileName, const KxString& format, const int* size,
                    const unsigned char* textColor, const unsigned char* background);

  // One universal file per part of the active view's current frame, named by the base
  // followed by the part's name: the geometry, then the part's shown results appended.
  int ExportUNV(const KxString& baseName, bool visibleOnly, bool overwrite);
  int ExportUNVParts(const KxString& baseName, bool visibleOnly, bool overwrite);
  // Appends the results shown on each part to its file written before.
  int ExportUNVResults(const KxString& baseName, bool visibleOnly);

 private:
  struct UNVFrame;
  // The view, frame and metadata the universal-file commands work on; 0 when usable,
  // else the result after the error that says why.
  int PrepareUNVFrame(UNVFrame& out);
  // The part's file, or an empty text after the error when the part lacks what a file
  // needs.
  KxString PrepareUNVPart(const UNVFrame& frame, KxPart* part);
  bool WriteUNVGeometry(const KxString& fileName, KxPart* part, int partNumber);
  bool AppendUNVResults(const KxString& fileName, const UNVFrame& frame, KxPart* part);

  void LogImage(const KxString& fileName, const KxString& format, const int* size,
                const unsigned char* textColor, const unsigned char* background);
  static KxString ImageMessageTail(const int* size, const unsigned char* textColor,
                                   const unsigned char* background);
};
