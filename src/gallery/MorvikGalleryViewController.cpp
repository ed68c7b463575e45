/*
 * Shows one of two list controllers inside a tab container and carries them over from one gallery
 * screen to the next. The lists and the last tab live in file-level variables, and a list's
 * QObject parent records which screen is showing it. Selecting a tab creates its list if needed,
 * attaches it and detaches the other. Appearance calls reach a list by two routes: the screen's
 * own appear and disappear methods forward them, and a tab change while the screen is up sends
 * them directly, with `m_appeared` deciding between the two.
 */
#include "gallery/MorvikGalleryViewController.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFile>
#include <QStyle>
#include <QLabel>
#include <QPushButton>

#include "capture/MorvikCaptureViewController.h"
#include "gallery/MorvikGalleryLocalController.h"
#include "gallery/MorvikGalleryLocalMenu.h"
#include "gallery/MorvikGalleryLocalProject.h"
#include "gallery/MorvikGalleryScreens.h"
#include "platform/core/Localize.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/NavigationController.h"

namespace {

// One copy for the run, shared by every gallery screen.
QPointer<MorvikGalleryLocalController> keptLocal;
QPointer<platform::ViewController> keptOnline;
// Read on each appearance to reselect the tab; a value other than OnlineTab selects the local
// list.
int keptLastTab = MorvikGalleryViewController::LocalTab;

}  // namespace

MorvikGalleryViewController::MorvikGalleryViewController(QObject* parent)
    : platform::ViewController(QStringLiteral("ViewGallery"), parent)
{
}

MorvikGalleryViewController::~MorvikGalleryViewController()
{
    // The kept lists outlive this screen: they leave it before it goes.
    for (platform::ViewController* child : {static_cast<platform::ViewController*>(keptLocal.data()), keptOnline.data()}) {
        // A list that another gallery screen has since taken over has that screen as its parent
        // and must be left alone. One still parented here would be deleted with this object by
        // QObject's child clean-up, hence the detaching of both view and controller.
        if (child && child->parent() == this) {
            if (child->isViewLoaded())
                child->view()->setParent(nullptr);
            child->setParent(nullptr);
        }
    }
}

MorvikGalleryLocalController* MorvikGalleryViewController::localController()
{
    return keptLocal;
}

platform::ViewController* MorvikGalleryViewController::onlineController()
{
    return keptOnline;
}

int MorvikGalleryViewController::lastTab()
{
    return keptLastTab;
}

void MorvikGalleryViewController::dropKeptControllers()
{
    for (platform::ViewController* child : {static_cast<platform::ViewController*>(keptLocal.data()), keptOnline.data()}) {
        if (!child)
            continue;
        if (child->isViewLoaded())
            child->view()->setParent(nullptr);
        child->setParent(nullptr);
        // Deleting clears the matching QPointer by itself, so the next choice of that tab builds a
        // new list.
        delete child;
    }
    keptLastTab = LocalTab;
}

void MorvikGalleryViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    QFile style(QStringLiteral(":/style/Gallery.qss"));
    if (style.open(QIODevice::ReadOnly))
        view()->setStyleSheet(QString::fromUtf8(style.readAll()));
    // Outlets may be missing from the interface, so they are held in QPointers and tested before
    // use here.
    m_navItem = outlet<QLabel>("navItem");
    m_navBack = outlet<QAbstractButton>("navBack");
    m_tabMyGallery = outlet<QAbstractButton>("tabMyGallery");
    m_tabOnlineGallery = outlet<QAbstractButton>("tabOnlineGallery");
    m_tabContainer = outlet<QWidget>("tabContainer");
    m_navigationItem = outlet<QWidget>("navigationItem");
    m_newCapture = outlet<QAbstractButton>("newCaptureButton");
    if (m_navItem)
        m_navItem->setText(platform::localized("Gallery"));
    if (m_navBack) {
        m_navBack->setText(platform::localized("Home"));
        connect(m_navBack, &QAbstractButton::clicked, this, &MorvikGalleryViewController::backButtonHandler);
    }
    for (QAbstractButton* tab : {m_tabMyGallery.data(), m_tabOnlineGallery.data()}) {
        if (!tab)
            continue;
        tab->setCheckable(true);
        connect(tab, &QAbstractButton::clicked, this, [this, tab] { tabSelectedHandler(tab); });
    }
    if (m_tabMyGallery)
        m_tabMyGallery->setText(platform::localized("My Gallery"));
    if (m_tabOnlineGallery)
        m_tabOnlineGallery->setText(platform::localized("Online Gallery"));
    if (m_newCapture) {
        m_newCapture->setText(platform::localized("New Capture"));
        connect(m_newCapture, &QAbstractButton::clicked, this, &MorvikGalleryViewController::createNewProject);
    }
}

void MorvikGalleryViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    if (platform::NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(true, true);
    // Runs while `m_appeared` is still false, so showChild attaches the list without appearance
    // calls. The lines below then begin the transition, and viewDidAppear ends it; sending them in
    // both places would make the list appear twice.
    tabSelectedHandler(keptLastTab == OnlineTab ? m_tabOnlineGallery.data() : m_tabMyGallery.data());
    if (platform::ViewController* child = shownChild())
        child->beginAppearanceTransition(true, animated);
}

void MorvikGalleryViewController::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
    // From here until viewWillDisappear a tab change happens on a visible screen, so showChild and
    // hideChild send the begin and end calls themselves.
    m_appeared = true;
    if (platform::ViewController* child = shownChild())
        child->endAppearanceTransition();
}

void MorvikGalleryViewController::viewWillDisappear(bool animated)
{
    platform::ViewController::viewWillDisappear(animated);
    m_appeared = false;
    if (platform::ViewController* child = shownChild())
        child->beginAppearanceTransition(false, animated);
}

void MorvikGalleryViewController::viewDidDisappear(bool animated)
{
    platform::ViewController::viewDidDisappear(animated);
    if (platform::ViewController* child = shownChild())
        child->endAppearanceTransition();
    // The cache is the shared one, so images cached from elsewhere are dropped as well.
    platform::net::ImageCache::shared().clear();
}

void MorvikGalleryViewController::viewDidUnload()
{
    platform::ViewController::viewDidUnload();
    dropKeptControllers();
}

platform::ViewController* MorvikGalleryViewController::shownChild() const
{
    // Parenthood is the sole record of what is shown; a kept list with no parent, or with another
    // screen as parent, does not count.
    for (platform::ViewController* child : {static_cast<platform::ViewController*>(keptLocal.data()), keptOnline.data()}) {
        if (child && child->parent() == this)
            return child;
    }
    return nullptr;
}

void MorvikGalleryViewController::showChild(platform::ViewController* child)
{
    QWidget* container = m_tabContainer;
    // A list already shown here is skipped, so pressing its tab again neither attaches it twice
    // nor repeats its appearance calls.
    if (!child || !container || child->parent() == this)
        return;
    child->setParent(this);
    QWidget* childView = child->view();
    childView->setParent(container);
    if (QLayout* layout = container->layout())
        layout->addWidget(childView);
    // Fills the container at once, which also covers a container that has no layout. The show call
    // is needed because Qt hides a widget when its parent changes.
    childView->setGeometry(container->rect());
    childView->show();
    if (m_appeared) {
        child->beginAppearanceTransition(true, false);
        child->endAppearanceTransition();
    }
}

void MorvikGalleryViewController::hideChild(platform::ViewController* child)
{
    if (!child || child->parent() != this)
        return;
    // The disappearance is reported while the view is still in the container; detaching comes
    // last, the reverse of showChild.
    if (m_appeared) {
        child->beginAppearanceTransition(false, false);
        child->endAppearanceTransition();
    }
    child->view()->setParent(nullptr);
    child->setParent(nullptr);
}

void MorvikGalleryViewController::tabSelectedHandler(QAbstractButton* tab)
{
    // Asks for the view first, so that viewDidLoad has filled the tab outlets before they are used
    // below.
    view();
    // The tag comes from the button's dynamic property and matches the Tab values: 0 is local, 1
    // is online. A button without that property also reads as 0.
    const int tag = tab ? tab->property("tag").toInt() : -1;
    if (tag == OnlineTab) {
        // A click flips a checkable button, so pressing the current tab again would leave it
        // unchecked; both states are therefore set explicitly.
        m_tabOnlineGallery->setChecked(true);
        m_tabMyGallery->setChecked(false);
        createNotificationButton(RefreshSortButtons);
        if (!keptOnline)
            keptOnline = MorvikGalleryScreens::makeOnlineList();
        showChild(keptOnline);
        hideChild(keptLocal);
    } else if (tag == LocalTab) {
        m_tabMyGallery->setChecked(true);
        m_tabOnlineGallery->setChecked(false);
        if (!keptLocal)
            keptLocal = new MorvikGalleryLocalController;
        showChild(keptLocal);
        hideChild(keptOnline);
    }
    keptLastTab = tag;
}

QList<QPushButton*> MorvikGalleryViewController::rightButtons() const
{
    return m_navigationItem ? m_navigationItem->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)
                            : QList<QPushButton*>();
}

QPushButton* MorvikGalleryViewController::addRightButton(const QString& name, const QString& title)
{
    auto* button = new QPushButton(title, m_navigationItem);
    button->setObjectName(name);
    // Inserting at the front pushes earlier buttons along: adding Refresh and then Sort leaves
    // Sort first and Refresh last in the layout.
    if (auto* layout = qobject_cast<QBoxLayout*>(m_navigationItem->layout()))
        layout->insertWidget(0, button);  // rightmost first
    button->show();
    return button;
}

void MorvikGalleryViewController::createNotificationButton(int mode)
{
    view();
    if (!m_navigationItem)
        return;
    // Clears every direct QPushButton child of the bar's right side, whichever mode added it, so
    // other push buttons should not be placed there directly. A mode matching neither branch, such
    // as NoButtons, leaves it empty.
    for (QPushButton* button : rightButtons())
        delete button;
    if (mode == RefreshSortButtons) {
        QPushButton* refresh = addRightButton(QStringLiteral("refreshButton"), QString());
        refresh->setIcon(refresh->style()->standardIcon(QStyle::SP_BrowserReload));
        refresh->setToolTip(platform::localized("Refresh"));
        connect(refresh, &QPushButton::clicked, this, &MorvikGalleryViewController::refreshOnlineHandler);
        QPushButton* sort = addRightButton(QStringLiteral("sortButton"), platform::localized("Sort"));
        connect(sort, &QPushButton::clicked, this, &MorvikGalleryViewController::sortOnlineHandler);
    } else if (mode == ExpandButton) {
        // The label names what a press will do, not the current state: a stored true gives
        // "Collapse".
        const bool expanded = platform::UserDefaults::standard().boolForKey(QStringLiteral("galleryexpanded"));
        QPushButton* toggle =
            addRightButton(QStringLiteral("expandButton"), platform::localized(expanded ? "Collapse" : "Expand"));
        connect(toggle, &QPushButton::clicked, this, [this, toggle] { toggleListExpanded(toggle); });
    }
}

void MorvikGalleryViewController::toggleListExpanded(QAbstractButton* button)
{
    // The new state is the opposite of the local controller's static flag, not of the stored
    // setting. It is then written to both, so a button rebuilt later gets the matching label. If
    // the flag was false, it becomes true, true is stored and the button reads "Collapse". This
    // works without a local list too; just the list calls are skipped.
    const bool expanded = !MorvikGalleryLocalController::getExpanded();
    MorvikGalleryLocalController::setExpanded(expanded);
    platform::UserDefaults::standard().setBool(expanded, QStringLiteral("galleryexpanded"));
    MorvikGalleryLocalController* local = keptLocal;
    if (local)
        local->setAllExpanded(expanded);
    if (button)
        button->setText(platform::localized(expanded ? "Collapse" : "Expand"));
    if (local)
        local->closeMenu();
}

void MorvikGalleryViewController::refreshOnlineHandler()
{
    // The kept pointer is a plain ViewController, unrelated by type to the tab interface, so a
    // run-time cross-cast is needed. It gives null when there is no list or the list lacks the
    // interface, and the press then does nothing.
    if (auto* online = dynamic_cast<MorvikGalleryOnlineTab*>(keptOnline.data()))
        online->refreshLastRequest();
}

void MorvikGalleryViewController::sortOnlineHandler()
{
    if (auto* online = dynamic_cast<MorvikGalleryOnlineTab*>(keptOnline.data()))
        online->openSortActionSheet();
}

void MorvikGalleryViewController::backButtonHandler()
{
    if (platform::NavigationController* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

bool MorvikGalleryViewController::goBack()
{
    backButtonHandler();
    // Reports the request as handled even when there is no navigation controller to pop.
    return true;
}

void MorvikGalleryViewController::createNewProject()
{
    if (platform::NavigationController* navigation = navigationController())
        navigation->pushViewController(new MorvikCaptureViewController, true);
}
