# Dear ImGui with the FreeType rasteriser and the std::string input helpers.
# Its configuration is fixed here, so the plug-in and the archive agree on it:
# a failed ImGui assertion calls quillonImGuiAssert, which the plug-in turns
# into an exception for its barrier (the stock assert would end the
# simulator), and the item hooks for the widget probe are compiled in.
SOURCE=imgui
VERSION_OF=libimgui-dev

recipe_build() {
    cat >imconfig.h <<'CONFIG'
#pragma once
#define IMGUI_DISABLE_OBSOLETE_FUNCTIONS
#define IMGUI_DISABLE_DEFAULT_SHELL_FUNCTIONS
#define IMGUI_ENABLE_FREETYPE
#define IMGUI_ENABLE_TEST_ENGINE
void quillonImGuiAssert(const char* expression, const char* file, int line);
#define IM_ASSERT(_EXPR) ((_EXPR) ? (void)0 : quillonImGuiAssert(#_EXPR, __FILE__, __LINE__))
CONFIG
    local sources=(imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp
        misc/freetype/imgui_freetype.cpp misc/cpp/imgui_stdlib.cpp)
    local objects=() source
    for source in "${sources[@]}"; do
        # shellcheck disable=SC2086
        $CXX $CXXFLAGS -std=c++17 -I. $(pkg-config --cflags freetype2) -c "$source" -o "$(basename "$source" .cpp).o"
        objects+=("$(basename "$source" .cpp).o")
    done
    ar rcs "$PREFIX/lib/libimgui.a" "${objects[@]}"
    mkdir -p "$PREFIX/include/imgui"
    cp imconfig.h imgui.h imgui_internal.h imstb_rectpack.h imstb_textedit.h imstb_truetype.h \
        misc/freetype/imgui_freetype.h misc/cpp/imgui_stdlib.h "$PREFIX/include/imgui/"
    cp LICENSE.txt "$PREFIX/licenses/imgui-LICENSE.txt"
}
