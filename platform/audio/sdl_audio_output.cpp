#include "platform/audio/sdl_audio_output.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <vector>

struct SdlAudioOutput::Impl {
  struct Voice {
    SoundStart sound;
    double position = 0;  // in clip samples
  };
  SDL_AudioDeviceID device = 0;
  int rate = 44100;
  std::vector<Voice> voices;  // guarded by SDL_LockAudioDevice

  static void Callback(void* user, Uint8* stream, int bytes) {
    auto* self = static_cast<Impl*>(user);
    auto* out = reinterpret_cast<float*>(stream);
    const int frames = bytes / static_cast<int>(sizeof(float) * 2);
    std::fill(out, out + frames * 2, 0.f);
    for (Voice& v : self->voices) {
      const auto& data = v.sound.clip->samples();
      const double step = v.sound.pitch * v.sound.clip->frequency() / self->rate;
      for (int i = 0; i < frames; ++i) {
        auto at = static_cast<size_t>(v.position);
        if (at >= data.size()) {
          if (!v.sound.loop || data.empty()) break;
          v.position = 0;
          at = 0;
        }
        float x = data[at] * v.sound.volume;
        out[2 * i] += x;
        out[2 * i + 1] += x;
        v.position += step;
      }
    }
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
    std::erase_if(self->voices, [](const Voice& v) {
      return !v.sound.loop && v.position >= static_cast<double>(v.sound.clip->samples().size());
    });
  }
};

SdlAudioOutput::SdlAudioOutput() : impl_(std::make_unique<Impl>()) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{}, got{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &Impl::Callback;
  want.userdata = impl_.get();
  impl_->device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (impl_->device == 0) return;
  impl_->rate = got.freq;
  SDL_PauseAudioDevice(impl_->device, 0);
}

SdlAudioOutput::~SdlAudioOutput() {
  if (impl_->device) SDL_CloseAudioDevice(impl_->device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioOutput::ok() const { return impl_->device != 0; }

void SdlAudioOutput::Start(const SoundStart& s) {
  if (!impl_->device || !s.clip) return;
  SDL_LockAudioDevice(impl_->device);
  impl_->voices.push_back({s, 0});
  SDL_UnlockAudioDevice(impl_->device);
}

void SdlAudioOutput::Stop(uint64_t voice) {
  if (!impl_->device) return;
  SDL_LockAudioDevice(impl_->device);
  std::erase_if(impl_->voices, [&](const Impl::Voice& v) { return v.sound.voice == voice; });
  SDL_UnlockAudioDevice(impl_->device);
}

void SdlAudioOutput::SetPaused(bool paused) {
  if (impl_->device) SDL_PauseAudioDevice(impl_->device, paused ? 1 : 0);
}
