#pragma once
// The error every stored document raises when it cannot be read or written.
#include <stdexcept>

namespace core {

/// A document that cannot be read or written: malformed XML, a wrong root element, a value that
/// does not parse, a missing seed resource, or a file that cannot be stored. The message names
/// the file and, where there is one, the element.
class DocumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace core
