#include "KxQ3DConnexion3DMouseHandler.h"

KxQ3DConnexion3DMouseHandler::KxQ3DConnexion3DMouseHandler(const KxString& applicationName)
    : m_sApplicationName(applicationName)
{}

KxQ3DConnexion3DMouseHandler::~KxQ3DConnexion3DMouseHandler() = default;
