#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include <utility>

namespace vesk {

// A child control with the design's object name, at its place; args come before the
// parent, as the control's constructor takes them.
template <typename Control, typename... Args>
Control* addControl(QWidget* parent, const char* name, const QRect& geometry, Args&&... args) {
    auto* control = new Control(std::forward<Args>(args)..., parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    return control;
}

} // namespace vesk
