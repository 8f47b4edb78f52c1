/*
 * Reads, clears and writes the clipboard's text through Qt. Each operation first asks
 * systemClipboard() for the clipboard and copes with getting none.
 */
#include "qt/qt_clipboard.h"

#include "qt_text/encoded_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace vesk {

namespace {

QClipboard* systemClipboard() {
    // QGuiApplication::clipboard() needs a GUI application. The cast gives null both for a plain
    // QCoreApplication and when no application exists.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return nullptr;
    }
    return QGuiApplication::clipboard();
}

} // namespace

std::optional<std::string> QtClipboard::GetText() {
    QClipboard* clipboard = systemClipboard();
    if (clipboard == nullptr) {
        return std::nullopt;
    }
    const QMimeData* data = clipboard->mimeData();
    // Content without a text form, such as a bare image, counts as no text.
    if (data == nullptr || !data->hasText()) {
        return std::nullopt;
    }
    return toCp1252(data->text());
}

void QtClipboard::Clear() {
    if (QClipboard* clipboard = systemClipboard()) {
        clipboard->clear();
    }
}

bool QtClipboard::SetText(std::string_view text, TextEncoding encoding) {
    QClipboard* clipboard = systemClipboard();
    if (clipboard == nullptr) {
        return false;
    }
    clipboard->setText(decodeText(text, encoding));
    return true;
}

} // namespace vesk
