#pragma once
// What the linker client keeps of the text one poll reads: only the newest complete line. Lines
// end with "\n" or "\r\n"; the text after the last line end is a line cut by the end of the read
// and is dropped with the poll. Memory stays bounded however much arrives: a line longer than
// the limit is remembered only as too long.

#include <cstddef>
#include <string>
#include <string_view>

namespace game::vantor {

class NewestLine {
 public:
  explicit NewestLine(std::size_t maxLineBytes) : maxLineBytes_(maxLineBytes) {}

  // The next bytes of the poll's text, in order.
  void Append(std::string_view chunk);

  // Whether a line end has been seen.
  bool hasLine() const { return hasLine_; }
  // The newest complete line without its line end; empty when it was too long.
  const std::string& line() const { return line_; }
  // The newest complete line was longer than the limit.
  bool tooLong() const { return lineTooLong_; }

 private:
  std::size_t maxLineBytes_;
  std::string current_;  // since the last line end
  bool currentTooLong_ = false;
  std::string line_;
  bool hasLine_ = false;
  bool lineTooLong_ = false;
};

}  // namespace game::vantor
