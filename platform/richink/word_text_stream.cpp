/*
 * Runs libwv on Word document bytes in a forked child process and sends its callbacks back to the
 * parent as tagged binary records over a pipe. In the child, OnElement, OnChar and OnSpecialChar
 * turn libwv's paragraph, character-property and character callbacks into records written through
 * an EventWriter. A kFinished tag is added once wvText returns. The parent gathers the bytes with
 * ReadFromChild until the pipe closes, the deadline passes or the size cap is hit. It then kills
 * and reaps the child, and only afterwards replays the bytes through EventReader into the caller's
 * WordTextEvents.
 */
#include "richink/word_text_stream.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include <gsf/gsf-input-memory.h>
#include <wv.h>

namespace ce::richink {
namespace {

// The events as the child writes them: a tag byte, then fixed little-endian fields.
enum Tag : unsigned char {
  kBeginParagraph = 'P',
  kEndParagraph = 'E',
  kFormat = 'F',
  kChar = 'C',
  kSpecialChar = 'S',
  kFinished = 'Z',
};
// Face names are cut to 255 bytes in the child, before their length is written.
constexpr size_t kMaxFaceBytes = 255;
// The size is checked before each read, so the received total can pass this cap by at most one
// 16384-byte chunk.
constexpr size_t kMaxEventBytes = size_t{64} << 20;  // a runaway child is stopped here
// Only Char checks this threshold; paragraph ends and the destructor flush as well. Bytes still
// buffered when the child dies never reach the parent.
constexpr size_t kFlushBytes = 4096;

// --- The child: libwv's callbacks written to the pipe. ---

class EventWriter {
 public:
  explicit EventWriter(int fd) : fd_(fd) {}
  // The destructor's flush is what sends the kFinished tag, because ReadInChild leaves through
  // _exit, which runs no destructors once this writer's block has ended.
  ~EventWriter() { Flush(); }

  void Tag(unsigned char tag) { buffer_ += static_cast<char>(tag); }
  // Writes the value little-endian. For example, -360 is 0xFFFFFE98 and goes out as the bytes 98
  // FE FF FF.
  void Int(int32_t value) {
    for (int i = 0; i < 4; ++i) buffer_ += static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
  }
  // Each character makes a three-byte record: the tag, then the low and high bytes of the UTF-16
  // unit.
  void Char(unsigned char tag, char16_t c) {
    Tag(tag);
    buffer_ += static_cast<char>(c & 0xFF);
    buffer_ += static_cast<char>(c >> 8);
    if (buffer_.size() >= kFlushBytes) Flush();
  }
  void Bytes(const std::string& bytes) { buffer_ += bytes; }
  // Partial writes are continued and EINTR is retried. Any other error, or a zero-byte write,
  // drops the rest of the buffer, and the parent then finds the records cut short.
  void Flush() {
    size_t at = 0;
    while (at < buffer_.size()) {
      const ssize_t written = write(fd_, buffer_.data() + at, buffer_.size() - at);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) break;
      at += static_cast<size_t>(written);
    }
    buffer_.clear();
  }

 private:
  int fd_;
  std::string buffer_;
};

// userData is set to the child's EventWriter in ReadInChild before any handler is installed.
EventWriter& WriterOf(wvParseStruct* parser) { return *static_cast<EventWriter*>(parser->userData); }

// A paragraph begin writes four ints: jc, dxaLeft, dxaLeft1, and 1 when ilfo marks a list item;
// missing properties give zeros. A format record carries hps, a flag word, ico, the face length
// and the face bytes. The flags are 1 bold, 2 italic, 4 any underline kind, 8 single or double
// strike and 16 hidden or deleted text, so bold deleted text gives 1 | 16 = 17.
int OnElement(wvParseStruct* parser, wvTag tag, void* props, int /*dirty*/) {
  EventWriter& out = WriterOf(parser);
  if (tag == PARABEGIN) {
    const PAP* pap = static_cast<const PAP*>(props);
    out.Tag(kBeginParagraph);
    out.Int(pap ? pap->jc : 0);
    out.Int(pap ? pap->dxaLeft : 0);
    out.Int(pap ? pap->dxaLeft1 : 0);
    out.Int(pap && pap->ilfo > 0 ? 1 : 0);
  } else if (tag == PARAEND) {
    out.Tag(kEndParagraph);
    out.Flush();
  } else if (tag == CHARPROPBEGIN && props != nullptr) {
    const CHP& chp = *static_cast<const CHP*>(props);
    std::string face;
    // The font name is copied, up to kMaxFaceBytes, before libwv's string is freed.
    if (char* name = wvGetFontnameFromCode(&parser->fonts, chp.ftcAscii)) {
      face.assign(name, strnlen(name, kMaxFaceBytes));
      wvFree(name);
    }
    const int flags = (chp.fBold ? 1 : 0) | (chp.fItalic ? 2 : 0) | (chp.kul != 0 ? 4 : 0) |
                      (chp.fStrike || chp.fDStrike ? 8 : 0) | (chp.fVanish || chp.fRMarkDel ? 16 : 0);
    out.Tag(kFormat);
    out.Int(chp.hps);
    out.Int(flags);
    out.Int(chp.ico);
    out.Int(static_cast<int32_t>(face.size()));
    out.Bytes(face);
  }
  return 0;
}

// Code-page characters are converted through the language id lid before they are written as
// UTF-16.
int OnChar(wvParseStruct* parser, U16 c, U8 chartype, U16 lid) {
  // chartype set: an 8-bit character of the language's code page; otherwise UTF-16 already.
  WriterOf(parser).Char(kChar, static_cast<char16_t>(chartype ? wvHandleCodePage(c, lid) : c));
  return 0;
}

int OnSpecialChar(wvParseStruct* parser, U16 c, CHP* /*chp*/) {
  WriterOf(parser).Char(kSpecialChar, static_cast<char16_t>(c));
  return 0;
}

// Never returns. Exit status 1 marks a failed start, but StreamWordText does not examine the
// status; it judges the reading only by whether the end tag arrived.
[[noreturn]] void ReadInChild(const unsigned char* bytes, size_t size, int fd) {
  // The library's complaints about damaged files are not ours to show.
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) dup2(null, STDERR_FILENO);
  int status = 1;
  wvInit();
  if (GsfInput* input = gsf_input_memory_new(bytes, static_cast<gsf_off_t>(size), FALSE)) {
    wvParseStruct parser;
    std::memset(&parser, 0, sizeof parser);
    // The handlers and writer are set up only once the parser has initialised, so input it rejects
    // sends no records at all.
    if (wvInitParser_gsf(&parser, input) == 0) {
      EventWriter out(fd);
      parser.userData = &out;
      wvSetElementHandler(&parser, OnElement);
      wvSetCharHandler(&parser, OnChar);
      wvSetSpecialCharHandler(&parser, OnSpecialChar);
      wvText(&parser);
      // Written only after wvText returns normally, so a crash or a hang leaves the parent without
      // this tag.
      out.Tag(kFinished);
      status = 0;
    }
  }
  _exit(status);  // the parent's exit handlers are not the child's to run
}

// --- The parent: the pipe's bytes turned back into events. ---

class EventReader {
 public:
  EventReader(const std::string& bytes, WordTextEvents& events) : bytes_(bytes), events_(events) {}

  // True when the child's end mark arrived; an event cut short ends the reading.
  bool Replay() {
    // Every record is checked against the bytes left before it is used. A cut-short record or an
    // unknown tag returns false, and the events already delivered stand.
    while (at_ < bytes_.size()) {
      const unsigned char tag = static_cast<unsigned char>(bytes_[at_++]);
      switch (tag) {
        case kBeginParagraph: {
          int32_t values[4];
          for (int32_t& value : values)
            if (!Int(value)) return false;
          events_.BeginParagraph({values[0], values[1], values[2], values[3] != 0});
          break;
        }
        case kEndParagraph:
          events_.EndParagraph();
          break;
        case kFormat: {
          int32_t half_points = 0, flags = 0, color = 0, face_size = 0;
          if (!Int(half_points) || !Int(flags) || !Int(color) || !Int(face_size)) return false;
          // bytes_.size() - at_ cannot wrap here, because at_ never passes the end. A negative
          // length or one longer than the remaining bytes ends the replay.
          if (face_size < 0 || static_cast<size_t>(face_size) > bytes_.size() - at_) return false;
          WordCharacterProperties properties;
          properties.face = bytes_.substr(at_, static_cast<size_t>(face_size));
          at_ += static_cast<size_t>(face_size);
          properties.half_points = half_points;
          properties.bold = flags & 1;
          properties.italic = flags & 2;
          properties.underline = flags & 4;
          properties.strike_out = flags & 8;
          properties.hidden = flags & 16;
          properties.color_index = color;
          events_.Format(properties);
          break;
        }
        case kChar:
        case kSpecialChar: {
          // A character record needs two more bytes after its tag.
          if (bytes_.size() - at_ < 2) return false;
          const char16_t c = static_cast<char16_t>(static_cast<unsigned char>(bytes_[at_]) |
                                                   (static_cast<unsigned char>(bytes_[at_ + 1]) << 8));
          at_ += 2;
          if (tag == kChar) events_.Char(c);
          else events_.SpecialChar(c);
          break;
        }
        case kFinished:
          return true;
        default:
          return false;
      }
    }
    // The bytes ran out without the end tag: the child crashed, timed out or was stopped at the
    // size cap.
    return false;
  }

 private:
  // Reassembles the little-endian bytes. For example, 98 FE FF FF gives 0xFFFFFE98, which is -360
  // as an int32_t.
  bool Int(int32_t& value) {
    if (bytes_.size() - at_ < 4) return false;
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
    at_ += 4;
    value = static_cast<int32_t>(bits);
    return true;
  }

  // A reference: the string must outlive the reader. StreamWordText's local string lives through
  // the whole Replay.
  const std::string& bytes_;
  WordTextEvents& events_;
  size_t at_ = 0;
};

// All the child writes until it closes the pipe, the deadline passes or the limit is reached.
std::string ReadFromChild(int fd) {
  using Clock = std::chrono::steady_clock;
  // The remaining time is recomputed on each pass, so the whole wait stays within kWordReadSeconds
  // however slowly the data trickles in.
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(kWordReadSeconds);
  std::string received;
  char chunk[16384];
  while (received.size() < kMaxEventBytes) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd waiting{fd, POLLIN, 0};
    const int ready = poll(&waiting, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    // A read of zero means every write end is closed, which happens once the child has exited,
    // given that the parent closed its own copy.
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    received.append(chunk, static_cast<size_t>(got));
  }
  return received;
}

}  // namespace

// Failing to create the pipe or to fork returns false with no events delivered.
bool StreamWordText(const unsigned char* bytes, size_t size, WordTextEvents& events) {
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return false;
  const pid_t child = fork();
  if (child < 0) {
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    return false;
  }
  // The child path ends inside ReadInChild, which never returns, so only the parent goes on.
  if (child == 0) {
    close(pipe_ends[0]);
    ReadInChild(bytes, size, pipe_ends[1]);
  }
  // The parent must drop its write end; otherwise reads would never see end-of-file and would
  // always wait for the deadline.
  close(pipe_ends[1]);
  const std::string received = ReadFromChild(pipe_ends[0]);
  close(pipe_ends[0]);
  // A child that has exited but not yet been reaped keeps its pid, so this signal cannot reach
  // another process.
  kill(child, SIGKILL);  // gone already unless it hangs or floods the pipe
  // The child is reaped, retrying on EINTR, before the events are replayed, so every listener
  // callback runs in this process after the child has gone.
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  return EventReader(received, events).Replay();
}

}  // namespace ce::richink
