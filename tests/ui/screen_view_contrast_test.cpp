#include "ui/client_colours.h"

#include "core/transcript/folded_search.h"
#include "ui/screen_view_fixture.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace vesk {
namespace {

constexpr double kLeastContrast = 4.5;

TEST(ClientColours, EveryPairReadsAtTheLeastContrast) {
    for (const ColourPair& pair : kClientColourPairs) {
        EXPECT_GE(contrastRatio(pair.text, pair.background), kLeastContrast)
            << pair.text.name().toStdString() << " on " << pair.background.name().toStdString();
    }
    EXPECT_DOUBLE_EQ(contrastRatio(Qt::black, Qt::white), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio(Qt::white, Qt::black), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio(QColor(1, 153, 0), QColor(1, 153, 0)), 1.0);
}

// Plain text, two matches of a search with the second one selected, and an address under
// the pointer, drawn in a large bold font so that the strokes have pixels of the exact
// colour the client chose.
class ScreenViewContrast : public test::ScreenViewFixture {
protected:
    static constexpr std::string_view kRow = "HHHHH MMMMM MMMMM www.HEH.it\r\n";

    void SetUp() override {
        screen.replace(std::string(kRow));
        view = std::make_unique<ScreenView>(screen);
        view->setFont(QFont(QStringLiteral("DejaVu Sans"), 20, QFont::Bold));
        view->resize(900, 200);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // The contrast of the pixels drawn over [from, to): its background, taken at the top
    // left where no letter reaches, against the pixel that differs most from it.
    double drawnContrast(const QImage& image, std::size_t from, std::size_t to) const {
        const QRect rect = view->characterRect(from).united(view->characterRect(to - 1));
        const QColor background = image.pixelColor(rect.left() + 1, rect.top() + 1);
        double most = 1;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                most = std::max(most, contrastRatio(image.pixelColor(x, y), background));
            }
        }
        return most;
    }
};

TEST_F(ScreenViewContrast, WhatTheClientColoursReadsOverItsBackground) {
    view->setHighlight(FoldedPattern("MMMMM"));
    view->setSelection(12, 17);
    const QPoint link = view->characterRect(22).center();
    QMouseEvent move(QEvent::MouseMove, link, viewport()->mapToGlobal(link), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &move);
    ASSERT_TRUE(view->hoveredLink());

    const QImage image = viewport()->grab().toImage();
    const struct {
        const char* name;
        std::size_t from;
        std::size_t to;
    } marked[] = {
        {"plain text", 0, 5},
        {"another match", 6, 11},
        {"the selected match", 12, 17},
        {"the address under the pointer", 18, 28},
    };
    for (const auto& m : marked) {
        EXPECT_GE(drawnContrast(image, m.from, m.to), kLeastContrast) << m.name;
    }
}

} // namespace
} // namespace vesk
