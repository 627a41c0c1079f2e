#pragma once

// Chooses Qt Multimedia's GStreamer backend on Linux unless the environment names another: it
// is the one that survives a machine without any audio device. Must run before the first
// multimedia object is made; later calls change nothing.
void selectMediaBackend();
