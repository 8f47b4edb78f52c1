#pragma once

#include <QLineEdit>

namespace vesk {

// A one-line text box that selects its whole text whenever it takes the focus, so that
// typing replaces it.
class SelectAllLineEdit : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override;
};

} // namespace vesk
