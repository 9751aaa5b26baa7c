// The rich-ink control's inner document window: it lays its document out at its own width
// (a wider window re-flows the text), paints it with our GDI fonts and scrolls it with a
// vertical scroll bar when the window has one. Its window text is the document's plain text.
#pragma once

#include "ce/user.h"
#include "richink/document.h"

namespace ce::richink {

inline constexpr char16_t kDocumentViewClass[] = u"InkDocumentView";

void RegisterDocumentViewClass();

void ShowDocument(HWND view, Document document);
// The document shown; an empty one for a window that is not a document view.
const Document& DocumentOf(HWND view);

}  // namespace ce::richink
