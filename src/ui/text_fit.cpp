#include "ui/text_fit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>
#include <numeric>
#include <vector>

namespace vesk {
namespace {

QList<QWidget*> placedChildren(const QWidget* container) {
    QList<QWidget*> children;
    for (QObject* child : container->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget != nullptr && !widget->isWindow() && !widget->isHidden()) {
            children << widget;
        }
    }
    return children;
}

// Only frames hold controls that are the form's to place; a combo box or a scroll area
// lays out its own parts.
bool isContainer(const QWidget* widget) {
    return qobject_cast<const QGroupBox*>(widget) != nullptr ||
           widget->metaObject() == &QWidget::staticMetaObject ||
           widget->metaObject() == &QFrame::staticMetaObject;
}

void recordAll(QWidget* container, QHash<const QWidget*, QRect>& design) {
    for (QObject* child : container->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget != nullptr && !widget->isWindow()) {
            design.insert(widget, widget->geometry());
            if (isContainer(widget)) {
                recordAll(widget, design);
            }
        }
    }
}

// Where a control lies on one axis.
struct Extent {
    int start;
    int length;
};

bool overlaps(const Extent& a, const Extent& b) {
    return a.start < b.start + b.length && b.start < a.start + a.length;
}

// How far each control moves along one axis: by the growth of every control that lies
// before it (its middle is passed) and beside it on the other axis, carried on through
// controls that moved themselves, so a chain keeps its design's gaps.
std::vector<int> shiftsAlong(const std::vector<Extent>& along, const std::vector<Extent>& across,
                             const std::vector<int>& growth) {
    std::vector<std::size_t> order(along.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return along[a].start < along[b].start; });
    std::vector<int> shift(along.size(), 0);
    for (std::size_t entry : order) {
        for (std::size_t before : order) {
            if (before == entry) {
                break;
            }
            if (along[entry].start >= along[before].start + along[before].length / 2 &&
                overlaps(across[entry], across[before])) {
                shift[entry] = std::max(shift[entry], shift[before] + growth[before]);
            }
        }
    }
    return shift;
}

// A push button needs its text and the style's margin and frame; the style's own
// minimum width is left out, so a design button whose text fits keeps its width.
QSize buttonNeeds(const QPushButton* button) {
    const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    QStyleOptionButton option;
    option.initFrom(button);
    const QStyle* style = button->style();
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button) * 2;
    return {text.width() + margin + frame, text.height() + margin + frame};
}

QSize groupTitleNeeds(const QGroupBox* group) {
    if (group->title().isEmpty()) {
        return {};
    }
    const QFontMetrics metrics = group->fontMetrics();
    // The title sits inset from the frame's corner on either side.
    const int inset = metrics.averageCharWidth() * 2;
    return {metrics.size(Qt::TextShowMnemonic, group->title()).width() + inset * 2, 0};
}

} // namespace

QSize textNeeds(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        if (label->text().isEmpty() || !label->pixmap().isNull()) {
            return {};
        }
        if (label->wordWrap()) {
            return {0, label->heightForWidth(label->width())};
        }
        return label->sizeHint();
    }
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        return button->text().isEmpty() ? QSize() : buttonNeeds(button);
    }
    if (qobject_cast<const QCheckBox*>(control) != nullptr ||
        qobject_cast<const QRadioButton*>(control) != nullptr) {
        const auto* box = static_cast<const QAbstractButton*>(control);
        return box->text().isEmpty() ? QSize() : box->sizeHint();
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
        return groupTitleNeeds(group);
    }
    return {};
}

TextFit::TextFit(QWidget* form) : m_form(form), m_designSize(form->size()) {
    recordAll(form, m_design);
}

void TextFit::capWidth(const QWidget* control, int pixels) {
    m_maxWidth.insert(control, pixels);
}

void TextFit::apply() {
    for (auto it = m_design.cbegin(); it != m_design.cend(); ++it) {
        const_cast<QWidget*>(it.key())->setGeometry(it.value());
    }
    const QSize growth = fitChildren(m_form);
    const QSize size = m_designSize + growth;
    if (m_form->isWindow()) {
        m_form->setFixedSize(size);
    } else {
        m_form->resize(size);
    }
}

QSize TextFit::neededGrowth(QWidget* control) const {
    const QSize needs = textNeeds(control);
    int dx = std::max(0, needs.width() - control->width());
    const int dy = std::max(0, needs.height() - control->height());
    if (const auto cap = m_maxWidth.constFind(control); cap != m_maxWidth.cend()) {
        dx = std::clamp(*cap - control->width(), 0, dx);
    }
    return {dx, dy};
}

QSize TextFit::fitChildren(QWidget* container) {
    std::vector<QWidget*> widgets;
    std::vector<QRect> design;
    std::vector<QSize> growth;
    for (QWidget* child : placedChildren(container)) {
        if (!m_design.contains(child)) {
            continue;
        }
        const QSize inside = isContainer(child) ? fitChildren(child) : QSize(0, 0);
        widgets.push_back(child);
        design.push_back(m_design.value(child));
        growth.push_back(inside.expandedTo(neededGrowth(child)));
    }

    std::vector<Extent> alongX;
    std::vector<Extent> alongY;
    std::vector<int> growX;
    std::vector<int> growY;
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        alongX.push_back({design[i].x(), design[i].width()});
        alongY.push_back({design[i].y(), design[i].height()});
        growX.push_back(growth[i].width());
        growY.push_back(growth[i].height());
    }
    const std::vector<int> shiftX = shiftsAlong(alongX, alongY, growX);
    const std::vector<int> shiftY = shiftsAlong(alongY, alongX, growY);

    // The container keeps each control's design margin to its right and bottom edges.
    QSize containerGrowth;
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        widgets[i]->setGeometry(
            design[i].translated(shiftX[i], shiftY[i]).adjusted(0, 0, growX[i], growY[i]));
        containerGrowth = containerGrowth.expandedTo({shiftX[i] + growX[i], shiftY[i] + growY[i]});
    }
    return containerGrowth;
}

} // namespace vesk
