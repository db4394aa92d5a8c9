#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "result.h"

namespace kart::service {

// An application/x-www-form-urlencoded body, decoded strictly: the service
// answers 400 to anything a well-behaved client would never send.
class FormBody {
 public:
  using Field = std::pair<std::string, std::string>;

  // Decodes `body`; '+' becomes a space and %XX its byte. Fails on a '%' not
  // followed by two hex digits or on a field with an empty name. An empty
  // body gives no fields. Names and values are returned as raw bytes.
  static Result<FormBody> parse(std::string_view body);

  // Encodes fields so that parse() gives them back; only A-Z a-z 0-9 - . _ *
  // stay as they are, a space becomes '+'.
  static std::string encode(const std::vector<Field>& fields);

  // How many fields carry this name (a name may repeat).
  std::size_t count(std::string_view name) const;
  // The first value for name, or nullptr when absent.
  const std::string* find(std::string_view name) const;
  const std::vector<Field>& fields() const { return fields_; }

 private:
  std::vector<Field> fields_;
};

}  // namespace kart::service
