// The power spectrum of a recording, summed over Hann-windowed frames, and
// the energy of a band of it: how a test measures what a listener would hear.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

class Spectrum {
public:
    static constexpr size_t FRAME = 4096;

    Spectrum(const std::vector<int16_t>& samples, int rate) : m_Rate(rate), m_Power(FRAME / 2 + 1, 0.0) {
        const double pi = std::acos(-1.0);
        std::vector<std::complex<double>> frame(FRAME);
        for (size_t start = 0; start + FRAME <= samples.size(); start += FRAME / 2) {
            for (size_t i = 0; i < FRAME; ++i)
                frame[i] = samples[start + i] * (0.5 - 0.5 * std::cos(2 * pi * static_cast<double>(i) / FRAME));
            transform(frame);
            for (size_t bin = 0; bin < m_Power.size(); ++bin) m_Power[bin] += std::norm(frame[bin]);
        }
    }

    // The energy between two frequencies, in dB of an arbitrary reference.
    double bandDb(double fromHz, double toHz) const {
        double sum = 1e-12;
        for (size_t bin = 0; bin < m_Power.size(); ++bin) {
            const double hz = static_cast<double>(bin) * m_Rate / FRAME;
            if (hz >= fromHz && hz < toHz) sum += m_Power[bin];
        }
        return 10 * std::log10(sum);
    }

private:
    // In-place radix-2 FFT.
    static void transform(std::vector<std::complex<double>>& a) {
        const size_t n = a.size();
        for (size_t i = 1, j = 0; i < n; ++i) {
            size_t bit = n >> 1;
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
            if (i < j) std::swap(a[i], a[j]);
        }
        const double pi = std::acos(-1.0);
        for (size_t length = 2; length <= n; length <<= 1) {
            const std::complex<double> step = std::polar(1.0, -2 * pi / static_cast<double>(length));
            for (size_t i = 0; i < n; i += length) {
                std::complex<double> w = 1;
                for (size_t k = 0; k < length / 2; ++k, w *= step) {
                    const std::complex<double> even = a[i + k], odd = a[i + k + length / 2] * w;
                    a[i + k] = even + odd;
                    a[i + k + length / 2] = even - odd;
                }
            }
        }
    }

    int m_Rate;
    std::vector<double> m_Power;
};
