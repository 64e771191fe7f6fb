#pragma once
// The "export" commands: images and universal files of the current view.
#include <utility>
#include <vector>

#include "MqCommandModule.h"  // base class

class KxFrame;
class KxFrameSet;
class KxDatabaseMetaData;
class KxDataStateInfo;
class KxPart;
class MqAnimationExporter;
class MqView;

struct KxFxExportOptions;
class KxPlot;
class KxZipMemFile;
class KxIntArray;
class KxReporterTableData;
class MqViewCase;
class KxRGBImage;

// The options of an image situation: only a given width passes them on; switches and
// colours left out take the view's own.
struct MqReportImageOptions {
  int width = 0;
  int height = 0;
  bool switchGiven[3] = {false, false, false};  // navigation cube, legend, info box
  bool switches[3] = {false, false, false};
  bool colorGiven[3] = {false, false, false};  // background, mesh, text
  unsigned char colors[3][3] = {};
};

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
  // A file that stands is replaced only with `overwrite`; when no part is written the
  // command fails naming the files it did not replace. `written`, when given, receives
  // the files this run wrote.
  int ExportUNV(const KxString& baseName, bool visibleOnly, bool overwrite);
  int ExportUNVParts(const KxString& baseName, bool visibleOnly, bool overwrite,
                     std::vector<KxString>* written = nullptr);
  // Appends the results shown on each part to its file written before (with `only`, to
  // those files alone). An export that writes no result fails, unless `modelOnly` lets a
  // view that shows none leave the files with the model alone.
  int ExportUNVResults(const KxString& baseName, bool visibleOnly,
                       const std::vector<KxString>* only = nullptr, bool modelOnly = false);

  // Situations handed to the report builder. `options` may be null (no width given).
  int RepAddImage(const KxString& title, const KxString& description, const KxString& name,
                  const MqReportImageOptions* options);
  int RepUpdateImage(const KxString& name, const MqReportImageOptions* options);
  // The active view's first plot as an image; `options` size and the background and mesh
  // colours only.
  int RepAddViewPlot(const KxString& title, const KxString& description, const KxString& name,
                     const MqReportImageOptions* options);
  // The project's active plot shown in the active view for the capture and taken out again.
  int RepAddPlot(const KxString& title, const KxString& description, const KxString& name,
                 const MqReportImageOptions* options);
  // The active plot's curves as a table: the x values, then each curve's y values.
  int RepAddPlotTable(const KxString& title, const KxString& description, const KxString& name);
  // The table of the active case's selected items (all items of its selection manager,
  // as the selection pane lists them, with the pane's details switch).
  int RepAddTable(const KxString& title, const KxString& description, const KxString& name);
  // Logs the texts and hands the table to the builder with the active view's macros.
  int SendTable(const char16_t* progressText, const KxReporterTableData& table,
                const KxString& title, const KxString& description, const KxString& name);
  // The item table of the case's selection mode as rows of texts, the header first; empty
  // for a mode without a table. False when the case has no selection manager.
  static bool BuildSelectionTable(const MqViewCase& viewCase, const KxIntArray& indices,
                                  bool showDetails, KxReporterTableData& table);
  // The active case as a 3D situation, or the situation of that name (blank: the one the
  // case was imported from) replaced by it.
  int RepAdd3D(const KxString& title, const KxString& description, const KxString& name);
  int RepUpdate3D(const KxString& name);
  // The view's case as a KxFx archive in memory with the side files that let the program
  // open it again as the analysis it came from; false after the error.
  bool ExportCaseForReporter(MqView* view, KxZipMemFile* memoryFile);
  // The text as a command of the report builder.
  int ReporterCommand(const KxString& text);
  // The view's plot (its first when null) stretched over the view and drawn at `size`
  // (1200 x 800 when null) with the colours given (either may be null); the plot is put
  // back.
  static bool CapturePlotImage(MqView* view, const int* size, const unsigned char* background,
                               const unsigned char* mesh, KxRGBImage* image,
                               KxPlot* plot = nullptr);

  // While it lives, each state the frames of the view's case show takes as its reference
  // value the x value the one plot drawn in the views gives that frame, so an archive
  // written meanwhile stores the plot's abscissa; the values come back when it goes.
  // Nothing changes unless the library holds exactly one such plot, and a frame without a
  // value for the plot's axis keeps its state's value.
  class PlotStateValues {
   public:
    explicit PlotStateValues(MqView* view);
    ~PlotStateValues();
    PlotStateValues(const PlotStateValues&) = delete;
    PlotStateValues& operator=(const PlotStateValues&) = delete;

   private:
    std::vector<std::pair<KxDataStateInfo*, float>> m_saved;
  };

 private:
  struct UNVFrame;
  // The vendor, key and application every archive of this program is written with.
  static void SetKxFxVendor(KxFxExportOptions& options);
  int Rep3D(bool update, const KxString& title, const KxString& description, const KxString& name);
  int RepPlotImage(bool activePlot, const KxString& title, const KxString& description,
                   const KxString& name, const MqReportImageOptions* options);
  int RepImage(bool update, const KxString& title, const KxString& description,
               const KxString& name, const MqReportImageOptions* options);
  // The view, frame and metadata the universal-file commands work on; 0 when usable,
  // else the result after the error that says why.
  int PrepareUNVFrame(UNVFrame& out);
  // The files of the frame's parts (the visible ones with `visibleOnly`), kept in the
  // frame by part index: the part's name, with the part's id in it where parts share a
  // name.
  void NameUNVFiles(UNVFrame& frame, bool visibleOnly);
  // The file of part `index`, or an empty text after the error when the part lacks what a
  // file needs or has no file of its own.
  KxString PrepareUNVPart(const UNVFrame& frame, KxPart* part, int index);
  // False with the reason, naming the file, in `why`.
  bool WriteUNVGeometry(const KxString& fileName, KxPart* part, int partNumber, KxString& why);
  // With the number of datasets appended in `datasets`; nothing is written for none.
  bool AppendUNVResults(const KxString& fileName, const UNVFrame& frame, KxPart* part,
                        int& datasets, KxString& why);
  // The base of the files' names made ready: a folder gets its separator; false after
  // reporting a base that names a file or whose folder is not there (0 when ready).
  int PrepareUNVBase(const KxString& baseName, UNVFrame& frame);
  // Why the first file of the last parts or results step could not be written ("Cannot
  // write <file>: <cause>"); empty when every file was. The steps' closing errors and the
  // whole export's end on it.
  KxString m_sUNVCause;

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
