/*
 * Gives the reading screen its information page, with a title, a back button that pops the screen,
 * and a scroll size without extra margin. Loading and layout are left to the base class.
 */
#include "settings/MorvikMoreInfoViewController.h"

#include <QScrollArea>

#include <QLabel>
#include <QPushButton>

#include "platform/core/Localize.h"

MorvikMoreInfoViewController::MorvikMoreInfoViewController(QObject* parent)
    : MorvikReadingScreen(QStringLiteral("ViewInfo"), parent)
{
}

QPushButton* MorvikMoreInfoViewController::backButton()
{
    // Asking for the view first gets it loaded, since the button is only looked up in
    // viewDidLoad(); otherwise an early caller would get null.
    view();
    return m_backButton;
}

void MorvikMoreInfoViewController::tapHomeHandler()
{
    popScreen();
}

void MorvikMoreInfoViewController::viewDidLoad()
{
    MorvikReadingScreen::viewDidLoad();
    m_backButton = outlet<QPushButton>("backButton");
    if (m_backButton)
        connect(m_backButton, &QPushButton::clicked, this, &MorvikMoreInfoViewController::tapHomeHandler);
}

void MorvikMoreInfoViewController::viewWillAppear(bool animated)
{
    MorvikReadingScreen::viewWillAppear(animated);
    if (QLabel* title = navItem())
        title->setText(platform::localized("Info and License"));
    if (m_backButton)
        m_backButton->setText(platform::localized("Back"));
}

QSize MorvikMoreInfoViewController::contentSize()
{
    return QSize(scrollView()->viewport()->width(), contentView()->height());
}
