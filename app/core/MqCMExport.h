#pragma once
// The "export" commands: images and universal files of the current view.
#include "MqCommandModule.h"  // base class

class KxFrame;
class KxFrameSet;
class KxDatabaseMetaData;
class KxPart;
class MqAnimationExporter;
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

  // Movies of the animation of the animation view, or with `allViews` of every view.
  // Sizes, repetition and frames per second of 0 are refused in that order; an AVI size
  // is rounded up to multiples of 16. `transparency` 0 off, 1 auto, 2 white, 3 black.
  int ExportAVI(const KxString& fileName, int width, int height, int repetition,
                int framesPerSecond, int bitsPerPixel, bool allViews, const KxString& compressor);
  int ExportGIF(const KxString& fileName, int width, int height, int repetition, int loops,
                int transparency, int framesPerSecond, bool allViews);
  int ExportMPEG(const KxString& fileName, int width, int height, int repetition, int framesInGOP,
                 int targetBitRate, int pFrameDistance, bool allViews);

  // What the active view shows as a KxF file; format 0 ASCII, 1 binary, 2 express.
  // Preview sizes are passed on only when above 0.
  int ExportKxF(const KxString& fileName, int format, bool compress, bool polygonModel,
                bool startAnimation, bool visibleOnly, bool previewImage, int previewWidth,
                int previewHeight, bool firstOrderNodesOnly, bool allSets);

  // The active view's case added to a KxFx archive (with `append` to an existing one,
  // worked on as a copy that replaces the archive only once it is complete).
  int ExportKxFx(const KxString& fileName, const KxString& caseName, bool append,
                 const KxString& description, bool createSignature, const KxString& password,
                 int compressionLevel, int format, bool polygonModel, bool startAnimation,
                 bool visibleOnly, bool previewImage, int previewWidth, int previewHeight,
                 bool firstOrderNodesOnly, bool relativeValues, bool allSets);
  // Integrity checks of an existing archive made again with this program's key.
  int SignKxFx(const KxString& fileName);
  int UpdateExpressSignature(const KxString& fileName);

  // The active view's current frame as a text STL file, one solid per part shown.
  int ExportSTL(const KxString& fileName);
  // Every `skipBy`-th state of the active case's database, from the first, as KxF.
  int ExportDataModelKxF(const KxString& fileName, int skipBy, bool binary);
  // Whether the VRML writer writes scalar results as textures.
  int SetVrmlTextures(bool on);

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

  // The checks the three movie commands share; 0 when they pass, else the result.
  int CheckMovieParameters(const KxString& fileName, int width, int height, int repetition,
                           const int* framesPerSecond);
  // The exporter on the animation view with the shared settings; false without one.
  bool PrepareMovieExporter(MqAnimationExporter& exporter, bool allViews, int width, int height,
                            int repetition);
  void LogImage(const KxString& fileName, const KxString& format, const int* size,
                const unsigned char* textColor, const unsigned char* background);
  static KxString ImageMessageTail(const int* size, const unsigned char* textColor,
                                   const unsigned char* background);
};
