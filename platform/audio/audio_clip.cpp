/*
 * Moves the name and samples into the clip, so buffers handed over as temporaries are not copied,
 * and refuses rates that would make length() divide by zero or less.
 */
#include "platform/audio/audio_clip.h"

#include <stdexcept>

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), rate_(sampleRate) {
  if (sampleRate < 1)
    throw std::invalid_argument("audio clip sample rate " + std::to_string(sampleRate));
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples,
                                             int sampleRate) {
  return std::make_shared<AudioClip>(std::move(name), std::move(samples), sampleRate);
}
