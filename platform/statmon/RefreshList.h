#pragma once
// The item list of a refresh: names separated by ';'.

#include <string>
#include <string_view>
#include <vector>

namespace quillon::statmon {

// The names in order, empty pieces left out. False when a piece names no readable item or the
// list names none.
bool ParseRefreshList(std::string_view text, std::vector<std::string>* items);

} // namespace quillon::statmon
