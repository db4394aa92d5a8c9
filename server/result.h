#pragma once

#include <string>
#include <utility>
#include <variant>

namespace kart::service {

// Either a value or the reason it could not be produced. Lets SQLite and
// parsing failures travel as ordinary return values instead of exceptions.
template <class T>
class Result {
 public:
  static Result success(T value) { return Result(std::in_place_index<0>, std::move(value)); }
  static Result failure(std::string why) { return Result(std::in_place_index<1>, std::move(why)); }

  // True when a value is held; value() may only be called then.
  bool ok() const { return state_.index() == 0; }
  const T& value() const& { return std::get<0>(state_); }
  T& value() & { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  // The failure reason; empty when ok().
  const std::string& error() const {
    static const std::string none;
    return ok() ? none : std::get<1>(state_);
  }

 private:
  template <std::size_t I, class V>
  Result(std::in_place_index_t<I> tag, V&& v) : state_(tag, std::forward<V>(v)) {}

  std::variant<T, std::string> state_;
};

// The value of operations that only succeed or fail.
struct Done {};

}  // namespace kart::service
