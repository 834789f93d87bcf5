/*
 * Builds menus from definition strings or item by item, places them as popups or bars, draws them,
 * and runs the loop that picks a choice by key or mouse. A menu is placed first, which sets every
 * item rect. menu_open then saves the pixels under the menu's rect and pushes the menu onto
 * env.open, and menu_close puts those pixels back and removes it, so the rect must not change
 * while the menu is open. Choices are numbered from 1, counting only Choice items, and 0 means
 * nothing was chosen. An Esc is left pending in env, so every menu still open below also returns
 * 0.
 */
#include "vokedit/shell/menu.h"

#include <algorithm>
#include <cstdio>

#include "vokedit/db/oom.h"

namespace vokedit {

Menu::~Menu() { platform::v_FreeSurface(saved); }

void menu_add(Menu& m, ItemKind kind, std::string_view label, std::string_view hot_keys) {
  guard_alloc("menu_show", [&] {
    // Grown ten items at a time, like the other growable arrays of the editor.
    if (m.items.size() == m.items.capacity()) m.items.reserve(m.items.size() + 10);
    MenuItem it;
    it.kind = kind;
    it.hot_keys = std::string(hot_keys);
    // An '@' marks a submenu only in a Choice label. The text from the '@' on is dropped, so
    // "Open@x" shows as "Open" with an arrow after it.
    size_t at = label.find('@');
    if (at != std::string_view::npos && kind == ItemKind::Choice) {
      it.submenu = true;
      label = label.substr(0, at);
    }
    it.label = std::string(label);
    m.items.push_back(std::move(it));
  });
}

// The definition has the form title|entry|entry. Each entry is either keys:label or a bare label,
// and "---" with no keys is a separator. For example, "File|Oo:Open|---|Quit" gives a title, the
// choice Open with hot keys "Oo", a separator, and the choice Quit with no hot keys.
void menu_parse(Menu& m, std::string_view def) {
  size_t bar = def.find('|');
  menu_add(m, ItemKind::Title, def.substr(0, bar));
  while (bar != std::string_view::npos) {
    def = def.substr(bar + 1);
    bar = def.find('|');
    std::string_view entry = def.substr(0, bar);
    size_t colon = entry.find(':');
    std::string_view keys = colon == std::string_view::npos ? std::string_view() : entry.substr(0, colon);
    std::string_view label = colon == std::string_view::npos ? entry : entry.substr(colon + 1);
    if (keys.empty() && label == "---")
      menu_add(m, ItemKind::Separator, "");
    else
      menu_add(m, ItemKind::Choice, label, keys);
  }
}

int item_width(const MenuItem& it) {
  // Separators have no width, so they never widen a menu.
  return it.kind == ItemKind::Separator ? 0 : kCharWidth * int(it.label.size()) + kCharWidth;
}

int item_height(const MenuItem& it) { return it.kind == ItemKind::Separator ? kSeparatorHeight : kItemHeight; }

// Gives the item index of a 1-based choice number, or -1 if the menu has fewer choices. For items
// Title, Separator, Choice, Choice, choice 2 is index 3, and item_choice maps index 3 back to 2.
int choice_item(const Menu& m, int number) {
  int n = 0;
  for (size_t i = 0; i < m.items.size(); ++i)
    if (m.items[i].kind == ItemKind::Choice && ++n == number) return int(i);
  return -1;
}

int item_choice(const Menu& m, int item) {
  // Any index that is not a Choice gives 0, the same as no choice.
  if (item < 0 || size_t(item) >= m.items.size() || m.items[size_t(item)].kind != ItemKind::Choice) return 0;
  int n = 0;
  for (int i = 0; i <= item; ++i)
    if (m.items[size_t(i)].kind == ItemKind::Choice) ++n;
  return n;
}

namespace {

void shift(Menu& m, int dx, int dy) {
  auto mv = [&](Rect& r) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  };
  mv(m.rect);
  for (MenuItem& it : m.items) mv(it.rect);
}

int first_choice(const Menu& m) { return choice_item(m, 1); }

}  // namespace

void menu_place_popup(Menu& m, int remembered, int x, int y, int screen_width, int bar_top) {
  m.popup = true;
  int width = 0, height = 2;
  for (const MenuItem& it : m.items) {
    width = std::max(width, item_width(it));
    height += item_height(it);
  }
  // Stacks the items from one pixel below y, each spanning the width of the widest item.
  int top = y + 1;
  for (MenuItem& it : m.items) {
    it.rect = {x + 1, top, x + width, top + item_height(it) - 1};
    top += item_height(it);
  }
  // One pixel of border on every side of the items.
  m.rect = {x, y, x + width + 1, y + height - 1};
  m.highlighted = choice_item(m, remembered);
  if (m.highlighted < 0) m.highlighted = first_choice(m);
  // If the menu has no choices, its first item does the anchoring.
  const int anchor = m.highlighted >= 0 ? m.highlighted : 0;
  if (!m.items.empty()) {
    const Rect& r = m.items[size_t(anchor)].rect;
    // Moves the whole menu so the anchor item's left edge is 4 pixels left of x and its vertical
    // middle lies on y. This puts the pointer inside the remembered choice. An item spanning rows
    // 50 to 65 has its middle at 58, so the menu moves by y - 58.
    shift(m, (x - 4) - r.left, y - (r.top + (r.bottom - r.top + 1) / 2));
  }
  // Kept on screen; when a menu is too big, its top and left edges win.
  if (m.rect.right > screen_width - 1) shift(m, (screen_width - 1) - m.rect.right, 0);
  // Keeps the bottom edge at least 15 rows above the first row of the colour bar.
  if (m.rect.bottom > bar_top - 15) shift(m, 0, (bar_top - 15) - m.rect.bottom);
  if (m.rect.left < 0) shift(m, -m.rect.left, 0);
  if (m.rect.top < kViewTop) shift(m, 0, kViewTop - m.rect.top);
}

// Lays the items out side by side, each as tall as the tallest item, and highlights the first
// choice. Remembered choices do not apply here.
void menu_place_bar(Menu& m, int x, int y) {
  m.popup = false;
  int height = 0;
  for (const MenuItem& it : m.items) height = std::max(height, item_height(it));
  int left = x + 1;
  for (MenuItem& it : m.items) {
    it.rect = {left, y + 1, left + item_width(it) - 1, y + height};
    left += item_width(it);
  }
  m.rect = {x, y, left, y + height + 1};
  m.highlighted = first_choice(m);
}

void menu_draw(const Menu& m) {
  using namespace platform;
  FillRect(m.rect.left, m.rect.top, m.rect.right, m.rect.bottom, 7);
  FrameRect(m.rect.left, m.rect.top, m.rect.right, m.rect.bottom, 8);
  for (size_t i = 0; i < m.items.size(); ++i) {
    const MenuItem& it = m.items[i];
    const Rect& r = it.rect;
    if (it.kind == ItemKind::Separator) {
      DrawLine(r.left, r.top + 4, r.right + 1, r.top + 4, 0);
      continue;
    }
    // A highlighted choice gets a sunken frame, and its text and marks are drawn one pixel down
    // and to the right.
    const bool hl = int(i) == m.highlighted;
    const int d = hl ? 1 : 0;
    if (hl) {
      DrawLine(r.left + 2, r.top + 2, r.right - 2, r.top + 2, 8);
      DrawLine(r.left + 2, r.top + 2, r.left + 2, r.bottom - 2, 8);
      DrawLine(r.right - 2, r.top + 2, r.right - 2, r.bottom - 1, 15);
      DrawLine(r.left + 2, r.bottom - 2, r.right - 1, r.bottom - 2, 15);
    }
    const int tx = r.left + 6 + d, ty = r.top + 1 + d;
    TextAt(it.label.c_str(), tx, ty, 0);
    if (it.submenu) TextAt("\x10", r.right - 12 + d, ty, 0);
    // Underlines only the first hot key that appears in the label; the search is case-sensitive.
    // For "Nn" on the label "No", the 'N' is underlined.
    for (char k : it.hot_keys) {
      size_t at = it.label.find(k);
      if (at == std::string::npos) continue;
      const int ux = tx + kTextWidth * int(at);
      DrawLine(ux, r.top + 14 + d, ux + kTextWidth, r.top + 14 + d, 0);
      break;
    }
  }
}

void menu_open(MenuEnv& env, Menu& m) {
  using namespace platform;
  const int w = m.rect.right - m.rect.left + 1, h = m.rect.bottom - m.rect.top + 1;
  // The save surface is created only once, sized by the rect at that moment, so the menu must
  // already be placed.
  if (!m.saved) v_CreateDrawingSurface(&m.saved, nullptr, w, h);
  DrawSurface(m.saved, 0, 0, Point(), m.rect.left, m.rect.top, w, h, 2);
  menu_draw(m);
  guard_alloc("menu_show", [&] { env.open.push_back(&m); });
}

void menu_close(MenuEnv& env, Menu& m) {
  using namespace platform;
  auto it = std::find(env.open.begin(), env.open.end(), &m);
  // A menu that is not open is left alone, so a second close does nothing.
  if (it == env.open.end()) return;
  env.open.erase(it);
  if (m.saved) {
    const int w = m.rect.right - m.rect.left + 1, h = m.rect.bottom - m.rect.top + 1;
    DrawSurface(Point(), m.rect.left, m.rect.top, m.saved, 0, 0, w, h, 2);
    // The saved surface is freed after the screen is restored, so the next open creates a fresh
    // one at the current size.
    v_FreeSurface(m.saved);
    m.saved = nullptr;
  }
}

void menu_show(MenuEnv& env, int remembered, Menu& m, std::string_view definition, int x, int y, bool popup) {
  menu_parse(m, definition);
  if (popup)
    menu_place_popup(m, remembered, x, y, env.screen_width, env.bar_top);
  else
    menu_place_bar(m, x, y);
  menu_open(env, m);
}

// Spins until no button in mask is held, calling between_polls on each pass.
void wait_release(MenuEnv& env, int mask) {
  for (;;) {
    int x, y, b;
    env.input->mouse(&x, &y, &b);
    if (!(b & mask)) return;
    if (env.between_polls) env.between_polls();
  }
}

namespace {

int item_at(const Menu& m, int x, int y) {
  for (size_t i = 0; i < m.items.size(); ++i)
    if (m.items[i].rect.contains(x, y)) return int(i);
  return -1;
}

void highlight(Menu& m, int item) {
  if (m.highlighted == item) return;
  m.highlighted = item;
  menu_draw(m);
}

}  // namespace

int menu_run(MenuEnv& env, int& remembered, Menu& m) {
  // The press that opened the menu is not a choice in it.
  wait_release(env, kButtonLeft | kButtonRight);
  int held = 0;
  for (;;) {
    // Takes a key from three sources in turn: a key injected by a click on an item, then a key
    // pending in env, then the input source.
    int key = 0;
    if (m.injected_key) {
      key = m.injected_key;
      m.injected_key = 0;
    } else if (env.pending_key) {
      key = env.pending_key;
      if (key == kKeyEsc) return 0;  // stays pending for the menus below and the main loop
      env.pending_key = 0;
    } else {
      key = env.input->poll_key();
    }
    if (!key) {
      int x, y, b;
      env.input->mouse(&x, &y, &b);
      // A press counts only on the change from no buttons to some, so holding a button down never
      // repeats a click.
      const bool pressed = b && !held;
      held = b;
      if (!pressed) {
        if (env.between_polls) env.between_polls();
        continue;
      }
      Menu* hit = nullptr;
      for (Menu* o : env.open)
        if (o->rect.contains(x, y)) {
          hit = o;
          break;
        }
      // A press outside every open menu acts like Esc.
      if (!hit) {
        key = kKeyEsc;
      } else {
        int item = item_at(*hit, x, y);
        if (item < 0 || hit->items[size_t(item)].kind != ItemKind::Choice) continue;
        // A click on a choice in another open menu ends only this menu. It returns 0 without
        // leaving a pending Esc.
        if (hit != &m) {
          wait_release(env, kButtonLeft | kButtonRight);
          return 0;
        }
        highlight(m, item);
        const std::string& hk = m.items[size_t(item)].hot_keys;
        if (hk.empty()) {
          wait_release(env, kButtonLeft | kButtonRight);
          return remembered = item_choice(m, item);
        }
        // A clicked choice that has hot keys is replayed on the next pass as its first hot key. It
        // then takes the same path as typing that key.
        m.injected_key = static_cast<unsigned char>(hk[0]);
        continue;
      }
    }
    // Every key waits for the left button to be released first. Esc also waits for the right
    // button, then leaves itself pending so each menu below returns too.
    wait_release(env, kButtonLeft);
    if (key == kKeyEsc) {
      wait_release(env, kButtonRight);
      env.pending_key = kKeyEsc;
      return 0;
    }
    if (key == kKeyEnter || key == ' ') {
      int n = item_choice(m, m.highlighted);
      // Enter or space picks the highlighted item only if it is a choice; otherwise the key is
      // ignored.
      if (n) return remembered = n;
      continue;
    }
    if (key == kKeyUp || key == kKeyDown) {
      const int count = int(m.items.size());
      // The loop below ends only because at least one Choice exists.
      if (count == 0 || first_choice(m) < 0) continue;
      // With nothing highlighted, the search starts at one end. Down from count - 1 wraps to 0 and
      // reaches the first choice, and Up from 0 reaches the last.
      int i = m.highlighted < 0 ? (key == kKeyUp ? 0 : count - 1) : m.highlighted;
      do {
        i = (i + (key == kKeyUp ? count - 1 : 1)) % count;
      } while (m.items[size_t(i)].kind != ItemKind::Choice);
      highlight(m, i);
      continue;
    }
    // Other extended keys are ignored. A character key picks the first choice, in item order,
    // whose hot keys contain it.
    if (key > 255) continue;
    for (size_t i = 0; i < m.items.size(); ++i) {
      const MenuItem& it = m.items[i];
      if (it.kind == ItemKind::Choice && it.hot_keys.find(char(key)) != std::string::npos) {
        highlight(m, int(i));
        return remembered = item_choice(m, int(i));
      }
    }
  }
}

// The local menu is closed before returning, which restores the screen. remembered changes only
// when a choice is made.
int menu_popup(MenuEnv& env, int& remembered, std::string_view definition, int x, int y) {
  Menu m;
  menu_show(env, remembered, m, definition, x, y, true);
  int r = menu_run(env, remembered, m);
  menu_close(env, m);
  return r;
}

namespace {

// Places and runs a menu that was built with menu_add instead of from a definition string.
int run_box(MenuEnv& env, Menu& m, int remembered, int x, int y) {
  menu_place_popup(m, remembered, x, y, env.screen_width, env.bar_top);
  menu_open(env, m);
  int r = menu_run(env, remembered, m);
  menu_close(env, m);
  return r;
}

}  // namespace

void message_box(MenuEnv& env, std::string_view text, int x, int y) {
  Menu m;
  menu_add(m, ItemKind::Title, text);
  menu_add(m, ItemKind::Separator, "");
  menu_add(m, ItemKind::Choice, "OK", "O");
  run_box(env, m, 0, x, y);
}

int ask_yes_no(MenuEnv& env, std::string_view question, int x, int y) {
  Menu m;
  menu_add(m, ItemKind::Title, question);
  menu_add(m, ItemKind::Separator, "");
  menu_add(m, ItemKind::Choice, "No", "Nn");
  menu_add(m, ItemKind::Choice, "Yes", "Yy");
  // No is choice 1 and Yes is choice 2, so only Yes gives 1. Because remembered is 0, No starts
  // highlighted, and Esc or a click outside also gives 0.
  return run_box(env, m, 0, x, y) == 2 ? 1 : 0;
}

ListPage list_page(const std::vector<std::string>& entries, int first, bool went_back) {
  ListPage p;
  Menu& m = p.menu;
  const int total = int(entries.size());
  menu_add(m, ItemKind::Title, "Select from List");
  menu_add(m, ItemKind::Separator, "");
  int number = 0;
  if (first > 0) {
    menu_add(m, ItemKind::Choice, "Previous Page", "Pp");
    menu_add(m, ItemKind::Separator, "");
    p.previous = ++number;
  }
  // Shows at most 10 entries per page. For example, 23 entries with first 20 gives 3.
  const int count = std::max(0, std::min(10, total - first));
  for (int i = 0; i < count; ++i) {
    char label[16];
    std::snprintf(label, sizeof label, "%d. ", i);
    const char hot[2] = {char('0' + i), 0};
    menu_add(m, ItemKind::Choice, label + entries[size_t(first + i)], hot);
  }
  // Entries are numbered after the optional Previous Page choice, so entry i on the page is choice
  // entries_from + i.
  p.entries_from = number + 1;
  number += count;
  if (first + count < total) {
    menu_add(m, ItemKind::Separator, "");
    p.next = ++number;
    menu_add(m, ItemKind::Choice, "Next Page", "Nn");
  }
  // The highlight follows the last paging direction. After going back it starts on Previous Page
  // if the page has one, otherwise on Next Page; with neither, it starts on choice 1.
  p.start = went_back ? (p.previous ? p.previous : p.next) : (p.next ? p.next : p.previous);
  if (!p.start) p.start = 1;
  return p;
}

int select_from_list(MenuEnv& env, const std::vector<std::string>& entries, int x, int y) {
  int first = 0;
  bool went_back = false;  // the paging direction last used
  for (;;) {
    ListPage p = list_page(entries, first, went_back);
    const int r = run_box(env, p.menu, p.start, x, y);
    if (r == 0) return 0;
    if (r == p.previous) {
      first -= 10;
      went_back = true;
    } else if (r == p.next) {
      first += 10;
      went_back = false;
    } else {
      // Returns the entry's 1-based position in the whole list. On the page with first 10,
      // Previous Page is choice 1 and entries start at 2, so choice 4 gives 10 + 2 + 1 = 13.
      return first + (r - p.entries_from) + 1;
    }
  }
}

}  // namespace vokedit
