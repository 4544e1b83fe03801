#include "engine/audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/audio/wav_file.h"
#include "engine/core/log.h"
#include "engine/data/data_error.h"

namespace engine {

namespace {

constexpr const char* kNoDevice = "audio: no output device, running silent";
/// Frames rendered per call when the mix is rendered by the game clock.
constexpr int kRenderChunkFrames = 2048;

// OpenAL Soft reads its configuration (which drivers, the wave writer's file) once per process,
// on the first call into it. What that first call set up decides what later opens can do.
enum class ProcessSetup { None, Devices, WaveWriter };
ProcessSetup g_setup = ProcessSetup::None;
std::string g_wave_file;

/// Holds back the sound libraries' own lines on standard error while a device is probed: without a
/// device they print several, and the backend says it once. At log level debug they pass through.
class QuietStderr {
 public:
  QuietStderr() {
    if (log::level() <= log::Level::Debug) return;
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    if (saved_ < 0 || null < 0 || ::dup2(null, STDERR_FILENO) < 0) restore();
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() { restore(); }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }
  int saved_ = -1;
};

/// An environment variable set for a while and put back as it was.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

/// Opens OpenAL Soft's wave writer into `file`, setting up the process for it on the first call:
/// a temporary configuration that names only the wave driver, 16-bit stereo samples and the file.
ALCdevice* open_wave_writer(const std::string& file) {
  if (g_setup == ProcessSetup::WaveWriter) {
    if (g_wave_file != file) {
      log::error("audio: this run already records to " + g_wave_file + "; cannot record to " + file +
                 ", running silent");
      return nullptr;
    }
    ALCdevice* device = nullptr;
    {
      QuietStderr quiet;
      device = alcOpenDevice(nullptr);
    }
    if (!device) log::error("audio: the wave writer cannot write " + file + ", running silent");
    return device;
  }
  if (g_setup == ProcessSetup::Devices) {
    log::error("audio: the wave writer must be the first sound output opened in a run; not recording to " + file +
               ", running silent");
    return nullptr;
  }
  if (file.find_first_of("\r\n") != std::string::npos) {
    log::error("audio: the recording's file name holds a line break, running silent");
    return nullptr;
  }
  std::error_code ec;
  const std::filesystem::path target = std::filesystem::absolute(file, ec);
  std::string value;  // "$" starts a variable in the configuration; "$$" is a plain "$"
  for (char c : ec ? file : target.string()) value += c == '$' ? std::string("$$") : std::string(1, c);

  const auto conf = std::filesystem::temp_directory_path(ec) / ("vexo-alsoft-" + std::to_string(::getpid()) + ".conf");
  {
    std::ofstream out(conf);
    out << "[general]\ndrivers = wave\nsample-type = int16\nchannels = stereo\n[wave]\nfile = " << value << "\n";
    if (!out) {
      log::error("audio: cannot write the sound configuration " + conf.string() + ", running silent");
      return nullptr;
    }
  }
  ALCdevice* device = nullptr;
  {
    ScopedEnv conf_env("ALSOFT_CONF", conf.string());
    ScopedEnv drivers_env("ALSOFT_DRIVERS", "wave");
    QuietStderr quiet;
    device = alcOpenDevice(nullptr);
  }
  std::filesystem::remove(conf, ec);
  g_setup = ProcessSetup::WaveWriter;
  g_wave_file = file;
  if (!device) log::error("audio: the wave writer cannot write " + file + ", running silent");
  return device;
}

struct LoopbackCalls {
  LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
  LPALCISRENDERFORMATSUPPORTEDSOFT supports = nullptr;
  LPALCRENDERSAMPLESSOFT render = nullptr;
};

std::optional<LoopbackCalls> loopback_calls() {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return std::nullopt;
  LoopbackCalls c;
  c.open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  c.supports =
      reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  c.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!c.open || !c.supports || !c.render) return std::nullopt;
  return c;
}

/// A loaded clip; buffer 0 when its file could not be read (reported once).
struct Clip {
  ALuint buffer = 0;
  int frames = 0;
  int sample_rate = 0;
  float seconds() const { return sample_rate > 0 ? static_cast<float>(frames) / static_cast<float>(sample_rate) : 0.0f; }
};

/// One voice. A voice with a readable clip plays on an OpenAL source, which then owns its state
/// and play position; a voice without one keeps them itself, as the silent backend does.
struct Voice {
  ALuint source = 0;
  const Clip* clip = nullptr;
  VoiceParams params;
  VoiceState state = VoiceState::Stopped;
  float time = 0.0f;
  bool audible() const { return source != 0 && clip && clip->buffer != 0; }
};

struct OneShot {
  ALuint source = 0;
  VoiceParams params;
};

VoiceState source_state(ALuint source) {
  ALint s = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &s);
  if (s == AL_PLAYING) return VoiceState::Playing;
  if (s == AL_PAUSED) return VoiceState::Paused;
  return VoiceState::Stopped;
}

}  // namespace

struct OpenAlBackend::Impl {
  OpenAlOptions options;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT render = nullptr;  // Render output only
  WavWriter recording;                      // Render output only
  double render_carry = 0.0;                // frames owed to the recording, below one
  std::vector<int16_t> render_buffer;
  bool recording_failed = false;

  std::unordered_map<std::string, Clip> clips;  // by file; nodes stay put, voices point at them
  std::unordered_map<VoiceId, Voice> voices;
  std::vector<OneShot> one_shots;
  VoiceId next_id = 1;
  Vector3 listener_position{0, 0, 0};
  Quaternion listener_rotation{1, 0, 0, 0};
  float global_volume = 1.0f;
  bool out_of_sources_reported = false;

  ~Impl() {
    if (context) {
      use();
      for (auto& [id, v] : voices)
        if (v.source) alDeleteSources(1, &v.source);
      for (OneShot& s : one_shots) alDeleteSources(1, &s.source);
      for (auto& [file, clip] : clips)
        if (clip.buffer) alDeleteBuffers(1, &clip.buffer);
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
    if (recording.is_open() && !recording.close() && !recording_failed)
      log::error("audio: the recording " + recording.path() + " is incomplete");
  }

  /// Every call works on this backend's context (two backends may be open at once).
  void use() const {
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }

  Voice& at(VoiceId id) {
    auto it = voices.find(id);
    assert(it != voices.end() && "no such voice on this backend");
    return it->second;
  }
  const Voice& at(VoiceId id) const {
    auto it = voices.find(id);
    assert(it != voices.end() && "no such voice on this backend");
    return it->second;
  }

  /// The clip of `file`, loaded on first use; nullptr for no file.
  const Clip* clip(const std::string& file) {
    if (file.empty()) return nullptr;
    auto [it, fresh] = clips.try_emplace(file);
    if (!fresh) return &it->second;
    Clip& c = it->second;
    try {
      const WavData wav = read_wav(file);
      if (wav.frames() == 0) throw DataError(file + ": the sound file holds no samples");
      alGetError();
      alGenBuffers(1, &c.buffer);
      alBufferData(c.buffer, wav.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, wav.samples.data(),
                   static_cast<ALsizei>(wav.samples.size() * sizeof(int16_t)), wav.sample_rate);
      if (alGetError() != AL_NO_ERROR) {
        if (c.buffer) alDeleteBuffers(1, &c.buffer);
        c.buffer = 0;
        throw DataError(file + ": the sound device refuses the samples");
      }
      c.frames = static_cast<int>(wav.frames());
      c.sample_rate = wav.sample_rate;
    } catch (const DataError& e) {
      log::error(std::string("audio: ") + e.what() + "; it plays as silence");
    }
    return &c;
  }

  /// A new source set up for this backend's placement; 0 when the device has no more.
  ALuint new_source() {
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR || s == 0) {
      if (!out_of_sources_reported)
        log::warning("audio: the sound device has no more sources; further sounds play as silence");
      out_of_sources_reported = true;
      return 0;
    }
    // Directions are given relative to the listener and the level is set by place().
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
    return s;
  }

  /// How loud and from where a voice is heard. The backend does the distance attenuation itself
  /// (the sources' own roll-off is off) so that the spatial blend can mix flat and positional:
  /// the level moves from full (flat) to the positional level, the direction from straight ahead
  /// (centred) to the true one. Directions are in the listener's axes; OpenAL looks down −z where
  /// the game looks down +z.
  void place(ALuint source, const VoiceParams& p) const {
    const float blend = std::clamp(p.spatial_blend, 0.0f, 1.0f);
    const Vector3 ahead{0, 0, -1};
    Vector3 direction = ahead;
    float level = 1.0f;
    if (blend > 0.0f) {
      Vector3 local = glm::inverse(listener_rotation) * (p.position - listener_position);
      local.z = -local.z;
      const float distance = glm::length(local);
      const float ref = options.reference_distance;
      const float positional = ref / std::clamp(distance, ref, options.max_distance);  // inverse distance, clamped
      level = 1.0f + (positional - 1.0f) * blend;
      if (distance > 1e-6f) {
        const Vector3 mixed = ahead * (1.0f - blend) + local / distance * blend;
        if (glm::length(mixed) > 1e-6f) direction = glm::normalize(mixed);
      }
    }
    alSourcef(source, AL_GAIN, p.mute ? 0.0f : std::clamp(p.volume, 0.0f, 1.0f) * level);
    alSource3f(source, AL_POSITION, direction.x, direction.y, direction.z);
  }

  void apply(ALuint source, const VoiceParams& p) const {
    alSourcef(source, AL_PITCH, std::max(p.pitch, 0.0f));
    alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    place(source, p);
  }

  /// Gives a voice the clip of `file`; the voice stops.
  void attach(Voice& v, const std::string& file) {
    if (v.source) {
      alSourceRewind(v.source);
      alSourcei(v.source, AL_BUFFER, 0);
    }
    v.clip = clip(file);
    const bool readable = v.clip && v.clip->buffer != 0;
    if (readable && !v.source) {
      v.source = new_source();
      if (v.source) apply(v.source, v.params);
    }
    if (readable && v.source) alSourcei(v.source, AL_BUFFER, static_cast<ALint>(v.clip->buffer));
    v.state = VoiceState::Stopped;
    v.time = 0.0f;
  }

  VoiceState state_of(const Voice& v) const { return v.audible() ? source_state(v.source) : v.state; }

  /// Renders `seconds` of the mix into the recording (Render output).
  void render_mix(float seconds) {
    if (seconds <= 0.0f) return;
    render_carry += static_cast<double>(seconds) * options.render_rate;
    auto frames = static_cast<int64_t>(std::floor(render_carry));
    render_carry -= static_cast<double>(frames);
    while (frames > 0) {
      const int n = static_cast<int>(std::min<int64_t>(frames, kRenderChunkFrames));
      render_buffer.resize(static_cast<size_t>(n) * 2);
      render(device, render_buffer.data(), n);
      if (!recording.append(render_buffer.data(), static_cast<size_t>(n)) && !recording_failed) {
        log::error("audio: cannot write the recording " + recording.path());
        recording_failed = true;
      }
      frames -= n;
    }
  }
};

namespace {

/// Opens the device (or recorder) the options ask for; nullptr after one log line.
ALCdevice* open_device(const OpenAlOptions& o, OpenAlBackend::Impl& impl) {
  using Output = OpenAlOptions::Output;
  if (o.output == Output::WaveWriter) return open_wave_writer(o.file);
  if (o.output == Output::Render) {
    if (g_setup == ProcessSetup::None) g_setup = ProcessSetup::Devices;
    const auto calls = loopback_calls();
    if (!calls) {
      log::error("audio: this OpenAL cannot render a recording (no ALC_SOFT_loopback), running silent");
      return nullptr;
    }
    ALCdevice* d = calls->open(nullptr);
    if (d && !calls->supports(d, o.render_rate, ALC_STEREO_SOFT, ALC_SHORT_SOFT)) {
      alcCloseDevice(d);
      d = nullptr;
    }
    if (!d) {
      log::error("audio: cannot render a 16-bit stereo recording at " + std::to_string(o.render_rate) +
                 " Hz, running silent");
      return nullptr;
    }
    try {
      impl.recording.open(o.file, o.render_rate, 2);
    } catch (const DataError& e) {
      alcCloseDevice(d);
      log::error(std::string("audio: ") + e.what() + ", running silent");
      return nullptr;
    }
    impl.render = calls->render;
    return d;
  }
  // A run that records with the wave writer has no other drivers: its default device would be the recorder.
  if (g_setup == ProcessSetup::WaveWriter) {
    log::debug("audio: this run records to " + g_wave_file + "; it opens no sound device");
    log::warning(kNoDevice);
    return nullptr;
  }
  g_setup = ProcessSetup::Devices;
  ALCdevice* d = nullptr;
  {
    QuietStderr quiet;
    d = alcOpenDevice(o.device.empty() ? nullptr : o.device.c_str());
  }
  if (!d) log::warning(kNoDevice);
  return d;
}

}  // namespace

std::unique_ptr<AudioBackend> OpenAlBackend::open(const OpenAlOptions& options) {
  assert(options.render_rate > 0 && options.reference_distance > 0 && options.max_distance >= options.reference_distance);
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  impl->device = open_device(options, *impl);
  if (!impl->device) return nullptr;

  const ALCint render_attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_FREQUENCY, options.render_rate, 0};
  impl->context = alcCreateContext(impl->device, impl->render ? render_attrs : nullptr);
  if (!impl->context) {
    log::warning(kNoDevice);
    return nullptr;
  }
  impl->use();
  alDistanceModel(AL_NONE);  // place() attenuates by distance
  alDopplerFactor(0.0f);     // voices carry no velocity
  alListener3f(AL_POSITION, 0, 0, 0);
  alListenerf(AL_GAIN, 1.0f);
  switch (options.output) {
    case OpenAlOptions::Output::Device:
      log::info(std::string("audio: playing on ") + alcGetString(impl->device, ALC_DEVICE_SPECIFIER));
      break;
    case OpenAlOptions::Output::WaveWriter:
      log::info("audio: recording the mix to " + options.file + " as it plays");
      break;
    case OpenAlOptions::Output::Render:
      log::info("audio: recording the mix to " + options.file + " by the game clock");
      break;
  }
  return std::unique_ptr<AudioBackend>(new OpenAlBackend(std::move(impl)));
}

OpenAlBackend::OpenAlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

OpenAlBackend::~OpenAlBackend() {
  if (&AudioBackend::current() == this) AudioBackend::install(nullptr);
}

VoiceId OpenAlBackend::create_voice(const std::string& clip_file) {
  impl_->use();
  const VoiceId id = impl_->next_id++;
  impl_->attach(impl_->voices[id], clip_file);
  return id;
}

void OpenAlBackend::destroy_voice(VoiceId voice) {
  impl_->use();
  Voice& v = impl_->at(voice);
  if (v.source) alDeleteSources(1, &v.source);
  impl_->voices.erase(voice);
}

void OpenAlBackend::set_clip(VoiceId voice, const std::string& clip_file) {
  impl_->use();
  impl_->attach(impl_->at(voice), clip_file);
}

void OpenAlBackend::set_params(VoiceId voice, const VoiceParams& params) {
  impl_->use();
  Voice& v = impl_->at(voice);
  v.params = params;
  if (v.source) impl_->apply(v.source, params);
}

void OpenAlBackend::play(VoiceId voice) {
  impl_->use();
  Voice& v = impl_->at(voice);
  v.state = VoiceState::Playing;
  v.time = 0.0f;
  if (v.audible()) {
    alSourceRewind(v.source);
    alSourcePlay(v.source);
  }
}

void OpenAlBackend::pause(VoiceId voice) {
  impl_->use();
  Voice& v = impl_->at(voice);
  if (impl_->state_of(v) != VoiceState::Playing) return;
  v.state = VoiceState::Paused;
  if (v.audible()) alSourcePause(v.source);
}

void OpenAlBackend::resume(VoiceId voice) {
  impl_->use();
  Voice& v = impl_->at(voice);
  if (impl_->state_of(v) != VoiceState::Paused) return;
  v.state = VoiceState::Playing;
  if (v.audible()) alSourcePlay(v.source);  // a paused source continues where it was held
}

void OpenAlBackend::stop(VoiceId voice) {
  impl_->use();
  Voice& v = impl_->at(voice);
  v.state = VoiceState::Stopped;
  v.time = 0.0f;
  if (v.audible()) alSourceRewind(v.source);
}

VoiceState OpenAlBackend::state(VoiceId voice) const {
  impl_->use();
  return impl_->state_of(impl_->at(voice));
}

float OpenAlBackend::time(VoiceId voice) const {
  impl_->use();
  const Voice& v = impl_->at(voice);
  if (!v.audible()) return v.time;
  ALfloat seconds = 0.0f;
  alGetSourcef(v.source, AL_SEC_OFFSET, &seconds);
  return seconds;
}

void OpenAlBackend::set_time(VoiceId voice, float seconds) {
  impl_->use();
  Voice& v = impl_->at(voice);
  seconds = std::max(0.0f, seconds);
  if (!v.audible()) {
    v.time = seconds;
    return;
  }
  const Clip& c = *v.clip;
  auto frame = static_cast<int64_t>(std::floor(static_cast<double>(seconds) * c.sample_rate));
  frame = v.params.loop ? frame % c.frames : std::min<int64_t>(frame, c.frames - 1);
  alSourcei(v.source, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
}

void OpenAlBackend::play_one_shot(const std::string& clip_file, const VoiceParams& params) {
  impl_->use();
  const Clip* c = impl_->clip(clip_file);
  if (!c || c->buffer == 0) return;
  const ALuint source = impl_->new_source();
  if (!source) return;
  OneShot shot{source, params};
  shot.params.loop = false;
  alSourcei(source, AL_BUFFER, static_cast<ALint>(c->buffer));
  impl_->apply(source, shot.params);
  alSourcePlay(source);
  impl_->one_shots.push_back(shot);
}

void OpenAlBackend::set_listener_pose(const Vector3& position, const Quaternion& rotation) {
  impl_->use();
  impl_->listener_position = position;
  impl_->listener_rotation = rotation;
  for (auto& [id, v] : impl_->voices)
    if (v.source) impl_->place(v.source, v.params);
  for (const OneShot& s : impl_->one_shots) impl_->place(s.source, s.params);
}

void OpenAlBackend::set_global_volume(float volume) {
  impl_->use();
  impl_->global_volume = std::clamp(volume, 0.0f, 1.0f);
  alListenerf(AL_GAIN, impl_->global_volume);
}

float OpenAlBackend::global_volume() const { return impl_->global_volume; }

void OpenAlBackend::update(float frame_seconds) {
  impl_->use();
  if (impl_->render) impl_->render_mix(frame_seconds);
  // Voices without a clip advance as they would on a device.
  for (auto& [id, v] : impl_->voices)
    if (!v.audible() && v.state == VoiceState::Playing)
      v.time = std::max(0.0f, v.time + frame_seconds * v.params.pitch);
  auto& shots = impl_->one_shots;
  shots.erase(std::remove_if(shots.begin(), shots.end(),
                             [](OneShot& s) {
                               if (source_state(s.source) != VoiceState::Stopped) return false;
                               alDeleteSources(1, &s.source);
                               return true;
                             }),
              shots.end());
}

}  // namespace engine
