/*
 * Builds the about box and runs its web link. The link is a plain label: an event filter sees the
 * mouse over it, colours it and opens the address on a click. The way back does not rely on a
 * leave event: a timer started by the highlight polls the cursor's position and stops itself once
 * the cursor is outside. Two hidden labels hold the colours for both states. Each showing fits the
 * texts and centres the box before the modal loop starts.
 */
#include "ui/about_dialog.h"

#include "qt_text/encoded_text.h"
#include "ui/about_picture.h"
#include "ui/add_control.h"
#include "ui/classic_font.h"

#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace vesk {
namespace {

QColor textColour(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

// WindowText is the role a QLabel draws its text with. The palette is changed as a copy and set
// again, which leaves its other colours as they were.
void setTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

void setUnderline(QLabel* label, bool on) {
    QFont font = label->font();
    font.setUnderline(on);
    label->setFont(font);
}

// Skips the three characters of "://" and all before them; an address without a scheme comes back
// whole.
QString withoutScheme(const QString& address) {
    const qsizetype schemeEnd = address.indexOf(QStringLiteral("://"));
    return schemeEnd < 0 ? address : address.mid(schemeEnd + 3);
}

// Major, ".", revision: the minor number is left out.
QString versionText(const QVersionNumber& version) {
    // Version 4.1.12 is shown as "4.12".
    return QStringLiteral("%1.%2").arg(version.majorVersion()).arg(version.microVersion());
}

// Both the dialog's design width and the cap for the link's label in fitToText.
constexpr double kWidthTwips = 4680;

} // namespace

AboutDialog::AboutDialog(Shell& shell, const CursorPosition& cursor, const QVersionNumber& version,
                         QString webAddress, QWidget* parent)
    : FixedDialog(parent, kWidthTwips, 4020, false), m_shell(shell), m_cursor(cursor),
      m_webAddress(std::move(webAddress)) {
    setObjectName(QStringLiteral("frmABOUT"));
    setWindowTitle(QStringLiteral("About VesK Telnet Client"));
    const QFont boldFont = formFont(true);

    auto* frameAbout = addControl<QGroupBox>(this, "frameabout", twips().rect(50, 0, 4575, 2775),
                                             QStringLiteral("Informazioni:"));

    auto* picture = addControl<QLabel>(frameAbout, "Image1", twips().rect(120, 240, 3150, 2100));
    picture->setPixmap(candlesAndBooksPicture());
    picture->setAccessibleName(QStringLiteral("Candele e libri"));

    addControl<QLabel>(frameAbout, "Label3", twips().rect(120, 2450, 4335, 255),
                       QStringLiteral("Scritto per i giocatori, in C++ e Qt."));

    addControl<QLabel>(frameAbout, "Label1", twips().rect(120, 840, 4335, 1215));

    // This label and the next are never shown. They only carry the link's two colours, which
    // highlightLink and resetLinkIfLeft read from their palettes.
    m_offColour =
        addControl<QLabel>(frameAbout, "lblMouseOffColor", twips().rect(0, 2800, 2055, 375));
    setTextColour(m_offColour, QColor(0, 0, 192));
    m_offColour->hide();

    m_overColour =
        addControl<QLabel>(frameAbout, "lblMouseOverColor", twips().rect(100, 2500, 2055, 375));
    setTextColour(m_overColour, QColor(0, 128, 0));
    m_overColour->hide();

    m_resetLink = new QTimer(frameAbout);
    m_resetLink->setObjectName(QStringLiteral("tmrResetLink"));
    // Only the interval is set here; highlightLink starts the timer.
    m_resetLink->setInterval(200);
    connect(m_resetLink, &QTimer::timeout, this, &AboutDialog::resetLinkIfLeft);

    auto* licenceFrame = addControl<QGroupBox>(this, "Frame2", twips().rect(50, 2770, 4575, 615),
                                               QStringLiteral("Licenza:"));

    addControl<QLabel>(licenceFrame, "Label6", twips().rect(120, 240, 2300, 255),
                       QStringLiteral("Uso libero, senza garanzia."));

    m_link = addControl<QLabel>(licenceFrame, "lblLink", twips().rect(2640, 240, 1815, 255),
                                withoutScheme(m_webAddress));
    // Named by the address it shows, as a plain label is.
    m_link->setAccessibleDescription(QStringLiteral("Pagina web del progetto"));
    m_link->setCursor(Qt::PointingHandCursor);
    // Without tracking, a label gets mouse moves only while a button is held, and hovering would
    // not highlight the link.
    m_link->setMouseTracking(true);
    m_link->installEventFilter(this);

    auto* versionFrame = addControl<QGroupBox>(this, "Frame1", twips().rect(50, 3375, 3255, 600),
                                               QStringLiteral("Versione:"));

    auto* name = addControl<QLabel>(versionFrame, "Label4", twips().rect(120, 240, 2000, 255),
                                    QStringLiteral("VesK Telnet Client "));
    name->setFont(boldFont);

    auto* versionLabel = addControl<QLabel>(
        versionFrame, "lblver", twips().rect(2000, 240, 495, 255), versionText(version));
    versionLabel->setFont(boldFont);

    auto* ok = addControl<QPushButton>(this, "cmdOK", twips().rect(3410, 3465, 1215, 490),
                                       QStringLiteral("OK"));
    ok->setDefault(true);
    // Hiding a dialog ends its exec(), so showModal returns while the box itself stays alive for
    // the next time.
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);
}

void AboutDialog::showModal() {
    // Fitting can change the size, so it comes before the centring.
    fitToText();
    centreOnScreen();
    exec();
}

void AboutDialog::fitToText() {
    // The address grows its label up to the box's width; a longer one is shortened in the
    // middle and shown whole in a tooltip.
    const QString address = withoutScheme(m_webAddress);
    // An earlier call may have left a shortened text and a tooltip, so both are reset before
    // measuring. The cap has to be set before the base class fits the labels, and the room is read
    // after it, when the label has its final width. With 180 pixels of room, an address 240 wide
    // is shortened and one 180 wide stays whole.
    m_link->setText(address);
    m_link->setToolTip(QString());
    textFit().capWidth(m_link, twips().x(kWidthTwips));
    FixedDialog::fitToText();
    const int room = m_link->contentsRect().width();
    if (m_link->fontMetrics().horizontalAdvance(address) > room) {
        m_link->setText(m_link->fontMetrics().elidedText(address, Qt::ElideMiddle, room));
        m_link->setToolTip(address);
    }
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_link) {
        if (event->type() == QEvent::MouseMove) {
            highlightLink();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The label keeps getting the mouse while the button is down, so a release can fall
            // outside it: pressing on the link and dragging away opens nothing.
            if (mouse->button() == Qt::LeftButton &&
                m_link->rect().contains(mouse->position().toPoint())) {
                // Opens the full address, not the label's text, which lacks the scheme and may be
                // shortened.
                m_shell.openUrl(toCp1252(m_webAddress));
            }
        }
    }
    // The filter only looks on: the event still goes the base class's way.
    return FixedDialog::eventFilter(watched, event);
}

void AboutDialog::highlightLink() {
    // The link's own colour tells whether it is already highlighted. Without this return each
    // mouse move would restart the timer, and its 200 ms would not run out while the mouse keeps
    // moving.
    if (textColour(m_link) == textColour(m_overColour)) {
        return;
    }
    setTextColour(m_link, textColour(m_overColour));
    setUnderline(m_link, true);
    m_resetLink->start();
}

void AboutDialog::resetLinkIfLeft() {
    const ScreenPoint cursor = m_cursor.position();
    // The cursor is in screen coordinates and the link sits inside a group box, so both are
    // brought into the dialog's coordinates. For a link at left 176 and 121 wide, x = 297 still
    // counts as on it, where QRect::right() would give 296.
    const QPoint at = mapFromGlobal(QPoint(cursor.x, cursor.y));
    const QRect link(m_link->mapTo(this, QPoint(0, 0)), m_link->size());
    // Both edges belong to the link: the far one is left + width, not QRect::right().
    const bool onLink = at.x() >= link.left() && at.x() <= link.left() + link.width() &&
                        at.y() >= link.top() && at.y() <= link.top() + link.height();
    if (onLink) {
        return;
    }
    setTextColour(m_link, textColour(m_offColour));
    setUnderline(m_link, false);
    m_resetLink->stop();
}

} // namespace vesk
