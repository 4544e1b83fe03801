#pragma once
#include <stdexcept>
#include <string>

namespace engine {

/// Bad designer data: a broken scene, template or asset file, or a value of the
/// wrong kind. what() is one line naming the file, the object and the field.
struct DataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace engine
