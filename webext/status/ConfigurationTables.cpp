/*
 * Holds lantern's rows from status codes to text numbers, wrapped at the end as tables for lookup
 * by code. Unlike lanternx, it has a slot 1001 and a table of font cards.
 */
#include "webext/status/ConfigurationTables.h"

namespace quillon::webext {

namespace {

// Names and kinds use the same codes, so a new slot needs a row in both arrays.
const CodeTextEntry kSlotNames[] = {
    {1, 201}, {2, 202}, {3, 203}, {4, 204}, {1001, 205}, {2001, 206},
};
const CodeTextEntry kSlotKinds[] = {
    {1, 301}, {2, 302}, {3, 303}, {4, 304}, {1001, 305}, {2001, 306},
};
// DMPAPER codes: A3, A4, A4 rotated, A5, B4 (JIS), B5 (JIS), Letter, Japanese postcard, double
// Japanese postcard, Japanese envelope You #4.
const CodeTextEntry kPaperSizes[] = {
    {8, 401},  {9, 402}, {77, 403}, {11, 404}, {12, 405},
    {13, 406}, {1, 407}, {43, 408}, {69, 409}, {91, 410},
};
// Codes 1 and 254 share text 506, so both levels read the same on the page.
const CodeTextEntry kPaperLevels[] = {
    {0, 504}, {1, 506}, {100, 501}, {50, 502}, {25, 503}, {253, 505}, {254, 506},
};
const CodeTextEntry kOptions[] = {
    {1, 601},
    {1001, 602},
    {2001, 603},
};
const CodeTextEntry kFontCards[] = {
    {1477, 701}, {2773, 702}, {4069, 703}, {5365, 704}, {0, 9999},
};

} // namespace

// The header's extern declarations give these constants external linkage; without them a const
// would be private to this file.
const CodeTable kLanternSlotNames = MakeCodeTable(kSlotNames);
const CodeTable kLanternSlotKinds = MakeCodeTable(kSlotKinds);
const CodeTable kLanternPaperSizes = MakeCodeTable(kPaperSizes);
const CodeTable kLanternPaperLevels = MakeCodeTable(kPaperLevels);
const CodeTable kLanternOptions = MakeCodeTable(kOptions);
const CodeTable kLanternFontCards = MakeCodeTable(kFontCards);

} // namespace quillon::webext
