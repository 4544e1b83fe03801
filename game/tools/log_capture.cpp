#include "game/tools/log_capture.h"

namespace content_check {

namespace {
LogCapture* innermost = nullptr;
}  // namespace

LogCapture::LogCapture() : previous_(engine::log::level()), outer_(innermost) {
  // Whatever the run's level, warnings count and chatter does not.
  engine::log::set_level(engine::log::Level::Warning);
  innermost = this;
  install();
}

LogCapture::~LogCapture() {
  innermost = outer_;
  if (outer_)
    outer_->install();
  else
    engine::log::set_sink({});
  engine::log::set_level(previous_);
}

void LogCapture::install() {
  engine::log::set_sink([this](engine::log::Level, std::string_view line) { lines_.emplace_back(line); });
}

}  // namespace content_check
