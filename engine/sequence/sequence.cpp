/*
 * Resumes a sequence's innermost coroutine until its next wait or its end, and passes on an
 * exception that escaped it.
 */
#include "engine/sequence/sequence.h"

#include <cassert>

#include "engine/core/world.h"

namespace engine {

SequenceRunner::~SequenceRunner() {
  assert(!running && "a sequence cannot be freed while it runs");
  if (root) root.destroy();
}

void SequenceRunner::resume() {
  running = true;
  wait = Wait::None;
  current.resume();
  running = false;
  if (done) {
    // An uncaught error in a nested sequence reaches the root through await_resume(), so the
    // root's promise is the one to check.
    auto h = std::coroutine_handle<Sequence::promise_type>::from_address(root.address());
    if (h.promise().error) error = h.promise().error;
  }
  if (error) {
    done = true;
    std::rethrow_exception(error);
  }
}

namespace detail {
int64_t now_us(const World& w) { return w.time_us(); }
uint64_t frame_index(const World& w) { return w.frame_index(); }
uint64_t eof_epoch(const World& w) { return w.eof_epoch(); }
}  // namespace detail

}  // namespace engine
