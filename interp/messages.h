// messages.h: the three numbered message tables and how a message becomes text.
#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "text/catalogue.h"
#include "text/text_format.h"

namespace zarn {

// Message numbers used across the program.
enum Msg : int {
    kMsgUndefined = 0,
    kMsgInternalError = 5,
    kMsgIncompleteAllocation = 7,
    kMsgExpressionExpected = 8,
    kMsgExpectedParen = 9,
    kMsgExpectedBracket = 10,
    kMsgExpectedString = 12,
    kMsgFunctionNameExpected = 13,
    kMsgExpectedOpenParen = 14,
    kMsgEndExpected = 15,
    kMsgIncorrectVarName = 16,
    kMsgExpectedBrace = 17,
    kMsgExpectedCloseBrace = 18,
    kMsgUnknownFunction = 20,
    kMsgParamCount = 21,
    kMsgBusy = 22,
    kMsgRedefineInternal = 23,
    kMsgIncorrectAllocation = 30,
    kMsgUnknownVariable = 31,
    kMsgIndexOutside = 32,
    kMsgIncompatibleTypes = 33,
    kMsgIncompatibleMatrices = 34,
    kMsgInvalidRank = 35,
    kMsgOverflow = 36,
    kMsgDivisionByZero = 37,
    kMsgParamType = 38,
    kMsgParamDuplicated = 39,
    kMsgParamUnknown = 40,
    kMsgInvalidParamName = 42,
    kMsgIndexInteger = 43,
    kMsgFieldUndefined = 44,
    kMsgSameKind = 45,
    kMsgDimensions = 47,
    kMsgMatrixSize = 49,
    kMsgValueNotAllowed = 50,
    kMsgNameTooLong = 51,
    kMsgNameFirstLetter = 52,
    kMsgNameBadChar = 53,
    kMsgNoVariables = 101,
    kMsgNotVectors = 102,
    kMsgSameDimension = 103,
    kMsgRmWarning = 107,
    kMsgNamesSize = 108,
    kMsgFreeText = 109,  // "%s": a text of the program's own
    kMsgModelNotFound = 110,
    kMsgModelClosed = 111,
    kMsgModelLoaded = 112,
    kMsgNoModel = 113,
    kMsgExportMissing = 114,
    kMsgTranslationError = 115,
    kMsgFieldNotRemoved = 116,
    kMsgHelpUnknown = 117,
    kMsgNotImplemented = 118,
    kMsgNotRegistered = 119,
    kMsgValueRefused = 120,
    kMsgOneRow = 122,
    kMsgKindOfValue = 123,
    kMsgParProbability = 125,
    kMsgParColumns = 126,
    kMsgParHier = 127,
    kMsgUnknownScale = 128,
    kMsgFileNotOpened = 131,
    kMsgErrorInLine = 132,
    kMsgDirectoryInvalid = 134,
    kMsgLibraryInUse = 135,
    kMsgCannotCreate = 136,
    kMsgCannotRead = 137,
    kMsgReadLine = 138,
    kMsgInOutSize = 139,
    kMsgOneClass = 142,
    kMsgSmallClass = 143,
    kMsgAllEqual = 144,
    kMsgBadCell = 148,
};

// The texts of the current language. Before a catalogue is loaded they hold
// the English texts.
struct MessageTables {
    MessageTables();

    std::array<std::string, 54> error;       // 0..53
    std::array<std::string, 18> info;        // 0..17
    std::array<std::string, 48> errorFunc;   // 101..148

    // The raw text of message 0..53 or 101..148; null for any other number.
    const std::string* Find(int number) const;
};

// Informational messages the windows show.
enum Info : int {
    kInfoCell = 8,           // "Row: %3d, Column: %3d , Value: %f"
    kInfoNoValue = 9,        // "You must introduce a value"
    kInfoMouse = 10,         // "Display - x: %3d, y: %3d"
    kInfoSaveMatrix = 11,    // "Save Matrix"
    kInfoVariableName = 12,  // "Name of variable"
    kInfoOverwrite = 15,     // "Overwrite %s?"
};

// A loaded model's text for a message number the host does not own, already
// worded with the model's own parameters; nullopt when it has none.
using ModelMessage = std::function<std::optional<std::string>(int number)>;

// "Error: N" CR LF, then the message text formatted with the two parameters
// (cut to 128 characters) for its placeholders, every "\n" pair turned into
// CR LF. Numbers outside the tables are asked of modelText and its text is
// taken as it comes; without one, message 0 reports the number.
std::string FormatMessage(const MessageTables& tables, int number, std::string_view first,
                          std::string_view second, const ModelMessage& modelText = {});


// Reads MsgError 0..53, MsgInfo 0..17 and MsgErrorFunc 101..148 from the
// catalogue; false when a translation was rejected (see translationError()).
bool LoadMessageTables(Catalogue& catalogue, MessageTables& tables);
void SaveMessageTables(Catalogue& catalogue, const MessageTables& tables);

}  // namespace zarn
