// Results of operations that can fail with a user-facing text.
#pragma once

#include <cassert>
#include <optional>
#include <utility>
#include <variant>

#include "src/text.h"

namespace pellucor {

struct Failure {
  Text text;
  // The system's error number of a system failure (system_failure), else 0.
  int os_error = 0;
  // Compares the text alone: two failures with the same text are equal even when their os_error
  // differs.
  bool operator==(const Failure& other) const { return text == other.text; }
};

inline Failure failure(Text t) { return Failure{std::move(t)}; }
inline Failure failure(std::string es, std::string en) { return Failure{Text{std::move(es), std::move(en)}}; }
inline Failure failure_es(std::string es) { return Failure{spanish_only(std::move(es))}; }

// Either a value or a Failure. Result<void> carries only success or failure.
template <class T>
class [[nodiscard]] Result {
 public:
  // Both constructors are implicit, so a function can return a T or a Failure directly. Index 0 is
  // the value and index 1 the failure, which is what ok() reads.
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure f) : v_(std::in_place_index<1>, std::move(f)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Needs ok(). With NDEBUG the assert is gone and std::get throws std::bad_variant_access for a
  // failure instead.
  T& value() & { assert(ok()); return std::get<0>(v_); }
  const T& value() const& { assert(ok()); return std::get<0>(v_); }
  T&& value() && { assert(ok()); return std::get<0>(std::move(v_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const Failure& error() const { assert(!ok()); return std::get<1>(v_); }
  const Text& text() const { return error().text; }

 private:
  std::variant<T, Failure> v_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  // Success is the absence of a Failure, so a default-made Result<void> is a success.
  Result() = default;
  Result(Failure f) : f_(std::move(f)) {}

  bool ok() const { return !f_.has_value(); }
  explicit operator bool() const { return ok(); }
  // Call it only when ok() is false: after a success f_ holds nothing to refer to.
  const Failure& error() const { assert(!ok()); return *f_; }
  const Text& text() const { return error().text; }

 private:
  std::optional<Failure> f_;
};

using Status = Result<void>;

}  // namespace pellucor
