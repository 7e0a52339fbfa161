/*
 * Feeds an SDL audio device from an AudioMixer. SDL calls back on its own thread for samples,
 * while Start and Stop change the same voices from the caller's side under the device lock. If the
 * device can't be opened, the reason is kept in failure() and the calls that play, stop or pause
 * do nothing.
 */
#include "platform/audio/sdl_audio_output.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include "platform/audio/audio_mixer.h"

namespace {
// ALSA prints its configuration errors on standard error unless it is given a handler. SDL
// loads the library by name when it probes the device; loading it first (the same library
// then) lets the handler be set before that.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
void IgnoreAlsa(const char*, int, const char*, int, const char*, ...) {}

void* QuietAlsa() {
  void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return nullptr;
  using SetHandler = int (*)(AlsaErrorHandler);
  // The handler is a setting inside the library, so the handle is kept open to hold the library,
  // and with it the setting, in memory.
  if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler")))
    set(&IgnoreAlsa);
  return lib;
}
}  // namespace

struct SdlAudioOutput::Impl {
  SDL_AudioDeviceID device = 0;
  // SDL holds this lock itself while it runs the callback, so Mix needs no lock of its own.
  AudioMixer mixer;  // guarded by SDL_LockAudioDevice
  std::string failure;
  void* alsa = nullptr;

  static void Callback(void* user, Uint8* stream, int bytes) {
    auto* self = static_cast<Impl*>(user);
    // A stereo float frame is 8 bytes: a buffer of 8192 bytes holds 1024 frames.
    const int frames = bytes / static_cast<int>(sizeof(float) * 2);
    self->mixer.Mix(reinterpret_cast<float*>(stream), frames);
  }
};

SdlAudioOutput::SdlAudioOutput() : impl_(std::make_unique<Impl>()) {
  impl_->alsa = QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    impl_->failure = SDL_GetError();
    return;
  }
  SDL_AudioSpec want{}, got{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &Impl::Callback;
  // The callback keeps this raw pointer, so the Impl must outlive the open device.
  want.userdata = impl_.get();
  // Null picks the default device. Allowing no changes makes SDL convert to the hardware's format,
  // so the callback can count on stereo floats.
  impl_->device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (impl_->device == 0) {
    impl_->failure = SDL_GetError();
    if (impl_->failure.empty()) impl_->failure = "no device";
    return;
  }
  // A device opens paused, so the mixer can be replaced without the lock; unpausing must come
  // after.
  impl_->mixer = AudioMixer(got.freq);
  SDL_PauseAudioDevice(impl_->device, 0);
}

SdlAudioOutput::~SdlAudioOutput() {
  // Closing ends the callbacks before impl_ is destroyed; the ALSA handle goes last, once SDL is
  // done with the library.
  if (impl_->device) SDL_CloseAudioDevice(impl_->device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (impl_->alsa) dlclose(impl_->alsa);
}

bool SdlAudioOutput::ok() const { return impl_->device != 0; }

const std::string& SdlAudioOutput::failure() const { return impl_->failure; }

void SdlAudioOutput::Start(const SoundStart& s) {
  if (!impl_->device || !s.clip) return;
  SDL_LockAudioDevice(impl_->device);
  impl_->mixer.Start(s);
  SDL_UnlockAudioDevice(impl_->device);
}

void SdlAudioOutput::Stop(uint64_t voice) {
  if (!impl_->device) return;
  SDL_LockAudioDevice(impl_->device);
  impl_->mixer.Stop(voice);
  SDL_UnlockAudioDevice(impl_->device);
}

void SdlAudioOutput::SetPaused(bool paused) {
  // While paused the callback does not run, so voices hold their positions and resume from there.
  if (impl_->device) SDL_PauseAudioDevice(impl_->device, paused ? 1 : 0);
}
