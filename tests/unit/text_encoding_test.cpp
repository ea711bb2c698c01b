// text_encoding_test.cpp: Latin-1 and UTF-8, and controls shown as text.
#include <gtest/gtest.h>

#include <string>

#include "text/text_encoding.h"

namespace zarn {
namespace {

TEST(ShowControls, ControlsThatDriveATerminalBecomeText) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain \xE9t\xE9 text", "plain \xE9t\xE9 text"},
        {"\x1B[2J\x1B]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"tab\tand\r\nbreak\nend", "tab\tand\r\nbreak\nend"},  // layout stays
        {"over\rwrite\r", "over\\x0Dwrite\\x0D"},                // a lone CR would hide text
        {"back\bspace\x7F", "back\\x08space\\x7F"},
        {"\x9B" "31m\x85\xA0", "\\x9B31m\\x85\xA0"},              // C1 controls; no-break space stays
    };
    for (const Case& c : cases) EXPECT_EQ(ShowControls(c.in), c.out) << c.in;
}

// Names and arguments reach JSON and the terminal as valid UTF-8 whatever they held.
TEST(AsUtf8, KeepsUtf8AndWidensAnythingElse) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain", "plain"},
        {"r\xC3\xADo/\xE6\xB2\xB3.zarn", "r\xC3\xADo/\xE6\xB2\xB3.zarn"},  // UTF-8 beyond Latin-1 stays
        {"r\xEDo.zarn", "r\xC3\xADo.zarn"},                                // Latin-1
        {"\xC3", "\xC3\x83"},                                              // a cut sequence
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                                  // an overlong form
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},                      // a surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(AsUtf8(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace zarn
