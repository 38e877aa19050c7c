/*
 * Checks the texts that result codes turn into, without starting an engine. One test pins exact
 * wording for chosen codes, the other checks that the engine's own codes have a text at all.
 */
#include "engine/EngineApi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ResultText, FixedCodesKeepTheirExactTexts)
{
    // The trailing and double spaces are part of the expected texts. The last rows show that codes
    // outside the table, below or above, give the same text as 98.
    const struct {
        engine::Result code;
        const char* text;
    } table[] = {
        {0, "No errors."},
        {19, "Error loading file. "},
        {20, "Couldn't perform seek operation.  This is a limitation of the medium (ie netstreams) or the file format. "},
        {23, "File not found. "},
        {25, "Unsupported file or audio format. "},
        {36, "An invalid object handle was used. "},
        {37, "An invalid parameter was passed to this function. "},
        {52, "Couldn't connect to the specified host. "},
        {54, "The specified URL couldn't be resolved. "},
        {98, "Unknown error."},
        {-1, "Unknown error."},
        {1000, "Unknown error."},
    };
    for (const auto& row : table)
        EXPECT_EQ(std::string(engine::resultText(row.code)), row.text) << "code " << row.code;
}

TEST(ResultText, OurOwnCodesHaveTextsInsideTheTable)
{
    // The range leaves out 0, which means no error, and 98, the unknown error.
    for (const engine::Result code : {engine::ResultNotInitialised, engine::ResultAlreadyInitialised, engine::ResultOutput}) {
        EXPECT_GE(code, 1);
        EXPECT_LE(code, 97);
        EXPECT_STRNE(engine::resultText(code), "Unknown error.") << "code " << code;
    }
}

} // namespace
