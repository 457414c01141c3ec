// Runs the generator itself: it must repeat itself exactly, and refuse to
// make a menu without the right font.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "AssetFiles.h"

namespace assets_test {
namespace {

namespace fs = std::filesystem;

// Every file the game loads, from the game's own list.
std::set<std::string> AllFiles() {
  // Pictures and sounds share one set, so a name listed twice counts once.
  std::set<std::string> files;
  for (const krel::Picture id : krel::kAllPictures) files.insert(krel::FileOf(id));
  for (const krel::Sound id : krel::kAllSounds) files.insert(krel::FileOf(id));
  return files;
}

class ScratchDir {
 public:
  ScratchDir() {
    // mkdtemp fills in the XXXXXX in place and creates the directory; on failure path_ stays
    // empty, which every test checks before use.
    std::string tmpl = (fs::temp_directory_path() / "krel_assets_XXXXXX").string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~ScratchDir() {
    // Removal errors are swallowed, so the destructor never throws.
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

struct GeneratorRun {
  int status = -1;
  std::string output;
};

// fontconfig's caches would be reported as leaks by a sanitized generator.
GeneratorRun RunGenerator(const fs::path& out, const std::string& env = "") {
  // env sets the variables for the generator alone; single quotes guard the paths from the shell,
  // and 2>&1 brings its error messages into output.
  const std::string cmd =
      "env ASAN_OPTIONS=detect_leaks=0 " + env + " '" KREL_ASSETGEN "' '" + out.string() + "' 2>&1";
  GeneratorRun run;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return run;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) run.output.append(buf, n);
  const int status = pclose(p);
  // A generator killed by a signal counts as -1, the same as a failed popen.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(Generator, GivesTheSameBytesEveryRun) {
  ScratchDir dir;
  ASSERT_FALSE(dir.Path().empty());
  // The generator is pointed at an out folder that does not exist yet.
  const GeneratorRun run = RunGenerator(dir.Path() / "out");
  ASSERT_EQ(run.status, 0) << run.output;
  std::set<std::string> written;
  for (const auto& entry : fs::directory_iterator(dir.Path() / "out"))
    written.insert(entry.path().filename().string());
  // Compares names only; the loop below compares contents.
  EXPECT_EQ(written, AllFiles()) << "the files the game loads, and nothing else";
  for (const std::string& name : AllFiles()) {
    // The copies at AssetPath come from an earlier run, so equal bytes show two runs agree
    // exactly.
    const auto built = ReadBytes(AssetPath(name));
    const auto again = ReadBytes((dir.Path() / "out" / name).string());
    ASSERT_FALSE(built.empty()) << name;
    EXPECT_TRUE(built == again) << name << " differs between runs";
  }
}

void WriteFontConfig(const fs::path& file, const fs::path& fontDir) {
  std::ofstream f(file);
  f << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
  if (!fontDir.empty()) f << "<dir>" << fontDir.string() << "</dir>\n";
  // The font cache goes inside the scratch directory, so it is removed with it.
  f << "<cachedir>" << (file.parent_path() / "cache").string() << "</cachedir>\n</fontconfig>\n";
}

struct MissingFontCase {
  const char* what;
  const char* onlyFont;  // the one font fontconfig may see; none when empty
};
void PrintTo(const MissingFontCase& c, std::ostream* os) {
  *os << c.what;
}
const MissingFontCase kMissingFonts[] = {
    {"NoFontsAtAll", ""},
    {"OnlyARegularFace", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
};

class GeneratorWithoutFont : public ::testing::TestWithParam<MissingFontCase> {};

TEST_P(GeneratorWithoutFont, FailsWithAClearMessageAndWritesNothing) {
  const MissingFontCase& c = GetParam();
  ScratchDir dir;
  ASSERT_FALSE(dir.Path().empty());
  fs::path fontDir;
  // Without a font path fontconfig is given no font directory at all; with one, a directory
  // holding only a link to that font.
  if (*c.onlyFont) {
    if (!fs::exists(c.onlyFont)) GTEST_SKIP() << c.onlyFont << " is not installed";
    fontDir = dir.Path() / "fonts";
    fs::create_directories(fontDir);
    fs::create_symlink(c.onlyFont, fontDir / fs::path(c.onlyFont).filename());
  }
  WriteFontConfig(dir.Path() / "fonts.conf", fontDir);
  const GeneratorRun run = RunGenerator(
      dir.Path() / "out", "FONTCONFIG_FILE='" + (dir.Path() / "fonts.conf").string() + "'");
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find("font"), std::string::npos) << run.output;
  // Not even an empty out folder may remain.
  EXPECT_FALSE(fs::exists(dir.Path() / "out")) << "left a partial set of assets behind";
}

INSTANTIATE_TEST_SUITE_P(Assets, GeneratorWithoutFont, ::testing::ValuesIn(kMissingFonts),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(Generator, RefusesToRunWithoutAnOutputFolder) {
  // With no argument the generator has no output folder; its output is thrown away and only the
  // exit status is checked.
  const std::string cmd = "env ASAN_OPTIONS=detect_leaks=0 '" KREL_ASSETGEN "' >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace assets_test
