#pragma once
// Texts and records of the application that exist for the whole run: the texts of the
// documentation pages and of the regression-test log, the holder of the FE kit's last
// error message, the libraries the ODB reader needs, and the animation export dialog's
// remembered settings with their initial values.
#include "KxAnimationExporter.h"  // KxAnimGIFSettings
#include "KxString.h"
#include "MqAnimationExporter.h"  // MqMpegSettings

// The general paragraph of the object-class documentation page.
inline constexpr const char* kMqDocClassGeneralText =
    "Enter some generic info about object classes here\nThe text may be can be written on "
    "multiple lines\nby adding the newline character as shown here.";
// Colours of the documentation tables.
inline constexpr const char* kMqDocTableHeaderBackground = "#CCFFFF";
inline constexpr const char* kMqDocTableHeaderText = "#004FAF";
inline constexpr const char* kMqDocTableOddRowBackground = "#F0F0F0";
inline constexpr const char* kMqDocTableEvenRowBackground = "#FFFFFF";
// The start of every error line the regression-test runner writes to its log.
inline constexpr const char* kMqTestLogErrorMarker = "@ERROR@";

// The shared libraries the ODB reader looks for on the library search path, in this
// order, before it loads the ODB API.
inline constexpr int kMqNumOdbApiLibraries = 9;
inline constexpr const char* const kMqOdbApiLibraries[kMqNumOdbApiLibraries] = {
    "libABQSMAAbuBasicUtils.so", "libABQSMABasAlloc.so",  "libABQSMABasCoreUtils.so",
    "libABQSMABasShared.so",     "libABQSMAOdbApi.so",    "libABQSMAOdbAttrEO.so",
    "libABQSMAOdbCore.so",       "libABQSMAOdbDdbOdb.so", "libABQSMASimInterface.so"};

// The FE kit's last error message: its error callback fills it, the access layer takes it
// (and leaves it empty). Empty at start-up.
KxString& MqGetKitErrorText();
// The message and empties the holder.
KxString MqTakeKitErrorText();

// The animation export dialog's settings that are not the exporter's own records.
struct MqAnimExportGeneralSettings {
  KxString fileName;
  int frameRepetition = 1;
  int width = 0;
  int height = 0;
};

struct MqAnimExportAVISettings {
  int framesPerSecond = 15;
  int bitsPerPixel = 24;
  KxString codec = KxString(u"DIB ");
};

// The user's last animation export settings, one record per kind, kept for the run.
struct MqAnimExportRecords {
  MqAnimExportGeneralSettings general;
  MqAnimExportAVISettings avi;
  KxAnimGIFSettings gif;
  MqMpegSettings mpeg;
  // Every record back to its initial values ("Set Default").
  void SetDefaults();
};

MqAnimExportRecords& MqGetAnimExportRecords();

// The exporter's format code (1 AVI, 2 GIF, 3 MPEG) of a position in the dialog's format
// list, and back.
int MqAnimFormatFromListIndex(int index);
int MqAnimListIndexFromFormat(int format);
