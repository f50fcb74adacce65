/*
 * Cuts incoming bytes at '\n' and swaps the finished text into line_, so each line end replaces
 * the line kept before it.
 */
#include "game/vantor/NewestLine.h"

namespace game::vantor {

void NewestLine::Append(std::string_view chunk) {
  while (!chunk.empty()) {
    const std::size_t end = chunk.find('\n');
    const std::string_view piece = chunk.substr(0, end);
    if (!currentTooLong_) {
      if (current_.size() + piece.size() > maxLineBytes_ + 1) {  // + 1: room for a '\r'
        currentTooLong_ = true;
        current_.clear();
        current_.shrink_to_fit();
      } else {
        current_.append(piece);
      }
    }
    if (end == std::string_view::npos) return;
    hasLine_ = true;
    lineTooLong_ = currentTooLong_;
    if (!currentTooLong_ && !current_.empty() && current_.back() == '\r') current_.pop_back();
    // A text of maxLineBytes_ + 1 bytes passes the check above; it fits only if its last byte was
    // the '\r' just removed.
    if (!lineTooLong_ && current_.size() > maxLineBytes_) lineTooLong_ = true;
    line_.swap(current_);
    if (lineTooLong_) line_.clear();
    current_.clear();
    currentTooLong_ = false;
    chunk.remove_prefix(end + 1);
  }
}

}  // namespace game::vantor
