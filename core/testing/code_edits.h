// Every single edit of a code, for the tests that hold a code's reader to refusing them all.
#pragma once

#include <string>
#include <utility>

#include "code_check.h"

namespace tessary::testing {

// Calls `edited` with `code` changed by one edit: every character changed to any other code
// character or to a stray one, one code character added at every place, every character lost,
// every two different neighbours swapped, and the code cut short at either end.
template <typename Edited>
void ForEverySingleEdit(const std::string& code, Edited&& edited) {
    std::string replacements(kCodeCharacters);
    replacements += " .+/=!#";
    for (std::size_t i = 0; i <= code.size(); ++i) {
        for (char added : kCodeCharacters) edited(code.substr(0, i) + added + code.substr(i));
        if (i == code.size()) break;
        for (char replacement : replacements) {
            if (replacement == code[i]) continue;
            std::string changed = code;
            changed[i] = replacement;
            edited(changed);
        }
        if (i + 1 < code.size() && code[i] != code[i + 1]) {
            std::string swapped = code;
            std::swap(swapped[i], swapped[i + 1]);
            edited(swapped);
        }
        edited(code.substr(0, i) + code.substr(i + 1));
        edited(code.substr(0, i));
        edited(code.substr(i + 1));
    }
}

}  // namespace tessary::testing
