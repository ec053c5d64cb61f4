#include "RadioVoice.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double LOW_EDGE_HZ = 300.0;
constexpr double HIGH_EDGE_HZ = 3000.0;
// The sections of an 8th-order Butterworth filter: steep enough that what a
// 16 kHz voice has above 4 kHz ends more than 30 dB below the band.
constexpr double BUTTERWORTH_Q[] = {0.5098, 0.6013, 0.9000, 2.5629};
constexpr double SQUELCH_SECONDS = 0.12;
constexpr double PEAK = 0.89;  // about -1 dBFS

// One second-order section (direct form I).
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    static Biquad make(bool highPass, double cutoff, double rate, double q) {
        const double w = 2 * PI * cutoff / rate;
        const double alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
        const double side = highPass ? (1 + c) / 2 : (1 - c) / 2;
        const double middle = highPass ? -(1 + c) : 1 - c;
        return {side / a0, middle / a0, side / a0, -2 * c / a0, (1 - alpha) / a0};
    }
    double run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The samples as one channel in -1..1.
std::vector<double> toMono(const WaveData& wave) {
    const int bytes = frameBytes(wave.format);
    const bool stereo = wave.format == FORMAT_STEREO8 || wave.format == FORMAT_STEREO16;
    const bool wide = wave.format == FORMAT_MONO16 || wave.format == FORMAT_STEREO16;
    const size_t frames = static_cast<size_t>(wave.size) / static_cast<size_t>(bytes);
    std::vector<double> mono(frames);
    for (size_t i = 0; i < frames; ++i) {
        const unsigned char* frame = wave.data + i * static_cast<size_t>(bytes);
        double sum = 0;
        for (int c = 0; c < (stereo ? 2 : 1); ++c) {
            if (wide) {
                int16_t sample;
                memcpy(&sample, frame + 2 * c, 2);
                sum += sample / 32768.0;
            } else {
                sum += (frame[c] - 128) / 128.0;
            }
        }
        mono[i] = stereo ? sum / 2 : sum;
    }
    return mono;
}

void scaleToPeak(std::vector<double>& samples) {
    double peak = 0;
    for (double s : samples) peak = std::max(peak, std::fabs(s));
    if (peak <= 0) return;
    for (double& s : samples) s *= PEAK / peak;
}

// A gentle compressor: above the threshold the level grows by a third.
void compress(std::vector<double>& samples, double rate) {
    const double attack = std::exp(-1 / (0.005 * rate)), release = std::exp(-1 / (0.1 * rate));
    const double threshold = 0.1, ratio = 3;
    double envelope = 0, gain = 1;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double level = std::fabs(samples[i]);
        envelope = level > envelope ? attack * envelope + (1 - attack) * level : release * envelope + (1 - release) * level;
        // The gain follows the envelope closely enough when updated every millisecond or so.
        if (i % 16 == 0) gain = envelope > threshold ? std::pow(envelope / threshold, 1 / ratio - 1) : 1;
        samples[i] *= gain;
    }
}

}  // namespace

void applyRadioVoice(WaveData& wave) {
    if (!wave.data || wave.size <= 0 || frameBytes(wave.format) == 0 || wave.frequency <= 0) return;
    const double rate = wave.frequency;
    std::vector<double> samples = toMono(wave);
    scaleToPeak(samples);
    compress(samples, rate);
    scaleToPeak(samples);
    // Saturation before the band filter, which takes away the harmonics it makes.
    const double drive = 2.5;
    for (double& s : samples) s = std::tanh(drive * s) / std::tanh(drive);
    // The squelch tail: a burst of noise that dies away as the carrier drops.
    std::minstd_rand noise(wave.frequency);
    std::uniform_real_distribution<double> uniform(-0.5, 0.5);
    const size_t tail = static_cast<size_t>(SQUELCH_SECONDS * rate);
    for (size_t i = 0; i < tail; ++i) samples.push_back(uniform(noise) * (1.0 - static_cast<double>(i) / tail));

    std::vector<Biquad> band;
    for (double q : BUTTERWORTH_Q) band.push_back(Biquad::make(true, LOW_EDGE_HZ, rate, q));
    // At rates of 6 kHz and below the channel itself ends below 3 kHz.
    if (HIGH_EDGE_HZ < rate / 2)
        for (double q : BUTTERWORTH_Q) band.push_back(Biquad::make(false, HIGH_EDGE_HZ, rate, q));
    for (double& s : samples)
        for (Biquad& section : band) s = section.run(s);
    scaleToPeak(samples);

    if (samples.size() > INT32_MAX / 2) return;  // the clean voice is still a voice
    auto* pcm = static_cast<unsigned char*>(malloc(samples.size() * 2));
    if (!pcm) return;
    for (size_t i = 0; i < samples.size(); ++i) {
        const int16_t value = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0, 1.0) * 32767));
        memcpy(pcm + 2 * i, &value, 2);
    }
    free(wave.data);
    wave.data = pcm;
    wave.size = static_cast<int32_t>(samples.size() * 2);
    wave.format = FORMAT_MONO16;
}
