#include "MqCommandModules.h"

MqCMPlot::MqCMPlot() : MqCommandModule(1024)
{
  SetClassName("MqCMPlot");
}

MqCMPlot::~MqCMPlot() = default;

MqCMCurve::MqCMCurve() : MqCommandModule(2048)
{
  SetClassName("MqCMCurve");
}

MqCMCurve::~MqCMCurve() = default;

MqCMDisplacement::MqCMDisplacement() : MqCommandModule(4)
{
  SetClassName("MqCMDisplacemen");
}

MqCMDisplacement::~MqCMDisplacement() = default;

MqCMSet::MqCMSet() : MqCommandModule(16)
{
  SetClassName("MqCMSet");
}

MqCMSet::~MqCMSet() = default;

MqCMAnimation::MqCMAnimation() : MqCommandModule(0)
{
  SetClassName("MqCMAnimation");
}

MqCMAnimation::~MqCMAnimation() = default;
