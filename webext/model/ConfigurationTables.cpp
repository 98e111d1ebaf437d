/*
 * Holds the rows that turn the status codes of slots, papers, levels and options into page texts.
 * Each row pairs a code with the number of its text, and the configuration page looks codes up
 * through the tables at the end.
 */
#include "webext/model/ConfigurationTables.h"

namespace quillon::webext {

namespace {

const CodeTextEntry kSlotNames[] = {
    {1, 201}, {2, 202}, {3, 203}, {4, 204}, {2001, 205},
};
const CodeTextEntry kSlotKinds[] = {
    {1, 301}, {2, 302}, {3, 303}, {4, 304}, {2001, 305},
};
// DMPAPER codes, as lantern's.
const CodeTextEntry kPaperSizes[] = {
    {8, 401},  {9, 402}, {77, 403}, {11, 404}, {12, 405},
    {13, 406}, {1, 407}, {43, 408}, {69, 409}, {91, 410},
};
// Code 254 is the only level at which the tray's paper is shown.
const CodeTextEntry kPaperLevels[] = {
    {100, 501}, {50, 502}, {25, 503}, {0, 504}, {253, 505}, {254, 506},
};
const CodeTextEntry kOptions[] = {
    {1, 601},
    {1001, 602},
    {2001, 603},
};

} // namespace

// The size comes from the array itself, so a new row needs no count changed.
const CodeTable kLanternxSlotNames = MakeCodeTable(kSlotNames);
const CodeTable kLanternxSlotKinds = MakeCodeTable(kSlotKinds);
const CodeTable kLanternxPaperSizes = MakeCodeTable(kPaperSizes);
const CodeTable kLanternxPaperLevels = MakeCodeTable(kPaperLevels);
const CodeTable kLanternxOptions = MakeCodeTable(kOptions);

} // namespace quillon::webext
