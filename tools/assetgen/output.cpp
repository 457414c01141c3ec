// Basic pixel helpers and the two file writers.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "assetgen.h"

namespace assetgen {

// Values at or below zero give 0, values from 255 up give 255, and anything between is rounded to
// the nearest integer, with halves rounded away from zero: 127.5 gives 128.
uint8_t ClampByte(double v) {
  if (!(v > 0.0)) return 0;  // also catches NaN
  if (v >= 255.0) return 255;
  return uint8_t(std::lround(v));
}

Rgb Lerp(Rgb a, Rgb b, double t) {
  // Clamping t means any t outside [0, 1] returns an endpoint colour. Halfway from 0 to 255 is
  // 127.5, which ClampByte turns into 128.
  t = std::clamp(t, 0.0, 1.0);
  return Rgb{ClampByte(a.r + (b.r - a.r) * t), ClampByte(a.g + (b.g - a.g) * t),
             ClampByte(a.b + (b.b - a.b) * t)};
}

// The source rectangle, from (x0, y0) through (x0+cw-1, y0+ch-1), is read through At with no
// clipping in this function, so it must lie inside the image.
Image Image::Crop(int x0, int y0, int cw, int ch) const {
  Image out(cw, ch);
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x) out.At(x, y) = At(x0 + x, y0 + y);
  return out;
}

// The smallest value maps to 0 and the largest to 1. A flat field has zero span, so every value
// becomes 0.5.
void Field::Normalize() {
  auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  double l = *lo, span = *hi - *lo;
  for (double& x : v) x = span > 0 ? (x - l) / span : 0.5;
}

void Field::Blur() {
  // The copy lets every pixel read unblurred neighbours, even after earlier pixels have been
  // overwritten.
  Field src = *this;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double sum = 0, weight = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          int sx = x + dx, sy = y + dy;
          if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
          // The kernel gives the centre 4, the side neighbours 2 and the corners 1, which sums to
          // 16 inside the field. At a field corner only 4+2+2+1 = 9 is present. Dividing by the
          // weight actually gathered keeps the edge pixels a true average.
          double k = (dx == 0 ? 2.0 : 1.0) * (dy == 0 ? 2.0 : 1.0);
          sum += src.At(sx, sy) * k;
          weight += k;
        }
      At(x, y) = sum / weight;
    }
}

Field WhiteNoise(Rng& rng, int w, int h) {
  Field f(w, h);
  for (double& x : f.v) x = rng.Unit();
  return f;
}

namespace {

// Bytes go out low first, which is the little-endian order that both formats use.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Truncating overwrites any earlier file. Failures throw, so main reports them and exits with 1.
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) throw std::runtime_error("cannot open " + path + " for writing");
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!f) throw std::runtime_error("failed writing " + path);
}

}  // namespace

void WriteBmp(const std::string& path, const Image& img) {
  // Each row is padded to a multiple of 4 bytes: a width of 10 gives 30 bytes, padded to 32.
  const uint32_t stride = (uint32_t(img.w) * 3u + 3u) & ~3u;
  const uint32_t pixelBytes = stride * uint32_t(img.h);
  const uint32_t headerBytes = 14 + 40;
  std::vector<uint8_t> out;
  out.reserve(headerBytes + pixelBytes);
  out.push_back('B');
  out.push_back('M');
  // This is the whole file size: a 10x10 image gives 54 + 320 = 374.
  Put32(out, headerBytes + pixelBytes);
  Put32(out, 0);
  Put32(out, headerBytes);
  Put32(out, 40);  // BITMAPINFOHEADER
  Put32(out, uint32_t(img.w));
  Put32(out, uint32_t(img.h));  // positive height: rows stored bottom-up
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);  // BI_RGB, no compression
  Put32(out, pixelBytes);
  Put32(out, 2835);  // 72 dpi, in pixels per metre
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = img.h - 1; y >= 0; --y) {
    for (int x = 0; x < img.w; ++x) {
      const Rgb& p = img.At(x, y);
      // BMP stores each pixel as blue, green, red.
      out.push_back(p.b);
      out.push_back(p.g);
      out.push_back(p.r);
    }
    for (uint32_t pad = uint32_t(img.w) * 3u; pad < stride; ++pad) out.push_back(0);
  }
  WriteFile(path, out);
}

void WriteWav(const std::string& path, const Sound& snd) {
  // Two bytes per sample. The samples already alternate left and right, so a frame is two of them.
  const uint32_t dataBytes = uint32_t(snd.samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  for (char c : std::string("RIFF")) out.push_back(uint8_t(c));
  // The RIFF size counts everything after its own 8-byte header, which is 36 header bytes plus the
  // data.
  Put32(out, 36 + dataBytes);
  for (char c : std::string("WAVEfmt ")) out.push_back(uint8_t(c));
  Put32(out, 16);
  Put16(out, 1);  // integer PCM
  // The fields are 2 channels, 44100 frames a second, 44100*4 bytes a second (two channels of 2
  // bytes), a 4-byte frame and 16 bits per sample.
  Put16(out, 2);
  Put32(out, 44100);
  Put32(out, 44100 * 4);
  Put16(out, 4);
  Put16(out, 16);
  for (char c : std::string("data")) out.push_back(uint8_t(c));
  Put32(out, dataBytes);
  // The cast keeps the two's-complement bits, so -1 is written as FF FF.
  for (int16_t s : snd.samples) Put16(out, uint16_t(s));
  WriteFile(path, out);
}

}  // namespace assetgen
