#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The order in which CompareAlphabetically puts the texts, as the positions of the texts:
// result[k] is the position in `texts` of the k-th text. Identical texts keep the order in which
// they came. Made for lists of many thousand texts: each text's key is made once, and most
// texts are placed by the first bytes of their keys alone.
std::vector<std::uint32_t> AlphabeticalOrder(const std::vector<std::string_view>& texts);
