#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>

#include "platform/ui/ViewController.h"

class MorvikGalleryLocalController;
class QPushButton;

// The gallery screen ("ViewGallery"): its own bar with "Gallery", the back button
// "Home" and the right-hand buttons of the tab shown; the two tabs, local projects
// (tag 0) and the online gallery (tag 1), whose lists are shown in `tabContainer` as
// child screens; and the new-capture button. The two list controllers and the last
// tab are kept for the run, from one visit to the next. Main thread.
class MorvikGalleryViewController : public platform::ViewController {
    Q_OBJECT
public:
    // Modes of createNotificationButton.
    enum ButtonMode { ExpandButton = 0, RefreshSortButtons = 1, NoButtons = 2 };
    enum Tab { LocalTab = 0, OnlineTab = 1 };

    explicit MorvikGalleryViewController(QObject* parent = nullptr);
    ~MorvikGalleryViewController() override;

    QAbstractButton* tabMyGallery() const { return m_tabMyGallery; }
    QAbstractButton* tabOnlineGallery() const { return m_tabOnlineGallery; }
    QWidget* tabContainer() const { return m_tabContainer; }
    // The bar's right-hand side, holding the buttons of the current mode.
    QWidget* navigationItem() const { return m_navigationItem; }
    QList<QPushButton*> rightButtons() const;

    // The lists kept for the run (null until their tab is first chosen), and the tab
    // shown last.
    static MorvikGalleryLocalController* localController();
    static platform::ViewController* onlineController();
    static int lastTab();
    // Drops both kept lists (as a view unload does) and forgets the last tab.
    static void dropKeptControllers();

    void createNotificationButton(int mode);
    void tabSelectedHandler(QAbstractButton* tab);
    void toggleListExpanded(QAbstractButton* button);
    void refreshOnlineHandler();
    void sortOnlineHandler();
    void backButtonHandler();
    bool goBack() override;
    void createNewProject();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidUnload() override;

private:
    void showChild(platform::ViewController* child);
    void hideChild(platform::ViewController* child);
    platform::ViewController* shownChild() const;
    QPushButton* addRightButton(const QString& name, const QString& title);

    QPointer<QLabel> m_navItem;
    QPointer<QAbstractButton> m_navBack;
    QPointer<QAbstractButton> m_tabMyGallery;
    QPointer<QAbstractButton> m_tabOnlineGallery;
    QPointer<QWidget> m_tabContainer;
    QPointer<QWidget> m_navigationItem;
    QPointer<QAbstractButton> m_newCapture;
    bool m_appeared = false;
};
