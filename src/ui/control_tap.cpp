#include "ui/control_tap.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace vesk {

ControlTap::ControlTap(QObject* parent) : QObject(parent) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool ControlTap::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        // The same key reaches the filter once for each widget it passes through;
        // the override comes first, and a key taken by a shortcut sends nothing else.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Control) {
            m_armed = false;
        } else if (!key->isAutoRepeat() && event->type() == QEvent::KeyPress) {
            m_armed = true;
        }
        break;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Control && !key->isAutoRepeat() && m_armed) {
            m_armed = false;
            emit tapped();
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        m_armed = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vesk
