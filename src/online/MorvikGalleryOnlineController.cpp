/*
 * Shows the list of online clips with its messages, sorting and progress panel. The first fetch, a
 * sort, a user's clips and a refresh all go through m_request, whose outcome arrives in
 * dataReceived or errorReceived; the first replaces the rows, the second leaves them. m_request
 * lives from viewDidLoad to viewDidUnload, so code that may run outside that span checks it. The
 * open menu and the progress panel are held per program, not per controller, so one list can close
 * what another opened.
 */
#include "online/MorvikGalleryOnlineController.h"

#include <QLabel>
#include <QProgressBar>

#include "online/MorvikGalleryOnlineCell.h"
#include "online/MorvikGalleryOnlineInterface.h"
#include "online/MorvikGalleryOnlineMenu.h"
#include "online/MorvikGalleryOnlineRequest.h"
#include "platform/core/Localize.h"
#include "platform/device/IdleTimer.h"
#include "platform/media/FullScreenMoviePlayer.h"
#include "platform/ui/PopPanel.h"
#include "platform/ui/TableView.h"
#include "widgets/MorvikActionSheet.h"
#include "widgets/MorvikWidgetProgress.h"

namespace {

// Shared by every online list, as the list's own state for the run.
QPointer<MorvikGalleryOnlineMenu> sharedOpenMenu;
// A QPointer turns null when its panel is deleted, so closeProgress cannot reach a panel that is
// gone.
QPointer<MorvikWidgetProgress> sharedProgress;

// The text is also the key given to platform::localized, so changing a letter changes which
// translation is looked up.
const char* const connectionMessage = "It was not possible to estabilish a connection with the server";

// One way to sort: the button's text, the field name sent with the request and the text shown
// while waiting.
struct Sort {
    const char* button;
    const char* orderBy;
    const char* message;
};
// An entry's position is its button's index in the action sheet, so a new sort needs only a new
// row here.
constexpr Sort sorts[] = {{"Best Rated", "rating_avg", "Sorting as Best Rated"},
                          {"Most Viewed", "visits", "Sorting as Most Viewed"},
                          {"Recently Added", "datetime", "Sorting as Recently Added"}};

}  // namespace

MorvikGalleryOnlineController::MorvikGalleryOnlineController(QObject* parent)
    : platform::ViewController(QStringLiteral("ViewGalleryOnline"), parent)
{
    MorvikGalleryOnlineInterface::registerClasses();
    setTitle(QStringLiteral("Morvik Gallery"));
}

MorvikGalleryOnlineController::~MorvikGalleryOnlineController()
{
    // The table and the request hold plain links back to this object; whichever outlives it must
    // not call it any more.
    if (platform::TableView* list = m_table) {
        list->setDataSource(nullptr);
        list->setDelegate(nullptr);
    }
    if (m_request)
        m_request->setDelegate(nullptr);
}

platform::TableView* MorvikGalleryOnlineController::table() const
{
    return m_table;
}

QLabel* MorvikGalleryOnlineController::messageLabel() const
{
    return m_messageLabel;
}

QProgressBar* MorvikGalleryOnlineController::loadingView() const
{
    return m_loadingView;
}

platform::FullScreenMoviePlayer* MorvikGalleryOnlineController::movieController() const
{
    return m_movieController;
}

void MorvikGalleryOnlineController::setMovieController(platform::FullScreenMoviePlayer* player)
{
    m_movieController = player;
    // A null player only clears the pointer. For a real one, the check on isShown() leaves a
    // hidden list alone; viewWillAppear brings that one up to date later.
    if (player) {
        // The player's screen closing is this list's reappearance.
        connect(player, &platform::FullScreenMoviePlayer::playbackFinished, this, [this] {
            if (isShown())
                listDidShowAgain();
        });
    }
}

MorvikGalleryOnlineMenu* MorvikGalleryOnlineController::openMenu()
{
    return sharedOpenMenu;
}

void MorvikGalleryOnlineController::setOpenMenu(MorvikGalleryOnlineMenu* menu)
{
    sharedOpenMenu = menu;
}

QWidget* MorvikGalleryOnlineController::galleryView()
{
    // Inside a gallery, panels cover the whole gallery's view; a list without a parent controller
    // uses its own.
    if (auto* gallery = qobject_cast<platform::ViewController*>(parent()))
        return gallery->view();
    return view();
}

void MorvikGalleryOnlineController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    m_table = outlet<platform::TableView>("table");
    m_messageLabel = outlet<QLabel>("messageLabel");
    m_loadingView = outlet<QProgressBar>("loadingView");
    if (m_table) {
        m_table->setRowHeight(rowHeight);
        m_table->setDataSource(this);
        m_table->setDelegate(this);
    }
    if (m_loadingView)
        m_loadingView->hide();
    m_request = MorvikGalleryOnlineRequest::create();
    m_request->setDelegate(this);
}

void MorvikGalleryOnlineController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    listDidShowAgain();
}

void MorvikGalleryOnlineController::listDidShowAgain()
{
    // An empty list counts as not loaded, so after a failed fetch or an empty answer each new
    // appearance asks the server again.
    if (!m_responseArray.isEmpty())
        reloadVisibleThumbnails();
    else
        fetchFirstList();
    // Back from a movie, the device may dim its screen again and the player is let go.
    platform::IdleTimer::shared().setDisabled(false);
    m_movieController = nullptr;
}

void MorvikGalleryOnlineController::fetchFirstList()
{
    if (QProgressBar* loading = m_loadingView) {
        // A range of 0 to 0 turns the bar into a busy indicator, as the length of the fetch is
        // unknown.
        loading->setRange(0, 0);
        loading->show();
    }
    if (m_messageLabel)
        m_messageLabel->setText(platform::localized("Fetching Gallery Data ..."));
    m_request->requestGalleryOrderBy(QStringLiteral("datetime"), QStringLiteral("desc"));
}

void MorvikGalleryOnlineController::viewWillDisappear(bool animated)
{
    platform::ViewController::viewWillDisappear(animated);
    closeOpenMenu();
    // The images are given up while the list is out of sight; listDidShowAgain loads them again.
    clearVisibleThumbnails();
}

void MorvikGalleryOnlineController::didReceiveMemoryWarning()
{
    platform::ViewController::didReceiveMemoryWarning();
    clearVisibleThumbnails();
}

void MorvikGalleryOnlineController::viewDidUnload()
{
    platform::ViewController::viewDidUnload();
    // The shared menu may belong to another list, so it is forgotten only when this controller is
    // its parent.
    if (MorvikGalleryOnlineMenu* menu = sharedOpenMenu; menu && menu->parentController() == this)
        sharedOpenMenu = nullptr;
    m_table = nullptr;
    m_messageLabel = nullptr;
    m_loadingView = nullptr;
    // Emptying the rows also makes the next appearance fetch the list afresh.
    m_responseArray = {};
    m_movieController = nullptr;
    // Detached before the reset, because another owner, such as a running connection, may keep the
    // request alive and let it answer later.
    if (m_request)
        m_request->setDelegate(nullptr);
    m_request.reset();
}

bool MorvikGalleryOnlineController::shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation)
{
    return orientation == platform::InterfaceOrientation::Portrait;
}

void MorvikGalleryOnlineController::dataReceived(const std::optional<MorvikGalleryOnlineEntries>& entries)
{
    // An answer that is no list is the server's failure, not an empty gallery.
    if (m_messageLabel)
        m_messageLabel->setText(entries ? QString() : platform::localized(connectionMessage));
    if (QProgressBar* loading = m_loadingView)
        loading->hide();
    // The rows the open menu was made for are gone.
    closeOpenMenu();
    // The rows are replaced before reloadData(), since the table reads them back from this object.
    // No list at all becomes an empty one, which removes the old rows.
    m_responseArray = entries.value_or(MorvikGalleryOnlineEntries{});
    if (m_table)
        m_table->reloadData();
    closeProgress();
}

// Leaves m_responseArray alone, so rows from an earlier answer stay beneath the message.
void MorvikGalleryOnlineController::errorReceived(const std::optional<platform::net::NetworkError>&)
{
    closeProgress();
    if (m_messageLabel)
        m_messageLabel->setText(platform::localized(connectionMessage));
    if (QProgressBar* loading = m_loadingView)
        loading->hide();
}

void MorvikGalleryOnlineController::refreshLastRequest()
{
    if (m_request)
        m_request->refreshLastRequest();
}

void MorvikGalleryOnlineController::openSortActionSheet()
{
    // Built in the order of sorts, so the index handed to sortChosen picks the matching entry.
    QStringList buttons;
    for (const Sort& sort : sorts)
        buttons.append(platform::localized(sort.button));
    MorvikActionSheet::showInView(view(), platform::localized("Choose a sorting method"), buttons,
                                  platform::localized("Cancel"), [this](int index) { sortChosen(index); });
}

void MorvikGalleryOnlineController::sortChosen(int buttonIndex)
{
    // Indexes 0 to 2 choose a sort; anything else, such as -1 or 3, leaves the list as it is.
    if (buttonIndex < 0 || buttonIndex >= int(std::size(sorts)) || !m_request)
        return;
    const Sort& sort = sorts[buttonIndex];
    // Descending order puts the best rated, most viewed or newest clip first.
    m_request->requestGalleryOrderBy(QString::fromLatin1(sort.orderBy), QStringLiteral("desc"));
    showProgress(platform::localized(sort.message));
}

void MorvikGalleryOnlineController::requestMoreFromUser(const QString& userId, const QString& username)
{
    if (!m_request)
        return;
    m_request->requestGalleryFromUser(userId, QStringLiteral("datetime"), QStringLiteral("desc"));
    showProgress(platform::localized("Sorting clips from user @%1").arg(username));
}

void MorvikGalleryOnlineController::showProgress(const QString& message)
{
    MorvikWidgetProgress* progress = MorvikWidgetProgress::initWithStyle(0);
    // Without a panel the request still runs; only the display of its progress is missing.
    if (!progress)
        return;
    QWidget* host = galleryView();
    progress->setGeometry(host->rect());
    progress->titleLabel()->setText(platform::localized("Fetching Gallery"));
    progress->messageLabel()->setText(message);
    // One panel at a time: a second sort before the first answer replaces it.
    closeProgress();
    // Stored after closeProgress(), which closes whatever the pointer holds and clears it; stored
    // earlier, the new panel would be the one closed.
    sharedProgress = progress;
    platform::addSubview(host, progress);
}

void MorvikGalleryOnlineController::closeProgress()
{
    if (MorvikWidgetProgress* progress = sharedProgress)
        progress->animateOutAndRemove();
    // Forgotten at once, while the panel may still be animating out, so a second call does nothing
    // and a new panel can take its place.
    sharedProgress = nullptr;
}
