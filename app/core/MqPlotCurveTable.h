#pragma once
// The points of several plot curves as one table: a common x column and one y column per
// curve. The plot's data export and its capture as a report table merge through this one
// function, so both write the same rows.
#include <vector>

#include "KxMergeCurves.h"

class KxFloatArray;
class MqPOCurve;

// The curves' points (as many as both arrays hold) merged by KxMergeCurves; a null curve
// counts as one without points. False without curves or when memory runs out.
bool MqMergeCurvePoints(const std::vector<const MqPOCurve*>& curves, KxFloatArray& xAxis,
                        KxMergeCurveColumns& yColumns, bool interpolate);
