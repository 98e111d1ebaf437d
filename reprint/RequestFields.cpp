/*
 * Works out request fields from plain values, reading the clock and the computer name through one
 * replaceable pair of functions. The last stamp is not kept here: the caller stores each stamp and
 * passes it back for the next.
 */
#include "reprint/RequestFields.h"

#include <cstring>
#include <utility>

#include "platform/system/System.h"
#include "shared/StatusItems.h"

using namespace quillon::status;

namespace quillon::reprint {

namespace {

RequestSources& Sources() {
    static RequestSources sources = DefaultRequestSources();
    return sources;
}

} // namespace

RequestSources DefaultRequestSources() {
    return {[] { return GetTickCount(); },
            [](LPSTR buffer, LPDWORD size) { return GetComputerNameA(buffer, size); }};
}

void SetRequestSources(RequestSources sources) {
    Sources() = std::move(sources);
}

DWORD RequestCopies(DWORD copies) {
    return copies >= 1 && copies <= kMaxCopies ? copies : 1;
}

DWORD RequestOptions(DWORD base, DWORD copies, BOOL collate, BOOL jobSeparate, BOOL allSeparable,
                     DWORD capability) {
    DWORD options = base;
    // With 3 collated copies, capability 0x1 sets kOptionCollate alone and 0x2 sets both collate
    // bits; a single copy sets neither. A flag counts as on only when it equals 1.
    if (copies > 1 && collate == 1) {
        if ((capability & 0x2) != 0)
            options |= kOptionCollate | kOptionCollateAlt;
        if ((capability & 0x1) != 0)
            options |= kOptionCollate;
    }
    if (jobSeparate == 1 && allSeparable && (capability & 0x4) != 0)
        options |= kOptionJobSeparation;
    return options;
}

DWORD JobCombineSequence(DWORD count, DWORD index) {
    // The high byte holds the last index and the low part this one: count 3, index 1 gives 2 * 256
    // + 1 = 513.
    return ((count - 1) & 0xFF) * 256 + index;
}

DWORD RequestTickCount() {
    return Sources().tickCount();
}

void AwaitTickChange(DWORD last) {
    while (RequestTickCount() == last) {
    }
}

DWORD NextRequestStamp(DWORD last) {
    AwaitTickChange(last);
    return RequestTickCount();
}

void FillComputerName(char (&field)[32]) {
    field[0] = '\0';
    DWORD size = sizeof field;
    if (!Sources().computerName(field, &size)) {
        // A name that does not fit may have been written in part.
        std::memset(field, 0, sizeof field);
        return;
    }
    field[sizeof field - 1] = '\0';
}

} // namespace quillon::reprint
