/*
 * Asks where a rendered clip should go and carries out the choice. Button presses, Escape and the
 * backdrop all meet in dismissWithButtonIndex, which closes the sheet and hands the index to the
 * stored callback. For a render result that callback leads to `answer`, which logs the event and
 * then either opens the share panel or pushes a destination screen. `answer` is static and needs
 * no sheet, so other callers can use it with an index of their own.
 */
#include "gallery/MorvikPublishChoice.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "app/store/ProjectRecord.h"
#include "app/store/RenderedRecord.h"
#include "gallery/MorvikGalleryScreens.h"
#include "gallery/MorvikPublishDestinations.h"
#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/services/Analytics.h"
#include "platform/services/SharePanel.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopPanel.h"
#include "widgets/MorvikShareDescription.h"
#include "widgets/MorvikStyleLoader.h"
#include "widgets/MorvikWidgetAlert.h"

namespace {

// Both arrays are indexed by the Index values, so their order must follow the enum: index 2 is
// YouTube, with "youtubeButton".
constexpr const char* buttonTitles[] = {"Morvik Gallery", "Facebook", "YouTube", "Vimeo", "Cancel"};
constexpr const char* buttonNames[] = {"galleryButton", "facebookButton", "youtubeButton", "vimeoButton",
                                       "cancelButton"};

void push(MorvikPublishDestinations::Screen screen, const QString& name, RenderedRecord* clip, QWidget* host,
          platform::NavigationController* navigation, int loggedId = 0)
{
    // The screen is not even built without a navigation controller to push it on. That case and a
    // destination that yields no screen both end in the toast carrying `name`.
    platform::ViewController* next = navigation ? MorvikPublishDestinations::make(screen, clip, loggedId) : nullptr;
    if (!next) {
        MorvikGalleryScreens::showNotAvailable(host, name);
        return;
    }
    navigation->pushViewController(next, true);
}

}  // namespace

MorvikPublishChoice::MorvikPublishChoice(QWidget* parent) : MorvikModalPanel(parent) {}

MorvikPublishChoice* MorvikPublishChoice::showInView(QWidget* host, Answered answered)
{
    auto* sheet = host ? MorvikStyleLoader::load<MorvikPublishChoice>("SheetPublishChoice", 0) : nullptr;
    // On this path `answered` is never called, so a caller that must have an answer has to check
    // for null.
    if (!sheet)
        return nullptr;
    sheet->m_answered = std::move(answered);
    sheet->setGeometry(host->rect());
    platform::addSubview(host, sheet);
    // Key events go to the focused widget, so the sheet takes focus to receive Escape in
    // keyPressEvent.
    sheet->setFocus();
    return sheet;
}

void MorvikPublishChoice::awakeFromInterfaceFile()
{
    MorvikModalPanel::awakeFromInterfaceFile();
    m_titleLabel = findChild<QLabel*>(QStringLiteral("titleLabel"));
    if (m_titleLabel)
        m_titleLabel->setText(platform::localized("Where do you want to publish?"));
    for (int index = MorvikGallery; index <= Cancel; ++index) {
        auto* found = findChild<QPushButton*>(QString::fromLatin1(buttonNames[index]));
        // A missing button is stored as null rather than skipped, which keeps list positions equal
        // to the Index values. Without `vimeoButton`, Cancel still sits at 4.
        m_buttons.append(found);
        if (!found)
            continue;
        found->setText(MorvikWidgetAlert::buttonTitle(platform::localized(buttonTitles[index])));
        connect(found, &QPushButton::clicked, this, [this, index] { dismissWithButtonIndex(index); });
    }
    if (platform::PopPanel* pop = popPanel())
        pop->setCancelButton(button(Cancel));  // Escape
    setFocusPolicy(Qt::StrongFocus);
}

QLabel* MorvikPublishChoice::titleLabel() const
{
    return m_titleLabel;
}

QPushButton* MorvikPublishChoice::button(int index) const
{
    // QList::value gives null for an index outside the list instead of asserting.
    return m_buttons.value(index);
}

void MorvikPublishChoice::dismissWithButtonIndex(int index)
{
    // Once the sheet is closing, further presses are ignored.
    if (isClosing())
        return;
    // The callback is moved to a local and the member emptied, so it cannot run a second time.
    // Closing starts before the call, so whatever the callback opens comes up while the sheet is
    // already on its way out.
    Answered answered = std::move(m_answered);
    m_answered = {};
    animateOutAndRemove();
    if (answered)
        answered(index);
}

void MorvikPublishChoice::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        dismissWithButtonIndex(Cancel);
        return;
    }
    MorvikModalPanel::keyPressEvent(event);
}

void MorvikPublishChoice::backdropPressed()
{
    dismissWithButtonIndex(Cancel);
}

void MorvikPublishChoice::answer(int index, RenderedRecord* clip, QWidget* host,
                                 platform::NavigationController* navigation)
{
    // Without a clip or host nothing happens, not even the analytics event.
    if (!clip || !host)
        return;
    platform::Analytics& analytics = platform::Analytics::shared();
    switch (index) {
    case MorvikGallery:
        // In each branch the event is logged before the destination is tried, so it also counts
        // choices that end in the "not available" toast.
        analytics.logEvent(QStringLiteral("SHARE MORVIK"));
        if (clip->uploadpath())
            showShareUploaded(clip, host);
        else
            uploadMorvikGallery(clip, host, navigation);
        break;
    case Facebook:
        analytics.logEvent(QStringLiteral("SHARE FACEBOOK"));
        push(MorvikPublishDestinations::Screen::Facebook, QStringLiteral("Facebook"), clip, host, navigation);
        break;
    case YouTube:
        analytics.logEvent(QStringLiteral("SHARE YOUTUBE"));
        push(MorvikPublishDestinations::Screen::YouTube, QStringLiteral("YouTube"), clip, host, navigation);
        break;
    case Vimeo:
        analytics.logEvent(QStringLiteral("SHARE VIMEO"));
        push(MorvikPublishDestinations::Screen::Vimeo, QStringLiteral("Vimeo"), clip, host, navigation);
        break;
    // Cancel lands here, as does an index outside the enum: no event and no screen.
    default:
        break;
    }
}

void MorvikPublishChoice::showForRenderResult(QWidget* host, RenderedRecord* clip, std::function<void()> answered)
{
    // The host is held in a QPointer because it may be destroyed while the sheet is open; `answer`
    // then gets null and returns, but `answered` still runs. The navigation controller is looked
    // up when the answer arrives, not when the sheet is shown.
    const auto carryOut = [host = QPointer<QWidget>(host), clip, answered](int index) {
        platform::ViewController* screen = host ? platform::ViewController::controllerOf(host) : nullptr;
        answer(index, clip, host, screen ? screen->navigationController() : nullptr);
        if (answered)
            answered();
    };
    // showInView receives a copy of the callback, so the original can still be run here. A sheet
    // that could not be shown counts as Cancel, which lets the caller's `answered` run all the
    // same.
    if (!showInView(host, carryOut))
        carryOut(Cancel);
}

void MorvikPublishChoice::showShareUploaded(RenderedRecord* clip, QWidget* host)
{
    const ProjectRecord* project = clip->project();
    platform::SharePanel::present(
        host, {QUrl(clip->uploadpath().value_or(QString())), project ? project->title() : QString(),
               MorvikShareDescription::text()});
}

void MorvikPublishChoice::uploadMorvikGallery(RenderedRecord* clip, QWidget* host,
                                              platform::NavigationController* navigation)
{
    const int loggedId = MorvikPublishDestinations::getLoggedId();
    // An id of 0 or less means nobody is logged in and leads to the log-in screen. An id of 42
    // would open the upload screen with 42 passed on to its maker.
    if (loggedId <= 0)
        push(MorvikPublishDestinations::Screen::GalleryLogin, platform::localized("The gallery log-in"), clip, host,
             navigation);
    else
        push(MorvikPublishDestinations::Screen::GalleryUpload, platform::localized("The gallery upload"), clip, host,
             navigation, loggedId);
}
