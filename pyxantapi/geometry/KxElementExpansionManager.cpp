#include "KxElementExpansionManager.h"

KxElementExpansionManager::KxElementExpansionManager(int eccentricitiesPerElement)
    : m_iEccentricitiesPerElement(eccentricitiesPerElement)
{}

KxElementExpansionManager::~KxElementExpansionManager() = default;
