#pragma once
// A value or the FileError that kept it from being made; file operations return these instead
// of throwing.
//
//   auto bytes = AtomicFile::Read(path);
//   if (!bytes) { Log::Error(bytes.error().message()); return; }
//   Use(bytes.value());

#include <utility>
#include <variant>

#include "engine/io/FileError.h"

namespace engine {

template <class T>
class FileResult {
 public:
  FileResult(T value) : result_(std::move(value)) {}
  FileResult(FileError error) : result_(std::move(error)) {}

  bool ok() const { return result_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Only when ok().
  T& value() { return std::get<0>(result_); }
  const T& value() const { return std::get<0>(result_); }
  // Only when !ok().
  const FileError& error() const { return std::get<1>(result_); }

 private:
  std::variant<T, FileError> result_;
};

}  // namespace engine
