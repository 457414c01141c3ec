// Writes the game's window icon as C++ source: the pixels of a square PNG (the
// icon drawn from dist/krel.svg at build time) as 32-bit ARGB words, row by row,
// under the names src/shell/WindowIcon.h declares.
//
//   krel_windowicon ICON.png OUT.cpp
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Icon {
  int side = 0;
  std::vector<std::uint32_t> argb;
};

Icon ReadSquarePng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
    throw std::runtime_error(path + ": " + image.message);
  if (image.width != image.height || image.width == 0) {
    png_image_free(&image);
    throw std::runtime_error(path + ": not a square picture");
  }
  image.format = PNG_FORMAT_ARGB;  // bytes A, R, G, B, whatever the file holds
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr))
    throw std::runtime_error(path + ": " + image.message);
  Icon icon;
  icon.side = static_cast<int>(image.width);
  for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
    icon.argb.push_back(std::uint32_t{bytes[i]} << 24 | std::uint32_t{bytes[i + 1]} << 16 |
                        std::uint32_t{bytes[i + 2]} << 8 | bytes[i + 3]);
  return icon;
}

std::string Source(const Icon& icon) {
  std::string out =
      "// Made at build time by krel_windowicon from dist/krel.svg.\n"
      "#include \"shell/WindowIcon.h\"\n\n"
      "namespace krel {\n\n"
      "const int kWindowIconSide = " +
      std::to_string(icon.side) +
      ";\n"
      "const std::uint32_t kWindowIconPixels[] = {\n";
  char word[16];
  for (std::size_t i = 0; i < icon.argb.size(); ++i) {
    std::snprintf(word, sizeof word, "0x%08X,", static_cast<unsigned>(icon.argb[i]));
    out += (i % 8 == 0 ? "    " : " ") + std::string(word) + (i % 8 == 7 ? "\n" : "");
  }
  return out + "};\n\n}  // namespace krel\n";
}

// Written beside the target and moved over it, so that a failed run leaves no half
// file for the next build to compile.
void WriteWhole(const std::string& path, const std::string& text) {
  const std::string part = path + ".part";
  {
    std::ofstream f(part, std::ios::binary | std::ios::trunc);
    f << text;
    if (!f.flush()) throw std::runtime_error("cannot write " + part);
  }
  std::filesystem::rename(part, path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: krel_windowicon ICON.png OUT.cpp\n");
    return 2;
  }
  try {
    WriteWhole(argv[2], Source(ReadSquarePng(argv[1])));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "krel_windowicon: %s\n", e.what());
    return 1;
  }
  return 0;
}
