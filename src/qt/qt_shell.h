/*
 * Declares the implementation of the Shell port on top of Qt.
 */
#pragma once

#include "ui/ports/shell.h"

namespace vesk {

class QtShell : public Shell {
public:
    void openUrl(std::string_view url) override;
};

} // namespace vesk
