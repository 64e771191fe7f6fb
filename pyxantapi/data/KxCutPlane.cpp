#include "KxCutPlane.h"

KxCutPlane::~KxCutPlane() = default;
