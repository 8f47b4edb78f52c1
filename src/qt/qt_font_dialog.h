#pragma once

#include "qt_text/installed_fonts.h"
#include "ui/ports/font_dialog.h"

namespace vesk {

// Qt's own font dialog (never the desktop's, which cannot be held to the sizes), which
// refuses with a message a choice that isSelectableFont() rejects and stays open.
class QtFontDialog : public FontDialog {
public:
    std::optional<FontChoice> askFont(const FontChoice& current) override;
};

} // namespace vesk
