#include "richink/word_text_stream.h"

#include <cstring>
#include <mutex>

#include <gsf/gsf-input-memory.h>
#include <wv.h>

namespace ce::richink {
namespace {

WordTextEvents& EventsOf(wvParseStruct* parser) { return *static_cast<WordTextEvents*>(parser->userData); }

int OnElement(wvParseStruct* parser, wvTag tag, void* props, int /*dirty*/) {
  WordTextEvents& events = EventsOf(parser);
  if (tag == PARABEGIN) {
    WordParagraphProperties properties;
    if (const PAP* pap = static_cast<const PAP*>(props)) {
      properties.justification = pap->jc;
      properties.left_indent_twips = pap->dxaLeft;
      properties.first_line_indent_twips = pap->dxaLeft1;
      properties.list_item = pap->ilfo > 0;
    }
    events.BeginParagraph(properties);
  } else if (tag == PARAEND) {
    events.EndParagraph();
  } else if (tag == CHARPROPBEGIN && props != nullptr) {
    const CHP& chp = *static_cast<const CHP*>(props);
    WordCharacterProperties properties;
    properties.half_points = chp.hps;
    properties.bold = chp.fBold;
    properties.italic = chp.fItalic;
    properties.underline = chp.kul != 0;
    properties.strike_out = chp.fStrike || chp.fDStrike;
    properties.color_index = chp.ico;
    properties.hidden = chp.fVanish || chp.fRMarkDel;
    if (char* face = wvGetFontnameFromCode(&parser->fonts, chp.ftcAscii)) {
      properties.face = face;
      wvFree(face);
    }
    events.Format(properties);
  }
  return 0;
}

int OnChar(wvParseStruct* parser, U16 c, U8 chartype, U16 lid) {
  // chartype set: an 8-bit character of the language's code page; otherwise UTF-16 already.
  EventsOf(parser).Char(static_cast<char16_t>(chartype ? wvHandleCodePage(c, lid) : c));
  return 0;
}

int OnSpecialChar(wvParseStruct* parser, U16 c, CHP* /*chp*/) {
  EventsOf(parser).SpecialChar(static_cast<char16_t>(c));
  return 0;
}

// The library keeps global state: it is set up once and used by one reader at a time.
std::mutex& LibraryLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

bool StreamWordText(const unsigned char* bytes, size_t size, WordTextEvents& events) {
  std::lock_guard hold(LibraryLock());
  static const int initialised = wvInit();
  (void)initialised;
  // Read from memory: no temporary file to write and clean up.
  GsfInput* input = gsf_input_memory_new(bytes, static_cast<gsf_off_t>(size), FALSE);
  if (input == nullptr) return false;
  wvParseStruct parser;
  std::memset(&parser, 0, sizeof parser);
  const bool readable = wvInitParser_gsf(&parser, input) == 0;
  if (readable) {
    parser.userData = &events;
    wvSetElementHandler(&parser, OnElement);
    wvSetCharHandler(&parser, OnChar);
    wvSetSpecialCharHandler(&parser, OnSpecialChar);
    wvText(&parser);
  }
  wvOLEFree(&parser);
  g_object_unref(input);
  return readable;
}

}  // namespace ce::richink
