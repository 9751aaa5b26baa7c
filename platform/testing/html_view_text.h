// The page an HTML view control shows, as text: what its document stream hands out.
#pragma once

#include <string>

#include "ce/htmlview.h"
#include "ce/objidl.h"
#include "ce/user.h"

namespace ce::testing {

// "<no stream>" when the control has no document.
inline std::u16string HtmlViewText(HWND control) {
  DWORD zero = 0;
  IStream* stream = nullptr;
  SendMessageW(control, DTM_DOCUMENTDISPATCH, reinterpret_cast<WPARAM>(&zero), reinterpret_cast<LPARAM>(&stream));
  if (!stream) return u"<no stream>";
  STATSTG stat{};
  stream->Stat(&stat, STATFLAG_NONAME);
  std::u16string text(stat.cbSize.LowPart / 2, u'\0');
  ULONG read = 0;
  stream->Read(text.data(), stat.cbSize.LowPart, &read);
  stream->Release();
  text.resize(read / 2);
  return text;
}

}  // namespace ce::testing
