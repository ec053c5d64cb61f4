// The diversion the pilot asks for from the Zuruvo ZEV panel.
#include "ATCManager.h"

bool ATCManager::diversionOffered() const {
    if (!m_Filed || !m_pDestination) return false;
    // For VFR the diversion is offered only while arriving and still beyond the tower check-in
    // distance of 15 NM; an IFR flight may ask while en route, on approach or under vectors.
    if (type == VFR)
        return (m_Phase == APPROACH || m_Phase == VECTORS || m_Phase == LAND) &&
               m_pDestination->getDistance() > getTowerCheckinDistance();
    return m_Phase == ENROUTE || m_Phase == APPROACH || m_Phase == VECTORS;
}

void ATCManager::chooseDiversionAirport(Divertion& diversion) {
    // A freshly chosen airport starts with its recommended runway, which does not count as a
    // runway the user changed.
    diversion.runwayChanged = false;
    diversion.pDivertionAirport = cAirport::getAirport(diversion.divertionAirportAIcao);
    if (!diversion.pDivertionAirport) {
        diversion.divertionAirportName.clear();
        return;
    }
    cAirport& airport = *diversion.pDivertionAirport;
    diversion.divertionAirportName = airport.name;
    airport.m_SelectedRunway = airport.getRecommendedRunway();
    airport.populateProcedures();
    airport.findNavAids();
}

void ATCManager::activateDiversion(Divertion& diversion) {
    if (!diversion.pDivertionAirport) return;
    // The call under way is allowed to finish before the destination it may speak of is replaced.
    m_NextTransmission.wait();
    // The previous destination is kept in m_pLastDestination before it is replaced.
    m_pLastDestination = m_pDestination;
    m_pDestination = diversion.pDivertionAirport;
    m_DestinationName = diversion.divertionAirportName;
    altitude = diversion.altitude;
    clearedToAltitude = static_cast<float>(diversion.altitude);
    destinationRadarServices = m_pDestination->hasRadarServices;
    // The runway counts as chosen only when the user changed it in the diversion request.
    destinationRunwaySelected = diversion.runwayChanged;
    holdDistance = 0;
    // Cleared only after every value has been copied out of the request.
    diversion.clear();
    m_NextTransmission.clear();
    m_Phase = DIVERT;
    // Published last so the chatter thread sees the new destination together with the DIVERT
    // phase.
    publishPlanView();
}
