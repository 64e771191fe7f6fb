/*
 * Checks MPEG settings, works out a movie's frame size and draws animation frames through
 * MqImageExporter, either one view or the whole layout. ExportMPEG stores the adjusted size in the
 * exporter before it ends in an error, so later frames are drawn at that size.
 */
#include "MqAnimationExporter.h"

#include "KxErrorCodes.h"
#include "KxQRGBImage.h"
#include "MqImageExporter.h"
#include "MqView.h"

bool MqMpegSettings::Check()
{
  // Cleared first, so that the reason for an earlier refusal does not outlive a check that passes.
  reason = KxString();
  if (framesInGOP < 1 || framesInGOP > 1000)
    reason = KxString::Formatted(u"frames in GOP (%d) must be 1 to 1000", framesInGOP);
  else if (targetBitRate < 1)
    reason = KxString::Formatted(u"target bitrate (%d) must be positive", targetBitRate);
  else if (pFrameDistance < 1 || pFrameDistance > framesInGOP)
    reason = KxString::Formatted(u"P-frame distance (%d) must be 1 to the frames in GOP (%d)",
                                 pFrameDistance, framesInGOP);
  return reason.IsEmpty();
}

bool MqMpegSettings::IsMPEGExportAvailable(KxString* text) const
{
  if (text) *text = reason;
  return reason.IsBlank();
}

void MqMpegSettings::GetMPEGFrameSize(int& width, int& height)
{
  for (int* side : {&width, &height}) {
    // Clamping comes before rounding, and as 2048 is itself a multiple of 16 the result cannot
    // pass it: 1 gives 16, 1081 gives 1088 and 5000 gives 2048.
    const int v = *side < 16 ? 16 : *side > 2048 ? 2048 : *side;
    *side = (v + 15) / 16 * 16;
  }
}

MqAnimationExporter::MqAnimationExporter()
{
  SetClassName("MqAnimationExporter");
}

MqAnimationExporter::~MqAnimationExporter() = default;

bool MqAnimationExporter::RenderFrame(KxRGBImage* image, KxString* error)
{
  const int size[2] = {GetWidth(), GetHeight()};
  // RenderAllViews signals failure by a negative result, so zero counts as success here.
  if (GetAllViews())
    return MqImageExporter::RenderAllViews(image, size, nullptr, nullptr, error) >= 0;
  return MqImageExporter::RenderViewOrGrey(image, dynamic_cast<MqView*>(GetView()), size, error);
}

bool MqAnimationExporter::ExportMPEG(const KxString& fileName, KxString* error,
                                     KxProgress* /*progress*/)
{
  int width = GetWidth();
  int height = GetHeight();
  MqMpegSettings::GetMPEGFrameSize(width, height);
  SetSize(width, height);
  const KxString text = KxString::Formatted(u"No MPEG encoder available to write %s", ~fileName);
  if (error) *error = text;
  return SetError(KX_LOC("MqAnimationExporter::ExportMPEG()"), KX_ERR_NOT_IMPLEMENTED, text);
}
