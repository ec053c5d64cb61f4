// Menus: recorded as plug-ins build them; a scenario clicks an item by its
// path from the Plugins menu, e.g. "Quillon Player/Control Panel".
#include <memory>
#include <sstream>
#include <stdexcept>

#include "Sim.h"
#include "host/XplmMenus.h"

namespace sim {
namespace {

struct Menu;

// Menu item: itemRef is passed back to the handler, and subMenu is set when a menu is created with
// this item as its parent. Separators have an empty name and click skips them.
struct MenuItem {
    std::string name;
    void* itemRef = nullptr;
    Menu* subMenu = nullptr;
    int check = xplm_Menu_NoCheck;
    bool separator = false;
};

// A menu's XPLMMenuID is this object's address; handler and menuRef are used for clicks on any of
// its items.
struct Menu {
    std::string title;
    XPLMMenuHandler_f handler = nullptr;
    void* menuRef = nullptr;
    std::vector<MenuItem> items;
};

// Owns every menu. Each one lives in its own unique_ptr, so its address stays valid as an ID while
// the vector grows.
std::vector<std::unique_ptr<Menu>>& menus() {
    static std::vector<std::unique_ptr<Menu>> list;
    return list;
}

Menu* pluginsMenu() {
    // The Plugins menu is created on first use, and every entry point calls this before adding a
    // menu, so it is always front().
    if (menus().empty()) {
        menus().push_back(std::make_unique<Menu>());
        menus().back()->title = "Plugins";
    }
    return menus().front().get();
}

// Returns the menu only if the ID is one of the owned ones, by linear search.
Menu* valid(XPLMMenuID id) {
    for (auto& menu : menus())
        if (menu.get() == id) return menu.get();
    return nullptr;
}

void click(const std::string& path) {
    Menu* menu = pluginsMenu();
    std::stringstream parts(path);
    std::string part;
    std::vector<std::string> names;
    while (std::getline(parts, part, '/')) names.push_back(part);
    for (size_t i = 0; i < names.size(); ++i) {
        MenuItem* found = nullptr;
        for (auto& item : menu->items)
            if (!item.separator && item.name == names[i]) found = &item;
        if (!found) throw std::runtime_error("no menu item '" + names[i] + "' in menu '" + menu->title + "'");
        if (i + 1 == names.size()) {
            if (!menu->handler) throw std::runtime_error("menu '" + menu->title + "' has no handler");
            // The handler of the menu holding the last item is called with that menu's ref and the
            // item's ref, but not while the plug-in is disabled.
            if (Sim::get().pluginEnabled) menu->handler(menu->menuRef, found->itemRef);
            return;
        }
        if (!found->subMenu) throw std::runtime_error("menu item '" + names[i] + "' has no sub-menu");
        // Every name but the last must lead to a sub-menu.
        menu = found->subMenu;
    }
}

Registrar registrar([] {
    registerStep({"menu", "menu \"<item>/<item>...\": click a menu item under Plugins",
                  [](const Args& args) {
                      if (args.size() != 1) throw std::runtime_error("usage: menu \"<item>/<item>...\"");
                      click(args[0]);
                  }});
});

}  // namespace


}  // namespace sim

extern "C" {

XPLMMenuID XPLMFindPluginsMenu(void) {
    SIMULATOR_THREAD_ONLY();
    return sim::pluginsMenu();
}

XPLMMenuID XPLMCreateMenu(const char* name, XPLMMenuID parentMenu, int parentItem, XPLMMenuHandler_f handler,
                          void* menuRef) {
    SIMULATOR_THREAD_ONLY();
    // Returns null for a missing or empty name, or for a parent that is unknown or given with an
    // item index out of range.
    if (!name || !*name) return nullptr;
    sim::pluginsMenu();
    sim::Menu* parent = parentMenu ? sim::valid(parentMenu) : nullptr;
    if (parentMenu && (!parent || parentItem < 0 || parentItem >= static_cast<int>(parent->items.size())))
        return nullptr;
    sim::menus().push_back(std::make_unique<sim::Menu>());
    sim::Menu* menu = sim::menus().back().get();
    menu->title = name;
    menu->handler = handler;
    menu->menuRef = menuRef;
    // Hangs the new menu on the parent's item, replacing any sub-menu it had.
    if (parent) parent->items[static_cast<size_t>(parentItem)].subMenu = menu;
    return menu;
}

int XPLMAppendMenuItem(XPLMMenuID menu, const char* itemName, void* itemRef, int) {
    SIMULATOR_THREAD_ONLY();
    sim::pluginsMenu();
    sim::Menu* entry = sim::valid(menu);
    if (!entry || !itemName) return -1;
    entry->items.push_back({itemName, itemRef, nullptr, xplm_Menu_NoCheck, false});
    // Returns the new item's index, or -1 for an unknown menu or a null name; the last argument is
    // ignored.
    return static_cast<int>(entry->items.size()) - 1;
}

void XPLMAppendMenuSeparator(XPLMMenuID menu) {
    SIMULATOR_THREAD_ONLY();
    // A separator takes an item index, so later items' indices count it.
    if (sim::Menu* entry = sim::valid(menu)) entry->items.push_back({"", nullptr, nullptr, xplm_Menu_NoCheck, true});
}

void XPLMCheckMenuItem(XPLMMenuID menu, int index, XPLMMenuCheck check) {
    SIMULATOR_THREAD_ONLY();
    sim::Menu* entry = sim::valid(menu);
    // Indices out of range are ignored.
    if (entry && index >= 0 && index < static_cast<int>(entry->items.size()))
        entry->items[static_cast<size_t>(index)].check = check;
}

}  // extern "C"
