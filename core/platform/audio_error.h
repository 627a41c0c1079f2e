#pragma once

#include <stdexcept>

// A failure of the audio devices: no microphone or speaker, a refused format, undecodable sound.
class AudioError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};
