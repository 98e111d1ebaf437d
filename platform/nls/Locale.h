#pragma once
// The one locale this system speaks: Japanese, whichever way a caller names it.

#include "platform/nls/Nls.h"

namespace quillon::nls {

inline bool IsJapaneseLocale(LCID locale) {
    // 0 is the neutral locale, which means the user's.
    return locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT ||
           locale == LOCALE_JAPANESE || locale == 0;
}

} // namespace quillon::nls
