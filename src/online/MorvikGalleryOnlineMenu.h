#pragma once

#include <QLabel>
#include <QPointer>
#include <optional>

#include "online/MorvikGalleryOnlineEntry.h"
#include "online/MorvikRatingWidgetProtocol.h"
#include "widgets/MorvikRowMenu.h"

class MorvikGalleryOnlineController;

// The menu over a row of the online gallery, object 1 of "CellGalleryOnline": watch
// the clip (counting a visit), share its page, rate it, close the menu, or list the
// uploader's other clips.
class MorvikGalleryOnlineMenu : public MorvikRowMenu, public MorvikRatingWidgetProtocol {
    Q_OBJECT
public:
    enum Item { WatchVideo = 1, SocialShare = 2, RateProject = 3, DismissDialog = 4, MoreFromUser = 5 };

    explicit MorvikGalleryOnlineMenu(QWidget* parent = nullptr);
    // Object 1 of the interface file, loaded afresh; null (logged) when it is missing.
    static MorvikGalleryOnlineMenu* create();

    QLabel* watchLabel() const { return findChild<QLabel*>(QStringLiteral("watchLabel")); }
    QLabel* shareLabel() const { return findChild<QLabel*>(QStringLiteral("shareLabel")); }
    QLabel* rateLabel() const { return findChild<QLabel*>(QStringLiteral("rateLabel")); }
    QLabel* dismissLabel() const { return findChild<QLabel*>(QStringLiteral("dismissLabel")); }
    QLabel* userLabel() const { return findChild<QLabel*>(QStringLiteral("userLabel")); }

    int selectedRow() const { return m_selectedRow; }
    void setSelectedRow(int row) { m_selectedRow = row; }
    MorvikGalleryOnlineController* parentController() const;
    void setParentController(MorvikGalleryOnlineController* controller);

    // Sets the item texts, fitted to their labels, and slides in.
    void animateIn() override;
    void doWhatItDoes(int tag) override;
    void onlineRatingCallback(int rating) override;

protected:
    // The five items share the row's width, whatever the window's.
    void resizeEvent(QResizeEvent* event) override;

private:
    // The entry of the menu's row, when the list still has it.
    std::optional<MorvikGalleryOnlineEntry> entry() const;
    void watchVideo(const MorvikGalleryOnlineEntry& entry);
    void socialShare(const MorvikGalleryOnlineEntry& entry);
    void rateProject(const MorvikGalleryOnlineEntry& entry);

    int m_selectedRow = 0;
    // The clip the star panel was opened for.
    std::optional<int> m_ratedClipId;
    QPointer<MorvikGalleryOnlineController> m_parentController;
};
