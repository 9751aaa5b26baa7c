// Message boxes: a real modal dialog with the text, an icon place and the buttons the type
// asks for.
#include <algorithm>
#include <cstring>
#include <deque>
#include <iterator>

#include "ce/codepages.h"
#include "ce/desktop.h"
#include "ce/gdi.h"

#include "user/dialog.h"
#include "user/message_box_hook.h"
#include "user/open_message_boxes.h"

namespace ce::user {
namespace {

constexpr short kMargin = 6;  // dialog units around the text, the icon and the buttons

// `id` is what MessageBoxW returns when this button is pressed.
struct Button {
  int id;
  const char16_t* label;
};

// Buttons are listed left to right; MB_OK and any unknown type get a single OK.
std::vector<Button> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, u"Abort"}, {IDRETRY, u"Retry"}, {IDIGNORE, u"Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, u"Yes"}, {IDNO, u"No"}, {IDCANCEL, u"Cancel"}};
    case MB_YESNO: return {{IDYES, u"Yes"}, {IDNO, u"No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, u"Retry"}, {IDCANCEL, u"Cancel"}};
    default: return {{IDOK, u"OK"}};
  }
}

// Scripted answers, taken one per box in the order queued, plus the observer. The object is
// allocated once and never freed.
struct Answers {
  MessageBoxObserver observer;
  std::deque<int> pending;
};

Answers& TheAnswers() {
  static Answers* answers = new Answers;
  return *answers;
}

// Lives on MessageBoxW's stack for the whole modal loop and is reached from the dialog through
// DWL_USER.
struct BoxInfo {
  MessageBoxRecord record;
  std::vector<Button> buttons;
  int default_id;
};

// The icon of the box's type, 24 pixels square: a yellow warning triangle, a red stop
// circle, a blue question or information circle, each with its sign.
void DrawTypeIcon(HDC dc, UINT type, POINT at) {
  UINT icon = type & MB_ICONMASK;
  if (!icon) return;
  const int size = 24;
  COLORREF fill = icon == MB_ICONEXCLAMATION ? RGB(255, 255, 0) : icon == MB_ICONHAND ? RGB(208, 0, 0) : RGB(0, 0, 160);
  COLORREF sign = icon == MB_ICONEXCLAMATION ? RGB(0, 0, 0) : RGB(255, 255, 255);
  const char16_t* text = icon == MB_ICONEXCLAMATION ? u"!" : icon == MB_ICONHAND ? u"X" : icon == MB_ICONQUESTION ? u"?" : u"i";
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ old_brush = SelectObject(dc, brush);
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  if (icon == MB_ICONEXCLAMATION) {
    POINT triangle[] = {{at.x + size / 2, at.y}, {at.x + size - 1, at.y + size - 2}, {at.x, at.y + size - 2}};
    Polygon(dc, triangle, 3);
  } else {
    Ellipse(dc, at.x, at.y, at.x + size, at.y + size);
  }
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  DeleteObject(brush);
  LOGFONTW record{};
  record.lfHeight = -15;
  record.lfWeight = FW_BOLD;
  const char16_t face[] = u"Tahoma";
  std::copy(std::begin(face), std::end(face), record.lfFaceName);
  HFONT bold = CreateFontIndirectW(&record);
  HGDIOBJ old_font = SelectObject(dc, bold);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, sign);
  RECT cell{at.x, at.y + (icon == MB_ICONEXCLAMATION ? 3 : 0), at.x + size, at.y + size};
  DrawTextW(dc, text, -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old_font);
  DeleteObject(bold);
}

// The icon's corner is the dialog-unit margin converted to pixels. Before WM_INITDIALOG stores the
// info, no icon is drawn.
BOOL CALLBACK MessageBoxProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      auto* info = reinterpret_cast<BoxInfo*>(GetWindowLongPtrW(hwnd, DWL_USER));
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT margin{kMargin, kMargin, 0, 0};
      MapDialogRect(hwnd, &margin);
      if (info) DrawTypeIcon(dc, info->record.type, POINT{margin.left, margin.top});
      EndPaint(hwnd, &ps);
      return TRUE;
    }
    // The default button and focus are set by hand, so FALSE is returned. The observer sees the
    // record with `box` already filled. A queued answer is posted as a button click, so it is
    // handled once the modal loop runs; an id that is not one of the box's buttons is then ignored
    // by WM_COMMAND.
    case WM_INITDIALOG: {
      auto* info = reinterpret_cast<BoxInfo*>(lparam);
      SetWindowLongPtrW(hwnd, DWL_USER, lparam);
      info->record.box = hwnd;
      SendMessageW(hwnd, DM_SETDEFID, static_cast<WPARAM>(info->default_id), 0);
      SendMessageW(hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(hwnd, info->default_id)), TRUE);
      if (info->record.type & MB_SETFOREGROUND) SetForegroundWindow(hwnd);
      Answers& answers = TheAnswers();
      if (answers.observer) answers.observer(info->record);
      if (!answers.pending.empty()) {
        int answer = answers.pending.front();
        answers.pending.pop_front();
        PostMessageW(hwnd, WM_COMMAND, MAKELONG(answer, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(hwnd, answer)));
      }
      return FALSE;  // the focus is set
    }
    // Only the ids of this box's buttons end it, and that id becomes MessageBoxW's result.
    case WM_COMMAND: {
      auto* info = reinterpret_cast<BoxInfo*>(GetWindowLongPtrW(hwnd, DWL_USER));
      if (!info) return FALSE;
      int id = LOWORD(wparam);
      bool known = std::any_of(info->buttons.begin(), info->buttons.end(), [&](const Button& b) { return b.id == id; });
      // A box with OK alone takes Cancel (Escape, closing) as OK; other boxes without a
      // Cancel button cannot be cancelled.
      if (!known && id == IDCANCEL && info->buttons.size() == 1) {
        id = IDOK;
        known = true;
      }
      if (known) EndDialog(hwnd, id);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Lines the text takes at a given width, breaking at blanks where it can.
int LineCount(const std::u16string& text, int chars_per_line) {
  int lines = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    size_t length = end - start;
    if (length > 0 && text[end - 1] == u'\r') --length;
    lines += std::max<int>(1, static_cast<int>((length + static_cast<size_t>(chars_per_line) - 1) /
                                               static_cast<size_t>(chars_per_line)));
    start = end + 1;
  }
  return lines;
}

}  // namespace

// The observer is called for each box as it opens; AnswerNextMessageBox queues one answer per box;
// ForgetMessageBoxAnswers clears both.
void SetMessageBoxObserver(MessageBoxObserver observer) { TheAnswers().observer = std::move(observer); }
void AnswerNextMessageBox(int button) { TheAnswers().pending.push_back(button); }
void ForgetMessageBoxAnswers() {
  TheAnswers().pending.clear();
  TheAnswers().observer = nullptr;
}

// A message box is recognised by its dialog procedure.
bool IsMessageBoxWindow(HWND hwnd) {
  auto window = FindWindowObject(hwnd);
  return window && window->dialog && window->dialog->proc == MessageBoxProc;
}

// A box appears only once WM_INITDIALOG has stored its info.
std::vector<MessageBoxRecord> OpenMessageBoxes() {
  std::vector<MessageBoxRecord> open;
  auto desktop = FindWindowObject(GetDesktopWindow());
  if (!desktop) return open;
  for (auto it = desktop->children.rbegin(); it != desktop->children.rend(); ++it) {  // bottom first
    HWND top = *it;
    if (!IsMessageBoxWindow(top)) continue;
    if (auto* info = reinterpret_cast<BoxInfo*>(GetWindowLongPtrW(top, DWL_USER))) open.push_back(info->record);
  }
  return open;
}

}  // namespace ce::user

using namespace ce;
using namespace ce::user;

// A null owner is allowed, and the caption defaults to "Error". The MB_DEFMASK bits give the
// default button's index, clamped to the last button: MB_DEFBUTTON3 on OK/Cancel becomes index 1,
// Cancel.
extern "C" int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  if (hWnd && !IsWindow(hWnd)) return Fail<int>(ERROR_INVALID_WINDOW_HANDLE, 0);
  BoxInfo info;
  info.record.owner = hWnd;
  info.record.text = ToU16(lpText);
  info.record.caption = lpCaption ? ToU16(lpCaption) : u"Error";
  info.record.type = uType;
  info.buttons = ButtonsOf(uType);
  size_t default_index = std::min<size_t>((uType & MB_DEFMASK) >> 8, info.buttons.size() - 1);
  info.default_id = info.buttons[default_index].id;

  // Layout in dialog units: the text beside an icon place, the buttons in a row below.
  const short margin = kMargin, icon = (uType & MB_ICONMASK) ? 26 : 0, button_w = 40, button_h = 14, gap = 4;
  const short max_width = 156;
  // Example: three buttons take 3*40 + 2*4 = 128 dialog units.
  short buttons_w = static_cast<short>(info.buttons.size() * button_w + (info.buttons.size() - 1) * gap);
  int longest = 0;
  // Finds the longest '\n'-separated line in UTF-16 units.
  for (size_t start = 0; start <= info.record.text.size();) {
    size_t end = info.record.text.find(u'\n', start);
    if (end == std::u16string::npos) end = info.record.text.size();
    longest = std::max<int>(longest, static_cast<int>(end - start));
    start = end + 1;
  }
  // Text is sized at 4 dialog units per character, between 40 and the room left by the margins and
  // icon (156-12-26 = 118 with an icon). Example: a longest line of 20 characters gives 80.
  short text_w = static_cast<short>(std::clamp(longest * 4, 40, max_width - 2 * margin - icon));
  // The width is the larger of text plus icon and the button row, each with margins, capped at
  // 156. Example: 80+26+12 = 118 against 128+12 = 140 gives 140.
  short width = static_cast<short>(std::max<int>(text_w + icon + 2 * margin, buttons_w + 2 * margin));
  width = std::min(width, max_width);
  // Lines take 8 dialog units each, up to 200 units of text.
  int lines = LineCount(info.record.text, std::max(1, text_w / 4));
  short text_h = static_cast<short>(std::min(lines * 8, 200));
  // With an icon the text area is at least 20 units tall. Example: 2 lines = 16, raised to 20,
  // gives 6+20+6+14+6 = 52.
  short height = static_cast<short>(margin + std::max<short>(text_h, icon ? 20 : 0) + margin + button_h + margin);

  DialogTemplate tmpl;
  tmpl.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_VISIBLE;
  // MB_SYSTEMMODAL and MB_TOPMOST both only make the box topmost.
  if (uType & (MB_SYSTEMMODAL | MB_TOPMOST)) tmpl.ex_style |= WS_EX_TOPMOST;
  tmpl.cx = width;
  tmpl.cy = height;
  tmpl.title = info.record.caption;
  tmpl.point_size = 8;
  tmpl.font_face = u"Tahoma";
  tmpl.caption_bar = true;

  DialogItem text;
  text.style = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
  text.x = static_cast<short>(margin + icon);
  text.y = margin;
  text.cx = text_w;
  text.cy = text_h;
  text.id = 0xFFFF;
  text.class_atom = 0x0082;
  text.title = info.record.text;
  tmpl.items.push_back(text);

  // The button row is centred: (140-128)/2 = 6.
  short x = static_cast<short>((width - buttons_w) / 2);
  for (size_t i = 0; i < info.buttons.size(); ++i) {
    DialogItem button;
    // Only the first button starts a group, so arrow keys move among all of them.
    button.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                   (info.buttons[i].id == info.default_id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
                   (i == 0 ? WS_GROUP : 0);
    button.x = x;
    button.y = static_cast<short>(height - margin - button_h);
    button.cx = button_w;
    button.cy = button_h;
    button.id = static_cast<WORD>(info.buttons[i].id);
    button.class_atom = 0x0080;
    button.title = info.buttons[i].label;
    tmpl.items.push_back(button);
    x = static_cast<short>(x + button_w + gap);
  }

  // The owner's top-level window is disabled for the loop. If creation fails it is re-enabled
  // here; otherwise RunModalDialog returns the id passed to EndDialog.
  HWND owner = hWnd ? TopLevelOf(hWnd) : nullptr;
  HWND disabled = DisableOwnerForModal(owner);
  auto created = CreateDialogFromTemplate(nullptr, tmpl, owner, MessageBoxProc, reinterpret_cast<LPARAM>(&info));
  if (!created) {
    if (disabled) EnableWindow(disabled, TRUE);
    return Fail<int>(created.code(), 0);
  }
  return RunModalDialog(*created, disabled);
}

namespace {

// Message texts are short; a longer one is cut rather than read without end.
constexpr int kMostAnsiBytes = 64 * 1024;

// At most kMostAnsiBytes are read, so no terminator is needed past that. The first call sizes the
// result and the second converts. Null, empty or unconvertible text becomes an empty string.
std::u16string FromAnsi(LPCSTR text) {
  if (!text) return {};
  int length = static_cast<int>(strnlen(text, kMostAnsiBytes));
  if (length == 0) return {};
  int wide = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
  if (wide <= 0) return {};
  std::u16string converted(static_cast<size_t>(wide), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, length, converted.data(), wide);
  return converted;
}

}  // namespace

// A null caption stays null so MessageBoxW's default applies; null text becomes empty.
extern "C" int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  std::u16string text = FromAnsi(lpText);
  std::u16string caption = FromAnsi(lpCaption);
  return MessageBoxW(hWnd, text.c_str(), lpCaption ? caption.c_str() : nullptr, uType);
}
