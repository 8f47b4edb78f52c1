/*
 * Selects after the base class has handled the focus, which may itself change the selection.
 */
#include "ui/select_all_line_edit.h"

namespace vesk {

void SelectAllLineEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    selectAll();
}

} // namespace vesk
