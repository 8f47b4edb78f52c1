/*
 * Copies a caption, dropping each marking "&" and taking the character after it as it is.
 */
#include "ui/shown_caption.h"

namespace vesk {

QString shownCaption(const QString& caption) {
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 == caption.size()) {
                break;
            }
            // The character after "&" is copied unexamined, so "A&&B" gives "A&B".
            ++i;
        }
        shown += caption[i];
    }
    return shown;
}

} // namespace vesk
