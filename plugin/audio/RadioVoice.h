// A voice as heard over a VHF radio: lightly compressed and saturated, then
// band-limited to about 300 to 3,000 Hz, with a squelch tail at the end.
#pragma once

#include "wave.h"

// Replaces the samples of `wave` by their radio version, 16-bit mono at the
// same rate. A sound without samples, or in an unknown format, is left alone.
void applyRadioVoice(WaveData& wave);
