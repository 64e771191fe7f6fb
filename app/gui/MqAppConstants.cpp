/*
 * Keeps the run-long records in function-local statics, built at first use, and maps the export
 * dialog's list positions to format codes and back.
 */
#include "MqAppConstants.h"

KxString& MqGetKitErrorText()
{
  static KxString text;
  return text;
}

KxString MqTakeKitErrorText()
{
  KxString text = MqGetKitErrorText();
  // Emptied after the copy, so a message is handed out only once.
  MqGetKitErrorText() = KxString();
  return text;
}

void MqAnimExportRecords::SetDefaults()
{
  general = MqAnimExportGeneralSettings();
  avi = MqAnimExportAVISettings();
  // The GIF record starts as a fresh exporter's.
  KxAnimationExporter fresh;
  gif = fresh.GetGIFSettings();
  mpeg = MqMpegSettings();
  mpeg.framesInGOP = 6;
  mpeg.targetBitRate = 3152000;
  mpeg.pFrameDistance = 3;
}

MqAnimExportRecords& MqGetAnimExportRecords()
{
  static MqAnimExportRecords records = [] {
    MqAnimExportRecords initial;
    initial.SetDefaults();
    return initial;
  }();
  return records;
}

int MqAnimFormatFromListIndex(int index)
{
  switch (index) {
    case 0:
      return 1;
    case 1:
      return 2;
    case 2:
      return 3;
    // Position 3 gives code 0, and code 0 gives position 3 again in the reverse function.
    default:
      return 0;
  }
}

int MqAnimListIndexFromFormat(int format)
{
  switch (format) {
    case 1:
      return 0;
    case 2:
      return 1;
    case 3:
      return 2;
    default:
      return 3;
  }
}
