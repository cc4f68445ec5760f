// Makes the benchmark's two source pictures, from which bench/run has paxim-convert
// write every format:
//   photo.bmp    a photo-like 24-bit picture: soft light and color, textures at many
//                scales, a few hard edges, sensor-like grain;
//   photo.rgb    the same pixels as raw RGB triplets, top row first (what gif2rgb reads);
//   graphic.bmp  an 8-bit picture of 256 colors: flat areas, bands, shapes, lines and
//                rows of small glyphs, like a chart or a screen shot;
//   graphic-rle8.bmp  the graphic, run-length encoded (RLE8), as Windows programs save it;
//   photo32.bmp  the photo in 32 bits with a V5 header and 8-8-8-8 bit fields (alpha
//                255), as today's image editors save it.
// Usage: makepictures WIDTH HEIGHT DIR
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Random {
  std::uint64_t state;
  std::uint32_t Next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state >> 33);
  }
  float Unit() { return static_cast<float>(Next() & 0xFFFFFF) / 16777216.0f; }
};

// Smoothly interpolated lattice noise in [0, 1), summed over octaves.
class Noise {
 public:
  Noise(int width, int height, int spacing, std::uint64_t seed) : Spacing_(spacing) {
    Cols_ = width / spacing + 3;
    Rows_ = height / spacing + 3;
    Random r{seed};
    Grid_.resize(static_cast<std::size_t>(Cols_) * Rows_);
    for (float& v : Grid_) v = r.Unit();
  }
  float At(int x, int y) const {
    const int gx = x / Spacing_, gy = y / Spacing_;
    const float fx = Smooth(static_cast<float>(x % Spacing_) / Spacing_);
    const float fy = Smooth(static_cast<float>(y % Spacing_) / Spacing_);
    const float* row0 = &Grid_[static_cast<std::size_t>(gy) * Cols_ + gx];
    const float* row1 = row0 + Cols_;
    const float top = row0[0] + (row0[1] - row0[0]) * fx;
    const float bottom = row1[0] + (row1[1] - row1[0]) * fx;
    return top + (bottom - top) * fy;
  }

 private:
  static float Smooth(float t) { return t * t * (3 - 2 * t); }
  int Spacing_, Cols_, Rows_;
  std::vector<float> Grid_;
};

class Fbm {
 public:
  Fbm(int width, int height, int largest, int smallest, std::uint64_t seed, float persistence = 0.55f) {
    float amplitude = 1;
    for (int s = largest; s >= smallest; s /= 2, amplitude *= persistence) {
      Octaves_.emplace_back(width, height, s, seed++);
      Amplitudes_.push_back(amplitude);
      Total_ += amplitude;
    }
  }
  float At(int x, int y) const {
    float v = 0;
    for (std::size_t i = 0; i < Octaves_.size(); ++i) v += Octaves_[i].At(x, y) * Amplitudes_[i];
    return v / Total_;
  }

 private:
  std::vector<Noise> Octaves_;
  std::vector<float> Amplitudes_;
  float Total_ = 0;
};

unsigned char Clamp(float v) { return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v + 0.5f); }

void Put16(std::FILE* f, unsigned v) {
  std::fputc(v & 0xFF, f);
  std::fputc((v >> 8) & 0xFF, f);
}
void Put32(std::FILE* f, unsigned v) {
  Put16(f, v & 0xFFFF);
  Put16(f, v >> 16);
}

// The file header and the first 40 bytes of the info header.
void PutHeaders(std::FILE* f, unsigned offset, unsigned dataBytes, unsigned headerSize, int width, int height, int bits,
                unsigned compression, unsigned colors) {
  std::fputc('B', f);
  std::fputc('M', f);
  Put32(f, offset + dataBytes);
  Put32(f, 0);
  Put32(f, offset);
  Put32(f, headerSize);
  Put32(f, width);
  Put32(f, height);
  Put16(f, 1);
  Put16(f, bits);
  Put32(f, compression);
  Put32(f, dataBytes);
  Put32(f, 2835);
  Put32(f, 2835);
  Put32(f, colors);
  Put32(f, colors);
}

// A Windows BMP with a BITMAPINFOHEADER; rows (given top-down) are written bottom-up.
bool WriteBmp(const std::string& path, int width, int height, int bits, const std::vector<unsigned char>& pixels,
              const std::vector<unsigned char>& palette) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const unsigned rowBytes = ((static_cast<unsigned>(width) * bits / 8) + 3) & ~3u;
  const unsigned colors = bits == 8 ? 256 : 0;
  const unsigned offset = 14 + 40 + colors * 4;
  PutHeaders(f, offset, rowBytes * height, 40, width, height, bits, 0, colors);
  for (unsigned i = 0; i < colors; ++i) {
    std::fputc(palette[i * 3 + 2], f);
    std::fputc(palette[i * 3 + 1], f);
    std::fputc(palette[i * 3], f);
    std::fputc(0, f);
  }
  const std::size_t pixelBytes = static_cast<std::size_t>(width) * bits / 8;
  std::vector<unsigned char> row(rowBytes, 0);
  for (int y = height - 1; y >= 0; --y) {
    const unsigned char* src = &pixels[static_cast<std::size_t>(y) * pixelBytes];
    if (bits == 24) {
      for (int x = 0; x < width; ++x) {  // RGB to BGR
        row[x * 3] = src[x * 3 + 2];
        row[x * 3 + 1] = src[x * 3 + 1];
        row[x * 3 + 2] = src[x * 3];
      }
    } else {
      std::copy(src, src + pixelBytes, row.begin());
    }
    std::fwrite(row.data(), 1, rowBytes, f);
  }
  return std::fclose(f) == 0;
}

std::vector<unsigned char> Photo(int width, int height) {
  const float scale = static_cast<float>(width) / 4000.0f;
  const int big = std::max(8, static_cast<int>(512 * scale));
  Fbm light(width, height, big, 2, 11), warm(width, height, big * 2, 16, 101), cool(width, height, big * 2, 16, 201);
  Fbm texture(width, height, 32, 2, 301, 0.85f);
  Random grain{7};
  std::vector<unsigned char> out(static_cast<std::size_t>(width) * height * 3);
  struct Disc {
    float x, y, r, red, green, blue;
  };
  Random r{3};
  std::vector<Disc> discs;
  for (int i = 0; i < 24; ++i)
    discs.push_back(Disc{r.Unit() * width, r.Unit() * height * 0.6f, (0.02f + 0.06f * r.Unit()) * width, 60 * r.Unit(),
                         60 * r.Unit(), 60 * r.Unit()});
  for (int y = 0; y < height; ++y) {
    // A hill line: sky above, ground below, with a sharp edge between.
    for (int x = 0; x < width; ++x) {
      const float horizon = height * (0.55f + 0.08f * std::sin(x * 6.0f / width) + 0.03f * std::sin(x * 23.0f / width));
      const bool ground = y > horizon;
      const float l = light.At(x, y);
      const float a = warm.At(x, y) - 0.5f, b = cool.At(x, y) - 0.5f;
      float red, green, blue;
      if (ground) {
        const float t = texture.At(x, y);
        const float base = 30 + 160 * l * (0.3f + 1.4f * t);
        red = base * 0.9f + 90 * a;
        green = base * 1.05f + 40 * b;
        blue = base * 0.6f;
      } else {
        const float sky = static_cast<float>(y) / height;
        red = 90 + 120 * sky + 50 * (l - 0.5f) + 40 * a;
        green = 140 + 80 * sky + 50 * (l - 0.5f);
        blue = 220 - 40 * sky + 40 * (l - 0.5f) + 40 * b;
        for (const Disc& d : discs) {
          const float dx = x - d.x, dy = y - d.y, q = (dx * dx + dy * dy) / (d.r * d.r);
          if (q < 1) {
            const float w = 1 - q * q;
            red += d.red * w;
            green += d.green * w;
            blue += d.blue * w;
          }
        }
      }
      const float n = static_cast<float>(static_cast<int>(grain.Next() % 15) - 7);
      unsigned char* p = &out[(static_cast<std::size_t>(y) * width + x) * 3];
      p[0] = Clamp(red + n);
      p[1] = Clamp(green + n);
      p[2] = Clamp(blue + n);
    }
  }
  return out;
}

std::vector<unsigned char> GraphicPalette() {
  std::vector<unsigned char> p;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) {
        p.push_back(static_cast<unsigned char>(r * 51));
        p.push_back(static_cast<unsigned char>(g * 51));
        p.push_back(static_cast<unsigned char>(b * 51));
      }
  for (int i = 0; i < 40; ++i)
    for (int k = 0; k < 3; ++k) p.push_back(static_cast<unsigned char>(3 + i * 6));
  return p;
}

std::vector<unsigned char> Graphic(int width, int height) {
  std::vector<unsigned char> out(static_cast<std::size_t>(width) * height);
  Random r{5};
  auto set = [&](int x, int y, int c) {
    if (x >= 0 && y >= 0 && x < width && y < height)
      out[static_cast<std::size_t>(y) * width + x] = static_cast<unsigned char>(c);
  };
  // Gray bands for a background.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) set(x, y, 216 + (y * 40 / height + x * 8 / width) % 40);
  // Filled boxes, circles and lines of the color cube.
  const int unit = std::max(8, width / 40);
  for (int i = 0; i < 300; ++i) {
    const int x0 = static_cast<int>(r.Next() % width), y0 = static_cast<int>(r.Next() % height);
    const int w = unit + static_cast<int>(r.Next() % (unit * 6)), h = unit + static_cast<int>(r.Next() % (unit * 4));
    const int c = static_cast<int>(r.Next() % 216);
    if (i % 3 == 0) {
      for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) set(x, y, c);
    } else if (i % 3 == 1) {
      const int rr = h / 2;
      for (int y = -rr; y <= rr; ++y)
        for (int x = -rr; x <= rr; ++x)
          if (x * x + y * y <= rr * rr) set(x0 + x, y0 + y, c);
    } else {
      for (int t = 0; t < w * 4; ++t) set(x0 + t, y0 + t * h / (w * 4), c);
    }
  }
  // Rows of glyphs: random 5 x 7 patterns, two pixels a dot, in dark colors.
  const int rows = height / 40;
  for (int row = 0; row < rows; row += 3)
    for (int col = 0; col < width / 14 - 1; ++col) {
      if (r.Next() % 5 == 0) continue;  // spaces
      const std::uint32_t bits = r.Next();
      for (int gy = 0; gy < 7; ++gy)
        for (int gx = 0; gx < 5; ++gx)
          if ((bits >> ((gy * 5 + gx) % 32)) & 1)
            for (int dy = 0; dy < 2; ++dy)
              for (int dx = 0; dx < 2; ++dx) set(col * 14 + gx * 2 + dx, row * 40 + gy * 2 + dy, 216 + 2);
    }
  return out;
}

// The graphic as an RLE8 file: runs of two or more equal bytes, everything else in
// absolute runs (single bytes as runs of one), an end of line per row.
bool WriteRle8Bmp(const std::string& path, int width, int height, const std::vector<unsigned char>& pixels,
                  const std::vector<unsigned char>& palette) {
  std::vector<unsigned char> data;
  for (int y = height - 1; y >= 0; --y) {
    const unsigned char* row = &pixels[static_cast<std::size_t>(y) * width];
    int x = 0;
    while (x < width) {
      int run = 1;
      while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
      if (run >= 2) {
        data.insert(data.end(), {static_cast<unsigned char>(run), row[x]});
        x += run;
        continue;
      }
      int literal = 1;  // up to the next pair of equal bytes
      while (x + literal < width && literal < 255 &&
             !(x + literal + 1 < width && row[x + literal] == row[x + literal + 1]))
        ++literal;
      if (literal < 3) {
        for (int i = 0; i < literal; ++i) data.insert(data.end(), {1, row[x + i]});
      } else {
        data.insert(data.end(), {0, static_cast<unsigned char>(literal)});
        data.insert(data.end(), row + x, row + x + literal);
        if (literal & 1) data.push_back(0);
      }
      x += literal;
    }
    data.insert(data.end(), {0, 0});
  }
  data.insert(data.end(), {0, 1});

  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const unsigned offset = 14 + 40 + 256 * 4;
  PutHeaders(f, offset, static_cast<unsigned>(data.size()), 40, width, height, 8, 1 /* BI_RLE8 */, 256);
  for (unsigned i = 0; i < 256; ++i) {
    std::fputc(palette[i * 3 + 2], f);
    std::fputc(palette[i * 3 + 1], f);
    std::fputc(palette[i * 3], f);
    std::fputc(0, f);
  }
  std::fwrite(data.data(), 1, data.size(), f);
  return std::fclose(f) == 0;
}

// The photo as a 32-bit file with a V5 header: bit fields 8-8-8-8 (alpha on top).
bool WriteBitFields32Bmp(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const unsigned offset = 14 + 124;
  const unsigned size = static_cast<unsigned>(width) * 4 * height;
  PutHeaders(f, offset, size, 124, width, height, 32, 3 /* BI_BITFIELDS */, 0);
  for (unsigned m : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) Put32(f, m);
  Put32(f, 0x73524742);                         // 'sRGB'
  for (int i = 0; i < 9 + 3; ++i) Put32(f, 0);  // endpoints, gamma
  Put32(f, 4);                                  // intent: pictures
  for (int i = 0; i < 3; ++i) Put32(f, 0);      // profile data, size, reserved
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 4);
  for (int y = height - 1; y >= 0; --y) {
    const unsigned char* src = &rgb[static_cast<std::size_t>(y) * width * 3];
    for (int x = 0; x < width; ++x) {
      row[x * 4] = src[x * 3 + 2];
      row[x * 4 + 1] = src[x * 3 + 1];
      row[x * 4 + 2] = src[x * 3];
      row[x * 4 + 3] = 255;
    }
    std::fwrite(row.data(), 1, row.size(), f);
  }
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: makepictures WIDTH HEIGHT DIR\n");
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  const std::string dir = argv[3];
  if (width < 16 || height < 16) return 2;
  const std::vector<unsigned char> photo = Photo(width, height);
  if (!WriteBmp(dir + "/photo.bmp", width, height, 24, photo, {})) return 1;
  if (std::FILE* f = std::fopen((dir + "/photo.rgb").c_str(), "wb")) {
    std::fwrite(photo.data(), 1, photo.size(), f);
    if (std::fclose(f) != 0) return 1;
  } else {
    return 1;
  }
  if (!WriteBitFields32Bmp(dir + "/photo32.bmp", width, height, photo)) return 1;
  const std::vector<unsigned char> graphic = Graphic(width, height);
  if (!WriteBmp(dir + "/graphic.bmp", width, height, 8, graphic, GraphicPalette())) return 1;
  if (!WriteRle8Bmp(dir + "/graphic-rle8.bmp", width, height, graphic, GraphicPalette())) return 1;
  return 0;
}
