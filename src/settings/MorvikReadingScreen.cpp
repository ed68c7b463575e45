/*
 * Loads a page's view and its separate content view from one interface file, puts the content into
 * the scroll area and keeps it as wide as the viewport. loadView() must run before viewDidLoad(),
 * which needs both views. Each later resize fits the content again and then asks the subclass's
 * contentSize() for the scroll size.
 */
#include "settings/MorvikReadingScreen.h"

#include <QLabel>
#include <QLayout>
#include <QScrollArea>

#include "platform/core/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiLoader.h"
#include "settings/ScrollContent.h"
#include "settings/SettingsInterface.h"

MorvikReadingScreen::MorvikReadingScreen(const QString& interfaceFile, QObject* parent)
    : platform::ViewController(interfaceFile, parent)
{
}

QScrollArea* MorvikReadingScreen::scrollView() const
{
    return m_scrollView;
}

QWidget* MorvikReadingScreen::contentView() const
{
    return m_content;
}

QLabel* MorvikReadingScreen::navItem() const
{
    return m_navItem;
}

void MorvikReadingScreen::loadView()
{
    QList<QWidget*> objects = platform::UiLoader::loadStyles(nibName());
    if (objects.size() < 2)
        platform::log(QStringLiteral("Interface file %1 lacks the screen's view or its content view").arg(nibName()));
    // value() gives null for a missing entry, so a short file is logged and doesn't read past the
    // list. Objects after the second have no owner here and are deleted.
    setView(objects.value(0));
    m_content = objects.value(1);
    for (QWidget* extra : objects.mid(2))
        delete extra;
}

void MorvikReadingScreen::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    SettingsInterface::applyStyle(view());
    m_navItem = outlet<QLabel>("navItem");
    m_scrollView = outlet<QScrollArea>("scrollView");
    // Without either view nothing is laid out or watched for resizes, so contentSize() may count
    // on both.
    if (!m_content || !m_scrollView)
        return;
    SettingsInterface::localizeLabels(m_content);
    // The sizes of the file, as a loaded view has them before it is first shown.
    if (QLayout* layout = view()->layout())
        layout->activate();
    ScrollContent::addView(m_scrollView, m_content);
    m_content->move(0, 0);
    ScrollContent::setSize(m_scrollView, contentSize());
    layoutWhenResized(m_scrollView->viewport());
}

void MorvikReadingScreen::viewWillLayoutSubviews()
{
    QWidget* content = m_content;
    QScrollArea* scrollView = m_scrollView;
    if (!content || !scrollView)
        return;
    const int width = scrollView->viewport()->width();
    QLayout* layout = content->layout();
    // Wrapped text grows taller as the width shrinks, so the layout is asked for its height at the
    // new width. The resize must come before contentSize(), which reads the content's height.
    const int height = layout && layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : content->height();
    content->resize(width, height);
    ScrollContent::setSize(scrollView, contentSize());
}

void MorvikReadingScreen::viewDidUnload()
{
    platform::ViewController::viewDidUnload();
    m_content = nullptr;  // went with the view
}

bool MorvikReadingScreen::goBack()
{
    popScreen();
    return true;
}

void MorvikReadingScreen::popScreen()
{
    if (platform::NavigationController* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
