// One frame of the control panel (building the interface and its draw lists,
// without handing them to OpenGL) runs inside the simulator's draw loop; it
// is compared with an empty ImGui frame of a window of the same size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "Sim.h"
#include "audio/Clips.h"
#include "libxui/OrvanImgWindow.h"
#include "panels/ControlPanelWidget.h"
#include "panels/UiManager.h"

namespace {

class EmptyWindow : public OrvanImWindow {
public:
    EmptyWindow() : OrvanImWindow(175, 1005, 625, 515, xplm_WindowDecorationRoundRectangle) {}

protected:
    void configureImguiContext() override { addFont("Roboto-Regular.ttf", 18.0f); }
    void buildInterface() override {}
};

// A scratch simulator with Roboto and a clip library of ten regions.
void setUp() {
    sim::useScratchHost("quillon-bench");
    const std::string fonts = sim::Sim::get().simFolder + "Resources/fonts/";
    std::filesystem::create_directories(fonts);
    std::filesystem::copy_file("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf",
                               fonts + "Roboto-Regular.ttf", std::filesystem::copy_options::overwrite_existing);
    auto& types = getClipManager().m_ClipsCollectionTypes.m_ClipCollections;
    types.clear();
    types[CLIP_TYPE_REGIONS].selected = true;
    for (int region = 0; region < 10; ++region) {
        ControllerSet& set = types[CLIP_TYPE_REGIONS].m_ControllerSets["Region " + std::to_string(region)];
        set.selected = region % 2 == 0;
        for (int controller = 0; controller < MAX_CONTROLLERS; ++controller)
            set.m_Controllers[controller].m_Clips.resize(20, Clip{nullptr, nullptr, static_cast<Controllers>(controller)});
    }
    getClipManager().buildWorkingSet();
}

void runFrames(ImgWindow& window, benchmark::State& state) {
    ImGui::SetCurrentContext(window.getContext());
    ImGui::GetIO().Fonts->Build();
    for (auto _ : state) benchmark::DoNotOptimize(window.buildFrame());
}

}  // namespace

static void BM_ControlPanelFrame(benchmark::State& state) {
    setUp();
    toggleControlPanel();
    runFrames(*ControlPanelWidget::getInstance(), state);
    UiManager::removeInstance();
    getClipManager().m_ClipsCollectionTypes.m_ClipCollections.clear();
}
BENCHMARK(BM_ControlPanelFrame);

static void BM_Reference_EmptyImGuiFrame(benchmark::State& state) {
    setUp();
    auto* window = new EmptyWindow();
    window->init();
    runFrames(*window, state);
    delete window;
}
BENCHMARK(BM_Reference_EmptyImGuiFrame);
