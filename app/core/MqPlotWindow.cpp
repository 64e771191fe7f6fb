/*
 * Holds the out-of-line destructor of the abstract plot window interface.
 */
#include "MqPlotWindow.h"

MqPlotWindow::~MqPlotWindow() = default;
