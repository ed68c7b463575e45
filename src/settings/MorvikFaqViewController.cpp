/*
 * Gives the reading screen its questions page: the base class loads and lays out the content,
 * while this class adds the title, the back button and the scroll size. The button is found once
 * at load, and its text is set at each appearance.
 */
#include "settings/MorvikFaqViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include "platform/core/Localize.h"

MorvikFaqViewController::MorvikFaqViewController(QObject* parent)
    : MorvikReadingScreen(QStringLiteral("ViewFaq"), parent)
{
}

QPushButton* MorvikFaqViewController::navBack() const
{
    return m_navBack;
}

void MorvikFaqViewController::backHandler()
{
    popScreen();
}

void MorvikFaqViewController::viewDidLoad()
{
    MorvikReadingScreen::viewDidLoad();
    m_navBack = outlet<QPushButton>("navBack");
    if (m_navBack)
        connect(m_navBack, &QPushButton::clicked, this, &MorvikFaqViewController::backHandler);
}

void MorvikFaqViewController::viewWillAppear(bool animated)
{
    MorvikReadingScreen::viewWillAppear(animated);
    if (QLabel* title = navItem())
        title->setText(platform::localized("Asked Questions"));
    if (m_navBack)
        m_navBack->setText(platform::localized("Back"));
}

QSize MorvikFaqViewController::contentSize()
{
    // The base class calls this only after checking both views. A content 500 high scrolls over
    // 510, which leaves the margin free below the last line.
    return QSize(scrollView()->viewport()->width(), contentView()->rect().height() + contentBottomMargin);
}
