#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/ui/ClockAnimation.h"
#include "platform/ui/TableTypes.h"
#include "widgets/MorvikAlertProtocol.h"

class MorvikGalleryLocalController;
class ProjectRecord;
class QLabel;
class RenderedRecord;

namespace platform {
class ClockAnimation;
class FullScreenMoviePlayer;
namespace store {
class ManagedObject;
}
}  // namespace platform

// The action menu that slides in over a project header (style 2) or a clip row
// (style 3) of the local gallery, from objects 2 and 3 of "CellGalleryLocal". Its
// items are tagged views; a touch that ends on the item it began on triggers the
// item's action 0.05 s later. The items share the row's width. Deletes are confirmed by an alert (response codes 10 and
// 11) and carried out by the list; the ZIP export asks first (code 12). The list keeps
// the menu after it has slid out until another menu opens, the table scrolls or the
// list disappears, so the alerts and sheets it opened still report to it. Main thread.
class MorvikGalleryLocalMenu : public QWidget, public MorvikAlertProtocol {
    Q_OBJECT
public:
    static constexpr int projectStyle = 2;
    static constexpr int clipStyle = 3;
    enum Item { DetailsItem = 1, RenderedItem = 2, DeleteItem = 3, DismissItem = 4, WatchItem = 5, PublishItem = 6,
                ZipItem = 8 };
    enum Response { DeleteProjectResponse = 10, DeleteRenderedResponse = 11, ZipResponse = 12 };
    static constexpr double slideInDuration = 0.6;
    static constexpr double slideOutDuration = 0.3;
    static constexpr double actionDelay = 0.05;
    static const QColor highlightColour;

    explicit MorvikGalleryLocalMenu(QWidget* parent = nullptr);
    ~MorvikGalleryLocalMenu() override;

    // The menu of that style, loaded afresh; remembered as the last style made.
    static MorvikGalleryLocalMenu* initWithStyle(int style);
    static int lastStyle();
    int style() const;

    // Outlets; null where the style has none.
    QWidget* expandedView() const;
    QLabel* label(const char* name) const;
    QWidget* item(int tag) const;

    MorvikGalleryLocalController* parentController() const { return m_parentGuard ? m_parentController : nullptr; }
    void setParentController(MorvikGalleryLocalController* list);
    platform::store::ManagedObject* menuData() const { return m_menuData; }
    void setMenuData(platform::store::ManagedObject* record) { m_menuData = record; }
    ProjectRecord* project() const;  // style 2
    RenderedRecord* clip() const;    // style 3
    platform::IndexPath parentIndex() const { return m_parentIndex; }
    void setParentIndex(const platform::IndexPath& indexPath) { m_parentIndex = indexPath; }

    void animateIn();
    void animateOutAndRemove();
    bool isSlidingOut() const { return m_slidingOut; }
    // The list lets go of the menu: it is deleted once it has slid out.
    void forget();

    void doWhatItDoes(int tag);
    void showRenderedMovie();
    void showDeleteProjectConfirmation();
    void showDeleteRenderedConfirmation();
    void alertDismissedWithResponse(int responseCode, int buttonCode) override;

    // The publish choice for the menu's clip.
    void showUploadOptions();
    void actionSheet(int buttonIndex);
    void uploadMorvikGallery();
    void showShareUploaded();

    // The ZIP export of the menu's project.
    void prepareZipForiTunes(bool askOverwrite);
    void zipAndSentToiTunes();

    // The player of the last watched clip while it plays (one for the run).
    static platform::FullScreenMoviePlayer* moviePlayer();

    // The item under the current touch (one for the run), and whether it is lit.
    static QWidget* touchedItem();
    static bool isTouchedItemHighlighted();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Space and Return on the focused item do what a touch on it does; the arrows move
    // the focus from item to item.
    void keyPressEvent(QKeyEvent* event) override;
    // The keyboard goes on in the menu: its first item takes the focus.
    void showEvent(QShowEvent* event) override;
    // The menu covers its row, whatever size the row takes: its items are laid out
    // anew at each of the row's resizes.
    void resizeEvent(QResizeEvent* event) override;

private:
    // The items a touch can trigger, in their order in the menu.
    QList<QWidget*> liveItems() const;
    void layOutItems();
    // The part of the menu's row that its list shows (a clip row stands out of the list
    // on both sides), in the menu's coordinates once it has slid in.
    QRect shownPartOfRow() const;
    void takeKeyboardFocus();
    QWidget* itemAt(const QPoint& position) const;
    void highlight(QWidget* item, bool on);
    QWidget* hostView() const;
    void showConfirmation(int responseCode, const QString& message);
    void slide(double toX, double duration, std::function<void()> finished);

    int m_style = 0;
    MorvikGalleryLocalController* m_parentController = nullptr;
    QPointer<QObject> m_parentGuard;  // tells when the list has gone
    platform::store::ManagedObject* m_menuData = nullptr;  // the store's
    platform::IndexPath m_parentIndex;
    QPointer<platform::ClockAnimation> m_slide;
    bool m_slidingOut = false;
    bool m_forgotten = false;
};
