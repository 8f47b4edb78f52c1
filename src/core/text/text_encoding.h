#pragma once

namespace vesk {

// How the bytes the game sends and receives stand for characters.
enum class TextEncoding { Windows1252, Utf8 };

} // namespace vesk
