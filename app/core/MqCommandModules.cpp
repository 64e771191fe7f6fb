/*
 * Passes object type 4 to the base for its class lookups.
 */
#include "MqCommandModules.h"

MqCMDisplacement::MqCMDisplacement() : MqCommandModule(4)
{
  SetClassName("MqCMDisplacemen");
}

MqCMDisplacement::~MqCMDisplacement() = default;
