/*
 * Keeps the game's map as constant tables and answers questions about it: which direction a word
 * means, which room lies that way, and what text describes a room. A room is known by its index
 * alone, and its exits are worked out from its place on the grid, not stored. The description
 * lists its exits through the same function that computes a move, so the two can't disagree.
 * Nothing here changes at run time, so calls may come in any order.
 */
#include "world.h"

namespace practice {

namespace {

struct DirectionInfo {
    Direction direction;
    std::string_view shortForm;
    std::string_view word;
    int rowStep; // north is row 0
    int columnStep;
};

// Entries must stay in the order of the Direction enum, because info() uses the enum value as the
// index. The same order decides how exits are listed to the player.
constexpr std::array<DirectionInfo, 8> kDirections{{
    {Direction::N, "n", "nord", -1, 0},
    {Direction::S, "s", "sud", 1, 0},
    {Direction::E, "e", "est", 0, 1},
    {Direction::O, "o", "ovest", 0, -1},
    {Direction::NE, "ne", "nordest", -1, 1},
    {Direction::NO, "no", "nordovest", -1, -1},
    {Direction::SE, "se", "sudest", 1, 1},
    {Direction::SO, "so", "sudovest", 1, -1},
}};

// The number of rows is derived as kRoomCount / kColumns, so the room count must stay a multiple
// of this.
constexpr int kColumns = 3;

// The index isn't checked, so only the eight named Direction values may be passed.
const DirectionInfo& info(Direction direction) {
    return kDirections[static_cast<std::size_t>(direction)];
}

// Room i sits at row i / 3, column i % 3 of a three by three map; every neighbour,
// diagonals included, is reachable, so the square in the middle has all eight exits.
const std::array<Room, kRoomCount> kRooms{{
    {"Torre di Guardia",
     "Sei in cima alla Torre di Guardia. Il vento soffia forte tra i merli di pietra e da "
     "quass\xF9 si vede tutta la citt\xE0: i tetti rossi, il porto a sud e la strada che sale "
     "verso le colline.",
     "Gualtiero"},
    {"Porta Nord",
     "La Porta Nord \xE8 un grande arco di pietra chiara, con due battenti di quercia sempre "
     "aperti di giorno. Le guardie controllano i carri che entrano carichi di grano e di "
     "legna.",
     "Nerina"},
    {"Chiostro di San Marco",
     "Il Chiostro di San Marco \xE8 silenzioso e fresco. Un porticato circonda un giardino "
     "quadrato con un pozzo al centro; dalle celle dei monaci arriva un odore di cera e di "
     "pane appena sfornato.",
     "Fiammetta"},
    {"Bottega del Fabbro",
     "Nella Bottega del Fabbro l'aria \xE8 calda e sa di ferro. L'incudine risuona a ogni "
     "colpo di martello e sulle pareti sono appesi ferri di cavallo, chiodi, catene e una "
     "spada non ancora finita.",
     "Bertoldo"},
    {"Piazza del Mercato",
     "Sei nella Piazza del Mercato, il cuore della citt\xE0. Le bancarelle vendono frutta, "
     "stoffe e spezie, i mercanti gridano i prezzi e una fontana di marmo getta acqua fresca "
     "al centro della piazza.",
     "Ospite"},
    {"Taverna del Cinghiale",
     "La Taverna del Cinghiale \xE8 piena di fumo e di voci. Sul fuoco gira uno spiedo, le "
     "panche di legno sono consumate da anni di avventori e l'oste riempie i boccali senza "
     "mai smettere di parlare.",
     "Lucia"},
    {"Orto delle Erbe",
     "L'Orto delle Erbe \xE8 un piccolo campo recintato dove crescono salvia, rosmarino, menta "
     "e camomilla. Un'anziana erborista passa tra le aiuole e raccoglie le foglie migliori in "
     "un cesto di vimini.",
     "Ghita"},
    {"Molo Vecchio",
     "Il Molo Vecchio si allunga nel mare tra barche a remi e reti stese ad asciugare. Le onde "
     "battono contro le pietre coperte di alghe e i gabbiani volano bassi in cerca di pesce.",
     "Tancredi"},
    {"Vicolo dei Pescatori",
     "Il Vicolo dei Pescatori \xE8 stretto e buio. Le case sono cos\xEC vicine che quasi si "
     "toccano, dalle finestre pendono panni stesi e in fondo al vicolo una porticina porta a "
     "una cantina.",
     "Calandrino"},
}};

} // namespace

// The match is exact and case-sensitive; an empty or unknown word gives nullopt.
std::optional<Direction> parseDirection(std::string_view word) {
    for (const DirectionInfo& d : kDirections) {
        if (word == d.shortForm || word == d.word) {
            return d.direction;
        }
    }
    return std::nullopt;
}

std::string_view directionWord(Direction direction) {
    return info(direction).word;
}

const std::array<Room, kRoomCount>& rooms() {
    return kRooms;
}

std::optional<int> exitFrom(int room, Direction direction) {
    if (room < 0 || room >= kRoomCount) {
        return std::nullopt;
    }
    const DirectionInfo& d = info(direction);
    // Row and column are stepped and checked separately, so a move can't wrap round an edge: from
    // room 5 going east the column becomes 3 and is refused, although 1 * 3 + 3 would give the
    // valid index 6.
    const int row = room / kColumns + d.rowStep;
    const int column = room % kColumns + d.columnStep;
    if (row < 0 || row >= kRoomCount / kColumns || column < 0 || column >= kColumns) {
        return std::nullopt;
    }
    // From room 4 going northeast, row 1 and column 1 become 0 and 2, which is room 2.
    return row * kColumns + column;
}

std::string describeRoom(int room) {
    // Unlike exitFrom, a room out of range throws std::out_of_range here; a negative one turns
    // into a huge index in the cast.
    const Room& r = kRooms.at(static_cast<std::size_t>(room));
    std::string text;
    text.append(r.name).append("\r\n");
    text.append(r.description).append("\r\n");
    text.append("Qui c'\xE8 ").append(r.resident).append(".\r\n");
    text.append("Uscite:");
    // The first exit follows a space and later ones a comma, so room 0 ends with "Uscite: s, e,
    // se."
    const char* separator = " ";
    for (const DirectionInfo& d : kDirections) {
        if (exitFrom(room, d.direction)) {
            text.append(separator).append(d.shortForm);
            separator = ", ";
        }
    }
    text.append(".\r\n");
    return text;
}

} // namespace practice
