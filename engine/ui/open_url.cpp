/*
 * Passes an address to one replaceable program-wide callback, or logs it while none is set.
 */
#include "engine/ui/open_url.h"

#include <string>
#include <utility>

#include "engine/core/log.h"

namespace engine {

namespace {
std::function<void(std::string_view)>& opener() {
  // Built on first use, so even static initialisers can set it.
  static std::function<void(std::string_view)> f;
  return f;
}
}  // namespace

void open_url(std::string_view address) {
  if (opener())
    opener()(address);
  else
    log::info("open url " + std::string(address));
}

void set_url_opener(std::function<void(std::string_view)> f) { opener() = std::move(f); }

}  // namespace engine
