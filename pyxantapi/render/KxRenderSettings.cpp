#include "KxRenderSettings.h"

KxRenderSettings::KxRenderSettings()
{
  SetClassName("KxRenderSettings");
}
