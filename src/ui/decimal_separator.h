#pragma once

namespace vesk {

// The decimal separator of the user's number format, as a Windows-1252 byte.
char userDecimalSeparator();

} // namespace vesk
