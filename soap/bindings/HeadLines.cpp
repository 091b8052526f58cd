/*
 * Checks a reply head byte by byte with a state machine that survives between calls to Read, so a
 * head may arrive in pieces of any size. A CR must be followed by LF, and a CR or LF at the start
 * of a line ends the head. For example, "HTTP/1.1 200 OK\r\n\r\n" ends at its last LF.
 */
#include "HeadLines.h"

namespace kv::wire {

// RFC 9110: field values are visible characters, blanks and bytes from
// 0x80 on.
bool IsRefusedControl(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

bool HeadLines::Read(const char *data, std::size_t size) {
  for (std::size_t i = 0; i < size && state_ != State::kEnded; ++i) {
    const auto c = static_cast<unsigned char>(data[i]);
    switch (state_) {
      case State::kBefore:
        // Blanks keep the state kBefore; the first other byte starts the status line unless it is
        // a control byte.
        if (IsBlankBeforeStatus(c)) break;
        state_ = IsRefusedControl(c) ? State::kRefused : State::kLine;
        break;
      case State::kLineStart:
        if (c == '\r') {
          state_ = State::kEndCr;
          break;
        }
        if (c == '\n') {
          state_ = State::kEnded;
          break;
        }
        state_ = State::kLine;
        // The line's first byte gets the same control checks as the rest of the line.
        [[fallthrough]];
      case State::kLine:
        if (c == '\r')
          state_ = State::kCr;
        else if (c == '\n')
          state_ = State::kLineStart;
        else if (IsRefusedControl(c))
          state_ = State::kRefused;
        break;
      case State::kCr:
        state_ = c == '\n' ? State::kLineStart : State::kRefused;
        break;
      case State::kEndCr:
        state_ = c == '\n' ? State::kEnded : State::kRefused;
        break;
      case State::kEnded:
      case State::kRefused:
        break;
    }
    // Refusal is final; later bytes are not inspected.
    if (state_ == State::kRefused) return false;
  }
  return state_ != State::kRefused;
}

}  // namespace kv::wire
