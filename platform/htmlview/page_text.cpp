/*
 * Turns a parsed page into readable text by walking its element tree, and wraps text in a
 * read-only COM stream. Collect adds leaf text and puts block elements on lines of their own, and
 * PageText trims the end of the result and converts it to UTF-16.
 */
#include "htmlview/page_text.h"

#include <atomic>
#include <cstring>

#include "kernel/utf.h"

namespace ce::htmlview {
namespace {

bool IsBlock(litehtml::style_display display) {
  switch (display) {
    case litehtml::display_block:
    case litehtml::display_list_item:
    case litehtml::display_table:
    case litehtml::display_table_row:
    case litehtml::display_table_caption:
      return true;
    default:
      return false;
  }
}

void EndLine(std::string& text) {
  if (!text.empty() && text.back() != '\n') text += '\n';
}

void Collect(const litehtml::element::ptr& element, std::string& text, int depth) {
  // The depth cap of 256 stops the walk on very deep trees, and everything below it is left out.
  if (!element || depth > 256) return;
  if (element->get_display() == litehtml::display_none) return;
  const char* tag = element->get_tagName();
  if (tag && (std::strcmp(tag, "script") == 0 || std::strcmp(tag, "style") == 0 || std::strcmp(tag, "title") == 0)) return;
  // A line break always adds a newline, even right after another newline, so two breaks leave an
  // empty line.
  if (element->is_break()) {
    text += '\n';
    return;
  }
  size_t children = element->get_children_count();
  if (children == 0) {
    std::string words;
    element->get_text(words);
    // A white-space leaf becomes one space, and adds nothing at the start of the text, at the
    // start of a line, or after another space.
    if (element->is_white_space()) {
      if (!text.empty() && text.back() != ' ' && text.back() != '\n') text += ' ';
    } else {
      text += words;
    }
    return;
  }
  // Example: "<p>Hi</p><p>there</p>" gives "Hi\n" after the first paragraph, the second paragraph
  // adds no extra newline before "there", and trimming leaves "Hi\nthere".
  bool block = IsBlock(element->get_display());
  if (block) EndLine(text);
  for (size_t i = 0; i < children; ++i) Collect(element->get_child(static_cast<int>(i)), text, depth + 1);
  if (block) EndLine(text);
}

class TextStream final : public IStream {
 public:
  // The stream holds its own copy of the text's bytes, two per unit, so the text may go away after
  // this call.
  explicit TextStream(const std::u16string& text)
      : bytes_(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    // Example: with 10 bytes and position 6, a read of 8 copies 4 bytes, moves to 10 and returns
    // S_FALSE because fewer bytes came than were asked for.
    size_t count = std::min<size_t>(cb, bytes_.size() - position_);
    if (count) std::memcpy(pv, bytes_.data() + position_, count);
    position_ += count;
    if (pcbRead) *pcbRead = static_cast<ULONG>(count);
    return count == cb ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return STG_E_INVALIDFUNCTION; }
  // Seeking past the end stops at the end: with 10 bytes, STREAM_SEEK_END and a move of 5 land at
  // 10. A negative target or an unknown origin fails.
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* result) override {
    long long base = origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_CUR ? static_cast<long long>(position_)
                     : origin == STREAM_SEEK_END ? static_cast<long long>(bytes_.size()) : -1;
    if (base < 0) return STG_E_INVALIDFUNCTION;
    long long target = base + move.QuadPart;
    if (target < 0) return STG_E_INVALIDFUNCTION;
    position_ = std::min<size_t>(static_cast<size_t>(target), bytes_.size());
    if (result) result->QuadPart = position_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_INVALIDFUNCTION; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = bytes_.size();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

 private:
  std::string bytes_;
  size_t position_ = 0;
  // Starts at one reference, which belongs to the caller of MakeTextStream; the last Release
  // deletes the stream.
  std::atomic<ULONG> references_{1};
};

}  // namespace

std::u16string PageText(const litehtml::document::ptr& document) {
  std::string text;
  if (document) Collect(document->root(), text, 0);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return ToUtf16(text);
}

IStream* MakeTextStream(const std::u16string& text) { return new TextStream(text); }

}  // namespace ce::htmlview
