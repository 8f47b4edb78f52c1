/*
 * Turns the last stored vitals messages into one text line and one spoken line. A message only
 * sets m_pending and queues update(); spoken() may run update() sooner, and whichever comes first
 * clears the flag, so the other finds nothing to do. A disconnection drops both the waiting work
 * and the shown line.
 */
#include "ui/vitals_line.h"

#include "gmcp/gmcp_fields.h"

#include <QLabel>

#include <array>
#include <string_view>
#include <utility>

namespace vesk {

namespace {

// The fields follow this order in the line, whichever message came first.
constexpr std::array<std::string_view, 2> kPackages{"Char.Vitals", "Char.Status"};

} // namespace

VitalsLine::VitalsLine(GmcpMessages& messages, Session& session, QWidget* parent)
    : QObject(parent), m_messages(messages), m_session(session), m_label(new QLabel(parent)) {
    m_label->setObjectName(QStringLiteral("lblVITALI"));
    m_label->setAccessibleName(QStringLiteral("Parametri"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->hide();
    m_messages.addObserver(this);
    m_session.addObserver(this);
}

VitalsLine::~VitalsLine() {
    m_messages.removeObserver(this);
    m_session.removeObserver(this);
}

void VitalsLine::gmcpMessage(std::string_view package, const GmcpEntry&) {
    // The package is tested first, so other messages leave m_pending alone. Of ten vitals messages
    // in one batch, the first queues the call and nine find the flag set.
    if ((package == kPackages[0] || package == kPackages[1]) && !std::exchange(m_pending, true)) {
        QMetaObject::invokeMethod(this, &VitalsLine::update, Qt::QueuedConnection);
    }
}

const std::string& VitalsLine::spoken() {
    if (m_pending) {
        update();
    }
    return m_spoken;
}

void VitalsLine::connectedChanged(bool connected) {
    if (!connected) {
        // A line still to be made is not made: the connection it came on is over.
        m_pending = false;
    }
    // present() reads m_spoken, so it is asked before the text is cleared.
    if (!connected && present()) {
        m_spoken.clear();
        m_label->clear();
        m_label->setAccessibleDescription({});
        m_label->hide();
        emit presenceChanged();
    }
}

void VitalsLine::update() {
    if (!std::exchange(m_pending, false)) {
        return;
    }
    std::vector<VitalsField> fields;
    for (const auto package : kPackages) {
        const auto found = m_messages.last().find(package);
        if (found != m_messages.last().end()) {
            const auto more = vitalsFields(found->second.value());
            fields.insert(fields.end(), more.begin(), more.end());
        }
    }
    // Taken before m_spoken is replaced, or the change of presence would go unseen.
    const bool wasPresent = present();
    m_spoken = spokenVitals(fields);
    const QString line = QString::fromStdString(vitalsLine(fields));
    m_label->setText(line);
    // A label named for what it is gives its name, not its text, to a screen reader.
    m_label->setAccessibleDescription(line);
    m_label->setVisible(present());
    if (present() != wasPresent) {
        emit presenceChanged();
    }
}

} // namespace vesk
