#include "KxCutSurface.h"

KxCutSurface::~KxCutSurface() = default;
