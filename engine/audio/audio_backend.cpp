/*
 * Holds the process-wide backend as a plain pointer it never deletes, falling back to a silent
 * backend built on first use.
 */
#include "engine/audio/audio_backend.h"

#include "engine/audio/silent_audio_backend.h"

namespace engine {

namespace {
AudioBackend* installed = nullptr;

SilentAudioBackend& process_silent_backend() {
  static SilentAudioBackend silent;
  return silent;
}
}  // namespace

AudioBackend& AudioBackend::current() { return installed ? *installed : process_silent_backend(); }

void AudioBackend::install(AudioBackend* backend) { installed = backend; }

}  // namespace engine
