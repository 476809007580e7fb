// Checks texts of the built strings files: each key is in the English and the Korean file, not
// empty, translated, and `check` sees each pair for what a caller also requires of them.
#pragma once

#include "framework/LumoLocalizedStringDictMaker.h"

#include <gtest/gtest.h>

#include <string>

namespace resources_test {

// `keys`: any range of C strings.
template <typename Keys, typename Check>
void expectTranslatedTexts(const Keys& keys, Check check) {
    LumoLocalizedStringDictMaker base, korean;
    ASSERT_TRUE(base.readFile("strings/strings.xml"));
    ASSERT_TRUE(korean.readFile("strings/strings-ko.xml"));
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        const auto inBase = base.dictionary().find(key);
        const auto inKorean = korean.dictionary().find(key);
        ASSERT_NE(inBase, base.dictionary().end());
        ASSERT_NE(inKorean, korean.dictionary().end());
        EXPECT_FALSE(inBase->second.empty());
        EXPECT_NE(inKorean->second, inBase->second) << "not translated";
        check(inBase->second, inKorean->second);
    }
}

} // namespace resources_test
