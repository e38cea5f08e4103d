// The error numbers of the error table. The table layer reports its failures with these, the
// toolkit reports its own with them, and the error display looks their texts up by them
// (error_text in error_hook.h). No other file writes an error number as a bare number.
#pragma once

namespace tables {

enum ErrorNumber : int {
    kErrorNone = 0,
    kErrorCreatingFile = 100,
    kErrorOpeningFile = 120,
    kErrorReadingFile = 140,
    kErrorSeekingFile = 150,
    kErrorWritingFile = 160,
    kErrorClosingFile = 180,
    kErrorRemovingFile = 190,
    kErrorNotADatabase = 200,
    kErrorNoOpenDatabase = 240,
    kErrorRecordTooLarge = 260,
    kErrorUnrecognizedField = 270,
    kErrorBuildingIndex = 300,
    kErrorClosingIndex = 310,
    kErrorNotAnIndex = 320,
    kErrorIndexOutOfDate = 330,
    kErrorIndexRecordMissing = 335,
    kErrorKeyNotUnique = 340,
    kErrorKeyIsLogical = 350,
    kErrorKeyChanged = 360,
    kErrorKeyTooLong = 370,
    kErrorSeekWithoutIndex = 380,
    kErrorLockingFile = 400,
    kErrorUnlockingFile = 450,
    kErrorNoDatabaseForExpression = 500,
    kErrorNullExpression = 510,
    kErrorIllegalDate = 515,
    kErrorExpectingCommaOrBracket = 520,
    kErrorIncompleteExpression = 530,
    kErrorExpressionOverflow = 540,
    kErrorWrongType = 550,
    kErrorRightBracketMissing = 560,
    kErrorUnrecognizedFunction = 570,
    kErrorUnrecognizedOperator = 575,
    kErrorUnrecognizedValue = 580,
    kErrorUnterminatedString = 590,
    kErrorWrongParameterCount = 595,
    kErrorMemoEditor = 600,
    kErrorMemoNameInconsistent = 620,
    kErrorMemoEntryTooLarge = 640,
    kErrorIllegalWindow = 700,
    kErrorIllegalRelatedDatabase = 800,
    kErrorNoControllingDatabase = 820,
    kErrorRelatingDatabases = 840,
    kErrorOutOfMemory = 900,
    kErrorMemoryAllocation = 920,
    kErrorOverwrittenMemory = 950,
    kErrorNoErrorWindow = 980,
    kErrorSortMemory = 1000,
    kErrorSortTooManyRecords = 1010,
};

// Whether a result is an error number rather than one of the small status values (0, 1, 2, 3)
// that the index and file operations return besides their error numbers.
constexpr bool is_error_number(int result) {
    return result >= kErrorCreatingFile;
}

}  // namespace tables
