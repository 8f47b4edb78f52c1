#pragma once

#include <QObject>

namespace vesk {

// Watches every key of the application for Control pressed and released with nothing
// else in between (no other key, no click, no wheel): the screen-reader users' key for
// silence. Control held for Ctrl+F or Ctrl+C is not a tap.
class ControlTap : public QObject {
    Q_OBJECT

public:
    explicit ControlTap(QObject* parent = nullptr);

signals:
    void tapped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_armed = false;
};

} // namespace vesk
