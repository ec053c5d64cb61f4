/*
 * Builds the single ATC panel window that edits the ATC manager's flight plan and shows its radio
 * traffic. create() makes one instance held in a file-level pointer; every frame buildInterface()
 * fetches the manager again and draws four tabs: flight plan, communications, options and
 * parameters. Plan controls write directly into the manager's fields. The origin and destination
 * ICAO codes live in the widget and reach the manager only through chooseOrigin and
 * chooseDestination when edited. After filing, most identifying fields are shown as plain text.
 * The communications tab stacks hints, controller actions, the diversion request, the waiting call
 * and the history.
 */
#include "AtcWidget.h"

#include <imgui/imgui_stdlib.h>

#include <algorithm>
#include <cstdio>

#include "AtcControls.h"
#include "Settings.h"
#include "SimState.h"
#include "atc/ATCManager.h"
#include "speech/VoiceManager.h"

namespace {

// Set by create(); the destructor clears it only when it points at the instance being destroyed,
// and getInstance() returns null until create() has run.
AtcWidget* gInstance = nullptr;

// Translucent windows open 20 px taller than decorated ones.
constexpr int kWidth = 780, kHeight = 650, kTranslucentHeight = 670;
constexpr ImU32 kChildBackground = 0x32000000;
const ImVec4 kRed(1, 0, 0, 1);
// Used for the ICAO fields and the flight or tail number field: letters are uppercased and blanks
// rejected as typed.
constexpr ImGuiInputTextFlags kIcaoFlags = ImGuiInputTextFlags_CharsUppercase | ImGuiInputTextFlags_CharsNoBlank;

const char* const kOverheadJoinHelp =
    "This is the preferred pattern entry at uncontrolled airports in the U.K., New Zealand, and South Africa.";
const char* const kTrafficAlertsHelp =
    "When checked, ATC will issue traffic alerts during the en-route phase if your course\nwill intersect with "
    "traffic within 2 NM and 2,000 feet altitude separation.";

// A text field of at most `limit` characters bound to a plan string.
bool limitedInput(const char* label, std::string& text, size_t limit, ImGuiInputTextFlags flags = 0) {
    // Returns false when the field was not edited; on an edit, longer text is cut back in the same
    // frame, so with limit 7 a pasted nine-character code keeps its first seven characters.
    if (!ImGui::InputText(label, &text, flags)) return false;
    if (text.size() > limit) text.resize(limit);
    return true;
}

// A negative elevation counts as 0, the result is rounded down to whole hundreds and 2000 is
// added: elevation 1234 gives 1200 + 2000 = 3200, and -50 gives 2000; this is the lowest allowed
// initial clearance altitude.
int elevationFloor(const cAirport& airport) { return std::max(airport.elevation, 0) / 100 * 100 + 2000; }

}  // namespace

using atcui::inputUnsigned;

// A second call returns the existing window, so the stored properties set size and place only on
// the first call; init() runs before place().
AtcWidget* AtcWidget::create() {
    if (gInstance) return gInstance;
    const WindowProperties& properties = getSettings().zuruvoZEVProperties;
    const int width = kWidth, height = properties.translucent ? kTranslucentHeight : kHeight;
    const Rect rect = openingRect(properties, width, height);
    gInstance = new AtcWidget(rect.left, rect.top, rect.right, rect.bottom, properties.translucent != 0);
    gInstance->init();
    gInstance->place(properties);
    return gInstance;
}

AtcWidget* AtcWidget::getInstance() { return gInstance; }

// Translucent windows draw their own decoration; the others get the rounded-rectangle frame.
AtcWidget::AtcWidget(int left, int top, int right, int bottom, bool translucent)
    : PanelWidgetBase(left, top, right, bottom,
                      translucent ? xplm_WindowDecorationSelfDecorated : xplm_WindowDecorationRoundRectangle,
                      translucent),
      m_pAtcManager(ATCManager::getInstance()) {
    SetWindowTitle("Zuruvo ZEV");
    m_Diversion.clear();
    resetFlight();
}

AtcWidget::~AtcWidget() {
    if (gInstance == this) gInstance = nullptr;
}

// Unfiles the plan and seeds the origin with the closest airport; if none is found, the origin
// ICAO stays empty and chooseOrigin is not called.
void AtcWidget::resetFlight() {
    // The manager may have been made anew since the panel was (a plug-in reload).
    m_pAtcManager = ATCManager::getInstance();
    ATCManager& plan = *m_pAtcManager;
    plan.m_Filed = false;
    m_OriginIcao.clear();
    if (const cAirport* closest = cAirport::getClosestAirport(false, false)) {
        m_OriginIcao = closest->icaoCode;
        plan.chooseOrigin(m_OriginIcao);
        // Read after chooseOrigin; altitude is only ever raised: initial climb 5000 with altitude
        // 4000 gives 7000, while 9000 stays 9000.
        plan.altitude = std::max(plan.altitude, plan.initialClimbAltitude + 2000);
    }
    // Mirrors the manager's current destination, or empty when it has none.
    m_DestinationIcao = plan.m_pDestination ? plan.m_pDestination->icaoCode : std::string();
}

void AtcWidget::onFlightLoopCall() { storePosition(getSettings().zuruvoZEVProperties); }

// Saves the settings and, when a voice manager exists, its settings too, before the base class
// hides the window.
void AtcWidget::onHide() {
    saveSettings();
    if (VoiceManager* voices = getVoiceManager()) voices->saveSettings();
    PanelWidgetBase::onHide();
}

void AtcWidget::buildInterface() {
    m_pAtcManager = ATCManager::getInstance();
    // When preBuild() fails nothing is drawn this frame; the child is 20 px narrower than the
    // window and 40 px shorter when translucent, otherwise 20 px.
    if (!preBuild()) return;
    const ImVec2 size = ImGui::GetWindowSize();
    ImGui::PushStyleColor(ImGuiCol_ChildBg, kChildBackground);
    ImGui::BeginChild("AtcPanelChild", ImVec2(size.x - 20, size.y - (translucentWindow ? 40 : 20)));
    if (ImGui::BeginTabBar("ATC Tab Bar")) {
        if (ImGui::BeginTabItem("Flight Plan")) {
            buildFlightPlan();
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Communications")) {
            buildCommsTab();
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Options")) {
            buildOptionsTab();
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Parameters")) {
            buildParameterTab();
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    ImGui::EndChild();
    // Pops the child background color pushed before BeginChild, keeping ImGui's style stack
    // balanced.
    ImGui::PopStyleColor();
}

bool AtcWidget::icaoInput(const char* label, std::string& icao) {
    ImGui::SetNextItemWidth(90);
    return limitedInput(label, icao, 7, kIcaoFlags);
}

// Draws nothing without an airport or when it disallows radar services; after filing it shows the
// plan flag as text, before filing a click sets both the plan flag and the airport's
// hasRadarServices.
void AtcWidget::radarServices(const char* label, cAirport* airport, bool& planFlag) {
    if (!airport || !airport->allowRadarServices()) return;
    if (m_pAtcManager->m_Filed) {
        ImGui::TextUnformatted(planFlag ? "Radar Services" : "No Radar Services");
    } else if (ImGui::Checkbox(label, &planFlag)) {
        airport->hasRadarServices = planFlag;
    }
}

void AtcWidget::buildFlightPlan() {
    // Origin controls disappear once the flight is in the air; destination and plan details stay.
    if (!m_pAtcManager->inFlight) buildOrigin();
    buildDestination();
    buildPlanDetails();

    const ImVec2 size = ImGui::GetWindowSize();
    // The button sits 150 px from the right and 40 px from the bottom of the current window, the
    // child, and toggles between filing and cancelling by m_Filed.
    ImGui::SetCursorPos(ImVec2(size.x - 150, size.y - 40));
    if (m_pAtcManager->m_Filed) {
        if (ImGui::Button("Cancel Flight Plan")) {
            m_pAtcManager->cancelFlightPlan();
        }
    } else if (ImGui::Button("File Flight Plan")) {
        m_pAtcManager->requestFiling();
    }
}

void AtcWidget::buildOrigin() {
    ATCManager& plan = *m_pAtcManager;
    ImGui::TextUnformatted("Origin ICAO");
    ImGui::SameLine(110);
    ImGui::TextUnformatted("Origin Airport Name");
    ImGui::SameLine(450);
    ImGui::SetNextItemWidth(120);
    // Transition altitude stays editable after filing: step 100, range 2500..30000.
    inputUnsigned("Transition Altitude##OriginTransision", plan.originTransitionAltitude, 100, 2500, 30000);
    if (plan.m_Filed) {
        ImGui::Text("%s", m_OriginIcao.c_str());
    } else if (icaoInput("##Origin ICAO", m_OriginIcao)) {
        plan.chooseOrigin(m_OriginIcao);
    }
    ImGui::SameLine(110);
    ImGui::SetNextItemWidth(500);
    limitedInput("##Origin Name", plan.m_OriginName, 99);
    cAirport* origin = plan.m_pOrigin;
    radarServices("Radar Services##OriginServices", origin, plan.originRadarServices);
    if (origin) {
        if (origin->hasAtis()) atcui::atisLetters(plan);
        atcui::runwayButtons(plan, *origin, atcui::ORIGIN, plan.departureRunwaySelected);
        if (!origin->isTowered()) ImGui::Checkbox("45 Crosswind Departure", &origin->crossWind45Departure);
        // Procedures are offered only for IFR with origin radar services; a pick there marks the
        // departure runway as selected, like a runway button.
        if (plan.type == IFR && plan.originRadarServices && atcui::procedureCombo(plan, *origin, atcui::ORIGIN))
            plan.departureRunwaySelected = true;
        // Towered origins get the ground options; untowered ones get the 45-degree crosswind
        // departure instead.
        if (origin->isTowered()) {
            ImGui::Checkbox("Pushback", &plan.pushBack);
            ImGui::SameLine();
            ImGui::Checkbox("Engine Start", &plan.engineStart);
            ImGui::SameLine();
            ImGui::Checkbox("Lineup and Wait", &plan.lineupAndWait);
        }
    }
    ImGui::Separator();
}

void AtcWidget::buildDestination() {
    ATCManager& plan = *m_pAtcManager;
    ImGui::TextUnformatted("Dest ICAO");
    ImGui::SameLine(110);
    ImGui::TextUnformatted("Destination Airport Name");
    ImGui::SameLine(450);
    ImGui::SetNextItemWidth(120);
    inputUnsigned("Transition Altitude##DestinationTransision", plan.destinationTransitionAltitude, 100, 2500, 30000);
    if (plan.m_Filed) {
        ImGui::Text("%s", m_DestinationIcao.c_str());
    } else if (icaoInput("##Dest ICAO", m_DestinationIcao)) {
        plan.chooseDestination(m_DestinationIcao);
    }
    ImGui::SameLine(110);
    ImGui::SetNextItemWidth(500);
    limitedInput("##Dest Name", plan.m_DestinationName, 99);
    cAirport* destination = plan.m_pDestination;
    radarServices("Radar Services##DestinationServices", destination, plan.destinationRadarServices);
    ImGui::SetNextItemWidth(200);
    limitedInput("Taxi Destination", plan.m_TaxiDestination, 99);
    if (destination) {
        if (!destination->isTowered()) {
            ImGui::Checkbox("Use Standard Overhead Join", &destination->useStandardOverheadJoin);
            ImGui::SameLine();
            HelpMarker(kOverheadJoinHelp);
        }
        atcui::runwayButtons(plan, *destination, atcui::DESTINATION, plan.destinationRunwaySelected);
        if (plan.type == IFR && plan.destinationRadarServices) {
            bool chosen = atcui::procedureCombo(plan, *destination, atcui::DESTINATION);
            // `|=` makes the approach combo draw even when the procedure combo changed this frame;
            // `||` would skip drawing it.
            chosen |= atcui::approachCombo(*destination);
            if (chosen) plan.destinationRunwaySelected = true;
        }
        if (!destination->isTowered()) atcui::patternOptions(*destination);
    }
    ImGui::Separator();
}

void AtcWidget::buildPlanDetails() {
    ATCManager& plan = *m_pAtcManager;
    if (plan.m_Filed) {
        ImGui::TextUnformatted(plan.m_Commercial ? "Commercial" : "Private");
    } else {
        ImGui::Checkbox("Commercial Flight", &plan.m_Commercial);
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(120);
    inputUnsigned("Plan Altitude", plan.altitude, 100, 0, 60000);
    ImGui::SetNextItemWidth(350);
    limitedInput(plan.m_Commercial ? "Airline" : "Type", plan.airline_type, 49);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(100);
    limitedInput(plan.m_Commercial ? "Flight" : "Tail Number", plan.flight_tailnumber, 9, kIcaoFlags);
    // Forced every frame, so a commercial flight always stays IFR and the VFR buttons are not
    // drawn.
    if (plan.m_Commercial) plan.type = IFR;
    // The buttons always show the current type, but clicks after filing are ignored.
    if (ImGui::RadioButton("IFR", plan.type == IFR) && !plan.m_Filed) plan.type = IFR;
    if (!plan.m_Commercial) {
        ImGui::SameLine();
        if (ImGui::RadioButton("VFR", plan.type == VFR) && !plan.m_Filed) plan.type = VFR;
        ImGui::SameLine();
        if (ImGui::RadioButton("VFR with Flight Following", plan.type == VFR_WITH_FLIGHT_FOLLOWING) && !plan.m_Filed)
            plan.type = VFR_WITH_FLIGHT_FOLLOWING;
    }
    // Shown only for IFR before departure when an origin is known, with the elevationFloor of the
    // origin as its minimum.
    if (plan.m_pOrigin && plan.type == IFR && !plan.inFlight) {
        ImGui::SetNextItemWidth(120);
        inputUnsigned("Initial Clearance Altitude", plan.initialClimbAltitude, 100, elevationFloor(*plan.m_pOrigin),
                      30000);
    }
    // Shown for IFR and VFR with flight following.
    if (plan.type != VFR) {
        ImGui::Checkbox("Issue Traffic Alerts", &plan.issueTrafficAlerts);
        ImGui::SameLine();
        HelpMarker(kTrafficAlertsHelp);
    }
}

void AtcWidget::buildHints() {
    ATCManager& plan = *m_pAtcManager;
    ImGui::TextUnformatted("Hints:   ");
    if (!plan.m_Filed) {
        ImGui::SameLine();
        ImGui::TextColored(kRed, "*** File a Flight Plan ***");
    }
    if (!isRadioReady()) {
        ImGui::SameLine();
        ImGui::TextColored(kRed, "*** Turn on your radios ***");
    }
    // The frequency is an integer shown divided by 1000 with three decimals: 118300 reads
    // "118.300"; the ##%d suffix is only ImGui's id, and a click passes the integer to setCom.
    if (plan.m_TuneHint.m_frequency != 0) {
        ImGui::SameLine();
        ImGui::Text("Tuned: %d ", getCurrentFrequency());
        ImGui::SameLine();
        ImGui::TextColored(kRed, "%s", plan.m_TuneHint.m_text.c_str());
        ImGui::SameLine();
        char label[64];
        snprintf(label, sizeof label, "%7.3f##%d", plan.m_TuneHint.m_frequency / 1000.0, plan.m_TuneHint.m_frequency);
        if (ImGui::Button(label)) setCom(plan.m_TuneHint.m_frequency);
    }
    // The squawk button appears only after filing and only while the transponder code differs from
    // the plan's.
    if (plan.m_Filed && getXPDRCode() != plan.m_SquakCode) {
        ImGui::SameLine();
        ImGui::TextUnformatted("Squawk ");
        ImGui::SameLine();
        char label[64];
        snprintf(label, sizeof label, "%d##SetTransponder", plan.m_SquakCode);
        if (ImGui::Button(label)) setXPDRCode(plan.m_SquakCode);
    }
    if (!isTransponderOn()) {
        ImGui::SameLine();
        if (ImGui::Button("Turn on Transponder")) turnOnTransponder();
    }
}

void AtcWidget::buildCommsTab() {
    ATCManager& plan = *m_pAtcManager;
    buildHints();
    atcui::atcActions(plan);
    buildDivertion();
    ImGui::Separator();
    const Transmission& call = plan.m_NextTransmission;
    // With no waiting call, or one with empty text, a blank line keeps the history at the same
    // height.
    if (call.m_type == NO_TRANSMISSION || call.m_text.empty()) {
        ImGui::NewLine();
    } else {
        atcui::transmitButtons(plan);
        ImGui::TextWrapped("%s", call.m_text.c_str());
        atcui::callControls(plan);
    }
    ImGui::NewLine();
    ImGui::Separator();
    atcui::history(plan);
}

// Nothing is drawn until the manager offers a diversion, and only the Request checkbox until it is
// ticked.
void AtcWidget::buildDivertion() {
    ATCManager& plan = *m_pAtcManager;
    if (!plan.diversionOffered()) return;
    // Ticking the request seeds the diversion altitude from the plan altitude; unticking leaves
    // the other diversion fields as they are.
    if (ImGui::Checkbox("Request Diversion", &m_Diversion.requestDiversion) && m_Diversion.requestDiversion)
        m_Diversion.altitude = plan.altitude;
    if (!m_Diversion.requestDiversion) return;
    ImGui::TextUnformatted("Dest ICAO");
    ImGui::SameLine(110);
    ImGui::TextUnformatted("Destination Airport Name");
    // The edited code goes to the static chooseDiversionAirport with the whole diversion record,
    // which supplies pDivertionAirport below.
    if (icaoInput("##Divertion ICAO", m_Diversion.divertionAirportAIcao)) ATCManager::chooseDiversionAirport(m_Diversion);
    ImGui::SameLine(110);
    ImGui::SetNextItemWidth(500);
    limitedInput("##Divertion Name", m_Diversion.divertionAirportName, 99);
    if (cAirport* airport = m_Diversion.pDivertionAirport) {
        // Unlike the plan's airports, this checkbox writes the airport's radar flag directly, and
        // the procedure and approach results below do not mark the runway as selected.
        if (airport->allowRadarServices()) ImGui::Checkbox("Radar Services##DivertionServices", &airport->hasRadarServices);
        atcui::runwayButtons(plan, *airport, atcui::DESTINATION, m_Diversion.runwayChanged);
        if (plan.type == IFR && airport->hasRadarServices) {
            atcui::procedureCombo(plan, *airport, atcui::DESTINATION);
            atcui::approachCombo(*airport);
        }
    }
    ImGui::SetNextItemWidth(120);
    // Diversion altitude range 2000..50000 in steps of 100.
    inputUnsigned("Plan Altitude", m_Diversion.altitude, 100, 2000, 50000);
    const Transmission& call = plan.m_NextTransmission;
    // The button shows only while the waiting call is neither ready to transmit nor active.
    if (!call.isReadyToTransmit() && !call.m_Active && ImGui::Button("Activate Diversion"))
        plan.activateDiversion(m_Diversion);
}
