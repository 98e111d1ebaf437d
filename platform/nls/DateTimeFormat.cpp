/*
 * Turns dates and times into CP932 text by way of picture strings. Both entry points check the
 * locale and buffer, then the flags, then the date or time; after that Parse splits the picture
 * into elements, FormatDate or FormatTime renders them, and Deliver copies the text out or reports
 * its size. The checks must come first, because the formatters use the fields unchecked, down to
 * indexing the day names. The parsed built-in pictures are statics shared between calls, so fields
 * are dropped from a copy.
 */
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/nls/Calendar.h"
#include "platform/nls/Locale.h"
#include "platform/nls/Nls.h"
#include "platform/text/Cp932.h"

using namespace quillon::nls;

namespace {

// The Japanese locale's texts, kept as UTF-8 here and handed out as CP932.
std::string Japanese(const char* utf8) {
    return quillon::Utf8ToCp932(utf8).text;
}

const char* const kDayNamesUtf8[] = {"日", "月", "火", "水", "木", "金", "土"};

// A picture is a run of elements (a letter repeated) and literal text; quotes make letters
// literal and '' is a quote.
struct Element {
    char letter; // 0 for literal text
    int count;
    std::string text;
};

// The letters given decide what is a field: with "dMy" an h is plain text. Neighbouring literal
// characters are gathered into one element, so two literal elements never stand side by side, and
// DropFields has at most one separator to remove before a field.
std::vector<Element> Parse(const std::string& picture, const char* letters) {
    std::vector<Element> elements;
    auto literal = [&](char c) {
        if (elements.empty() || elements.back().letter != 0) {
            elements.push_back({0, 0, {}});
        }
        elements.back().text += c;
    };
    for (std::size_t i = 0; i < picture.size();) {
        char c = picture[i];
        // The pair must be tested before the single quote, or '' would open and close an empty
        // quotation and print nothing.
        if (c == '\'' && i + 1 < picture.size() && picture[i + 1] == '\'') {
            literal('\'');
            i += 2;
        } else if (c == '\'') {
            ++i;
            while (i < picture.size()) {
                if (picture[i] == '\'') {
                    if (i + 1 < picture.size() && picture[i + 1] == '\'') {
                        literal('\'');
                        i += 2;
                        continue;
                    }
                    break;
                }
                // No lead-byte test is needed inside quotes: the second byte of a CP932 character
                // is 0x40 or above, so it cannot be mistaken for a quote, 0x27.
                literal(picture[i++]);
            }
            ++i; // the closing quote, or the end
        } else if (std::strchr(letters, c) != nullptr && c != '\0') {
            std::size_t run = i;
            while (run < picture.size() && picture[run] == c) {
                ++run;
            }
            elements.push_back({c, static_cast<int>(run - i), {}});
            i = run;
        } else {
            // A double-byte character is copied whole, so its second byte is never a letter.
            literal(c);
            if (quillon::IsCp932LeadByte(static_cast<BYTE>(c)) && i + 1 < picture.size()) {
                literal(picture[i + 1]);
                ++i;
            }
            ++i;
        }
    }
    return elements;
}

// Pads with zeros on the left and never cuts: 5 with minDigits 2 gives 05, while 30827 with 4
// keeps its five digits.
std::string Number(unsigned value, int minDigits) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < minDigits) {
        digits.insert(0, minDigits - digits.size(), '0');
    }
    return digits;
}

std::string FormatDate(const std::vector<Element>& elements, const SYSTEMTIME& t) {
    std::string out;
    for (const Element& e : elements) {
        switch (e.letter) {
        case 0:
            out += e.text;
            break;
        case 'd':
            if (e.count <= 2) {
                out += Number(t.wDay, e.count);
            } else {
                // The weekday is worked out from the date, and the caller's wDayOfWeek is ignored.
                // The table starts at Sunday, so the index must be 0 for Sunday.
                std::string day = Japanese(kDayNamesUtf8[DayOfWeek(t.wYear, t.wMonth, t.wDay)]);
                out += e.count == 3 ? day : day + Japanese("曜日");
            }
            break;
        case 'M':
            // For January, M gives 1, MM gives 01, MMM gives 1 again, and MMMM or longer gives 1月.
            out += Number(t.wMonth, e.count == 2 ? 2 : 1);
            if (e.count >= 4) {
                out += Japanese("月");
            }
            break;
        case 'y':
            // For 2005, y gives 5, yy gives 05, and yyy or longer gives 2005.
            out += e.count <= 2 ? Number(t.wYear % 100, e.count) : Number(t.wYear, 4);
            break;
        default:
            break;
        }
    }
    return out;
}

constexpr DWORD kDroppingFlags = TIME_NOMINUTESORSECONDS | TIME_NOSECONDS | TIME_NOTIMEMARKER;

std::vector<Element> DropFields(std::vector<Element> elements, DWORD flags) {
    // Dropping an element drops the separator written before it, so "H:mm:ss" loses ":ss".
    auto drop = [&](char letter) {
        // H:mm:ss is held as H, colon, mm, colon, ss. Dropping s finds it at index 4, erases 3 and
        // 4, and goes on from index 3, where anything that followed has moved.
        for (std::size_t i = 0; i < elements.size();) {
            if (elements[i].letter != letter) {
                ++i;
                continue;
            }
            std::size_t from = (i > 0 && elements[i - 1].letter == 0) ? i - 1 : i;
            elements.erase(elements.begin() + from, elements.begin() + i + 1);
            i = from;
        }
    };
    if (flags & TIME_NOMINUTESORSECONDS) {
        drop('m');
        drop('s');
    } else if (flags & TIME_NOSECONDS) {
        drop('s');
    }
    if (flags & TIME_NOTIMEMARKER) {
        drop('t');
    }
    return elements;
}

std::string FormatTime(const std::vector<Element>& picture, const SYSTEMTIME& t, DWORD flags) {
    // The inner call has the dropping bits cleared, so it goes straight to rendering and the
    // recursion is one level deep. TIME_FORCE24HOURFORMAT is passed on.
    if (flags & kDroppingFlags) {
        return FormatTime(DropFields(picture, flags), t, flags & ~kDroppingFlags);
    }
    std::string out;
    for (const Element& e : picture) {
        int digits = e.count >= 2 ? 2 : 1;
        switch (e.letter) {
        case 0:
            out += e.text;
            break;
        case 'H':
            out += Number(t.wHour, digits);
            break;
        case 'h':
            if (flags & TIME_FORCE24HOURFORMAT) {
                out += Number(t.wHour, digits);
            } else {
                out += Number(t.wHour % 12 == 0 ? 12 : t.wHour % 12, digits);
            }
            break;
        case 'm':
            out += Number(t.wMinute, digits);
            break;
        case 's':
            out += Number(t.wSecond, digits);
            break;
        case 't': {
            std::string marker = Japanese(t.wHour < 12 ? "午前" : "午後");
            // One 't' gives the first character only.
            out += e.count == 1 ? quillon::Cp932Truncate(marker, 2) : marker;
            break;
        }
        default:
            break;
        }
    }
    return out;
}

// The size counts the terminator, so 2024/01/05 needs 11. When the buffer is too small, nothing is
// written to it.
int Deliver(const std::string& text, LPSTR buffer, int bufferSize) {
    int needed = static_cast<int>(text.size()) + 1;
    if (bufferSize == 0) {
        return needed;
    }
    if (needed > bufferSize) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text.c_str(), needed);
    return needed;
}

bool CheckCommon(LCID locale, LPSTR buffer, int bufferSize) {
    // A null buffer passes only with a size of 0, which is why Deliver can copy without a null
    // check of its own.
    if (!IsJapaneseLocale(locale) || bufferSize < 0 || (bufferSize > 0 && buffer == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

} // namespace

int GetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCSTR picture, LPSTR buffer,
                   int bufferSize) {
    if (!CheckCommon(locale, buffer, bufferSize)) {
        return 0;
    }
    // LOCALE_NOUSEROVERRIDE is masked out first so that it may accompany a picture, while a
    // picture together with either date kind is refused.
    DWORD kind = flags & ~LOCALE_NOUSEROVERRIDE;
    if ((kind & ~(DATE_SHORTDATE | DATE_LONGDATE)) != 0 ||
        kind == (DATE_SHORTDATE | DATE_LONGDATE) || (picture != nullptr && kind != 0)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    SYSTEMTIME t{};
    if (date != nullptr) {
        t = *date;
    } else {
        GetLocalTime(&t);
    }
    if (!IsValidDate(t)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (picture != nullptr) {
        return Deliver(FormatDate(Parse(picture, "dMy"), t), buffer, bufferSize);
    }
    // The locale's own pictures are parsed once: a long list formats thousands of dates.
    static const std::vector<Element> shortDate = Parse("yyyy/MM/dd", "dMy");
    // Converted before parsing, because Parse steps over double-byte characters by their CP932
    // lead bytes. 2024-01-05 comes out as 2024年1月5日.
    static const std::vector<Element> longDate = Parse(Japanese("yyyy'年'M'月'd'日'"), "dMy");
    return Deliver(FormatDate(kind == DATE_LONGDATE ? longDate : shortDate, t), buffer, bufferSize);
}

int GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR picture, LPSTR buffer,
                   int bufferSize) {
    if (!CheckCommon(locale, buffer, bufferSize)) {
        return 0;
    }
    const DWORD known = LOCALE_NOUSEROVERRIDE | TIME_NOMINUTESORSECONDS | TIME_NOSECONDS |
                        TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT;
    if ((flags & ~known) != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    SYSTEMTIME t{};
    if (time != nullptr) {
        t = *time;
    } else {
        GetLocalTime(&t);
    }
    if (!IsValidTime(t)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (picture != nullptr) {
        // Unlike the date flags, the time flags also act on a caller's picture: TIME_NOTIMEMARKER
        // turns h:mm tt into h:mm.
        return Deliver(FormatTime(Parse(picture, "Hhmst"), t, flags), buffer, bufferSize);
    }
    static const std::vector<Element> localeTime = Parse("H:mm:ss", "Hhmst");
    return Deliver(FormatTime(localeTime, t, flags), buffer, bufferSize);
}
