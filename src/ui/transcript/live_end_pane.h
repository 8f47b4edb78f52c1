#pragma once

#include <QWidget>

namespace vesk {

class ScreenView;

// The lower pane of a split transcript: the live end of the text, drawn by the view it
// belongs to, always scrolled to the end.
class LiveEndPane : public QWidget {
    Q_OBJECT

public:
    explicit LiveEndPane(ScreenView& view);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ScreenView& m_view;
};

} // namespace vesk
