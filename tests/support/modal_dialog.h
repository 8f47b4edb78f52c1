#pragma once

#include "support/wait_until.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace vesk::test {

// Acts on a modal dialog from inside the event loop of its exec(): once a widget of type
// Dialog is the active modal widget, action runs on it. The action must hide the dialog
// (or let the code under test do so), or exec() never returns. Gives up when no such
// dialog comes within kWaitTimeoutMs.
template <typename Dialog = QWidget> void whenModal(std::function<void(Dialog*)> action) {
    auto* poll = new QTimer(qApp);
    const QDeadlineTimer deadline(kWaitTimeoutMs);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, action = std::move(action)] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr && !deadline.hasExpired()) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        if (dialog != nullptr) {
            action(dialog);
        }
    });
    poll->start(5);
}

// Opens the dialog through its modal entry point, showModal(), and runs act while it is
// open; the dialog is hidden afterwards if act left it open.
template <typename Dialog> void openAndDo(Dialog& dialog, const std::function<void()>& act) {
    whenModal<Dialog>([&dialog, act](Dialog*) {
        act();
        dialog.hide();
    });
    dialog.showModal();
}

} // namespace vesk::test
