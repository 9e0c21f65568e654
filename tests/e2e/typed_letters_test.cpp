// SPDX-License-Identifier: MIT
// Letters of European keyboards typed into the real program, in the locales it supports:
// each is a character and never a key, in every place of the program, whatever its code
// page 437 number. One run per locale types the whole list in the menu, in each field of
// the editor and in the listing.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/code_page_437.h"
#include "tests/e2e/private_locale.h"
#include "tests/e2e/tessaringovale_screen.h"
#include "tests/e2e/vterm_session.h"
#include "tests/support/national_letters.h"
#include "tests/support/netsub_records.h"
#include "tests/support/temp_dir.h"

namespace {

using e2e::BackAtTheMenu;
using e2e::EditorShown;
using e2e::MenuShown;
using e2e::VtermSession;
using testing_support::ReadFileBytes;
using namespace std::chrono_literals;

bool ListingShown(const VtermSession& s) { return s.Text(9, 6, 10) == "   Net Sub"; }

// How a terminal in each locale sends the letters: one entry per key press.
using Presses = std::vector<std::string>;

Presses Utf8Presses() {
  Presses presses;
  for (const char32_t letter : testing_support::kNationalLetters) {
    std::string bytes;
    dos::AppendUtf8(bytes, letter);
    presses.push_back(bytes);
  }
  return presses;
}

// The letters the character set has, each as its one byte there.
Presses SingleBytePresses(bool (*has)(char32_t), std::uint8_t (*byte_of)(char32_t)) {
  Presses presses;
  for (const char32_t letter : testing_support::kNationalLetters)
    if (has(letter)) presses.emplace_back(1, static_cast<char>(byte_of(letter)));
  return presses;
}

bool InLatin1(char32_t c) { return c < 0x100; }
std::uint8_t Latin1Byte(char32_t c) { return static_cast<std::uint8_t>(c); }

bool InCp437(char32_t c) {
  for (int b = 0x80; b < 0x100; ++b)
    if (dos::Cp437Glyph(static_cast<std::uint8_t>(b)) == c) return true;
  return false;
}
std::uint8_t Cp437Byte(char32_t c) {
  for (int b = 0x80; b < 0x100; ++b)
    if (dos::Cp437Glyph(static_cast<std::uint8_t>(b)) == c) return static_cast<std::uint8_t>(b);
  return 0;
}

struct LocaleCase {
  const char* locale;
  const char* source;  // for localedef; nullptr: the locale is always there
  const char* charmap;
  Presses presses;
};

std::string Joined(const Presses& presses) {
  std::string all;
  for (const std::string& p : presses) all += p;
  return all;
}

std::vector<LocaleCase> Cases() {
  // Latin-1 and the C locale get more single bytes: those of code page 437's letters and
  // box glyphs (ä 0x84, ╔ 0xC9, ─ 0xC4, ╝ 0xBC, à 0x85, á 0xA0, ü 0x81), as a terminal
  // sends them when it sends 8-bit bytes (or Alt-D as 0xE4).
  const Presses eight_bit = {"\x84", "\xc9", "\xc4", "\xbc", "\x85", "\xa0", "\x81", "\xe4"};
  Presses latin1 = SingleBytePresses(InLatin1, Latin1Byte);
  latin1.insert(latin1.end(), eight_bit.begin(), eight_bit.end());
  return {
      {"C.UTF-8", nullptr, nullptr, Utf8Presses()},
      {"de_DE.ISO-8859-1", "de_DE", "ISO-8859-1", latin1},
      {"en_US.IBM437", "en_US", "IBM437", SingleBytePresses(InCp437, Cp437Byte)},
      {"C", nullptr, nullptr, eight_bit},
  };
}

TEST(TypedLetters, AreTextNeverKeysInTheMenuTheFieldsAndTheListing) {
  testing_support::ScopedTempDir dir;
  const std::filesystem::path locales = dir.path() / "locales";
  for (const LocaleCase& c : Cases()) {
    SCOPED_TRACE(c.locale);
    if (c.source != nullptr && !e2e::MakePrivateLocale(locales, c.locale, c.source, c.charmap)) {
      ADD_FAILURE() << "localedef cannot make " << c.locale;  // deps.sh installs its sources
      continue;
    }
    const std::vector<std::uint8_t> list =
        testing_support::BytesOfRecords(testing_support::NumberedNetSubs(25));
    testing_support::WriteFileBytes("netsubs.dat", list);
    VtermSession::Options options;
    options.locale = c.locale;
    options.utf8 = c.locale == std::string("C.UTF-8");
    options.environment = {{"LOCPATH", locales.string()}};
    VtermSession s(TSV_TESSARINGOVALE, options);
    const std::string letters = Joined(c.presses);

    // The menu: no letter chooses or moves, so Enter opens the editor.
    ASSERT_TRUE(s.WaitUntil(MenuShown));
    s.Send(letters);
    s.WaitForQuiet(100ms);
    ASSERT_FALSE(s.WaitForExit(0ms)) << "a letter quit";
    s.Send("\r");
    ASSERT_TRUE(s.WaitUntil(EditorShown));

    // Each field refuses every letter with a beep and keeps the rest of the word.
    s.WaitForQuiet(50ms);
    const int bells = s.Bells();
    s.Send("4" + letters + "2\t");
    s.Send("Jos" + letters + "e\t");
    s.Send("x" + letters + "y");
    s.PressFunctionKey(10);
    ASSERT_TRUE(s.WaitUntil(BackAtTheMenu));
    EXPECT_EQ(s.Bells() - bells, 3 * static_cast<int>(c.presses.size()));

    // The listing pages on at every letter and leaves after the last page.
    s.Send("l");
    ASSERT_TRUE(s.WaitUntil(ListingShown));
    for (const char* first_line : {"10  Sub 10", "20  Sub 20"}) {
      s.Send(c.presses[1]);  // ╔ (PgUp's code 201) where the character set has it
      ASSERT_TRUE(s.WaitForText(5, 8, first_line)) << s.Text(5, 8, 10);
    }
    s.Send(c.presses[0]);  // ä (the right button's code 132)
    ASSERT_TRUE(s.WaitUntil([](const VtermSession& v) { return MenuShown(v) && !ListingShown(v); }));

    s.Send("q");
    EXPECT_EQ(s.WaitForExit(), 0);
    std::vector<std::uint8_t> saved = list;
    const std::vector<std::uint8_t> typed = testing_support::RecordBytes(42, "Jose", "xy");
    saved.insert(saved.end(), typed.begin(), typed.end());
    EXPECT_EQ(ReadFileBytes("netsubs.dat"), saved);
  }
}

}  // namespace
