#include <memory>
#include <string>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include "platform/base/LastError.h"
#include "platform/nls/Locale.h"
#include "platform/nls/Nls.h"
#include "platform/text/Cp932.h"

namespace {

struct CollatorCloser {
    void operator()(UCollator* c) const { ucol_close(c); }
};

// A collator per thread: ICU collators are not meant to be shared while in use.
UCollator* JapaneseCollator() {
    thread_local std::unique_ptr<UCollator, CollatorCloser> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* c = ucol_open("ja", &status);
        if (U_FAILURE(status)) {
            ucol_close(c);
            c = nullptr;
        } else {
            // Every difference counts, kana type and width included, as the platform compares
            // when no flag says otherwise; case is ignored by folding beforehand.
            ucol_setStrength(c, UCOL_IDENTICAL);
        }
        return std::unique_ptr<UCollator, CollatorCloser>(c);
    }();
    return collator.get();
}

// CP932 bytes to UTF-16, case-folded when asked; false when the bytes are not CP932 text.
bool ToUtf16(const char* text, int length, bool fold, std::u16string& out) {
    quillon::ConversionResult utf8 = quillon::Cp932ToUtf8(std::string_view(text, length));
    if (!utf8.ok) {
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = 0;
    u_strFromUTF8(nullptr, 0, &needed, utf8.text.data(), static_cast<int32_t>(utf8.text.size()),
                  &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return false;
    }
    std::u16string plain(needed, u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8(plain.data(), needed, nullptr, utf8.text.data(),
                  static_cast<int32_t>(utf8.text.size()), &status);
    if (U_FAILURE(status)) {
        return false;
    }
    if (!fold) {
        out = std::move(plain);
        return true;
    }
    // Folding can lengthen a string (ß becomes ss), so ask for the size first.
    status = U_ZERO_ERROR;
    int32_t foldedLength =
        u_strFoldCase(nullptr, 0, plain.data(), needed, U_FOLD_CASE_DEFAULT, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return false;
    }
    out.assign(foldedLength, u'\0');
    status = U_ZERO_ERROR;
    u_strFoldCase(out.data(), foldedLength, plain.data(), needed, U_FOLD_CASE_DEFAULT, &status);
    return U_SUCCESS(status);
}

} // namespace

int CompareStringA(LCID locale, DWORD flags, LPCSTR string1, int length1, LPCSTR string2,
                   int length2) {
    if (string1 == nullptr || string2 == nullptr || length1 < -1 || length2 < -1 ||
        !quillon::nls::IsJapaneseLocale(locale)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if ((flags & ~NORM_IGNORECASE) != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    if (length1 == -1) {
        length1 = static_cast<int>(std::char_traits<char>::length(string1));
    }
    if (length2 == -1) {
        length2 = static_cast<int>(std::char_traits<char>::length(string2));
    }
    bool fold = (flags & NORM_IGNORECASE) != 0;
    std::u16string a;
    std::u16string b;
    if (!ToUtf16(string1, length1, fold, a) || !ToUtf16(string2, length2, fold, b)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    UCollator* collator = JapaneseCollator();
    if (collator == nullptr) {
        SetLastError(ERROR_GEN_FAILURE);
        return 0;
    }
    switch (ucol_strcoll(collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                         static_cast<int32_t>(b.size()))) {
    case UCOL_LESS:
        return CSTR_LESS_THAN;
    case UCOL_EQUAL:
        return CSTR_EQUAL;
    default:
        return CSTR_GREATER_THAN;
    }
}
