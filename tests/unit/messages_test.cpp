// messages_test.cpp: the message tables, FormatMessage and the text formatter.
#include "interp/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "text/catalogue.h"

namespace zarn {
namespace {

// A freshly built MessageTables already holds English texts in error, info and errorFunc, before
// any catalogue is loaded.
TEST(MessageTables, StartWithTheEnglishTexts) {
    const MessageTables t;
    EXPECT_EQ(t.error[31], "Variable %s does not exist.");
    EXPECT_EQ(t.error[53], "Ilegal character [%s].");
    EXPECT_EQ(t.info[0], "Exec source line: %d");
    EXPECT_EQ(t.info[17], "Function defined by user");
    EXPECT_EQ(t.errorFunc[0], "There are no variables defined.");
    // errorFunc holds the numbers from 101 upward at index 0 onward, so message 148 sits at index
    // 148 - 101 = 47.
    EXPECT_EQ(t.errorFunc[148 - 101], "Value [ %s ] not allowed.");
}

// Find maps 0 to 53 onto error and 101 to 148 onto errorFunc (minus 101). The numbers just outside
// each range (-1, 54, 100, 149) give nullptr.
TEST(MessageTables, FindCoversBothNumberRanges) {
    const MessageTables t;
    struct Case {
        int number;
        const std::string* text;
    } const cases[] = {
        {0, &t.error[0]},         {53, &t.error[53]},   {101, &t.errorFunc[0]},
        {148, &t.errorFunc[47]},  {-1, nullptr},        {54, nullptr},
        {100, nullptr},           {149, nullptr},
    };
    // Comparing pointers rather than texts checks that Find returns the table's own entry, not a
    // copy; the streamed number labels a failing case.
    for (const Case& k : cases) EXPECT_EQ(t.Find(k.number), k.text) << k.number;
}

// Every result starts with "Error: n" and CRLF, then the text with first and second put in its
// placeholders. A number without a text (0, 999, -3) uses message 0, which adds both parameters in
// brackets on lines of their own. In case 115 the escaped backslash-n in the second parameter
// becomes CRLF, and the "%s" inside the first parameter is not expanded again.
TEST(FormatMessage, BuildsTheErrorLineAndTheText) {
    const MessageTables t;
    struct Case {
        int number;
        const char *first, *second, *expected;
    } const cases[] = {
        {31, "[x]", "", "Error: 31\r\nVariable [x] does not exist."},
        {0, "a", "b", "Error: 0\r\nError 0 not defined.\r\n[ a ]\r\n[ b ]"},
        {49, "m", "2 x 3", "Error: 49\r\nDimensions incorrect of the matrix for the parameter m\r\n2 x 3."},
        {19, "ignored", "", "Error: 19\r\n"},
        {33, "", "", "Error: 33\r\nIncompatible types."},
        {38, "second", "c", "Error: 38\r\nIncorrect parameter type in the second parameter of the function [ c ]."},
        {115, "a %s b", "c\\nd", "Error: 115\r\nTraslation error\r\nOriginal message: a %s b\r\nTranslated message : c\r\nd"},
        {132, "12", "", "Error: 132\r\nError in line [ 12 ]:"},
        {999, "p", "q", "Error: 999\r\nError 999 not defined.\r\n[ p ]\r\n[ q ]"},
        {-3, "", "", "Error: -3\r\nError -3 not defined.\r\n[  ]\r\n[  ]"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(FormatMessage(t, k.number, k.first, k.second), k.expected) << k.number;
}

// Each parameter is cut to 128 characters before it is put in, both in a numbered text and in the
// message-0 fallback: 200 'v's become 128.
TEST(FormatMessage, CutsParametersTo128Characters) {
    const MessageTables t;
    const std::string longName(200, 'v');
    const std::string cut(128, 'v');
    EXPECT_EQ(FormatMessage(t, 31, longName, ""), "Error: 31\r\nVariable " + cut + " does not exist.");
    EXPECT_EQ(FormatMessage(t, 0, longName, longName),
              "Error: 0\r\nError 0 not defined.\r\n[ " + cut + " ]\r\n[ " + cut + " ]");
}

// Numbers outside both host ranges go to the optional ModelMessage. When it answers nullopt, the
// usual message-0 fallback with the bracketed parameters is used.
TEST(FormatMessage, AsksTheModelForOtherNumbers) {
    const MessageTables t;
    // The model words its texts with its own parameters; the host only adds the
    // error line and the line breaks, so a "%" in them survives.
    const ModelMessage model = [](int n) -> std::optional<std::string> {
        // The source escape gives a literal backslash-n, which FormatMessage turns into CRLF;
        // "50%" reaches the result unchanged.
        if (n == 501) return "Species oak: 50% cover\\nat age 7";
        return std::nullopt;
    };
    EXPECT_EQ(FormatMessage(t, 501, "x", "y", model),
              "Error: 501\r\nSpecies oak: 50% cover\r\nat age 7");
    EXPECT_EQ(FormatMessage(t, 502, "x", "", model),
              "Error: 502\r\nError 502 not defined.\r\n[ x ]\r\n[  ]");
    // The host's own numbers never reach the model.
    EXPECT_EQ(FormatMessage(t, 37, "", "", model), "Error: 37\r\nDivision by zero.");
}

// Each of these texts is rejected by the formatter (a trailing %, a star width, more placeholders
// than parameters, an unknown letter, a positional form, a huge width). The result is then the
// error line alone, never a half-filled text.
TEST(FormatMessage, MalformedCatalogueTextGivesOnlyTheErrorLine) {
    MessageTables t;
    for (const char* bad : {"broken %", "width %*d", "%s %s %s", "%q", "%0:s", "%99999999d"}) {
        t.error[31] = bad;
        EXPECT_EQ(FormatMessage(t, 31, "a", "b"), "Error: 31\r\n") << bad;
    }
    // The fallback hands message 0 the number, first and second in that order, and the
    // placeholders take them in order: "%s %d %s" gives "999 a b".
    t.error[0] = "%s %d %s";  // a translated message 0 with its placeholders moved
    EXPECT_EQ(FormatMessage(t, 999, "a", "b"), "Error: 999\r\n999 a b");
}

TEST(FormatMessage, SpanishTextsAfterLoading) {
    MessageTables t;
    Catalogue es;
    // ASSERT ends the test if the built-in catalogue or its tables fail to load, so the EXPECTs
    // below never compare against the English defaults.
    ASSERT_TRUE(es.LoadBuiltIn(2));
    ASSERT_TRUE(LoadMessageTables(es, t));
    EXPECT_EQ(FormatMessage(t, 31, "[x]", ""),
              "Error: 31\r\nError de Ejecuci\xF3n 31: Variable [x] no existe.");
    EXPECT_EQ(FormatMessage(t, 0, "a", "b"), "Error: 0\r\nError 0 no definido\r\n[ a ]\r\n[ b ].");
}

// Every argument arrives as text and is converted by its placeholder's letter. %d falls back to
// the raw text when it doesn't parse, still padded to the width ("   x"). A double out of range
// ("1e400") passes through as written. %x of -1 gives eight hex digits. Arguments beyond the
// placeholders are ignored, and bytes above 127 pass through untouched.
TEST(FormatText, PlaceholdersTakeTheTextsInOrder) {
    struct Case {
        const char* format;
        std::initializer_list<std::string_view> args;
        const char* expected;
    } const cases[] = {
        {"Row: %3d, Column: %3d , Value: %f", {"4", "12", "2.5"}, "Row:   4, Column:  12 , Value: 2.500000"},
        {"* %-48s *", {"ZARN"}, "* ZARN                                             *"},
        {"[%5s][%-5s][%.2s]", {"ab", "cd", "xyz"}, "[   ab][cd   ][xy]"},
        {"%05d|%-5d|%+d|% d|%.3d", {"-42", "7", "7", "7", "7"}, "-0042|7    |+7| 7|007"},
        {"%d", {"not a number"}, "not a number"},
        {"%4d|", {"x"}, "   x|"},
        {"%d", {"+15"}, "15"},
        {"%d", {"-9223372036854775808"}, "-9223372036854775808"},
        {"%x %X %x", {"255", "255", "-1"}, "ff FF ffffffff"},
        {"%.2f %f %8.3f", {"3.14159", "-0", "2"}, "3.14 -0.000000    2.000"},
        {"%e %g %G", {"12345", "0.0001", "1e-20"}, "1.234500e+04 0.0001 1E-20"},
        {"%010.2f", {"-1.5"}, "-000001.50"},
        {"%f", {"1e400"}, "1e400"},
        {"%f %f", {"inf", "nan"}, "inf nan"},
        {"100%% %s", {"done"}, "100% done"},
        {"no placeholders", {"unused", "texts"}, "no placeholders"},
        {"", {}, ""},
        {"\xBF%s?", {"Salir"}, "\xBFSalir?"},
    };
    for (const Case& k : cases) EXPECT_EQ(FormatText(k.format, k.args), k.expected) << k.format;
}

// Any malformed format empties the whole result. This covers a lone or trailing %, flags, width or
// precision with no letter, a star, a positional form, too few arguments ("%s %s" with one), and
// widths or precisions too large.
TEST(FormatText, MalformedFormatGivesEmptyText) {
    for (const char* bad : {"%", "abc %", "%*d", "%-", "%.", "%5", "%q", "%0:s", "%s %s",
                            "%99999999999d", "%.99999999999f", "%l"})
        EXPECT_EQ(FormatText(bad, {"a"}), "") << bad;
}

// ConversionLetters returns one letter per placeholder in order. It skips flags, widths, precision
// and "%%", so "100%%" gives nothing. A trailing lone "%" adds nothing, while "%*d" and "%0:s"
// still yield d and s.
TEST(ConversionLetters, SkipFlagsWidthsAndDoubledPercent) {
    struct Case {
        const char *format, *letters;
    } const cases[] = {
        {"Row: %3d, Column: %3d , Value: %f", "ddf"},
        {"%-48s %s", "ss"},
        {"%.2f%%%x", "fx"},
        {"100%%", ""},
        {"%*d %0:s", "ds"},
        {"end %", ""},
        {"no placeholders", ""},
    };
    for (const Case& k : cases) EXPECT_EQ(ConversionLetters(k.format), k.letters) << k.format;
}

}  // namespace
}  // namespace zarn
