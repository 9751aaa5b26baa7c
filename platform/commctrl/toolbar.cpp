// The toolbar ("ToolbarWindow32"): a row of buttons, each with a command, an image of the
// toolbar's image list, a state, a style and a label from the toolbar's strings. A tap on an
// enabled button sends WM_COMMAND with its command; a drop-down button sends TBN_DROPDOWN
// as soon as it is pressed, so that its menu can open.
#include "commctrl/toolbar.h"

#include <algorithm>
#include <memory>

#include "commctrl/control_support.h"
#include "ce/resources.h"
#include "commctrl/image_list.h"

namespace ce::commctrl {
namespace {

// One button as the toolbar keeps it. rect is filled by Layout and stays empty until a layout has
// run.
struct ButtonRecord {
  int command = 0;
  int image = I_IMAGENONE;
  BYTE state = 0;
  BYTE style = 0;
  DWORD_PTR data = 0;
  INT_PTR string = -1;  // index into the strings, or -1
  // Shared, so that records copied out of the vector still point at the same text, and GetButton
  // can hand out c_str() for as long as the record lives.
  std::shared_ptr<const std::u16string> own_text;  // a text given by pointer, kept here
  RECT rect{};
};

// All state of one toolbar window, fetched by StateOf for every message.
struct ToolbarState {
  std::vector<ButtonRecord> buttons;
  std::vector<std::u16string> strings;
  HIMAGELIST images = nullptr;
  // True only for a list the toolbar created itself. Only such a list is destroyed on replacement
  // or WM_DESTROY.
  bool own_images = false;
  size_t record_size = sizeof(TBBUTTON);
  // When set, takes the place of the parent as receiver of WM_COMMAND and notices, as long as that
  // window exists.
  HWND notify = nullptr;
  SIZE bitmap{16, 16};
  SIZE button{0, 0};  // 0: from the bitmap and the labels
  HFONT font = nullptr;
  // Index of the button held down by the stylus, or -1. It is used for tracking and release only,
  // not for drop-downs.
  int pressed = -1;
};

// Caps that bound what a caller can make the toolbar store.
constexpr size_t kMaxButtons = 1024;
constexpr size_t kMaxStrings = 4096;
constexpr size_t kMaxStringLength = 256;
// Width used for a separator whose image field does not give a positive width.
constexpr int kSeparatorWidth = 6;
constexpr int kPadding = 4;
constexpr int kImageTextGap = 2;

bool ValidIndex(const ToolbarState& s, int index) { return index >= 0 && static_cast<size_t>(index) < s.buttons.size(); }

// Separators never match, even when their command does. With duplicate commands the first button
// wins.
int IndexOfCommand(const ToolbarState& s, int command) {
  for (size_t i = 0; i < s.buttons.size(); ++i)
    if (s.buttons[i].command == command && !(s.buttons[i].style & TBSTYLE_SEP)) return static_cast<int>(i);
  return -1;
}

// A text of its own outranks a string index. An index outside the string list gives an empty
// label.
std::u16string LabelOf(const ToolbarState& s, const ButtonRecord& button) {
  if (button.own_text) return *button.own_text;
  if (button.string >= 0 && static_cast<size_t>(button.string) < s.strings.size()) return s.strings[button.string];
  return {};
}

// Falls back to the parent once a window set by TB_SETPARENT has been destroyed.
HWND NotifyTarget(HWND hwnd, const ToolbarState& s) {
  if (s.notify && IsWindow(s.notify)) return s.notify;
  return GetParent(hwnd);
}

// --- Layout ---------------------------------------------------------------------------------

void Layout(HWND hwnd, ToolbarState& s) {
  RECT client{};
  GetClientRect(hwnd, &client);
  // The height is a fixed button height if set. Otherwise it is the taller of the bitmap and one
  // line of the font, each plus 4 padding on both sides: a 16-pixel bitmap gives 24 unless the
  // line is taller.
  int height = s.button.cy > 0 ? s.button.cy : std::max<int>(s.bitmap.cy + 2 * kPadding, LineHeight(s.font) + 2 * kPadding);
  // Never taller than the client area, and at least 1 even when the window has no height yet.
  height = std::min<int>(height, std::max<int>(client.bottom, 1));
  int top = std::max<int>(0, (client.bottom - height) / 2);
  int x = 0;
  // Buttons go left to right in one row with no wrapping, so x is simply the sum of the widths
  // before.
  for (ButtonRecord& button : s.buttons) {
    if (button.state & TBSTATE_HIDDEN) {
      // A hidden button gets a zero-width rect at the current x. It takes no room, and ButtonAt
      // cannot hit it because PtInRect is false for an empty rect.
      button.rect = RECT{x, top, x, top};
      continue;
    }
    int width;
    if (button.style & TBSTYLE_SEP) {
      width = button.image > 0 ? button.image : kSeparatorWidth;
    } else {
      std::u16string label = LabelOf(s, button);
      // Example: a 16-pixel image with a 30-pixel label gives 16 + 30 + 2 = 48, and the button is
      // 48 + 8 = 56 wide.
      int content = (button.image >= 0 ? s.bitmap.cx : 0) + TextWidth(s.font, label);
      if (button.image >= 0 && !label.empty()) content += kImageTextGap;
      // TBSTYLE_AUTOSIZE, or no fixed width, sizes the button to its content, but never below an
      // image-only button.
      if ((button.style & TBSTYLE_AUTOSIZE) || s.button.cx <= 0)
        width = std::max(content + 2 * kPadding, static_cast<int>(s.bitmap.cx) + 2 * kPadding);
      else
        width = s.button.cx;
    }
    button.rect = RECT{x, top, x + width, top + height};
    x += width;
  }
}

// --- Buttons --------------------------------------------------------------------------------

Result<ButtonRecord> RecordFrom(const TBBUTTON& given) {
  ButtonRecord button;
  button.command = given.idCommand;
  button.image = given.iBitmap;
  button.state = given.fsState;
  button.style = given.fsStyle;
  button.data = given.dwData;
  // iString is -1 for no label, a small value indexing the toolbar's strings, or otherwise a
  // pointer to text. That text is copied at once, up to 256 characters.
  if (given.iString == -1) {
    button.string = -1;
  } else if (given.iString >= 0 && given.iString < 0x10000) {
    button.string = given.iString;
  } else {
    button.own_text = std::make_shared<const std::u16string>(ReadText(reinterpret_cast<LPCWSTR>(given.iString), kMaxStringLength));
  }
  return button;
}

LRESULT InsertButtons(HWND hwnd, ToolbarState& s, size_t at, size_t count, const TBBUTTON* given) {
  // Rejects the whole batch when it would take the toolbar past 1024 buttons, so no partial insert
  // happens.
  if (!given || count == 0 || count > kMaxButtons || s.buttons.size() + count > kMaxButtons) return FALSE;
  std::vector<ButtonRecord> records;
  for (size_t i = 0; i < count; ++i) records.push_back(*RecordFrom(given[i]));
  // A position past the end appends.
  at = std::min(at, s.buttons.size());
  s.buttons.insert(s.buttons.begin() + static_cast<ptrdiff_t>(at), records.begin(), records.end());
  // Laid out before repainting so the new buttons have rects and the ones after them shift right.
  Layout(hwnd, s);
  RequestRepaint(hwnd);
  return TRUE;
}

LRESULT DeleteButton(HWND hwnd, ToolbarState& s, int index) {
  if (!ValidIndex(s, index)) return FALSE;
  s.buttons.erase(s.buttons.begin() + index);
  // Only a pressed button at exactly this index is forgotten.
  if (s.pressed == index) s.pressed = -1;
  Layout(hwnd, s);
  RequestRepaint(hwnd);
  return TRUE;
}

LRESULT GetButton(const ToolbarState& s, int index, TBBUTTON* out) {
  if (!ValidIndex(s, index) || !out) return FALSE;
  const ButtonRecord& button = s.buttons[index];
  *out = TBBUTTON{};
  out->iBitmap = button.image;
  out->idCommand = button.command;
  out->fsState = button.state;
  out->fsStyle = button.style;
  out->dwData = button.data;
  // A button with its own text hands out a pointer to the kept copy, valid while the button
  // exists. Otherwise it hands out the string index.
  out->iString = button.own_text ? reinterpret_cast<INT_PTR>(button.own_text->c_str()) : button.string;
  return TRUE;
}

// Sets the state bits of `mask` of the button with that command to `bits`.
LRESULT ChangeState(HWND hwnd, ToolbarState& s, int command, BYTE mask, BYTE bits) {
  int index = IndexOfCommand(s, command);
  if (index < 0) return FALSE;
  BYTE old = s.buttons[index].state;
  s.buttons[index].state = static_cast<BYTE>((old & ~mask) | (bits & mask));
  // Only a change of the hidden bit moves other buttons, so only then is the layout redone.
  if ((old ^ s.buttons[index].state) & TBSTATE_HIDDEN) Layout(hwnd, s);
  if (old != s.buttons[index].state) RequestRepaint(hwnd);
  return TRUE;
}

// Answers -1 for an unknown command, so a caller can tell it apart from FALSE.
LRESULT StateBit(const ToolbarState& s, int command, BYTE bit) {
  int index = IndexOfCommand(s, command);
  if (index < 0) return -1;
  return (s.buttons[index].state & bit) ? TRUE : FALSE;
}

LRESULT CheckButton(HWND hwnd, ToolbarState& s, int command, bool check) {
  int index = IndexOfCommand(s, command);
  if (index < 0) return FALSE;
  // Checking one button of a group unchecks the others of its group.
  if (check && (s.buttons[index].style & TBSTYLE_GROUP)) {
    for (int i = index - 1; i >= 0 && (s.buttons[i].style & TBSTYLE_GROUP) && !(s.buttons[i].style & TBSTYLE_SEP); --i)
      s.buttons[i].state &= ~TBSTATE_CHECKED;
    for (size_t i = index + 1; i < s.buttons.size() && (s.buttons[i].style & TBSTYLE_GROUP) && !(s.buttons[i].style & TBSTYLE_SEP); ++i)
      s.buttons[i].state &= ~TBSTATE_CHECKED;
  }
  return ChangeState(hwnd, s, command, TBSTATE_CHECKED, check ? TBSTATE_CHECKED : 0);
}

// --- Images and strings ----------------------------------------------------------------------

HIMAGELIST EnsureImageList(ToolbarState& s) {
  // Created on first need, at the bitmap size set at that moment.
  if (!s.images) {
    s.images = ImageList_Create(s.bitmap.cx, s.bitmap.cy, ILC_COLOR16 | ILC_MASK, 16, 16);
    s.own_images = s.images != nullptr;
  }
  return s.images;
}

// Only the two standard image sets of this library are known. Any other instance or id is
// declined.
bool IsStandardSet(HINSTANCE instance, UINT_PTR id) {
  return instance == HINST_COMMCTRL && (id == IDB_STD_SMALL_COLOR || id == IDB_STD_LARGE_COLOR);
}

// TB_LOADIMAGES: answers the number of images the toolbar then has.
LRESULT LoadImages(HWND hwnd, ToolbarState& s, UINT_PTR id, HINSTANCE instance) {
  if (!IsStandardSet(instance, id)) return 0;
  HIMAGELIST list = EnsureImageList(s);
  if (!list || !AddStandardImages(list)) return 0;
  Layout(hwnd, s);
  RequestRepaint(hwnd);
  return ImageList_GetImageCount(list);
}

// TB_ADDBITMAP: answers the index of the first image added, -1 on failure.
LRESULT AddBitmap(HWND hwnd, ToolbarState& s, const TBADDBITMAP* bitmap) {
  if (!bitmap || !IsStandardSet(bitmap->hInst, bitmap->nID)) return -1;
  HIMAGELIST list = EnsureImageList(s);
  if (!list) return -1;
  // AddStandardImages gives the index of the first image added, or nothing on failure.
  auto first = AddStandardImages(list);
  if (!first) return -1;
  Layout(hwnd, s);
  return *first;
}

LRESULT SetImageList(HWND hwnd, ToolbarState& s, HIMAGELIST list) {
  HIMAGELIST old = s.images;
  // A list the toolbar created is destroyed when replaced, and 0 is answered instead of its dead
  // handle. Giving back the same list does not destroy it.
  bool dropped = s.own_images && old && old != list;  // ours: gone, so not handed back
  if (dropped) ImageList_Destroy(old);
  s.images = list;
  // A list given by the caller stays the caller's, so it is never destroyed here.
  s.own_images = false;
  int cx, cy;
  // The toolbar adopts the list's image size, which later layouts use.
  if (list && ImageList_GetIconSize(list, &cx, &cy)) s.bitmap = SIZE{cx, cy};
  Layout(hwnd, s);
  RequestRepaint(hwnd);
  return dropped ? 0 : reinterpret_cast<LRESULT>(old);
}

// TB_ADDSTRINGW: one text from the string table (instance, id), or a list of texts each
// ended by a zero with an empty one at the end. Answers the index of the first text.
LRESULT AddStrings(HWND hwnd, ToolbarState& s, WPARAM instance, LPARAM source) {
  std::vector<std::u16string> added;
  if (instance) {
    WCHAR text[kMaxStringLength + 1];
    // The buffer holds 256 characters plus the terminator, so a longer string-table text is cut.
    int length = LoadStringW(reinterpret_cast<HINSTANCE>(instance), static_cast<UINT>(LOWORD(source)), text,
                             static_cast<int>(kMaxStringLength + 1));
    if (length <= 0) return -1;
    added.emplace_back(text, static_cast<size_t>(length));
  } else {
    auto* list = reinterpret_cast<LPCWSTR>(source);
    if (!list) return -1;
    size_t offset = 0;
    // Example: "Cut", zero, "Copy", zero, zero adds two texts. The loop stops at the empty text or
    // at 4096 texts.
    while (list[offset] && added.size() < kMaxStrings) {
      std::u16string text = ReadText(list + offset, kMaxStringLength);
      offset += text.size();
      while (list[offset]) ++offset;  // past what was cut
      ++offset;
      added.push_back(std::move(text));
    }
    if (added.empty()) return -1;
  }
  // Checked after reading, so either every text is added or none.
  if (s.strings.size() + added.size() > kMaxStrings) return -1;
  // The first new text's index is the old count, since texts are only ever appended.
  LRESULT first = static_cast<LRESULT>(s.strings.size());
  s.strings.insert(s.strings.end(), added.begin(), added.end());
  Layout(hwnd, s);
  return first;
}

LRESULT GetButtonText(const ToolbarState& s, int command, LPWSTR buffer) {
  int index = IndexOfCommand(s, command);
  if (index < 0) return -1;
  std::u16string label = LabelOf(s, s.buttons[index]);
  // A null buffer makes this a length query. Otherwise the caller's buffer must hold the label and
  // its terminating zero.
  if (buffer) {
    std::copy(label.begin(), label.end(), buffer);
    buffer[label.size()] = 0;
  }
  // The length excludes the terminating zero.
  return static_cast<LRESULT>(label.size());
}

LRESULT GetString(const ToolbarState& s, WPARAM wparam, LPWSTR buffer) {
  // wParam packs the buffer length in its low word and the string index in its high word.
  size_t index = HIWORD(wparam);
  if (index >= s.strings.size()) return -1;
  if (!buffer) return static_cast<LRESULT>(s.strings[index].size());
  return CopyText(s.strings[index], buffer, LOWORD(wparam));
}

// --- Button information ---------------------------------------------------------------------

LRESULT GetButtonInfo(const ToolbarState& s, int command, TBBUTTONINFOW* info) {
  // Only an exact cbSize is accepted. Anything else answers -1.
  if (!info || info->cbSize != sizeof(TBBUTTONINFOW)) return -1;
  int index = IndexOfCommand(s, command);
  if (index < 0) return -1;
  const ButtonRecord& button = s.buttons[index];
  if (info->dwMask & TBIF_COMMAND) info->idCommand = button.command;
  if (info->dwMask & TBIF_IMAGE) info->iImage = button.image;
  if (info->dwMask & TBIF_STATE) info->fsState = button.state;
  if (info->dwMask & TBIF_STYLE) info->fsStyle = button.style;
  if (info->dwMask & TBIF_LPARAM) info->lParam = button.data;
  // The width comes from the last layout.
  if (info->dwMask & TBIF_SIZE) info->cx = static_cast<WORD>(button.rect.right - button.rect.left);
  if (info->dwMask & TBIF_TEXT) CopyText(LabelOf(s, button), info->pszText, info->cchText);
  // Answers the button's index, not TRUE.
  return index;
}

LRESULT SetButtonInfo(HWND hwnd, ToolbarState& s, int command, const TBBUTTONINFOW* info) {
  if (!info || info->cbSize != sizeof(TBBUTTONINFOW)) return FALSE;
  int index = IndexOfCommand(s, command);
  if (index < 0) return FALSE;
  ButtonRecord& button = s.buttons[index];
  if (info->dwMask & TBIF_COMMAND) button.command = info->idCommand;
  if (info->dwMask & TBIF_IMAGE) button.image = info->iImage;
  if (info->dwMask & TBIF_STATE) button.state = info->fsState;
  if (info->dwMask & TBIF_STYLE) button.style = info->fsStyle;
  if (info->dwMask & TBIF_LPARAM) button.data = info->lParam;
  // The text is always stored as the button's own copy, which from then on outranks any string
  // index the button had.
  if (info->dwMask & TBIF_TEXT) button.own_text = std::make_shared<const std::u16string>(ReadText(info->pszText, kMaxStringLength));
  Layout(hwnd, s);
  RequestRepaint(hwnd);
  return TRUE;
}

// --- Input ----------------------------------------------------------------------------------

int ButtonAt(const ToolbarState& s, POINT point) {
  // Answers the first button whose rect holds the point. Hidden buttons cannot match, but
  // separators can, so callers still test Pressable.
  for (size_t i = 0; i < s.buttons.size(); ++i) {
    const RECT& r = s.buttons[i].rect;
    if (PtInRect(&r, point)) return static_cast<int>(i);
  }
  return -1;
}

bool Pressable(const ButtonRecord& button) {
  return !(button.style & TBSTYLE_SEP) && (button.state & TBSTATE_ENABLED) && !(button.state & TBSTATE_HIDDEN);
}

void DropDown(HWND hwnd, ToolbarState& s, int index) {
  // The request is filled while the index is still valid, before any notice can change the
  // buttons.
  NMTOOLBARW request{};
  request.iItem = s.buttons[index].command;
  GetButton(s, index, &request.tbButton);
  int command = s.buttons[index].command;
  // The button is shown pressed for as long as the parent handles TBN_DROPDOWN, for example while
  // its menu is open.
  ChangeState(hwnd, s, command, TBSTATE_PRESSED, TBSTATE_PRESSED);
  SendNotify(hwnd, NotifyTarget(hwnd, s), &request.hdr, TBN_DROPDOWN);
  // The state is looked up again after the notice, and the button found by command rather than
  // index, because the handler may have destroyed the toolbar or changed its buttons.
  if (auto alive = StateOf<ToolbarState>(hwnd)) ChangeState(hwnd, *alive, command, TBSTATE_PRESSED, 0);
}

void Press(HWND hwnd, ToolbarState& s, POINT point) {
  int index = ButtonAt(s, point);
  if (index < 0 || !Pressable(s.buttons[index])) return;
  // A drop-down button acts on press and takes no capture, so its release finds nothing pressed
  // and sends no WM_COMMAND.
  if (s.buttons[index].style & TBSTYLE_DROPDOWN) {
    DropDown(hwnd, s, index);
    return;
  }
  s.pressed = index;
  s.buttons[index].state |= TBSTATE_PRESSED;
  // Capture keeps the moves and the release coming here even when the stylus leaves the toolbar.
  SetCapture(hwnd);
  RequestRepaint(hwnd);
}

void Track(HWND hwnd, ToolbarState& s, POINT point) {
  if (s.pressed < 0 || !ValidIndex(s, s.pressed)) return;
  bool over = ButtonAt(s, point) == s.pressed;
  BYTE& state = s.buttons[s.pressed].state;
  bool shown = (state & TBSTATE_PRESSED) != 0;
  // Repaints only when the shown state must flip. Sliding off the button releases its look, and
  // sliding back presses it again.
  if (over == shown) return;
  state = static_cast<BYTE>(over ? (state | TBSTATE_PRESSED) : (state & ~TBSTATE_PRESSED));
  RequestRepaint(hwnd);
}

void Release(HWND hwnd, ToolbarState& s, POINT point, bool cancelled) {
  int index = s.pressed;
  // Cleared before ReleaseCapture, so the WM_CAPTURECHANGED that the release can cause finds
  // nothing pressed and does not release twice.
  s.pressed = -1;
  if (GetCapture() == hwnd) ReleaseCapture();
  if (!ValidIndex(s, index)) return;
  s.buttons[index].state &= ~TBSTATE_PRESSED;
  RequestRepaint(hwnd);
  // The command goes out only when the stylus lifts over the same button and that button is still
  // enabled and shown.
  if (cancelled || ButtonAt(s, point) != index || !Pressable(s.buttons[index])) return;
  int command = s.buttons[index].command;
  if (s.buttons[index].style & TBSTYLE_CHECK) {
    bool checked = (s.buttons[index].state & TBSTATE_CHECKED) != 0;
    bool group = (s.buttons[index].style & TBSTYLE_GROUP) != 0;
    // A checked button of a group stays checked when tapped again, as a radio button does. A check
    // button outside a group toggles.
    if (!(group && checked)) CheckButton(hwnd, s, command, !checked);
  }
  HWND target = NotifyTarget(hwnd, s);
  // The high word of wParam carries BN_CLICKED, and lParam is the toolbar's handle.
  if (target) SendMessageW(target, WM_COMMAND, MAKELONG(command, BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
}

// Without CCS_NORESIZE or CCS_NOPARENTALIGN the toolbar spans its parent's width, at the
// top or (CCS_BOTTOM) the bottom.
LRESULT AutoSize(HWND hwnd, ToolbarState& s) {
  DWORD style = StyleOf(hwnd);
  HWND parent = GetParent(hwnd);
  if (parent && !(style & (CCS_NORESIZE | CCS_NOPARENTALIGN))) {
    RECT area{};
    GetClientRect(parent, &area);
    int height = s.button.cy > 0 ? s.button.cy : std::max<int>(s.bitmap.cy + 2 * kPadding, LineHeight(s.font) + 2 * kPadding);
    // CCS_BOTTOM shares a bit with CCS_TOP, so the full value is compared rather than tested as a
    // flag.
    int top = (style & CCS_BOTTOM) == CCS_BOTTOM ? area.bottom - height : 0;
    // The toolbar spans the parent's client width, with the height Layout would compute.
    SetWindowPos(hwnd, nullptr, 0, top, area.right, height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Layout(hwnd, s);
  RequestRepaint(hwnd);
  return 0;
}

LRESULT CopyRectOut(const RECT& rect, LPARAM lparam) {
  if (!lparam) return FALSE;
  *reinterpret_cast<RECT*>(lparam) = rect;
  return TRUE;
}

// The coordinates go through short so that points left of or above the window stay negative.
POINT PointOf(LPARAM lparam) { return POINT{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))}; }

void Paint(HWND hwnd, const ToolbarState& s, HDC dc) {
  RECT client{};
  GetClientRect(hwnd, &client);
  FillSolid(dc, client, SystemColor(COLOR_BTNFACE));
  // A one-pixel divider along the top is drawn unless CCS_NODIVIDER is set.
  if (!(StyleOf(hwnd) & CCS_NODIVIDER)) FillSolid(dc, RECT{0, 0, client.right, 1}, SystemColor(COLOR_BTNSHADOW));
  for (const ButtonRecord& button : s.buttons) {
    if (button.state & TBSTATE_HIDDEN) continue;
    RECT r = button.rect;
    if (button.style & TBSTYLE_SEP) {
      int middle = (r.left + r.right) / 2;
      FillSolid(dc, RECT{middle, r.top + 2, middle + 1, r.bottom - 2}, SystemColor(COLOR_BTNSHADOW));
      continue;
    }
    bool enabled = (button.state & TBSTATE_ENABLED) != 0;
    // A checked button is drawn like a pressed one.
    bool down = (button.state & (TBSTATE_PRESSED | TBSTATE_CHECKED)) != 0;
    if (down) {
      FillSolid(dc, r, SystemColor(COLOR_HIGHLIGHT));
    }
    int x = r.left + kPadding;
    if (button.image >= 0 && s.images) {
      int y = r.top + (r.bottom - r.top - s.bitmap.cy) / 2;
      ImageList_Draw(s.images, button.image, dc, x, y, ILD_TRANSPARENT);
      x += s.bitmap.cx + kImageTextGap;
    }
    std::u16string label = LabelOf(s, button);
    // Disabled outranks down: a disabled checked button gets grey text on the highlight fill.
    COLORREF ink = SystemColor(!enabled ? COLOR_GRAYTEXT : down ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    RECT text{x, r.top, r.right - kPadding / 2, r.bottom};
    DrawPlainText(dc, s.font, label, text, DT_SINGLELINE | DT_VCENTER | DT_LEFT, ink);
  }
}

LRESULT CALLBACK ToolbarProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto s = StateOf<ToolbarState>(hwnd);
  // Messages that arrive before the state exists or after it is gone go to the default procedure.
  if (!s) return DefWindowProcW(hwnd, message, wparam, lparam);
  switch (message) {
    case TB_BUTTONSTRUCTSIZE:
      // The handheld's record size names the same record as ours.
      if (wparam == TBBUTTON_HANDHELD_SIZE || wparam == sizeof(TBBUTTON)) s->record_size = wparam;
      return 0;
    case TB_ADDBUTTONSW:
      return InsertButtons(hwnd, *s, s->buttons.size(), wparam, reinterpret_cast<const TBBUTTON*>(lparam));
    case TB_INSERTBUTTONW:
      return InsertButtons(hwnd, *s, wparam, 1, reinterpret_cast<const TBBUTTON*>(lparam));
    case TB_DELETEBUTTON:
      return DeleteButton(hwnd, *s, static_cast<int>(wparam));
    case TB_GETBUTTON:
      return GetButton(*s, static_cast<int>(wparam), reinterpret_cast<TBBUTTON*>(lparam));
    case TB_BUTTONCOUNT:
      return static_cast<LRESULT>(s->buttons.size());
    case TB_COMMANDTOINDEX:
      return IndexOfCommand(*s, static_cast<int>(wparam));
    case TB_SETSTATE:
      // Mask 0xFF replaces the whole state with the low byte of lParam.
      return ChangeState(hwnd, *s, static_cast<int>(wparam), 0xFF, static_cast<BYTE>(LOWORD(lparam)));
    case TB_GETSTATE: {
      int index = IndexOfCommand(*s, static_cast<int>(wparam));
      return index < 0 ? -1 : s->buttons[index].state;
    }
    case TB_ENABLEBUTTON:
      return ChangeState(hwnd, *s, static_cast<int>(wparam), TBSTATE_ENABLED, LOWORD(lparam) ? TBSTATE_ENABLED : 0);
    case TB_CHECKBUTTON:
      return CheckButton(hwnd, *s, static_cast<int>(wparam), LOWORD(lparam) != 0);
    case TB_PRESSBUTTON:
      return ChangeState(hwnd, *s, static_cast<int>(wparam), TBSTATE_PRESSED, LOWORD(lparam) ? TBSTATE_PRESSED : 0);
    case TB_HIDEBUTTON:
      return ChangeState(hwnd, *s, static_cast<int>(wparam), TBSTATE_HIDDEN, LOWORD(lparam) ? TBSTATE_HIDDEN : 0);
    case TB_INDETERMINATE:
      return ChangeState(hwnd, *s, static_cast<int>(wparam), TBSTATE_INDETERMINATE,
                         LOWORD(lparam) ? TBSTATE_INDETERMINATE : 0);
    case TB_ISBUTTONENABLED:
      return StateBit(*s, static_cast<int>(wparam), TBSTATE_ENABLED);
    case TB_ISBUTTONCHECKED:
      return StateBit(*s, static_cast<int>(wparam), TBSTATE_CHECKED);
    case TB_ISBUTTONPRESSED:
      return StateBit(*s, static_cast<int>(wparam), TBSTATE_PRESSED);
    case TB_ISBUTTONHIDDEN:
      return StateBit(*s, static_cast<int>(wparam), TBSTATE_HIDDEN);
    case TB_LOADIMAGES:
      return LoadImages(hwnd, *s, wparam, reinterpret_cast<HINSTANCE>(lparam));
    case TB_ADDBITMAP:
      return AddBitmap(hwnd, *s, reinterpret_cast<const TBADDBITMAP*>(lparam));
    case TB_SETIMAGELIST:
      return SetImageList(hwnd, *s, reinterpret_cast<HIMAGELIST>(lparam));
    case TB_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(s->images);
    case TB_ADDSTRINGW:
      return AddStrings(hwnd, *s, wparam, lparam);
    case TB_GETSTRINGW:
      return GetString(*s, wparam, reinterpret_cast<LPWSTR>(lparam));
    case TB_GETBUTTONTEXTW:
      return GetButtonText(*s, static_cast<int>(wparam), reinterpret_cast<LPWSTR>(lparam));
    case TB_GETBUTTONINFOW:
      return GetButtonInfo(*s, static_cast<int>(wparam), reinterpret_cast<TBBUTTONINFOW*>(lparam));
    case TB_SETBUTTONINFOW:
      return SetButtonInfo(hwnd, *s, static_cast<int>(wparam), reinterpret_cast<const TBBUTTONINFOW*>(lparam));
    case TB_GETITEMRECT:
      // TB_GETITEMRECT takes an index, while TB_GETRECT below takes a command.
      return ValidIndex(*s, static_cast<int>(wparam)) ? CopyRectOut(s->buttons[wparam].rect, lparam) : FALSE;
    case TB_GETRECT: {
      int index = IndexOfCommand(*s, static_cast<int>(wparam));
      return index < 0 ? FALSE : CopyRectOut(s->buttons[index].rect, lparam);
    }
    case TB_HITTEST:
      return lparam ? ButtonAt(*s, *reinterpret_cast<const POINT*>(lparam)) : -1;
    case TB_SETBUTTONSIZE:
      // The size is stored as sent. A zero width or height means "from the bitmap and the labels"
      // in Layout.
      s->button = SIZE{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      Layout(hwnd, *s);
      return TRUE;
    case TB_GETBUTTONSIZE: {
      // Laid out first so the first button's rect is current when there is no fixed size.
      Layout(hwnd, *s);
      RECT first = s->buttons.empty() ? RECT{} : s->buttons.front().rect;
      SIZE size = s->button.cx > 0 ? s->button : SIZE{first.right - first.left, first.bottom - first.top};
      return MAKELONG(size.cx, size.cy);
    }
    case TB_SETBITMAPSIZE:
      // A zero width or height is refused and the old size kept.
      if (LOWORD(lparam) == 0 || HIWORD(lparam) == 0) return FALSE;
      s->bitmap = SIZE{LOWORD(lparam), HIWORD(lparam)};
      Layout(hwnd, *s);
      return TRUE;
    case TB_AUTOSIZE:
      return AutoSize(hwnd, *s);
    case TB_SETPARENT: {
      // Answers the window that received notices until now, which is the parent when none was set.
      HWND old = NotifyTarget(hwnd, *s);
      s->notify = reinterpret_cast<HWND>(wparam);
      return reinterpret_cast<LRESULT>(old);
    }
    case TB_GETROWS:
      return 1;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wparam);
      Layout(hwnd, *s);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    case WM_SIZE:
      Layout(hwnd, *s);
      return 0;
    case WM_LBUTTONDOWN:
      Press(hwnd, *s, PointOf(lparam));
      return 0;
    case WM_MOUSEMOVE:
      Track(hwnd, *s, PointOf(lparam));
      return 0;
    case WM_LBUTTONUP:
      Release(hwnd, *s, PointOf(lparam), false);
      return 0;
    case WM_CANCELMODE:
      // The point -1, -1 hits no button, and the cancelled flag suppresses the command anyway.
      Release(hwnd, *s, POINT{-1, -1}, true);
      return 0;
    case WM_CAPTURECHANGED:
      // lParam names the window gaining capture. Only losing capture to another window while a
      // button is held cancels the press.
      if (s->pressed >= 0 && reinterpret_cast<HWND>(lparam) != hwnd) Release(hwnd, *s, POINT{-1, -1}, true);
      return 0;
    case WM_DESTROY:
      // Only a list the toolbar created is destroyed. A caller's list is left to the caller.
      if (s->own_images && s->images) ImageList_Destroy(s->images);
      s->images = nullptr;
      return 0;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      PaintMessage(hwnd, message, wparam, [&](HDC dc) { Paint(hwnd, *s, dc); });
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

}  // namespace

LRESULT CALLBACK ToolbarWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return ToolbarProc(hwnd, message, wparam, lparam);
}

std::vector<ToolbarButton> ToolbarButtons(HWND toolbar) {
  std::vector<ToolbarButton> result;
  if (!IsWindow(toolbar)) return result;
  auto s = StateOf<ToolbarState>(toolbar);
  if (!s) return result;
  // Laid out first so the rects handed out match the current size, font and buttons.
  Layout(toolbar, *s);
  for (const ButtonRecord& record : s->buttons) {
    ToolbarButton button;
    button.command = record.command;
    button.image = record.image;
    button.state = record.state;
    button.style = record.style;
    button.data = record.data;
    button.text = LabelOf(*s, record);
    button.rect = record.rect;
    result.push_back(std::move(button));
  }
  return result;
}

std::optional<int> ToolbarButtonAt(HWND toolbar, POINT point) {
  if (!IsWindow(toolbar)) return std::nullopt;
  auto s = StateOf<ToolbarState>(toolbar);
  if (!s) return std::nullopt;
  // The same fresh layout as ToolbarButtons, so the hit test uses current rects. Indices match
  // that function's vector.
  Layout(toolbar, *s);
  int index = ButtonAt(*s, point);
  if (index < 0) return std::nullopt;
  return index;
}

HWND ToolbarNotifyWindow(HWND toolbar) {
  auto s = IsWindow(toolbar) ? StateOf<ToolbarState>(toolbar) : nullptr;
  return s ? NotifyTarget(toolbar, *s) : nullptr;
}

void PaintToolbar(HWND toolbar, HDC dc) {
  auto s = IsWindow(toolbar) ? StateOf<ToolbarState>(toolbar) : nullptr;
  if (!s) return;
  Layout(toolbar, *s);
  Paint(toolbar, *s, dc);
}

void RegisterToolbarClass() {
  WNDCLASSW wc{};
  // CS_GLOBALCLASS makes the class usable from any module in the process.
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
  wc.lpfnWndProc = ToolbarProc;
  wc.lpszClassName = TOOLBARCLASSNAMEW;
  RegisterClassW(&wc);
}

}  // namespace ce::commctrl
