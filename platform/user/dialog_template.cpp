// Dialog templates in the handheld's binary layout, read with every bound checked, and the
// dialog base units that turn dialog units into pixels.
#include <cstring>

#include "user/dialog.h"

namespace ce::user {
namespace {

// These caps bound hostile input: the item count and the characters per string, beyond which
// parsing fails.
constexpr size_t kMaxItems = 1024;
constexpr size_t kMaxText = 4096;

// A cursor over a byte buffer. Each read checks bounds first and leaves pos_ unchanged on failure,
// so a failed read ends parsing instead of running past size_. Values are copied with memcpy, so
// data need not be aligned, and bytes are taken in host order.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool Word(WORD* out) {
    if (size_ - pos_ < 2 || pos_ > size_) return false;
    memcpy(out, data_ + pos_, 2);
    pos_ += 2;
    return true;
  }
  bool Dword(DWORD* out) {
    if (size_ - pos_ < 4 || pos_ > size_) return false;
    memcpy(out, data_ + pos_, 4);
    pos_ += 4;
    return true;
  }
  bool Short(short* out) {
    WORD value;
    if (!Word(&value)) return false;
    *out = static_cast<short>(value);
    return true;
  }
  bool String(std::u16string* out) {
    out->clear();
    for (;;) {
      WORD c;
      if (!Word(&c)) return false;
      if (c == 0) return true;
      // A string longer than kMaxText characters fails, and an unterminated string fails at the
      // end of the buffer.
      if (out->size() >= kMaxText) return false;
      out->push_back(static_cast<char16_t>(c));
    }
  }
  // A name or a number: 0x0000 none, 0xFFFF followed by the number, else a string.
  bool NameOrOrdinal(std::u16string* name, WORD* ordinal, bool* is_ordinal = nullptr) {
    WORD first;
    if (is_ordinal) *is_ordinal = false;
    size_t start = pos_;
    if (!Word(&first)) return false;
    name->clear();
    *ordinal = 0;
    if (first == 0x0000) return true;
    if (first == 0xFFFF) {
      if (is_ordinal) *is_ordinal = true;
      return Word(ordinal);
    }
    // Rewinds so that the first word, already read, becomes the first character of the string.
    pos_ = start;
    return String(name);
  }
  bool Skip(size_t count) {
    if (count > size_ - pos_) return false;
    pos_ += count;
    return true;
  }
  // Pads to the next multiple of four from the buffer's start: at position 18 it skips 2, at 20 it
  // skips 0. Padding past the end fails.
  bool AlignDword() { return Skip((4 - (pos_ & 3)) & 3); }
  size_t Position() const { return pos_; }
  const uint8_t* At(size_t pos) const { return data_ + pos; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace

// Fields are read in the layout's fixed order. Any short or oversized field returns
// ERROR_INVALID_DATA, and no partial template is returned.
Result<DialogTemplate> ParseDialogTemplate(const uint8_t* data, size_t size) {
  if (!data) return Error{ERROR_INVALID_PARAMETER};
  Reader in(data, size);
  DialogTemplate tmpl;
  WORD count = 0;
  WORD class_ordinal = 0;
  bool ok = in.Dword(&tmpl.style) && in.Dword(&tmpl.ex_style) && in.Word(&count) && in.Short(&tmpl.x) &&
            in.Short(&tmpl.y) && in.Short(&tmpl.cx) && in.Short(&tmpl.cy) &&
            in.NameOrOrdinal(&tmpl.menu, &tmpl.menu_ordinal) &&
            in.NameOrOrdinal(&tmpl.class_name, &class_ordinal) && in.String(&tmpl.title);
  if (!ok) return Error{ERROR_INVALID_DATA};
  // An extended template begins with 0x0001 0xFFFF; the handheld does not read those.
  if ((tmpl.style & 0xFFFF0000u) == 0xFFFF0000u && (tmpl.style & 0xFFFF) == 1) return Error{ERROR_INVALID_DATA};
  // Only an ordinal class is kept as an atom; a named class stays in class_name.
  tmpl.class_atom = class_ordinal;
  // Font size and face follow the title only when DS_SETFONT is set.
  if (tmpl.style & DS_SETFONT) {
    if (!in.Word(&tmpl.point_size) || !in.String(&tmpl.font_face)) return Error{ERROR_INVALID_DATA};
  }
  // The count is checked after the header and before any item is read.
  if (count > kMaxItems) return Error{ERROR_INVALID_DATA};
  for (WORD i = 0; i < count; ++i) {
    DialogItem item;
    WORD extra = 0;
    // Each item starts on a DWORD boundary.
    ok = in.AlignDword() && in.Dword(&item.style) && in.Dword(&item.ex_style) && in.Short(&item.x) &&
         in.Short(&item.y) && in.Short(&item.cx) && in.Short(&item.cy) && in.Word(&item.id) &&
         in.NameOrOrdinal(&item.class_name, &item.class_atom) &&
         in.NameOrOrdinal(&item.title, &item.title_ordinal, &item.title_is_ordinal);
    if (!ok) return Error{ERROR_INVALID_DATA};
    // creation_data keeps the size word itself followed by extra bytes, so with extra 6 it holds 8
    // bytes starting at size_at. Skip is checked before the copy, so the range lies inside the
    // buffer.
    size_t size_at = in.Position();
    if (!in.Word(&extra)) return Error{ERROR_INVALID_DATA};
    if (extra) {
      if (!in.Skip(extra)) return Error{ERROR_INVALID_DATA};
      item.creation_data.assign(in.At(size_at), in.At(size_at) + 2 + extra);
    }
    // An item needs a class name or one of the six predefined atoms; any other atom fails the
    // whole template.
    if (item.class_name.empty() && !ControlClassOfAtom(item.class_atom)) return Error{ERROR_INVALID_DATA};
    tmpl.items.push_back(std::move(item));
  }
  return tmpl;
}

// Any value outside 0x0080 to 0x0085 gives null, and the parser treats that as invalid data.
const char16_t* ControlClassOfAtom(WORD atom) {
  switch (atom) {
    case 0x0080: return u"BUTTON";
    case 0x0081: return u"EDIT";
    case 0x0082: return u"STATIC";
    case 0x0083: return u"LISTBOX";
    case 0x0084: return u"SCROLLBAR";
    case 0x0085: return u"COMBOBOX";
    default: return nullptr;
  }
}

BaseUnits DialogFontBaseUnits(std::u16string_view face, int point_size) {
  // Tahoma 8 at 96 dpi, the dialog font of every dialog of this device: 6 x 13 pixels, so
  // that a full-screen dialog of 160 x 165 units covers 240 x 268 pixels. Other faces and
  // sizes scale from it until fonts can be measured.
  (void)face;
  // A missing or non-positive size takes the same units as size 8.
  if (point_size <= 0 || point_size == 8) return {6, 13};
  // Scales both units by point_size / 8, rounding to nearest. Size 10 gives (60 + 4) / 8 = 8 and
  // (130 + 4) / 8 = 16, so 8 x 16 pixels.
  int x = (6 * point_size + 4) / 8;
  int y = (13 * point_size + 4) / 8;
  return {std::max(x, 1), std::max(y, 1)};
}

}  // namespace ce::user

using namespace ce;
using namespace ce::user;

// Packs the base units of Tahoma 8, x in the low word and y in the high word, whatever font a
// dialog uses.
extern "C" LONG GetDialogBaseUnits() {
  BaseUnits units = DialogFontBaseUnits(u"Tahoma", 8);
  return MAKELONG(units.x, units.y);
}

// Converts in place using the dialog's own base units. A window without dialog state fails with
// ERROR_INVALID_WINDOW_HANDLE.
extern "C" BOOL MapDialogRect(HWND hDlg, LPRECT lpRect) {
  DialogState* dialog = DialogOf(hDlg);
  if (!dialog) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  if (!lpRect) return Fail(ERROR_INVALID_PARAMETER);
  // A horizontal dialog unit is a quarter of base_x and a vertical one an eighth of base_y. The
  // product is taken in 64 bits before dividing, and the division truncates. With 6 x 13 base
  // units, right 100 becomes 150 and bottom 20 becomes 32.
  auto mapx = [&](LONG v) { return static_cast<LONG>((static_cast<int64_t>(v) * dialog->base_x) / 4); };
  auto mapy = [&](LONG v) { return static_cast<LONG>((static_cast<int64_t>(v) * dialog->base_y) / 8); };
  lpRect->left = mapx(lpRect->left);
  lpRect->right = mapx(lpRect->right);
  lpRect->top = mapy(lpRect->top);
  lpRect->bottom = mapy(lpRect->bottom);
  return TRUE;
}
