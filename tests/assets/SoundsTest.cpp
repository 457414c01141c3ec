// The four sound effects: format, length, loudness, shape over time and
// spread over the spectrum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "AssetFiles.h"

namespace assets_test {
namespace {

constexpr double kRate = 44100.0;
constexpr double kSilence = -120.0;

double Dbfs(double amplitude) {
  return amplitude > 0 ? 20.0 * std::log10(amplitude / 32768.0) : kSilence;
}

size_t FrameAt(const Wave& w, double seconds) {
  return std::min(w.Frames(), size_t(std::max(0.0, seconds) * kRate));
}

// Loudest sample of either channel over [from, to) seconds, and where it is.
struct Peak {
  double db = kSilence;
  double at = 0;
};
Peak PeakOf(const Wave& w, double from, double to) {
  Peak p;
  int best = 0;
  for (size_t f = FrameAt(w, from); f < FrameAt(w, to); ++f)
    for (size_t ch = 0; ch < 2; ++ch) {
      const int v = std::abs(int(w.samples[2 * f + ch]));
      if (v > best) {
        best = v;
        p.at = double(f) / kRate;
      }
    }
  p.db = Dbfs(best);
  return p;
}

double RmsOf(const Wave& w, double from, double to) {
  double sum = 0;
  size_t n = 0;
  for (size_t f = FrameAt(w, from); f < FrameAt(w, to); ++f)
    for (size_t ch = 0; ch < 2; ++ch, ++n)
      sum += double(w.samples[2 * f + ch]) * w.samples[2 * f + ch];
  return n ? std::sqrt(sum / double(n)) : 0.0;
}

struct SoundCase {
  const char* file;
  size_t frames;
  double peakDb;
  double peakFrom, peakTo;  // where the loudest sample must be, in seconds
};
void PrintTo(const SoundCase& c, std::ostream* os) {
  *os << c.file;
}
const SoundCase kSounds[] = {
    {"worm.wav", 17184, -26.0, 0.0, 0.2},    // somewhere in the first burst
    {"boom.wav", 1224, -1.3, 0.0, 0.001},    // right at the start
    {"eat.wav", 10816, -2.6, 0.22, 0.24},    // the last, hardest bite
    {"Menu.wav", 2958, -0.7, 0.013, 0.015},  // the strike, at 14 ms
};

class SoundFile : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundFile, IsStereo16BitPcmOfItsLength) {
  const SoundCase& c = GetParam();
  const Wave w = LoadWave(c.file);
  EXPECT_EQ(w.format, 1) << "integer PCM";
  EXPECT_EQ(w.channels, 2);
  EXPECT_EQ(w.rate, 44100u);
  EXPECT_EQ(w.bits, 16);
  EXPECT_EQ(w.blockAlign, 4);
  EXPECT_EQ(w.byteRate, 44100u * 4);
  EXPECT_EQ(w.Frames(), c.frames);
}

TEST_P(SoundFile, PeaksAtItsLevelAndTime) {
  const SoundCase& c = GetParam();
  const Wave w = LoadWave(c.file);
  ASSERT_EQ(w.channels, 2);
  const Peak p = PeakOf(w, 0, 1e9);
  EXPECT_NEAR(p.db, c.peakDb, 1.0) << c.file;
  EXPECT_GE(p.at, c.peakFrom) << c.file;
  EXPECT_LE(p.at, c.peakTo) << c.file;
}

TEST_P(SoundFile, ChannelsDifferSlightly) {
  const SoundCase& c = GetParam();
  const Wave w = LoadWave(c.file);
  ASSERT_EQ(w.channels, 2);
  double diff = 0, left = 0;
  for (size_t f = 0; f < w.Frames(); ++f) {
    const double l = w.samples[2 * f], r = w.samples[2 * f + 1];
    diff += (l - r) * (l - r);
    left += l * l;
  }
  EXPECT_GT(diff, 0) << c.file << ": the channels are identical";
  EXPECT_LT(std::sqrt(diff), 0.6 * std::sqrt(left)) << c.file << ": the channels are unrelated";
}

// In place; the length must be a power of two.
void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len *= 2) {
    const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi / double(len));
    for (size_t start = 0; start < n; start += len) {
      std::complex<double> w = 1.0;
      for (size_t k = 0; k < len / 2; ++k, w *= step) {
        const std::complex<double> even = a[start + k], odd = w * a[start + k + len / 2];
        a[start + k] = even + odd;
        a[start + k + len / 2] = even - odd;
      }
    }
  }
}

// Energy of both channels in the third-octave bands from 25 Hz to 20 kHz:
// centres 1000 Hz * 10^(n/10), edges a twentieth of a decade either side;
// the top band stops at the Nyquist frequency.
struct Band {
  double centreHz = 0, energy = 0;
};
struct Spectrum {
  std::vector<Band> bands;
  double total = 0;  // everything, inside the bands or not
};
Spectrum ThirdOctaves(const Wave& w) {
  // Padding with silence samples the spectrum every 0.7 Hz, so a short sound's
  // narrow low bands get their share instead of falling between two bins.
  size_t n = 65536;
  while (n < w.Frames()) n *= 2;
  std::vector<double> power(n / 2 + 1, 0.0);
  for (size_t ch = 0; ch < w.channels; ++ch) {
    std::vector<std::complex<double>> x(n);
    for (size_t f = 0; f < w.Frames(); ++f) x[f] = w.samples[f * w.channels + ch];
    Fft(x);
    // One-sided: every bin but DC and Nyquist stands for its mirror image too.
    for (size_t k = 0; k <= n / 2; ++k)
      power[k] += std::norm(x[k]) * (k == 0 || k == n / 2 ? 1.0 : 2.0);
  }
  Spectrum s;
  for (double p : power) s.total += p;
  for (int i = -16; i <= 13; ++i) {
    Band b{1000.0 * std::pow(10.0, i / 10.0)};
    const double lo = b.centreHz * std::pow(10.0, -0.05), hi = b.centreHz * std::pow(10.0, 0.05);
    for (size_t k = 0; k <= n / 2; ++k) {
      const double hz = double(k) * w.rate / double(n);
      if (hz >= lo && hz < hi) b.energy += power[k];
    }
    s.bands.push_back(b);
  }
  return s;
}

// No effect may ring at a pitch, which would show as one band holding much of
// the energy; the boom's low thump dies away too fast to count as one.
TEST_P(SoundFile, NoThirdOctaveBandHoldsAThirdOfTheEnergy) {
  const SoundCase& c = GetParam();
  const Wave w = LoadWave(c.file);
  ASSERT_EQ(w.channels, 2);
  ASSERT_GT(w.rate, 0u);
  const Spectrum s = ThirdOctaves(w);
  ASSERT_GT(s.total, 0) << c.file << " is silent";
  for (const Band& b : s.bands) {
    const double share = b.energy / s.total;
    EXPECT_LE(share, 1.0 / 3.0) << c.file << ": the " << std::lround(b.centreHz)
                                << " Hz band holds " << std::lround(100 * share)
                                << "% of the energy";
  }
}

INSTANTIATE_TEST_SUITE_P(Assets, SoundFile, ::testing::ValuesIn(kSounds),
                         [](const auto& info) { return TestName(info.param.file); });

// The loudest sample over a stretch of time, relative to the whole sound's.
struct StretchCase {
  const char* file;
  const char* what;
  double from, to;
  double minDb, maxDb;
};
void PrintTo(const StretchCase& c, std::ostream* os) {
  *os << c.file << " " << c.what;
}
const StretchCase kStretches[] = {
    {"worm.wav", "pause between the bursts", 0.205, 0.305, kSilence, -25},
    {"worm.wav", "second, quieter burst", 0.315, 0.385, -12, -2},
    {"boom.wav", "after the click has died", 0.012, 1, kSilence, -30},
    {"eat.wav", "first bites", 0.0, 0.08, -40, -8},
    {"eat.wav", "after the last bite", 0.243, 1, kSilence, -30},
    {"Menu.wav", "first two milliseconds", 0.0, 0.002, kSilence, -12},
    {"Menu.wav", "after 60 ms", 0.06, 1, kSilence, -50},
};

class SoundShape : public ::testing::TestWithParam<StretchCase> {};

TEST_P(SoundShape, StretchHasItsLevel) {
  const StretchCase& c = GetParam();
  const Wave w = LoadWave(c.file);
  ASSERT_EQ(w.channels, 2);
  const double relative = PeakOf(w, c.from, c.to).db - PeakOf(w, 0, 1e9).db;
  EXPECT_GE(relative, c.minDb) << c.file << ": " << c.what;
  EXPECT_LE(relative, c.maxDb) << c.file << ": " << c.what;
}

INSTANTIATE_TEST_SUITE_P(Assets, SoundShape, ::testing::ValuesIn(kStretches), [](const auto& info) {
  return TestName(std::string(info.param.file) + "_" + info.param.what);
});

TEST(EatSound, CrunchGrowsLouder) {
  const Wave w = LoadWave("eat.wav");
  ASSERT_EQ(w.channels, 2);
  double previous = 0;
  for (double t = 0.0; t < 0.2; t += 0.05) {
    const double level = RmsOf(w, t, t + 0.05);
    EXPECT_GT(level, previous) << "at " << t << " s";
    previous = level;
  }
}

}  // namespace
}  // namespace assets_test
