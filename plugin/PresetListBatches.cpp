/*
 * Packs the names, each written as a compact JSON string, into arrays of at most maxBytes. A new
 * array starts whenever the next item would not fit in the current one.
 */
#include "PresetListBatches.h"

#include <nlohmann/json.hpp>

namespace brenvale {

std::vector<std::string> PresetListBatches(const std::vector<std::string>& names, std::size_t maxBytes) {
    std::vector<std::string> batches;
    std::string batch = "[";
    for (const std::string& name : names) {
        // Bytes that aren't UTF-8 become U+FFFD rather than making the writer throw.
        const std::string item =
            nlohmann::json(name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // The two 1s count a comma and the closing bracket. With maxBytes 10 and names ab and cd
        // (4 bytes each quoted), the batch ["ab" is 5 bytes, and 5+1+4+1=11 closes it. An empty
        // batch always takes the item.
        if (batch.size() > 1 && batch.size() + 1 + item.size() + 1 > maxBytes) {
            batches.push_back(batch + "]");
            batch = "[";
        }
        if (batch.size() > 1) batch += ',';
        batch += item;
    }
    batches.push_back(batch + "]");
    return batches;
}

}  // namespace brenvale
