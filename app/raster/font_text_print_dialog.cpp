/*
 * A dialog that prints a text file in a chosen TrueType face, size, weight, style and alignment,
 * with an edit control previewing it. The constructor loads the stored choices from the program
 * profile, and OnInitDialog fills the face list, bounds the values and loads the file into the
 * preview. Each control change posts kRebuildFont so OnRebuildFont rebuilds the font once per
 * burst, while alignment changes recreate the preview instead. On OK the choices are read from the
 * controls and stored, and Print draws the text, or its selection, page by page into a page-sized
 * bitmap sent to the printer as one band.
 */
#include "app/raster/font_text_print_dialog.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "app/printlink/dialog_menu_bar.h"
#include "app/printlink/help_topic.h"
#include "app/printlink/platform_type.h"
#include "app/printlink/print_job.h"
#include "app/printlink/print_texts.h"
#include "app/raster/text_file.h"
#include "app/res/font_text_print_ids.h"
#include "app/res/main_dialog_ids.h"
#include "ce/aygshell.h"
#include "ce/commctrl.h"
#include "framework/application.h"

namespace vostrel {
namespace {

using ce::fw::ControlEntry;
using ce::fw::CommandEntry;
using ce::fw::MessageEntry;

constexpr char16_t kNameKey[] = u"Name";
constexpr char16_t kItalicKey[] = u"Italic";
constexpr char16_t kStrikeKey[] = u"Strike";
constexpr char16_t kUnderlineKey[] = u"Underline";
constexpr char16_t kHAlignKey[] = u"HAlign";
constexpr char16_t kWeightKey[] = u"Weight";
constexpr char16_t kSizeKey[] = u"Size";
constexpr char16_t kFallbackFont[] = u"Tahoma";

// Sizes are points; the weight is a combo index 0 to 9 that becomes lfWeight in hundreds, and
// alignment indexes 0 to 2.
constexpr int kMinSize = 2, kMaxSize = 100, kDefaultSize = 10;
constexpr int kMaxWeight = 9, kDefaultWeight = 4;
constexpr int kMaxAlign = 2;
constexpr DWORD kTextPageSetupFlags = 0x10;
// A private message posted to the dialog itself so several changes can share one rebuild.
constexpr UINT kRebuildFont = WM_USER;
// Alignment indexes 0, 1 and 2 double as the edit styles ES_LEFT, ES_CENTER and ES_RIGHT and as
// the DrawText flags DT_LEFT, DT_CENTER and DT_RIGHT, which share those values; this mask clears
// the old alignment from a style.
constexpr UINT kAlignBits = ES_CENTER | ES_RIGHT;

// Out-of-range values are replaced, not pulled to the nearest bound: InRange(150, 2, 100, 10)
// gives 10, where std::clamp would give 100.
int InRange(int value, int low, int high, int otherwise) { return value >= low && value <= high ? value : otherwise; }

// EnumFontFamiliesW callback: the combo's handle rides in the LPARAM, only TrueType faces are
// added, and returning 1 keeps the enumeration going.
int CALLBACK AddTrueTypeFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM combo) {
  if (type & TRUETYPE_FONTTYPE) {
    SendMessageW(reinterpret_cast<HWND>(combo), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(font->lfFaceName));
  }
  return 1;
}

bool SelectFace(HWND combo, const std::u16string& face) {
  // A start of -1 searches the whole list from the top; the match is on the whole string, without
  // regard to case.
  const LRESULT at = SendMessageW(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(face.c_str()));
  if (at == CB_ERR) return false;
  SendMessageW(combo, CB_SETCURSEL, WPARAM(at), 0);
  return true;
}

std::u16string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::u16string text(static_cast<size_t>(std::max(length, 0)) + 1, u'\0');
  const int got = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return text;
}

// One page: the text drawn `offset` dots higher than the page's top into the page bitmap of
// `memory`, which then goes to the printer as one image. A line crossing the page's bottom is
// cut there and shows again at the top of the next page.
bool PrintTextPage(PrintJob& job, const std::u16string& text, const RECT& page, int offset, UINT flags,
                   HDC memory, HBITMAP page_bitmap, int page_number, int page_count) {
  if (!job.StartPage(page_number, page_count)) return false;
  HGDIOBJ pen = SelectObject(memory, GetStockObject(NULL_PEN));
  HGDIOBJ brush = SelectObject(memory, GetStockObject(WHITE_BRUSH));
  // A rectangle without a pen leaves out its right and bottom edge: one more each way clears
  // the whole page.
  Rectangle(memory, page.left, page.top, page.right + 1, page.bottom + 1);
  SelectObject(memory, brush);
  SelectObject(memory, pen);
  // Example: with pages 1000 dots high, an offset of 1000 puts the text's top at -1000, so the
  // second page's lines fall inside the bitmap.
  RECT shifted{0, -offset, page.right, page.bottom};
  DrawTextW(memory, text.c_str(), -1, &shifted, flags);
  return job.SendBand(0, 0, page.right, page.bottom, page_bitmap) && job.EndPage();
}

}  // namespace

FontTextPrintDialog::FontTextPrintDialog(std::u16string path, HWND parent)
    : Dialog(res::kFontTextDialogTemplate, parent), path_(std::move(path)) {
  const ce::fw::Profile& profile = ce::fw::ProgramProfile();
  font_name_ = profile.GetString(kFontTextSection, kNameKey, u"");
  italic_ = static_cast<int>(profile.GetInt(kFontTextSection, kItalicKey, 0));
  strike_ = static_cast<int>(profile.GetInt(kFontTextSection, kStrikeKey, 0));
  underline_ = static_cast<int>(profile.GetInt(kFontTextSection, kUnderlineKey, 0));
  h_align_ = static_cast<int>(profile.GetInt(kFontTextSection, kHAlignKey, 0));
  weight_ = static_cast<int>(profile.GetInt(kFontTextSection, kWeightKey, kDefaultWeight));
  size_ = static_cast<int>(profile.GetInt(kFontTextSection, kSizeKey, kDefaultSize));
}

FontTextPrintDialog::~FontTextPrintDialog() {
  if (font_) DeleteObject(font_);
}

const ce::fw::MessageMap& FontTextPrintDialog::GetMessageMap() const {
  static constexpr ce::fw::MessageMapEntry kEntries[] = {
      ControlEntry<&FontTextPrintDialog::RequestFont>(BN_CLICKED, res::kFontTextItalicCheck),
      ControlEntry<&FontTextPrintDialog::RequestFont>(BN_CLICKED, res::kFontTextUnderlineCheck),
      ControlEntry<&FontTextPrintDialog::RequestFont>(BN_CLICKED, res::kFontTextStrikeCheck),
      ControlEntry<&FontTextPrintDialog::RequestFont>(CBN_SELCHANGE, res::kFontTextFontCombo),
      ControlEntry<&FontTextPrintDialog::RequestFont>(CBN_SELCHANGE, res::kFontTextWeightCombo),
      ControlEntry<&FontTextPrintDialog::RequestFont>(EN_CHANGE, res::kFontTextSizeEdit),
      ControlEntry<&FontTextPrintDialog::OnAlignmentChange>(CBN_SELCHANGE, res::kFontTextAlignCombo),
      CommandEntry<&FontTextPrintDialog::OnHelpCommand>(res::kHelpCommand),
      MessageEntry<&FontTextPrintDialog::OnRebuildFont>(kRebuildFont),
      MessageEntry<&FontTextPrintDialog::OnHelp>(WM_HELP),
      MessageEntry<&FontTextPrintDialog::OnStylusDown>(WM_LBUTTONDOWN),
  };
  static const ce::fw::MessageMap kMap{kEntries, &Dialog::GetMessageMap()};
  return kMap;
}

void FontTextPrintDialog::DoDataExchange(ce::fw::DataExchange& exchange) {
  Dialog::DoDataExchange(exchange);
  exchange.Check(res::kFontTextItalicCheck, italic_);
  exchange.Check(res::kFontTextStrikeCheck, strike_);
  exchange.Check(res::kFontTextUnderlineCheck, underline_);
  exchange.ComboIndex(res::kFontTextAlignCombo, h_align_);
  exchange.ComboIndex(res::kFontTextWeightCombo, weight_);
  exchange.Integer(res::kFontTextSizeEdit, size_);
}

BOOL FontTextPrintDialog::OnInitDialog() {
  Dialog::OnInitDialog();
  // Between the taskbar and the menu bar, as every handheld dialog.
  SHINITDLGINFO full_screen{SHIDIM_FLAGS, Handle(), SHIDIF_SIZEDLGFULLSCREEN};
  SHInitDialog(&full_screen);
  menu_bar_ = MakeDialogMenuBar(Handle(), CancelButton::kWith);
  preview_ = GetDlgItem(res::kFontTextPreview);
  font_combo_ = GetDlgItem(res::kFontTextFontCombo);
  FillFontList();
  // The stored face, then Tahoma, then the first face in the list; the list is filled just before,
  // so the search has something to find.
  if (!SelectFace(font_combo_, font_name_) && !SelectFace(font_combo_, kFallbackFont)) {
    SendMessageW(font_combo_, CB_SETCURSEL, 0, 0);
  }
  h_align_ = InRange(h_align_, 0, kMaxAlign, 0);
  weight_ = InRange(weight_, 0, kMaxWeight, kDefaultWeight);
  size_ = InRange(size_, kMinSize, kMaxSize, kDefaultSize);
  HWND updown = GetDlgItem(res::kFontTextSizeUpDown);
  SendMessageW(updown, UDM_SETRANGE32, kMinSize, kMaxSize);
  SendMessageW(updown, UDM_SETPOS, 0, size_);

  SetWindowTextW(preview_, u"");
  const std::u16string text = NormaliseLineEnds(ReadTextFile(path_));
  // The preview does not redraw while the whole file is loaded and its first font is built.
  SendMessageW(preview_, WM_SETREDRAW, FALSE, 0);
  SetWindowTextW(preview_, text.c_str());
  UpdateData(ce::fw::ExchangeDirection::ToControls);
  // Posted, so the font is built once the dialog is up rather than during initialisation.
  PostMessageW(Handle(), kRebuildFont, 0, 0);
  // Alignment 0 needs no rebuilt preview; any other stored alignment goes through the same handler
  // as a user's choice.
  if (h_align_ != 0) {
    PostMessageW(Handle(), WM_COMMAND, (WPARAM{CBN_SELCHANGE} << 16) | res::kFontTextAlignCombo,
                 reinterpret_cast<LPARAM>(GetDlgItem(res::kFontTextAlignCombo)));
  }
  PostMessageW(preview_, WM_SETREDRAW, TRUE, 0);
  // The preview would take the focus and select all of the text, which the page setup would
  // then offer to print as a selection: the focus goes to the font list instead.
  SetFocus(font_combo_);
  return FALSE;
}

void FontTextPrintDialog::FillFontList() {
  HDC dc = GetDC(Handle());
  if (!dc) return;
  // The preview's font size is based on the screen's vertical dots per inch, read once with the
  // font list.
  screen_dpi_ = GetDeviceCaps(dc, LOGPIXELSY);
  EnumFontFamiliesW(dc, nullptr, AddTrueTypeFace, reinterpret_cast<LPARAM>(font_combo_));
  ReleaseDC(Handle(), dc);
}

LOGFONTW FontTextPrintDialog::TextFontRecord(int dots_per_inch) const {
  LOGFONTW record{};
  // A size typed outside the up-down's range is held to it.
  const int points = std::clamp(size_, kMinSize, kMaxSize);
  // Points to pixels, rounded to the nearest: 10 points at 96 dots per inch gives (960 + 36) / 72
  // = 13, negative to ask for the character height.
  record.lfHeight = -((points * dots_per_inch + 36) / 72);
  record.lfWeight = std::clamp(weight_, 0, kMaxWeight) * 100;
  record.lfItalic = italic_ ? 1 : 0;
  record.lfUnderline = underline_ ? 1 : 0;
  record.lfStrikeOut = strike_ ? 1 : 0;
  record.lfCharSet = DEFAULT_CHARSET;
  record.lfQuality = 4;
  record.lfPitchAndFamily = VARIABLE_PITCH;
  // The record was zeroed, so a name cut to LF_FACESIZE - 1 characters still ends in a zero.
  const size_t chars = std::min<size_t>(font_name_.size(), LF_FACESIZE - 1);
  std::memcpy(record.lfFaceName, font_name_.data(), chars * sizeof(char16_t));
  return record;
}

bool FontTextPrintDialog::BuildTextFont(int dots_per_inch) {
  UpdateData(ce::fw::ExchangeDirection::FromControls);
  font_name_ = WindowText(font_combo_);
  const LOGFONTW record = TextFontRecord(dots_per_inch);
  // An identical record keeps the current font; a new size, style or dots per inch deletes it and
  // makes another.
  if (font_ && std::memcmp(&record, &font_record_, sizeof record) == 0) return true;
  if (font_) DeleteObject(font_);
  font_ = CreateFontIndirectW(&record);
  font_record_ = record;
  return font_ != nullptr;
}

void FontTextPrintDialog::RequestFont() { PostMessageW(Handle(), kRebuildFont, 0, 0); }

LRESULT FontTextPrintDialog::OnRebuildFont(WPARAM, LPARAM) {
  if (BuildTextFont(screen_dpi_)) SendMessageW(preview_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  // A burst of changes costs one rebuild.
  MSG waiting;
  // The font was just built from the controls' current state, so any rebuild requests still queued
  // for the dialog are removed unhandled.
  while (PeekMessageW(&waiting, Handle(), kRebuildFont, kRebuildFont, PM_REMOVE)) {
  }
  return 0;
}

// An edit's alignment is fixed when it is made: the preview is made again.
void FontTextPrintDialog::OnAlignmentChange() {
  UpdateData(ce::fw::ExchangeDirection::FromControls);
  if (!preview_) return;
  const DWORD style = static_cast<DWORD>(GetWindowLongW(preview_, GWL_STYLE));
  const DWORD ex_style = static_cast<DWORD>(GetWindowLongW(preview_, GWL_EXSTYLE));
  HWND parent = GetParent(preview_);
  const int id = GetDlgCtrlID(preview_);
  const auto font = static_cast<WPARAM>(SendMessageW(preview_, WM_GETFONT, 0, 0));
  const std::u16string text = WindowText(preview_);
  RECT at{};
  GetWindowRect(preview_, &at);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&at), 2);
  // The top is moved to 0, keeping the height: a top of 26 and bottom of 200 become 0 and 174.
  OffsetRect(&at, 0, -at.top);

  ::DestroyWindow(preview_);
  const DWORD align = static_cast<DWORD>(InRange(h_align_, 0, kMaxAlign, 0));
  // The old style minus its alignment, plus the new one and a vertical scroll bar; the same
  // control id keeps GetDlgItem finding the preview.
  preview_ = CreateWindowExW(0, u"EDIT", u"", (style & ~kAlignBits) | align | WS_VSCROLL, at.left, at.top,
                             at.right - at.left, at.bottom - at.top, parent,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  if (!preview_) return;
  // The extended style is copied after creation, and the font the old edit had is handed to the
  // new one.
  SetWindowLongW(preview_, GWL_EXSTYLE, static_cast<LONG>(ex_style));
  SendMessageW(preview_, WM_SETFONT, font, TRUE);
  SetWindowTextW(preview_, text.c_str());
}

void FontTextPrintDialog::OnOK() {
  UpdateData(ce::fw::ExchangeDirection::FromControls);
  StoreSettings();
  Print();
  EndDialog(IDOK);
}

void FontTextPrintDialog::StoreSettings() {
  font_name_ = WindowText(font_combo_);
  const ce::fw::Profile& profile = ce::fw::ProgramProfile();
  profile.WriteString(kFontTextSection, kNameKey, font_name_);
  profile.WriteInt(kFontTextSection, kItalicKey, italic_);
  profile.WriteInt(kFontTextSection, kStrikeKey, strike_);
  profile.WriteInt(kFontTextSection, kUnderlineKey, underline_);
  profile.WriteInt(kFontTextSection, kHAlignKey, h_align_);
  profile.WriteInt(kFontTextSection, kWeightKey, weight_);
  profile.WriteInt(kFontTextSection, kSizeKey, size_);
}

void FontTextPrintDialog::Print() {
  std::u16string text = WindowText(preview_);
  DWORD start = 0, end = 0;
  SendMessageW(preview_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  BYTE selection = start != end ? 1 : 0;
  HDC dc = OpenJobPrinter(Handle(), menu_bar_, &selection, nullptr, kTextPageSetupFlags, nullptr);
  if (!dc) return;

  PrintJob job(Handle(), menu_bar_, dc);
  if (selection) {
    // Selection is read again after the page setup, whose answer decides, and the positions are
    // kept within the text. Example: 5 to 12 in a 20-character text prints its 7 characters from
    // 5.
    SendMessageW(preview_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const size_t from = std::min<size_t>(start, text.size());
    text = text.substr(from, std::min<size_t>(end, text.size()) - std::min<size_t>(from, end));
  }
  if (text.empty()) {
    job.ReleasePrinter();
    ShowPrintMessage(Handle(), IDS_NOTHING_TO_PRINT);
    return;
  }

  // The page is the paper's full physical size in device units, and the bitmap is made that big
  // once, for every page.
  const RECT page{0, 0, GetDeviceCaps(job.dc(), PHYSICALWIDTH), GetDeviceCaps(job.dc(), PHYSICALHEIGHT)};
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP page_bitmap = memory ? CreateCompatibleBitmap(memory, page.right, page.bottom) : nullptr;
  HGDIOBJ old_bitmap = page_bitmap ? SelectObject(memory, page_bitmap) : nullptr;
  HGDIOBJ old_font = nullptr;
  // The font is built at the printer's dots per inch, so a size in points keeps its size on paper.
  if (old_bitmap && BuildTextFont(GetDeviceCaps(job.dc(), LOGPIXELSY))) old_font = SelectObject(memory, font_);

  const UINT flags = static_cast<UINT>(InRange(h_align_, 0, kMaxAlign, 0)) | DT_WORDBREAK | DT_NOPREFIX;
  RECT measured = page;
  // DT_CALCRECT only measures: it wraps the text at the page's width and sets measured.bottom to
  // the height of all of it.
  const int height = old_font ? DrawTextW(memory, text.c_str(), -1, &measured, flags | DT_CALCRECT) : 0;
  const int text_height = measured.bottom;
  bool sent = old_font && height > 0 && page.bottom > 0 && job.StartDocument(path_);
  if (sent) {
    SetTextColor(memory, RGB(0, 0, 0));
    SetBkMode(memory, TRANSPARENT);
    const int full_pages = text_height / page.bottom;
    // Example: 2500 dots of text on pages 1000 high gives 2 full pages at offsets 0 and 1000 and a
    // third from 2000, numbered 3 of 3.
    const int count = (text_height + page.bottom - 1) / page.bottom;
    for (int p = 0; sent && p < full_pages; ++p) {
      sent = PrintTextPage(job, text, page, p * page.bottom, flags, memory, page_bitmap, p + 1, count);
    }
    if (sent && text_height % page.bottom != 0) {
      sent = PrintTextPage(job, text, page, text_height - text_height % page.bottom, flags, memory, page_bitmap,
                           full_pages + 1, full_pages + 1);
    }
  } else if (!job.Failed()) {
    job.Fail();  // no page bitmap or font: nothing could be drawn
  }
  job.FinishDocument();
  // The old font and bitmap go back into the memory DC before the bitmap and the DC are deleted.
  if (old_font) SelectObject(memory, old_font);
  if (old_bitmap) SelectObject(memory, old_bitmap);
  if (page_bitmap) DeleteObject(page_bitmap);
  if (memory) DeleteDC(memory);
}

void FontTextPrintDialog::OnHelpCommand() { ShowHelpTopic(kFontTextHelpTopic); }

LRESULT FontTextPrintDialog::OnHelp(WPARAM, LPARAM) {
  ShowHelpTopic(kFontTextHelpTopic);
  // After showing the topic, the message still goes on to default handling.
  return Default();
}

LRESULT FontTextPrintDialog::OnStylusDown(WPARAM wparam, LPARAM lparam) {
  // On the Pocket PC platform the tap goes straight to the default window procedure instead of the
  // dialog's default handling.
  if (IsPocketPcPlatform()) return DefWindowProcW(Handle(), WM_LBUTTONDOWN, wparam, lparam);
  return Default();
}

}  // namespace vostrel
