// palette_play_test.cpp: the grid palettes and code scaling, the settings
// keys, the play flags and boxes, and the hint markup.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/hint_markup.h"
#include "common/palette.h"
#include "common/play_state.h"
#include "common/settings_section.h"

using namespace zarn;
using namespace zarn::modelwin;

TEST(Palette, RampsAndShades) {
    const Palette grey = GreyRamp();
    // Grey runs from white at 0 to black at 255.
    EXPECT_EQ(grey[0], (Rgb{255, 255, 255}));
    EXPECT_EQ(grey[255], (Rgb{0, 0, 0}));
    // Topography goes from green at 0 to yellow at 128, then toward brown at 255, with half-way
    // values rounded to even.
    const Palette topo = TopographyPalette();
    EXPECT_EQ(topo[0], (Rgb{0, 128, 0}));
    EXPECT_EQ(topo[127], (Rgb{254, 255, 0}));
    EXPECT_EQ(topo[128], (Rgb{255, 255, 0}));  // 319 - 64
    EXPECT_EQ(topo[129], (Rgb{254, 254, 0}));  // Round(254.5) halves to even
    EXPECT_EQ(topo[131], (Rgb{254, 252, 0}));  // Round(253.5) = 254
    EXPECT_EQ(topo[255], (Rgb{192, 128, 0}));  // Round(191.5) = 192
    // With 3 species red steps down by 66 from 200, giving 134 at 1 and 2 at 3.
    const Palette rich = RichnessPalette(3);
    EXPECT_EQ(rich[0].r, 200);
    EXPECT_EQ(rich[1].r, 134);
    EXPECT_EQ(rich[3].r, 2);
    EXPECT_EQ(RichnessPalette(0)[1].r, 0);
    EXPECT_EQ(RichnessPalette(300)[255].r, 200);  // step 0 for more than 200 species
    EXPECT_EQ(Shade({255, 140, 13}, 0), (Rgb{255, 140, 13}));
    // Each shade step lowers red by 18 and green by 10, and keeps blue.
    EXPECT_EQ(Shade({255, 140, 13}, 6), (Rgb{255 - 6 * 18, 140 - 60, 13}));
    // The colour word holds red in its low byte and blue in the third.
    EXPECT_EQ(FromColourWord(0x00FF8040), (Rgb{0x40, 0x80, 0xFF}));
    // Entry clamps the index to 0..255 and returns the palette's own element, not a copy.
    EXPECT_EQ(&Entry(grey, 300), &grey[255]);
    EXPECT_EQ(&Entry(grey, -4), &grey[0]);
}

TEST(Palette, ScaledCodesDivideAsRealsAndClamp) {
    // A zero maximum gives 0 whatever the value. Results above the maximum clamp to 255 and
    // negatives to 0, and the real quotient is cut to an integer, as 7.65 becomes 7.
    EXPECT_EQ(ScaledCode(0, 0), 0);
    EXPECT_EQ(ScaledCode(5, 0), 0);
    EXPECT_EQ(ScaledCode(100, 100), 255);
    EXPECT_EQ(ScaledCode(3, 100), 7);    // 3 / 0.392... = 7.65
    EXPECT_EQ(ScaledCode(1, 100), 2);    // an integer division by 100 div 255 = 0 would fail here
    EXPECT_EQ(ScaledCode(150, 100), 255);
    EXPECT_EQ(ScaledCode(-3, 100), 0);
    EXPECT_EQ(ClampedCode(1e12), 255);
    // Halves go to the even neighbour, so -0.5 gives 0.
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-0.5), 0);
}

TEST(Settings, KeysRoundTripThroughTheFileAndBadValuesFallBack) {
    const std::string path = (std::filesystem::temp_directory_path() / "modelwin_settings_test.ini").string();
    // The file is removed first so the first load fails, and it is removed again at the end.
    std::filesystem::remove(path);
    Catalogue settings;
    EXPECT_FALSE(LoadSettings(path, settings));
    SettingsSection s(settings, "KelvGrid");
    s.SetInt("Properies", 2);
    s.SetBool("CohortsVisible", true);
    s.SetText("Left", "-12");
    ASSERT_TRUE(SaveSettings(path, settings));
    Catalogue again;
    ASSERT_TRUE(LoadSettings(path, again));
    // The section name matches whatever its case: "KelvGrid" is read back as "kelvgrid".
    SettingsSection r(again, "kelvgrid");
    EXPECT_EQ(r.Int("Properies", 0), 2);
    EXPECT_TRUE(r.Bool("CohortsVisible", false));
    // Text is read as an integer too, so "-12" written as text gives -12.
    EXPECT_EQ(r.Int("Left", 0), -12);
    EXPECT_EQ(r.Int("Missing", 7), 7);
    r.SetText("Properies", "2x");
    r.SetText("CohortsVisible", "yes");
    // "2x" is not an integer and falls back to the default. Bool rejects "yes" but accepts " TRUE
    // " with spaces and upper case.
    EXPECT_EQ(r.Int("Properies", 9), 9);
    EXPECT_FALSE(r.Bool("CohortsVisible", false));
    r.SetText("CohortsVisible", " TRUE ");
    EXPECT_TRUE(r.Bool("CohortsVisible", false));
    std::filesystem::remove(path);
    // An empty path cannot be saved.
    EXPECT_FALSE(SaveSettings("", settings));
}

TEST(PlayState, ActionsRefreshAndBoxes) {
    // When idle, every play action is offered and pause is not. When running and paused, the play
    // actions are withdrawn, and pause is offered and checked.
    const SimulationActions idle = ActionsFor(false, false);
    EXPECT_TRUE(idle.play && idle.playN && idle.playHidden);
    EXPECT_FALSE(idle.pause);
    const SimulationActions paused = ActionsFor(true, true);
    EXPECT_FALSE(paused.play || paused.playN || paused.playHidden);
    EXPECT_TRUE(paused.pause && paused.pauseChecked);
    // Hidden updates repaint only on the last year.
    EXPECT_TRUE(RefreshRepaints(false, true, false, true));
    EXPECT_FALSE(RefreshRepaints(true, false, true, true));
    EXPECT_TRUE(RefreshRepaints(false, false, true, false));
    EXPECT_FALSE(RefreshRepaints(false, false, false, false));

    // Box numbers are trimmed and may carry one sign. Blank text, an exponent, trailing letters or
    // a double sign give no number.
    EXPECT_EQ(BoxNumber(" 65000 "), 65000);
    EXPECT_EQ(BoxNumber("+3"), 3);
    EXPECT_EQ(BoxNumber("-4"), -4);
    for (const char* bad : {"", "  ", "1e3", "12a", "--1"}) EXPECT_FALSE(BoxNumber(bad)) << bad;
    // Years must exceed the current 10, so 10 and -1 are refused. A request of 0 gives 100, and
    // anything past the int32 range is cut to INT32_MAX.
    EXPECT_EQ(AcceptedYears(10, 65000), 65000);
    EXPECT_EQ(AcceptedYears(10, 0), 100);
    EXPECT_FALSE(AcceptedYears(10, 10));
    EXPECT_FALSE(AcceptedYears(10, -1));
    EXPECT_EQ(AcceptedYears(10, 1LL << 40), INT32_MAX);
    // A step of 0 and a step equal to the first value are both refused.
    EXPECT_EQ(AcceptedStep(1, 5), 5);
    EXPECT_FALSE(AcceptedStep(1, 0));
    EXPECT_FALSE(AcceptedStep(5, 5));
}

TEST(PlayState, BetweenYearsWaitsWhilePausedUntilResumedOrStopped) {
    // BetweenYears pumps messages while paused and returns true once resumed, false once stopped.
    // When not paused it pumps exactly once.
    bool running = true, paused = true;
    int pumps = 0;
    // The third message resumes.
    EXPECT_TRUE(BetweenYears(running, paused, [&] { if (++pumps == 3) paused = false; }, nullptr));
    EXPECT_EQ(pumps, 3);
    paused = true;
    pumps = 0;
    EXPECT_FALSE(BetweenYears(running, paused, [&] { if (++pumps == 2) running = false; }, nullptr));
    running = true;
    paused = false;
    pumps = 0;
    EXPECT_TRUE(BetweenYears(running, paused, [&] { ++pumps; }, nullptr));
    EXPECT_EQ(pumps, 1);
}

TEST(HintMarkup, TagsLineBreaksAndEscapes) {
    // CRLF becomes one newline in plain text. Tags are dropped from plain text, upper case
    // included.
    const std::string m = "Cell: 3, 4\r\n<b>Pinus -</b> <B>Imm:</b> Low <x>a&b<i>c";
    EXPECT_EQ(HintPlain(m), "Cell: 3, 4\nPinus - Imm: Low a&bc");
    // In HTML the line break becomes <br>, spaces in bold become &nbsp;, "&" is escaped, an
    // unknown tag is dropped, and an unclosed <i> is closed at the end.
    const std::string html = HintHtml(m);
    EXPECT_NE(html.find("<br><b>Pinus&nbsp;-</b>"), std::string::npos) << html;
    EXPECT_NE(html.find("a&amp;b<i>c</i>"), std::string::npos) << html;
    EXPECT_EQ(html.find("<x>"), std::string::npos);
    // An unfinished tag at the end of the text is dropped.
    EXPECT_EQ(HintPlain("open <b"), "open ");
}
