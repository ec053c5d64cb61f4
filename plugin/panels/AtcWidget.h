// The Zuruvo ZEV panel: the flight plan, the exchange under way with the
// choices its call needs, the radio history, the options and parameters.
#pragma once

#include <string>

#include "atc/FlightPlan.h"
#include "libxui/PanelWidgetBase.h"

class ATCManager;
class cAirport;

class AtcWidget : public PanelWidgetBase {
public:
    // Creates and shows the panel where the settings place it.
    static AtcWidget* create();
    static AtcWidget* getInstance();
    ~AtcWidget() override;

    // A new, unfiled plan that starts at the airport closest to the aircraft.
    void resetFlight();

    std::string m_OriginIcao;
    std::string m_DestinationIcao;
    Divertion m_Diversion;

protected:
    void buildInterface() override;
    void onFlightLoopCall() override;
    void onHide() override;

private:
    AtcWidget(int left, int top, int right, int bottom, bool translucent);
    void buildFlightPlan();
    void buildOrigin();
    void buildDestination();
    void buildPlanDetails();
    void buildCommsTab();
    void buildHints();
    void buildDivertion();
    void buildOptionsTab();
    void buildParameterTab();
    // The ICAO input, or its text once filed; a typed code chooses the airport.
    bool icaoInput(const char* label, std::string& icao);
    void radarServices(const char* label, cAirport* airport, bool& planFlag);

    ATCManager* m_pAtcManager;
};
