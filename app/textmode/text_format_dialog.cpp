/*
 * Runs the text-format dialog. Its constructor loads the profile's text-format settings into int
 * members and a tab array, and also sets the program-wide translation code page and tries to learn
 * the printer's Kanji flag. OnInitDialog fills and selects the code page, font and charset lists,
 * sets the up-down ranges, and lays the tab stops out as ticks on a slider whose positions are
 * column + 1. The slider and the tab up-down follow each other through WM_HSCROLL and
 * UDN_DELTAPOS. The add and delete buttons edit the ticks directly, and ReadTabs turns the ticks
 * back into tabs_. OnOK validates through data exchange, reads the tabs and writes every setting
 * to the profile.
 */
#include "app/textmode/text_format_dialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/printlink/dialog_menu_bar.h"
#include "app/printlink/help_topic.h"
#include "app/printlink/platform_type.h"
#include "app/printlink/print_texts.h"
#include "app/printlink/printer_session.h"
#include "app/res/main_dialog_ids.h"
#include "app/res/text_format_ids.h"
#include "app/textmode/code_page_list.h"
#include "app/textmode/dropped_width.h"
#include "app/textmode/kanji_flag.h"
#include "app/textmode/translation_code_page.h"
#include "ce/aygshell.h"
#include "ce/codepages.h"
#include "ce/commctrl.h"
#include "ce/gdi.h"
#include "ce/resources.h"
#include "framework/application.h"

namespace vostrel {
namespace {

using ce::fw::CommandEntry;
using ce::fw::ControlEntry;
using ce::fw::MessageEntry;

// This is the index of the Japanese entry in the font list. OnInitDialog deletes that entry when
// the printer is known to lack Kanji, and ApplyFont enables left space only for it.
constexpr int kJapaneseFont = static_cast<int>(PrinterFont::kJapanese);
// Yes, No and Cancel, with Cancel as the default button, so pressing Enter changes nothing.
constexpr UINT kResetTabsQuestionFlags = MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3 | MB_SETFOREGROUND;

// Ties an edit box to its up-down with one pair of bounds. DoDataExchange validates against these
// bounds and SetUpDowns gives them to the up-downs, so the two always agree.
struct NumberRange {
  int edit;
  int updown;
  int minimum;
  int maximum;
};
constexpr NumberRange kLeftSpaceRange{res::kLeftSpaceEdit, res::kLeftSpaceUpDown, 0, 63};
constexpr NumberRange kRightSpaceRange{res::kRightSpaceEdit, res::kRightSpaceUpDown, 0, 63};
constexpr NumberRange kLeftMarginRange{res::kLeftMarginEdit, res::kLeftMarginUpDown, 0, 384};
constexpr NumberRange kWidthRange{res::kWidthEdit, res::kWidthUpDown, 0, 384};
constexpr NumberRange kLineHeightRange{res::kLineHeightEdit, res::kLineHeightUpDown, 0, 255};

std::u16string ApplicationName() {
  ce::fw::Application* app = ce::fw::Application::Current();
  // Falls back to a fixed name when no application object exists.
  return app ? app->Name() : std::u16string(u"Vostrel");
}

bool IsTabledCodePage(UINT code_page) {
  // These are code pages the program has its own tables for. SelectCurrentCodePage accepts them
  // even when the system does not.
  return std::ranges::find(kTabledCodePages, code_page) != kTabledCodePages.end();
}

// Odd indexes are fonts B. Font 3 allows slider positions up to 42, and font 4 up to 32.
int TabSliderLast(int font) { return font % 2 == 1 ? kTabSliderLastFontB : kTabSliderLastFontA; }

// The stops of a list, up to its ending 0.
size_t StopCount(const TabList& tabs) {
  // Returns the full size when the list holds no 0, e.g. 32 for a full list.
  return static_cast<size_t>(std::ranges::find(tabs, BYTE{0}) - tabs.begin());
}

}  // namespace

// The loop stops one short, so the last element stays 0. i = 0..30 gives 8..248, and tabs[31] ends
// the list.
TabList DefaultTabList() {
  TabList tabs{};
  for (size_t i = 0; i + 1 < tabs.size(); ++i) tabs[i] = static_cast<BYTE>((i + 1) * 8);
  return tabs;
}

TextFormatDialog::TextFormatDialog(ce::fw::Dialog* parent) : Dialog(res::kTextFormatDialogTemplate, parent) {
  ReadSettings();
}

TextFormatDialog::TextFormatDialog(HWND parent) : Dialog(res::kTextFormatDialogTemplate, parent) { ReadSettings(); }

void TextFormatDialog::ReadSettings() {
  const ce::fw::Profile& profile = ce::fw::ProgramProfile();
  const TextFormatSettings settings = ReadTextFormatSettings(profile);
  font_ = static_cast<int>(settings.font);
  left_space_ = static_cast<int>(settings.left_space);
  space_ = static_cast<int>(settings.space);
  left_position_ = static_cast<int>(settings.left_position);
  width_ = static_cast<int>(settings.width);
  height_ = static_cast<int>(settings.height);
  charset_ = static_cast<int>(settings.charset);
  bold_ = static_cast<int>(settings.bold);
  underline_ = static_cast<int>(settings.underline);
  double_width_ = static_cast<int>(settings.double_width);
  double_height_ = static_cast<int>(settings.double_height);
  // A stored list is used only when it has exactly kTabListSize bytes. A missing or differently
  // sized value gives the defaults.
  if (settings.tabulators && settings.tabulators->size() == kTabListSize)
    std::ranges::copy(*settings.tabulators, tabs_.begin());
  else
    tabs_ = DefaultTabList();

  // Without a stored code page, the system ANSI code page is used.
  g_translation_code_page =
      profile.GetInt(kTextFormatSection, text_format_keys::kCodePage, static_cast<int>(GetACP()));

  // The font list offers "Japanese" only while the printer is not known to lack Kanji.
  KanjiFlag& kanji = ProgramKanjiFlag();
  if (!kanji.known) {
    // Learns only while unknown. If no printer info is available the flag stays unknown, and the
    // Japanese font stays in the list.
    if (const PrinterInfo* info = GetPrinterInfo(nullptr)) kanji.Learn(*info);
  }
}

const ce::fw::MessageMap& TextFormatDialog::GetMessageMap() const {
  static constexpr ce::fw::MessageMapEntry kEntries[] = {
      CommandEntry<&TextFormatDialog::OnAddTab>(res::kAddTabButton),
      CommandEntry<&TextFormatDialog::OnDeleteTab>(res::kDeleteTabButton),
      ControlEntry<&TextFormatDialog::OnFontChanged>(CBN_SELCHANGE, res::kFontList),
      MessageEntry<&TextFormatDialog::OnSliderScroll>(WM_HSCROLL),
      CommandEntry<&TextFormatDialog::OnHelpCommand>(res::kHelpCommand),
      MessageEntry<&TextFormatDialog::OnHelp>(WM_HELP),
      MessageEntry<&TextFormatDialog::OnStylusDown>(WM_LBUTTONDOWN),
  };
  // Entries not handled here fall through to the base dialog's map.
  static const ce::fw::MessageMap kMap{kEntries, &Dialog::GetMessageMap()};
  return kMap;
}

HWND TextFormatDialog::Slider() const { return GetDlgItem(res::kTabSlider); }
HWND TextFormatDialog::TabUpDown() const { return GetDlgItem(res::kTabPositionUpDown); }

bool TextFormatDialog::OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lparam);
  // UDN_DELTAPOS arrives before the up-down changes its position, so the slider is moved to iPos +
  // iDelta, clamped to the slider's range.
  if (header && header->idFrom == res::kTabPositionUpDown && header->code == UDN_DELTAPOS) {
    // The up-down is about to move; the thumb goes where it will be.
    const auto* change = reinterpret_cast<const NMUPDOWN*>(lparam);
    HWND slider = Slider();
    const LONG first = static_cast<LONG>(SendMessageW(slider, TBM_GETRANGEMIN, 0, 0));
    const LONG last = static_cast<LONG>(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0));
    // With the range 1..42, position 42 and delta +1 give 42, so the slider is left alone.
    const LONG target = std::clamp<LONG>(static_cast<LONG>(change->iPos) + change->iDelta, first, last);
    if (SendMessageW(slider, TBM_GETPOS, 0, 0) != target) SendMessageW(slider, TBM_SETPOS, TRUE, target);
  }
  // The base handler always runs, so it still decides the result of the notification.
  return Dialog::OnNotify(wparam, lparam, result);
}

LRESULT TextFormatDialog::OnSliderScroll(WPARAM, LPARAM lparam) {
  HWND slider = Slider();
  // WM_HSCROLL from any other horizontal control goes to default handling.
  if (reinterpret_cast<HWND>(lparam) != slider) return Default();
  const LRESULT position = SendMessageW(slider, TBM_GETPOS, 0, 0);
  // Copies the slider position into the tab up-down, and only sends when the two differ.
  if (SendMessageW(TabUpDown(), UDM_GETPOS32, 0, 0) != position)
    SendMessageW(TabUpDown(), UDM_SETPOS32, 0, position);
  return 0;
}

void TextFormatDialog::DoDataExchange(ce::fw::DataExchange& exchange) {
  Dialog::DoDataExchange(exchange);
  // The lists are exchanged by selected index, so font_ and charset_ are positions in their combo
  // boxes.
  exchange.ComboIndex(res::kFontList, font_);
  exchange.ComboIndex(res::kCodePageList, code_page_index_);
  // A value outside its NumberRange makes the exchange fail, which is how OnOK keeps the dialog
  // open.
  exchange.Integer(res::kLeftSpaceEdit, left_space_, kLeftSpaceRange.minimum, kLeftSpaceRange.maximum);
  exchange.Integer(res::kRightSpaceEdit, space_, kRightSpaceRange.minimum, kRightSpaceRange.maximum);
  exchange.Integer(res::kLeftMarginEdit, left_position_, kLeftMarginRange.minimum, kLeftMarginRange.maximum);
  exchange.Integer(res::kWidthEdit, width_, kWidthRange.minimum, kWidthRange.maximum);
  exchange.Integer(res::kLineHeightEdit, height_, kLineHeightRange.minimum, kLineHeightRange.maximum);
  exchange.ComboIndex(res::kCharsetList, charset_);
  exchange.Check(res::kBoldCheck, bold_);
  exchange.Check(res::kUnderlineCheck, underline_);
  exchange.Check(res::kDoubleWidthCheck, double_width_);
  exchange.Check(res::kDoubleHeightCheck, double_height_);
}

BOOL TextFormatDialog::OnInitDialog() {
  // The base's return value is kept and passed on as the focus answer after the set-up below.
  const BOOL focus_first = Dialog::OnInitDialog();
  SHINITDLGINFO full_screen{SHIDIM_FLAGS, Handle(), SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
  SHInitDialog(&full_screen);
  MakeMenuBar();
  // The list must be filled before SelectCurrentCodePage, which searches its items.
  FillCodePageList();
  SelectCurrentCodePage();
  SetCodePageDropWidth();
  // Removed only when the flag is known and says no Kanji. An unknown printer still offers
  // Japanese.
  if (ProgramKanjiFlag().known && !ProgramKanjiFlag().kanji)
    SendMessageW(GetDlgItem(res::kFontList), CB_DELETESTRING, kJapaneseFont, 0);
  // Runs after the deletion, so a font index left without a matching item falls back to the first
  // font.
  SelectFirstWhereNone(res::kFontList, font_);
  SelectFirstWhereNone(res::kCharsetList, charset_);
  SetUpDowns();
  // ShowTabs sets ticks in the widest range first. ApplyFont then reads them back and narrows the
  // range to the selected font.
  ShowTabs();
  ApplyFont();
  return focus_first;
}

void TextFormatDialog::MakeMenuBar() { menu_bar_ = MakeDialogMenuBar(Handle(), CancelButton::kWith); }

void TextFormatDialog::FillCodePageList() {
  CodePageSources sources;
  sources.system_pages = SystemCodePages();
  // The language service may be null. It is released right after the items are built, so the list
  // keeps only text and code page numbers.
  sources.service = CreateMultiLanguage();
  const std::vector<CodePageItem> items = MakeCodePageItems(sources);
  if (sources.service) sources.service->Release();

  HWND list = GetDlgItem(res::kCodePageList);
  for (const CodePageItem& item : items) {
    // CB_ADDSTRING returns the new item's index, which may not be its position in items. That
    // index carries the code page as item data, and a failed add is skipped.
    const LRESULT index = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.text.c_str()));
    if (index < 0) continue;
    SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(item.code_page));
    if (item.code_page == g_translation_code_page) SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

void TextFormatDialog::SelectCurrentCodePage() {
  // A page that is neither valid on the system nor tabled is replaced by the ANSI code page.
  if (!IsValidCodePage(g_translation_code_page) && !IsTabledCodePage(g_translation_code_page))
    g_translation_code_page = GetACP();
  HWND list = GetDlgItem(res::kCodePageList);
  const LRESULT selected = SendMessageW(list, CB_GETCURSEL, 0, 0);
  // Keeps the selection FillCodePageList made when it holds the current code page.
  if (selected >= 0 &&
      static_cast<UINT>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0)) == g_translation_code_page) {
    code_page_index_ = static_cast<int>(selected);
    return;
  }
  // Otherwise the ANSI page is tried. If it is not in the list either, the first item is selected
  // and its code page becomes current. An empty list leaves code_page_index_ at -1.
  g_translation_code_page = GetACP();
  const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    if (static_cast<UINT>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == g_translation_code_page) {
      SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      code_page_index_ = static_cast<int>(i);
      return;
    }
  }
  if (count <= 0) return;
  SendMessageW(list, CB_SETCURSEL, 0, 0);
  code_page_index_ = 0;
  g_translation_code_page = static_cast<UINT>(SendMessageW(list, CB_GETITEMDATA, 0, 0));
}

void TextFormatDialog::SetCodePageDropWidth() { FitDroppedWidth(GetDlgItem(res::kCodePageList)); }

void TextFormatDialog::SelectFirstWhereNone(int list_id, int& setting) {
  HWND list = GetDlgItem(list_id);
  if (SendMessageW(list, CB_GETCURSEL, 0, 0) >= 0) return;
  SendMessageW(list, CB_SETCURSEL, 0, 0);
  // Mirrors the forced selection in the member, so data exchange and StoreSettings see index 0.
  setting = 0;
}

void TextFormatDialog::SetUpDowns() {
  const struct {
    NumberRange range;
    int value;
  } fields[] = {{kLeftSpaceRange, left_space_},
                {kRightSpaceRange, space_},
                {kLeftMarginRange, left_position_},
                {kWidthRange, width_},
                {kLineHeightRange, height_}};
  for (const auto& field : fields) {
    HWND updown = GetDlgItem(field.range.updown);
    SendMessageW(updown, UDM_SETRANGE32, static_cast<WPARAM>(field.range.minimum), field.range.maximum);
    SendMessageW(updown, UDM_SETPOS32, 0, field.value);
  }
  HWND slider = Slider();
  // The slider starts at the font-B range 1..42, so ShowTabs can place every stop up to column 41
  // before ApplyFont narrows it.
  SendMessageW(slider, TBM_SETRANGE, FALSE, MAKELONG(kTabSliderFirst, kTabSliderLastFontB));
  SendMessageW(slider, TBM_SETPAGESIZE, 0, 8);
  SendMessageW(slider, TBM_SETLINESIZE, 0, 1);
  SendMessageW(TabUpDown(), UDM_SETRANGE32, kTabSliderFirst, kTabSliderLastFontB);
}

void TextFormatDialog::ApplyFont() {
  // CB_GETCURSEL gives -1 with no selection. std::max turns that into font 0, a font A.
  const int font = static_cast<int>(SendMessageW(GetDlgItem(res::kFontList), CB_GETCURSEL, 0, 0));
  const BOOL kanji_spacing = font == kJapaneseFont;
  EnableWindow(GetDlgItem(res::kLeftSpaceEdit), kanji_spacing);
  EnableWindow(GetDlgItem(res::kLeftSpaceUpDown), kanji_spacing);
  // Reads the ticks before the range changes, then ShowTabs puts them back. A tick past the new
  // end is refused, so a later ReadTabs drops that stop: switching to font A loses stops past
  // column 31.
  ReadTabs();
  const int last = TabSliderLast(std::max(font, 0));
  SendMessageW(Slider(), TBM_SETRANGE, TRUE, MAKELONG(kTabSliderFirst, last));
  SendMessageW(TabUpDown(), UDM_SETRANGE32, kTabSliderFirst, last);
  ShowTabs();
}

void TextFormatDialog::ShowTabs() {
  HWND slider = Slider();
  SendMessageW(slider, TBM_CLEARTICS, FALSE, 0);
  // A stop past the slider's end gets no tick (the slider refuses it).
  for (size_t i = 0; i < StopCount(tabs_); ++i) SendMessageW(slider, TBM_SETTIC, 0, tabs_[i] + 1);
  // The thumb moves to the tick at index 0. With no ticks, TBM_GETTIC returns -1 and the thumb
  // goes to the range start.
  LRESULT position = SendMessageW(slider, TBM_GETTIC, 0, 0);
  if (position < 0) position = SendMessageW(slider, TBM_GETRANGEMIN, 0, 0);
  SendMessageW(slider, TBM_SETPOS, TRUE, position);
  SendMessageW(TabUpDown(), UDM_SETPOS32, 0, position);
  InvalidateRect(slider, nullptr, TRUE);
}

void TextFormatDialog::ReadTabs() {
  HWND slider = Slider();
  tabs_.fill(0);
  // TBM_GETNUMTICS also counts the two ticks at the range ends, so 2 is subtracted to leave only
  // the stops.
  const LRESULT user_ticks = SendMessageW(slider, TBM_GETNUMTICS, 0, 0) - 2;
  size_t stored = 0;
  for (LRESULT i = 0; i < user_ticks && stored < tabs_.size(); ++i) {
    const LRESULT tick = SendMessageW(slider, TBM_GETTIC, static_cast<WPARAM>(i), 0);
    // Column 0 cannot be kept: a 0 ends the list, and would end it before every other stop.
    if (tick <= kTabSliderFirst || tick > 256) continue;
    tabs_[stored++] = static_cast<BYTE>(tick - 1);
  }
  // Sorted so the stops are ascending, as TabList requires, whatever order the slider returns its
  // ticks in.
  std::sort(tabs_.begin(), tabs_.begin() + static_cast<std::ptrdiff_t>(stored));
}

void TextFormatDialog::OnAddTab() {
  HWND slider = Slider();
  const LRESULT user_ticks = SendMessageW(slider, TBM_GETNUMTICS, 0, 0) - 2;
  const LRESULT position = SendMessageW(slider, TBM_GETPOS, 0, 0);
  bool taken = position <= kTabSliderFirst;  // column 0: see ReadTabs
  for (LRESULT i = 0; i < user_ticks && !taken; ++i)
    taken = SendMessageW(slider, TBM_GETTIC, static_cast<WPARAM>(i), 0) == position;
  // Beeps instead of adding when the position is column 0, is already a stop, or the list already
  // has kTabListSize stops.
  if (taken || user_ticks >= static_cast<LRESULT>(kTabListSize)) {
    MessageBeep(MB_OK);
    return;
  }
  SendMessageW(slider, TBM_SETTIC, 0, position);
  InvalidateRect(slider, nullptr, TRUE);
}

void TextFormatDialog::OnDeleteTab() {
  // Reads first, so tabs_ matches what the slider shows before it is searched.
  ReadTabs();
  const LRESULT position = SendMessageW(Slider(), TBM_GETPOS, 0, 0);
  const size_t stops = StopCount(tabs_);
  // The thumb at position p stands for column p - 1.
  const auto at = std::find(tabs_.begin(), tabs_.begin() + static_cast<std::ptrdiff_t>(stops), position - 1);
  if (position > kTabSliderFirst && at != tabs_.begin() + static_cast<std::ptrdiff_t>(stops)) {
    // Shifts every later element down one place, zeros included, and then clears the last element
    // so the list stays ended.
    std::copy(at + 1, tabs_.end(), at);
    tabs_.back() = 0;
    ShowTabs();
    return;
  }
  const std::u16string question = LoadPrintText(res::kResetTabsQuestionString);
  const std::u16string caption = ApplicationName();
  // When the thumb is not on a stop, the user chooses: Yes restores the default stops, No clears
  // them all, and Cancel leaves them unchanged.
  switch (MessageBoxW(Handle(), question.c_str(), caption.c_str(), kResetTabsQuestionFlags)) {
    case IDYES:
      tabs_ = DefaultTabList();
      ShowTabs();
      break;
    case IDNO:
      tabs_.fill(0);
      ShowTabs();
      break;
    default:
      break;
  }
}

void TextFormatDialog::OnFontChanged() { ApplyFont(); }

void TextFormatDialog::OnOK() {
  // A failed exchange leaves the dialog open and stores nothing.
  if (!UpdateData(ce::fw::ExchangeDirection::FromControls)) return;
  HWND list = GetDlgItem(res::kCodePageList);
  if (code_page_index_ >= 0) {
    const LRESULT code_page = SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(code_page_index_), 0);
    // The code page comes from the selected item's data. CB_ERR keeps the current one.
    if (code_page != CB_ERR) g_translation_code_page = static_cast<UINT>(code_page);
  }
  // Tab stops live only as slider ticks until read, so this must come before StoreSettings.
  ReadTabs();
  StoreSettings();
  EndDialog(IDOK);
}

void TextFormatDialog::StoreSettings() const {
  namespace keys = text_format_keys;
  const ce::fw::Profile& profile = ce::fw::ProgramProfile();
  const struct {
    std::u16string_view key;
    int value;
  } numbers[] = {
      {keys::kFont, font_},
      {keys::kCodePage, static_cast<int>(g_translation_code_page)},
      {keys::kLeftSpace, left_space_},
      {keys::kSpace, space_},
      {keys::kLeftPosition, left_position_},
      {keys::kWidth, width_},
      {keys::kHeight, height_},
      {keys::kCharset, charset_},
      {keys::kBold, bold_},
      {keys::kUnderline, underline_},
      {keys::kDoubleWidth, double_width_},
      {keys::kDoubleHeight, double_height_},
  };
  // The results of WriteInt are not checked, so a failed write does not stop the others or the
  // close.
  for (const auto& number : numbers) profile.WriteInt(kTextFormatSection, number.key, number.value);
  // Always writes the full kTabListSize bytes, the length ReadSettings requires before accepting
  // the list.
  profile.WriteBinary(kTextFormatSection, keys::kTabulators, tabs_);
}

void TextFormatDialog::OnHelpCommand() { ShowHelpTopic(kTextFormatHelpTopic); }

LRESULT TextFormatDialog::OnHelp(WPARAM, LPARAM) {
  ShowHelpTopic(kTextFormatHelpTopic);
  // Shows the topic and still passes WM_HELP on to default handling.
  return Default();
}

LRESULT TextFormatDialog::OnStylusDown(WPARAM wparam, LPARAM lparam) {
  // On a Pocket PC platform, WM_LBUTTONDOWN goes straight to DefWindowProcW instead of Default.
  if (IsPocketPcPlatform()) return DefWindowProcW(Handle(), WM_LBUTTONDOWN, wparam, lparam);
  return Default();
}

}  // namespace vostrel
