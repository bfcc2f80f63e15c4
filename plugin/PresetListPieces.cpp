/*
 * Packs the names as JSON strings into compact arrays of at most maxBytes, in order, never
 * splitting a name. The result always holds at least "[]".
 */
#include "PresetListPieces.h"

#include <nlohmann/json.hpp>

namespace brenvale {

std::vector<std::string> PresetListPieces(const std::vector<std::string>& names, std::size_t maxBytes) {
    std::vector<std::string> pieces;
    std::string piece = "[";
    for (const std::string& name : names) {
        // Bytes that aren't UTF-8 become U+FFFD rather than making the writer throw.
        const std::string item =
            nlohmann::json(name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // The 1s are a comma and the closing bracket. Only a non-empty piece is closed, so a name
        // longer than maxBytes still goes into a piece of its own.
        if (piece.size() > 1 && piece.size() + 1 + item.size() + 1 > maxBytes) {
            pieces.push_back(piece + "]");
            piece = "[";
        }
        if (piece.size() > 1) piece += ',';
        piece += item;
    }
    pieces.push_back(piece + "]");
    return pieces;
}

}  // namespace brenvale
