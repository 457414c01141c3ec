#include <gtest/gtest.h>

#include <string>

#include "os/BoxText.h"

namespace krel {
namespace {

// A line of the given length: words of five letters, a space between.
std::string LineOf(std::size_t columns) {
  std::string line;
  while (line.size() < columns) line += line.size() % 6 == 5 ? ' ' : 'x';
  return line;
}

TEST(BoxTextTest, OnlyBreaksMadeForTheTerminalsWidthGo) {
  const std::string full = LineOf(80);
  const std::string room7 = LineOf(71) + "x";  // 72 columns: room for a word of 7 letters
  struct Case {
    std::string terminal;
    std::string box;
  };
  const Case cases[] = {
      {"", ""},
      {"krel 1.0.0\n", "krel 1.0.0"},
      // A mistake and the usage: two short lines, two lines in the box.
      {"krel: unknown option '--what'\nusage: krel [--window]\n",
       "krel: unknown option '--what'\nusage: krel [--window]"},
      // The next word would have run past column 80: the box may put it anywhere.
      {full + "\nnext words\n", full + " next words"},
      {room7 + "x\nwindow. More\n", room7 + "x window. More"},
      // It would have fitted: the break was meant.
      {room7 + "\nwindow. More\n", room7 + "\nwindow. More"},
      // Paragraphs and an indented table keep their lines, however long the line
      // before.
      {full + "\n\nnext\n", full + "\n\nnext"},
      {full + "\n  --window    start in a window\n", full + "\n  --window    start in a window"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextForABox(c.terminal), c.box) << c.terminal;
}

}  // namespace
}  // namespace krel
