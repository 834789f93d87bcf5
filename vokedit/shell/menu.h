// The editor's menus: popups and bars built from definition strings
// ("Title|keys:label|:---|..."), question boxes built item by item, a stack of
// open menus with the screen saved under each, and the loop that runs the
// newest one from keys and both mouse buttons.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/video.h"
#include "vokedit/shell/input.h"
#include "vokedit/shell/layout.h"

namespace vokedit {

enum class ItemKind { Title, Choice, Separator };

struct MenuItem {
  std::string label;
  std::string hot_keys;
  ItemKind kind = ItemKind::Choice;
  bool submenu = false;
  Rect rect;
};

struct Menu {
  std::vector<MenuItem> items;
  Rect rect;
  int highlighted = -1;  // item index, -1 none
  bool popup = true;
  platform::DrawingSurface saved = nullptr;  // the screen under rect while open
  int injected_key = 0;

  Menu() = default;
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;
  Menu(Menu&& o) noexcept
      : items(std::move(o.items)),
        rect(o.rect),
        highlighted(o.highlighted),
        popup(o.popup),
        saved(std::exchange(o.saved, nullptr)),
        injected_key(o.injected_key) {}
  ~Menu();
};

// What menus need of the editor: its input, the key left pending for the
// main loop, the screen's width and the top of the colour bar, and the stack
// of open menus (oldest first).
struct MenuEnv {
  InputSource* input = nullptr;
  int pending_key = 0;
  int screen_width = 640;
  int bar_top = 424;
  std::vector<Menu*> open;
  // Called while waiting, between polls (the program lets the platform idle).
  void (*between_polls)() = nullptr;
};

inline constexpr int kItemHeight = 18, kSeparatorHeight = 8, kCharWidth = 12;

// Appends the items of a definition string.
void menu_parse(Menu& m, std::string_view definition);
void menu_add(Menu& m, ItemKind kind, std::string_view label, std::string_view hot_keys = {});
int item_width(const MenuItem& it);
int item_height(const MenuItem& it);
// The item index of choice number n (1-based), or -1.
int choice_item(const Menu& m, int number);
// The choice number of an item, or 0 when it is no choice.
int item_choice(const Menu& m, int item);
// Places a popup so that the remembered choice lies under (x, y), kept
// between the prompt line, the screen's sides and 15 pixels above the bar.
void menu_place_popup(Menu& m, int remembered, int x, int y, int screen_width, int bar_top);
void menu_place_bar(Menu& m, int x, int y);
void menu_draw(const Menu& m);
// Saves the screen under the menu, draws it and pushes it on the stack.
void menu_open(MenuEnv& env, Menu& m);
// Puts the saved screen back and takes the menu off the stack.
void menu_close(MenuEnv& env, Menu& m);
// Builds and opens a menu from a definition string.
void menu_show(MenuEnv& env, int remembered, Menu& m, std::string_view definition, int x, int y, bool popup);
// Runs the newest menu until a choice (its number, also stored in remembered)
// or dismissal (0). The menu stays open.
int menu_run(MenuEnv& env, int& remembered, Menu& m);
// menu_show at (x, y), menu_run and close.
int menu_popup(MenuEnv& env, int& remembered, std::string_view definition, int x, int y);

// A popup with the text as title, a separator and "OK".
void message_box(MenuEnv& env, std::string_view text, int x, int y);
// Title, separator, "No", "Yes": 1 only for Yes.
int ask_yes_no(MenuEnv& env, std::string_view question, int x, int y);

// One page of the list chooser from entry first on: the popup's items, the
// choice numbers of its paging items (0 when absent), the number of its first
// entry and the choice highlighted at the start.
struct ListPage {
  Menu menu;
  int previous = 0, next = 0, entries_from = 1, start = 1;
};
ListPage list_page(const std::vector<std::string>& entries, int first, bool went_back);

// The list chooser: pages of ten entries with paging items; the 1-based
// position of the chosen entry, or 0.
int select_from_list(MenuEnv& env, const std::vector<std::string>& entries, int x, int y);

// Blocks until no button in mask is held.
void wait_release(MenuEnv& env, int mask);

}  // namespace vokedit
