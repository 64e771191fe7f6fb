#include "KxBeamCrossSection.h"

KxElementExpansion::~KxElementExpansion() = default;

KxBeamCrossSection::~KxBeamCrossSection() = default;
