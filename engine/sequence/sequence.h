#pragma once
// Timed sequences: C++20 coroutines owned by a component and resumed by the
// frame loop.
//
//   engine::Sequence Countdown::I_Count() {
//     txt = "3";
//     co_await engine::WaitForSeconds{1.0f};   // frame-loop time
//     co_await engine::NextFrame{};
//     co_await engine::WaitUntil{[this] { return !b_Pause; }};
//     co_await engine::EndOfFrame{};
//     co_await I_Other();                      // runs another sequence to its end
//   }
//   start_sequence("I_Count", I_Count());
//
// Starting runs the sequence at once up to its first wait. Every wait resumes
// in a later frame (seconds and conditions are checked once per frame, after
// the per-frame calls); an end-of-frame wait resumes after all sequences of
// the current frame. Sequences stop when their object is destroyed or
// deactivated; disabling the component alone does not stop them.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace engine {

class Component;
class World;
class Sequence;

/// One running sequence as the scheduler sees it.
struct SequenceRunner {
  enum class Wait { None, Frame, Seconds, Until, EndOfFrame, Invoke };

  std::string name;
  Component* owner = nullptr;
  World* world = nullptr;
  std::coroutine_handle<> root;     ///< owned: destroying it frees the whole chain
  std::coroutine_handle<> current;  ///< innermost suspended coroutine
  Wait wait = Wait::None;
  uint64_t wait_frame = 0;          ///< frame in which the wait began
  int64_t until_us = 0;             ///< deadline of a seconds wait or a delayed call
  uint64_t wait_epoch = 0;          ///< end-of-frame phase counter when the wait began
  bool (*condition)(void*) = nullptr;
  void* condition_context = nullptr;
  bool running = false;             ///< inside resume(): cannot be destroyed yet
  bool stopped = false;
  bool done = false;
  std::exception_ptr error;

  ~SequenceRunner();
  /// Resumes the innermost coroutine; rethrows an exception the sequence let escape.
  void resume();
};

class Sequence {
 public:
  struct promise_type {
    SequenceRunner* runner = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto& p = h.promise();
        if (p.continuation) {
          if (p.runner) p.runner->current = p.continuation;
          return p.continuation;
        }
        if (p.runner) p.runner->done = true;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Sequence() {
    if (h_) h_.destroy();
  }

  /// Hands the coroutine over (to the scheduler).
  Handle release() { return std::exchange(h_, {}); }
  bool valid() const { return bool(h_); }

  // Awaiting a sequence inside another runs it to its end first.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept {
    auto& p = h_.promise();
    p.runner = parent.promise().runner;
    p.continuation = parent;
    if (p.runner) p.runner->current = h_;
    return h_;
  }
  void await_resume() {
    if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
  }

 private:
  Handle h_;
};

namespace detail {
int64_t now_us(const World& w);
uint64_t frame_index(const World& w);
uint64_t eof_epoch(const World& w);
inline void begin_wait(std::coroutine_handle<Sequence::promise_type> h, SequenceRunner::Wait kind) {
  SequenceRunner* r = h.promise().runner;
  r->current = h;
  r->wait = kind;
  r->wait_frame = frame_index(*r->world);
  r->wait_epoch = eof_epoch(*r->world);
}
}  // namespace detail

/// Waits a number of seconds of frame-loop time (resumes in the first frame at or after the deadline).
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
    detail::begin_wait(h, SequenceRunner::Wait::Seconds);
    SequenceRunner* r = h.promise().runner;
    r->until_us = detail::now_us(*r->world) + static_cast<int64_t>(seconds * 1e6 + (seconds >= 0 ? 0.5 : -0.5));
  }
  void await_resume() const noexcept {}
};

/// Waits until the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
    detail::begin_wait(h, SequenceRunner::Wait::Frame);
  }
  void await_resume() const noexcept {}
};

/// Waits until the end of the current frame, after every sequence has run.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
    detail::begin_wait(h, SequenceRunner::Wait::EndOfFrame);
  }
  void await_resume() const noexcept {}
};

/// Waits until a condition holds; checked once per frame, from the next frame on.
template <class F>
struct WaitUntil {
  F condition;
  explicit WaitUntil(F f) : condition(std::move(f)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) {
    detail::begin_wait(h, SequenceRunner::Wait::Until);
    SequenceRunner* r = h.promise().runner;
    r->condition = [](void* self) { return static_cast<WaitUntil*>(self)->condition(); };
    r->condition_context = this;
  }
  void await_resume() const noexcept {}
};

}  // namespace engine
