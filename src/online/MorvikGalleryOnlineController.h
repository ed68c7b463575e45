#pragma once

#include <QPixmap>
#include <QPointer>
#include <memory>
#include <optional>

#include "gallery/MorvikGalleryScreens.h"
#include "online/MorvikGalleryOnlineDelegate.h"
#include "online/MorvikGalleryOnlineEntry.h"
#include "platform/ui/TableViewProtocols.h"
#include "platform/ui/ViewController.h"

class MorvikGalleryOnlineMenu;
class MorvikGalleryOnlineRequest;
class MorvikWidgetProgress;
class QLabel;
class QProgressBar;

namespace platform {
class FullScreenMoviePlayer;
class TableView;
}  // namespace platform

// The online gallery list ("ViewGalleryOnline"), the gallery screen's second tab: the
// clips on the gallery server, newest first when first shown, sorted on request, or
// one uploader's clips; touching a row opens its menu. The gallery screen makes it
// with a plain construction, shows its view in its tab area (as its QObject parent)
// and forwards Refresh (refreshLastRequest) and Sort (openSortActionSheet).
class MorvikGalleryOnlineController : public platform::ViewController,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate,
                                      public MorvikGalleryOnlineDelegate,
                                      public MorvikGalleryOnlineTab {
    Q_OBJECT
public:
    static constexpr int rowHeight = 84;

    explicit MorvikGalleryOnlineController(QObject* parent = nullptr);
    ~MorvikGalleryOnlineController() override;

    platform::TableView* table() const;
    QLabel* messageLabel() const;
    QProgressBar* loadingView() const;
    const MorvikGalleryOnlineEntries& responseArray() const { return m_responseArray; }
    // Made when the view loads, with this screen as its delegate; null before.
    MorvikGalleryOnlineRequest* request() const { return m_request.get(); }
    platform::FullScreenMoviePlayer* movieController() const;
    // The player's closing makes the list appear again.
    void setMovieController(platform::FullScreenMoviePlayer* player);

    // The gallery screen's Refresh and Sort.
    void refreshLastRequest() override;
    void openSortActionSheet() override;
    void requestMoreFromUser(const QString& userId, const QString& username);

    // The view of the screen this list is shown in (the gallery screen), where its
    // panels go; its own view while it is shown on its own.
    QWidget* galleryView();

    // The row menu open on some row of any online list, or null.
    static MorvikGalleryOnlineMenu* openMenu();
    // Five stars in the container's order: the last round(rating) filled.
    static void setProjectStars(QWidget* starsContainer, double rating);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;
    void didReceiveMemoryWarning() override;
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) override;

    void dataReceived(const std::optional<MorvikGalleryOnlineEntries>& entries) override;
    void errorReceived(const std::optional<platform::net::NetworkError>& error) override;

    int numberOfRows(platform::TableView& table, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView& table, const platform::IndexPath& indexPath) override;
    int heightForRow(platform::TableView& table, const platform::IndexPath& indexPath) override;
    void didSelectRow(platform::TableView& table, const platform::IndexPath& indexPath) override;
    void didScroll(platform::TableView& table) override;

private:
    static void setOpenMenu(MorvikGalleryOnlineMenu* menu);
    // Each appearance, and the return from a clip's player (a window of its own, so the
    // list never stopped showing): the thumbnails or the first list, the idle timer on.
    void listDidShowAgain();
    void sortChosen(int buttonIndex);
    void showProgress(const QString& message);
    void closeProgress();
    void closeOpenMenu();
    void clearVisibleThumbnails();
    void reloadVisibleThumbnails();
    void fetchFirstList();

    QPointer<platform::TableView> m_table;
    QPointer<QLabel> m_messageLabel;
    QPointer<QProgressBar> m_loadingView;
    MorvikGalleryOnlineEntries m_responseArray;
    std::shared_ptr<MorvikGalleryOnlineRequest> m_request;
    QPointer<platform::FullScreenMoviePlayer> m_movieController;
};
