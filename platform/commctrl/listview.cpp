// The list view ("SysListView32") in report view: columns, items with sub-item texts,
// selection and focus, and the check boxes of LVS_EX_CHECKBOXES as state images 1
// (unchecked) and 2 (checked). Every change of an item's state or data asks the parent
// first (LVN_ITEMCHANGING, refused by a nonzero answer) and reports it after
// (LVN_ITEMCHANGED).
#include <algorithm>

#include "commctrl/control_support.h"

namespace ce::commctrl {
namespace {

// One row of the list. The state word holds LVIS bits, and its bits 12 to 15 (LVIS_STATEIMAGEMASK)
// hold the state image index that StateImage reads. Sub-item n is kept at subitems[n - 1].
struct ListItem {
  std::u16string text;
  std::vector<std::u16string> subitems;  // texts of columns 1 and on
  int image = 0;
  LPARAM param = 0;
  UINT state = 0;
  int indent = 0;
};

// A column's display data. InsertColumn presets subitem to the insertion index, and LVCF_SUBITEM
// in the request can then override it.
struct ListColumn {
  int fmt = LVCFMT_LEFT;
  int cx = 0;
  std::u16string text;
  int subitem = 0;
  int image = 0;
};

// The per-window state that StateOf finds. The images array is indexed by LVSIL_* up to
// LVSIL_STATE. top is the index of the first row drawn below the header. A background of CLR_NONE
// means the system window colour. clicked is set by a press and cleared when Lift reports it.
struct ListViewState {
  std::vector<ListItem> items;
  std::vector<ListColumn> columns;
  DWORD ex_style = 0;
  HIMAGELIST images[3] = {};
  COLORREF background = CLR_NONE;
  HFONT font = nullptr;
  int top = 0;
  bool clicked = false;
  int clicked_item = -1;
};

// InsertItem refuses new items once kMaxItems exist, and LVM_SETITEMCOUNT reserves only below it.
// kMaxColumns caps both the column count and the highest sub-item index SubitemText will grow to.
// kMaxText caps every text read from a request.
constexpr size_t kMaxItems = 100000;
constexpr size_t kMaxColumns = 64;
constexpr size_t kMaxText = 1024;
// kStateIconWidth is the width of the check-box cell that sits left of the label in column 0 while
// LVS_EX_CHECKBOXES is on.
constexpr int kStateIconWidth = 16;
constexpr int kLabelMargin = 2;

// The state image index, shifted down from bits 12 to 15: a state of 0x2003 gives 2 (checked), and
// INDEXTOSTATEIMAGEMASK(2) puts it back as 0x2000.
UINT StateImage(UINT state) { return (state & LVIS_STATEIMAGEMASK) >> 12; }
// Callers repeat this test after each notification, because the parent may add or delete items
// while handling it.
bool ValidIndex(const ListViewState& s, int index) { return index >= 0 && static_cast<size_t>(index) < s.items.size(); }

// The return value is the parent's answer to the notification.
LRESULT Notify(HWND hwnd, NMHDR* header, UINT code) { return SendNotify(hwnd, GetParent(hwnd), header, code); }

// Callers pass uNewState equal to uOldState when the state is not part of the change.
LRESULT NotifyItem(HWND hwnd, UINT code, int item, UINT changed, UINT new_state, UINT old_state, LPARAM param) {
  NMLISTVIEW change{};
  change.iItem = item;
  change.uChanged = changed;
  change.uNewState = new_state;
  change.uOldState = old_state;
  change.lParam = param;
  return Notify(hwnd, &change.hdr, code);
}

// --- Geometry (report view: a header row, then one row per item) ---------------------------

int RowHeight(const ListViewState& s) { return std::max(LineHeight(s.font) + 2, 16); }
// Zero with LVS_NOCOLUMNHEADER, so the first row then starts at the top of the client area.
int HeaderHeight(HWND hwnd, const ListViewState& s) {
  return (StyleOf(hwnd) & LVS_NOCOLUMNHEADER) ? 0 : LineHeight(s.font) + 6;
}
bool HasCheckBoxes(const ListViewState& s) { return (s.ex_style & LVS_EX_CHECKBOXES) != 0; }

// Counts only whole rows, and never fewer than one. Example: client height 100, header 19 and row
// height 16 give (100 - 19) / 16 = 5.
int RowsPerPage(HWND hwnd, const ListViewState& s) {
  RECT client{};
  GetClientRect(hwnd, &client);
  return std::max(1, static_cast<int>((client.bottom - HeaderHeight(hwnd, s)) / RowHeight(s)));
}

// The sum of all column widths. The row rectangle uses it, so a row spans every column.
int TotalWidth(const ListViewState& s) {
  int width = 0;
  for (const ListColumn& column : s.columns) width += column.cx;
  return width;
}

// Rows are placed relative to s.top, so items above it get negative y. Example: header 19, row 16,
// top 3 puts index 5 at y = 19 + 2 * 16 = 51. The max calls keep the label from ending before the
// check cell when column 0 is narrower.
RECT ItemRect(HWND hwnd, const ListViewState& s, int index, int part) {
  int top = HeaderHeight(hwnd, s) + (index - s.top) * RowHeight(s);
  int width = s.columns.empty() ? 0 : s.columns[0].cx;
  RECT row{0, top, std::max(width, TotalWidth(s)), top + RowHeight(s)};
  int label_left = HasCheckBoxes(s) ? kStateIconWidth : 0;
  switch (part) {
    case LVIR_ICON:
      return RECT{0, row.top, label_left, row.bottom};
    case LVIR_LABEL:
      return RECT{label_left, row.top, std::max<int>(label_left, width), row.bottom};
    case LVIR_SELECTBOUNDS:
      return (s.ex_style & LVS_EX_FULLROWSELECT) ? row : RECT{label_left, row.top, std::max<int>(label_left, width), row.bottom};
    default:
      return row;
  }
}

// Returns the item under the point, or -1. A point left of the rows or past their right edge
// leaves the flags at LVHT_NOWHERE.
int HitTest(HWND hwnd, const ListViewState& s, POINT point, UINT* flags) {
  *flags = LVHT_NOWHERE;
  int header = HeaderHeight(hwnd, s);
  if (point.y < header) {
    *flags = LVHT_ABOVE;
    return -1;
  }
  // point.y is at least the header height here, so the division only moves forward from s.top.
  // Example: header 19, row 16, top 0, y 40 gives (40 - 19) / 16 = 1.
  int index = s.top + (point.y - header) / RowHeight(s);
  if (!ValidIndex(s, index)) {
    *flags = index < 0 ? LVHT_ABOVE : LVHT_BELOW;
    return -1;
  }
  RECT row = ItemRect(hwnd, s, index, LVIR_BOUNDS);
  // Here the flags stay LVHT_NOWHERE.
  if (point.x < 0 || point.x >= row.right) return -1;
  if (HasCheckBoxes(s) && point.x < kStateIconWidth)
    *flags = LVHT_ONITEMSTATEICON;
  else
    *flags = LVHT_ONITEMLABEL;
  return index;
}

// --- Changes -------------------------------------------------------------------------------

// Changes the bits of `mask` to `state` for one item, with the parent's consent; also moves
// the focus and, in single selection, the selection away from other items.
bool ChangeState(HWND hwnd, int index, UINT state, UINT mask) {
  // The state is fetched from the window rather than passed in, because the notifications below
  // can re-enter this control through the parent.
  auto s = StateOf<ListViewState>(hwnd);
  if (!s || !ValidIndex(*s, index)) return false;
  UINT old_state = s->items[index].state;
  // Only the masked bits change. Example: old 0x2003 with mask LVIS_SELECTED and state 0 gives
  // 0x2001.
  UINT new_state = (old_state & ~mask) | (state & mask);
  // Nothing differs, so this counts as success and sends no notifications.
  if (new_state == old_state) return true;
  LPARAM param = s->items[index].param;
  // A nonzero answer from the parent refuses the change, and the item keeps its old state.
  if (NotifyItem(hwnd, LVN_ITEMCHANGING, index, LVIF_STATE, new_state, old_state, param)) return false;
  // The parent may have deleted items while answering, so the index is checked again.
  if (!ValidIndex(*s, index)) return false;
  // Gaining focus removes it from every other focused item first, each through its own ChangeState
  // with its own notifications. This keeps at most one item focused.
  if ((new_state & LVIS_FOCUSED) && !(old_state & LVIS_FOCUSED)) {
    for (int other = 0; other < static_cast<int>(s->items.size()); ++other)
      if (other != index && (s->items[other].state & LVIS_FOCUSED)) ChangeState(hwnd, other, 0, LVIS_FOCUSED);
  }
  // With LVS_SINGLESEL, selecting an item deselects the others the same way. In multiple
  // selection, FocusAndSelect does that work instead.
  if ((new_state & LVIS_SELECTED) && !(old_state & LVIS_SELECTED) && (StyleOf(hwnd) & LVS_SINGLESEL)) {
    for (int other = 0; other < static_cast<int>(s->items.size()); ++other)
      if (other != index && (s->items[other].state & LVIS_SELECTED)) ChangeState(hwnd, other, 0, LVIS_SELECTED);
  }
  // The recursive calls sent notifications too, so the index is checked once more before writing.
  if (!ValidIndex(*s, index)) return false;
  // The stored value is the new_state computed before the parent was asked.
  s->items[index].state = new_state;
  NotifyItem(hwnd, LVN_ITEMCHANGED, index, LVIF_STATE, new_state, old_state, param);
  RequestRepaint(hwnd);
  return true;
}

// wparam -1 applies the change to every item. ChangeState is called before the && so that one
// failure does not stop the remaining items, and the result is TRUE only if all of them succeed.
LRESULT SetItemState(HWND hwnd, ListViewState& s, WPARAM wparam, const LVITEMW* item) {
  if (!item) return FALSE;
  int index = static_cast<int>(wparam);
  if (index == -1) {
    bool all = true;
    for (int i = 0; i < static_cast<int>(s.items.size()); ++i) all = ChangeState(hwnd, i, item->state, item->stateMask) && all;
    return all;
  }
  return ChangeState(hwnd, index, item->state, item->stateMask);
}

// Grows subitems so the requested slot exists. Example: sub-item 3 on an item with one sub-item
// text resizes the list to 3 and returns element 2. Negative indexes, and indexes above
// kMaxColumns, give null.
std::u16string* SubitemText(ListItem& item, int subitem) {
  if (subitem == 0) return &item.text;
  if (subitem < 0 || static_cast<size_t>(subitem) > kMaxColumns) return nullptr;
  if (item.subitems.size() < static_cast<size_t>(subitem)) item.subitems.resize(static_cast<size_t>(subitem));
  return &item.subitems[static_cast<size_t>(subitem) - 1];
}

// A sub-item request changes only its text, without LVN_ITEMCHANGING or LVN_ITEMCHANGED. Its other
// mask bits are ignored.
LRESULT SetItem(HWND hwnd, ListViewState& s, const LVITEMW* change) {
  if (!change || !ValidIndex(s, change->iItem)) return FALSE;
  int index = change->iItem;
  if (change->iSubItem != 0) {
    if (!(change->mask & LVIF_TEXT)) return TRUE;
    std::u16string* text = SubitemText(s.items[index], change->iSubItem);
    if (!text) return FALSE;
    *text = ReadText(change->pszText, kMaxText);
    RequestRepaint(hwnd);
    return TRUE;
  }
  // Working on a copy lets `changed` collect only the LVIF bits whose values really differ, so
  // setting an unchanged field sends nothing.
  ListItem current = s.items[index];
  ListItem wanted = current;
  UINT changed = 0;
  if (change->mask & LVIF_TEXT) wanted.text = ReadText(change->pszText, kMaxText);
  if (change->mask & LVIF_IMAGE) wanted.image = change->iImage;
  if (change->mask & LVIF_PARAM) wanted.param = change->lParam;
  if (change->mask & LVIF_INDENT) wanted.indent = change->iIndent;
  if (change->mask & LVIF_STATE) wanted.state = (current.state & ~change->stateMask) | (change->state & change->stateMask);
  if (wanted.text != current.text) changed |= LVIF_TEXT;
  if (wanted.image != current.image) changed |= LVIF_IMAGE;
  if (wanted.param != current.param) changed |= LVIF_PARAM;
  if (wanted.indent != current.indent) changed |= LVIF_INDENT;
  if (wanted.state != current.state) changed |= LVIF_STATE;
  if (!changed) return TRUE;
  // Non-state changes are announced as one changing/changed pair that carries the current state as
  // both old and new. The state part is left to ChangeState, so the focus and selection rules
  // still apply. A refusal here also drops the state part.
  if (changed & ~LVIF_STATE) {
    if (NotifyItem(hwnd, LVN_ITEMCHANGING, index, changed & ~LVIF_STATE, current.state, current.state, current.param))
      return FALSE;
    if (!ValidIndex(s, index)) return FALSE;
    ListItem& item = s.items[index];
    item.text = wanted.text;
    item.image = wanted.image;
    item.param = wanted.param;
    item.indent = wanted.indent;
    NotifyItem(hwnd, LVN_ITEMCHANGED, index, changed & ~LVIF_STATE, item.state, item.state, item.param);
  }
  // ChangeState recomputes the state from the raw state and mask against the item as it now is,
  // and its result becomes this call's result.
  if (changed & LVIF_STATE) return ChangeState(hwnd, index, change->state, change->stateMask);
  RequestRepaint(hwnd);
  return TRUE;
}

// A linear scan over the FoldCase forms of the texts. The new text goes before the first item that
// should follow it, so equal texts land after the existing ones. Example (ascending): items "a"
// and "c" with new "b" give position 1.
int SortedPosition(HWND hwnd, const ListViewState& s, const std::u16string& text) {
  DWORD style = StyleOf(hwnd);
  auto folded = user::FoldCase(text);
  for (size_t i = 0; i < s.items.size(); ++i) {
    auto other = user::FoldCase(s.items[i].text);
    if ((style & LVS_SORTASCENDING) && folded < other) return static_cast<int>(i);
    if ((style & LVS_SORTDESCENDING) && folded > other) return static_cast<int>(i);
  }
  return static_cast<int>(s.items.size());
}

// Returns the new index, or -1 on refusal. An iItem past the end appends, and a sort style
// overrides the requested position.
LRESULT InsertItem(HWND hwnd, ListViewState& s, const LVITEMW* request) {
  if (!request || request->iItem < 0 || request->iSubItem != 0 || s.items.size() >= kMaxItems) return -1;
  ListItem item;
  if (request->mask & LVIF_TEXT) item.text = ReadText(request->pszText, kMaxText);
  if (request->mask & LVIF_IMAGE) item.image = request->iImage;
  if (request->mask & LVIF_PARAM) item.param = request->lParam;
  if (request->mask & LVIF_INDENT) item.indent = request->iIndent;
  if (request->mask & LVIF_STATE) item.state = request->state & request->stateMask;
  // With check boxes on, an item given no state image starts unchecked (image 1).
  if (HasCheckBoxes(s) && StateImage(item.state) == 0) item.state |= INDEXTOSTATEIMAGEMASK(1);
  int index = std::min(request->iItem, static_cast<int>(s.items.size()));
  if (StyleOf(hwnd) & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) index = SortedPosition(hwnd, s, item.text);
  UINT focus_and_selection = item.state & (LVIS_FOCUSED | LVIS_SELECTED);
  item.state &= ~focus_and_selection;  // taken through ChangeState below, to keep the rules
  s.items.insert(s.items.begin() + index, std::move(item));
  // LVN_INSERTITEM is sent with the final index before any focus or selection is applied.
  NotifyItem(hwnd, LVN_INSERTITEM, index, 0, 0, 0, 0);
  // The parent may refuse this change. The item then stays inserted without focus or selection,
  // and its index is still returned.
  if (focus_and_selection) ChangeState(hwnd, index, focus_and_selection, focus_and_selection);
  RequestRepaint(hwnd);
  return index;
}

// For a sub-item, only the text is returned. A sub-item that has no text yet yields an empty
// string.
LRESULT GetItem(const ListViewState& s, LVITEMW* request) {
  if (!request || !ValidIndex(s, request->iItem)) return FALSE;
  const ListItem& item = s.items[request->iItem];
  if (request->mask & LVIF_TEXT) {
    if (request->iSubItem == 0)
      CopyText(item.text, request->pszText, request->cchTextMax);
    else if (request->iSubItem > 0 && static_cast<size_t>(request->iSubItem) <= item.subitems.size())
      CopyText(item.subitems[request->iSubItem - 1], request->pszText, request->cchTextMax);
    else
      CopyText(u"", request->pszText, request->cchTextMax);
  }
  if (request->iSubItem != 0) return TRUE;
  if (request->mask & LVIF_IMAGE) request->iImage = item.image;
  if (request->mask & LVIF_PARAM) request->lParam = item.param;
  if (request->mask & LVIF_INDENT) request->iIndent = item.indent;
  if (request->mask & LVIF_STATE) request->state = item.state & request->stateMask;
  return TRUE;
}

// An unknown sub-item copies an empty text. The result is whatever CopyText returns.
LRESULT GetItemText(const ListViewState& s, int index, LVITEMW* request) {
  if (!request || !ValidIndex(s, index)) return 0;
  const ListItem& item = s.items[index];
  std::u16string_view text;
  if (request->iSubItem == 0)
    text = item.text;
  else if (request->iSubItem > 0 && static_cast<size_t>(request->iSubItem) <= item.subitems.size())
    text = item.subitems[request->iSubItem - 1];
  return CopyText(text, request->pszText, request->cchTextMax);
}

// LVN_DELETEITEM goes out while the item still exists, carrying its param. top is then clamped
// into range: with 5 items and top 4, deleting one gives top 3.
LRESULT DeleteItem(HWND hwnd, ListViewState& s, int index) {
  if (!ValidIndex(s, index)) return FALSE;
  NotifyItem(hwnd, LVN_DELETEITEM, index, 0, 0, 0, s.items[index].param);
  if (!ValidIndex(s, index)) return FALSE;
  s.items.erase(s.items.begin() + index);
  s.top = std::clamp(s.top, 0, std::max(0, static_cast<int>(s.items.size()) - 1));
  RequestRepaint(hwnd);
  return TRUE;
}

// An empty list returns TRUE without sending any notification.
LRESULT DeleteAllItems(HWND hwnd, ListViewState& s) {
  if (s.items.empty()) return TRUE;
  // A nonzero answer asks for no LVN_DELETEITEM per item.
  bool quiet = NotifyItem(hwnd, LVN_DELETEALLITEMS, -1, 0, 0, 0, 0) != 0;
  if (!quiet)
    for (int i = 0; i < static_cast<int>(s.items.size()); ++i) NotifyItem(hwnd, LVN_DELETEITEM, i, 0, 0, 0, s.items[i].param);
  s.items.clear();
  s.top = 0;
  RequestRepaint(hwnd);
  return TRUE;
}

// Every requested bit must be set on the item. Flags that ask for neither bit make wanted 0, so
// any item matches. LVNI_ABOVE searches backward from start - 1, clamped to the count: start 3
// checks items 2, 1 and 0.
LRESULT NextItem(const ListViewState& s, int start, UINT flags) {
  UINT wanted = 0;
  if (flags & LVNI_FOCUSED) wanted |= LVIS_FOCUSED;
  if (flags & LVNI_SELECTED) wanted |= LVIS_SELECTED;
  int count = static_cast<int>(s.items.size());
  if (flags & LVNI_ABOVE) {
    for (int i = std::min(start, count) - 1; i >= 0; --i)
      if ((s.items[i].state & wanted) == wanted) return i;
    return -1;
  }
  // All other flags search forward from start + 1, so a start of -1 begins at item 0.
  for (int i = std::max(start + 1, 0); i < count; ++i)
    if ((s.items[i].state & wanted) == wanted) return i;
  return -1;
}

LRESULT SelectedCount(const ListViewState& s) {
  return std::count_if(s.items.begin(), s.items.end(), [](const ListItem& item) { return (item.state & LVIS_SELECTED) != 0; });
}

// --- Columns -------------------------------------------------------------------------------

void ApplyColumn(ListColumn& column, const LVCOLUMNW& request) {
  // A negative width is stored as 0.
  if (request.mask & LVCF_FMT) column.fmt = request.fmt;
  if (request.mask & LVCF_WIDTH) column.cx = std::max(request.cx, 0);
  if (request.mask & LVCF_TEXT) column.text = ReadText(request.pszText, kMaxText);
  if (request.mask & LVCF_SUBITEM) column.subitem = request.iSubItem;
  if (request.mask & LVCF_IMAGE) column.image = request.iImage;
}

// Returns the index used, or -1. An index past the end appends.
LRESULT InsertColumn(HWND hwnd, ListViewState& s, int index, const LVCOLUMNW* request) {
  if (!request || index < 0 || s.columns.size() >= kMaxColumns) return -1;
  ListColumn column;
  column.subitem = index;
  ApplyColumn(column, *request);
  index = std::min(index, static_cast<int>(s.columns.size()));
  s.columns.insert(s.columns.begin() + index, std::move(column));
  RequestRepaint(hwnd);
  return index;
}

LRESULT SetColumn(HWND hwnd, ListViewState& s, int index, const LVCOLUMNW* request) {
  if (!request || index < 0 || static_cast<size_t>(index) >= s.columns.size()) return FALSE;
  ApplyColumn(s.columns[index], *request);
  RequestRepaint(hwnd);
  return TRUE;
}

LRESULT GetColumn(const ListViewState& s, int index, LVCOLUMNW* request) {
  if (!request || index < 0 || static_cast<size_t>(index) >= s.columns.size()) return FALSE;
  const ListColumn& column = s.columns[index];
  if (request->mask & LVCF_FMT) request->fmt = column.fmt;
  if (request->mask & LVCF_WIDTH) request->cx = column.cx;
  if (request->mask & LVCF_TEXT) CopyText(column.text, request->pszText, request->cchTextMax);
  if (request->mask & LVCF_SUBITEM) request->iSubItem = column.subitem;
  if (request->mask & LVCF_IMAGE) request->iImage = column.image;
  return TRUE;
}

LRESULT DeleteColumn(HWND hwnd, ListViewState& s, int index) {
  if (index < 0 || static_cast<size_t>(index) >= s.columns.size()) return FALSE;
  s.columns.erase(s.columns.begin() + index);
  RequestRepaint(hwnd);
  return TRUE;
}

// The widest text in the column plus both label margins, the check cell in column 0, and 4 more.
// Example: widest text 50, no header, no check boxes gives 50 + 4 + 4 = 58. The caller must pass a
// valid column.
int WidestText(HWND hwnd, const ListViewState& s, int index, bool with_header) {
  int widest = with_header ? TextWidth(s.font, s.columns[index].text) : 0;
  for (const ListItem& item : s.items) {
    std::u16string_view text = index == 0 ? std::u16string_view(item.text)
                               : static_cast<size_t>(index) <= item.subitems.size() ? std::u16string_view(item.subitems[index - 1])
                                                                                   : std::u16string_view();
    widest = std::max(widest, TextWidth(s.font, text));
  }
  (void)hwnd;
  return widest + 2 * kLabelMargin + (index == 0 && HasCheckBoxes(s) ? kStateIconWidth : 0) + 4;
}

// LVSCW_AUTOSIZE fits the items. LVSCW_AUTOSIZE_USEHEADER also fits the header text and stretches
// the last column to the client edge. Example: client width 300, other columns 200, fitted 58
// gives max(58, 100) = 100.
LRESULT SetColumnWidth(HWND hwnd, ListViewState& s, int index, int width) {
  if (index < 0 || static_cast<size_t>(index) >= s.columns.size()) return FALSE;
  if (width == LVSCW_AUTOSIZE) {
    width = WidestText(hwnd, s, index, false);
  } else if (width == LVSCW_AUTOSIZE_USEHEADER) {
    width = WidestText(hwnd, s, index, true);
    if (static_cast<size_t>(index) + 1 == s.columns.size()) {
      RECT client{};
      GetClientRect(hwnd, &client);
      int others = TotalWidth(s) - s.columns[index].cx;
      width = std::max(width, static_cast<int>(client.right) - others);
    }
  }
  s.columns[index].cx = std::max(width, 0);
  RequestRepaint(hwnd);
  return TRUE;
}

// A mask of 0 means every bit. The return value is the previous extended style.
LRESULT SetExtendedStyle(HWND hwnd, ListViewState& s, DWORD mask, DWORD style) {
  DWORD old = s.ex_style;
  if (mask == 0) mask = 0xFFFFFFFF;
  s.ex_style = (s.ex_style & ~mask) | (style & mask);
  // Items that had no check box get an unchecked one.
  if (HasCheckBoxes(s) && !(old & LVS_EX_CHECKBOXES))
    for (ListItem& item : s.items)
      if (StateImage(item.state) == 0) item.state |= INDEXTOSTATEIMAGEMASK(1);
  RequestRepaint(hwnd);
  return old;
}

// --- Input ---------------------------------------------------------------------------------

void ToggleCheck(HWND hwnd, const ListViewState& s, int index) {
  if (!ValidIndex(s, index)) return;
  // Any state image other than 2, including none, becomes 2 (checked), and 2 becomes 1.
  UINT next = StateImage(s.items[index].state) == 2 ? 1 : 2;
  // The parent may refuse this through LVN_ITEMCHANGING.
  ChangeState(hwnd, index, INDEXTOSTATEIMAGEMASK(next), LVIS_STATEIMAGEMASK);
}

// In multiple selection, this clears the other selections itself; with LVS_SINGLESEL, ChangeState
// does it. It then scrolls so the item is visible. Example: 5 rows per page, top 0, index 7 gives
// top 3.
void FocusAndSelect(HWND hwnd, ListViewState& s, int index) {
  if (!ValidIndex(s, index)) return;
  if (!(StyleOf(hwnd) & LVS_SINGLESEL)) {
    for (int other = 0; other < static_cast<int>(s.items.size()); ++other)
      if (other != index && (s.items[other].state & LVIS_SELECTED)) ChangeState(hwnd, other, 0, LVIS_SELECTED);
  }
  ChangeState(hwnd, index, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
  int rows = RowsPerPage(hwnd, s);
  if (index < s.top) s.top = index;
  if (index >= s.top + rows) s.top = index - rows + 1;
}

// LVN_KEYDOWN is sent before the key acts. The state is then looked up again, and nothing further
// happens if the window has lost it.
LRESULT KeyDown(HWND hwnd, ListViewState& s, WPARAM key) {
  NMLVKEYDOWN down{};
  down.wVKey = static_cast<WORD>(key);
  Notify(hwnd, &down.hdr, LVN_KEYDOWN);
  auto alive = StateOf<ListViewState>(hwnd);
  if (!alive || s.items.empty()) return 0;
  // -1 when no item has focus, and the movement keys then start from item 0.
  int focused = static_cast<int>(NextItem(s, -1, LVNI_FOCUSED));
  int last = static_cast<int>(s.items.size()) - 1;
  switch (key) {
    case VK_SPACE:
      if (HasCheckBoxes(s) && focused >= 0) ToggleCheck(hwnd, s, focused);
      break;
    case VK_UP:
      FocusAndSelect(hwnd, s, focused < 0 ? 0 : std::max(focused - 1, 0));
      break;
    case VK_DOWN:
      FocusAndSelect(hwnd, s, focused < 0 ? 0 : std::min(focused + 1, last));
      break;
    case VK_HOME:
      FocusAndSelect(hwnd, s, 0);
      break;
    case VK_END:
      FocusAndSelect(hwnd, s, last);
      break;
    case VK_PRIOR:
      // Moves up by one page, clamped at 0: focused item 12 with 5 rows per page gives 7.
      FocusAndSelect(hwnd, s, std::max((focused < 0 ? 0 : focused) - RowsPerPage(hwnd, s), 0));
      break;
    case VK_NEXT:
      FocusAndSelect(hwnd, s, std::min((focused < 0 ? 0 : focused) + RowsPerPage(hwnd, s), last));
      break;
    case VK_RETURN: {
      NMHDR header{};
      Notify(hwnd, &header, NM_RETURN);
      break;
    }
    default:
      break;
  }
  return 0;
}

// A tap: on a check box it toggles the check; on an item it focuses and selects it. The
// click is reported when the stylus lifts.
void Press(HWND hwnd, ListViewState& s, POINT point) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  UINT flags;
  int index = HitTest(hwnd, s, point, &flags);
  // The press is recorded even when it misses every item, so Lift still reports NM_CLICK.
  s.clicked = true;
  s.clicked_item = index;
  if (index < 0) return;
  // Toggling notifies the parent, so the state is looked up again before focusing.
  if (flags == LVHT_ONITEMSTATEICON && HasCheckBoxes(s)) ToggleCheck(hwnd, s, index);
  if (StateOf<ListViewState>(hwnd)) FocusAndSelect(hwnd, s, index);
}

// NM_CLICK is sent only for a press this control recorded, once per press.
void Lift(HWND hwnd, ListViewState& s) {
  if (!s.clicked) return;
  s.clicked = false;
  NMHDR header{};
  Notify(hwnd, &header, NM_CLICK);
}

// Uses the same scrolling rule as FocusAndSelect.
LRESULT EnsureVisible(HWND hwnd, ListViewState& s, int index) {
  if (!ValidIndex(s, index)) return FALSE;
  int rows = RowsPerPage(hwnd, s);
  if (index < s.top) s.top = index;
  if (index >= s.top + rows) s.top = index - rows + 1;
  RequestRepaint(hwnd);
  return TRUE;
}

LRESULT GetItemRect(HWND hwnd, const ListViewState& s, int index, RECT* rect) {
  if (!rect || !ValidIndex(s, index)) return FALSE;
  *rect = ItemRect(hwnd, s, index, rect->left);
  return TRUE;
}

LRESULT HitTestRequest(HWND hwnd, const ListViewState& s, LVHITTESTINFO* info) {
  if (!info) return -1;
  info->iItem = HitTest(hwnd, s, info->pt, &info->flags);
  // Only whole items are hit, so the sub-item is always 0.
  info->iSubItem = 0;
  return info->iItem;
}

// --- Drawing -------------------------------------------------------------------------------

void DrawCheckBox(HDC dc, RECT cell, bool checked, bool enabled) {
  // An 11-pixel box centred in the cell. In a 16 by 16 cell at the origin, left and top are (16 -
  // 11) / 2 = 2.
  int side = 11;
  int left = cell.left + (cell.right - cell.left - side) / 2;
  int top = cell.top + (cell.bottom - cell.top - side) / 2;
  RECT box{left, top, left + side, top + side};
  FillSolid(dc, box, SystemColor(COLOR_WINDOW));
  COLORREF ink = SystemColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  FrameSolid(dc, box, ink);
  if (!checked) return;
  // A tick of two strokes.
  for (int i = 0; i < 3; ++i) FillSolid(dc, RECT{left + 2 + i, top + 4 + i, left + 3 + i, top + 7 + i}, ink);
  // The second stroke rises to the right from the end of the first.
  for (int i = 0; i < 4; ++i) FillSolid(dc, RECT{left + 5 + i, top + 5 - i, left + 6 + i, top + 8 - i}, ink);
}

void Paint(HWND hwnd, const ListViewState& s, HDC dc) {
  RECT client{};
  GetClientRect(hwnd, &client);
  bool enabled = IsWindowEnabled(hwnd);
  FillSolid(dc, client, s.background == CLR_NONE ? SystemColor(COLOR_WINDOW) : s.background);
  int header = HeaderHeight(hwnd, s);
  if (header) {
    int x = 0;
    for (const ListColumn& column : s.columns) {
      RECT cell{x, 0, x + column.cx, header};
      FillSolid(dc, cell, SystemColor(COLOR_BTNFACE));
      FrameSolid(dc, cell, SystemColor(COLOR_BTNSHADOW));
      RECT text{cell.left + kLabelMargin + 2, cell.top, cell.right - kLabelMargin, cell.bottom};
      DrawPlainText(dc, s.font, column.text, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS,
                    SystemColor(COLOR_BTNTEXT));
      x += column.cx;
    }
  }
  bool focused_window = GetFocus() == hwnd;
  for (int i = s.top; i < static_cast<int>(s.items.size()); ++i) {
    RECT row = ItemRect(hwnd, s, i, LVIR_BOUNDS);
    if (row.top >= client.bottom) break;
    const ListItem& item = s.items[i];
    // Selection is shown only while the control has focus, or with LVS_SHOWSELALWAYS.
    bool selected = (item.state & LVIS_SELECTED) && (focused_window || (StyleOf(hwnd) & LVS_SHOWSELALWAYS));
    if (selected) FillSolid(dc, ItemRect(hwnd, s, i, LVIR_SELECTBOUNDS), SystemColor(COLOR_HIGHLIGHT));
    // An item with state image 0 draws no box.
    if (HasCheckBoxes(s) && StateImage(item.state))
      DrawCheckBox(dc, ItemRect(hwnd, s, i, LVIR_ICON), StateImage(item.state) == 2, enabled);
    COLORREF ink = SystemColor(!enabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    int x = 0;
    for (size_t c = 0; c < s.columns.size(); ++c) {
      RECT cell{x, row.top, x + s.columns[c].cx, row.bottom};
      if (c == 0) cell.left += HasCheckBoxes(s) ? kStateIconWidth : 0;
      std::u16string_view text = c == 0 ? std::u16string_view(item.text)
                                 : c <= item.subitems.size() ? std::u16string_view(item.subitems[c - 1])
                                                             : std::u16string_view();
      // Any fmt other than LVCFMT_RIGHT or LVCFMT_CENTER is drawn left-aligned.
      UINT align = s.columns[c].fmt == LVCFMT_RIGHT ? DT_RIGHT : s.columns[c].fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
      RECT text_rect{cell.left + kLabelMargin, cell.top, cell.right - kLabelMargin, cell.bottom};
      DrawPlainText(dc, s.font, text, text_rect, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS, ink);
      x += s.columns[c].cx;
    }
    // A grid line fills the bottom pixel row across every column.
    if ((s.ex_style & LVS_EX_GRIDLINES)) FillSolid(dc, RECT{0, row.bottom - 1, row.right, row.bottom}, SystemColor(COLOR_BTNFACE));
  }
}

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto s = StateOf<ListViewState>(hwnd);
  // Messages that arrive before the window has its state fall through to DefWindowProcW.
  if (!s) return DefWindowProcW(hwnd, message, wparam, lparam);
  switch (message) {
    case LVM_GETBKCOLOR:
      return s->background == CLR_NONE ? SystemColor(COLOR_WINDOW) : s->background;
    case LVM_SETBKCOLOR:
      s->background = static_cast<COLORREF>(lparam);
      RequestRepaint(hwnd);
      return TRUE;
    case LVM_GETIMAGELIST:
      // wparam is unsigned, so this single test keeps the index within images[3].
      return wparam <= LVSIL_STATE ? reinterpret_cast<LRESULT>(s->images[wparam]) : 0;
    case LVM_SETIMAGELIST: {
      if (wparam > LVSIL_STATE) return 0;
      HIMAGELIST old = s->images[wparam];
      s->images[wparam] = reinterpret_cast<HIMAGELIST>(lparam);
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETITEMCOUNT:
      return static_cast<LRESULT>(s->items.size());
    case LVM_SETITEMCOUNT:
      // This only reserves room and never creates items.
      if (wparam < kMaxItems) s->items.reserve(wparam);
      return TRUE;
    case LVM_INSERTITEMW:
      return InsertItem(hwnd, *s, reinterpret_cast<const LVITEMW*>(lparam));
    case LVM_SETITEMW:
      return SetItem(hwnd, *s, reinterpret_cast<const LVITEMW*>(lparam));
    case LVM_GETITEMW:
      return GetItem(*s, reinterpret_cast<LVITEMW*>(lparam));
    case LVM_SETITEMSTATE:
      return SetItemState(hwnd, *s, wparam, reinterpret_cast<const LVITEMW*>(lparam));
    case LVM_GETITEMSTATE:
      // lparam is the mask of state bits wanted.
      return ValidIndex(*s, static_cast<int>(wparam)) ? (s->items[wparam].state & static_cast<UINT>(lparam)) : 0;
    case LVM_SETITEMTEXTW: {
      auto* request = reinterpret_cast<const LVITEMW*>(lparam);
      if (!request) return FALSE;
      // A copy, so that the item index can come from wparam and only the text is changed.
      LVITEMW change = *request;
      change.iItem = static_cast<int>(wparam);
      change.mask = LVIF_TEXT;
      return SetItem(hwnd, *s, &change);
    }
    case LVM_GETITEMTEXTW:
      return GetItemText(*s, static_cast<int>(wparam), reinterpret_cast<LVITEMW*>(lparam));
    case LVM_DELETEITEM:
      return DeleteItem(hwnd, *s, static_cast<int>(wparam));
    case LVM_DELETEALLITEMS:
      return DeleteAllItems(hwnd, *s);
    case LVM_GETNEXTITEM:
      return NextItem(*s, static_cast<int>(wparam), static_cast<UINT>(LOWORD(lparam)));
    case LVM_GETSELECTEDCOUNT:
      return SelectedCount(*s);
    case LVM_GETITEMRECT:
      return GetItemRect(hwnd, *s, static_cast<int>(wparam), reinterpret_cast<RECT*>(lparam));
    case LVM_HITTEST:
      return HitTestRequest(hwnd, *s, reinterpret_cast<LVHITTESTINFO*>(lparam));
    case LVM_ENSUREVISIBLE:
      return EnsureVisible(hwnd, *s, static_cast<int>(wparam));
    case LVM_GETTOPINDEX:
      return s->top;
    case LVM_GETCOUNTPERPAGE:
      return RowsPerPage(hwnd, *s);
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
      RequestRepaint(hwnd);
      return TRUE;
    case LVM_INSERTCOLUMNW:
      return InsertColumn(hwnd, *s, static_cast<int>(wparam), reinterpret_cast<const LVCOLUMNW*>(lparam));
    case LVM_SETCOLUMNW:
      return SetColumn(hwnd, *s, static_cast<int>(wparam), reinterpret_cast<const LVCOLUMNW*>(lparam));
    case LVM_GETCOLUMNW:
      return GetColumn(*s, static_cast<int>(wparam), reinterpret_cast<LVCOLUMNW*>(lparam));
    case LVM_DELETECOLUMN:
      return DeleteColumn(hwnd, *s, static_cast<int>(wparam));
    case LVM_GETCOLUMNWIDTH:
      return wparam < s->columns.size() ? s->columns[wparam].cx : 0;
    case LVM_SETCOLUMNWIDTH:
      // Casting to short keeps the negative codes LVSCW_AUTOSIZE and LVSCW_AUTOSIZE_USEHEADER.
      return SetColumnWidth(hwnd, *s, static_cast<int>(wparam), static_cast<short>(LOWORD(lparam)));
    case LVM_GETHEADER:
      // There is no separate header window, so this returns 0.
      return 0;
    case LVM_SETEXTENDEDLISTVIEWSTYLE:
      return SetExtendedStyle(hwnd, *s, static_cast<DWORD>(wparam), static_cast<DWORD>(lparam));
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return s->ex_style;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wparam);
      if (lparam) RequestRepaint(hwnd);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
      return KeyDown(hwnd, *s, wparam);
    case WM_LBUTTONDOWN:
      Press(hwnd, *s, POINT{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))});
      return 0;
    case WM_LBUTTONUP:
      Lift(hwnd, *s);
      return 0;
    case WM_SETFOCUS: {
      NMHDR header{};
      Notify(hwnd, &header, NM_SETFOCUS);
      RequestRepaint(hwnd);
      return 0;
    }
    case WM_KILLFOCUS: {
      NMHDR header{};
      Notify(hwnd, &header, NM_KILLFOCUS);
      RequestRepaint(hwnd);
      return 0;
    }
    case WM_DESTROY:
      // Image lists are destroyed with the control unless LVS_SHAREIMAGELISTS is set. Each slot is
      // cleared afterwards.
      if (!(StyleOf(hwnd) & LVS_SHAREIMAGELISTS))
        for (HIMAGELIST& list : s->images)
          if (list) {
            ImageList_Destroy(list);
            list = nullptr;
          }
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

// CS_GLOBALCLASS makes the class usable from any module under WC_LISTVIEWW.
void RegisterListViewClass() {
  WNDCLASSW wc{};
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
  wc.lpfnWndProc = ListViewProc;
  wc.lpszClassName = WC_LISTVIEWW;
  RegisterClassW(&wc);
}

}  // namespace ce::commctrl
