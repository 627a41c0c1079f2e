#pragma once

#include <QAudioDevice>
#include <QByteArray>

#include <chrono>

// The desktop session's default microphone. Qt 6.4's PulseAudio backend marks no input as the
// default and hands out the first source it lists, so the sound server is asked which source
// it uses by default, and Qt's input with that name is taken (Qt names PulseAudio inputs by
// their source names). Without an answer, Qt's own choice stands.
QAudioDevice sessionDefaultAudioInput();

// The source name the sound server (PulseAudio, or PipeWire's PulseAudio service) reports as
// its default; empty when there is no server, it does not answer within `timeout`, or this
// build has no PulseAudio client.
QByteArray soundServerDefaultSource(std::chrono::milliseconds timeout = std::chrono::milliseconds(500));
