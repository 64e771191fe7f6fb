/*
 * Sets the class name on construction; destruction needs no extra work.
 */
#include "MqPlotManager.h"

MqPlotManager::MqPlotManager()
{
  SetClassName("MqPlotManager");
}

MqPlotManager::~MqPlotManager() = default;
