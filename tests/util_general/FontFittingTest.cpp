// Fitting a label's font to its text between a largest and a smallest point size.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <limits>

#include "util/MorvikGeneralUtils.h"

namespace {

constexpr int labelWidth = 268;
const QString sentence = QStringLiteral("Knowing that Morvik is worth it for its users gives us a boost to keep coming "
                                        "with new features.");

// Height of `text` at `points`, wrapped by words within the label's width.
int wrappedHeight(const QLabel& label, int points)
{
    QFont font = label.font();
    font.setPointSize(points);
    return QFontMetrics(font)
        .boundingRect(QRect(0, 0, labelWidth, std::numeric_limits<int>::max() / 2), Qt::TextWordWrap, label.text())
        .height();
}

class FontFitting : public ::testing::Test {
protected:
    FontFitting()
    {
        label.setWordWrap(true);
        QFont font = label.font();
        font.setPointSize(20);
        font.setBold(true);
        label.setFont(font);
        label.setText(sentence);
    }

    QLabel label;
};

TEST_F(FontFitting, TakesTheLargestSizeAtWhichTheTextFits)
{
    struct Case {
        const char* what;
        int heightAtPoints;  // the label is as high as the text at this size, plus a pixel
        int maxSize;
        int minSize;
        int expected;
    };
    const Case cases[] = {
        {"fits at the largest", 13, 13, 8, 13},
        {"fits only from 10 points down", 10, 13, 8, 10},
        {"fits at no size: the smallest", 4, 13, 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        label.resize(labelWidth, wrappedHeight(label, c.heightAtPoints) + 1);
        ASSERT_GT(wrappedHeight(label, c.heightAtPoints + 1), label.height()) << "the next size up must not fit";

        MorvikGeneralUtils::resizeFontForLabel(&label, c.maxSize, c.minSize);
        EXPECT_EQ(label.font().pointSize(), c.expected);
        EXPECT_TRUE(label.font().bold()) << "the label keeps its own face";
    }
}

// Width of `text` on one line at `points`.
int lineWidth(const QLabel& label, const QString& text, int points)
{
    QFont font = label.font();
    font.setPointSize(points);
    return QFontMetrics(font).boundingRect(QRect(0, 0, 10000, 1000), Qt::TextSingleLine, text).width();
}

TEST_F(FontFitting, ATextThatDoesNotFitAcrossShrinksUntilItDoes)
{
    // A one-line title, and a word longer than a wrapping label is wide: both are cut
    // at any height unless the font gets smaller.
    struct Case {
        const char* what;
        bool wraps;
        QString text;
    };
    const Case cases[] = {
        {"one line", false, QStringLiteral("Harbour at dawn, from the pier")},
        {"one long word", true, QStringLiteral("Photographically")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        label.setWordWrap(c.wraps);
        label.setText(c.text);
        label.resize(lineWidth(label, c.text, 10) + 1, 400);
        ASSERT_GT(lineWidth(label, c.text, 11), label.width()) << "the next size up must not fit";

        MorvikGeneralUtils::resizeFontForLabel(&label, 13, 8);
        EXPECT_EQ(label.font().pointSize(), 10);
    }
}

TEST_F(FontFitting, ALargestBelowTheSmallestLeavesTheFontAlone)
{
    label.resize(labelWidth, 40);
    const QFont before = label.font();
    MorvikGeneralUtils::resizeFontForLabel(&label, 8, 13);
    EXPECT_EQ(label.font(), before);
}

}  // namespace
