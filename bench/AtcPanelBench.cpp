// One frame of the Zuruvo ZEV panel (its flight-plan tab, and its exchange
// area with a full radio history) and of the pilot transmission window:
// building the interface and its draw lists, without OpenGL. Compare with
// BM_Reference_EmptyImGuiFrame of the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "Input.h"
#include "Settings.h"
#include "Sim.h"
#include "WidgetProbe.h"
#include "atc/ATCManager.h"
#include "common/Common.h"
#include "panels/AtcWidget.h"
#include "panels/UiManager.h"
#include "panels/ZuruvoZEVTransmitWidget.h"

namespace {

// A scratch simulator with Roboto, two airports and a filed IFR plan whose
// clearance request waits, with fifteen calls in the history.
ATCManager& setUp() {
    sim::useScratchHost("quillon-bench");
    initCommon("Quillon");  // the plan and aliases go to the scratch plug-in folder
    const std::string fonts = sim::Sim::get().simFolder + "Resources/fonts/";
    std::filesystem::create_directories(fonts);
    std::filesystem::copy_file("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf",
                               fonts + "Roboto-Regular.ttf", std::filesystem::copy_options::overwrite_existing);
    for (const char* ident : {"KORG", "KDST"}) {
        cAirport airport;
        airport.icaoCode = ident;
        airport.name = std::string(ident) + " Field";
        airport.frequencies = {{121650, "Clr", "CLNC"}, {121900, "Gnd", "GND"}, {119100, "Twr", "TWR"},
                               {124000, "Dep", "DEP"}, {127875, "Atis", "ATIS"}};
        for (const char* end : {"04R", "22L", "09", "27", "15R", "33L"}) {
            cRunway runway;
            runway.number = end;
            airport.runways.push_back(runway);
        }
        cAirport::addAirport(airport, true);
    }
    ATCManager& manager = *ATCManager::getInstance();
    manager.chooseOrigin("KORG");
    manager.chooseDestination("KDST");
    manager.type = IFR;
    manager.airline_type = "C172";
    manager.flight_tailnumber = "N123AB";
    manager.fileFlightPlan();
    for (int i = 0; i < Transmission::MaxTransmissionHistory; ++i) {
        Transmission call;
        call.m_text = "One Two Three Alpha Bravo, climb and maintain one zero thousand, contact Boston Departure "
                      "on one three three decimal zero, call " + std::to_string(i);
        call.ATCTransmission = i % 2 == 0;
        manager.addToHistory(call);
    }
    manager.m_NextTransmission.m_type = CLEARANCE_REQUEST;
    manager.m_NextTransmission.buildAudio();
    return manager;
}

void tearDown() {
    UiManager::removeInstance();
    ATCManager::removeInstance();
    cAirport::removeAllAirports();
}

// A user's click on a labelled widget, over whole simulator frames.
void clickOn(const std::string& window, const std::string& label) {
    sim::runFrame();
    const sim::ProbedWidget* widget = sim::findProbedWidget(window, label);
    if (!widget) return;
    const int x = (widget->left + widget->right) / 2, y = (widget->top + widget->bottom) / 2;
    sim::moveMouse(x, y);
    sim::runFrame();
    sim::mouseButton(x, y, xplm_MouseDown);
    sim::mouseButton(x, y, xplm_MouseUp);
    for (int i = 0; i < 3; ++i) sim::runFrame();
}

void runFrames(ImgWindow& window, benchmark::State& state) {
    ImGui::SetCurrentContext(window.getContext());
    ImGui::GetIO().Fonts->Build();
    for (auto _ : state) benchmark::DoNotOptimize(window.buildFrame());
}

}  // namespace

static void BM_AtcPanelFlightPlanFrame(benchmark::State& state) {
    setUp();
    UiManager::getInstance()->toggleAtcPanel();
    runFrames(*AtcWidget::getInstance(), state);
    tearDown();
}
BENCHMARK(BM_AtcPanelFlightPlanFrame);

static void BM_AtcPanelExchangeFrame(benchmark::State& state) {
    setUp();
    UiManager::getInstance()->toggleAtcPanel();
    clickOn("Zuruvo ZEV", "Communications");
    if (sim::findProbedWidget("Zuruvo ZEV", "Plan Altitude") || !sim::findProbedWidget("Zuruvo ZEV", "Z"))
        state.SkipWithError("the exchange area is not showing");
    runFrames(*AtcWidget::getInstance(), state);
    tearDown();
}
BENCHMARK(BM_AtcPanelExchangeFrame);

static void BM_PilotTransmissionWindowFrame(benchmark::State& state) {
    setUp();
    getSettings().showPilotTransmissionWindow = true;
    UiManager::getInstance()->checkWindows();
    runFrames(*ZuruvoZEVTransmitWidget::getInstance(), state);
    tearDown();
}
BENCHMARK(BM_PilotTransmissionWindowFrame);
